// The airport operations on a copy of the demo study: the rows, the table's layout check,
// the related records it will not let go, and the form driven offscreen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "apx/aircraft/helo_doc.h"
#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/app/study/study_services.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/operations/airport_ops_doc.h"
#include "apx/operations/airport_ops_form.h"
#include "apx/operations/airport_ops_record.h"
#include "apx/operations/tests/ops_study.h"
#include "apx/operations/tests/ops_test_rows.h"
#include "apx/operations/tests/ops_test_support.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::operations::CTAprtOp;

// Builds a row with the given aircraft, operation code and stage, a day count of 1, and the other
// helpers' fields null.
CTAprtOp Row(const char* aircraft, char code, char stage) {
    return opstest::MakeRow<CTAprtOp>(aircraft, code, nullptr, nullptr, nullptr,
                                      {.stage = stage, .day = "1"});
}

TEST(AirportOpRows, TaxiingAndTheCivilCodesPassAndList) {
    struct Case {
        char code;
        char stage;
        const char* list;
        int result;
    };
    // Each case pairs the list text that GetComboText gives with the Validate result. An unknown
    // code loses its operation text in the list, and a control character is refused as a stage.
    const Case cases[] = {{'X', '1', "TAX-1", 0}, {'T', '2', "TGO-2", 0}, {'D', '1', "DEP-1", 0},
                          {'Q', '1', "-1", IDS_VALUE_INVALID_TYPE}, {'D', '\x01', "DEP-\x01", IDS_VALUE_INVALID}};
    for (const Case& c : cases) {
        CTAprtOp row = Row("HELO01", c.code, c.stage);
        CString text;
        row.GetComboText(text, apx::operations::kRecordListControl);
        EXPECT_EQ(text, CString(c.list)) << c.code;
        int field = 0;
        EXPECT_EQ(row.Validate(true, &field), c.result) << c.code;
        if (c.result != 0) {
            // A bad operation code is reported on field 2 and a bad stage on field 3.
            EXPECT_EQ(field, c.result == IDS_VALUE_INVALID_TYPE ? 2 : 3) << c.code;
        }
    }
    // The counts take the operations-count format: 0 to 9999.999999.
    struct CountCase {
        const char *day, *evening, *night;
        int field;
        int result;
    };
    // Day, evening and night are fields 4, 5 and 6, and each case fails on the first bad count.
    // The last case shows that 9999.999999 is the upper bound itself.
    const CountCase counts[] = {{"x", "0", "0", 4, IDS_VALUE_BAD_FORMAT},
                                {"1", "10000", "0", 5, IDS_VALUE_ABOVE_MAXIMUM},
                                {"1", "0", "-0.5", 6, IDS_VALUE_BELOW_MINIMUM},
                                {"9999.999999", "0", "0", 0, 0}};
    for (const CountCase& c : counts) {
        CTAprtOp row = Row("JETLG1", 'D', '1');
        row.day = c.day;
        row.evening = c.evening;
        row.night = c.night;
        int field = 0;
        EXPECT_EQ(row.Validate(true, &field), c.result) << c.day << " " << c.evening << " " << c.night;
        if (c.result != 0) {
            EXPECT_EQ(field, c.field) << c.day << " " << c.evening << " " << c.night;
        }
    }

    CTAprtOp back(apx::core::kRecordUserData, false);
    // The key is the 12-character aircraft followed by the code and stage, so "X2" sets the opCode
    // to 'X' and the stage to '2'. Code 'Q' makes SetKey fail.
    EXPECT_TRUE(back.SetKey("HELO01      X2", true));
    EXPECT_EQ(back.opCode, 'X');
    EXPECT_EQ(back.stage, '2');
    EXPECT_FALSE(back.SetKey("HELO01      Q2", true));

    CTAprtOp row = Row("JETLG1", 'D', '1');
    // Counts are stored as 11-character texts with six decimals, so 0 becomes three blanks then
    // "0.000000".
    EXPECT_EQ(row.evening, CString("   0.000000"));
    CTAprtOp other = row;
    other.kind = 2;
    EXPECT_FALSE(other.IsEqual(&row)) << "the kind takes part though the table does not store it";
}

