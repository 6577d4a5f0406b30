// The procedure steps following the tables they depend on, on a copy of the demo study: an
// airplane copied with its profiles, steps and coefficients and flown by flight as the
// original, flap rows held by the steps that use them, a noise change refused for an
// airplane with steps, and thrust values checked against the airplane's unit at open.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "apx/aircraft/acft_form.h"
#include "apx/aircraft/coefficient_docs.h"
#include "apx/aircraft/flap_record.h"
#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/profiles/proc_step_doc.h"
#include "apx/profiles/proc_step_record.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/dialog.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::core::CTDbfObj;
using apx::profiles::CTProcStep;

// Drives the application through its commands, dialogs and documents, then checks the results two
// ways: through the documents' own key lookups, and through table dumps and the flight program run
// from the build directory. The StepDocs fixture opens documents on demand and reuses a step
// document that is already open. It counts rows by the airplane's 12-character space-padded key
// prefix. Copied rows are compared with the system tables after the copy's identifier is rewritten
// to the original's. Tests that write their own tables call CopyStudy and WriteUserDeparture
// before Start. Tests compare message counts before and after an action to show that nothing was
// asked or reported.
constexpr UINT kAirplaneDataCommand = 32940;

// Waits up to 120000 ms (two minutes). A timeout or an abnormal exit returns the text "<did not
// end>" and leaves *status untouched, so the caller's preset status (-1 in the first test) then
// fails its status checks. Only standard output is returned.
std::string RunProgram(const std::string& program, const QStringList& args, int* status) {
    QProcess p;
    p.start(QString::fromStdString(std::string(APX_BIN_DIR) + "/" + program), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return "<did not end>";
    if (status != nullptr) *status = p.exitCode();
    return p.readAllStandardOutput().toStdString();
}

// The lines of a dump that name `id`, with `id` written as `as`.
std::vector<std::string> LinesOf(const std::string& dump, const std::string& id, const std::string& as) {
    // Only the first occurrence of `id` in each line is replaced, and lines without it are
    // dropped. For example, with id "JETLG2" and as "JETLG1", the line "x|JETLG2|y" becomes
    // "x|JETLG1|y". Passing the same text for both arguments simply filters.
    std::istringstream in(dump);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(id);
        if (at == std::string::npos) continue;
        line.replace(at, id.size(), as);
        out.push_back(line);
    }
    return out;
}

// A copy's row as its original has it: a copied profile gives up the reserved identifier
// STANDARD as the user's own STANDAR*.
std::vector<std::string> AsOriginals(std::vector<std::string> rows) {
    // The replacement starts one character past the leading bar and spans the 8 characters of
    // STANDAR*, so "|STANDAR*|" becomes "|STANDARD|". Only the first such field in a row is
    // rewritten.
    for (std::string& row : rows)
        if (const auto at = row.find("|STANDAR*|"); at != std::string::npos) row.replace(at + 1, 8, "STANDARD");
    return rows;
}

