#pragma once
// Levels in decibels and the energies they stand for. exp of the scaled level costs less
// than pow(10, level / 10) and agrees with it to rounding.
#include <cmath>

namespace apx::compute {

inline constexpr double kLn10 = 2.30258509299404568402;

// 10^(level / 10).
inline double energyOfLevel(double level) { return std::exp(level * (kLn10 / 10)); }

}  // namespace apx::compute
