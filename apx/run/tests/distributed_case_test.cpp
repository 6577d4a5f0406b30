// Run Start on the run servers: the demo study's case cut into cells, computed by stand-in
// servers on 127.0.0.1 and merged; servers that fail, stall, drop or are aborted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "apx/app/frame/main_frame.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/res/ids.h"
#include "apx/run/distributed_run.h"
#include "apx/run/run_manager.h"
#include "apx/run/run_status_dlgs.h"
#include "apx/run/run_wait_dlgs.h"
#include "apx/run/tests/run_test_support.h"
#include "engines/common/dbf_table.h"
#include "platform/base/process.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;
using apx::engines::DbfTable;
using apx::run::RunManager;
using apx::run::testing::BytesBelow;
using apx::run::testing::Dump;
using apx::run::testing::ReadFile;
using apx::run::testing::ScriptedRunStart;
using apx::run::testing::StandInServer;

namespace {

std::int64_t g_now = 1700000000;
std::int64_t TestClock() { return g_now; }

const char* kJob0 = "study\\SCEN1\\CASE1\\flight.pth___000002_000000";
const char* kJob1 = "study\\SCEN1\\CASE1\\flight.pth___000002_000001";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

long Count(const std::vector<std::string>& lines, const std::string& text) {
    return std::count(lines.begin(), lines.end(), text);
}

class ServerRun : public ::testing::Test {
protected:
    void SetUp() override {
        CAsyncSocket::SetConnectTimeout(3000);
        RunManager::SetClock(TestClock);
        ASSERT_TRUE(app.StartOnDemoCopy());
        // SCEN1 without contours and its standard grid 60 x 60: 3600 points, two cells.
        auto* scenario = const_cast<apx::cases::CScenario*>(Scenario());
        ASSERT_NE(scenario, nullptr);
        scenario->contour = 0;
        Scenarios().SetModifiedFlag(TRUE);
        SetStandardGrid(60, 60);
        app.MainFrame()->RunState().standalone = FALSE;
    }
    void TearDown() override {
        RunManager::SetClock(nullptr);
        apx::run::DistributedRun::SetPassInterval(60 * 1000);
        apx::run::DistributedRun::SetStallSeconds(0);
    }
    CScenarioDoc& Scenarios() {
        return dynamic_cast<CScenarioDoc&>(
            *apx::cases::FindOrOpenStudyTable(apx::cases::kScenarioTemplate));
    }
    const apx::cases::CScenario* Scenario() { return apx::run::FindScenario(Scenarios(), "SCEN1"); }
    fs::path GridTable() { return app.StudyCopy() / "SCEN1" / "grid.dbf"; }
    // The scenario's grid rows, every field as text.
    std::vector<std::vector<std::string>> GridRows() {
        DbfTable in;
        std::vector<std::vector<std::string>> rows;
        EXPECT_TRUE(in.open(DbfTable::kRead, GridTable().string()));
        while (in.next_record()) {
            rows.emplace_back();
            for (int f = 1; f <= in.field_count(); ++f) rows.back().push_back(in.get_text(f));
        }
        return rows;
    }
    void WriteGridRows(const std::vector<std::vector<std::string>>& rows, fs::path table = {}) {
        DbfTable out;
        ASSERT_TRUE(out.open(DbfTable::kCreate,
                             (fs::path(APX_BIN_DIR) / "sys_dbf" / "grid.dbf").string(),
                             (table.empty() ? GridTable() : table).string()));
        for (const auto& row : rows) {
            out.blank_record();
            for (size_t f = 0; f < row.size(); ++f) out.set_text(static_cast<int>(f) + 1, row[f]);
            out.append_record();
        }
        ASSERT_TRUE(out.close());
    }
    static bool Is(const std::vector<std::string>& row, const char* id) {
        return apx::run::Trimmed(row[0].c_str()) == id;
    }
    // STD1 at countI x countJ, and `copies` more grids like it.
    void SetStandardGrid(int countI, int countJ, int copies = 0) {
        std::vector<std::vector<std::string>> rows;
        for (auto row : GridRows()) {
            if (!Is(row, "STD1")) {
                rows.push_back(row);
                continue;
            }
            row[7] = std::to_string(countI);
            row[8] = std::to_string(countJ);
            for (int copy = 0; copy <= copies; ++copy) {
                row[0] = copy == 0 ? "STD1" : "S" + std::to_string(copy);
                rows.push_back(row);
            }
        }
        WriteGridRows(rows);
    }
    // A detailed grid DTL1 of countI x countJ points beside the standard grid, computed.
    void UseDetailedGrid(int countI, int countJ) {
        std::vector<std::vector<std::string>> rows = GridRows();
        for (auto row : GridRows()) {
            if (!Is(row, "STD1")) continue;
            row[0] = "DTL1";
            row[1] = "D";
            row[7] = std::to_string(countI);
            row[8] = std::to_string(countJ);
            rows.push_back(row);
        }
        WriteGridRows(rows);
        const_cast<apx::cases::CScenario*>(Scenario())->gridSwitches[apx::run::kDoDetailed] = 1;
        Scenarios().SetModifiedFlag(TRUE);
    }
    // A fixed contour grid of 8 x 4 nmi from (-4, -2) nmi at 500 ft: 98 by 49 points = 4802,
    // two cells of 3000 and 1802, as many as the 60 x 60 standard grid has.
    void UseFixedGrid() {
        auto* scenario = const_cast<apx::cases::CScenario*>(Scenario());
        scenario->contour = apx::run::kFixedGrid;
        scenario->refinementChosen = 0;
        scenario->spacing = 500;
        Scenarios().SetModifiedFlag(TRUE);
        SetContourGrid("-4.0000", "-2.0000", "8.0000", "4.0000");
    }
    // The CONTOUR grid from (x, y) over distI x distJ nmi.
    void SetContourGrid(const char* x, const char* y, const char* distI, const char* distJ) {
        auto rows = GridRows();
        for (auto& row : rows) {
            if (!Is(row, "CONTOUR")) continue;
            row[2] = x;
            row[3] = y;
            row[5] = distI;
            row[6] = distJ;
        }
        WriteGridRows(rows);
    }
    // Stand-in servers sharing the study, one for each entry, playing `serve` with its modes;
    // `options` are added to every server's command line.
    void StartServers(const std::vector<std::string>& modes, const std::string& options = {}) {
        servers.clear();
        // The servers outlast a slow run: they end when the client lets them go.
        const std::string common = "--seconds 600 --share study='" + app.StudyCopy().string() +
                                   "' --templates '" + APX_BIN_DIR + "/sys_dbf' " + options;
        for (size_t i = 0; i < modes.size(); ++i)
            servers.push_back(std::make_unique<StandInServer>(
                app.Home().root, "serve " + modes[i] + "\n", common,
                std::string(1, static_cast<char>('a' + i)) + std::to_string(++started)));
        CProfileMgr& profile = *app.App().GetProfileMgr();
        profile.WriteAppKeyInt("APXServers", "NumberOfServers", static_cast<int>(modes.size()));
        for (size_t i = 0; i < modes.size(); ++i) {
            profile.WriteAppKeyString("APXServers", ("Server" + std::to_string(i)).c_str(),
                                      "127.0.0.1");
            profile.WriteAppKeyInt("APXServers", ("Port" + std::to_string(i)).c_str(),
                                   servers[i]->Port());
        }
        ASSERT_TRUE(app.MainFrame()->ConnectRunServers());
    }
    void StartServers(const std::string& modesA, const std::string& modesB,
                      const std::string& options = {}) {
        StartServers(std::vector<std::string>{modesA, modesB}, options);
    }
    bool Run() {
        ScriptedRunStart dialog({"SCEN1"});
        if (Runs().SelectScenariosToRun(dialog) == 0) return false;
        Runs().DoRunStart();
        return true;
    }
    // The servers' received texts, once they have seen the connections close.
    std::vector<std::vector<std::string>> ServerLogs() {
        app.App().GetProfileMgr()->WriteAppKeyInt("APXServers", "NumberOfServers", 0);
        app.MainFrame()->ConnectRunServers();
        std::vector<std::vector<std::string>> logs;
        for (auto& server : servers) logs.push_back(Lines(server->Finish()));
        return logs;
    }
    RunManager& Runs() { return dynamic_cast<RunManager&>(*app.App().GetRunManager()); }
    // dbftool's comparison of two tables, to the last digit: 0 when they are equal.
    static int Compare(const fs::path& a, const fs::path& b) {
        return apx::platform::runProgram(fs::path(APX_BIN_DIR) / "dbftool",
                                         {"compare", a.string(), b.string(), "0"});
    }
    fs::path CaseFolder() { return app.StudyCopy() / "SCEN1" / "CASE1"; }
    std::string RunDate() { return apx::run::Trimmed(Scenario()->lastRun); }

