/*
 * Computes per-engine thrust in pounds from coefficient records. correctedNetThrust chooses by the
 * record's kind: 'J' goes through jetThrust, which takes the smaller of the normal equation and
 * either the high-temperature record or a flat-rated form; any other kind goes through the
 * propeller power equation. Results at or below 1 pound, and propellers asked at no airspeed, are
 * reported through Global under the profile's identity and replaced by 1 pound. engineOutThrust
 * does the same for the thrust that holds a climb gradient with one engine out.
 */
#include "engines/flight/thrust.h"

#include <algorithm>
#include <cmath>

#include "engines/flight/aircraft.h"
#include "engines/flight/global.h"
#include "engines/flight/profiles.h"
#include "engines/flight/table_input.h"

namespace apx::flight {
namespace {

constexpr double kHotBreakpointF = 86.0;
constexpr double kHotBreakpointC = 30.0;
// At 86 °F the flat-rated factor 1 − 0.003 T equals this one, so there the flat-rated form comes
// to exactly E + 30 H + F V.
constexpr double kHotFactor = 1.0 - 0.003 * kHotBreakpointF;  // 0.742
constexpr double kPropellerConstant = 325.87;
constexpr double kLeastThrust = 1.0;  // pounds

double jetEquation(const JetCoefficients& c, double speed, const Atmosphere& a) {
    const double hp = a.pressureAltitude;
    return c.e + c.f * speed + c.ga * hp + c.gb * hp * hp + c.h * a.temperatureC;
}

JetCoefficients jetOf(const ThrustCoefficients& t) { return {t.e, t.f, t.ga, t.gb, t.h}; }

// Climb gradient in percent that an engine-out climb must hold.
double engineOutGradient(const Aircraft& aircraft) {
    // Any code but 'N' needs no gradient, which leaves only the flap drag.
    if (aircraft.thrustRestoration != 'N') return 0.0;
    switch (aircraft.engineCount) {
        case 2: return 1.2;
        case 3: return 1.5;
        // Four or more engines. One engine also lands here, but engineOutThrust never uses the
        // result for one engine.
        default: return 1.7;
    }
}

}  // namespace

double jetThrust(const JetCoefficients& normal, const JetCoefficients* hot, double speed,
                 const Atmosphere& atmosphere) {
    const double fn = jetEquation(normal, speed, atmosphere);
    double fh;
    if (hot) {
        fh = jetEquation(*hot, speed, atmosphere);
    } else {
        // For E 14000 and H −15 at 100 °F and 140 kt: 13550 / 0.742 · 0.7 − 1960 = 10823.02.
        const double flat = (normal.e + kHotBreakpointC * normal.h) / kHotFactor;
        fh = flat * (1.0 - 0.003 * atmosphere.temperatureF) + normal.f * speed;
    }
    return std::min(fn, fh);
}

double propellerThrust(double efficiency, double netPower, double speed,
                       const Atmosphere& atmosphere) {
    // Dividing by √sigma turns CAS into true airspeed; at standard sea level the two are equal.
    const double trueSpeed = speed / std::sqrt(atmosphere.sigma);
    return kPropellerConstant * efficiency * netPower / trueSpeed / atmosphere.delta;
}

double correctedNetThrust(Global& global, const ComputedProfile& profile,
                          const ThrustCoefficients& coefficients, double speed,
                          const Atmosphere& atmosphere) {
    double thrust;
    // Every kind other than 'J' is taken as a propeller.
    if (coefficients.kind == 'J') {
        const JetCoefficients normal = jetOf(coefficients);
        const JetCoefficients hot =
            coefficients.highTemperature ? jetOf(*coefficients.highTemperature) : normal;
        // Without a high-temperature record the copy is never read, and nullptr selects the
        // flat-rated form.
        thrust = jetThrust(normal, coefficients.highTemperature ? &hot : nullptr, speed,
                           atmosphere);
    } else if (speed <= 0.0) {
        // The power equation divides by the airspeed.
        global.errorLine(formatted("Cannot calculate propeller thrust at airspeed %.1f", speed),
                         profile.identity());
        return kLeastThrust;
    } else {
        thrust = propellerThrust(coefficients.efficiency, coefficients.netPower, speed,
                                 atmosphere);
    }
    // Because the test is ≤, a thrust of exactly 1 pound is also reported.
    if (thrust <= kLeastThrust) {
        global.warningLine(formatted("Calculated corrected net thrust too low, calculated thrust "
                                     "value %.1f reset to %.1f",
                                     thrust, kLeastThrust),
                           profile.identity());
        thrust = kLeastThrust;
    }
    return thrust;
}

double engineOutThrust(Global& global, const ComputedProfile& profile,
                       const FlapCoefficients* flaps, double speed,
                       const Atmosphere& atmosphere) {
    const Aircraft& aircraft = *profile.owner->owner;
    // 200 kt itself still uses 1.01.
    const double k = speed <= 200.0 ? 1.01 : 0.95;
    const double gradient = engineOutGradient(aircraft);
    const double dragOverLift = flaps ? flaps->dragOverLift : 0.0;
    const int n = aircraft.engineCount;
    double thrust = 0.0;
    // With one engine or none the thrust stays 0 and falls to the error below.
    if (n > 1)
        thrust = (std::sin(std::atan(gradient / 100.0)) / k + dragOverLift) *
                 (profile.owner->weight / atmosphere.delta) / (n - 1);
    if (thrust <= kLeastThrust) {
        global.errorLine("Calculate engine-out thrust too low", profile.identity());
        thrust = kLeastThrust;
    }
    return thrust;
}

}  // namespace apx::flight
