// The run's status windows on the demo study: the local one follows the running case and
// the engine's progress file; the distributed one totals the run servers' cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apx/app/frame/main_frame.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_doc.h"
#include "apx/res/ids.h"
#include "apx/run/run_manager.h"
#include "apx/run/run_status_dlgs.h"
#include "apx/run/run_wait_dlgs.h"
#include "platform/qt/listbox.h"
#include "platform/qt/listctrl.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;
using namespace apx::run;

namespace {

std::string Text(CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text.str();
}

std::vector<std::string> Items(CWnd& dlg, int id) {
    return fwtest::ListBoxItems(dynamic_cast<CListBox&>(*dlg.GetDlgItem(id)));
}

class RunStatus : public ::testing::Test {
protected:
    // Each test starts on a fresh demo copy with two scenarios selected, the first running and the
    // second waiting; runningScenario and runningCase name SCEN1/CASE1, the folder that Progress
    // writes into.
    void SetUp() override {
        ASSERT_TRUE(app.StartOnDemoCopy());
        MainFrameRunState& state = State();
        state.selectedScenarios = {PaddedId("SCEN1"), PaddedId("SCEN2")};
        state.scenarioStatus = {kRunning, kWaiting};
        state.runningScenario = "SCEN1";
        state.runningCase = "CASE1";
        // With one part, the window reads the case's plain update_status.txt;
        // PhaseAndPercentComeFromTheProgressFile shows that four parts switch it to
        // update_status_00.txt.
        state.runningParts = 1;
    }
    // Closes the window and clears the shared run lists and processor count, so that no state set
    // here carries into what runs after.
    void TearDown() override {
        app.MainFrame()->CloseRunStatusDlg();
        State().selectedScenarios.clear();
        State().scenarioStatus.clear();
        SetProcessorCount(0);
    }
    MainFrameRunState& State() { return app.MainFrame()->RunState(); }
    // Shows the window first, because GetRunStatusDlg is static and only finds a window once it
    // exists; the reference dynamic_cast throws std::bad_cast if the window is of another type.
    CRStsDlg& Shown() {
        app.MainFrame()->ShowRunStatusDlg();
        return dynamic_cast<CRStsDlg&>(*CMainFrame::GetRunStatusDlg());
    }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next WM_TIMER reads it.
    void Progress(const char* name, const char* text) {
        std::ofstream(app.StudyCopy() / "SCEN1" / "CASE1" / name) << text;
    }

