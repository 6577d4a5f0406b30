// Ambient data: the map of the relative time-above threshold, the dose and time-audible
// grids, the per-grid threshold set-up and the lookups at a receiver.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engines/common/exit_codes.h"
#include "engines/common/pth_fields.h"
#include "engines/compute/ambient_grid.h"
#include "engines/compute/ambient_level.h"
#include "engines/compute/ambient_map.h"
#include "test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute;
using apx::compute::testing::freshFolder;
using apx::compute::testing::readFile;
using apx::compute::testing::writeFile;
using apx::engines::exitByte;
using apx::engines::PthGrid;

namespace {

// Three rows of three cells of 0.01 degrees from (38.00 N, 77.00 W).
constexpr double kSouth = 38.0, kWest = -77.0, kCell = 0.01;
// An airport at the middle of the north-west cell's south edge, so the receiver at (0, 0)
// lies at row position 1.5 and column position 0.5.
constexpr double kAirportLat = 38.015, kAirportLon = -76.995;

// Writes the six keyword header lines over the cells of kSouth, kWest and kCell, then appends
// `rows` as given, so a caller can make a damaged file on purpose by passing short or malformed
// rows. `nodata` lets a two-digit map carry a marker such as -99.
std::string mapText(const std::string& rows, const char* nodata = "-9999") {
    return "ncols 3\nnrows 3\nxllcorner -77.0\nyllcorner 38.0\ncellsize 0.01\nnodata_value " +
           std::string(nodata) + "\n" + rows;
}

// The grid's own threshold is 65 dB; a test with a fixed threshold (doAmbient 0) expects it back
// unchanged. doAmbient 1 asks for a threshold relative to ambient data, and deltaAmb is added
// above that data. doPercent and refTime choose the period a metric is averaged over.
PthGrid gridRecord(char doAmbient, float deltaAmb, char doPercent = 0, float refTime = 0) {
    PthGrid g;
    g.grid_id = "G1";
    g.ta_thresh = 65;
    g.do_ambient = doAmbient;
    g.delta_amb = deltaAmb;
    g.do_percent = doPercent;
    g.ref_time = refTime;
    return g;
}

// Each test gets a fresh folder. The case folder sits under a scenario folder, and the scenario
// folder is where the time-compression switch and history files live. The ambient input lives in a
// separate input folder, so any file the code writes into the case folder can be told apart from
// the user's file.
class AmbientTest : public ::testing::Test {
protected:
    // The folders are made before the handle is opened, so the case folder exists when the code
    // under test writes its error, values and binary files there.
    void SetUp() override {
        dir = freshFolder();
        fs::create_directories(dir / "SCEN" / "CASE");
        fs::create_directories(dir / "input");
        run.caseFolder = apx::platform::FolderHandle::Open(dir / "SCEN" / "CASE");
        // Defaults to a TALA run reading input/ambient.txt; that file is not written until a test
        // writes it, which is how the missing-file tests get their error.
        run.metricId = "TALA";
        run.metricType = 'T';
        run.ambientFile = (dir / "input" / "ambient.txt").string();
        // Worked from the constants: (38.03 - 38.015) / 0.01 = 1.5 rows from the north edge, and
        // (-76.995 + 77.0) / 0.01 = 0.5 columns from the west edge.
        run.airportLatitude = kAirportLat;
        run.airportLongitude = kAirportLon;
    }
    std::string caseFile(const char* name) const { return readFile(run.caseFolder.Path() / name); }
    // The call ends the run with 35, leaving the line in the ambient error file.
    template <class F>
    void expectAmbientError(F call, const char* line) {
        // EXPECT_EXIT runs the call in a child process. Only files the child wrote are visible
        // afterwards; changes it made to `state` are lost. That is why the error is checked by
        // reading the file.
        EXPECT_EXIT(call(), ::testing::ExitedWithCode(exitByte(35)), "");
        EXPECT_EQ(caseFile("ambient_error.txt"), line);
    }

