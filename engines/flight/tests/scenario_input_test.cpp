// Cases, the scenario's run options, metrics, receiver points and grids, and the checks
// that they fit together.
#include <gtest/gtest.h>

#include <numbers>

#include "engines/flight/phases.h"
#include "engines/flight/tests/input_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {
// The field layout of scenario.dbf, written as NAME:TYPE:WIDTH[:DECIMALS]. scenarioRow must
// produce the fields in exactly this order.
const char* kScenarioLayout =
    "SCENARIO:C:40 DESCRIP:C:80 CREATED:C:15 RUN_TYPE:C:1 FAMILY:C:1 METRIC:C:6 CONTOUR:C:1 "
    "DO_STD:C:1 DO_DTL:C:1 DO_100:C:1 DO_POP:C:1 DO_LOC:C:1 REFINE:N:2 TOLERANCE:N:5:2 "
    "LOW_CUT:N:6:1 HIGH_CUT:N:6:1 LAST_RUN:C:15 DURATION:C:10 TERRAIN:C:1 GROUND:C:1 "
    "M_DNL:C:1 M_CNEL:C:1 M_LAEQ:C:1 M_LAEQD:C:1 M_LAEQN:C:1 M_SEL:C:1 M_LAMAX:C:1 "
    "M_TALA:C:1 M_NEF:C:1 M_WECPNL:C:1 M_EPNL:C:1 M_PNLTM:C:1 M_TAPNL:C:1 M_CEXP:C:1 "
    "M_LCMAX:C:1 M_TALC:C:1 FILL_ELEV:N:5 RECURSIVE:C:1 BANK:C:1 REFINE_SW:C:1 SPACING:N:7:1";
const char* kGridLayout =
    "GRID:C:8 TYPE:C:1 X:N:9:4 Y:N:9:4 ANGLE:N:5:1 DIST_I:N:8:4 DIST_J:N:8:4 NUM_I:N:3 "
    "NUM_J:N:3 THRESH:N:5:1 RELATIVE:C:1 DELTA:N:5:1 PERCENT:C:1 REF_TIME:N:5:2";
const char* kMetricLayout =
    "METRIC:C:6 T:C:1 F:C:1 W_DAY:N:6:2 W_EVE:N:6:2 W_NGT:N:6:2 TEN_LOG:N:5:2";
// Population points are given by latitude and longitude, and the tests read them back in study
// coordinates.
const char* kPopLayout =
    "POINT:C:15 LATITUDE:N:10:6 LONGITUDE:N:11:6 POPULATION:N:5 AREA:N:8:3 LAND_USE:C:3";

// Scenario fields that the tests vary. Designated initializers override only the fields named, so
// {.terrain = "Y"} keeps every other default.
struct ScenarioOptions {
    std::string name = "SCEN1";
    std::string runType = "S";
    std::string metric = "DNL";
    std::string contour = "N";
    std::string grids = "YNNNN";  // standard, detailed, 100 percent, population, location
    std::string terrain = "N";
    std::string ground = "S";
    // One character for each M_ field in layout order, DNL through TALC: 16 in all.
    std::string switches = "YNNNNNNNNNNNNNNN";
};

// Fixed fields fill the rest: family A, refinement 8, tolerance 0.25, cut-offs 55 and 85, empty
// last-run and duration, then a fill elevation of -20, recursive N, bank Y, refine switch Y and
// spacing 1000.
std::string scenarioRow(const ScenarioOptions& o) {
    std::string row = o.name + "|Test|01-Jan-24 00:00|" + o.runType + "|A|" + o.metric + "|" +
                      o.contour;
    for (char g : o.grids) row += std::string("|") + g;
    row += "|8|0.25|55.0|85.0|||" + o.terrain + "|" + o.ground;
    for (char s : o.switches) row += std::string("|") + s;
    return row + "|-20|N|Y|Y|1000.0";
}

