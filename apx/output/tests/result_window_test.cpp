// A scenario's result window open while its table is annualized again, by the result
// command or by the scenario parameter window's OK: it shows what the table now holds. A
// case change or a failed run that removes the table closes its window. Windows on the
// calculated operations of a scenario and its cases show no operations of an earlier run, and
// an output's windows asked for again show the contours its files now hold.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "apx/app/frame/main_frame.h"
#include "apx/app/views/apx_row_view.h"
#include "apx/cases/scenario_form.h"
#include "apx/core/text/general_helpers.h"
#include "apx/output/result_docs.h"
#include "apx/res/ids.h"
#include "apx/run/run_manager.h"
#include "apx/run/tests/run_test_support.h"
#include "graph/output/output_options.h"
#include "graph/output/output_view.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/testing/canvas_probe.h"
#include "output_test_support.h"
#include "platform/base/file_lookup.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"
#include "platform/qt/mouse.h"

namespace outputtest {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class ResultWindow : public DemoStudyTest {
protected:
    // The copies a run of SCEN1 (its one case at 100 %) leaves of the case's tables; the
    // location points at these levels.
    void SetUp() override {
        const fs::path scenario = Study() / "SCEN1";
        WriteTable(scenario / "BASE_CASE1_grid_std.dbf", "grid_std.dbf",
                   {{std::string("STD1"), 1.0, 1.0, -3.0, -3.0, 0.0, 39.7, -98.5, 52.3}});
        WriteTable(scenario / "BASE_CASE1_pop_nois.dbf", "pop_nois.dbf",
                   {{std::string("BLK001"), 48.1}});
        Locations(39.2);
    }
    void Locations(double hospital) {
        WriteTable(Study() / "SCEN1" / "BASE_CASE1_loc_nois.dbf", "loc_nois.dbf",
                   {{std::string("SCHL01"), 55.4},
                    {std::string("HOSP01"), hospital},
                    {std::string("CHRC01"), 47.0}});
    }
    // The row of a list that shows the key, blank-padded or not; -1 when none does.
    static int RowOf(CWnd* parent, int list, const std::string& key) {
        const Strings rows = fwtest::ListRows(parent, list);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            CString text(rows[row].c_str());
            text.TrimRight(' ');
            if (text.str() == key) return static_cast<int>(row);
        }
        return -1;
    }
    // A result command of the Output menu for the scenario; the window it leaves active.
    CAPXRowView* ShowResults(UINT command, const std::string& scenario = "SCEN1") {
        script_.OnDialog([scenario](CDialog& d) {
            const int row = RowOf(&d, IDC_SELECT_LIST, scenario);
            ASSERT_GE(row, 0) << scenario;
            fwtest::ClickRow(&d, IDC_SELECT_LIST, row);
            fwtest::Click(&d, IDOK);
        });
        EXPECT_TRUE(fwtest::SendCommand(command));
        CMDIChildWnd* child = app_.MainFrame()->MDIGetActive();
        return child != nullptr ? dynamic_cast<CAPXRowView*>(child->GetActiveView()) : nullptr;
    }
    // Output > Noise at Loc Points.
    CAPXRowView* ShowLocationPoints(const std::string& scenario = "SCEN1") {
        return ShowResults(ID_OUTPUT_NOISE_LOC_POINTS, scenario);
    }
    // Whether the view is still one of the program's.
    bool IsOpen(const CView* view) {
        std::vector<CView*> views;
        app_.App().CollectViews(views, nullptr, CAPXRowView::GetThisClass());
        return std::find(views.begin(), views.end(), view) != views.end();
    }
    // The lines the window holds, as it draws them.
    static Strings Shown(CAPXRowView& view) {
        CAPXRowView::Records records;
        view.GetExportRecords(apx::app::kExportVisible, records);
        auto* doc = dynamic_cast<CStaticDoc*>(view.GetDocument());
        Strings lines;
        for (apx::core::CTDbfObj* record : records) {
            CString line;
            doc->FormatRecordLine(line, record, 0, apx::app::kLayoutFixed);
            apx::core::TrimBlanks(line);
            lines.push_back(line.str());
        }
        return lines;
    }
    int LocationWindows() {
        std::vector<CView*> views;
        app_.App().CollectViews(views, nullptr, CAPXRowView::GetThisClass());
        int count = 0;
        for (CView* v : views)
            count += dynamic_cast<CNoiseLocDoc*>(v->GetDocument()) != nullptr ? 1 : 0;
        return count;
    }
    // The windows open on the scenario's loc_nois.dbf.
    int LocationWindowsOf(const std::string& scenario) {
        std::vector<CView*> views;
        app_.App().CollectViews(views, nullptr, CAPXRowView::GetThisClass());
        const fs::path table = Study() / scenario / "loc_nois.dbf";
        int count = 0;
        for (CView* v : views)
            if (auto* doc = dynamic_cast<CNoiseLocDoc*>(v->GetDocument()))
                count += fs::path(doc->GetPathName().str()) == table ? 1 : 0;
        return count;
    }
    // Run Start of SCEN1, which computes it; the run's abort window waits while compute runs.
    void RunScenario1() {
        auto& runs = dynamic_cast<apx::run::RunManager&>(*app_.App().GetRunManager());
        script_.OnDialog([](CDialog& d) { EXPECT_EQ(d.GetTemplateId(), IDD_RUN_ABORT); });
        apx::run::testing::ScriptedRunStart dialog({CString("SCEN1")});
        ASSERT_NE(runs.SelectScenariosToRun(dialog), 0);
        runs.DoRunStart();
        ASSERT_FALSE(runs.IsRunning());
        ASSERT_TRUE(runs.LastRunComputedEveryScenario()) << testing::PrintToString(script_.Texts());
    }
    // The window active after a command.
    CAPXRowView* ActiveRowView() {
        CMDIChildWnd* child = app_.MainFrame()->MDIGetActive();
        return child != nullptr ? dynamic_cast<CAPXRowView*>(child->GetActiveView()) : nullptr;
    }
    // Operations > View Calculated Flights of a case or scenario, its records.
    CAPXRowView* ViewCalculatedFlights(const std::string& name) {
        script_.OnDialog([name](CDialog& d) {
            auto& list = d.GetDlgItemAs<CComboBox>(IDC_CALCOPS_PICK);
            const int at = list.FindString(-1, name.c_str());
            ASSERT_GE(at, 0) << name;
            CString text;
            list.GetLBText(at, text);
            fwtest::Select(&d, IDC_CALCOPS_PICK, text);
            fwtest::Click(&d, IDC_CALCOPS_RECORDS);
        });
        EXPECT_TRUE(fwtest::SendCommand(ID_OPS_VIEW_CALCULATED_FLIGHTS));
        fwtest::RunIdle();
        return ActiveRowView();
    }
    // The scenario parameter window of SCEN1, its View Detailed Report (the scenario's
    // annualized operations), then its Cancel.
    CAPXRowView* DetailedReport() {
        CStaticDoc* params =
            app_.MainFrame()->OpenTableDocument(IDR_SCENARIO_PARAMS, "SCEN1", TRUE);
        EXPECT_NE(params, nullptr);
        if (params == nullptr) return nullptr;
        POSITION pos = params->GetFirstViewPosition();
        CView* form = pos != nullptr ? params->GetNextView(pos) : nullptr;
        EXPECT_NE(form, nullptr);
        if (form == nullptr) return nullptr;
        fwtest::Click(form, IDC_SCENPAR_DETAILED);
        fwtest::RunIdle();
        CAPXRowView* report = ActiveRowView();
        fwtest::Click(form, IDCANCEL);
        fwtest::RunIdle();
        return report;
    }
    // The scenario parameter window of SCEN1 with its rows as stored, and its OK.
    void ParameterOk() {
        CStaticDoc* params =
            app_.MainFrame()->OpenTableDocument(IDR_SCENARIO_PARAMS, "SCEN1", TRUE);
        ASSERT_NE(params, nullptr);
        POSITION pos = params->GetFirstViewPosition();
        ASSERT_NE(pos, nullptr);
        fwtest::Click(params->GetNextView(pos), IDC_SCENPAR_OK);
    }
};

