// The civil flight operations on a copy of the demo study: the table read, checked and
// saved through its document, the related tables' changes it refuses or follows, and the
// form driven offscreen as a user drives it, with what flight computes from the result.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/acft_sub_doc.h"
#include "apx/aircraft/acft_sub_record.h"
#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/core/values/study_table_fields.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/flight_ops_docs.h"
#include "apx/operations/flight_ops_forms.h"
#include "apx/operations/tests/ops_study.h"
#include "apx/operations/tests/ops_test_rows.h"
#include "apx/operations/tests/ops_test_support.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/bars.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::operations::CTFlightOp;

// Held in a named array so the fixture template can take it as an argument; the DAY range test
// also looks up the table's form by it.
constexpr char kFlightTable[] = "ops_flt.dbf";

// Binds the civil flight document, its form, the table and the command that opens them; the static
// wrappers forward to the shared opstest helpers so tests call them unqualified.
class FlightOps : public opstest::CaseTableStudy<COpsFltDoc, CFlightOpsForm, kFlightTable,
                                                 ID_OPS_CIVIL_FLIGHTS> {
protected:
    static int RunFlightO(const fs::path& study) { return opstest::RunFlightO(study); }
    static std::vector<std::string> LinesWith(const std::string& dump,
                                              const std::vector<std::string>& parts) {
        return opstest::LinesWith(dump, parts);
    }
    static std::vector<std::string> SortedLines(const std::string& text) {
        return opstest::SortedLines(text);
    }
    // A flight row with a day count of 1; unlike a calculated row it has no sub-track, the flight
    // table having no such field.
    static CTFlightOp Row(const char* aircraft, char code, const char* profile, const char* runway,
                          const char* track) {
        return opstest::MakeRow<CTFlightOp>(aircraft, code, runway, track, profile, {.day = "1"});
    }
};

TEST_F(FlightOps, TheDemoTableIsSavedUnchangedAndFlightComputesTheSameOperations) {
    StartStudy();
    const std::string before = Dump(Table());
    // Taken before opening so the save below can be shown to rewrite the file.
    const auto written = fs::last_write_time(Table());
    COpsFltDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 13) << Messages();
    EXPECT_TRUE(script.Messages().empty()) << Messages();
    EXPECT_EQ(doc->CountRowsOf("JETSM1"), 3);
    EXPECT_EQ(doc->CountRowsOf("SUBJT1"), 2);

    // Marks the document modified so the save writes the table; a changed write time then shows
    // the file was written.
    doc->SetModifiedTime(TRUE);
    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    EXPECT_NE(fs::last_write_time(Table()), written) << "written again";
    // The same rows, now in key order.
    EXPECT_EQ(SortedLines(Dump(Table())), SortedLines(before));

    // Flight, run on the saved table, must compute JETSM1's operations as it does on the untouched
    // demo.
    ExpectFlightAsOnTheDemo("JETSM1");
}

// A table padded after its end mark, as some writers leave it, is whole: it opens with every
// row and no message, opening writes nothing, and a save writes it whole, its records and one
// end mark.
TEST_F(FlightOps, ATablePaddedAfterItsEndMarkOpensAndIsSavedWhole) {
    namespace ct = apx::core::testing;
    CopyStudy();
    std::vector<std::uint8_t> padded = ct::ReadFile(Table());
    const std::size_t whole = padded.size();
    // The copied table ends in the 0x1A end mark; one zero byte is added after it as padding.
    ASSERT_EQ(padded.back(), 0x1A);
    padded.push_back(0x00);
    ct::WriteFile(Table(), padded);
    Start();
    const std::string rows = Dump(Table());
    COpsFltDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 13);
    EXPECT_TRUE(script.Messages().empty()) << Messages();
    // Opening leaves the file byte for byte as padded, so it writes nothing back.
    EXPECT_EQ(ct::ReadFile(Table()), padded);

    doc->SetModifiedTime(TRUE);
    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    const std::vector<std::uint8_t> saved = ct::ReadFile(Table());
    // The saved file is the original size: the pad is gone and a single end mark closes it.
    EXPECT_EQ(saved.size(), whole);
    EXPECT_EQ(saved.back(), 0x1A);
    EXPECT_EQ(SortedLines(Dump(Table())), SortedLines(rows));
}

