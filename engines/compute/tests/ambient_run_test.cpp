// Ambient data through runs of the built program: time above a threshold relative to the
// ambient map, the map's messages and files, the dose metric's period, a receiver outside
// the dose metric's ambient grid, the time-audible metric against its ambient file, and the
// research options' detection metric against the ambient spectrum its grid cell selects.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engines/common/exit_codes.h"
#include "engines/common/pth_fields.h"
#include "engines/compute/ambient_map.h"
#include "engines/compute/tests/ambient_files.h"
#include "engines/compute/tests/flyover_case.h"
#include "engines/compute/tests/test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute::testing;
using apx::engines::exitByte;

namespace {

constexpr int kTalaField = 17;
// The flyover's minutes above 65 dB below its path (the time-above tests' hand value).
constexpr double kMinutesAbove65 = 1.092934;

// Three rows of three cells of 0.01 degrees about the flyover's airport (38.123456 N,
// 77.654321 W); the receivers near (0, 0) read the cells of the first two rows only.
std::string mapText(const std::string& rows) {
    return "ncols 3\nnrows 3\nxllcorner -77.67\nyllcorner 38.11\ncellsize 0.01\n"
           "nodata_value -9999\n" +
           rows;
}
const std::string kThreeDigitRows = "500 500 500\n500 500 500\n510 500 500\n";

// TALA as the run metric over a threshold 15 dB above the ambient map in every grid and
// point set; a location point 60 nautical miles north lies outside the map.
pthtest::PthFile relativeTimeAboveCase(const fs::path& ambientFile) {
    pthtest::PthFile f = timeAboveFlyoverCase();
    f.header.ambient_file = ambientFile.string();
    for (const char type : {'A', 'P', 'L'})
        f.grids.push_back({std::string("PT") + type, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 0});
    for (auto& g : f.grids) {
        g.do_ambient = 1;
        g.delta_amb = 15;
    }
    f.locPoints.push_back({"OUT", 0, 60 * 6076.12f, 0});
    return f;
}

// A case folder two levels below a study folder that holds the user's input files.
struct StudyCase {
    fs::path study = freshFolder() / "study";
    fs::path caseFolder = study / "SCEN1" / "CASE1";
    StudyCase() { fs::create_directories(caseFolder); }
};

// The same case with DNL as the run metric and TALA switched on beside it.
pthtest::PthFile besideDnl(pthtest::PthFile f) {
    auto& h = f.header;
    h.metric_id = "DNL";
    h.metric_type = 'E';
    h.metric_weight = {1, 1, 10};
    h.metric_time = 49.37f;
    return f;
}

}  // namespace

TEST(AmbientRun, RelativeTimeAboveWithoutTheMapEnds35WithItsLine) {
    // Also when the time-above metric only stands beside another run metric: never the
    // whole period.
    for (const bool runMetric : {true, false}) {
        SCOPED_TRACE(runMetric);
        const StudyCase s;
        const auto f = relativeTimeAboveCase(s.study / "missing.txt");
        EXPECT_EQ(runCompute(writeCase(runMetric ? f : besideDnl(f), s.caseFolder)), exitByte(35));
        EXPECT_EQ(readFile(s.caseFolder / "ambient_error.txt"),
                  " Time Above metric requires ambient file when using Relative Threshold.\n");
    }
}

