// Contour grids in whole runs: the standard run's grid and contour files, the contour-only
// run's six files and the converter started after each grid.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "engines/common/exit_codes.h"
#include "engines/common/pth_fields.h"
#include "engines/common/tests/pth_test_util.h"
#include "engines/compute/contour_grid.h"
#include "engines/compute/run_order.h"
#include "engines/compute/run_phases.h"
#include "engines/compute/tests/ambient_files.h"
#include "engines/compute/tests/flyover_case.h"
#include "engines/compute/tests/research_files.h"
#include "engines/compute/tests/test_files.h"

namespace fs = std::filesystem;
using apx::compute::testing::freshFolder;
using apx::compute::testing::readFile;
using apx::compute::testing::writeCase;
using apx::compute::testing::writeFile;
namespace code = apx::engines::compute_exit;

namespace {

const fs::path kBin = APX_BIN_DIR;

apx::engines::PthGrid contourGrid(float lengthI, float lengthJ) {
    apx::engines::PthGrid g;
    g.grid_id = "CONTOUR";
    g.grid_type = 'C';
    g.origin_x = -6000;
    g.origin_y = -3000;
    g.delta_i = lengthI;
    g.delta_j = lengthJ;
    g.ta_thresh = 65;
    g.ref_time = 24;
    return g;
}

// The sample case (a departure and a run-up, and with `helicopters` its helicopter
// approach) with contours and one contour grid.
pthtest::PthFile contourCase(char runType, float tolerance, bool helicopters = false) {
    pthtest::PthFile f = pthtest::samplePthFile();
    f.header.do_contours = 'Y';
    f.header.run_type = runType;
    f.header.do_standard_grids = 0;
    f.header.rs_toler = tolerance;
    if (!helicopters) {
        f.helicopters.clear();
        f.heloOperations.clear();
    }
    f.clearPoints();
    f.grids = {contourGrid(18228.36f, 6076.12f)};
    return f;
}

// The highest cut-offs a study holds: every level lies far below the band cells split in.
pthtest::PthFile unsplitContourCase() {
    pthtest::PthFile f = contourCase('S', 10);
    f.header.min_level = f.header.max_level = 1440;
    return f;
}

// With `figures`, what the run's contour grid computed.
int run(const fs::path& programFolder, const fs::path& flightPath,
        apx::compute::ContourRunFigures* figures = nullptr) {
    apx::compute::RunState state;
    state.programFolder = programFolder;
    state.messages = [](const std::string&) {};
    const int status = apx::compute::runComputationReturningCode(state, flightPath.string());
    if (figures) *figures = state.contourFigures;
    return status;
}

template <class T>
T at(const std::string& bytes, std::size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Walks a standard refinement file: a leading 1, then records of four int16, each followed
// by five values. Returns the number of records; fails on a malformed file.
int refinementRecords(const std::string& bytes, int cells) {
    EXPECT_EQ(at<int32_t>(bytes, 0), 1);
    int records = 0;
    for (std::size_t pos = 4; pos < bytes.size(); pos += 8 + 5 * 4) {
        EXPECT_LE(pos + 28, bytes.size());
        const auto first = at<int16_t>(bytes, pos);
        EXPECT_TRUE((first >= 0 && first <= 3) || first >= 5) << first;
        const auto cell = at<int16_t>(bytes, pos + 6);
        EXPECT_TRUE(cell >= 1 && cell <= cells) << cell;
        ++records;
    }
    return records;
}

// A program folder beside the test's case folder with the build's data but the given
// converter (none when empty).
fs::path programFolderWithConverter(const fs::path& testFolder, const std::string& script) {
    const fs::path dir = testFolder / "program";
    fs::create_directories(dir);
    for (const char* sub : {"sys_data", "sys_dbf"})
        fs::create_directory_symlink(kBin / sub, dir / sub);
    if (!script.empty()) {
        writeFile(dir / "apxconvert", script);
        fs::permissions(dir / "apxconvert", fs::perms::owner_all);
    }
    return dir;
}

}  // namespace

TEST(ContourRun, StandardGridAndContourFiles) {
    const fs::path dir = freshFolder();
    const fs::path pth = writeCase(contourCase('S', 0.5f), dir, "flight.pth");
    ASSERT_EQ(run(kBin, pth), code::kSuccess);
    const std::string grid = readFile(dir / "grid");
    ASSERT_EQ(grid.size(), 50u + 36u * 2 * 2);
    EXPECT_EQ(at<int16_t>(grid, 24), 5);
    EXPECT_EQ(at<int16_t>(grid, 26), 5);
    const std::string contour = readFile(dir / "contour");
    EXPECT_GT(refinementRecords(contour, 4), 0) << "the departure's cells are split";
    EXPECT_FALSE(fs::exists(dir / "convert_err.txt")) << readFile(dir / "convert_err.txt");
    // Neighbouring cells share the points of their common edge: cell 1's right column
    // (values 6 to 8) is cell 2's left column (values 0 to 2), as written.
    EXPECT_EQ(grid.substr(50 + 6 * 4, 12), grid.substr(50 + 36, 12));
    EXPECT_EQ(readFile(dir / "update_status.txt"), "CONTOUR GRID\n100.000000");
}

TEST(ContourRun, NoSplitLeavesOnlyTheLeadingOne) {
    const fs::path dir = freshFolder();
    const fs::path pth = writeCase(unsplitContourCase(), dir, "flight_03.pth");
    apx::compute::ContourRunFigures figures;
    ASSERT_EQ(run(kBin, pth, &figures), code::kSuccess);
    EXPECT_EQ(readFile(dir / "grid_03").size(), 194u);
    EXPECT_EQ(readFile(dir / "contour_03"), std::string("\1\0\0\0", 4));
    // 2 x 2 cells of nine points share their edges: 5 x 5 points, each computed once.
    EXPECT_EQ(figures.computedPoints, 25);
    EXPECT_EQ(figures.deepestLevel, 4);
    EXPECT_FALSE(fs::exists(dir / "grid"));
}

TEST(ContourRun, ContourOnlyRunWritesSixFilesWithoutPartSuffix) {
    for (const char* name : {"flight.pth", "flight_03.pth"}) {
        const fs::path dir = freshFolder(name);
        const fs::path pth = writeCase(contourCase('A', 0.5f), dir, name);
        ASSERT_EQ(run(kBin, pth), code::kSuccess) << name;
        for (const char* file : {"grid.mn", "grid.ta", "grid.mx"}) {
            const std::string bytes = readFile(dir / file);
            ASSERT_EQ(bytes.size(), 46u + 108u * 4) << file;
            EXPECT_EQ(at<int16_t>(bytes, 20), 5);
        }
        const std::string mn = readFile(dir / "contour.mn");
        EXPECT_GT(mn.size(), 0u) << "the exposure sums are refined";
        EXPECT_EQ(mn.size() % (8 + 15 * 4), 0u);
        for (const char* file : {"contour.ta", "contour.mx"})
            EXPECT_EQ(readFile(dir / file).size(), mn.size()) << file;
        EXPECT_EQ(mn.substr(0, 8), readFile(dir / "contour.mx").substr(0, 8));
        for (const char* file : {"grid", "contour", "grid_03", "grid.mn_03"})
            EXPECT_FALSE(fs::exists(dir / file)) << file;
        // The day sum at the first top point is an energy sum, not a level.
        EXPECT_GT(at<float>(readFile(dir / "grid.mn"), 46), 1e3f);
    }
}

TEST(ContourRun, ConverterGetsItsTwoWordsAndItsFailureIsOnlyLogged) {
    const fs::path dir = freshFolder("case");
    const fs::path argsFile = dir.parent_path() / "converter-args";
    const fs::path program =
        programFolderWithConverter(dir.parent_path(), "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" +
                                                          argsFile.string() + "'\nexit 1\n");
    const fs::path pth = writeCase(contourCase('S', 10), dir, "flight.pth");
    ASSERT_EQ(run(program, pth), code::kSuccess);
    EXPECT_EQ(readFile(argsFile), "100\n" + (dir / "metric.cfg").string() + "\n");
    EXPECT_NE(readFile(dir / "convert_err.txt").find("ended with status 1"), std::string::npos);
    EXPECT_EQ(readFile(dir / "grid").size(), 194u);
}

TEST(ContourRun, MissingConverterIsLoggedAndTheRunSucceeds) {
    const fs::path dir = freshFolder("case");
    const fs::path pth = writeCase(contourCase('S', 10), dir, "flight.pth");
    ASSERT_EQ(run(programFolderWithConverter(dir.parent_path(), ""), pth), code::kSuccess);
    EXPECT_NE(readFile(dir / "convert_err.txt").find("Converter not run"), std::string::npos);
    EXPECT_EQ(readFile(dir / "grid").size(), 194u);
}

// The converter finds the case folder by its path: it is not started once that path leads
// elsewhere (the folder swapped for a link from the run's first message, which the header's
// other case folder brings), and the note goes into the folder the run writes in.
TEST(ContourRun, ConverterIsNotStartedOnceTheCaseFolderLeadsElsewhere) {
    const fs::path dir = freshFolder("study") / "SCEN1" / "CASE1";
    const fs::path outside = dir.parent_path().parent_path().parent_path() / "outside";
    fs::create_directories(dir);
    fs::create_directories(outside);
    writeFile(outside / "convert_err.txt", "outside's log");
    const fs::path argsFile = outside.parent_path() / "converter-args";
    const fs::path program = programFolderWithConverter(
        outside.parent_path(), "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argsFile.string() + "'\n");
    pthtest::PthFile f = contourCase('S', 10);
    f.header.case_id = outside.string();
    f.setCounts();
    ASSERT_TRUE(pthtest::writePthFile(f, (dir / "flight.pth").string()));
    apx::compute::RunState state;
    state.programFolder = program;
    state.messages = apx::compute::testing::swapForALinkAtFirstMessage(dir, outside);
    ASSERT_EQ(apx::compute::runComputationReturningCode(state, (dir / "flight.pth").string()),
              code::kSuccess);
    EXPECT_FALSE(fs::exists(argsFile));
    EXPECT_EQ(readFile(outside / "convert_err.txt"), "outside's log");
    EXPECT_EQ(
        readFile(dir.string() + ".moved/convert_err.txt"),
        "Converter not run: " + dir.string() + " is no longer the case folder the run writes in\n");
    EXPECT_EQ(readFile(dir.string() + ".moved/grid").size(), 194u);
}

TEST(ContourRun, CellsOutsideTheBoundaryAreWrittenWithoutBeingComputed) {
    const fs::path dir = freshFolder();
    // A box of about 2900 x 3600 ft around the airport, inside the left column of cells.
    writeFile(dir / "boundary.txt",
              "LAYER Boundary\n38.12 -77.66\n38.13 -77.66\n38.13 -77.65\n38.12 -77.65\n");
    pthtest::PthFile f = contourCase('S', 0.5f);
    f.header.use_boundary_file = 'Y';
    f.header.boundary_file = (dir / "boundary.txt").string();
    ASSERT_EQ(run(kBin, writeCase(f, dir, "flight.pth")), code::kSuccess);
    const std::string grid = readFile(dir / "grid");
    ASSERT_EQ(grid.size(), 194u) << "nine values for every cell, inside or not";
    // Cells 2 and 4 (right column) lie outside: their points off the shared edge are 0.
    for (const std::size_t cell : {1u, 3u})
        for (std::size_t k = 3; k < 9; ++k)
            EXPECT_EQ(at<float>(grid, 50 + cell * 36 + k * 4), 0.0f) << cell << " " << k;
    EXPECT_GT(at<float>(grid, 50 + 4 * 4), 0.0f) << "the centre of cell 1 is computed";
}

// Every kind of contour metric runs through the refinement and gives values of its kind.
TEST(ContourRun, ExposureMaximumAndTimeAboveMetrics) {
    const struct {
        const char* metric;
        char family, weighting;
        float low, high;
    } rows[] = {
        {"SEL", 'E', 'A', 20, 150},  {"LAMAX", 'M', 'A', 0, 150}, {"TALA", 'T', 'A', 0, 100},
        {"CEXP", 'E', 'C', 20, 150}, {"MYMET", 'E', 'A', 0, 150},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.metric);
        const fs::path dir = freshFolder(r.metric);
        pthtest::PthFile f = contourCase('S', 0.5f);
        f.header.fq_type = r.weighting;
        pthtest::setMetric(f.header, r.metric, r.family);
        ASSERT_EQ(run(kBin, writeCase(f, dir, "flight.pth")), code::kSuccess);
        const std::string grid = readFile(dir / "grid");
        ASSERT_EQ(grid.size(), 194u);
        float highest = -1e9f;
        for (std::size_t k = 0; k < 36; ++k) {
            const float v = at<float>(grid, 50 + 4 * k);
            EXPECT_GE(v, r.low);
            EXPECT_LE(v, r.high);
            highest = std::max(highest, v);
        }
        EXPECT_GT(highest, r.low) << "the departure is heard somewhere";
        refinementRecords(readFile(dir / "contour"), 4);
    }
}

// The time-audible metric is contoured through the audibility steps of its receivers.
TEST(ContourRun, TimeAudibleContour) {
    const fs::path dir = freshFolder();
    writeFile(dir / "taud.bin", apx::compute::testing::timeAudibleFile());
    pthtest::PthFile f = contourCase('S', 0.5f);
    pthtest::setMetric(f.header, "TAUD", 'M');
    f.header.ambient_file = (dir / "taud.bin").string();
    // One top cell where the ambient file's cells have neighbours to the east and south.
    f.grids = {contourGrid(4000, 4000)};
    f.grids[0].origin_x = -4000;
    f.grids[0].do_ambient = 1;
    ASSERT_EQ(run(kBin, writeCase(f, dir, "flight.pth")), code::kSuccess);
    const std::string grid = readFile(dir / "grid");
    ASSERT_EQ(grid.size(), 50u + 36u);
    for (std::size_t k = 0; k < 9; ++k) {
        const float percent = at<float>(grid, 50 + 4 * k);
        EXPECT_GT(percent, 0.0f) << k;
        EXPECT_LE(percent, 100.0f) << k;
    }
}

// Without a period the audible times at a cell point are first limited to the period's 24
// hours in seconds, 1440 percent of the 6000 s audibility period: with 10 and 100 times the
// sample case's events (about 8350 and 83460 s detected everywhere) the cells agree with a
// standard grid on their points; with 200 times (about 166920 s) they stop at 1440 percent.
TEST(ContourRun, TimeAudibleContourWithoutAPeriodLimitsTheAudibleTime) {
    for (const float events : {10.0f, 100.0f, 200.0f}) {
        SCOPED_TRACE(events);
        const fs::path dir = freshFolder(std::to_string(static_cast<int>(events)));
        writeFile(dir / "taud.bin", apx::compute::testing::timeAudibleFile());
        pthtest::PthFile f = contourCase('S', 10);
        pthtest::setMetric(f.header, "TAUD", 'M');
        f.header.ambient_file = (dir / "taud.bin").string();
        f.header.do_standard_grids = 1;
        for (auto& op : f.operations)
            for (float& count : op.op.numb_ops) count *= events;
        apx::engines::PthGrid standard = contourGrid(2000, 2000);
        standard.grid_id = "STD";
        standard.grid_type = 'S';
        standard.origin_x = -4000;
        standard.numb_i = standard.numb_j = 3;
        f.grids = {standard, contourGrid(4000, 4000)};
        f.grids[1].origin_x = -4000;
        for (auto& g : f.grids) {
            g.do_ambient = 1;
            g.do_percent = 0;
        }
        ASSERT_EQ(run(kBin, writeCase(f, dir, "flight.pth")), code::kSuccess);
        const std::string grid = readFile(dir / "grid");
        ASSERT_EQ(grid.size(), 50u + 36u);
        const auto points = apx::compute::testing::rowsOf(dir / "grid_std.dbf");
        ASSERT_EQ(points.size(), 9u);
        for (std::size_t k = 0; k < 9; ++k) {
            const double cell = at<float>(grid, 50 + 4 * k);
            if (events > 100) {
                EXPECT_FLOAT_EQ(cell, 1440) << k;
                continue;
            }
            EXPECT_LT(cell, 1440) << k;
            EXPECT_NEAR(
                cell,
                apx::compute::testing::number(points[k], apx::compute::testing::kRunMetricField),
                apx::compute::testing::kStoredLevel)
                << k;
        }
    }
}

// The dose metric's threshold relative to the ambient grid: 50 dB of ambient and 5 above
// give the cells what a fixed threshold of 55 dB gives.
TEST(ContourRun, DoseContourAboveTheAmbientGridsThreshold) {
    const auto gridOf = [](char doAmbient, float fixedThreshold, const char* name) {
        const fs::path dir = freshFolder(name);
        std::string ambient =
            "ncols 20\nnrows 15\nxllcorner -77.75\nyllcorner 38.05\ncellsize 0.01\n"
            "nodata_value -9999\n";
        for (int row = 0; row < 15; ++row) {
            for (int column = 0; column < 20; ++column) ambient += "500 ";
            ambient += "\n";
        }
        writeFile(dir / "dose.txt", ambient);
        pthtest::PthFile f = contourCase('S', 10);
        pthtest::setMetric(f.header, "DDOSE", 'E');
        f.header.ambient_file = (dir / "dose.txt").string();
        f.grids[0].do_ambient = doAmbient;
        f.grids[0].delta_amb = 5;
        f.grids[0].ta_thresh = fixedThreshold;
        EXPECT_EQ(run(kBin, writeCase(f, dir, "flight.pth")), code::kSuccess);
        return readFile(dir / "grid");
    };
    const std::string fixed = gridOf(0, 55, "fixed");
    ASSERT_EQ(fixed.size(), 194u);
    float highest = 0;
    for (std::size_t pos = 50; pos < fixed.size(); pos += 4)
        highest = std::max(highest, at<float>(fixed, pos));
    EXPECT_GT(highest, 0.0f) << "the departure's dose is above 55 dB somewhere";
    EXPECT_EQ(gridOf(1, 0, "relative"), fixed);
}

// DDOSE over a period at the top cell's centre, straight below the flyover's path, beside a
// standard-grid receiver at the same place.
TEST(ContourRun, DoseContourOverAPeriodAddsBack4635) {
    // By hand: the flyover's three events give 10 log10 E = 93.844706 dB below its path
    // (the receiver tests' hand SEL); DDOSE of normaliser 49.37 above a fixed threshold of
    // 40 dB over a period of 8 hours (10 log10 28800 = 44.593925):
    //   cell:     93.844706 - 49.37 - 40 - 44.593925 + 46.35 = 6.230781;
    //   receiver: 93.844706 - 49.37 - 40 - 44.593925 + 49.37 = 9.250781.
    const fs::path dir = freshFolder();
    pthtest::PthFile f = apx::compute::testing::flyoverCase();
    auto& h = f.header;
    h.fq_type = 'A';
    pthtest::setMetric(h, "DDOSE", 'E', 49.37f);
    h.do_contours = 'Y';
    h.run_type = 'S';
    h.rs_toler = 10;
    h.do_detailed_grids = 0;
    apx::engines::PthGrid standard = contourGrid(1000, 1000);
    standard.grid_id = "STD";
    standard.grid_type = 'S';
    standard.origin_x = standard.origin_y = 0;
    standard.numb_i = standard.numb_j = 1;
    f.grids = {standard, contourGrid(4000, 4000)};
    f.grids[1].origin_x = f.grids[1].origin_y = -2000;
    for (auto& g : f.grids) {
        g.ta_thresh = 40;
        g.do_percent = 1;
        g.ref_time = 8;
    }
    f.clearPoints();
    ASSERT_EQ(run(kBin, writeCase(f, dir, "flight.pth")), code::kSuccess);
    const std::string grid = readFile(dir / "grid");
    ASSERT_EQ(grid.size(), 50u + 36u);
    EXPECT_NEAR(at<float>(grid, 50 + 4 * 4), 6.230781, 0.01);  // the centre, (0, 0)
    const auto points = apx::compute::testing::rowsOf(dir / "grid_std.dbf");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(apx::compute::testing::number(points[0], apx::compute::testing::kRunMetricField),
                9.250781, apx::compute::testing::kStoredLevel);
}

// A cell point computes what a standard-grid receiver at the same place computes: one top
// cell of 4000 ft and a 3 x 3 standard grid on its nine points, in one run, for every
// weighting and kind of run metric. Over its period a receiver adds the run metric's
// normaliser back to the dose, a cell 46.35 dB: the two agree for a dose metric whose
// normaliser is 46.35.
TEST(ContourRun, CellPointsAgreeWithTheStandardGrid) {
    const struct {
        const char* metric;
        char family, weighting;
        float normaliser = 0;
    } rows[] = {
        {"SEL", 'E', 'A'},           {"LAMAX", 'M', 'A'}, {"TALA", 'T', 'A'}, {"EPNL", 'E', 'P'},
        {"PNLTM", 'M', 'P'},         {"TAPNL", 'T', 'P'}, {"CEXP", 'E', 'C'}, {"TALC", 'T', 'C'},
        {"DDOSE", 'E', 'A', 46.35f}, {"LCMAX", 'M', 'C'},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.metric);
        const fs::path dir = freshFolder(r.metric);
        pthtest::PthFile f = contourCase('S', 10);
        f.header.fq_type = r.weighting;
        pthtest::setMetric(f.header, r.metric, r.family, r.normaliser);
        f.header.do_standard_grids = 1;
        // Perceived-noise curves 12 dB above the A-weighted ones.
        for (std::size_t k = 0, n = f.curves.size(); k < n; ++k) {
            apx::engines::PthNoiseCurve p = f.curves[k];
            p.fq_type = 'P';
            for (float& v : p.exposure) v += 12;
            for (float& v : p.maximum) v += 12;
            f.curves.push_back(p);
        }
        for (auto& op : f.operations) {
            op.op.frst_p_nois = 2;
            op.op.numb_p_nois = 2;
        }
        apx::engines::PthGrid standard = contourGrid(2000, 2000);
        standard.grid_id = "STD";
        standard.grid_type = 'S';
        standard.origin_x = -1500;
        standard.numb_i = standard.numb_j = 3;
        standard.ta_thresh = 60;
        f.grids = {standard, contourGrid(4000, 4000)};
        f.grids[1].origin_x = -1500;
        f.grids[1].ta_thresh = 60;
        ASSERT_EQ(run(kBin, writeCase(f, dir, "flight.pth")), code::kSuccess);
        const std::string grid = readFile(dir / "grid");
        ASSERT_EQ(grid.size(), 50u + 36u);
        const auto points = apx::compute::testing::rowsOf(dir / "grid_std.dbf");
        ASSERT_EQ(points.size(), 9u);
        // Column order runs up each column from the bottom, as the grid's points (i, j).
        for (std::size_t k = 0; k < 9; ++k)
            EXPECT_NEAR(
                at<float>(grid, 50 + 4 * k),
                apx::compute::testing::number(points[k], apx::compute::testing::kRunMetricField),
                apx::compute::testing::kStoredLevel)
                << k;
    }
}

