// The study tables read by the terrain checks (rows marked deleted are skipped), the
// receivers built from standard grids and the contour grid's outline.
#include "elevscan/study_inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>

#include "apx/core/tests/dbf_test_support.h"
#include "elevscan/terrain_study.h"
#include "elevscan_fixtures.h"

using namespace apx::elevscan;
using apx::core::ApxMap;
using apx::core::SortedKeyArray;
using apx::core::testing::FieldSpec;
using namespace apx::elevscan::testing;

namespace {

// Checks the readers behind the terrain checks against tables written into a temporary study
// folder. grid.dbf rows become GridItem entries and scenario.dbf rows TerrainScenario entries. The
// location, population and screening tables become points placed in nautical miles about the map
// origin set in the fixture. BuildGridPoints and GetContourGridCorners then turn grid items into
// receiver points and the contour grid's closed outline. pointsOf copies x and y out of a
// SortedKeyArray of PointRecord entries, so a test can compare them in list order.
std::vector<OutlinePoint> pointsOf(const SortedKeyArray& list) {
    std::vector<OutlinePoint> points;
    for (int i = 0; i < list.GetCount(); ++i) {
        const auto* p = static_cast<const PointRecord*>(list.GetAt(i));
        points.push_back({p->x, p->y});
    }
    return points;
}

class StudyInputsTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        // Each test places points about 40 N, 75 W, where a degree of latitude is about 60 nmi.
        map.SetOrigin(40.0, -75.0, false);
    }
    ApxMap map;
};

TEST_F(StudyInputsTest, GridTableRowsBecomeGridItems) {
    std::filesystem::create_directories(dir / "S1");
    // The last argument marks row 1, GONE, as deleted, so only two grids are read.
    writeTable(dir / "S1" / "grid.dbf", kGridFields,
               {{" STD1 ", "S", "1.0", "2.0", "90", "0.5", "0.25", "2", "3"},
                {"GONE", "S", "9", "9", "0", "1", "1", "5", "5"},
                {"", "C", "-3.5", "0.125", "12.5", "4", "2", "12.9", "-3.9"}},
               1);
    SortedKeyArray grids;
    ASSERT_EQ(ReadGridTable(grids, dirText, "S1"), 1);
    ASSERT_EQ(grids.GetCount(), 2);
    EXPECT_FALSE(grids.IsSorted());  // the blank name has no key
    const auto& standard = *static_cast<const GridItem*>(grids.GetAt(0));
    // The name is trimmed of its blanks before it becomes the key.
    EXPECT_STREQ(standard.TextKey(), "STD1");
    EXPECT_EQ(standard.type, 'S');
    EXPECT_EQ(standard.countJ, 3);
    const auto& contour = *static_cast<const GridItem*>(grids.GetAt(1));
    EXPECT_EQ(contour.TextKey(), nullptr);
    EXPECT_EQ(contour.x, -3.5f);
    EXPECT_EQ(contour.angle, 12.5);
    // Counts are cut toward zero: 12.9 gives 12 and -3.9 gives -3.
    EXPECT_EQ(contour.countI, 12);
    EXPECT_EQ(contour.countJ, -3);
}

