// Run Start on the demo study, the program folder a copy of the build's with wrappers in
// place of the engines that note each start and then run the real engine.
#include <gtest/gtest.h>
#include <signal.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "apx/app/doc_lists.h"
#include "apx/app/frame/frame_menus.h"
#include "apx/app/frame/frame_operations.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/app/system_archive.h"
#include "apx/app/testing/app_driver.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/core/tests/shown_text.h"
#include "apx/core/text/error_report.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/noise/noise_group_record.h"
#include "apx/res/ids.h"
#include "apx/run/console_launch.h"
#include "apx/run/run_input_checks.h"
#include "apx/run/run_manager.h"
#include "apx/run/run_status_dlgs.h"
#include "apx/run/run_wait_dlgs.h"
#include "apx/run/tests/run_test_support.h"
#include "engines/common/dbf_table.h"
#include "engines/common/start_token.h"
#include "platform/base/file_lookup.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;
using apx::run::RunManager;

namespace {

using apx::run::testing::BytesBelow;
using apx::run::testing::Dump;
using apx::run::testing::ScriptedRunStart;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const fs::path& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The token text of a "compute" start line; empty when the line is no compute start.
std::string ComputeTokenText(const std::string& line) {
    std::smatch m;
    if (!std::regex_match(line, m, std::regex("compute [0-9]+ .* ([0-9a-f]+) [0-9]+"))) return {};
    return m[1].str();
}

std::optional<apx::engines::ComputeToken> ReadToken(const std::string& text) {
    return apx::engines::readComputeToken(text, apx::engines::localNow(), apx::engines::tokenKey());
}

int Rows(const fs::path& table) {
    apx::engines::DbfTable t;
    if (!t.open(apx::engines::DbfTable::kRead, table.string())) return -1;
    int n = 0;
    while (t.next_record()) ++n;
    return n;
}

// The trimmed field of the table's row whose field 1 is key; "?" without such a row.
std::string Field(const fs::path& table, const std::string& key, int field) {
    apx::engines::DbfTable t;
    if (!t.open(apx::engines::DbfTable::kRead, table.string())) return "?";
    while (t.next_record())
        if (apx::run::Trimmed(t.get_text(1).c_str()) == key)
            return apx::run::Trimmed(t.get_text(field).c_str());
    return "?";
}

// Moves `folder` aside (to its name and ".moved") and puts a link to `target` in its place.
void SwapForLink(const fs::path& folder, const fs::path& target) {
    fs::rename(folder, folder.string() + ".moved");
    fs::create_symlink(target, folder);
}
void UndoSwap(const fs::path& folder) {
    fs::remove(folder);
    fs::rename(folder.string() + ".moved", folder);
}

class RunStart : public ::testing::Test {
protected:
    // The program folder: the engines' wrappers, the real engines beside them, the data.
    void SetUpProgramFolder(const char* computeScript = nullptr,
                            const char* flightScript = nullptr) {
        bin = apx::run::testing::MakeProgramFolder(app.Home().root, computeScript, flightScript);
    }

    // The demo study at a folder deep enough that the case folder's path has 300 bytes: more
    // than the flight-path header holds, and a token of more than 512 digits.
    fs::path DeepStudy() {
        const size_t rest =
            (app.Home().root / "runs" / "study" / "SCEN1" / "CASE1").string().size() + 1;
        if (rest >= 290) return {};
        fs::path deep = app.Home().root / "runs";
        for (size_t left = 301 - rest; left > 0;) {
            // Components of at most 100 bytes, well under a file name's limit.
            const size_t n = left > 101 ? 50 : left - 1;
            deep /= std::string(n, 'd');
            left -= n + 1;
        }
        fs::create_directories(deep);
        return app.CopyDemo(fs::relative(deep, app.Home().root).string() + "/study");
    }

    void TearDown() override { unsetenv("APX_HOME"); }

    // A folder outside the study with a file of each name, in it and in its CASE1.
    fs::path OutsideFolder(std::initializer_list<const char*> names) {
        const fs::path outside = app.Home().root / "outside";
        fs::create_directories(outside / "CASE1");
        for (const char* name : names)
            for (const fs::path& folder : {outside, outside / "CASE1"})
                std::ofstream(folder / name) << "outside's " << name;
        return outside;
    }
    // Lines of an engine wrapper's hook that swap `folder` for a link to `target`: before the
    // engine runs, or, with folders to watch, once the engine `real` has a temporary file in
    // one of them, as it writes its first file. Of the engines of a run only the first to take
    // the lock swaps.
    std::string SwapHook(const fs::path& folder, const fs::path& target, const fs::path& real = {},
                         const std::vector<fs::path>& watched = {}) {
        const std::string swap = "mkdir '" + SwapLock().string() + "' 2>/dev/null && mv '" +
                                 folder.string() + "' '" + folder.string() + ".moved' && ln -s '" +
                                 target.string() + "' '" + folder.string() + "'\n";
        if (watched.empty()) return swap;
        std::string listed;
        for (const fs::path& f : watched) listed += " '" + f.string() + "'";
        return "'" + real.string() + "' \"$@\" & pid=$!\n" +
               "while kill -0 $pid 2>/dev/null && ! ls" + listed +
               " 2>/dev/null | grep -q '\\.tmp$'; do :; done\n" + swap + "wait $pid\nexit $?\n";
    }
    fs::path SwapLock() { return app.Home().root / "swap.lock"; }
    // A run in which a hook swaps `folder` for a link into `outside` (`what` says when): the
    // link is in place after it, a message was shown, no file outside changed, the scenario
    // has no run date and the run is over. The swap is undone after.
    void ExpectNothingOutside(const fwtest::Script& script, const fs::path& folder,
                              const fs::path& outside,
                              const std::map<std::string, std::string>& before,
                              const std::string& what) {
        const size_t shown = script.Messages().size();
        ASSERT_TRUE(Run({"SCEN1"})) << what;
        ASSERT_TRUE(fs::is_symlink(folder)) << what;
        EXPECT_GT(script.Messages().size(), shown) << what;
        EXPECT_EQ(BytesBelow(outside), before) << what;
        EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "") << what;
        EXPECT_FALSE(Runs().IsRunning()) << what;
        UndoSwap(folder);
        fs::remove(SwapLock());
    }

    // The run's wait clicks Abort in its status window once compute has noted its process.
    void AbortOnceComputeStarts(fwtest::Script& script) {
        script.OnDialog([this](CDialog&) {
            for (int i = 0; i < 100 && !fs::exists(bin / "compute.pid"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ASSERT_NE(CRStsDlg::Current(), nullptr);
            fwtest::Click(CRStsDlg::Current(), IDC_RUN_ABORT);
        });
    }
    // SCEN1, SCEN2 and SCEN3 run, aborted once SCEN1's compute starts, without a message; of
    // them SCEN1 and SCEN2 had results of an earlier run.
    void RunAbortedInTheFirstOfThree() {
        fwtest::Script script;
        AbortOnceComputeStarts(script);
        ASSERT_TRUE(Run({"SCEN1", "SCEN2", "SCEN3"}));
        EXPECT_EQ(EndOfRun(),
                  "The run was aborted in scenario \"SCEN1\": it was not computed.\n"
                  "Not computed: SCEN2, SCEN3.\n"
                  "Scenarios whose earlier results were removed: SCEN1, SCEN2.");
        EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    }
    RunManager& Runs() { return dynamic_cast<RunManager&>(*app.App().GetRunManager()); }
    // The Run Start dialog, when Run > Run Start shows it, takes the scenarios into its list
    // of scenarios to run, in this order, and is closed with OK.
    static void ChooseInRunStart(fwtest::Script& script, std::vector<std::string> chosen) {
        script.OnDialog([chosen](CDialog& dlg) {
            ASSERT_EQ(dlg.GetTemplateId(), IDD_RUN_START);
            for (const std::string& id : chosen) {
                const auto& left = dlg.GetDlgItemAs<CListBox>(IDC_AVAILABLE_LIST);
                const int row = left.FindString(-1, id.c_str());
                ASSERT_NE(row, LB_ERR) << id;
                fwtest::ClickRow(&dlg, IDC_AVAILABLE_LIST, row);
                fwtest::Click(&dlg, IDC_INCLUDE);
            }
            fwtest::Click(&dlg, IDOK);
        });
    }
    // What the status window left open at the run's end says; "(none)" without one.
    static std::string EndOfRun() {
        CRStsDlg* status = CRStsDlg::Current();
        if (status == nullptr || !status->HasStatusWindow() || !status->HasRunEnded())
            return "(none)";
        CString text;
        status->GetDlgItemText(IDC_RUN_OUTCOME, text);
        // Its lines, as an edit holds them, end with CR LF.
        text.Replace("\r\n", "\n");
        return text.str();
    }
    CScenarioDoc& Scenarios() {
        return dynamic_cast<CScenarioDoc&>(
            *apx::cases::FindOrOpenStudyTable(apx::cases::kScenarioTemplate));
    }
    const apx::cases::CScenario* Scenario(const char* id) {
        return apx::run::FindScenario(Scenarios(), id);
    }
    bool Run(std::vector<CString> chosen) {
        ScriptedRunStart dialog(std::move(chosen));
        if (Runs().SelectScenariosToRun(dialog) == 0) return false;
        Runs().DoRunStart();
        return true;
    }

    apptest::AppDriver app;
    fs::path bin;
};

TEST_F(RunStart, RunsFlightThenComputeAndRecordsTheRun) {
    SetUpProgramFolder();
    const fs::path study = DeepStudy();
    ASSERT_FALSE(study.empty());
    const fs::path caseFolder = study / "SCEN1" / "CASE1";
    ASSERT_EQ(caseFolder.string().size(), 300u);
    const std::string token = apx::engines::buildStartToken((caseFolder / "flight.pth").string());
    ASSERT_GT(token.size(), 512u);
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    fwtest::Script script;
    script.OnDialog([](CDialog& dlg) { EXPECT_EQ(dlg.GetTemplateId(), IDD_RUN_ABORT); });
    // The files of the study folder itself: the demo has no military aircraft nor noise
    // groups of its own, and the checks that read them make none.
    const auto studyFiles = [&study] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(study))
            if (entry.is_regular_file()) names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> before = studyFiles();
    for (const char* table : {"milacft.dbf", "nois_grp.dbf", "milnois_grp.dbf"})
        ASSERT_EQ(before.count(table), 0u) << table;
    const std::string settings = ReadFile(study / "study.csv");

    ASSERT_TRUE(Run({"SCEN1"}));
    EXPECT_FALSE(Runs().IsRunning());
    EXPECT_EQ(studyFiles(), before);
    EXPECT_EQ(ReadFile(study / "study.csv"), settings) << "the run changes no setting of the study";

    const std::vector<std::string> starts = Lines(bin / "starts.txt");
    ASSERT_EQ(starts.size(), 2u) << ReadFile(bin / "starts.txt");
    const std::regex flight("flight [0-9]+ (.*) F (.*) (.*) SCEN1 CASE1 ([0-9a-f]+)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(starts[0], m, flight)) << starts[0];
    EXPECT_EQ(fs::path(m[1].str()), bin) << "flight runs in the program folder";
    EXPECT_EQ(fs::path(m[2].str()), bin);
    EXPECT_EQ(fs::path(m[3].str()), study);
    EXPECT_EQ(m[4].str().size(), 48u);
    EXPECT_EQ(starts[1].rfind("compute ", 0), 0u) << starts[1];

    for (const char* file :
         {"flight.pth", "grid_std.dbf", "pop_nois.dbf", "loc_nois.dbf", "grid", "contour"})
        EXPECT_TRUE(fs::exists(caseFolder / file)) << file;
    EXPECT_EQ(Rows(caseFolder / "grid_std.dbf"), 49);
    // The check of the scenario's operations leaves their sums for the noise-data checks.
    EXPECT_EQ(Rows(study / "SCEN1" / "scen_ops_calc.dbf"), Rows(study / "CASE1" / "ops_calc.dbf"));
    EXPECT_GT(Rows(study / "SCEN1" / "scen_ops_calc.dbf"), 0);

    // The scenario row in the open scenario table (the file has it at the study's next save).
    ASSERT_NE(Scenario("SCEN1"), nullptr);
    const std::string date = Scenario("SCEN1")->lastRun.str();
    EXPECT_TRUE(
        std::regex_match(date, std::regex("^[0-9]{2}-[A-Z][a-z]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}$")))
        << date;
    EXPECT_TRUE(std::regex_match(Scenario("SCEN1")->duration.str(),
                                 std::regex("^ [0-9]{3}:[0-9]{2}:[0-9]{2}$")))
        << Scenario("SCEN1")->duration.str();
    EXPECT_EQ(Field(study / "SCEN1" / "scen_log.dbf", "CASE1", 9), date);
    EXPECT_EQ(Field(study / "SCEN1" / "scen_par.dbf", "CASE1", 4), "Y");
    EXPECT_EQ(script.Messages().size(), 0u) << script.Texts()[0];
    EXPECT_EQ(EndOfRun(), "The run has finished: every scenario was computed.");
}

TEST_F(RunStart, ComputeMissingFailsTheScenarioAndRunsNoOther) {
    SetUpProgramFolder();
    ASSERT_TRUE(app.StartOnDemoCopy());
    fs::remove(bin / "compute");
    fwtest::Script script;
    // Chosen twice: the second is a scenario of its own in the run.
    ASSERT_TRUE(Run({"SCEN1", "SCEN1"}));

    std::vector<std::string> texts;
    for (const auto& m : script.Messages()) texts.push_back(m.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Cannot run console program " + (bin / "compute").string() +
                                            "\nIs it in the APX system directory?",
                                        "Error in compute.\n"}));
    ASSERT_NE(Scenario("SCEN1"), nullptr);
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->duration), "");
    EXPECT_EQ(Lines(bin / "starts.txt").size(), 2u) << "flight twice, compute never";
    EXPECT_FALSE(fs::exists(app.StudyCopy() / "SCEN1" / "scen_log.dbf"));
    EXPECT_FALSE(Runs().IsRunning());
    EXPECT_EQ(EndOfRun(), "The run stopped: scenario \"SCEN1\" failed.\nNot computed: SCEN1.")
        << "the second choice of it was not computed";
}

