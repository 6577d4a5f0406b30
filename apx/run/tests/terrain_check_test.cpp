// The terrain check before compute on a copy of the demo study: the terrain-check library
// called as the scenario's terrain option asks, its refusals stopping the scenario, its
// fill-in tiles reaching compute and gone after the run.
#include "apx/run/terrain_check.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "apx/app/frame/main_frame.h"
#include "apx/app/program_folders.h"
#include "apx/app/testing/app_driver.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/grid_records.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/res/ids.h"
#include "apx/run/run_manager.h"
#include "apx/run/run_wait_dlgs.h"
#include "apx/run/tests/run_test_support.h"
#include "elevscan/library_interface.h"
#include "elevscan/scenario_checks.h"
#include "engines/common/terrain/tests/terrain_fixtures.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;
using apx::run::RunManager;
using apx::run::TerrainCheckCalls;
using apx::run::testing::Dump;
using apx::run::testing::ReadFile;
using apx::run::testing::ScriptedRunStart;

namespace {

// Terrain options by their place in the scenario's list.
enum Terrain {
    kNone = 0,
    k3cd = 1,
    k3cdSight = 2,
    k3cdWater = 3,
    kGridFloat = 4,
    kGridFloatSight = 5,
    kGridFloatFillIn = 10,
    kDemFillIn = 11,
};

constexpr int kNoContours = 0;
constexpr const char* kSightWait = "Checking Terrain Coverage for Line-of-Sight Blockage...";

// What the library saw and answered, for the calls that stand in for it.
struct LibraryLog {
    int loads = 0, unloads = 0, plain = 0, sight = 0, deletions = 0;
    int loadAnswer = 0, unloadAnswer = 1, checkAnswer = 1;
    bool waitShownDuringCheck = false;
    char terrainLetter = 0;
    // What the scenario record said to compute: standard grids, detailed grids, population
    // points and location points.
    std::array<int, 4> pointSets{-1, -1, -1, -1};
    std::vector<std::string> caseNames;
    std::string listDuringCheck;  // terrainfiles.txt as the real check left it
    bool real = false;            // hand the checks on to the library
    bool snapshot = false, snapshotTaken = false;
};
LibraryLog g_log;

// The run's one-line wait window with the line-of-sight line, when it is on the screen.
CMessageDlg* SightWait() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* wait = dynamic_cast<CMessageDlg*>(CWnd::FromWidget(w));
        if (wait != nullptr && w->isVisible() && wait->Text() == kSightWait) return wait;
    }
    return nullptr;
}
bool SightWaitShown() { return SightWait() != nullptr; }

void NoteScenario(const apx::elevscan::TerrainScenario& s) {
    g_log.terrainLetter = s.terrain;
    g_log.pointSets = {s.standardGrids, s.detailedGrids, s.populationPoints, s.locationPoints};
}

const TerrainCheckCalls kLoggingCalls{
    [](int* loaded) {
        ++g_log.loads;
        if (g_log.loadAnswer == 0) *loaded = 1;
        return g_log.loadAnswer;
    },
    [] {
        ++g_log.unloads;
        return g_log.unloadAnswer;
    },
    [](std::string dir, const apx::elevscan::TerrainStudyHeader* study,
       const apx::elevscan::TerrainScenario* s, std::string studyDir, std::string programDir) {
        ++g_log.plain;
        NoteScenario(*s);
        if (!g_log.real) return g_log.checkAnswer;
        const int passed = apx::elevscan::CheckTerrainData(dir, study, s, studyDir, programDir);
        g_log.listDuringCheck = ReadFile(fs::path(dir) / "terrainfiles.txt");
        return passed;
    },
    [](const std::vector<std::string>* cases, std::string dir,
       const apx::elevscan::TerrainStudyHeader* study, const apx::elevscan::TerrainScenario* s,
       std::string studyDir, std::string programDir) {
        ++g_log.sight;
        NoteScenario(*s);
        g_log.caseNames = *cases;
        g_log.waitShownDuringCheck = SightWaitShown();
        if (g_log.snapshot && SightWait() != nullptr)
            g_log.snapshotTaken =
                !fwtest::SavePng(*SightWait(), "run_terrain_sight_window").isEmpty();
        if (!g_log.real) return g_log.checkAnswer;
        const int passed =
            apx::elevscan::Check_LOS_TerrainData(cases, dir, study, s, studyDir, programDir);
        g_log.listDuringCheck = ReadFile(fs::path(dir) / "terrainfiles.txt");
        return passed;
    },
    [](std::string dir) {
        ++g_log.deletions;
        apx::elevscan::DeleteTerrainFilesTxt(dir);
    },
};

