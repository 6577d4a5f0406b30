// The location- and population-point documents on a copy of the demo study: the template
// tables' sizes, a table of another layout refused, and the merge of the user-data points
// near the study origin.
#include "apx/airport/point_docs.h"

#include <gtest/gtest.h>

#include "apx/airport/point_records.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/res/ids.h"
#include "layout_test_support.h"

namespace airporttest {
namespace {

using apx::airport::CTLocPt;
using apx::airport::CTPopPt;

// The widths add up, with the one-byte deletion flag, to the record size 35 checked below: 1 + 6 +
// 1 + 10 + 11 + 5 + 1 = 35. The population list gives 1 + 15 + 10 + 11 + 5 + 8 + 3 + 1 = 54.
const std::vector<std::string> kLocFields = {"POINT:C:6",        "CATEGORY:C:1", "LATITUDE:N:10:6",
                                             "LONGITUDE:N:11:6", "HEIGHT:N:5",   "LATLONG:C:1"};
const std::vector<std::string> kPopFields = {
    "POINT:C:15", "LATITUDE:N:10:6", "LONGITUDE:N:11:6", "POPULATION:N:5",
    "AREA:N:8:3", "LAND_USE:C:3",    "LATLONG:C:1"};

// LocPts and PopPts open the study's table and cast the document. dynamic_cast yields null both
// when OpenTable gives null and when it gives a document of another class, so a refused table
// shows up as nullptr.
class PointDocs : public LayoutStudy {
protected:
    CLocPtDoc* LocPts() { return dynamic_cast<CLocPtDoc*>(OpenTable("loc_pts.dbf")); }
    CPopPtDoc* PopPts() { return dynamic_cast<CPopPtDoc*>(OpenTable("pop_pts.dbf")); }
};

TEST_F(PointDocs, TheTemplatesHaveTheLayoutsTheEnginesRead) {
    // Bytes 8–9 and 10–11 of a dBase header are the little-endian header length and record length.
    // With 32 header bytes, 32 per field descriptor and one terminator byte, six fields give 32 +
    // 6×32 + 1 = 225 and seven give 32 + 7×32 + 1 = 257.
    for (auto [name, header, record] :
         {std::tuple{"loc_pts.dbf", 225, 35}, std::tuple{"pop_pts.dbf", 257, 54}}) {
        const auto bytes = apx::core::testing::ReadFile(fs::path(APX_BIN_DIR) / "sys_dbf" / name);
        // The two length words end at byte 11, so a shorter file would make the reads below index
        // past the end.
        ASSERT_GE(bytes.size(), 12u) << name;
        EXPECT_EQ(bytes[8] | bytes[9] << 8, header) << name;
        EXPECT_EQ(bytes[10] | bytes[11] << 8, record) << name;
    }
    StartStudy(false);
    // With the study's own table removed, opening it builds a new one from the template. That
    // table holds no rows, which the empty key list shows.
    fs::remove(Study("loc_pts.dbf"));
    CLocPtDoc* points = LocPts();  // made anew from the template
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(Keys(*points), Strings{});
    ASSERT_NE(PopPts(), nullptr);
    // The population template, unlike the location one, carries rows: these three keys.
    EXPECT_EQ(Keys(*PopPts()), (Strings{"FARMS-NORTH", "TOWN-EAST", "TOWN-WEST"}));
    // Neither open, including the one that rebuilt a table, may raise any message.
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

// The field list is compared with the expected layout, and a mismatch makes the open give no
// document plus two messages.
TEST_F(PointDocs, ATableOfAnotherLayoutIsRefused) {
    StartStudy(false);
    // Six expected fields plus one extra: the count alone differs.
    std::vector<std::string> seven = kLocFields;
    seven.push_back("EXTRA:C:1");
    fs::remove(Study("loc_pts.dbf"));
    MakeTable(Study("loc_pts.dbf"), seven, {});
    EXPECT_EQ(LocPts(), nullptr);
    EXPECT_TRUE(SawMessage("Incorrect file format for this database."))
        << ::testing::PrintToString(script.Texts());
    EXPECT_TRUE(SawMessage("File read error"));

    // Same names and count, but AREA has 2 decimals instead of 3. The refusal names the field
    // whose type differs.
    std::vector<std::string> wide = kPopFields;
    wide[4] = "AREA:N:8:2";
    fs::remove(Study("pop_pts.dbf"));
    MakeTable(Study("pop_pts.dbf"), wide, {});
    EXPECT_EQ(PopPts(), nullptr);
    EXPECT_TRUE(SawMessage("Incorrect data type for field AREA."))
        << ::testing::PrintToString(script.Texts());
}

// A category letter outside the accepted list is caught as the rows are read. The user is asked
// whether to drop the row, and a declined drop leaves the file untouched.
TEST_F(PointDocs, ACategoryOutsideTheListIsReportedWhenReadNeverSavedBlank) {
    const std::vector<std::vector<std::string>> rows = {
        {"BAD001", "Z", "39.750000", "-98.500000", "0", "Y"},
        {"SCHL01", "S", "39.766667", "-98.456645", "120", "Y"}};
    StartStudy(false);
    fs::remove(Study("loc_pts.dbf"));
    MakeTable(Study("loc_pts.dbf"), kLocFields, rows);
    // The bytes are taken before the open so that, after the study is closed, the file can be
    // shown to be byte-for-byte unchanged.
    const auto bytes = apx::core::testing::ReadFile(Study("loc_pts.dbf"));
    // Reported; No stops the reading and leaves the table as it is.
    script.Answer(IDNO);
    EXPECT_EQ(LocPts(), nullptr);
    EXPECT_TRUE(SawMessage("BAD001")) << ::testing::PrintToString(script.Texts());
    EXPECT_TRUE(SawMessage("CATEGORY")) << ::testing::PrintToString(script.Texts());
    // Closing the study lets the same study be opened again below with fresh answers queued.
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_CLOSE_STUDY));
    EXPECT_EQ(apx::core::testing::ReadFile(Study("loc_pts.dbf")), bytes);

