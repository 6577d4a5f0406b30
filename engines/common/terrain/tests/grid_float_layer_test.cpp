// GridFloat layers through GDAL: geographic check, units, cell sizes, lookups by the cell
// holding the point (across cached blocks), no-data cells and points outside.
#include "engines/common/terrain/grid_float_layer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/testing/temp_dir.h"
#include "terrain_fixtures.h"

namespace fs = std::filesystem;
using apx::terrain::GridFloatLayer;
using namespace apx::terrain::testing;

namespace {

fs::path freshFolder() { return apx::testing::freshTestDir("terrain", ""); }

using Status = GridFloatLayer::OpenStatus;

}  // namespace

// One layer object is opened file after file; only the layer written with the fixture's default
// .prj opens, and its 0.25-degree cells are reported in degrees.
TEST(GridFloatLayer, OpensGeographicLayersOnlyAndReportsCellSize) {
    const fs::path dir = freshFolder();
    GridFloatSpec spec;
    GridFloatLayer layer;
    EXPECT_EQ(layer.open(writeGridFloat(dir / "good", spec, [](int, int) { return 1.0f; })),
              Status::Ok);
    EXPECT_DOUBLE_EQ(layer.cellWidthDegrees(), 0.25);
    EXPECT_DOUBLE_EQ(layer.cellHeightDegrees(), 0.25);
    EXPECT_FALSE(layer.unitsArcSeconds());
    EXPECT_EQ(layer.prepareQueries(), GridFloatLayer::QueryStatus::Ok);

    spec.prj = kProjectedPrj;
    EXPECT_EQ(layer.open(writeGridFloat(dir / "utm", spec, [](int, int) { return 1.0f; })),
              Status::NotGeographic);
    // With the projection text cleared, the layer is still refused as not geographic.
    spec.prj.clear();
    EXPECT_EQ(layer.open(writeGridFloat(dir / "bare", spec, [](int, int) { return 1.0f; })),
              Status::NotGeographic);
    EXPECT_EQ(layer.open(dir / "absent.flt"), Status::CannotOpen);
}

TEST(GridFloatLayer, AnotherGeographicDatumIsQueriedThroughATransformation) {
    const fs::path dir = freshFolder();
    GridFloatSpec spec;
    spec.prj =
        "GEOGCS[\"NAD83\",DATUM[\"North_American_Datum_1983\",SPHEROID[\"GRS 1980\","
        "6378137,298.257222101]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
    GridFloatLayer layer;
    ASSERT_EQ(layer.open(writeGridFloat(dir / "nad83", spec,
                                        [](int c, int) { return static_cast<float>(c); })),
              Status::Ok);
    ASSERT_EQ(layer.prepareQueries(), GridFloatLayer::QueryStatus::Ok);
    // The test expects the point, taken into NAD83, to stay in column 1 (-76.75 to -76.5), whose
    // cells hold 1.
    EXPECT_EQ(layer.elevationMetres(-76.6, 38.4), 1.0f);
}

TEST(GridFloatLayer, ArcSecondLayersAreAskedInDegreesAndOtherAngularUnitsAreRefused) {
    const fs::path dir = freshFolder();
    GridFloatSpec spec;  // 4 x 3 cells of 900 arc-seconds from 77 W, 38 N to 76 W, 38.75 N
    // Corners and cell size are written in arc-seconds; 900 arc-seconds is 0.25 degrees, so the
    // grid covers the same ground as the degree fixture.
    spec.west = -77.0 * 3600;
    spec.south = 38.0 * 3600;
    spec.cellSize = 900;
    spec.prj = geographicPrj("UNIT[\"arc-second\",4.84813681109536e-06]");
    auto values = [](int c, int r) {
        return 10.0f * static_cast<float>(c) + static_cast<float>(r);
    };
    GridFloatLayer layer;
    ASSERT_EQ(layer.open(writeGridFloat(dir / "arcsec", spec, values)), Status::Ok);
    EXPECT_TRUE(layer.unitsArcSeconds());
    EXPECT_DOUBLE_EQ(layer.cellWidthDegrees(), 0.25);
    EXPECT_DOUBLE_EQ(layer.cellHeightDegrees(), 0.25);
    ASSERT_EQ(layer.prepareQueries(), GridFloatLayer::QueryStatus::Ok);
    // Queries stay in degrees: -76.6 is 1.6 cells east of 77 W and 38.4 is 1.4 cells south of
    // 38.75 N, so column 1, row 1, value 11.
    EXPECT_EQ(layer.elevationMetres(-76.6, 38.4), values(1, 1));
    // -76.1, 38.7 falls in column 3, row 0, value 30; -75.9 lies east of 76 W.
    EXPECT_EQ(layer.elevationMetres(-76.1, 38.7), values(3, 0));
    EXPECT_EQ(layer.elevationMetres(-75.9, 38.4), std::nullopt);

    spec.prj = kGradsPrj;
    // An angular unit other than degrees and arc-seconds is refused.
    EXPECT_EQ(layer.open(writeGridFloat(dir / "grads", spec, values)), Status::BadUnits);
}

