// A scenario's annualization: the annualized operations merged from the cases' calculated
// operations (tables made byte by byte), and Output > Annualize Scenario's window driven on a
// copy of the demo study whose SCEN1 is given a second case: the range and sum checks, OK,
// Cancel with the numbers the window opened with, and the two reports.
#include <gtest/gtest.h>

#include <fstream>

#include "apx/app/frame/frame_operations.h"
#include "apx/app/frame/main_frame.h"
#include "apx/cases/annual_operations.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/scenario_param_form.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/res/ids.h"
#include "cases_test_support.h"
#include "platform/qt/listbox.h"

namespace casestest {
namespace {

namespace fs = std::filesystem;
using apx::core::testing::FieldSpec;
using Strings = std::vector<std::string>;

// Layout of the operations tables the tests build. The offsets read back are running sums of these
// widths: track at 30, group at 39, and day, evening and night at 51, 62 and 73.
const std::vector<FieldSpec> kOpsFields = {{"ACFT", 'C', 12},   {"OP", 'C', 1},       {"PROFILE", 'C', 8},
                                           {"STAGE", 'C', 1},   {"RWY", 'C', 8},      {"TRACK", 'C', 8},
                                           {"SUB", 'C', 1},     {"GROUP", 'C', 12},   {"DAY", 'N', 11, 6},
                                           {"EVENING", 'N', 11, 6}, {"NIGHT", 'N', 11, 6}};

// Cuts the text to the width, then pads it with spaces on the right, or on the left when right is
// set. For example, Field("14.0", 11, true) gives seven spaces and then "14.0". The pad is never
// negative because substr never returns more than width characters.
std::string Field(const std::string& text, std::size_t width, bool right = false) {
    std::string out = text.substr(0, width);
    const std::string pad(width - out.size(), ' ');
    return right ? pad + out : out + pad;
}

// One operation: aircraft, operation, profile, stage, runway, track, sub-track, group and
// the day, evening and night counts as the table holds them.
std::string OpRow(const std::string& acft, const std::string& track, const std::string& group, const char* day,
                  const char* evening = "0.0", const char* night = "0.0") {
    // The leading space is the record's deletion-flag byte, which is blank for a live record.
    // Operation, profile, stage, runway and sub-track are fixed, so rows differ only in aircraft,
    // track, group and counts.
    return " " + Field(acft, 12) + "A" + Field("STANDARD", 8) + "1" + Field("04", 8) + Field(track, 8) + "0" +
           Field(group, 12) + Field(day, 11, true) + Field(evening, 11, true) + Field(night, 11, true);
}

// Creates the case's folder first, so a table can be written for a case folder that does not exist
// yet.
void WriteOps(const fs::path& file, const std::vector<std::string>& rows) {
    fs::create_directories(file.parent_path());
    apx::core::testing::WriteFile(file, apx::core::testing::MakeTable({kOpsFields, rows}));
}

// Each case's table lives at dir_/<case>/ops_calc.dbf. The merge writes its result into dir_/SCEN,
// using the template for the layout.
class AnnualOperations : public apx::core::testing::TableFolderTest {
protected:
    void SetUp() override {
        TableFolderTest::SetUp();
        // The template has the operations layout and no rows. The last test deletes it to make the
        // merge fail.
        WriteOps(Template(), {});
        fs::create_directories(dir_ / "SCEN");
    }
    fs::path Template() const { return dir_ / "template.dbf"; }
    fs::path Result() const { return dir_ / "SCEN" / "annual_scen_ops_calc.dbf"; }
    bool Write(const std::vector<apx::cases::CaseWeight>& cases) {
        return apx::cases::WriteAnnualizedOperations(dir_, dir_ / "SCEN", cases, Template());
    }
};

// The weight is the percentage over 100 times the scale: 50% x 2 = 1.0 and 25% x 0.5 = 0.125. The
// 60% case expects float 0.6f widened to double, so the result carries float precision.
TEST(AnnualWeight, IsThePercentageAsAFractionTimesTheScaleFactor) {
    const std::tuple<float, float, double> cases[] = {
        {50.0f, 2.0f, 1.0}, {100.0f, 1.0f, 1.0}, {25.0f, 0.5f, 0.125}, {60.0f, 1.0f, static_cast<double>(0.6f)}};
    for (const auto& [percentage, scale, weight] : cases)
        EXPECT_DOUBLE_EQ(apx::cases::AnnualWeight(percentage, scale), weight) << percentage << " " << scale;
}

// The weights are 0.6 for WINTER and 0.4 for SUMMER. A320 on D2 is only in WINTER (0.6 x 5 = 3)
// and A320 on D1 only in SUMMER (0.4 x 1 = 0.4). SUMMER's blank evening count reads as zero.
TEST_F(AnnualOperations, SumsEachOperationOverTheCasesInKeyOrder) {
    WriteOps(dir_ / "WINTER" / "ops_calc.dbf",
             {OpRow("B737", "D1", "JETS", "10.0", "1.0"), OpRow("A320", "D2", "JETS", "5.0")});
    WriteOps(dir_ / "SUMMER" / "ops_calc.dbf",
             {OpRow("B737", "D1", "OTHER", "20.0", "", "2.0"), OpRow("A320", "D1", "JETS", "1.0")});
    ASSERT_TRUE(Write({{"WINTER", 60.0f, 1.0f}, {"SUMMER", 40.0f, 1.0f}}));

    const auto rows = DbfRecords(Result());
    ASSERT_EQ(rows.size(), 3u);
    // Keys in byte order: A320 on D1, A320 on D2, B737 on D1.
    EXPECT_EQ(rows[0].substr(0, 12), Field("A320", 12));
    EXPECT_EQ(rows[0].substr(30, 8), Field("D1", 8));
    EXPECT_EQ(rows[1].substr(30, 8), Field("D2", 8));
    EXPECT_EQ(rows[2].substr(0, 12), Field("B737", 12));
    // 0.6 x 10 + 0.4 x 20 = 14 by day, 0.6 x 1 in the evening, 0.4 x 2 at night; the group of
    // the first case that has the operation.
    EXPECT_EQ(rows[2].substr(39, 12), Field("JETS", 12));
    EXPECT_EQ(rows[2].substr(51, 11), "  14.000000");
    EXPECT_EQ(rows[2].substr(62, 11), "   0.600000");
    EXPECT_EQ(rows[2].substr(73, 11), "   0.800000");
    EXPECT_EQ(rows[0].substr(51, 11), "   0.400000");
    EXPECT_EQ(rows[1].substr(51, 11), "   3.000000");
}

// The first write has weight 1 x 2 = 2, turning 10 into 20. The second names SUMMER, which has no
// table, so it returns false and the result's bytes stay as they were.
TEST_F(AnnualOperations, AMissingCaseTableLeavesTheEarlierResultAsItWas) {
    WriteOps(dir_ / "WINTER" / "ops_calc.dbf", {OpRow("B737", "D1", "JETS", "10.0")});
    ASSERT_TRUE(Write({{"WINTER", 100.0f, 2.0f}}));
    EXPECT_EQ(DbfRecords(Result())[0].substr(51, 11), "  20.000000");
    const auto before = apx::core::testing::ReadFile(Result());
    EXPECT_FALSE(Write({{"WINTER", 50.0f, 1.0f}, {"SUMMER", 50.0f, 1.0f}}));
    EXPECT_EQ(apx::core::testing::ReadFile(Result()), before);
    // A template that cannot be read leaves it as well.
    fs::remove(Template());
    EXPECT_FALSE(Write({{"WINTER", 50.0f, 1.0f}}));
    EXPECT_EQ(apx::core::testing::ReadFile(Result()), before);
}

// Every test starts with SCEN1 holding CASE1 at 60% and CASE2 at 40%, both with scale 1.0.
class ParamForm : public DemoStudyTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartOnDemo());
        AddCases({"CASE2"});
        SetScenarioRows("SCEN1", {{"CASE1", "60.0", "1.0"}, {"CASE2", "40.0", "1.0"}});
    }
    // doc_ is kept so that IsOpen can later tell whether the form view still exists under it.
    void Open() {
        CStaticDoc* doc = app_.MainFrame()->OpenTableDocument(IDR_SCENARIO_PARAMS, "SCEN1", TRUE);
        ASSERT_NE(doc, nullptr);
        doc_ = doc;
        form_ = FindView<CScenarioParamForm>(doc);
        ASSERT_NE(form_, nullptr);
    }
    // The numbers of a row typed and committed by moving to the other row.
    void Enter(int row, const char* percentage, const char* scale = nullptr) {
        fwtest::ClickRow(form_, CAPXFormView::kRecordList, row);
        fwtest::Type(form_, IDC_SCENPAR_PERCENT, percentage);
        if (scale != nullptr) fwtest::Type(form_, IDC_SCENPAR_SCALE, scale);
        // Selecting the other row commits the typed numbers. The 1 - row step assumes exactly two
        // rows.
        fwtest::ClickRow(form_, CAPXFormView::kRecordList, 1 - row);
    }
    // Drops the first 40 bytes of each record, leaving the percentage, the scale and a flag. The
    // flag reads Y after a successful OK and N before it.
    std::vector<std::string> FileRows() const {
        std::vector<std::string> out;
        for (const std::string& r : DbfRecords(Study() / "SCEN1" / "scen_par.dbf")) out.push_back(r.substr(40));
        return out;
    }
    bool IsOpen() const { return FindView<CScenarioParamForm>(doc_) != nullptr; }

    CStaticDoc* doc_ = nullptr;
    CScenarioParamForm* form_ = nullptr;
};

