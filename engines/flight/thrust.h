#pragma once
// Corrected net thrust per engine from an aircraft's coefficients: the jet equation with
// its high-temperature rule, the propeller power equation, and the engine-out thrust of
// the minimum-thrust setting.
#include "engines/flight/atmosphere.h"

namespace apx::flight {

class ComputedProfile;
class FlapCoefficients;
class Global;
class ThrustCoefficients;

// E + F V + Ga h + Gb h² + H T (V knots CAS, h pressure altitude, T degrees Celsius).
struct JetCoefficients {
    double e = 0.0, f = 0.0, ga = 0.0, gb = 0.0, h = 0.0;
};

// Pounds per engine at `speed` knots CAS: the smaller of the normal equation and the
// high-temperature one (`hot`'s coefficients, or without them the flat-rated form above
// 86 °F).
double jetThrust(const JetCoefficients& normal, const JetCoefficients* hot, double speed,
                 const Atmosphere& atmosphere);
// 325.87 η P over the true airspeed, corrected by delta; `speed` (knots CAS) above 0.
double propellerThrust(double efficiency, double netPower, double speed,
                       const Atmosphere& atmosphere);

// The thrust of `coefficients` at `speed` knots CAS, at least 1 pound: a lower value is
// reported as a warning about `profile`, a propeller asked at no airspeed as an error.
double correctedNetThrust(Global& global, const ComputedProfile& profile,
                          const ThrustCoefficients& coefficients, double speed,
                          const Atmosphere& atmosphere);
// The thrust each remaining engine needs when one has failed, at least 1 pound (a lower
// value is an error line). No flap coefficients count as a drag-over-lift ratio of 0.
double engineOutThrust(Global& global, const ComputedProfile& profile,
                       const FlapCoefficients* flaps, double speed,
                       const Atmosphere& atmosphere);

}  // namespace apx::flight