TEST_F(ResultWindow, FollowsTheTableAfterTheResultCommandAndAfterTheParameterWindowsOk) {
    ASSERT_TRUE(Start());
    CAPXRowView* view = ShowLocationPoints();
    ASSERT_NE(view, nullptr) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(Shown(*view), (Strings{"SCHL01   55.4", "HOSP01   39.2", "CHRC01   47.0"}));

    // The result command again on a new copy: the same window, the new level.
    Locations(64.8);
    ASSERT_EQ(ShowLocationPoints(), view);
    EXPECT_EQ(Shown(*view), (Strings{"SCHL01   55.4", "HOSP01   64.8", "CHRC01   47.0"}));
    EXPECT_EQ(LocationWindows(), 1);
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());

    // The parameter window's OK rebuilds every table of the scenario.
    Locations(50.1);
    ParameterOk();
    EXPECT_EQ(Shown(*view), (Strings{"SCHL01   55.4", "HOSP01   50.1", "CHRC01   47.0"}));
    ASSERT_EQ(
        script_.Texts(),
        (Strings{
            "APX 7.0|Standard, Detailed, Location and Population point output has been annualized "
            "according to your new parameters."}));
    view->GetParentFrame()->MoveWindow(0, 0, 420, 220);
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "result_window_followed").isEmpty());

    // Without the case's copy the table is left empty, and so is the window.
    const auto copy = apx::platform::findNamedFile(Study() / "SCEN1", "BASE_CASE1_loc_nois.dbf");
    ASSERT_TRUE(copy && fs::remove(*copy));
    ParameterOk();
    EXPECT_EQ(LocationWindows(), 1);
    EXPECT_TRUE(Shown(*view).empty());
    EXPECT_TRUE(ReadTable(Study() / "SCEN1" / "loc_nois.dbf").empty());
}