TEST_F(RunStart, FlightThatDoesNotStartStopsTheRun) {
    SetUpProgramFolder();
    ASSERT_TRUE(app.StartOnDemoCopy());
    fs::remove(bin / "flight");
    fwtest::Script script;
    ASSERT_TRUE(Run({"SCEN1"}));
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(script.Messages()[0].text,
              "Cannot run console program flight\nIs it in the APX system directory?");
    EXPECT_EQ(script.Messages()[1].text.rfind(
                  "Internal error in CreateConsole()\nargv[0] = flight\nargv[1] = F\n", 0),
              0u)
        << script.Messages()[1].text;
    EXPECT_FALSE(fs::exists(bin / "starts.txt")) << "compute is not started without flight paths";
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
    EXPECT_FALSE(Runs().IsRunning());
}

// The program folder's loose copy of npd_curv.dbf with every level raised by `dB`: what a
// table left there by hand would hold.
void RaiseLooseNpdLevels(const fs::path& program, double dB) {
    bool raised = true;
    ASSERT_TRUE(apptest::WriteLooseSystemTable(
        program, "npd_curv.dbf", [&](const apx::engines::DbfTable& record, auto& copy) {
            for (int n = 1; n <= record.field_count(); ++n)
                if (record.field(n).name_text().starts_with("L"))  // L200 ... L25000
                    raised = copy.set_real(n, record.get_real(n) + dB) && raised;
            return true;
        }));
    ASSERT_TRUE(raised);
}

// The run restores the system data from the archive and computes with them: a loose table
// in the program folder that differs from the archive's changes no level.
TEST_F(RunStart, TheRunComputesWithTheSystemTablesItRestoredFromTheArchive) {
    SetUpProgramFolder();
    ASSERT_TRUE(app.StartOnDemoCopy());
    ASSERT_TRUE(apx::run::testing::ShrinkContourGrid());
    const fs::path grid = app.StudyCopy() / "SCEN1" / "CASE1" / "grid_std.dbf";
    fwtest::Script script;
    const auto whileComputing = [](CDialog& dlg) { EXPECT_EQ(dlg.GetTemplateId(), IDD_RUN_ABORT); };
    script.OnDialog(whileComputing);
    ASSERT_TRUE(Run({"SCEN1"}));
    const std::vector<std::string> levels = Dump(grid);
    ASSERT_EQ(levels.size(), 49u);

    const fs::path loose = bin / "sys_data" / "npd_curv.dbf";
    RaiseLooseNpdLevels(bin, 10);
    const std::string raised = ReadFile(loose);
    script.OnDialog(whileComputing);
    ASSERT_TRUE(Run({"SCEN1"}));
    EXPECT_EQ(Dump(grid), levels);
    EXPECT_EQ(script.Messages().size(), 0u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(ReadFile(loose), raised) << "the program folder is not written";
}

// The time above a threshold relative to the ambient level reads the study's ambient map, and
// the dose metric over such a grid converts it as its ambient grid: a damaged one stops the
// run before any engine starts, naming the file and what is wrong (all of it, a byte that
// does not print shown), and the scenario gets no run date. A whole map, or a map no grid
// reads, lets flight start (which here stops at once).
TEST_F(RunStart, ADamagedAmbientMapStopsTheRunNamingItBeforeAnyEngine) {
    SetUpProgramFolder(nullptr, "exit 247");
    ASSERT_TRUE(app.StartOnDemoCopy());
    const fs::path map = app.Home().root / "ambient" / "ambient.txt";
    fs::create_directories(map.parent_path());
    app.App().GetOpenStudy()->GetHeader().ambientDir = map.c_str();
    const auto relative = [](int on) {
        return apx::run::testing::ChangeStoredGrid("SCEN1", "STD1",
                                                   [on](apx::cases::CGrid& g) { g.relative = on; });
    };
    ASSERT_TRUE(relative(1));
    const std::string header =
        "ncols 3\nnrows 3\nxllcorner -77.0\nyllcorner 38.0\ncellsize 0.01\nnodata_value -9999\n";
    struct Case {
        std::string text;
        std::string reason;
    };
    const Case damaged[] = {
        {header + "500 510 500\n500 500 510\n",
         "It ends after 2 of the 3 rows of values its header gives."},
        {header + "500 510 500\n500 55.3 510\n510 510 500\n",
         "Its value '55.3' in row 2 is not a whole number of at most 8 digits."},
        {"ncols 2000000000\nnrows 2000000000\nxllcorner -77.0\nyllcorner 38.0\n"
         "cellsize 0.01\nnodata_value -9999\n500 510\n",
         "Its header gives 2000000000 x 2000000000 values, more than its 106 bytes can hold."},
        {header + "500 510 500\n500 5" + std::string(1, '\0') + "0 510\n510 510 500\n",
         "Its value '5?0' in row 2 is not a whole number of at most 8 digits."},
    };
    struct Road {
        const char* what;
        const char* metric;
        int timeAbove;  // the TALA switch
    };
    // Beside DNL, SCEN1 runs TALA; the dose metric alone reads the map as its grid.
    for (const Road road : {Road{"time above", "DNL", 1}, Road{"dose", "DDOSE", 0}}) {
        auto* scenario = const_cast<apx::cases::CScenario*>(Scenario("SCEN1"));
        ASSERT_NE(scenario, nullptr);
        scenario->metric = road.metric;
        scenario->metrics[7] = road.timeAbove;
        Scenarios().SetModifiedFlag(TRUE);
        for (const Case& c : damaged) {
            SCOPED_TRACE(std::string(road.what) + ": " + c.reason);
            std::ofstream(map, std::ios::binary) << c.text;
            fwtest::Script script;
            ASSERT_TRUE(Run({"SCEN1"}));
            ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
            EXPECT_EQ(script.Messages()[0].text, "The ambient file " + map.string() +
                                                     " cannot be used.\n" + c.reason +
                                                     "\nScenario 'SCEN1' did not run.\n");
            EXPECT_FALSE(fs::exists(bin / "starts.txt")) << "no engine starts";
            EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
            EXPECT_FALSE(Runs().IsRunning());
        }
    }
    // The dose metric reads a binary grid beside the map in its place.
    std::ofstream(map.string() + ".bin", std::ios::binary) << "";
    fwtest::Script script;
    ASSERT_TRUE(Run({"SCEN1"}));
    EXPECT_EQ(Lines(bin / "starts.txt").size(), 1u);
    fs::remove(map.string() + ".bin");
    // No grid reads the damaged map; then a whole map.
    ASSERT_TRUE(relative(0));
    ASSERT_TRUE(Run({"SCEN1"}));
    EXPECT_EQ(Lines(bin / "starts.txt").size(), 2u);
    ASSERT_TRUE(relative(1));
    std::ofstream(map, std::ios::binary) << header + "500 510 500\n500 500 510\n510 510 500\n";
    ASSERT_TRUE(Run({"SCEN1"}));
    EXPECT_EQ(Lines(bin / "starts.txt").size(), 3u);
    ASSERT_EQ(script.Messages().size(), 3u) << ::testing::PrintToString(script.Texts());
    for (const auto& shown : script.Messages())  // flight's, as it stopped
        EXPECT_EQ(shown.text.rfind("There were errors calculating flight paths.", 0), 0u);
}

// Three scenarios, flight failing for the second: no noise is computed, and the run's
// closing message says what stopped it and names every scenario it did not compute. The
// run's status window shows it although no computation began.
TEST_F(RunStart, ScenariosNotComputedAreNamedWithTheReasonWhenTheRunEnds) {
    SetUpProgramFolder(nullptr, "case \" $* \" in *\" SCEN2 \"*) exit 247;; esac");
    ASSERT_TRUE(app.StartOnDemoCopy());
    for (const char* copy : {"SCEN2", "SCEN3"})
        ASSERT_EQ(Scenarios().CopyScenario("SCEN1", copy), 0u) << copy;
    fwtest::Script script;
    ASSERT_TRUE(Run({"SCEN1", "SCEN2", "SCEN3"}));
    ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Messages()[0].text,
              "There were errors calculating flight paths.\nError information is in the " +
                  (app.StudyCopy() / "SCEN2").string() + " Error&Warning file.");
    EXPECT_EQ(Lines(bin / "starts.txt").size(), 2u) << "flight for SCEN1 and SCEN2, nothing after";
    EXPECT_EQ(EndOfRun(),
              "The run stopped: the flight paths of scenario \"SCEN2\" could not be calculated.\n"
              "Not computed: SCEN1, SCEN2, SCEN3.");
    ASSERT_NE(CRStsDlg::Current(), nullptr);
    fwtest::SavePng(*CRStsDlg::Current(), "run_status_not_computed");
    for (const char* id : {"SCEN1", "SCEN2", "SCEN3"})
        EXPECT_EQ(apx::run::Trimmed(Scenario(id)->lastRun), "") << id;
}

// A scenario whose flight paths the run made before another scenario stopped it keeps no
// results of an earlier run beside them: it is shown as not run, as a failed scenario is,
// its run date emptied in the table and on disk.
TEST_F(RunStart, AScenarioStoppedByAnotherKeepsNoResultsOfAnEarlierRun) {
    SetUpProgramFolder(nullptr, "case \" $* \" in *\" SCEN3 \"*) exit 247;; esac");
    ASSERT_TRUE(app.StartOnDemoCopy());
    ASSERT_EQ(Scenarios().CopyScenario("SCEN1", "SCEN3"), 0u);
    // What an earlier run of SCEN1 left.
    const fs::path scenarioFolder = app.StudyCopy() / "SCEN1";
    const fs::path caseFolder = scenarioFolder / "CASE1";
    const std::vector<fs::path> results = {
        caseFolder / "grid_std.dbf", caseFolder / "pop_nois.dbf", caseFolder / "zontra.grd",
        scenarioFolder / "BASE_CASE1_grid_std.dbf", scenarioFolder / "zontra000000.grd"};
    for (const fs::path& result : results) std::ofstream(result) << "earlier";
    std::ofstream(scenarioFolder / "_rwy_trk.bin") << "earlier";
    RunManager::SaveRunDateAndDuration("SCEN1", "05-Mar-08 14:07", " 001:02:05");
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    ASSERT_EQ(Runs().WriteScenarioLog("SCEN1"), 1);
    ASSERT_EQ(Field(app.StudyCopy() / "scenario.dbf", "SCEN1", 17), "05-Mar-08 14:07");

    fwtest::Script script;
    ASSERT_TRUE(Run({"SCEN1", "SCEN3"}));
    EXPECT_EQ(EndOfRun(),
              "The run stopped: the flight paths of scenario \"SCEN3\" could not be calculated.\n"
              "Not computed: SCEN1, SCEN3.\nScenarios whose earlier results were removed: SCEN1.");
    EXPECT_EQ(Lines(bin / "starts.txt").size(), 2u) << "flight for both, compute never";
    EXPECT_NE(ReadFile(scenarioFolder / "_rwy_trk.bin"), "earlier") << "the tracks are this run's";
    for (const char* id : {"SCEN1", "SCEN3"}) {
        EXPECT_EQ(apx::run::Trimmed(Scenario(id)->lastRun), "") << id;
        EXPECT_EQ(apx::run::Trimmed(Scenario(id)->duration), "") << id;
        EXPECT_EQ(Field(app.StudyCopy() / "scenario.dbf", id, 17), "") << id << ", on disk too";
    }
    for (const fs::path& result : results)
        EXPECT_FALSE(fs::exists(result)) << result << " of the earlier run is left";
}

// Three scenarios, the run aborted while SCEN1 computes. SCEN1 and SCEN2 had results of an
// earlier run, SCEN3 none: SCEN1's went as its computation began, SCEN2's go as it is left
// with flight paths it was not computed with. The run's closing message names the two
// whose earlier results were removed, so that no one takes them as still there.
TEST_F(RunStart, AnAbortedRunNamesTheScenariosWhoseEarlierResultsAreGone) {
    SetUpProgramFolder("echo $$ > \"$(dirname \"$0\")/compute.pid\"; exec sleep 120");
    ASSERT_TRUE(app.StartOnDemoCopy());
    for (const char* copy : {"SCEN2", "SCEN3"})
        ASSERT_EQ(Scenarios().CopyScenario("SCEN1", copy), 0u) << copy;
    const fs::path study = app.StudyCopy();
    const std::vector<fs::path> earlier = {
        study / "SCEN1" / "CASE1" / "grid_std.dbf", study / "SCEN1" / "BASE_CASE1_grid_std.dbf",
        study / "SCEN2" / "loc_nois.dbf", study / "SCEN2" / "CASE1" / "grid"};
    for (const fs::path& result : earlier) {
        fs::create_directories(result.parent_path());
        std::ofstream(result) << "earlier";
    }
    RunAbortedInTheFirstOfThree();
    ASSERT_NE(CRStsDlg::Current(), nullptr);
    fwtest::SavePng(*CRStsDlg::Current(), "run_status_results_removed");
    for (const fs::path& result : earlier) EXPECT_FALSE(fs::exists(result)) << result;
    for (const char* id : {"SCEN1", "SCEN2", "SCEN3"})
        EXPECT_EQ(apx::run::Trimmed(Scenario(id)->lastRun), "") << id;
}

