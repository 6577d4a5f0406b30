// Screening points, the boundary file and the checks before a run, on the demo study with
// the build's engines.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/grid_records.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/cases/tests/scenario_case_support.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"
#include "apx/run/run_manager.h"
#include "apx/run/tests/run_test_support.h"
#include "engines/common/dbf_table.h"
#include "engines/common/flight_pth_reader.h"
#include "engines/common/flight_pth_report.h"
#include "engines/common/pth_fields.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;
using apx::run::RunManager;

namespace {

using apx::run::testing::Dump;

// Runs the command through the shell and returns everything it wrote to standard output. If popen
// fails the result is an empty string, so a search in it fails rather than the test stopping.
std::string Output(const std::string& command) {
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Reads in 4096-byte chunks until fread returns 0, whether at end of output or on a read
        // error; only the bytes actually read are appended.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// Each test starts on a fresh demo study copy, and its helpers reach SCEN1's scenario row, its
// grid table and the study header through the running application. Tests change these in memory
// and then call the run manager's checks or a full run. Messages the application shows are
// collected by `script`, or by a narrower fwtest::Script a case creates for itself.
class ScreeningRun : public ::testing::Test {
protected:
    // ASSERT_TRUE in SetUp ends the test before its body if the demo copy cannot be started.
    void SetUp() override { ASSERT_TRUE(app.StartOnDemoCopy()); }

    // The reference form of dynamic_cast throws std::bad_cast if the application's run manager is
    // not a RunManager.
    RunManager& Runs() { return dynamic_cast<RunManager&>(*app.App().GetRunManager()); }
    StudyHeader& Header() { return app.App().GetOpenStudy()->GetHeader(); }
    CScenarioDoc& Scenarios() {
        return dynamic_cast<CScenarioDoc&>(
            *apx::cases::FindOrOpenStudyTable(apx::cases::kScenarioTemplate));
    }
    // SCEN1 must exist in the demo study, since the pointer is dereferenced unchecked. Every call
    // also sets the scenario table's modified flag, so the row can be changed through the returned
    // reference.
    apx::cases::CScenario& Scenario() {
        auto* s = const_cast<apx::cases::CScenario*>(apx::run::FindScenario(Scenarios(), "SCEN1"));
        Scenarios().SetModifiedFlag(TRUE);
        return *s;
    }
    CAPXDoc& Grids() {
        return dynamic_cast<CAPXDoc&>(
            *apx::cases::FindOrOpenStudyTable(IDR_GRID_TEMPLATE, "SCEN1"));
    }
    // Keys are matched as given, so callers pass them padded with blanks to eight characters, as
    // in "SCREEN  ".
    bool HasGridRow(const char* key) { return Grids().FindRecord(key) != nullptr; }
    fs::path Scen() const { return app.StudyCopy() / "SCEN1"; }

    // Returns false only when no scenario is selected. True means the run was started, not that it
    // succeeded; tests inspect the messages and files afterwards.
    bool Run() {
        apx::run::testing::ScriptedRunStart dialog({"SCEN1"});
        if (Runs().SelectScenariosToRun(dialog) == 0) return false;
        Runs().DoRunStart();
        return true;
    }
    // A one-item key list holding SCEN1, in the form the grid and ambient checks take as their
    // selection.
    static std::unique_ptr<apx::core::SortedKeyArray> Selected() {
        auto list = std::make_unique<apx::core::SortedKeyArray>(10, true, 'S');
        list->Add(new apx::core::SortedKeyItem("SCEN1"));
        return list;
    }

    // A boundary file of the vertices (nautical miles from the study origin) in order.
    fs::path WriteBoundary(const std::vector<std::pair<double, double>>& vertices,
                           const char* name = "boundary.txt") {
        // Vertices are turned into latitude and longitude through the study map and written with
        // 15 significant digits, so reading them back gives the same nautical-mile positions
        // within the tests' tolerances. The comment line and the LAYER line come first, so the
        // vertices make up the file's first layer, the one the reader uses.
        const fs::path path = app.Home().root / name;
        std::ofstream out(path);
        out.precision(15);
        out << "# test boundary\nLAYER outline\n";
        for (const auto& [x, y] : vertices) {
            double lat = 0, lon = 0;
            apx::core::StudyMap().XYToLatLong(x, y, &lat, &lon, false);
            out << lat << ", " << lon << "\n";
        }
        return path;
    }
    // The square is closed by repeating its first vertex, which gives five vertices.
    void UseSquareBoundary() {
        Header().boundaryFile =
            WriteBoundary({{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}, {-0.5, -0.5}})
                .c_str();
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& m : script.Messages()) out.push_back(m.text);
        return out;
    }

    apptest::AppDriver app;
    fwtest::Script script;
};

// Formats a point as "lat|lon|" with six decimals, the form Dump gives for scr_pts.dbf after the
// point's name. For example, lattice point 0 is expected as "PT_0|" followed by LatLong(-0.5,
// -0.5).
std::string LatLong(double x, double y) {
    double lat = 0, lon = 0;
    apx::core::StudyMap().XYToLatLong(x, y, &lat, &lon, false);
    char text[64];
    std::snprintf(text, sizeof text, "%.6f|%.6f|", lat, lon);
    return text;
}

TEST_F(ScreeningRun, SquareAboutTheOriginGivesPointsAndAScreenRowForTheRun) {
    Scenario().runType = apx::run::kAmbientScreening;
    UseSquareBoundary();
    // A link left in the copy's place is replaced by the copy, never written through.
    const fs::path outside = app.Home().root / "outside.txt";
    std::ofstream(outside) << "not the study's";
    fs::create_symlink(outside, Scen() / "boundary.txt");
    ASSERT_TRUE(Runs().PrepareScreeningPoints("SCEN1"));
    // The streamed operand is evaluated only when the expectation fails, that is when Texts() is
    // not empty, so indexing element 0 stays in range.
    EXPECT_TRUE(Texts().empty()) << Texts()[0];
    // Five entries is the closed square's vertex count, with the first vertex repeated.
    EXPECT_EQ(Runs().PointList().GetCount(), 5) << "the boundary stays for the run";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Scen() / "boundary.txt")));
    EXPECT_EQ(apx::run::testing::ReadFile(outside), "not the study's");

    // Rows from the bottom: the left column is the outside neighbour of each row's inside run.
    const double lattice[9][2] = {{-0.5, -0.5}, {0, -0.5},   {0.5, -0.5}, {-0.5, 0}, {0, 0},
                                  {0.5, 0},     {-0.5, 0.5}, {0, 0.5},    {0.5, 0.5}};
    std::vector<std::string> expected;
    for (int n = 0; n < 9; ++n)
        expected.push_back("PT_" + std::to_string(n) + "|" + LatLong(lattice[n][0], lattice[n][1]));
    EXPECT_EQ(Dump(app.StudyCopy() / "scr_pts.dbf"), expected);

    // Saving writes grid.dbf to disk, so the screening row can be checked in the stored table.
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    apx::engines::DbfTable grid;
    ASSERT_TRUE(grid.open(apx::engines::DbfTable::kRead, (Scen() / "grid.dbf").string()));
    int screens = 0;
    while (grid.next_record()) {
        // Only rows whose field 2 is 'A' are counted; exactly one such row is expected, named
        // SCREEN.
        if (grid.get_char(2) != 'A') continue;
        ++screens;
        EXPECT_EQ(grid.get_text(1), "SCREEN");
        EXPECT_EQ(grid.get_int(8), 1);
        EXPECT_EQ(grid.get_int(9), 1);
        EXPECT_EQ(grid.get_real(10), 85.0);
        EXPECT_EQ(grid.get_real(14), 24.0);
        EXPECT_EQ(grid.get_char(11), 'N');
    }
    EXPECT_EQ(screens, 1);
    grid.close();

    RunManager::RemoveScreeningGrid("SCEN1");
    EXPECT_FALSE(HasGridRow("SCREEN  "));
    // The second removal must also leave no message, which the Texts() check below covers.
    RunManager::RemoveScreeningGrid("SCEN1");  // a second time finds nothing to remove
    EXPECT_TRUE(Texts().empty()) << Texts()[0];
}

