// The output table in the program on the demo study: folders made with their outputs and
// removed with them, names shared with cases and scenarios, and metrics and scenarios kept
// while an output names them.
#include <gtest/gtest.h>

#include <fstream>

#include "apx/cases/case_records.h"
#include "apx/cases/scenario_records.h"
#include "apx/cases/study_metric.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/output/output_records.h"
#include "apx/res/ids.h"
#include "output_test_support.h"
#include "platform/qt/dialog.h"

namespace outputtest {
namespace {

namespace fs = std::filesystem;
using apx::output::CTOutputSetup;
using OutputDocs = DemoStudyTest;

// A new output record keyed `key` with SCEN1 in its first scenario slot, normalized with true as
// the records added to the document here are.
std::unique_ptr<CTOutputSetup> NewOutput(const char* key) {
    auto record = std::make_unique<CTOutputSetup>(apx::core::kRecordUserData, true);
    record->SetKey(key, false);
    record->scenarios[0] = "SCEN1";
    record->Normalize(true);
    return record;
}

// A text copy of the stored record of `key`.
template <class Text>
std::unique_ptr<Text> StoredText(CStaticDoc* doc, const char* key) {
    // Builds a blank record of `Text` with the key and normalizes it to derive the index key, then
    // looks that key up in the document. It returns nullptr when no record has it, and otherwise a
    // copy of the stored record's fields.
    auto text = std::make_unique<Text>(apx::core::kRecordUserData, false);
    CString index;
    text->SetKey(key, false);
    text->Normalize(false);
    text->GetIndexKey(index);
    const apx::core::CDbfObj* stored = doc->FindRecord(index);
    if (stored == nullptr) return nullptr;
    text->SetFromRecord(stored);
    return text;
}

// Files put in each output folder before its deletion. The deletion removes these without asking,
// unlike any other file it finds there.
const char* const kOutputFiles[] = {"conr_pts.dbf", "pop_conr.dbf", "_rwy_trk.bin", "_apx.bin",
                                    "zontra.grd",   "contours.dat", "grid.dbf",     "_OVERLAY.BIN",
                                    "OUTPUT.OPT",   "APX.DXF"};

// AddRecord returns 0 on success and creates the output's folder in the study. A key that a case
// or scenario already holds, in any letter case, is refused with IDS_CASE_EXISTS.
TEST_F(OutputDocs, AnOutputGetsItsFolderAndNeverTakesACasesOrScenariosName) {
    ASSERT_TRUE(Start());
    COutputSetupDoc* outputs = Outputs();
    ASSERT_NE(outputs, nullptr);
    auto north = NewOutput("NORTH");
    EXPECT_EQ(outputs->AddRecord(nullptr, north.get(), TRUE, TRUE), 0u);
    EXPECT_TRUE(fs::is_directory(Study() / "NORTH"));

    for (const char* taken : {"CASE1", "scen1", "Case1"}) {
        auto clash = NewOutput(taken);
        EXPECT_EQ(outputs->AddRecord(nullptr, clash.get(), TRUE, TRUE), IDS_CASE_EXISTS) << taken;
    }
    for (const char* bad : {"A*B", ".."}) {
        auto invalid = NewOutput(bad);
        EXPECT_NE(outputs->AddRecord(nullptr, invalid.get(), TRUE, TRUE), 0u) << bad;
    }
    // The refused ".." leaves the study's folders in place: CASE1 is still reached through the
    // parent folder.
    EXPECT_TRUE(fs::is_directory(Study() / "CASE1" / ".." / "CASE1"));
    EXPECT_FALSE(fs::exists(Study() / "A*B"));
    // No output record was stored under the refused case name.
    EXPECT_EQ(StoredText<CTOutputSetup>(outputs, "CASE1"), nullptr);
}

// An output read from the table is stored with its level text as the width-6, one-decimal field
// holds it: 85 becomes "  85.0". Reading it does not create the output's folder.
TEST_F(OutputDocs, ReadingTheTableMakesNoFolderAndRefusesAnotherLayout) {
    WriteTable(Study() / "output.dbf", "output.dbf",
               {{std::string("GHOST"), std::string("DNL"), std::string("S"), std::string("SCEN1"),
                 std::string("-NONE-"), std::string("-NONE-"), std::string("-NONE-"),
                 std::string("-NONE-"), 55.0, 85.0, 5.0}});
    ASSERT_TRUE(Start());
    ASSERT_NE(Outputs(), nullptr);
    auto ghost = StoredText<CTOutputSetup>(Outputs(), "GHOST");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->highLevel, "  85.0");
    EXPECT_FALSE(fs::exists(Study() / "GHOST"));
    ASSERT_TRUE(app_.App().CloseStudy());