// A successful run removes from the scenario folder only the tables it writes anew, whatever
// their letter case: the analyst's files named like them stay byte for byte. A run that fails
// removes every file its results are named by, as it always did.
TEST_F(RunStart, ASuccessfulRunRemovesOnlyTheTablesItMakesAnew) {
    SetUpProgramFolder();
    ASSERT_TRUE(app.StartOnDemoCopy());
    const fs::path scenarioFolder = app.StudyCopy() / "SCEN1";
    const std::vector<std::string> analysts = {"pop_nois_2019.dbf", "Grid_Std_2019.dbf",
                                               "loc_nois.dbf.bak", "Pop_Nois_Copy.DBF"};
    for (const std::string& name : analysts)
        std::ofstream(scenarioFolder / name) << "mine: " << name;
    // Tables annualized from an earlier run.
    for (const char* table : {"GRID_STD.DBF", "pop_nois.dbf", "Loc_Nois.dbf", "grid_dtl.dbf"})
        std::ofstream(scenarioFolder / table) << "earlier";

    fwtest::Script script;
    script.OnDialog([](CDialog& dlg) { EXPECT_EQ(dlg.GetTemplateId(), IDD_RUN_ABORT); });
    ASSERT_TRUE(Run({"SCEN1"}));
    EXPECT_EQ(EndOfRun(), "The run has finished: every scenario was computed.");
    EXPECT_TRUE(script.Messages().empty()) << script.Texts().front();
    for (const std::string& name : analysts)
        EXPECT_EQ(ReadFile(scenarioFolder / name), "mine: " + name) << name;
    for (const char* table : {"GRID_STD.DBF", "pop_nois.dbf", "Loc_Nois.dbf", "grid_dtl.dbf"})
        EXPECT_NE(ReadFile(scenarioFolder / table), "earlier") << table;

    fs::remove(bin / "compute");
    ASSERT_TRUE(Run({"SCEN1"}));
    EXPECT_EQ(EndOfRun(),
              "The run stopped: scenario \"SCEN1\" failed.\n"
              "Scenarios whose earlier results were removed: SCEN1.");
    for (const std::string& name : analysts)
        EXPECT_FALSE(fs::exists(scenarioFolder / name)) << name << " is left after a failed run";
}

// The analyst's files beside a run's results, named like them, in a scenario's folder and in
// its cases' folders: none is a name the program gives what it writes.
const std::vector<std::string> kAnalystsScenarioFiles = {
    "pop_nois_2019.dbf", "Grid_Std_2019.dbf",           "loc_nois.dbf.bak", "grid_dtl_old.DBF",
    "BASE_notes.txt",    "BASE_CASE1_grid_std.dbf.bak", "zontra_draft.grd", "zontra1.grd"};
const std::vector<std::string> kAnalystsCaseFiles = {
    "pop_nois_2019.dbf", "Grid_Std_2019.dbf", "loc_nois.dbf.bak", "grid_std_7.dbf",
    "grid_dtl.dbf12",    "flight_2019.pth",   "Flight.pth.bak",   "grid_2019",
    "contour_old",       "FixedGrid_copy",    "fixedgrid12",      "zontra_draft.grd"};
// What earlier runs made under the program's own names, in any letter case: whole, as a local
// run's parts and as a distributed run's cells.
const std::vector<std::string> kEarlierScenarioResults = {"GRID_STD.DBF",
                                                          "pop_nois.dbf",
                                                          "BASE_CASE1_grid_std.dbf",
                                                          "base_case2_LOC_NOIS.dbf",
                                                          "BASE_CASE1_zontra.grd",
                                                          "zontra000001.grd"};
const std::vector<std::string> kEarlierCaseResults = {
    "grid_std.dbf", "LOC_NOIS.DBF", "grid_dtl_01.dbf", "pop_nois.dbf000002", "grid",
    "Contour",      "fixedgrid_03", "fixedgrid000001", "zontra.grd",         "flight_01.pth"};

// Files of the names in the folder, each holding its own text; their paths are added to `made`.
void WriteFiles(const fs::path& folder, const std::vector<std::string>& names,
                std::vector<fs::path>& made) {
    fs::create_directories(folder);
    for (const std::string& name : names) {
        std::ofstream(folder / name) << "mine: " << name;
        made.push_back(folder / name);
    }
}

// An aborted run removes what the program made under its own names and nothing else: in the
// aborted scenario's folder and the folder of its case the abort did not reach, and in the
// folders of the scenarios left with flight paths they were not computed with, the analyst's
// files named like results stay byte for byte. Only the scenarios that had results of the
// program's are named as having lost them. A run that fails removes every file named like
// its results, as it always did, and in the failed scenario's folders only.
TEST_F(RunStart, AnAbortedRunRemovesOnlyWhatTheProgramMade) {
    SetUpProgramFolder("echo $$ > \"$(dirname \"$0\")/compute.pid\"; exec sleep 120");
    const fs::path study = app.CopyDemo();
    ASSERT_FALSE(study.empty());
    ASSERT_TRUE(apx::run::testing::AddSecondCase(study));
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    for (const char* copy : {"SCEN2", "SCEN3"})
        ASSERT_EQ(Scenarios().CopyScenario("SCEN1", copy), 0u) << copy;
    // SCEN1 and SCEN2 hold results of an earlier run, SCEN3 only the analyst's files. The
    // case computing as the run is aborted has lost all named like results as its
    // computation began, as every case computed does: it holds neither.
    std::vector<fs::path> analysts;
    std::vector<fs::path> earlier;
    for (const char* id : {"SCEN1", "SCEN2", "SCEN3"}) {
        WriteFiles(study / id, kAnalystsScenarioFiles, analysts);
        if (std::string(id) != "SCEN3") WriteFiles(study / id, kEarlierScenarioResults, earlier);
        for (const char* c : {"CASE1", "CASE2"}) {
            if (std::string(id) == "SCEN1" && std::string(c) == "CASE1") continue;
            WriteFiles(study / id / c, kAnalystsCaseFiles, analysts);
            if (std::string(id) != "SCEN3")
                WriteFiles(study / id / c, kEarlierCaseResults, earlier);
        }
    }

    RunAbortedInTheFirstOfThree();
    for (const fs::path& file : analysts)
        EXPECT_EQ(ReadFile(file), "mine: " + file.filename().string()) << file;
    for (const fs::path& file : earlier) EXPECT_FALSE(fs::exists(file)) << file;
    // The flight paths of this run go with them.
    for (const char* id : {"SCEN1", "SCEN2", "SCEN3"})
        for (const char* c : {"CASE1", "CASE2"})
            EXPECT_FALSE(fs::exists(study / id / c / "flight.pth")) << id << "/" << c;

    // SCEN1 fails: every file named like its results goes, and the run's end says so; SCEN2
    // left with flight paths keeps the analyst's and is not named.
    fs::remove(bin / "compute");
    fwtest::Script script;
    ASSERT_TRUE(Run({"SCEN1", "SCEN2"}));
    EXPECT_EQ(EndOfRun(),
              "The run stopped: scenario \"SCEN1\" failed.\nNot computed: SCEN2.\n"
              "Scenarios whose earlier results were removed: SCEN1.");
    for (const fs::path& file : analysts) {
        if (fs::relative(file, study).begin()->string() == "SCEN1")
            EXPECT_FALSE(fs::exists(file)) << file << " is left after a failed run";
        else
            EXPECT_EQ(ReadFile(file), "mine: " + file.filename().string()) << file;
    }
}

// Four scenarios whose names have 40 characters, as an older study's conversion makes them,
// each with results of an earlier run, the run aborted in the first: the status window's
// outcome wraps its long lines of names without cutting one, and scrolls to its last line.
TEST_F(RunStart, TheOutcomeOfARunShowsEveryLongScenarioName) {
    SetUpProgramFolder("echo $$ > \"$(dirname \"$0\")/compute.pid\"; exec sleep 120");
    ASSERT_TRUE(app.StartOnDemoCopy());
    const std::vector<std::string> names = {
        "BASELINE_2019_ANNUAL_AVERAGE_DAY_WESTFLO", "BASELINE_2019_ANNUAL_AVERAGE_DAY_WESTF_2",
        "NOISE_ABATEMENT_DEPARTURE_PROCEDURE_NADP", "RUNWAY_04R_22L_EXTENSION_SUMMER_NIGHTOPS"};
    std::vector<CString> chosen;
    for (const std::string& name : names) {
        ASSERT_EQ(name.size(), 40u) << name;
        ASSERT_EQ(Scenarios().CopyScenario("SCEN1", name.c_str()), 0u) << name;
        std::ofstream(app.StudyCopy() / name / "CASE1" / "grid_std.dbf") << "earlier";
        chosen.emplace_back(name.c_str());
    }
    fwtest::Script script;
    AbortOnceComputeStarts(script);
    ASSERT_TRUE(Run(chosen));

    EXPECT_EQ(EndOfRun(), "The run was aborted in scenario \"" + names[0] +
                              "\": it was not computed.\nNot computed: " + names[1] + ", " +
                              names[2] + ", " + names[3] +
                              ".\nScenarios whose earlier results were removed: " + names[0] +
                              ", " + names[1] + ", " + names[2] + ", " + names[3] + ".");
    CRStsDlg* status = CRStsDlg::Current();
    ASSERT_NE(status, nullptr);
    auto* outcome = qobject_cast<QPlainTextEdit*>(status->GetDlgItem(IDC_RUN_OUTCOME)->GetWidget());
    ASSERT_NE(outcome, nullptr);
    EXPECT_TRUE(outcome->isVisible());
    EXPECT_TRUE(outcome->isReadOnly());
    QCoreApplication::processEvents();
    // Long lines wrap: nothing is cut at the right, and no name is split over two lines.
    EXPECT_EQ(outcome->horizontalScrollBar()->maximum(), 0);
    for (QTextBlock block = outcome->document()->begin(); block.isValid(); block = block.next()) {
        outcome->document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        ASSERT_NE(lines, nullptr);
        for (const std::string& name : names)
            for (int at = block.text().indexOf(QString::fromStdString(name)); at >= 0;
                 at = block.text().indexOf(QString::fromStdString(name), at + 1))
                EXPECT_EQ(lines->lineForTextPosition(at).lineNumber(),
                          lines->lineForTextPosition(at + 39).lineNumber())
                    << name << " split in: " << block.text().toStdString();
    }
    // More lines than the field shows: its scroll bar reaches the last.
    QScrollBar* bar = outcome->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_TRUE(bar->isVisible());
    fwtest::SavePng(*status, "run_status_long_names");
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const QTextCursor bottom =
        outcome->cursorForPosition(QPoint(4, outcome->viewport()->height() - 4));
    EXPECT_EQ(bottom.block().blockNumber(), outcome->document()->lastBlock().blockNumber());
    EXPECT_TRUE(
        outcome->document()->lastBlock().text().endsWith(QString::fromStdString(names[3] + ".")));
    fwtest::SavePng(*status, "run_status_long_names_scrolled");
}

// Run > Run Start in the windowed program, SCEN1's folder a link to nothing (a share not
// mounted) and then to a folder away: its OK leaves SCEN1 out, naming it and the link. Chosen
// alone, nothing runs; chosen with SCEN2, SCEN2 is computed, SCEN1 keeps its earlier run date,
// and the run's end names SCEN1 and why instead of saying that every scenario was computed.
TEST_F(RunStart, RunStartNamesAChosenScenarioItLeavesOutAndComputesTheOthers) {
    SetUpProgramFolder();
    ASSERT_TRUE(app.StartOnDemoCopy());
    ASSERT_EQ(Scenarios().CopyScenario("SCEN1", "SCEN2"), 0u);
    RunManager::SaveRunDateAndDuration("SCEN1", "05-Mar-08 14:07", " 001:02:05");
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    ASSERT_TRUE(app.App().CloseStudy());
    const fs::path study = app.StudyCopy();
    const fs::path away = app.Home().root / "away";
    fs::create_directories(away);
    fs::rename(study / "SCEN1", away / "SCEN1");
    const auto kept = BytesBelow(away);
    const fs::path unmounted = app.Home().root / "unmounted";
    struct Link {
        const char* what;
        fs::path target;
    };
    for (const Link& link :
         {Link{"to nothing", unmounted / "SCEN1"}, Link{"to a folder", away / "SCEN1"}}) {
        SCOPED_TRACE(link.what);
        fs::create_directory_symlink(link.target, study / "SCEN1");
        ASSERT_TRUE(app.App().OpenStudy((study / "study.apx").string()));
        // SCEN2 has not run: all of its cases run, without a question.
        RunManager::SaveRunDateAndDuration("SCEN2", "", "");
        const std::string leftOut = "Run Start|Scenario \"SCEN1\" is left out of the run: '" +
                                    (study / "SCEN1").string() + "' is a link (to '" +
                                    link.target.string() + "'), not a folder of the study.";
        const size_t starts = Lines(bin / "starts.txt").size();

        fwtest::Script alone;
        ChooseInRunStart(alone, {"SCEN1"});
        ASSERT_TRUE(fwtest::SendCommand(ID_RUN_START));
        EXPECT_EQ(alone.Texts(),
                  std::vector<std::string>{leftOut + "\nNo scenario is left to run."});
        EXPECT_EQ(Lines(bin / "starts.txt").size(), starts) << "no engine starts";
        EXPECT_FALSE(Runs().IsRunning());

        fwtest::Script both;
        ChooseInRunStart(both, {"SCEN1", "SCEN2"});
        both.OnDialog([](CDialog& dlg) { EXPECT_EQ(dlg.GetTemplateId(), IDD_RUN_ABORT); });
        ASSERT_TRUE(fwtest::SendCommand(ID_RUN_START));
        EXPECT_EQ(both.Texts(), std::vector<std::string>{leftOut});
        const std::vector<std::string> started = Lines(bin / "starts.txt");
        ASSERT_EQ(started.size(), starts + 2) << ReadFile(bin / "starts.txt");
        EXPECT_TRUE(std::regex_match(started[starts], std::regex("flight .* F .* SCEN2 CASE1 .*")))
            << started[starts];
        EXPECT_EQ(started[starts + 1].rfind("compute ", 0), 0u) << started[starts + 1];
        EXPECT_EQ(EndOfRun(),
                  "The run has finished, but not every chosen scenario was computed.\n"
                  "Not computed: SCEN1 (its folder is a link).");
        EXPECT_FALSE(Runs().LastRunComputedEveryScenario());
        ASSERT_NE(CRStsDlg::Current(), nullptr);
        fwtest::SavePng(*CRStsDlg::Current(), link.target == away / "SCEN1"
                                                  ? "run_status_left_out_linked"
                                                  : "run_status_left_out_unmounted");
        EXPECT_NE(apx::run::Trimmed(Scenario("SCEN2")->lastRun), "");
        EXPECT_TRUE(fs::exists(study / "SCEN2" / "CASE1" / "grid_std.dbf"));
        EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "05-Mar-08 14:07");

        ASSERT_TRUE(app.App().CloseStudy());
        EXPECT_EQ(Field(study / "scenario.dbf", "SCEN1", 17), "05-Mar-08 14:07") << "on disk too";
        EXPECT_EQ(BytesBelow(away), kept) << "nothing is written where the link leads";
        EXPECT_FALSE(fs::exists(unmounted));
        fs::remove(study / "SCEN1");
    }
}