TEST_F(ScreeningRun, ScreeningScenarioRunsItsPointsThroughBothEngines) {
    Scenario().runType = apx::run::kAmbientScreening;
    UseSquareBoundary();
    // Shrinks the contour grid to the 2 x 2 points counted below, so the engines finish quickly.
    ASSERT_TRUE(apx::run::testing::ShrinkContourGrid());
    // The handler does nothing with the dialog it is given.
    script.OnDialog([](CDialog&) {});  // the wait for compute runs its course
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Texts().empty()) << Texts()[0];

    const fs::path caseFolder = Scen() / "CASE1";
    const fs::path pth = caseFolder / "flight.pth";
    // CONTOUR, STD1, POPULATN, LOCATION and the screening row; 2 x 2 + 49 + 2 x 2 + 2 x 2 + 1
    // points.
    const std::string info =
        Output("'" + std::string(APX_BIN_DIR) + "/pthinfo' '" + pth.string() + "'");
    // The trailing blank and newline in these search strings keep, for example, "= 5" from
    // matching "= 50".
    EXPECT_NE(info.find("numb_grid         = 5 "), std::string::npos) << info;
    EXPECT_NE(info.find("numb_scr_pts      = 9 "), std::string::npos) << info;
    EXPECT_NE(info.find("grid points: 62\n"), std::string::npos) << info;
    apx::engines::FlightPthReader reader;
    ASSERT_TRUE(reader.open(pth.string()));
    std::string dump;
    ASSERT_TRUE(apx::engines::dumpFlightPth(reader, true, dump));
    const size_t screen = dump.find("grid_id    = SCREEN");
    ASSERT_NE(screen, std::string::npos);
    // Compares exactly the 14 characters of "grid_type  = A" at the first grid_type line after the
    // SCREEN id, so the check reads the screening grid's own type.
    EXPECT_EQ(dump.compare(dump.find("grid_type  = ", screen), 14, "grid_type  = A"), 0);
    EXPECT_NE(dump.find("ta_thresh  = 85.0 dB", screen), std::string::npos);

    const std::vector<std::string> points = Dump(app.StudyCopy() / "scr_pts.dbf");
    const std::vector<std::string> noise = Dump(caseFolder / "scr_nois.dbf");
    ASSERT_EQ(noise.size(), points.size());
    // Noise rows must follow the points' order: each row's first field, the point's name, matches
    // the point at the same position.
    for (size_t n = 0; n < points.size(); ++n)
        EXPECT_EQ(noise[n].substr(0, noise[n].find('|')), points[n].substr(0, points[n].find('|')))
            << n;
    EXPECT_FALSE(HasGridRow("SCREEN  ")) << "the row lives for the run only";
    EXPECT_FALSE(apx::run::Trimmed(Scenario().lastRun).empty());
    EXPECT_EQ(Runs().PointList().GetCount(), 0);
}

