// The airborne steps: climb at constant calibrated airspeed, accelerate while climbing (at
// a climb rate or with a share of the excess thrust), climb at an angle, and descend.
#include <cmath>
#include <string>
#include <string_view>

#include "engines/flight/aircraft.h"
#include "engines/flight/constants.h"
#include "engines/flight/enums.h"
#include "engines/flight/procedure_steps.h"
#include "engines/flight/step_run.h"
#include "engines/flight/table_input.h"

namespace apx::flight {
namespace {

// Climb and descent angles below half a degree are refused; acceleration climbs above 45 degrees
// only warn.
const double kTanHalfDegree = std::tan(0.5 * kRadPerDeg);
const double kSin45Degrees = std::sin(45.0 * kRadPerDeg);
constexpr double kLeastAccelerationShare = 0.02;
// Divides the climb gradient both when an acceleration's end altitude is found and in the
// cruise-climb thrust.
constexpr double kPathFactor = 0.95;

bool isOneOf(char c, std::string_view letters) { return letters.find(c) != std::string_view::npos; }

double square(double x) { return x * x; }

// How one pass of an acceleration splits the excess thrust G (a share of the weight)
// between climbing and accelerating.
struct Split {
    double excess = 0.0;
    double climb = 0.0;         // sine of the climb angle
    double acceleration = 0.0;  // share left for acceleration
    bool failed = false;
    bool reset = false;
};

// Below 2 % of the weight for acceleration, the 2 % is taken from the climb, which fails
// below half a degree; whether the split was changed.
bool keepLeastAcceleration(Split& s) {
    // A share that is no number fails this test and leaves the split as it is. Example: excess
    // 0.05 with share 0.01 becomes share 0.02 and climb 0.03, above sin 0.5° (about 0.0087), so
    // only reset is set.
    if (!(s.acceleration < kLeastAccelerationShare)) return false;
    s.acceleration = kLeastAccelerationShare;
    s.climb = s.excess - kLeastAccelerationShare;
    s.failed = s.climb < kSinHalfDegree;
    s.reset = !s.failed;
    return true;
}

// Accelerate: the step's climb rate (feet per minute) at the mean speed `fpm`, with at
// least 2 % of the weight left for acceleration.
Split climbRateSplit(double rate, double excess, double fpm) {
    // The climb sine is rate over speed: 1000 fpm at a mean 200 kt (about 20254 fpm) gives 0.0494,
    // leaving 0.0306 of an excess of 0.08 for acceleration.
    Split s{excess, rate / fpm, 0.0};
    s.acceleration = excess - s.climb;
    keepLeastAcceleration(s);
    return s;
}

// Accelerate-percent: the step's percent of the excess for acceleration, with at least 2 %
// of the weight for it and a climb of at least half a degree.
Split percentSplit(double percent, double excess, double) {
    Split s{excess, 0.0, excess * percent * 0.01};
    s.climb = excess - s.acceleration;
    // When the 2 % floor did not apply, a climb below half a degree is raised to it and
    // acceleration takes the rest: excess 0.05 at 90 % gives climb 0.005, raised to 0.0087, and
    // share 0.0413, a reset.
    if (!keepLeastAcceleration(s) && s.climb < kSinHalfDegree) {
        s.climb = kSinHalfDegree;
        s.acceleration = excess - kSinHalfDegree;
        s.failed = s.acceleration < kLeastAccelerationShare;
        s.reset = !s.failed;
    }
    return s;
}

// One pass of an acceleration towards the end altitude `h2`.
struct Pass {
    double h2 = 0.0;
    double endSpeed = 0.0;   // knots true
    double meanSpeed = 0.0;  // knots true
    double fpm = 0.0;        // mean speed, feet per minute
    double startThrust = 0.0;
    double endThrust = 0.0;
    double airDistance = 0.0;
    Split split;
};

// The texts and split rule that tell the two acceleration steps apart.
struct AccelerationKind {
    const char* noPp0;
    const char* speedReset;
    const char* name;  // for the thrust-setting error
    const char* failed;
    const char* angle;
    // Called with the step's a, the excess and the mean speed in feet per minute.
    Split (*split)(double parameter, double excess, double fpm);
    std::string (*resetText)(double parameter, const Pass& pass);
};

const AccelerationKind kAccelerate{
    "NULL pp0 for StepAccelerate",
    "Accelerate-to airspeed %.1f reset to %.1f kt for acceleration step",
    "acceleration step",
    "Not enough thrust to accelerate & climb for acceleration step",
    "Climb angle %.0f deg too large for acceleration step",
    climbRateSplit,
    [](double rate, const Pass& p) {
        // Reports the climb rate the split kept, climb sine times mean speed: 0.03 at 20254 fpm
        // prints 608 fpm.
        return formatted("Climb rate %.0f fpm reset to %.0f fpm for acceleration step", rate,
                         p.split.climb * p.fpm);
    }};

const AccelerationKind kAccelPercent{
    "NULL pp0 for StepAccelPercent",
    "Accelerate-to airspeed %.1f reset to %.1f kt for accelerate-percent step",
    "accelerate-percent step",
    "Not enough thrust to accelerate & climb for accelerate-percent step",
    "Climb angle %.0f degrees is too large for accelerate-percent step",
    percentSplit,
    [](double percent, const Pass& p) {
        return formatted("Energy split %.1f %c reset to %.1f %c for accelerate-percent step",
                         percent, '%', 100.0 * p.split.acceleration / p.split.excess, '%');
    }};

// The acceleration from `start` (altitude, true speed and thrust of the step's start) to
// `v2` knots CAS, the end altitude taken from the last pass.
class Acceleration {
public:
    Acceleration(const StepRun& run, const ProcedureStep& step, const AccelerationKind& kind,
                 double v2)
        : run_(run), step_(step), kind_(kind), v2_(v2) {}