// A study with CASE1 and CASE2, both in case.dbf, and the scenario folder SCEN1.
StudyFolder scenarioStudy(const ScenarioOptions& options) {
    // The name case1 is written in lower case, and the tests expect it to match CASE1. The OTHER
    // rows in both tables are decoys the lookups must skip.
    StudyFolder folder({"CASE1", "CASE2", "SCEN1"});
    writeTable(folder.dir / "case.dbf", kCaseLayout,
               {"OTHER|x||1|1|N|1|1", "case1|Hot day|01-Jan-24|95.5|29.5|Y|40.0|12.0",
                "CASE2|Cold day||20|30.1|N|80|0"});
    writeTable(folder.dir / "scenario.dbf", kScenarioLayout,
               {scenarioRow({.name = "OTHER"}), scenarioRow(options)});
    return folder;
}
// The run is set up and has read its cases and scenario.
::testing::AssertionResult casesAndScenarioRead(InputRun& run) {
    // Reports the console output when setup fails, so the cause shows up in the test log.
    if (!run.ready()) return ::testing::AssertionFailure() << run.console();
    if (!readCasesAndScenario(run.global, run.study()))
        return ::testing::AssertionFailure() << "the cases and scenario were not read";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(ScenarioInput, CasesTakeTheirRecordsAndTheScenariosOptions) {
    ScenarioOptions options;
    // The scenario row is named scen1 while the run asks for SCEN1.
    options.name = "scen1";  // matched ignoring case
    options.runType = "C";
    options.metric = "SCREEN";
    options.contour = "B";
    options.grids = "YYNYN";
    options.switches = "NNNNNYNNNNYNNNNN";  // SEL and EPNL
    StudyFolder folder = scenarioStudy(options);
    // Mode F takes the scenario folder and then the cases to run.
    InputRun run(folder.dir, {"F", "SCEN1", "CASE1", "CASE2"});
    ASSERT_TRUE(casesAndScenarioRead(run));
    Study& s = run.study();
    readMetrics(run.global, s);
    const Case& c = *s.cases.find("CASE1/");
    EXPECT_EQ(c.text1, "Hot day");
    EXPECT_EQ(c.temperature, 95.5);
    EXPECT_EQ(c.pressure, 29.5);
    EXPECT_EQ(c.modifyNpd, 'Y');
    EXPECT_EQ(c.humidity, 40.0);
    EXPECT_EQ(c.headwind, 12.0);
    EXPECT_TRUE(c.active);
    // A scenario run type of C gives the case run type 'S' and turns on ambient screening.
    EXPECT_EQ(c.runType, 'S');
    EXPECT_TRUE(c.ambientScreening);
    EXPECT_EQ(c.contourOption, 'B');
    EXPECT_TRUE(c.standardGrids && c.detailedGrids && c.populationPoints);
    EXPECT_FALSE(c.hundredPercent || c.locationPoints);
    EXPECT_EQ(c.refinement, 8);
    EXPECT_EQ(c.nodataElevation, -20);
    // Bank and grid-spacing switch come from the fixed Y fields of scenarioRow, and the spacing
    // from its 1000.0.
    EXPECT_TRUE(c.bankAngle && c.gridSpacingSwitch);
    EXPECT_EQ(c.fixedGridSpacing, 1000.0);
    // SCREEN is the fixed time-above metric TAUD.
    ASSERT_NE(c.metric, nullptr);
    EXPECT_EQ(c.metric->key, "TAUD");
    EXPECT_EQ(c.metric->type, 'T');
    // The metric SCREEN comes out as TAUD with weights 1,1,1.
    EXPECT_EQ(c.metric->weights, (std::array<double, 3>{1, 1, 1}));
    EXPECT_TRUE(c.needsTimeAbove);
    // SEL and EPNL switch on the A-weighted and the perceived families.
    EXPECT_EQ(c.weightings, (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(s.cases.find("CASE2/")->temperature, 20.0);
    // A complete read of both cases must give no message at all.
    EXPECT_TRUE(messageLines(run.finish()).empty());
}

TEST(ScenarioInput, WithoutAUsableScenarioModeFStops) {
    struct {
        ScenarioOptions options;
        std::vector<std::string> lines;
    } rows[] = {
        {{.name = "ELSEWHERE"},
         {"w  Cannot find scenario {CASE1}", "w  Cannot find scenario {CASE2}",
          "E> Need a valid scenario to continue reading input data"}},
        {{.terrain = "Y"},
         {"E> A directory containing terrain files is required for scenario CASE1",
          "E> A directory containing terrain files is required for scenario CASE2",
          "E> Need a valid scenario to continue reading input data"}},
        {{.ground = "F"},
         {"E> A ground resistivity file is required for scenario CASE1",
          "E> A ground resistivity file is required for scenario CASE2",
          "E> Need a valid scenario to continue reading input data"}},
    };
    // Each row builds a fresh study with one bad scenario field and expects the same final error
    // after the per-case lines.
    for (auto& r : rows) {
        StudyFolder folder = scenarioStudy(r.options);
        InputRun run(folder.dir, {"F", "SCEN1", "CASE1", "CASE2"});
        ASSERT_TRUE(run.ready()) << run.console();
        EXPECT_FALSE(readCasesAndScenario(run.global, run.study()));
        for (std::string& line : r.lines)
            for (const char* name : {"CASE1", "CASE2"})
                if (auto at = line.find(std::string("{") + name + "}"); at != std::string::npos)
                    line.replace(at, 7, folder.path() + name + "/");
        EXPECT_EQ(messageLines(run.finish()), r.lines);
    }

    // Without case.dbf no case can be read.
    StudyFolder bare({"CASE1"});
    // Mode O names a case only, so a missing case.dbf is the single error.
    InputRun run(bare.dir, {"O", "CASE1"});
    EXPECT_FALSE(readCasesAndScenario(run.global, run.study()));
    EXPECT_EQ(messageLines(run.finish()),
              std::vector<std::string>{"E> Cannot open file " + bare.path() + "case.dbf"});
}

TEST(ScenarioInput, ModesOAndPNeedNoScenario) {
    for (const char* mode : {"O", "P"}) {
        StudyFolder folder = scenarioStudy({});
        std::vector<std::string> words = {mode, "CASE1"};
        // Mode P takes three extra words after the case.
        if (std::string(mode) == "P") words.insert(words.end(), {"JETLG1", "D", "09"});
        InputRun run(folder.dir, words);
        ASSERT_TRUE(run.ready()) << run.console();
        EXPECT_TRUE(readCasesAndScenario(run.global, run.study()));
        EXPECT_TRUE(run.firstCase().active);
        // P without grid.dbf in the case folder says nothing; O reports it.
        readGrids(run.global, run.study());
        const auto lines = messageLines(run.finish());
        if (std::string(mode) == "P")
            EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
        else
            EXPECT_EQ(lines, std::vector<std::string>{"E> Cannot open file " + folder.path() +
                                                      "CASE1/grid.dbf"});
    }
}

TEST(ScenarioInput, StudyMetricsOverrideAndStandardOrderLeads) {
    ScenarioOptions options;
    // ZZZ has no standard definition and no metric.dbf row, so the case gets no metric.
    options.metric = "ZZZ";  // named by the scenario only
    StudyFolder folder = scenarioStudy(options);
    writeTable(folder.dir / "metric.dbf", kMetricLayout,
               {"MYMET|E|A|1|2|3|40", "DNL|E|A|1|5|10|49.37", "AAA|M|C|1|1|1|0"});
    InputRun run(folder.dir, {"F", "SCEN1", "CASE1"});
    ASSERT_TRUE(run.ready()) << run.console();
    Study& s = run.study();
    ASSERT_TRUE(readCasesAndScenario(run.global, s));
    readMetrics(run.global, s);
    std::vector<std::string> order;
    for (const Metric& m : s.metrics) order.push_back(m.key);
    // The 16 standard metrics keep their switch order, and the study-only metrics follow. AAA
    // comes before MYMET although it is written later.
    EXPECT_EQ(order, (std::vector<std::string>{"DNL", "CNEL", "LAEQ", "LAEQD", "LAEQN", "SEL",
                                               "LAMAX", "TALA", "NEF", "WECPNL", "EPNL", "PNLTM",
                                               "TAPNL", "CEXP", "LCMAX", "TALC", "AAA", "MYMET"}));
    // The weights of the overridden DNL come from the study's row, and TEN_LOG becomes the time
    // constant.
    EXPECT_EQ(s.metrics.first()->weights, (std::array<double, 3>{1, 5, 10}));
    EXPECT_EQ(s.metrics.find("MYMET")->timeConstant, 40.0);
    EXPECT_EQ(run.firstCase().metric, nullptr);
    EXPECT_EQ(messageLines(run.finish()),
              std::vector<std::string>{"E> Cannot find a record for noise metric ZZZ"});
}

TEST(ScenarioInput, GridsMustFitTheRunOptions) {
    struct {
        ScenarioOptions options;
        std::vector<std::string> grids;
        std::vector<std::string> lines;
    } rows[] = {
        {{.contour = "Y"},
         {"C1|C|-8|-8|0|16|16|2|2|85|N|0|N|24", "C2|C|-8|-8|0|16|16|2|2|85|N|0|N|24",
          "S1|S|-3|-3|0|1|1|7|7|85|N|0|N|24"},
         {"E> Need exactly one Contour grid for scenario SCEN1"}},
        {{.grids = "NYNYY"},
         {"S1|S|-3|-3|0|1|1|7|7|85|N|0|N|24"},
         {"E> Need at least one Detailed grid for scenario SCEN1",
          "E> Need exactly one Population grid for scenario SCEN1",
          "E> Need exactly one Location grid for scenario SCEN1",
          "E> Need at least one Population Point defined to run scenario SCEN1",
          "E> Need at least one Location Point defined to run scenario SCEN1"}},
        {{.metric = "TALA"},
         {"S1|S|-3|-3|0|1|1|7|7|85|Y|3|N|24", "S2|S|-3|-3|0|1|1|7|7|85|Y|3|N|24"},
         {"E> An ambient noise file is required for for grid S1 in scenario SCEN1"}},
        {{}, {}, {"E> There are no grids defined for scenario SCEN1",
                  "E> Need at least one Standard grid for scenario SCEN1"}},
    };
    for (auto& r : rows) {
        StudyFolder folder = scenarioStudy(r.options);
        writeTable(folder.dir / "SCEN1" / "grid.dbf", kGridLayout, r.grids);
        // The point tables are present but empty, so only the "at least one point" checks can
        // fail. These tables never produce an open error.
        writeTable(folder.dir / "pop_pts.dbf", kPopLayout, {});
        writeTable(folder.dir / "loc_pts.dbf", "POINT:C:6 CATEGORY:C:1 LATITUDE:N:10:6 "
                                               "LONGITUDE:N:11:6 HEIGHT:N:5", {});
        InputRun run(folder.dir, {"F", "SCEN1", "CASE1", "CASE2"});
        ASSERT_TRUE(casesAndScenarioRead(run));
        Study& s = run.study();
        readMetrics(run.global, s);
        readPopulationPoints(run.global, s);
        readLocationPoints(run.global, s);
        readGrids(run.global, s);
        EXPECT_EQ(messageLines(run.finish()), r.lines) << r.grids.size();
    }
}

TEST(ScenarioInput, GridFieldsAndPointsInStudyCoordinates) {
    ScenarioOptions options;
    options.grids = "YNNYN";
    StudyFolder folder = scenarioStudy(options);
    writeTable(folder.dir / "SCEN1" / "grid.dbf", kGridLayout,
               {"STD1|S|-3.5|-2|30|1.5|0.5|7|9|85|Y|3|Y|12", "POP|P|0|0|0|1|1|1|1|0|N|0|N|24",
                "DTL|D|0|0|0|1|1|1|1|0|N|0|N|24"});
    StudyFolder noPoints = scenarioStudy(options);
    // The second study has the same grids but no pop_pts.dbf.
    fs::copy(folder.dir / "SCEN1" / "grid.dbf", noPoints.dir / "SCEN1" / "grid.dbf");
    const StudyHeader header;
    // The study origin is kept in radians, and the point table wants degrees.
    const double lat = header.latRad * 180.0 / std::numbers::pi;
    const double lon = header.lonRad * 180.0 / std::numbers::pi;
    writeTable(folder.dir / "pop_pts.dbf", kPopLayout,
               {"TOWN|" + std::to_string(lat) + "|" + std::to_string(lon) + "|5200|6.5|RES",
                "NORTH|" + std::to_string(lat + 1.0 / 60.0) + "|" + std::to_string(lon) + "|10|1|AGR"});
    InputRun run(folder.dir, {"F", "SCEN1", "CASE1", "CASE2"});
    ASSERT_TRUE(casesAndScenarioRead(run));
    Study& s = run.study();
    readPopulationPoints(run.global, s);
    readGrids(run.global, s);
    ASSERT_EQ(s.populationPoints.size(), 2u);
    const PopulationPoint& town = s.populationPoints[0];
    EXPECT_NEAR(town.position.x, 0.0, 1e-4);
    EXPECT_NEAR(town.position.y, 0.0, 1e-4);
    EXPECT_EQ(town.population, 5200);
    EXPECT_EQ(town.area, 6.5);
    EXPECT_EQ(town.landUse, "RES");
    // One minute north of the origin lands at about y = 1.
    EXPECT_NEAR(s.populationPoints[1].position.y, 1.0, 0.01);  // a minute of latitude
    for (const char* name : {"CASE1/", "CASE2/"}) {
        const Case& c = *s.cases.find(name);
        ASSERT_EQ(c.grids.size(), 2u) << name;  // no detailed grids asked for
        const Grid& std1 = *c.grids.find("STD1");
        EXPECT_EQ(std1.type, 'S');
        // Each case holds its own grids, and owner points back to the case that holds them.
        EXPECT_EQ(std1.owner, &c);
        EXPECT_EQ(std1.origin.x, -3.5);
        EXPECT_EQ(std1.angle, 30.0);
        EXPECT_EQ(std1.spacingI, 1.5);
        EXPECT_EQ(std1.countJ, 9);
        EXPECT_TRUE(std1.ambient && std1.percent);
        EXPECT_EQ(std1.ambientDelta, 3.0);
        EXPECT_EQ(std1.referenceTime, 12.0);
    }
    EXPECT_TRUE(messageLines(run.finish()).empty());

    // Each case that needs the missing point table says so.
    InputRun missing(noPoints.dir, {"F", "SCEN1", "CASE1", "CASE2"});
    ASSERT_TRUE(readCasesAndScenario(missing.global, missing.study()));
    readPopulationPoints(missing.global, missing.study());
    const std::string path = noPoints.path() + "pop_pts.dbf";
    // The open error is repeated for each case that asks for population points, each time followed
    // by the name of that case.
    EXPECT_EQ(messageLines(missing.finish()),
              (std::vector<std::string>{"E> Cannot open file " + path,
                                        "E> -- this file is used in case CASE1",
                                        "E> Cannot open file " + path,
                                        "E> -- this file is used in case CASE2"}));
}

// The screening row carries the parameters of the screening points: a screening scenario's
// cases take it, a single-metric scenario's do not.
TEST(ScenarioInput, ScreeningRowGoesToScreeningCasesOnly) {
    // The same grid table is read under a screening run type (C) and a single-metric one (S).
    for (const char* runType : {"C", "S"}) {
        ScenarioOptions options;
        options.runType = runType;
        StudyFolder folder = scenarioStudy(options);
        writeTable(folder.dir / "SCEN1" / "grid.dbf", kGridLayout,
                   {"STD1|S|-3|-3|0|1|1|7|7|85|N|0|N|24", "SCREEN|A|0|0|0|0|0|1|1|72.5|Y|4.5|Y|12.5"});
        InputRun run(folder.dir, {"F", "SCEN1", "CASE1"});
        ASSERT_TRUE(run.ready()) << run.console();
        Study& s = run.study();
        ASSERT_TRUE(readCasesAndScenario(run.global, s));
        readGrids(run.global, s);
        const Case& c = *s.cases.find("CASE1/");
        const Grid* screen = c.grids.find("SCREEN");
        if (std::string(runType) == "S") {
            EXPECT_EQ(screen, nullptr);
            continue;
        }
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->type, 'A');
        EXPECT_EQ(screen->countI * screen->countJ, 1);
        EXPECT_EQ(screen->timeAboveThreshold, 72.5);
        EXPECT_TRUE(screen->ambient && screen->percent);
        EXPECT_EQ(screen->ambientDelta, 4.5);
        EXPECT_EQ(screen->referenceTime, 12.5);
    }
}
