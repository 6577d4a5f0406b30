// Setup > Scenarios driven as a user drives it on a copy of the demo study (SCEN1 of CASE1,
// run with a recursive grid): a new scenario gets its folders and equal shares, a change of
// cases resets the shares and the contour options and may remove a leaving case's outputs,
// and names that cannot be folders are refused.
#include "apx/cases/scenario_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "apx/app/documents/doc_registry.h"
#include "apx/app/frame/main_frame.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/scenario_records.h"
#include "apx/output/output_records.h"
#include "apx/res/ids.h"
#include "cases_test_support.h"
#include "platform/qt/listbox.h"

namespace casestest {
namespace {

namespace fs = std::filesystem;
using apx::cases::CTScenario;
using apx::cases::CTScenarioParam;
using Strings = std::vector<std::string>;

constexpr const char* kResetMessage =
    "This scenario has been changed, therefore, the Annualization";

// One row of scen_par.dbf, cut from the record text by fixed columns: 40 characters of case key, 8
// of percentage, 7 of scale factor, then one switch character.
struct ParRow {
    std::string caseId;
    std::string percentage;
    std::string scale;
    char useSwitch;
};

// Each test begins on a fresh copy of the demo study. Open must run before any helper that reads
// form_.
class ScenarioForm : public DemoStudyTest {
protected:
    void SetUp() override { ASSERT_TRUE(StartOnDemo()); }
    // If the form is not found, the assertion prints every scripted message text, which shows what
    // the command reported instead of opening the window.
    void Open() {
        ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_SCENARIOS));
        form_ = FindView<CScenarioForm>(Scenarios());
        ASSERT_NE(form_, nullptr) << testing::PrintToString(script_.Texts());
    }
    // Returns the row of the list control whose text is key; Move treats a negative result as "not
    // listed".
    int RowIn(int id, const char* key) const { return RowOfText(form_, id, key); }
    Strings ListTexts(int id) const { return RowTexts(form_, id); }
    // Each key is looked up again just before its click, because moving a row changes the rows of
    // both lists. An ASSERT here returns only from this helper, so the test goes on after a
    // missing key.
    void Move(int from, int button, std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            const int row = RowIn(from, key);
            ASSERT_GE(row, 0) << key;
            fwtest::ClickRow(form_, from, row);
            fwtest::Click(form_, button);
        }
    }
    void Include(std::initializer_list<const char*> keys) {
        Move(IDC_SCEN_STUDY_CASES, IDC_SCEN_INCLUDE, keys);
    }
    void Remove(std::initializer_list<const char*> keys) { Move(IDC_SCEN_CASES, IDC_REMOVE, keys); }
    void ShowScenario(const char* key) {
        // The row index is passed on unchecked, so a key that is not in the record list is not
        // caught here.
        fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowIn(CAPXFormView::kRecordList, key));
    }
    // The rows of the scenario's scen_par.dbf as the file holds them.
    std::vector<ParRow> ParRows(const char* scenario) const {
        std::vector<ParRow> out;
        for (const std::string& r : DbfRecords(Study() / scenario / "scen_par.dbf")) {
            std::string key = r.substr(0, 40);
            // Trims the padding from the key, e.g. "A" followed by 39 spaces becomes "A". A key of
            // only spaces gives npos, and npos + 1 wraps to 0, so the whole key is erased.
            key.erase(key.find_last_not_of(' ') + 1);
            // The columns are 40..47 for the percentage (" 33.3333"), 48..54 for the scale ("
            // 1.0000") and 55 for the switch.
            out.push_back({key, r.substr(40, 8), r.substr(48, 7), r[55]});
        }
        return out;
    }
    // Looks up the record by its padded key and returns null when there is no such scenario.
    // Otherwise it fills a new CTScenario from the record, which the test at 160 edits and writes
    // back with UpdateRecord.
    std::unique_ptr<CTScenario> Stored(const char* key) {
        const apx::core::CDbfObj* stored = Scenarios()->FindRecord(apx::app::PadKey(key).c_str());
        if (stored == nullptr) return nullptr;
        auto text = std::make_unique<CTScenario>(apx::core::kRecordUserData, false);
        text->SetFromRecord(stored);
        return text;
    }
    // Reads in binary so that bytes compare exactly, as at 329 and 383. A file that cannot be
    // opened yields an empty string.
    static std::string FileText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Creates any missing parent folders first, so that outputs inside a case folder can be
    // planted. The file gets one byte of content.
    void Touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }

    CScenarioForm* form_ = nullptr;
};