TEST_F(FlightOps, RelatedRecordsInUseAreNotDeletedAndRenamedAircraftTakeTheirRows) {
    StartStudy();
    COpsFltDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    CRwyEndDoc* ends = CRwyEndDoc::GetOpen();
    ASSERT_NE(ends, nullptr);

    // End 27 is named by demo rows, so deleting it is refused with the dependent-failure id and an
    // in-use message under an Input error caption, and no row goes.
    apx::airport::CTRwyEnd end(apx::core::kRecordUserData, false);
    end.SetKey("27      ", false);
    EXPECT_EQ(doc->DeleteRecordsWithKey(ends, &end, TRUE, nullptr), IDS_DEPENDENT_FAILED);
    ASSERT_FALSE(script.Messages().empty());
    EXPECT_EQ(script.Messages().back().text,
              "Operation cannot be completed because the record is in use.");
    EXPECT_EQ(script.Messages().back().caption.rfind("Input error", 0), 0u);
    EXPECT_EQ(doc->GetRecordCount(), 13);
    // Deleting its runway is refused the same way, and the runway and its ends stay.
    CRwyDoc* runways = CRwyDoc::GetOpen();
    ASSERT_NE(runways, nullptr);
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> found;
    ASSERT_TRUE(runways->GetRecords(nullptr, found, nullptr));
    // Collects the runways whose key starts with 09; exactly one, the runway holding end 27, must
    // be found before its delete is tried.
    CAPXDoc::Records doomed;
    for (const auto& runway : found) {
        CString key;
        runway->GetKey(key);
        if (key.Left(2) == "09") doomed.push_back(runway.get());
    }
    ASSERT_EQ(doomed.size(), 1u) << "the runway 09-27";
    const std::size_t shown = script.Messages().size();
    // A refused delete returns nonzero; the message counted from shown is the first one the delete
    // raised, and the runway table keeps every record.
    EXPECT_NE(runways->DeleteRecords(nullptr, doomed, TRUE, TRUE), 0u);
    ASSERT_GT(script.Messages().size(), shown);
    EXPECT_EQ(script.Messages()[shown].text,
              "Operation cannot be completed because the record is in use.");
    EXPECT_EQ(runways->GetRecordCount(), static_cast<int>(found.size()));
    EXPECT_TRUE(ends->HasKey("27      "));
    EXPECT_EQ(doc->GetRecordCount(), 13);
    // An end no row names goes.
    end.SetKey("H1      ", false);
    // No flight row names H1, so the call returns 0 and the flight table keeps its 13 rows.
    EXPECT_EQ(doc->DeleteRecordsWithKey(ends, &end, TRUE, nullptr), 0u);
    EXPECT_EQ(doc->GetRecordCount(), 13);

    CAcftDoc* airplanes = Airplanes();
    ASSERT_NE(airplanes, nullptr);
    apx::aircraft::CTAcft oldId(apx::core::kRecordUserData, false),
        newId(apx::core::kRecordUserData, false);
    // Renaming JETSM1 to JETNEW rewrites the aircraft of its 3 rows: the 38-character key of
    // aircraft, code, profile, stage, runway and track changes only in its first 12.
    oldId.SetId("JETSM1      ");
    newId.SetId("JETNEW      ");
    ASSERT_EQ(doc->RenameRecordKey(airplanes, &newId, &oldId, TRUE), 0u) << Messages();
    EXPECT_EQ(doc->CountRowsOf("JETSM1"), 0);
    EXPECT_EQ(doc->CountRowsOf("JETNEW"), 3);
    EXPECT_TRUE(doc->HasKey("JETNEW      DSTANDARD109      DE      "));
    EXPECT_FALSE(doc->HasKey("JETSM1      DSTANDARD109      DE      "));
    EXPECT_EQ(doc->GetRecordCount(), 13);
    // Deleting an aircraft that rows name is refused too.
    EXPECT_EQ(doc->DeleteRecordsWithKey(airplanes, &newId, TRUE, nullptr), IDS_DEPENDENT_FAILED);
    EXPECT_EQ(doc->CountRowsOf("JETNEW"), 3);
}

