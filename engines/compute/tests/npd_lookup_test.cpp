#include <gtest/gtest.h>

#include <cmath>

#include "engines/compute/npd_lookup.h"

using namespace apx::compute;

namespace {

// Approach curves at 20, 40, 60 % (columns 0-2), departure at 50 and 90 % (columns 3-4).
// Level of row r, column c: 95 - 7r + 3c, plus r^2 / 2 on the departure curves.
NpdData curves() {
    NpdData data;
    for (NpdCurveTable& t : data.families) {
        t.approach = {0, 3};
        t.departure = {3, 2};
        t.third = {5, 0};
        t.thrust = {20, 40, 60, 50, 90};
        for (int r = 0; r < kNpdDistanceCount; ++r)
            for (int c = 0; c < 5; ++c)
                t.levels[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                    static_cast<float>(95 - 7 * r + 3 * c + (c >= 3 ? 0.5 * r * r : 0));
    }
    return data;
}

SegmentState segment(char mode, double thrust) {
    SegmentState s;
    s.npdMode = mode;
    s.thrustAtClosest = thrust;
    s.kindCode = 2;
    return s;
}

double lookup(const SegmentState& s, double feet, int family = 0) {
    static const NpdData data = curves();
    ComputeOperation op;
    NpdLookupValues values;
    return npdLookup(data, op, family, std::log10(feet), s, values);
}

}  // namespace

// Expected levels worked out separately from the interpolation rules.
TEST(NpdLookup, InterpolationAndExtrapolation) {
    struct Case { char mode; double thrust, feet; int family; double expected; const char* what; };
    const Case cases[] = {
        {'A', 40, 1000, 0, 77, "on a curve at an NPD distance"},
        {'A', 20, 1000, 0, 74, "the range's first curve"},
        {'A', 40, 100, 0, 101.0103, "100 ft, exposure family: +3.0103"},
        {'A', 40, 100, 2, 104.0206, "100 ft, maximum family: +6.0206"},
        {'A', 40, 50000, 0, 24.128005209, "beyond 25000 ft: the last two rows"},
        {'A', 70, 2000, 0, 74.5, "above the top curve: the two highest"},
        {'A', -100, 2000, 0, 62, "far below: the first curve - 5 dB"},
        {'A', 30, 1500, 0, 71.405262554, "between curves and distances"},
        {'D', 70, 1000, 0, 89.0, "departure range"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(lookup(segment(c.mode, c.thrust), c.feet, c.family), c.expected, 2e-4)
            << c.what;
}

TEST(NpdLookup, OffsetAndReferenceSpeed) {
    const NpdData data = curves();
    ComputeOperation op;
    NpdLookupValues values;
    values.levelOffset = 0.07;
    values.referenceSpeed = 0;
    EXPECT_NEAR(npdLookup(data, op, 0, 3.0, segment('A', 40), values), 77.07, 1e-5);
    EXPECT_EQ(values.referenceSpeed, 160);
}

TEST(NpdLookup, ReverseThrust) {
    const NpdData data = curves();
    ComputeOperation op;
    op.engineType = 'J';
    op.thrustInPounds = false;
    op.firstReverseSegment = 4;
    op.reverseSteps = 2;
    op.thresholdThrust = 45;
    NpdLookupValues values;
    SegmentState rev = segment('A', 30);
    rev.kindCode = 9;
    rev.index = 4;
    // First step: the departure curves at 60 %.
    EXPECT_NEAR(npdLookup(data, op, 0, 3.0, rev, values), 88.25, 1e-4);
    EXPECT_EQ(op.reverseStep, 0);
    // Last step: 10 %, not above the threshold, so the approach curves.
    rev.index = 6;
    EXPECT_NEAR(npdLookup(data, op, 0, 3.0, rev, values), 72.5, 1e-4);
    EXPECT_EQ(op.reverseStep, 2);

    // Landing roll before reverse thrust: thrust grows along the segment from its start.
    SegmentState roll = segment('A', 30);
    roll.kindCode = 8;
    roll.transition = true;
    roll.nextKind = 9;
    roll.s = 500;
    roll.thrustStart = 45;
    op.thrustPerFoot = 0.05;
    EXPECT_NEAR(npdLookup(data, op, 0, 3.0, roll, values), 89.0, 1e-4);
}

TEST(NpdLookup, ReverseThrustInPounds) {
    NpdData data = curves();
    for (NpdCurveTable& t : data.families) t.thrust = {2000, 4000, 6000, 5000, 9000};
    ComputeOperation op;
    op.engineType = 'J';
    op.firstReverseSegment = 0;
    op.reverseSteps = 2;
    op.thrustInPounds = true;
    op.maxStaticThrust = 10000;  // half way: 0.5 x 1000 + 0.5 x 6000 = 3500 lb
    op.thresholdThrust = 4000;   // not above it: approach curves
    NpdLookupValues values;
    SegmentState rev = segment('A', 0);
    rev.kindCode = 9;
    rev.index = 1;
    EXPECT_NEAR(npdLookup(data, op, 0, 3.0, rev, values), 74 + 0.75 * 3, 1e-4);
}

TEST(NpdLookup, SingleCurveRangeIsFlatInThrust) {
    NpdData data = curves();
    data.families[0].third = {0, 1};
    ComputeOperation op;
    NpdLookupValues values;
    for (double thrust : {-50.0, 20.0, 500.0})
        EXPECT_NEAR(npdLookup(data, op, 0, 3.0, segment('X', thrust), values), 74, 1e-5);
}

TEST(NpdLookupDeathTest, UnknownFamilyModeOrEmptyRange) {
    const NpdData data = curves();
    ComputeOperation op;
    NpdLookupValues values;
    EXPECT_EXIT(npdLookup(data, op, 6, 3.0, segment('A', 40), values),
                ::testing::ExitedWithCode(111), "");
    EXPECT_EXIT(npdLookup(data, op, 0, 3.0, segment('Q', 40), values),
                ::testing::ExitedWithCode(112), "");
    EXPECT_EXIT(npdLookup(data, op, 0, 3.0, segment('X', 40), values),
                ::testing::ExitedWithCode(112), "");
}