// Only CASE1's row is rewritten here; CASE2 keeps its 40 from SetUp. So the total is 55.5 + 40 =
// 95.5.
TEST_F(ParamForm, ShowsEachCaseWithTheTotalOfTheStoredPercentages) {
    SetScenarioRows("SCEN1", {{"CASE1", "55.5", "2.0"}});
    Open();
    EXPECT_EQ(TrimmedRight(ControlText(form_, CAPXFormView::kRecordList)), "CASE1");
    EXPECT_EQ(ControlText(form_, IDC_SCENPAR_PERCENT), " 55.5000");
    EXPECT_EQ(ControlText(form_, IDC_SCENPAR_SCALE), " 2.0000");
    EXPECT_EQ(ControlText(form_, IDC_SCENPAR_TOTAL), " 95.5000");
    fwtest::ClickRow(form_, CAPXFormView::kRecordList, 1);
    EXPECT_EQ(TrimmedRight(ControlText(form_, CAPXFormView::kRecordList)), "CASE2");
    EXPECT_EQ(ControlText(form_, IDC_SCENPAR_PERCENT), " 40.0000");
    // Only checks that the screenshot call returned a non-empty result.
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "scenario_param_form").isEmpty());
}

// The sum passes within about 0.01 of 100: 99.995 and 100.01 pass, while 99.98 and 100.02 fail.
// The 100.5 + 0 row fails both the range and the sum, yet gets only the range message, so the
// range check comes first and stops the check.
TEST_F(ParamForm, ChecksEachNumberThenTheSum) {
    const std::string sum = " The Sum of Percentages for All cases should be 100%. ";
    struct Case {
        const char* first;
        const char* second;
        const char* scale;
        std::string message;  // empty: passes
    };
    const Case cases[] = {
        {"50", "49.995", nullptr, ""},
        {"50", "49.98", nullptr, sum},
        {"50", "50.01", nullptr, ""},
        {"50", "50.02", nullptr, sum},
        {"100.5", "0", nullptr, "The Annualization Percentage must be between   0.0000 and 100.0000."},
        {"50", "50", "0", "The Scale Factor must be between  0.0001 and 10.0000."},
        {"50", "50", "0.0001", ""},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        const std::size_t before = script_.Messages().size();
        // Row 0's scale is typed every time, "1" unless given, so each case starts from a valid
        // scale.
        Enter(0, c.first, c.scale != nullptr ? c.scale : "1");
        Enter(1, c.second);
        // Each case must add exactly one message when it fails and none when it passes.
        EXPECT_EQ(form_->CheckAnnualizationParameters(), c.message.empty() ? 1 : 0);
        if (c.message.empty()) {
            EXPECT_EQ(script_.Messages().size(), before) << testing::PrintToString(script_.Texts());
        } else {
            ASSERT_EQ(script_.Messages().size(), before + 1) << testing::PrintToString(script_.Texts());
            EXPECT_EQ(script_.Messages().back().text, c.message);
        }
    }
}

