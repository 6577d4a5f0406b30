// The military flight operations on a copy of the demo study whose military list and table
// hold the fictitious jet MILJET1 of the system data (noise identifier NMIL1, NOISEMAP
// departure and approach): the table read, checked and saved through its document, the
// related tables' changes it refuses or follows, and the form driven offscreen, with what
// flight computes from the result.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apx/aircraft/mil_acft_doc.h"
#include "apx/aircraft/mil_acft_record.h"
#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/operations/flight_ops_docs.h"
#include "apx/operations/flight_ops_forms.h"
#include "apx/operations/mil_flight_op_record.h"
#include "apx/operations/tests/ops_study.h"
#include "apx/operations/tests/ops_test_rows.h"
#include "apx/operations/tests/ops_test_support.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::core::testing::FieldSpec;
using apx::core::testing::TableSpec;
using apx::operations::CTMilFlightOp;

// Form identifier that OpenMilForm hands to OpenCaseForm to open the military flight form over the
// case's military table.
constexpr unsigned kMilitaryFlights = 33073;

// Field layout shared with the other flight tables; CopyStudyWithJet builds the case table from
// it, so the rows from Record must match this layout.
const std::vector<FieldSpec>& kFields = opstest::FlightFields();

// Builds one NOISEMAP flight record as table text for the given airplane, operation letter,
// runway, track and day count; the table rows are written from these strings.
std::string Record(const std::string& aircraft, char code, const std::string& runway, const std::string& track,
                   const std::string& day) {
    return opstest::NoisemapFlightRecord(aircraft, code, runway, track, day);
}

// Each test works on its own copied study: files are written into the copy first, then Start opens
// the application on it, and the documents and forms are reached through the OpsStudy helpers.
class MilFlightOps : public opstest::OpsStudy {
protected:
    // The copy's military list and table hold MILJET1; the case's table holds `rows`.
    void CopyStudyWithJet(const std::vector<std::string>& rows) {
        // The study is copied first so the airplane list, military list and flight table written
        // next overwrite the copy's files rather than being overwritten by it.
        CopyStudy();
        WriteAirplanes({opstest::MilitaryJet()}, "milacft.dbf");
        SetMilitaryList({"MILJET1"});
        TableSpec spec{kFields};
        spec.records = rows;
        apx::core::testing::WriteFile(Table(), apx::core::testing::MakeTable(spec));
    }
    // The files must be in place before Start, since the application reads the study when it
    // starts.
    void StartWithJet(const std::vector<std::string>& rows) {
        CopyStudyWithJet(rows);
        Start();
    }
    fs::path Table() const { return study_ / "CASE1" / "milops_flt.dbf"; }
    CMilOpsFltDoc* OpenDoc() { return OpenCaseDoc<CMilOpsFltDoc>("milops_flt.dbf"); }
    CMilFlightOpsForm* OpenMilForm() {
        return OpenCaseForm<CMilOpsFltDoc, CMilFlightOpsForm>(kMilitaryFlights);
    }
    static int RunFlightO(const fs::path& study) { return opstest::RunFlightO(study); }
    static std::vector<std::string> LinesWith(const std::string& dump, const std::string& part) {
        return opstest::LinesWith(dump, {part});
    }
    // Builds an in-memory row with one day flight; note the argument order puts the profile before
    // runway and track, unlike Record.
    static CTMilFlightOp Row(const char* aircraft, char code, const char* profile, const char* runway,
                             const char* track) {
        return opstest::MakeRow<CTMilFlightOp>(aircraft, code, runway, track, profile,
                                               {.day = "1"});
    }
};

// A departure on track DW with 2 day flights and an approach on AS with 3, both MILJET1 on runway
// 27.
const std::vector<std::string> kTwoRows = {Record("MILJET1", 'D', "27", "DW", "2.000000"),
                                           Record("MILJET1", 'A', "27", "AS", "3.000000")};