    using apx::core::testing::FieldSpec;
    // The same fields with OUTPUT only 30 wide: opening the study refuses this layout with a
    // message naming that field.
    std::vector<FieldSpec> fields = {{"OUTPUT", 'C', 30}, {"METRIC", 'C', 6}, {"TYPE", 'C', 1}};
    for (const char* s : {"S1", "S2", "S3", "S4", "S5"}) fields.push_back({s, 'C', 40});
    for (const char* n : {"LOW", "HIGH", "STEP"}) fields.push_back({n, 'N', 6, 1});
    apx::core::testing::WriteFile(Study() / "output.dbf", apx::core::testing::MakeTable({fields}));
    app_.App().OpenStudy((Study() / "study.apx").string());
    EXPECT_TRUE(Saw("Incorrect data type for field OUTPUT."));
}

// GONE holds only the known output files, so its record, files and folder all go without a
// message. KEPT also holds notes.txt, so its deletion asks about that file.
TEST_F(OutputDocs, DeletingAnOutputTakesItsFilesAndFolderUnlessTheUserKeepsAFile) {
    ASSERT_TRUE(Start());
    COutputSetupDoc* outputs = Outputs();
    for (const char* key : {"GONE", "KEPT"}) {
        auto record = NewOutput(key);
        ASSERT_EQ(outputs->AddRecord(nullptr, record.get(), TRUE, TRUE), 0u);
        for (const char* file : kOutputFiles) std::ofstream(Study() / key / file) << "output";
    }
    std::ofstream(Study() / "KEPT" / "notes.txt") << "the analyst's";

    auto gone = StoredText<CTOutputSetup>(outputs, "GONE");
    CAPXDoc::Records one{gone.get()};
    EXPECT_EQ(outputs->DeleteRecords(nullptr, one, TRUE, TRUE), 0u);
    EXPECT_EQ(StoredText<CTOutputSetup>(outputs, "GONE"), nullptr);
    EXPECT_FALSE(fs::exists(Study() / "GONE"));
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());

    auto kept = StoredText<CTOutputSetup>(outputs, "KEPT");
    one = {kept.get()};
    // No keeps notes.txt in the question dialog; then the warning.
    CString asked;
    script_.OnDialog([&](CDialog& dlg) {
        dlg.GetDlgItemText(IDC_QUESTION_TEXT, asked);
        fwtest::Click(&dlg, IDNO);
    });
    script_.Answer(IDOK);
    EXPECT_EQ(outputs->DeleteRecords(nullptr, one, TRUE, TRUE), 0u);
    EXPECT_EQ(StoredText<CTOutputSetup>(outputs, "KEPT"), nullptr);
    EXPECT_EQ(asked.str(),
              "Do you want to delete the file " + (Study() / "KEPT" / "notes.txt").string() + "?");
    EXPECT_TRUE(Saw("Warning"));
    // The record is gone and its known output files are deleted, but the folder stays, holding
    // only the file the user chose to keep.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Study() / "KEPT"))
        left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
}

// MERGED names LAMAX as its metric and "scen1", in lower case, in its fifth scenario slot. Both
// still count as uses of SCEN1 and LAMAX.
TEST_F(OutputDocs, MetricsAndScenariosThatAnOutputNamesStay) {
    ASSERT_TRUE(Start());
    auto merge = NewOutput("MERGED");
    merge->type = 'M';
    merge->metric = "LAMAX";
    merge->scenarios[4] = "scen1";
    merge->Normalize(true);
    ASSERT_EQ(Outputs()->AddRecord(nullptr, merge.get(), TRUE, TRUE), 0u);

    auto scen1 = StoredText<apx::cases::CTScenario>(Scenarios(), "SCEN1");
    ASSERT_NE(scen1, nullptr);
    CAPXDoc::Records one{scen1.get()};
    auto* scenarios = dynamic_cast<CAPXDoc*>(Scenarios());
    // The two answers are for the deletion's confirmation and for the refusal that follows.
    // SCEN1's record and its folder both stay.
    script_.Answer(IDOK).Answer(IDOK);
    EXPECT_NE(scenarios->DeleteRecords(nullptr, one, TRUE, TRUE), 0u);
    EXPECT_TRUE(Saw("One or more Output records are using this record."));
    EXPECT_NE(StoredText<apx::cases::CTScenario>(Scenarios(), "SCEN1"), nullptr);
    EXPECT_TRUE(fs::is_directory(Study() / "SCEN1"));

    auto* metrics = dynamic_cast<CAPXDoc*>(
        app_.App().OpenDocumentById(apx::app::kListStudy, IDR_METRIC_TEMPLATE));
    auto lamax = StoredText<apx::cases::CTStudyMetric>(metrics, "LAMAX");
    ASSERT_NE(lamax, nullptr);
    one = {lamax.get()};
    // Asked from the metric's side, the output document reports IDS_OUTPUTS_USE because MERGED
    // uses LAMAX.
    EXPECT_EQ(Outputs()->DeleteRecordsWithKey(metrics, lamax.get(), FALSE, nullptr),
              IDS_OUTPUTS_USE);
}

}  // namespace
}  // namespace outputtest
