/*
 * Maps unit codes to abbreviations and converts values between codes. Fahrenheit–Celsius pairs use
 * an offset-and-scale formula, and every other pair is looked up in a table of linear factors.
 * Equal codes, and pairs that appear in neither, return the input unchanged. RoundToDecimals
 * rounds halves away from zero, and ConvertUnitsRounded uses it to produce whole numbers.
 */
#include "apx/core/values/units.h"

#include <array>
#include <cmath>

namespace apx::core {
namespace {

// Indexed directly by unit code; 22 entries cover codes 0 through 21, and UnitAbbreviation never
// returns entry 0.
constexpr std::array<const char*, 22> kAbbreviations = {
    "",     "ft",    "m",     "nmi",   "km",    "mi",    "lb",    "kg",
    "kt",   "km/h",  "fpm",   "m/min", "F",     "C",     "in-Hg", "mm-Hg",
    "km^2", "mi^2",  "nmi^2", "Mft^2", "acre",  "%"};

// One directed pair: a value in `from` times `factor` gives the value in `to`.
struct LinearConversion {
    int from;
    int to;
    double factor;
};

// Every pair the system converts by a factor; temperatures are handled apart.
constexpr LinearConversion kConversions[] = {
    {kUnitFt, kUnitM, units::kMetresPerFoot},
    {kUnitFt, kUnitNmi, units::kNmiPerFoot},
    {kUnitM, kUnitFt, units::kFeetPerMetre},
    {kUnitNmi, kUnitFt, units::kFeetPerNmi},
    {kUnitNmi, kUnitKm, units::kKmPerNmi},
    {kUnitNmi, kUnitMi, units::kMilesPerNmi},
    {kUnitKm, kUnitNmi, units::kNmiPerKm},
    {kUnitKm, kUnitMi, units::kMilesPerKm},
    {kUnitMi, kUnitNmi, units::kNmiPerMile},
    {kUnitMi, kUnitKm, units::kKmPerMileBase},
    {kUnitLb, kUnitKg, units::kKgPerPound},
    {kUnitKg, kUnitLb, units::kPoundsPerKg},
    {kUnitKt, kUnitKmh, units::kKmPerNmi},
    {kUnitKmh, kUnitKt, units::kNmiPerKm},
    {kUnitFpm, kUnitMPerMin, units::kMetresPerFoot},
    {kUnitMPerMin, kUnitFpm, units::kFeetPerMetre},
    {kUnitInHg, kUnitMmHg, units::kMmPerInch},
    {kUnitMmHg, kUnitInHg, units::kInchesPerMm},
    {kUnitKm2, kUnitMi2, units::kMi2PerKm2},
    {kUnitMi2, kUnitKm2, units::kKm2PerMi2},
    {kUnitMi2, kUnitNmi2, units::kNmi2PerMi2},
    {kUnitNmi2, kUnitKm2, units::kKm2PerNmi2},
    {kUnitNmi2, kUnitMi2, units::kMi2PerNmi2},
    {kUnitNmi2, kUnitMft2, units::kMillionFt2PerNmi2},
    {kUnitNmi2, kUnitAcre, units::kAcresPerNmi2},
};

// Worked example: 212 °F gives (212 - 32) × this factor, which is about 100 °C.
constexpr double kFahrenheitToCelsius = 0.5555555555555556;

}  // namespace

std::string UnitAbbreviation(int code) {
    if (code < 1 || code >= static_cast<int>(kAbbreviations.size())) return {};
    return kAbbreviations[code];
}

double ConvertUnits(double x, int from, int to) {
    if (from == to) return x;
    if (from == kUnitF && to == kUnitC) return (x - 32.0) * kFahrenheitToCelsius;
    if (from == kUnitC && to == kUnitF) return x * 1.8 + 32.0;
    for (const auto& c : kConversions) {
        if (c.from == from && c.to == to) return x * c.factor;
    }
    return x;
}

double ConvertUnitsFloat(float x, int from, int to) {
    return ConvertUnits(static_cast<double>(x), from, to);
}

// The int converts to double and the result is rounded to 0 decimals; for example, 10 ft to m
// gives 3.048, which becomes 3.
int ConvertUnitsRounded(int value, int from, int to) {
    return static_cast<int>(RoundToDecimals(ConvertUnits(value, from, to), 0));
}

double RoundToDecimals(double x, std::uint8_t n) {
    const double scale = std::pow(10.0, n);
    if (n > 0) x *= scale;
    double i = 0;
    const double f = std::modf(x, &i);
    // std::modf gives both parts the sign of x, so a negative value checks its fraction against
    // -0.5. For x = -1.5 and n = 0, i is -1 and f is -0.5, so the result is -2.
    if (f <= -0.5) i -= 1;
    else if (f >= 0.5) i += 1;
    // Dividing gives the double nearest the decimal result (3 / 10 is 0.3, 3 * 0.1 is not).
    return n > 0 ? i / scale : i;
}

}  // namespace apx::core