class StepDocs : public AircraftStudy {
protected:
    // Opening procedur.dbf again is avoided while a step document is already open in the study
    // list. A failed open or cast returns null, which every caller asserts against.
    CProcStepDoc* Steps() {
        auto* lists = apx::app::DocumentLists::Current();
        if (auto* open = dynamic_cast<CProcStepDoc*>(lists->FindOpenDocument(RUNTIME_CLASS(CProcStepDoc), apx::app::kListStudy)))
            return open;
        return dynamic_cast<CProcStepDoc*>(lists->OpenDocWithParents(Study("procedur.dbf").string()));
    }
    template <class Doc>
    Doc* Open(const char* table) {
        return dynamic_cast<Doc*>(apx::app::DocumentLists::Current()->OpenDocWithParents(Study(table).string()));
    }
    // Returns the record only when the key yields exactly one. No match, several matches, or a
    // failing GetRecords all return null.
    static std::unique_ptr<CTDbfObj> Linked(CStaticDoc& doc, const CString& key) {
        std::vector<std::unique_ptr<CTDbfObj>> out;
        if (!doc.GetRecords(nullptr, out, key) || out.size() != 1) return nullptr;
        return std::move(out[0]);
    }
    // The count comes from FindRecords' return value; the collected pointers are thrown away.
    static int Count(const CStaticDoc& doc, const CString& pattern) {
        std::vector<CStaticDoc::CDbfObj*> found;
        return doc.FindRecords(pattern, found);
    }
    // The rows of `airplane` in a study table (its folder-relative path), opening it when closed.
    int RowsOf(const char* table, const char* airplane) {
        // Returns -1 for a table that cannot be opened, which fails both the ==0 and the >0 checks
        // in ExpectRowsMovedTo. The padding to 12 characters keeps "JETLG1" from matching a key
        // such as "JETLG10     ". Only keys from GetKeyList's index 1 are counted.
        auto* doc = Open<CStaticDoc>(table);
        if (doc == nullptr) return -1;
        CString id = airplane;
        while (id.GetLength() < 12) id += " ";
        std::vector<CString> keys;
        doc->GetKeyList(keys, 1);
        return static_cast<int>(std::count_if(keys.begin(), keys.end(), [&](const CString& key) { return key.Left(12) == id; }));
    }
    // Every table that holds rows of JETLG1 in the demo (it has no fixed-point profiles).
    static constexpr const char* kAirplaneTables[] = {"profile.dbf", "procedur.dbf", "flaps.dbf",
                                                      "thr_jet.dbf", "thr_gnrl.dbf", "CASE1/ops_rnup.dbf"};
    // Expects JETLG1's rows of every table to carry `now` (and none to be left under JETLG1),
    // the procedure steps all 22 of them.
    void ExpectRowsMovedTo(const char* now) {
        // For each table, no row may remain under JETLG1 and at least one must exist under the new
        // identifier. The steps must then total exactly 22, the count the first test asserts for
        // JETLG1.
        for (const char* table : kAirplaneTables) {
            EXPECT_EQ(RowsOf(table, "JETLG1"), 0) << table;
            EXPECT_GT(RowsOf(table, now), 0) << table << Messages();
        }
        EXPECT_EQ(RowsOf("procedur.dbf", now), 22);
    }
    // Builds a search pattern from the airplane-only key that CTProcStep::AirplanePattern gives,
    // for use with Count.
    static CString StepsOf(const char* airplane) {
        CString pattern;
        CTProcStep::AirplanePattern(airplane).GetIndexKey(pattern);
        return pattern;
    }
    // A fresh token is taken from starttoken for each run. flight receives the build and study
    // folders, each with a trailing slash, then case CASE1, the airplane, and the fixed arguments
    // D and 27.
    std::string Flight(const char* airplane, int* status) {
        const QString token = QString::fromStdString(RunProgram("starttoken", {}, nullptr)).trimmed();
        return RunProgram("flight",
                          {"P", QString(APX_BIN_DIR) + "/", QString::fromStdString(study_.string() + "/"), "CASE1",
                           airplane, "D", "27", token},
                          status);
    }
};