class TerrainCheck : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = LibraryLog{};
        apx::run::SetTerrainCheckCalls(&kLoggingCalls);
        apx::elevscan::SetCheckPauseMilliseconds(0);
    }
    void TearDown() override {
        apx::run::SetTerrainCheckCalls(nullptr);
        apx::elevscan::SetCheckPauseMilliseconds(3000);
        apx::run::SetProcessorCount(0);
        unsetenv("APX_HOME");
    }

    // The demo study with the terrain folder its study.csv names, with or without its
    // separator; started.
    void StartWithTerrainFolder(const char* computeScript = nullptr, bool runUpCase = false,
                                const char* separator = "/") {
        bin = apx::run::testing::MakeProgramFolder(app.Home().root, computeScript);
        study = app.CopyDemo();
        if (runUpCase) AddRunUpOnlyCase();
        terrain = app.Home().root / "terrain";
        fs::create_directories(terrain);
        std::string settings = ReadFile(study / "study.csv");
        const std::string key = "TERRAIN_DIR, ";
        settings.insert(settings.find(key) + key.size(), terrain.string() + separator);
        std::ofstream(study / "study.csv", std::ios::binary) << settings;
        ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    }
    // A second case of SCEN1, CASE2, whose only operation is the demo's run-up.
    void AddRunUpOnlyCase() const {
        const std::string dbftool = std::string(APX_BIN_DIR) + "/dbftool";
        const auto run = [](const std::string& command) {
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        };
        run(dbftool + " append '" + (study / "case.dbf").string() +
            "' CASE2 'Run-ups only' '01-Jan-24 00:00' 53.7 29.92 N 70.0 8.0");
        const std::string weights = "'" + (study / "SCEN1" / "scen_par.dbf").string() + "'";
        fs::remove(study / "SCEN1" / "scen_par.dbf");
        run(dbftool + " create " + weights + " CASE:C:40 PERCENT:N:8:4 SCALE:N:7:4 SWITCH:C:1");
        for (const char* name : {"CASE1", "CASE2"})
            run(dbftool + " append " + weights + " " + name + " 50.0000 1.0000 Y");
        fs::copy(study / "CASE1", study / "CASE2", fs::copy_options::recursive);
        fs::create_directories(study / "SCEN1" / "CASE2");
        const char* const kOperations =
            "ACFT:C:12 OP:C:1 PROFILE:C:8 STAGE:C:1 RWY:C:8 TRACK:C:8 DAY:N:11:6 EVENING:N:11:6 "
            "NIGHT:N:11:6";
        for (const char* table : {"ops_flt.dbf", "ops_helo.dbf"}) {
            fs::remove(study / "CASE2" / table);
            run(dbftool + " create '" + (study / "CASE2" / table).string() + "' " + kOperations);
        }
        fs::remove(study / "CASE2" / "ops_aprt.dbf");
        run(dbftool + " create '" + (study / "CASE2" / "ops_aprt.dbf").string() +
            "' ACFT:C:12 OP:C:1 STAGE:C:1 DAY:N:11:6 EVENING:N:11:6 NIGHT:N:11:6");
    }
    CScenarioDoc& Scenarios() {
        return dynamic_cast<CScenarioDoc&>(
            *apx::cases::FindOrOpenStudyTable(apx::cases::kScenarioTemplate));
    }
    apx::cases::CScenario* Scenario() {
        return const_cast<apx::cases::CScenario*>(apx::run::FindScenario(Scenarios(), "SCEN1"));
    }
    // The scenario's switches of its grids and point sets, by their place in its record.
    void SetSwitch(int place, int value) {
        apx::cases::CScenario* s = Scenario();
        ASSERT_NE(s, nullptr);
        s->gridSwitches[static_cast<std::size_t>(place)] = value;
        Scenarios().SetModifiedFlag(TRUE);
    }
    void SetTerrain(int option, int contour = -1) {
        apx::cases::CScenario* s = Scenario();
        ASSERT_NE(s, nullptr);
        s->terrain = option;
        // Line-of-sight runs are long: the coarsest contour grid, or none, keeps them short.
        if (contour >= 0) {
            s->contour = contour;
            s->refinement = 4;
        }
        Scenarios().SetModifiedFlag(TRUE);
    }
    RunManager& Runs() { return dynamic_cast<RunManager&>(*app.App().GetRunManager()); }
    // A run; the compute wait window of each case (if compute starts) ends by itself.
    bool Run(fwtest::Script& script, int cases = 1) {
        for (int i = 0; i < cases; ++i) script.OnDialog([](CDialog&) {});
        ScriptedRunStart dialog({"SCEN1"});
        if (Runs().SelectScenariosToRun(dialog) == 0) return false;
        Runs().DoRunStart();
        return true;
    }
    int ComputeStarts() const {
        std::ifstream in(bin / "starts.txt");
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.rfind("compute ", 0) == 0 ? 1 : 0;
        return n;
    }
    void WriteTile(const char* name, std::int16_t metres) const {
        apx::terrain::testing::write3cd(terrain / name, [metres](int, int) { return metres; });
    }

    apptest::AppDriver app;
    fs::path bin, study, terrain;
};

