// The study's profile tables as they are opened: their layout, reserved identifiers of user
// rows renamed and saved, and the fixed points whose thrust does not fit their airplane's
// unit reported after the open.
#include <gtest/gtest.h>

#include <filesystem>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_point_doc.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::core::testing::FieldSpec;

std::vector<FieldSpec> ProfileFields() {
    return {{"ACFT", 'C', 12}, {"OP", 'C', 1}, {"PROFILE", 'C', 8}, {"STAGE", 'C', 1}, {"WEIGHT", 'N', 7}};
}

std::vector<FieldSpec> PointFields() {
    return {{"ACFT", 'C', 12},      {"OP", 'C', 1},      {"PROFILE", 'C', 8}, {"STAGE", 'C', 1},
            {"POINT", 'N', 3},      {"DISTANCE", 'N', 10, 1}, {"ALT", 'N', 7, 1}, {"SPEED", 'N', 5, 1},
            {"THRUST", 'N', 9, 2}, {"MODE", 'C', 1}};
}

class ProfileTables : public AircraftStudy {
protected:
    // Builds the table from the column specs and the record strings and writes it into the study
    // folder under `name`, replacing the copied study's file of that name; it is called before
    // Start() so the started program finds it.
    void WriteTable(const char* name, const std::vector<FieldSpec>& fields, const std::vector<std::string>& rows) {
        apx::core::testing::TableSpec spec;
        spec.fields = fields;
        spec.records = rows;
        apx::core::testing::WriteFile(Study(name), apx::core::testing::MakeTable(spec));
    }
    // Opens the table (and any documents it depends on) through the current document list; the
    // cast gives null both when the open is refused and when the document is not a CStaticDoc.
    CStaticDoc* Open(const char* name) {
        return dynamic_cast<CStaticDoc*>(apx::app::DocumentLists::Current()->OpenDocWithParents(Study(name).string()));
    }
};

// The user row types its identifier in lower case, "standard"; it is renamed to STANDAR* in upper
// case, while the study's own ASTANDARD1 profile stays, and the rename leaves the document
// modified.
TEST_F(ProfileTables, AUserRowWithAReservedIdentifierIsRenamedAndTheTableMarkedForSaving) {
    CopyStudy();
    // The record is one leading space, then the fields at their widths: ACFT 12, OP 1, PROFILE 8,
    // STAGE 1 and WEIGHT 7 make 30 characters.
    WriteTable("profile.dbf", ProfileFields(), {" PISTN1      Astandard1   2500"});
    Start();
    auto* doc = dynamic_cast<CProfDoc*>(Open("profile.dbf"));
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_TRUE(doc->HasKey("PISTN1      ASTANDAR*1")) << Messages();
    EXPECT_TRUE(doc->HasKey("PISTN1      ASTANDARD1")) << "the standard profile keeps its name";
    EXPECT_TRUE(doc->IsModified());
}

// Two layouts are refused in turn: a THRUST column with one decimal instead of two, and then that
// table also without its last column, MODE.
TEST_F(ProfileTables, ATableOfAnotherLayoutIsNotOpened) {
    CopyStudy();
    std::vector<FieldSpec> fields = PointFields();
    // Index 8 of PointFields() is THRUST, declared as 9 wide with 2 decimals.
    fields[8].decimals = 1;
    WriteTable("prof_pts.dbf", fields, {});
    Start();
    EXPECT_EQ(Open("prof_pts.dbf"), nullptr);
    EXPECT_TRUE(SawMessage("Incorrect data type for field THRUST.")) << Messages();
    // THRUST keeps the one decimal here, so the second message is what this table, with both
    // changes, reports.
    fields.pop_back();
    WriteTable("prof_pts.dbf", fields, {});
    EXPECT_EQ(Open("prof_pts.dbf"), nullptr);
    EXPECT_TRUE(SawMessage("Incorrect file format for this database.")) << Messages();
}

TEST_F(ProfileTables, APointThrustBelowItsPoundsAirplanesLowestIsReportedAfterTheOpen) {
    CopyStudy();
    // JETLG1's noise identifier is given in pounds, from 1 lb.
    WriteTable("profile.dbf", ProfileFields(), {" JETLG1      DUSERDEP 1 300000"});
    // ACFT 12, OP 1, PROFILE 8, STAGE 1, POINT "  1", DISTANCE, ALT and SPEED, then THRUST "
    // 0.50" (9 wide, 2 decimals) and MODE 'D'; 0.50 is below the 1 lb lowest.
    const std::string row = " JETLG1      DUSERDEP 1  1       0.0    0.0 10.0     0.50D";
    WriteTable("prof_pts.dbf", PointFields(), {row});
    Start();
    // The queued answer No to the question the open raises leaves the table unopened.
    script.Answer(IDNO);
    EXPECT_EQ(Open("prof_pts.dbf"), nullptr);
    EXPECT_TRUE(SawMessage("is not compatible with the noise used by this airplane.")) << Messages();

    // With Yes and then No the table opens, the error summary is shown and the incompatible point
    // is not among the document's keys.
    script.Answer(IDYES).Answer(IDNO);
    CStaticDoc* doc = Open("prof_pts.dbf");
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_TRUE(SawMessage("There were errors reading file")) << Messages();
    EXPECT_FALSE(doc->HasKey("JETLG1      DUSERDEP 1  1"));
}

}  // namespace
}  // namespace aircrafttest
