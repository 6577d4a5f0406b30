#pragma once
// Unit codes, the one shared set of conversion constants and the conversion between unit
// codes. Values are stored in English units and shown in English or metric units.
#include <cstdint>
#include <string>

namespace apx::core {

enum UnitCode : int {
    kUnitNone = 0,
    kUnitFt = 1,
    kUnitM = 2,
    kUnitNmi = 3,
    kUnitKm = 4,
    kUnitMi = 5,
    kUnitLb = 6,
    kUnitKg = 7,
    kUnitKt = 8,
    kUnitKmh = 9,
    kUnitFpm = 10,
    kUnitMPerMin = 11,
    kUnitF = 12,
    kUnitC = 13,
    kUnitInHg = 14,
    kUnitMmHg = 15,
    kUnitKm2 = 16,
    kUnitMi2 = 17,
    kUnitNmi2 = 18,
    kUnitMft2 = 19,
    kUnitAcre = 20,
    kUnitPercent = 21,
};

// The shared constants. apx, graph and flight must agree on them bit for bit, so each
// derived value is computed from the base constants in exactly this way.
namespace units {
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kMetresPerFootBase = 0.3048;
inline constexpr double kKmPerMileBase = 1.609344;
inline constexpr double kKmPerNmiBase = 1.852;
inline constexpr double kMmPerInch = 25.4;
inline constexpr double kNewtonsPerPoundForce = 4.4482216152605;
inline constexpr double kStandardGravity = 9.80665;
inline constexpr double kAcresPerKm2 = 247.10538146716533;
inline constexpr double kFeetPerMile = 5280.0;
inline constexpr double kPerMinute = 60.0;
inline constexpr double kPerMillion = 1e-6;
inline constexpr double kMetresPerKm = 1000.0;

inline constexpr double kRadiansPerDegree = kPi * (1.0 / 180.0);
inline constexpr double kDegreesPerRadian = 180.0 / kPi;
inline constexpr double kMetresPerFoot = kMetresPerFootBase;
inline constexpr double kFeetPerMetre = 1.0 / kMetresPerFootBase;
inline constexpr double kMilesPerKm = 1.0 / kKmPerMileBase;
inline constexpr double kKm2PerMi2 = kKmPerMileBase * kKmPerMileBase;
inline constexpr double kMi2PerKm2 = 1.0 / kKm2PerMi2;
inline constexpr double kKmPerNmi = kKmPerNmiBase;
inline constexpr double kNmiPerKm = 1.0 / kKmPerNmiBase;
inline constexpr double kKm2PerNmi2 = kKmPerNmiBase * kKmPerNmiBase;
inline constexpr double kNmi2PerKm2 = 1.0 / kKm2PerNmi2;
inline constexpr double kMetresPerNmi = kKmPerNmiBase * kMetresPerKm;
inline constexpr double kNmiPerMetre = 1.0 / kMetresPerNmi;
inline constexpr double kFeetPerNmi = kMetresPerNmi / kMetresPerFootBase;
inline constexpr double kNmiPerFoot = 1.0 / kFeetPerNmi;
inline constexpr double kMillionFt2PerNmi2 = kFeetPerNmi * kFeetPerNmi * kPerMillion;
inline constexpr double kAcresPerNmi2 = kKm2PerNmi2 * kAcresPerKm2;
inline constexpr double kFpmPerKnot = kFeetPerNmi * (1.0 / kPerMinute);
inline constexpr double kFpsPerKnot = kFpmPerKnot * (1.0 / kPerMinute);
inline constexpr double kMilesPerNmi = kFeetPerNmi * (1.0 / kFeetPerMile);
inline constexpr double kNmiPerMile = 1.0 / kMilesPerNmi;
inline constexpr double kMi2PerNmi2 = kMilesPerNmi * kMilesPerNmi;
inline constexpr double kNmi2PerMi2 = 1.0 / kMi2PerNmi2;
inline constexpr double kInchesPerMm = 1.0 / kMmPerInch;
inline constexpr double kKgPerPound = kNewtonsPerPoundForce / kStandardGravity;
inline constexpr double kPoundsPerKg = 1.0 / kKgPerPound;
}  // namespace units

// The abbreviation of a unit code ("ft", "m", ...); empty outside 1..21.
std::string UnitAbbreviation(int code);

// x converted between two unit codes; unchanged when they are equal or the pair is not one
// the system converts (for example m to nmi).
double ConvertUnits(double x, int from, int to);
double ConvertUnitsFloat(float x, int from, int to);
// The converted value rounded to an integer, halves away from zero.
int ConvertUnitsRounded(int value, int from, int to);

// x rounded to n decimals, halves away from zero.
double RoundToDecimals(double x, std::uint8_t n);

}  // namespace apx::core
