// The Run Start dialog on a copy of the demo study with a second case in SCEN1: which
// scenarios run and which of their cases changed since the last run.
#include "apx/run/run_start_dlg.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "apx/app/frame/main_frame.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/res/ids.h"
#include "apx/run/run_input_checks.h"
#include "apx/run/run_manager.h"
#include "apx/run/tests/run_test_support.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;
using apx::run::CRunStartDlg;

namespace {

// The caption and the text of the question, joined by a bar, as the script's Texts() records each
// message shown.
const char* const kUnchangedQuestion =
    "Warning|The case data belonging to the scenario \"SCEN1\" has not changed since the scenario "
    "was last run.\n"
    "Would you like to run the scenario anyway?";

// Reads every row of the list box in order, trimmed, so that ids in the available list compare
// without their padding; any text after an id, such as a marker, stays in the row.
std::vector<std::string> ListTexts(CDialog& dlg, int id) {
    std::vector<std::string> out;
    auto& list = dlg.GetDlgItemAs<CListBox>(id);
    for (int row = 0; row < list.GetCount(); ++row) {
        CString text;
        list.GetText(row, text);
        out.push_back(apx::run::Trimmed(text));
    }
    return out;
}

// The note under the lists.
std::string NoteOf(CDialog& dlg) {
    CString text;
    dlg.GetDlgItemText(IDC_RUN_MODE_NOTE, text);
    return text.str();
}

// Moves the scenario into the right list and presses OK.
void ChooseAndOk(CDialog& dlg, const char* scenario) {
    auto& left = dlg.GetDlgItemAs<CListBox>(IDC_AVAILABLE_LIST);
    // FindString with -1 searches from the first row; on LB_ERR the assertion returns from this
    // function before any click, so the dialog is never closed by this handler.
    const int row = left.FindString(-1, scenario);
    ASSERT_NE(row, LB_ERR);
    fwtest::ClickRow(&dlg, IDC_AVAILABLE_LIST, row);
    fwtest::Click(&dlg, IDC_INCLUDE);
    fwtest::Click(&dlg, IDOK);
}

// Each test works on a fresh copy of the demo study, opened in a driven application whose run
// state and scenario table the helpers reach.
class RunStartDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Four processors leave the Multithreaded box enabled; TearDown sets the count back to 0,
        // and a test may lower it first, as OneProcessorLeavesMultithreadedDisabled does.
        apx::run::SetProcessorCount(4);
        const fs::path study = app.CopyDemo();
        // An empty path means the demo could not be copied, and no later step of SetUp runs.
        ASSERT_FALSE(study.empty());
        // A second case in SCEN1, the same as the first.
        ASSERT_TRUE(apx::run::testing::AddSecondCase(study));
        // A calculated-operations table in the case folder, so that the study lists it.
        fs::copy_file(fs::path(APX_BIN_DIR) / "sys_dbf" / "ops_calc.dbf",
                      study / "CASE1" / "ops_calc.dbf");
        ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
        folder = study;
    }
    void TearDown() override { apx::run::SetProcessorCount(0); }

    CScenarioDoc& Scenarios() { return *apx::run::ScenarioDocument(); }
    apx::cases::CScenario& Scenario(const char* id) {
        // FindScenario gives a const record; the tests change fields of the open table's row in
        // place, so the cast lets them write to it.
        return const_cast<apx::cases::CScenario&>(*apx::run::FindScenario(Scenarios(), id));
    }
    MainFrameRunState& State() { return app.MainFrame()->RunState(); }
    apx::run::RunManager& Runs() {
        // A reference dynamic_cast throws std::bad_cast when the application's run manager is of
        // another type, so the test stops there instead of using a wrong object.
        return dynamic_cast<apx::run::RunManager&>(*app.App().GetRunManager());
    }

    // A run log written now, the scenario's last-run date set and every table older.
    void PretendScenarioRan() {
        // WriteScenarioLog returns 1 once the scenario's run log is written.
        ASSERT_EQ(Runs().WriteScenarioLog("SCEN1"), 1);
        const fs::path log = folder / "SCEN1" / "scen_log.dbf";
        ASSERT_TRUE(fs::exists(log));
        // Every other regular file is set one hour before the log, so that only a file MakeNewer
        // later stamps 10 seconds after the log is newer than the run.
        logTime = fs::last_write_time(log);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path() != log)
                fs::last_write_time(entry.path(), logTime - std::chrono::hours(1));
        // A scenario with a run date is checked for changes; one without is run whole without a
        // question, as NeverRunScenarioRunsWholeWithoutAQuestion shows.
        Scenario("SCEN1").lastRun = "01-Jan-24 10:00";
    }
    // The scenario's parameter table lists CASE1 alone.
    void OnlyCase1(const char* scenario) {
        const fs::path params = folder / scenario / "scen_par.dbf";
        // An open document of the table is closed with its dependants before the file is replaced,
        // so that no open copy holds its old rows.
        if (auto* doc = app.App().FindOpenDocByPath(params.string()))
            app.App().CloseDocWithDependants(doc);
        fs::copy_file(fs::path(APX_BIN_DIR) / "sys_dbf" / "scen_par.dbf", params,
                      fs::copy_options::overwrite_existing);
        // DbfTool returns 0 once the row is appended; the copied template is otherwise empty, so
        // CASE1 is the table's only case.
        ASSERT_EQ(apx::run::testing::DbfTool("append", params, "CASE1 100.0000 1.0000 Y"), 0);
    }
    void MakeNewer(const fs::path& file) {
        // Ten seconds past the log's time makes the file newer than the last run.
        fs::last_write_time(file, logTime + std::chrono::seconds(10));
    }

    // Runs the dialog choosing SCEN1; the scenarios it leaves to run.
    std::vector<CString> RunDialogOnScen1() {
        CRunStartDlg dlg(&Scenarios(), IDD_RUN_START);
        // The handler runs once the dialog shows: it chooses SCEN1 and presses OK.
        script.OnDialog([](CDialog& d) { ChooseAndOk(d, "SCEN1"); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        return dlg.SelectedScenarios();
    }
    std::vector<std::string> EntryOfScen1() {
        std::vector<std::string> out;
        // casesToRun holds an entry for a scenario only when some of its cases are left out; the
        // entry lists the cases that run, and none is found when the whole scenario runs.
        const auto* entry =
            dynamic_cast<const apx::run::ScenarioCases*>(State().casesToRun.FindText("SCEN1"));
        if (entry == nullptr) return out;
        for (int i = 0; i < entry->cases.GetCount(); ++i)
            out.emplace_back(entry->cases.GetAt(i)->TextKey());
        return out;
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path folder;
    fs::file_time_type logTime;
};

TEST_F(RunStartDialog, NeverRunScenarioRunsWholeWithoutAQuestion) {
    const std::vector<CString> chosen = RunDialogOnScen1();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], "SCEN1");
    // A scenario never run gets no entry, so every one of its cases runs.
    EXPECT_EQ(State().casesToRun.GetCount(), 0);
    EXPECT_TRUE(State().standalone);
    EXPECT_FALSE(State().multithreaded);
    EXPECT_TRUE(script.Texts().empty());
}