TEST_F(FlightOps, ARetypedTouchAndGoTrackTakesItsRowsUnlessCircuitsFlyIt) {
    StartStudy();
    COpsFltDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    CTrackDoc* tracks = CTrackDoc::GetOpen();
    ASSERT_NE(tracks, nullptr);
    // Rows of a touch-and-go track the track table does not hold (any more).
    auto store = [&](char code) {
        // Stores the row straight into the document's index; the pointer Insert returns is the
        // stored row, kept for the circuit so it can be removed later.
        CTFlightOp row = Row("JETSM1", code, "STANDARD", "27", "TG");
        CStaticDoc::CDbfObj* stored = doc->NewStoredRecord();
        stored->SetFromText(&row);
        return doc->GetIndex().Insert(stored);
    };
    ASSERT_NE(store('T'), nullptr);
    CStaticDoc::CDbfObj* circuit = store('F');
    ASSERT_NE(circuit, nullptr);
    // Tracks keyed like the rows, runway 27 and id TG, differing only in operation, serve as the
    // old and new versions in a rename.
    auto track = [](char code) {
        apx::airport::CTTrack t(apx::core::kRecordUserData, false);
        t.runway = "27      ";
        t.operation = code;
        t.SetTrackId("TG      ");
        return t;
    };
    const apx::airport::CTTrack touchAndGo = track('T'), departure = track('D'),
                                overflight = track('V');

    // Retyping the track from touch-and-go to departure is refused while the F row still flies it,
    // and the T row keeps its key.
    EXPECT_EQ(doc->RenameRecordKey(tracks, &departure, &touchAndGo, TRUE), IDS_DEPENDENT_FAILED);
    EXPECT_EQ(script.Messages().back().text,
              "Operation cannot be completed because the record is in use.");
    EXPECT_TRUE(doc->HasKey("JETSM1      TSTANDARD127      TG      "));

    // Remove hands the circuit row back and the test deletes it, leaving only the T row on the
    // track.
    delete doc->GetIndex().Remove(circuit);
    // JETSM1 has no overflight profile.
    EXPECT_EQ(doc->RenameRecordKey(tracks, &overflight, &touchAndGo, TRUE),
              IDS_OPERATION_CANNOT_COMPLETED_BECAUSE);
    EXPECT_EQ(script.Messages().back().text, "No profiles for the new operation type.");
    EXPECT_TRUE(doc->HasKey("JETSM1      TSTANDARD127      TG      "));

    // With the circuit gone and a STANDARD1 departure profile for JETSM1, the rename moves the T
    // row to code D, keeping its profile, runway and track.
    EXPECT_EQ(doc->RenameRecordKey(tracks, &departure, &touchAndGo, TRUE), 0u) << Messages();
    EXPECT_FALSE(doc->HasKey("JETSM1      TSTANDARD127      TG      "));
    EXPECT_TRUE(doc->HasKey("JETSM1      DSTANDARD127      TG      "));
}

// ---- The form

class FlightOpsForm : public FlightOps {
protected:
    static CString Selected(CWnd* form, int id) { return AircraftStudy::Selected(form, id); }
    static std::vector<CString> Entries(CWnd* form, int id) { return opstest::Entries(form, id); }
    // The aircraft, runway end and operation picked as a user picks them.
    static void Show(CWnd* form, const char* aircraft, const char* runway, const char* operation) {
        // Picked in this order because the operation list depends on the runway, which for OVF
        // fixes the operation and disables the list.
        fwtest::Select(form, 651, aircraft);
        fwtest::Select(form, 677, runway);
        fwtest::Select(form, 485, operation);
    }
    // Exact text match, trailing spaces included.
    static bool Has(const std::vector<CString>& entries, const char* text) {
        for (const CString& e : entries)
            if (e == text) return true;
        return false;
    }
    // A profile key replaced in the document's views, and what the form's profile list then shows.
    struct KeyCase {
        const char* oldKey;
        const char* newKey;
        const char* absent;
        const char* listed;
        // The entry count the list must hold after the change; absent and listed may be null to
        // skip their checks.
        std::size_t count;
    };
    // For each case the document passes the old and new key, null for an added or removed one, to
    // its views' list 673, then the list's size, an entry that must be gone and one that must be
    // there are checked; SCOPED_TRACE labels failures with the keys, a dash for null.
    static void ReplaceKeys(COpsFltDoc* doc, CWnd* form, const std::vector<KeyCase>& cases) {
        for (const KeyCase& c : cases) {
            SCOPED_TRACE(std::string(c.oldKey ? c.oldKey : "-") + " -> " +
                         (c.newKey ? c.newKey : "-"));
            EXPECT_TRUE(doc->ReplaceComboStringInViews(673, c.oldKey, c.newKey));
            const std::vector<CString> entries = Entries(form, 673);
            EXPECT_EQ(entries.size(), c.count);
            if (c.absent != nullptr) {
                EXPECT_FALSE(Has(entries, c.absent));
            }
            if (c.listed != nullptr) {
                EXPECT_TRUE(Has(entries, c.listed));
            }
        }
    }
};