class AirportOps : public opstest::OpsStudy {
protected:
    fs::path Table() const { return study_ / "CASE1" / "ops_aprt.dbf"; }
    // A folder of the study that is no case.
    fs::path TableIn(std::size_t i) const { return study_ / ("OTHER" + std::to_string(i)); }
    // A table opened on its own through the document template, wherever it lies; the
    // study's tables it relates to must be open already.
    COpsAprtDoc* OpenTable(const fs::path& table) {
        // Opens the table through the airport-operations template. The result is null when the
        // table is refused.
        return dynamic_cast<COpsAprtDoc*>(app.OpenDocument(IDR_AIRPORT_FLIGHT_OPERATIONS, table.string().c_str()));
    }
    // The program on a study without the piston airplane that the system data holds (the
    // case's flights that name it go first), the case's table open with the study's tables
    // it relates to, and the system airplanes not open. The table in the study folder that
    // names the piston airplane is returned.
    fs::path StartWithoutPiston() {
        CopyStudy();
        const fs::path outside = study_ / "ops_aprt.dbf";
        // The piston airplane is named only in this table outside the cases, so the check of that
        // table is what has to supply it.
        WriteTable(outside, {"JETLG1      D1", "PISTN1      A1"});
        // The case's flights go first, so that removing PISTN1 is not refused as a record in use.
        fs::remove(study_ / "CASE1" / "ops_flt.dbf");
        Start();
        EXPECT_NE(Airplanes(), nullptr);
        // Exactly one airplane record is removed, leaving the study without PISTN1.
        EXPECT_EQ(StudyDoc()->RemoveAircraftRecords({"PISTN1      "}, apx::app::kListCivil), 1) << Messages();
        EXPECT_FALSE(Airplanes()->HasKey("PISTN1      "));
        EXPECT_NE(OpenDoc(), nullptr) << Messages();
        // Everything after this relies on the system airplanes being closed at the start.
        EXPECT_EQ(apx::app::FindSystemAircraftDoc(apx::app::kListCivil), nullptr);
        return outside;
    }
    // Writes an ops_aprt.dbf of one day operation per aircraft, operation and stage.
    static void WriteTable(const fs::path& table, const std::vector<std::string>& keys) {
        apx::core::testing::TableSpec spec;
        // Six fields give a record of 1 + 12 + 1 + 1 + 3 × 11 = 48 bytes.
        spec.fields = {{"ACFT", 'C', 12},   {"OP", 'C', 1},          {"STAGE", 'C', 1},
                       {"DAY", 'N', 11, 6}, {"EVENING", 'N', 11, 6}, {"NIGHT", 'N', 11, 6}};
        for (const std::string& key : keys)
            spec.records.push_back(" " + key + "   1.000000   0.000000   0.000000");
        fs::create_directories(table.parent_path());
        apx::core::testing::WriteFile(table, apx::core::testing::MakeTable(spec));
    }
    COpsAprtDoc* OpenDoc() { return OpenCaseDoc<COpsAprtDoc>("ops_aprt.dbf"); }
    CAprtOpsForm* OpenForm() {
        return OpenCaseForm<COpsAprtDoc, CAprtOpsForm>(ID_OPS_AIRPORT_OPERATIONS);
    }
    static apx::profiles::CTProfile Profile(const char* aircraft, char code, const char* id, char stage) {
        apx::profiles::CTProfile prof(apx::core::kRecordUserData, false);
        prof.SetAircraft(aircraft);
        prof.opCode = code;
        prof.profileId = id;
        prof.stage = stage;
        prof.Normalize(true);
        return prof;
    }
};