// The tolerance of 1e-9 demands values already rounded to four decimals: 100/3 = 33.33333… gives
// 33.3333, 100/6 = 16.66666… gives 16.6667 and 100/7 = 14.285714… gives 14.2857.
TEST(EqualShares, AreRoundedToFourDecimalsHalfAwayFromZero) {
    const std::pair<int, double> cases[] = {{1, 100.0},   {2, 50.0},    {3, 33.3333},
                                            {6, 16.6667}, {7, 14.2857}, {8, 12.5}};
    for (const auto& [n, share] : cases)
        EXPECT_NEAR(CScenarioForm::EqualShare(n), share, 1e-9) << n;
}

TEST_F(ScenarioForm, ANewScenarioOfThreeCasesGetsItsFoldersAndEqualShares) {
    AddCases({"A", "B", "C"});
    Open();
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    EXPECT_TRUE(IsEnabled(form_, IDC_SCEN_ID));
    // The study's cases are listed sorted, and none is chosen yet for the new record.
    EXPECT_EQ(ListTexts(IDC_SCEN_STUDY_CASES), (Strings{"A", "B", "C", "CASE1"}));
    EXPECT_TRUE(ListTexts(IDC_SCEN_CASES).empty());
    fwtest::Type(form_, IDC_SCEN_ID, "NEW3");
    fwtest::Type(form_, IDC_SCEN_DESCRIPTION, "three cases");
    Include({"A", "B", "C"});
    // An included case leaves the list of study cases, so it cannot be chosen twice.
    EXPECT_EQ(ListTexts(IDC_SCEN_STUDY_CASES), (Strings{"CASE1"}));
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());

    const auto rows = ParRows("NEW3");
    ASSERT_EQ(rows.size(), 3u);
    // Three shares of 33.3333 sum to 99.9999. The last row takes the remainder, 33.3334, so the
    // rows total exactly 100.0000.
    const char* shares[] = {" 33.3333", " 33.3333", " 33.3334"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].caseId, std::string(1, static_cast<char>('A' + i)));
        EXPECT_EQ(rows[i].percentage, shares[i]);
        EXPECT_EQ(rows[i].scale, " 1.0000");
        EXPECT_EQ(rows[i].useSwitch, 'Y');
        // Committing creates one folder per case under the scenario's folder.
        EXPECT_TRUE(fs::is_directory(Study() / "NEW3" / rows[i].caseId));
    }
    auto stored = Stored("NEW3");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(TrimmedRight(stored->texts[apx::cases::kScenDescription]), "three cases");
    // Once stored, the scenario's key can no longer be edited.
    EXPECT_FALSE(IsEnabled(form_, IDC_SCEN_ID));
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "scenario_form").isEmpty());
}

