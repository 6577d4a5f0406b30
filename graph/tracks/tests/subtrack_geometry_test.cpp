// The track geometry: normals and corner directions, sub-track points, segment helpers,
// turns, and points tracks turned into legs that lead back to the same points.
#include "graph/tracks/subtrack_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Checks the track geometry functions against worked cases: unit normals of a leg and directions
// at a corner of two legs, offset points paired about a centre, segment crossing, distance,
// trimming and corners, angle and heading conventions, arcs advanced about a centre, and
// Points2Vectors, which turns a list of points into straight and turning legs. slope2 and slope3
// gather the output parameters of the normal functions into a Vec. walk replays a leg list with
// MovePointByAngle and AdvanceAlongTurn, so the points-track test can check that the legs end on
// the last point.
constexpr float kTol = 1e-5f;
constexpr float kPi = std::numbers::pi_v<float>;
const float kHalfRoot = std::sqrt(0.5f);

struct Vec {
    float x, y;
};

Vec slope2(float x1, float y1, float x2, float y2) {
    // Both outputs start at 9, which no case expects, so a call that left them unwritten fails
    // instead of passing by chance.
    Vec n{9, 9};
    GetSlopeFrom2Points(x1, y1, x2, y2, n.x, n.y);
    return n;
}

Vec slope3(float x1, float y1, float x2, float y2, float x3, float y3) {
    Vec n{9, 9};
    GetSlopeFrom3Points(x1, y1, x2, y2, x3, y3, n.x, n.y);
    return n;
}

// Walks the legs from pts[0] along the first leg's heading; where they end.
FPOINT walk(const std::vector<tag_vector>& legs, FPOINT start, float heading) {
    FPOINT pos = start;
    for (const tag_vector& leg : legs) {
        if (leg.type == 0) {
            MovePointByAngle(&pos, heading, leg.length);
        } else {
            float centre[2];
            // Turn angles are stored in degrees and passed here in radians, so 90 becomes pi / 2;
            // heading and pos change in place, and the arc's centre is not used.
            EXPECT_TRUE(AdvanceAlongTurn(&heading, &pos, centre, leg.angle * kPi / 180, leg.type, leg.radius));
        }
    }
    return pos;
}

}  // namespace

