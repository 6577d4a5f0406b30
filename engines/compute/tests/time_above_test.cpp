// Time above a threshold and time audible: the segment's minutes, their conversion to a
// period, the audible percentage and the segment's spectral class.
#include "engines/compute/time_above.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engines/compute/npd_blocks.h"

using namespace apx::compute;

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
    // Lmax 80 dB and E of 90 dB: 10 s of equivalent duration per event. At 20 log10 2 dB
    // below Lmax the root term is 1, so one event lasts 4/pi x 10 s.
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
    // A maximum equal to the threshold adds nothing, nor does a segment without energy.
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
        double minutes;
        double value;
        double raw;
    };
    const Case cases[] = {
        {24, 65, 1440, 100, 100},          // a whole day above
        {24, 65, 2000, 100, 2000 / 14.4},  // limited to the period first
        {-1, 65, 2000, 1440, 2000},        // no period: minutes, still limited
        {-1, 65, 30, 30, 30},
        {24, 99, 30, -99, 30 / 14.4},  // outside the ambient map
    };
    for (const Case& c : cases) {
        TimeAboveSetup setup;
        setup.periodHours = c.periodHours;
        setup.periodLimitMinutes = 1440;
        setup.threshold = c.threshold;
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

    // Two segments of 60 s each (one nautical mile at 60 kt), one loud and one far below
    // the hearing threshold.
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

TEST(Audibility, DetectionIndexOfTheBands) {
    BandLevels d;
    d.fill(-1000);
    d[3] = 7;
    EXPECT_NEAR(detectionIndex(d), 7, 1e-12);
    d.fill(0);
    EXPECT_NEAR(detectionIndex(d), 10 * std::log10(std::sqrt(24.0)), 1e-12);
    EXPECT_EQ(audibleSegmentSeconds(SegmentState{}, {1, 1, 1}), 0);  // no speed, no time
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
