// The boundary polygon, its inside test and the screening lattice, worked by hand.
#include <gtest/gtest.h>

#include <sstream>

#include "apx/run/screening_points.h"

using apx::core::ApxMap;
using apx::run::BoundaryVertices;
using apx::run::IsInsideCrossing;
using apx::run::PlanePoint;

namespace {

bool Inside(const std::vector<PlanePoint>& polygon, float x, float y) {
    return IsInsideCrossing(static_cast<int>(polygon.size()),
                            [&polygon](int i) -> const PlanePoint& { return polygon[static_cast<size_t>(i)]; }, x, y);
}

const std::vector<PlanePoint> kSquare = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};

TEST(BoundaryPolygon, InsideTestCountsCrossingsWithItsVertexRule) {
    // An L: concave at (1, 1).
    const std::vector<PlanePoint> ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}};
    // The square left open on its left side.
    const std::vector<PlanePoint> open = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    struct Case {
        const char* what;
        const std::vector<PlanePoint>* polygon;
        float x, y;
        bool inside;
    };
    const std::vector<PlanePoint> one = {{0, 0}};
    const std::vector<PlanePoint> none;
    const Case cases[] = {
        {"centre of the square", &kSquare, 0, 0, true},
        {"right of the square", &kSquare, 0.75f, 0, false},
        {"left of the square", &kSquare, -0.75f, 0, false},
        // On the bottom side's line, left of the vertex (0.5, -0.5): that edge alone counts.
        {"bottom side between its vertices", &kSquare, 0, -0.5f, true},
        {"left of both bottom vertices", &kSquare, -0.75f, -0.5f, false},
        {"the lower left vertex", &kSquare, -0.5f, -0.5f, false},
        {"concave: in the arm", &ell, 0.5f, 1.5f, true},
        {"concave: in the notch", &ell, 1.5f, 1.5f, false},
        {"concave: in the foot", &ell, 1.5f, 0.5f, true},
        {"open boundary: inside its three sides", &open, 0, 0, true},
        // Without the closing edge the point left of the square crosses the right side only.
        {"open boundary: left of its open side", &open, -0.75f, 0, true},
        {"one vertex", &one, 0, 0, false},
        {"no vertex", &none, 0, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Inside(*c.polygon, c.x, c.y), c.inside) << c.what;
}

TEST(BoundaryPolygon, LatticeRaisesTheExtentToWholeSpacings) {
    EXPECT_EQ(apx::run::LatticeCount(1.2), 4);  // raised to 1.5 nmi
    EXPECT_EQ(apx::run::LatticeCount(1.0), 3);
    EXPECT_EQ(apx::run::LatticeCount(0.0), 1);
    EXPECT_EQ(apx::run::LatticeCount(1.2f), 4);
}

TEST(BoundaryPolygon, ExtentStartsFromTheCoordinateBounds) {
    const auto corners = apx::run::BoundingCorners({{1, -2}, {-3, 4}, {0.5f, 0}});
    const std::array<std::pair<float, float>, 4> expected = {{{-3, -2}, {1, -2}, {1, 4}, {-3, 4}}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(corners[k].x, expected[k].first) << k;
        EXPECT_EQ(corners[k].y, expected[k].second) << k;
    }
}

class BoundaryFile : public ::testing::Test {
protected:
    BoundaryFile() { map.SetOrigin(39.75, -98.5, false); }
    BoundaryVertices Read(const std::string& text) const {
        std::istringstream in(text);
        return apx::run::ReadBoundaryVertices(in, map);
    }
    // A point given in nautical miles from `origin`, as "lat lon" text.
    static std::string At(const ApxMap& origin, double x, double y) {
        double lat = 0, lon = 0;
        origin.XYToLatLong(x, y, &lat, &lon, false);
        std::ostringstream out;
        out.precision(15);
        out << lat << ' ' << lon;
        return out.str();
    }
    ApxMap map;
};

TEST_F(BoundaryFile, OnlyTheFirstLayerIsReadInFileOrder) {
    const auto read = Read("# a comment line\n" + At(map, 9, 9) + "\nLAYER first\n" + At(map, 1, 2) + "\n\n" +
                           At(map, 3, -4) + "\r\n" + "LAYER second\n" + At(map, 5, 5) + "\n");
    ASSERT_EQ(read.vertices.size(), 2u);
    EXPECT_NEAR(read.vertices[0].x, 1, 1e-5);
    EXPECT_NEAR(read.vertices[0].y, 2, 1e-5);
    EXPECT_NEAR(read.vertices[1].x, 3, 1e-5);
    EXPECT_NEAR(read.vertices[1].y, -4, 1e-5);
    EXPECT_TRUE(read.near);
}

