// A distributed case's cells and its dispatcher's choices, and the folders shared for the run
// servers with the list of files they copy.
#include "apx/run/distributed_run.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <functional>

#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/run/cell_receivers.h"
#include "apx/run/run_manager.h"
#include "apx/run/tests/run_test_support.h"
#include "engines/common/dbf_table.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;
using apx::engines::DbfTable;
using apx::run::testing::ReadFile;
using apx::run::testing::StandInServer;

namespace {

struct GridRow {
    const char* id;
    char type;
    int countI, countJ;
    double distanceI = 1, distanceJ = 1;
};

// A grid table of the given rows, from the program's empty one.
void WriteGrids(const fs::path& table, const std::vector<GridRow>& rows) {
    DbfTable t;
    ASSERT_TRUE(t.open(DbfTable::kCreate, (fs::path(APX_BIN_DIR) / "sys_dbf" / "grid.dbf").string(),
                       table.string()));
    for (const GridRow& r : rows) {
        t.blank_record();
        t.set_text(1, r.id);
        t.set_char(2, r.type);
        t.set_real(6, r.distanceI);
        t.set_real(7, r.distanceJ);
        t.set_int(8, r.countI);
        t.set_int(9, r.countJ);
        ASSERT_TRUE(t.append_record());
    }
    ASSERT_TRUE(t.close());
}

class DistributedCells : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.StartOnDemoCopy()); }
    // The receivers of the scenario with the grid table of the home folder and the study's
    // point tables.
    apx::run::CaseReceivers Receivers(const apx::cases::CScenario& s) {
        apx::run::CaseReceivers receivers;
        std::string why;
        EXPECT_TRUE(apx::run::ReadCaseReceivers(
            s, apx::platform::FolderHandle::Open(app.Home().root),
            apx::platform::FolderHandle::Open(app.StudyCopy()), receivers, why))
            << why;
        return receivers;
    }
    apx::run::CellCounts Cells(const apx::cases::CScenario& s) {
        return apx::run::CountCells(s, Receivers(s));
    }
    apptest::AppDriver app;
};

TEST_F(DistributedCells, EachKindIsCutIntoCellsOfAtMost3000Points) {
    struct Case {
        const char* what;
        std::vector<GridRow> grids;
        int standardOn, detailedOn;
        int standard, detailed;
    };
    const Case cases[] = {
        {"2500 and 1000 standard points", {{"A", 'S', 50, 50}, {"B", 'S', 10, 100}}, 1, 0, 2, 0},
        {"3000 detailed points", {{"D", 'D', 60, 50}}, 0, 1, 0, 1},
        {"3001 detailed points", {{"D", 'D', 60, 50}, {"E", 'D', 1, 1}}, 0, 1, 0, 2},
        {"a kind that is off has no cells", {{"A", 'S', 60, 60}}, 0, 1, 0, 0},
    };
    const fs::path table = app.Home().root / "grid.dbf";
    for (const Case& c : cases) {
        WriteGrids(table, c.grids);
        apx::cases::CScenario s(0);
        s.contour = 0;
        s.gridSwitches = {c.standardOn, c.detailedOn, 0, 0, 0};
        const apx::run::CellCounts cells = Cells(s);
        EXPECT_EQ(cells.standard, c.standard) << c.what;
        EXPECT_EQ(cells.detailed, c.detailed) << c.what;
        EXPECT_EQ(cells.Total(), std::max(c.standard, c.detailed)) << c.what;
    }
}

TEST_F(DistributedCells, ContourCellsFollowTheGridsSpacingOrRefinement) {
    // A 2 x 1 nmi contour grid. Fixed spacing of 1000 ft: F = 6076.1 ft per nmi, so
    // (12 + 1) x (6 + 1) = 91 points, one cell. Refinement 10 on a 16 nmi square: N = 9,
    // d = 16 / (2 x 9 x 128) nmi, 2305 x 2305 points = 5313025, 1772 cells.
    const fs::path table = app.Home().root / "grid.dbf";
    apx::cases::CScenario s(0);
    s.contour = 3;
    s.refinementChosen = 0;
    s.spacing = 1000;
    WriteGrids(table, {{"CONTOUR", 'C', 2, 2, 2, 1}});
    EXPECT_EQ(Cells(s).contour, 1);
    s.spacing = 100;  // (121 + 1) x (60 + 1) = 7442 points
    EXPECT_EQ(Cells(s).contour, 3);
    s.refinementChosen = 1;
    s.refinement = 10;
    WriteGrids(table, {{"CONTOUR", 'C', 2, 2, 16, 16}});
    EXPECT_EQ(Cells(s).contour, 1772);
    s.contour = 0;  // no contours
    EXPECT_EQ(Cells(s).contour, 0);
}