TEST_F(FlightOpsForm, AnAddedFlightIsSavedAndFlownOnItsSubTracks) {
    StartStudy();
    CFlightOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    Show(form, "JETSM1      (s)", "27      ", "DEP");
    ASSERT_TRUE(fwtest::IsEnabled(ID_EDIT_ADD_RECORD, form));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    EXPECT_EQ(Selected(form, 651), CString("JETSM1      (s)"));
    fwtest::Select(form, 673, "STANDARD1");
    fwtest::Select(form, 679, "DW      ");
    CString day;
    form->GetDlgItemText(CFlightOpsForm::kDayEdit, day);
    EXPECT_STREQ(day, "") << "a new row's day count must be typed";
    fwtest::Type(form, CFlightOpsForm::kDayEdit, "1.5");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    auto* doc = static_cast<COpsFltDoc*>(form->GetDocument());
    EXPECT_TRUE(doc->HasKey("JETSM1      DSTANDARD127      DW      ")) << Messages();
    // The list holds JETSM1's POINTS  1 departure on DW before the new STANDARD1 row.
    EXPECT_EQ(RowOf(form, "DEP-POINTS  1-DW      "), 0);
    EXPECT_EQ(RowOf(form, "DEP-STANDARD1-DW      "), 1);
    // Saves a picture of the form's frame; only a non-empty path is checked.
    const QString png = fwtest::SavePng(*form->GetParentFrame(), "civil_flight_ops_form");
    EXPECT_FALSE(png.isEmpty());

    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    ASSERT_EQ(RunFlightO(study_), 0);
    const std::string calc = Dump(study_ / "CASE1" / "ops_calc.dbf");
    // Flight splits the 1.5 day operations over sub-tracks 0, 1 and 2 as 0.9, 0.3 and 0.3, that is
    // 60, 20 and 20 percent, under group JETS; each row must appear exactly once in the dump, its
    // fields joined by bars.
    const char* days[] = {"0.900000", "0.300000", "0.300000"};
    for (int sub = 0; sub < 3; ++sub) {
        const std::string row =
            "JETSM1|D|STANDARD|1|27|DW|" + std::to_string(sub) + "|JETS|" + days[sub] + "|";
        const std::vector<std::string> rows = LinesWith(calc, {row});
        EXPECT_EQ(rows.size(), 1u) << "sub-track " << sub << "\n" << calc;
    }
}

// A day count of -999.999999, which the flight engine refuses, is refused by the form by the
// same range: the one both take from the count's field format.
TEST_F(FlightOpsForm, ADayCountTheEnginesRefuseIsRefusedByTheSameRange) {
    // Field 7 of the flight table's form is DAY; its single real format gives the range text in
    // the expected message, and its ranges must already refuse -999.999999.
    const apx::core::StudyTableField* day = apx::core::FindStudyTableForm(kFlightTable)->Field(7);
    ASSERT_NE(day, nullptr);
    ASSERT_EQ(day->formats.size(), 1u);
    const auto& format = dynamic_cast<const apx::core::RealFieldFormat&>(*day->formats[0]);
    ASSERT_TRUE(apx::core::OutsideStudyRanges("DAY", -999.999999, day->ranges));
    StartStudy();
    CFlightOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    Show(form, "JETSM1      (s)", "27      ", "DEP");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Select(form, 673, "STANDARD1");
    fwtest::Select(form, 679, "DW      ");
    fwtest::Type(form, CFlightOpsForm::kDayEdit, "-999.999999");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // Matched verbatim, double spaces included, with the range text built from the same format.
    EXPECT_TRUE(SawMessage("The numeric value of  field DAY  should be between " +
                           apx::core::RangeText(format, false).str() + "."))
        << Messages();
    auto* doc = static_cast<COpsFltDoc*>(form->GetDocument());
    // The refused row is not stored.
    EXPECT_FALSE(doc->HasKey("JETSM1      DSTANDARD127      DW      "));
}