// TALA beside a DNL run metric counts the minutes above the map's threshold that the TALA
// run counts, not the whole period; the dose metric keeps its ambient grid's threshold.
TEST(AmbientRun, TimeAboveBesideAnotherRunMetricFollowsTheMap) {
    const auto rowsOfRun = [](pthtest::PthFile f, const std::string& rows = kThreeDigitRows) {
        const StudyCase s;
        const fs::path map = s.study / "ambient.txt";
        writeFile(map, mapText(rows));
        f.header.ambient_file = map.string();
        EXPECT_EQ(runCompute(writeCase(f, s.caseFolder)), 36);
        return rowsOf(s.caseFolder / "grid_std.dbf");
    };
    const auto talaRun = rowsOfRun(relativeTimeAboveCase(""));
    const auto dnlRun = rowsOfRun(besideDnl(relativeTimeAboveCase("")));
    ASSERT_EQ(talaRun.size(), 7u);
    ASSERT_EQ(dnlRun.size(), 7u);
    for (std::size_t k = 0; k < talaRun.size(); ++k)
        EXPECT_EQ(number(dnlRun[k], kTalaField), number(talaRun[k], kTalaField)) << k;
    EXPECT_NEAR(number(dnlRun[3], kTalaField), kMinutesAbove65, kStoredLevel);
    EXPECT_NEAR(number(dnlRun[3], kRunMetricField), kHandDnl, 0.006);

    // The dose metric keeps the threshold of its ambient grid, the nearest cell: 50 dB and
    // 15 above over its 12 hours, where the map's bilinear level beside it is 56.28 dB. A
    // thousand times the events lift the dose above 0; TALA, in percent of the 12 hours,
    // counts less than above 65 dB and far from the whole period.
    pthtest::PthFile dose = relativeTimeAboveCase("");
    dose.header.metric_id = "DDOSE";
    dose.header.metric_type = 'E';
    for (auto& op : dose.operations)
        for (float& count : op.op.numb_ops) count *= 1000;
    dose.grids.resize(1);
    dose.clearPoints();
    const auto doseRun = rowsOfRun(dose, "600 600 600\n600 600 500\n600 600 600\n");
    ASSERT_EQ(doseRun.size(), 6u);
    EXPECT_NEAR(number(doseRun[3], kRunMetricField),
                kHandSel + 30 - 65 - 10 * std::log10(12 * 3600.0), kStoredLevel);
    const double talaPercent = number(doseRun[3], kTalaField);
    EXPECT_GT(talaPercent, 1);
    EXPECT_LT(talaPercent, kMinutesAbove65 * 1000 / 720 * 100 - 1);
}

TEST(AmbientRun, ThresholdFollowsTheMapAndTheMapListsItsValues) {
    const StudyCase s;
    const fs::path map = s.study / "ambient.txt";
    writeFile(map, mapText(kThreeDigitRows));
    ASSERT_EQ(runCompute(writeCase(relativeTimeAboveCase(map), s.caseFolder)), 36);
    EXPECT_EQ(readFile(s.caseFolder / "ambient_values.txt"),
              "Unique ambient values found in " + map.string() +
                  ".\n\n 1 - 500\n 2 - 510\n\nThis file may be useful in diagnosing unexpected "
                  "results using ambient data files.\n");
    EXPECT_EQ(readFile(s.caseFolder / "ambient_error.txt"), "");
    // 50 dB of ambient and 15 above: the minutes above 65 dB, in grids and point sets.
    const auto rows = rowsOf(s.caseFolder / "grid_std.dbf");
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_NEAR(number(rows[3], kTalaField), kMinutesAbove65, kStoredLevel);
    EXPECT_NEAR(number(rows[6], kRunMetricField), kMinutesAbove65, kStoredLevel);
    EXPECT_NEAR(number(rowsOf(s.caseFolder / "pop_nois.dbf").at(0), 2), kMinutesAbove65,
                kStoredLevel);
    // Outside the map every time-above value is marked.
    const auto locations = rowsOf(s.caseFolder / "loc_nois.dbf");
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_NEAR(number(locations[0], 2), kMinutesAbove65, kStoredLevel);
    EXPECT_EQ(locations[1][0], "OUT");
    EXPECT_DOUBLE_EQ(number(locations[1], 2), -99);
}

TEST(AmbientRun, TwoDigitMapIsConvertedWithoutTouchingTheUsersFile) {
    const StudyCase s;
    const fs::path map = s.study / "ambient.txt";
    const std::string original = mapText("50 50 50\n50 50 50\n51 50 50\n");
    writeFile(map, original);
    const auto lastWrite = fs::last_write_time(map);
    ASSERT_EQ(runCompute(writeCase(relativeTimeAboveCase(map), s.caseFolder)), 36);
    EXPECT_EQ(readFile(map), original);
    EXPECT_EQ(fs::last_write_time(map), lastWrite);
    EXPECT_EQ(std::distance(fs::directory_iterator(s.study), fs::directory_iterator()), 2)
        << "only the map and the scenario folder";
    const fs::path copy = s.caseFolder / "ambient.txt_3digit";
    EXPECT_NE(readFile(copy).find("500 500 500 \n500 500 500 \n510 500 500 \n"), std::string::npos);
    EXPECT_NE(readFile(s.caseFolder / "ambient_error.txt").find(copy.string()), std::string::npos);
    // The converted values are the map's tenths of dB: the same threshold as above.
    EXPECT_NEAR(number(rowsOf(s.caseFolder / "grid_std.dbf").at(3), kTalaField), kMinutesAbove65,
                kStoredLevel);
}

