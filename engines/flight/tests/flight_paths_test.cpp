// Flight paths laid from hand-filled computed profiles onto straight tracks: where the
// path starts, the points added near the ground and per speed change, short segments,
// segment values and emissions codes.
#include <gtest/gtest.h>

#include <cmath>

#include "engines/flight/tests/path_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {

constexpr double kFt = kNmiPerFoot;

class FlightPaths : public HandPath {
protected:
    // Computes the path as the run does; false when it could not be made.
    bool lay(FlightPath& path) {
        if (!path.compute_path_points(global)) return false;
        path.adjust_path_points(global);
        path.assign_emissions_modes();
        return true;
    }
    // An approach on a straight track through the runway end, rolling out in departure mode
    // from 22000 ft.
    FlightPath& fixedPointApproach() {
        return makePath('A', {{-10, 0}, {0, 0}, {2, 0}},
                        {{0, 1050, 150, 5000, 'A'},
                         {20000, 50, 140, 5000, 'A'},
                         {21000, 0, 140, 5000, 'A'},
                         {22000, 0, 100, 5000, 'D'},
                         {25000, 0, 30, 5000, 'D'}});
    }
};

TEST_F(FlightPaths, LiftOffSegmentEndingAt100FeetGetsOnePointAt62Of136) {
    FlightPath& path = makePath('D', {{0, 0}, {10, 0}},
                                {{0, 0, 150, 20000, 'D'}, {5000, 0, 150, 20000, 'D'},
                                 {8000, 100, 150, 20000, 'D'}, {30000, 3000, 150, 19000, 'D'}});
    ASSERT_TRUE(lay(path));
    const auto z = heights(path);
    ASSERT_EQ(z.size(), 5u);
    EXPECT_NEAR(z[2], 100.0 * 62.0 / 136.0, 1e-6);
    EXPECT_NEAR(path.points.item(2)->position.x / kFt, 5000.0 + 3000.0 * 62.0 / 136.0, 1e-6);
    EXPECT_FALSE(global.fatal());
}

TEST_F(FlightPaths, TakeoffRollLongerThanTheRunwayLeftIsOnlyAWarning) {
    for (double runway : {6000.0, 4000.0}) {
        FlightPath& path = makePath('D', {{0, 0}, {10, 0}},
                                    {{0, 0, 150, 20000, 'D'}, {5000, 0, 150, 20000, 'D'},
                                     {30000, 3000, 150, 19000, 'D'}});
        path.track->runwayEnd->length = runway;
        Global fresh;
        ASSERT_TRUE(path.compute_path_points(fresh));
        path.adjust_path_points(fresh);
        EXPECT_EQ(fresh.warned(), runway < 5000.0) << runway;
        EXPECT_FALSE(fresh.fatal());
    }
}

TEST_F(FlightPaths, SpeedChangeOnTheRunwayIsCutIntoPiecesOfEqualTime) {
    FlightPath& path = makePath('D', {{0, 0}, {10, 0}},
                                {{0, 0, 10, 20000, 'D'}, {3000, 0, 55, 20000, 'D'},
                                 {30000, 5000, 160, 20000, 'D'}});
    ASSERT_TRUE(lay(path));
    // 45 knots: three pieces, speeds linear in time, places at constant acceleration.
    ASSERT_GE(path.points.size(), 4u);
    EXPECT_NEAR(path.points.item(1)->speed, 25.0, 1e-9);
    EXPECT_NEAR(path.points.item(2)->speed, 40.0, 1e-9);
    EXPECT_NEAR(path.points.item(1)->position.x / kFt, 3000.0 * (1.0 / 3.0) * 35.0 / 65.0, 1e-6);
    EXPECT_NEAR(path.points.item(3)->position.x / kFt, 3000.0, 1e-6);
}

// Aloft, a speed change is cut by time whatever its size: one piece per 20 knots, at
// most 100 pieces however far apart the speeds are.
TEST_F(FlightPaths, LargeSpeedChangesAloftAreCutIntoPiecesOfEqualTime) {
    const struct {
        double to;  // knots at the last point; the climb starts at 142
        int pieces;
    } cases[] = {{162, 2}, {330, 10}, {1e6, 100}};
    for (const auto& c : cases) {
        FlightPath& path = makePath('D', {{0, 0}, {10, 0}},
                                    {{0, 0, 150, 20000, 'D'},
                                     {5000, 0, 150, 20000, 'D'},
                                     {8000, 1000, 142, 20000, 'D'},
                                     {30000, 3000, c.to, 20000, 'D'}});
        ASSERT_TRUE(lay(path)) << c.to;
        std::vector<double> speeds;
        for (const PathPoint& p : path.points)
            if (p.position.x / kFt > 8000.0 - 1e-6) speeds.push_back(p.speed);
        ASSERT_EQ(speeds.size(), static_cast<size_t>(c.pieces) + 1) << c.to;
        for (size_t j = 0; j < speeds.size(); ++j)
            EXPECT_NEAR(speeds[j], 142.0 + (c.to - 142.0) * static_cast<double>(j) / c.pieces,
                        1e-9 * c.to)
                << c.to << " point " << j;
    }
    EXPECT_FALSE(global.fatal());
}

