/*
 * Carries out the shared parts of one airplane procedure step's computation on a computed profile:
 * labelling its messages with the step's position in the profile, picking its flap and thrust
 * coefficients, checking where it starts against the point before it, and appending its two named
 * points. A StepRun takes the profile's last point when it is built, before the step adds
 * anything, and finish is its only method that appends to the profile.
 */
#include "engines/flight/step_run.h"

#include <cmath>
#include <memory>

#include "engines/flight/aircraft.h"
#include "engines/flight/constants.h"
#include "engines/flight/global.h"
#include "engines/flight/table_input.h"
#include "engines/flight/thrust.h"

namespace apx::flight {

const double kAccelerationFactor = 0.95 * kFpsPerKnot * kFpsPerKnot / (2.0 * kGravity);
const double kSinHalfDegree = std::sin(0.5 * kRadPerDeg);

namespace {

std::string stepLabel(const ProcedureStep& step, const ComputedProfile& profile) {
    const Profile& owner = *profile.owner;
    // Counts from 1 up to the step's own entry, found by address; a step not in its owner's list
    // gets one past the last position.
    int position = 1;
    for (const ProcedureStep& s : owner.procedureSteps) {
        if (&s == &step) break;
        ++position;
    }
    return formatted("Profile %s step %d:", owner.identity().c_str(), position);
}

// The points of V, U and W steps are named V1 and V2, of D, E and F steps D1 and D2.
char pointPrefix(char type) {
    switch (type) {
        case 'U': case 'W': return 'V';
        case 'E': case 'F': return 'D';
        default: return type;
    }
}

// A point counts as finite only when all four of distance, altitude, speed and thrust are; no
// other field is checked.
bool finite(const ProfilePoint& p) {
    return std::isfinite(p.distance) && std::isfinite(p.altitude) && std::isfinite(p.speed) &&
           std::isfinite(p.thrust);
}

}  // namespace

void stepError(Global& global, const ProcedureStep& step, const ComputedProfile& profile,
               std::string_view message) {
    global.errorLine(stepLabel(step, profile), message);
}

void stepWarning(Global& global, const ProcedureStep& step, const ComputedProfile& profile,
                 std::string_view message) {
    global.warningLine(stepLabel(step, profile), message);
}

// pp0_ is fixed when the run is built: the profile's last point (reading it settles the list), or
// null for an empty profile.
StepRun::StepRun(ProcedureStep& step, ComputedProfile& profile, Global& global)
    : step_(step), profile_(profile), global_(global), pp0_(profile.points.last()) {}

int StepRun::engines() const { return profile_.owner->owner->engineCount; }

double StepRun::dragOverLift() const { return step_.flap ? step_.flap->dragOverLift : 0.0; }
double StepRun::speedCoefficient() const {
    return step_.flap ? step_.flap->speedCoefficient : 0.0;
}
double StepRun::groundRoll() const { return step_.flap ? step_.flap->groundRoll : 0.0; }

double StepRun::thrust(double speed, const Atmosphere& atmosphere) const {
    return thrustOf(step_, speed, atmosphere);
}

double StepRun::thrustOf(const ProcedureStep& other, double speed,
                         const Atmosphere& atmosphere) const {
    if (!other.thrust) {
        // The step reader reports a step without its thrust record before any profile is
        // computed; a step made otherwise gets the least thrust.
        error("Missing thrust coefficients");
        return 1.0;
    }
    return correctedNetThrust(global_, profile_, *other.thrust, speed, atmosphere);
}

double StepRun::engineOut(double speed, const Atmosphere& atmosphere) const {
    return engineOutThrust(global_, profile_, step_.flap, speed, atmosphere);
}

bool StepRun::hasIdleThrust() const {
    return step_.thrust && step_.thrust->thrustSetting == 'I';
}

bool StepRun::coefficientSetting() const {
    return std::string_view("TCNHQ").find(step_.thrustSetting) != std::string_view::npos;
}

bool StepRun::error(std::string_view message) const {
    stepError(global_, step_, profile_, message);
    return false;
}

void StepRun::warning(std::string_view message) const {
    stepWarning(global_, step_, profile_, message);
}

StepStart StepRun::start(double altitude, double speed, const char* altitudeReset,
                         const char* speedReset) const {
    // Without a point before, the step starts at distance 0 with the given altitude and speed.
    StepStart s{0.0, altitude, speed};
    if (!pp0_) return s;
    s.distance = pp0_->distance;
    s.altitude = pp0_->altitude;
    // The step starts from the previous point's altitude; the given altitude only decides whether
    // the warning is given, when the two differ by more than 1 foot.
    if (std::fabs(s.altitude - altitude) > 1.0)
        warning(formatted(altitudeReset, altitude, s.altitude));
    // The previous point's speed times the square root of sigma at its altitude, compared with the
    // given speed: 160 knots at sigma 0.81 gives 144, and a given 150 warns since they differ by
    // more than 0.1.
    s.speed = pp0_->speed * std::sqrt(atAirport(pp0_->altitude).sigma);
    if (std::fabs(s.speed - speed) > 0.1) warning(formatted(speedReset, speed, s.speed));
    return s;
}

void StepRun::floorThrust(ProfilePoint& point, const char* message) const {
    // A thrust that is not a number also fails this test, so it too becomes 1 with the warning.
    if (point.thrust >= 1.0) return;
    point.thrust = 1.0;
    warning(message);
}

bool StepRun::finish(ProfilePoint first, ProfilePoint second) const {
    // Both points are checked before anything is appended, so a failed step leaves the profile as
    // it was.
    if (!finite(first) || !finite(second))
        return error("Cannot compute the step's points: a value is not a finite number");
    const std::string prefix(1, pointPrefix(step_.type));
    first.key = prefix + "1";
    second.key = prefix + "2";
    // Each point, first then second, is copied into a new shared record and handed to the points
    // list's insert, which decides where it goes.
    for (ProfilePoint* p : {&first, &second}) {
        p->stepType = step_.type;
        profile_.points.insert(std::make_shared<ProfilePoint>(*p));
    }
    return true;
}

}  // namespace apx::flight