namespace {

// DDOSE as the run metric (the SEL family) over one receiver below the flyover's path.
pthtest::PthFile doseCase(char doAmbient, char doPercent, float refTime) {
    pthtest::PthFile f = flyoverCase();
    auto& h = f.header;
    pthtest::setMetric(h, "DDOSE", 'E');
    f.grids = {{"G1", 'S', 0, 0, 0, 1000, 1000, 1, 1, 40, doAmbient, 5, doPercent, refTime, 1}};
    h.do_detailed_grids = 0;
    f.clearPoints();
    return f;
}

}  // namespace

TEST(AmbientRun, DoseAboveAFixedThresholdOverTheGridsPeriod) {
    // The three events' SEL below the path is 93.844706 dB (the receiver tests' hand
    // value); less the 40 dB threshold and 10 log10 of the period in seconds. A grid that
    // flags a period of 0 hours gives no period to average over.
    struct Case {
        char doPercent;
        float refTime;
        double expected;
    };
    const auto overHours = [](double hours) {
        return 93.844706 - 40 - 10 * std::log10(hours * 3600);
    };
    for (const Case c :
         {Case{0, 8, overHours(12)}, Case{1, 8, overHours(8)}, Case{1, 0, 93.844706 - 40}}) {
        const StudyCase s;
        ASSERT_EQ(runCompute(writeCase(doseCase(0, c.doPercent, c.refTime), s.caseFolder)), 36);
        EXPECT_NEAR(number(rowsOf(s.caseFolder / "grid_std.dbf").at(0), kRunMetricField),
                    c.expected, kStoredLevel)
            << c.refTime;
    }
}

// The analyst changes the dose metric's ambient grid between two runs of one case: the second
// run's dose is that of the grid as it is now, not of the copy the first run converted. The
// two grids are of one size, written within moments of each other. Ambient 30 dB plus 5 puts
// the threshold at 35 dB: 93.844706 - 35 - 10 log10(12 h in seconds) = 12.489869; ambient
// 90 dB puts it above the SEL, a dose of 0.
TEST(AmbientRun, ADoseRunOverAChangedGridTakesTheGridAsItIsNow) {
    const StudyCase s;
    const fs::path grid = s.study / "dose.txt";
    pthtest::PthFile f = doseCase(1, 0, 24);
    f.header.ambient_file = grid.string();
    const fs::path path = writeCase(f, s.caseFolder);
    const auto dose = [&](const char* rows) {
        writeFile(grid, mapText(rows));
        EXPECT_EQ(runCompute(path), 36);
        return number(rowsOf(s.caseFolder / "grid_std.dbf").at(0), kRunMetricField);
    };
    EXPECT_NEAR(dose("300 300 300\n300 300 300\n300 300 300\n"),
                93.844706 - 35 - 10 * std::log10(12 * 3600.0), kStoredLevel);
    EXPECT_NEAR(dose("900 900 900\n900 900 900\n900 900 900\n"), 0.0, kStoredLevel);
    EXPECT_NEAR(dose("300 300 300\n300 300 300\n300 300 300\n"),
                93.844706 - 35 - 10 * std::log10(12 * 3600.0), kStoredLevel);
}

TEST(AmbientRun, ReceiverOutsideTheDoseGridEnds4004WithTheCorners) {
    const StudyCase s;
    const fs::path grid = s.study / "dose.txt";
    writeFile(grid,
              "ncols 3\nnrows 3\nxllcorner -70.0\nyllcorner 30.0\ncellsize 0.01\n"
              "nodata_value -9999\n500 500 500\n500 500 500\n500 500 500\n");
    pthtest::PthFile f = doseCase(1, 0, 24);
    f.header.ambient_file = grid.string();
    EXPECT_EQ(runCompute(writeCase(f, s.caseFolder)), exitByte(4004));
    EXPECT_EQ(readFile(s.caseFolder / "ambient_error.txt"),
              " Receiver outside of Ambient.txt file.\n"
              " Receiver: Latitude 38.12 Longitude -77.65\n"
              " Ambient.txt Northwest Corner: Latitude 30.03 Longitude -70.00 Northeast Corner: "
              "Latitude 30.03 Longitude -69.97\n"
              " Ambient.txt Southwest Corner: Latitude 30.00 Longitude -70.00 Southeast Corner: "
              "Latitude 30.00 Longitude -69.97\n");
    // The user's text grid is read, not written into.
    EXPECT_FALSE(fs::exists(grid.string() + ".bin"));
}

