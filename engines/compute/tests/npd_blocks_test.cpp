/*
 * Checks the construction of NPD blocks from an operation's noise curves. buildNoiseGroupNpd puts
 * the curves into approach, departure and afterburner columns of every family table and fills the
 * cutoff rows from a list. When modifyNpd is set, it moves levels by spectral-class differences
 * between reference and airport atmosphere; without it, only the C-weighted tables move.
 * groupAdjustments and spectralAdjustment give the adjustments for the group's classes, and
 * buildHelicopterNoise builds the matching helicopter block. The fixture loads a class table with
 * a repeated number and sets the atmosphere to 86 F and 20 percent humidity, and oversized curve
 * counts end the run with distinct codes.
 */
#include <gtest/gtest.h>

#include "engines/common/exit_codes.h"
#include "engines/compute/npd_blocks.h"
#include "setup_test_data.h"

using namespace apx::compute;
using namespace apx::compute::testing;
using apx::engines::PthNoiseCurve;
using apx::engines::PthOperation;

namespace {

// The level a class has at distance d under a weighting and atmosphere, made the long way.
double levelOf(const SpectralClass& c, const BandLevels& weighting, double t, double h, double d) {
    // Passing kNotGiven for both temperature and humidity gives the levels the tests call
    // reference; 86 and 20 give the airport levels.
    BandLevels coefficients{};
    absorptionCoefficients(t, h, coefficients);
    return weightedLevelAtDistance(c, weighting, coefficients, d);
}

class NpdBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        // Class 210 twice: the last one counts.
        readClasses(classes,
                    {{101, 60, 'W'}, {210, 40, 'T'}, {305, 65, 'W', -1.5f}, {210, 55, 'T', 0.5f}});
        context.classes = &classes;
        context.temperatureF = 86;
        context.humidityPercent = 20;
    }

    // The operation's curve ranges start at firstA and firstP in the curve list. Its three class
    // numbers are, in order, 0, 101 and 305.
    PthOperation operation(int16_t firstA, int16_t countA, int16_t firstP, int16_t countP) {
        PthOperation op;
        op.op_type = 'D';
        op.frst_a_nois = firstA;
        op.numb_a_nois = countA;
        op.frst_p_nois = firstP;
        op.numb_p_nois = countP;
        op.spect_nums = {0, 101, 305};
        return op;
    }

    SpectralClassTable classes;
    NpdBlockContext context;
};

}  // namespace

TEST_F(NpdBlocks, CurvesSortedByModeWithTheirHeaders) {
    // 3 approach, 4 departure and 2 afterburner curves, mixed, plus one of another mode.
    const char modes[] = "DAXDAQAXDD";
    std::vector<PthNoiseCurve> curves;
    for (int i = 0; modes[i]; ++i)
        curves.push_back(curve("JET1", 'A', modes[i], 1000.0f * static_cast<float>(i), 90));
    NoiseGroupNpd block;
    buildNoiseGroupNpd(curves, operation(0, 10, 0, 0), block, context);

    for (NpdFamily t : {kFamilySel, kFamilyCSel, kFamilyLamax, kFamilyCLmax}) {
        const NpdCurveTable& table = block.families[t];
        EXPECT_EQ(table.distanceCount, 10);
        EXPECT_EQ(table.third.firstColumn, 7);
        EXPECT_EQ(table.third.count, 2);
        EXPECT_EQ(table.approach.firstColumn, 0);
        EXPECT_EQ(table.approach.count, 3);
        EXPECT_EQ(table.departure.firstColumn, 3);
        EXPECT_EQ(table.departure.count, 4);
        // Thrusts in list order: approach 1, 4, 6; departure 0, 3, 8, 9; afterburner 2, 7.
        const std::array<float, 9> thrusts = {1000, 4000, 6000, 0, 3000, 8000, 9000, 2000, 7000};
        for (std::size_t k = 0; k < thrusts.size(); ++k) EXPECT_EQ(table.thrust[k], thrusts[k]);
    }
    // The modes come out grouped as approach, departure, then afterburner, matching the column
    // ranges 0-2, 3-6 and 7-8.
    EXPECT_EQ(std::string(block.curveModes.data(), 9), "AAADDDDXX");
    EXPECT_EQ(block.noiseId, "JET1");
}

