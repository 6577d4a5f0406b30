// The helicopter flight operations and group percents on a copy of the demo study: the
// rows' checks, the tables read, checked and saved through their documents, the related
// tables' changes they refuse or follow, and the forms driven offscreen as a user drives
// them, with what flight computes from the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apx/aircraft/helo_doc.h"
#include "apx/aircraft/helo_record.h"
#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/documents/group_record.h"
#include "apx/app/documents/groups_doc.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/flight_ops_docs.h"
#include "apx/operations/flight_ops_forms.h"
#include "apx/operations/group_pct_docs.h"
#include "apx/operations/group_pct_forms.h"
#include "apx/operations/group_pct_records.h"
#include "apx/operations/helo_flight_op_record.h"
#include "apx/operations/tests/ops_study.h"
#include "apx/operations/tests/ops_test_rows.h"
#include "apx/operations/tests/ops_test_support.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::operations::CTFlightOp;
using apx::operations::CTHeloOp;
using apx::operations::CTHGroupPct;

// The command id that OpenByCommand sends to open the helicopter group percents form.
constexpr UINT kHeloGroupPercentsCommand = 33084;

// Takes the profile before the helipad and the track, while MakeRow takes helipad and track first;
// stage is always '1', and the day count defaults to "1".
template <class Row>
Row FlightRow(const char* helicopter, char code, const char* profile, const char* helipad, const char* track,
              const char* day = "1") {
    return opstest::MakeRow<Row>(helicopter, code, helipad, track, profile,
                                 {.stage = '1', .day = day});
}

// Builds a helicopter group percent row with a day percent of 100.
CTHGroupPct PctRow(const char* group, const char* helipad, char code, const char* track, const char* profile) {
    return opstest::MakeRow<CTHGroupPct>(group, code, helipad, track, profile, {.day = "100"});
}

// Returns the message id and the flagged field; a row that passes is expected to give {0, 0}.
template <class Row>
std::pair<int, int> Checked(Row row) {
    int field = 0;
    const int id = row.Validate(true, &field);
    return {id, field};
}

TEST(HeloOpRows, OnlyHelicopterCodesAndOnlyOverflightsOnTheOverflightHelipad) {
    using Result = std::pair<int, int>;
    // The flight row knows both lists and leaves taxiing free of the overflight rule.
    EXPECT_EQ(Checked(FlightRow<CTFlightOp>("HELO01", 'X', "STANDARD", "OVF", "HX")), Result(0, 0));
    struct Case {
        const char* name;
        CTHeloOp row;
        Result result;
    };
    // Field 2 is the operation code and field 7 the day count. A helicopter row takes approach,
    // departure, taxiing and overflight codes; touch-and-go and circuit fail on the type, and an
    // overflight must be on OVF and only an overflight may be.
    const Case cases[] = {
        {"taxiing on the overflight helipad", FlightRow<CTHeloOp>("HELO01", 'X', "STANDARD", "OVF", "HX"), {IDS_VALUE_INVALID, 2}},
        {"an overflight on a helipad", FlightRow<CTHeloOp>("HELO01", 'V', "STANDARD", "H1", "HV"), {IDS_VALUE_INVALID, 2}},
        {"an overflight on the overflight helipad", FlightRow<CTHeloOp>("HELO01", 'V', "STANDARD", "OVF", "HV"), {0, 0}},
        {"an approach on a helipad", FlightRow<CTHeloOp>("HELO01", 'A', "STANDARD", "H1", "HA"), {0, 0}},
        {"a touch-and-go", FlightRow<CTHeloOp>("HELO01", 'T', "STANDARD", "H1", "HA"), {IDS_VALUE_INVALID_TYPE, 2}},
        {"a circuit", FlightRow<CTHeloOp>("HELO01", 'F', "STANDARD", "H1", "HA"), {IDS_VALUE_INVALID_TYPE, 2}},
        {"a short profile", FlightRow<CTHeloOp>("HELO01", 'A', "", "H1", "HA"), {0, 0}},
        {"a day count past the range", FlightRow<CTHeloOp>("HELO01", 'A', "STANDARD", "H1", "HA", "10000"), {IDS_VALUE_ABOVE_MAXIMUM, 7}},
    };
    for (const Case& c : cases) EXPECT_EQ(Checked(c.row), c.result) << c.name;

    // Key columns: helicopter 12, code 1, profile 8, stage 1, helipad 8, track 8.
    CTHeloOp row(apx::core::kRecordUserData, false);
    EXPECT_TRUE(row.SetKey("HELO01      XSTANDARD1H1      HX      ", true));
    EXPECT_FALSE(row.SetKey("HELO01      TSTANDARD1H1      HA      ", true)) << "touch-and-go is not a helicopter code";
    CTFlightOp civil(apx::core::kRecordUserData, false);
    EXPECT_TRUE(civil.SetKey("HELO01      TSTANDARD1H1      HA      ", true));

    // A helicopter row with defaults has a blank profile, stage 1 and track XXXXXXXX.
    const CTHeloOp fresh(apx::core::kRecordUserData, true);
    EXPECT_EQ(fresh.profile, CString("        ")) << "no default profile";
    EXPECT_EQ(fresh.stage, '1');
    EXPECT_EQ(fresh.track, CString("XXXXXXXX"));
    CString text;
    // Helicopter list text places the stage right after the profile, unlike the group percent
    // text.
    FlightRow<CTHeloOp>("HELO01", 'X', "STANDARD", "H1", "HX").GetComboText(text, apx::operations::kRecordListControl);
    EXPECT_EQ(text, CString("TAX-STANDARD1-HX      "));
}