    Pass pass(double h1, double va, double startThrust, double h2) const {
        Pass p;
        p.h2 = h2;
        // Thrust over weight is taken at the mean altitude of the pass, except engine-out, which
        // uses the end altitude.
        const Atmosphere mean = run_.atAirport((h2 + h1) / 2.0);
        const Atmosphere end = run_.atAirport(h2);
        double reducedWeight = run_.weight() / mean.delta;
        p.startThrust = startThrust;
        if (step_.thrustSetting == 'R') {
            // Engine-out replaces the given start thrust too, so both ends carry the engine-out
            // thrust at v2 in the end atmosphere.
            p.endThrust = p.startThrust = run_.engineOut(v2_, end);
            reducedWeight = run_.weight() / end.delta;
        } else {
            p.endThrust = run_.coefficientSetting() ? run_.thrust(v2_, end) : step_.c;
        }
        // v2 is calibrated; dividing by the square root of sigma gives true speed, and the mean
        // speed is the plain average with the start's true speed va.
        p.endSpeed = v2_ / std::sqrt(end.sigma);
        p.meanSpeed = (p.endSpeed + va) / 2.0;
        p.fpm = p.meanSpeed * kFpmPerKnot;
        // The mean of start and end thrust over all engines per reduced weight, less the
        // drag-to-lift ratio.
        const double excess = (p.startThrust + p.endThrust) / 2.0 * run_.engines() / reducedWeight -
                              run_.dragOverLift();
        p.split = kind_.split(step_.a, excess, p.fpm);
        // The air distance grows with the change in squared speed and shrinks as the acceleration
        // share grows.
        p.airDistance =
            kAccelerationFactor * (square(p.endSpeed) - square(va)) / p.split.acceleration;
        return p;
    }

