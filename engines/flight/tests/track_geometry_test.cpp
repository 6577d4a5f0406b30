// Tracks turned into polylines: straight and turn segments, the fit to the runway end by
// operation, and the curvature of point tracks.
#include <gtest/gtest.h>

#include <cmath>

#include "engines/flight/airport_layout.h"
#include "engines/flight/constants.h"
#include "engines/flight/tests/flight_input_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {

// Builds tracks on one runway end, RW, 6000 ft long. The counter numbers every track made in a
// test, so the k-th track's messages read RW-<operation>-k.
class TrackGeometry : public FlightInputTest {
protected:
    // A track of runway end RW with its start at (0, 0) heading `direction`.
    Track& track(char operation, char type, Vector3 direction = {0.0, 1.0, 0.0}) {
        RunwayEnd& end = study.runwayEnds.findOrCreate("RW");
        end.read = true;
        end.length = 6000.0;
        Track& t = Track::create(end, std::string(1, operation) + "-" + std::to_string(++made_),
                                 'A', operation, "T", "0");
        t.trackType = type;
        t.read = true;
        t.startDirection = direction;
        return t;
    }
    // Segment names count from 100 by the segment's position, so each name is unique within its
    // track.
    static void straight(Track& t, double distance) {
        t.segments.emplace<StraightSegment>(std::to_string(t.segments.size() + 100))
            .values[0] = distance;
    }
    static void turn(Track& t, char side, double degrees, double radius) {
        auto& s = t.segments.emplace<TurnSegment>(std::to_string(t.segments.size() + 100));
        s.type = side;
        s.values[0] = degrees;
        s.values[1] = radius;
    }
    // Every point gets an east direction; point tracks take their shape from the positions.
    static void points(Track& t, std::initializer_list<std::pair<double, double>> xy) {
        for (auto [x, y] : xy) t.addPoint(x, y, {1.0, 0.0, 0.0});
    }

private:
    int made_ = 0;
};

// Heading north from (0, 0), a right turn of radius 1 circles about (1, 0). The 90° splits into
// int(90 / 40) + 1 = 3 sub-arcs of two 15° steps each, and the turn ends at (1, 1) heading east.
TEST_F(TrackGeometry, RightTurnOfNinetyDegrees) {
    Track& t = track('D', 'V');
    turn(t, 'R', 90.0, 1.0);
    t.applySegments(*global);
    ASSERT_EQ(t.points.size(), 7u);  // the start and two points per sub-arc
    // Right turns carry curvature −1 / radius, and the last point's curvature is reset to 0 to
    // mark the end of the arc.
    EXPECT_EQ(t.points[0].curvature, -1.0);
    const TrackPoint& last = *t.points.last();
    EXPECT_NEAR(last.position.x, 1.0, 1e-12);
    EXPECT_NEAR(last.position.y, 1.0, 1e-12);
    EXPECT_NEAR(last.direction.x, 1.0, 1e-12);
    EXPECT_NEAR(last.direction.y, 0.0, 1e-12);
    EXPECT_EQ(last.curvature, 0.0);
    // Sub-arc ends lie on the circle about (1, 0); the middle points just outside it.
    const double h = kPi / 12.0;
    for (size_t i = 1; i < 7; ++i) {
        const double r = std::hypot(t.points[i].position.x - 1.0, t.points[i].position.y);
        // Odd points are sub-arc middles at cos h + √(h² − sin² h) ≈ 1.00532 radii; even points
        // lie on the circle.
        EXPECT_NEAR(r, i % 2 ? std::cos(h) + std::sqrt(h * h - std::sin(h) * std::sin(h)) : 1.0,
                    1e-12);
        if (i < 6) {
            EXPECT_EQ(t.points[i].curvature, -1.0);
        }
    }
}

TEST_F(TrackGeometry, LeftTurnEndsOnTheOtherSide) {
    Track& t = track('D', 'V');
    turn(t, 'L', 90.0, 2.0);
    t.applySegments(*global);
    // Left turns have positive curvature, here +1 / 2. The centre is (−2, 0), so a quarter turn
    // from north ends at (−2, 2) heading west.
    EXPECT_EQ(t.points[0].curvature, 0.5);
    EXPECT_NEAR(t.points.last()->position.x, -2.0, 1e-12);
    EXPECT_NEAR(t.points.last()->position.y, 2.0, 1e-12);
    EXPECT_NEAR(t.points.last()->direction.x, -1.0, 1e-12);
}

TEST_F(TrackGeometry, TurnsAreSplitIntoSubArcsOfAtMostFortyDegrees) {
    struct {
        double degrees;
        size_t points;
    } rows[] = {{30.0, 3}, {39.9, 3}, {40.0, 5}, {80.0, 7}, {180.0, 11}};
    for (auto& r : rows) {
        Track& t = track('D', 'V');
        turn(t, 'R', r.degrees, 1.0);
        t.applySegments(*global);
        EXPECT_EQ(t.points.size(), r.points) << r.degrees;
    }
}