TEST_F(AirportOps, ATableOfAnotherLayoutIsRefusedAndLeftAsItIs) {
    using apx::core::testing::FieldSpec;
    using apx::core::testing::TableSpec;
    // The expected six-field layout. Each case changes one thing about it: an added field, the
    // stage type, or the day's width.
    const std::vector<FieldSpec> six = {{"ACFT", 'C', 12},   {"OP", 'C', 1},          {"STAGE", 'C', 1},
                                        {"DAY", 'N', 11, 6}, {"EVENING", 'N', 11, 6}, {"NIGHT", 'N', 11, 6}};
    const opstest::LayoutCase cases[] = {
        {"seven fields", opstest::WithExtraField(six, {"EXTRA", 'C', 2}),
         "Incorrect file format for this database."},
        {"numeric stage", opstest::WithField(six, 2, {"STAGE", 'N', 1}),
         "Incorrect data type for field STAGE."},
        {"narrow day", opstest::WithField(six, 3, {"DAY", 'N', 10, 6}),
         "Incorrect data type for field DAY."}};
    CopyStudy();
    std::vector<std::vector<std::uint8_t>> written;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The bytes are kept so the file can be compared after the open is refused.
        written.push_back(apx::core::testing::MakeTable(TableSpec{cases[i].fields}));
        fs::create_directories(TableIn(i));
        apx::core::testing::WriteFile(TableIn(i) / "ops_aprt.dbf", written.back());
    }
    Start();
    ASSERT_NE(OpenDoc(), nullptr) << Messages();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(OpenTable(TableIn(i) / "ops_aprt.dbf"), nullptr);
        EXPECT_TRUE(SawMessageUnder(cases[i].message, "File read error")) << Messages();
        // A refused table must be left byte-for-byte as it was.
        EXPECT_EQ(apx::core::testing::ReadFile(TableIn(i) / "ops_aprt.dbf"), written[i]);
    }
}

TEST_F(AirportOps, ProfilesAndAircraftInUseAreNotDeleted) {
    StartStudy();
    COpsAprtDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 4) << Messages();
    CProfDoc* profiles = CProfDoc::GetProfDoc(1);
    ASSERT_NE(profiles, nullptr);

    const apx::profiles::CTProfile used = Profile("JETLG1", 'D', "STANDARD", '1');
    // The STANDARD departure profile of JETLG1 at stage 1 is used by a row, so deleting it fails
    // with a message.
    EXPECT_EQ(doc->DeleteRecordsWithKey(profiles, &used, TRUE, nullptr), IDS_DEPENDENT_FAILED);
    EXPECT_TRUE(SawMessageUnder("Operation cannot be completed because the record is in use.", "Input error"))
        << Messages();
    const apx::profiles::CTProfile otherStage = Profile("JETLG1", 'D', "STANDARD", '2');
    // The same profile at stage 2 is used by no row, so nothing depends on it and no row is
    // removed.
    EXPECT_EQ(doc->DeleteRecordsWithKey(profiles, &otherStage, TRUE, nullptr), 0u);
    EXPECT_EQ(doc->GetRecordCount(), 4);

    CTAprtOp aircraft = Row("TPROP1", 'D', '1');
    // TPROP1 is in use by a row, so the airplane cannot be deleted.
    EXPECT_EQ(doc->DeleteRecordsWithKey(Airplanes(), &aircraft, TRUE, nullptr), IDS_DEPENDENT_FAILED);
    EXPECT_EQ(doc->GetRecordCount(), 4);

    // A helicopter's row holds its helicopter and that helicopter's profiles of the stage.
    CTAprtOp helicopterRow = Row("HELO01", 'D', '1');
    // Kind 2 marks the row as a helicopter's, which makes it depend on the helicopter and
    // helicopter-profile tables instead.
    helicopterRow.kind = 2;
    ASSERT_EQ(doc->AddRecord(nullptr, &helicopterRow, FALSE, FALSE), 0u) << Messages();
    CHeloDoc* helicopters = CHeloDoc::GetHeloDoc(1);
    CHProfDoc* heloProfiles = CHProfDoc::GetHProfDoc(1);
    ASSERT_NE(helicopters, nullptr);
    ASSERT_NE(heloProfiles, nullptr);
    apx::profiles::CTHProfile heloProfile(apx::core::kRecordUserData, false);
    heloProfile.SetAircraft("HELO01");
    heloProfile.opCode = 'D';
    heloProfile.profileId = "STANDARD";
    heloProfile.stage = '1';
    heloProfile.Normalize(true);
    EXPECT_EQ(doc->DeleteRecordsWithKey(heloProfiles, &heloProfile, TRUE, nullptr), IDS_DEPENDENT_FAILED);
    CTAprtOp helicopter = Row("HELO01", 'D', '1');
    EXPECT_EQ(doc->DeleteRecordsWithKey(helicopters, &helicopter, TRUE, nullptr),
              IDS_DEPENDENT_FAILED);
    // The added helicopter row survived both refused deletions, making five rows.
    EXPECT_EQ(doc->GetRecordCount(), 5);

    // The listing's headings stand as they are; a column is as wide as its field, or its
    // heading when asked.
    struct Column {
        int field;
        const char* heading;
        int width, widthWithHeading;
    };
    // Only the one-character OP column grows to its two-character heading when the heading counts;
    // the one-character stage heading is "S".
    const Column columns[] = {{1, "    ACFT    ", 12, 12}, {2, "OP", 1, 2},        {3, "S", 1, 1},
                              {4, "      DAY", 11, 11},    {5, "  EVENING", 11, 11}, {6, "    NIGHT", 11, 11}};
    for (const Column& c : columns) {
        CString heading;
        EXPECT_TRUE(doc->GetColumnHeading(heading, c.field, apx::app::kLayoutFixed));
        EXPECT_EQ(heading, CString(c.heading));
        EXPECT_EQ(doc->GetColumnWidth(c.field, apx::app::kLayoutFixed, FALSE), c.width) << c.heading;
        EXPECT_EQ(doc->GetColumnWidth(c.field, apx::app::kLayoutFixed, TRUE), c.widthWithHeading) << c.heading;
    }

    // No standard record is ever merged into the table, however good the row.
    CTAprtOp merged = Row("JETSM1", 'A', '1');
    // Any merged standard record is refused with this message.
    EXPECT_EQ(doc->ValidateRecord(&merged), IDS_UNRECOVERABLE_ERROR);
}