// Three scenarios, the run aborted while the second computes: the first is computed, and the
// run's end names the second as the one the abort stopped and the third as not computed.
TEST_F(RunStart, AnAbortedRunNamesTheScenarioTheAbortStopped) {
    // The second compute of the run notes its process and waits long enough to be aborted.
    SetUpProgramFolder(
        "[ \"$(grep -c '^compute ' \"$(dirname \"$0\")/starts.txt\")\" -lt 2 ] || "
        "{ echo $$ > \"$(dirname \"$0\")/compute.pid\"; exec sleep 120; }");
    ASSERT_TRUE(app.StartOnDemoCopy());
    for (const char* copy : {"SCEN2", "SCEN3"})
        ASSERT_EQ(Scenarios().CopyScenario("SCEN1", copy), 0u) << copy;
    fwtest::Script script;
    ChooseInRunStart(script, {"SCEN1", "SCEN2", "SCEN3"});
    script.OnDialog([](CDialog& dlg) { EXPECT_EQ(dlg.GetTemplateId(), IDD_RUN_ABORT); });
    AbortOnceComputeStarts(script);
    ASSERT_TRUE(fwtest::SendCommand(ID_RUN_START));

    EXPECT_EQ(EndOfRun(),
              "The run was aborted in scenario \"SCEN2\": it was not computed.\n"
              "Not computed: SCEN3.");
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    EXPECT_NE(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
    for (const char* id : {"SCEN2", "SCEN3"})
        EXPECT_EQ(apx::run::Trimmed(Scenario(id)->lastRun), "") << id;
    ASSERT_NE(CRStsDlg::Current(), nullptr);
    fwtest::SavePng(*CRStsDlg::Current(), "run_status_aborted_in_the_second");
}

TEST_F(RunStart, ANoiseIdentifierWithoutClassesStopsTheRunBeforeCompute) {
    SetUpProgramFolder();
    ASSERT_TRUE(app.StartOnDemoCopy());
    auto* groups =
        dynamic_cast<CNoiseGroupDoc*>(apx::app::DocumentLists::Current()->OpenDocWithParents(
            (app.StudyCopy() / "nois_grp.dbf").string()));
    ASSERT_NE(groups, nullptr);
    apx::noise::CTNoiseGroup group(apx::core::kRecordUserData | apx::core::kRecordNew, false);
    group.SetId("NZERO");
    group.approach = group.departure = group.afterburner = apx::noise::FormatSpectralClass(0);
    group.Normalize(true);
    ASSERT_EQ(groups->AddRecord(nullptr, &group, TRUE, FALSE), 0u);
    fwtest::Script script;
    ASSERT_TRUE(Run({"SCEN1"}));
    bool stopped = false;
    for (const auto& m : script.Messages())
        stopped =
            stopped ||
            m.text.rfind("Both Spectral Class types for the noise identifier \"NZERO", 0) == 0;
    EXPECT_TRUE(stopped) << ::testing::PrintToString(script.Texts());
    const std::vector<std::string> starts = Lines(bin / "starts.txt");
    ASSERT_EQ(starts.size(), 1u) << "flight only";
    EXPECT_EQ(starts[0].rfind("flight ", 0), 0u) << starts[0];
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
}

TEST_F(RunStart, ACaseWithoutOperationsStopsTheRunBeforeCompute) {
    SetUpProgramFolder();
    const fs::path study = app.CopyDemo();
    for (const char* table : {"ops_flt.dbf", "ops_helo.dbf", "ops_aprt.dbf", "ops_rnup.dbf"}) {
        const fs::path path = study / "CASE1" / table;
        apx::core::DbfFile empty;
        ASSERT_TRUE(empty.Open(apx::core::DbfFile::kCreate, path.c_str(), path.c_str())) << table;
        ASSERT_TRUE(empty.Close());
    }
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    fwtest::Script script;
    ASSERT_TRUE(Run({"SCEN1"}));
    std::vector<std::string> texts;
    for (const auto& m : script.Messages()) texts.push_back(m.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "There are no operations defined for case \"CASE1\".  Each case must have "
                        "operations defined."),
              texts.end())
        << ::testing::PrintToString(texts);
    const std::vector<std::string> starts = Lines(bin / "starts.txt");
    ASSERT_EQ(starts.size(), 1u) << "flight only";
    EXPECT_FALSE(fs::exists(study / "SCEN1" / "scen_ops_calc.dbf"));
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
}

// A value its form accepts from no user (a location point at latitude 95, which would run to
// a level made up far from the study) stops the run at flight, whose error line names the
// table, the record and the field: compute never starts and the scenario gets no run date.
TEST_F(RunStart, AValueNoFormAcceptsStopsTheRunAtFlightWithoutARunDate) {
    SetUpProgramFolder();
    const fs::path study = app.CopyDemo();
    ASSERT_NO_FATAL_FAILURE(
        apx::core::testing::SetFieldText(study / "loc_pts.dbf", 0, 3, "95.000000"));
    fs::remove(study / "SCEN1" / "CASE1" / "flight.pth");
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    fwtest::Script script;
    ASSERT_TRUE(Run({"SCEN1"}));
    const std::vector<std::string> starts = Lines(bin / "starts.txt");
    ASSERT_EQ(starts.size(), 1u) << "flight only";
    EXPECT_EQ(starts[0].rfind("flight ", 0), 0u) << starts[0];
    const std::string errors = ReadFile(study / "SCEN1" / "Error&Warning.txt");
    EXPECT_NE(errors.find("E> Value no form accepts in record 1 field 3 (LATITUDE) in file " +
                          (study / "loc_pts.dbf").string() +
                          ": LATITUDE 95 is not within -89.999999 to 89.999999\n"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(fs::exists(study / "SCEN1" / "CASE1" / "flight.pth"));
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
}

TEST_F(RunStart, TheStudyIsSavedBeforeTheEnginesReadIt) {
    SetUpProgramFolder();
    ASSERT_TRUE(app.StartOnDemoCopy());
    fs::remove(bin / "flight");
    auto* scenario = const_cast<apx::cases::CScenario*>(Scenario("SCEN1"));
    ASSERT_NE(scenario, nullptr);
    scenario->description = "Edited just before the run";
    Scenarios().SetModifiedFlag(TRUE);
    fwtest::Script script;
    ASSERT_TRUE(Run({"SCEN1"}));
    EXPECT_EQ(Field(app.StudyCopy() / "scenario.dbf", "SCEN1", 2), "Edited just before the run");
}

// flight hears of a scenario's cases in the order of its scen_par.dbf, not in key order, and
// they are computed in that order. The run's record is on disk as soon as the run ends: a
// crash or a close without saving keeps it, and the next Run Start finds nothing to do.
TEST_F(RunStart, CasesRunInTheirTableOrderAndTheRunIsOnDiskWhenItEnds) {
    SetUpProgramFolder();
    const fs::path study = app.CopyDemo();
    ASSERT_FALSE(study.empty());
    ASSERT_EQ(apx::run::testing::AppendCase(study, "CASE2", "Demo average day"), 0);
    fs::copy(study / "CASE1", study / "CASE2", fs::copy_options::recursive);
    fs::create_directories(study / "SCEN1" / "CASE2");
    // scen_par.dbf made anew with its own header: CASE2 before CASE1, their switches off.
    const fs::path params = study / "SCEN1" / "scen_par.dbf";
    fs::copy_file(params, study / "params_template.dbf");
    {
        apx::engines::DbfTable t;
        ASSERT_TRUE(t.open(apx::engines::DbfTable::kCreate,
                           (study / "params_template.dbf").string(), params.string()));
        for (const char* c : {"CASE2", "CASE1"}) {
            t.blank_record();
            t.set_text(1, c);
            t.set_real(2, 50);
            t.set_real(3, 1);
            t.set_text(4, "N");
            t.append_record();
        }
        ASSERT_TRUE(t.close());
    }
    fs::remove(study / "params_template.dbf");
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    fwtest::Script script;
    script.OnDialog([](CDialog&) {}).OnDialog([](CDialog&) {});  // a wait for each case
    ASSERT_TRUE(Run({"SCEN1"}));
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];

    const std::vector<std::string> starts = Lines(bin / "starts.txt");
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_TRUE(std::regex_match(starts[0], std::regex("flight .* SCEN1 CASE2 CASE1 [0-9a-f]+")))
        << starts[0];
    for (size_t i = 1; i < 3; ++i) {
        const std::string text = ComputeTokenText(starts[i]);
        ASSERT_FALSE(text.empty()) << starts[i];
        const auto token = ReadToken(text);
        ASSERT_TRUE(token.has_value());
        EXPECT_EQ(fs::path(token->flightPathFile).parent_path().filename(),
                  i == 1 ? "CASE2" : "CASE1");
    }

    // Nothing of the run waits for a save.
    const std::string date = apx::run::Trimmed(Scenario("SCEN1")->lastRun);
    ASSERT_FALSE(date.empty());
    EXPECT_EQ(Field(study / "scenario.dbf", "SCEN1", 17), date);
    EXPECT_EQ(Field(study / "scenario.dbf", "SCEN1", 18),
              apx::run::Trimmed(Scenario("SCEN1")->duration));
    EXPECT_EQ(Dump(params),
              (std::vector<std::string>{"CASE2|50.0000|1.0000|Y|", "CASE1|50.0000|1.0000|Y|"}))
        << "the switches are on, the rows in their order";
    EXPECT_FALSE(Scenarios().IsModified());
    CStaticDoc* paramDoc = apx::cases::FindOrOpenStudyTable(IDR_SCENARIO_PARAMS, "SCEN1");
    ASSERT_NE(paramDoc, nullptr);
    EXPECT_FALSE(paramDoc->IsModified());

    // The study read again from its files: the run date, and no case changed since.
    auto& studyApp = dynamic_cast<CStudyApp&>(app.App());
    ASSERT_TRUE(studyApp.CloseStudy());
    ASSERT_TRUE(studyApp.OpenStudy((study / "study.apx").string()));
    ASSERT_NE(Scenario("SCEN1"), nullptr);
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), date);
    EXPECT_FALSE(apx::run::CheckStudyChangedSinceRun("SCEN1"));
    for (const char* c : {"CASE1", "CASE2"})
        EXPECT_FALSE(apx::run::CheckCaseChangedSinceRun(FALSE, "SCEN1", c)) << c;
    EXPECT_EQ(Scenarios().GetScenarioCases("SCEN1"), (std::vector<std::string>{"CASE2", "CASE1"}));
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
}

// A multithreaded run's part grids joined in part order into the case's grid.
TEST_F(RunStart, PartGridsJoinInOrderAndAnEmptyPartStopsTheJoin) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    fwtest::Script script;
    const fs::path caseFolder = app.StudyCopy() / "SCEN1" / "CASE1";
    auto part = [&](int k, const std::string& bytes) {
        char name[32];
        std::snprintf(name, sizeof name, "fixedgrid_%02d", k);
        std::ofstream(caseFolder / name, std::ios::binary) << bytes;
    };
    const std::string a(16, 'a'), b(32, 'b'), c(16, 'c'), d(16, 'd');
    part(0, a);
    part(1, b + "xyz");  // a trailing piece shorter than a record is dropped
    part(2, c);
    part(3, d);
    // Links left in the place of the joint and of the grid are replaced, never written through.
    const fs::path outside = app.Home().root / "outside.txt";
    std::ofstream(outside) << "not the study's";
    fs::create_symlink(outside, caseFolder / "temp_grid");
    fs::create_symlink(outside, caseFolder / "grid");
    MainFrameRunState& state = app.MainFrame()->RunState();
    state.multithreaded = TRUE;
    EXPECT_EQ(Runs().MergePartGrids(4, "SCEN1", "CASE1"), 0);
    EXPECT_EQ(ReadFile(caseFolder / "grid"), a + b + c + d);
    EXPECT_FALSE(fs::is_symlink(caseFolder / "grid"));
    EXPECT_EQ(ReadFile(outside), "not the study's");
    EXPECT_FALSE(fs::exists(caseFolder / "fixedgrid_01"));
    EXPECT_FALSE(fs::exists(caseFolder / "temp_grid"));

    part(0, a);
    part(1, "");
    EXPECT_EQ(Runs().MergePartGrids(2, "SCEN1", "CASE1"), -3);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Size of \"" + (caseFolder / "fixedgrid_01").string() + "\" is zero. ");
    EXPECT_TRUE(fs::exists(caseFolder / "temp_grid"));
    EXPECT_EQ(ReadFile(caseFolder / "grid"), a + b + c + d) << "the old grid stays";
    state.multithreaded = FALSE;
}

// A fixed-grid point as a part holds it: x and y as 4-byte floats, then the level.
std::string GridRecord(float x, float y, double level) {
    std::string bytes(16, '\0');
    std::memcpy(bytes.data(), &x, 4);
    std::memcpy(bytes.data() + 4, &y, 4);
    std::memcpy(bytes.data() + 8, &level, 8);
    return bytes;
}