    // Yes drops the row, as the question says; what is kept keeps its category.
    ASSERT_TRUE(app.App().OpenStudy((Study("study.apx")).string()));
    // The Yes answers the question on BAD001. The No answers the question that follows the drop,
    // which the next test describes as declining a copy of the table as read.
    script.Answer(IDYES).Answer(IDNO);
    CLocPtDoc* points = LocPts();
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(Keys(*points), Strings{"SCHL01"});
    // The kept row's category stays 'S' and is not reset by the drop of its neighbour.
    EXPECT_EQ(Stored<CTLocPt>(*points, "SCHL01")->category, 'S');
}

// The texts of the refused rows, one bad value per field. No field of a point has a range
// text, so every message names the value as it stands in the row.
TEST_F(PointDocs, ARefusedRowNamesItsValue) {
    StartStudy(false);
    // Each of the first six rows breaks one field, in field order, and SCHL01 is the one row that
    // passes. The two height rows split the two kinds of failure: text that is not a number, and a
    // number out of range.
    MakeRawTable(Study("loc_pts.dbf"), kLocFields,
                 {{"CAT001", "Z", "39.750000", "-98.500000", "0", "Y"},
                  {"LAT001", "S", "95.000000", "-98.500000", "0", "Y"},
                  {"LON001", "S", "39.750000", "abc", "0", "Y"},
                  {"HGT001", "S", "39.750000", "-98.500000", "abc", "Y"},
                  {"HGT002", "S", "39.750000", "-98.500000", "70000", "Y"},
                  {"LL0001", "S", "39.750000", "-98.500000", "0", "Q"},
                  {"SCHL01", "S", "39.766667", "-98.456645", "120", "Y"}});
    // Each row's key names the field it breaks. The last row, TOWN, is the one that passes.
    MakeRawTable(Study("pop_pts.dbf"), kPopFields,
                 {{"LATITUDE", "abc", "-98.500000", "100", "1.000", "RES", "Y"},
                  {"POPULATION", "39.750000", "-98.500000", "abc", "1.000", "RES", "Y"},
                  {"FEW", "39.750000", "-98.500000", "-5", "1.000", "RES", "Y"},
                  {"AREA", "39.750000", "-98.500000", "100", "-1.000", "RES", "Y"},
                  {"SHOWN", "39.750000", "-98.500000", "100", "1.000", "RES", "Q"},
                  {"TOWN", "39.750000", "-98.500000", "100", "1.000", "RES", "Y"}});
    // Yes drops each refused row; No keeps no copy of the table as it was read.
    for (int row = 0; row < 6; ++row) script.Answer(IDYES);
    script.Answer(IDNO);
    CLocPtDoc* points = LocPts();
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(Keys(*points), Strings{"SCHL01"});
    // Five Yes answers, since the population table has five refused rows.
    for (int row = 0; row < 5; ++row) script.Answer(IDYES);
    script.Answer(IDNO);
    CPopPtDoc* population = PopPts();
    ASSERT_NE(population, nullptr);
    EXPECT_EQ(Keys(*population), Strings{"TOWN"});
    // Population keys are stored padded to the 15-character POINT width, so the expected keys are
    // padded the same way. Location keys here already fill their 6 characters.
    const auto pop = [](const std::string& key) { return key + std::string(15 - key.size(), ' '); };
    // RefusedRows lists the refusals of both reads in order. The third argument of RefusedRow is
    // the row's position counted from 1 within its own table, so the population rows start again
    // at 1.
    EXPECT_EQ(
        RefusedRows(),
        (std::vector<std::string>{
            RefusedRow("CAT001", "The value Z  of field CATEGORY is invalid for this type.", 1),
            RefusedRow("LAT001", "The numeric value of 95.000000  of field LATITUDE  is incorrect.",
                       2),
            RefusedRow("LON001", "The format of abc  of field LONGITUDE is incorrect.", 3),
            RefusedRow("HGT001", "The format of abc  of field HEIGHT is incorrect.", 4),
            RefusedRow("HGT002", "The numeric value of 70000  of field HEIGHT  is incorrect.", 5),
            RefusedRow("LL0001", "The value Q  of field LATLONG is invalid for this type.", 6),
            RefusedRow(pop("LATITUDE"), "The format of abc  of field LATITUDE is incorrect.", 1),
            RefusedRow(pop("POPULATION"), "The format of abc  of field POPULATION is incorrect.",
                       2),
            RefusedRow(pop("FEW"), "The numeric value of -5  of field POPULATION  is incorrect.",
                       3),
            RefusedRow(pop("AREA"), "The numeric value of -1.000  of field AREA  is incorrect.", 4),
            RefusedRow(pop("SHOWN"), "The value Q  of field LATLONG is invalid for this type.",
                       5)}));
}

// Location and population points from the user-data folder are merged into the study's tables, but
// only those inside the acceptance box about the study origin.
TEST_F(PointDocs, UserDataPointsNearTheOriginAreMergedIn) {
    const fs::path usrData = UseOwnProgramFolder();
    // The box half-width is 29/3440 rad = 0.483017°. NEAR at latitude 0.48° and WEST at longitude
    // −0.48° fall inside, while FAR at 0.49° falls outside. SCHL01 repeats a key the study already
    // has.
    MakeTable(usrData / "loc_pts.dbf", kLocFields,
              {{"NEAR", "H", "0.480000", "0.000000", "120", "Y"},
               {"FAR", "H", "0.490000", "0.000000", "0", "Y"},
               {"WEST", "S", "0.000000", "-0.480000", "50", "N"},
               {"SCHL01", "S", "0.100000", "0.100000", "0", "Y"}});
    // VILLAGE at (−0.2°, 0.3°) lies inside the box. CITY at latitude −0.5° lies past the 0.483017°
    // edge.
    MakeTable(usrData / "pop_pts.dbf", kPopFields,
              {{"VILLAGE", "-0.200000", "0.300000", "800", "1.500", "RES", "Y"},
               {"CITY", "-0.500000", "0.000000", "90000", "80.000", "RES", "Y"}});
    // With the origin at (0, 0), the box is centred on the equator and the half-widths above hold
    // in both directions.
    SetStudyOrigin(0.0, 0.0);
    StartStudy(false);

    CLocPtDoc* points = LocPts();
    ASSERT_NE(points, nullptr);
    ASSERT_TRUE(points->MergeUserDataRecords());
    // The study's CHRC01, HOSP01 and SCHL01 plus the two user points inside the box.
    EXPECT_EQ(Keys(*points), (Strings{"CHRC01", "HOSP01", "NEAR", "SCHL01", "WEST"}));
    const auto near = Stored<CTLocPt>(*points, "NEAR  ");
    ASSERT_NE(near, nullptr);
    // Heights of merged points are not carried over: NEAR's 120 and WEST's 50 are both stored as
    // 0.
    EXPECT_STREQ(near->height, "    0");  // taken at ground level
    EXPECT_STREQ(near->latitude, "  0.480000");
    EXPECT_EQ(near->category, 'H');
    EXPECT_STREQ(Stored<CTLocPt>(*points, "WEST  ")->height, "    0");
    // On a duplicate key the study's own row wins, keeping its latitude of 39.766667 rather than
    // the user file's 0.1.
    EXPECT_STREQ(Stored<CTLocPt>(*points, "SCHL01")->latitude, " 39.766667");  // the study's own
    // The box's upper latitude, in radians, is the 29 nmi half-width over a 3440 nmi radius.
    EXPECT_NEAR(points->GetAcceptanceBox().Upper().Latitude(), 29.0 / 3440.0, 1e-12);

    CPopPtDoc* population = PopPts();
    ASSERT_NE(population, nullptr);
    ASSERT_TRUE(population->MergeUserDataRecords());
    const auto village = Stored<CTPopPt>(*population, "VILLAGE        ");
    ASSERT_NE(village, nullptr);
    EXPECT_STREQ(village->population, "  800");
    // The population merge uses the same box, so CITY is not taken.
    EXPECT_EQ(Stored<CTPopPt>(*population, "CITY           "), nullptr);
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());