// The engine writes each detailed row of the run metric twice when the scenario switches that
// metric on as well: once by the metric, once as the run metric. Only its rows may repeat.
TEST_F(DistributedCells, OnlyTheRunMetricSwitchedOnAsWellRepeatsDetailedRows) {
    const fs::path table = app.Home().root / "grid.dbf";
    WriteGrids(table, {{"D", 'D', 2, 2}});
    const struct {
        const char* metric;
        int on;  // the system metric switched on: 0 DNL, 2 LAEQ, 7 TALA
        const char* repeated;
    } cases[] = {{"DNL", 0, "DNL"}, {"DNL", 2, ""}, {"TALA", 7, "TALA"}, {"USER1", 0, ""}};
    for (const auto& c : cases) {
        apx::cases::CScenario s(0);
        s.metric = c.metric;
        s.metrics[static_cast<size_t>(c.on)] = 1;
        s.gridSwitches = {0, 1, 0, 0, 0};
        EXPECT_EQ(Receivers(s).repeatedMetric, c.repeated) << c.metric << " " << c.on;
    }
}

// The scenario's grid table or a point table of the study that is a link to a table outside,
// a folder or an empty file is refused, saying why; a point table the study lacks holds no
// points.
TEST_F(DistributedCells, AReceiverTableThatCannotBeReadIsRefusedSayingWhy) {
    WriteGrids(app.Home().root / "grid.dbf", {{"S", 'S', 2, 2}});
    const fs::path outside = app.Home().root / "outside.dbf";
    fs::copy_file(app.Home().root / "grid.dbf", outside);
    apx::cases::CScenario s(0);
    s.gridSwitches = {1, 0, 0, 1, 1};
    const fs::path tables[] = {app.Home().root / "grid.dbf", app.StudyCopy() / "pop_pts.dbf",
                               app.StudyCopy() / "loc_pts.dbf"};
    for (const fs::path& table : tables) {
        fs::rename(table, table.string() + ".kept");
        const struct {
            const char* what;
            std::function<void()> make;
            std::string why;
        } cases[] = {
            {"a link", [&] { fs::create_symlink(outside, table); },
             "'" + table.string() + "' is not a regular file."},
            {"a folder", [&] { fs::create_directory(table); },
             "'" + table.string() + "' is not a regular file."},
            {"empty", [&] { std::ofstream{table}; },
             "DBF file '" + table.string() + "' is damaged: it is empty."},
        };
        for (const auto& c : cases) {
            c.make();
            apx::run::CaseReceivers receivers;
            std::string why;
            EXPECT_FALSE(apx::run::ReadCaseReceivers(
                s, apx::platform::FolderHandle::Open(app.Home().root),
                apx::platform::FolderHandle::Open(app.StudyCopy()), receivers, why))
                << table << " " << c.what;
            EXPECT_EQ(why, c.why) << c.what;
            fs::remove(table);
        }
        if (table.filename() == "pop_pts.dbf") {
            EXPECT_TRUE(Receivers(s).population.empty()) << "a study without population points";
        }
        fs::rename(table.string() + ".kept", table);
    }
    const apx::run::CaseReceivers receivers = Receivers(s);
    EXPECT_EQ(apx::run::PointCount(receivers.standard), 4);
    EXPECT_EQ(receivers.population.size(), 3u);
    EXPECT_EQ(receivers.location.size(), 3u);
}

TEST_F(DistributedCells, PointsOfACellAndItsJobText) {
    EXPECT_EQ(apx::run::CellPoints(3600, 0).count, 3000);
    EXPECT_EQ(apx::run::CellPoints(3600, 1).first, 3000);
    EXPECT_EQ(apx::run::CellPoints(3600, 1).count, 600);
    EXPECT_EQ(apx::run::CellPoints(3600, 2).count, 0);
    EXPECT_EQ(apx::run::CellJobText("STUDY\\SCEN1\\CASE1\\flight.pth", 12, 3),
              "STUDY\\SCEN1\\CASE1\\flight.pth___000012_000003");
}

// ---- The dispatcher's choice

RunJobCell Cell(int number, int state, int server = -1, int lateServer = -1) {
    RunJobCell cell;
    cell.number = number;
    cell.state = state;
    cell.server = server;
    cell.lateServer = lateServer;
    return cell;
}