TEST_F(ScenarioForm, AFourthCaseResetsSharesAndRunOptionsKeepingScaleFactors) {
    AddCases({"A", "B", "C"});
    // Shares of 50/30/20 with scale factors 2.0/0.5/1.0. The shares must be replaced and the
    // scales kept.
    SetScenarioRows("SCEN1",
                    {{"CASE1", "50.0", "2.0"}, {"A", "30.0", "0.5"}, {"B", "20.0", "1.0"}});
    auto before = Stored("SCEN1");
    ASSERT_NE(before, nullptr);
    // The last run, duration and grid options are set to values that a reset visibly clears or
    // flips at 195–199.
    before->texts[apx::cases::kScenLastRun] = "01-Jan-20 10:00";
    before->texts[apx::cases::kScenDuration] = " 001:02:05";
    before->codes[apx::cases::kScenRecursive] = 'Y';
    before->codes[apx::cases::kScenRefinementChosen] = 'N';
    before->Normalize(true);
    ASSERT_EQ(Scenarios()->UpdateRecord(nullptr, before.get(), TRUE, TRUE), 0u);
    // The contour code is shown not to be 'B' beforehand, so 197 proves that the commit set it.
    ASSERT_NE(Stored("SCEN1")->codes[apx::cases::kScenContour], 'B');

    Open();
    ShowScenario("SCEN1");
    EXPECT_EQ(ListTexts(IDC_SCEN_CASES), (Strings{"A", "B", "CASE1"}));
    EXPECT_EQ(ListTexts(IDC_SCEN_STUDY_CASES), (Strings{"C"}));
    Include({"C"});
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // Exactly one message is expected: the notice that the run options were reset.
    ASSERT_EQ(script_.Messages().size(), 1u) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(script_.Messages()[0].text.rfind(kResetMessage, 0), 0u);
    EXPECT_EQ(script_.Messages()[0].caption, "Setup Scenario");

    const auto rows = ParRows("SCEN1");
    ASSERT_EQ(rows.size(), 4u);
    // With four cases each share is 100 / 4 = 25.0000. CASE1 keeps 2.0000 and A keeps 0.5000,
    // while the new case C starts at 1.0000.
    const std::pair<const char*, const char*> expected[] = {
        {"A", " 0.5000"}, {"B", " 1.0000"}, {"C", " 1.0000"}, {"CASE1", " 2.0000"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].caseId, expected[i].first);
        EXPECT_EQ(rows[i].percentage, " 25.0000") << rows[i].caseId;
        EXPECT_EQ(rows[i].scale, expected[i].second) << rows[i].caseId;
        EXPECT_EQ(rows[i].useSwitch, 'Y') << rows[i].caseId;
    }
    auto after = Stored("SCEN1");
    EXPECT_TRUE(TrimmedRight(after->texts[apx::cases::kScenLastRun]).empty());
    EXPECT_TRUE(TrimmedRight(after->texts[apx::cases::kScenDuration]).empty());
    EXPECT_EQ(after->codes[apx::cases::kScenContour], 'B');
    EXPECT_EQ(after->codes[apx::cases::kScenRecursive], 'N');
    EXPECT_EQ(after->codes[apx::cases::kScenRefinementChosen], 'Y');
    EXPECT_TRUE(fs::is_directory(Study() / "SCEN1" / "C"));
}

// The parameter is the answer given to the question about deleting the leaving case's outputs.
class LeavingCase : public ScenarioForm, public ::testing::WithParamInterface<int> {};

TEST_P(LeavingCase, TakesItsOutputsOnlyWhenTheUserSaysYes) {
    // Planted in the scenario folder, these files must go only when the answer is yes. The files
    // in kept must survive either answer.
    const Strings outputs = {"BASE_B_grid_std.dbf", "grid_std.dbf", "grid_dtl.dbf000001",
                             "pop_nois.dbf",        "loc_nois.dbf", "zontra_lines.grd"};
    const Strings kept = {"grid.dbf", "notes.txt", "scen_par.dbf"};
    AddCases({"A", "B"});
    SetScenarioRows("SCEN1",
                    {{"A", "30.0", "1.0"}, {"B", "20.0", "1.0"}, {"CASE1", "50.0", "1.0"}});
    const fs::path scenario = Study() / "SCEN1";
    for (const std::string& name : outputs) Touch(scenario / name);
    Touch(scenario / "notes.txt");
    // A file inside B's folder makes the deletion handle a folder that is not empty.
    Touch(scenario / "B" / "pop_nois.dbf");
    Open();
    ShowScenario("SCEN1");
    Remove({"B"});
    EXPECT_EQ(ListTexts(IDC_SCEN_STUDY_CASES), (Strings{"B"}));
    // The first answer, IDOK, dismisses the reset notice; the second answers the yes/no question.
    script_.Answer(IDOK).Answer(GetParam());
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    ASSERT_EQ(script_.Messages().size(), 2u) << testing::PrintToString(script_.Texts());
    const auto& question = script_.Messages()[1];
    EXPECT_EQ(
        question.text,
        "The case \"B\" is no longer part of this scenario.  Would you like APX to delete the "
        "case output directory from this scenario? Any user defined files will be deleted.  The "
        "case itself will remain unchanged.");
    EXPECT_EQ(question.caption, "Setup Scenario");
    // The low four bits of the message type hold its set of buttons.
    EXPECT_EQ(question.type & 0xF, static_cast<unsigned>(MB_YESNO));

    const bool removed = GetParam() == IDYES;
    EXPECT_EQ(fs::exists(scenario / "B"), !removed);
    for (const std::string& name : outputs)
        EXPECT_EQ(fs::exists(scenario / name), !removed) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(scenario / name)) << name;
    // Only the scenario's use of B is removed; the case B itself stays in the study.
    EXPECT_EQ(Keys(Cases()), (Strings{"A", "B", "CASE1"}));
    const auto rows = ParRows("SCEN1");
    // The two remaining cases share equally: 100 / 2 = 50.0000 each.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].caseId, "A");
    EXPECT_EQ(rows[0].percentage, " 50.0000");
    EXPECT_EQ(rows[1].caseId, "CASE1");
    EXPECT_EQ(rows[1].percentage, " 50.0000");
}