// Only a threshold taken from the ambient map can mark a point outside it: a fixed
// time-above threshold of 99 dB contours like any other, in both run variants.
TEST(ContourRun, FixedThresholdOf99IsAThresholdLikeAnyOther) {
    for (const char runType : {'S', 'A'}) {
        SCOPED_TRACE(runType);
        const fs::path dir = freshFolder(std::string(1, runType));
        pthtest::PthFile f = contourCase(runType, 10);
        f.header.metric_id = "TALA";
        f.header.metric_type = 'T';
        f.grids[0].ta_thresh = 99;
        ASSERT_EQ(run(kBin, writeCase(f, dir, "flight.pth")), code::kSuccess);
        EXPECT_EQ(readFile(dir / (runType == 'S' ? "grid" : "grid.ta")).size(),
                  runType == 'S' ? 194u : 46u + 108u * 4);
    }
}

// The standard run contours every operation, helicopters too; the contour-only run its
// airplanes alone.
TEST(ContourRun, HelicoptersCountInTheStandardRunOnly) {
    const auto gridOf = [](char runType, bool helicopters, const char* name) {
        const fs::path dir = freshFolder(name);
        EXPECT_EQ(run(kBin, writeCase(contourCase(runType, 10, helicopters), dir, "flight.pth")),
                  code::kSuccess);
        return readFile(dir / (runType == 'S' ? "grid" : "grid.mn"));
    };
    const std::string without = gridOf('S', false, "without");
    const std::string with = gridOf('S', true, "with");
    ASSERT_EQ(with.size(), without.size());
    bool louder = false;
    for (std::size_t pos = 50; pos < with.size(); pos += 4) {
        EXPECT_GE(at<float>(with, pos), at<float>(without, pos));
        louder = louder || at<float>(with, pos) > at<float>(without, pos) + 0.1f;
    }
    EXPECT_TRUE(louder) << "the helicopter approach is heard";
    EXPECT_EQ(gridOf('A', true, "contour-only with"), gridOf('A', false, "contour-only without"));
}

