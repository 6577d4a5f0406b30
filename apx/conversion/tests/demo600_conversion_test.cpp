// The demo study of the previous version, built from data/demo600, read and its layout tables
// converted with the program's own templates: the results equal the current demo study's.
#include "apx/conversion/study_conversion_maps.h"
#include "apx/conversion/table_copies.h"
#include "apx/conversion/tests/conversion_test_support.h"

namespace apx::conversion::testing {
namespace {

// Reads the older demo in place, writes into a fresh new folder and takes its templates from the
// build folder.
class Demo600Test : public ConversionTest {
protected:
    void SetUp() override {
        ConversionTest::SetUp();
        folders_ = {APX_DEMO600_DIR, root_ / "new", APX_BIN_DIR};
        // The scenario and case folders exist before the conversions that write into them.
        fs::create_directories(folders_.newStudy / "SCENARIO_CASE1" / "CASE1");
    }
    ConversionFolders folders_;
    const fs::path demo_ = APX_DEMO_DIR;
};

TEST_F(Demo600Test, HeaderReadsWithItsLists) {
    StudyConversionMaps old;
    ASSERT_TRUE(ReadPreviousStudyFiles(folders_.oldStudy, old));
    EXPECT_EQ(old.airport, "XDMO");
    EXPECT_NEAR(old.originLatDeg, 39.75, 1e-9);
    ASSERT_EQ(old.CivilAircraftIds.GetCount(), 4);
    // The four demo airplanes sort as JETLG1, JETSM1, PISTN1 and TPROP1, so PISTN1 is at index 2.
    EXPECT_STREQ(old.CivilAircraftIds.GetAt(2)->TextKey(), "PISTN1");
    ASSERT_EQ(old.SubstitutionIds.GetCount(), 1);
    EXPECT_STREQ(old.SubstitutionIds.GetAt(0)->TextKey(), "SUBJT1");
}

TEST_F(Demo600Test, LayoutTablesBecomeTheCurrentDemoTables) {
    for (const char* table : {"rwy_end.dbf", "loc_pts.dbf", "pop_pts.dbf"}) {
        SCOPED_TRACE(table);
        // With false the table goes to the study folder; NOCASE names no case.
        EXPECT_TRUE(ConvertLayoutTable(false, table, folders_, "NOCASE"));
        EXPECT_EQ(TableRows(folders_.newStudy / table), TableRows(demo_ / table));
    }
    // With true the grid goes into the scenario folder named after the case, SCENARIO_CASE1, and
    // is compared with the current demo's SCEN1 grid.
    EXPECT_TRUE(ConvertLayoutTable(true, "grid.dbf", folders_, "CASE1"));
    EXPECT_EQ(TableRows(folders_.newStudy / "SCENARIO_CASE1" / "grid.dbf"),
              TableRows(demo_ / "SCEN1" / "grid.dbf"));
    EXPECT_TRUE(ConvertLayoutTable(false, "output.dbf", folders_, "NOCASE"));
    const Rows output = TableRows(folders_.newStudy / "output.dbf");
    ASSERT_EQ(output.size(), 1u);
    // Fields 4 and 5 of the output setup name the scenario and hold -NONE-.
    EXPECT_EQ(output[0][3], "SCENARIO_CASE1");
    EXPECT_EQ(output[0][4], "-NONE-");
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(Demo600Test, RunwaysAndTracksBecomeTheCurrentDemoTables) {
    for (const char* table : {"track.dbf", "runway.dbf", "trk_segs.dbf"})
        EXPECT_EQ(ConvertRunwayTrackTable(process_, table, folders_), 0) << table;
    EXPECT_EQ(TableRows(folders_.newStudy / "track.dbf"), TableRows(demo_ / "track.dbf"));
    EXPECT_EQ(TableRows(folders_.newStudy / "trk_segs.dbf"), TableRows(demo_ / "trk_segs.dbf"));
    // The runways switched on, the helipad off.
    EXPECT_EQ(TableRows(folders_.newStudy / "runway.dbf"), TableRows(demo_ / "runway.dbf"));
    // One block per table in the order converted, so the runway block is the second.
    ASSERT_EQ(log_.blocks.size(), 3u);
    EXPECT_EQ(log_.blocks[1],
              (folders_.newStudy / "runway.dbf").string() + ":\n\tConverted 3 record(s).\n");
}

}  // namespace
}  // namespace apx::conversion::testing