    // The merged points are the study's own: they are written with the table.
    ASSERT_TRUE(points->OnSaveDocument(nullptr));
    // After the save the user-data file still holds its four rows: 225 header bytes + 4×35 record
    // bytes + 1 end byte = 366. The merged points go to the study's table, not back to the user
    // file.
    EXPECT_EQ(apx::core::testing::ReadFile(usrData / "loc_pts.dbf").size(), 225u + 4u * 35u + 1u);
}

// ValidateRecord is the merge's test for each candidate record, and its answer depends on the
// record's flags.
TEST_F(PointDocs, ARecordNotOfTheUserDataIsRefusedByTheMergeTest) {
    StartStudy(false);
    CLocPtDoc* points = LocPts();
    ASSERT_NE(points, nullptr);
    CTLocPt own(apx::core::kRecordUserData, true);
    // A record built with kRecordUserData is answered with IDS_UNRECOVERABLE_ERROR.
    EXPECT_EQ(points->ValidateRecord(&own), static_cast<unsigned>(IDS_UNRECOVERABLE_ERROR));
    CTLocPt unreadable(0x80, true);
    unreadable.latitude = "north";
    // A record built with other flags and a latitude that is not a number is answered with
    // IDS_RECORD_NOT_NEEDED.
    EXPECT_EQ(points->ValidateRecord(&unreadable), static_cast<unsigned>(IDS_RECORD_NOT_NEEDED));
}

}  // namespace
}  // namespace airporttest
