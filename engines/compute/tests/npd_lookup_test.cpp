/*
 * Checks the NPD level lookups against small synthetic tables whose levels follow closed formulas,
 * so each expected value can be traced by hand. Fixed-wing cases fill an NpdData with curves() and
 * call npdLookup with the distance given as log10 of feet. Helicopter cases fill a HelicopterNoise
 * with helicopter() and call helicopterNpdLookup directly, or call npdLookup with heloNoise set to
 * show that it hands the work over. Besides the returned level, the tests check what the lookups
 * write back: referenceSpeed into NpdLookupValues and reverseStep into the ComputeOperation. Death
 * tests pin exit code 111 for an unknown family and 112 for an unknown mode or an empty curve
 * range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engines/compute/npd_lookup.h"

using namespace apx::compute;

namespace {

// Approach curves at 20, 40, 60 % (columns 0-2), departure at 50 and 90 % (columns 3-4).
// Level of row r, column c: 95 - 7r + 3c, plus r^2 / 2 on the departure curves.
NpdData curves() {
    // Every family gets the same table, so a case's family changes only family-dependent rules,
    // such as the term added below the first NPD distance.
    NpdData data;
    for (NpdCurveTable& t : data.families) {
        // Each range pairs a first column with a curve count, matching the layout described above:
        // approach reads columns 0-2 and departure reads columns 3-4.
        t.approach = {0, 3};
        t.departure = {3, 2};
        // The third range, which mode 'X' reads, has no curves here, so mode 'X' ends in exit 112
        // unless a test gives it one.
        t.third = {5, 0};
        // Thrust of each column. A lookup interpolates between neighbouring columns of the range,
        // or extends the outermost pair.
        t.thrust = {20, 40, 60, 50, 90};
        // Row 3 is the 1000 ft distance (log10 = 3.0), so row 3, column 1 holds 95 - 21 + 3 = 77,
        // the first case's expected level.
        for (int r = 0; r < kNpdDistanceCount; ++r)
            for (int c = 0; c < 5; ++c)
                t.levels[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                    static_cast<float>(95 - 7 * r + 3 * c + (c >= 3 ? 0.5 * r * r : 0));
    }
    return data;
}

// kindCode 2 keeps the segment clear of landing-roll kind 8 and reverse-thrust kind 9, which
// ReverseThrust sets by hand.
SegmentState segment(char mode, double thrust) {
    SegmentState s;
    s.npdMode = mode;
    s.thrustAtClosest = thrust;
    s.kindCode = 2;
    return s;
}

// The table is built once and shared. Each call gets a fresh operation and fresh values, so
// nothing one lookup writes back reaches the next.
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
    // At 30 % and 1500 ft the lookup reads columns 0-1 half way in thrust: 75.5 on row 3 and 68.5
    // on row 4. It then moves log10(1.5)/log10(2) = 0.585 of the way between the rows, giving
    // 71.405. At 70 %, row 4 columns 1-2 (70 and 73) extend to 73 + 3 x 10/20 = 74.5. Departure at
    // 70 % on row 3 (87.5 at 50 %, 90.5 at 90 %) gives 89. At 100 ft, the row 0 level 98 gains 10
    // log10 2 for family 0 and 20 log10 2 for family 2.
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
    // The check below sees only what the lookup writes.
    values.referenceSpeed = 0;
    // The 0.07 offset is added to the 77 read from row 3, column 1.
    EXPECT_NEAR(npdLookup(data, op, 0, 3.0, segment('A', 40), values), 77.07, 1e-5);
    EXPECT_EQ(values.referenceSpeed, 160);
}

TEST(NpdLookup, ReverseThrust) {
    const NpdData data = curves();
    ComputeOperation op;
    op.engineType = 'J';
    op.thrustInPounds = false;
    // The step is the segment index minus this first reverse index: index 4 is step 0, and index 6
    // is step 2, the last of reverseSteps 2.
    op.firstReverseSegment = 4;
    op.reverseSteps = 2;
    op.thresholdThrust = 45;
    NpdLookupValues values;
    SegmentState rev = segment('A', 30);
    // With kind 9 the level follows the step's thrust, not the 30 % and mode 'A' the segment was
    // built with.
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
    // Kind 8 followed by kind 9 marks the roll. Its thrust is 45 + 0.05 x 500 = 70 %, above the 45
    // % threshold, so the departure curves give 89.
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
    // With the first reverse segment at 0, index 1 is step 1 of 2.
    rev.index = 1;
    EXPECT_NEAR(npdLookup(data, op, 0, 3.0, rev, values), 74 + 0.75 * 3, 1e-4);
}

TEST(NpdLookup, SingleCurveRangeIsFlatInThrust) {
    NpdData data = curves();
    // Mode 'X' now reads column 0 alone, so every thrust gives row 3's 74. Even the far-below
    // thrust of -50 gets no 5 dB drop.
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
    // Family 6 exits with 111. Mode 'Q' belongs to no range and 'X' names an empty one, so both
    // exit with 112.
    EXPECT_EXIT(npdLookup(data, op, 6, 3.0, segment('A', 40), values),
                ::testing::ExitedWithCode(111), "");
    EXPECT_EXIT(npdLookup(data, op, 0, 3.0, segment('Q', 40), values),
                ::testing::ExitedWithCode(112), "");
    EXPECT_EXIT(npdLookup(data, op, 0, 3.0, segment('X', 40), values),
                ::testing::ExitedWithCode(112), "");
}

namespace {

// Level of family table t, NPD mode m, distance row r: 90 + 10t + m - 5r, the left slot 2 dB
// and the right slot 4 dB below the centre. Directivity entry i at angle position k holds
// i + k / 10, so a result names the table and the position it read.
std::unique_ptr<HelicopterNoise> helicopter(bool directivity = false) {
    // Each call makes a new block, so a test may resize or change it. The block holds six family
    // tables, sixteen modes, ten distance rows and five slots, with the left offset in slot 1 and
    // the right offset in slot 3.
    auto noise = std::make_unique<HelicopterNoise>();
    noise->directivity = directivity;
    noise->block = std::make_unique<HelicopterNoiseBlock>();
    HelicopterNoiseBlock& b = *noise->block;
    const std::array<float, 5> sideOffset = {0, -2, 0, -4, 0};
    for (std::size_t t = 0; t < 6; ++t)
        for (std::size_t m = 0; m < 16; ++m)
            for (std::size_t r = 0; r < 10; ++r)
                for (std::size_t slot = 0; slot < 5; ++slot)
                    b.levels[t][m][r][slot] =
                        static_cast<float>(90 + 10 * t + m - 5 * r) + sideOffset[slot];
    b.refSpeeds = {60, 70, 80};
    b.rotorDiam = 40;
    b.rotorRpm = 300;
    b.bLeft = {1, 2, 3};
    b.bCenter = {7, 8, 9};
    b.bRight = {4, 5, 6};
    // Tables 0-3 form the hard ('H') set and 4-7 the soft ('S') set. The mode 3 case expects 80.4
    // = 78 + 2.4, which is table 2 at position 24, the last one, for a bearing of 180.
    for (int i = 0; i < 8; ++i) {
        HelicopterNoiseBlock::Directivity d;
        d.groundType = i < 4 ? 'H' : 'S';
        for (std::size_t k = 0; k < 25; ++k) d.levels[k] = static_cast<float>(i + 0.1 * k);
        b.directivity.push_back(d);
    }
    return noise;
}

// Side 0 is the left and side 2 the right. The moving cases show this: 73 and 71 are row 3's
// centre 75 minus 2 and minus 4 dB.
struct HeloCase {
    int family;
    int mode;
    const char* kind;  // "moving", "static" or "static moving"
    double feet;       // 0: exactly the 1000-ft NPD distance
    int side;
    double bearing, elevation;
    bool directivity;
    char ground;
    double expected;
    const char* what;
};

// Builds a new fixture per case and points values.receiver at the caller's receiver, so that
// receiver must outlive the call. A feet value of 0 takes the tabulated 1000 ft entry itself
// rather than a computed log10.
double heloLookup(const HeloCase& c, NpdLookupValues& values, SegmentReceiverValues& receiver) {
    const auto noise = helicopter(c.directivity);
    SegmentState s;
    s.heloModeIndex = c.mode;
    s.heloStatic = std::string(c.kind) != "moving";
    s.heloStaticMoving = std::string(c.kind) == "static moving";
    s.duration = 30;
    receiver.side = c.side;
    receiver.foldedBearing = c.bearing;
    receiver.elevationAngle = c.elevation;
    values.receiver = &receiver;
    values.groundType = c.ground;
    const double logDistance = c.feet > 0 ? std::log10(c.feet) : kNpdLogDistances[3];
    return helicopterNpdLookup(*noise, c.family, logDistance, s, values);
}

}  // namespace

// Expected levels worked out by hand from the fixture.
TEST(HelicopterNpdLookup, LevelsBySegmentKindSideAndDistance) {
    // Family 1 at 2000 ft expects 88, which the fixture formula gives for table 2 (90 + 20 - 20 -
    // 2). Family 2 at 100 ft expects table 1's row 0 left level 98 plus 6.0206. So these two
    // families read each other's tables, while families 0, 3, 4 and 5 read their own. Moving cases
    // take the full side offset up to 45 degrees, half of it at 67.5 and none at 90.
    const HeloCase cases[] = {
        {0, 5, "static", 0, 0, 0, 0, false, 'S', 94.771213,
         "30 s static at 80 dB: 80 + 10 log10 30"},
        {0, 5, "static moving", 0, 0, 0, 0, false, 'S', 80, "static with movement: the centre"},
        {0, 5, "static", 0, 2, 30, 0, true, 'S', 102.171213, "soft set, modes 5/7/9, right half"},
        {0, 5, "static moving", 0, 0, 22.5, 0, true, 'H', 83.05, "hard set, left half"},
        {0, 3, "static moving", 0, 2, 180, 0, true, 'H', 80.4, "mode 3's own table, at 180"},
        {0, 10, "static moving", 0, 0, 0, 0, true, 'S', 93.2, "modes 6/8/10 share the last table"},
        {0, 5, "static moving", 0, 0, 181, 0, true, 'S', 80 - 1234567, "bearing outside 0-180"},
        {0, 0, "moving", 0, 0, 0, 30, false, 'S', 73, "left side below 45 degrees"},
        {0, 0, "moving", 0, 2, 0, 45, false, 'S', 71, "right side at 45 degrees"},
        {0, 0, "moving", 0, 2, 0, 67.5, false, 'S', 73, "half way to the centre"},
        {0, 0, "moving", 0, 0, 0, 90, false, 'S', 75, "overhead: the centre"},
        {0, 0, "moving", 100, 0, 0, 0, false, 'S', 91.010299, "100 ft, exposure: +3.0103"},
        {2, 0, "moving", 100, 0, 0, 0, false, 'S', 104.020598, "100 ft, maximum: +6.0206"},
        {1, 0, "moving", 2000, 0, 0, 0, false, 'S', 88, "family 1 reads the PNL exposure table"},
        {3, 0, "moving", 1500, 0, 0, 0, false, 'S', 100.075187, "between NPD distances"},
        {4, 0, "moving", 50000, 0, 0, 0, false, 'S', 75.234294, "beyond 25000 ft"},
        {5, 0, "moving", 200, 0, 0, 0, false, 'S', 138, "family 5 at 200 ft"},
    };
    for (const HeloCase& c : cases) {
        NpdLookupValues values;
        SegmentReceiverValues receiver;
        EXPECT_NEAR(heloLookup(c, values, receiver), c.expected, 1e-4) << c.what;
    }
}

TEST(HelicopterNpdLookup, OffsetReferenceSpeedsAndTipMach) {
    const HeloCase hover = {0, 5, "static", 0, 0, 0, 0, false, 'S', 0, ""};
    NpdLookupValues values;
    SegmentReceiverValues receiver;
    values.levelOffset = 0.07;  // enters before the duration term
    // 80.07 + 10 log10 30 = 94.841213.
    EXPECT_NEAR(heloLookup(hover, values, receiver), 94.841213, 1e-4);
    values.levelOffset = 0;
    // The reference speed is refSpeeds at the helicopter type's position: 60, 70 and 80 for types
    // 0-2.
    for (int type : {0, 1, 2}) {
        values.helicopterType = type;
        heloLookup(hover, values, receiver);
        EXPECT_EQ(values.referenceSpeed, 60 + 10 * type) << type;
    }

    // Level flight: the third reference speed and c0 + c1 dM + c2 dM^2 of the side.
    const auto noise = helicopter();
    SegmentState level;
    // Mode 2 with values reset still reports the third entry, 80, and adds the right side's bRight
    // terms.
    level.heloModeIndex = 2;
    level.speedStart = 80;
    receiver = {};
    receiver.side = 2;
    values = {};
    values.receiver = &receiver;
    // At the reference speed dM is 0, so only c0 = 4 is added to row 3's right level: 90 + 2 - 15
    // - 4 = 73.
    EXPECT_NEAR(helicopterNpdLookup(*noise, 0, 3.0, level, values), 73 + 4, 1e-4);
    EXPECT_EQ(values.referenceSpeed, 80);
    level.speedStart = 120;  // 40 kt above the reference at 59 F
    // Now dM is nonzero, and 4 + 5 dM + 6 dM^2 comes to 4.324363.
    EXPECT_NEAR(helicopterNpdLookup(*noise, 0, 3.0, level, values), 77.324363, 1e-4);
}

TEST(HelicopterNpdLookup, NpdLookupHandsHelicoptersOver) {
    ComputeOperation op;
    op.heloNoise = helicopter();
    SegmentState hover;
    hover.heloModeIndex = 5;
    hover.heloStatic = true;
    hover.duration = 30;
    NpdLookupValues values;
    values.helicopterType = 1;
    // Left empty: with heloNoise set, npdLookup returns the helicopter hover level and type 1's
    // reference speed 70 without reading these tables.
    const NpdData unused;
    EXPECT_NEAR(npdLookup(unused, op, 0, 3.0, hover, values), 94.771213, 1e-4);
    EXPECT_EQ(values.referenceSpeed, 70);
}

TEST(HelicopterNpdLookup, MissingDirectivityTableAddsNothing) {
    auto noise = helicopter(true);
    noise->block->directivity.resize(4);  // the hard-ground set only
    SegmentState hover;
    hover.heloModeIndex = 5;
    hover.heloStatic = true;
    hover.heloStaticMoving = true;
    NpdLookupValues values;
    // Directivity is on but only tables 0-3 remain. The table this case would take is absent, so
    // the static-with-movement level stays at the centre 80.
    EXPECT_NEAR(helicopterNpdLookup(*noise, 0, 3.0, hover, values), 80, 1e-4);
}

TEST(HelicopterNpdLookupDeathTest, UnknownFamilyOrMode) {
    const auto noise = helicopter();
    SegmentState s;
    NpdLookupValues values;
    EXPECT_EXIT(helicopterNpdLookup(*noise, 6, 3.0, s, values), ::testing::ExitedWithCode(111), "");
    // There are sixteen modes, 0-15, so 16 exits with 112.
    s.heloModeIndex = 16;
    EXPECT_EXIT(helicopterNpdLookup(*noise, 0, 3.0, s, values), ::testing::ExitedWithCode(112), "");
}
