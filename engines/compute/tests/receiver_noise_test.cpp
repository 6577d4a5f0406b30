// Noise at receivers through the built program: standard-grid rows in grid order, levels
// of one level flyover against a hand computation, the floor of a case without noise,
// receivers without terrain and the point-set rows.
#include "engines/compute/receiver_noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engines/common/exit_codes.h"
#include "engines/common/terrain/tests/terrain_fixtures.h"
#include "engines/compute/tests/flyover_case.h"
#include "engines/compute/tests/test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute::testing;
using apx::engines::kEmissionsRunup;

TEST(ReceiverNoise, StandardGridRowsInGridOrderWithLevelsOfTheHandComputation) {
    const fs::path dir = freshFolder();
    const fs::path file = writeCase(flyoverCase(), dir);
    ASSERT_EQ(runCompute(file), apx::engines::exitByte(apx::engines::compute_exit::kSuccess));
    EXPECT_EQ(readFile(dir / "update_status.txt"), "SCREENING POINT GRID\n100.000000");
    EXPECT_EQ(readFile(dir / "NODATA_warning.txt"), "NODATA locations used: \n");

    auto rows = rowsOf(dir / "grid_std.dbf");
    ASSERT_EQ(rows.size(), 7u);
    // The detailed grid's point follows with its own identifier and indices.
    const Row detailed = rows.back();
    rows.pop_back();
    EXPECT_EQ(detailed[0], "D1");
    EXPECT_EQ(detailed[1] + "," + detailed[2], "1,1");
    EXPECT_NEAR(number(detailed, kDnlField), kHandDnl, kStoredLevel);
    // The fixed grid keeps the run metric unrounded.
    const std::string fixed = readFile(dir / "fixedgrid");
    ASSERT_EQ(fixed.size(), 16u);
    double fixedValue = 0;
    std::memcpy(&fixedValue, fixed.data() + 8, sizeof fixedValue);
    EXPECT_NEAR(fixedValue, kHandDnl, 1e-4);

    const std::vector<std::pair<int, int>> order = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
    for (size_t k = 0; k < rows.size(); ++k) {
        const Row& r = rows[k];
        EXPECT_EQ(r[0], "G1");
        EXPECT_EQ(std::pair(std::stoi(r[1]), std::stoi(r[2])), order[k]);
        EXPECT_EQ(r[kRunMetricField - 1], r[kDnlField - 1]) << "row " << k;
        EXPECT_DOUBLE_EQ(number(r, 6), 0.0);  // the airport elevation, without terrain
        EXPECT_DOUBLE_EQ(number(r, 11), 0.0);  // CNEL is not switched on
    }
    // x, y in nautical miles; latitude and longitude about the airport.
    EXPECT_NEAR(number(rows[0], 4), -1000 / 6076.12, 1e-4);
    EXPECT_NEAR(number(rows[0], 5), -500 / 6076.12, 1e-4);
    EXPECT_NEAR(number(rows[3], 7), 38.123456, 1e-6);
    EXPECT_NEAR(number(rows[3], 8), -77.654321, 1e-6);

    const Row& below = rows[3];  // (0, 0)
    EXPECT_NEAR(number(below, kDnlField), kHandDnl, kStoredLevel);
    EXPECT_NEAR(number(below, kSelField), kHandSel, kStoredLevel);
    EXPECT_NEAR(number(below, kLamaxField), kHandLamax, kStoredLevel);
    // Anywhere below the path the same; 500 ft to the side less.
    EXPECT_NEAR(number(rows[1], kDnlField), kHandDnl, kStoredLevel);
    EXPECT_LT(number(rows[0], kDnlField), kHandDnl - 0.5 + kStoredLevel);

    // The point sets carry the run metric of their receiver.
    EXPECT_NEAR(number(rowsOf(dir / "pop_nois.dbf").at(0), 2), kHandDnl, kStoredLevel);
    EXPECT_NEAR(number(rowsOf(dir / "loc_nois.dbf").at(0), 2), kHandDnl, kStoredLevel);
    const auto screening = rowsOf(dir / "scr_nois.dbf");
    ASSERT_EQ(screening.size(), 2u);
    EXPECT_EQ(screening[0], (Row{"NEAR", "Y"}));
    EXPECT_EQ(screening[1], (Row{"FAR", "N"}));
}