// ---- The aircraft check of a table outside the cases

constexpr const char* kPiston = "PISTN1      ";

TEST_F(AirportOps, ATableOutsideTheCasesGetsTheStudyItsMissingAirplanesFromTheSystemData) {
    const fs::path outside = StartWithoutPiston();
    ASSERT_FALSE(HasFailure());

    COpsAprtDoc* doc = OpenTable(outside);
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 2);
    EXPECT_TRUE(Airplanes()->HasKey(kPiston));
    // The system airplane table was opened only to copy PISTN1 and is closed again afterwards.
    EXPECT_EQ(apx::app::FindSystemAircraftDoc(apx::app::kListCivil), nullptr) << "opened for the copy only";
    // Supplying the missing airplane raises no message.
    EXPECT_TRUE(script.Messages().empty()) << Messages();
}

TEST_F(AirportOps, AnAirplaneNobodyHasIsRefusedOnlyInATableOutsideTheCases) {
    CopyStudy();
    const std::vector<std::string> rows = {"JETLG1      D1", "NOSUCH      D1"};
    const fs::path outside = study_ / "ops_aprt.dbf";
    // The same unknown aircraft is written both to the case's own table and to a table outside the
    // cases.
    WriteTable(Table(), rows);
    WriteTable(outside, rows);
    const std::vector<std::uint8_t> bytes = apx::core::testing::ReadFile(outside);
    Start();

    // The case's own table is read as it stands.
    COpsAprtDoc* own = OpenDoc();
    ASSERT_NE(own, nullptr) << Messages();
    EXPECT_EQ(own->GetRecordCount(), 2);
    // A case's table is not checked against the airplanes, so the unknown aircraft passes without
    // a message.
    EXPECT_TRUE(script.Messages().empty()) << Messages();

    EXPECT_EQ(OpenTable(outside), nullptr);
    EXPECT_TRUE(SawMessageUnder("There is no Civil Airplane for this record.", "Document error")) << Messages();
    EXPECT_FALSE(Airplanes()->HasKey("NOSUCH      "));
    EXPECT_EQ(apx::app::FindSystemAircraftDoc(apx::app::kListCivil), nullptr);
    // The refusal leaves the outside file unchanged.
    EXPECT_EQ(apx::core::testing::ReadFile(outside), bytes);
}