// The helicopter segments count among the case's segments, though the contour-only cells
// pass over them. With forty of them the segments above a forty-fourth of a top-cell
// point's total already hold 97 percent of it, where the quarter's classes of the four
// airplane segments alone took in every segment; segments left out so are not evaluated
// at the sub-cell points, whose day sums lose them. The top cells stay as they are.
TEST(ContourRun, ContourOnlyCellsWeighSegmentsAgainstTheCasesTotal) {
    const auto filesOf = [](bool helicopters, const char* name) {
        const fs::path dir = freshFolder(name);
        pthtest::PthFile f = contourCase('A', 0.1f, helicopters);
        f.operations[0].segments.back().length = 20000;
        if (helicopters) {
            auto& segments = f.heloOperations[0].segments;
            const auto two = segments;
            for (int k = 1; k < 20; ++k) segments.insert(segments.end(), two.begin(), two.end());
        }
        EXPECT_EQ(run(kBin, writeCase(f, dir, "flight.pth")), code::kSuccess);
        return std::pair(readFile(dir / "grid.mn"), readFile(dir / "contour.mn"));
    };
    const auto [withGrid, with] = filesOf(true, "with");
    const auto [withoutGrid, without] = filesOf(false, "without");
    EXPECT_EQ(withGrid, withoutGrid);
    ASSERT_EQ(with.size(), without.size());
    ASSERT_GT(with.size(), 0u);
    bool smaller = false;
    for (std::size_t record = 0; record < with.size(); record += 8 + 15 * 4) {
        ASSERT_EQ(with.substr(record, 8), without.substr(record, 8));
        for (std::size_t v = record + 8; v < record + 8 + 15 * 4; v += 4) {
            EXPECT_LE(at<float>(with, v), at<float>(without, v));
            smaller = smaller || at<float>(with, v) < at<float>(without, v);
        }
    }
    EXPECT_TRUE(smaller);
}