    // Passes until the end altitude moves by no more than 0.1 foot.
    Pass converge(double h1, double va, double startThrust) const {
        // The first guess ends 250 ft above the start; each pass climbs its air distance times the
        // climb sine, divided by 0.95, and is run again at that end altitude.
        Pass p = pass(h1, va, startThrust, h1 + 250.0);
        for (;;) {
            const double next = h1 + p.airDistance * p.split.climb / kPathFactor;
            if (!(std::fabs(next - p.h2) > 0.1))
                return p;  // also ends on a value that is no number
            p = pass(h1, va, startThrust, next);
        }
    }

private:
    const StepRun& run_;
    const ProcedureStep& step_;
    const AccelerationKind& kind_;
    double v2_;
};

bool accelerate(ProcedureStep& step, ComputedProfile& profile, Global& global,
                const AccelerationKind& kind) {
    StepRun run(step, profile, global);
    const ProfilePoint* pp0 = run.pp0();
    if (!pp0) return run.error(kind.noPp0);
    const double h1 = pp0->altitude;
    const double va = pp0->speed;
    const Atmosphere atm1 = run.atAirport(h1);
    const double v1 = va * std::sqrt(atm1.sigma);
    double v2 = step.b;
    // The target must lie at least 0.1 kt above the start's calibrated speed: start 180 kt and
    // target 170 kt make the target 180.1 kt, with a warning.
    if (v1 + 0.1 > v2) {
        run.warning(formatted(kind.speedReset, step.b, v1 + 0.1));
        v2 = v1 + 0.1;
    }
    double startThrust = 0.0;
    // 'K' starts at c, 'U' at the previous point's thrust, and 'R' gets its thrust inside each
    // pass.
    switch (step.thrustSetting) {
        case 'K':
            startThrust = step.c;
            break;
        case 'U':
            startThrust = pp0->thrust;
            break;
        case 'R':
            break;  // the engine-out thrust, at the end speed
        default:
            // Other settings give no start or end thrust.
            if (!run.coefficientSetting())
                return run.error(formatted("Thrust setting %s cannot be used for %s",
                                           thrustSettings.name_of(step.thrustSetting).c_str(),
                                           kind.name));
            startThrust = run.thrust(v1, atm1);
    }
    const Pass p = Acceleration(run, step, kind, v2).converge(h1, va, startThrust);
    // A failed split ends the step with its error; a reset split still finishes, with a warning
    // giving the value used.
    if (p.split.failed) return run.error(kind.failed);
    if (p.split.reset) run.warning(kind.resetText(step.a, p));
    if (p.split.climb > kSin45Degrees)
        run.warning(formatted(kind.angle, std::asin(p.split.climb) * kDegPerRad));

    const double hw = run.headwind();
    ProfilePoint a1, a2;
    a1.distance = pp0->distance;
    a1.altitude = h1;
    a1.speed = va;
    a1.thrust = p.startThrust;
    // The air distance is scaled by (mean - headwind)/(mean - 8): mean 200 kt and headwind 18 kt
    // give 182/192, about 0.948; an 8 kt headwind leaves it unchanged.
    a2.distance = pp0->distance + p.airDistance * (p.meanSpeed - hw) / (p.meanSpeed - 8.0);
    a2.altitude = p.h2;
    a2.speed = p.endSpeed;
    a2.thrust = p.endThrust;
    return run.finish(a1, a2);
}

}  // namespace

template <>
bool StepClimb::compute(ComputedProfile& profile, Global& global) {
    StepRun run(*this, profile, global);
    const ProfilePoint* pp0 = run.pp0();
    if (!pp0) return run.error("NULL pp0 for StepClimb");
    ProfilePoint c1, c2;
    c1.distance = pp0->distance;
    c1.altitude = pp0->altitude;
    c1.speed = pp0->speed;
    c2.altitude = a;
    // A target at or below the start becomes start plus 50 ft: start 3000 and target 2500 climb to
    // 3050, with a warning.
    if (a <= c1.altitude) {
        c2.altitude = c1.altitude + 50.0;
        run.warning(
            formatted("Climb-to altitude %.0f ft reset to %.0f ft for climb step", a, c2.altitude));
    }
    const Atmosphere mean = run.atAirport((c1.altitude + c2.altitude) / 2.0);
    const Atmosphere atm1 = run.atAirport(c1.altitude);
    const Atmosphere atm2 = run.atAirport(c2.altitude);
    const double v = c1.speed * std::sqrt(atm1.sigma);
    c2.speed = v / std::sqrt(atm2.sigma);
    // The climb sine is scaled by 1.01 up to 200 kt calibrated and by 0.95 above; the climb keeps
    // calibrated speed v throughout.
    const double k = v <= 200.0 ? 1.01 : 0.95;
    double reducedWeight = run.weight() / mean.delta;
    double f = 0.0;
    // f, the thrust the climb is computed with, is taken at the mean atmosphere for coefficients,
    // is b for 'K' and 'U' (whose start keeps the previous thrust), and for 'R' is the engine-out
    // thrust at the end, where the weight is then reduced too.
    if (run.coefficientSetting()) {
        f = run.thrust(v, mean);
        c1.thrust = run.thrust(v, atm1);
        c2.thrust = run.thrust(v, atm2);
    } else if (thrustSetting == 'K') {
        f = c1.thrust = c2.thrust = b;
    } else if (thrustSetting == 'R') {
        f = c1.thrust = c2.thrust = run.engineOut(v, atm2);
        reducedWeight = run.weight() / atm2.delta;
    } else if (thrustSetting == 'U') {
        f = c2.thrust = b;
        c1.thrust = pp0->thrust;
    }
    const double sinClimb = k * (run.engines() * f / reducedWeight - run.dragOverLift());
    if (sinClimb < kSinHalfDegree) return run.error("Not enough thrust to climb for climb step");
    // The angle is corrected by (v - 8)/(v - headwind) with v calibrated; sine 0.1, an 8 kt
    // headwind and a 1000 ft climb give about 9950 ft of ground distance.
    const double angle = std::asin(sinClimb) * (v - 8.0) / (v - run.headwind());
    c2.distance = c1.distance + (c2.altitude - c1.altitude) / std::tan(angle);
    return run.finish(c1, c2);
}

template <>
bool StepAccelerate::compute(ComputedProfile& profile, Global& global) {
    return accelerate(*this, profile, global, kAccelerate);
}

template <>
bool StepAccelPercent::compute(ComputedProfile& profile, Global& global) {
    return accelerate(*this, profile, global, kAccelPercent);
}

template <>
bool StepCruiseClimb::compute(ComputedProfile& profile, Global& global) {
    StepRun run(*this, profile, global);
    const double angle = c * kRadPerDeg;
    const double tanClimb = std::tan(angle);
    if (tanClimb < kTanHalfDegree)
        return run.error(formatted("Climb angle must be greater than %.1f deg", 0.5));
    ProfilePoint m1, m2;
    m2.altitude = a;
    m1.altitude = a;
    // Without a previous point the segment starts at a itself, so it has no length and its start
    // speed is the end speed.
    if (const ProfilePoint* pp0 = run.pp0()) {
        m1.distance = pp0->distance;
        m1.altitude = pp0->altitude;
        m1.speed = pp0->speed;
    }
    if (m2.altitude < m1.altitude)
        return run.error("Altitude must be higher for cruise climb step");
    m2.distance = m1.distance + (m2.altitude - m1.altitude) / tanClimb;
    const Atmosphere atm2 = run.atAirport(m2.altitude);
    m2.speed = b / std::sqrt(atm2.sigma);
    if (!run.pp0()) m1.speed = m2.speed;
    const Atmosphere atm1 = run.atAirport(m1.altitude);
    // Thrust per engine that holds the angle: sin(angle)/0.95 plus drag-to-lift, over the engine
    // count, times weight over delta at each end.
    const double t = (std::sin(angle) / kPathFactor + run.dragOverLift()) / run.engines();
    m1.thrust = t * run.weight() / atm1.delta;
    m2.thrust = t * run.weight() / atm2.delta;
    return run.finish(m1, m2);
}

namespace {

// Where a descent ends: the next step's start, or touchdown at the landing speed.
struct DescentEnd {
    double altitude = 0.0;
    double speed = 0.0;  // knots CAS
};

}  // namespace

template <>
bool StepDescend::compute(ComputedProfile& profile, Global& global) {
    StepRun run(*this, profile, global);
    if (!next) return run.error("Descent cannot be last step");
    const double tanDescent = std::tan(c * kRadPerDeg);
    if (tanDescent < kTanHalfDegree)
        return run.error(formatted("Descent angle must be larger than %.1f deg", 0.5));
    const double cosDescent = 1.0 / std::sqrt(1.0 + tanDescent * tanDescent);
    const double sinDescent = tanDescent * cosDescent;

    DescentEnd end;
    // Steps D, E, F, U, V and W give their own start altitude a and calibrated speed b as the end;
    // a land step ends at ground level at its flap speed coefficient times the square root of the
    // weight.
    if (isOneOf(next->type, "DEFUVW")) {
        end = {next->a, next->b};
    } else if (next->type == 'L') {
        if (type == 'F') return run.error("Cannot use descend-idle before land step");
        if (!next->flap || next->flap->speedCoefficient == 0.0)
            return run.error("Must have non-zero flaps D coefficient for land step");
        end = {0.0, next->flap->speedCoefficient * std::sqrt(run.weight())};
    } else {
        return run.error("Bad step type after descend step");
    }
    // The step's a must lie above that end; run.start may then adjust the start altitude and
    // speed, with warnings.
    if (a <= end.altitude)
        return run.error(
            formatted("Next altitude %.0f must be lower than descend start altitude %.0f feet",
                      end.altitude, a));

    const StepStart start = run.start(a, b, "Descend start altitude %.0f reset to %.0f feet",
                                      "Descend start speed %.1f reset to %.1f knots CAS");
    const double h1 = start.altitude;
    const double vs = start.speed;
    ProfilePoint d1, d2;
    d1.distance = start.distance;
    d1.altitude = h1;
    d2.altitude = end.altitude;
    const Atmosphere atm1 = run.atAirport(h1);
    Atmosphere atm2 = run.atAirport(end.altitude);
    d1.speed = vs / std::sqrt(atm1.sigma);
    d2.speed = end.speed / std::sqrt(atm2.sigma);
    const double w = run.weight();
    const double n = run.engines();
    const double hw = run.headwind();
    const double r = run.dragOverLift();

    // Type 'D' holds the angle: ground distance is height lost over tan of the angle, and each
    // end's thrust follows from weight, drag, the angle and the headwind relative to 8 kt at that
    // end's calibrated speed.
    if (type == 'D') {
        d2.distance = d1.distance + (h1 - end.altitude) / tanDescent;
        const double g = (r - sinDescent / 1.03) / n;
        const double h = (hw - 8.0) * sinDescent * 1.03 / n;
        d1.thrust = (w / atm1.delta) * (g + h / vs);
        d2.thrust = (w / atm2.delta) * (g + h / end.speed);
    } else {
        // Other types change speed at a constant rate along the path: calibrated speeds become
        // standard-atmosphere speeds in feet per second, g1 and g2 take out the headwind's across-
        // and along-path parts, and the rate follows from v² = v0² + 2as over the slant length.
        const double k = kFpsPerKnot;
        const double u1 = k * vs / std::sqrt(Atmosphere::standard(a).sigma);
        const double u2 = k * end.speed / std::sqrt(Atmosphere::standard(end.altitude).sigma);
        const double wind = k * hw;
        const double kw = square(wind * sinDescent);
        const double j = wind * cosDescent;
        const double g1 = std::sqrt(u1 * u1 - kw) - j;
        const double g2 = std::sqrt(u2 * u2 - kw) - j;
        const double length = (a - end.altitude) / sinDescent;
        const double acceleration = (g2 * g2 - g1 * g1) / (2.0 * length);
        const double gs1 = std::sqrt(square(k * d1.speed) - kw) - j;
        double path;
        // Before a V, U, W or land step the whole slant length is flown and the end speed comes
        // from it; otherwise the end speed is the next step's and the length comes from the rate,
        // so the end altitude may differ from the next step's.
        if (isOneOf(next->type, "VUWL")) {
            const double gs2 = std::sqrt(gs1 * gs1 + 2.0 * acceleration * length);
            d2.speed = std::sqrt(square(gs2 + j) + kw) / k;
            path = end.altitude < h1 ? (h1 - end.altitude) / sinDescent : 1000.0;
        } else {
            // Equal ground speeds at both ends leave the path length undefined.
            if (acceleration == 0.0)
                return run.error("Deceleration must not be zero before another descend step");
            const double gs2 = std::sqrt(square(k * d2.speed) - kw) - j;
            path = (gs2 * gs2 - gs1 * gs1) / (2.0 * acceleration);
        }
        d2.distance = d1.distance + path * cosDescent;
        d2.altitude = h1 - path * sinDescent;
        atm2 = run.atAirport(d2.altitude);
        const double v2 = d2.speed * std::sqrt(atm2.sigma);
        // Type 'F' uses idle thrust at each end's calibrated speed; other types balance drag, the
        // path angle and the deceleration, over the engines and each end's delta.
        if (type == 'F') {
            if (!run.hasIdleThrust()) return run.error("Must use IdleApproach thrust type");
            d1.thrust = run.thrust(vs, atm1);
            d2.thrust = run.thrust(v2, atm2);
        } else {
            const double t = (r * cosDescent - sinDescent + acceleration / kGravity) * w / n;
            d1.thrust = t / atm1.delta;
            d2.thrust = t / atm2.delta;
        }
    }
    run.floorThrust(d1, "Descend start thrust set to minimum 1 pound");
    run.floorThrust(d2, "Descend end thrust set to minimum 1 pound");
    return run.finish(d1, d2);
}

}  // namespace apx::flight