// ---- The caller's side, with the library stood in for

TEST_F(TerrainCheck, NoTerrainOrAnUnknownScenarioLoadsNothing) {
    StartWithTerrainFolder();
    EXPECT_TRUE(Runs().CheckScenarioTerrain("SCEN1"));
    EXPECT_TRUE(Runs().CheckScenarioTerrain("NOSUCH"));
    EXPECT_EQ(g_log.loads, 0);
    EXPECT_EQ(g_log.plain + g_log.sight, 0);
}

TEST_F(TerrainCheck, EachLetterTakesItsCheckAndTheLineOfSightCheckGetsTheCases) {
    StartWithTerrainFolder();
    struct Case {
        int option;
        char letter;
        bool sight;
    };
    const Case cases[] = {{k3cd, 'Y', false},
                          {k3cdSight, 'A', true},
                          {k3cdWater, 'B', true},
                          {kGridFloat, 'C', false},
                          {kGridFloatSight, 'D', true},
                          {6, 'E', true},
                          {7, 'F', false},
                          {8, 'G', true},
                          {9, 'H', true},
                          {kGridFloatFillIn, 'I', false},
                          {kDemFillIn, 'J', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        g_log = LibraryLog{};
        g_log.snapshot = c.letter == 'A';
        SetTerrain(c.option);
        EXPECT_TRUE(Runs().CheckScenarioTerrain("SCEN1"));
        EXPECT_EQ(g_log.terrainLetter, c.letter);
        EXPECT_EQ(g_log.sight, c.sight ? 1 : 0);
        EXPECT_EQ(g_log.plain, c.sight ? 0 : 1);
        EXPECT_EQ(g_log.waitShownDuringCheck, c.sight);
        EXPECT_EQ(g_log.loads, 1);
        EXPECT_EQ(g_log.unloads, 1);
        EXPECT_EQ(g_log.caseNames,
                  c.sight ? std::vector<std::string>{"CASE1"} : std::vector<std::string>{});
        EXPECT_EQ(g_log.snapshotTaken, c.letter == 'A');
    }
    EXPECT_FALSE(SightWaitShown()) << "the wait window is gone";
}

// The library is told to cover the point sets the scenario computes and no other, in both
// checks; a switch that holds anything but 1 is off.
TEST_F(TerrainCheck, TheLibraryIsToldThePointSetsTheScenarioComputes) {
    StartWithTerrainFolder();
    constexpr int kPlaces[] = {apx::run::kDoStandard, apx::run::kDoDetailed,
                               apx::run::kDoPopulation, apx::run::kDoLocation};
    struct Case {
        const char* what;
        int terrain;
        std::array<int, 4> stored, told;  // standard, detailed, population, location
    };
    const Case cases[] = {
        // The demo computes its standard grid, population and location points.
        {"the demo's sets", k3cd, {1, 0, 1, 1}, {1, 0, 1, 1}},
        {"the demo's sets, line of sight", k3cdSight, {1, 0, 1, 1}, {1, 0, 1, 1}},
        {"detailed grids only", kGridFloat, {0, 1, 0, 0}, {0, 1, 0, 0}},
        {"location points only, line of sight", kGridFloatSight, {0, 0, 0, 1}, {0, 0, 0, 1}},
        {"switches of 2", kGridFloatFillIn, {2, 2, 1, 2}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_log = LibraryLog{};
        SetTerrain(c.terrain);
        for (std::size_t k = 0; k < 4; ++k) SetSwitch(kPlaces[k], c.stored[k]);
        EXPECT_TRUE(Runs().CheckScenarioTerrain("SCEN1"));
        EXPECT_EQ(g_log.plain + g_log.sight, 1);
        EXPECT_EQ(g_log.pointSets, c.told);
    }
}

TEST_F(TerrainCheck, LoadCheckAndUnloadFailuresFailTheScenario) {
    StartWithTerrainFolder();
    SetTerrain(k3cd);
    fwtest::Script script;
    g_log.loadAnswer = 1;
    EXPECT_FALSE(Runs().CheckScenarioTerrain("SCEN1"));
    EXPECT_EQ(g_log.plain, 0);
    EXPECT_EQ(g_log.unloads, 0) << "nothing to unload";

    g_log = LibraryLog{};
    g_log.checkAnswer = 0;
    EXPECT_FALSE(Runs().CheckScenarioTerrain("SCEN1"));
    EXPECT_EQ(g_log.unloads, 1) << "a failed check still unloads";

    g_log = LibraryLog{};
    g_log.unloadAnswer = 0;
    EXPECT_FALSE(Runs().CheckScenarioTerrain("SCEN1"))
        << "a failed unload turns a pass into a failure";
    EXPECT_EQ(g_log.plain, 1);
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(script.Messages()[0].text,
              "Failed to load required DLL -- check installation and path");
    EXPECT_EQ(script.Messages()[1].text, "Failed to unload required DLL");
}

// ---- Runs of the real engines with the real library

class TerrainRun : public TerrainCheck {
protected:
    void SetUp() override {
        TerrainCheck::SetUp();
        g_log.real = true;
    }
};

// The scenario on the demo's one tile of 300 m, its file named so: compute takes the tile
// the check listed.
void ExpectComputedOnTheTile(const fs::path& study, const char* name) {
    EXPECT_EQ(g_log.listDuringCheck, std::string(name) + "\r\n");
    const auto rows = Dump(study / "SCEN1" / "CASE1" / "grid_std.dbf");
    ASSERT_EQ(rows.size(), 49u);
    EXPECT_NE(rows[0].find("|984.0|"), std::string::npos) << rows[0] << ": 300 m in whole feet";
}

TEST_F(TerrainRun, ACoveredScenarioComputesWithTheTilesElevations) {
    StartWithTerrainFolder();
    WriteTile("N39W099.3CD", 300);
    SetTerrain(k3cd);
    ASSERT_TRUE(apx::run::testing::ShrinkContourGrid());
    fwtest::Script script;
    ASSERT_TRUE(Run(script));
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    EXPECT_EQ(ComputeStarts(), 1);
    ExpectComputedOnTheTile(study, "N39W099.3CD");
    EXPECT_FALSE(fs::exists(study / "SCEN1" / "msg"));
    EXPECT_FALSE(fs::exists(terrain / "terrainfiles.txt"));
    EXPECT_TRUE(fs::exists(terrain / "N39W099.3CD"));
    EXPECT_EQ(g_log.deletions, 1);
}

// A terrain folder typed without its separator is the folder all the same, to the check, to
// flight and to compute, and nothing is written in the folder above it.
TEST_F(TerrainRun, AFolderWithoutItsSeparatorIsTheFolderAndNothingIsWrittenAboveIt) {
    StartWithTerrainFolder(nullptr, false, "");
    ASSERT_EQ(ReadFile(study / "study.csv").find(terrain.string() + "/"), std::string::npos);
    WriteTile("N39W099.3CD", 300);
    SetTerrain(k3cd, kNoContours);
    const std::vector<std::string> above = apx::run::testing::FileNames(terrain.parent_path());
    fwtest::Script script;
    ASSERT_TRUE(Run(script));
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    EXPECT_EQ(ComputeStarts(), 1);
    ExpectComputedOnTheTile(study, "N39W099.3CD");
    EXPECT_EQ(apx::run::testing::FileNames(terrain.parent_path()), above);
    EXPECT_TRUE(fs::exists(terrain / "terrain_err.txt")) << "compute's error file is the folder's";
}

// A tile named as the check reads it but not as tiles are written: the check counts it for
// the cell and compute finds it there.
TEST_F(TerrainRun, ATileNamedWithALongitudeLongerThanItsDigitsIsComputedWithItsElevations) {
    StartWithTerrainFolder();
    WriteTile("N39W99X.3CD", 300);
    SetTerrain(k3cd, kNoContours);
    fwtest::Script script;
    ASSERT_TRUE(Run(script));
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    ExpectComputedOnTheTile(study, "N39W99X.3CD");
}

TEST_F(TerrainRun, TracksOverAMissingTileStopTheLineOfSightScenarioBeforeCompute) {
    StartWithTerrainFolder();
    WriteTile("N39W099.3CD", 300);
    SetTerrain(k3cdSight);
    fwtest::Script script;
    ASSERT_TRUE(Run(script));
    ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Messages()[0].caption, "Terrain Error");
    EXPECT_NE(script.Texts()[0].find(
                  "When calculating Line-of-Sight blockage, continuous terrain data must exist"),
              std::string::npos)
        << script.Texts()[0];
    EXPECT_EQ(ComputeStarts(), 0);
    ASSERT_TRUE(fs::exists(study / "SCEN1" / "terrain_error.cad"));
    EXPECT_NE(ReadFile(study / "SCEN1" / "terrain_error.cad").find("Line-of-Sight_Coverage_Area"),
              std::string::npos);
    EXPECT_TRUE(g_log.waitShownDuringCheck);
    EXPECT_FALSE(SightWaitShown());
    EXPECT_TRUE(fs::exists(terrain / "N39W099.3CD"));
}

// A case whose only operation is a run-up has no track to cover: the scenario is checked
// over the other case's tracks alone.
TEST_F(TerrainRun, ACaseOfRunUpsOnlyAddsNothingToTheLineOfSightArea) {
    StartWithTerrainFolder(nullptr, true);
    WriteTile("N39W099.3CD", 300);
    WriteTile("N40W099.3CD", 300);
    SetTerrain(k3cdSight, kNoContours);
    fwtest::Script script;
    ASSERT_TRUE(Run(script, 2));
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(g_log.caseNames.size(), 2u);
    EXPECT_EQ(g_log.listDuringCheck, "N39W099.3CD\r\nN40W099.3CD\r\n");
    EXPECT_EQ(ComputeStarts(), 2);
}

// The fill-in tiles of a water-coverage scenario and their list, as the check left them.
std::vector<std::string> FilledInLines(const std::string& list) {
    std::vector<std::string> lines;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);)
        if (line.find(" FilledInFile") != std::string::npos) lines.push_back(line);
    return lines;
}