// A passing OK writes both rows with the Y flag. It then asks for four output annualizations of
// SCEN1, shows one message and closes the scen_par.dbf document.
TEST_F(ParamForm, OkStoresTheRowsAndAnnualizesTheOutputs) {
    Open();
    Enter(0, "70");
    Enter(1, "30", "2");
    // A fresh FrameOperations is installed so that Calls() afterwards holds only the requests made
    // by this OK.
    apx::app::FrameOperations::Set(std::make_unique<apx::app::FrameOperations>());
    fwtest::Click(form_, IDC_SCENPAR_OK);
    EXPECT_EQ(FileRows(), (Strings{" 70.0000 1.0000Y", " 30.0000 2.0000Y"}));
    EXPECT_EQ(apx::app::FrameOperations::Current().Calls(),
              (Strings{"AnnualizeScenarioOutput SCEN1 10041", "AnnualizeScenarioOutput SCEN1 10042",
                       "AnnualizeScenarioOutput SCEN1 10043", "AnnualizeScenarioOutput SCEN1 10044"}));
    ASSERT_FALSE(script_.Messages().empty());
    EXPECT_EQ(script_.Messages().back().text,
              "Standard, Detailed, Location and Population point output has been annualized according to your new "
              "parameters.");
    EXPECT_EQ(app_.App().FindOpenDocByPath((Study() / "SCEN1" / "scen_par.dbf").string()), nullptr);
}