// The cases run in order on one study copy, and each one builds on what the previous one left. The
// "copy that fails" case leaves a directory at the copy's place, and the next case removes it.
// Each case collects its own messages through a fresh Script.
TEST_F(ScreeningRun, PreparationRefusals) {
    Scenario().runType = apx::run::kAmbientScreening;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string message;
    };
    // The whole polygon lies about 250 nmi east of the origin, beyond the 200 nmi limit.
    const fs::path far = WriteBoundary({{250, 0}, {251, 0}, {251, 1}, {250, 0}}, "far.txt");
    const Case cases[] = {
        {"no boundary file set", [this] { Header().boundaryFile.Empty(); },
         "Please select the boundary file \nfrom Setup//File-Locations menu"},
        {"boundary file missing",
         [this] { Header().boundaryFile = (app.Home().root / "missing.txt").c_str(); },
         "Could not copy boundary file to scenario directory."},
        // The copy's place is taken: an older copy must not be read in its stead.
        {"copy that fails",
         [this] {
             UseSquareBoundary();
             // A directory with contents at the copy's destination makes the copy fail even though
             // the source file exists.
             fs::create_directories(Scen() / "boundary.txt" / "blocked");
         },
         "Could not copy boundary file to scenario directory."},
        {"boundary 250 nmi away",
         [this, far] {
             // Clearing the blocked place lets the copy succeed, so this case reaches the distance
             // rule.
             fs::remove_all(Scen() / "boundary.txt");
             Header().boundaryFile = far.c_str();
         },
         "The boundary is greater than 200 nautical miles from the study center."},
    };
    for (const Case& c : cases) {
        fwtest::Script one;
        c.arrange();
        EXPECT_FALSE(Runs().PrepareScreeningPoints("SCEN1")) << c.what;
        ASSERT_EQ(one.Messages().size(), 1u) << c.what;
        EXPECT_EQ(one.Messages()[0].text, c.message) << c.what;
        EXPECT_EQ(one.Messages()[0].caption, "ERROR") << c.what;
        EXPECT_EQ(Runs().PointList().GetCount(), 0) << c.what;
        EXPECT_FALSE(fs::exists(app.StudyCopy() / "scr_pts.dbf")) << c.what;
    }
    EXPECT_FALSE(HasGridRow("SCREEN  "));
}

