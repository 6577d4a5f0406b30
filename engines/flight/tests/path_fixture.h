#pragma once
// One airplane flight path built by hand: a straight track from a runway end and a
// computed profile whose points a test fills in, without reading any table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/flight/constants.h"
#include "engines/flight/global.h"
#include "engines/flight/study.h"

namespace apx::flight::test {

struct PointSpec {
    double distance;  // feet
    double altitude;  // feet
    double speed;     // knots
    double thrust;
    char mode;
    char stepType = 'C';
};

class HandPath : public ::testing::Test {
protected:
    // A path of `operation` on a track of the given points (nautical miles), runway end
    // RW at the first point.
    FlightPath& makePath(char operation, const std::vector<std::pair<double, double>>& track,
                         const std::vector<PointSpec>& profilePoints, char engine = 'J') {
        RunwayEnd& end = study.runwayEnds.findOrCreate("RW");
        end.length = 10000.0;
        end.thresholdCrossingHeight = 50.0;
        end.elevation = study.airportElevation;
        const std::string n = std::to_string(++made_);
        Track& t = Track::create(end, std::string(1, operation) + "-T" + n, 'A', operation,
                                 "T" + n, "0");
        t.startPoint.x = track.front().first;
        t.startPoint.y = track.front().second;
        for (auto [x, y] : track) t.addPoint(x, y, {1.0, 0.0, 0.0});
        Aircraft& aircraft = study.aircraft.findOrCreate("JET1");
        aircraft.engineType = engine;
        Profile& profile = Profile::create(aircraft, std::string(1, operation) + "-P-1", operation,
                                           "P", "1");
        profile.usesFixedPoints = '1';
        ComputedProfile& computed = ComputedProfile::create(profile, "K" + n,
                                                            conditions, 0.0, 0.0);
        int label = 100;
        for (const PointSpec& s : profilePoints) {
            ProfilePoint& p = computed.points.emplace<ProfilePoint>(std::to_string(label++));
            p.distance = s.distance;
            p.altitude = s.altitude;
            p.speed = s.speed;
            p.thrust = s.thrust;
            p.mode = s.mode;
            p.stepType = s.stepType;
        }
        return FlightPath::create(computed, t, operation);
    }

    // Heights of the path's points, feet.
    static std::vector<double> heights(const FlightPath& path) {
        std::vector<double> z;
        for (const PathPoint& p : path.points) z.push_back(p.position.z * kFeetPerNmi);
        return z;
    }

    Study study;
    Global global;
    Case conditions{"CASE1/"};

private:
    int made_ = 0;
};

}  // namespace apx::flight::test