    apptest::AppDriver app;
};

TEST_F(RunStatus, PhaseAndPercentComeFromTheProgressFile) {
    CRStsDlg& dlg = Shown();
    EXPECT_EQ(Text(dlg, IDC_RUN_PHASE), "Initializing...");
    EXPECT_EQ(Items(dlg, IDC_RUN_WAITING), (std::vector<std::string>{"SCEN2"}));
    EXPECT_EQ(Text(dlg, IDC_RUN_SCENARIO), "SCEN1");

    Progress("update_status.txt", "CONTOUR GRID   \n37.500000\n");
    // Timer id 1 makes the dialog read the progress file again, the same as a tick would.
    dlg.SendMessage(WM_TIMER, 1);
    // The trailing blanks after the phase are trimmed, and 37.500000 is shown as "37", truncated
    // rather than rounded.
    EXPECT_EQ(Text(dlg, IDC_RUN_PHASE), "CONTOUR GRID");
    EXPECT_EQ(Text(dlg, IDC_RUN_PERCENT), "37");
    EXPECT_EQ(Text(dlg, IDC_RUN_CASE), "CASE1");
    EXPECT_FALSE(fwtest::SavePng(dlg, "run_status_local").isEmpty());

    // "XYZ" is not a known phase, so the whole file is ignored: the percent keeps 37 rather than
    // taking 80.
    Progress("update_status.txt", "XYZ\n80\n");
    dlg.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(Text(dlg, IDC_RUN_PHASE), "CONTOUR GRID") << "a phase outside the list changes nothing";
    EXPECT_EQ(Text(dlg, IDC_RUN_PERCENT), "37");

    // A case computed in parts has part 0's file; one computed whole has its own, whatever
    // the Multithreaded switch (a recursive grid runs whole).
    State().multithreaded = TRUE;
    State().runningParts = 1;
    Progress("update_status.txt", "FIXED POINT GRID\n12\n");
    Progress("update_status_00.txt", "STANDARD POINT GRID\n64\n");
    dlg.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(Text(dlg, IDC_RUN_PHASE), "FIXED POINT GRID");
    EXPECT_EQ(Text(dlg, IDC_RUN_PERCENT), "12");
    // runningParts, not the multithreaded flag, picks the file: with 1 part the dialog reads
    // update_status.txt (12), and with 4 it reads update_status_00.txt (64).
    State().runningParts = 4;
    dlg.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(Text(dlg, IDC_RUN_PHASE), "STANDARD POINT GRID");
    EXPECT_EQ(Text(dlg, IDC_RUN_PERCENT), "64");

    // runningParts is still 4 here, so only the part-0 file is removed and the whole-case file
    // stays.
    dlg.DeleteProgressFile();
    EXPECT_FALSE(fs::exists(app.StudyCopy() / "SCEN1" / "CASE1" / "update_status_00.txt"));
    EXPECT_TRUE(fs::exists(app.StudyCopy() / "SCEN1" / "CASE1" / "update_status.txt"));
}

// The lists follow the run's scenarios each second, as they wait, run and end.
TEST_F(RunStatus, ListsFillAsTheRunGoes) {
    State().selectedScenarios.push_back(PaddedId("SCEN3"));
    State().scenarioStatus = {kRunning, kWaiting, kWaiting};
    CRStsDlg& dlg = Shown();
    EXPECT_EQ(Items(dlg, IDC_RUN_WAITING), (std::vector<std::string>{"SCEN2", "SCEN3"}));
    EXPECT_TRUE(Items(dlg, IDC_RUN_DONE).empty());
    // SCEN1 moves from waiting to done and SCEN2 becomes the running scenario; the lists change
    // only on the next timer tick.
    State().scenarioStatus = {kDone, kRunning, kWaiting};
    State().runningScenario = "SCEN2";
    dlg.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(Items(dlg, IDC_RUN_WAITING), (std::vector<std::string>{"SCEN3"}));
    EXPECT_EQ(Items(dlg, IDC_RUN_DONE), (std::vector<std::string>{"SCEN1"}));
    EXPECT_EQ(Text(dlg, IDC_RUN_SCENARIO), "SCEN2");
}

// The run's Abort is in its status window; once the run has ended the window says how and
// stays until it is closed, with Close in Abort's place.
TEST_F(RunStatus, TheWindowAbortsTheRunAndStaysToSayHowItEnded) {
    CRStsDlg& dlg = Shown();
    ASSERT_NE(dlg.GetDlgItem(IDC_RUN_ABORT), nullptr);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_RUN_ABORT)->IsWindowVisible());
    EXPECT_FALSE(dlg.GetDlgItem(IDCANCEL)->IsWindowVisible());
    fwtest::Click(&dlg, IDC_RUN_ABORT);
    EXPECT_TRUE(State().aborted);

    State().scenarioStatus = {kFailed, kWaiting};
    // Ending the run keeps this same window open. It blanks the scenario and case fields, but the
    // waiting list still shows SCEN2 because its status stayed kWaiting.
    app.MainFrame()->EndRunStatusDlg("The run was aborted.");
    EXPECT_TRUE(dlg.HasStatusWindow());
    EXPECT_TRUE(dlg.HasRunEnded());
    EXPECT_EQ(Text(dlg, IDC_RUN_OUTCOME), "The run was aborted.");
    EXPECT_EQ(Text(dlg, IDC_RUN_SCENARIO), "");
    EXPECT_EQ(Text(dlg, IDC_RUN_CASE), "");
    EXPECT_EQ(Items(dlg, IDC_RUN_WAITING), (std::vector<std::string>{"SCEN2"}));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_RUN_ABORT)->IsWindowVisible());
    EXPECT_TRUE(dlg.GetDlgItem(IDCANCEL)->IsWindowVisible());
    EXPECT_FALSE(fwtest::SavePng(dlg, "run_status_ended").isEmpty());
    // Close, in Abort's place, destroys the window, so HasStatusWindow turns false.
    fwtest::Click(&dlg, IDCANCEL);
    EXPECT_FALSE(dlg.HasStatusWindow());
    State().aborted = FALSE;

    // A run that showed no window (on the run servers) opens one to say how it ended.
    app.MainFrame()->CloseRunStatusDlg();
    // With no window open, EndRunStatusDlg creates and shows a new one; the pointer dynamic_cast
    // gives null rather than throwing, and the ASSERT catches that.
    app.MainFrame()->EndRunStatusDlg("The run has finished: every scenario was computed.");
    auto* shown = dynamic_cast<CRStsDlg*>(CMainFrame::GetRunStatusDlg());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsWindowVisible());
    EXPECT_EQ(Text(*shown, IDC_RUN_OUTCOME), "The run has finished: every scenario was computed.");
}