TEST(AmbientRun, TimeAudibleIsTheFlightTimeDetectedOverThePeriod) {
    // Below the path the flyover stands far above the ambient, so all its flight time is
    // detectable: 200000 ft at 160 kt, three times, is 2221.813 s; of the 6000 s period
    // of a grid without one that is 37.030 percent, of a 24-hour period 2.572 percent.
    struct Case {
        char doPercent;
        double percent;
    };
    for (const Case c : {Case{0, 37.0302}, Case{1, 2.5715}}) {
        const StudyCase s;
        const fs::path ambient = s.study / "taud.bin";
        writeFile(ambient, timeAudibleFile());
        pthtest::PthFile f = flyoverCase();
        auto& h = f.header;
        pthtest::setMetric(h, "TAUD", 'M');
        h.ambient_file = ambient.string();
        h.do_metrics[apx::engines::kSwitchTala] = 1;
        f.grids.push_back({"PTL", 'L', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 0});
        for (auto& g : f.grids) {
            g.do_ambient = 1;
            g.delta_amb = 0;
            g.do_percent = c.doPercent;
        }
        f.scrPoints.clear();
        ASSERT_EQ(runCompute(writeCase(f, s.caseFolder)), 36);
        const auto rows = rowsOf(s.caseFolder / "grid_std.dbf");
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_NEAR(number(rows[3], kRunMetricField), c.percent, kStoredLevel) << c.doPercent;
        EXPECT_NEAR(number(rows[6], kRunMetricField), c.percent, kStoredLevel) << c.doPercent;
        EXPECT_NEAR(number(rowsOf(s.caseFolder / "loc_nois.dbf").at(0), 2), c.percent,
                    kStoredLevel);
        // TALA beside it counts the minutes above the grid's own 65 dB, as percent of the
        // 24 hours either way.
        EXPECT_NEAR(number(rows[3], kTalaField), kMinutesAbove65 / 1440 * 100, kStoredLevel);
        // The detailed point's run-metric row: the operation's detected seconds, its
        // percent of the period (its three events once, as the receiver's) and its whole
        // share.
        const auto detailed = rowsOf(s.caseFolder / "grid_dtl.dbf");
        ASSERT_EQ(detailed.size(), 5u);
        const Row& run = detailed.back();
        EXPECT_EQ(run.at(0), "TAUD");
        EXPECT_NEAR(number(run, 18), 2221.824, kStoredLevel);
        EXPECT_NEAR(number(run, 19), c.percent, kStoredLevel);
        EXPECT_NEAR(number(run, 20), 100, 0.01);
    }
}

namespace {

// Research options with no ground (model 3), the audibility switch and the research
// ground switch on.
std::string researchOptions() {
    std::string bytes(8, 'k');
    apx::engines::FieldWriter w(bytes);
    w.i32(3);
    w.f32(500);  // Fresnel frequency
    w.i32(0);    // engine-installation switch
    w.f32(-21119);
    w.i32(0);  // point-engine method
    w.i32(1);  // audibility switch
    w.i32(1);  // research ground switch
    w.i32(0);  // helicopter data switch
    return bytes;
}

// Twelve ambient spectra in detectability mode: only number 11 is quiet (0 dB in every
// band); the others are far too loud for any aircraft to be detected.
std::string ambientSpectra() {
    std::string text = "DETECTABILITY,1,0\n12\n";
    for (int k = 1; k <= 12; ++k) {
        text += std::to_string(k) + ",SPECTRUM " + std::to_string(k) + ",50";
        for (int b = 0; b < 24; ++b) text += k == 11 ? ",0" : ",200";
        text += "\n";
    }
    return text;
}

// A program folder in `dir` whose research options turn a LAMAX run into the detection
// metric, with every weighting-grid cell at `cell`.
fs::path detectionProgram(const fs::path& dir, int32_t cell) {
    return programWith(dir / "program", {{"APX_RESEARCH_KEY.BIN", researchOptions()},
                                         {"ambient.spc", ambientSpectra()},
                                         {"aweight.bin", ambientGridBytes(cell)}});
}

// The flyover with LAMAX as its run metric.
pthtest::PthFile lamaxFlyover() {
    pthtest::PthFile f = flyoverCase();
    auto& h = f.header;
    pthtest::setMetric(h, "LAMAX", 'M');
    f.scrPoints.clear();
    return f;
}

}  // namespace