TEST(ReceiverNoise, ARunupCountsItsMaximumOverItsDuration) {
    // A run-up of 120 s at 22000 lb heading east from (0, 0) (a 20 ft source), heard at
    // (10, 1000), abeam its middle on the ground. By hand (python3):
    //   maximum at the 1000 ft perpendicular: 80 + 0.073498 (impedance) = 80.073498;
    //   lateral attenuation at elevation 0, 1000 ft: 10.86/10.86 x 11.83 x
    //     (1 - e^(-0.00274 x 0.3048 x 1000)) = 6.698045; no installation term (the
    //     class numbers name no class); no duration correction for a run-up;
    //   LAMAX = 80.073498 - 6.698045 = 73.375453;
    //   SEL = LAMAX + 10 log10 120 = 94.167265 (one event by day); DNL = SEL - 49.37.
    const fs::path dir = freshFolder();
    pthtest::PthFile f = flyoverCase();
    auto& runup = f.operations[0];
    runup.op.op_type = 'R';
    runup.op.numb_ops = {1, 0, 0};
    runup.op.spect_nums = {999, 999, 999};
    runup.runup = {"PAD1", 0, 0, 90, 22000, 120, kEmissionsRunup};
    f.grids = {{"G1", 'S', 10, 1000, 0, 1000, 1000, 1, 1, 65, 0, 0, 0, 24, 1}};
    f.header.do_detailed_grids = 0;
    ASSERT_EQ(runCompute(writeCase(f, dir)), 36);
    const Row r = rowsOf(dir / "grid_std.dbf").at(0);
    EXPECT_NEAR(number(r, kLamaxField), 73.375453, kStoredLevel);
    EXPECT_NEAR(number(r, kSelField), 94.167265, kStoredLevel);
    EXPECT_NEAR(number(r, kDnlField), 94.167265 - 49.37, kStoredLevel);
}

TEST(ReceiverNoise, WithoutNoiseEveryMetricTakesItsFloor) {
    // No operations, and an operation flown zero times: exposure metrics give
    // 10 log10(1) - normaliser, and no maximum is set.
    for (bool withOperation : {false, true}) {
        const fs::path dir = freshFolder();
        pthtest::PthFile f = flyoverCase();
        if (withOperation)
            f.operations[0].op.numb_ops = {0, 0, 0};
        else
            f.operations.clear();
        ASSERT_EQ(runCompute(writeCase(f, dir)), 36);
        const auto rows = rowsOf(dir / "grid_std.dbf");
        ASSERT_EQ(rows.size(), 7u);
        for (const Row& r : rows) {
            // 10 log10 1 - 49.37 at one decimal.
            EXPECT_DOUBLE_EQ(number(r, kRunMetricField), -49.4);
            EXPECT_DOUBLE_EQ(number(r, kDnlField), -49.4);
            EXPECT_DOUBLE_EQ(number(r, kSelField), 0.0);
            EXPECT_DOUBLE_EQ(number(r, kLamaxField), 0.0);
        }
        EXPECT_EQ(rowsOf(dir / "scr_nois.dbf").at(0), (Row{"NEAR", "N"}));
    }
}