    // Runs with each dialog left to close itself; the run must start and show no box.
    void RunWithoutBoxes() {
        script.OnDialog([](CDialog&) {});
        ASSERT_TRUE(Run());
        EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    }

    std::string RemoteLog() { return ReadFile(app.Home().data / "apx" / "RemoteNodeLogFile.txt"); }

    // The case tables of an honest one-server run, kept in a folder `name` beside the study.
    fs::path OneServerTables(const std::string& name, const std::vector<const char*>& tables) {
        const fs::path kept = app.Home().root / name;
        fs::create_directories(kept);
        StartServers(std::vector<std::string>{""});
        RunWithoutBoxes();
        ServerLogs();
        for (const char* table : tables) fs::copy_file(CaseFolder() / table, kept / table);
        return kept;
    }

    // The run ended after cell 0 went from the first server to the second, which ran cell 1
    // as well.
    void ExpectFirstCellMovedToTheSecondServer() {
        const auto logs = ServerLogs();
        EXPECT_EQ(Count(logs[0], kJob0), 1);
        EXPECT_EQ(Count(logs[0], kJob1), 0);
        EXPECT_EQ(Count(logs[1], kJob0), 1);
        EXPECT_EQ(Count(logs[1], kJob1), 1);
        EXPECT_EQ(Dump(CaseFolder() / "grid_std.dbf").size(), 3600u);
        EXPECT_FALSE(RunDate().empty());
    }

    // Runs with the first server in `mode` and the clock moved on `seconds` at the given
    // passes: cell 0 must go from the first server to the second once the stall limit (or
    // the hold limit, in minutes, when given) has passed, the first get no other cell, the
    // run end and the remote log say `logged`.
    void ExpectStalledCellMoved(const char* mode, int stallSeconds,
                                const std::vector<std::pair<int, int>>& passesAndSeconds,
                                const std::string& logged, int holdMinutes = 0) {
        apx::run::DistributedRun::SetPassInterval(100);
        apx::run::DistributedRun::SetStallSeconds(stallSeconds);
        if (holdMinutes > 0)
            app.App().GetProfileMgr()->WriteAppKeyInt("APXServers", "MaxCellMinutes", holdMinutes);
        StartServers(mode, "");
        int passes = 0;
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, [&] {
            ++passes;
            for (const auto& [pass, seconds] : passesAndSeconds)
                if (passes == pass) g_now += seconds;
        });
        clock.start(100);
        script.OnDialog([](CDialog&) {});
        ASSERT_TRUE(Run());
        clock.stop();
        EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
        EXPECT_GE(passes, 10);
        ExpectFirstCellMovedToTheSecondServer();
        EXPECT_NE(RemoteLog().find(logged), std::string::npos);
    }

    fwtest::Script script;
    int started = 0;
    // Declared before the program, so the program's connections close before the servers
    // are waited for.
    std::vector<std::unique_ptr<StandInServer>> servers;
    apptest::AppDriver app;
};

TEST_F(ServerRun, TwoServersComputeTheTwoCellsOfTheCaseAndTheirPartsAreMerged) {
    StartServers("", "");
    script.OnDialog([](CDialog&) {});  // the case's wait
    ASSERT_TRUE(Run());
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    const auto logs = ServerLogs();
    for (const auto& log : logs) {
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log.front(), "CleanFiles");
        EXPECT_EQ(log.back(), "CleanFiles");
        EXPECT_EQ(Count(log, "CleanFiles"), 2);
    }
    // Each job went out once, to one server or the other.
    EXPECT_EQ(Count(logs[0], kJob0) + Count(logs[1], kJob0), 1);
    EXPECT_EQ(Count(logs[0], kJob1) + Count(logs[1], kJob1), 1);

    const auto rows = Dump(CaseFolder() / "grid_std.dbf");
    ASSERT_EQ(rows.size(), 3600u);
    // The second cell's last point, with the value the server made from it (I + J / 100, at
    // one decimal; I and J counted from 1).
    EXPECT_TRUE(
        std::regex_match(rows.back(), std::regex("STD1\\|60\\|60\\|.*\\|60\\.6\\|60\\.6\\|.*")))
        << rows.back();
    EXPECT_EQ(Dump(CaseFolder() / "pop_nois.dbf").size(), 3u);  // the study's three points
    EXPECT_FALSE(fs::exists(CaseFolder() / "grid_std.dbf000001"));
    EXPECT_EQ(ReadFile(CaseFolder() / "ComputeStatus.txt"), "0:3:127.0.0.1;1:3:127.0.0.1;");
    EXPECT_FALSE(RunDate().empty());
    // The dispatcher logs each job it posts.
    const auto logged = Lines(RemoteLog());
    EXPECT_GE(Count(logged, std::string(kJob0) + "."), 1);
    EXPECT_GE(Count(logged, std::string(kJob1) + "."), 1);
}

// Two servers merge what one server alone merges, to the last digit, a detailed grid of two
// cells (a row for each operation at each of its 3050 points) among the tables. The standard
// grid, 50 x 50, is one cell: the second cell's standard part holds only the standard rows of
// detailed points.
TEST_F(ServerRun, TheTwoServerRunMergesWhatTheOneServerRunMerges) {
    SetStandardGrid(50, 50);
    UseDetailedGrid(61, 50);
    const char* tables[] = {"grid_std.dbf", "grid_dtl.dbf", "pop_nois.dbf", "loc_nois.dbf"};
    const fs::path alone = app.Home().root / "alone";
    fs::create_directories(alone);
    StartServers(std::vector<std::string>{""});
    script.OnDialog([](CDialog&) {});
    ASSERT_TRUE(Run());
    const auto oneLog = ServerLogs();
    EXPECT_EQ(Count(oneLog[0], kJob0), 1);
    EXPECT_EQ(Count(oneLog[0], kJob1), 1);
    for (const char* table : tables) fs::copy_file(CaseFolder() / table, alone / table);

    // Slow servers: the first is still busy with the first cell when the second is sent out.
    StartServers("slow", "slow");
    ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes());
    const auto twoLogs = ServerLogs();
    EXPECT_EQ(Count(twoLogs[0], kJob0), 1);
    EXPECT_EQ(Count(twoLogs[1], kJob1), 1) << "the second cell went to the second server";
    for (const char* table : tables)
        EXPECT_EQ(Compare(alone / table, CaseFolder() / table), 0) << table;
    // A standard row for each standard and each detailed point.
    EXPECT_EQ(Dump(CaseFolder() / "grid_std.dbf").size(), 2500u + 3050u);
    // Every detailed point has a row for each operation, the last point's among them.
    const auto detailed = Dump(CaseFolder() / "grid_dtl.dbf");
    ASSERT_GE(detailed.size(), 3050u);
    EXPECT_EQ(detailed.size() % 3050, 0u);
    EXPECT_EQ(
        std::count_if(detailed.begin(), detailed.end(),
                      [](const std::string& row) { return row.rfind("DNL|DTL1|61|50|", 0) == 0; }),
        static_cast<long>(detailed.size() / 3050));
}

// A server's links put in the place of the tables the run writes are replaced by the tables;
// the files they name, outside the study, are not touched.
TEST_F(ServerRun, LinksAServerPlantsAreReplacedAndTheFilesTheyNameKept) {
    const fs::path outside = app.Home().root / "outside.dbf";
    std::ofstream(outside, std::ios::binary) << "not the study's";
    StartServers("plant", "", "--plant '" + outside.string() + "'");
    ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes());
    EXPECT_EQ(ReadFile(outside), "not the study's");
    const fs::path base = app.StudyCopy() / "SCEN1" / "BASE_CASE1_pop_nois.dbf";
    EXPECT_FALSE(fs::is_symlink(CaseFolder() / "grid_std.dbf"));
    EXPECT_FALSE(fs::is_symlink(base));
    EXPECT_EQ(Dump(CaseFolder() / "grid_std.dbf").size(), 3600u);
    EXPECT_EQ(Dump(base).size(), 3u);
    EXPECT_FALSE(RunDate().empty());
}

