// The boundary polygon: the points of its file, their projection and closing, the fixed
// grid limited by it, and the header switch and missing files of a whole run.
#include "engines/compute/boundary_polygon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/common/exit_codes.h"
#include "engines/common/tests/pth_test_util.h"
#include "engines/compute/constants.h"
#include "engines/compute/grid_loop.h"
#include "engines/compute/run_order.h"
#include "engines/compute/run_phases.h"
#include "engines/compute/tests/test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute;
using apx::compute::testing::freshFolder;
using apx::compute::testing::readFile;
using apx::compute::testing::writeFile;
namespace code = apx::engines::compute_exit;

namespace {

struct PointsCase {
    const char* name;
    const char* text;
    std::vector<BoundaryPoint> expected;
};

fs::path written(const std::string& text) {
    const fs::path file = freshFolder() / "boundary.txt";
    writeFile(file, text);
    return file;
}

// As the run makes it: degrees over the engine's single-precision 57.29578.
MapProjection projectionAt(double latitudeDeg, double longitudeDeg) {
    return MapProjection::fromLatLong(latitudeDeg / kDegreesPerRadian,
                                      longitudeDeg / kDegreesPerRadian);
}

}  // namespace

TEST(BoundaryPolygon, PointsOfTheFile) {
    const std::vector<PointsCase> cases = {
        {"four points after the layer row",
         "LAYER Boundary\n38.1 -77.2\n38.2 -77.2\n38.2 -77.1\n38.1 -77.15\n",
         {{38.1, -77.2}, {38.2, -77.2}, {38.2, -77.1}, {38.1, -77.15}}},
        {"comment, three-token and empty rows are passed over",
         "LAYER Boundary\n38.1 -77.2\n# 1 2\n\n38.2 -77.2 5\n38.2 -77.1\n",
         {{38.1, -77.2}, {38.2, -77.1}}},
        {"rows before the layer row are not points",
         "Boundary of the airport\n37 -76\nlayer one\n38.1 -77.2\n",
         {{38.1, -77.2}}},
        {"tabs and CR LF line ends",
         "LAYER\tBoundary\r\n38.1\t-77.2\r\n38.2 \t -77.1\r\n",
         {{38.1, -77.2}, {38.2, -77.1}}},
        {"latitude read from 11 characters, longitude from 10",
         "LAYER Boundary\n38.123456789012 -77.123456789\n",
         {{38.12345678, -77.123456}}},
        {"a second layer row of three tokens ends the points",
         "LAYER One\n38.1 -77.2\nLAYER Two Here\n38.2 -77.1\n",
         {{38.1, -77.2}}},
        // The second token of a point row is the one examined for LAYER, so a two-token
        // row is a point whatever it says.
        {"a two-token layer row after the first is a point",
         "LAYER One\n38.1 -77.2\nLAYER Two\n38.2 -77.1\n",
         {{38.1, -77.2}, {0, 0}, {38.2, -77.1}}},
        {"no layer row", "38.1 -77.2\n38.2 -77.1\n", {}},
        {"layer row alone", "LAYER Boundary\n", {}},
        {"empty file", "", {}},
    };
    for (const PointsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BoundaryPoint> points = readBoundaryPoints(written(c.text));
        ASSERT_EQ(points.size(), c.expected.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_DOUBLE_EQ(points[i].latitude, c.expected[i].latitude) << i;
            EXPECT_DOUBLE_EQ(points[i].longitude, c.expected[i].longitude) << i;
        }
    }
    EXPECT_TRUE(readBoundaryPoints(freshFolder() / "missing.txt").empty());
    EXPECT_TRUE(readBoundaryPoints("").empty());
}

// At 38 N one degree north is 59.93330271779714 nmi and one degree east 47.42573490057272
// nmi east and 0.2548023446528321 nmi north (the WGS84 radii, worked out separately).
TEST(BoundaryPolygon, ProjectedInFeetAndClosed) {
    const MapProjection p = projectionAt(38, 0);
    const float feet = 6076.12f;
    const std::vector<PolygonVertex> open =
        projectBoundary(std::vector<BoundaryPoint>{{38, 0}, {39, 0}, {38, 1}, {38, 0.5}}, p);
    ASSERT_EQ(open.size(), 5u);
    EXPECT_NEAR(open[0].x, 0, 1e-3);
    EXPECT_NEAR(open[0].y, 0, 1e-3);
    EXPECT_NEAR(open[1].x, 0, 1e-3);
    EXPECT_NEAR(open[1].y, 59.93330271779714 * feet, 0.05);
    EXPECT_NEAR(open[2].x, 47.42573490057272 * feet, 0.05);
    EXPECT_NEAR(open[2].y, 0.2548023446528321 * feet, 0.05);
    EXPECT_EQ(open[4].x, open[0].x);
    EXPECT_EQ(open[4].y, open[0].y);

    // The fourth point equals the first: nothing is appended.
    const std::vector<PolygonVertex> closed =
        projectBoundary(std::vector<BoundaryPoint>{{38, 0}, {39, 0}, {38, 1}, {38, 0}}, p);
    EXPECT_EQ(closed.size(), 4u);
    EXPECT_TRUE(projectBoundary({}, p).empty());
}