TEST(SubTrackGeometry, NormalsAndCornerDirections) {
    struct Case {
        const char* what;
        Vec got, expected;
    };
    // One leg gives its direction turned 90 degrees counterclockwise at unit length: east (1, 0)
    // gives (0, 1) and north (0, 2) gives (-1, 0). At a corner a left quarter turn gives (-0.7071,
    // 0.7071), going straight on keeps the leg normal, and reversing gives (1, 0). A zero-length
    // leg falls back to the other leg's normal, or to (0, 0) when both are zero.
    const Case cases[] = {
        {"leg east", slope2(0, 0, 1, 0), {0, 1}},
        {"leg north", slope2(0, 0, 0, 2), {-1, 0}},
        {"zero leg", slope2(1, 1, 1, 1), {0, 0}},
        {"left turn of 90 degrees", slope3(0, 0, 1, 0, 1, 1), {-kHalfRoot, kHalfRoot}},
        {"straight on", slope3(0, 0, 1, 0, 3, 0), {0, 1}},
        {"straight back", slope3(0, 0, 1, 0, 0, 0), {1, 0}},
        {"second leg zero", slope3(0, 0, 2, 0, 2, 0), {0, 1}},
        {"both legs zero", slope3(1, 1, 1, 1, 1, 1), {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.got.x, c.expected.x, kTol) << c.what;
        EXPECT_NEAR(c.got.y, c.expected.y, kTol) << c.what;
    }
}

TEST(SubTrackGeometry, SubTrackPointsPairOutwardsOppositeTheNormalFirst) {
    float xs[4] = {0, 0, 0, 0}, ys[4] = {0, 0, 0, 0};
    // About (5, 5) with the normal (0, 1), the points come in pairs at offsets 0.5 and then 1.0,
    // the point against the normal first in each pair: y = 4.5, 5.5, 4, 6, with x always 5.
    GetSubTrackPoints(0, 1, 1, 2, 5, 5, xs, ys);
    for (float x : xs) EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(ys[0], 4.5f);
    EXPECT_FLOAT_EQ(ys[1], 5.5f);
    EXPECT_FLOAT_EQ(ys[2], 4);
    EXPECT_FLOAT_EQ(ys[3], 6);

    float untouched[2] = {7, 7};
    // With 0 in place of the 2 nothing is written, so the 7 survives in the array that both
    // outputs share.
    GetSubTrackPoints(0, 1, 1, 0, 5, 5, untouched, untouched);
    EXPECT_EQ(untouched[0], 7);
}

TEST(SubTrackGeometry, SegmentHelpers) {
    float p[2] = {0, 0}, q[2] = {0, 0};
    EXPECT_TRUE(IntersectSegments(0, 0, 2, 2, 0, 2, 2, 0, p));
    EXPECT_NEAR(p[0], 1, kTol);
    EXPECT_NEAR(p[1], 1, kTol);
    EXPECT_TRUE(IntersectSegments(1, -1, 1, 1, 0, 0, 2, 0, p));  // a vertical first segment
    EXPECT_NEAR(p[0], 1, kTol);
    EXPECT_NEAR(p[1], 0, kTol);
    // (1, 0)-(1, 5) only touches the first segment, which counts as no crossing.
    EXPECT_FALSE(IntersectSegments(0, 0, 2, 0, 1, 0, 1, 5, p));  // touching only
    EXPECT_FALSE(IntersectSegments(0, 0, 1, 1, 2, 0, 3, 1, p));  // parallel

    // Nearly vertical and nearly horizontal lines both lie about 3 from (3, 4); (0, 1) lies 1 /
    // sqrt(2) from the line y = x.
    EXPECT_NEAR(GetDistanceToLine(3, 4, 0, 0, 0.00005f, 10), 3, kTol);
    EXPECT_NEAR(GetDistanceToLine(3, 4, 0, 1, 10, 1.00005f), 3, kTol);
    EXPECT_NEAR(GetDistanceToLine(0, 1, 0, 0, 1, 1), kHalfRoot, kTol);

    // Trims 1 from the start and 2 from the end of (0,0)-(10,0), leaving x = 1 and x = 8 on the
    // same line.
    ShortenSegment(0, 0, 10, 0, 1, 2, p, q);
    EXPECT_NEAR(p[0], 1, kTol);
    EXPECT_NEAR(q[0], 8, kTol);
    EXPECT_NEAR(p[1] + q[1], 0, kTol);

    float corners[8];
    // Half-width 1 about (0,0)-(2,0) gives start and end on the right side (y = -1), then end and
    // start on the left (y = 1).
    GetSegmentCorners(0, 0, 2, 0, corners, 1);
    const float expected[8] = {0, -1, 2, -1, 2, 1, 0, 1};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(corners[i], expected[i], kTol) << i;
}

TEST(SubTrackGeometry, AnglesAndHeadings) {
    // Angles are counterclockwise from east and positive, so south is 1.5 pi, not -pi / 2.
    // Headings in degrees follow the same rule, so south-west is 225, and a zero-length pair
    // returns false and leaves the output alone.
    EXPECT_NEAR(GetAngleFrom2Points(0, 0, 0, -1), 1.5f * kPi, kTol);
    EXPECT_NEAR(GetAngleFrom2Points(0, 0, -1, 0), kPi, kTol);
    float deg = -1;
    EXPECT_FALSE(GetHeadingDegrees(2, 2, 2, 2, &deg));
    EXPECT_EQ(deg, -1);
    EXPECT_TRUE(GetHeadingDegrees(0, 0, -1, -1, &deg));
    EXPECT_NEAR(deg, 225, 1e-4);
    // Wraps by 360 so that 180 itself maps to -180.
    EXPECT_FLOAT_EQ(NormalizeDegrees(190), -170);
    EXPECT_FLOAT_EQ(NormalizeDegrees(-190), 170);
    EXPECT_FLOAT_EQ(NormalizeDegrees(180), -180);
    FPOINT p{1, 1};
    MovePointByAngle(&p, kPi / 2, 2);
    EXPECT_NEAR(p.x, 1, kTol);
    EXPECT_NEAR(p.y, 3, kTol);
}

TEST(SubTrackGeometry, TurnsAdvanceAroundTheirCentre) {
    struct Case {
        int type;
        FPOINT end;
        float heading;
        float centre[2];
    };
    // From the origin heading east, a quarter turn of radius 1 of type 2 goes left about (0, 1) to
    // (1, 1) heading north; type 1 goes right about (0, -1) to (1, -1) heading 1.5 pi.
    const Case cases[] = {{2, {1, 1}, kPi / 2, {0, 1}}, {1, {1, -1}, 1.5f * kPi, {0, -1}}};
    for (const Case& c : cases) {
        float heading = 0, centre[2] = {9, 9};
        FPOINT pos{0, 0};
        EXPECT_TRUE(AdvanceAlongTurn(&heading, &pos, centre, kPi / 2, c.type, 1));
        EXPECT_NEAR(pos.x, c.end.x, kTol) << c.type;
        EXPECT_NEAR(pos.y, c.end.y, kTol) << c.type;
        EXPECT_NEAR(heading, c.heading, kTol) << c.type;
        EXPECT_NEAR(centre[0], c.centre[0], kTol) << c.type;
        EXPECT_NEAR(centre[1], c.centre[1], kTol) << c.type;
    }
    float heading = 1, centre[2] = {9, 9};
    FPOINT pos{3, 4};
    EXPECT_FALSE(AdvanceAlongTurn(&heading, &pos, centre, 1, 0, 1));
    EXPECT_EQ(heading, 1);
    EXPECT_EQ(pos.x, 3);
    EXPECT_EQ(centre[0], 9);
}

TEST(SubTrackGeometry, PointsTrackBecomesLegsThatLeadBackToItsPoints) {
    // A left turn of 90 degrees on radius 1, then one of 45 degrees on radius 2; by hand the
    // tangent distances are 1 and 2 tan 22.5 = 0.8284.
    const std::vector<FPOINT> pts{{0, 0}, {4, 0}, {4, 4}, {0, 8}};
    const float radii[] = {1, 2};
    // Every field starts at -1, so the expected table also shows that straight legs keep their
    // angle and radius and turns keep their length.
    std::vector<tag_vector> legs(5, tag_vector{-1, -1, -1, -1});
    // Four points give five legs, each straight shortened by the tangent distances at its ends: 4
    // - 1 = 3, 4 - 1 - d2, and sqrt(32) - d2. A result of 1 means success.
    ASSERT_EQ(Points2Vectors(pts.data(), radii, legs.data(), 4), 1);
    const float d2 = 2 * std::tan(kPi / 8);
    const tag_vector expected[] = {
        {0, -1, -1, 3}, {2, 90, 1, -1}, {0, -1, -1, 3 - d2}, {2, 45, 2, -1}, {0, -1, -1, std::sqrt(32.0f) - d2}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(legs[i].type, expected[i].type) << i;
        EXPECT_NEAR(legs[i].angle, expected[i].angle, 1e-3) << i;
        EXPECT_NEAR(legs[i].radius, expected[i].radius, kTol) << i;
        EXPECT_NEAR(legs[i].length, expected[i].length, 1e-4) << i;
    }
    const FPOINT end = walk(legs, pts[0], 0);
    EXPECT_NEAR(end.x, 0, 1e-4);
    EXPECT_NEAR(end.y, 8, 1e-4);

    // The mirror image turns clockwise.
    const std::vector<FPOINT> mirrored{{0, 0}, {4, 0}, {4, -4}};
    // legs keeps five entries; only the first three are rewritten and walked.
    ASSERT_EQ(Points2Vectors(mirrored.data(), radii, legs.data(), 3), 1);
    EXPECT_EQ(legs[1].type, 1);
    EXPECT_NEAR(legs[1].angle, 90, 1e-3);
    const FPOINT back = walk({legs[0], legs[1], legs[2]}, mirrored[0], 0);
    EXPECT_NEAR(back.x, 4, 1e-4);
    EXPECT_NEAR(back.y, -4, 1e-4);
}

TEST(SubTrackGeometry, PointsTracksThatCannotBeTurned) {
    struct Case {
        const char* what;
        std::vector<FPOINT> pts;
        float radius;
    };
    // Each case returns 0. A radius of 1.5 on a quarter turn needs a tangent distance of 1.5 * tan
    // 45 = 1.5, but the legs are only 1 long.
    const Case cases[] = {
        {"three points in line", {{0, 0}, {1, 0}, {2, 0}}, 0},
        {"straight back", {{0, 0}, {1, 0}, {0, 0}}, 0},
        {"radius larger than fits", {{0, 0}, {1, 0}, {1, 1}}, 1.5f},
        {"zero first leg", {{0, 0}, {0, 0}, {1, 1}}, 0},
        {"one point", {{0, 0}}, 0},
    };
    for (const Case& c : cases) {
        std::vector<tag_vector> legs(3);
        EXPECT_EQ(Points2Vectors(c.pts.data(), &c.radius, legs.data(), static_cast<int>(c.pts.size())), 0) << c.what;
    }

    const FPOINT two[] = {{0, 0}, {3, 4}};
    tag_vector one{-1, 7, 7, 0};
    // Two points make one straight leg of length 5 (a 3-4-5 triangle) and no corner, and the null
    // radius list is accepted.
    ASSERT_EQ(Points2Vectors(two, nullptr, &one, 2), 1);
    EXPECT_EQ(one.type, 0);
    EXPECT_FLOAT_EQ(one.length, 5);
    EXPECT_EQ(one.angle, 7);  // unused fields keep what they had
}