TEST(ReceiverNoise, AReceiverWithoutTerrainDataHasNoValueRatherThanZero) {
    using namespace apx::terrain::testing;
    const fs::path dir = freshFolder();
    const fs::path terrain = dir / "terrain";
    fs::create_directories(terrain);
    GridFloatSpec spec;  // 77-76 W, 38-39 N, 30.48 m everywhere
    spec.columns = spec.rows = 4;
    writeGridFloat(terrain / "a", spec, [](int, int) { return 30.48f; });
    writeFile(terrain / "terrainfiles.txt", "a.flt\n");

    pthtest::PthFile f = flyoverCase();
    f.header.aprt_lat = 38.5;
    f.header.aprt_long = -76.5;
    f.header.do_terrain = 'C';
    f.header.terrain_dir = terrain.string() + "/";
    // The second point lies about 33 nautical miles east, beyond the layer.
    f.grids = {{"G1", 'S', 0, 0, 0, 200000, 1000, 2, 1, 65, 0, 0, 0, 24, 2}};
    ASSERT_EQ(runCompute(writeCase(f, dir)), 36);

    const auto rows = rowsOf(dir / "grid_std.dbf");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(number(rows[0], 6), 100.0, 0.05);  // the ground, in feet
    EXPECT_NEAR(number(rows[0], kDnlField), kHandDnl, 0.1);
    EXPECT_DOUBLE_EQ(number(rows[1], 6), -99.0);
    for (int field = kRunMetricField; field <= 25; ++field)
        EXPECT_DOUBLE_EQ(number(rows[1], field), -99.0) << "field " << field;
    EXPECT_NE(readFile(terrain / "terrain_err.txt").find("No Terrain for This Point"),
              std::string::npos);
}

TEST(ReceiverNoise, AMissingStandardGridTemplateEndsTheRunWith405) {
    // A program folder of its own whose sys_dbf lacks grid_std.dbf.
    const fs::path dir = freshFolder();
    const fs::path program = dir / "program";
    fs::create_directories(program / "sys_dbf");
    fs::copy_file(kBin / "compute", program / "compute");
    fs::create_directory_symlink(kBin / "sys_data", program / "sys_data");
    for (const auto& e : fs::directory_iterator(kBin / "sys_dbf"))
        if (e.path().filename() != "grid_std.dbf")
            fs::copy_file(e.path(), program / "sys_dbf" / e.path().filename());
    const fs::path caseDir = dir / "case";
    fs::create_directories(caseDir);
    EXPECT_EQ(runCompute(writeCase(flyoverCase(), caseDir), program),
              apx::engines::exitByte(apx::engines::compute_exit::kTemplate));
    EXPECT_EQ(apx::engines::exitByte(apx::engines::compute_exit::kTemplate), 149);
    EXPECT_FALSE(fs::exists(caseDir / "grid_std.dbf"));
}

TEST(MetricSelection, FlagsRunMetricFamiliesAndThePeriodOfMaxima) {
    using namespace apx::compute;
    MetricSelection s;
    s.clear();
    EXPECT_TRUE(s.on(kRunMetric));
    EXPECT_EQ(s.select(1), 4);    // CNEL
    EXPECT_EQ(s.select(11), 10);  // PNLTM
    EXPECT_EQ(s.select(16), 0);   // outside the table
    EXPECT_TRUE(s.on(4) && s.on(10));
    EXPECT_FALSE(s.on(0));

    const struct {
        char family, weighting;
        int code;
    } families[] = {{'E', 'A', 11}, {'E', 'C', 14}, {'E', 'P', 12}, {'M', 'A', 9},
                    {'M', 'C', 15}, {'M', 'P', 10}, {'T', 'A', 5},  {'T', 'C', 16},
                    {'T', 'P', 6},  {'X', 'A', 7},  {'E', 'X', 7}};
    for (const auto& f : families)
        EXPECT_EQ(runMetricFamily(f.family, f.weighting, 7), f.code) << f.family << f.weighting;

    // A maximum-kind run metric takes evening over an equal day weight, and night only
    // when strictly larger.
    const struct {
        int familyCode;
        std::array<float, 3> weights;
        int index;
    } periods[] = {{9, {1, 1, 1}, 1}, {9, {2, 1, 1}, 0}, {9, {1, 1, 3}, 2},
                   {10, {2, 1, 2}, 0}, {11, {1, 1, 3}, 0}, {18, {1, 1, 3}, 0}};
    for (const auto& p : periods) {
        MetricSelection m;
        m.clear();
        m.familyCode = p.familyCode;
        EXPECT_EQ(runMetricPeriodIndex(m, p.weights), p.index) << p.familyCode;
    }
    // LAMAX switched on makes any run metric take the maximum kind's period.
    MetricSelection m;
    m.clear();
    m.familyCode = 11;
    m.select(6);
    EXPECT_EQ(runMetricPeriodIndex(m, {1, 1, 3}), 2);
}