// SCEN1 of CASE1 and CASE2 (each at 50 %, at the same levels), its location points on show
// beside those of SCEN2 (CASE1 alone). Setup > Scenarios takes CASE2 out of SCEN1 and the user
// lets its outputs go: SCEN1's tables go with them, and the window that showed one closes
// rather than show rows no longer there. SCEN2's window stays as it was.
TEST_F(ResultWindow, ClosesWhenACaseChangeRemovesTheScenariosTable) {
    AddCases({"CASE2"});
    WriteTable(Study() / "SCEN1" / "scen_par.dbf", "scen_par.dbf",
               {{std::string("CASE1"), 50.0, 1.0, std::string("Y")},
                {std::string("CASE2"), 50.0, 1.0, std::string("Y")}});
    const std::vector<Row> levels = {{std::string("SCHL01"), 55.4},
                                     {std::string("HOSP01"), 39.2},
                                     {std::string("CHRC01"), 47.0}};
    WriteTable(Study() / "SCEN1" / "BASE_CASE2_loc_nois.dbf", "loc_nois.dbf", levels);
    fs::create_directories(Study() / "SCEN1" / "CASE2");
    WriteTable(Study() / "SCEN1" / "CASE2" / "loc_nois.dbf", "loc_nois.dbf", levels);
    AddScenario("SCEN2", "DNL", {{"CASE1", 100.0, 1.0}});
    WriteTable(Study() / "SCEN2" / "BASE_CASE1_loc_nois.dbf", "loc_nois.dbf",
               {{std::string("SCHL01"), 61.5}, {std::string("HOSP01"), 44.0}});
    ASSERT_TRUE(Start());

    CAPXRowView* changed = ShowLocationPoints("SCEN1");
    ASSERT_NE(changed, nullptr) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(Shown(*changed), (Strings{"SCHL01   55.4", "HOSP01   39.2", "CHRC01   47.0"}));
    CAPXRowView* other = ShowLocationPoints("SCEN2");
    ASSERT_NE(other, nullptr) << testing::PrintToString(script_.Texts());
    const Strings otherRows = {"SCHL01   61.5", "HOSP01   44.0"};
    EXPECT_EQ(Shown(*other), otherRows);
    ASSERT_TRUE(fs::exists(Study() / "SCEN1" / "loc_nois.dbf"));
    changed->GetParentFrame()->MoveWindow(0, 0, 360, 220);
    other->GetParentFrame()->MoveWindow(370, 0, 360, 220);

    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_SCENARIOS));
    CMDIChildWnd* child = app_.MainFrame()->MDIGetActive();
    auto* form = child != nullptr ? dynamic_cast<CScenarioForm*>(child->GetActiveView()) : nullptr;
    ASSERT_NE(form, nullptr) << testing::PrintToString(script_.Texts());
    CRect frame;
    child->GetWindowRect(&frame);
    child->MoveWindow(0, 230, frame.Width(), frame.Height());
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "result_window_before_case_change").isEmpty());
    fwtest::ClickRow(form, CAPXFormView::kRecordList,
                     RowOf(form, CAPXFormView::kRecordList, "SCEN1"));
    ASSERT_GE(RowOf(form, IDC_SCEN_CASES, "CASE1"), 0);
    const int leaving = RowOf(form, IDC_SCEN_CASES, "CASE2");
    ASSERT_GE(leaving, 0) << testing::PrintToString(fwtest::ListRows(form, IDC_SCEN_CASES));
    fwtest::ClickRow(form, IDC_SCEN_CASES, leaving);
    fwtest::Click(form, IDC_REMOVE);
    script_.Answer(IDOK).Answer(IDYES);
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COMMIT_RECORD));
    ASSERT_EQ(script_.Messages().size(), 2u) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(script_.Messages()[1].text.rfind(
                  "The case \"CASE2\" is no longer part of this scenario.", 0),
              0u);

    // The table and the case's copies are gone, and so is the window of the table.
    EXPECT_FALSE(fs::exists(Study() / "SCEN1" / "loc_nois.dbf"));
    EXPECT_FALSE(fs::exists(Study() / "SCEN1" / "CASE2"));
    EXPECT_EQ(LocationWindowsOf("SCEN1"), 0);
    ASSERT_EQ(LocationWindowsOf("SCEN2"), 1);
    EXPECT_EQ(Shown(*other), otherRows);
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "result_window_case_removed").isEmpty());
}

