#include "engines/flight/atmosphere.h"

#include <cmath>

#include "engines/flight/profiles.h"

namespace apx::flight {
namespace {

constexpr double kSeaLevelRankine = 59.0 + 459.67;
constexpr double kLapseRate = 0.003566;  // °F per foot
constexpr double kScaleHeight = kSeaLevelRankine / kLapseRate;  // feet
constexpr double kPressureExponent = 5.256;
constexpr double kInversePressureExponent = 1.0 / kPressureExponent;
constexpr double kReferencePressure = 29.92;  // inches of mercury

// Fills the ratios from the temperature and the pressure altitude's fraction f.
Atmosphere fromTemperature(double temperatureF, double fraction, double pressureAltitude) {
    Atmosphere a;
    a.pressureAltitude = pressureAltitude;
    a.temperatureF = temperatureF;
    a.temperatureC = (temperatureF - 32.0) * 5.0 / 9.0;
    a.theta = (temperatureF + 459.67) / kSeaLevelRankine;
    a.delta = std::pow(fraction, kPressureExponent);
    a.sigma = a.delta / a.theta;
    return a;
}

}  // namespace

Atmosphere Atmosphere::at_airport(double temperature, double pressure, double elevation,
                                  double height) {
    const double d = std::pow(pressure / kReferencePressure, kInversePressureExponent);
    const double f = d - (elevation + height) / kScaleHeight;
    return fromTemperature(temperature - kLapseRate * height, f, (1.0 - f) * kScaleHeight);
}

Atmosphere Atmosphere::at_airport(const ComputedProfile& profile, double height) {
    return at_airport(profile.temperature, profile.pressure, profile.elevation, height);
}

Atmosphere Atmosphere::standard(double pressureAltitude) {
    return fromTemperature(59.0 - kLapseRate * pressureAltitude,
                           1.0 - pressureAltitude / kScaleHeight, pressureAltitude);
}

}  // namespace apx::flight
