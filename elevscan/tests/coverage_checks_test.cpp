// The coverage checks: tile names, the net over an area, which files are recorded as used,
// and the refusal texts with their maps.
#include "elevscan/coverage_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "apx/import/cad/cad_reader.h"
#include "elevscan_fixtures.h"

using namespace apx::elevscan;
using apx::core::ApxMap;
using apx::core::SortedKeyArray;
using namespace apx::elevscan::testing;

namespace {

// Closes the four corners into a five-point outline by repeating corner 0 at the end, the same
// closed form setFileArea gives a file's planar outline.
Outline ring(const Corners& c) { return {c[0], c[1], c[2], c[3], c[0]}; }

TEST(TileNamesTest, NewAndOldStyleNamesOfAPosition) {
    const TileNames west = TileNamesAt(33.5, -118.3);
    EXPECT_EQ(west.newStyle, "N33W119.3CD");
    EXPECT_EQ(west.oldStyle, "33118.3CD");
    const TileNames south = TileNamesAt(-10.2, 20.7);
    EXPECT_EQ(south.newStyle, "S11E020.3CD");
    EXPECT_EQ(south.oldStyle, "");
}

TEST(CoverageNetTest, AboutHalfAMileApartWithAtLeastTwoColumns) {
    struct Case {
        double width;
        int columns;
        double dx;
    };
    for (const Case c : {Case{0.4, 2, 0.4}, Case{0.5, 3, 0.25}, Case{2.6, 7, 2.6 / 6}}) {
        const CoverageNet net = LayCoverageNet({0, 0}, c.width, 0.0, 0.0);
        EXPECT_EQ(net.columns, c.columns) << c.width;
        EXPECT_EQ(net.rows, 2);
        EXPECT_DOUBLE_EQ(net.dx, c.dx);
        // There are two rows per column, so the last point ends the last column and lies at x
        // equal to the width.
        ASSERT_EQ(net.points.size(), static_cast<std::size_t>(2 * c.columns));
        EXPECT_NEAR(net.points.back().x, c.width, 1e-6);  // the far edge is on the net
    }
}

// With a quarter turn the width axis points north and the height axis points west. Each run of
// three points is one column stepping 0.25 west from x = 1, and each new column starts 0.5 further
// north.
TEST(CoverageNetTest, ColumnAfterColumnTurnedAboutTheOrigin) {
    // 1 by 0.5 nmi: three columns 0.5 apart, three rows 0.25 apart, turned a quarter.
    const CoverageNet net = LayCoverageNet({1, 2}, 1.0, 0.5, std::numbers::pi / 2);
    ASSERT_EQ(net.points.size(), 9u);
    const std::vector<OutlinePoint> expected{{1, 2},     {0.75, 2},   {0.5, 2},
                                             {1, 2.5},   {0.75, 2.5}, {0.5, 2.5},
                                             {1, 3},     {0.75, 3},   {0.5, 3}};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(net.points[i].x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(net.points[i].y, expected[i].y, 1e-6) << i;
    }
}

// Creates the scenario folder S1 that refusal maps are written into. It also puts the study origin
// at the position whose tile names the refusal message is expected to quote.
class CoverageCheckTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        std::filesystem::create_directories(dir / "S1");
        map.SetOrigin(33.5, -118.3, false);
    }
    // Corners in nmi and the same in degrees, point 0 at the study origin.
    int checkCorners(std::uint8_t centre, std::uint8_t lineOfSight, std::uint8_t scenarioFlag,
                     const std::string& kind, std::string* first = nullptr) {
        const Corners points = rectangle(0, 0, 1, 1);
        // Geographic corners keep longitude in x and latitude in y, which is why XYToLatLong
        // writes latitude into y and longitude into x.
        Corners geographic{};
        for (std::size_t k = 0; k < 4; ++k)
            map.XYToLatLong(points[k].x, points[k].y, &geographic[k].y, &geographic[k].x, false);
        // The scenario name is passed with trailing spaces as "S1  ", yet the expected messages
        // and folders read S1. The study position 33.5, -118.3 is passed alongside the corners in
        // both forms.
        return CheckGridCorners(centre, dirText, lineOfSight, first, scenarioFlag, used, files,
                                "S1  ", 33.5, -118.3, points, kind, geographic);
    }

    ApxMap map;
    SortedKeyArray used;
    // Two default records that each case fills in with setFileArea, or replaces, before calling
    // the check.
    std::vector<TerrainFileRecord> files = std::vector<TerrainFileRecord>(2);
};

