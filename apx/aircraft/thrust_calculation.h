#pragma once
// The thrust calculator's computation: a small standard-atmosphere model and the corrected
// net thrust per engine of a civil jet from its general thrust coefficients,
//   Fn/delta = E + F V sqrt(sigma) + Ga h + Gb h^2 + H T_C + K1 P + K2 P^2,
// with P the power setting (an N1 corrected by sqrt(theta)), never below 0.
#include <cstdint>

namespace apx::aircraft {

class CJetThrustGeneral;

// The altitude above which the pressure ratio stays constant: 11000 m in feet.
double AtmosphereAltitudeCap();

struct StandardAtmosphere {
    double elevation = 0.0;      // reference elevation, ft
    double temperature = 59.0;   // at the reference elevation, degrees Fahrenheit
    double pressure = 29.92;     // at the reference elevation, inches of mercury
    std::int32_t lapseFromReference = 0;

    // The temperature at `altitude` (above the reference when asked); no cap.
    double GetTemperature(double altitude, bool aboveReference) const;
    double GetPressureRatio(double altitude) const;
    // The density ratio; theta and delta through the outputs. Only delta is capped.
    double GetRatios(double altitude, double* theta, double* delta) const;
};

// The corrected net thrust in lb at `altitude` ft above sea level, `speed` kt, `temperature`
// degrees Fahrenheit at the airplane and the power setting (EPR or N1 as entered).
double ComputeGeneralThrust(const CJetThrustGeneral& record, double altitude, double speed, double temperature,
                            double power);

}  // namespace apx::aircraft
