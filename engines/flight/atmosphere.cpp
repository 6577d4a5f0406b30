/*
 * Builds the temperature, pressure and density ratios of an Atmosphere, either from an airport's
 * temperature and sea-level pressure setting at a height above it, or for the standard day at a
 * pressure altitude; both paths end in fromRatio.
 */
#include "engines/flight/atmosphere.h"

#include <cmath>

#include "engines/common/standard_atmosphere.h"
#include "engines/flight/profiles.h"

namespace apx::flight {
namespace {

using namespace apx::engines::atmosphere;
constexpr double kInversePressureExponent = 1.0 / kPressureExponent;
constexpr double kReferencePressure = kSeaLevelPressure;

// Fills the ratios from the temperature and the pressure ratio.
Atmosphere fromRatio(double temperatureF, double delta, double pressureAltitude) {
    Atmosphere a;
    a.pressureAltitude = pressureAltitude;
    a.temperatureF = temperatureF;
    a.temperatureC = (temperatureF - 32.0) * 5.0 / 9.0;
    a.theta = (temperatureF + kRankineOffset) / kSeaLevelRankine;
    a.delta = delta;
    // By the gas law, density ratio is pressure ratio over absolute temperature ratio.
    a.sigma = a.delta / a.theta;
    return a;
}

}  // namespace

Atmosphere Atmosphere::at_airport(double temperature, double pressure, double elevation,
                                  double height) {
    // The setting's pressure ratio taken back to the linear term the exponent was applied to.
    const double d = std::pow(pressure / kReferencePressure, kInversePressureExponent);
    // Moving up by elevation plus height lowers that term by the height over kScaleHeight.
    const double f = d - (elevation + height) / kScaleHeight;
    return fromRatio(temperature - kLapseRate * height, std::pow(f, kPressureExponent),
                     (1.0 - f) * kScaleHeight);
}

Atmosphere Atmosphere::at_airport(const ComputedProfile& profile, double height) {
    return at_airport(profile.temperature, profile.pressure, profile.elevation, height);
}

Atmosphere Atmosphere::standard(double pressureAltitude) {
    return fromRatio(kSeaLevelTemperature - kLapseRate * pressureAltitude,
                     StandardPressureRatio(pressureAltitude), pressureAltitude);
}

}  // namespace apx::flight
