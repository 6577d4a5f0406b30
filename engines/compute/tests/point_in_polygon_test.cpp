#include <gtest/gtest.h>

#include <vector>

#include "engines/compute/point_in_polygon.h"

using namespace apx::compute;

namespace {
std::vector<PolygonVertex> square(bool closed) {
    std::vector<PolygonVertex> v{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    if (closed) v.push_back(v.front());
    return v;
}
}  // namespace

TEST(PointInPolygon, ClosedAndUnclosedSquare) {
    const auto closed = square(true);
    EXPECT_EQ(pointInPolygon(5, 5, closed), 1);
    EXPECT_EQ(pointInPolygon(-5, 5, closed), 0);
    EXPECT_EQ(pointInPolygon(15, 5, closed), 0);
    EXPECT_EQ(pointInPolygon(5, 15, closed), 0);
    // Without the closing edge a point to the left at mid height crosses one edge.
    EXPECT_EQ(pointInPolygon(-5, 5, square(false)), 1);
}

// Points on the boundary fall in or out by the order of the edge tests, not by one rule;
// the expected values were worked out separately from those tests.
TEST(PointInPolygon, PointsOnEdgesAndVertices) {
    const auto sq = square(true);
    struct Case { float x, y; int inside; const char* what; };
    const Case cases[] = {
        {10, 5, 1, "on the right (vertical) edge: test 5 is inclusive"},
        {0, 5, 0, "on the left edge: that edge and the right edge both count"},
        {5, 0, 0, "on the bottom edge: it and the right edge count"},
        {5, 10, 1, "on the top edge: only it counts"},
        {0, 0, 0, "on the lower left vertex"},
        {10, 10, 1, "on the upper right vertex"},
        {10, 0, 1, "on the lower right vertex"},
    };
    for (const Case& c : cases) EXPECT_EQ(pointInPolygon(c.x, c.y, sq), c.inside) << c.what;
}

TEST(PointInPolygon, ConcavePolygon) {
    // A U open to the top: arms 0-3 and 7-10, notch between them above y = 3.
    const std::vector<PolygonVertex> u{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {7, 10, 0},
                                       {7, 3, 0}, {3, 3, 0},  {3, 10, 0},  {0, 10, 0},
                                       {0, 0, 0}};
    EXPECT_EQ(pointInPolygon(1.5f, 8, u), 1);  // left arm
    EXPECT_EQ(pointInPolygon(8.5f, 8, u), 1);  // right arm
    EXPECT_EQ(pointInPolygon(5, 8, u), 0);     // the notch
    EXPECT_EQ(pointInPolygon(5, 1.5f, u), 1);  // the base
    EXPECT_EQ(pointInPolygon(-1, 8, u), 0);
}

TEST(PointInPolygon, DegeneratePolygons) {
    const std::vector<PolygonVertex> one{{0, 0, 0}};
    EXPECT_EQ(pointInPolygon(0, 0, one), 0);
    EXPECT_EQ(pointInPolygon(0, 0, std::vector<PolygonVertex>{}), 0);
}

TEST(PointInPolygon, HorizontalEdgeOnThePointsLineCounts) {
    EXPECT_EQ(edgeCrossed(5, 2, {0, 2, 0}, {10, 2, 0}), 1);
    // Within 0.00001 of the line on both ends, straddling it.
    EXPECT_EQ(edgeCrossed(5, 2, {0, 2.000004f, 0}, {10, 1.999996f, 0}), 1);
    // Just below the line the edge is passed over before the horizontal test.
    EXPECT_EQ(edgeCrossed(5, 2.000001f, {0, 2, 0}, {10, 2, 0}), 0);
    EXPECT_EQ(edgeCrossed(20, 2, {0, 2, 0}, {10, 2, 0}), 0);  // left of the point
}