// A line as the window shows it, in words.
Strings Words(const std::string& line) {
    std::istringstream in(line);
    Strings words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// SCEN1's location points on show while Run Start of SCEN1 fails, its compute missing: the run
// removes the scenario's tables, and the window on one closes rather than show rows no longer
// there. The next run computes, and the window the result command then opens shows the levels
// that run wrote for the case (its one case at 100 %).
TEST_F(ResultWindow, ClosesWhenAFailedRunRemovesTheScenariosTable) {
    // The real engines, compute behind a wrapper that can be taken away.
    const fs::path bin = apx::run::testing::MakeProgramFolder(app_.Home().root);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(apx::run::testing::ShrinkContourGrid());
    auto& runs = dynamic_cast<apx::run::RunManager&>(*app_.App().GetRunManager());
    const auto run = [&runs] {
        apx::run::testing::ScriptedRunStart dialog({CString("SCEN1")});
        ASSERT_NE(runs.SelectScenariosToRun(dialog), 0);
        runs.DoRunStart();
        ASSERT_FALSE(runs.IsRunning());
    };

    CAPXRowView* view = ShowLocationPoints();
    ASSERT_NE(view, nullptr) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(Shown(*view), (Strings{"SCHL01   55.4", "HOSP01   39.2", "CHRC01   47.0"}));
    ASSERT_TRUE(fs::exists(Study() / "SCEN1" / "loc_nois.dbf"));
    fs::rename(bin / "compute", bin / "compute.away");
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_FALSE(script_.Messages().empty());
    EXPECT_EQ(script_.Messages().back().text, "Error in compute.\n");
    EXPECT_FALSE(fs::exists(Study() / "SCEN1" / "loc_nois.dbf"));
    EXPECT_EQ(LocationWindowsOf("SCEN1"), 0);
    EXPECT_EQ(LocationWindows(), 0);
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "result_window_run_failed").isEmpty());

    fs::rename(bin / "compute.away", bin / "compute");
    const std::size_t shown = script_.Messages().size();
    // The run's abort window waits while compute runs.
    script_.OnDialog([](CDialog& d) { EXPECT_EQ(d.GetTemplateId(), IDD_RUN_ABORT); });
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(script_.Messages().size(), shown) << testing::PrintToString(script_.Texts());
    const Rows computed = ReadTable(Study() / "SCEN1" / "CASE1" / "loc_nois.dbf");
    ASSERT_EQ(computed.size(), 3u);
    view = ShowLocationPoints();
    ASSERT_NE(view, nullptr) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(LocationWindows(), 1);
    std::vector<Strings> rows;
    for (const std::string& line : Shown(*view)) rows.push_back(Words(line));
    EXPECT_EQ(rows, computed);
    view->GetParentFrame()->MoveWindow(0, 0, 420, 220);
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "result_window_next_run").isEmpty());
}

// The level of each row of a point table (field 2), by its point (field 1).
std::map<std::string, double> Levels(const Rows& rows) {
    std::map<std::string, double> levels;
    for (const auto& row : rows)
        if (row.size() >= 2) levels[row[0]] = std::stod(row[1]);
    return levels;
}