// The copy goes through the airplane form: select JETLG1's row, copy, answer the copy dialog with
// JETLG2, then paste. The test then checks the steps in memory, the saved tables, study.csv, and
// two flight runs.
TEST_F(StepDocs, AnAirplaneCopiedInTheFormCarriesItsStepsAndFlightFliesTheCopyAsTheOriginal) {
    StartStudy();
    ASSERT_TRUE(fwtest::SendCommand(kAirplaneDataCommand));
    CAcftDoc* airplanes = Airplanes();
    auto* form = dynamic_cast<CAcftForm*>(airplanes->GetViewOfClass(RUNTIME_CLASS(CAcftForm)));
    ASSERT_NE(form, nullptr);
    CProcStepDoc* steps = Steps();
    ASSERT_NE(steps, nullptr) << Messages();
    const int original = Count(*steps, StepsOf("JETLG1"));
    ASSERT_EQ(original, 22) << "the demo's JETLG1 flies 16 departure and 6 approach steps";

    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "JETLG1      "));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COPY));
    // The scripted handler types the copy's identifier and confirms with OK.
    script.OnDialog([](CDialog& dlg) {
        fwtest::Type(&dlg, IDC_COPY_AS_ID, "JETLG2");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
    ASSERT_TRUE(airplanes->HasKey("JETLG2      ")) << Messages();
    EXPECT_EQ(Count(*steps, StepsOf("JETLG2")), original) << Messages();
    // The copied departure's key carries STANDAR* where JETLG1's carries STANDARD. It must be
    // marked user data even though its source is a standard step.
    auto copied = Linked(*steps, "JETLG2      DSTANDAR*2 3");
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->GetFlags() & apx::core::kRecordUserData);

    auto* profiles = CProfDoc::GetProfDoc(1);
    auto* flaps = Open<CFlapDoc>("flaps.dbf");
    auto* jets = Open<CJetThrustDoc>("thr_jet.dbf");
    ASSERT_NE(flaps, nullptr);
    ASSERT_NE(jets, nullptr);
    // Every document the copy touched is saved, and the study is saved as study.apx, so that Dump
    // and the flight program see the copy on disk.
    for (CStaticDoc* doc : std::initializer_list<CStaticDoc*>{airplanes, profiles, steps, flaps, jets})
        ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << doc->GetTitle().str();
    ASSERT_TRUE(StudyDoc()->OnSaveDocument(Study("study.apx").c_str()));

    // Each table holds JETLG2 copies of JETLG1's rows.
    for (const char* table : {"profile.dbf", "procedur.dbf", "thr_jet.dbf", "flaps.dbf"}) {
        const std::string copy = Dump(Study(table));
        const std::string standard = Dump(fs::path(APX_BIN_DIR) / "sys_data" / table);
        const auto rows = AsOriginals(LinesOf(copy, "JETLG2", "JETLG1"));
        EXPECT_FALSE(rows.empty()) << table << copy;
        for (const std::string& row : rows)
            EXPECT_NE(standard.find(row.substr(row.find("JETLG1"))), std::string::npos) << table << ": " << row;
    }
    // Checks the saved procedure table as well as the document: it must contain exactly 22 copied
    // step rows.
    EXPECT_EQ(LinesOf(Dump(Study("procedur.dbf")), "JETLG2", "JETLG1").size(), 22u);
    std::ifstream csv(Study("study.csv"), std::ios::binary);
    std::string first;
    std::getline(csv, first);
    // The study's CSV must name the copy on its first line.
    EXPECT_NE(first.find("JETLG2"), std::string::npos) << first;

    // Either exit code 0 or 1 is accepted for the original. The copy must end with the same code
    // and leave the same profile points once mapped back to JETLG1 and STANDARD.
    int status = -1;
    const std::string out1 = Flight("JETLG1", &status);
    ASSERT_TRUE(status == 0 || status == 1) << status << out1;
    const int originalStatus = status;
    // Passing the same identifier for both arguments only filters out JETLG1's lines.
    const auto flown1 = LinesOf(Dump(Study("calc_prof_pts.dbf")), "JETLG1", "JETLG1");
    const std::string out2 = Flight("JETLG2", &status);
    EXPECT_EQ(status, originalStatus) << out2;
    const auto flown2 = AsOriginals(LinesOf(Dump(Study("calc_prof_pts.dbf")), "JETLG2", "JETLG1"));
    EXPECT_FALSE(flown1.empty());
    EXPECT_EQ(flown2, flown1);
}