INSTANTIATE_TEST_SUITE_P(Answers, LeavingCase, ::testing::Values(IDNO, IDYES));

TEST_F(ScenarioForm, NamesThatCannotBeFoldersAreRefused) {
    Open();
    // The names have, in turn, a leading space, a semicolon, a slash and a question mark.
    for (const char* name : {" S", "A;B", "X/Y", "Q?"}) {
        SCOPED_TRACE(name);
        const std::size_t before = script_.Messages().size();
        fwtest::SendCommand(ID_EDIT_ADD_RECORD);
        fwtest::Type(form_, IDC_SCEN_ID, name);
        Include({"CASE1"});
        fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
        ASSERT_EQ(script_.Messages().size(), before + 1) << testing::PrintToString(script_.Texts());
        EXPECT_EQ(script_.Messages().back().text, "Please enter a valid scenario name.");
        EXPECT_EQ(script_.Messages().back().caption, "ERROR");
        // No scenario record was added for a refused name.
        EXPECT_EQ(Keys(Scenarios()), (Strings{"SCEN1"}));
        // Reverting discards the rejected new record, so the next name starts from a clean add.
        fwtest::SendCommand(ID_EDIT_REVERT_RECORD);
    }
    // No folder was made, either for the space-led name trimmed to "S" or for the name with '?'.
    EXPECT_FALSE(fs::exists(Study() / "S"));
    EXPECT_FALSE(fs::exists(Study() / "Q?"));
}

TEST_F(ScenarioForm, ACommitWithoutCasesIsRefused) {
    Open();
    ShowScenario("SCEN1");
    Remove({"CASE1"});
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    ASSERT_FALSE(script_.Messages().empty());
    EXPECT_EQ(script_.Messages()[0].text,
              "Please select at least one case to add to the scenario.");
    EXPECT_EQ(script_.Messages()[0].caption, "ERROR");
    // The refused commit leaves SCEN1's single stored row in place.
    EXPECT_EQ(ParRows("SCEN1").size(), 1u);
}

TEST_F(ScenarioForm, TheWindowClosesOnlyWithCasesChosenAndCommitsThemFirst) {
    AddCases({"A"});
    Open();
    ShowScenario("SCEN1");
    Remove({"CASE1"});
    // Closing is refused while the scenario shown has no cases: a refusal message appears and the
    // form stays open.
    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_CLOSE_ALL));
    ASSERT_EQ(script_.Messages().size(), 1u) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(script_.Messages()[0].text,
              "Please select at least one case to add to the scenario.");
    EXPECT_EQ(FindView<CScenarioForm>(Scenarios()), form_) << "the window stays";

    Include({"A"});
    script_.Answer(IDOK).Answer(IDYES);
    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_CLOSE_ALL));
    EXPECT_EQ(FindView<CScenarioForm>(Scenarios()), nullptr);
    // Three messages in all: the refusal, the reset notice and the deletion question.
    EXPECT_EQ(script_.Messages().size(), 3u) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(Scenarios()->GetScenarioCases("SCEN1"), (Strings{"A"}));
    EXPECT_TRUE(fs::is_directory(Study() / "SCEN1" / "A"));
    EXPECT_FALSE(fs::exists(Study() / "SCEN1" / "CASE1"));
}

