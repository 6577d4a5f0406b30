// The civil group percents on a copy of the demo study: the rows and their checks, the table
// read and saved through its document, and the form driven offscreen, with what flight
// makes of the saved tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/app/documents/groups_doc.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/operations/group_pct_docs.h"
#include "apx/operations/group_pct_forms.h"
#include "apx/operations/group_pct_records.h"
#include "apx/operations/tests/ops_study.h"
#include "apx/operations/tests/ops_test_rows.h"
#include "apx/operations/tests/ops_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::operations::CTGroupPct;

// Wraps opstest::MakeRow with the runway before the operation code, while MakeRow itself takes the
// code first; only the day percent is given, "100" unless a case passes another.
CTGroupPct Row(const char* group, const char* runway, char code, const char* track,
               const char* profile, const char* day = "100") {
    return opstest::MakeRow<CTGroupPct>(group, code, runway, track, profile, {.day = day});
}

// A named constant array rather than a string literal, because it is passed as a template argument
// to CaseTableStudy below.
constexpr char kGroupPctTable[] = "grp_pct.dbf";

// Binds the civil group percent document, its form, its table file and its menu command into the
// shared case-table fixture; the tests below take StartStudy, CopyStudy, OpenDoc, OpenForm and
// Table from it.
class GroupPercents : public opstest::CaseTableStudy<CGroupPctDoc, CGroupPctForm, kGroupPctTable,
                                                     ID_OPS_CIVIL_GROUP_PERCENTS> {};

TEST(GroupPctRows, KeyAndChecks) {
    // The arguments are lower case on purpose: the key below shows group, code, track and profile
    // upper-cased.
    CTGroupPct row = Row("jets", "27", 'd', "dw", "standard", "70");
    CString key;
    row.GetKey(key);
    // The key is fixed-width columns: group 12, runway 8, operation code 1, track 8, profile 8, so
    // "JETS" is followed by 8 blanks and "DW" by 6.
    EXPECT_EQ(key, CString("JETS        27      DDW      STANDARD"));
    CTGroupPct back(apx::core::kRecordUserData, false);
    // The profile column here starts with a blank; SetKey stores it as given, and only Normalize
    // moves it to the left.
    ASSERT_TRUE(back.SetKey("JETS        27      DDW       STD    ", true));
    EXPECT_EQ(back.Group(), CString("JETS"));
    EXPECT_EQ(back.profile, CString(" STD    ")) << "the profile keeps its blanks";
    back.Normalize(true);
    EXPECT_EQ(back.profile, CString("STD     "));
    // An operation code of X makes SetKey refuse the key, so the record is left unset.
    EXPECT_FALSE(back.SetKey("JETS        27      XDW      STANDARD", true));
    // The day percent is kept as text right-aligned in 6 characters: "70" becomes four blanks then
    // "70".
    EXPECT_EQ(row.day, CString("    70"));

    // Each case gives a name, a row, the expected message id and the field it flags; 3 marks the
    // operation code and 6 the day percent. OVF takes only overflights and overflights take only
    // OVF, and the day percent must lie in 0 to 100 inclusive, so 100 passes while 100.01 and -1
    // fail.
    const opstest::CheckCase<CTGroupPct> cases[] = {
        {"an overflight on OVF", Row("JETS", "OVF", 'V', "OV", "STANDARD"), 0, 0},
        {"a departure on OVF", Row("JETS", "OVF", 'D', "OV", "STANDARD"), IDS_VALUE_INVALID, 3},
        {"an overflight on a runway", Row("JETS", "27", 'V', "OV", "STANDARD"), IDS_VALUE_INVALID,
         3},
        {"an unknown operation", Row("JETS", "27", 'X', "DW", "STANDARD"), IDS_VALUE_INVALID_TYPE,
         3},
        {"a day percent of 100.01", Row("JETS", "27", 'D', "DW", "STANDARD", "100.01"),
         IDS_VALUE_ABOVE_MAXIMUM, 6},
        {"a day percent of -1", Row("JETS", "27", 'D', "DW", "STANDARD", "-1"),
         IDS_VALUE_BELOW_MINIMUM, 6},
        {"a day percent of 100", Row("JETS", "27", 'D', "DW", "STANDARD", "100"), 0, 0},
    };
    opstest::ExpectChecks(cases);
    // In list text the circuit code F reads CIR, then the profile, then the track padded to 8
    // ("TG" plus 6 blanks).
    CTGroupPct list = Row("JETS", "27", 'F', "TG", "STANDARD");
    CString text;
    list.GetComboText(text, apx::operations::kRecordListControl);
    EXPECT_EQ(text, CString("CIR-STANDARD-TG      "));
}