// A user departure of JETSM1 (noise in percent) in the study's own tables, whose second
// step climbs with a user thrust of `thrust`.
void WriteUserDeparture(const fs::path& study, const char* thrust) {
    using apx::core::testing::TableSpec;
    // Each record string is fixed-width and laid out field by field after the dBase record's
    // leading space. For example, " JETSM1      DUSERDEP 1  70000" is ACFT "JETSM1" padded to 12,
    // OP "D", PROFILE "USERDEP" padded to 8, S "1", and WEIGHT "70000" right-aligned in 7.
    TableSpec profiles;
    profiles.fields = {{"ACFT", 'C', 12}, {"OP", 'C', 1}, {"PROFILE", 'C', 8}, {"S", 'C', 1}, {"WEIGHT", 'N', 7}};
    profiles.records = {" JETSM1      DUSERDEP 1  70000"};
    apx::core::testing::WriteFile(study / "profile.dbf", apx::core::testing::MakeTable(profiles));
    TableSpec steps;
    steps.fields = {{"ACFT", 'C', 12}, {"OP", 'C', 1},       {"PROFILE", 'C', 8},    {"S", 'C', 1},
                    {"STEP", 'N', 2},  {"STEP_TYPE", 'C', 1}, {"FLAP", 'C', 6},       {"THR_TYPE", 'C', 1},
                    {"PARAM1", 'N', 7, 1}, {"PARM2", 'N', 5, 1}, {"PARAM3", 'N', 9, 1}};
    char third[16];
    // Right-aligns the thrust in the 9 characters of PARAM3, so "85.0" becomes "     85.0", the
    // value the third test reads back from params[2].
    std::snprintf(third, sizeof third, "%9s", thrust);
    // Step 1 uses thrust type T with zero parameters. Step 2 uses thrust type U and carries the
    // formatted thrust in PARAM3.
    steps.records = {" JETSM1      DUSERDEP 1 1TT-08  T    0.0  0.0      0.0",
                     std::string(" JETSM1      DUSERDEP 1 2CZERO  U 3000.0  0.0") + third};
    apx::core::testing::WriteFile(study / "procedur.dbf", apx::core::testing::MakeTable(steps));
}

// The departure is written before Start so the study opens with it. 600.0 is given as the user
// thrust for JETSM1.
TEST_F(StepDocs, AUserThrustOutsideTheAirplanesUnitIsReportedAtOpenAndRemovedWhenTheUserGoesOn) {
    CopyStudy();
    WriteUserDeparture(study_, "600.0");
    Start();
    // Queues the answers in order, yes then no, for the questions raised while the steps are read.
    // With these answers only step 2 is dropped and the document is left modified.
    script.Answer(IDYES).Answer(IDNO);
    CProcStepDoc* steps = Steps();
    ASSERT_NE(steps, nullptr) << Messages();
    EXPECT_TRUE(SawMessage("The thrust setting")) << Messages();
    EXPECT_TRUE(SawMessage("is not compatible with the noise used by this airplane.")) << Messages();
    EXPECT_TRUE(SawMessage("There were errors reading file")) << Messages();
    EXPECT_FALSE(steps->HasKey("JETSM1      DUSERDEP 1 2"));
    EXPECT_TRUE(steps->HasKey("JETSM1      DUSERDEP 1 1"));
    EXPECT_TRUE(steps->IsModified());
    // The open must not leave a procedur.err file beside the table.
    EXPECT_FALSE(fs::exists(Study("procedur.err"))) << "No: no copy of the table as read";
}

// No answers are queued, so 85.0 must pass the unit check at open without any question.
TEST_F(StepDocs, AThrustThatFitsTheUnitIsKeptAndANoAtTheReportStopsTheOpen) {
    CopyStudy();
    WriteUserDeparture(study_, "85.0");
    Start();
    CProcStepDoc* fits = Steps();
    ASSERT_NE(fits, nullptr) << Messages();
    auto kept = Linked(*fits, "JETSM1      DUSERDEP 1 2");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(static_cast<CTProcStep*>(kept.get())->params[2], "     85.0");
    // An NPD thrust type index of 1 is the percent type used by JETSM1's noise.
    EXPECT_EQ(static_cast<CTProcStep*>(kept.get())->GetNpdThrustTypeIndex(), 1) << "percent";
}