TEST_F(TerrainRun, WaterCoverageFillsTheGapsForTheRunAndTakesTheTilesAwayAfterIt) {
    StartWithTerrainFolder();
    WriteTile("N39W099.3CD", 300);
    SetTerrain(k3cdWater, kNoContours);
    fwtest::Script script;
    ASSERT_TRUE(Run(script));
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    const std::vector<std::string> filled = FilledInLines(g_log.listDuringCheck);
    ASSERT_FALSE(filled.empty()) << g_log.listDuringCheck;
    EXPECT_EQ(g_log.listDuringCheck.rfind("N39W099.3CD\r\n", 0), 0u);
    EXPECT_EQ(ComputeStarts(), 1);
    EXPECT_TRUE(fs::exists(study / "SCEN1" / "filled_in_terrain.cad"));
    for (const std::string& line : filled)
        EXPECT_FALSE(fs::exists(terrain / line.substr(0, 11))) << line;
    EXPECT_FALSE(fs::exists(terrain / "terrainfiles.txt"));
    EXPECT_TRUE(fs::exists(terrain / "N39W099.3CD"));
    EXPECT_EQ(Dump(study / "SCEN1" / "CASE1" / "grid_std.dbf").size(), 49u);
}

// With water coverage the run-up case changes nothing: the tracks' fill-in tile is made as
// without it.
TEST_F(TerrainRun, ACaseOfRunUpsOnlyLeavesTheFillInToTheTracks) {
    StartWithTerrainFolder(nullptr, true);
    WriteTile("N39W099.3CD", 300);
    SetTerrain(k3cdWater, kNoContours);
    fwtest::Script script;
    ASSERT_TRUE(Run(script, 2));
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(FilledInLines(g_log.listDuringCheck),
              std::vector<std::string>{"N40W099.3CD FilledInFile\r"})
        << g_log.listDuringCheck;
    EXPECT_EQ(ComputeStarts(), 2);
}

