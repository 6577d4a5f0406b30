#pragma once
// The standard atmosphere's constants and its standard-day pressure ratio, shared by the
// flight-path engine and the program's thrust calculator. Heights in feet, temperatures in
// degrees Fahrenheit, pressures in inches of mercury.
#include <cmath>

namespace apx::engines::atmosphere {

inline constexpr double kRankineOffset = 459.67;
inline constexpr double kSeaLevelTemperature = 59.0;
inline constexpr double kSeaLevelRankine = kSeaLevelTemperature + kRankineOffset;
inline constexpr double kLapseRate = 0.003566;  // degrees Fahrenheit per foot
inline constexpr double kScaleHeight = kSeaLevelRankine / kLapseRate;  // feet
inline constexpr double kPressureExponent = 5.256;
inline constexpr double kSeaLevelPressure = 29.92;  // inches of mercury

// The pressure ratio of the standard day at a pressure altitude.
inline double StandardPressureRatio(double pressureAltitude) {
    return std::pow(1.0 - pressureAltitude / kScaleHeight, kPressureExponent);
}

}  // namespace apx::engines::atmosphere