// Point 0 lies in both A and B, but A's east edge at 0.5 leaves the other corners to B alone. So
// first reports A, and used gains A from point 0 and B from the other corners.
TEST_F(CoverageCheckTest, CoveredCornersRecordOnlyTheFirstCoveringFile) {
    setFileArea(files[0], "A.3CD", -5, -5, 0.5, 5);
    setFileArea(files[1], "B.3CD", -5, -5, 5, 5);  // overlaps A at point 0
    std::string first;
    EXPECT_EQ(checkCorners(0, 0, 1, "CD", &first), 0);
    EXPECT_EQ(first, "A.3CD");
    EXPECT_EQ(namesIn(used), (std::vector<std::string>{"A.3CD", "B.3CD"}));
    EXPECT_EQ(checkCorners(0, 0, 1, "CD"), 0);  // names already listed are not added again
    EXPECT_EQ(used.GetCount(), 2);
    EXPECT_TRUE(sink.messages().empty());
}

// A return of -1 means a corner is uncovered. The message names the missing tile in both styles,
// as TileNamesAt gives them for the study origin, and a drawing terrain_error.cad is written into
// the scenario folder.
TEST_F(CoverageCheckTest, AnUncoveredCornerRefusesTheScenarioWithTheTileAndAMap) {
    setFileArea(files[0], "A.3CD", 0.5, -5, 5, 5);  // point 0 lies west of it
    setFileArea(files[1], "B.3CD", 10, 10, 11, 11);
    EXPECT_EQ(checkCorners(0, 0, 1, "CD"), -1);
    const std::string text = onlyMessage();
    EXPECT_NE(text.find("There is not sufficient 3CD terrain data available to run scenario 'S1'.\n"
                        "The 3CD file '33118.3CD' or 'N33W119.3CD' is required to run the scenario "
                        "and is not located in the Terrain Files directory.  The file "
                        "'terrain_error.cad' showing contour grid and \nindividual terrain file "
                        "boundaries was created in the scenario folder '" +
                        dirText + "S1'.\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("\nRed areas indicate missing terrain data.\n"
                               "The scenario 'S1' did not run.\n"));
    apx::cad::CadReader reader;
    ASSERT_TRUE(reader.Load(dir / "S1" / "terrain_error.cad"));
    EXPECT_EQ(reader.LayerNames().at(0).name, "Contour_Grid_Area");
    EXPECT_EQ(reader.LayerNames().size(), 3u);
}