// Two cases are refused with one ERROR message, even though Run() reports the scenario as started.
TEST_F(ScreeningRun, TwoCasesAreRefusedBeforeAnythingIsTouched) {
    Scenario().runType = apx::run::kAmbientScreening;
    UseSquareBoundary();
    ASSERT_NO_FATAL_FAILURE(casestest::AddScenarioCase("SCEN1", "CASE2"));
    ASSERT_EQ(Scenarios().GetScenarioCases("SCEN1").size(), 2u);

    ASSERT_TRUE(Run());
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Ambient Screening is not available for scenarios with more than one case.\n");
    EXPECT_EQ(script.Messages()[0].caption, "ERROR");
    // Neither the boundary copy, the point file nor a flight path may exist, so the refusal comes
    // before any of them is made.
    EXPECT_FALSE(fs::exists(Scen() / "boundary.txt"));
    EXPECT_FALSE(fs::exists(app.StudyCopy() / "scr_pts.dbf"));
    EXPECT_FALSE(fs::exists(Scen() / "CASE1" / "flight.pth")) << "no flight paths";
}

TEST_F(ScreeningRun, ABoundaryContourGridNeedsItsBoundaryFile) {
    // A contour grid of this kind cannot run until a boundary file is set and lies within 200 nmi.
    Scenario().contour = apx::run::kFixedWithBoundary;
    ASSERT_TRUE(Run());
    EXPECT_EQ(script.Texts(),
              (std::vector<std::string>{
                  "ERROR|Please select the boundary file \nfrom Setup//File-Locations menu"}));
    EXPECT_FALSE(fs::exists(Scen() / "CASE1" / "flight.pth"));

    // Three vertices about 250 nmi east; the refusal is checked on the newest message only.
    Header().boundaryFile = WriteBoundary({{250, 0}, {251, 0}, {250, 0}}, "far.txt").c_str();
    ASSERT_TRUE(Run());
    EXPECT_EQ(script.Texts().back(),
              "ERROR|The boundary is greater than 200 nautical miles from the study center.");
    EXPECT_FALSE(fs::exists(Scen() / "CASE1" / "flight.pth"));
}

// ---- Grid selection

TEST_F(ScreeningRun, AScenarioWithoutGridsIsRefusedAndNothingRuns) {
    apx::cases::CScenario& s = Scenario();
    s.gridSwitches = {0, 0, 1, 0, 0};  // 100-percent flights alone compute nothing
    s.contour = 0;
    ASSERT_TRUE(Run());
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(
        script.Messages()[0].text,
        "There are no grids selected to run in \"Run\\Run Options\" for scenario \"SCEN1\".\n"
        "At least one grid must be selected in order to run APX.\nScenario \"SCEN1\" did not run.");
    EXPECT_EQ(script.Messages()[0].caption, "ERROR");
    EXPECT_FALSE(fs::exists(Scen() / "CASE1" / "flight.pth")) << "no engine started";
    EXPECT_FALSE(Runs().IsRunning());

    // Ambient screening computes its own points; terrain without a folder is not its concern.
    s.runType = apx::run::kAmbientScreening;
    // Screening with terrain switched on and no grid selected still passes, and no message is
    // added to the one from the refused run.
    s.terrain = 1;
    EXPECT_EQ(Runs().CheckGridSelection(Selected().get()), 0);
    EXPECT_EQ(script.Messages().size(), 1u);
}