TEST_F(GroupPercents, RowsNeedAProfileOfTheGroupsAircraftATrackAndANewKey) {
    StartStudy();
    CGroupPctDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    // The demo table holds 6 rows, and reading it raises no message.
    EXPECT_EQ(doc->GetRecordCount(), 6) << Messages();
    EXPECT_TRUE(script.Messages().empty()) << Messages();
    // The key check does not look up the profile identifier, so NOSUCH passes. The group's
    // aircraft must have some profile of the row's operation, so touch-and-go fails with
    // IDS_NO_PROFILE. The track must exist for that runway, so DW on 09 fails with IDS_NO_TRACK. A
    // group with no aircraft skips the profile test and is stopped only by its unknown track.
    const opstest::KeyCase<CTGroupPct> cases[] = {
        {"a new row", Row("JETS", "27", 'A', "AS", "STANDARD"), 0},
        {"any profile identifier of the group's aircraft", Row("JETS", "27", 'A', "AS", "NOSUCH"),
         0},
        {"a stored row", Row("JETS", "27", 'D', "DW", "STANDARD"), IDS_DUPLICATE_KEY},
        {"no aircraft of the group has a touch-and-go profile",
         Row("JETS", "27", 'T', "DW", "STANDARD"), IDS_NO_PROFILE},
        {"a track of another runway", Row("JETS", "09", 'D', "DW", "STANDARD"), IDS_NO_TRACK},
        {"an unassigned group passes the profile test",
         Row("NOGROUP", "27", 'D', "NOPE", "STANDARD"), IDS_NO_TRACK},
    };
    opstest::ExpectKeyChecks(*doc, cases);
}

TEST_F(GroupPercents, ARowOfAnUnassignedGroupIsDroppedOnReadingButKeptInTheFile) {
    CopyStudy();
    fs::path table = Study("CASE1") / "grp_pct.dbf";
    std::vector<std::uint8_t> bytes = apx::core::testing::ReadFile(table);
    // The leading blank is the dBase deletion flag of an active record; group NOGROUP has no
    // aircraft in group.dbf, and the three 100.00 fields are the period percents.
    opstest::AppendRecord(bytes, " NOGROUP     27      DDW      STANDARD100.00100.00100.00");
    apx::core::testing::WriteFile(table, bytes);
    Start();
    // Answers yes to the next question the program asks, so that reading the table goes on.
    script.Answer(IDYES);
    CGroupPctDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_TRUE(SawMessage("No aircraft Group is associated with Aircraft ")) << Messages();
    // Still 6: the NOGROUP row was dropped when read, and the message above was shown for it.
    EXPECT_EQ(doc->GetRecordCount(), 6);
    // Reading never writes, so the file on disk keeps the appended row byte for byte.
    EXPECT_EQ(apx::core::testing::ReadFile(table), bytes) << "the file keeps the row until saved";
}