TEST_F(TerrainRun, FillInTilesReachTheLaterPartsOfASplitRun) {
    const fs::path parts = app.Home().root / "parts.txt";
    const fs::path copy = fs::path(apx::app::DataFolder()) / "TerrainDir1";
    const std::string script =
        "ls '" + copy.string() + "' >> '" + parts.string() + "' 2>/dev/null; true";
    StartWithTerrainFolder(script.c_str());
    WriteTile("N39W099.3CD", 300);
    SetTerrain(k3cdWater, apx::run::kFixedGrid);
    ASSERT_TRUE(apx::run::testing::ShrinkContourGrid());
    apx::run::SetProcessorCount(2);
    app.MainFrame()->RunState().multithreaded = TRUE;
    fwtest::Script messages;
    ASSERT_TRUE(Run(messages));
    app.MainFrame()->RunState().multithreaded = FALSE;
    EXPECT_TRUE(messages.Messages().empty()) << messages.Texts()[0];
    EXPECT_EQ(ComputeStarts(), 2);
    const std::vector<std::string> filled = FilledInLines(g_log.listDuringCheck);
    ASSERT_FALSE(filled.empty());
    const std::string listed = ReadFile(parts);
    EXPECT_NE(listed.find("terrainfiles.txt"), std::string::npos) << listed;
    EXPECT_NE(listed.find(filled[0].substr(0, 11)), std::string::npos) << listed;
    EXPECT_NE(listed.find("N39W099.3CD"), std::string::npos) << listed;
    EXPECT_TRUE(fs::exists(study / "SCEN1" / "CASE1" / "grid"));
    EXPECT_FALSE(fs::exists(terrain / "terrainfiles.txt"));
}