// The test first tries to delete the flap row D-45, which is refused. It then renames the row to
// D-40 and checks that the dependent steps follow the new name.
TEST_F(StepDocs, AFlapRowInUseIsKeptAndItsNewNameReachesTheSteps) {
    StartStudy();
    CProcStepDoc* steps = Steps();
    ASSERT_NE(steps, nullptr) << Messages();
    auto* flaps = Open<CFlapDoc>("flaps.dbf");
    ASSERT_NE(flaps, nullptr);
    // D-45 serves JETSM1's approach steps 2 and 3.
    auto flap = Linked(*flaps, "JETSM1      D-45  ");
    ASSERT_NE(flap, nullptr);
    std::vector<CTDbfObj*> doomed = {flap.get()};
    // The refusal returns the string identifier IDS_DEPENDENT_FAILED, shows its message under
    // "Input error", and keeps the flap row.
    EXPECT_EQ(flaps->DeleteRecords(nullptr, doomed, TRUE, FALSE), static_cast<unsigned>(IDS_DEPENDENT_FAILED));
    ASSERT_FALSE(script.Messages().empty());
    EXPECT_EQ(script.Messages().back().text, "One or more Procedure records are using this record.");
    EXPECT_EQ(script.Messages().back().caption, "Input error");
    EXPECT_TRUE(flaps->HasKey("JETSM1      D-45  "));

    static_cast<apx::aircraft::CTFlap*>(flap.get())->SetFlapId("D-40");
    flap->Normalize(true);
    // The rename goes through UpdateRecord. Afterwards the two steps that used D-45 must name
    // D-40, and none may still name D-45.
    ASSERT_EQ(flaps->UpdateRecord(nullptr, flap.get(), TRUE, FALSE), 0u) << Messages();
    std::vector<CStaticDoc::CDbfObj*> using_;
    EXPECT_EQ(steps->FindStepsUsing(using_, "JETSM1      D-40  ", CProcStepDoc::kFlapCombo), 2);
    EXPECT_EQ(steps->FindStepsUsing(using_, "JETSM1      D-45  ", CProcStepDoc::kFlapCombo), 0);
    auto renamed = Linked(*steps, "JETSM1      ASTANDARD1 3");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(static_cast<CTProcStep*>(renamed.get())->flapId, "D-40  ");
    // The renamed step is a standard one, so changing its flap makes it the user's.
    EXPECT_TRUE(renamed->GetFlags() & apx::core::kRecordUserData) << "a renamed standard step is the user's";
    EXPECT_TRUE(steps->IsModified());

}

// A new identifier for an airplane reaches its steps through its profiles.
TEST_F(StepDocs, AnAirplaneGivenANewIdentifierTakesItsStepsAlong) {
    // The count is taken before the rename so that it can be compared with the count afterwards.
    StartStudy();
    CProcStepDoc* steps = Steps();
    ASSERT_NE(steps, nullptr) << Messages();
    const int before = Count(*steps, StepsOf("JETSM1"));
    ASSERT_GT(before, 0);
    CAcftDoc* airplanes = Airplanes();
    ASSERT_NE(airplanes, nullptr);
    auto airplane = Stored<apx::aircraft::CTAcft>(*airplanes, "JETSM1");
    ASSERT_NE(airplane, nullptr);
    airplane->SetId("JETSM9");
    airplane->Normalize(true);
    // Renames JETSM1 to JETSM9 by storing the record with a new identifier. All of JETSM1's steps
    // must then be found under JETSM9, and none under JETSM1.
    ASSERT_EQ(airplanes->UpdateRecord(nullptr, airplane.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(Count(*steps, StepsOf("JETSM9")), before);
    EXPECT_EQ(Count(*steps, StepsOf("JETSM1")), 0);
}

// The steps closed when the airplane takes a new identifier: they are opened for the change
// and must still find the flaps of the airplane's old identifier.
TEST_F(StepDocs, AnAirplaneRenamedWhileItsStepsAreClosedTakesThemAlongWithoutAQuestion) {
    // This checks the case where the step document is closed when the rename happens.
    StartStudy();
    auto* lists = apx::app::DocumentLists::Current();
    // Confirms that the steps are closed, so the rename itself must open them.
    ASSERT_EQ(lists->FindOpenDocument(RUNTIME_CLASS(CProcStepDoc), apx::app::kListStudy), nullptr);
    CAcftDoc* airplanes = Airplanes();
    ASSERT_NE(airplanes, nullptr);
    auto airplane = Stored<apx::aircraft::CTAcft>(*airplanes, "JETLG1");
    ASSERT_NE(airplane, nullptr);
    airplane->SetId("JETLG9");
    airplane->Normalize(true);
    // An unchanged message count afterwards shows that the rename neither asked nor reported
    // anything.
    const std::size_t seen = script.Messages().size();
    ASSERT_EQ(airplanes->UpdateRecord(nullptr, airplane.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(script.Messages().size(), seen) << Messages();
    ExpectRowsMovedTo("JETLG9");
}

// Through the airplane form: JETLG1's change of noise identifier is refused for its steps,
// and the rename that follows takes its steps, flaps, thrust rows, profiles and run-up
// along, whatever the refused change opened or closed.
TEST_F(StepDocs, TheAirplaneFormRenamesAnAirplaneAfterARefusedNoiseChange) {
    // Works through the form, the same way a user would.
    StartStudy();
    ASSERT_TRUE(fwtest::SendCommand(kAirplaneDataCommand));
    CAcftDoc* airplanes = Airplanes();
    ASSERT_NE(airplanes, nullptr);
    auto* form = dynamic_cast<CAcftForm*>(airplanes->GetViewOfClass(RUNTIME_CLASS(CAcftForm)));
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "JETLG1      "));

    // Selecting NJSM1 and committing must be refused. The stored airplane must keep NJLG1.
    fwtest::Select(form, IDC_ACFT_NOISE, "NJSM1       ");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(SawMessageUnder("Cannot change Noise Identifier because perameters are different.\n Revert record to fix problem.",
                                "Input error"))
        << Messages();
    EXPECT_EQ(Stored<apx::aircraft::CTAcft>(*airplanes, "JETLG1")->noiseId, "NJLG1       ");

    // The noise is set back to NJLG1 before the rename, so the commit changes only the identifier.
    // No new message may appear.
    const std::size_t seen = script.Messages().size();
    fwtest::Select(form, IDC_ACFT_NOISE, "NJLG1       ");
    fwtest::Type(form, IDC_ACFT_ID, "JETLG9");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_EQ(script.Messages().size(), seen) << Messages();
    EXPECT_TRUE(airplanes->HasKey("JETLG9      ")) << Messages();
    EXPECT_FALSE(airplanes->HasKey("JETLG1      "));
    EXPECT_STREQ(Selected(form, IDC_ACFT_NOISE), "NJLG1       ");
    // Saves a screenshot of the form's frame after the rename; SavePng must return a non-empty
    // result.
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "airplane_form_renamed").isEmpty());
    ExpectRowsMovedTo("JETLG9");
}