TEST_F(GroupPercents, TheDemoTablesAreSavedUnchangedAndFlightComputesTheSameOperations) {
    StartStudy();
    auto* groups = dynamic_cast<CGroupsDoc*>(
        app.App().OpenDocumentById(apx::app::kListStudy, IDR_GROUPS_TABLE));
    ASSERT_NE(groups, nullptr) << Messages();
    CGroupPctDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    CStaticDoc* airport =
        app.App().OpenDocumentByFileName(apx::app::kListStudy, "ops_aprt.dbf", "CASE1");
    ASSERT_NE(airport, nullptr) << Messages();
    EXPECT_TRUE(script.Messages().empty()) << Messages();
    // group.dbf, the group percent table and the airport operations table, dumped before the saves
    // so that each can be compared with its saved form.
    const std::vector<fs::path> tables = {Study("group.dbf"), Table(),
                                          Study("CASE1") / "ops_aprt.dbf"};
    std::vector<std::string> before;
    for (const fs::path& t : tables) before.push_back(Dump(t));
    for (CStaticDoc* d :
         {static_cast<CStaticDoc*>(groups), static_cast<CStaticDoc*>(doc), airport}) {
        // Each document is marked modified before it is saved, groups first, then the percents,
        // then the airport operations.
        d->SetModifiedTime(TRUE);
        ASSERT_TRUE(d->OnSaveDocument(nullptr)) << Messages();
    }
    // Lines are sorted before the comparison, so a save may change the row order but not any row's
    // content.
    for (std::size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(opstest::SortedLines(Dump(tables[i])), opstest::SortedLines(before[i]))
            << tables[i];

    // The saved study must still give flight the demo's operations for JETLG1.
    ExpectFlightAsOnTheDemo("JETLG1");
}

// ---- The form

TEST_F(GroupPercents, FormChangesReachFlightsOperations) {
    StartStudy();
    // Flight runs first on the untouched study so that its ops_calc.dbf is the baseline for the
    // day counts below.
    ASSERT_EQ(opstest::RunFlightO(study_), 0);
    const std::string before = Dump(Study("CASE1") / "ops_calc.dbf");
    CGroupPctForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    // Group identifiers are listed padded to 12 characters.
    EXPECT_EQ(opstest::Entries(form, CGroupPctForm::kGroupCombo),
              (std::vector<CString>{"JETS        ", "PROPS       "}));
    // Control 677 is filled with runway identifiers padded to 8; OVF comes last.
    EXPECT_EQ(opstest::Entries(form, 677).back(), CString("OVF     "));

    // Selects group JETS and the runway, finds the list row whose text matches, clicks it in
    // control 400, then commits the three period percents; the selections must come first, because
    // the list shows only that group's and runway's rows.
    auto change = [&](const char* runway, const char* row, const char* day, const char* evening,
                      const char* night) {
        fwtest::Select(form, CGroupPctForm::kGroupCombo, "JETS        ");
        fwtest::Select(form, 677, runway);
        const int at = RowOf(form, row);
        ASSERT_GE(at, 0) << row;
        fwtest::ClickRow(form, 400, at);
        opstest::CommitPeriods(form, day, evening, night);
    };
    // Day percent 70 becomes 60 for departures on 27 by DW, and on 09 by DE day 30 becomes 40, so
    // the two runways still share 100.
    change("27      ", "DEP-STANDARD-DW      ", "60", "70", "50");
    change("09      ", "DEP-STANDARD-DE      ", "40", "30", "50");
    auto* doc = static_cast<CGroupPctDoc*>(form->GetDocument());
    // Saving writes the edits to the table that flight reads below, and the dump shows them with
    // two decimals.
    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    const std::string saved = Dump(Table());
    EXPECT_NE(saved.find("JETS|27|D|DW|STANDARD|60.00|70.00|50.00"), std::string::npos) << saved;
    EXPECT_NE(saved.find("JETS|09|D|DE|STANDARD|40.00|30.00|50.00"), std::string::npos) << saved;

    // A new row offers the whole group's share.
    fwtest::Select(form, 677, "27      ");
    // The new row's day, evening and night percents start at 100.
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    for (int id :
         {CGroupPctForm::kDayEdit, CGroupPctForm::kEveningEdit, CGroupPctForm::kNightEdit}) {
        CString text;
        form->GetDlgItemText(id, text);
        EXPECT_EQ(text, CString("100")) << id;
    }
    const QString png = fwtest::SavePng(*form->GetParentFrame(), "civil_group_percents_form");
    EXPECT_FALSE(png.isEmpty());
    // The unsaved new row is reverted, so the second flight run sees only the table saved above.
    fwtest::SendCommand(ID_EDIT_REVERT_RECORD);

    ASSERT_EQ(opstest::RunFlightO(study_), 0);
    const std::string after = Dump(Study("CASE1") / "ops_calc.dbf");
    // JETLG1's departures of stage 1: 10 by day, 3 by evening, 2 by night.
    const double dayBefore27 = opstest::DayCount(before, "JETLG1|D|STANDARD|1|27|DW|");
    // With 10 day departures split 70 to 30, the baseline is 7 on 27 and 3 on 09.
    const double dayBefore09 = opstest::DayCount(before, "JETLG1|D|STANDARD|1|09|DE|");
    EXPECT_NEAR(dayBefore27, 7.0, 1e-6) << before;
    EXPECT_NEAR(dayBefore09, 3.0, 1e-6) << before;
    // After the edit the split is 60 to 40: 7 × 6/7 = 6 on 27, and below 3 × 4/3 = 4 on 09.
    EXPECT_NEAR(opstest::DayCount(after, "JETLG1|D|STANDARD|1|27|DW|"), dayBefore27 * 6 / 7, 1e-5)
        << after;
    EXPECT_NEAR(opstest::DayCount(after, "JETLG1|D|STANDARD|1|09|DE|"), dayBefore09 * 4 / 3, 1e-5)
        << after;
}

TEST_F(GroupPercents, TheGroupListFollowsTheAssignmentButTheRowsStay) {
    StartStudy();
    CGroupPctForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    // The group assignment document is opened with the percents; the form's group list is built
    // from it.
    auto* groups = CGroupPctDoc::OpenGroups();
    ASSERT_NE(groups, nullptr);
    auto* doc = static_cast<CGroupPctDoc*>(form->GetDocument());
    // As the assignment's deletion reaches the table, then leaves the assignment.
    auto unassign = [&](const char* aircraft) {
        CTGroups key(apx::core::kRecordUserData, false);
        key.SetAircraftId(aircraft);
        key.Normalize(true);
        const unsigned id = doc->DeleteRecordsWithKey(groups, &key, TRUE, nullptr);
        delete groups->GetIndex().Remove(groups->FindRecord(key.GetAircraftId()));
        return id;
    };
    // JETSM1 still belongs to JETS, so the group stays listed.
    ASSERT_EQ(unassign("JETLG1"), 0u) << Messages();
    EXPECT_EQ(opstest::Entries(form, CGroupPctForm::kGroupCombo),
              (std::vector<CString>{"JETS        ", "PROPS       "}));
    ASSERT_EQ(unassign("JETSM1"), 0u) << Messages();
    EXPECT_EQ(opstest::Entries(form, CGroupPctForm::kGroupCombo),
              (std::vector<CString>{"PROPS       "}));
    // Rows name their group and remain after the group has no aircraft left.
    EXPECT_EQ(doc->GetRecordCount(), 6) << "no row goes with its group";
}

// A stored group may hold aircraft of two kinds: the assignment reads the helicopter's row
// into the civil group as it stands, without a box, the group counting as the kind of its
// first aircraft; showing the civil group percents and saving the study keep the row.
TEST_F(GroupPercents, AStoredGroupOfTwoKindsIsShownAndSavedAsItIs) {
    CopyStudy();
    const fs::path table = Study("group.dbf");
    std::vector<std::uint8_t> bytes = apx::core::testing::ReadFile(table);
    // A helicopter row (kind code H) for HELO01 in the civil group JETS, appended as an active
    // dBase record.
    opstest::AppendRecord(bytes, " HELO01      JETS        H");
    apx::core::testing::WriteFile(table, bytes);
    Start();
    CGroupPctForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    auto* groups = CGroupPctDoc::OpenGroups();
    ASSERT_NE(groups, nullptr);
    // The demo's 4 assignments plus the appended one.
    EXPECT_EQ(groups->GetRecordCount(), 5);
    // A group takes the kind of its first aircraft in aircraft order, and HELO01 sorts before
    // JETLG1, so JETS reports kind 2.
    EXPECT_EQ(groups->GetGroupKind("JETS        "), 2) << "HELO01 comes first in aircraft order";
    EXPECT_TRUE(groups->HasAircraftKind(2));
    EXPECT_EQ(opstest::Entries(form, CGroupPctForm::kGroupCombo),
              (std::vector<CString>{"JETS        ", "PROPS       "}))
        << "listed under each kind it holds";
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    EXPECT_TRUE(script.Messages().empty()) << Messages();
    EXPECT_NE(Dump(table).find("HELO01|JETS|H"), std::string::npos) << Dump(table);
    // Saving the study leaves group.dbf byte for byte as written above, mixed row included.
    EXPECT_EQ(apx::core::testing::ReadFile(table), bytes);

    // Adding a row still keeps a group to one kind, and says which value it refuses.
    CTGroups civil(apx::core::kRecordUserData, false);
    civil.SetAircraftId("TPROP1");
    civil.SetGroupId("JETS");
    civil.SetKindCode('C');
    civil.Normalize(true);
    CTGroups key(apx::core::kRecordUserData, false);
    key.SetAircraftId("TPROP1");
    key.Normalize(true);
    // TPROP1's existing assignment is deleted first, so that the add below fails on the kind and
    // not on a duplicate key.
    ASSERT_EQ(groups->DeleteRecordsWithKey(nullptr, &key, FALSE, nullptr), 0u);
    // JETS now counts as kind 2, so a civil aircraft is refused with IDS_VALUE_INVALID_TYPE.
    EXPECT_EQ(groups->AddRecord(nullptr, &civil, FALSE, FALSE),
              static_cast<unsigned>(IDS_VALUE_INVALID_TYPE));
    // The refused kind code is shown in its field's width: "C" followed by blanks.
    EXPECT_TRUE(SawMessage("The value C  of field KIND is invalid for this type.")) << Messages();
    // No message text may keep an unfilled %s placeholder.
    for (const std::string& text : script.Texts())
        EXPECT_EQ(text.find("%s"), std::string::npos) << text;
}

// group.dbf's own changes reach the open table through the document relations.
TEST_F(GroupPercents, AssignmentChangesReachTheFormButNotTheRows) {
    StartStudy();
    CGroupPctForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    CGroupsDoc* groups = CGroupPctDoc::OpenGroups();
    ASSERT_NE(groups, nullptr);
    auto* doc = static_cast<CGroupPctDoc*>(form->GetDocument());
    // The demo table holds 4 rows for JETS.
    auto jetRows = [&] { return doc->CountRowsOf("JETS"); };
    ASSERT_EQ(jetRows(), 4);

    // JETLG1 moving to a group of its own, as the group assignment passes it on: JETS keeps
    // its rows.
    auto before = Stored<CTGroups>(*groups, "JETLG1");
    ASSERT_NE(before, nullptr);
    CTGroups after(*before);
    after.SetGroupId("HEAVY       ");
    // The percents document is told of the change, with the assignment as its source; 0 means it
    // accepted, and JETS keeps its 4 rows.
    EXPECT_EQ(doc->RenameRecordKey(groups, &after, before.get(), TRUE), 0u) << Messages();
    EXPECT_EQ(jetRows(), 4) << "rows keep the group they name";

    // Deleted in group.dbf itself: JETS keeps JETSM1, then loses it.
    ASSERT_EQ(groups->DeleteRecord(nullptr, before.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(opstest::Entries(form, CGroupPctForm::kGroupCombo),
              (std::vector<CString>{"JETS        ", "PROPS       "}));
    // JETSM1 was the last aircraft of JETS.
    auto last = Stored<CTGroups>(*groups, "JETSM1");
    ASSERT_NE(last, nullptr);
    // With JETSM1 gone JETS has no aircraft, and it leaves the group list while its rows stay.
    ASSERT_EQ(groups->DeleteRecord(nullptr, last.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(opstest::Entries(form, CGroupPctForm::kGroupCombo),
              (std::vector<CString>{"PROPS       "}));
    EXPECT_EQ(jetRows(), 4);
    EXPECT_EQ(doc->GetRecordCount(), 6);
}

}  // namespace
}  // namespace aircrafttest