TEST(DispatchChoice, FirstWaitingCellGoesToTheFirstFreeUsableServerNotTheOneThatGaveItBack) {
    struct Case {
        const char* what;
        std::vector<RunJobCell> cells;
        std::vector<BOOL> usable;
        int cell, server;
        bool noServers;
    };
    const Case cases[] = {
        {"three idle servers",
         {Cell(0, 0), Cell(1, 0), Cell(2, 0)},
         {TRUE, TRUE, TRUE},
         0,
         0,
         false},
        {"server 0 runs cell 0",
         {Cell(0, 2, 0), Cell(1, 0), Cell(2, 0)},
         {TRUE, TRUE, TRUE},
         1,
         1,
         false},
        {"a sent cell keeps its server busy",
         {Cell(0, 1, 0), Cell(1, 0)},
         {TRUE, TRUE},
         1,
         1,
         false},
        {"a done cell frees its server", {Cell(0, 3, 0), Cell(1, 0)}, {TRUE, TRUE}, 1, 0, false},
        // Server 0, dropped for holding cell 0 too long, finished it first; server 1, which
        // it went to again, still computes it.
        {"a server computing a done cell again is busy",
         {Cell(0, 3, 0, 1), Cell(1, 0)},
         {FALSE, TRUE},
         -1,
         -1,
         false},
        {"a failed server is passed over", {Cell(0, 0), Cell(1, 0)}, {FALSE, TRUE}, 0, 1, false},
        {"every server busy",
         {Cell(0, 2, 0), Cell(1, 2, 1), Cell(2, 0)},
         {TRUE, TRUE},
         -1,
         -1,
         false},
        {"no cell waiting", {Cell(0, 3, 0), Cell(1, 2, 1)}, {TRUE, TRUE}, -1, -1, false},
        {"no usable server", {Cell(0, 0)}, {FALSE, FALSE}, -1, -1, true},
        // Server 0 gave cell 0 back: another free server takes it, or server 0 when none is.
        {"a cell given back goes to another",
         {Cell(0, 0, 0), Cell(1, 0)},
         {TRUE, TRUE},
         0,
         1,
         false},
        {"and back when no other is free",
         {Cell(0, 0, 0), Cell(1, 2, 1)},
         {TRUE, TRUE},
         0,
         0,
         false},
    };
    for (const Case& c : cases) {
        apx::run::RunJobSnapshot snapshot;
        snapshot.cells = c.cells;
        snapshot.usable = c.usable;
        const apx::run::DispatchChoice choice = apx::run::ChooseDispatch(snapshot);
        EXPECT_EQ(choice.cell, c.cell) << c.what;
        EXPECT_EQ(choice.server, c.server) << c.what;
        EXPECT_EQ(choice.noServers, c.noServers) << c.what;
    }
}

// ---- Shared input folders

class SharedInputs : public ::testing::Test {
protected:
    void SetUp() override {
        CAsyncSocket::SetConnectTimeout(3000);
        ASSERT_TRUE(app.StartOnDemoCopy());
        auto* scenario =
            const_cast<apx::cases::CScenario*>(apx::run::FindScenario(Scenarios(), "SCEN1"));
        ASSERT_NE(scenario, nullptr);
        scenario->terrain = 4;  // GridFloat
    }
    CScenarioDoc& Scenarios() {
        return dynamic_cast<CScenarioDoc&>(
            *apx::cases::FindOrOpenStudyTable(apx::cases::kScenarioTemplate));
    }
    // A terrain folder of this name with its list of files.
    void UseTerrain(const std::string& name) {
        terrain = app.Home().root / "maps" / name;
        fs::create_directories(terrain);
        std::ofstream(terrain / "terrainfiles.txt") << "n40w075.flt  \nfill.flt FilledInFile\n";
        app.App().GetOpenStudy()->GetHeader().terrainDir = (terrain.string() + "/").c_str();
    }
    void ListShare(const std::string& name, const fs::path& folder) {
        CProfileMgr& profile = *app.App().GetProfileMgr();
        profile.WriteAppKeyInt("APXShares", "NumberOfShares", 1);
        profile.WriteAppKeyString("APXShares", "Share0", name.c_str());
        profile.WriteAppKeyString("APXShares", "SharePath0", folder.c_str());
    }
    // Connects to a stand-in server: the network paths use this side's address.
    void Connect(StandInServer& server) {
        CProfileMgr& profile = *app.App().GetProfileMgr();
        profile.WriteAppKeyInt("APXServers", "NumberOfServers", 1);
        profile.WriteAppKeyString("APXServers", "Server0", "127.0.0.1");
        profile.WriteAppKeyInt("APXServers", "Port0", server.Port());
        ASSERT_TRUE(app.MainFrame()->ConnectRunServers());
    }
    void Disconnect() {
        app.App().GetProfileMgr()->WriteAppKeyInt("APXServers", "NumberOfServers", 0);
        app.MainFrame()->ConnectRunServers();
    }
    BOOL Share(int kind = 4) {
        const_cast<apx::cases::CScenario*>(apx::run::FindScenario(Scenarios(), "SCEN1"))->terrain =
            kind;
        apx::run::RunManager runs;
        return runs.ShareRunInputFolders("SCEN1", TRUE, FALSE, FALSE);
    }
    fs::path FileList() { return app.StudyCopy() / "allTerrainFiles.txt"; }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path terrain;
};