// Without contours asked for there are no refinement settings: the grid is passed over.
TEST(ContourRun, ContourGridOfACaseWithoutContoursIsSkipped) {
    const fs::path dir = freshFolder();
    pthtest::PthFile f = contourCase('S', 0.5f);
    f.header.do_contours = 'N';
    std::string messages;
    apx::compute::RunState state;
    state.programFolder = kBin;
    state.messages = [&](const std::string& m) { messages += m; };
    ASSERT_EQ(
        apx::compute::runComputationReturningCode(state, writeCase(f, dir, "flight.pth").string()),
        code::kSuccess);
    EXPECT_FALSE(fs::exists(dir / "grid"));
    EXPECT_NE(messages.find("Contour grid CONTOUR skipped"), std::string::npos) << messages;
}

// However the grid is turned, the points of neighbouring cells meet on the index grid:
// 3 x 3 cells of nine points are 7 x 7 points, each computed once.
TEST(ContourRun, TurnedGridsComputeEverySharedPointOnce) {
    for (const float angle : {0.0f, 30.0f, -45.0f, 90.0f, 200.0f}) {
        const fs::path dir = freshFolder(std::to_string(static_cast<int>(angle)));
        pthtest::PthFile f = unsplitContourCase();
        f.grids = {contourGrid(30000, 30000)};
        f.grids[0].angle = angle;
        apx::compute::ContourRunFigures figures;
        ASSERT_EQ(run(kBin, writeCase(f, dir, "flight.pth"), &figures), code::kSuccess) << angle;
        EXPECT_EQ(figures.computedPoints, 49) << angle;
        EXPECT_EQ(readFile(dir / "grid").size(), 50u + 36u * 9) << angle;
    }
}