// A new flight's row in the list reads as the record the form shows (its profile and track,
// not a blank record's); a track picked from the dropped list and the toolbar's Commit store
// the flight as the Edit menu's Commit Record does.
TEST_F(FlightOpsForm, ANewFlightsRowShowsItsValuesAndTheToolbarCommitsAPickedTrack) {
    StartStudy();
    CFlightOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    Show(form, "JETSM1      (s)", "27      ", "APP");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    // The new approach row takes AE as its track, and the list's current row already reads APP,
    // STANDARD1 and that track.
    const CString track = Selected(form, CFlightOpsForm::kTrackCombo);
    EXPECT_STREQ(track, "AE      ");
    EXPECT_EQ(fwtest::ListRows(
                  form, CAPXFormView::kRecordList)[static_cast<size_t>(form->GetCurrentRow())],
              "APP-STANDARD1-" + track.str());

    // The user drops the track list down and clicks AS in it.
    auto* combo =
        qobject_cast<QComboBox*>(form->GetDlgItem(CFlightOpsForm::kTrackCombo)->GetWidget());
    ASSERT_NE(combo, nullptr);
    const int as = combo->findText("AS      ");
    ASSERT_GE(as, 0);
    // Opening the popup and processing events lets its view lay out, so the click lands on the
    // centre of AS's rectangle; the second pass delivers the pick to the form.
    combo->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = combo->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(as, 0)).center());
    QApplication::processEvents();
    EXPECT_STREQ(Selected(form, CFlightOpsForm::kTrackCombo), "AS      ");
    fwtest::Type(form, CFlightOpsForm::kDayEdit, "2");
    fwtest::RunIdle();
    // Commit is enabled once the day is typed and an idle pass has run.
    QAction* commit = app.MainFrame()->GetToolBar()->GetAction(ID_EDIT_COMMIT_RECORD);
    ASSERT_NE(commit, nullptr);
    EXPECT_TRUE(commit->isEnabled());
    // Whatever state an idle pass left on the button, the pointer reaching it shows the
    // command's own, as opening the Edit menu does for its item.
    commit->setEnabled(false);
    QWidget* button = app.MainFrame()->GetToolBar()->GetBar()->widgetForAction(commit);
    QTest::mouseMove(button);
    QApplication::processEvents();
    EXPECT_TRUE(commit->isEnabled());
    // Clicking the button stores the row with track AS and leaves the form on a stored record, not
    // a new one.
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    auto* doc = static_cast<COpsFltDoc*>(form->GetDocument());
    EXPECT_TRUE(doc->HasKey("JETSM1      ASTANDARD127      AS      ")) << Messages();
    EXPECT_FALSE(form->IsCurrentRecordNew());
    EXPECT_EQ(fwtest::ListRows(
                  form, CAPXFormView::kRecordList)[static_cast<size_t>(form->GetCurrentRow())],
              "APP-STANDARD1-AS      ");
    EXPECT_TRUE(script.Messages().empty()) << Messages();
}