// 70 + 40 = 110 fails the sum check. The window stays open with one message, and the file keeps
// 60/40 with the N flag.
TEST_F(ParamForm, AFailedCheckKeepsTheWindowOpen) {
    Open();
    Enter(0, "70");
    fwtest::Click(form_, IDC_SCENPAR_OK);
    ASSERT_EQ(script_.Messages().size(), 1u);
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(FileRows(), (Strings{" 60.0000 1.0000N", " 40.0000 1.0000N"}));
}

// Both rows are edited, and then Cancel writes back 60 and 40 with scale 1. It closes the document
// without any message.
TEST_F(ParamForm, CancelPutsBackTheNumbersTheWindowOpenedWith) {
    Open();
    Enter(0, "10", "3");
    Enter(1, "90");
    fwtest::Click(form_, IDCANCEL);
    EXPECT_EQ(FileRows(), (Strings{" 60.0000 1.0000N", " 40.0000 1.0000N"}));
    EXPECT_EQ(app_.App().FindOpenDocByPath((Study() / "SCEN1" / "scen_par.dbf").string()), nullptr);
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

// The cases asked about by the reports' test of changed inputs.
std::vector<std::string> g_asked;
// Records each question, marked "warn" when report is set, and always answers that the case has
// not changed.
BOOL Ask(BOOL report, const CString& scenario, const CString& caseId) {
    g_asked.push_back((report ? "warn " : "") + scenario.str() + " " + TrimmedRight(caseId));
    return FALSE;
}
// Answers changed only for CASE1.
BOOL AskCase1Changed(BOOL report, const CString& scenario, const CString& caseId) {
    Ask(report, scenario, caseId);
    return TrimmedRight(caseId) == "CASE1" ? TRUE : FALSE;
}

// With 50/50 weights, 0.5 x 10 + 0.5 x 20 = 15. The Detailed report asks about cases in order and
// stops at the first one answered as changed. With Ask, no case is changed, so both are asked.
TEST_F(ParamForm, AReportFirstWarnsOfTheFirstCaseChangedSinceTheRun) {
    WriteOps(Study() / "CASE1" / "ops_calc.dbf", {OpRow("B737", "D1", "JETS", "10.0")});
    WriteOps(Study() / "CASE2" / "ops_calc.dbf", {OpRow("B737", "D1", "JETS", "20.0")});
    SetScenarioRows("SCEN1", {{"CASE1", "50.0", "1.0"}, {"CASE2", "50.0", "1.0"}});
    // The setter returns the check it replaces. Restore puts the program's check back when the
    // test ends, even after a failed assertion.
    const CScenarioParamForm::CaseChangeCheck program = CScenarioParamForm::SetCaseChangeCheck(nullptr);
    ASSERT_NE(program, nullptr) << "run control answers the question in the program";
    struct Restore {
        CScenarioParamForm::CaseChangeCheck check;
        ~Restore() { CScenarioParamForm::SetCaseChangeCheck(check); }
    } restore{program};
    Open();
    const std::pair<CScenarioParamForm::CaseChangeCheck, Strings> cases[] = {
        {AskCase1Changed, {"warn SCEN1 CASE1"}}, {Ask, {"warn SCEN1 CASE1", "warn SCEN1 CASE2"}}};
    for (const auto& [check, asked] : cases) {
        SCOPED_TRACE(asked.size());
        g_asked.clear();
        CScenarioParamForm::SetCaseChangeCheck(check);
        fwtest::Click(form_, IDC_SCENPAR_DETAILED);
        EXPECT_EQ(g_asked, asked);
        // The report goes on either way.
        EXPECT_EQ(DbfRecords(Study() / "SCEN1" / "annual_scen_ops_calc.dbf").at(0).substr(51, 11), "  15.000000");
    }
}

// SetUp's weights give 0.6 x 10 + 0.4 x 20 = 14. Each button writes the annualized table and makes
// a view on it the active one, shown as a summary or as records.
TEST_F(ParamForm, TheReportsWriteAndOpenTheAnnualizedOperations) {
    WriteOps(Study() / "CASE1" / "ops_calc.dbf", {OpRow("B737", "D1", "JETS", "10.0")});
    WriteOps(Study() / "CASE2" / "ops_calc.dbf", {OpRow("B737", "D1", "JETS", "20.0")});
    const fs::path result = Study() / "SCEN1" / "annual_scen_ops_calc.dbf";
    // The summary and the record view of the annualized operations' templates IDS_SUMMARY_REPORT and 10498.
    const std::pair<int, std::string> buttons[] = {{IDC_SCENPAR_SUMMARY, "COpsSummaryView"},
                                                   {IDC_SCENPAR_DETAILED, "COpsCalcView"}};
    for (const auto& [button, viewClass] : buttons) {
        SCOPED_TRACE(viewClass);
        // form_ is null only before the first pass, so the window opens once and serves both
        // buttons.
        if (form_ == nullptr) Open();
        fwtest::Click(form_, button);
        const auto rows = DbfRecords(result);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].substr(51, 11), "  14.000000");
        CMDIChildWnd* child = app_.MainFrame()->MDIGetActive();
        CView* view = child != nullptr ? child->GetActiveView() : nullptr;
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetRuntimeClass()->m_lpszClassName, viewClass);
        EXPECT_EQ(fs::path(view->GetDocument()->GetPathName().str()), result);
        // Only the report's document is closed here, so the form stays open for the next button.
        app_.App().CloseDocWithDependants(view->GetDocument());
    }
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

}  // namespace
}  // namespace casestest