// A GridFloat layer over the demo's area, 0.01-degree cells, through GDAL's own writer: from
// `south` northwards over `rows` cells.
void WriteLayer(const fs::path& stem, const std::function<float(double lon, double lat)>& metres,
                double south = 38.75, int rows = 200) {
    apx::terrain::testing::GridFloatSpec spec;
    spec.columns = 200;
    spec.rows = rows;
    spec.west = -99.5;
    spec.south = south;
    spec.cellSize = 0.01;
    apx::terrain::testing::writeGridFloat(stem, spec, [&](int c, int r) {
        return metres(spec.west + (c + 0.5) * spec.cellSize,
                      spec.south + (spec.rows - r - 0.5) * spec.cellSize);
    });
}

// The standard grid moved 20 nmi north of the origin (40.07 to 40.17 N), onto the northern of
// two layers: 39 to 40 N at 300 m, where the airport lies, and 40 to 41 N at 600 m. The check
// lists the grid's layer for compute, so the grid stands on 600 m and its levels are those of
// the same ground held in one layer.
TEST_F(TerrainRun, AComputedGridOnTheSecondLayerIsComputedOnThatLayer) {
    StartWithTerrainFolder();
    ASSERT_TRUE(apx::run::testing::ChangeStoredGrid("SCEN1", "STD1",
                                                    [](apx::cases::CGrid& g) { g.y = 20.0f; }));
    SetTerrain(kGridFloat, kNoContours);
    const auto ground = [](double, double lat) { return lat < 40.0 ? 300.0f : 600.0f; };
    WriteLayer(terrain / "whole", ground, 39.0, 200);
    fwtest::Script script;
    ASSERT_TRUE(Run(script));
    ASSERT_TRUE(script.Messages().empty()) << script.Texts()[0];
    const auto oneLayer = Dump(study / "SCEN1" / "CASE1" / "grid_std.dbf");
    for (const char* ext : {".flt", ".hdr", ".prj"})
        fs::remove(terrain / (std::string("whole") + ext));

    WriteLayer(terrain / "south", ground, 39.0, 100);
    WriteLayer(terrain / "north", ground, 40.0, 100);
    ASSERT_TRUE(Run(script));
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    EXPECT_NE(g_log.listDuringCheck.find("north.flt\r\n"), std::string::npos)
        << g_log.listDuringCheck;
    EXPECT_NE(g_log.listDuringCheck.find("south.flt\r\n"), std::string::npos)
        << g_log.listDuringCheck;
    const auto twoLayers = Dump(study / "SCEN1" / "CASE1" / "grid_std.dbf");
    ASSERT_EQ(twoLayers.size(), 49u);
    for (const std::string& row : twoLayers)
        EXPECT_NE(row.find("|1968.5|"), std::string::npos) << row << ": 600 m in feet";
    EXPECT_EQ(twoLayers, oneLayer);
}