// A row naming an airplane outside the military list is refused with a nonzero result and a
// message, and the table keeps its two rows.
TEST_F(MilFlightOps, ACivilAirplanesRowIsRefusedWithTheMilitaryText) {
    StartWithJet(kTwoRows);
    CMilOpsFltDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 2) << Messages();
    EXPECT_EQ(doc->CountRowsOf("MILJET1"), 2);
    CTMilFlightOp civil = Row("JETSM1", 'D', "STANDARD", "27", "DW");
    EXPECT_NE(doc->AddRecord(nullptr, &civil, TRUE, FALSE), 0u);
    EXPECT_TRUE(SawMessage("There is no Military Airplane for this record.")) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 2);
}

TEST_F(MilFlightOps, RelatedRecordsInUseAreKeptAndRenamesReachEveryRow) {
    StartWithJet(kTwoRows);
    CMilOpsFltDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    // Message expected each time a related table's delete is refused because flight rows still
    // point at the record.
    const char* kInUse = "Operation cannot be completed because the record is in use.";

    CRwyEndDoc* ends = CRwyEndDoc::GetOpen();
    ASSERT_NE(ends, nullptr);
    // Runway ids are padded to eight characters; both rows use runway 27, so deleting that end is
    // refused.
    apx::airport::CTRwyEnd end(apx::core::kRecordUserData, false);
    end.SetKey("27      ", false);
    EXPECT_EQ(doc->DeleteRecordsWithKey(ends, &end, TRUE, nullptr), IDS_DEPENDENT_FAILED);
    EXPECT_TRUE(SawMessageUnder(kInUse, "Input error")) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 2);

    // A row on an approach track the track table no longer holds (as while it is deleted).
    CTMilFlightOp gone = Row("MILJET1", 'A', "NOISEMAP", "27", "AQ");
    // The row is inserted straight into the index, with its secondary keys updated, so it exists
    // even though the track table holds no AQ approach; the key lookups below then find it.
    CStaticDoc::CDbfObj* stored = doc->NewStoredRecord();
    stored->SetFromText(&gone);
    ASSERT_NE(doc->GetIndex().Insert(stored), nullptr);
    doc->UpdateSecondaryKeys(nullptr, &gone);
    CTrackDoc* tracks = CTrackDoc::GetOpen();
    ASSERT_NE(tracks, nullptr);
    apx::airport::CTTrack approach(apx::core::kRecordUserData, false), renamed(apx::core::kRecordUserData, false);
    approach.runway = renamed.runway = "27      ";
    approach.operation = renamed.operation = 'A';
    approach.SetTrackId("AQ      ");
    renamed.SetTrackId("AX      ");
    // Messages are counted beforehand so the check below proves the refused track delete added
    // one.
    const std::size_t shown = script.Messages().size();
    EXPECT_EQ(doc->DeleteRecordsWithKey(tracks, &approach, TRUE, nullptr), IDS_DEPENDENT_FAILED);
    EXPECT_GT(script.Messages().size(), shown);
    // A renamed track takes its rows along.
    EXPECT_EQ(doc->RenameRecordKey(tracks, &renamed, &approach, TRUE), 0u) << Messages();
    EXPECT_TRUE(doc->HasKey("MILJET1     ANOISEMAP127      AX      "));
    EXPECT_FALSE(doc->HasKey("MILJET1     ANOISEMAP127      AQ      "));

    CMilAcftDoc* airplanes = CMilAcftDoc::GetMilAcftDoc(1);
    ASSERT_NE(airplanes, nullptr);
    auto jet = Stored<apx::aircraft::CTMilAcft>(*airplanes, "MILJET1");
    ASSERT_NE(jet, nullptr);
    // Deleting the airplane is refused while its rows exist.
    EXPECT_EQ(doc->DeleteRecordsWithKey(airplanes, jet.get(), TRUE, nullptr), IDS_DEPENDENT_FAILED);
    // The airplane's new identifier, committed in its own document, reaches every row.
    jet->SetId("MILJET9");
    jet->Normalize(true);
    ASSERT_EQ(airplanes->UpdateRecord(nullptr, jet.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(doc->CountRowsOf("MILJET1"), 0);
    // Three rows: the two from the table plus the one inserted on AX, all now under MILJET9.
    EXPECT_EQ(doc->CountRowsOf("MILJET9"), 3);
    EXPECT_TRUE(doc->HasKey("MILJET9     DNOISEMAP127      DW      "));
    EXPECT_TRUE(doc->HasKey("MILJET9     ANOISEMAP127      AX      "));
    EXPECT_EQ(doc->GetRecordCount(), 3);
}

TEST_F(MilFlightOps, AProfileInUseIsKeptAndARenamedOneTakesItsRows) {
    StartWithJet(kTwoRows);
    CMilOpsFltDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    CMilProfDoc* profiles = CMilProfDoc::GetMilProfDoc(1);
    ASSERT_NE(profiles, nullptr);
    // The departure profile, fetched by its key, is the one the DW departure row uses.
    std::unique_ptr<apx::profiles::CTProfile> departure = Stored<apx::profiles::CTProfile>(*profiles, "MILJET1     DNOISEMAP1");
    ASSERT_NE(departure, nullptr);
    // What the profile document passes on while the profile is going.
    const CAPXDoc::Records going = {departure.get()};
    {
        // The scope stands for the profile document while it is changing this profile; inside it
        // the delete is still refused and both rows stay.
        CProfDoc::ChangingScope deleting(*profiles, going);
        EXPECT_EQ(doc->DeleteRecordsWithKey(profiles, departure.get(), TRUE, nullptr), IDS_DEPENDENT_FAILED);
        EXPECT_EQ(doc->GetRecordCount(), 2);

        apx::profiles::CTMilProfile same(apx::core::kRecordUserData, false), moved(apx::core::kRecordUserData, false);
        same.Copy(*departure);
        moved.Copy(*departure);
        // A rename to an identical key succeeds and leaves the row's key as it was.
        EXPECT_EQ(doc->RenameRecordKey(profiles, &same, departure.get(), TRUE), 0u);
        EXPECT_TRUE(doc->HasKey("MILJET1     DNOISEMAP127      DW      "));
        moved.profileId = "USERDEP ";
        // Changing the profile identifier to USERDEP moves the departure row to the new key.
        EXPECT_EQ(doc->RenameRecordKey(profiles, &moved, departure.get(), TRUE), 0u) << Messages();
    }
    EXPECT_TRUE(doc->HasKey("MILJET1     DUSERDEP 127      DW      "));
    EXPECT_TRUE(doc->HasKey("MILJET1     ANOISEMAP127      AS      ")) << "the approach keeps its profile";
}

TEST_F(MilFlightOps, FlightReadsTheSavedTableAsBefore) {
    CopyStudyWithJet(kTwoRows);
    // The pristine copy gets the same airplanes, study file and table but is never opened, so its
    // table is exactly as the helper wrote it.
    const fs::path pristine = app.CopyDemo("pristine");
    fs::copy_file(study_ / "milacft.dbf", pristine / "milacft.dbf", fs::copy_options::overwrite_existing);
    fs::copy_file(study_ / "study.csv", pristine / "study.csv", fs::copy_options::overwrite_existing);
    fs::copy_file(Table(), pristine / "CASE1" / "milops_flt.dbf", fs::copy_options::overwrite_existing);
    Start();
    CMilOpsFltDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    // The opened document is marked as changed and saved, so the study's table is the one the
    // document writes.
    doc->SetModifiedTime(TRUE);
    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();

    // Flight runs on both studies; their ops_calc tables must match line for line.
    ASSERT_EQ(RunFlightO(pristine), 0);
    ASSERT_EQ(RunFlightO(study_), 0);
    const std::string expected = Dump(pristine / "CASE1" / "ops_calc.dbf");
    // The expected output must name MILJET1, otherwise equal dumps would prove nothing about the
    // military rows.
    EXPECT_FALSE(LinesWith(expected, "MILJET1").empty()) << expected;
    EXPECT_EQ(Dump(study_ / "CASE1" / "ops_calc.dbf"), expected);
}

// ---- The form

TEST_F(MilFlightOps, AFlightAddedInTheFormIsSavedAndFlown) {
    // Starts from an empty military table so the added flight is the only row.
    StartWithJet({});
    CMilFlightOpsForm* form = OpenMilForm();
    ASSERT_NE(form, nullptr) << Messages();
    // The aircraft combo lists only MILJET1, padded to twelve characters.
    auto& aircraft = form->GetDlgItemAs<CComboBox>(651);
    ASSERT_EQ(aircraft.GetCount(), 1) << "only the military airplane";
    CString entry;
    aircraft.GetLBText(0, entry);
    EXPECT_STREQ(entry, "MILJET1     ");
    // Runway and operation are chosen before Add, which has to be enabled for the command to be
    // sent.
    fwtest::Select(form, 677, "27      ");
    fwtest::Select(form, 485, "DEP");
    ASSERT_TRUE(fwtest::IsEnabled(ID_EDIT_ADD_RECORD, form));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    // After Add, the profile, track and day and night counts are filled in and committed as one
    // row.
    fwtest::Select(form, 673, "NOISEMAP1");
    fwtest::Select(form, 679, "DW      ");
    fwtest::Type(form, CMilFlightOpsForm::kDayEdit, "2");
    fwtest::Type(form, CMilFlightOpsForm::kNightEdit, "0.5");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    auto* doc = static_cast<CMilOpsFltDoc*>(form->GetDocument());
    EXPECT_TRUE(doc->HasKey("MILJET1     DNOISEMAP127      DW      ")) << Messages();
    // The list shows the row as operation, profile and track; being the only row, it sits at index
    // 0.
    EXPECT_EQ(RowOf(form, "DEP-NOISEMAP1-DW      "), 0);
    // Saves a picture of the form's frame; a non-empty result shows one was produced.
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "mil_flight_ops_form").isEmpty());

    // The form's row is saved and flown so its split across sub-tracks can be checked.
    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    ASSERT_EQ(RunFlightO(study_), 0);
    const std::string calc = Dump(study_ / "CASE1" / "ops_calc.dbf");
    // DW's sub-tracks take 60, 20 and 20 percent of the 2 day and 0.5 night flights.
    const char* split[][2] = {{"1.200000", "0.300000"}, {"0.400000", "0.100000"}, {"0.400000", "0.100000"}};
    for (int sub = 0; sub < 3; ++sub) {
        // Dump fields are separated by bars; the key runs up to the sub-track number, so each
        // sub-track must match exactly one line.
        const std::string key = "MILJET1|D|NOISEMAP|1|27|DW|" + std::to_string(sub) + "|";
        const std::vector<std::string> rows = LinesWith(calc, key);
        ASSERT_EQ(rows.size(), 1u) << "sub-track " << sub << "\n" << calc;
        // The day count is checked between bars and the night count after a bar.
        EXPECT_NE(rows[0].find(std::string("|") + split[sub][0] + "|"), std::string::npos) << rows[0];
        EXPECT_NE(rows[0].find(std::string("|") + split[sub][1]), std::string::npos) << rows[0];
    }
}

