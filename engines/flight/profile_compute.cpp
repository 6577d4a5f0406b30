// An airplane profile's procedure steps run on each of its computed profiles, and the
// adjustment of the points they make.
#include "engines/flight/profile_compute.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engines/flight/aircraft.h"
#include "engines/flight/global.h"
#include "engines/flight/noise_records.h"
#include "engines/flight/phases.h"
#include "engines/flight/profiles.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"

namespace apx::flight {
namespace {

constexpr double kLargestShift = 1000.0;  // feet

bool isLevelOrDescend(const ProfilePoint& p) { return p.stepType == 'V' || p.stepType == 'D'; }

bool sameSpot(const ProfilePoint& a, const ProfilePoint& b) {
    return a.distance == b.distance && a.altitude == b.altitude;
}

// Moves pp2 along the segment to pp3 by half its length, at most 1000 feet. False (with
// error lines) when there is no pp3 or the segment has no length.
bool moveAlong(ProfilePoint& pp2, const ProfilePoint* pp3, const ComputedProfile& profile,
               Global& global) {
    const std::string detail = profile.identity();
    if (!pp3) {
        global.errorLine(
            "INTERNAL ERROR #2 in ComputedProfile::adjust_procedural_profile_points()", detail);
        return false;
    }
    const double d = pp3->distance - pp2.distance;
    if (d == 0.0) {
        global.errorLine(
            "INTERNAL ERROR #1 in ComputedProfile::adjust_procedural_profile_points()", detail);
        global.errorLine("INTERNAL ERROR #1",
                         formatted("pp1->distance = %.0f, pp2->distance = %.0f", pp2.distance,
                                   pp3->distance));
        global.errorLine("INTERNAL ERROR #1",
                         formatted("pp1->altitude = %.0f, pp2->altitude = %.0f", pp2.altitude,
                                   pp3->altitude));
        return false;
    }
    const double m = std::min(d / 2.0, kLargestShift);
    const double f = m / d;
    pp2.distance += m;
    pp2.altitude += f * (pp3->altitude - pp2.altitude);
    pp2.speed = std::sqrt(pp2.speed * pp2.speed + f * (pp3->speed * pp3->speed -
                                                       pp2.speed * pp2.speed));
    return true;
}

// Merges or separates points at the same distance and altitude; false when the adjustment
// must end.
bool mergeCoincidentPoints(ComputedProfile& profile, Global& global) {
    SortedList<ProfilePoint>& points = profile.points;
    const char operation = profile.owner->operation;
    for (int i = 0; i + 1 < static_cast<int>(points.size());) {
        ProfilePoint& pp1 = *points.item(i);
        ProfilePoint& pp2 = *points.item(i + 1);
        if (!sameSpot(pp1, pp2)) {
            ++i;
        } else if (pp2.speed == pp1.speed && pp2.thrust == pp1.thrust) {
            // A level-stretch point right after a level point stays as a marker.
            if (pp1.stepType == 'V' && pp2.stepType == 'S')
                ++i;
            else
                points.remove_at(i + 1);
        } else if ((operation == 'T' || operation == 'F') && pp1.stepType == 'V' &&
                   pp2.stepType == 'D') {
            for (int j = 0; j <= i; ++j) points.item(j)->distance -= kLargestShift;
            ++i;
        } else if (operation == 'A' && isLevelOrDescend(pp1) && isLevelOrDescend(pp2)) {
            points.remove_at(i);
        } else {
            if (!moveAlong(pp2, points.item(i + 2), profile, global)) return false;
            ++i;
        }
    }
    return true;
}

// Approach or departure mode of every point from the changes of altitude, speed and
// thrust, and thrust in percent where the noise data gives it so.
void setModesAndUnits(ComputedProfile& profile) {
    const Aircraft& aircraft = *profile.owner->owner;
    const bool percent = aircraft.noiseGroup && aircraft.noiseGroup->thrustType == 'P';
    double reverseThrust = -999.0;
    SortedList<ProfilePoint>& points = profile.points;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        ProfilePoint& point = *points.item(i);
        if (percent) point.thrust = 100.0 * point.thrust / aircraft.staticThrust;
        if (i == 0) continue;
        ProfilePoint& prev = *points.item(i - 1);
        const double dh = point.altitude - prev.altitude;
        const double dv = point.speed - prev.speed;
        const double dF = point.thrust - prev.thrust;
        if (dh > 0.0) {
            prev.mode = point.mode = 'D';
        } else if (dh < 0.0) {
            prev.mode = point.mode = 'A';
        } else if (std::fabs(dv) > 0.001) {
            prev.mode = point.mode = 'D';
        } else if (prev.mode == 'A' && i >= 2 && dF > 0.0 && point.altitude == 0.0) {
            // Reverse thrust on the ground.
            point.mode = 'D';
            point.thrustSetting = 'V';
            reverseThrust = prev.thrust;
        } else {
            point.mode = 'A';
            if (i == 1 && !(prev.mode == 'D' && point.thrust < reverseThrust)) prev.mode = 'A';
        }
    }
}

// Touchdown, the first point on the ground, at distance 0.
void moveTouchdownToZero(ComputedProfile& profile, Global& global) {
    SortedList<ProfilePoint>& points = profile.points;
    const auto touchdown = std::find_if(points.begin(), points.end(),
                                        [](const ProfilePoint& p) { return p.altitude == 0.0; });
    if (touchdown == points.end()) {
        global.errorLine("Must have 0 altitude in profile", profile.identity());
        return;
    }
    const double distance = touchdown->distance;
    for (ProfilePoint& p : points) p.distance -= distance;
}

// The step parameters of a profile, which a step may reset for the computed profile at
// hand (a touch-and-go's start speed).
std::vector<std::array<double, 3>> parametersOf(const Profile& profile) {
    std::vector<std::array<double, 3>> saved;
    for (const ProcedureStep& step : profile.procedureSteps)
        saved.push_back({step.a, step.b, step.c});
    return saved;
}

void restoreParameters(Profile& profile, const std::vector<std::array<double, 3>>& saved) {
    size_t i = 0;
    for (ProcedureStep& step : profile.procedureSteps) {
        step.a = saved[i][0];
        step.b = saved[i][1];
        step.c = saved[i][2];
        ++i;
    }
}

// The steps in step-number order, up to the first that fails.
bool runSteps(Profile& profile, ComputedProfile& computed, Global& global) {
    for (ProcedureStep& step : profile.procedureSteps)
        if (!step.compute(computed, global)) return false;
    return true;
}

}  // namespace