    // A binary ambient grid over the same cells as mapText, values row by row from north.
    void setGrid(std::vector<int32_t> values) {
        // Fills the grid directly, without reading a file.
        state.grid.south = kSouth;
        state.grid.west = kWest;
        state.grid.cellSize = kCell;
        state.grid.columns = state.grid.rows = 3;
        state.grid.values = std::move(values);
        // collectLevels must come after the values are set. project takes the airport position at
        // the moment of the call, so a test that moves the airport must do so before calling
        // setGrid.
        state.grid.collectLevels();
        state.grid.project(run.airportLatitude, run.airportLongitude);
    }

    fs::path dir;
    // `run` is the run's inputs and `state` is the run-wide state the loaders fill. Tests that
    // need an untouched state make their own.
    AmbientRun run;
    AmbientState state;
};

TEST_F(AmbientTest, RelativeTimeAboveWithoutMapEnds35WithItsLine) {
    expectAmbientError([&] { setTimeAboveThreshold(run, gridRecord(1, 5), state); },
                       " Time Above metric requires ambient file when using Relative Threshold.\n");
}

// values[1] is the second cell of the first text row, so values are kept in file order starting
// from the north row. The values file numbers each distinct value in the order it was first seen.
TEST_F(AmbientTest, ThreeDigitMapIsReadAsItStandsAndListsItsValues) {
    writeFile(run.ambientFile, mapText("500 510 500\n500 500 510\n510 510 500\n"));
    setTimeAboveThreshold(run, gridRecord(1, 5), state);
    EXPECT_EQ(state.timeAbove.ambientMapSwitch, 0);
    EXPECT_FLOAT_EQ(state.timeAbove.ambientOffset, 5);
    ASSERT_TRUE(state.map.read);
    EXPECT_DOUBLE_EQ(state.map.north(), 38.03);
    EXPECT_EQ(state.map.values[1], 510);
    EXPECT_EQ(caseFile("ambient_values.txt"), "Unique ambient values found in " + run.ambientFile +
                                                  ".\n\n 1 - 500\n 2 - 510\n"
                                                  "\nThis file may be useful in diagnosing "
                                                  "unexpected results using ambient data files.\n");
    EXPECT_EQ(caseFile("ambient_error.txt"), "");
    // A map already in three digits is used as it stands, so no converted copy appears.
    EXPECT_FALSE(fs::exists(convertedAmbientMapPath(run)));
}

TEST_F(AmbientTest, TwoDigitMapIsConvertedInMemoryAndTheInputLeftAlone) {
    // Only 600 has three digits; 55 and 95 make the map two-digit.
    const std::string original = mapText("55 600 95\n50 50 50\n50 50 50\n", "-99");
    writeFile(run.ambientFile, original);
    readAmbientMap(run, state);
    EXPECT_EQ(readFile(run.ambientFile), original);
    EXPECT_FALSE(fs::exists(run.ambientFile + "_backup"));
    // Every value is taken times ten, the three-digit one too.
    EXPECT_EQ(state.map.values[0], 550);
    EXPECT_EQ(state.map.values[1], 6000);
    EXPECT_EQ(state.map.nodata, -990);
    const std::string copy = readFile(convertedAmbientMapPath(run));
    EXPECT_NE(copy.find("nodata_value -990\n550 6000 950 \n500 500 500 \n"), std::string::npos)
        << copy;
    // Offset 16 is the length of "ncols 3\nnrows 3\n". The copy writes xllcorner with twenty
    // decimals, and each of its rows ends in a space before the line break.
    EXPECT_EQ(copy.find("xllcorner -77.00000000000000000000\n"), 16u) << copy;
    EXPECT_EQ(caseFile("ambient_error.txt"),
              " Two - digit ambient data converted to APX standard Three - digit.\n"
              " Original File left unchanged: " +
                  run.ambientFile +
                  "\n"
                  " Three - digit ambient file named: " +
                  convertedAmbientMapPath(run).string() + "\n");
}

// The time-above map and the dose metric's grid alike: a damaged one ends the run with 4004
// naming the file and what is wrong, and nothing is taken from it.
TEST_F(AmbientTest, DamagedMapOrDoseGridEndsTheRunWith4004NamingTheFile) {
    // Both loaders share one signature, so the same damaged files can be run through each of them.
    struct Road {
        const char* metric;
        char type;
        void (*load)(const AmbientRun&, const PthGrid&, AmbientState&);
        std::string noLineThree;  // the dose grid's header lines are taken by position
        std::string notWritten;   // what a read would leave in the case folder
    };
    const Road roads[] = {
        {"TALA", 'T', setTimeAboveThreshold, "Its line 3 does not give xllcorner and its value.",
         "ambient_values.txt"},
        {"DDOSE", 'E', loadDoseTimeAboveAmbient, "Its line 3 does not give xllcorner.",
         "ambient.txt.bin"},
    };
    for (const Road& road : roads) {
        run.metricId = road.metric;
        run.metricType = road.type;
        // The 2000000000 x 2000000000 header promises 4e18 values, but the file is only 17 + 17 +
        // 16 + 15 + 14 + 19 + 8 = 106 bytes long. The reason names that size.
        const std::pair<std::string, std::string> cases[] = {
            {mapText("500 510 500\n500 500 510\n"),
             "It ends after 2 of the 3 rows of values its header gives."},
            {mapText("500 510 500\n500 55.3 510\n510 510 500\n"),
             "Its value '55.3' in row 2 is not a whole number of at most 8 digits."},
            {"ncols 2000000000\nnrows 2000000000\nxllcorner -77.0\nyllcorner 38.0\n"
             "cellsize 0.01\nnodata_value -9999\n500 510\n",
             "Its header gives 2000000000 x 2000000000 values, more than its 106 bytes can "
             "hold."},
            {"ncols 3\nnrows 3\nxllcorner\n", road.noLineThree},
        };
        for (const auto& [text, reason] : cases) {
            SCOPED_TRACE(std::string(road.metric) + ": " + text);
            writeFile(run.ambientFile, text);
            // The exit happens in a child process, so `state` is untouched between cases and
            // roads, and each case starts from the same fixture state.
            EXPECT_EXIT(road.load(run, gridRecord(1, 5), state),
                        ::testing::ExitedWithCode(exitByte(4004)), "");
            EXPECT_EQ(caseFile("ambient_error.txt"),
                      " Ambient file " + run.ambientFile + " cannot be used: " + reason + "\n");
            // A damaged file must leave no values list (for TALA) and no binary copy (for DDOSE)
            // in the case folder.
            EXPECT_FALSE(fs::exists(run.caseFolder.Path() / road.notWritten));
        }
    }
}

TEST_F(AmbientTest, AMapOf70MegabytesIsReadWhole) {
    // 4200 x 4200 values of four bytes each: levels 30.0 to 79.9 dB, the value at row r and
    // column c being 300 + (r + c) mod 500.
    constexpr int kSide = 4200, kLevels = 500;
    // Holds 4700 values of 300 to 799, each three digits plus a space, so four characters per
    // value. The widest row slice starts at 499 * 4 = 1996 and ends at 1996 + 16800 = 18796, which
    // fits within the 18800 characters.
    std::string cycle;
    for (int k = 0; k < kSide + kLevels; ++k) cycle += std::to_string(300 + k % kLevels) + " ";
    {
        std::ofstream out(run.ambientFile, std::ios::binary);
        out << "ncols 4200\nnrows 4200\nxllcorner -78.0\nyllcorner 37.0\ncellsize 0.0005\n"
               "nodata_value -9999\n";
        for (int r = 0; r < kSide; ++r) {
            // Starting the slice r % 500 values in shifts each row by one level, which gives 300 +
            // (r + c) mod 500. The row's last space is turned into its line break.
            std::string row = cycle.substr(static_cast<std::size_t>(r % kLevels) * 4, kSide * 4);
            row.back() = '\n';
            out << row;
        }
    }
    // 4200 * 4200 values * 4 characters = 70,560,000 bytes, before the header is counted.
    ASSERT_GT(fs::file_size(run.ambientFile), 70'000'000u);
    readAmbientMap(run, state);
    ASSERT_TRUE(state.map.read);
    EXPECT_EQ(state.map.columns, kSide);
    EXPECT_EQ(state.map.rows, kSide);
    ASSERT_EQ(state.map.values.size(), static_cast<std::size_t>(kSide) * kSide);
    EXPECT_EQ(state.map.values[0], 300);
    EXPECT_EQ(state.map.values[kSide + 1], 302);                          // row 1, column 1
    EXPECT_EQ(state.map.values.back(), 300 + (2 * kSide - 2) % kLevels);  // 698
    EXPECT_EQ(caseFile("ambient_error.txt"), "");
    const std::string values = caseFile("ambient_values.txt");
    EXPECT_NE(values.find("\n 1 - 300\n 2 - 301\n"), std::string::npos);
    // The 500 levels from 300 to 799 are all seen, so the list ends at entry 500.
    EXPECT_NE(values.find("\n 500 - 799\n\nThis file"), std::string::npos);
    // Removes the 70 MB input once checked, so it does not stay in the test folder.
    fs::remove(run.ambientFile);
}

TEST_F(AmbientTest, MapLevelIsBilinearPlusOffsetWithinLimits) {
    writeFile(run.ambientFile, mapText("500 510 520\n600 610 620\n700 710 720\n"));
    readAmbientMap(run, state);
    state.timeAbove.ambientOffset = 3;
    // Cells 0, 1, 3, 4 at half weights: (50 + 51 + 60 + 61) / 4 + 3.
    EXPECT_NEAR(ambientLevelFromMap(Point3{0, 0, 0}, state), 58.5, 1e-3);
    state.timeAbove.ambientOffset = 100;
    // The values are tenths of dB, so the bilinear level is 55.5. Adding 100 gives 155.5, which is
    // held at 150; subtracting 100 gives -44.5, which is held at 0.
    EXPECT_DOUBLE_EQ(ambientLevelFromMap(Point3{0, 0, 0}, state), 150);
    state.timeAbove.ambientOffset = -100;
    EXPECT_DOUBLE_EQ(ambientLevelFromMap(Point3{0, 0, 0}, state), 0);
    // 60 nautical miles north is far outside the map.
    EXPECT_DOUBLE_EQ(ambientLevelFromMap(Point3{0, 60 * 6076.12f, 0}, state), 99);
}

// Expected for doPercent 0: DDOSE averages over 12 hours, TAUD over 24, and TALA has no period
// (-1). With doPercent 1 the grid's 8 hours are used, giving 8 * 3600 = 28800 audibility seconds;
// otherwise that period is 6000 s. The limit is 480 minutes in every case, which is 8 hours of the
// grid's refTime.
TEST_F(AmbientTest, PeriodFollowsThePercentSwitchAndTheMetric) {
    struct Case {
        const char* metric;
        char doPercent;
        float periodHours;
        float audibilitySeconds;
    };
    for (const Case c : {Case{"DDOSE", 0, 12, 6000}, Case{"TAUD", 0, 24, 6000},
                         Case{"TALA", 0, -1, 6000}, Case{"DDOSE", 1, 8, 28800}}) {
        run.metricId = c.metric;
        // Every case, TALA included, is run as type 'E'. The loop reuses one state, so the checks
        // after the loop see the last call.
        run.metricType = 'E';
        setTimeAboveThreshold(run, gridRecord(0, 0, c.doPercent, 8), state);
        EXPECT_FLOAT_EQ(state.timeAbove.periodHours, c.periodHours) << c.metric;
        EXPECT_FLOAT_EQ(state.timeAbove.audibilityPeriodSeconds, c.audibilitySeconds) << c.metric;
        EXPECT_FLOAT_EQ(state.timeAbove.periodLimitMinutes, 480);
        EXPECT_EQ(state.timeAbove.periodSwitch, c.doPercent == 1);
    }
    // A fixed threshold is the grid's.
    EXPECT_FLOAT_EQ(state.timeAbove.threshold, 65);
    EXPECT_FLOAT_EQ(state.timeAbove.ambientOffset, 0);
}

TEST_F(AmbientTest, RelativeDoseWithoutGridEnds35) {
    run.metricId = "DDOSE";
    run.metricType = 'E';
    expectAmbientError([&] { setTimeAboveThreshold(run, gridRecord(1, 5), state); },
                       " DDOSE metric requires ambient file when using Relative Threshold.\n");
}

TEST_F(AmbientTest, DoseGridIsConvertedIntoTheCaseFolderAndReused) {
    run.metricId = "DDOSE";
    writeFile(run.ambientFile, mapText("500 510 -9999\n500 500 500\n450 500 500\n"));
    loadDoseTimeAboveAmbient(run, gridRecord(1, 5), state);
    // The binary copy goes into the case folder under doseBinaryName, never beside the user's
    // input.
    const fs::path binary = run.caseFolder.Path() / "ambient.txt.bin";
    ASSERT_TRUE(fs::exists(binary));
    EXPECT_FALSE(fs::exists(run.ambientFile + ".bin"));
    EXPECT_EQ(binary.filename(), doseBinaryName(run));
    EXPECT_EQ(state.metric.metricCode, 1);
    EXPECT_TRUE(state.dose);
    ASSERT_TRUE(state.gridLoaded);
    EXPECT_EQ(state.grid.values[2], -9999);
    // Distinct values in first-seen order, with the -9999 no-data value kept among them.
    EXPECT_EQ(state.grid.levels, (std::vector<int>{500, 510, -9999, 450}));
    EXPECT_DOUBLE_EQ(state.grid.north(), 38.03);
    // This grid has a no-data cell, and the warning file holds its heading line.
    EXPECT_EQ(caseFile("NODATA_warning.txt"), "NODATA locations used: \n");
    EXPECT_EQ(state.metric.audibilityMode, kAudibilityNone);
    // The second grid reads the same binary file.
    const auto written = fs::last_write_time(binary);
    loadDoseTimeAboveAmbient(run, gridRecord(1, 5), state);
    EXPECT_EQ(fs::last_write_time(binary), written);
    EXPECT_TRUE(state.gridLoaded);
}

// A run (a fresh run-wide state) converts the grid anew, whatever copy an earlier run left in
// the case folder: the analyst may have changed the grid since, its size kept.
TEST_F(AmbientTest, ACopyAnEarlierRunLeftIsMadeAnewFromTheGridAsItIsNow) {
    run.metricId = "DDOSE";
    const fs::path binary = run.caseFolder.Path() / "ambient.txt.bin";
    struct Grid {
        const char* rows;
        std::vector<int> levels;
    };
    for (const Grid& g : {Grid{"500 510 500\n500 500 500\n450 500 500\n", {500, 510, 450}},
                          Grid{"600 610 600\n600 600 600\n650 600 600\n", {600, 610, 650}},
                          Grid{"500 510 500\n500 500 500\n450 500 500\n", {500, 510, 450}}}) {
        SCOPED_TRACE(g.rows);
        writeFile(run.ambientFile, mapText(g.rows));
        // A new AmbientState stands for a new run, so any binary an earlier pass left behind is
        // rewritten. The comparison with convertAmbientGrid checks the bytes on disk against the
        // grid as it is now.
        AmbientState fresh;
        loadDoseTimeAboveAmbient(run, gridRecord(1, 5), fresh);
        ASSERT_TRUE(fresh.gridLoaded);
        EXPECT_EQ(fresh.grid.levels, g.levels);
        // The copy is the grid as it is now.
        apx::engines::AmbientMapResult read;
        EXPECT_EQ(readFile(binary), convertAmbientGrid(run.ambientFile, read));
    }
}

// The binary form of a grid of three columns and `rows` rows from (38.00 N, 77.00 W), cells
// of 0.01 degrees, the values row by row from the north row.
std::string binaryGrid(int rows, const std::vector<int32_t>& values) {
    std::string bytes;
    apx::engines::FieldWriter w(bytes);
    w.f64(kSouth);
    w.f64(kWest);
    w.f64(kCell);
    w.i32(3);
    w.i32(rows);
    for (const int32_t v : values) w.i32(v);
    return bytes;
}

TEST_F(AmbientTest, DoseGridTakesItsHeaderByPositionAndItsValuesWhole) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<int32_t> values;
    };
    // Every case must give the same bytes as a plain grid. In the second case the missing value -1
    // becomes -9999. In the fourth, a centre of -76.995 less half a cell (0.005) gives the corner
    // -77.0, and 38.005 gives 38.0. Whole floats such as "500.0" and "-9999.0" are read as
    // integers.
    const Case cases[] = {
        {"named header",
         "ncols 3\nnrows 2\nxllcorner -77.0\nyllcorner 38.0\ncellsize 0.01\n"
         "nodata_value -9999\n500 510 -9999\n450 500 500\n",
         {500, 510, -9999, 450, 500, 500}},
        {"any words before the values, CR LF, no last line end",
         "columns 3\r\nrows 2\r\nwest -77.0\r\nsouth 38.0\r\nsize 0.01\r\nmissing -1\r\n"
         "500 -1 520\r\n-1 610 620",
         {500, -9999, 520, -9999, 610, 620}},
        {"a raster exporter's float grid of whole values, its no-data first cell \"-9999.0\"",
         "ncols        3\nnrows        2\nxllcorner    -77.000000000000\n"
         "yllcorner    38.000000000000\ncellsize     0.010000000000\nNODATA_value  -9999\n"
         " -9999.0 510 520\n 600 610 -9999\n",
         {-9999, 510, 520, 600, 610, -9999}},
        {"the centre of the south-west cell",
         "ncols 3\nnrows 2\nxllcenter -76.995\nyllcenter 38.005\ncellsize 0.01\n"
         "nodata_value -9999\n500.0 510 -9999\n450 500 500\n",
         {500, 510, -9999, 450, 500, 500}},
        {"a no-data word that is no whole number, blank lines after the rows",
         "ncols 3\nnrows 2\nxllcorner -77.0\nyllcorner 38.0\ncellsize 0.01\n"
         "nodata_value -9999.0\n-9999.0 510 520\n600 610 -9999.0\n\n \n",
         {-9999, 510, 520, 600, 610, -9999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(run.ambientFile, c.text);
        apx::engines::AmbientMapResult read;
        const std::optional<std::string> bytes = convertAmbientGrid(run.ambientFile, read);
        ASSERT_TRUE(bytes.has_value()) << read.reason;
        EXPECT_EQ(*bytes, binaryGrid(2, c.values));
    }
}

TEST_F(AmbientTest, LargestDifferenceIsBetweenNeighboursInFirstSeenOrder) {
    // Duplicates are dropped and first-seen order is kept. The gaps between neighbours are then 5,
    // 2 and 12, so the result is 12, not the 15 between the smallest and largest.
    EXPECT_EQ(uniqueValues({45, 50, 45, 48, 60, 50}), (std::vector<int>{45, 50, 48, 60}));
    EXPECT_EQ(largestDifference({45, 50, 48, 60}), 12);
    // A single value has no neighbour, which gives 0.
    EXPECT_EQ(largestDifference({45}), 0);
}

TEST_F(AmbientTest, TimeAudibleWithoutFileEnds35) {
    run.metricId = "TAUD";
    expectAmbientError(
        [&] { loadDoseTimeAboveAmbient(run, gridRecord(1, 5), state); },
        " TAUD metric requires ambient binary file when using Relative Threshold.\n");
}

// The scenario's switch named in upper case, as a study from a system whose names ignore case
// has it, turns time compression on all the same.
TEST_F(AmbientTest, TheTimeCompressionSwitchIsReadInAnyLetterCase) {
    run.metricId = "TAUD";
    std::string bytes = binaryGrid(3, {400, 400, 400, 400, 420, 420, 420, 420, 420});
    // The grid is followed by a spectrum count of 0, so only the switch file's case matters here.
    apx::engines::FieldWriter w(bytes);
    w.i32(0);
    writeFile(run.ambientFile, bytes);
    writeFile(run.caseFolder.Path().parent_path() / "TIME_COMPRESSION_SWITCH.TXT", "yes\n");
    loadDoseTimeAboveAmbient(run, gridRecord(1, 5), state);
    EXPECT_TRUE(state.metric.timeCompression);
}

TEST_F(AmbientTest, TimeAudibleFileGivesGridAndSpectra) {
    run.metricId = "TAUD";
    // The file holds the grid, then a count of 1, then the spectrum: an overall level of 42.5, a
    // name in a 255-byte field, and bands 0 to 23 holding their own index.
    std::string bytes = binaryGrid(3, {400, 400, 400, 400, 420, 420, 420, 420, 420});
    apx::engines::FieldWriter w(bytes);
    w.i32(1);
    w.f32(42.5f);
    w.text("QUIET", 255);
    for (int b = 0; b < kBandCount; ++b) w.f32(static_cast<float>(b));
    writeFile(run.ambientFile, bytes);
    writeFile(run.caseFolder.Path().parent_path() / "time_compression_switch.txt", "yes\n");
    loadDoseTimeAboveAmbient(run, gridRecord(1, 5), state);
    EXPECT_TRUE(state.inUse);
    EXPECT_TRUE(state.relativeThreshold);
    EXPECT_EQ(state.metric.metricCode, 17);
    EXPECT_EQ(state.metric.audibilityMode, kAudibilityDetectability);
    // The levels are 400 and 420, so the largest gap between neighbours is 20.
    EXPECT_EQ(state.grid.largestGap, 20);
    ASSERT_EQ(state.spectra.size(), 1u);
    EXPECT_EQ(state.spectra[0].name, "QUIET");
    EXPECT_FLOAT_EQ(state.spectra[0].bands[23], 23);
    EXPECT_TRUE(state.metric.timeCompression);
    const std::string history =
        readFile(run.caseFolder.Path().parent_path() / "time_compression_history.txt");
    // The history record starts with the case folder path and the word "Used", and ends in " \n
    // \n".
    EXPECT_EQ(
        history.rfind(run.caseFolder.Path().string() + " Date/Time Time compression Used:  ", 0),
        0u)
        << history;
    EXPECT_TRUE(history.ends_with(" \n \n")) << history;
    // A switch holding NO turns compression off and adds its own record.
    writeFile(run.caseFolder.Path().parent_path() / "time_compression_switch.txt", "NO\n");
    loadDoseTimeAboveAmbient(run, gridRecord(1, 5), state);
    EXPECT_FALSE(state.metric.timeCompression);
    const std::string second =
        readFile(run.caseFolder.Path().parent_path() / "time_compression_history.txt");
    // The second record is appended at the old file's end, not written over it.
    EXPECT_EQ(
        second.find(run.caseFolder.Path().string() + " Date/Time Time compression Not Used:  ",
                    history.size()),
        history.size())
        << second;
    // The marked offset loads the file but leaves the relative threshold off.
    loadDoseTimeAboveAmbient(run, gridRecord(1, kNoAmbientOffset), state);
    EXPECT_FALSE(state.relativeThreshold);
    EXPECT_FALSE(state.inUse);
    // A relative time-audible threshold then has no usable ambient data.
    EXPECT_EXIT(setTimeAboveThreshold(run, gridRecord(1, kNoAmbientOffset), state),
                ::testing::ExitedWithCode(exitByte(4004)), "");
}

TEST_F(AmbientTest, GridCellOf502SelectsSpectrum11) {
    EXPECT_EQ(representativeSpectrumIndex(502), 11);
    // The index is chosen from the representative levels; when two are equally near, the earlier
    // one is taken.
    EXPECT_EQ(representativeSpectrumIndex(190), 3);  // 180 and 200 tie: the first wins
    EXPECT_EQ(representativeSpectrumIndex(201), 2);
    EXPECT_EQ(representativeSpectrumIndex(9999), 12);
    setGrid(std::vector<int32_t>(9, 502));
    EXPECT_EQ(selectAmbientSpectrum(Point3{0, 0, 0}, "G1", state), 11);
    // A forced-ambient entry naming the grid picks the spectrum of its level.
    state.spectra = {AmbientSpectrum{1, "LOW", 30.0f, {}}, AmbientSpectrum{2, "HIGH", 45.0f, {}}};
    // The entry "G" applies to grid "G1" but not to "H1". Its 450 tenths, 45 dB, matches spectrum
    // 2 exactly. "H1" falls back to the grid cell's 502, which selects spectrum 11.
    state.forcedAmbient = {ForcedAmbientEntry{"G", 450}};
    state.forcedAmbientInUse = true;
    EXPECT_EQ(selectAmbientSpectrum(Point3{0, 0, 0}, "G1", state), 2);
    EXPECT_EQ(selectAmbientSpectrum(Point3{0, 0, 0}, "H1", state), 11);
}

TEST_F(AmbientTest, GridLevelIsTheNearestCellAndChoosesTheNearestSpectrum) {
    // Row position 1.25 and column position 0.25: the north-west cell of the four (row 0,
    // column 0) is the nearest.
    run.airportLatitude = 38.0175;
    run.airportLongitude = -76.9975;
    setGrid({502, 510, 520, 500, 500, 500, 500, 500, 500});
    state.spectra = {AmbientSpectrum{1, "A", 49.5f, {}}, AmbientSpectrum{2, "B", 52.0f, {}}};
    // The nearest cell holds 502, which is 50.2 dB. Spectrum A at 49.5 dB is 0.7 dB away, within 1
    // dB; B at 52.0 dB is 1.8 dB away. So index 1 is chosen.
    EXPECT_NEAR(ambientLevelFromGrid(Point3{0, 0, 0}, run, state, true), 50.2, 1e-9);
    EXPECT_EQ(state.metric.ambientSpectrumIndex, 1);
    // No spectrum within 1 dB ends the run.
    state.spectra = {AmbientSpectrum{1, "A", 55.0f, {}}};
    EXPECT_EXIT(ambientLevelFromGrid(Point3{0, 0, 0}, run, state, true),
                ::testing::ExitedWithCode(exitByte(4004)), "");
}

TEST_F(AmbientTest, ReceiverOutsideTheGridEnds4004WithTheCorners) {
    // The airport is half a degree north of the grid, so the receiver at (0, 0) falls outside it.
    run.airportLatitude = 38.5;
    run.airportLongitude = -76.98;
    setGrid(std::vector<int32_t>(9, 500));
    EXPECT_EXIT(ambientLevelFromGrid(Point3{0, 0, 0}, run, state, false),
                ::testing::ExitedWithCode(exitByte(4004)), "");
    // The corners are printed to two decimals. The north edge is 38.00 + 3 * 0.01 = 38.03, and the
    // east edge is -77.00 + 0.03 = -76.97.
    EXPECT_EQ(caseFile("ambient_error.txt"),
              " Receiver outside of Ambient.txt file.\n"
              " Receiver: Latitude 38.50 Longitude -76.98\n"
              " Ambient.txt Northwest Corner: Latitude 38.03 Longitude -77.00 Northeast Corner: "
              "Latitude 38.03 Longitude -76.97\n"
              " Ambient.txt Southwest Corner: Latitude 38.00 Longitude -77.00 Southeast Corner: "
              "Latitude 38.00 Longitude -76.97\n");
}

}  // namespace