// A location point 50 nmi south of the airport, on no tile: the line-of-sight area takes it
// in, and stops the scenario, only while the scenario computes location points.
TEST_F(TerrainRun, ALocationPointOffTheTilesStopsTheLineOfSightScenarioOnlyWhenComputed) {
    StartWithTerrainFolder();
    ASSERT_EQ(apx::run::testing::DbfTool("append", study / "loc_pts.dbf",
                                         "FAR001 S 38.900000 -98.470000 0 Y"),
              0);
    WriteTile("N39W099.3CD", 300);
    WriteTile("N40W099.3CD", 300);
    SetTerrain(k3cdSight, kNoContours);
    for (const bool computed : {false, true}) {
        SCOPED_TRACE(computed ? "computed" : "not computed");
        g_log = LibraryLog{};
        g_log.real = true;
        SetSwitch(apx::run::kDoLocation, computed ? 1 : 0);
        const int starts = ComputeStarts();
        fwtest::Script script;
        ASSERT_TRUE(Run(script));
        EXPECT_EQ(ComputeStarts() - starts, computed ? 0 : 1);
        if (!computed) {
            EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
            continue;
        }
        ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
        EXPECT_EQ(script.Messages()[0].caption, "Terrain Error");
    }
}

TEST_F(TerrainRun, NoDataCellsInTheLineOfSightAreaRefuseTheScenario) {
    StartWithTerrainFolder();
    // The cells west of the runways hold no elevation; the area's every row starts there.
    WriteLayer(terrain / "layer",
               [](double lon, double) { return lon < -98.75 ? -9999.0f : 460.0f; });
    SetTerrain(kGridFloatSight);
    fwtest::Script script;
    ASSERT_TRUE(Run(script));
    ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Messages()[0].text.rfind(
                  "\"No Data\" values exist in one or more terrain files.", 0),
              0u)
        << script.Messages()[0].text;
    EXPECT_EQ(ComputeStarts(), 0);
    EXPECT_FALSE(fs::exists(terrain / "terrainfiles.txt"));
}