TEST(HeloGroupPctRows, KeyAndChecks) {
    CTHGroupPct row(apx::core::kRecordUserData, false);
    // SetKey refuses touch-and-go here too; the key columns are group 12, helipad 8, code 1, track
    // 8, profile 8.
    EXPECT_FALSE(row.SetKey("HELOS       H1      THA      STANDARD", true));
    EXPECT_TRUE(row.SetKey("HELOS       H1      XHX      STANDARD", true));
    using Result = std::pair<int, int>;
    struct Case {
        const char* name;
        CTHGroupPct row;
        Result result;
    };
    // In this table the operation code is field 3. Taxiing on a helipad passes, and an approach on
    // OVF is invalid.
    const Case cases[] = {
        {"a touch-and-go", PctRow("HELOS", "H1", 'T', "HA", "STANDARD"), {IDS_VALUE_INVALID_TYPE, 3}},
        {"an overflight on a helipad", PctRow("HELOS", "H1", 'V', "HV", "STANDARD"), {IDS_VALUE_INVALID, 3}},
        {"an approach on the overflight helipad", PctRow("HELOS", "OVF", 'A', "HA", "STANDARD"), {IDS_VALUE_INVALID, 3}},
        {"taxiing on a helipad", PctRow("HELOS", "H1", 'X', "HX", "STANDARD"), {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Checked(c.row), c.result) << c.name;
    const CTHGroupPct fresh(apx::core::kRecordUserData, true);
    EXPECT_EQ(fresh.profile, CString("        "));
    CString text;
    PctRow("HELOS", "H1", 'D', "HD", "STANDARD").GetComboText(text, apx::operations::kRecordListControl);
    EXPECT_EQ(text, CString("DEP-STANDARD-HD      "));
}

// ---- The helicopter flights on the demo study

class HeloOps : public opstest::OpsStudy {
protected:
    fs::path Table() const { return study_ / "CASE1" / "ops_helo.dbf"; }
    // Opens the helicopter flight operations table of CASE1.
    CHOpsFltDoc* OpenDoc() { return OpenCaseDoc<CHOpsFltDoc>("ops_helo.dbf"); }
    CHeloOpsForm* OpenForm() {
        return dynamic_cast<CHeloOpsForm*>(
            OpenByCommand(ID_OPS_HELICOPTER_FLIGHTS, RUNTIME_CLASS(CHOpsFltDoc), RUNTIME_CLASS(CHeloOpsForm)));
    }
    static CTFlightOp Row(const char* helicopter, char code, const char* profile, const char* helipad,
                          const char* track) {
        return FlightRow<CTFlightOp>(helicopter, code, profile, helipad, track);
    }
    // The open track document, or null if none is open.
    CTrackDoc* Tracks() { return CTrackDoc::GetOpen(); }
    // The stored tracks of a key pattern.
    CAPXDoc::Records TracksOf(std::vector<std::unique_ptr<apx::core::CTDbfObj>>& owned, const char* pattern) {
        owned.clear();
        Tracks()->GetRecords(nullptr, owned, pattern);
        CAPXDoc::Records out;
        for (const auto& r : owned) out.push_back(r.get());
        return out;
    }
};

TEST_F(HeloOps, TheDemoTableIsSavedUnchangedAndFlightComputesTheSameOperations) {
    StartStudy();
    const std::string before = Dump(Table());
    CHOpsFltDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    // The demo table holds 4 rows, 2 of them for HELO02.
    EXPECT_EQ(doc->GetRecordCount(), 4) << Messages();
    EXPECT_TRUE(script.Messages().empty()) << Messages();
    EXPECT_EQ(doc->CountRowsOf("HELO02"), 2);

    doc->SetModifiedTime(TRUE);
    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    // The save may reorder rows but keeps each one.
    EXPECT_EQ(opstest::SortedLines(Dump(Table())), opstest::SortedLines(before));

    ExpectFlightAsOnTheDemo("HELO02");
}

TEST_F(HeloOps, RelatedRecordsInUseAreKeptAndOtherSubTracksServeTheRows) {
    StartStudy();
    CHOpsFltDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    const char* inUse = "Operation cannot be completed because the record is in use.";

    apx::airport::CTRwyEnd pad(apx::core::kRecordUserData, false);
    pad.SetKey("H1      ", false);
    // Deleting helipad H1 is refused because rows use it, and the message appears under the "Input
    // error" title.
    EXPECT_EQ(doc->DeleteRecordsWithKey(CRwyEndDoc::GetOpen(), &pad, TRUE, nullptr), IDS_DEPENDENT_FAILED);
    EXPECT_TRUE(SawMessageUnder(inUse, "Input error")) << Messages();

    // A profile that rows fly stays, as a civil one does.
    CHProfDoc* profiles = CHProfDoc::GetHProfDoc(1);
    ASSERT_NE(profiles, nullptr);
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> flown;
    ASSERT_TRUE(profiles->GetRecords(nullptr, flown, "HELO02      DSTANDARD1"));
    ASSERT_EQ(flown.size(), 1u);
    CAPXDoc::Records doomed = {flown[0].get()};
    const std::size_t shown = script.Messages().size();
    // A nonzero result means the profile was not deleted; the first new message is exactly the
    // in-use text.
    EXPECT_NE(profiles->DeleteRecords(nullptr, doomed, TRUE, TRUE), 0u);
    ASSERT_GT(script.Messages().size(), shown);
    EXPECT_EQ(script.Messages()[shown].text, inUse);
    EXPECT_TRUE(profiles->HasKey("HELO02      DSTANDARD1"));

    // HD gains a second sub-track; its first then goes without touching the rows.
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> owned;
    CAPXDoc::Records first = TracksOf(owned, "H1      DHD      0");
    ASSERT_EQ(first.size(), 1u);
    // A copy of H1's departure track HD with sub-track 1, put straight into the index through a
    // new stored record.
    auto second = std::make_unique<apx::airport::CTTrack>(*static_cast<apx::airport::CTTrack*>(first[0]));
    second->subTrack = '1';
    CStaticDoc::CDbfObj* stored = Tracks()->NewStoredRecord();
    stored->SetFromText(second.get());
    ASSERT_NE(Tracks()->GetIndex().Insert(stored), nullptr);
    // Sub-track 0 may go because sub-track 1 still serves the rows: all 4 remain, keyed as before.
    ASSERT_EQ(Tracks()->DeleteRecords(nullptr, first, TRUE, TRUE), 0u) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 4);
    EXPECT_TRUE(doc->HasKey("HELO01      DSTANDARD1H1      HD      "));
    // The last sub-track of a track in use stays.
    CAPXDoc::Records last = TracksOf(owned, "H1      DHD      1");
    ASSERT_EQ(last.size(), 1u);
    // Now the only sub-track of a track in use, sub-track 1 is refused and stays stored.
    EXPECT_NE(Tracks()->DeleteRecords(nullptr, last, TRUE, TRUE), 0u);
    EXPECT_EQ(TracksOf(owned, "H1      DHD      1").size(), 1u);
    EXPECT_EQ(doc->GetRecordCount(), 4);

    // A renamed helicopter takes its rows and their count.
    apx::aircraft::CTHelo oldId(apx::core::kRecordUserData, false), newId(apx::core::kRecordUserData, false);
    oldId.SetId("HELO01      ");
    newId.SetId("HELO09      ");
    // The helicopters document is the source. HELO01's 2 rows move to HELO09 and none keep the old
    // identifier.
    ASSERT_EQ(doc->RenameRecordKey(CHeloDoc::GetHeloDoc(1), &newId, &oldId, TRUE), 0u) << Messages();
    EXPECT_EQ(doc->CountRowsOf("HELO09"), 2);
    EXPECT_EQ(doc->CountRowsOf("HELO01"), 0);
    EXPECT_TRUE(doc->HasKey("HELO09      DSTANDARD1H1      HD      "));
}

TEST_F(HeloOps, AChangedProfileKeyReKeysItsRowsOnlyWhereTheirTracksServeTheNewOperation) {
    StartStudy();
    CHOpsFltDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    CHProfDoc* profiles = CHProfDoc::GetHProfDoc(1);
    ASSERT_NE(profiles, nullptr);

    // A new identifier: HELO02's departures follow it, HELO01's keep theirs.
    auto departure = Stored<apx::profiles::CTHProfile>(*profiles, "HELO02      DSTANDARD1");
    ASSERT_NE(departure, nullptr);
    // The profile identifier becomes QUIET; only HELO02's departure keys follow, and HELO01's
    // departure keeps STANDARD.
    departure->profileId = "QUIET   ";
    ASSERT_EQ(profiles->UpdateRecord(nullptr, departure.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_TRUE(doc->HasKey("HELO02      DQUIET   1H1      HD      "));
    EXPECT_FALSE(doc->HasKey("HELO02      DSTANDARD1H1      HD      "));
    EXPECT_TRUE(doc->HasKey("HELO01      DSTANDARD1H1      HD      "));
    EXPECT_EQ(doc->GetRecordCount(), 4);
    EXPECT_EQ(doc->CountRowsOf("HELO02"), 2);

    // An approach profile made a taxi profile: H1 has no taxi track HA, so nothing changes.
    auto approach = Stored<apx::profiles::CTHProfile>(*profiles, "HELO02      ASTANDARD1");
    ASSERT_NE(approach, nullptr);
    approach->opCode = 'X';
    // H1 has no taxi track HA, so the profile change is refused with IDS_NO_TRACKS_FOR_TYPE, and
    // neither rows nor profile change.
    EXPECT_EQ(profiles->UpdateRecord(nullptr, approach.get(), TRUE, FALSE), IDS_NO_TRACKS_FOR_TYPE);
    EXPECT_TRUE(SawMessage("No tracks for the new operation type.")) << Messages();
    EXPECT_TRUE(doc->HasKey("HELO02      ASTANDARD1H1      HA      "));
    EXPECT_TRUE(profiles->HasKey("HELO02      ASTANDARD1"));
    EXPECT_FALSE(profiles->HasKey("HELO02      XSTANDARD1"));

    // Once H1 has a taxi track HA the approaches may follow the profile to taxiing.
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> owned;
    CAPXDoc::Records approachTrack = TracksOf(owned, "H1      AHA      0");
    ASSERT_EQ(approachTrack.size(), 1u);
    // A taxi copy of the approach track HA on H1, put straight into the index.
    apx::airport::CTTrack taxiTrack(*static_cast<apx::airport::CTTrack*>(approachTrack[0]));
    taxiTrack.operation = 'X';
    CStaticDoc::CDbfObj* stored = Tracks()->NewStoredRecord();
    stored->SetFromText(&taxiTrack);
    ASSERT_NE(Tracks()->GetIndex().Insert(stored), nullptr);
    // Read again from the profile table, so the update starts from the stored row.
    approach = Stored<apx::profiles::CTHProfile>(*profiles, "HELO02      ASTANDARD1");
    ASSERT_NE(approach, nullptr);
    approach->opCode = 'X';
    ASSERT_EQ(profiles->UpdateRecord(nullptr, approach.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_TRUE(doc->HasKey("HELO02      XSTANDARD1H1      HA      "));
    EXPECT_FALSE(doc->HasKey("HELO02      ASTANDARD1H1      HA      "));
    // Only HELO02's approach row moves to taxiing; HELO01's approach flies its own profile and
    // stays.
    EXPECT_TRUE(doc->HasKey("HELO01      ASTANDARD1H1      HA      "));
}

TEST_F(HeloOps, ARetypedTrackTakesItsRowsOnlyWhenTheirHelicoptersFlyTheNewOperation) {
    StartStudy();
    CHOpsFltDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    // Neither helicopter has a taxi profile.
    auto departure = Stored<apx::airport::CTTrack>(*Tracks(), "H1      DHD      0");
    ASSERT_NE(departure, nullptr);
    departure->operation = 'X';
    // Neither helicopter has a taxi profile, so the track change is refused and both departure
    // rows and the track stay as they were.
    EXPECT_EQ(Tracks()->UpdateRecord(nullptr, departure.get(), TRUE, FALSE), IDS_OPERATION_CANNOT_COMPLETED_BECAUSE);
    EXPECT_TRUE(SawMessage("No profiles for the new operation type.")) << Messages();
    EXPECT_TRUE(doc->HasKey("HELO01      DSTANDARD1H1      HD      "));
    EXPECT_TRUE(doc->HasKey("HELO02      DSTANDARD1H1      HD      "));
    EXPECT_TRUE(Tracks()->HasKey("H1      DHD      0"));

    // Both have departure profiles: the approaches on HA become departures on it.
    auto approach = Stored<apx::airport::CTTrack>(*Tracks(), "H1      AHA      0");
    ASSERT_NE(approach, nullptr);
    approach->operation = 'D';
    // Both helicopters have STANDARD departure profiles, so both approach rows on HA become
    // departures, and the count stays 4.
    ASSERT_EQ(Tracks()->UpdateRecord(nullptr, approach.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_TRUE(doc->HasKey("HELO01      DSTANDARD1H1      HA      "));
    EXPECT_TRUE(doc->HasKey("HELO02      DSTANDARD1H1      HA      "));
    EXPECT_FALSE(doc->HasKey("HELO01      ASTANDARD1H1      HA      "));
    EXPECT_EQ(doc->GetRecordCount(), 4);
}

// ---- The form

TEST_F(HeloOps, TheFormListsHelipadsAndHelicoptersAndLocksOverflights) {
    StartStudy();
    CHeloOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    // 884 lists helipads, 871 helicopters and 485 operations; on H1 the operations are APP, DEP
    // and TAX.
    EXPECT_EQ(opstest::Entries(form, 884), (std::vector<CString>{"H1      ", "OVF     "}));
    EXPECT_EQ(opstest::Entries(form, 871), (std::vector<CString>{"HELO01      ", "HELO02      "}));
    EXPECT_EQ(opstest::Entries(form, 485), (std::vector<CString>{"APP", "DEP", "TAX"}));
    const QString png = fwtest::SavePng(*form->GetParentFrame(), "helo_flight_ops_form");
    EXPECT_FALSE(png.isEmpty());

    // Choosing OVF sets the operation to OVF and disables the operation box; back on H1 it is
    // enabled again and offers no OVF.
    fwtest::Select(form, 884, "OVF     ");
    EXPECT_EQ(Selected(form, 485), CString("OVF"));
    EXPECT_FALSE(Enabled(form, 485)) << "only the overflight can be chosen";
    fwtest::Select(form, 884, "H1      ");
    EXPECT_TRUE(Enabled(form, 485));
    const std::vector<CString> operations = opstest::Entries(form, 485);
    EXPECT_EQ(std::count(operations.begin(), operations.end(), CString("OVF")), 0);
}

TEST_F(HeloOps, ADepartureDayChangedInTheFormReachesFlight) {
    StartStudy();
    // Baseline flight run; the day departures of HELO02 on HD must be positive for the ratio below
    // to mean anything.
    ASSERT_EQ(opstest::RunFlightO(study_), 0);
    const std::string before = Dump(study_ / "CASE1" / "ops_calc.dbf");
    const double departures = opstest::DayCount(before, "HELO02|D|STANDARD|1|H1|HD|");
    const double approaches = opstest::DayCount(before, "HELO02|A|STANDARD|1|H1|HA|");
    ASSERT_GT(departures, 0.0) << before;

    CHeloOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::Select(form, 871, "HELO02      ");
    fwtest::Select(form, 884, "H1      ");
    // The form must show HELO02 on H1 before its departure row can be found by its list text.
    const int row = RowOf(form, "DEP-STANDARD1-HD      ");
    ASSERT_GE(row, 0);
    fwtest::ClickRow(form, 400, row);
    CString day;
    form->GetDlgItemText(CHeloOpsForm::kDayEdit, day);
    // The stored day count of 2 is shown with six decimals; typing 4 doubles it.
    EXPECT_STREQ(day, "2.000000");
    fwtest::Type(form, CHeloOpsForm::kDayEdit, "4");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    const QString png = fwtest::SavePng(*form->GetParentFrame(), "helo_flight_ops_form_edited");
    EXPECT_FALSE(png.isEmpty());
    ASSERT_TRUE(form->GetDocument()->OnSaveDocument(nullptr)) << Messages();

    ASSERT_EQ(opstest::RunFlightO(study_), 0);
    const std::string after = Dump(study_ / "CASE1" / "ops_calc.dbf");
    // The departures double with the day count, and the approaches, left alone, stay as they were.
    EXPECT_NEAR(opstest::DayCount(after, "HELO02|D|STANDARD|1|H1|HD|"), 2 * departures, 1e-5) << after;
    EXPECT_NEAR(opstest::DayCount(after, "HELO02|A|STANDARD|1|H1|HA|"), approaches, 1e-6) << after;
}

// ---- The helicopter group percents

class HeloGroupPct : public HeloOps {
protected:
    fs::path PctTable() const { return study_ / "CASE1" / "helo_grp_pct.dbf"; }
    // The group HELOS of both helicopters, saved in group.dbf.
    void AddHelicopterGroup() {
        auto* groups = dynamic_cast<CGroupsDoc*>(app.App().OpenDocumentById(apx::app::kListStudy, IDR_GROUPS_TABLE));
        ASSERT_NE(groups, nullptr) << Messages();
        for (const char* id : {"HELO01", "HELO02"}) {
            CTGroups row(apx::core::kRecordUserData, false);
            row.SetAircraftId(id);
            row.SetGroupId("HELOS");
            row.SetKindCode('H');
            row.Normalize(true);
            ASSERT_EQ(groups->AddRecord(nullptr, &row, FALSE, FALSE), 0u) << id << Messages();
        }
        ASSERT_TRUE(groups->OnSaveDocument(nullptr)) << Messages();
    }
    CHGroupPctForm* OpenPctForm() {
        return dynamic_cast<CHGroupPctForm*>(
            OpenByCommand(kHeloGroupPercentsCommand, RUNTIME_CLASS(CHGroupPctDoc), RUNTIME_CLASS(CHGroupPctForm)));
    }
};

TEST_F(HeloGroupPct, TheFormOffersHelicopterGroupsAndAddsCheckedRows) {
    StartStudy();
    AddHelicopterGroup();
    ASSERT_EQ(opstest::RunFlightO(study_), 0);
    const std::string before = Dump(study_ / "CASE1" / "ops_calc.dbf");
    CHGroupPctForm* form = OpenPctForm();
    ASSERT_NE(form, nullptr) << Messages();
    // Only the helicopter group is offered; the civil groups are not listed here.
    EXPECT_EQ(opstest::Entries(form, CHGroupPctForm::kGroupCombo), (std::vector<CString>{"HELOS       "}));
    EXPECT_EQ(opstest::Entries(form, 884), (std::vector<CString>{"H1      ", "OVF     "}));
    fwtest::Select(form, 884, "H1      ");
    fwtest::Select(form, 485, "DEP");
    // The profile combo lists the profile identifiers the group flies for the chosen operation,
    // here only STANDARD for DEP.
    EXPECT_EQ(opstest::Entries(form, CHGroupPctForm::kGroupProfileCombo), (std::vector<CString>{"STANDARD"}));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    CString day;
    form->GetDlgItemText(CHGroupPctForm::kDayEdit, day);
    // A new row starts with a day percent of 100.
    EXPECT_STREQ(day, "100");
    // Control 679 takes the track; committing stores the row under the key checked below.
    fwtest::Select(form, 679, "HD      ");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    auto* doc = static_cast<CHGroupPctDoc*>(form->GetDocument());
    EXPECT_TRUE(doc->HasKey("HELOS       H1      DHD      STANDARD")) << Messages();
    const QString png = fwtest::SavePng(*form->GetParentFrame(), "helo_group_pct_form");
    EXPECT_FALSE(png.isEmpty());

    // The key check here does not look up tracks: an unknown track, and a departure track used for
    // an approach, both pass. It does ask that some helicopter of the group fly the operation, so
    // the overflight fails with IDS_NO_PROFILE.
    const opstest::KeyCase<CTHGroupPct> cases[] = {
        {"any profile identifier of the group's helicopters", PctRow("HELOS", "H1", 'A', "HA", "NOSUCH"), 0},
        {"no helicopter of the group overflies", PctRow("HELOS", "OVF", 'V', "HV", "STANDARD"), IDS_NO_PROFILE},
        {"a departure track flown as an approach", PctRow("HELOS", "H1", 'A', "HD", "STANDARD"), 0},
        {"a track the study does not hold", PctRow("HELOS", "H1", 'D', "NOSUCH", "STANDARD"), 0},
        {"a stored row", PctRow("HELOS", "H1", 'D', "HD", "STANDARD"), IDS_DUPLICATE_KEY},
    };
    opstest::ExpectKeyChecks(*doc, cases);

    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    // flight reads the saved table; no airport operation names the group.
    ASSERT_EQ(opstest::RunFlightO(study_), 0);
    // No airport operation names HELOS, so flight's output matches the baseline.
    EXPECT_EQ(Dump(study_ / "CASE1" / "ops_calc.dbf"), before);
    const fs::path listing = Study("helo_grp_pct.txt");
    ASSERT_TRUE(doc->ExportToFile(listing.c_str(), 1, FALSE, nullptr)) << Messages();
    const auto text = apx::core::testing::ReadFile(listing);
    // The heading is the exported text up to the first carriage return; it must start with GRP and
    // name a PAD column, not RWY.
    const std::string heading(text.begin(), std::find(text.begin(), text.end(), '\r'));
    EXPECT_EQ(heading.rfind("GRP", 0), 0u) << heading;
    EXPECT_NE(heading.find(" PAD      "), std::string::npos) << heading;
    EXPECT_EQ(heading.find("RWY"), std::string::npos) << heading;

    // A row naming a track the study does not hold is stored, saved and read back.
    CTHGroupPct unknownTrack = PctRow("HELOS", "H1", 'A', "NOSUCH", "STANDARD");
    ASSERT_EQ(doc->AddRecord(nullptr, &unknownTrack, TRUE, FALSE), 0u) << Messages();
    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    // The document is closed and read again from the saved file; the row with the unknown track
    // comes back, and no message is shown.
    app.App().CloseDocWithDependants(doc);
    const std::size_t shown = script.Texts().size();
    doc = OpenCaseDoc<CHGroupPctDoc>("helo_grp_pct.dbf");
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_TRUE(doc->HasKey("HELOS       H1      ANOSUCH  STANDARD"));
    EXPECT_EQ(doc->GetRecordCount(), 2);
    EXPECT_EQ(script.Texts().size(), shown) << Messages();
}

TEST_F(HeloGroupPct, RenamedHelipadsAndTracksReachItsRowsAndATrackInUseStays) {
    StartStudy();
    AddHelicopterGroup();
    // The flights are not open: each change opens and closes them, and must leave the group
    // percents the user has open (and the group assignment they hang on) open.
    auto* doc = OpenCaseDoc<CHGroupPctDoc>("helo_grp_pct.dbf");
    ASSERT_NE(doc, nullptr) << Messages();
    ASSERT_NE(Tracks(), nullptr) << "opened with the group percents";
    // A departure track HQ that only the group's row flies.
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> owned;
    CAPXDoc::Records departures = TracksOf(owned, "H1      DHD      0");
    ASSERT_EQ(departures.size(), 1u);
    // A copy of the HD departure track named HQ; no flight row uses it, only the group row added
    // below.
    apx::airport::CTTrack quiet(*static_cast<apx::airport::CTTrack*>(departures[0]));
    quiet.SetTrackId("HQ      ");
    CStaticDoc::CDbfObj* stored = Tracks()->NewStoredRecord();
    stored->SetFromText(&quiet);
    ASSERT_NE(Tracks()->GetIndex().Insert(stored), nullptr);

    CTHGroupPct row = PctRow("HELOS", "H1", 'D', "HQ", "STANDARD");
    ASSERT_EQ(doc->AddRecord(nullptr, &row, TRUE, FALSE), 0u) << Messages();

    auto track = Stored<apx::airport::CTTrack>(*Tracks(), "H1      DHQ      0");
    ASSERT_NE(track, nullptr);
    CAPXDoc::Records doomed{track.get()};
    // The group row keeps HQ in use, so the delete is refused with the in-use message and the
    // track stays.
    EXPECT_NE(Tracks()->DeleteRecords(nullptr, doomed, TRUE, TRUE), 0u);
    EXPECT_TRUE(SawMessageUnder("Operation cannot be completed because the record is in use.", "Input error"))
        << Messages();
    EXPECT_TRUE(Tracks()->HasKey("H1      DHQ      0"));
    EXPECT_TRUE(doc->HasKey("HELOS       H1      DHQ      STANDARD"));

    track = Stored<apx::airport::CTTrack>(*Tracks(), "H1      DHQ      0");
    ASSERT_NE(track, nullptr);
    track->SetTrackId("HX      ");
    // Renaming the track to HX re-keys the group row to HX.
    ASSERT_EQ(Tracks()->UpdateRecord(nullptr, track.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_TRUE(doc->HasKey("HELOS       H1      DHX      STANDARD")) << Messages();

    CRwyEndDoc* ends = CRwyEndDoc::GetOpen();
    ASSERT_NE(ends, nullptr);
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> pads;
    ASSERT_TRUE(ends->GetRecords(nullptr, pads, "H1      "));
    ASSERT_EQ(pads.size(), 1u);
    // Renaming helipad H1 to H2 re-keys the group row to H2; the single row remains.
    static_cast<apx::airport::CTRwyEnd*>(pads[0].get())->AssignKey("H2      ");
    ASSERT_EQ(ends->UpdateRecord(nullptr, pads[0].get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_TRUE(doc->HasKey("HELOS       H2      DHX      STANDARD")) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 1);
}

}  // namespace
}  // namespace aircrafttest