// SCEN1's location points, population points and standard grid on show while SCEN1 is run
// again with every operation of its case doubled. No window keeps showing the earlier levels:
// right after the run each one is closed or shows what the result command then shows. The
// commands show the new levels, each point 10 log 2 = 3.01 dB above its earlier level (the
// exposure levels of twice the operations), and the scenario's tables (its one case at 100 %)
// hold the case's new tables.
TEST_F(ResultWindow, NoWindowKeepsTheLevelsOfTheRunBeforeASuccessfulOne) {
    apx::run::testing::MakeProgramFolder(app_.Home().root);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(apx::run::testing::ShrinkContourGrid());
    const auto run = [this] { RunScenario1(); };
    ASSERT_NO_FATAL_FAILURE(run());
    const fs::path scenario = Study() / "SCEN1";
    const fs::path caseFolder = scenario / "CASE1";
    struct Window {
        UINT command;
        const char* table;
        CAPXRowView* view;
        Strings before;
        Strings afterRun;  // what it shows right after the second run, when still open
        bool open;
    };
    Window windows[] = {{ID_OUTPUT_NOISE_LOC_POINTS, "loc_nois.dbf", nullptr, {}, {}, false},
                        {ID_OUTPUT_NOISE_POP_POINTS, "pop_nois.dbf", nullptr, {}, {}, false},
                        {ID_OUTPUT_STANDARD_GRIDS, "grid_std.dbf", nullptr, {}, {}, false}};
    std::map<std::string, Rows> earlier;
    for (Window& w : windows) {
        w.view = ShowResults(w.command);
        ASSERT_NE(w.view, nullptr) << w.table << testing::PrintToString(script_.Texts());
        w.before = Shown(*w.view);
        earlier[w.table] = ReadTable(caseFolder / w.table);
        ASSERT_FALSE(earlier[w.table].empty()) << w.table;
        EXPECT_EQ(ReadTable(scenario / w.table), earlier[w.table]) << w.table;
    }
    windows[0].view->GetParentFrame()->MoveWindow(0, 0, 300, 200);
    windows[1].view->GetParentFrame()->MoveWindow(310, 0, 300, 200);
    windows[2].view->GetParentFrame()->MoveWindow(0, 210, 610, 240);
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "result_windows_before_run").isEmpty());

    ASSERT_TRUE(apx::run::testing::DoubleOperations(Study() / "CASE1"));
    const std::size_t shown = script_.Messages().size();
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(script_.Messages().size(), shown) << testing::PrintToString(script_.Texts());
    for (Window& w : windows) {
        w.open = IsOpen(w.view);
        if (w.open) w.afterRun = Shown(*w.view);
        // The scenario keeps no table of the earlier run.
        if (const auto table = apx::platform::findNamedFile(scenario, w.table)) {
            EXPECT_EQ(ReadTable(*table), ReadTable(caseFolder / w.table)) << w.table;
        }
    }
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "result_windows_after_run").isEmpty());

    // Twice the operations: every exposure level of a point 3.01 dB up (both tables keep one
    // decimal).
    const double doubled = 10.0 * std::log10(2.0);
    for (const char* table : {"loc_nois.dbf", "pop_nois.dbf"}) {
        const std::map<std::string, double> before = Levels(earlier[table]);
        const std::map<std::string, double> after = Levels(ReadTable(caseFolder / table));
        ASSERT_EQ(after.size(), before.size()) << table;
        for (const auto& [point, level] : before)
            EXPECT_NEAR(after.at(point), level + doubled, 0.11) << table << " " << point;
    }
    for (Window& w : windows) {
        CAPXRowView* view = ShowResults(w.command);
        ASSERT_NE(view, nullptr) << w.table << testing::PrintToString(script_.Texts());
        const Strings now = Shown(*view);
        EXPECT_NE(now, w.before) << w.table;
        if (w.open) {
            EXPECT_EQ(w.afterRun, now) << w.table << " still showed the earlier run's";
        }
        EXPECT_EQ(ReadTable(scenario / w.table), ReadTable(caseFolder / w.table)) << w.table;
    }
    std::vector<Strings> rows;
    CAPXRowView* locations = ShowLocationPoints();
    for (const std::string& line : Shown(*locations)) rows.push_back(Words(line));
    EXPECT_EQ(rows, ReadTable(caseFolder / "loc_nois.dbf"));
    locations->GetParentFrame()->MoveWindow(0, 0, 300, 200);
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "result_windows_new_levels").isEmpty());
}

// The day, evening and night counts of every row a calculated-operations window shows,
// summed (the last three words of each line).
std::array<double, 3> Totals(const Strings& lines) {
    std::array<double, 3> totals{};
    for (const std::string& line : lines) {
        const Strings words = Words(line);
        if (words.size() < 3) continue;
        for (std::size_t k = 0; k < 3; ++k) totals[k] += std::stod(words[words.size() - 3 + k]);
    }
    return totals;
}

void ExpectTotals(const Strings& lines, const std::array<double, 3>& expected,
                  const std::string& what) {
    const std::array<double, 3> totals = Totals(lines);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(totals[k], expected[k], 1e-3) << what << k;
}

std::array<double, 3> Times(const std::array<double, 3>& totals, double factor) {
    return {totals[0] * factor, totals[1] * factor, totals[2] * factor};
}

