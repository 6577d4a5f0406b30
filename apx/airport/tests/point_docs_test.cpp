// The location- and population-point documents on a copy of the demo study: the template
// tables' sizes, a table of another layout refused, and the merge of the user-data points
// near the study origin.
#include <gtest/gtest.h>

#include "apx/airport/point_docs.h"
#include "apx/airport/point_records.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/res/ids.h"
#include "layout_test_support.h"

namespace airporttest {
namespace {

using apx::airport::CTLocPt;
using apx::airport::CTPopPt;

const std::vector<std::string> kLocFields = {"POINT:C:6", "CATEGORY:C:1", "LATITUDE:N:10:6", "LONGITUDE:N:11:6",
                                             "HEIGHT:N:5", "LATLONG:C:1"};
const std::vector<std::string> kPopFields = {"POINT:C:15", "LATITUDE:N:10:6", "LONGITUDE:N:11:6", "POPULATION:N:5",
                                             "AREA:N:8:3",  "LAND_USE:C:3",    "LATLONG:C:1"};

class PointDocs : public LayoutStudy {
protected:
    CLocPtDoc* LocPts() { return dynamic_cast<CLocPtDoc*>(OpenTable("loc_pts.dbf")); }
    CPopPtDoc* PopPts() { return dynamic_cast<CPopPtDoc*>(OpenTable("pop_pts.dbf")); }
};

TEST_F(PointDocs, TheTemplatesHaveTheLayoutsTheEnginesRead) {
    for (auto [name, header, record] : {std::tuple{"loc_pts.dbf", 225, 35}, std::tuple{"pop_pts.dbf", 257, 54}}) {
        const auto bytes = apx::core::testing::ReadFile(fs::path(APX_BIN_DIR) / "sys_dbf" / name);
        ASSERT_GE(bytes.size(), 12u) << name;
        EXPECT_EQ(bytes[8] | bytes[9] << 8, header) << name;
        EXPECT_EQ(bytes[10] | bytes[11] << 8, record) << name;
    }
    StartStudy(false);
    fs::remove(Study("loc_pts.dbf"));
    CLocPtDoc* points = LocPts();  // made anew from the template
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(Keys(*points), Strings{});
    ASSERT_NE(PopPts(), nullptr);
    EXPECT_EQ(Keys(*PopPts()), (Strings{"FARMS-NORTH", "TOWN-EAST", "TOWN-WEST"}));
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

TEST_F(PointDocs, ATableOfAnotherLayoutIsRefused) {
    StartStudy(false);
    std::vector<std::string> seven = kLocFields;
    seven.push_back("EXTRA:C:1");
    fs::remove(Study("loc_pts.dbf"));
    MakeTable(Study("loc_pts.dbf"), seven, {});
    EXPECT_EQ(LocPts(), nullptr);
    EXPECT_TRUE(SawMessage("Incorrect file format for this database.")) << ::testing::PrintToString(script.Texts());
    EXPECT_TRUE(SawMessage("File read error"));

    std::vector<std::string> wide = kPopFields;
    wide[4] = "AREA:N:8:2";
    fs::remove(Study("pop_pts.dbf"));
    MakeTable(Study("pop_pts.dbf"), wide, {});
    EXPECT_EQ(PopPts(), nullptr);
    EXPECT_TRUE(SawMessage("Incorrect data type for field AREA.")) << ::testing::PrintToString(script.Texts());
}

TEST_F(PointDocs, ACategoryOutsideTheListIsReportedWhenReadNeverSavedBlank) {
    const std::vector<std::vector<std::string>> rows = {{"BAD001", "Z", "39.750000", "-98.500000", "0", "Y"},
                                                        {"SCHL01", "S", "39.766667", "-98.456645", "120", "Y"}};
    StartStudy(false);
    fs::remove(Study("loc_pts.dbf"));
    MakeTable(Study("loc_pts.dbf"), kLocFields, rows);
    const auto bytes = apx::core::testing::ReadFile(Study("loc_pts.dbf"));
    // Reported; No stops the reading and leaves the table as it is.
    script.Answer(IDNO);
    EXPECT_EQ(LocPts(), nullptr);
    EXPECT_TRUE(SawMessage("BAD001")) << ::testing::PrintToString(script.Texts());
    EXPECT_TRUE(SawMessage("CATEGORY")) << ::testing::PrintToString(script.Texts());
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_CLOSE_STUDY));
    EXPECT_EQ(apx::core::testing::ReadFile(Study("loc_pts.dbf")), bytes);