TEST_F(StudyInputsTest, StandardGridPointsRunISlowest) {
    SortedKeyArray grids;
    auto* standard = new GridItem("A");
    standard->type = 'S';
    standard->x = 1;
    standard->y = 2;
    standard->angle = 90;
    standard->distanceI = 0.5f;
    standard->distanceJ = 0.25f;
    standard->countI = 2;
    standard->countJ = 3;
    grids.Add(standard);
    auto* detailed = new GridItem("B");
    detailed->type = 'D';
    detailed->countI = detailed->countJ = 4;
    grids.Add(detailed);
    SortedKeyArray points;
    // Only type S grids are built, so the detailed grid adds nothing.
    BuildGridPoints(grids, points, 'S');
    const std::vector<OutlinePoint> expected{{1, 2},   {0.75, 2},   {0.5, 2},
                                             {1, 2.5}, {0.75, 2.5}, {0.5, 2.5}};
    const auto got = pointsOf(points);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-6) << i;
    }
    // Grid points carry no key, so the list keeps them in build order.
    EXPECT_EQ(points.GetAt(0)->TextKey(), nullptr);
    standard->countI = 0;  // a grid without points adds none
    SortedKeyArray none;
    BuildGridPoints(grids, none, 'S');
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(StudyInputsTest, ContourGridOutlineRunsCounterClockwiseFromItsOrigin) {
    SortedKeyArray grids;
    ContourGridCorners corners;
    corners.x = 77;
    GetContourGridCorners(map, grids, corners);
    EXPECT_EQ(corners.x, 77);  // no contour grid: untouched
    auto* contour = new GridItem("C1");
    contour->type = 'C';
    contour->x = 1;
    contour->y = 2;
    contour->angle = 90;
    contour->distanceI = 4;
    contour->distanceJ = 2;
    grids.Add(contour);
    GetContourGridCorners(map, grids, corners);
    EXPECT_DOUBLE_EQ(corners.angle, std::numbers::pi / 2);
    const std::vector<OutlinePoint> expected{{1, 2}, {1, 6}, {-1, 6}, {-1, 2}, {1, 2}};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(corners.planar[k].x, expected[k].x, 1e-9) << k;
        EXPECT_NEAR(corners.planar[k].y, expected[k].y, 1e-9) << k;
    }
    double lat = 0, lon = 0;
    // The geographic corners are the planar ones put through XYToLatLong, with longitude as x and
    // latitude as y. 6 nmi north puts the third corner north of 40 N.
    map.XYToLatLong(-1, 6, &lat, &lon, false);
    EXPECT_DOUBLE_EQ(corners.geographic[2].x, lon);
    EXPECT_DOUBLE_EQ(corners.geographic[2].y, lat);
    EXPECT_GT(corners.geographic[2].y, 40.0);
}

TEST_F(StudyInputsTest, ScenarioListKeysUpperCaseNamesAndReadsTheTerrainFields) {
    std::vector<FieldSpec> fields;
    for (int i = 1; i <= 38; ++i)
        fields.push_back({"F" + std::to_string(i), 'C', i == 1 ? 8 : i == 37 ? 6 : 1});
    auto scenarioRow = [&](const std::string& name, char terrain, const std::string& fillIn) {
        std::vector<std::string> values(38, "N");
        values[0] = name;
        values[3] = "C";
        values[7] = "Y";
        values[18] = std::string(1, terrain);
        values[19] = "X";  // ground type, not the terrain option
        values[36] = fillIn;
        values[37] = "9";
        return values;
    };
    // Row 1, GONE, is marked deleted. The other two both become S1 once trimmed and upper-cased,
    // and both are listed.
    writeTable(dir / "scenario.dbf", fields,
               {scenarioRow(" s1 ", 'b', "  500"), scenarioRow("GONE", 'A', "1"),
                scenarioRow("S1", 'B', "12.7")},
               1);
    SortedKeyArray scenarios;
    ASSERT_EQ(load_ScenarioDbfList(scenarios, dirText), 1);
    ASSERT_EQ(scenarios.GetCount(), 2);
    const auto& first = *static_cast<const TerrainScenario*>(scenarios.GetAt(0));
    const auto& second = *static_cast<const TerrainScenario*>(scenarios.GetAt(1));
    EXPECT_STREQ(first.TextKey(), "S1");
    EXPECT_STREQ(second.TextKey(), "S1");
    EXPECT_EQ(first.terrain, 'b');  // not the water-coverage option B
    EXPECT_FALSE(first.fillsInWater());
    // Fill-in elevations are read as whole numbers: '  500' gives 500 and '12.7' gives 12.
    EXPECT_EQ(first.fillInElevation, 500);
    EXPECT_EQ(second.fillInElevation, 12);
    EXPECT_EQ(first.runType, kRunAmbientScreening);
    EXPECT_EQ(first.standardGrids, 1);
    EXPECT_EQ(first.detailedGrids, 0);
}