// The calculated operations of SCEN1 and of its one case CASE1 (Operations > View Calculated
// Flights) and the scenario's annualized operations (the scenario parameter window's View
// Detailed Report) on show while SCEN1 is run again with every operation of its case doubled.
// Right after the run no window shows the operations of the earlier run: each is closed or
// shows what its command then shows, and every command shows twice the earlier day, evening
// and night totals (the case at 100 % and a scale of 1). The report asked for again while its
// window is open, after the case's operations were doubled once more and recomputed, shows the
// new operations in that window.
TEST_F(ResultWindow, NoWindowKeepsTheOperationsOfTheRunBeforeIt) {
    apx::run::testing::MakeProgramFolder(app_.Home().root);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(apx::run::testing::ShrinkContourGrid());
    ASSERT_NO_FATAL_FAILURE(RunScenario1());
    struct Window {
        Window(const char* w, std::function<CAPXRowView*()> c) : what(w), command(std::move(c)) {}
        const char* what;
        std::function<CAPXRowView*()> command;
        CAPXRowView* view = nullptr;
        std::array<double, 3> before{};
        bool open = false;
        Strings afterRun;
    };
    Window windows[] = {
        {"SCEN1's calculated operations", [this] { return ViewCalculatedFlights("SCEN1"); }},
        {"CASE1's calculated operations", [this] { return ViewCalculatedFlights("CASE1"); }},
        {"SCEN1's annualized operations", [this] { return DetailedReport(); }}};
    for (Window& w : windows) {
        w.view = w.command();
        ASSERT_NE(w.view, nullptr) << w.what << testing::PrintToString(script_.Texts());
        w.before = Totals(Shown(*w.view));
        ASSERT_GT(w.before[0], 0.0) << w.what;
    }
    ExpectTotals(Shown(*windows[0].view), windows[1].before, "the scenario sums its one case");
    ExpectTotals(Shown(*windows[2].view), windows[1].before, "annualized at 100 %");
    for (std::size_t k = 0; k < std::size(windows); ++k)
        windows[k].view->GetParentFrame()->MoveWindow(0, static_cast<int>(150 * k), 760, 145);
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "operations_windows_before_run").isEmpty());

    ASSERT_TRUE(apx::run::testing::DoubleOperations(Study() / "CASE1"));
    ASSERT_NO_FATAL_FAILURE(RunScenario1());
    for (Window& w : windows) {
        w.open = IsOpen(w.view);
        if (w.open) w.afterRun = Shown(*w.view);
    }
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "operations_windows_after_run").isEmpty());
    for (Window& w : windows) {
        CAPXRowView* view = w.command();
        ASSERT_NE(view, nullptr) << w.what << testing::PrintToString(script_.Texts());
        ExpectTotals(Shown(*view), Times(w.before, 2.0), w.what);
        if (w.open) {
            EXPECT_EQ(w.afterRun, Shown(*view)) << w.what << " still showed the earlier run's";
        }
        w.view = view;
    }

    // The report asked for again over its open window after CASE1's operations doubled again
    // and its calculated operations were recomputed.
    ASSERT_TRUE(apx::run::testing::DoubleOperations(Study() / "CASE1"));
    ExpectTotals(Shown(*windows[1].command()), Times(windows[1].before, 4.0), "recomputed");
    ASSERT_TRUE(IsOpen(windows[2].view));
    CAPXRowView* report = DetailedReport();
    ASSERT_NE(report, nullptr) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(report, windows[2].view) << "the open report is used again";
    ExpectTotals(Shown(*report), Times(windows[2].before, 4.0), "the report asked again");
    report->GetParentFrame()->MoveWindow(0, 0, 760, 300);
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "operations_report_again").isEmpty());
}

// The output OUT1 of SCEN1's DNL contours from 55 to 85 dB by 5, and its windows.
class OutputWindows : public ResultWindow {
protected:
    void SetUp() override {
        ResultWindow::SetUp();
        WriteTable(Study() / "output.dbf", "output.dbf",
                   {{std::string("OUT1"), std::string("DNL"), std::string("S"),
                     std::string("SCEN1"), std::string("-NONE-"), std::string("-NONE-"),
                     std::string("-NONE-"), std::string("-NONE-"), 55.0, 85.0, 5.0}});
        fs::create_directories(Study() / "OUT1");
        // The output window over the contour grid (4 nmi about the origin): a canvas pixel
        // of 0.01 nmi, x from -8 to 8, y from -6 to 6.
        AfxSetCanvasSizeOverride(CSize(1600, 1200));
        graph::output::OutputOptions settings(0.75);
        settings.window = {-6, 6, -8, 8};
        ASSERT_TRUE(graph::output::WriteOutputOptions(Study() / "OUT1", settings));
    }
    void TearDown() override { AfxSetCanvasSizeOverride(std::nullopt); }
    // A program folder for real runs, with the contouring link the outputs are prepared with.
    void MakeProgramFolder() {
        const fs::path bin = apx::run::testing::MakeProgramFolder(app_.Home().root);
        fs::create_symlink(fs::path(APX_BIN_DIR) / "libzontralk.so", bin / "libzontralk.so");
    }