TEST_F(RunStartDialog, ChangedCaseTableAloneIsListed) {
    PretendScenarioRan();
    MakeNewer(folder / "CASE1" / "ops_flt.dbf");
    const std::vector<CString> chosen = RunDialogOnScen1();
    ASSERT_EQ(chosen.size(), 1u);
    // Only CASE1's flight operations table is newer, so the entry lists CASE1 alone, and nothing
    // is asked.
    EXPECT_EQ(EntryOfScen1(), std::vector<std::string>{"CASE1"});
    EXPECT_TRUE(script.Texts().empty());
}

TEST_F(RunStartDialog, NewHeadwindCountsAsAChange) {
    PretendScenarioRan();
    auto* caseDoc = apx::cases::FindOrOpenStudyTable(IDR_CASE_TEMPLATE);
    auto& record = const_cast<apx::cases::CCase&>(dynamic_cast<const apx::cases::CCase&>(
        *apx::run::FindStoredRecord<apx::cases::CTCase>(*caseDoc, "CASE1")));
    // Only the open record changes, not its file on disk, and the check still counts it as a
    // change of CASE1.
    record.headwind += 4.0f;
    EXPECT_TRUE(apx::run::CheckCaseChangedSinceRun(FALSE, "SCEN1", "CASE1"));
    // CASE2's record is unchanged, so the check finds no change for it.
    EXPECT_FALSE(apx::run::CheckCaseChangedSinceRun(FALSE, "SCEN1", "CASE2"));
    // The description is not an input of the run.
    record.headwind -= 4.0f;
    record.description = "Another description";
    EXPECT_FALSE(apx::run::CheckCaseChangedSinceRun(FALSE, "SCEN1", "CASE1"));
}

