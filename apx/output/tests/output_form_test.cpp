// Output > Output Setup driven as a user drives it: at most 50 contour levels, a step of 0
// refused by the record's check, identifiers that cannot name an output's own folder
// refused on the identifier, the combining types' warning given once, and scenario lists
// that follow the scenarios' grids while the form is open.
#include "apx/output/output_form.h"

#include <gtest/gtest.h>

#include "apx/app/doc_lists.h"
#include "apx/app/frame/main_frame.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/run_options_form.h"
#include "apx/cases/scenario_records.h"
#include "apx/output/output_records.h"
#include "apx/res/ids.h"
#include "output_test_support.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"

namespace outputtest {
namespace {

namespace fs = std::filesystem;

// Each test starts the demo study and opens the Output Setup table; form_ is the first view of
// that document, and the test stops in SetUp if that view is not a COutputSetupForm.
class OutputForm : public DemoStudyTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start());
        CDocument* doc = app_.MainFrame()->OpenTableDocument(IDR_OUTPUT_SETUP_TABLE, nullptr, TRUE);
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        form_ = dynamic_cast<COutputSetupForm*>(doc->GetNextView(pos));
        ASSERT_NE(form_, nullptr);
    }
    // A new output of SCEN1's metric with these texts typed, then committed.
    void AddOutput(const char* id, const char* low, const char* high, const char* step) {
        // The record is committed even when a typed field is refused, so callers judge the outcome
        // from Stored() and the messages shown. The metric text is selected exactly as given,
        // spaces included.
        fwtest::SendCommand(ID_EDIT_ADD_RECORD);
        fwtest::Type(form_, IDC_OUTPUT_ID, id);
        fwtest::Select(form_, IDC_OUTPUT_METRIC, "DNL   ");
        fwtest::Type(form_, IDC_OUTPUT_MIN, low);
        fwtest::Type(form_, IDC_OUTPUT_MAX, high);
        fwtest::Type(form_, IDC_OUTPUT_INC, step);
        fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    }
    // Record keys are stored padded to kKeyWidth, so "LEVELS" is padded before the lookup. The
    // result is null when no record has that key or the record is not a COutputSetup.
    const apx::output::COutputSetup* Stored(const char* key) const {
        CString index(key);
        apx::cases::PadText(index, apx::cases::kKeyWidth);
        return dynamic_cast<const apx::output::COutputSetup*>(
            const_cast<OutputForm*>(this)->Outputs()->FindRecord(index));
    }
    // A message counts once however often `part` occurs in its text; the count covers every
    // message shown since the study started.
    int Count(const char* part) const {
        int n = 0;
        for (const auto& m : script_.Messages())
            n += m.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    // Scenario keys are 40 characters wide, "SCEN1" plus 35 spaces. A missing record gives null
    // and only a non-fatal failure, so the test goes on.
    apx::cases::CScenario* Scenario1() {
        auto* s = dynamic_cast<apx::cases::CScenario*>(
            Scenarios()->FindRecord(CString(("SCEN1" + std::string(35, ' ')).c_str())));
        EXPECT_NE(s, nullptr);
        return s;
    }

    // SCEN1 stored again by the program with this contour grid ("NYABC"), as a run stores its
    // date and a change of its cases its reset run options.
    void StoreScenario1Grid(char grid) {
        // SCEN1 is read back as a copy, changed and stored through the document, so an open form
        // learns of it as it would of any stored change. Only grid 'Y' sets the recursive code to
        // 'Y'; 'B' stores a fixed grid with 'N'. UpdateRecord returns 0 on success.
        std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
        ASSERT_TRUE(Scenarios()->GetRecords(nullptr, rows, apx::app::PadKey("SCEN1").c_str()));
        ASSERT_EQ(rows.size(), 1u);
        auto* scenario = dynamic_cast<apx::cases::CTScenario*>(rows[0].get());
        ASSERT_NE(scenario, nullptr);
        scenario->codes[apx::cases::kScenContour] = grid;
        scenario->codes[apx::cases::kScenRecursive] = grid == 'Y' ? 'Y' : 'N';
        scenario->Normalize(true);
        ASSERT_EQ(dynamic_cast<CAPXDoc*>(Scenarios())->UpdateRecord(nullptr, scenario, TRUE, TRUE),
                  0u);
    }
    std::vector<std::string> Entries(int id) const { return fwtest::ComboEntries(form_, id); }
    // Returns "" when nothing is selected (GetCurSel() < 0), which tells an empty selection apart
    // from any entry's text.
    std::string Selected(int id) const {
        CString text;
        if (form_->GetDlgItemAs<CComboBox>(id).GetCurSel() >= 0)
            form_->GetDlgItemAs<CComboBox>(id).GetWindowText(text);
        return text.str();
    }

    COutputSetupForm* form_ = nullptr;
};

