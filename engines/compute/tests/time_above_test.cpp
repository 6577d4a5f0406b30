// Time above a threshold and time audible: the segment's minutes, their
// conversion to a period, the audible percentage, the segment's spectral class,
// and runs of the built program whose grids and point sets report minutes above
// a fixed threshold.
#include "engines/compute/time_above.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "engines/common/exit_codes.h"
#include "engines/compute/npd_blocks.h"
#include "engines/compute/tests/flyover_case.h"
#include "engines/compute/tests/test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute;
using namespace apx::compute::testing;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A segment whose time-above terms and maxima are given.
class GivenLevels final : public SegmentLevels {
public:
    TimeAboveTerms terms;
    double maximum = 0;  // the maximum term M

    TimeAboveTerms timeAboveTerms(int, int, char) override { return terms; }
    double maximumTerm() override { return maximum; }
    double unadjustedMaximum() override { return 10 * std::log10(maximum); }
};

struct SegmentFixture {
    ComputeOperation operation;
    OperationPath path;
    SegmentState segment;
    SegmentReceiverValues values;

    SegmentInReceiver view() { return {operation, path, segment, values}; }
};

MetricSelection selectionOf(std::initializer_list<int> codes, int family) {
    MetricSelection s;
    s.clear();
    for (const int code : codes) s.switches[static_cast<std::size_t>(code)] = 1;
    s.familyCode = family;
    return s;
}

}  // namespace

TEST(TimeAbove, SegmentMinutesAboveAThreshold) {
    SegmentFixture f;
    f.operation.typeCode = kTypeDeparture;
    f.path.weights[5] = 3;
    f.path.weights[6] = 3;
    f.path.runMetricWeight = 2;
    f.segment.fraction = 0.5;
    GivenLevels levels;
    // Lmax 80 dB and E of 90 dB: 10 s of equivalent duration per event. At 20
    // log10 2 dB below Lmax the root term is 1, so one event lasts 4/pi x 10 s.
    levels.terms = {80, 1e9};
    const double threshold = 80 - 20 * std::log10(2.0);
    const double event = 4 / kPi * 10 / 60;

    auto minutes = segmentMinutesAbove(levels, f.view(), selectionOf({5}, 5), threshold);
    EXPECT_NEAR(minutes[5], 3 * event, 1e-9);
    EXPECT_NEAR(minutes[kRunMetric], 2 * event, 1e-9);
    EXPECT_EQ(minutes[16], 0);
    // The perceived-noise energy refers to 10 s and is taken with the fraction.
    minutes = segmentMinutesAbove(levels, f.view(), selectionOf({6}, 11), threshold);
    EXPECT_NEAR(minutes[6], 3 * event * 10 * 0.5, 1e-9);
    EXPECT_EQ(minutes[kRunMetric], 0);
    // A maximum equal to the threshold adds nothing, nor does a segment without
    // energy.
    EXPECT_EQ(segmentMinutesAbove(levels, f.view(), selectionOf({5}, 5), 80)[5], 0);
    levels.terms = {80, 0};
    EXPECT_EQ(segmentMinutesAbove(levels, f.view(), selectionOf({5}, 5), 60)[5], 0);

    // A run-up above the threshold counts its duration once, whatever its counts.
    f.operation.typeCode = kTypeRunup;
    f.path.runupDuration = 120;
    f.path.weights[5] = 7;
    levels.terms = {70, 0};
    EXPECT_DOUBLE_EQ(segmentMinutesAbove(levels, f.view(), selectionOf({5}, 11), 65)[5], 2);
    EXPECT_EQ(segmentMinutesAbove(levels, f.view(), selectionOf({5}, 11), 70)[5], 0);
}