TEST_F(RunStartDialog, CalculatedOperationsOrFlightPathsAloneAsk) {
    PretendScenarioRan();
    MakeNewer(folder / "CASE1" / "ops_calc.dbf");
    // A newer calculated-operations table counts neither as a change of the case nor of the study,
    // so the dialog asks whether to run the scenario anyway.
    EXPECT_FALSE(apx::run::CheckCaseChangedSinceRun(TRUE, "SCEN1", "CASE1"));
    EXPECT_FALSE(apx::run::CheckStudyChangedSinceRun("SCEN1"));

    // The answer queued here is given to the next question the script sees.
    script.Answer(IDNO);
    // With No, the scenario is dropped and nothing is left to run.
    EXPECT_TRUE(RunDialogOnScen1().empty());
    EXPECT_EQ(script.Texts(), std::vector<std::string>{kUnchangedQuestion});
    EXPECT_EQ(script.Messages().back().type, MB_YESNO | MB_ICONQUESTION);

    script.Answer(IDYES);
    const std::vector<CString> chosen = RunDialogOnScen1();
    ASSERT_EQ(chosen.size(), 1u);
    // With Yes, the scenario runs whole: no entry limits its cases.
    EXPECT_EQ(State().casesToRun.GetCount(), 0);
}

TEST_F(RunStartDialog, ChangedFileIsNamedWhenAsked) {
    PretendScenarioRan();
    MakeNewer(folder / "CASE2" / "ops_flt.dbf");
    // Asked about CASE1, whose files are older than the run, the check finds no change and shows
    // nothing.
    EXPECT_FALSE(apx::run::CheckCaseChangedSinceRun(TRUE, "SCEN1", "CASE1"));
    EXPECT_TRUE(script.Texts().empty());
    // With TRUE as its first argument, the check names the changed file and its case in a message.
    EXPECT_TRUE(apx::run::CheckCaseChangedSinceRun(TRUE, "SCEN1", "CASE2"));
    EXPECT_EQ(
        script.Texts(),
        std::vector<std::string>{
            "Error|The file \"ops_flt.dbf\" in case \"CASE2\" has been changed since the last "
            "scenario run.\nTherefore, the data may not be current."});
}

TEST_F(RunStartDialog, StudyTableOrGridChangeRunsEveryCase) {
    PretendScenarioRan();
    // runway.dbf lies in the study folder itself: a change there counts for the whole study.
    MakeNewer(folder / "runway.dbf");
    EXPECT_TRUE(apx::run::CheckStudyChangedSinceRun("SCEN1"));
    RunDialogOnScen1();
    // A study change runs every case, so no entry limits the scenario, and no question is asked.
    EXPECT_EQ(State().casesToRun.GetCount(), 0);
    EXPECT_TRUE(script.Texts().empty());

    fs::last_write_time(folder / "runway.dbf", logTime - std::chrono::hours(1));
    // The scenario's grid table counts as no change of the study, but it does count as a change of
    // each of the scenario's cases, such as CASE2.
    MakeNewer(folder / "SCEN1" / "grid.dbf");
    EXPECT_FALSE(apx::run::CheckStudyChangedSinceRun("SCEN1"));
    EXPECT_TRUE(apx::run::CheckCaseChangedSinceRun(FALSE, "SCEN1", "CASE2"));
}