// A run server's part of a fixed grid is joined only when it is no link and holds its cell's
// points, in order, each where the grid puts it and with a level: a grid of 3001 rows of one
// point, 100 ft apart along x, has a cell of 3000 points and a cell of one, at (300000, 0).
TEST_F(RunStart, AServersPartGridMustHoldItsCellsPointsAndBeNoLink) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    fwtest::Script script;
    const fs::path caseFolder = app.StudyCopy() / "SCEN1" / "CASE1";
    const fs::path outside = app.Home().root / "outside.bin";
    std::ofstream(outside, std::ios::binary) << GridRecord(300000, 0, 61.5);
    MainFrameRunState& state = app.MainFrame()->RunState();
    state.standalone = FALSE;
    apx::engines::PthGrid grid;
    grid.grid_type = 'F';
    grid.delta_i = grid.delta_j = 100;
    grid.numb_i = 3001;
    grid.numb_j = 1;
    Runs().KeepFixedGrid(grid);
    std::string first;
    for (int i = 0; i < 3000; ++i) first += GridRecord(100.0f * i, 0, i / 100.0);
    const std::string right = GridRecord(300000, 0, 61.5);
    struct Case {
        const char* what;
        std::string second;   // the second part's bytes; nothing: a link to a right one
        const char* message;  // PART for the part's path; nothing: joined
    };
    const Case cases[] = {
        {"the cell's one point", right, nullptr},
        {"its point twice", right + right,
         "Size of \"PART\" is not 16 bytes, that of its cell's points. "},
        // Refused from its size, not copied first.
        {"a gibibyte", "sparse", "Size of \"PART\" is not 16 bytes, that of its cell's points. "},
        {"a link to a file of one point", "",
         "Unable to open \"PART\": it is not a regular file. "},
        {"a level that is no number", GridRecord(300000, 0, std::nan("")),
         "\"PART\" holds no level at point 1: nan. "},
        {"a level no grid holds", GridRecord(300000, 0, 1e300),
         "\"PART\" holds no level at point 1: 1e+300. "},
        {"a point at infinity", GridRecord(INFINITY, 0, 61.5),
         "\"PART\" does not hold its cell's points: point 1 lies at (inf, 0), not at (300000, "
         "0). "},
        {"a point 9e6 ft away", GridRecord(9300000, 0, 61.5),
         "\"PART\" does not hold its cell's points: point 1 lies at (9.3e+06, 0), not at (300000, "
         "0). "},
        {"the first cell's first point", GridRecord(0, 0, 61.5),
         "\"PART\" does not hold its cell's points: point 1 lies at (0, 0), not at (300000, 0). "},
    };
    for (const Case& c : cases) {
        fs::remove(caseFolder / "grid");
        std::ofstream(caseFolder / "fixedgrid", std::ios::binary) << first;
        const fs::path second = caseFolder / "fixedgrid000001";
        fs::remove(second);
        if (c.second.empty()) {
            fs::create_symlink(outside, second);
        } else if (c.second == "sparse") {
            std::ofstream(second).close();
            fs::resize_file(second, 1ull << 30);
        } else {
            std::ofstream(second, std::ios::binary) << c.second;
        }
        const size_t before = script.Messages().size();
        if (c.message == nullptr) {
            EXPECT_EQ(Runs().MergePartGrids(2, "SCEN1", "CASE1"), 0) << c.what;
            EXPECT_EQ(ReadFile(caseFolder / "grid"), first + right) << c.what;
            EXPECT_EQ(script.Messages().size(), before) << c.what;
            continue;
        }
        EXPECT_EQ(Runs().MergePartGrids(2, "SCEN1", "CASE1"), -3) << c.what;
        ASSERT_EQ(script.Messages().size(), before + 1) << c.what;
        std::string expected = c.message;
        expected.replace(expected.find("PART"), 4, second.string());
        EXPECT_EQ(script.Messages().back().text, expected) << c.what;
        EXPECT_FALSE(fs::exists(caseFolder / "grid")) << c.what;
        EXPECT_TRUE(fs::exists(second)) << c.what << ": the part stays for a look";
    }
    EXPECT_EQ(ReadFile(outside), right);
    // Without the grid the case was sent with, no server's part is joined.
    Runs().KeepFixedGrid(std::nullopt);
    std::ofstream(caseFolder / "fixedgrid000001", std::ios::binary) << right;
    EXPECT_EQ(Runs().MergePartGrids(2, "SCEN1", "CASE1"), -3);
    EXPECT_EQ(script.Messages().back().text,
              "The flight paths of Case 'CASE1' hold no fixed grid to join its parts to. ");
    state.standalone = TRUE;
}

// The run log gives a computed case the scenario's run date; a case left out of the run
// keeps the date the old log gave it.
TEST_F(RunStart, RunLogKeepsTheDatesOfCasesNotRun) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    fwtest::Script script;
    const fs::path log = app.StudyCopy() / "SCEN1" / "scen_log.dbf";
    RunManager::SaveRunDateAndDuration("SCEN1", "01-Jan-20 10:00", " 000:01:00");
    ASSERT_EQ(Runs().WriteScenarioLog("SCEN1"), 1);
    EXPECT_EQ(Field(log, "CASE1", 9), "01-Jan-20 10:00");
    EXPECT_EQ(Rows(log), 1);

    MainFrameRunState& state = app.MainFrame()->RunState();
    auto* entry = new apx::run::ScenarioCases("SCEN1");  // CASE1 did not change
    state.casesToRun.Add(entry);
    RunManager::SaveRunDateAndDuration("SCEN1", "02-Feb-21 11:00", " 000:02:00");
    ASSERT_EQ(Runs().WriteScenarioLog("SCEN1"), 1);
    EXPECT_EQ(Field(log, "CASE1", 9), "01-Jan-20 10:00");

    entry->cases.Add(new apx::core::SortedKeyItem("CASE1"));
    ASSERT_EQ(Runs().WriteScenarioLog("SCEN1"), 1);
    EXPECT_EQ(Field(log, "CASE1", 9), "02-Feb-21 11:00");
    state.casesToRun.RemoveAll();
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(RunStart, AbortEndsComputeWithoutAMessage) {
    // compute notes its process and waits long enough to be aborted.
    SetUpProgramFolder("echo $$ > \"$(dirname \"$0\")/compute.pid\"; exec sleep 120");
    ASSERT_TRUE(app.StartOnDemoCopy());
    fwtest::Script script;
    script.OnDialog([this](CDialog& dlg) {
        ASSERT_EQ(dlg.GetTemplateId(), IDD_RUN_ABORT);
        EXPECT_FALSE(dlg.IsWindowVisible()) << "the wait has no window of its own";
        for (int i = 0; i < 100 && !fs::exists(bin / "compute.pid"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The run's Abort is in its status window.
        CRStsDlg* status = CRStsDlg::Current();
        ASSERT_NE(status, nullptr);
        fwtest::SavePng(*status, "run_status_with_abort");
        fwtest::Click(status, IDC_RUN_ABORT);
    });
    ASSERT_TRUE(Run({"SCEN1"}));

    const int pid = std::stoi(ReadFile(bin / "compute.pid"));
    EXPECT_NE(kill(pid, 0), 0) << "the aborted compute has ended";
    EXPECT_EQ(apx::run::ConsoleProcessList::Instance().Size(), 0u);
    for (const auto& m : script.Messages())
        EXPECT_EQ(m.text.find("compute"), std::string::npos) << m.text;
    EXPECT_TRUE(app.MainFrame()->RunState().aborted);
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
    EXPECT_FALSE(Runs().IsRunning());
    EXPECT_EQ(EndOfRun(), "The run was aborted in scenario \"SCEN1\": it was not computed.");
}

// An aborted run says so in its status window, which stays; what its compute was writing
// goes, and so do the scenario's results, as its empty run date says. An unfinished file a
// dead engine left before is gone once a later run computes the case.
TEST_F(RunStart, AnAbortedRunSaysSoAndLeavesTheScenarioAsNotRunWithoutItsFiles) {
    const fs::path caseFolder = app.Home().root / "study" / "SCEN1" / "CASE1";
    // compute starts replacing two result files, as the engine names their temporary files,
    // and waits long enough to be aborted.
    const std::string computeScript =
        "case='" + caseFolder.string() +
        "'; : > \"$case/contour.$$.3.tmp\"; : > \"$case/grid.$$.2.tmp\"; "
        "echo $$ > \"$(dirname \"$0\")/compute.pid\"; exec sleep 120";
    SetUpProgramFolder(computeScript.c_str());
    ASSERT_TRUE(app.StartOnDemoCopy());
    // The results of an earlier run with the contouring grids made from them and its run
    // log, and a file an engine killed long ago left unfinished.
    const fs::path scenarioFolder = caseFolder.parent_path();
    for (const fs::path& result :
         {caseFolder / "grid_std.dbf", scenarioFolder / "BASE_CASE1_grid_std.dbf",
          caseFolder / "zontra.grd", scenarioFolder / "zontra000000.grd"})
        std::ofstream(result) << "earlier";
    std::ofstream(caseFolder / "contour.999999.1.tmp");
    ASSERT_EQ(Runs().WriteScenarioLog("SCEN1"), 1);
    const auto lineOf = [](const std::string& listing, const std::string& file) {
        std::istringstream in(listing);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(file + " ", 0) == 0) return line;
        return std::string();
    };
    const std::string before =
        apptest::ListFiles(app.StudyCopy(), app.Home().root / "files_before.txt");
    fwtest::Script script;
    AbortOnceComputeStarts(script);
    ASSERT_TRUE(Run({"SCEN1"}));
    // The program goes back to its message loop: the window must still be there.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(EndOfRun(),
              "The run was aborted in scenario \"SCEN1\": it was not computed.\n"
              "Scenarios whose earlier results were removed: SCEN1.");
    ASSERT_NE(CRStsDlg::Current(), nullptr);
    fwtest::SavePng(*CRStsDlg::Current(), "run_status_aborted");
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    const int pid = std::stoi(ReadFile(bin / "compute.pid"));
    EXPECT_NE(kill(pid, 0), 0) << "the aborted compute has ended";
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(app.StudyCopy()))
        if (entry.path().extension() == ".tmp") left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
    EXPECT_EQ(Field(app.StudyCopy() / "scenario.dbf", "SCEN1", 17), "") << "not run, on disk too";
    for (const fs::path& result : {caseFolder / "grid_std.dbf", caseFolder / "flight.pth",
                                   scenarioFolder / "BASE_CASE1_grid_std.dbf",
                                   caseFolder / "zontra.grd", scenarioFolder / "zontra000000.grd"})
        EXPECT_FALSE(fs::exists(result))
            << result.filename() << " is left beside a scenario not run";
    // The run log keeps the last complete run's rows: only a finished scenario rewrites it.
    const std::string after =
        apptest::ListFiles(app.StudyCopy(), app.Home().root / "files_after.txt");
    for (const char* kept : {"SCEN1/scen_log.dbf", "SCEN1/grid.dbf", "SCEN1/scen_par.dbf"}) {
        EXPECT_NE(lineOf(before, kept), "") << kept;
        EXPECT_EQ(lineOf(after, kept), lineOf(before, kept)) << kept;
    }
}

// flight's warnings are shown unless the user turned their confirmation off; either way
// the run goes on to compute.
TEST_F(RunStart, FlightWarningsAreShownUnlessDisabled) {
    SetUpProgramFolder(nullptr, "\"$0.real\" \"$@\"; exit 1");
    ASSERT_TRUE(app.StartOnDemoCopy());
    auto& studyApp = dynamic_cast<CStudyApp&>(app.App());
    for (const BOOL disabled : {FALSE, TRUE}) {
        studyApp.SetWarningsDisabled(disabled);
        fwtest::Script script;
        script.OnDialog([](CDialog&) {});
        ASSERT_TRUE(Run({"SCEN1"}));
        std::vector<std::string> texts;
        for (const auto& m : script.Messages()) texts.push_back(m.text);
        if (disabled)
            EXPECT_TRUE(texts.empty()) << texts[0];
        else
            EXPECT_EQ(texts,
                      (std::vector<std::string>{
                          "Flight paths were calculated, but there were warning messages.\nSee " +
                          (app.StudyCopy() / "SCEN1").string() + " Error&Warning file."}));
        EXPECT_FALSE(apx::run::Trimmed(Scenario("SCEN1")->lastRun).empty()) << "computed";
    }
    studyApp.SetWarningsDisabled(FALSE);
}

class SplitRun : public RunStart {
protected:
    // SCEN1 on a fixed grid, so that its cases can be computed in parts.
    void StartOnFixedGrid() {
        ASSERT_TRUE(app.StartOnDemoCopy());
        auto* scenario = const_cast<apx::cases::CScenario*>(Scenario("SCEN1"));
        ASSERT_NE(scenario, nullptr);
        scenario->contour = apx::run::kFixedGrid;
        scenario->refinement = 4;  // a coarse fixed grid keeps the runs short
        Scenarios().SetModifiedFlag(TRUE);
    }
    void UseParts(int parts) {
        apx::run::SetProcessorCount(parts);
        app.MainFrame()->RunState().multithreaded = parts > 1;
    }
    void TearDown() override {
        apx::run::SetProcessorCount(0);
        RunStart::TearDown();
    }
};