TEST_F(BoundaryFile, OneNumberKeepsTheLastLongitude) {
    // The first vertex's longitude is the origin's; the second keeps the first's. Commas
    // and tabs separate like blanks.
    const auto read = Read("LAYER a\n39.75\n40.0,\t-98.0\n39.5\n");
    ASSERT_EQ(read.vertices.size(), 3u);
    double x = 0, y = 0;
    map.LatLongToXY(39.5, -98.0, &x, &y, false);
    EXPECT_NEAR(read.vertices[0].x, 0, 1e-5);
    EXPECT_NEAR(read.vertices[0].y, 0, 1e-5);
    EXPECT_NEAR(read.vertices[2].x, x, 1e-4);
    EXPECT_NEAR(read.vertices[2].y, y, 1e-4);
}

TEST_F(BoundaryFile, TheTwoHundredMileRule) {
    const std::string far = At(map, 250, 0), farNorth = At(map, 10, -250), near = At(map, 199, -199);
    EXPECT_FALSE(Read("LAYER a\n" + far + "\n" + farNorth + "\n").near);
    // One vertex within 200 nmi in both directions is enough.
    EXPECT_TRUE(Read("LAYER a\n" + far + "\n" + near + "\n").near);
    // A vertex the map cannot place is kept at (0, 0), is not near and is named as refused.
    const auto unplaced = Read("LAYER a\n" + far + "\n10.0 10.0\n");
    ASSERT_EQ(unplaced.vertices.size(), 2u);
    EXPECT_EQ(unplaced.vertices[1].x, 0.0f);
    EXPECT_EQ(unplaced.vertices[1].y, 0.0f);
    EXPECT_FALSE(unplaced.near);
    EXPECT_EQ(unplaced.refused, (std::vector<size_t>{1}));
    // A vertex at the origin itself is placed, and so not refused.
    const auto origin = Read("LAYER a\n" + At(map, 0, 0) + "\n" + far + "\n");
    EXPECT_TRUE(origin.refused.empty());
    EXPECT_TRUE(origin.near);
}

TEST_F(BoundaryFile, AnOriginLineMovesProjectionAndReference) {
    ApxMap own;
    own.SetOrigin(43.0, -90.0, false);  // about 195 nmi north and 385 nmi east of the study
    const auto read = Read("ORIGIN 43.0 -90.0\nLAYER a\n" + At(own, 1, 2) + "\n");
    ASSERT_EQ(read.vertices.size(), 1u);
    EXPECT_NEAR(read.vertices[0].x, 1, 1e-5);
    EXPECT_NEAR(read.vertices[0].y, 2, 1e-5);
    EXPECT_TRUE(read.near);
    // An ORIGIN line without numbers changes nothing.
    const auto skipped = Read("ORIGIN\nLAYER a\n" + At(map, 1, 2) + "\n");
    ASSERT_EQ(skipped.vertices.size(), 1u);
    EXPECT_NEAR(skipped.vertices[0].x, 1, 1e-5);
}

std::vector<std::pair<float, float>> Points(const std::vector<apx::run::ScreeningPoint>& points) {
    std::vector<std::pair<float, float>> out;
    for (const auto& p : points) out.emplace_back(p.point.x, p.point.y);
    return out;
}

TEST_F(BoundaryFile, SquareOnTheLatticeGivesItsNinePointsOnce) {
    const auto points = apx::run::LayScreeningPoints(kSquare, apx::run::BoundingCorners(kSquare), map);
    // Rows from the bottom: the left column lies outside (two crossings) and is written as
    // the outside neighbour a quarter-step probe finds; the columns add nothing new.
    EXPECT_EQ(Points(points), (std::vector<std::pair<float, float>>{{-0.5f, -0.5f},
                                                                     {0, -0.5f},
                                                                     {0.5f, -0.5f},
                                                                     {-0.5f, 0},
                                                                     {0, 0},
                                                                     {0.5f, 0},
                                                                     {-0.5f, 0.5f},
                                                                     {0, 0.5f},
                                                                     {0.5f, 0.5f}}));
    double x = 0, y = 0;
    ASSERT_TRUE(map.LatLongToXY(points[8].latitude, points[8].longitude, &x, &y, false));
    EXPECT_NEAR(x, 0.5, 1e-6);
    EXPECT_NEAR(y, 0.5, 1e-6);
}

TEST_F(BoundaryFile, ColumnsAndRimAddWhatTheRowsMiss) {
    // A sliver along the x axis, narrower than the spacing, with its tip at (1.2, 0.1).
    const std::vector<PlanePoint> sliver = {{0, 0}, {1.2f, 0.1f}, {0, 0.2f}, {0, 0}};
    const auto points = apx::run::LayScreeningPoints(sliver, apx::run::BoundingCorners(sliver), map);
    // Rows: only (0, 0) (on a vertex's line, left of it). Columns: (0, 0.5) after the
    // inside run of x = 0; at x = 0.5 a probe at y = 0.125 lies inside, so both (0.5, 0)
    // and (0.5, 0.5) are written. Rim: the tip, farther than 0.25 nmi from every point.
    EXPECT_EQ(Points(points), (std::vector<std::pair<float, float>>{
                                  {0, 0}, {0, 0.5f}, {0.5f, 0}, {0.5f, 0.5f}, {1.2f, 0.1f}}));
}

}  // namespace