TEST_F(ScreeningRun, GridSelectionCases) {
    struct Case {
        const char* what;
        std::array<int, 5> switches;
        int contour;
        int terrain;
        int result;
        const char* text;  // "caption|text" of the one message, or null
    };
    const Case cases[] = {
        {"contours alone", {0, 0, 0, 0, 0}, 1, 0, 0, nullptr},
        {"fixed contours alone", {0, 0, 0, 0, 0}, apx::run::kFixedGrid, 0, 0, nullptr},
        {"location points alone", {0, 0, 0, 0, 1}, 0, 0, 0, nullptr},
        {"terrain without its folder",
         {1, 0, 0, 0, 0},
         0,
         1,
         -1,
         "APX 7.0|Please select the terrain directory \nfrom Setup//File-Locations menu"},
    };
    // The terrain folder is cleared once for all cases, so only the case that turns terrain on is
    // refused.
    Header().terrainDir.Empty();
    for (const Case& c : cases) {
        fwtest::Script one;
        apx::cases::CScenario& s = Scenario();
        s.gridSwitches = c.switches;
        s.contour = c.contour;
        s.terrain = c.terrain;
        // A result of 0 passes the selection; -1 refuses it after one message.
        EXPECT_EQ(Runs().CheckGridSelection(Selected().get()), c.result) << c.what;
        if (c.text == nullptr)
            EXPECT_TRUE(one.Messages().empty()) << c.what;
        else
            EXPECT_EQ(one.Texts(), std::vector<std::string>{c.text}) << c.what;
    }
    // A null selection has nothing to check and passes.
    EXPECT_EQ(Runs().CheckGridSelection(nullptr), 0);
}

// ---- Ambient coverage

class AmbientCoverage : public ScreeningRun {
protected:
    // Audibility with every grid switched off. Each test switches on only the grid whose coverage
    // it checks, and writes the ambient file the header now names.
    void SetUp() override {
        ScreeningRun::SetUp();
        apx::cases::CScenario& s = Scenario();
        s.runType = 2;  // audibility
        s.gridSwitches = {0, 0, 0, 0, 0};
        s.contour = 0;
        Header().ambientDir = (app.Home().root / "ambient.bin").c_str();
    }
    // An ambient grid whose origin corner lies at (x, y) nmi, of cells of `cell` degrees.
    void WriteAmbient(double x, double y, double cell, int columns, int rows) {
        // Layout written: corner latitude and longitude, cell size in degrees (all f64), columns
        // and rows (i32), then 16 zero bytes. With a cell of 0.01 and 200 cells, the file spans
        // two degrees in each direction from the corner.
        double lat = 0, lon = 0;
        apx::core::StudyMap().XYToLatLong(x, y, &lat, &lon, false);
        std::string bytes;
        apx::engines::FieldWriter out(bytes);
        out.f64(lat);
        out.f64(lon);
        out.f64(cell);
        out.i32(columns);
        out.i32(rows);
        bytes += std::string(16, '\0');  // levels, not read by the check
        std::ofstream(Header().ambientDir.str(), std::ios::binary) << bytes;
    }
    int Check() { return Runs().CheckAmbientCoverage(Selected().get()); }
    std::string Point(const char* format, double lat, double lon) {
        double x = 0, y = 0;
        apx::core::StudyMap().LatLongToXY(lat, lon, &x, &y, false);
        char text[200];
        // The values are cast to float before formatting so the text matches the message's own
        // rounding.
        std::snprintf(text, sizeof text, format, static_cast<float>(x), static_cast<float>(y));
        return text;
    }
};

TEST_F(AmbientCoverage, ALocationPointWestOfTheGridIsNamed) {
    Scenario().gridSwitches[4] = 1;
    // From 4 nmi west and south, two degrees each way: HOSP01 (-98.565033) lies west of it.
    WriteAmbient(-2.5, -4, 0.01, 200, 200);
    EXPECT_EQ(Check(), -1);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              Point("The binary ambient file does not cover the location point at  %f, %f nmi",
                    39.725, -98.565033) +
                  "\nCould not run Audibility for the specified location points.");

    // Covered from 4 nmi west: the location points pass.
    WriteAmbient(-4, -4, 0.01, 200, 200);
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(script.Messages().size(), 1u);

    // Without the LOCATION row the scenario has no location points to test.
    WriteAmbient(-2.5, -4, 0.01, 200, 200);
    // Deleting the LOCATION row leaves the location switch on but with no points to test, so the
    // uncovering file passes.
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
    ASSERT_TRUE(Grids().GetRecords(nullptr, rows, "LOCATION"));
    CAPXDoc::Records location{rows[0].get()};
    ASSERT_EQ(Grids().DeleteRecords(nullptr, location, TRUE, TRUE), 0u);
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(script.Messages().size(), 1u);
}