// Step 1 from 0 to 100 would give 101 levels. The output keeps 50: high becomes 0 + 49 × 1 = 49,
// with one message. Setting recursive to 0 keeps the cutoff check out, so no cutoff warning
// appears.
TEST_F(OutputForm, KeepsAnOutputToFiftyContourLevels) {
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_form_empty").isEmpty());
    Scenario1()->recursive = 0;  // its cutoffs are not in use
    AddOutput("LEVELS", "0", "100", "1");
    EXPECT_EQ(Count("Maximum number of contours is 50"), 1)
        << testing::PrintToString(script_.Texts());
    EXPECT_EQ(Count("cutoff"), 0);
    const auto* stored = Stored("LEVELS");
    ASSERT_NE(stored, nullptr);
    EXPECT_FLOAT_EQ(stored->lowLevel, 0.0f);
    EXPECT_FLOAT_EQ(stored->highLevel, 49.0f);
    EXPECT_EQ(stored->scenarios[0], "SCEN1" + CString(' ', 35));
    EXPECT_EQ(stored->scenarios[1], "-NONE-" + CString(' ', 34));
    EXPECT_TRUE(fs::is_directory(Study() / "LEVELS"));
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_form").isEmpty());
}

// A OneScenario output of a single-metric scenario whose cutoffs are in use keeps its levels
// between the cutoffs, with one warning; the fifty-level rule then follows.
TEST_F(OutputForm, KeepsAOneScenarioOutputBetweenItsScenariosCutoffs) {
    // Example LOWONLY: cutoffs 60–75 with 50–70 typed; the low is raised to 60, the high of 70
    // already lies inside, and one warning is given. INSIDE (60–80 within 55–85) needs no change
    // and no warning.
    const struct {
        const char* id;
        float lowCutoff, highCutoff;
        const char *low, *high, *step;
        int warnings;
        float storedLow, storedHigh;
    } cases[] = {
        {"WIDE", 55.0f, 85.0f, "0", "100", "1", 1, 55.0f, 85.0f},
        {"CUT", 60.0f, 75.0f, "55", "85", "5", 1, 60.0f, 75.0f},
        {"LOWONLY", 60.0f, 75.0f, "50", "70", "5", 1, 60.0f, 70.0f},
        {"INSIDE", 55.0f, 85.0f, "60", "80", "5", 0, 60.0f, 80.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Scenario1()->lowCutoff = c.lowCutoff;
        Scenario1()->highCutoff = c.highCutoff;
        // Only the messages added by this case are counted, since earlier cases' messages stay in
        // the script.
        const std::size_t before = script_.Messages().size();
        AddOutput(c.id, c.low, c.high, c.step);
        const auto& messages = script_.Messages();
        ASSERT_EQ(messages.size() - before, static_cast<std::size_t>(c.warnings))
            << testing::PrintToString(script_.Texts());
        if (c.warnings == 1) {
            EXPECT_EQ(
                messages.back().text,
                "The min and max contours must be between \nthe low and high cutoff values in Run "
                "Options.");
            EXPECT_EQ(messages.back().caption, "Warning");
        }
        const auto* stored = Stored(c.id);
        ASSERT_NE(stored, nullptr);
        EXPECT_FLOAT_EQ(stored->lowLevel, c.storedLow);
        EXPECT_FLOAT_EQ(stored->highLevel, c.storedHigh);
    }
    // No case reaches the 50-level limit; the widest, WIDE clamped to 55–85 by 1, has 31 levels.
    EXPECT_EQ(Count("Maximum number of contours"), 0);
}

// A step of 0 stores nothing and never reaches the contour-count message; the refusal names the
// STEP field.
TEST_F(OutputForm, AStepOfZeroIsRefusedOnTheStepField) {
    AddOutput("ZERO", "55", "85", "0");
    EXPECT_EQ(Stored("ZERO"), nullptr);
    EXPECT_EQ(Count("Maximum number of contours"), 0);
    ASSERT_FALSE(script_.Messages().empty());
    EXPECT_NE(script_.Messages().back().text.find("STEP"), std::string::npos)
        << testing::PrintToString(script_.Texts());
}

// CASE1 collides with an existing Case record's key; ".." and "A*B" cannot name the output's
// folder.
TEST_F(OutputForm, RefusesIdentifiersThatCannotNameTheOutputsOwnFolder) {
    struct Case {
        const char* id;
        const char* message;
    } cases[] = {
        {"CASE1", "A Case record with this identifier already exists"},
        {"..", "OUTPUT"},
        {"A*B", "OUTPUT"},
    };
    for (const Case& c : cases) {
        const std::size_t before = script_.Messages().size();
        AddOutput(c.id, "55", "85", "5");
        ASSERT_GT(script_.Messages().size(), before) << c.id;
        EXPECT_NE(script_.Messages().back().text.find(c.message), std::string::npos)
            << c.id << ": " << testing::PrintToString(script_.Texts());
        EXPECT_EQ(Stored(c.id), nullptr) << c.id;
        // Each refused record is reverted, so the next case's Add starts from a clean record
        // rather than the one left open.
        fwtest::SendCommand(ID_EDIT_REVERT_RECORD);
    }
    // The refused identifier must not leave a folder behind in the study.
    EXPECT_FALSE(fs::exists(Study() / "A*B"));
}

TEST_F(OutputForm, ACombiningTypeWarnsOnceWhenChosen) {
    AddOutput("MERGED", "55", "85", "5");
    ASSERT_NE(Stored("MERGED"), nullptr);
    // The answer is queued before the type is chosen, because choosing Merge raises the warning at
    // once.
    script_.Answer(IDOK);
    fwtest::Select(form_, IDC_OUTPUT_TYPE, "Merge");
    EXPECT_EQ(Count("only available for scenarios run using the recursive grid"), 1);
    EXPECT_TRUE(form_->GetDlgItem(IDC_OUTPUT_SCEN5)->IsWindowVisible());
    CString slot5;
    form_->GetDlgItemText(IDC_OUTPUT_SCEN5, slot5);
    EXPECT_EQ(slot5, "-NONE-");
    // Committing shows the Merge slots again; the count stays at 1, proving the warning comes only
    // from the choice.
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_EQ(Count("only available for scenarios run using the recursive grid"), 1)
        << "not again on showing";
    ASSERT_NE(Stored("MERGED"), nullptr);
    EXPECT_EQ(Stored("MERGED")->type, 3);
}

// A Merge output open in the form while SCEN1, on a fixed grid, is switched to the recursive
// grid in Run Options: the scenario lists offer it at once, the choices shown stay. Stored
// again on a fixed grid by the program, it leaves the lists.
TEST_F(OutputForm, TheScenarioListsFollowTheScenariosGridWhileTheFormIsOpen) {
    using Strings = std::vector<std::string>;
    // With SCEN1 on a fixed grid, no scenario qualifies for Merge. Slot 1 is left empty, while the
    // later slots offer only "-NONE-".
    StoreScenario1Grid('B');
    AddOutput("MERGED", "55", "85", "5");
    script_.Answer(IDOK);
    fwtest::Select(form_, IDC_OUTPUT_TYPE, "Merge");
    EXPECT_EQ(Entries(IDC_OUTPUT_SCEN1), Strings{});
    EXPECT_EQ(Entries(IDC_OUTPUT_SCEN2), Strings{"-NONE-"});

    // Run Options opens as the active child window; ticking the recursive box and committing
    // stores SCEN1 on grid 'Y', which the code-list lookup confirms.
    ASSERT_TRUE(fwtest::SendCommand(ID_RUN_OPTIONS));
    CMDIChildWnd* child = app_.MainFrame()->MDIGetActive();
    auto* options = child != nullptr ? dynamic_cast<CCaseForm2*>(child->GetActiveView()) : nullptr;
    ASSERT_NE(options, nullptr) << testing::PrintToString(script_.Texts());
    fwtest::Click(options, IDC_RUNOPT_RECURSIVE);
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COMMIT_RECORD));
    auto* scen1 = Scenario1();
    ASSERT_NE(scen1, nullptr);
    ASSERT_EQ(apx::cases::CodeAt(apx::core::CodeListId::ContourOptions, scen1->contour), 'Y')
        << testing::PrintToString(script_.Texts());
    // The lists are refilled while the form stays open, but the type and the slot choices already
    // shown are kept.
    EXPECT_EQ(Selected(IDC_OUTPUT_TYPE), "Merge");
    EXPECT_EQ(Entries(IDC_OUTPUT_SCEN1), Strings{"SCEN1"});
    EXPECT_EQ(Entries(IDC_OUTPUT_SCEN2), (Strings{"-NONE-", "SCEN1"}));  // sorted
    EXPECT_EQ(Selected(IDC_OUTPUT_SCEN2), "-NONE-");
    EXPECT_EQ(Selected(IDC_OUTPUT_SCEN5), "-NONE-");
    // The Run Options window is moved aside so the screenshot shows both forms.
    child->MoveWindow(0, 480, 520, 240);
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_form_follows_run_options").isEmpty());

    // SCEN1 is chosen in slot 1 before the grid goes back to 'B'. It then leaves the list, and
    // slot 1 is left with no selection rather than a stale name.
    fwtest::Select(form_, IDC_OUTPUT_SCEN1, "SCEN1");
    StoreScenario1Grid('B');
    EXPECT_EQ(Entries(IDC_OUTPUT_SCEN1), Strings{});
    EXPECT_EQ(Selected(IDC_OUTPUT_SCEN1), "");
    EXPECT_EQ(Entries(IDC_OUTPUT_SCEN2), Strings{"-NONE-"});
    EXPECT_EQ(Selected(IDC_OUTPUT_SCEN2), "-NONE-");
}

}  // namespace
}  // namespace outputtest