// A chosen scenario whose table of cases cannot be read is left out by OK, which names it and
// why, and asks nothing of it: a table that is not there, a damaged one (whose open has said
// what is wrong with it, but not whose it is) and a folder that is not there.
TEST_F(RunStartDialog, ScenarioWithoutParameterTableIsLeftOutByName) {
    const fs::path params = folder / "SCEN1" / "scen_par.dbf";
    const auto closeParams = [&] {
        if (auto* doc = app.App().FindOpenDocByPath(params.string()))
            app.App().CloseDocWithDependants(doc);
    };
    const std::string leftOut = "Run Start|Scenario \"SCEN1\" is left out of the run: ";
    // The open table is closed before each damage, so that the dialog reads the file as it is now.
    closeParams();
    fs::remove(params);
    EXPECT_TRUE(RunDialogOnScen1().empty());
    EXPECT_EQ(script.Texts(), std::vector<std::string>{
                                  leftOut + "its table of cases (scen_par.dbf) lists no case.\n"
                                            "No scenario is left to run."});

    closeParams();
    // A file with text that is no table: opening it shows its own read error before the left-out
    // message.
    std::ofstream(params) << "not a table";
    EXPECT_TRUE(RunDialogOnScen1().empty());
    // Texts accumulate over the script: one from the removed table, then the read error and the
    // left-out message, so three in all.
    ASSERT_EQ(script.Texts().size(), 3u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Texts()[1], "File read error|Incorrect file format for this database.");
    EXPECT_EQ(script.Texts()[2], leftOut +
                                     "its table of cases (scen_par.dbf) could not be read.\n"
                                     "No scenario is left to run.");

    closeParams();
    fs::remove_all(folder / "SCEN1");
    EXPECT_TRUE(RunDialogOnScen1().empty());
    ASSERT_EQ(script.Texts().size(), 4u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Texts()[3], leftOut + "its folder '" + (folder / "SCEN1").string() +
                                     "' is not in the study.\nNo scenario is left to run.");
}