// Two, three and four parts give the results of one: the same rows, and a joined fixed grid
// whose every point and value is the one-part grid's, bit for bit. What only the parts used
// is gone afterwards.
TEST_F(SplitRun, PartsGiveTheResultsOfOnePart) {
    SetUpProgramFolder();
    StartOnFixedGrid();
    fwtest::Script script;
    for (int run = 0; run < 4; ++run) script.OnDialog([](CDialog&) {});
    const fs::path caseFolder = app.StudyCopy() / "SCEN1" / "CASE1";
    ASSERT_TRUE(Run({"SCEN1"}));
    const auto standard = Dump(caseFolder / "grid_std.dbf");
    const auto location = Dump(caseFolder / "loc_nois.dbf");
    const auto population = Dump(caseFolder / "pop_nois.dbf");
    // One part leaves its fixed-grid results under the base name; parts are joined into "grid".
    const std::string grid = ReadFile(caseFolder / "fixedgrid");
    ASSERT_EQ(standard.size(), 49u);
    ASSERT_GT(grid.size(), 16u * 20);

    for (const int parts : {2, 3, 4}) {
        SCOPED_TRACE(std::to_string(parts) + " parts");
        UseParts(parts);
        const size_t before = Lines(bin / "starts.txt").size();
        ASSERT_TRUE(Run({"SCEN1"}));
        UseParts(1);
        EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
        const std::vector<std::string> starts = Lines(bin / "starts.txt");
        ASSERT_EQ(starts.size(), before + 1 + static_cast<size_t>(parts));
        // Each part's token names its own file (rewritten as newflight_NN when it lacks a grid).
        std::set<std::string> named;
        for (size_t i = before + 1; i < starts.size(); ++i) {
            const std::string text = ComputeTokenText(starts[i]);
            ASSERT_FALSE(text.empty()) << starts[i];
            const auto token = ReadToken(text);
            ASSERT_TRUE(token.has_value()) << starts[i];
            const fs::path file(token->flightPathFile);
            EXPECT_EQ(file.parent_path(), caseFolder);
            std::smatch part;
            const std::string name = file.filename().string();
            ASSERT_TRUE(std::regex_match(name, part, std::regex("(new)?flight_(0[0-3])\\.pth")))
                << name;
            named.insert(part[2].str());
        }
        EXPECT_EQ(named.size(), static_cast<size_t>(parts));
        EXPECT_EQ(Dump(caseFolder / "grid_std.dbf"), standard);
        EXPECT_EQ(Dump(caseFolder / "loc_nois.dbf"), location);
        EXPECT_EQ(Dump(caseFolder / "pop_nois.dbf"), population);
        EXPECT_TRUE(ReadFile(caseFolder / "grid") == grid)
            << "the joined grid differs from the one-part grid";
        for (const auto& entry : fs::directory_iterator(caseFolder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(std::regex_match(
                name, std::regex("(grid_std|grid_dtl|loc_nois|pop_nois)_[0-9]{2}\\.dbf|"
                                 "fixedgrid_[0-9]{2}|newflight_[0-9]{2}\\.pth|"
                                 "update_status_[0-9]{2}\\.txt")))
                << name << " remains";
        }
        EXPECT_TRUE(fs::exists(caseFolder / "flight_00.pth"))
            << "the parts' flight-path files stay";
        EXPECT_EQ(apx::run::ConsoleProcessList::Instance().Size(), 0u)
            << "ended engines are not kept";
    }
}

// The analyst keeps the study's location points in a table outside the study and a link to it
// in the study, which the study's windows and flight read as the table: a run in one part
// computes the noise at its three points, and a run in two the same, without a message.
TEST_F(SplitRun, ALocationTableKeptAsALinkIsReadByARunInOnePartAndInTwo) {
    SetUpProgramFolder();
    StartOnFixedGrid();
    const fs::path caseFolder = app.StudyCopy() / "SCEN1" / "CASE1";
    const fs::path kept = app.Home().root / "analyst" / "loc_pts.dbf";
    fs::create_directories(kept.parent_path());
    fs::rename(app.StudyCopy() / "loc_pts.dbf", kept);
    fs::create_symlink(kept, app.StudyCopy() / "loc_pts.dbf");
    fwtest::Script script;
    std::vector<std::string> onePart;
    for (const int parts : {1, 2}) {
        SCOPED_TRACE(std::to_string(parts) + " parts");
        UseParts(parts);
        script.OnDialog([](CDialog&) {});
        ASSERT_TRUE(Run({"SCEN1"}));
        EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
        const std::vector<std::string> location = Dump(caseFolder / "loc_nois.dbf");
        if (parts == 1) onePart = location;
        ASSERT_EQ(location.size(), 3u);
        EXPECT_EQ(location, onePart);
        EXPECT_NE(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
        EXPECT_TRUE(fs::is_symlink(app.StudyCopy() / "loc_pts.dbf"));
    }
    UseParts(1);
}

// A join that cannot be written (here: past a file-size limit) fails the case with the
// write error; the parts stay for another try and no cut grid is left.
TEST_F(SplitRun, AJoinThatCannotBeWrittenFailsTheCaseAndKeepsItsParts) {
    SetUpProgramFolder();
    StartOnFixedGrid();
    fwtest::Script script;
    script.OnDialog([](CDialog&) {});
    const fs::path caseFolder = app.StudyCopy() / "SCEN1" / "CASE1";
    ASSERT_TRUE(Run({"SCEN1"}));
    const auto gridSize = fs::file_size(caseFolder / "fixedgrid");
    ASSERT_GT(gridSize, fs::file_size(caseFolder / "grid_std.dbf") + 64)
        << "the limit must stop the join only";

    UseParts(4);
    std::optional<apx::core::testing::FileSizeLimit> limit;
    // The limit comes once the parts run: they write their parts whole, the join cannot.
    script.OnDialog([&](CDialog&) { limit.emplace(gridSize - 16); });
    ASSERT_TRUE(Run({"SCEN1"}));
    limit.reset();
    UseParts(1);
    std::vector<std::string> texts;
    for (const auto& m : script.Messages()) texts.push_back(m.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Unable to write \"" + (caseFolder / "temp_grid").string() +
                                        "\": File too large. "}));
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
    EXPECT_EQ(Field(app.StudyCopy() / "scenario.dbf", "SCEN1", 17), "") << "on disk too";
    std::uintmax_t parts = 0;
    for (int k = 0; k < 4; ++k) {
        const fs::path part = caseFolder / ("fixedgrid_0" + std::to_string(k));
        ASSERT_TRUE(fs::exists(part)) << part;
        parts += fs::file_size(part);
    }
    EXPECT_EQ(parts, gridSize);
    EXPECT_FALSE(fs::exists(caseFolder / "grid"));
    EXPECT_FALSE(fs::exists(caseFolder / "temp_grid"));
    // The first run's results went as the case was computed again.
    EXPECT_EQ(EndOfRun(),
              "The run stopped: scenario \"SCEN1\" failed.\n"
              "Scenarios whose earlier results were removed: SCEN1.");
}

// A part's grid table that has lost rows its header counts is refused by name before any of
// its rows are merged, and the case fails.
TEST_F(SplitRun, APartTableCutShortFailsTheCaseNamingIt) {
    const fs::path caseFolder =
        app.Home().root / "study" / "SCEN1" / "CASE1";  // of the demo's copy
    // Each part, once computed, cuts the later parts' standard-grid tables it finds.
    const std::string cut =
        "\"$0.real\" \"$@\"; rc=$?; for f in '" + caseFolder.string() +
        "'/grid_std_0[1-9].dbf; do if [ -f \"$f\" ] && mkdir \"$f.cut\" 2>/dev/null; "
        "then truncate -s -30 \"$f\"; fi; done; exit $rc";
    SetUpProgramFolder(cut.c_str());
    StartOnFixedGrid();
    ASSERT_EQ(app.StudyCopy() / "SCEN1" / "CASE1", caseFolder);
    UseParts(4);
    fwtest::Script script;
    script.OnDialog([](CDialog&) {});
    ASSERT_TRUE(Run({"SCEN1"}));
    UseParts(1);
    ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(
        script.Messages()[0].text.rfind("DBF file '" + (caseFolder / "grid_std_01.dbf").string() +
                                            "' is damaged: its header counts ",
                                        0),
        0u)
        << script.Messages()[0].text;
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
    EXPECT_EQ(EndOfRun(), "The run stopped: scenario \"SCEN1\" failed.");
}

TEST_F(SplitRun, APartThatFailsFailsTheCaseWithItsMessage) {
    // The first part to start fails at once; the others succeed later.
    SetUpProgramFolder("if mkdir \"$(dirname \"$0\")/failed\" 2>/dev/null; then exit 30; fi");
    StartOnFixedGrid();
    UseParts(4);
    fwtest::Script script;
    script.OnDialog([](CDialog&) {});
    ASSERT_TRUE(Run({"SCEN1"}));
    UseParts(1);
    std::vector<std::string> texts;
    for (const auto& m : script.Messages()) texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Error in compute.\n"}));
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
    EXPECT_EQ(Lines(bin / "starts.txt").size(), 5u);
    EXPECT_EQ(EndOfRun(), "The run stopped: scenario \"SCEN1\" failed.");
    // A failed split leaves none of the files only its parts used.
    for (const auto& entry : fs::directory_iterator(app.StudyCopy() / "SCEN1" / "CASE1")) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(std::regex_match(
            name, std::regex("newflight_[0-9]{2}\\.pth|update_status_[0-9]{2}\\.txt")))
            << name << " remains";
    }
    EXPECT_EQ(apx::run::ConsoleProcessList::Instance().Size(), 0u);
}

TEST_F(SplitRun, AbortEndsEveryPartWithoutAMessage) {
    SetUpProgramFolder("echo $$ >> \"$(dirname \"$0\")/compute.pids\"; exec sleep 120");
    StartOnFixedGrid();
    UseParts(4);
    fwtest::Script script;
    script.OnDialog([this](CDialog& dlg) {
        ASSERT_EQ(dlg.GetTemplateId(), IDD_RUN_ABORT);
        for (int i = 0; i < 200 && Lines(bin / "compute.pids").size() < 4; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_NE(CRStsDlg::Current(), nullptr);
        fwtest::Click(CRStsDlg::Current(), IDC_RUN_ABORT);
    });
    ASSERT_TRUE(Run({"SCEN1"}));
    UseParts(1);
    const std::vector<std::string> pids = Lines(bin / "compute.pids");
    ASSERT_EQ(pids.size(), 4u);
    for (const std::string& pid : pids)
        EXPECT_NE(kill(std::stoi(pid), 0), 0) << "compute " << pid << " has ended";
    EXPECT_EQ(apx::run::ConsoleProcessList::Instance().Size(), 0u);
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
    EXPECT_FALSE(Runs().IsRunning());
    EXPECT_EQ(EndOfRun(), "The run was aborted in scenario \"SCEN1\": it was not computed.")
        << "the run's end stays to be read";
}

// A run log that cannot be made leaves the scenario failed, not done: no run date, and the
// scenarios after it are not computed.
TEST_F(RunStart, RunLogThatCannotBeWrittenFailsTheScenario) {
    SetUpProgramFolder();
    fs::remove(bin / "sys_dbf" / "scen_log.dbf");
    ASSERT_TRUE(app.StartOnDemoCopy());
    fwtest::Script script;
    script.OnDialog([](CDialog&) {});  // the wait for compute runs its course
    ASSERT_TRUE(Run({"SCEN1", "SCEN1"}));

    const fs::path log = app.StudyCopy() / "SCEN1" / "scen_log.dbf";
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Could not create \"" + log.string() + "\".");
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->duration), "");
    const std::vector<std::string> starts = Lines(bin / "starts.txt");
    ASSERT_EQ(starts.size(), 3u) << "flight twice, compute once";
    EXPECT_EQ(starts[2].rfind("compute ", 0), 0u);
    EXPECT_FALSE(Runs().IsRunning());
}