TEST_F(NpdBlocks, LevelsCorrectedPerClass) {
    // Approach class 0 becomes 210 (the last of that number), departure 101, level 305.
    std::vector<PthNoiseCurve> curves = {curve("JET1", 'A', 'A', 10, 90), curve("JET1", 'A', 'D', 20, 95),
                                         curve("JET1", 'P', 'D', 20, 100)};
    // Curves 0 and 1 are A-weighted; curve 2 is the single PNL curve.
    const PthOperation op = operation(0, 2, 2, 1);
    NoiseGroupNpd block;
    buildNoiseGroupNpd(curves, op, block, context);
    // Class 210 resolves to index 3 (its last entry), 101 to 0 and 305 to 2.
    EXPECT_EQ(block.classIndexes, (std::array<int32_t, 3>{3, 0, 2}));

    // Without modify_npd the A-weighted and PNL tables keep the file's levels; the C tables
    // move by L(A, reference) - L(C, reference).
    const SpectralClass& departure = classes.record(0);
    for (int r = 0; r < 10; ++r) {
        const auto rr = static_cast<std::size_t>(r);
        const double d = kPropagationDistances[static_cast<std::size_t>(kNpdDistanceEntries[rr])];
        const double c = levelOf(departure, kAWeighting, kNotGiven, kNotGiven, d) -
                         levelOf(departure, kCWeighting, kNotGiven, kNotGiven, d);
        EXPECT_FLOAT_EQ(block.families[kFamilySel].levels[rr][1], curves[1].exposure[rr]);
        EXPECT_FLOAT_EQ(block.families[kFamilyLamax].levels[rr][1], curves[1].maximum[rr]);
        EXPECT_NEAR(block.families[kFamilyCSel].levels[rr][1], curves[1].exposure[rr] - c, 1e-4);
        EXPECT_NEAR(block.families[kFamilyCLmax].levels[rr][1], curves[1].maximum[rr] - c, 1e-4);
        // The PNL curve's levels land unchanged in column 0 of the EPNL table.
        EXPECT_FLOAT_EQ(block.families[kFamilyEpnl].levels[rr][0], curves[2].exposure[rr]);
    }

    // With modify_npd the A tables move by L(A, reference) - L(A, airport), the PNL tables
    // too, and the approach curve takes the approach class.
    context.modifyNpd = true;
    buildNoiseGroupNpd(curves, op, block, context);
    const SpectralClass& approach = classes.record(3);
    for (std::size_t r : {0u, 4u, 9u}) {
        const double d = kPropagationDistances[static_cast<std::size_t>(kNpdDistanceEntries[r])];
        const double aDep = levelOf(departure, kAWeighting, kNotGiven, kNotGiven, d) -
                            levelOf(departure, kAWeighting, 86, 20, d);
        const double aApp = levelOf(approach, kAWeighting, kNotGiven, kNotGiven, d) -
                            levelOf(approach, kAWeighting, 86, 20, d);
        const double cApp = levelOf(approach, kAWeighting, kNotGiven, kNotGiven, d) -
                            levelOf(approach, kCWeighting, 86, 20, d);
        // A nonzero difference shows the airport atmosphere really moves the levels, so the checks
        // below are not met trivially.
        EXPECT_NE(aDep, 0);
        EXPECT_NEAR(block.families[kFamilySel].levels[r][1], curves[1].exposure[r] - aDep, 1e-4);
        EXPECT_NEAR(block.families[kFamilySel].levels[r][0], curves[0].exposure[r] - aApp, 1e-4);
        EXPECT_NEAR(block.families[kFamilyCLmax].levels[r][0], curves[0].maximum[r] - cApp, 1e-4);
        // The PNL curve is a departure curve, so its PNLTM maxima move by the departure class's
        // A-weighted difference.
        EXPECT_NEAR(block.families[kFamilyPnltm].levels[r][0], curves[2].maximum[r] - aDep, 1e-4);
    }
}

TEST_F(NpdBlocks, OverflightDepartureCurvesTakeTheLevelClass) {
    context.modifyNpd = true;
    std::vector<PthNoiseCurve> curves = {curve("JET1", 'A', 'D', 20, 95)};
    PthOperation op = operation(0, 1, 0, 0);
    NoiseGroupNpd departure, overflight;
    buildNoiseGroupNpd(curves, op, departure, context);
    op.op_type = 'V';
    buildNoiseGroupNpd(curves, op, overflight, context);
    const SpectralAdjustment level = spectralAdjustment('A', 'Y', 2, context);
    EXPECT_NEAR(overflight.families[kFamilySel].levels[5][0], curves[0].exposure[5] - level[13], 1e-4);
    // The third argument of spectralAdjustment is a class index: 2 is class 305. The differing
    // result shows op_type 'V' moves the departure curve to that class instead of 101.
    EXPECT_NE(overflight.families[kFamilySel].levels[5][0], departure.families[kFamilySel].levels[5][0]);
}