// SCEN1's folder kept as a link to a folder elsewhere: its cases are not read through the link,
// so the window shows none for it (not those of the scenario shown before) and closes without
// asking for one; the linked folder stays byte for byte.
TEST_F(ScenarioForm, AScenarioWhoseFolderIsALinkShowsNoCasesAndLetsTheWindowClose) {
    // NORTH, a scenario with a case, is shown first, so that 322 proves the list is cleared rather
    // than left holding NORTH's cases.
    Open();
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    fwtest::Type(form_, IDC_SCEN_ID, "NORTH");
    Include({"CASE1"});
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // The study is closed before its SCEN1 folder is moved and replaced by a directory link, then
    // reopened.
    ASSERT_TRUE(app_.App().CloseStudy());
    const fs::path kept = Study().parent_path() / "kept";
    fs::rename(Study() / "SCEN1", kept);
    fs::create_directory_symlink(kept, Study() / "SCEN1");
    std::map<std::string, std::string> files;
    // Records the bytes of every file under the target folder, to prove at 329 that nothing was
    // written through the link.
    for (const std::string& name : FilesBelow(kept)) files[name] = FileText(kept / name);
    ASSERT_TRUE(app_.App().OpenStudy((Study() / "study.apx").string()));

    Open();
    ShowScenario("NORTH");
    EXPECT_EQ(ListTexts(IDC_SCEN_CASES), Strings{"CASE1"});
    ShowScenario("SCEN1");
    EXPECT_EQ(TrimmedRight(ControlText(form_, IDC_SCEN_ID)), "SCEN1");
    EXPECT_EQ(ListTexts(IDC_SCEN_CASES), Strings{});
    EXPECT_EQ(ListTexts(IDC_SCEN_STUDY_CASES), Strings{});
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "scenario_form_linked").isEmpty());
    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_CLOSE_ALL));
    EXPECT_EQ(FindView<CScenarioForm>(Scenarios()), nullptr);
    // No message appears, not even the refusal for a scenario without cases.
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(Keys(Scenarios()), (Strings{"NORTH", "SCEN1"}));
    for (const auto& [name, bytes] : files) EXPECT_TRUE(FileText(kept / name) == bytes) << name;
    EXPECT_TRUE(fs::is_symlink(Study() / "SCEN1"));
}

TEST_F(ScenarioForm, ADescriptionIsStoredWithOrWithoutAChangeOfCases) {
    AddCases({"A"});
    Open();
    ShowScenario("SCEN1");
    const CString original = Stored("SCEN1")->texts[apx::cases::kScenDescription];
    // A change of letter case alone is no change.
    CString shouted = original;
    shouted.MakeUpper();
    // If upper case changes nothing (the text is already all capitals or has no letters), lower
    // case is tried instead.
    if (shouted == original) shouted.MakeLower();
    fwtest::Type(form_, IDC_SCEN_DESCRIPTION, shouted.GetString());
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // A change of letter case alone is not stored, so the description compares without regard to
    // case.
    EXPECT_EQ(Stored("SCEN1")->texts[apx::cases::kScenDescription], original);

    fwtest::Type(form_, IDC_SCEN_DESCRIPTION, "quiet nights");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_EQ(TrimmedRight(Stored("SCEN1")->texts[apx::cases::kScenDescription]), "quiet nights");

    // Both in one commit: the cases and the description are stored.
    fwtest::Type(form_, IDC_SCEN_DESCRIPTION, "busy days");
    // The description and the cases are changed together and must both be stored by one commit.
    Include({"A"});
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_EQ(TrimmedRight(Stored("SCEN1")->texts[apx::cases::kScenDescription]), "busy days");
    EXPECT_EQ(Scenarios()->GetScenarioCases("SCEN1"), (Strings{"A", "CASE1"}));
}