// A server that floods the client with well-formed replies about its own cell is dropped with
// a line in the log, which keeps little of the flood; its cell goes to the other server.
TEST_F(ServerRun, AFloodingServerIsDroppedAndTheRunEndsOnTheOther) {
    StartServers("flood", "", "--flood 100000000");
    ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes());
    EXPECT_EQ(Dump(CaseFolder() / "grid_std.dbf").size(), 3600u);
    EXPECT_FALSE(RunDate().empty());
    const std::string log = RemoteLog();
    EXPECT_LT(log.size(), 64u * 1024);
    EXPECT_TRUE(std::regex_search(
        log,
        std::regex("Run server 0 \\(127\\.0\\.0\\.1\\) sent [0-9]+ texts for the [0-9]+ it "
                   "was sent, more than a run needs: its connection is closed as failed\\.\n")))
        << log.substr(0, 2000);
    const auto logs = ServerLogs();
    EXPECT_EQ(Count(logs[1], kJob0), 1);
    // The flood ended as the client closed the connection, long before its 100 MB had gone.
    long long flooded = -1;
    for (const std::string& line : logs[0])
        std::sscanf(line.c_str(), "# flooded %lld bytes", &flooded);
    EXPECT_GE(flooded, 0);
    EXPECT_LT(flooded, 30LL * 1000 * 1000);
}

// One point of a fixed grid as the run writes it: x and y as 4-byte floats, then the value.
struct FixedPoint {
    float x = 0, y = 0;
    double value = 0;
};

std::vector<FixedPoint> FixedPoints(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    std::vector<FixedPoint> points(bytes.size() / 16);
    for (size_t p = 0; p < points.size(); ++p) {
        std::memcpy(&points[p].x, bytes.data() + 16 * p, 4);
        std::memcpy(&points[p].y, bytes.data() + 16 * p + 4, 4);
        std::memcpy(&points[p].value, bytes.data() + 16 * p + 8, 8);
    }
    return points;
}

TEST_F(ServerRun, AFixedContourGridIsCutIntoCellsAndJoinedInOrder) {
    // F = 1852 / 0.3048 ft per nmi: trunc(8 F / 500) + 1 = 98 by trunc(4 F / 500) + 1 = 49.
    UseFixedGrid();
    StartServers("", "");
    ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes());
    const auto logs = ServerLogs();
    EXPECT_EQ(Count(logs[0], kJob0) + Count(logs[1], kJob0), 1);
    EXPECT_EQ(Count(logs[0], kJob1) + Count(logs[1], kJob1), 1);

    const std::vector<FixedPoint> grid = FixedPoints(CaseFolder() / "grid");
    ASSERT_EQ(grid.size(), 4802u);
    EXPECT_EQ(fs::file_size(CaseFolder() / "grid"), 4802u * 16);
    // Points run I outer, J inner, 49 to a row; each value is I + J / 100 of its point. The
    // second cell starts at point 3000: I 61, J 11.
    const double feetPerNmi = 1852 / 0.3048;
    struct Expected {
        size_t point;
        double x, y, value;
    };
    const Expected expected[] = {
        {0, -4 * feetPerNmi, -2 * feetPerNmi, 0},
        {48, -4 * feetPerNmi, -2 * feetPerNmi + 48 * 500, 0.48},
        {2999, -4 * feetPerNmi + 61 * 500, -2 * feetPerNmi + 10 * 500, 61.10},
        {3000, -4 * feetPerNmi + 61 * 500, -2 * feetPerNmi + 11 * 500, 61.11},
        {4801, -4 * feetPerNmi + 97 * 500, -2 * feetPerNmi + 48 * 500, 97.48},
    };
    for (const Expected& e : expected) {
        EXPECT_NEAR(grid[e.point].x, e.x, 0.01) << "point " << e.point;
        EXPECT_NEAR(grid[e.point].y, e.y, 0.01) << "point " << e.point;
        EXPECT_NEAR(grid[e.point].value, e.value, 1e-9) << "point " << e.point;
    }
    EXPECT_FALSE(fs::exists(CaseFolder() / "fixedgrid"));
    EXPECT_FALSE(fs::exists(CaseFolder() / "fixedgrid000001"));
    EXPECT_EQ(Dump(CaseFolder() / "grid_std.dbf").size(), 3600u);
    EXPECT_EQ(ReadFile(CaseFolder() / "ComputeStatus.txt"), "0:3:127.0.0.1;1:3:127.0.0.1;");
    EXPECT_FALSE(RunDate().empty());
}

TEST_F(ServerRun, AServerThatFailsACellGetsNoOtherAndItsCellGoesToTheOther) {
    StartServers("fail", "");
    ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes());
    ExpectFirstCellMovedToTheSecondServer();
}

TEST_F(ServerRun, WhenEveryServerHasFailedTheScenarioFails) {
    StartServers("fail", "fail");
    script.OnDialog([](CDialog&) {});
    ASSERT_TRUE(Run());
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "There are no more available servers. Error information for each server can be found "
              "in the "
              "\"RemoteNodeLogFile.txt\" file in each of the Remote Node directories.");
    EXPECT_TRUE(RunDate().empty());
    const auto logs = ServerLogs();
    // Each server had a cell, failed it and got no other.
    EXPECT_EQ(Count(logs[0], kJob0), 1);
    EXPECT_EQ(Count(logs[0], kJob1), 0);
    EXPECT_EQ(Count(logs[1], kJob0) + Count(logs[1], kJob1), 1);
    // A stopped run does not tell the servers to clean up.
    EXPECT_EQ(Count(logs[0], "CleanFiles"), 1);
}

// A server whose connection closes as it is sent a cell, or after it said the cell runs,
// loses the cell at once: it goes to the other server with the clock standing still, long
// before the stall limit or the minute's pass.
TEST_F(ServerRun, ADroppedServersCellGoesOutAgainAtOnce) {
    for (const char* mode : {"drop", "runanddrop"}) {
        StartServers(mode, "");
        ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes()) << mode;
        const auto logs = ServerLogs();
        EXPECT_EQ(Count(logs[0], kJob0), 1) << mode;
        EXPECT_EQ(Count(logs[1], kJob0), 1) << mode;
        EXPECT_EQ(Count(logs[1], kJob1), 1) << mode;
        EXPECT_FALSE(RunDate().empty()) << mode;
    }
}

// A server that takes a cell and never answers is dropped once the stall limit has passed:
// its cell goes to the other server, the silent one gets no other, and the run ends.
TEST_F(ServerRun, ASilentServerIsDroppedAfterTheStallLimitAndTheRunEndsOnTheOther) {
    // Seven seconds on, the cell is not stale yet; eight seconds on it is.
    ExpectStalledCellMoved(
        "stall", 8, {{5, 7}, {10, 1}},
        "Run server 0 has said nothing of cell 0 for 8 s: the cell goes out again.\n");
}

// A server that keeps saying its cell runs may hold it as long as a cell may take, set in the
// profile (two minutes here), and no longer: the cell then goes to the other server, and the
// first one gets no other. Saying again and again that the cell runs holds it no longer.
TEST_F(ServerRun, AServerThatKeepsSayingItsCellRunsHoldsItNoLongerThanTheHoldLimit) {
    // 119 s on, the cell is still held; 120 s on it goes out again. The stall limit is longer
    // than the clock's steps: the server is never silent that long.
    ExpectStalledCellMoved("heartbeat", 200, {{5, 119}, {10, 1}},
                           "Run server 0 has held cell 0 for 120 s, longer than a server may "
                           "hold a cell: the cell goes out again.\n",
                           2);
}