TEST_F(NpdBlocks, GroupAdjustmentsOfApproachAndDeparture) {
    std::vector<PthNoiseCurve> curves = {curve("JET1", 'A', 'D', 20, 95)};
    NoiseGroupNpd block;
    buildNoiseGroupNpd(curves, operation(0, 1, 0, 0), block, context);
    // Without modifyNpd both group adjustments are all zero.
    const GroupAdjustments none = groupAdjustments(block, 'D', context);
    EXPECT_EQ(none.approach, SpectralAdjustment{});
    EXPECT_EQ(none.departure, SpectralAdjustment{});

    context.modifyNpd = true;
    const GroupAdjustments departure = groupAdjustments(block, 'D', context);
    const GroupAdjustments overflight = groupAdjustments(block, 'V', context);
    // Indexes 3, 0 and 2 are the approach, departure and level classes of classIndexes above.
    EXPECT_EQ(departure.approach, spectralAdjustment('A', 'Y', 3, context));
    EXPECT_EQ(departure.departure, spectralAdjustment('A', 'Y', 0, context));
    EXPECT_EQ(overflight.departure, spectralAdjustment('A', 'Y', 2, context));
    EXPECT_NE(departure.departure[7], 0);
}

TEST_F(NpdBlocks, ClassNotInTheTableGivesNoAdjustment) {
    // Unknown numbers keep the start indexes 31, 0, 65; 31 and 65 lie outside this table.
    context.modifyNpd = true;
    std::vector<PthNoiseCurve> curves = {curve("JET1", 'A', 'A', 20, 95)};
    PthOperation op = operation(0, 1, 0, 0);
    op.spect_nums = {777, 778, 779};
    NoiseGroupNpd block;
    buildNoiseGroupNpd(curves, op, block, context);
    // The unresolved indexes give no adjustment, so even the C-weighted table keeps the file's
    // level.
    EXPECT_EQ(block.classIndexes, (std::array<int32_t, 3>{31, 0, 65}));
    EXPECT_FLOAT_EQ(block.families[kFamilySel].levels[3][0], curves[0].exposure[3]);
    EXPECT_FLOAT_EQ(block.families[kFamilyCSel].levels[3][0], curves[0].exposure[3]);
}

TEST_F(NpdBlocks, CutoffRows) {
    std::vector<PthNoiseCurve> curves = {curve("JET1", 'A', 'D', 20, 95), curve("JET1", 'A', 'A', 10, 90),
                                         curve("JET1", 'P', 'X', 30, 99)};
    NoiseGroupNpd block;
    buildNoiseGroupNpd(curves, operation(0, 2, 2, 1), block, context);
    // With no cutoff list, every cutoff row holds kNoCutoff.
    EXPECT_EQ(block.families[kFamilySel].cutoff[0], kNoCutoff);  // cutoff off

    const std::vector<SpectralCutoffEntry> cutoff = {{"JET1", 71}, {"JET1", 72}, {"JET1", 73}};
    context.cutoff = &cutoff;
    buildNoiseGroupNpd(curves, operation(0, 2, 2, 1), block, context);
    // Position 0 is the approach curve, the file's curve 1.
    EXPECT_EQ(block.families[kFamilySel].cutoff[0], 72);
    EXPECT_EQ(block.families[kFamilyLamax].cutoff[1], 71);
    // The C-weighted families get no cutoff here.
    EXPECT_EQ(block.families[kFamilyCSel].cutoff[0], kNoCutoff);
    // Afterburner PNL curves get no cutoff.
    EXPECT_EQ(block.families[kFamilyEpnl].cutoff[0], kNoCutoff);
}

TEST_F(NpdBlocks, MoreThan25CurvesEndTheRun) {
    std::vector<PthNoiseCurve> curves;
    for (int i = 0; i < 26; ++i) curves.push_back(curve("JET1", 'A', 'D', static_cast<float>(i), 90));
    NoiseGroupNpd block;
    // exitCodeOf catches the end inside a run boundary and returns its code, or -1 when none
    // occurs. The 25-curve limit applies to A and PNL curves separately, so 25 of each passes.
    EXPECT_EQ(exitCodeOf([&] { buildNoiseGroupNpd(curves, operation(0, 26, 0, 0), block, context); }),
              apx::engines::compute_exit::kTooManyACurves);
    EXPECT_EQ(exitCodeOf([&] { buildNoiseGroupNpd(curves, operation(0, 0, 0, 26), block, context); }),
              apx::engines::compute_exit::kTooManyPnlCurves);
    EXPECT_EQ(exitCodeOf([&] { buildNoiseGroupNpd(curves, operation(0, 25, 0, 25), block, context); }),
              -1);
}