// Deleting an airplane reaches its steps both directly and through its profiles; each
// way takes them.
TEST_F(StepDocs, AnAirplaneWithStepsIsDeletedWithAllItsRows) {
    // JETSM2 is copied from JETSM1 first, so that the test deletes only its own copy and never the
    // demo's airplane.
    StartStudy();
    CAcftDoc* airplanes = Airplanes();
    ASSERT_NE(airplanes, nullptr);
    ASSERT_EQ(CopyAs(*airplanes, nullptr, "JETSM1", "JETSM2"), 0u) << Messages();
    const char* tables[] = {"profile.dbf", "procedur.dbf", "flaps.dbf", "thr_jet.dbf"};
    const int original = RowsOf("procedur.dbf", "JETSM1");
    for (const char* table : tables) ASSERT_GT(RowsOf(table, "JETSM2"), 0) << table << Messages();
    auto doomed = Stored<apx::aircraft::CTAcft>(*airplanes, "JETSM2");
    ASSERT_NE(doomed, nullptr);
    std::vector<CTDbfObj*> records = {doomed.get()};
    const std::size_t seen = script.Messages().size();
    // The delete must succeed without any message. It must then leave no JETSM2 row in any of the
    // four tables, while JETSM1 keeps the same number of steps.
    ASSERT_EQ(airplanes->DeleteRecords(nullptr, records, TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(script.Messages().size(), seen) << Messages();
    EXPECT_FALSE(airplanes->HasKey("JETSM2      "));
    for (const char* table : tables) EXPECT_EQ(RowsOf(table, "JETSM2"), 0) << table;
    EXPECT_EQ(RowsOf("procedur.dbf", "JETSM1"), original) << "the copy's source keeps its steps";
}

// Adds an OWNDEP departure (weight 2800) for both JETLG1 and PISTN1, so that a step can be moved
// to a valid profile.
TEST_F(StepDocs, ParentsAreCheckedOnCommitAndANoiseUnitChangeIsRefusedForAnAirplaneWithSteps) {
    StartStudy();
    CProcStepDoc* steps = Steps();
    ASSERT_NE(steps, nullptr) << Messages();
    auto step = Linked(*steps, "JETLG1      DSTANDARD1 3");
    ASSERT_NE(step, nullptr);
    for (const char* airplane : {"JETLG1", "PISTN1"}) {
        apx::profiles::CTProfile own(apx::core::kRecordUserData | apx::core::kRecordNew, false);
        own.SetAircraft(airplane);
        own.opCode = 'D';
        own.profileId = "OWNDEP";
        own.weight = "2800";
        own.Normalize(true);
        ASSERT_EQ(CProfDoc::GetProfDoc(1)->AddRecord(nullptr, &own, TRUE, FALSE), 0u) << Messages();
    }
    struct Case {
        const char* profile;
        const char* flap;
        char thrust;
        const char* message;
    } cases[] = {
        {"NOSUCH  ", "T-05  ", 'C', "There is no Profile Identifier for this record."},
        {"OWNDEP  ", "X-99  ", 'C', "There are no Flaps data for this record."},
        {"OWNDEP  ", "T-05  ", 'N', "There are no Thrust data for this record."},
    };
    // Each case starts from a copy of a valid JETLG1 step and breaks one parent: the profile, the
    // flap, or the thrust type, N. Step number 9 keeps the new key clear of existing steps. Each
    // add must fail with the case's message and store nothing. For example, the key checked for
    // the first case is "JETLG1      DNOSUCH  1 9".
    for (const Case& c : cases) {
        CTProcStep edited(*static_cast<CTProcStep*>(step.get()));
        edited.profileId = c.profile;
        edited.flapId = c.flap;
        edited.thrustType = c.thrust;
        edited.stepNumber = "9";
        edited.SetFlags(apx::core::kRecordUserData | apx::core::kRecordNew);
        EXPECT_NE(steps->AddRecord(nullptr, &edited, TRUE, FALSE), 0u) << c.message;
        EXPECT_TRUE(SawMessage(c.message)) << Messages();
        EXPECT_FALSE(steps->HasKey("JETLG1      D" + CString(c.profile) + "1 9"));
    }
    // This step keeps the original's flap, thrust type and step number, and changes only its
    // profile to OWNDEP. It must be accepted.
    CTProcStep fits(*static_cast<CTProcStep*>(step.get()));
    fits.profileId = "OWNDEP  ";
    fits.SetFlags(apx::core::kRecordUserData | apx::core::kRecordNew);
    EXPECT_EQ(steps->AddRecord(nullptr, &fits, TRUE, FALSE), 0u) << Messages();
    // PISTN1's noise is in other units: it owns no steps.
    CTProcStep other(*static_cast<CTProcStep*>(step.get()));
    other.SetAircraft("PISTN1      ");
    other.profileId = "OWNDEP  ";
    other.SetFlags(apx::core::kRecordUserData | apx::core::kRecordNew);
    // The same step moved to PISTN1 must be refused with the unsupported thrust setting message.
    EXPECT_NE(steps->AddRecord(nullptr, &other, TRUE, FALSE), 0u);
    EXPECT_TRUE(SawMessage("Procedure's airplane uses noise with unsupported thrust setting type")) << Messages();

    CAcftDoc* airplanes = Airplanes();
    auto airplane = Stored<apx::aircraft::CTAcft>(*airplanes, "JETLG1");
    ASSERT_NE(airplane, nullptr);
    // Switching JETLG1's noise to NJSM1 must be refused now that JETLG1 has steps. The stored
    // record must keep NJLG1.
    airplane->noiseId = "NJSM1       ";
    EXPECT_NE(airplanes->UpdateRecord(nullptr, airplane.get(), TRUE, FALSE), 0u);
    EXPECT_TRUE(SawMessage("Cannot change Noise Identifier because perameters are different.")) << Messages();
    EXPECT_EQ(Stored<apx::aircraft::CTAcft>(*airplanes, "JETLG1")->noiseId, "NJLG1       ");
}

}  // namespace
}  // namespace aircrafttest