TEST_F(RunStatus, AScenarioWhoseCasesHaveAllRunMovesToDoneOnClose) {
    auto& scenarios = dynamic_cast<CScenarioDoc&>(*apx::cases::FindOrOpenStudyTable(apx::cases::kScenarioTemplate));
    const std::vector<std::string> cases = scenarios.GetScenarioCases("SCEN1");
    ASSERT_FALSE(cases.empty());
    CRStsDlg& dlg = Shown();
    State().scenarioStatus = {kWaiting, kWaiting};
    // Rebuilds the lists from both kWaiting statuses, so neither list starts with SCEN1 as done.
    dlg.RefreshRunLists(FALSE);
    // Visits every case but the last; with a single case the loop does not run, and the last case
    // is set only after the first close.
    for (size_t i = 0; i + 1 < cases.size(); ++i) {
        State().runningCase = cases[i].c_str();
        dlg.SendMessage(WM_TIMER, 1);
    }
    // A close while a case of the scenario has not yet been seen leaves the done list empty.
    dlg.SendMessage(WM_CLOSE);
    EXPECT_TRUE(Items(dlg, IDC_RUN_DONE).empty()) << "a case is still to run";
    State().runningCase = cases.back().c_str();
    dlg.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(Items(dlg, IDC_RUN_WAITING), (std::vector<std::string>{"SCEN2"}));
    // Only after every case of SCEN1 has been the running case does the close move it to done, and
    // the window stays open.
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(Items(dlg, IDC_RUN_DONE), (std::vector<std::string>{"SCEN1"}));
    EXPECT_TRUE(dlg.HasStatusWindow()) << "the window stays for the next case";
}

TEST_F(RunStatus, AbortedRunStopsAComputationInsideTheProgram) {
    EXPECT_EQ(NoiseCalculationStatus(10), 0) << "no status window";
    CRStsDlg& dlg = Shown();
    EXPECT_EQ(NoiseCalculationStatus(10), 0);
    dlg.SendMessage(kAbortRunMessage);
    EXPECT_TRUE(State().aborted);
    EXPECT_EQ(dlg.PumpMessages(), 1);
    EXPECT_EQ(NoiseCalculationStatus(20), -1);
    State().aborted = FALSE;
}