// Outside a run boundary the code ends the process; a parent sees its low byte.
using NpdBlocksDeathTest = NpdBlocks;
// Status 208 is the low byte a parent process sees of the too-many-A-curves exit.
TEST_F(NpdBlocksDeathTest, MoreThan25CurvesEndTheProcessWithStatus208) {
    std::vector<PthNoiseCurve> curves;
    for (int i = 0; i < 26; ++i)
        curves.push_back(curve("JET1", 'A', 'A', static_cast<float>(i), 90));
    NoiseGroupNpd block;
    EXPECT_EXIT(buildNoiseGroupNpd(curves, operation(0, 26, 0, 0), block, context),
                ::testing::ExitedWithCode(208), "");
}

TEST_F(NpdBlocks, HelicopterBlock) {
    apx::engines::PthHelicopter helo;
    helo.noise.helo_id = "HEL1";
    helo.noise.spect_nums = {101, 999, 305};
    helo.noise.ref_speeds = {60, 70, 80};
    // The first two records share curve number 2 on sides L and R, and the third is curve 4 on
    // side C. In levels, slot 1 is left, slot 3 right and slot 2 centre.
    helo.curves_a = {{'A', 2, 'L', {}, {}}, {'A', 2, 'R', {}, {}}, {'A', 4, 'C', {}, {}}};
    for (auto& c : helo.curves_a) c.exposure.fill(80), c.maximum.fill(70);
    helo.curves_p = {{'P', 2, 'S', {}, {}}};
    helo.curves_p[0].exposure.fill(90);
    helo.directivity = {{'H', 'X', {}}};
    helo.directivity[0].levels[3] = 1.5f;
    apx::engines::PthHeloOperation op;
    op.op_type = 'D';
    op.use_direc = 1;
    op.rwy_elev = 12.5f;

    // The cutoff entries of this helicopter start at or after the first helicopter index.
    const std::vector<SpectralCutoffEntry> cutoff = {{"HEL1", 1}, {"JET1", 2}, {"HEL1", 61}, {"HEL1", 62}};
    context.cutoff = &cutoff;
    context.firstHelicopterCutoff = 1;
    // The operation's use_direc and rwy_elev come through as the directivity flag and the helipad
    // height.
    const auto noise = buildHelicopterNoise(helo, op, context);
    EXPECT_TRUE(noise->directivity);
    EXPECT_EQ(noise->helipadHeight, 12.5f);
    const HelicopterNoiseBlock& b = *noise->block;
    // Found classes become indexes; a number not found stays as it is.
    EXPECT_EQ(b.classIndexes, (std::array<int32_t, 3>{0, 999, 2}));
    using T = HelicopterNoiseBlock;
    // Number 999 is not in the class table, so the levels keep the file's 80 unadjusted.
    EXPECT_EQ(b.levels[T::kAExposure][2][0][1], 80);  // left slot; class 999 gives no adjustment
    EXPECT_EQ(b.levels[T::kAExposure][2][0][3], 80);  // right slot
    EXPECT_EQ(b.levels[T::kAExposure][4][0][2], 80);  // centre slot
    EXPECT_EQ(b.levels[T::kAMaximum][4][9][2], 70);
    EXPECT_EQ(b.levels[T::kPnlExposure][2][5][2], 90);
    // Cutoff rows: the two curve records of curve 2 keep their own sides' cutoffs.
    EXPECT_EQ(b.levels[T::kAExposure][2][10][1], 61);
    EXPECT_EQ(b.levels[T::kAExposure][2][10][3], 62);
    EXPECT_EQ(b.levels[T::kAExposure][2][10][2], kNoCutoff);
    // Curve 4 and the centre slot of curve 2 get kNoCutoff, since only two HEL1 entries remain
    // after the skip.
    EXPECT_EQ(b.levels[T::kAExposure][4][10][0], kNoCutoff);
    ASSERT_EQ(b.directivity.size(), 1u);
    EXPECT_EQ(b.directivity[0].groundType, 'H');
    EXPECT_EQ(b.directivity[0].opMode, 0);
    EXPECT_EQ(b.directivity[0].levels[3], 1.5f);
}