std::string UpperCase(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

// Every file of the folder renamed to its name in upper case.
void NameInUpperCase(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (!entry.is_directory())
            fs::rename(entry.path(), folder / UpperCase(entry.path().filename().string()));
}

// The names of the folder's files that share their name with another file but for its case.
std::vector<std::string> NamesInTwoSpellings(const fs::path& folder) {
    std::map<std::string, std::vector<std::string>> spellings;
    for (const auto& entry : fs::directory_iterator(folder))
        if (!entry.is_directory())
            spellings[UpperCase(entry.path().filename().string())].push_back(
                entry.path().filename().string());
    std::vector<std::string> twice;
    for (const auto& [name, names] : spellings)
        if (names.size() > 1) twice.insert(twice.end(), names.begin(), names.end());
    return twice;
}

// The level of each point of a point table, by its point.
std::map<std::string, double> PointLevels(const fs::path& table) {
    std::map<std::string, double> levels;
    for (const std::string& row : Dump(table)) {
        const size_t bar = row.find('|');
        if (bar != std::string::npos) levels[row.substr(0, bar)] = std::stod(row.substr(bar + 1));
    }
    return levels;
}

// A study from a system whose file names ignore case: its header, its settings and every file
// an earlier run left in its scenario and case folders named in upper case, the scenario's
// tables annualized from that run among them. Opened from the recent list by the name it had,
// it runs again over operations doubled: every earlier result is replaced in the case it has
// (no name is left in two spellings), the scenario's copies are the case's new tables, each
// point 10 log 2 dB above its earlier level, and the scenario's tables annualized anew are
// the case's as well (its one case at 100 %).
TEST_F(RunStart, AStudyNamedInUpperCaseOpensAndRunsOverItsEarlierResults) {
    SetUpProgramFolder();
    ASSERT_TRUE(app.StartOnDemoCopy());
    const fs::path study = app.StudyCopy();
    const fs::path scenario = study / "SCEN1";
    const fs::path caseFolder = scenario / "CASE1";
    const unsigned kAnnualized[] = {IDR_GRID_STD_TEMPLATE, IDR_POP_NOIS_TEMPLATE,
                                    IDR_LOC_NOIS_TEMPLATE};
    ASSERT_TRUE(apx::run::testing::ShrinkContourGrid());
    fwtest::Script script;
    script.OnDialog([](CDialog&) {});  // the wait for compute runs its course
    ASSERT_TRUE(Run({"SCEN1"}));
    ASSERT_TRUE(Runs().LastRunComputedEveryScenario()) << testing::PrintToString(script.Texts());
    for (unsigned id : kAnnualized)
        apx::app::FrameOperations::Current().AnnualizeScenarioOutput("SCEN1", id);
    ASSERT_TRUE(fs::exists(scenario / "loc_nois.dbf"));
    const std::map<std::string, double> earlier = PointLevels(caseFolder / "loc_nois.dbf");
    ASSERT_EQ(earlier.size(), 3u);
    ASSERT_TRUE(app.App().CloseStudy());

    fs::rename(study / "study.apx", study / "STUDY.APX");
    fs::rename(study / "study.csv", study / "STUDY.CSV");
    NameInUpperCase(scenario);
    NameInUpperCase(caseFolder);
    for (const char* name : {"LOC_NOIS.DBF", "BASE_CASE1_LOC_NOIS.DBF", "SCEN_LOG.DBF"})
        ASSERT_TRUE(fs::exists(scenario / name)) << name;
    for (const char* name : {"LOC_NOIS.DBF", "GRID_STD.DBF", "FLIGHT.PTH"})
        ASSERT_TRUE(fs::exists(caseFolder / name)) << name;
    ASSERT_TRUE(apx::run::testing::DoubleOperations(study / "CASE1"));

    ASSERT_TRUE(app.App().OpenRecentStudy(apx::app::kFirstRecentStudyCommand))
        << testing::PrintToString(script.Texts());
    ASSERT_NE(app.App().GetOpenStudy(), nullptr);
    EXPECT_EQ(app.App().GetOpenStudy()->GetPathName().str(), (study / "STUDY.APX").string());
    ASSERT_TRUE(apx::run::testing::ShrinkContourGrid());
    script.OnDialog([](CDialog&) {});
    ASSERT_TRUE(Run({"SCEN1"}));
    EXPECT_TRUE(script.Messages().empty()) << testing::PrintToString(script.Texts());
    EXPECT_TRUE(Runs().LastRunComputedEveryScenario());
    const std::string date = apx::run::Trimmed(Scenario("SCEN1")->lastRun);
    EXPECT_NE(date, "");

    for (const fs::path& folder : {scenario, caseFolder})
        EXPECT_EQ(NamesInTwoSpellings(folder), std::vector<std::string>{}) << folder;
    const auto log = apx::platform::findNamedFile(scenario, "scen_log.dbf");
    ASSERT_TRUE(log);
    EXPECT_EQ(Field(*log, "CASE1", 9), date);
    for (const char* table : {"loc_nois.dbf", "pop_nois.dbf", "grid_std.dbf"}) {
        const auto result = apx::platform::findNamedFile(caseFolder, table);
        const auto copy =
            apx::platform::findNamedFile(scenario, std::string("BASE_CASE1_") + table);
        ASSERT_TRUE(result && copy) << table;
        EXPECT_EQ(Dump(*copy), Dump(*result)) << table;
        // The earlier run's annualized table is not left for a window to show.
        EXPECT_FALSE(apx::platform::findNamedFile(scenario, table)) << table;
    }
    const std::map<std::string, double> doubled =
        PointLevels(*apx::platform::findNamedFile(caseFolder, "loc_nois.dbf"));
    ASSERT_EQ(doubled.size(), earlier.size());
    for (const auto& [point, level] : earlier)
        EXPECT_NEAR(doubled.at(point), level + 10.0 * std::log10(2.0), 0.11) << point;
    for (unsigned id : kAnnualized)
        apx::app::FrameOperations::Current().AnnualizeScenarioOutput("SCEN1", id);
    for (const char* table : {"loc_nois.dbf", "pop_nois.dbf", "grid_std.dbf"}) {
        const auto annualized = apx::platform::findNamedFile(scenario, table);
        ASSERT_TRUE(annualized) << table;
        EXPECT_EQ(Dump(*annualized), Dump(*apx::platform::findNamedFile(caseFolder, table)))
            << table;
    }
    // The study is saved into the header and settings it has.
    ASSERT_TRUE(app.App().CloseStudy());
    EXPECT_EQ(NamesInTwoSpellings(study), std::vector<std::string>{});
    EXPECT_TRUE(script.Messages().empty()) << testing::PrintToString(script.Texts());
}

// The scenario's copy of a case's results that cannot be written (a folder in its place)
// fails the scenario, naming the table: no run date, and the scenario keeps none of the run's
// results.
TEST_F(RunStart, AResultThatCannotBeCopiedFailsTheScenario) {
    SetUpProgramFolder();
    ASSERT_TRUE(app.StartOnDemoCopy());
    const fs::path scenario = app.StudyCopy() / "SCEN1";
    fs::create_directory(scenario / "BASE_CASE1_POP_NOIS.DBF");
    fwtest::Script script;
    script.OnDialog([](CDialog&) {});
    ASSERT_TRUE(Run({"SCEN1"}));

    ASSERT_EQ(script.Texts().size(), 1u) << testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Messages()[0].text,
              "Unable to copy '" + (scenario / "CASE1" / "pop_nois.dbf").string() + "'.");
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->duration), "");
    EXPECT_FALSE(Runs().LastRunComputedEveryScenario());
    EXPECT_EQ(EndOfRun(), "The run stopped: scenario \"SCEN1\" failed.");
    for (const char* table : {"BASE_CASE1_loc_nois.dbf", "BASE_CASE1_grid_std.dbf"})
        EXPECT_FALSE(fs::exists(scenario / table)) << table;
    EXPECT_FALSE(fs::exists(scenario / "CASE1" / "loc_nois.dbf"));
}

// The scenario folder of a run swapped for a link once the finishing has checked it (as the
// run takes its end time), its scenario-parameter table removed, so that a save by path
// would list the folder for the table and write the one the link leads to: the run's
// scenario-parameter table goes only into the folder the finishing opened, the table outside
// stays byte for byte, and the scenario is not run.
TEST_F(RunStart, AScenarioFolderSwappedAsTheRunEndsGetsNoScenarioParameterTableOutside) {
    SetUpProgramFolder();
    const fs::path study = app.CopyDemo();
    ASSERT_FALSE(study.empty());
    // The case not yet marked as run: the run has a change to save.
    const fs::path params = study / "SCEN1" / "scen_par.dbf";
    fs::copy_file(fs::path(APX_BIN_DIR) / "sys_dbf" / "scen_par.dbf", params,
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(apx::run::testing::DbfTool("append", params, "CASE1 100.0000 1.0000 N"), 0);
    static fs::path scenario, outside;
    scenario = study / "SCEN1";
    outside = app.Home().root / "outside";
    fs::create_directories(outside);
    fs::copy_file(params, outside / "scen_par.dbf");
    const auto before = BytesBelow(outside);
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    fwtest::Script script;
    script.OnDialog([](CDialog&) {});  // the wait for compute runs its course
    static bool swapped;
    swapped = false;
    // The base copies are the finishing's first step: the next time taken is the run's end.
    RunManager::SetClock([]() -> std::int64_t {
        if (!swapped && fs::exists(scenario / "BASE_CASE1_grid_std.dbf")) {
            swapped = true;
            fs::remove(scenario / "scen_par.dbf");
            SwapForLink(scenario, outside);
        }
        return static_cast<std::int64_t>(std::time(nullptr));
    });
    ASSERT_TRUE(Run({"SCEN1"}));
    RunManager::SetClock(nullptr);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(BytesBelow(outside), before);
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(
        script.Messages()[0].text.rfind("'" + scenario.string() + "' was moved or replaced", 0), 0u)
        << script.Messages()[0].text;
}

// The case folder in the scenario's, the scenario folder and the case's own folder, each
// swapped for a link to a folder outside the study that holds a file of every name flight
// and the run's operations check write: before flight opens them, or as flight writes its
// first file. flight writes only into the folders it opened without following a link, and
// the run's operations sums only into the scenario folder it checked; each swap stops the
// run with a message and without a run date, and the files outside stay byte for byte.
TEST_F(RunStart, FoldersSwappedForLinksAsFlightWritesLeadNoFileOutsideTheStudy) {
    // flight's wrapper runs the hook the test writes for each run.
    const fs::path hook = app.Home().root / "flight_hook.sh";
    SetUpProgramFolder(nullptr, (". '" + hook.string() + "'").c_str());
    ASSERT_TRUE(app.StartOnDemoCopy());
    const fs::path study = app.StudyCopy();
    const fs::path outside =
        OutsideFolder({"flight.pth", "flight.txt", "_rwy_trk.bin", "ops_calc.dbf",
                       "scen_ops_calc.dbf", "Error&Warning.txt", "ThrustLevelInformation.txt"});
    const auto before = BytesBelow(outside);
    struct Case {
        fs::path folder, target;
    };
    const Case folders[] = {{study / "SCEN1" / "CASE1", outside / "CASE1"},
                            {study / "SCEN1", outside},
                            {study / "CASE1", outside / "CASE1"}};
    fwtest::Script script;
    script.OnDialog([](CDialog&) {});
    for (const Case& c : folders)
        for (const bool writing : {false, true}) {
            // As flight writes its first file, a temporary file beside one of its own.
            std::ofstream(hook) << (writing ? SwapHook(c.folder, c.target, bin / "flight.real",
                                                       {study / "CASE1", study / "SCEN1" / "CASE1"})
                                            : SwapHook(c.folder, c.target));
            ExpectNothingOutside(
                script, c.folder, outside, before,
                c.folder.string() + (writing ? " as flight writes" : " before flight"));
        }
}

// The case's calculated operations swapped for a link to a table outside the study as flight
// ends: the operations check reads the table through the case's folder as the run opened it,
// so the link is refused, no row of the outside table reaches the scenario's sums and the
// scenario gets no run date.
TEST_F(RunStart, ACasesOperationsSwappedForALinkAsFlightEndsAddNoOutsideRowToTheSums) {
    const fs::path hook = app.Home().root / "flight_hook.sh";
    SetUpProgramFolder(nullptr, (". '" + hook.string() + "'").c_str());
    ASSERT_TRUE(app.StartOnDemoCopy());
    const fs::path study = app.StudyCopy();
    const fs::path outside = app.Home().root / "outside";
    fs::create_directories(outside);
    fs::copy_file(bin / "sys_dbf" / "ops_calc.dbf", outside / "ops_calc.dbf");
    ASSERT_EQ(apx::run::testing::DbfTool("append", outside / "ops_calc.dbf",
                                         "OUTSIDE D STANDARD 1 09 T1 0 OUT 7.0 0.0 0.0"),
              0);
    const auto before = BytesBelow(outside);
    const fs::path table = study / "CASE1" / "ops_calc.dbf";
    std::ofstream(hook) << "'" << (bin / "flight.real").string() << "' \"$@\"\ncode=$?\n"
                        << "mv '" << table.string() << "' '" << table.string()
                        << ".moved' && ln -s '" << (outside / "ops_calc.dbf").string() << "' '"
                        << table.string() << "'\nexit $code\n";
    fwtest::Script script;
    script.OnDialog([](CDialog&) {});

    ASSERT_TRUE(Run({"SCEN1"}));
    ASSERT_TRUE(fs::is_symlink(table));
    for (const std::string& row : Dump(study / "SCEN1" / "scen_ops_calc.dbf"))
        EXPECT_EQ(row.find("OUTSIDE"), std::string::npos) << row;
    EXPECT_EQ(BytesBelow(outside), before);
    EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
    ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Messages()[0].text,
              apx::core::testing::Shown("Could not open file (" + table.string() + ")"));
    EXPECT_EQ(EndOfRun(),
              "The run stopped: the operations of scenario \"SCEN1\" did not pass their check.\n"
              "Not computed: SCEN1.");
    EXPECT_EQ(Lines(bin / "starts.txt").size(), 1u) << "compute never starts";
}

// The scenario folder, or its case's folder, swapped for a link after the run checked them and
// before compute starts: compute refuses the folder, and the scenario fails with a message
// that names the link and the scenario, before compute's own.
TEST_F(RunStart, AFolderSwappedForALinkBeforeComputeStartsFailsTheScenarioNamingIt) {
    const fs::path hook = app.Home().root / "compute_hook.sh";
    SetUpProgramFolder((". '" + hook.string() + "'").c_str());
    ASSERT_TRUE(app.StartOnDemoCopy());
    const fs::path study = app.StudyCopy();
    const fs::path outside = OutsideFolder({"flight.pth", "grid_std.dbf", "pop_nois.dbf"});
    const auto before = BytesBelow(outside);
    fwtest::Script script;
    const struct {
        fs::path folder, target;
    } folders[] = {{study / "SCEN1", outside}, {study / "SCEN1" / "CASE1", outside / "CASE1"}};
    for (const auto& c : folders) {
        std::ofstream(hook) << SwapHook(c.folder, c.target);
        script.OnDialog([](CDialog&) {});  // the wait for compute
        const size_t shown = script.Messages().size();
        ExpectNothingOutside(script, c.folder, outside, before, c.folder.string());
        const std::vector<std::string> texts = script.Texts();
        EXPECT_EQ(
            std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(shown),
                                     texts.end()),
            (std::vector<std::string>{
                "ERROR|" + apx::core::testing::Shown("'" + c.folder.string() +
                                                     "' is a link, not a folder of the study: "
                                                     "nothing of Scenario 'SCEN1' is computed, "
                                                     "merged or cleaned through it."),
                "APX 7.0|Error in compute.\n"}));
        EXPECT_EQ(EndOfRun(), "The run stopped: scenario \"SCEN1\" failed.");
    }
}

// The scenario folder, or its case's folder, moved away from the study (not swapped for a
// link) before compute starts: compute finds no flight paths, and the scenario fails with a
// message that names the folder gone and the scenario, before compute's own, as a link is
// named.
TEST_F(RunStart, AFolderMovedAwayBeforeComputeStartsFailsTheScenarioNamingIt) {
    const fs::path hook = app.Home().root / "compute_hook.sh";
    SetUpProgramFolder((". '" + hook.string() + "'").c_str());
    ASSERT_TRUE(app.StartOnDemoCopy());
    const fs::path study = app.StudyCopy();
    fwtest::Script script;
    for (const fs::path& folder : {study / "SCEN1", study / "SCEN1" / "CASE1"}) {
        SCOPED_TRACE(folder.string());
        const fs::path away = app.Home().root / "away";
        std::ofstream(hook) << "mv '" << folder.string() << "' '" << away.string() << "'\n";
        script.OnDialog([](CDialog&) {});  // the wait for compute
        const size_t shown = script.Messages().size();
        ASSERT_TRUE(Run({"SCEN1"}));
        ASSERT_TRUE(fs::is_directory(away));
        const std::vector<std::string> texts = script.Texts();
        EXPECT_EQ(
            std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(shown),
                                     texts.end()),
            (std::vector<std::string>{
                "ERROR|" + apx::core::testing::Shown("'" + folder.string() +
                                                     "' is no longer in the study (moved away "
                                                     "or removed): nothing of Scenario 'SCEN1' "
                                                     "is computed."),
                "APX 7.0|Error in compute.\n"}));
        EXPECT_EQ(EndOfRun(), "The run stopped: scenario \"SCEN1\" failed.");
        EXPECT_EQ(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
        EXPECT_FALSE(Runs().IsRunning());
        fs::rename(away, folder);
    }
}