TEST_F(RunStatus, ServerRowsTotalTheCellsOfADistributedRun) {
    CProfileMgr& profile = *dynamic_cast<CStudyApp&>(app.App()).GetProfileMgr();
    // Two server entries share one address, so the window must tell them apart by each cell's
    // server index, not by its text.
    profile.WriteAppKeyInt("APXServers", "NumberOfServers", 2);
    profile.WriteAppKeyString("APXServers", "Server0", "127.0.0.1");
    // Two servers on one address: a cell counts for the server that answered for it.
    profile.WriteAppKeyString("APXServers", "Server1", "127.0.0.1");
    MainFrameRunState& state = State();
    state.cellCount = 7;
    state.cells.assign(7, RunJobCell{});
    const int states[] = {3, 3, 2, 0, 3, 0, 7};
    for (int i = 0; i < 7; ++i) {
        state.cells[static_cast<size_t>(i)].number = i;
        state.cells[static_cast<size_t>(i)].state = states[i];
        // Cells 3 and 5 have no text and server -1, so neither server's row counts them; cell 6 is
        // the only one with server 1.
        state.cells[static_cast<size_t>(i)].text = i == 3 || i == 5 ? "" : "127.0.0.1";
        state.cells[static_cast<size_t>(i)].server = i == 6 ? 1 : i == 3 || i == 5 ? -1 : 0;
    }
    state.sharePath = "study\\SCEN1\\CASE1\\flight.pth";
    state.scenarioStatus = {kRunning, kWaiting};

    // Created modeless and shown, so the lists and totals can be read without a modal loop.
    CRunMultiStsDlg dlg(app.MainFrame());
    ASSERT_TRUE(dlg.Create(IDD_RUN_MULTI_STATUS, app.MainFrame()));
    dlg.ShowWindow(SW_SHOW);
    auto& list = dynamic_cast<CListCtrl&>(*dlg.GetDlgItem(IDC_RUN_SERVERS));
    ASSERT_EQ(list.GetColumnCount(), 4);
    EXPECT_STREQ(list.GetColumnHeading(2), "Cells Completed");
    CRect area;
    list.GetClientRect(&area);
    // The last column takes a quarter of the list's client width, using integer division.
    EXPECT_EQ(list.GetColumnWidth(3), area.Width() / 4);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_FALSE(list.GetItemText(0, 0).IsEmpty());
    EXPECT_STREQ(list.GetItemText(0, 1), "3");
    EXPECT_STREQ(list.GetItemText(0, 2), "3");
    EXPECT_STREQ(list.GetItemText(0, 3), "Running");
    EXPECT_STREQ(list.GetItemText(1, 2), "0");
    // The expected text ends in a blank, and the check compares it exactly.
    EXPECT_STREQ(list.GetItemText(1, 3), "Error ");
    EXPECT_EQ(Text(dlg, IDC_RUN_CELLS), "7");
    EXPECT_EQ(Text(dlg, IDC_RUN_CELLS_DONE), "3");
    // 3 cells done of 7 gives 300 / 7 = 42 in integer division, and the progress bar shows the
    // same value.
    EXPECT_EQ(Text(dlg, IDC_RUN_PERCENT_DONE), "42");
    EXPECT_EQ(dynamic_cast<CProgressCtrl&>(*dlg.GetDlgItem(kProgressBarId)).GetPos(), 42);
    // The scenario field shows the case folder taken from sharePath (CASE1), not the scenario's
    // name.
    EXPECT_EQ(Text(dlg, IDC_RUN_SCENARIO), "CASE1");
    EXPECT_EQ(Items(dlg, IDC_RUN_WAITING), (std::vector<std::string>{"SCEN2"}));
    EXPECT_TRUE(Items(dlg, IDC_RUN_DONE).empty());
    EXPECT_FALSE(fwtest::SavePng(dlg, "run_status_distributed").isEmpty());

    fwtest::Click(&dlg, 472);
    EXPECT_EQ(state.computeResult, 406);
    EXPECT_TRUE(state.aborted);
    // Leaves the run state not aborted, with no cells and a cell count of zero, once the clicks
    // have been checked.
    state.aborted = FALSE;
    state.computeResult = 75300;
    state.cells.clear();
    state.cellCount = 0;
}

}  // namespace
