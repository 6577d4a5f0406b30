#pragma once
// The flight engine's unit constants and small numeric helpers. Each constant is defined
// by its expression, so every module computes with exactly the same double.
#include <array>
#include <numbers>
#include <string>

namespace apx::flight {

inline constexpr double kPi = std::numbers::pi;

inline constexpr double kFeetPerMetre = 1.0 / 0.3048;
inline constexpr double kFeetPerNmi = 1852.0 / 0.3048;
inline constexpr double kKiloFeetPerNmi = kFeetPerNmi * 0.001;
inline constexpr double kNmiPerFoot = 1.0 / kFeetPerNmi;
inline constexpr double kFpmPerKnot = kFeetPerNmi * 0.016666666666666666;
inline constexpr double kFpsPerKnot = kFpmPerKnot * 0.016666666666666666;
inline constexpr double kKnotsPerFps = 1.0 / kFpsPerKnot;
inline constexpr double kTwoPi = kPi + kPi;
inline constexpr double kHalfPi = kPi * 0.5;
inline constexpr double kInvPi = 1.0 / kPi;
inline constexpr double kRadPerDeg = kPi * 0.005555555555555556;
inline constexpr double kDegPerRad = 1.0 / kRadPerDeg;
inline constexpr double kNmiPer100kFeet = kNmiPerFoot * 100000.0;
// Distance tolerance of the track and flight-path geometry.
inline constexpr double kNmiPerTenthFoot = kNmiPerFoot * 0.1;
inline constexpr double kNmiPerTenthFootSquared = kNmiPerTenthFoot * kNmiPerTenthFoot;
inline constexpr double kForty = 20.0 + 20.0;

// The NPD distances in thousands of feet and their base-10 logarithms.
inline constexpr std::array<double, 11> kNpdDistancesKft = {0.02, 0.2, 0.4, 0.63, 1.0, 2.0,
                                                           4.0,  6.3, 10.0, 16.0, 25.0};
extern const std::array<float, 11> kNpdLogDistances;

// |x| < 0.000001.
bool isNearlyZero(double x);
// 10 log10(x) for x > 0, else -99.
double toDecibels(double x);
// Cuts trailing blanks but never the first character: " " stays " ".
void trimTrailingBlanks(std::string& text);

}  // namespace apx::flight