TEST_F(TrackGeometry, DepartureRunsOutOneHundredMiles) {
    Track& t = track('D', 'V', {1.0, 0.0, 0.0});
    straight(t, 5.0);
    t.applySegments(*global);
    t.finishEnds(*global);
    // The three points are the start, the end of the 5 nmi straight, and the 100 nmi run-out along
    // the last direction.
    ASSERT_EQ(t.points.size(), 3u);
    EXPECT_EQ(t.points[1].position.x, 5.0);
    EXPECT_EQ(t.points[2].position.x, 105.0);
    EXPECT_EQ(t.points[2].position.y, 0.0);
    EXPECT_EQ(t.points[2].direction.x, 1.0);
}

TEST_F(TrackGeometry, ApproachIsTurnedOntoTheRunwayAndRollsOut) {
    // The segments are built in a local frame from (0, 0) heading east with a 100 nmi lead-in.
    // finishEnds then rotates the frame so the last direction, north after the left turn, becomes
    // south, and moves the last point onto (2, 3).
    Track& t = track('A', 'V', {0.0, -1.0, 0.0});
    t.startPoint = {2.0, 3.0};
    straight(t, 4.0);
    turn(t, 'L', 90.0, 1.0);
    t.applySegments(*global);
    t.finishEnds(*global);
    const size_t n = t.points.size();
    ASSERT_EQ(n, 10u);  // two start points, one straight, six turn points, the roll
    const TrackPoint& touchdown = t.points[n - 2];
    EXPECT_NEAR(touchdown.position.x, 2.0, 1e-12);
    EXPECT_NEAR(touchdown.position.y, 3.0, 1e-12);
    EXPECT_NEAR(touchdown.direction.y, -1.0, 1e-12);
    EXPECT_NEAR(t.points[n - 1].position.y, 3.0 - 6000.0 / kFeetPerNmi, 1e-12);
}

TEST_F(TrackGeometry, PointTracksTakeTheStartAndALeadIn) {
    Track& app = track('A', 'P', {1.0, 0.0, 0.0});
    app.startPoint = {0.0, 0.0};
    // Finishing inserts a lead point 100 nmi behind the first one, at (−110, 0), snaps the last
    // point onto the start point and appends the roll.
    points(app, {{-10.0, 0.0}, {-0.0001, 0.0}});
    app.finishEnds(*global);
    ASSERT_EQ(app.points.size(), 4u);
    EXPECT_EQ(app.points[0].position.x, -110.0);
    EXPECT_EQ(app.points[2].position.x, 0.0);
    EXPECT_NEAR(app.points[3].position.x, 6000.0 / kFeetPerNmi, 1e-12);

    Track& dep = track('D', 'P', {0.0, 1.0, 0.0});
    dep.startPoint = {0.5, 0.5};
    points(dep, {{0.0, 0.0}, {0.0, 10.0}});
    dep.finishEnds(*global);
    // Only departure point tracks have their first point moved onto the start point and given the
    // start direction.
    EXPECT_EQ(dep.points[0].position.x, 0.5);
    EXPECT_EQ(dep.points[0].direction.y, 1.0);
    EXPECT_EQ(dep.points[2].position.x, 100.0);  // the last direction, east
}

TEST_F(TrackGeometry, TouchAndGoMustClose) {
    struct {
        double gapFeet;
        bool error;
    } rows[] = {{20.0, true}, {5.0, false}};
    for (auto& r : rows) {
        Track& t = track('T', 'P', {1.0, 0.0, 0.0});
        points(t, {{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, r.gapFeet / kFeetPerNmi}});
        // Comparing with the state before the call lets each row judge only its own finishEnds.
        const bool before = global->fatal();
        t.finishEnds(*global);
        EXPECT_EQ(global->fatal() && !before, r.error) << r.gapFeet;
        // The ends of a point track are snapped onto the start point whether or not the gap was
        // reported.
        EXPECT_EQ(t.points.last()->position.y, 0.0);  // the start point
    }
    EXPECT_EQ(countOf("E> Must have closure on track RW-T-1\n"), 1);
}