class AirportOpsWithoutSystemAirplanes : public AirportOps {
protected:
    // Clears the variable that points the program at its own folder, so it does not reach later
    // tests.
    void TearDown() override { unsetenv("APX_HOME"); }
    // A program folder of links to the build's, its system-data archive a link as well.
    fs::path OwnProgramFolder() { return apptest::UseLinkedProgramFolder(app.Home()); }
    // Rewrites the program folder's archive without one of its tables.
    void DropFromArchive(const fs::path& program, const std::string& table) {
        // The callback must find the table in the archive's list; if it is absent, the test fails
        // instead of silently rewriting.
        ASSERT_TRUE(apptest::RewriteSystemArchive(app.Home(), program, [&](const fs::path&, std::vector<std::string>& tables) {
            const auto found = std::find(tables.begin(), tables.end(), table);
            ASSERT_NE(found, tables.end()) << table;
            tables.erase(found);
        }));
    }
};

TEST_F(AirportOpsWithoutSystemAirplanes, ATableOutsideTheCasesIsReadAsItStands) {
    const fs::path program = OwnProgramFolder();
    // The study's tables the check needs are opened while the system data is whole.
    const fs::path outside = StartWithoutPiston();
    ASSERT_FALSE(HasFailure());
    // The archive loses aircraft.dbf only after the study's tables are open, so only the outside
    // table's check is affected.
    DropFromArchive(program, "aircraft.dbf");

    COpsAprtDoc* doc = OpenTable(outside);
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 2);
    // The check reports the missing server file but still opens the table, and it does not
    // complain that an airplane is missing.
    EXPECT_TRUE(SawMessageUnder("Could not open required server file (aircraft.dbf)", "Document error"))
        << Messages();
    EXPECT_FALSE(SawMessage("There is no Civil Airplane")) << Messages();
    // With no system data to copy from, PISTN1 stays missing from the study.
    EXPECT_FALSE(Airplanes()->HasKey(kPiston));
}

// ---- The form

TEST_F(AirportOps, TheFormListsTheAircraftsRowsAndPastesNothing) {
    StartStudy();
    CAprtOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    EXPECT_EQ(opstest::Entries(form, IDC_APRT_TYPE),
              (std::vector<CString>{"Civil", "Military", "Helicopter"}));
    fwtest::Select(form, CAprtOpsForm::kAircraftCombo, "JETLG1      (s)");
    // JETLG1's departure at stage 1 is row 1 of the list, and its approach is row 0.
    EXPECT_EQ(RowOf(form, "DEP-1"), 1);
    EXPECT_EQ(RowOf(form, "APP-1"), 0);
    fwtest::ClickRow(form, 400, 1);
    CString day;
    form->GetDlgItemText(CAprtOpsForm::kDayEdit, day);
    // Selecting the row fills the day edit with the count formatted to six decimals.
    EXPECT_EQ(day, CString("10.000000"));
    EXPECT_EQ(Selected(form, CAprtOpsForm::kAircraftCombo), CString("JETLG1      (s)"));
    EXPECT_EQ(Selected(form, CAprtOpsForm::kOperationCombo), CString("DEP"));
    EXPECT_EQ(Selected(form, CAprtOpsForm::kStageCombo), CString("1"));
    const QString png = fwtest::SavePng(*form->GetParentFrame(), "airport_operations_form");
    EXPECT_FALSE(png.isEmpty());

    auto* doc = static_cast<COpsAprtDoc*>(form->GetDocument());
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COPY));
    // Pasting back the copied row adds nothing, so the count stays at 4.
    fwtest::SendCommand(ID_EDIT_PASTE);
    EXPECT_EQ(doc->GetRecordCount(), 4);

    fwtest::Select(form, IDC_APRT_TYPE, "Helicopter");
    EXPECT_EQ(opstest::Entries(form, CAprtOpsForm::kAircraftCombo),
              (std::vector<CString>{"HELO01      ", "HELO02      "}));
    // Helicopters offer four operations in the operation combo.
    EXPECT_EQ(opstest::Entries(form, CAprtOpsForm::kOperationCombo).size(), 4u);
}