// The catalogue's kind and weighting (by the NPD families) of every code; the family codes
// past it, time audible and no family, have no kind, so they count as no maximum.
TEST(MetricSelection, KindsAndWeightingsOfTheCatalogue) {
    using namespace apx::compute;
    using K = MetricKind;
    const struct {
        int code;
        const char* name;
        K kind;
        char weighting;
    } metrics[] = {{0, "DNL", K::Exposure, 'A'},    {1, "LAEQ", K::Exposure, 'A'},
                   {2, "LAEQD", K::Exposure, 'A'},  {3, "LAEQN", K::Exposure, 'A'},
                   {4, "CNEL", K::Exposure, 'A'},   {5, "TALA", K::TimeAbove, 'A'},
                   {6, "TAPNL", K::TimeAbove, 'P'}, {7, "NEF", K::Exposure, 'P'},
                   {8, "WECPNL", K::Exposure, 'P'}, {9, "LAMAX", K::Maximum, 'A'},
                   {10, "PNLTM", K::Maximum, 'P'},  {11, "SEL", K::Exposure, 'A'},
                   {12, "EPNL", K::Exposure, 'P'},  {13, "", K::Run, ' '},
                   {14, "CEXP", K::Exposure, 'C'},  {15, "LCMAX", K::Maximum, 'C'},
                   {16, "TALC", K::TimeAbove, 'C'}};
    for (const auto& m : metrics) {
        SCOPED_TRACE(m.code);
        EXPECT_STREQ(metricDefinition(m.code).name, m.name);
        EXPECT_TRUE(isMetricKind(m.code, m.kind));
        EXPECT_EQ(metricDefinition(m.code).weighting, m.weighting);
    }
    for (const int code : {-1, kTimeAudibleFamily, kNoRunMetricFamily}) {
        EXPECT_EQ(findMetricDefinition(code), nullptr) << code;
        for (const K kind : {K::Exposure, K::Maximum, K::TimeAbove, K::Run})
            EXPECT_FALSE(isMetricKind(code, kind)) << code;
    }

    MetricSelection s;
    s.clear();
    EXPECT_TRUE(s.anyOn(K::Run));
    EXPECT_FALSE(s.anyOn(K::TimeAbove) || s.anyOn(K::Maximum) || s.anyOn(K::Exposure));
    s.select(15);  // TALC
    EXPECT_TRUE(s.anyOn(K::TimeAbove));
    EXPECT_FALSE(s.anyOn(K::Maximum));
    // LCMAX switched on, or a C-weighted maximum as the run metric, takes the maximum
    // kind's period; the time-audible family does not.
    s.select(14);
    s.familyCode = 11;
    EXPECT_EQ(runMetricPeriodIndex(s, {1, 1, 3}), 2);
    MetricSelection t;
    t.clear();
    t.familyCode = 15;
    EXPECT_EQ(runMetricPeriodIndex(t, {1, 1, 1}), 1);
    t.familyCode = kTimeAudibleFamily;
    EXPECT_EQ(runMetricPeriodIndex(t, {1, 1, 3}), 0);
}