TEST_F(StudyInputsTest, PointTablesAreProjectedAboutTheStudyOrigin) {
    const std::vector<FieldSpec> locFields{
        {"ID", 'C', 6}, {"NAME", 'C', 4}, {"LAT", 'C', 12}, {"LON", 'C', 12}};
    // Rows are written out of id order; the list comes back sorted by id.
    writeTable(dir / "loc_pts.dbf", locFields,
               {{"L2", "x", "40.0", "-75.0"}, {"L1", "y", "41.0", "-75.0"}, {"L0", "", "0", "0"}});
    SortedKeyArray points;
    ASSERT_EQ(ReadLocationPoints(points, map, dirText), 1);
    ASSERT_EQ(points.GetCount(), 3);
    // Sorted by id: L0 (beyond the map's reach, so at the origin), L1, L2 (the origin).
    const auto got = pointsOf(points);
    EXPECT_EQ(got[0], (OutlinePoint{0, 0}));
    // 41 N is one degree north of the origin, about 60 nmi.
    EXPECT_NEAR(got[1].y, 60.0, 0.5);
    EXPECT_NEAR(got[2].x, 0.0, 1e-9);
    EXPECT_TRUE(sink.messages().empty());

    SortedKeyArray none;
    // No pop_pts.dbf was written, so the read fails and says so.
    EXPECT_EQ(ReadPopulationPoints(none, map, dirText), 0);
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_EQ(sink.messages()[0].text, "Can't open " + dirText + "pop_pts.dbf for reading.");
}

TEST_F(StudyInputsTest, ScreeningPointsKeepEveryLiveRowInOrder) {
    SortedKeyArray points;
    // Before scr_pts.dbf exists, the read fails with an MB_OK message.
    EXPECT_EQ(ReadScreeningPoints(dirText, map, points), 0);
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_EQ(sink.messages()[0].text, "Could not open " + dirText + "scr_pts.dbf.");
    EXPECT_EQ(sink.messages()[0].type, MB_OK);

    // An empty table is read without error and adds no point.
    writeTable(dir / "scr_pts.dbf", kPointFields, {});
    EXPECT_EQ(ReadScreeningPoints(dirText, map, points), 1);
    EXPECT_EQ(points.GetCount(), 0);

    // Row 2, DEL, is marked deleted. Both P1 rows are kept in file order, and the unparsable
    // latitude in the last row is placed at the origin.
    writeTable(dir / "scr_pts.dbf", kPointFields,
               {{"P1", "40.0", "-75.0"},
                {"P1", "40.5", "-75.0"},
                {"DEL", "41", "-75"},
                {"", "abc", "-75.0"}},
               2);
    ASSERT_EQ(ReadScreeningPoints(dirText, map, points), 1);
    ASSERT_EQ(points.GetCount(), 3);
    const auto got = pointsOf(points);
    EXPECT_NEAR(got[0].y, 0.0, 1e-9);  // the first P1 stays first
    // 40.5 N is half a degree, about 30 nmi, north.
    EXPECT_NEAR(got[1].y, 30.0, 0.5);
    EXPECT_EQ(got[2], (OutlinePoint{0, 0}));  // latitude 0 cannot be placed from 40 N
    EXPECT_FALSE(points.IsSorted());
}

// A table whose length disagrees with its count is refused with its name alone: no point is
// read short, none shifted. Four rows of 31 bytes follow the header.
TEST_F(StudyInputsTest, ADamagedScreeningTableIsRefusedWithItsName) {
    const std::string path = dirText + "scr_pts.dbf";
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* counts;
    } const cases[] = {
        {"a count of 0", [](std::string& t) { t[4] = 0; }, "counts 0 records, the file holds 4"},
        {"32 bytes inserted after the third row",
         [](std::string& t) { t.insert(32 * 4 + 1 + 3 * 31, 32, '9'); },
         "counts 4 records, the file holds 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeTable(dir / "scr_pts.dbf", kPointFields,
                   {{"P1", "40.0", "-75.0"},
                    {"P2", "40.5", "-75.0"},
                    {"P3", "41", "-75"},
                    {"P4", "40.2", "-75.1"}});
        std::string bytes = apx::testing::readFile(dir / "scr_pts.dbf");
        // The 129 header bytes are 32 for the file header, 32 for each of the three field
        // descriptors and one terminator byte. Then come four rows of 31 and one end-of-file byte.
        ASSERT_EQ(bytes.size(), 129u + 4 * 31 + 1);
        c.damage(bytes);
        std::ofstream(dir / "scr_pts.dbf", std::ios::binary | std::ios::trunc) << bytes;
        // A fresh sink per case keeps each refusal the only message.
        sink = apx::platform::ScriptedMessageSink();
        SortedKeyArray points;
        EXPECT_EQ(ReadScreeningPoints(dirText, map, points), 0);
        EXPECT_EQ(points.GetCount(), 0);
        ASSERT_EQ(sink.messages().size(), 1u);
        EXPECT_EQ(sink.messages()[0].text,
                  "DBF file '" + path + "' is damaged: its header " + c.counts);
    }
}

}  // namespace