// Deleting SCEN1 while the output NORTH names it is refused; the form goes on showing SCEN1 with
// its case, as after a deletion not confirmed, and still commits and closes.
TEST_F(ScenarioForm, AScenarioNotDeletedIsShownAsItWasAndStillCommitsAndCloses) {
    AddCases({"A"});
    // An output record named NORTH whose first scenario is SCEN1, so that SCEN1 counts as in use.
    auto north = std::make_unique<apx::output::CTOutputSetup>(apx::core::kRecordUserData, true);
    north->SetKey("NORTH", false);
    north->scenarios[0] = "SCEN1";
    north->Normalize(true);
    auto* outputs = dynamic_cast<CAPXDoc*>(apx::app::GetOutputSetupDoc());
    ASSERT_NE(outputs, nullptr);
    ASSERT_EQ(outputs->AddRecord(nullptr, north.get(), TRUE, TRUE), 0u);
    const fs::path params = Study() / "SCEN1" / "scen_par.dbf";
    // The scenario's parameter file is recorded so that later checks can prove it was never
    // rewritten.
    const std::string before = FileText(params);
    Open();
    ShowScenario("SCEN1");
    // Each answer is tried in turn. After either one, SCEN1 remains stored and the form still
    // shows SCEN1 with CASE1 chosen and A available.
    for (int answer : {IDNO, IDYES}) {
        script_.Answer(answer);
        fwtest::SendCommand(ID_EDIT_DELETE_RECORDS);
        EXPECT_EQ(Keys(Scenarios()), (Strings{"SCEN1"})) << answer;
        EXPECT_EQ(TrimmedRight(ControlText(form_, IDC_SCEN_ID)), "SCEN1") << answer;
        EXPECT_EQ(ListTexts(IDC_SCEN_CASES), (Strings{"CASE1"})) << answer;
        EXPECT_EQ(ListTexts(IDC_SCEN_STUDY_CASES), (Strings{"A"})) << answer;
    }
    // The in-use message appeared at least once during the two attempts.
    EXPECT_TRUE(Saw("One or more Output records are using this record."))
        << testing::PrintToString(script_.Texts());
    EXPECT_EQ(FileText(params), before);
    EXPECT_TRUE(fs::is_directory(Study() / "SCEN1" / "CASE1"));
    // The screenshot is taken of the form's own frame window.
    EXPECT_FALSE(fwtest::SavePng(*form_->GetParentFrame(), "scenario_form_kept").isEmpty());

    // Commit: nothing changed, nothing asked.
    const std::size_t told = script_.Messages().size();
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_EQ(script_.Messages().size(), told) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(FileText(params), before);
    // A change of cases is committed, and the window closes.
    Include({"A"});
    // IDOK answers the reset notice that a change of cases brings.
    script_.Answer(IDOK);
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_EQ(Scenarios()->GetScenarioCases("SCEN1"), (Strings{"A", "CASE1"}));
    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_CLOSE_ALL));
    EXPECT_EQ(FindView<CScenarioForm>(Scenarios()), nullptr)
        << testing::PrintToString(script_.Texts());
    const Strings texts = script_.Texts();
    // Texts are read as "caption|text". The refusal for missing cases must never have appeared,
    // whether on commit or on close.
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "ERROR|Please select at least one case to add to the scenario."),
              0);
}

TEST_F(ScenarioForm, LeavingAScenarioWithNewCasesCommitsItFirst) {
    AddCases({"A"});
    Open();
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    fwtest::Type(form_, IDC_SCEN_ID, "OTHER");
    Include({"A"});
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    ASSERT_EQ(Keys(Scenarios()), (Strings{"OTHER", "SCEN1"}))
        << testing::PrintToString(script_.Texts());
    ShowScenario("SCEN1");
    // A is added to SCEN1 but not committed before another scenario is shown.
    Include({"A"});
    // Moving to another record commits SCEN1's pending change of cases first, as the checks at 418
    // and 419 show.
    ShowScenario("OTHER");
    EXPECT_EQ(Scenarios()->GetScenarioCases("SCEN1"), (Strings{"A", "CASE1"}));
    EXPECT_TRUE(fs::is_directory(Study() / "SCEN1" / "A"));
    // The form then shows OTHER's own cases, not SCEN1's.
    EXPECT_EQ(ListTexts(IDC_SCEN_CASES), (Strings{"A"}));
}

}  // namespace
}  // namespace casestest