// The scenario folder swapped for a link after the run has checked it before its case's noise,
// while the run removes the case's old results, in a local run, a multithreaded one and a
// distributed one: the case's flight paths cannot be found through the link, and the run says
// so, naming the link and the scenario, before it ends with nothing outside changed and no run
// date.
TEST_F(RunStart, AScenarioFolderSwappedForALinkAsItsCaseStartsIsNamedHoweverTheCaseRuns) {
    SetUpProgramFolder();
    ASSERT_TRUE(app.StartOnDemoCopy());
    const fs::path folder = app.StudyCopy() / "SCEN1";
    const fs::path outside = OutsideFolder({"flight.pth", "grid_std.dbf", "pop_nois.dbf"});
    const auto before = BytesBelow(outside);
    MainFrameRunState& state = app.MainFrame()->RunState();
    const struct {
        const char* what;
        BOOL standalone, multithreaded;
    } runs[] = {
        {"local", TRUE, FALSE}, {"multithreaded", TRUE, TRUE}, {"distributed", FALSE, FALSE}};
    fwtest::Script script;
    script.OnDialog([](CDialog&) {});
    for (const auto& run : runs) {
        state.standalone = run.standalone;
        state.multithreaded = run.multithreaded;
        // Old results of the case, which the run removes one by one before its noise.
        for (int k = 0; k < 3000; ++k)
            std::ofstream(folder / "CASE1" / ("grid_old" + std::to_string(k)));
        apx::run::testing::SwapOnRemoval swap(folder / "CASE1", "grid_old", folder, outside);
        const size_t shown = script.Messages().size();
        ExpectNothingOutside(script, folder, outside, before, run.what);
        EXPECT_TRUE(swap.Swapped()) << run.what;
        const std::vector<std::string> texts = script.Texts();
        EXPECT_EQ(
            std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(shown),
                                     texts.end()),
            std::vector<std::string>{
                "ERROR|" + apx::core::testing::Shown(
                               "'" + folder.string() +
                               "' is a link, not a folder of the study: nothing of "
                               "Scenario 'SCEN1' is computed, merged or cleaned through it.")})
            << run.what;
        // The files it began to remove are named like results: the end says that they went.
        EXPECT_EQ(EndOfRun(),
                  "The run stopped: scenario \"SCEN1\" failed.\n"
                  "Scenarios whose earlier results were removed: SCEN1.")
            << run.what;
    }
    state.standalone = TRUE;
    state.multithreaded = FALSE;
}

// The case folder and the scenario folder of a fixed-grid scenario each swapped for a link
// before compute starts and as it writes its first file, in runs of one part and of two: no
// file of compute, of its parts or of their merge is written or removed outside the study
// (outside files of those names stay byte for byte), and the scenario gets no run date.
TEST_F(SplitRun, FoldersSwappedForLinksAsComputeWritesLeadNoFileOutsideTheStudy) {
    // compute's wrapper runs the hook the test writes for each run.
    const fs::path hook = app.Home().root / "compute_hook.sh";
    SetUpProgramFolder((". '" + hook.string() + "'").c_str());
    StartOnFixedGrid();
    const fs::path study = app.StudyCopy();
    const fs::path outside = OutsideFolder({"flight.pth",
                                            "flight_00.pth",
                                            "flight_01.pth",
                                            "newflight_01.pth",
                                            "grid_std.dbf",
                                            "grid_std_00.dbf",
                                            "grid_std_01.dbf",
                                            "pop_nois.dbf",
                                            "pop_nois_01.dbf",
                                            "loc_nois.dbf",
                                            "loc_nois_01.dbf",
                                            "fixedgrid",
                                            "fixedgrid_00",
                                            "fixedgrid_01",
                                            "grid",
                                            "temp_grid",
                                            "update_status.txt",
                                            "update_status_00.txt",
                                            "update_status_01.txt",
                                            "convert_err.txt",
                                            "NODATA_warning.txt",
                                            "zontra.grd"});
    const auto before = BytesBelow(outside);
    struct Case {
        fs::path folder, target;
    };
    const Case folders[] = {{study / "SCEN1" / "CASE1", outside / "CASE1"},
                            {study / "SCEN1", outside}};
    fwtest::Script script;
    for (const int parts : {1, 2})
        for (const Case& c : folders)
            for (const bool writing : {false, true}) {
                UseParts(parts);
                // As compute writes its first file, a temporary file beside one of its own.
                std::ofstream(hook) << (writing ? SwapHook(c.folder, c.target, bin / "compute.real",
                                                           {study / "SCEN1" / "CASE1"})
                                                : SwapHook(c.folder, c.target));
                script.OnDialog([](CDialog&) {});  // the wait for compute
                ExpectNothingOutside(
                    script, c.folder, outside, before,
                    c.folder.string() + " in " + std::to_string(parts) +
                        (writing ? " parts, as compute writes" : " parts, before compute"));
            }
    UseParts(1);
}

// A run said to last 10 000 hours is reported; the run still ends and the next one starts.
TEST_F(RunStart, TenThousandHourRunIsReportedAndTheNextRunStarts) {
    SetUpProgramFolder();
    ASSERT_TRUE(app.StartOnDemoCopy());
    fwtest::Script script;
    script.OnDialog([](CDialog&) {}).OnDialog([](CDialog&) {});  // one wait for compute in each run
    static std::int64_t now;
    now = 1000;
    RunManager::SetClock([] {
        const std::int64_t t = now;
        now += 36000000;
        return t;
    });
    ASSERT_TRUE(Run({"SCEN1"}));
    RunManager::SetClock(nullptr);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Software error: the run lasted 10000 hours or more ");
    EXPECT_FALSE(Runs().IsRunning());
    EXPECT_EQ(Lines(bin / "starts.txt").size(), 2u);

    ASSERT_TRUE(Run({"SCEN1"}));
    EXPECT_EQ(Lines(bin / "starts.txt").size(), 4u) << "flight and compute again";
    EXPECT_TRUE(std::regex_match(Scenario("SCEN1")->duration.str(),
                                 std::regex("^ [0-9]{3}:[0-9]{2}:[0-9]{2}$")));
    EXPECT_EQ(script.Messages().size(), 1u);
}

// Every Run Start extracts the system data again over the extracted tables.
TEST_F(RunStart, RunRestoresTheSystemData) {
    SetUpProgramFolder();
    ASSERT_TRUE(app.StartOnDemoCopy());
    fs::remove(bin / "flight");
    std::vector<apx::app::ArchiveEntryInfo> entries;
    apx::app::CSystemDataArchive archive;
    ASSERT_TRUE(archive.SetDirectory((bin / "sys_data").string(), true, nullptr));
    ASSERT_TRUE(archive.ReadDirectory(entries));
    ASSERT_FALSE(entries.empty());
    const fs::path sysData = app.Home().data / "apx" / "sys_data";
    fs::remove_all(sysData);
    fs::create_directories(sysData);
    std::ofstream(sysData / entries[0].name) << "damaged";
    fwtest::Script script;
    ASSERT_TRUE(Run({"SCEN1"}));
    for (const auto& entry : entries) EXPECT_TRUE(fs::exists(sysData / entry.name)) << entry.name;
    EXPECT_NE(ReadFile(sysData / entries[0].name), "damaged");
}

// A run whose system data cannot be restored (its archive spoiled) starts flight on the
// program folder's own system tables, never on a folder that APX_SYS_DATA in the user's
// environment names (here an empty one, on which flight could not run).
TEST_F(RunStart, AFailedRestoreLeavesTheUsersSystemDataVariableUnused) {
    const fs::path seen = app.Home().root / "flight_sys_data.txt";
    const std::string record = "echo \"${APX_SYS_DATA-(unset)}\" >> '" + seen.string() + "'";
    SetUpProgramFolder(nullptr, record.c_str());
    ASSERT_TRUE(app.StartOnDemoCopy());
    ASSERT_TRUE(apx::run::testing::ShrinkContourGrid());
    const fs::path users = app.Home().root / "users_sys_data";
    fs::create_directories(users);
    setenv("APX_SYS_DATA", users.c_str(), 1);
    const struct Unset {
        ~Unset() { unsetenv("APX_SYS_DATA"); }
    } unset;
    std::ofstream(bin / "sys_data" / "acdb70.bin", std::ios::binary) << "not an archive";
    fwtest::Script script;
    script.OnDialog([](CDialog&) {});  // the wait for compute
    ASSERT_TRUE(Run({"SCEN1"}));
    EXPECT_EQ(Lines(seen), std::vector<std::string>{""});
    EXPECT_EQ(Lines(bin / "starts.txt").size(), 2u) << "flight, then compute";
    // The windows that read the system tables from the archive say that it is spoiled; the
    // run says nothing.
    for (const std::string& text : script.Texts())
        EXPECT_EQ(text.rfind("Archive error", 0), 0u) << text;
    EXPECT_NE(apx::run::Trimmed(Scenario("SCEN1")->lastRun), "");
}

// The status dialog's view of the run: waiting and done lists, the running scenario.
TEST_F(RunStart, StatusListsFollowTheStatusBytes) {
    ASSERT_TRUE(app.Start());
    MainFrameRunState& state = app.MainFrame()->RunState();
    state.selectedScenarios = {apx::run::PaddedId("A"), apx::run::PaddedId("B"),
                               apx::run::PaddedId("C"), apx::run::PaddedId("D")};
    state.scenarioStatus = {apx::run::kDone, apx::run::kWaiting, apx::run::kRunning,
                            apx::run::kWaiting};
    CListBox list;
    DlgItemTemplate item;
    item.kind = DlgItemKind::ListBox;
    list.CreateFromTemplate(item, app.MainFrame(), QRect(0, 0, 100, 100), false);
    auto items = [&list] { return fwtest::ListBoxItems(list); };
    Runs().FillScenarioList(list, TRUE);
    EXPECT_EQ(items(), (std::vector<std::string>{"B", "D"}));
    Runs().FillScenarioList(list, FALSE);
    EXPECT_EQ(items(), (std::vector<std::string>{"A"}));

    CString id;
    std::int16_t first = 7, second = 7;
    EXPECT_EQ(Runs().GetRunningScenario(id, first, second, 0), 2);
    EXPECT_EQ(id.str(), "C");
    EXPECT_EQ(Runs().GetRunningScenario(id, first, second, 3), -1);
    EXPECT_EQ(id.str(), "");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(Runs().IsRunning());

    state.selectedScenarios[1] = apx::run::PaddedId("");
    EXPECT_THROW(Runs().FillScenarioList(list, TRUE), apx::core::CSoftwareException);
    state.scenarioStatus.clear();
    state.selectedScenarios.clear();
}

// Job messages reach only the jobs of the array; the others change nothing.
TEST_F(RunStart, JobStatusReachesOnlyListedJobs) {
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(Runs().RemoveJobEntry(0), -1) << "no job array";
    EXPECT_EQ(Runs().SetJobStatus(3, 50), 0);
    apx::run::JobArray& jobs = Runs().MakeJobArray();
    jobs.push_back(std::make_unique<apx::run::JobEntry>(&Runs(), "first"));
    jobs.push_back(std::make_unique<apx::run::JobEntry>(&Runs(), "second"));
    Runs().SetJobStatus(1, 40);
    EXPECT_EQ(jobs[1]->lastStatus, 40);
    Runs().SetJobStatus(1, -1);
    EXPECT_EQ(jobs[1]->lastStatus, 40);
    EXPECT_NO_THROW(Runs().SetJobStatus(2, 60));
    EXPECT_NO_THROW(Runs().SetJobStatus(-1, 60));

    jobs[0]->handle = 5;
    jobs[0]->slot = 1;
    Runs().ReleaseJobSlot(*jobs[0]);
    EXPECT_EQ(jobs[0]->handle, -1);
    jobs[1]->handle = 5;
    jobs[1]->slot = 2;  // beyond the two jobs
    EXPECT_THROW(Runs().ReleaseJobSlot(*jobs[1]), apx::core::CSoftwareException);
    EXPECT_EQ(Runs().RemoveJobEntry(0), 1);
    EXPECT_EQ(Runs().Jobs()->front()->text.str(), "second");
    EXPECT_EQ(Runs().RemoveJobEntry(0), 0);

    ASSERT_NE(Runs().EnsureErrorLog(), nullptr);
    EXPECT_EQ(Runs().EnsureErrorLog(), Runs().ErrorLog());
}

TEST_F(RunStart, TheFlightPathWindowShowsItsLine) {
    ASSERT_TRUE(app.Start());
    CMessageDlg wait("Calculating flight paths...", IDD_RUN_MESSAGE, app.MainFrame());
    ASSERT_TRUE(wait.Create(IDD_RUN_MESSAGE, app.MainFrame()));
    wait.ShowWindow(SW_SHOW);
    CString text;
    wait.GetDlgItemText(IDC_RUN_MESSAGE_TEXT, text);
    EXPECT_EQ(text.str(), "Calculating flight paths...");
    EXPECT_FALSE(fwtest::SavePng(wait, "run_flight_paths_window").isEmpty());
    wait.DestroyWindow();
}

TEST_F(RunStart, TheWaitWindowItLendsOtherLongStepsShowsTheirLine) {
    ASSERT_TRUE(app.Start());
    std::unique_ptr<CDialog> wait =
        Runs().ShowMessageWindow("Importing Terrain Data...", app.MainFrame());
    ASSERT_NE(wait, nullptr);
    EXPECT_STREQ(wait->GetRuntimeClass()->m_lpszClassName, "CMessageDlg");
    EXPECT_TRUE(wait->IsWindowVisible());
    CString text;
    wait->GetDlgItemText(IDC_RUN_MESSAGE_TEXT, text);
    EXPECT_EQ(text.str(), "Importing Terrain Data...");
    wait->DestroyWindow();
}

}  // namespace