TEST_F(FlightOpsForm, PickListsFollowTheAircraftRunwayAndOperation) {
    StartStudy();
    CFlightOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    const std::vector<CString> runways = Entries(form, 677);
    ASSERT_FALSE(runways.empty());
    EXPECT_EQ(runways.back(), CString("OVF     ")) << "the overflight runway is last";
    EXPECT_FALSE(Has(runways, "H1      ")) << "helipads are no runway ends";

    fwtest::Select(form, 651, "JETSM1      (s)");
    // Picking OVF forces the operation to OVF and disables the list; a real end re-enables it with
    // four operations, OVF not among them.
    fwtest::Select(form, 677, "OVF     ");
    EXPECT_EQ(Selected(form, 485), CString("OVF"));
    EXPECT_FALSE(AircraftStudy::Enabled(form, 485));
    fwtest::Select(form, 677, "27      ");
    EXPECT_FALSE(Has(Entries(form, 485), "OVF"));
    EXPECT_TRUE(AircraftStudy::Enabled(form, 485));
    EXPECT_EQ(Entries(form, 485).size(), 4u);

    // No touch-and-go track anywhere: nothing to add.
    fwtest::Select(form, 485, "TGO");
    EXPECT_TRUE(Entries(form, 679).empty());
    EXPECT_FALSE(fwtest::IsEnabled(ID_EDIT_ADD_RECORD, form));
    // Approaches from 27 have the tracks AE and AS, so a row can be added again.
    fwtest::Select(form, 485, "APP");
    EXPECT_EQ(Entries(form, 679), (std::vector<CString>{"AE      ", "AS      "}));
    EXPECT_TRUE(fwtest::IsEnabled(ID_EDIT_ADD_RECORD, form));

    // A substitution offers the profiles of all its aircraft, each once.
    CString substitution;
    for (const CString& entry : Entries(form, 651))
        if (entry.Left(6) == "SUBJT1") substitution = entry;
    ASSERT_FALSE(substitution.IsEmpty()) << "the demo's substitution is offered";
    fwtest::Select(form, 651, substitution);
    fwtest::Select(form, 485, "DEP");
    // The union of JETLG1's STANDARD1 and STANDARD2 and JETSM1's STANDARD1 and POINTS  1, with
    // STANDARD1 listed once.
    EXPECT_EQ(Entries(form, 673), (std::vector<CString>{"STANDARD1", "STANDARD2", "POINTS  1"}));
}