TEST_F(AmbientCoverage, AStandardGridIsTestedAtItsTurnedPoints) {
    Scenario().gridSwitches[0] = 1;
    // STD1: origin (-3, -3), 1 nmi, 7 x 7. Unturned it lies within x >= -3.4; turned by 30
    // degrees its point (0, 1) lies at (-3.5, -2.133975).
    WriteAmbient(-3.4, -3.6, 0.01, 200, 200);
    EXPECT_EQ(Check(), 0);
    auto* std1 = dynamic_cast<const apx::cases::CGrid*>(Grids().FindRecord("STD1    "));
    ASSERT_NE(std1, nullptr);
    // The angle is changed only on the in-memory record, which the check reads. Turning the point
    // (0, 1) by 30 degrees about the origin (-3, -3) gives (-3 - sin 30, -3 + cos 30) = (-3.5,
    // -2.133975). That lies west of the file's edge at -3.4.
    const_cast<apx::cases::CGrid*>(std1)->angle = 30.0f;
    EXPECT_EQ(Check(), -1);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "The binary ambient file does not cover the standard grid point at -3.500000, "
              "-2.133975 nmi.\n"
              "Could not run Audibility for the specified standard grid points.");
}

TEST_F(AmbientCoverage, TheContourGridMustLieWhollyInside) {
    Scenario().contour = 1;  // CONTOUR: (-8, -8), 16 x 16 nmi
    const std::string message =
        "The binary ambient file does not completely cover the contour grid area.\n"
        "Could not run Audibility for the specified contour grid.";
    // Covers the contour grid's latitudes but ends 1 nmi short of its east side.
    double lat0 = 0, lon0 = 0, latEast = 0, lonEast = 0;
    apx::core::StudyMap().XYToLatLong(-9, -9, &lat0, &lon0, false);
    apx::core::StudyMap().XYToLatLong(7, -9, &latEast, &lonEast, false);
    // The column count spans the longitudes from x = -9 to x = 7, truncated down, so the file ends
    // at or just short of 7 nmi. The contour's east side is at 8. Its 400 rows of 0.001 degree
    // cover 0.4 degree of latitude, which is enough north-south.
    WriteAmbient(-9, -9, 0.001, static_cast<int>((lonEast - lon0) / 0.001), 400);
    EXPECT_EQ(Check(), -1);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, message);

    // Cells of 0.01 degree from (-9, -9) reach well past the contour grid's (8, 8) corner.
    WriteAmbient(-9, -9, 0.01, 200, 200);
    EXPECT_EQ(Check(), 0);
    // Contours on without a CONTOUR row: nothing to cover, refused all the same.
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
    ASSERT_TRUE(Grids().GetRecords(nullptr, rows, "CONTOUR "));
    CAPXDoc::Records contour{rows[0].get()};
    ASSERT_EQ(Grids().DeleteRecords(nullptr, contour, TRUE, TRUE), 0u);
    // With contours switched on and no CONTOUR row, the check refuses with the same message, the
    // second one collected.
    EXPECT_EQ(Check(), -1);
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(script.Messages()[1].text, message);
}

TEST_F(AmbientCoverage, AnAmbientFileThatCannotServe) {
    const std::string invalid =
        "The selected ambient.bin file is not valid.\nPlease check the format of the file. "
        "Scenario 'SCEN1' did not run.\n";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string text;
    };
    const Case cases[] = {
        {"missing", [this] { fs::remove(Header().ambientDir.str()); },
         "Cannot read the selected ambient.bin file."},
        {"20 bytes",
         [this] {
             // Twenty bytes cannot hold the 32-byte header that WriteAmbient writes before its
             // levels.
             std::ofstream(Header().ambientDir.str(), std::ios::binary) << std::string(20, '\1');
         },
         invalid},
        // Its far corner lies 30 degrees away, beyond what the study map places.
        {"beyond the map", [this] { WriteAmbient(0, 0, 1.0, 30, 30); }, invalid},
    };
    for (const Case& c : cases) {
        fwtest::Script one;
        c.arrange();
        EXPECT_EQ(Check(), -1) << c.what;
        ASSERT_EQ(one.Messages().size(), 1u) << c.what;
        EXPECT_EQ(one.Messages()[0].text, c.text) << c.what;
    }
    // Only audibility scenarios are tested against the file.
    Scenario().runType = 0;
    fs::remove(Header().ambientDir.str());
    EXPECT_EQ(Check(), 0);
    EXPECT_TRUE(script.Messages().empty());
}

}  // namespace