    // Yes drops the row, as the question says; what is kept keeps its category.
    ASSERT_TRUE(app.App().OpenStudy((Study("study.apx")).string()));
    script.Answer(IDYES).Answer(IDNO);
    CLocPtDoc* points = LocPts();
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(Keys(*points), Strings{"SCHL01"});
    EXPECT_EQ(Stored<CTLocPt>(*points, "SCHL01")->category, 'S');
}

TEST_F(PointDocs, UserDataPointsNearTheOriginAreMergedIn) {
    const fs::path usrData = UseOwnProgramFolder();
    MakeTable(usrData / "loc_pts.dbf", kLocFields,
              {{"NEAR", "H", "0.480000", "0.000000", "120", "Y"},
               {"FAR", "H", "0.490000", "0.000000", "0", "Y"},
               {"WEST", "S", "0.000000", "-0.480000", "50", "N"},
               {"SCHL01", "S", "0.100000", "0.100000", "0", "Y"}});
    MakeTable(usrData / "pop_pts.dbf", kPopFields,
              {{"VILLAGE", "-0.200000", "0.300000", "800", "1.500", "RES", "Y"},
               {"CITY", "-0.500000", "0.000000", "90000", "80.000", "RES", "Y"}});
    SetStudyOrigin(0.0, 0.0);
    StartStudy(false);

    CLocPtDoc* points = LocPts();
    ASSERT_NE(points, nullptr);
    ASSERT_TRUE(points->MergeUserDataRecords());
    EXPECT_EQ(Keys(*points), (Strings{"CHRC01", "HOSP01", "NEAR", "SCHL01", "WEST"}));
    const auto near = Stored<CTLocPt>(*points, "NEAR  ");
    ASSERT_NE(near, nullptr);
    EXPECT_STREQ(near->height, "    0");  // taken at ground level
    EXPECT_STREQ(near->latitude, "  0.480000");
    EXPECT_EQ(near->category, 'H');
    EXPECT_STREQ(Stored<CTLocPt>(*points, "WEST  ")->height, "    0");
    EXPECT_STREQ(Stored<CTLocPt>(*points, "SCHL01")->latitude, " 39.766667");  // the study's own
    EXPECT_NEAR(points->GetAcceptanceBox().Upper().Latitude(), 29.0 / 3440.0, 1e-12);

    CPopPtDoc* population = PopPts();
    ASSERT_NE(population, nullptr);
    ASSERT_TRUE(population->MergeUserDataRecords());
    const auto village = Stored<CTPopPt>(*population, "VILLAGE        ");
    ASSERT_NE(village, nullptr);
    EXPECT_STREQ(village->population, "  800");
    EXPECT_EQ(Stored<CTPopPt>(*population, "CITY           "), nullptr);
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());

    // The merged points are the study's own: they are written with the table.
    ASSERT_TRUE(points->OnSaveDocument(nullptr));
    EXPECT_EQ(apx::core::testing::ReadFile(usrData / "loc_pts.dbf").size(), 225u + 4u * 35u + 1u);
}

TEST_F(PointDocs, ARecordNotOfTheUserDataIsRefusedByTheMergeTest) {
    StartStudy(false);
    CLocPtDoc* points = LocPts();
    ASSERT_NE(points, nullptr);
    CTLocPt own(apx::core::kRecordUserData, true);
    EXPECT_EQ(points->ValidateRecord(&own), static_cast<unsigned>(IDS_UNRECOVERABLE_ERROR));
    CTLocPt unreadable(0x80, true);
    unreadable.latitude = "north";
    EXPECT_EQ(points->ValidateRecord(&unreadable), static_cast<unsigned>(IDS_RECORD_NOT_NEEDED));
}

}  // namespace
}  // namespace airporttest