TEST_F(FlightOpsForm, ASubstitutionIsListedWithItsFirstAircraftAndFlownAsItsMix) {
    CopyStudy();
    // Only the substitution's row: flight's output then holds its mix alone.
    apx::core::testing::TableSpec empty;
    // The flight table's nine fields, with no sub-track or group; writing it with no rows leaves
    // the substitution's added row the only one.
    empty.fields = {{"ACFT", 'C', 12},   {"OP", 'C', 1},          {"PROFILE", 'C', 8},
                    {"STAGE", 'C', 1},   {"RWY", 'C', 8},         {"TRACK", 'C', 8},
                    {"DAY", 'N', 11, 6}, {"EVENING", 'N', 11, 6}, {"NIGHT", 'N', 11, 6}};
    apx::core::testing::WriteFile(Table(), apx::core::testing::MakeTable(empty));
    Start();
    CFlightOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    const std::vector<CString> aircraft = Entries(form, 651);
    EXPECT_TRUE(Has(aircraft, "JETLG1      (s)")) << "civil airplanes carry their mark";
    EXPECT_TRUE(Has(aircraft, "SUBJT1       (JETLG1)"))
        << "a substitution shows its first aircraft";
    Show(form, "SUBJT1       (JETLG1)", "27      ", "DEP");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Select(form, 673, "STANDARD1");
    fwtest::Select(form, 679, "DN      ");
    opstest::CommitPeriods(form, "10", "5", "1");
    auto* doc = static_cast<COpsFltDoc*>(form->GetDocument());
    EXPECT_TRUE(doc->HasKey("SUBJT1      DSTANDARD127      DN      ")) << Messages();
    EXPECT_EQ(Selected(form, 651), CString("SUBJT1       (JETLG1)"))
        << "the row's aircraft stays selected";

    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    ASSERT_EQ(RunFlightO(study_), 0);
    // SUBJT1 flies JETLG1 40 % and JETSM1 60 % of its operations.
    const std::string calc = Dump(study_ / "CASE1" / "ops_calc.dbf");
    // Each airplane takes its share of every period: 40 % of 10, 5 and 1 is 4, 2 and 0.4 for
    // JETLG1, and 60 % is 6, 3 and 0.6 for JETSM1, on sub-track 0 under group JETS.
    EXPECT_EQ(
        LinesWith(calc, {"JETLG1|D|STANDARD|1|27|DN|0|JETS|4.000000|2.000000|0.400000"}).size(), 1u)
        << calc;
    EXPECT_EQ(
        LinesWith(calc, {"JETSM1|D|STANDARD|1|27|DN|0|JETS|6.000000|3.000000|0.600000"}).size(), 1u)
        << calc;

    // SUBJT1 now flies JETLG1 alone: the open form's profiles follow its aircraft.
    EXPECT_EQ(Entries(form, 673), (std::vector<CString>{"STANDARD1", "STANDARD2", "POINTS  1"}));
    // Setting the second equivalent to -NONE- with a zero share and updating the substitution
    // drops JETSM1, so the open form's list loses POINTS  1 while STANDARD1 stays selected.
    CAcftSubDoc* subs = CAcftSubDoc::GetAcftSubDoc(1);
    ASSERT_NE(subs, nullptr);
    auto sub = Stored<apx::aircraft::CTAcftSub>(*subs, "SUBJT1");
    ASSERT_NE(sub, nullptr);
    sub->equivalents[1] = {"-NONE-", "0.0"};
    sub->Normalize(true);
    ASSERT_EQ(subs->UpdateRecord(nullptr, sub.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(Entries(form, 673), (std::vector<CString>{"STANDARD1", "STANDARD2"}));
    EXPECT_EQ(Selected(form, 673), CString("STANDARD1"));
}

TEST_F(FlightOpsForm, ARowWithoutADayCountStaysInTheForm) {
    StartStudy();
    CFlightOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    Show(form, "TPROP1      (s)", "04      ", "DEP");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    // Committing without a day count shows the required-value message under an Input error caption
    // and leaves the row new and unstored.
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(SawMessage("A valid value is required in field DAY")) << Messages();
    EXPECT_TRUE(SawMessage("Input error")) << Messages();
    EXPECT_TRUE(form->IsCurrentRecordNew());
    auto* doc = static_cast<COpsFltDoc*>(form->GetDocument());
    EXPECT_EQ(doc->GetRecordCount(), 13);
}

// Profile keys reaching the form: only those of the shown aircraft and operation change
// its profile list.
TEST_F(FlightOpsForm, TheProfileListTakesOnlyProfilesOfTheShownAircraftAndOperation) {
    StartStudy();
    CFlightOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    Show(form, "JETLG1      (s)", "27      ", "DEP");
    // List entries are the last nine characters of a profile key, profile and stage; JETLG1
    // departs with STANDARD1 and STANDARD2.
    ASSERT_EQ(Entries(form, 673), (std::vector<CString>{"STANDARD1", "STANDARD2"}));
    auto* doc = static_cast<COpsFltDoc*>(form->GetDocument());

    // Only keys of JETLG1 with code D change the list: an added one joins, a removed one goes, a
    // replaced one is swapped for the new, and blank or empty texts leave the two entries.
    ReplaceKeys(
        doc, form,
        {
            {nullptr, "JETLG1      DNEWPROF 1", nullptr, "NEWPROF 1", 3},
            {nullptr, "JETSM1      DOTHER   1", "OTHER   1", nullptr, 3},  // another aircraft
            {nullptr, "JETLG1      AOTHER   1", "OTHER   1", nullptr, 3},  // another operation
            {"JETLG1      DNEWPROF 1", nullptr, "NEWPROF 1", nullptr, 2},
            {"JETLG1      DSTANDARD2", "JETLG1      DQUIET   2", "STANDARD2", "QUIET   2", 2},
            {"   ", "", nullptr, nullptr, 2},  // blank texts change nothing
        });

    // Other lists are the framework's: a new runway end joins, the overflight runway stays last.
    EXPECT_TRUE(doc->ReplaceComboStringInViews(677, nullptr, "36      "));
    const std::vector<CString> runways = Entries(form, 677);
    EXPECT_TRUE(Has(runways, "36      "));
    ASSERT_FALSE(runways.empty());
    EXPECT_EQ(runways.back(), CString("OVF     "));
}

TEST_F(FlightOpsForm, AProfileWhoseOperationChangesElsewhereTakesTheShownRowsListsAlong) {
    StartStudy();
    CFlightOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::Select(form, 651, "JETLG1      (s)");
    fwtest::Select(form, 677, "27      ");
    // A departure of JETLG1 from 27.
    CAPXFormView::Records listed;
    form->GetListRecords(listed);
    const auto departure =
        std::find_if(listed.begin(), listed.end(), [](const apx::core::CTDbfObj* r) {
            const auto* op = dynamic_cast<const CTFlightOp*>(r);
            return op != nullptr && op->opCode == 'D';
        });
    ASSERT_NE(departure, listed.end());
    fwtest::ClickRow(form, CAPXFormView::kRecordList, static_cast<int>(departure - listed.begin()));
    const auto* row = dynamic_cast<const CTFlightOp*>(form->GetCurrentRecord());
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->opCode, 'D');
    const CString flown = Selected(form, 673);  // its profile and stage, STANDARD1 say
    // The entry is profile 8 and stage 1, which the profile builder below splits back apart.
    ASSERT_EQ(flown.GetLength(), 9);
    CProfDoc* profiles = CProfDoc::GetProfDoc(1);
    ASSERT_NE(profiles, nullptr);
    const auto profile = [](char code, const CString& text) {
        apx::profiles::CTProfile p(apx::core::kRecordUserData, false);
        p.SetAircraft("JETLG1");
        p.opCode = code;
        p.profileId = text.Left(8);
        p.stage = text[8];
        p.Normalize(true);
        return p;
    };

    // Another aircraft's profile changing its operation leaves the lists as they are.
    apx::profiles::CTProfile other = profile('D', flown), moved = profile('A', flown);
    other.SetAircraft("JETSM1");
    other.Normalize(true);
    using Hint = apx::app::ChangeHint;
    // A replacement hint carrying the profile before and after; JETSM1's change leaves the shown
    // JETLG1 row alone, so the operation stays DEP.
    Hint unrelated{Hint::kReplaced, Hint::kOnly, &other, &moved, 0};
    form->OnLookupHint(profiles, &unrelated);
    EXPECT_EQ(Selected(form, 485), CString("DEP"));

    // The shown row's profile turned into an approach: the operation and profile lists follow.
    apx::profiles::CTProfile old = profile('D', flown);
    Hint hint{Hint::kReplaced, Hint::kOnly, &old, &moved, 0};
    // Before the hint the tracks are 27's departures, DN and DW.
    ASSERT_EQ(Entries(form, 679), (std::vector<CString>{"DN      ", "DW      "}));
    form->OnLookupHint(profiles, &hint);
    EXPECT_EQ(Selected(form, 485), CString("APP"));
    // The profile entry is unchanged, since only its code moved.
    EXPECT_EQ(Selected(form, 673), flown);
    // The track list follows the operation: the approaches to 27, not its departures.
    EXPECT_EQ(Entries(form, 679), (std::vector<CString>{"AE      ", "AS      "}));
    EXPECT_EQ(Selected(form, 679), CString("AE      "));
}

// A substitution's profile list takes the profile keys of every airplane it stands for, and
// only those.
TEST_F(FlightOpsForm, ASubstitutionsProfileListTakesProfilesOfEachOfItsAirplanes) {
    StartStudy();
    CFlightOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    Show(form, "SUBJT1       (JETLG1)", "27      ", "DEP");
    ASSERT_EQ(Selected(form, 651), CString("SUBJT1       (JETLG1)")) << Messages();
    // SUBJT1 stands for JETLG1 and JETSM1, so its list starts with their three distinct departure
    // profiles.
    ASSERT_EQ(Entries(form, 673), (std::vector<CString>{"STANDARD1", "STANDARD2", "POINTS  1"}));
    auto* doc = static_cast<COpsFltDoc*>(form->GetDocument());

    // The counts trace each case: 3 becomes 4 with JETSM1's NEWPROF 1 and 5 with JETLG1's QUIET 2,
    // stays 5 for TPROP1's key, an approach key and the rename to LATER 1, drops to 4 when
    // JETSM1's POINTS 1 goes, and stays 4 when TPROP1's STANDARD2 goes, JETLG1 still flying
    // STANDARD2.
    ReplaceKeys(
        doc, form,
        {
            {nullptr, "JETSM1      DNEWPROF 1", nullptr, "NEWPROF 1", 4},  // the second airplane's
            {nullptr, "JETLG1      DQUIET   2", nullptr, "QUIET   2", 5},  // the first airplane's
            {nullptr, "TPROP1      DOTHER   1", "OTHER   1", nullptr,
             5},  // not one of its airplanes
            {nullptr, "JETSM1      AOTHER   1", "OTHER   1", nullptr, 5},  // another operation
            {"JETSM1      DNEWPROF 1", "JETSM1      DLATER   1", "NEWPROF 1", "LATER   1", 5},
            {"JETSM1      DPOINTS  1", nullptr, "POINTS  1", nullptr, 4},
            {"TPROP1      DSTANDARD2", nullptr, nullptr, "STANDARD2",
             4},  // not one of its airplanes
        });
    EXPECT_EQ(Selected(form, 673), CString("STANDARD1"))
        << "the shown row's profile stays selected";
}

}  // namespace
}  // namespace aircrafttest