TEST(TimeAbove, ConversionToThePeriod) {
    struct Case {
        float periodHours;
        float threshold;
        int ambientMapSwitch;
        double minutes;
        double value;
        double raw;
    };
    const Case cases[] = {
        {24, 65, 1, 1440, 100, 100},          // a whole day above
        {24, 65, 1, 2000, 100, 2000 / 14.4},  // limited to the period first
        {-1, 65, 1, 2000, 1440, 2000},        // no period: minutes, still limited
        {-1, 65, 1, 30, 30, 30},
        {24, 99, 0, 30, -99, 30 / 14.4},        // outside the ambient map
        {24, 99, 1, 30, 30 / 14.4, 30 / 14.4},  // a fixed threshold of 99 dB
    };
    for (const Case& c : cases) {
        TimeAboveSetup setup;
        setup.periodHours = c.periodHours;
        setup.periodLimitMinutes = 1440;
        setup.threshold = c.threshold;
        setup.ambientMapSwitch = c.ambientMapSwitch;
        std::array<double, kMetricSlots> slots{}, raw{};
        slots[5] = slots[kRunMetric] = slots[16] = c.minutes;
        convertTimeAbove(slots, selectionOf({5}, 5), setup, raw);
        EXPECT_NEAR(slots[5], c.value, 1e-9) << c.minutes;
        EXPECT_NEAR(slots[kRunMetric], c.value, 1e-9) << c.minutes;
        EXPECT_NEAR(raw[5], c.raw, 1e-9) << c.minutes;
        EXPECT_EQ(slots[16], c.minutes);  // not switched on
    }
}

TEST(TimeAbove, PercentOfThePeriod) {
    EXPECT_EQ(percentOfPeriod(150, false, false), 150);
    EXPECT_EQ(percentOfPeriod(150, true, false), 100);
    EXPECT_EQ(percentOfPeriod(40, true, false), 40);
    // Compression keeps 0 near 0 and brings large values towards 100.
    EXPECT_NEAR(percentOfPeriod(0, true, true), 0, 0.01);
    EXPECT_NEAR(percentOfPeriod(50, true, true),
                100 - 128.3934 * std::log(1 + std::pow(10.0, (100 - 464.786) * 0.0007145182)),
                1e-9);
    EXPECT_LT(percentOfPeriod(1000, true, true), 100);
}

TEST(Audibility, PercentOfTheFlightTimeOrOfThePeriod) {
    AmbientState ambient;
    ambient.metric.audibilityMode = kAudibilityDetectability;
    ambient.timeAbove.ambientOffset = kNoAmbientOffset;  // the hearing threshold is the floor
    SpectralClassTable classes;
    const auto audibility = [&] {
        return ReceiverAudibility({ambient, {}, classes, {}, false, false, "G1", 1});
    };
    // No period and no flight time: 0 percent rather than a division by zero.
    ambient.timeAbove.audibilityPeriodSeconds = 0;
    EXPECT_EQ(audibility().percent({}).value, 0);

    // Two segments of 60 s each (one nautical mile at 60 kt), one loud and one
    // far below the hearing threshold.
    SegmentFixture f;
    f.path.counts = {1, 0, 0};
    f.segment.length = 6076.12;
    f.segment.speedStart = 60;
    f.segment.d1 = f.segment.d2 = 1000;
    GivenLevels loud, quiet;
    loud.maximum = 1e12;
    quiet.maximum = 1e-3;
    const MetricSelection selection = selectionOf({}, 9);
    ReceiverAudibility a = audibility();
    EXPECT_TRUE(a.addSegment(loud, f.view(), {}, selection, {}).detectable);
    EXPECT_FALSE(a.addSegment(quiet, f.view(), {}, selection, {}).detectable);
    EXPECT_NEAR(a.time().total, 120, 1e-3);
    EXPECT_NEAR(a.percent({}).value, 50, 1e-4);
    // Of the 6000 s audibility period when the grid gives none.
    ambient.timeAbove.audibilityPeriodSeconds = 6000;
    EXPECT_NEAR(a.percent({}).value, 1, 1e-4);
}