// A scenario flag of 0 switches to the Terrain Processor wording, and the lower-case kind gf still
// prints as GRIDFLOAT. The uncovered point is quoted with padded fixed-width coordinates, and the
// map goes into the terrain folder itself as terrain_import_error.cad.
TEST_F(CoverageCheckTest, TheTerrainProcessorsRefusalIsWordedForIt) {
    files.clear();  // no terrain at all: point 0 is refused at once
    EXPECT_EQ(checkCorners(0, 0, 0, "gf"), -1);
    EXPECT_EQ(onlyMessage(),
              "There is not sufficient GRIDFLOAT terrain data available to run the Terrain "
              "Processor.  The grid point at latitude   33.500000 and longitude -118.300000 is not "
              "covered by any of the included GRIDFLOAT terrain files.  The file "
              "'terrain_import_error.cad' showing terrain grid and \nindividual terrain file "
              "boundaries was created in '" +
                  dirText +
                  "'.\nThe 'terrain_import_error.cad' file can be viewed in \"Tracks // Input "
                  "Graphics\" by selecting the \"View // CAD\" menu option.\nRed areas indicate "
                  "missing terrain data.\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "terrain_import_error.cad"));
}

// A centre flag of 1 checks the study centre. Its refusal carries no map sentence and no drawing
// is written, so the scenario folder stays empty.
TEST_F(CoverageCheckTest, TheStudyCentreIsRefusedWithoutAMap) {
    files.clear();
    EXPECT_EQ(checkCorners(1, 0, 1, "DM"), -1);
    EXPECT_EQ(onlyMessage(),
              "The study center at latitude   33.500000 and longitude -118.300000 is not covered "
              "by any of the included terrain files.The study center must be covered by an "
              "existing terrain file even when using the Fill-In-Terrain function.\n"
              "The scenario 'S1' did not run.\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "S1"));
}

// With 200 far-away files no drawing is written and the map sentence is dropped. With the unknown
// kind XX the point sentence is dropped too, leaving only the closing line.
TEST_F(CoverageCheckTest, TooManyFilesForAMapLeaveOutTheMapSentence) {
    files = std::vector<TerrainFileRecord>(200);
    for (auto& f : files) setFileArea(f, "far.3CD", 50, 50, 51, 51);
    EXPECT_EQ(checkCorners(0, 0, 1, "XX"), -1);  // an unknown kind has no point sentence
    EXPECT_EQ(onlyMessage(), "The scenario 'S1' did not run.\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "S1"));
}

// InsideOutline treats a west edge as outside, so net points on the area's west edge are not
// inside the area and are passed over. The file's own west edge would leave them uncovered. The
// rest of the net lies in A, so the call returns 0.
TEST_F(CoverageCheckTest, NetPointsOnTheWestEdgeArePassedOverThoseInsideAreRefused) {
    const Outline area = ring(rectangle(0, 0, 2, 1));
    files = std::vector<TerrainFileRecord>(1);
    setFileArea(files[0], "A.3CD", 0, 0, 2, 1);  // its west edge is outside it too
    EXPECT_EQ(CheckInnerGridPts(map, dirText, 1, 1, used, files, "S1", 33.5, -118.3, "CD", 2.0,
                                1.0, 0.0, area, area),
              0);
    EXPECT_EQ(namesIn(used), std::vector<std::string>{"A.3CD"});

    // With A cut back to x = 1 the net points east of it are uncovered. The call then refuses with
    // the Line-of-Sight wording and writes a drawing whose first layer is the Line-of-Sight
    // coverage area.
    setFileArea(files[0], "A.3CD", 0, 0, 1, 1);  // the eastern half is missing
    EXPECT_EQ(CheckInnerGridPts(map, dirText, 1, 1, used, files, "S1", 33.5, -118.3, "CD", 2.0,
                                1.0, 0.0, area, area),
              -1);
    const std::string text = onlyMessage();
    EXPECT_TRUE(text.starts_with("The grid point at latitude ")) << text;
    EXPECT_NE(text.find("When calculating Line-of-Sight blockage"), std::string::npos);
    EXPECT_NE(text.find("showing the required Line-of-Sight terrain coverage area"), std::string::npos);
    apx::cad::CadReader reader;
    ASSERT_TRUE(reader.Load(dir / "S1" / "terrain_error.cad"));
    EXPECT_EQ(reader.LayerNames().at(0).name, "Line-of-Sight_Coverage_Area");
}

// P1 keeps its default position inside both files, and both names are recorded, not only the
// first. P2 at x = 40 lies in neither file, yet the call still returns 0.
TEST_F(CoverageCheckTest, PointCoverageRecordsEveryCoveringFile) {
    setFileArea(files[0], "A.3CD", -5, -5, 5, 5);
    setFileArea(files[1], "B.3CD", -1, -1, 1, 1);
    SortedKeyArray points;
    auto* inside = new PointRecord("P1");
    points.Add(inside);
    auto* outside = new PointRecord("P2");
    outside->x = 40;
    points.Add(outside);
    EXPECT_EQ(CollectPointCoverage(used, points, files), 0);
    EXPECT_EQ(namesIn(used), (std::vector<std::string>{"A.3CD", "B.3CD"}));
}

}  // namespace