TEST_F(AirportOps, TheStageListLearnsOfAnAddedProfile) {
    StartStudy();
    CAprtOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::Select(form, CAprtOpsForm::kAircraftCombo, "JETSM1      (s)");
    fwtest::Select(form, CAprtOpsForm::kOperationCombo, "DEP");
    ASSERT_EQ(opstest::Entries(form, CAprtOpsForm::kStageCombo), std::vector<CString>{"1"});

    // The new profile is flagged as new user data, so AddRecord takes it in as an added record.
    apx::profiles::CTProfile longer(apx::core::kRecordUserData | apx::core::kRecordNew, false);
    longer.SetAircraft("JETSM1");
    longer.opCode = 'D';
    longer.profileId = "LONGER";
    longer.stage = '2';
    longer.weight = "80000";
    longer.Normalize(true);
    ASSERT_EQ(CProfDoc::GetProfDoc(1)->AddRecord(nullptr, &longer, TRUE, FALSE), 0u) << Messages();
    // The stages come in the order of the profiles' keys.
    std::vector<CString> stages = opstest::Entries(form, CAprtOpsForm::kStageCombo);
    // The test sorts the stages and so compares them without relying on that order.
    std::sort(stages.begin(), stages.end());
    EXPECT_EQ(stages, (std::vector<CString>{"1", "2"}));
}

TEST_F(AirportOps, ANewRowNeedsAnAircraftADayCountAndAKeyOfItsOwn) {
    StartStudy();
    CAprtOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    auto* doc = static_cast<COpsAprtDoc*>(form->GetDocument());
    fwtest::Select(form, CAprtOpsForm::kAircraftCombo, "JETSM1      (s)");
    fwtest::Select(form, CAprtOpsForm::kOperationCombo, "DEP");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    // A new row leaves the day edit blank but fills evening and night with zero.
    const std::pair<int, const char*> shown[] = {
        {CAprtOpsForm::kDayEdit, ""}, {CAprtOpsForm::kEveningEdit, "0.000000"}, {CAprtOpsForm::kNightEdit, "0.000000"}};
    for (const auto& [id, text] : shown) {
        CString edit;
        form->GetDlgItemText(id, edit);
        EXPECT_EQ(edit, CString(text)) << id;
    }
    EXPECT_EQ(Selected(form, CAprtOpsForm::kStageCombo), CString("1"));
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // An empty day count is refused on commit, and nothing is added.
    EXPECT_TRUE(SawMessage("A valid value is required in field DAY")) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 4);
    fwtest::Type(form, CAprtOpsForm::kDayEdit, "2.5");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_EQ(doc->GetRecordCount(), 5) << Messages();
    // The new row's key is the padded aircraft followed by D and 1.
    EXPECT_TRUE(doc->HasKey("JETSM1      D1"));

    // The same aircraft, operation and stage again.
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Type(form, CAprtOpsForm::kDayEdit, "1");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // A second row with the same aircraft, operation and stage is refused as a duplicate key.
    EXPECT_TRUE(SawMessage("A record with this key is already stored in the database")) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 5);
    // Reverting drops the refused row, so the type change below starts clean.
    fwtest::SendCommand(ID_EDIT_REVERT_RECORD);

    // The demo study has no military aircraft to start a row with.
    fwtest::Select(form, IDC_APRT_TYPE, "Military");
    EXPECT_TRUE(opstest::Entries(form, CAprtOpsForm::kAircraftCombo).empty());
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    // Adding with an empty military aircraft list is refused with the civil-airplane message, and
    // the count stays at 5.
    EXPECT_TRUE(SawMessageUnder("There is no Civil Airplane for this record.", "Input error")) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 5);
}

}  // namespace
}  // namespace aircrafttest