TEST_F(TrackGeometry, FailedSegmentEndsTheTrack) {
    Track& t = track('D', 'V');
    // The zero straight fails before any start point is made, and applySegments stops there, so
    // the 3 nmi straight never runs.
    straight(t, 0.0);
    straight(t, 3.0);
    Track& tight = track('D', 'V');
    // 10° · 0.0009 nmi = 0.009, which is under the 0.01 floor.
    turn(tight, 'L', 10.0, 0.0009);
    t.applySegments(*global);
    tight.applySegments(*global);
    EXPECT_EQ(t.points.size(), 0u);
    EXPECT_EQ(tight.points.size(), 0u);
    const std::string text = messages();
    EXPECT_NE(text.find("E> Cannot have straight segment with zero distance on track RW-D-1\n"),
              std::string::npos);
    EXPECT_NE(text.find("E> Radius (nmi) times angle (deg) must be at least 0.01 on track "
                        "RW-D-2\n"),
              std::string::npos);
}

// A turn goes round once at most: a full circle comes back to its start, and any larger,
// negative or unreadable angle is refused at once instead of adding points without end.
TEST_F(TrackGeometry, TurnAnglesBeyondOneFullTurnAreRefused) {
    // 360° at radius 1 takes int(360 / 40) + 1 = 10 sub-arcs and closes on itself. −90° with
    // radius −1 has a positive product, so only the range check refuses it. A NaN angle fails
    // every comparison, so it passes the product check and is caught by the range check.
    const struct {
        double degrees, radius;
        bool refused;
    } cases[] = {
        {360.0, 1.0, false}, {360.1, 1.0, true},        {999999999.0, 1.0, true},
        {-90.0, -1.0, true}, {std::nan(""), 1.0, true},
    };
    std::vector<size_t> made;
    for (const auto& c : cases) {
        Track& t = track('D', 'V');
        turn(t, 'R', c.degrees, c.radius);
        t.applySegments(*global);
        made.push_back(t.points.size());
        if (c.refused) continue;
        ASSERT_EQ(t.points.size(), 21u);  // ten sub-arcs of 36 degrees
        EXPECT_NEAR(t.points.last()->position.x, 0.0, 1e-12);
        EXPECT_NEAR(t.points.last()->position.y, 0.0, 1e-12);
        EXPECT_NEAR(t.points.last()->direction.y, 1.0, 1e-12);
    }
    const std::string text = messages();
    // Tracks are numbered in creation order, so case k reports on RW-D-(k + 1).
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string line = "E> Turn angle (deg) must be from 0 to 360 on track RW-D-" +
                                 std::to_string(k + 1) + "\n";
        EXPECT_EQ(text.find(line) != std::string::npos, cases[k].refused) << cases[k].degrees;
        if (cases[k].refused) {
            // Both checks run before the start point is added, so a refused turn leaves the track
            // empty.
            EXPECT_EQ(made[k], 0u) << cases[k].degrees;
        }
    }
}

TEST_F(TrackGeometry, PointTrackCurvature) {
    Track& t = track('V', 'P');
    // Six points on a circle of radius 10 about (0, 10), turning left, then two straight.
    for (int i = 0; i < 6; ++i) {
        const double a = i * 0.2;
        t.addPoint(10.0 * std::sin(a), 10.0 - 10.0 * std::cos(a), {1.0, 0.0, 0.0});
    }
    t.addPoint(20.0, 20.0, {1.0, 0.0, 0.0});
    t.addPoint(30.0, 30.0, {1.0, 0.0, 0.0});
    t.addPoint(40.0, 40.0, {1.0, 0.0, 0.0});
    // Only points 2 to count − 3 are measured, so points 0, 1, 7 and 8 keep 0. On a radius-10
    // circle the circumradius is 10, which gives a curvature of 0.1.
    t.computeCurvature();
    const double expected[] = {0.0, 0.0, 0.1, 0.1, 0.1, -1.0, -1.0, 0.0, 0.0};
    for (size_t i = 0; i < 9; ++i) {
        if (expected[i] < 0.0) continue;  // the bend into the straight
        EXPECT_NEAR(t.points[i].curvature, expected[i], 1e-9) << i;
    }
    // Collinear points, and a radius above 50 nmi, give 0; right turns are negative.
    Track& wide = track('V', 'P');
    // Points 2 and 3 are the only measured ones here, and their three-point circles are far wider
    // than 50 nmi.
    points(wide, {{0, 0}, {10, 0}, {20, 0.1}, {30, 0.1}, {40, 0}, {50, 0}});
    wide.computeCurvature();
    for (const TrackPoint& p : wide.points) EXPECT_EQ(p.curvature, 0.0);
    Track& right = track('V', 'P');
    points(right, {{0, 0}, {1, 0}, {2, 0}, {3, -1}, {3, -2}, {3, -3}});
    right.computeCurvature();
    // At (2, 0) the cross product of (1, 0) and (1, −1) is −1 and the circumradius is 1 · √2 · √5
    // / 2 ≈ 1.58, so the curvature is about −0.63.
    EXPECT_LT(right.points[2].curvature, 0.0);
}

}  // namespace