    // An Output menu command on OUT1, the study's one output; the view it leaves active.
    CView* AskFor(UINT command) {
        script_.OnDialog([](CDialog& d) {
            fwtest::ClickRow(&d, IDC_SELECT_LIST, 0);
            fwtest::Click(&d, IDOK);
        });
        EXPECT_TRUE(fwtest::SendCommand(command));
        fwtest::RunIdle();
        CMDIChildWnd* child = app_.MainFrame()->MDIGetActive();
        return child != nullptr ? child->GetActiveView() : nullptr;
    }
    // The views open of the class.
    std::vector<CView*> ViewsOf(const CRuntimeClass* viewClass, const CRuntimeClass* docClass) {
        std::vector<CView*> views;
        app_.App().CollectViews(views, docClass, viewClass);
        return views;
    }
    // The rows a table window shows, and the rows of its file, each a list of its words.
    static std::vector<Strings> ShownRows(CAPXRowView& view) {
        std::vector<Strings> rows;
        for (const std::string& line : Shown(view)) rows.push_back(Words(line));
        return rows;
    }
    static std::vector<Strings> FileRows(const fs::path& table) {
        std::vector<Strings> rows;
        for (const auto& row : ReadTable(table)) {
            Strings& words = rows.emplace_back();
            for (const std::string& field : row)
                if (!field.empty()) words.push_back(field);
        }
        return rows;
    }
    // The pixels of the output window's contour of the level, from 55 dB by 5, as it draws
    // them.
    static int ContourInk(COutputVw& view, double level) {
        const int item = 25 + static_cast<int>((level - 55.0) / 5.0);
        view.OnUpdateBackground();
        const QImage shown = view.RenderToImage();
        return graphtest::CountColour(
            shown, shown.rect(),
            graph::GetPaletteColor(static_cast<short>(view.GetOptions().itemColor[item])));
    }
    // The table windows on the left, the output window on the right about the origin.
    void Arrange(CView* points, CView* areas, COutputVw* graphics) {
        if (points != nullptr) points->GetParentFrame()->MoveWindow(0, 0, 395, 230);
        if (areas != nullptr) areas->GetParentFrame()->MoveWindow(0, 235, 395, 230);
        if (graphics != nullptr) {
            graphics->GetParentFrame()->MoveWindow(400, 0, 390, 465);
            QCoreApplication::sendPostedEvents();
            const CPoint middle = graphics->Global2Screen({0, 0});
            CRect client;
            graphics->GetClientRect(&client);
            graphics->ScrollToPosition(
                CPoint(middle.x - client.Width() / 2, middle.y - client.Height() / 2));
        }
        QCoreApplication::sendPostedEvents();
        fwtest::RunIdle();
    }
};