void Profile::compute(Global& global) {
    if (usesFixedPoints != '0') return;
    const std::vector<std::array<double, 3>> parameters = parametersOf(*this);
    for (ComputedProfile& computed : computedProfiles) {
        const bool done = runSteps(*this, computed, global);
        // Resets hold for one set of conditions only.
        restoreParameters(*this, parameters);
        if (done) computed.adjust_procedural_profile_points(global);
    }
}

void ComputedProfile::adjust_procedural_profile_points(Global& global) {
    if (!mergeCoincidentPoints(*this, global)) return;
    setModesAndUnits(*this);
    const char operation = owner->operation;
    if (operation == 'A' || operation == 'T') moveTouchdownToZero(*this, global);
    // A touch-and-go ends with its last point twice (a copy, so that each is adjusted once).
    if (operation == 'T' && !points.empty())
        points.insert(std::make_shared<ProfilePoint>(*points.last()));
}

void ComputedProfile::subtract_headwind() {
    // A hovering or idling helicopter stands still over the ground whatever the wind.
    if (owner->usesFixedPoints == '1' || owner->owner->isHelicopter()) return;
    const char operation = owner->operation;
    const int last = static_cast<int>(points.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        if ((operation == 'D' && i == 0) || (operation == 'A' && i == last)) continue;
        points.item(i)->speed -= headwind;
    }
}

void computeAllProfiles(Global& global, Study& study) {
    for (Aircraft& aircraft : study.aircraft)
        for (Profile& profile : aircraft.profiles) {
            for (ComputedProfile& computed : profile.computedProfiles)
                computed.elevation = study.airportElevation;
            profile.compute(global);
        }
}

void computeProfiles(Global& global, Study& study) { computeAllProfiles(global, study); }

}  // namespace apx::flight