// Ticking Multithreaded takes the scenarios that cannot be computed in parts out of both
// lists, and the note under the lists says which and why; unticking brings them back and
// clears the note.
TEST_F(RunStartDialog, MultithreadedDropsScenariosThatCannotRunInPartsAndSaysWhy) {
    // CopyScenario returns 0 once SCEN2 is a copy of SCEN1; only SCEN1 is then made an
    // ambient-screening run.
    ASSERT_EQ(Scenarios().CopyScenario("SCEN1", "SCEN2"), 0u);
    Scenario("SCEN1").runType = apx::run::kAmbientScreening;
    CRunStartDlg dlg(&Scenarios(), IDD_RUN_START);
    script.OnDialog([](CDialog& d) {
        const auto note = [&d] { return NoteOf(d); };
        // The box is enabled by the four processors SetUp gives.
        EXPECT_TRUE(d.GetDlgItem(IDC_MULTITHREADED)->IsWindowEnabled());
        EXPECT_EQ(note(), "");
        auto& left = d.GetDlgItemAs<CListBox>(IDC_AVAILABLE_LIST);
        fwtest::ClickRow(&d, IDC_AVAILABLE_LIST, left.FindString(-1, "SCEN1"));
        fwtest::Click(&d, IDC_INCLUDE);
        EXPECT_EQ(ListTexts(d, IDC_SELECTED_LIST),
                  std::vector<std::string>{apx::run::PaddedId("SCEN1").str() + " (+)"});
        // Ticking takes SCEN1 out of the selected list and keeps it out of the available one,
        // while SCEN2 stays.
        fwtest::Click(&d, IDC_MULTITHREADED);
        EXPECT_EQ(ListTexts(d, IDC_AVAILABLE_LIST), std::vector<std::string>{"SCEN2"});
        EXPECT_TRUE(ListTexts(d, IDC_SELECTED_LIST).empty());
        EXPECT_EQ(note(),
                  "Multithreaded leaves out the scenarios that cannot be computed in parts: SCEN1 "
                  "(Ambient "
                  "Screening).");
        EXPECT_TRUE(d.GetDlgItem(IDC_RUN_MODE_NOTE)->IsWindowVisible());
        fwtest::SavePng(d, "run_start_multithreaded_note");
        // Unticking brings SCEN1 back into the available list only, not into the selected list.
        fwtest::Click(&d, IDC_MULTITHREADED);
        EXPECT_EQ(ListTexts(d, IDC_AVAILABLE_LIST), (std::vector<std::string>{"SCEN1", "SCEN2"}));
        EXPECT_TRUE(ListTexts(d, IDC_SELECTED_LIST).empty());
        EXPECT_EQ(note(), "");
        // Ticked again before OK, so the run state is multithreaded, and no scenario is chosen.
        fwtest::Click(&d, IDC_MULTITHREADED);
        fwtest::Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(State().multithreaded);
    EXPECT_TRUE(dlg.SelectedScenarios().empty());
}

TEST_F(RunStartDialog, OneRecursiveCaseCannotRunInParts) {
    ASSERT_EQ(Scenarios().CopyScenario("SCEN1", "SCEN2"), 0u);
    // Both are recursive; SCEN1 keeps its two cases while SCEN2's table is cut to one, and only
    // the one-case scenario is left out.
    Scenario("SCEN1").recursive = 1;
    Scenario("SCEN2").recursive = 1;
    // SCEN1 has two cases, SCEN2's copy of the parameter table as well: one goes.
    ASSERT_NO_FATAL_FAILURE(OnlyCase1("SCEN2"));
    CRunStartDlg dlg(&Scenarios(), IDD_RUN_START);
    script.OnDialog([](CDialog& d) {
        fwtest::Click(&d, IDC_MULTITHREADED);
        EXPECT_EQ(ListTexts(d, IDC_AVAILABLE_LIST), std::vector<std::string>{"SCEN1"});
        EXPECT_EQ(NoteOf(d),
                  "Multithreaded leaves out the scenarios that cannot be computed in parts: SCEN2 "
                  "(one case on "
                  "a recursive grid).");
        fwtest::Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// A note naming three scenarios takes more lines than the template gives it: it shows whole,
// with OK and Cancel below it, and the dialog is as it was once the note is empty again.
TEST_F(RunStartDialog, ALongNoteShowsWholeAboveTheButtons) {
    // Three scenarios left out by Multithreaded: two ambient-screening runs and one recursive
    // scenario with a single case.
    for (const char* copy : {"SCEN2", "SCEN3"})
        ASSERT_EQ(Scenarios().CopyScenario("SCEN1", copy), 0u);
    Scenario("SCEN1").runType = apx::run::kAmbientScreening;
    Scenario("SCEN3").runType = apx::run::kAmbientScreening;
    Scenario("SCEN2").recursive = 1;
    ASSERT_NO_FATAL_FAILURE(OnlyCase1("SCEN2"));
    CRunStartDlg dlg(&Scenarios(), IDD_RUN_START);
    script.OnDialog([](CDialog& d) {
        const auto rectOf = [&d](int id) {
            CRect r;
            d.GetDlgItem(id)->GetWindowRect(&r);
            d.ScreenToClient(&r);
            return r;
        };
        CRect client;
        d.GetClientRect(&client);
        // The note's and OK's places in client coordinates, as the template lays them out before
        // any note is shown.
        const CRect templateNote = rectOf(IDC_RUN_MODE_NOTE), templateOk = rectOf(IDOK);
        const int templateHeight = client.Height();

        fwtest::Click(&d, IDC_MULTITHREADED);
        const std::string note = NoteOf(d);
        EXPECT_EQ(note,
                  "Multithreaded leaves out the scenarios that cannot be computed in parts: SCEN1 "
                  "(Ambient "
                  "Screening), SCEN2 (one case on a recursive grid), SCEN3 (Ambient Screening).");
        const CRect shown = rectOf(IDC_RUN_MODE_NOTE);
        const QFontMetrics metrics(d.GetDlgItem(IDC_RUN_MODE_NOTE)->GetWidget()->font());
        // The height the note's text needs when wrapped at the note's shown width; 100000 serves
        // as room without limit.
        const int needed = metrics
                               .boundingRect(QRect(0, 0, shown.Width(), 100000), Qt::TextWordWrap,
                                             QString::fromStdString(note))
                               .height();
        // Makes sure the note really is longer than the template's note field, so the checks below
        // test a resize.
        EXPECT_GT(needed, templateNote.Height()) << "the template cuts the note";
        EXPECT_GE(shown.Height(), needed);
        // Each button must lie below the note and still inside the dialog's client area.
        for (int button : {IDOK, IDCANCEL}) {
            EXPECT_GE(rectOf(button).top, shown.bottom) << button;
            d.GetClientRect(&client);
            EXPECT_LE(rectOf(button).bottom, client.bottom) << button;
        }
        fwtest::SavePng(d, "run_start_long_note");

        // Unticking empties the note, and the note, OK and the client height return to the
        // template's values.
        fwtest::Click(&d, IDC_MULTITHREADED);
        EXPECT_EQ(rectOf(IDC_RUN_MODE_NOTE), templateNote);
        EXPECT_EQ(rectOf(IDOK), templateOk);
        d.GetClientRect(&client);
        EXPECT_EQ(client.Height(), templateHeight);
        fwtest::Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(RunStartDialog, OneProcessorLeavesMultithreadedDisabled) {
    // One processor overrides SetUp's four; the box is then disabled.
    apx::run::SetProcessorCount(1);
    CRunStartDlg dlg(&Scenarios(), IDD_RUN_START);
    script.OnDialog([](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_MULTITHREADED)->IsWindowEnabled());
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, "Run Start");
        EXPECT_FALSE(d.GetDlgItem(IDC_RUN_DISTRIBUTED)->IsWindowVisible());
        fwtest::SavePng(d, "run_start_dialog");
        fwtest::Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(State().multithreaded);
    EXPECT_TRUE(dlg.SelectedScenarios().empty());
}

TEST_F(RunStartDialog, ServersOfTheProfileThatDoNotConnectAreReported) {
    CProfileMgr& profile = *app.App().GetProfileMgr();
    // The profile lists one server on the local host at port 1, where no connection is accepted,
    // so the dialog finds no server to run on.
    profile.WriteAppKeyInt("APXServers", "NumberOfServers", 1);
    profile.WriteAppKeyString("APXServers", "Server0", "127.0.0.1");
    profile.WriteAppKeyInt("APXServers", "Port0", 1);  // nothing listens there
    CRunStartDlg dlg(&Scenarios(), IDD_RUN_START);
    script.OnDialog([](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_RUN_DISTRIBUTED)->IsWindowEnabled());
        fwtest::Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(dlg.AreServersAvailable());
    const auto& shown = script.Messages();
    // Other messages may be shown as well; only the presence of this one, as a plain OK message,
    // is checked.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const auto& m) {
        return m.text == "None of the selected servers are connected." && m.type == MB_OK;
    }));
}

TEST_F(RunStartDialog, MenuCommandShowsTheDialogAndCancelRunsNothing) {
    script.OnDialog([](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, "Run Start");
        EXPECT_EQ(ListTexts(d, IDC_AVAILABLE_LIST), std::vector<std::string>{"SCEN1"});
        fwtest::Click(&d, IDCANCEL);
    });
    // The menu command opens the dialog itself; Cancel leaves the run state with no scenario
    // status and shows no message.
    EXPECT_TRUE(fwtest::SendCommand(ID_RUN_START));
    EXPECT_TRUE(State().scenarioStatus.empty());
    EXPECT_TRUE(script.Texts().empty());
}

}  // namespace