// A server that says its cell runs and then nothing, and one that, sent a second cell, says
// it runs and that its earlier, finished cell failed, and then nothing: a server computes a
// cell it called running for as long as it takes, so the cell stays with it past the stall
// limit, and goes to the other server only once the hold limit (two minutes here) has passed;
// the finished cell stays done and goes out no more. The run ends with the tables one server
// alone makes.
TEST_F(ServerRun, AServerSilentOnTheCellItCalledRunningLosesItOnlyAtTheHoldLimit) {
    SetStandardGrid(100, 80);  // 8000 points: three cells
    const std::vector<const char*> tables = {"grid_std.dbf", "pop_nois.dbf", "loc_nois.dbf"};
    const fs::path alone = OneServerTables("alone", tables);
    ASSERT_FALSE(HasFatalFailure());

    apx::run::DistributedRun::SetPassInterval(100);
    // The clock runs fast while the first server holds its cell: the other server's 300 ms
    // before it answers stay within the stall limit.
    apx::run::DistributedRun::SetStallSeconds(60);
    app.App().GetProfileMgr()->WriteAppKeyInt("APXServers", "MaxCellMinutes", 2);
    auto job = [](int cell) {
        return "study\\SCEN1\\CASE1\\flight.pth___000003_00000" + std::to_string(cell);
    };
    // The second server is slow: the first is sent cell 0 and, with "failold", cell 2 after it.
    const std::pair<const char*, int> cases[] = {{"hang", 0}, {"failold", 2}};
    for (const auto& [mode, held] : cases) {
        StartServers(mode, "slow");
        // The clock goes on ten seconds each tenth of a second while the first server holds it.
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, [&, held = held] {
            const RunJobCell& cell = app.MainFrame()->RunState().cells[static_cast<size_t>(held)];
            if (cell.server == 0 && CellInHand(cell)) g_now += 10;
        });
        clock.start(100);
        ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes()) << mode;
        clock.stop();
        const auto logs = ServerLogs();
        for (int cell = 0; cell < 3; ++cell)
            EXPECT_EQ(Count(logs[0], job(cell)) + Count(logs[1], job(cell)), cell == held ? 2 : 1)
                << mode << " cell " << cell;
        EXPECT_EQ(Count(logs[0], job(held)), 1) << mode;
        EXPECT_EQ(Count(logs[1], job(held)), 1) << mode << ": the held cell went to the other";
        for (const char* table : tables)
            EXPECT_EQ(Compare(alone / table, CaseFolder() / table), 0) << mode << " " << table;
        EXPECT_FALSE(RunDate().empty()) << mode;
        EXPECT_TRUE(std::regex_search(
            RemoteLog(), std::regex("Run server 0 has held cell " + std::to_string(held) +
                                    " for 1[2-9][0-9] s, longer than a server may hold a cell: "
                                    "the cell goes out again\\.\n")))
            << mode << RemoteLog();
        EXPECT_EQ(RemoteLog().find("has said nothing of cell"), std::string::npos) << mode;
    }
}

// A server that says a cell runs once and then computes it, silent, for longer than the
// stall limit before it says the cell is done, as run servers do (one reply for each text
// they are sent), keeps the cell: alone, it computes every cell, each once, and the run ends
// with a run date and the tables of a one-server run.
TEST_F(ServerRun, AServerComputingLongerThanTheStallLimitKeepsItsCell) {
    const std::vector<const char*> tables = {"grid_std.dbf", "pop_nois.dbf", "loc_nois.dbf"};
    const fs::path alone = OneServerTables("alone", tables);
    ASSERT_FALSE(HasFatalFailure());

    apx::run::DistributedRun::SetPassInterval(100);
    apx::run::DistributedRun::SetStallSeconds(8);
    // Each cell takes the server 1.5 s, which the clock makes 15 s: it goes on a second each
    // tenth of a second while a cell runs.
    StartServers(std::vector<std::string>{"longrun"}, "--compute 1500");
    int runningSeconds = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        const MainFrameRunState& state = app.MainFrame()->RunState();
        for (int k = 0; k < state.cellCount; ++k)
            if (state.cells[static_cast<size_t>(k)].state == kCellRunning) {
                ++g_now;
                ++runningSeconds;
                return;
            }
    });
    clock.start(100);
    ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes());
    clock.stop();
    EXPECT_GT(runningSeconds, 2 * 8) << "each cell ran past the stall limit";
    const auto logs = ServerLogs();
    EXPECT_EQ(Count(logs[0], kJob0), 1);
    EXPECT_EQ(Count(logs[0], kJob1), 1);
    for (const char* table : tables)
        EXPECT_EQ(Compare(alone / table, CaseFolder() / table), 0) << table;
    EXPECT_FALSE(RunDate().empty());
    EXPECT_EQ(RemoteLog().find("goes out again"), std::string::npos) << RemoteLog();
}

// A server that gives back every cell it is sent (state 0) is not sent it again while another
// server is free, and after kMaxReturnedCells cells it is sent none: the run ends on the other.
TEST_F(ServerRun, AServerThatGivesBackEveryCellIsDroppedAndTheRunEndsOnTheOther) {
    StartServers("idle", "");
    ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes());
    const auto logs = ServerLogs();
    EXPECT_EQ(Count(logs[1], kJob0), 1);
    EXPECT_EQ(Count(logs[1], kJob1), 1);
    const long given = Count(logs[0], kJob0) + Count(logs[0], kJob1);
    EXPECT_GE(given, 1);
    EXPECT_LE(given, kMaxReturnedCells);
    EXPECT_EQ(Dump(CaseFolder() / "grid_std.dbf").size(), 3600u);
    EXPECT_FALSE(RunDate().empty());
    // Each job is logged once, as it is sent.
    const auto logged = Lines(RemoteLog());
    EXPECT_EQ(Count(logged, std::string(kJob0) + ".") + Count(logged, std::string(kJob1) + "."),
              given + 2);
}

// A server that holds the case's one cell past the hold limit (two minutes here) and then
// finishes it first, while the server the cell went to again still computes it: the case is
// merged once that server has answered too, so that its parts, written after the first
// result, are merged and removed rather than left in the case folder after the run.
TEST_F(ServerRun, PartsOfACellComputedAgainComeBeforeTheMergeAndAreRemoved) {
    SetStandardGrid(50, 50);  // with the study's points, one cell
    apx::run::DistributedRun::SetPassInterval(100);
    app.App().GetProfileMgr()->WriteAppKeyInt("APXServers", "MaxCellMinutes", 2);
    // Each server computes its cell for 3 s after it says it runs. The clock goes on ten
    // seconds each tenth of a second while the first server holds the cell: about 1.2 s in,
    // the cell goes to the second, which ends about 1.2 s after the first.
    StartServers("longrun", "longrun", "--compute 3000");
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        const RunJobCell& cell = app.MainFrame()->RunState().cells[0];
        if (cell.server == 0 && CellInHand(cell)) g_now += 10;
    });
    clock.start(100);
    ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes());
    clock.stop();
    const auto logs = ServerLogs();
    const char* job = "study\\SCEN1\\CASE1\\flight.pth___000001_000000";
    EXPECT_EQ(Count(logs[0], job), 1);
    EXPECT_EQ(Count(logs[1], job), 1) << "the cell went out again";
    // Both servers have ended: whatever they wrote is in the folder.
    for (const std::string& name : apx::run::testing::FileNames(CaseFolder()))
        EXPECT_EQ(name.find(".dbf0"), std::string::npos) << name;
    EXPECT_EQ(Dump(CaseFolder() / "grid_std.dbf").size(), 2500u);
    EXPECT_FALSE(RunDate().empty());
}