// Choosing the overflight runway forces operation OVF and disables its combo. With no overflight
// profile, Add stays disabled.
TEST_F(MilFlightOps, TheOverflightRunwayLocksTheOperation) {
    StartWithJet(kTwoRows);
    CMilFlightOpsForm* form = OpenMilForm();
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::Select(form, 677, "OVF     ");
    EXPECT_EQ(Selected(form, 485), CString("OVF"));
    EXPECT_FALSE(Enabled(form, 485));
    EXPECT_EQ(form->GetDlgItemAs<CComboBox>(673).GetCount(), 0) << "MILJET1 has no overflight profile";
    EXPECT_FALSE(fwtest::IsEnabled(ID_EDIT_ADD_RECORD, form));
    // Going back to runway 27 frees the operation again.
    fwtest::Select(form, 677, "27      ");
    EXPECT_TRUE(Enabled(form, 485));
    // APP offers MILJET1's one approach profile.
    fwtest::Select(form, 485, "APP");
    EXPECT_EQ(form->GetDlgItemAs<CComboBox>(673).GetCount(), 1);
    EXPECT_EQ(form->GetDlgItemAs<CListBox>(400).GetCount(), 2) << "both rows of MILJET1 on 27";
}

}  // namespace
}  // namespace aircrafttest