TEST(GridFloatLayer, ElevationIsTheCellHoldingThePoint) {
    const fs::path dir = freshFolder();
    GridFloatSpec spec;  // 4 x 3 cells of 0.25 degrees from 77 W, 38 N
    spec.prj = kGeographicPrj;
    GridFloatLayer layer;
    ASSERT_EQ(layer.open(writeGridFloat(dir / "a", spec,
                                        [](int c, int r) {
                                            // The north-east cell holds -9999, which the test
                                            // expects to read as no data.
                                            if (c == 3 && r == 0) return -9999.0f;
                                            // Each other cell holds 100 x row + column + 0.5, so
                                            // the hundreds give the row and the units the column.
                                            return 100.0f * static_cast<float>(r) +
                                                   static_cast<float>(c) + 0.5f;
                                        })),
              Status::Ok);
    ASSERT_EQ(layer.prepareQueries(), GridFloatLayer::QueryStatus::Ok);
    struct Case {
        double lon, lat;
        std::optional<float> metres;
    };
    const Case cases[] = {
        {-76.9, 38.7, 0.5f},    // north-west cell (rows run from the north)
        {-76.1, 38.1, 203.5f},  // south-east cell
        {-76.6, 38.4, 101.5f},  // middle row, second column
        {-77.0, 38.75, 0.5f},   // west edge belongs to the layer
        {-76.1, 38.7, {}},      // no-data cell
        {-77.01, 38.4, {}},     // west of the layer
        {-76.0, 38.4, {}},      // on the east edge: the next layer's
        {-76.5, 38.76, {}},     // north of the layer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lon << ", " << c.lat);
        EXPECT_EQ(layer.elevationMetres(c.lon, c.lat), c.metres);
    }
}

TEST(GridFloatLayer, LookupsAcrossManyBlocksReadTheRightCells) {
    const fs::path dir = freshFolder();
    GridFloatSpec spec;
    spec.columns = 700;
    spec.rows = 600;
    // 700 x 600 cells of one arc-second each, read across many blocks.
    spec.cellSize = 1.0 / 3600.0;
    // Every cell its own value, each one ground on Earth.
    const auto metres = [](int c, int r) {
        // The largest value, 699.599, stays inside the ground limits, and the expected value comes
        // from the same float expression the file was written with, so exact equality holds.
        return static_cast<float>(c) + static_cast<float>(r) / 1000.0f;
    };
    GridFloatLayer layer;
    ASSERT_EQ(layer.open(writeGridFloat(dir / "big", spec, metres)), Status::Ok);
    ASSERT_EQ(layer.prepareQueries(), GridFloatLayer::QueryStatus::Ok);
    const double north = spec.south + spec.rows * spec.cellSize;
    // Every 37th cell centre, in an order that jumps between blocks.
    for (int r = 0; r < spec.rows; r += 37)
        for (int c = spec.columns - 1; c >= 0; c -= 37) {
            // Cell centres: half a cell in from the west edge and, since rows run from the north,
            // half a cell down from the north edge.
            const double lon = spec.west + (c + 0.5) * spec.cellSize;
            const double lat = north - (r + 0.5) * spec.cellSize;
            ASSERT_EQ(layer.elevationMetres(lon, lat), metres(c, r)) << c << ", " << r;
        }
}

TEST(GridFloatLayer, LayerInformationAndNoDataTestAreInTheLayersOwnUnits) {
    const fs::path dir = freshFolder();
    GridFloatSpec spec;  // 4 x 3 cells of 0.25 degrees from 77 W, 38 N to 76 W, 38.75 N
    // Only column 1, row 2, the south row's second cell, holds no data.
    auto values = [](int c, int r) { return c == 1 && r == 2 ? -9999.0f : 5.0f; };
    GridFloatLayer degrees;
    ASSERT_EQ(degrees.open(writeGridFloat(dir / "deg", spec, values)), Status::Ok);
    const apx::terrain::LayerInfo info = degrees.info();
    EXPECT_DOUBLE_EQ(info.west, -77.0);
    EXPECT_DOUBLE_EQ(info.east, -76.0);
    EXPECT_DOUBLE_EQ(info.south, 38.0);
    EXPECT_DOUBLE_EQ(info.north, 38.75);
    EXPECT_DOUBLE_EQ(info.pixelWidth, 0.25);
    EXPECT_DOUBLE_EQ(info.pixelHeight, 0.25);
    EXPECT_EQ(info.unitCode, apx::terrain::kUnitDegrees);
    // hasElevationAt is called here without prepareQueries, with coordinates in the layer's own
    // units.
    EXPECT_TRUE(degrees.hasElevationAt(-76.9, 38.1));
    EXPECT_FALSE(degrees.hasElevationAt(-76.6, 38.1));  // the no-data cell, south row
    EXPECT_FALSE(degrees.hasElevationAt(-75.9, 38.1));  // east of the layer
    // All three calls are counted, the ones that find no elevation included.
    EXPECT_EQ(degrees.elevationQueries(), 3u);

    spec.west = -77.0 * 3600;
    spec.south = 38.0 * 3600;
    spec.cellSize = 900;
    spec.prj = geographicPrj("UNIT[\"arc-second\",4.84813681109536e-06]");
    GridFloatLayer seconds;
    ASSERT_EQ(seconds.open(writeGridFloat(dir / "sec", spec, values)), Status::Ok);
    EXPECT_EQ(seconds.info().unitCode, apx::terrain::kUnitArcSeconds);
    // The east edge comes back in arc-seconds, -76 x 3600 = -273600, not converted to degrees.
    EXPECT_DOUBLE_EQ(seconds.info().east, -76.0 * 3600);
    // Points are given in arc-seconds too; -76.6 x 3600 falls in the no-data cell as before.
    EXPECT_TRUE(seconds.hasElevationAt(-76.9 * 3600, 38.1 * 3600));
    EXPECT_FALSE(seconds.hasElevationAt(-76.6 * 3600, 38.1 * 3600));
    // A default-constructed layer with nothing open reports no elevation.
    EXPECT_FALSE(GridFloatLayer().hasElevationAt(0, 0));
}