// The case's one cell held past the hold limit (two minutes here) by the first server, which
// then finishes it first, while the server it went to again says it runs and then nothing,
// keeping its connection: that server is waited for no longer than the hold limit, the case
// is merged, and no server is left. The case merged is complete whatever becomes of that
// server: it keeps its results and its run date, and no box says that no server is left,
// though the pass that found none had said so before the merge was done.
TEST_F(ServerRun, ACaseMergedAsItsLateServerHangsKeepsItsResultsAndRunDate) {
    SetStandardGrid(50, 50);  // with the study's points, one cell
    app.App().GetProfileMgr()->WriteAppKeyInt("APXServers", "MaxCellMinutes", 2);
    // The test runs the minute's passes itself, one each tenth of a second, and gives each
    // pass's dispatcher the time to post what it found before the program takes the work
    // queued for it, as a busy machine may.
    apx::run::DistributedRun::SetPassInterval(60 * 1000);
    // The first server computes its cell for 3 s after it says it runs. The clock goes on ten
    // seconds each pass while the first server holds the cell (about 1.2 s in, the cell goes
    // to the second) and while the second is waited for after the first's result (about
    // 1.2 s more).
    StartServers("longrun", "hang", "--compute 3000");
    QTimer passes;
    QObject::connect(&passes, &QTimer::timeout, [&] {
        auto* run = dynamic_cast<apx::run::DistributedRun*>(app.MainFrame()->Servers().peer.get());
        if (run == nullptr || app.MainFrame()->Servers().distributingRunManager == nullptr) return;
        const RunJobCell& cell = app.MainFrame()->RunState().cells[0];
        if ((cell.server == 0 && CellInHand(cell)) || cell.lateServer >= 0) g_now += 10;
        run->MinutePass();
        QThread::msleep(50);
    });
    passes.start(100);
    ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes());
    passes.stop();
    const auto logs = ServerLogs();
    const char* job = "study\\SCEN1\\CASE1\\flight.pth___000001_000000";
    EXPECT_EQ(Count(logs[0], job), 1);
    EXPECT_EQ(Count(logs[1], job), 1) << "the cell went out again";
    EXPECT_EQ(Dump(CaseFolder() / "grid_std.dbf").size(), 2500u);
    EXPECT_FALSE(RunDate().empty());
    EXPECT_NE(RemoteLog().find("longer than a server may hold a cell: it is waited for no longer"),
              std::string::npos)
        << RemoteLog();
}

// Alone, such a server is sent kMaxReturnedCells jobs, then the run ends as one without servers.
TEST_F(ServerRun, AServerAloneThatGivesBackEveryCellEndsTheRun) {
    StartServers(std::vector<std::string>{"idle"});
    script.OnDialog([](CDialog&) {});
    ASSERT_TRUE(Run());
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text.rfind("There are no more available servers.", 0), 0u);
    EXPECT_TRUE(RunDate().empty());
    const auto logs = ServerLogs();
    EXPECT_EQ(Count(logs[0], kJob0), kMaxReturnedCells);
    EXPECT_NE(RemoteLog().find("Run server 0 (127.0.0.1) has given back 3 cells it was sent "
                               "without computing them: it is given no other.\n"),
              std::string::npos);
}

// A server that reports on cells it was not sent changes none of them: the run ends as it
// would without those replies.
TEST_F(ServerRun, RepliesAboutTheOtherServersCellsAreIgnored) {
    StartServers("meddle", "meddle");
    ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes());
    const auto logs = ServerLogs();
    EXPECT_EQ(Count(logs[0], kJob0) + Count(logs[1], kJob0), 1);
    EXPECT_EQ(Count(logs[0], kJob1) + Count(logs[1], kJob1), 1);
    EXPECT_EQ(Dump(CaseFolder() / "grid_std.dbf").size(), 3600u);
    EXPECT_FALSE(RunDate().empty());
    EXPECT_NE(ReadFile(app.Home().data / "apx" / "RemoteNodeLogFile.txt").find(": ignored.\n"),
              std::string::npos);
}

TEST_F(ServerRun, AbortTellsEveryServerAndFailsTheScenarioQuietly) {
    StartServers("hang", "hang");
    QTimer abort;
    QObject::connect(&abort, &QTimer::timeout, [&] {
        auto* run = dynamic_cast<apx::run::DistributedRun*>(app.MainFrame()->Servers().peer.get());
        if (run == nullptr || !run->HasStatusDialog()) return;
        abort.stop();
        fwtest::Click(run->StatusDialog(), IDC_RUN_ABORT);
    });
    abort.start(50);
    ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes());
    EXPECT_TRUE(RunDate().empty());
    for (const auto& log : ServerLogs()) EXPECT_EQ(Count(log, "ClientAbort"), 1);
}

// While a case computes on the run servers the main window takes no key, as behind any modal
// wait, even as the active window: with the scenario form open on SCEN1, Ctrl+Delete deletes
// no scenario (nor asks whether to), and the run ends with its run date.
TEST_F(ServerRun, TheMainWindowTakesNoKeyWhileItsCaseComputesOnTheServers) {
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_SCENARIOS));
    StartServers("longrun", "longrun", "--compute 1500");
    QWidget* window = app.MainFrame()->GetWidget();
    bool pressed = false;
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        auto* run = dynamic_cast<apx::run::DistributedRun*>(app.MainFrame()->Servers().peer.get());
        if (pressed || run == nullptr || !run->HasStatusDialog()) return;
        pressed = true;
        // The window manager makes the main window active as the user clicks it.
        window->windowHandle()->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
        QTest::keyClick(window, Qt::Key_Delete, Qt::ControlModifier);
    });
    keys.start(50);
    ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes());
    keys.stop();
    EXPECT_TRUE(pressed);
    EXPECT_NE(Scenario(), nullptr);
    EXPECT_TRUE(fs::is_directory(CaseFolder()));
    EXPECT_FALSE(RunDate().empty());
    ServerLogs();
}

// The window system's close of the main window waits while a case computes on the run
// servers, the minute's passes going on: the main window, the study and the server
// connections stay, and the run ends with its run date. After the run the close box closes
// the program.
TEST_F(ServerRun, TheMainWindowsCloseWaitsWhileItsCaseComputesOnTheServers) {
    apx::run::DistributedRun::SetPassInterval(100);
    StartServers("longrun", "longrun", "--compute 1500");
    QWidget* window = app.MainFrame()->GetWidget();
    bool asked = false;
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
        auto* run = dynamic_cast<apx::run::DistributedRun*>(app.MainFrame()->Servers().peer.get());
        if (asked || run == nullptr || !run->HasStatusDialog()) return;
        asked = true;
        window->windowHandle()->close();
        EXPECT_TRUE(window->isVisible());
        EXPECT_NE(app.App().GetOpenStudy(), nullptr);
        EXPECT_TRUE(app.MainFrame()->Servers().peer != nullptr);
    });
    close.start(50);
    ASSERT_NO_FATAL_FAILURE(RunWithoutBoxes());
    close.stop();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(RunDate().empty());
    EXPECT_EQ(Dump(CaseFolder() / "grid_std.dbf").size(), 3600u);
    for (const auto& log : ServerLogs()) EXPECT_EQ(Count(log, "ClientAbort"), 0);

    window->windowHandle()->close();
    EXPECT_EQ(app.MainFrame(), nullptr) << "the close box closes the program after the run";
}

// A scenario that leaves its table, its folder with it, while its case computes on the run
// servers (the main window takes no key then; the study's document is told directly): the
// run ends naming the folder gone once, with no box about a run date it cannot save and no
// software error out of Run Start.
TEST_F(ServerRun, AScenarioDeletedWhileItsCaseComputesEndsTheRunNamingItOnce) {
    StartServers("longrun", "longrun", "--compute 1500");
    bool deleted = false;
    QTimer remove;
    QObject::connect(&remove, &QTimer::timeout, [&] {
        auto* run = dynamic_cast<apx::run::DistributedRun*>(app.MainFrame()->Servers().peer.get());
        if (deleted || run == nullptr || !run->HasStatusDialog()) return;
        deleted = true;
        apx::cases::CTScenario text(apx::core::kRecordUserData, false);
        text.SetFromRecord(Scenario());
        CAPXDoc::Records records{&text};
        EXPECT_EQ(Scenarios().DeleteRecords(nullptr, records, TRUE, TRUE), 0u);
    });
    remove.start(50);
    script.OnDialog([](CDialog&) {});  // the case's wait
    // Whether the files of the scenario's folder go too: all of them.
    script.OnDialog([](CDialog& question) { fwtest::Click(&question, IDC_YES_TO_ALL); });
    EXPECT_NO_THROW(Run());
    remove.stop();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Scenario(), nullptr);
    EXPECT_FALSE(Runs().IsRunning());
    const std::vector<std::string> texts = script.Texts();
    const auto saying = [&](const char* what) {
        return std::count_if(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.find(what) != std::string::npos;
        });
    };
    EXPECT_EQ(saying("Run Date"), 0) << ::testing::PrintToString(texts);
    EXPECT_EQ(
        saying("/SCEN1' is no longer in the study") + saying("/CASE1' is no longer in the study"),
        1)
        << ::testing::PrintToString(texts);
    ServerLogs();
}