TEST_F(FlightPaths, ShortAirplaneSegmentsAreMergedOrStretched) {
    struct Case {
        double secondSpeed;
        double secondX;  // feet, after the adjustment
        size_t points;
    };
    // Equal speed and thrust: the point 0.05 foot on is removed; a different speed moves
    // it to 0.2 foot.
    for (const Case& c : {Case{150.0, 5000.0, 2u}, Case{151.0, 0.2, 3u}}) {
        FlightPath& path = makePath('D', {{0, 0}, {10, 0}},
                                    {{0, 0, 150, 20000, 'D'}, {0.05, 0, c.secondSpeed, 20000, 'D'},
                                     {5000, 0, 151, 20000, 'D'}});
        ASSERT_TRUE(lay(path));
        EXPECT_EQ(path.points.size(), c.points) << c.secondSpeed;
        EXPECT_NEAR(path.points.item(1)->position.x / kFt, c.secondX, 1e-6) << c.secondSpeed;
    }
    EXPECT_FALSE(global.fatal());
}

TEST_F(FlightPaths, SegmentValuesGiveLengthDirectionAndDurationAndTheLastPointKeepsTheDirection) {
    FlightPath& path = makePath('D', {{0, 0}, {0, 10}},
                                {{0, 0, 100, 20000, 'D'}, {6000, 0, 140, 20000, 'D'}});
    ASSERT_TRUE(lay(path));
    const PathPoint& first = *path.points.first();
    const PathPoint& second = *path.points.item(1);
    // 40 knots of change: trunc(40 / 20 + 1) = 3 pieces.
    ASSERT_EQ(path.points.size(), 4u);
    EXPECT_NEAR(first.unit.y, 1.0, 1e-12);
    EXPECT_NEAR(first.length, second.position.y, 1e-12);
    EXPECT_NEAR(first.duration,
                first.length * kFeetPerNmi / ((first.speed + second.speed) / 2 * 1.6878), 1e-9);
    EXPECT_NEAR(path.points.last()->unit.y, 1.0, 1e-12);
}

TEST_F(FlightPaths, ApproachStartsTheCrossingDistanceBeforeTheRunwayEndPoint) {
    FlightPath& path = fixedPointApproach();
    ASSERT_TRUE(lay(path));
    const PathPoint& first = *path.points.first();
    EXPECT_NEAR(first.position.x, -20000.0 * kFt, 1e-9);
    EXPECT_NEAR(first.position.z, 1050.0 * kFt, 1e-12);
    EXPECT_NEAR(path.points.item(2)->position.x, 1000.0 * kFt, 1e-9);  // touchdown at the end
}

TEST_F(FlightPaths, FixedPointApproachSwitchesToReverseThrustFromTheFirstDepartureModeSegment) {
    FlightPath& path = fixedPointApproach();
    ASSERT_TRUE(lay(path));
    bool reverse = false;
    for (size_t k = 0; k + 1 < path.points.size(); ++k) {
        const PathPoint& p = *path.points.item(static_cast<int>(k));
        const bool ground = std::fabs(p.position.z) < 1e-9;
        reverse = reverse || (ground && p.mode == 'D');
        const int expected = !ground ? 7 : reverse ? 9 : 8;  // A, RT, LGR
        EXPECT_EQ(p.emissionsMode, expected) << k;
    }
    EXPECT_EQ(path.points.last()->emissionsMode, 9);
    EXPECT_TRUE(reverse);
}