TEST(Audibility, AdvancedModelCountsNoticeableTimeAndItsAttenuation) {
    AmbientState ambient;
    ambient.metric.audibilityMode = 1;  // noticeability
    ambient.metric.ambientSpectrumIndex = 1;
    ambient.spectra = {AmbientSpectrum{1, "QUIET", 30, {}}};
    ambient.timeAbove.audibilityPeriodSeconds = 60;
    ambient.timeAbove.periodSwitch = true;
    SpectralClassTable classes;
    ReceiverAudibility a({ambient, {}, classes, {}, true, false, "G1", 1});
    SegmentFixture f;
    f.path.counts = {1, 0, 0};
    f.segment.length = 6076.12;
    f.segment.speedStart = 60;
    f.segment.d1 = f.segment.d2 = 1000;
    GivenLevels loud;
    loud.maximum = 1e12;
    const MetricSelection selection = selectionOf({9}, kNoRunMetricFamily);
    const auto heard = a.addSegment(loud, f.view(), {}, selection, {});
    EXPECT_TRUE(heard.detectable && heard.noticeable);
    // A strong ground effect, or shielding in every band, hides the same segment.
    const auto grounded = a.addSegment(loud, f.view(), {}, selection, {nullptr, -1000});
    EXPECT_FALSE(grounded.detectable);
    std::array<float, kBandCount> shielded;
    shielded.fill(1000);
    EXPECT_FALSE(a.addSegment(loud, f.view(), {}, selection, {&shielded, 0}).detectable);
    EXPECT_NEAR(a.time().total, 180, 1e-3);
    EXPECT_NEAR(a.time().noticeable, 60, 1e-3);
    // 60 s of a 60 s period is 100 percent; the run metric takes it as it stands.
    ambient.timeAbove.audibilityPeriodSeconds = 30;
    EXPECT_NEAR(a.percent({}).value, 100, 1e-9);
    EXPECT_NEAR(a.percent({}).runMetric, 200, 1e-4);
}

TEST(Audibility, DetectionIndexOfTheBands) {
    BandLevels d;
    d.fill(-1000);
    d[3] = 7;
    EXPECT_NEAR(detectionIndex(d), 7, 1e-12);
    d.fill(0);
    EXPECT_NEAR(detectionIndex(d), 10 * std::log10(std::sqrt(24.0)), 1e-12);
    EXPECT_EQ(audibleSegmentSeconds(SegmentState{}, {1, 1, 1}),
              0);  // no speed, no time
}

TEST(Audibility, SpectralClassOfTheSegment) {
    NoiseGroupNpd block;
    block.classIndexes = {10, 20, 30};
    ComputeOperation op;
    op.npdBlock = &block;
    struct Case {
        bool multiConfig;
        char operation;
        char mode;
        float configuration;
        int expected;
    };
    const Case cases[] = {
        {false, 'D', 'A', 0, 10}, {false, 'D', 'D', 0, 20}, {false, 'V', 'D', 0, 30},
        {false, 'A', 'T', 0, 30}, {false, 'D', 'X', 0, 30}, {false, 'D', 'R', 0, 0},
        {true, 'A', 'A', 0, 10},  {true, 'A', 'A', 2, 30},  {true, 'D', 'A', 5, 20},
        {true, 'T', 'A', 0, 30},  {true, 'V', 'A', 7, 20},  {true, 'V', 'A', 4, 30},
        {true, 'V', 'A', 11, 10}, {true, 'V', 'A', 16, 0},  {true, 'X', 'A', 0, 0},
    };
    for (const Case& c : cases) {
        op.operationLetter = c.operation;
        SegmentState segment;
        segment.npdMode = c.mode;
        segment.configValue = c.configuration;
        EXPECT_EQ(spectralClassOf(op, segment, c.multiConfig), c.expected)
            << c.multiConfig << c.operation << c.mode << c.configuration;
    }
}