TEST_F(ServerRun, ACellWithoutItsPartFailsTheCaseWithoutARunDate) {
    StartServers("nopart0", "nopart0");
    script.OnDialog([](CDialog&) {});
    ASSERT_TRUE(Run());
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_NE(script.Messages()[0].text.find("Unable to open"), std::string::npos)
        << script.Messages()[0].text;
    EXPECT_NE(script.Messages()[0].text.find(".dbf000000'"), std::string::npos)
        << script.Messages()[0].text;
    EXPECT_TRUE(RunDate().empty());
}

// A distributed case that finds no run server connected fails, saying so.
TEST_F(ServerRun, ACaseWithoutAServerConnectedFailsNamingTheCase) {
    app.App().GetProfileMgr()->WriteAppKeyInt("APXServers", "NumberOfServers", 0);
    app.MainFrame()->ConnectRunServers();
    script.OnDialog([](CDialog&) {});
    ASSERT_TRUE(Run());
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "No run server is connected to compute Case 'CASE1' of Scenario 'SCEN1'.\nPlease "
              "connect a run server, or run the scenario standalone.");
    EXPECT_TRUE(RunDate().empty());
}

// The receivers of a folder's result tables (their names after `prefix`), sorted: "STD1|I|J"
// of each standard row, "pop P" and "loc P" of each point; none of a table that is not there.
std::vector<std::string> ResultReceivers(const fs::path& folder, const std::string& prefix = {}) {
    std::vector<std::string> keys;
    auto rows = [&](const char* table) {
        const std::vector<std::string> dumped = Dump(folder / (prefix + table));
        return dumped == std::vector<std::string>{"(none)"} ? std::vector<std::string>() : dumped;
    };
    for (const std::string& row : rows("grid_std.dbf")) {
        size_t end = 0;
        for (int field = 0; field < 3 && end != std::string::npos; ++field)
            end = row.find('|', field == 0 ? 0 : end + 1);
        keys.push_back(row.substr(0, end));
    }
    for (const char* kind : {"pop", "loc"})
        for (const std::string& row : rows((std::string(kind) + "_nois.dbf").c_str()))
            keys.push_back(std::string(kind) + " " + row.substr(0, row.find('|')));
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A copy at `to` of the point table `from` with five points of its own after the table's,
// OUT1 to OUT5 (at the first point's place).
void CopyWithPointsOfItsOwn(const fs::path& from, const fs::path& to) {
    DbfTable in, out;
    ASSERT_TRUE(in.open(DbfTable::kRead, from.string()));
    ASSERT_TRUE(out.open(DbfTable::kCreate, from.string(), to.string()));
    std::vector<std::vector<std::string>> rows;
    while (in.next_record()) {
        rows.emplace_back();
        for (int f = 1; f <= in.field_count(); ++f) rows.back().push_back(in.get_text(f));
    }
    ASSERT_FALSE(rows.empty());
    for (int k = 1; k <= 5; ++k) {
        rows.push_back(rows.front());
        rows.back()[0] = "OUT" + std::to_string(k);
    }
    for (const auto& row : rows) {
        out.blank_record();
        for (size_t f = 0; f < row.size(); ++f) out.set_text(static_cast<int>(f) + 1, row[f]);
        ASSERT_TRUE(out.append_record());
    }
    ASSERT_TRUE(out.close());
}

// The scenario's grid table and the study's point tables made links to tables outside the
// study (a grid table whose STD1 is 150 x 160, 24000 points where the case has 3600, and point
// tables with points of their own): as flight ends, or by a server as it is sent its first
// cell, the servers making their parts of whatever the links lead to. No row of the outside
// tables comes into any result table: the case fails, saying why, without a run date. With the
// tables back, an honest two-server run merges the receivers a local run computes.
TEST_F(ServerRun, TablesMadeLinksAfterFlightBringNoOutsideRowIntoAnyResult) {
    const fs::path study = app.StudyCopy();
    auto& state = app.MainFrame()->RunState();
    state.standalone = TRUE;
    RunWithoutBoxes();
    const std::vector<std::string> local = ResultReceivers(CaseFolder());
    ASSERT_EQ(local.size(), 3600u + 3 + 3);
    state.standalone = FALSE;

    const fs::path outside = app.Home().root / "outside_tables";
    const fs::path kept = app.Home().root / "kept_tables";
    fs::create_directories(outside);
    fs::create_directories(kept);
    auto rows = GridRows();
    for (auto& row : rows)
        if (Is(row, "STD1")) {
            row[7] = "150";
            row[8] = "160";
        }
    WriteGridRows(rows, outside / "grid.dbf");
    const fs::path tables[] = {GridTable(), study / "pop_pts.dbf", study / "loc_pts.dbf"};
    for (const fs::path& table : tables) {
        fs::copy_file(table, kept / table.filename());
        if (table.filename() != "grid.dbf")
            CopyWithPointsOfItsOwn(table, outside / table.filename());
    }
    std::string links;
    for (const fs::path& table : tables)
        links +=
            "ln -sf '" + (outside / table.filename()).string() + "' '" + table.string() + "'\n";
    const fs::path hook = app.Home().root / "flight_hook.sh";
    apx::run::testing::MakeProgramFolder(app.Home().root, nullptr,
                                         (". '" + hook.string() + "'").c_str());
    const struct {
        const char* when;
        std::string hook;
        const char* firstServer;
        std::string message;
    } runs[] = {
        {"as flight ends", "\"$0.real\" \"$@\"; code=$?\n" + links + "exit $code\n", "",
         "Case 'CASE1' of Scenario 'SCEN1' is not computed: '" + GridTable().string() +
             "' is not a regular file."},
        {"as the first cell is sent", "", "linkinputs", "Nothing of Case 'CASE1' is merged."}};
    for (const auto& run : runs) {
        std::ofstream(hook) << run.hook;
        StartServers(run.firstServer, "", "--plant '" + outside.string() + "'");
        script.OnDialog([](CDialog&) {});
        const size_t shown = script.Messages().size();
        ASSERT_TRUE(Run()) << run.when;
        const auto logs = ServerLogs();
        for (const fs::path& table : tables) EXPECT_TRUE(fs::is_symlink(table)) << run.when;
        EXPECT_EQ(script.Messages().size(), shown + 1) << run.when;
        const std::string message =
            script.Messages().size() > shown ? script.Messages().back().text : std::string();
        EXPECT_NE(message.find(run.message), std::string::npos) << run.when << ": " << message;
        for (const std::vector<std::string>& merged :
             {ResultReceivers(CaseFolder()), ResultReceivers(study / "SCEN1", "BASE_CASE1_")})
            EXPECT_TRUE(std::includes(local.begin(), local.end(), merged.begin(), merged.end()))
                << run.when << ": " << merged.size() << " receivers";
        EXPECT_TRUE(RunDate().empty()) << run.when;
        // Tables refused before the cells were counted send the servers no cell.
        if (std::string(run.firstServer).empty()) {
            for (const auto& log : logs)
                for (const std::string& line : log)
                    EXPECT_EQ(line.find("flight.pth___"), std::string::npos) << line;
        }
        for (const fs::path& table : tables) {
            fs::remove(table);
            fs::copy_file(kept / table.filename(), table);
        }
    }
    std::ofstream(hook) << "";
    StartServers("", "");
    const size_t shown = script.Messages().size();
    ASSERT_TRUE(Run());
    EXPECT_EQ(script.Messages().size(), shown) << script.Texts().back();
    EXPECT_EQ(ResultReceivers(CaseFolder()), local);
    EXPECT_FALSE(RunDate().empty());
}

TEST_F(ServerRun, ACaseOfMoreThan10000CellsIsRefused) {
    // 31 grids of 999 x 999 points: 30938031 points, 10313 cells.
    SetStandardGrid(999, 999, 30);
    StartServers("", "");
    ASSERT_TRUE(Run());
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Case \"CASE1\" has 10313 cells of receivers; run servers take at most 10000.\n"
              "Please run it standalone or with fewer receivers.");
    EXPECT_TRUE(RunDate().empty());
    for (const auto& log : ServerLogs()) EXPECT_EQ(Count(log, kJob0), 0);
}