TEST_F(FlightPaths, JetDepartureTakesTheEmissionsCodeOfEachPhase) {
    // A departure of a jet profile with fixed points at constant speed, so no point is
    // added (the lift-off segment ends at 50 feet, below the first height of 62). Per
    // segment, by the departure rules:
    //   0 -> 0 ft: both heights 0, takeoff roll 1 (TGR);
    //   0 -> 50 and 50 -> 1500 ft: climbing at full thrust before any cut-back, 2 (TA);
    //   1500 -> 3000 ft: thrust 17000 below 0.95 x 20000, the cut-back, 3 (TC);
    //   3000 -> 10000 ft: ends at or below 10000 ft after the cut-back, 3;
    //   10000 -> 12000, 12000 -> 14000 and level at 14000 ft: from 10000 ft on, 4 (EC);
    // the last point takes the code of the one before it.
    FlightPath& path = makePath('D', {{0, 0}, {30, 0}},
                                {{0, 0, 160, 20000, 'D'},
                                 {5000, 0, 160, 20000, 'D'},
                                 {8000, 50, 160, 20000, 'D'},
                                 {20000, 1500, 160, 20000, 'D'},
                                 {30000, 3000, 160, 17000, 'D'},
                                 {60000, 10000, 160, 17000, 'D'},
                                 {80000, 12000, 160, 17000, 'D'},
                                 {100000, 14000, 160, 17000, 'D'},
                                 {130000, 14000, 160, 17000, 'D'}});
    ASSERT_TRUE(lay(path));
    const std::vector<int> expected = {1, 2, 2, 3, 3, 4, 4, 4, 4};
    ASSERT_EQ(path.points.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(path.points.item(static_cast<int>(k))->emissionsMode, expected[k]) << k;
    EXPECT_FALSE(global.fatal());
}

TEST_F(FlightPaths, TouchAndGoRunsPastTheEndOfItsClosedTrackOntoItsFirstSegment) {
    FlightPath& path = makePath('T', {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
                                {{0, 500, 140, 5000, 'A'}, {3038, 50, 130, 5000, 'A'},
                                 {3500, 0, 120, 5000, 'A'}, {9000, 0, 130, 5000, 'D'},
                                 {20000, 1000, 150, 8000, 'D'}});
    ASSERT_TRUE(lay(path));
    const double crossing = path.owner->distance_to_crossing(path.track->runwayEnd) * kFt;
    EXPECT_NEAR(path.points.first()->position.x, 0.0, 1e-12);
    EXPECT_NEAR(path.points.first()->position.y, crossing, 1e-9);
    bool passedStart = false;
    for (const PathPoint& p : path.points)
        passedStart = passedStart ||
                      (std::fabs(p.position.x - 1.0) < 1e-9 && std::fabs(p.position.y) < 1e-9);
    EXPECT_TRUE(passedStart);
    EXPECT_FALSE(global.fatal());
}

TEST_F(FlightPaths, OverflightPointsCarryTheUnclassifiedCode) {
    FlightPath& path = makePath('V', {{-10, 0}, {10, 0}},
                                {{0, 3000, 200, 8000, 'A'}, {60000, 3000, 200, 8000, 'A'}});
    ASSERT_TRUE(lay(path));
    for (const PathPoint& p : path.points) EXPECT_EQ(p.emissionsMode, kUnclassifiedEmissions);
}

TEST_F(FlightPaths, ApproachLongerThanItsTrackFailsWithOnlyTheProfileMessage) {
    FlightPath& path = makePath('A', {{-2, 0}, {0, 0}, {2, 0}},
                                {{0, 3050, 150, 5000, 'A'}, {60000, 50, 140, 5000, 'A'},
                                 {61000, 0, 140, 5000, 'A'}});
    EXPECT_FALSE(path.compute_path_points(global));
    EXPECT_FALSE(global.fatal());  // no message of its own
    path.owner->owner->compute_paths(global);
    EXPECT_TRUE(global.fatal());
    EXPECT_TRUE(path.points.empty());
}

TEST_F(FlightPaths, AirplaneTaxiAndOversizedTouchAndGoAreRefused) {
    for (char op : {'X', 'T'}) {
        FlightPath& path = makePath(op, {{0, 0}, {1, 0}},
                                    {{0, 0, 20, 5000, 'D'}, {30000, 0, 20, 5000, 'D'}});
        Global fresh;
        EXPECT_FALSE(path.compute_path_points(fresh)) << op;
        EXPECT_TRUE(fresh.fatal()) << op;
    }
}

TEST_F(FlightPaths, CrossingDistanceInterpolatesWhereTheProfileComesDownThroughTheCrossingHeight) {
    FlightPath& path = makePath('A', {{-10, 0}, {0, 0}, {2, 0}},
                                {{-1000, 1050, 150, 5000, 'A'}, {19000, 50, 140, 5000, 'A'},
                                 {19500, 0, 140, 5000, 'A'}});
    RunwayEnd end;
    end.thresholdCrossingHeight = 550.0;
    EXPECT_NEAR(path.owner->distance_to_crossing(&end), 10000.0, 1e-9);
    end.thresholdCrossingHeight = 2000.0;  // never crossed: the whole length
    EXPECT_NEAR(path.owner->distance_to_crossing(&end), 20500.0, 1e-9);
}

}  // namespace