TEST_F(SharedInputs, AListedTerrainFolderListsItsFilesUnderThisMachinesAddress) {
    StandInServer server(app.Home().root, "eof\n");
    Connect(server);
    UseTerrain("terrain");
    ListShare("terrain", terrain);
    EXPECT_TRUE(Share());
    const std::string head = "\\\\127.0.0.1\\terrain\\";
    EXPECT_EQ(ReadFile(FileList()), head + "terrainfiles.txt\n" + head + "n40w075.flt\n" + head +
                                        "n40w075.hdr\n" + head + "n40w075.prj\n" + head +
                                        "fill.flt\n" + head + "fill.hdr\n" + head + "fill.prj\n");
    // DEM files have no companions; fill-in tiles always do.
    EXPECT_TRUE(Share(7));
    EXPECT_EQ(ReadFile(FileList()), head + "terrainfiles.txt\n" + head + "n40w075.flt\n" + head +
                                        "fill.flt\n" + head + "fill.hdr\n" + head + "fill.prj\n");
    // GridFloat with fill-in terrain: its fill-in tiles only have companions.
    EXPECT_TRUE(Share(10));
    EXPECT_EQ(ReadFile(FileList()), head + "terrainfiles.txt\n" + head + "n40w075.flt\n" + head +
                                        "fill.flt\n" + head + "fill.hdr\n" + head + "fill.prj\n");
    EXPECT_TRUE(script.Messages().empty());
    Disconnect();
}

// The servers copy what the list names: a line that is no plain file name of the terrain
// folder (a path up or away, a folder, a zero byte, more than 254 characters) is refused,
// once, by its number, and the scenario is not run; the plain names still go to the list.
TEST_F(SharedInputs, OnlyPlainFileNamesOfTheTerrainFolderAreListed) {
    StandInServer server(app.Home().root, "eof\n");
    Connect(server);
    UseTerrain("terrain");
    ListShare("terrain", terrain);
    const std::string longest = std::string(250, 'n') + ".flt";  // 254 characters
    std::ofstream(terrain / "terrainfiles.txt", std::ios::binary)
        << "a.flt\n../up.flt\n/etc/passwd\nsub/b.flt\n"
        << std::string("z\0z.flt\n", 8) << longest << "\nn" << longest << "\n..\\win.flt\r\n..\n"
        << "../fill.flt FilledInFile\nfill.flt FilledInFile\n";
    EXPECT_FALSE(Share(7));
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Lines 2, 3, 4, 5, 7, 8, 9 and 10 of \"" + (terrain / "terrainfiles.txt").string() +
                  "\" do not name a file of the terrain folder: the run servers are not sent "
                  "them.");
    const std::string head = "\\\\127.0.0.1\\terrain\\";
    EXPECT_EQ(ReadFile(FileList()), head + "terrainfiles.txt\n" + head + "a.flt\n" + head +
                                        longest + "\n" + head + "fill.flt\n" + head + "fill.hdr\n" +
                                        head + "fill.prj\n");
    Disconnect();
}

TEST_F(SharedInputs, ATerrainFolderNamedLikeTheStudyOrNotExportedIsRefused) {
    std::ofstream(FileList()) << "old\n";
    UseTerrain("study");
    EXPECT_FALSE(Share());
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Cannot share the terrain directory. The root folder cannot be the same name as the "
              "study folder.\n"
              "Please move the terrain files to a different directory and set the new location "
              "using Setup // "
              "File Locations.");
    EXPECT_EQ(ReadFile(FileList()), "old\n") << "the list is left as it was";

    // Another case of the name is another name; listed under another folder it is not shared.
    UseTerrain("Study");
    ListShare("Study", app.Home().root);
    EXPECT_FALSE(Share());
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(script.Messages()[1].text, "Please make sure that you shared the study directory.\n");
    EXPECT_EQ(ReadFile(FileList()).substr(0, 23), "\\\\\\Study\\terrainfiles.t")
        << "no server: no address";
}

}  // namespace