TEST_F(ServerRun, ARecursiveGridCaseRunsHereEvenInADistributedRun) {
    StartServers("", "");
    const_cast<apx::cases::CScenario*>(Scenario())->contour = 1;
    const_cast<apx::cases::CScenario*>(Scenario())->refinement = 4;
    script.OnDialog([](CDialog&) {});  // the computation's wait
    ASSERT_TRUE(Run());
    const auto logs = ServerLogs();
    for (const auto& log : logs) EXPECT_EQ(Count(log, kJob0), 0);
    EXPECT_EQ(Dump(CaseFolder() / "grid_std.dbf").size(), 3600u);
}

// A folder "outside" beside the study, and a folder CASE1 in it, each holding a file of every
// name a run writes or cleans in a scenario or case folder.
fs::path OutsideFolder(const fs::path& root) {
    const fs::path outside = root / "outside";
    fs::create_directories(outside / "CASE1");
    for (const char* name : {"grid_std.dbf",
                             "grid_dtl.dbf",
                             "pop_nois.dbf",
                             "loc_nois.dbf",
                             "grid_std.dbf000000",
                             "grid_std.dbf000001",
                             "grid",
                             "contour",
                             "fixedgrid",
                             "fixedgrid000001",
                             "flight.pth",
                             "flight.txt",
                             "ComputeStatus.txt",
                             "temp_grid",
                             "BASE_CASE1_grid_std.dbf",
                             "BASE_CASE1_pop_nois.dbf",
                             "BASE_CASE1_loc_nois.dbf",
                             "scen_log.dbf",
                             "scen_par.dbf",
                             "zontra1.grd"}) {
        std::ofstream(outside / "CASE1" / name) << "outside's " << name;
        std::ofstream(outside / name) << "outside's " << name;
    }
    return outside;
}

// A server that turns the case folder, or the scenario folder, into a link to a folder
// outside the study once it has written its last cell: the merge is refused with a message
// naming the link, and neither that run nor the next writes or deletes a file outside the
// study, though the folder holds files of every name the run writes or cleans.
TEST_F(ServerRun, AFolderOfTheRunThatBecomesALinkIsRefusedAndNothingOutsideTheStudyChanges) {
    const fs::path outside = OutsideFolder(app.Home().root);
    const auto before = BytesBelow(outside);
    struct Case {
        const char* mode;
        fs::path link, target;
    };
    const Case cases[] = {{"linkcase", CaseFolder(), outside / "CASE1"},
                          {"linkscenario", app.StudyCopy() / "SCEN1", outside}};
    for (const Case& c : cases) {
        StartServers(std::vector<std::string>{c.mode}, "--plant '" + c.target.string() + "'");
        script.OnDialog([](CDialog&) {});
        for (int run = 1; run <= 2; ++run) {
            const size_t shown = script.Messages().size();
            ASSERT_TRUE(Run()) << c.mode;
            ASSERT_EQ(script.Messages().size(), shown + 1) << c.mode << " run " << run;
            EXPECT_EQ(script.Messages().back().text,
                      "'" + c.link.string() +
                          "' is a link, not a folder of the study: nothing of Scenario 'SCEN1' "
                          "is computed, merged or cleaned through it.")
                << c.mode << " run " << run;
            EXPECT_EQ(BytesBelow(outside), before) << c.mode << " run " << run;
            EXPECT_TRUE(RunDate().empty());
        }
        ServerLogs();
        // The study as it was, for the next case.
        fs::remove(c.link);
        fs::rename(c.link.string() + ".moved", c.link);
    }
}

// A server that turns the case folder, or the scenario folder, into a link to a folder outside
// the study after the run has checked it: as the client reads the server's last part (the
// merge), as it makes its first base copy, or as it makes the joint of the fixed grid (the
// finishing). Every step works through the folders it opened before the swap, never by path
// again, so nothing outside the study is written or deleted, and the swap, found afterwards,
// fails the scenario without a run date, naming the folder (or the case folder in it).
TEST_F(ServerRun, AFolderSwappedForALinkAfterItsCheckLeadsNothingOutsideTheStudy) {
    const fs::path outside = OutsideFolder(app.Home().root);
    const auto before = BytesBelow(outside);
    struct Case {
        const char* mode;
        bool fixedGrid;
    };
    const Case cases[] = {{"linkcase@read", false}, {"linkscenario@read", true},
                          {"linkcase@base", true},  {"linkscenario@base", false},
                          {"linkcase@join", true},  {"linkscenario@join", true}};
    for (const Case& c : cases) {
        const bool caseFolder = std::string(c.mode).rfind("linkcase", 0) == 0;
        const fs::path link = caseFolder ? CaseFolder() : app.StudyCopy() / "SCEN1";
        if (c.fixedGrid) {
            UseFixedGrid();
        } else {
            const_cast<apx::cases::CScenario*>(Scenario())->contour = 0;
            Scenarios().SetModifiedFlag(TRUE);
        }
        StartServers(
            std::vector<std::string>{c.mode},
            "--watch 20000 --plant '" + (caseFolder ? outside / "CASE1" : outside).string() + "'");
        script.OnDialog([](CDialog&) {});
        const size_t shown = script.Messages().size();
        ASSERT_TRUE(Run()) << c.mode;
        ServerLogs();
        ASSERT_TRUE(fs::is_symlink(link)) << c.mode << ": the server swapped the folder";
        ASSERT_GT(script.Messages().size(), shown) << c.mode;
        EXPECT_EQ(script.Messages().back().text.rfind("'" + link.string(), 0), 0u)
            << c.mode << ": " << script.Messages().back().text;
        EXPECT_EQ(BytesBelow(outside), before) << c.mode;
        EXPECT_TRUE(RunDate().empty()) << c.mode;
        // The study as it was, for the next case.
        fs::remove(link);
        fs::rename(link.string() + ".moved", link);
    }
}

// A server that spoils its parts once the client has read them, renaming a table with every
// row twice into a part's place as soon as the part was read and closed, or writing it over
// the part as soon as the part is opened, gets nothing merged but what was checked: the
// swapped parts' tables are those of an honest server's run, and the rewritten parts' too
// unless the case fails by a part's name with nothing merged.
TEST_F(ServerRun, PartsSpoiledOnceReadAreMergedAsCheckedOrNotAtAll) {
    const std::vector<const char*> tables = {"grid_std.dbf", "pop_nois.dbf", "loc_nois.dbf"};
    const fs::path honest = OneServerTables("honest", tables);
    ASSERT_FALSE(HasFatalFailure());

    for (const char* mode : {"swaponread", "rewriteonread"}) {
        StartServers(std::vector<std::string>{mode});
        script.OnDialog([](CDialog&) {});
        const size_t shown = script.Messages().size();
        ASSERT_TRUE(Run()) << mode;
        ServerLogs();
        const bool merged = script.Messages().size() == shown;
        EXPECT_TRUE(merged || std::string(mode) == "rewriteonread") << script.Texts().back();
        if (merged) {
            for (const char* table : tables)
                EXPECT_EQ(Compare(honest / table, CaseFolder() / table), 0) << mode << " " << table;
            EXPECT_FALSE(RunDate().empty()) << mode;
            continue;
        }
        ASSERT_EQ(script.Messages().size(), shown + 1) << mode;
        const std::string& message = script.Messages().back().text;
        EXPECT_NE(message.find((CaseFolder() / "").string()), std::string::npos) << message;
        EXPECT_NE(message.find(".dbf00000"), std::string::npos) << message;
        for (const char* table : tables)
            EXPECT_FALSE(fs::exists(CaseFolder() / table)) << mode << " " << table;
        EXPECT_TRUE(RunDate().empty()) << mode;
    }
}