namespace {

// A program folder whose research options put the research ground effect over a hydro
// grid of 1 nmi cells from (-2, -1) nmi, `columns` x 2 cells, laid out at `angle`.
fs::path programWithHydroGrid(const fs::path& testFolder, float angle, int columns) {
    using namespace apx::compute::testing;
    const fs::path program = testFolder / "program";
    const fs::path sysData = program / "sys_data";
    fs::create_directories(sysData);
    for (const auto& e : fs::directory_iterator(kBin / "sys_data"))
        fs::create_symlink(e.path(), sysData / e.path().filename());
    fs::create_directory_symlink(kBin / "sys_dbf", program / "sys_dbf");
    std::string hydro;
    apx::engines::FieldWriter w(hydro);
    w.f32(angle);
    w.i32(columns);
    w.i32(2);
    for (const float v : {-2.0f, -1.0f, 1.0f, 1.0f}) w.f32(v);
    hydro.append(static_cast<std::size_t>(columns) * 2 / 8 + 1, '\0');
    writeFile(testFolder / "hydro.bin", hydro);
    writeFile(sysData / "APX_RESEARCH_KEY.BIN",
              KeyFile{2, (testFolder / "hydro.bin").string(), fullOptions(0, 0)}.bytes());
    writeSoftFile(sysData / "150coef.bin",
                  [](int) { return CoefficientRow{-3, -0.01f, 0, 0, 0, 0, 0, 0, 0, 0}; });
    writeHardFile(sysData / "20Kcoef.bin", 10);
    return program;
}

}  // namespace