// A standard grid is computed in tiles of receivers, a fixed grid one receiver at a time:
// over the same points they agree to the standard grid's two decimals, for run metrics of
// every family and weighting, with departures (and their takeoff roll), an approach that
// ends in reverse thrust, a run-up and a helicopter.
TEST(ReceiverNoise, StandardGridTilesAgreeWithTheFixedGridPointByPoint) {
    using namespace apx::engines;
    const struct {
        char family, weighting;
        const char* id;
        std::array<float, 3> weights;
    } runMetrics[] = {{'E', 'A', "DNL", {1, 1, 10}},  {'M', 'A', "LAMAX", {1, 1, 1}},
                      {'T', 'A', "TALA", {1, 1, 1}},  {'E', 'P', "EPNL", {1, 1, 1}},
                      {'M', 'C', "LCMAX", {1, 1, 1}}, {'T', 'P', "TAPNL", {1, 1, 1}}};
    for (const auto& m : runMetrics) {
        pthtest::PthFile f = pthtest::samplePthFile();
        PthHeader& h = f.header;
        h.metric_type = m.family;
        h.fq_type = m.weighting;
        h.metric_id = m.id;
        h.metric_weight = m.weights;
        h.metric_time = 0;
        for (int s : {kSwitchDnl, kSwitchSel, kSwitchLamax, kSwitchTala, kSwitchEpnl, kSwitchPnltm,
                      kSwitchCexp, kSwitchLcmax, kSwitchTalc})
            h.do_metrics[s] = 1;
        // Perceived-noise curves beside the A-weighted ones.
        f.curves.push_back(
            {"CFM563", 'P', 4000, 'A', pthtest::npdLevels(103), pthtest::npdLevels(96)});
        f.curves.push_back(
            {"CFM563", 'P', 22000, 'D', pthtest::npdLevels(112), pthtest::npdLevels(105)});
        for (auto& op : f.operations) {
            op.op.frst_p_nois = 2;
            op.op.numb_p_nois = 2;
        }
        // A second departure, banked, and an approach whose landing roll ends in reverse
        // thrust.
        pthtest::PthOperationRecords turn = f.operations.front();
        for (PthSegment& s : turn.segments) {
            s.y += 4000;
            s.bank = 12;
        }
        f.operations.push_back(turn);
        pthtest::PthOperationRecords approach = f.operations.front();
        approach.op.op_type = 'A';
        approach.path.op_type = 'A';
        const auto leg = [](float x, float z, float dz, float length, float speed, int mode) {
            PthSegment s = pthtest::segment(x, z, speed, 4000, length);
            s.unit = {1, 0, dz};
            s.op = 'A';
            s.d_thr = 0;
            s.d_spd = -10;
            s.emissionsMode = mode;
            return s;
        };
        approach.segments = {leg(-30000, 1600, -0.0524f, 29000, 160, 5),
                             leg(-1000, 80, -0.08f, 1000, 140, 6), leg(0, 0, 0, 3000, 130, 8),
                             leg(3000, 0, 0, 2500, 90, 9)};
        f.operations.push_back(approach);
        const PthGrid standard{"G1", 'S', -15000, -9000, 0, 3000, 2250, 12,
                               9,    65,  0,      0,     0, 24,   108};
        PthGrid fixed = standard;
        fixed.grid_id = "F1";
        fixed.grid_type = 'F';
        f.grids = {standard, fixed};
        f.clearPoints();

        const fs::path dir = freshFolder();
        const fs::path file = writeCase(f, dir);
        ASSERT_EQ(runCompute(file), exitByte(compute_exit::kSuccess)) << m.id;
        const auto rows = rowsOf(dir / "grid_std.dbf");
        const std::string points = readFile(dir / "fixedgrid");
        ASSERT_EQ(rows.size(), 108u) << m.id;
        ASSERT_EQ(points.size(), 108u * 16) << m.id;
        double largest = 0;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            double value = 0;
            std::memcpy(&value, points.data() + 16 * k + 8, sizeof value);
            EXPECT_NEAR(number(rows[k], kRunMetricField), value, kStoredLevel) << m.id << " point " << k;
            largest = std::max(largest, value);
        }
        EXPECT_GT(largest, 1.0) << m.id << ": the case is heard";
    }
}