namespace {

constexpr int kTalaField = 17;

// The flyover case with TALA as the run metric and switched on, over a fixed
// threshold.
pthtest::PthFile timeAboveCase(float threshold, char doPercent, float refTime) {
    pthtest::PthFile f = timeAboveFlyoverCase();
    // The point sets take their threshold and period from their own parameter
    // records.
    for (const char type : {'A', 'P', 'L'})
        f.grids.push_back({std::string("PT") + type, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (auto& g : f.grids) {
        g.ta_thresh = threshold;
        g.do_percent = doPercent;
        g.ref_time = refTime;
    }
    return f;
}

double fixedGridValue(const fs::path& dir) {
    const std::string fixed = readFile(dir / "fixedgrid");
    double value = 0;
    if (fixed.size() == 16) std::memcpy(&value, fixed.data() + 8, sizeof value);
    return value;
}

}  // namespace

TEST(TimeAboveRun, FlyoverMinutesAboveAFixedThresholdInEveryGridAndPointSet) {
    // By hand (python3) from the flyover's levels: below the path SEL1
    // = 89.073493 and Lmax = 80.073498; three events give E = 3 x 10^(SEL1/10),
    // so t = 4/pi x E / 10^(Lmax/10) x sqrt(10^((Lmax - 65)/20) - 1) = 65.576022
    // s
    //   = 1.092934 minutes, or 0.075898 percent of 24 hours.
    const fs::path dir = freshFolder();
    ASSERT_EQ(runCompute(writeCase(timeAboveCase(65, 0, 24), dir)), 36);
    const auto rows = rowsOf(dir / "grid_std.dbf");
    ASSERT_EQ(rows.size(), 7u);
    for (const Row* row : {&rows[3], &rows[6]}) {  // (0, 0) of the standard and detailed grids
        EXPECT_NEAR(number(*row, kTalaField), 1.092934, kStoredLevel);
        EXPECT_NEAR(number(*row, kRunMetricField), 1.092934, kStoredLevel);
    }
    EXPECT_NEAR(fixedGridValue(dir), 1.092934, 1e-4);
    EXPECT_NEAR(number(rowsOf(dir / "pop_nois.dbf").at(0), 2), 1.092934, kStoredLevel);
    EXPECT_NEAR(number(rowsOf(dir / "loc_nois.dbf").at(0), 2), 1.092934, kStoredLevel);
    EXPECT_EQ(rowsOf(dir / "scr_nois.dbf").at(0), (Row{"NEAR", "Y"}));

    // The grid's period turns the minutes into percent of it.
    const fs::path percent = freshFolder();
    ASSERT_EQ(runCompute(writeCase(timeAboveCase(65, 1, 24), percent)), 36);
    EXPECT_NEAR(fixedGridValue(percent), 0.075898, 1e-5);
    // A threshold above the maximum adds nothing.
    const fs::path quiet = freshFolder();
    ASSERT_EQ(runCompute(writeCase(timeAboveCase(81, 0, 24), quiet)), 36);
    EXPECT_EQ(fixedGridValue(quiet), 0);
}

TEST(TimeAboveRun, ARunupOfADayFillsA24HourPeriod) {
    // The run-up is heard at 73.4 dB (the receiver tests' run-up case), above 65
    // dB.
    struct Case {
        float durationSeconds;
        char doPercent;
        double value;
    };
    for (const Case c : {Case{86400, 1, 100}, Case{2 * 86400, 1, 100}, Case{2 * 86400, 0, 1440},
                         Case{43200, 1, 50}}) {
        const fs::path dir = freshFolder();
        pthtest::PthFile f = timeAboveCase(65, c.doPercent, 24);
        auto& runup = f.operations[0];
        runup.op.op_type = 'R';
        runup.op.numb_ops = {5, 0, 3};  // counts do not enter
        runup.op.spect_nums = {999, 999, 999};
        runup.runup = {"PAD1", 0, 0, 90, 22000, c.durationSeconds, apx::engines::kEmissionsRunup};
        f.grids = {{"G1", 'S', 10, 1000, 0, 1000, 1000, 1, 1, 65, 0, 0, c.doPercent, 24, 1}};
        f.header.do_detailed_grids = 0;
        ASSERT_EQ(runCompute(writeCase(f, dir)), 36);
        const Row r = rowsOf(dir / "grid_std.dbf").at(0);
        EXPECT_NEAR(number(r, kTalaField), c.value, 1e-9) << c.durationSeconds;
        EXPECT_NEAR(number(r, kRunMetricField), c.value, 1e-9) << c.durationSeconds;
    }
}
