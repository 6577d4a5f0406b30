/*
 * Models a standard atmosphere from a reference temperature and pressure, and turns a general
 * thrust record into a thrust. ComputeGeneralThrust puts the reference at the airplane's own
 * altitude. GetRatios then takes theta from the given temperature and delta from the standard
 * pressure curve, and the polynomial is evaluated with sigma = delta / theta.
 */
#include "apx/aircraft/thrust_calculation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "apx/aircraft/thrust_records.h"
#include "apx/core/values/units.h"
#include "engines/common/standard_atmosphere.h"

namespace apx::aircraft {

namespace atm = apx::engines::atmosphere;

double AtmosphereAltitudeCap() {
    static const double cap = core::ConvertUnits(11000.0, core::kUnitM, core::kUnitFt);
    return cap;
}

double StandardAtmosphere::GetTemperature(double altitude, bool aboveReference) const {
    // Above the reference, the lapse runs from its elevation. Otherwise altitude counts from zero,
    // so the reference temperature acts as a sea-level value.
    return temperature - atm::kLapseRate * (aboveReference ? altitude - elevation : altitude);
}

double StandardAtmosphere::GetPressureRatio(double altitude) const {
    const double h = std::min(altitude, AtmosphereAltitudeCap());
    // With no lapse from the reference, the standard curve is shifted by the relative deviation of
    // the reference pressure from sea level. At sea-level pressure that shift is 0.
    if (lapseFromReference == 0)
        return atm::StandardPressureRatio(h) + (pressure - atm::kSeaLevelPressure) / atm::kSeaLevelPressure;
    return std::pow((temperature - atm::kLapseRate * (h - elevation) + atm::kRankineOffset) / atm::kSeaLevelRankine,
                    atm::kPressureExponent);
}

// Only the pressure ratio stops at the cap: the temperature ratio follows the lapse at every
// altitude, so that a temperature given at the airplane is used as given.
double StandardAtmosphere::GetRatios(double altitude, double* theta, double* delta) const {
    const double t = GetTemperature(altitude, true);
    *theta = (t + atm::kRankineOffset) / atm::kSeaLevelRankine;
    *delta = GetPressureRatio(altitude);
    return *delta / *theta;
}

double ComputeGeneralThrust(const CJetThrustGeneral& record, double altitude, double speed, double temperature,
                            double power) {
    // Setting the elevation equal to the altitude makes GetTemperature return the given
    // temperature unchanged, so theta comes straight from it.
    const StandardAtmosphere atmosphere{altitude, temperature, atm::kSeaLevelPressure, 0};
    double theta = 1.0, delta = 1.0;
    const double sigma = atmosphere.GetRatios(altitude, &theta, &delta);
    // Index 1 of the power-setting list is the N1 type, and only N1 is divided by sqrt(theta).
    const bool n1 = PowerSettingList().IndexOfCode(record.Type()) == 1;
    const double p = n1 ? power / std::sqrt(theta) : power;
    const double celsius = core::ConvertUnits(temperature, core::kUnitF, core::kUnitC);
    // Ga, Gb, H, K1 and K2 are stored as text, and atof yields 0 for text it cannot read.
    const double ga = std::atof(record.ga), gb = std::atof(record.gb), h = std::atof(record.h);
    const double k1 = std::atof(record.k1), k2 = std::atof(record.k2);
    const double thrust = record.e + record.f * speed * std::sqrt(sigma) + ga * altitude + gb * altitude * altitude +
                          h * celsius + k1 * p + k2 * p * p;
    return std::max(thrust, 0.0);
}

}  // namespace apx::aircraft