TEST_F(TerrainRun, FillInGridFloatTerrainIsComputedWithTheLayersElevations) {
    StartWithTerrainFolder();
    fwtest::Script script;
    ASSERT_TRUE(Run(script));
    const auto flat = Dump(study / "SCEN1" / "CASE1" / "grid_std.dbf");
    ASSERT_EQ(flat.size(), 49u);

    // 460 m around, and a block 300 m higher under the runways and the first miles of the
    // tracks.
    WriteLayer(terrain / "layer", [](double lon, double lat) {
        return lon > -98.7 && lon < -98.3 && lat > 39.7 && lat < 39.8 ? 760.0f : 460.0f;
    });
    SetTerrain(kGridFloatFillIn);
    ASSERT_TRUE(Run(script));
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    EXPECT_EQ(g_log.listDuringCheck, "layer.flt\r\n");
    const auto raised = Dump(study / "SCEN1" / "CASE1" / "grid_std.dbf");
    ASSERT_EQ(raised.size(), 49u);
    EXPECT_NE(raised[24].find("|2493.4|"), std::string::npos)
        << raised[24] << ": 760 m in feet at the origin";
    EXPECT_NE(raised, flat);
}

// A layer cut to half: the check refuses it naming the file, compute does not start and the
// scenario gets no run date.
TEST_F(TerrainRun, ADamagedLayerStopsTheScenarioNamingTheFileWithoutARunDate) {
    StartWithTerrainFolder();
    WriteLayer(terrain / "layer", [](double, double) { return 460.0f; });
    fs::resize_file(terrain / "layer.flt", 200 * 200 * 2);
    SetTerrain(kGridFloat);
    const auto runDate = [&] {
        return apx::run::Trimmed(apx::run::FindScenario(Scenarios(), "SCEN1")->lastRun);
    };
    ASSERT_EQ(runDate(), "");
    fwtest::Script script;
    ASSERT_TRUE(Run(script));
    ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Messages()[0].caption, "Terrain Error");
    EXPECT_EQ(
        script.Messages()[0].text,
        "The GRIDFLOAT '.FLT' terrain file 'layer.flt' could not be used.\nIt holds 80000 bytes, "
        "but the 200 columns and 200 rows of its header 'layer.hdr' take 160000 "
        "bytes.\n\nScenario 'SCEN1' did not run.");
    EXPECT_EQ(ComputeStarts(), 0);
    EXPECT_EQ(runDate(), "");
    EXPECT_FALSE(fs::exists(study / "SCEN1" / "CASE1" / "grid_std.dbf"));
}

}  // namespace