TEST(AmbientRun, DetectionAgainstTheSpectrumItsGridCellSelects) {
    // A cell of 502 is nearest the representative level 503 and selects spectrum 11, the
    // quiet one: the flyover's whole flight time below the path is detected, 37.030 percent
    // of the 6000 s period. A cell of 480 selects spectrum 10, against which nothing is.
    struct Case {
        int32_t cell;
        double percent;
    };
    for (const Case c : {Case{502, 37.0302}, Case{480, 0}}) {
        const fs::path dir = freshFolder();
        const fs::path program = detectionProgram(dir, c.cell);
        const fs::path caseFolder = dir / "study" / "SCEN1" / "CASE1";
        fs::create_directories(caseFolder);
        ASSERT_EQ(runCompute(writeCase(lamaxFlyover(), caseFolder), program), 36) << c.cell;
        const auto rows = rowsOf(caseFolder / "grid_std.dbf");
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_NEAR(number(rows[3], kRunMetricField), c.percent, kStoredLevel) << c.cell;
        // The detailed point below the path, rows of DNL, LAMAX, SEL and the run metric
        // (under the name the research options give it): LAMAX gives the operation's
        // detected share of its flight time, as value and single-event value, and its share
        // of the receiver's detected time; the run metric the operation's detected seconds
        // (2221.824 s, the short last segment included) and its whole share.
        const bool heard = c.percent > 0;
        const auto detailed = rowsOf(caseFolder / "grid_dtl.dbf");
        ASSERT_EQ(detailed.size(), 4u) << c.cell;
        const auto& lamax = detailed[1];
        EXPECT_EQ(lamax.at(0), "LAMAX");
        for (const int field : {18, 19, 20})
            EXPECT_NEAR(number(lamax, field), heard ? 100 : 0, 0.01) << c.cell << " " << field;
        const auto& runRow = detailed[3];
        EXPECT_EQ(runRow.at(0), "DETECT");
        EXPECT_NEAR(number(runRow, 18), heard ? 2221.824 : 0, kStoredLevel) << c.cell;
        EXPECT_NEAR(number(runRow, 20), heard ? 100 : 0, 0.01) << c.cell;
        // The detailed rows of the other metrics keep their decibels: every value fits.
        const std::string console = readFile(caseFolder / "console.txt");
        EXPECT_EQ(console.find("too wide"), std::string::npos) << console;
        EXPECT_NE(console.find("run metric DETECT\n"), std::string::npos) << console;
    }
}

TEST(AmbientRun, DetectionRowsGiveEachOperationItsOwnDetectedTime) {
    // The flyover is detected all along below its path; a second one 500 nautical miles
    // north never is. Listed after it, the second takes no part of the first one's detected
    // time: LAMAX gives each operation its detected share of the receiver's flight time
    // (now both flights') and its share of the detected time, the run metric its detected
    // seconds, their percent of the 6000 s period and its share.
    const fs::path dir = freshFolder();
    const fs::path program = detectionProgram(dir, 502);
    const fs::path caseFolder = dir / "study" / "SCEN1" / "CASE1";
    fs::create_directories(caseFolder);
    pthtest::PthFile f = lamaxFlyover();
    pthtest::PthOperationRecords far = f.operations.at(0);
    far.op.acft_id = "ACFT2";
    for (auto& segment : far.segments) segment.y = 500 * 6076.12f;
    f.operations.push_back(far);
    ASSERT_EQ(runCompute(writeCase(f, caseFolder), program), 36);
    EXPECT_NEAR(number(rowsOf(caseFolder / "grid_std.dbf").at(6), kRunMetricField), 37.0302,
                kStoredLevel);
    const auto rows = rowsOf(caseFolder / "grid_dtl.dbf");
    ASSERT_EQ(rows.size(), 8u);  // DNL, LAMAX, SEL and the run metric, two rows each
    struct Expected {
        std::size_t row;
        const char* metric;
        const char* aircraft;
        double singleEvent, value, share;
    };
    const Expected expected[] = {{2, "LAMAX", "ACFT1", 50, 50, 100},
                                 {3, "LAMAX", "ACFT2", 0, 0, 0},
                                 {6, "DETECT", "ACFT1", 2221.824, 37.0304, 100},
                                 {7, "DETECT", "ACFT2", 0, 0, 0}};
    for (const Expected& e : expected) {
        const auto& row = rows[e.row];
        EXPECT_EQ(row.at(0), e.metric) << e.row;
        EXPECT_EQ(row.at(4), e.aircraft) << e.row;
        EXPECT_NEAR(number(row, 18), e.singleEvent, kStoredLevel) << e.row;
        EXPECT_NEAR(number(row, 19), e.value, kStoredLevel) << e.row;
        EXPECT_NEAR(number(row, 20), e.share, 0.01) << e.row;
    }
}