// A server's part of the fixed grid whose levels are no numbers, whose points lie 9e6 ft
// away, or which holds the grid's first points in place of its cell's, fails the case by
// the part's name; no grid is joined.
TEST_F(ServerRun, AServersFixedGridPartThatIsNotItsCellsFailsTheCase) {
    UseFixedGrid();
    const std::string part = (CaseFolder() / "fixedgrid000001").string();
    const std::pair<const char*, std::string> cases[] = {
        {"gridnan", "\"" + part + "\" holds no level at point 1: nan. "},
        {"gridfar", "\"" + part + "\" does not hold its cell's points: point 1 lies at ("},
        {"gridother", "\"" + part + "\" does not hold its cell's points: point 1 lies at ("},
    };
    for (const auto& [mode, message] : cases) {
        StartServers(std::vector<std::string>{mode});
        script.OnDialog([](CDialog&) {});
        const size_t shown = script.Messages().size();
        ASSERT_TRUE(Run()) << mode;
        ServerLogs();
        ASSERT_EQ(script.Messages().size(), shown + 1) << mode;
        EXPECT_EQ(script.Messages().back().text.substr(0, message.size()), message) << mode;
        EXPECT_FALSE(fs::exists(CaseFolder() / "grid")) << mode;
        EXPECT_TRUE(RunDate().empty()) << mode;
    }
}

// A server that cuts its part of the fixed grid to half as soon as the client opens it gets
// its part joined whole, as it was when opened, or the case fails by the part's name: the
// size is held to the cell's on the copy that is joined.
TEST_F(ServerRun, AFixedGridPartCutWhileReadIsJoinedWholeOrNotAtAll) {
    UseFixedGrid();
    StartServers(std::vector<std::string>{"cutgrid"});
    script.OnDialog([](CDialog&) {});
    ASSERT_TRUE(Run());
    ServerLogs();
    if (script.Messages().empty()) {
        EXPECT_EQ(fs::file_size(CaseFolder() / "grid"), 4802u * 16);
        EXPECT_FALSE(RunDate().empty());
        return;
    }
    ASSERT_EQ(script.Messages().size(), 1u);
    // The second cell holds points 3000 to 4801: 1802 points of 16 bytes.
    EXPECT_EQ(script.Messages()[0].text, "Size of \"" +
                                             (CaseFolder() / "fixedgrid000001").string() +
                                             "\" is not 28832 bytes, that of its cell's points. ");
    EXPECT_FALSE(fs::exists(CaseFolder() / "grid"));
    EXPECT_TRUE(RunDate().empty());
}

// A server's part tables that are not those of its cell fail the case, naming the server
// and the table, and nothing of the case is merged.
struct HostileParts {
    const char* name;
    const char* modesA;
    const char* modesB;
    bool detailed;      // the scenario computes a detailed grid too
    const char* table;  // the part the message names, or nothing for a message of its own
    const char* message;
};

class HostilePartRun : public ServerRun, public ::testing::WithParamInterface<HostileParts> {};

TEST_P(HostilePartRun, FailsTheCaseAndMergesNothing) {
    const HostileParts& p = GetParam();
    if (p.detailed) UseDetailedGrid(61, 50);
    const fs::path outside = app.Home().root / "outside.dbf";
    std::ofstream(outside, std::ios::binary) << "not the study's";
    StartServers(p.modesA, p.modesB, "--plant '" + outside.string() + "'");
    script.OnDialog([](CDialog&) {});
    ASSERT_TRUE(Run());
    std::string expected = p.message;
    const std::string part = (CaseFolder() / p.table).string();
    expected.replace(expected.find("PART"), 4, part);
    ASSERT_EQ(script.Messages().size(), 1u) << script.Texts()[0];
    const size_t number = expected.find("NNN");
    if (number == std::string::npos)
        EXPECT_EQ(script.Messages()[0].text, expected);
    else
        EXPECT_TRUE(script.Messages()[0].text.rfind(expected.substr(0, number), 0) == 0 &&
                    script.Messages()[0].text.find(expected.substr(number + 3)) !=
                        std::string::npos)
            << script.Messages()[0].text;
    for (const char* table : {"grid_std.dbf", "grid_dtl.dbf", "pop_nois.dbf", "loc_nois.dbf"})
        EXPECT_FALSE(fs::exists(CaseFolder() / table)) << table;
    EXPECT_FALSE(fs::exists(app.StudyCopy() / "SCEN1" / "BASE_CASE1_grid_std.dbf"));
    EXPECT_TRUE(RunDate().empty());
    EXPECT_EQ(ReadFile(outside), "not the study's");
}

INSTANTIATE_TEST_SUITE_P(
    Parts, HostilePartRun,
    ::testing::Values(
        // Each detailed row again with other values: the same receiver, metric and operation.
        HostileParts{
            "redouble", "redouble", "", true, "grid_dtl.dbf000000",
            "Run server 0 (127.0.0.1) computed cell 0, but its table 'PART' does not hold the "
            "cell's receivers: it holds a row twice.  Nothing of Case 'CASE1' is merged."},
        HostileParts{"badvalues", "badvalues", "", false, "loc_nois.dbf000000",
                     "Run server 0 (127.0.0.1) computed cell 0, but its table 'PART' holds a value "
                     "its field cannot take: 'nan' in field METRIC of row 1.  Nothing of Case "
                     "'CASE1' is merged."},
        // Every row twice: the standard part of cell 0 is larger than 3000 rows of 150 bytes
        // with a header of at most 65535 bytes and an end mark can be.
        HostileParts{"double", "double", "", false, "grid_std.dbf000000",
                     "Run server 0 (127.0.0.1) computed cell 0, but its table 'PART' is larger "
                     "than 515536 bytes, more than the rows of its cell can take.  Nothing of "
                     "Case 'CASE1' is merged."},
        // The first server is slow: the second cell goes to the second server, which writes
        // the first cell's 3000 rows where its cell has 600.
        HostileParts{"swap", "slow", "swap", false, "grid_std.dbf000001",
                     "Run server 1 (127.0.0.1) computed cell 1, but its table 'PART' is larger "
                     "than 155536 bytes, more than the rows of its cell can take.  Nothing of "
                     "Case 'CASE1' is merged."},
        HostileParts{
            "ghost", "ghost", "", false, "grid_std.dbf000000",
            "Run server 0 (127.0.0.1) computed cell 0, but its table 'PART' does not hold the "
            "cell's receivers: it "
            "holds receivers that are not the cell's.  Nothing of Case 'CASE1' is merged."},
        HostileParts{"emptypart", "emptypart", "", false, "grid_std.dbf000000",
                     "DBF file 'PART' is damaged: it is empty"},
        HostileParts{"linkpart", "linkpart", "", false, "grid_std.dbf000000",
                     "'PART' is not a regular file.  Could not merge additional 'grid_std.dbf' "
                     "files from multiprocessor "
                     "run for Case 'CASE1'."},
        // A detailed part whose header counts no rows lacks every receiver of its cell.
        HostileParts{
            "nodetail", "nodetail", "", true, "grid_dtl.dbf000000",
            "Run server 0 (127.0.0.1) computed cell 0, but its table 'PART' does not hold the "
            "cell's receivers: it lacks receivers of the cell.  Nothing of Case 'CASE1' is "
            "merged."},
        // Each detailed row again: with its metric in lower case, for a metric the scenario
        // does not compute, or under an aircraft the case does not fly (NNN: the rest of the
        // operation's names).
        HostileParts{
            "lowermetric", "lowermetric", "", true, "grid_dtl.dbf000000",
            "Run server 0 (127.0.0.1) computed cell 0, but its table 'PART' does not hold the "
            "cell's receivers: it holds a row twice.  Nothing of Case 'CASE1' is merged."},
        HostileParts{"othermetric", "othermetric", "", true, "grid_dtl.dbf000000",
                     "Run server 0 (127.0.0.1) computed cell 0, but its table 'PART' holds rows "
                     "of metric 'CNEL', which the scenario does not compute.  Nothing of Case "
                     "'CASE1' is merged."},
        HostileParts{"otheraircraft", "otheraircraft", "", true, "grid_dtl.dbf000000",
                     "Run server 0 (127.0.0.1) computed cell 0, but its table 'PART' holds rows "
                     "of operation 'ZZZ999 NNN', which the case does not have.  Nothing of Case "
                     "'CASE1' is merged."},
        // The bound of a detailed part follows the case's operations and metrics (NNN).
        HostileParts{"swapdetail", "slow", "swap", true, "grid_dtl.dbf000001",
                     "Run server 1 (127.0.0.1) computed cell 1, but its table 'PART' is larger "
                     "than NNN bytes, more than the rows of its cell can take.  Nothing of Case "
                     "'CASE1' is merged."}),
    [](const ::testing::TestParamInfo<HostileParts>& info) {
        return std::string(info.param.name);
    });

}  // namespace