// Contour Points, Contour Area and Pop and Output Graphics on OUT1 stay open while SCEN1 is
// run again with every operation of its case doubled. Asked for again, each command shows
// what the output's files now hold, in one window of its kind: the tables' rows as written
// (more area inside each level than before, the levels 3 dB louder), and the output window
// the new contours, each level's drawn larger. Then only the output's lowest level is raised
// to 60 dB: asked for again, the tables list their levels from 60 dB, as the files do.
TEST_F(OutputWindows, AskedForAgainTheyShowWhatTheOutputsFilesHold) {
    MakeProgramFolder();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(apx::run::testing::ShrinkContourGrid());
    ASSERT_NO_FATAL_FAILURE(RunScenario1());
    const fs::path out1 = Study() / "OUT1";
    const fs::path pointsTable = out1 / "conr_pts.dbf", areasTable = out1 / "pop_conr.dbf";

    auto* points = dynamic_cast<CAPXRowView*>(AskFor(ID_OUTPUT_CONTOUR_POINTS));
    ASSERT_NE(points, nullptr) << testing::PrintToString(script_.Texts());
    auto* areas = dynamic_cast<CAPXRowView*>(AskFor(ID_OUTPUT_CONTOUR_AREA_POP));
    ASSERT_NE(areas, nullptr) << testing::PrintToString(script_.Texts());
    auto* graphics = dynamic_cast<COutputVw*>(AskFor(ID_OUTPUT_GRAPHICS));
    ASSERT_NE(graphics, nullptr) << testing::PrintToString(script_.Texts());
    Arrange(points, areas, graphics);
    const std::vector<Strings> pointsBefore = ShownRows(*points), areasBefore = ShownRows(*areas);
    ASSERT_EQ(pointsBefore, FileRows(pointsTable));
    ASSERT_EQ(areasBefore, FileRows(areasTable));
    ASSERT_FALSE(areasBefore.empty());
    EXPECT_EQ(areasBefore.front().front(), "55.0");
    std::map<double, int> inkBefore;
    for (double level : {55.0, 60.0, 65.0}) inkBefore[level] = ContourInk(*graphics, level);
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_windows_before_run").isEmpty());

    ASSERT_TRUE(apx::run::testing::DoubleOperations(Study() / "CASE1"));
    ASSERT_NO_FATAL_FAILURE(RunScenario1());
    const std::size_t shown = script_.Messages().size();
    struct Ask {
        UINT command;
        const CRuntimeClass* doc;
        fs::path table;
    };
    const Ask tables[] = {{ID_OUTPUT_CONTOUR_POINTS, RUNTIME_CLASS(CContourPtDoc), pointsTable},
                          {ID_OUTPUT_CONTOUR_AREA_POP, RUNTIME_CLASS(CContourPopDoc), areasTable}};
    CAPXRowView* again[2] = {};
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(tables[k].table.filename().string());
        again[k] = dynamic_cast<CAPXRowView*>(AskFor(tables[k].command));
        ASSERT_NE(again[k], nullptr) << testing::PrintToString(script_.Texts());
        EXPECT_EQ(ShownRows(*again[k]), FileRows(tables[k].table));
        EXPECT_EQ(ViewsOf(CAPXRowView::GetThisClass(), tables[k].doc).size(), 1u);
    }
    // The run changed the files: twice the operations, more area inside every level.
    EXPECT_NE(FileRows(pointsTable), pointsBefore);
    const std::vector<Strings> areasAfter = FileRows(areasTable);
    ASSERT_EQ(areasAfter.size(), areasBefore.size());
    for (std::size_t row = 0; row < areasAfter.size(); ++row) {
        ASSERT_GE(areasAfter[row].size(), 4u);
        EXPECT_EQ(areasAfter[row][0], areasBefore[row][0]);
        EXPECT_GT(std::stod(areasAfter[row][3]), std::stod(areasBefore[row][3]))
            << "the area (sq km) inside " << areasAfter[row][0] << " dB";
    }
    auto* graphicsAgain = dynamic_cast<COutputVw*>(AskFor(ID_OUTPUT_GRAPHICS));
    ASSERT_NE(graphicsAgain, nullptr) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(ViewsOf(COutputVw::GetThisClass(), nullptr), (std::vector<CView*>{graphicsAgain}))
        << "one output window";
    Arrange(again[0], again[1], graphicsAgain);
    for (double level : {55.0, 60.0, 65.0})
        EXPECT_GT(ContourInk(*graphicsAgain, level), inkBefore[level]) << level << " dB";
    EXPECT_EQ(script_.Messages().size(), shown) << testing::PrintToString(script_.Texts());
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_windows_after_run").isEmpty());

    // Only the levels change: from 60 dB.
    auto row = OutputRow("OUT1");
    ASSERT_NE(row, nullptr);
    row->lowLevel = "60.0";
    ASSERT_EQ(Outputs()->UpdateRecord(nullptr, row.get(), TRUE, TRUE), 0u);
    for (std::size_t k : {1u, 0u}) {
        SCOPED_TRACE(tables[k].table.filename().string());
        CAPXRowView* view = dynamic_cast<CAPXRowView*>(AskFor(tables[k].command));
        ASSERT_NE(view, nullptr) << testing::PrintToString(script_.Texts());
        const std::vector<Strings> rows = FileRows(tables[k].table);
        EXPECT_EQ(ShownRows(*view), rows);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().front(), "60.0");
        EXPECT_EQ(ViewsOf(CAPXRowView::GetThisClass(), tables[k].doc).size(), 1u);
        again[k] = view;
    }
    EXPECT_EQ(FileRows(areasTable).size(), areasBefore.size() - 1) << "55 dB is gone";
    Arrange(again[0], again[1], nullptr);
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_windows_new_levels").isEmpty());
}

}  // namespace
}  // namespace outputtest
