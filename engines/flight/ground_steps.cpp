// The steps on the runway and in level flight: takeoff, land, decelerate, level (with its
// decelerating and idle forms) and level-stretch.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engines/flight/aircraft.h"
#include "engines/flight/constants.h"
#include "engines/flight/procedure_steps.h"
#include "engines/flight/step_run.h"
#include "engines/flight/table_input.h"

namespace apx::flight {
namespace {

bool isOneOf(char c, std::string_view letters) { return letters.find(c) != std::string_view::npos; }

// A copy of a point's position, speed and thrust.
ProfilePoint copyOf(const ProfilePoint& p) {
    // Only distance, altitude, speed and thrust are copied. The thrust setting stays as a fresh
    // point has it, so callers set it themselves, as StepLand does.
    ProfilePoint copy;
    copy.distance = p.distance;
    copy.altitude = p.altitude;
    copy.speed = p.speed;
    copy.thrust = p.thrust;
    return copy;
}

double square(double x) { return x * x; }

// The touch-and-go after a landing: the speed and thrust at the end of the touchdown roll,
// with the takeoff's start speed reset where the landing does not allow it.
void touchAndGo(const StepRun& run, ProcedureStep& takeoff, const ProfilePoint& l1,
                ProfilePoint& l2) {
    // Speeds here are divided by the square root of the airport density ratio: a start speed of
    // 100 with sigma 0.81 (root 0.9) gives l2.speed of about 111.1.
    const Atmosphere atm0 = run.atAirport(0.0);
    const double f = std::sqrt(atm0.sigma);
    const double given = takeoff.a;
    l2.speed = given / f;
    // The start speed may not exceed the landing's end speed. Both the point and the takeoff
    // step's a are lowered, with a stored back as f times l1.speed.
    if (l2.speed > l1.speed) {
        run.warning(formatted("Takeoff start speed %.1f reset to land speed %.1f on step 1 +",
                              given, f * l1.speed));
        l2.speed = l1.speed;
        takeoff.a = f * l1.speed;
    }
    const double coefficient = takeoff.flap ? takeoff.flap->speedCoefficient : 0.0;
    const double vto = coefficient * std::sqrt(run.weight());
    // vto is the flap speed coefficient times the square root of the weight. A start speed at or
    // above it drops to vto - 10, never below 10, so vto 15 gives 10. With no flap the coefficient
    // is 0, so any non-negative start speed is reset to 10.
    if (vto <= given) {
        const double vs = std::max(vto - 10.0, 10.0);
        run.warning(
            formatted("Takeoff start speed %.1f reset to takeoff speed %.1f - 10 kt on step 1 +",
                      given, vto));
        l2.speed = vs / f;
        takeoff.a = vs;
    }
    // User thrust ('U') takes the step's b as it is. Otherwise thrust is computed at the start
    // speed, possibly reset, for jets, and at vto for other kinds.
    if (takeoff.thrustSetting == 'U') {
        l2.thrust = takeoff.b;
        return;
    }
    const bool jet = takeoff.thrust && takeoff.thrust->kind == 'J';
    l2.thrust = run.thrustOf(takeoff, jet ? takeoff.a : vto, atm0);
}

}  // namespace

template <>
bool StepTakeoff::compute(ComputedProfile& profile, Global& global) {
    StepRun run(*this, profile, global);
    // A touch-and-go ('T') starts from the previous point's distance at the step's start speed a.
    // A normal takeoff starts from t1 as ProfilePoint leaves it.
    const bool tgo = run.operation() == 'T';
    const Atmosphere atm0 = run.atAirport(0.0);
    const double root0 = std::sqrt(atm0.sigma);
    ProfilePoint t1, t2;
    if (tgo) {
        if (!run.pp0()) return run.error("NULL pp0 for TGO StepTakeoff");
        t1.distance = run.pp0()->distance;
        t1.speed = a / root0;
    }
    const double coefficient = run.speedCoefficient();
    const double groundRoll = run.groundRoll();
    // The takeoff speed and the ground roll come from these two; without them (flap id
    // "-NONE-", or zeros) the roll would divide by zero.
    if (coefficient <= 0.0 || groundRoll <= 0.0)
        return run.error("Must have non-zero flaps C and B coefficients for takeoff step");

    const double w = run.weight();
    const double vto = coefficient * std::sqrt(w);
    t2.speed = vto / root0;
    // With user thrust both ends take b. Otherwise the end thrust is taken at vto. A jet's start
    // thrust is taken at its start speed (a, or 0 from standstill), while other kinds use the end
    // thrust for both ends.
    if (thrustSetting == 'U') {
        t1.thrust = t2.thrust = b;
    } else {
        t2.thrust = run.thrust(vto, atm0);
        const bool jet = thrust && thrust->kind == 'J';
        t1.thrust = jet ? run.thrust(tgo ? a : 0.0, atm0) : t2.thrust;
    }

    const double n = run.engines();
    // A touch-and-go scales the ground roll by the change in squared speed, while a standing start
    // uses the squared weight-over-delta form. Both divide by the engine count times the end
    // thrust.
    const double speeds = square(t2.speed) - square(t1.speed);
    const double roll =
        tgo ? groundRoll * (w / atm0.delta) * speeds / (n * t2.thrust * square(coefficient))
            : groundRoll * atm0.theta * square(w / atm0.delta) / (n * t2.thrust);
    // The roll is scaled for headwind by ((vto - headwind) / (vto - 8))^2. With vto 150 and
    // headwind 10 this is (140/142)^2, about 0.972.
    const double rollInWind = roll * square((vto - run.headwind()) / (vto - 8.0));
    // The acceleration that covers rollInWind is then used to correct for runway gradient. A
    // positive gradient shrinks the denominator and lengthens the roll.
    const double acceleration = speeds / (2.0 * rollInWind);
    t2.distance =
        t1.distance + rollInWind * acceleration / (acceleration - kGravity * run.gradient());
    return run.finish(t1, t2);
}

template <>
bool StepLand::compute(ComputedProfile& profile, Global& global) {
    StepRun run(*this, profile, global);
    const ProfilePoint* pp0 = run.pp0();
    // The land step runs from the previous point over distance a. Its end speed and thrust come
    // from the step that follows, which must be a decelerate ('B') or a takeoff ('T').
    if (!pp0) return run.error("NULL pp0 for StepLand");
    ProfilePoint l1 = copyOf(*pp0);
    l1.thrustSetting = pp0->thrustSetting;
    ProfilePoint l2;
    l2.distance = l1.distance + a;
    if (!next) return run.error(" Land cannot be last step");
    // For a following decelerate, its b gives the speed (divided by root sigma at the airport) and
    // its c the thrust.
    if (next->type == 'B') {
        l2.speed = next->b / std::sqrt(run.atAirport(0.0).sigma);
        l2.thrust = next->c;
        l2.thrustSetting = next->thrustSetting;
    } else if (next->type == 'T') {
        // touchAndGo may also rewrite the next step's a, so the takeoff that follows sees the
        // reset start speed.
        touchAndGo(run, *next, l1, l2);
    } else {
        return run.error(" Must have decelerate or takeoff step after land step");
    }
    return run.finish(l1, l2);
}

template <>
bool StepDecelerate::compute(ComputedProfile& profile, Global& global) {
    StepRun run(*this, profile, global);
    const ProfilePoint* pp0 = run.pp0();
    if (!pp0) return run.error("NULL pp0 for StepDecelerate");
    // A zero-length decelerate adds no points and succeeds.
    if (a == 0.0) return true;
    const double root0 = std::sqrt(run.atAirport(0.0).sigma);
    ProfilePoint b1;
    b1.distance = pp0->distance;
    b1.speed = b / root0;
    b1.thrust = c;
    b1.thrustSetting = thrustSetting;
    // With no next step, the decelerate holds its own speed and thrust, and b2 is b1 moved a
    // further on.
    ProfilePoint b2 = b1;
    b2.distance = b1.distance + a;
    if (next) {
        if (next->type != 'B') return run.error("Must have decelerate step after step");
        b2.speed = next->b / root0;
        b2.thrust = next->c;
        b2.thrustSetting = next->thrustSetting;
    }
    // Equal speeds pass; only a rising speed fails.
    if (b1.speed < b2.speed) return run.error("Speed must be smaller for decelerate step");
    return run.finish(b1, b2);
}

template <>
bool StepLevel::compute(ComputedProfile& profile, Global& global) {
    StepRun run(*this, profile, global);
    // Here c is the level distance, a the altitude and b the speed.
    if (c < 1.0) return run.error("Level distance must be greater than 1 foot");
    double nextAltitude = a;
    double nextSpeed = b;
    // Only operations D, V and T may end on a level step. A next step of type D, E, F, U, V or W
    // supplies the end altitude and speed. Types A, C, M, P and S keep this step's own a and b,
    // and any other type fails.
    if (!next) {
        if (!isOneOf(run.operation(), "DVT"))
            return run.error("Must have another procedure step after level step");
    } else if (isOneOf(next->type, "DEFUVW")) {
        nextAltitude = next->a;
        nextSpeed = next->b;
    } else if (!isOneOf(next->type, "ACMPS")) {
        return run.error("Bad step type after level step");
    }
    // The end must be at exactly the same altitude, compared as doubles.
    if (nextAltitude != a)
        return run.error(formatted("Next altitude %.0f must equal level start altitude %.0f feet",
                                   nextAltitude, a));

    // run.start gives the altitude, speed and distance the step starts from, and uses these two
    // formats for its messages when it resets a or b.
    const StepStart start = run.start(a, b, "Level start altitude %.0f reset to %.0f feet",
                                      "Level start speed %.1f reset to %.1f knots CAS");
    const Atmosphere atm = run.atAirport(start.altitude);
    const double root = std::sqrt(atm.sigma);
    ProfilePoint v1, v2;
    v1.distance = start.distance;
    v1.altitude = v2.altitude = start.altitude;
    v1.speed = start.speed / root;
    v2.speed = nextSpeed / root;
    const double w = run.weight();
    const double n = run.engines();
    // Type 'V' runs the whole distance c. Its thrust per engine is drag over lift times weight,
    // divided by delta.
    if (type == 'V') {
        v2.distance = v1.distance + c;
        v1.thrust = v2.thrust = run.dragOverLift() * w / (n * atm.delta);
    } else {
        // Other types solve v^2 = u^2 + 2as over distance c. Start and end speeds are converted to
        // ground speed in feet per second, using the standard atmosphere at altitude a.
        const double hw = run.headwind();
        const double rootS = std::sqrt(Atmosphere::standard(a).sigma);
        const double g1 = (start.speed / rootS - hw) * kFpsPerKnot;
        const double g2 = (nextSpeed / rootS - hw) * kFpsPerKnot;
        const double acceleration = (g2 * g2 - g1 * g1) / (2.0 * c);
        // The same acceleration then fixes the end distance with speeds at the actual atmosphere.
        // With equal start and end speeds the acceleration is zero and the distance is simply c.
        v2.distance = acceleration == 0.0 ? v1.distance + c
                                          : v1.distance + (square((v2.speed - hw) * kFpsPerKnot) -
                                                           square((v1.speed - hw) * kFpsPerKnot)) /
                                                              (2.0 * acceleration);
        // 'W' is the idle form: it requires idle thrust, taken at each end's speed. The other
        // forms take the thrust that gives this acceleration against drag.
        if (type == 'W') {
            if (!run.hasIdleThrust()) return run.error("Must use IdleApproach thrust type");
            v1.thrust = run.thrust(start.speed, atm);
            v2.thrust = run.thrust(nextSpeed, atm);
        } else {
            const double t = (acceleration / kGravity + run.dragOverLift()) * w / n;
            v1.thrust = v2.thrust = t / atm.delta;
        }
    }
    run.floorThrust(v1, "Level start thrust set to minimum 1 pound");
    run.floorThrust(v2, "Level end thrust set to minimum 1 pound");
    return run.finish(v1, v2);
}

template <>
bool StepLevelStretch::compute(ComputedProfile& profile, Global& global) {
    StepRun run(*this, profile, global);
    // The step adds no distance: both of its ends are copies of the previous point.
    if (!run.pp0()) return run.error("NULL pp0 for StepLevelStretch");
    return run.finish(copyOf(*run.pp0()), copyOf(*run.pp0()));
}

}  // namespace apx::flight