// A square about the airport of 0.02 degrees a side (about 5763 ft east-west and 7283 ft
// north-south) over a 5 x 5 fixed grid of 2000 ft spacing: the inner 3 x 3 points are
// inside and computed, the others are outside and hold 0.
TEST(BoundaryPolygon, FixedGridPointsOutsideHoldZero) {
    RunState run;
    run.caseFolder = apx::platform::FolderHandle::Open(freshFolder());
    run.projection = projectionAt(38, 0);
    run.boundary.points = {{37.99, -0.01}, {38.01, -0.01}, {38.01, 0.01}, {37.99, 0.01}};
    run.boundaryLoaded = true;
    projectBoundaryPolygon(run);
    ASSERT_EQ(run.boundary.vertices.size(), 5u);

    apx::engines::PthGrid grid;
    grid.grid_type = 'F';
    grid.origin_x = -4000;
    grid.origin_y = -4000;
    grid.delta_i = 2000;
    grid.delta_j = 2000;
    grid.numb_i = 5;
    grid.numb_j = 5;
    int computed = 0;
    computeFixedGrid(run, grid, [&](RunState&, float, float) {
        ++computed;
        return 1.0;
    });
    EXPECT_EQ(computed, 9);
    const std::string bytes = readFile(run.caseFolder.Path() / "fixedgrid");
    ASSERT_EQ(bytes.size(), 25u * 16);
    for (int k = 0; k < 25; ++k) {
        float x, y;
        double v;
        std::memcpy(&x, bytes.data() + 16 * k, 4);
        std::memcpy(&y, bytes.data() + 16 * k + 4, 4);
        std::memcpy(&v, bytes.data() + 16 * k + 8, 8);
        const bool inside = std::abs(x) <= 2000 && std::abs(y) <= 2000;
        EXPECT_EQ(v, inside ? 1.0 : 0.0) << x << ", " << y;
    }
}

// Points on the edges of a square fall in or out by the order of the crossing tests: the
// right edge counts once (inside), the left edge with the right (outside).
TEST(BoundaryPolygon, OutsideOnlyWhenLoaded) {
    RunState run;
    run.boundary.vertices = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}, {0, 0, 0}};
    const struct {
        float x, y;
        bool outside;
    } cases[] = {{500, 500, false}, {-500, 500, true},  {1500, 500, true},
                 {500, 1500, true}, {1000, 500, false}, {0, 500, true}};
    run.boundaryLoaded = true;
    for (const auto& c : cases)
        EXPECT_EQ(outsideBoundary(run, c.x, c.y), c.outside) << c.x << ", " << c.y;
    run.boundaryLoaded = false;
    for (const auto& c : cases) EXPECT_FALSE(outsideBoundary(run, c.x, c.y));
}

// Whole runs: the header's switch and the boundary file decide whether a polygon is in use;
// a missing or pointless file leaves it off and the run ends normally.
TEST(BoundaryPolygon, HeaderSwitchAndFileInAWholeRun) {
    const struct {
        const char* name;
        char use;
        const char* file;  // in the case folder; empty: no file named
        bool loaded;
        std::size_t vertices;
    } cases[] = {
        {"used and read", 'Y', "boundary.txt", true, 5},
        {"not used", 'N', "boundary.txt", false, 0},
        {"missing file", 'Y', "missing.txt", false, 0},
        {"no layer row", 'Y', "no_layer.txt", false, 0},
        {"no file named", 'Y', "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pthtest::PthFile f = pthtest::samplePthFile();
        const fs::path dir = freshFolder();
        writeFile(dir / "boundary.txt",
                  "LAYER Boundary\n38.12 -77.66\n38.13 -77.66\n38.13 -77.65\n38.12 -77.65\n");
        writeFile(dir / "no_layer.txt", "38.12 -77.66\n38.13 -77.66\n");
        f.header.case_id = dir.string();
        f.header.use_boundary_file = c.use;
        f.header.boundary_file = *c.file ? (dir / c.file).string() : "";
        f.grids.clear();
        f.clearPoints();
        f.setCounts();
        const fs::path file = dir / "flight.pth";
        ASSERT_TRUE(pthtest::writePthFile(f, file.string()));
        RunState run;
        run.programFolder = APX_BIN_DIR;
        run.messages = [](const std::string&) {};
        ASSERT_EQ(runComputationReturningCode(run, file.string()), code::kSuccess);
        EXPECT_EQ(run.boundaryLoaded, c.loaded);
        EXPECT_EQ(run.boundary.vertices.size(), c.vertices);
        if (c.loaded) {
            // The airport (38.123456 N, 77.654321 W) lies inside, a point 2 nmi east not.
            EXPECT_FALSE(outsideBoundary(run, 0, 0));
            EXPECT_TRUE(outsideBoundary(run, 2 * 6076.12f, 0));
        }
    }
}