// The research ground file must lie at the grid's angle, and must cover every top-cell
// point; otherwise the run ends before anything is written for the grid. The note names
// the first point off the file: the standard run obtains the top-right corner before the
// bottom-right one, the contour-only run its points column by column from the bottom left.
TEST(ContourRun, ResearchGroundFileMustServeTheGrid) {
    const struct {
        const char* what;
        char runType;
        float angle;
        int columns;
        int code;
        const char* note;
    } rows[] = {
        {"a tenth of a degree off", 'S', 0.1f, 5, code::kSuccess, nullptr},
        {"turned half a degree", 'S', 0.5f, 5, code::kGroundFileAngle, nullptr},
        {"too narrow", 'S', 0, 2, code::kOutsideHydro,
         " Receiver coordinates outside of hydro file. X-coord: 3114.179688 ft. "
         "Y:coord 3076.120117 ft.\n"},
        {"too narrow for the contour-only run", 'A', 0, 2, code::kOutsideHydro,
         " Receiver coordinates outside of hydro file. X-coord: 3114.179688 ft. "
         "Y:coord 38.060059 ft.\n"},
    };
    // The test's own coefficient files replace the links to the build's, never the build's.
    const std::string soft = readFile(kBin / "sys_data" / "150coef.bin");
    const std::string hard = readFile(kBin / "sys_data" / "20Kcoef.bin");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const fs::path folder = freshFolder() / std::to_string(r.code) / std::string(1, r.runType);
        const fs::path dir = folder / "case";
        fs::create_directories(dir);
        const fs::path program = programWithHydroGrid(folder, r.angle, r.columns);
        ASSERT_EQ(run(program, writeCase(contourCase(r.runType, 10), dir, "flight.pth")), r.code);
        // A grid's files replace earlier ones only when the grid is whole.
        EXPECT_EQ(fs::exists(dir / (r.runType == 'S' ? "grid" : "grid.mn")),
                  r.code == code::kSuccess);
        if (r.note) {
            EXPECT_EQ(readFile(dir / "hydroinfo.err"), r.note);
        }
    }
    EXPECT_EQ(readFile(kBin / "sys_data" / "150coef.bin"), soft);
    EXPECT_EQ(readFile(kBin / "sys_data" / "20Kcoef.bin"), hard);
}
