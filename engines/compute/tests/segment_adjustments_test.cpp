/*
 * Tests the per-segment adjustments: the duration correction, installation codes, both forms of
 * lateral attenuation, how lateral attenuation and terrain shielding combine, start-of-roll
 * directivity, and segmentAdjustments as a whole. segmentAdjustments returns the duration
 * correction and leaves the full total in SegmentState::adjustment. A stub ExcessAttenuation
 * returns fixed terms and counts its calls, so the tests can see which path was taken.
 */
#include "engines/compute/segment_adjustments.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace apx::compute;

namespace {
// Sets only lateral distance, ground flag and bank angle; every other field keeps its default.
SegmentState atLateral(double lateral, bool onGround = false, double bank = 0) {
    SegmentState s;
    s.lateralDistance = lateral;
    s.onGround = onGround;
    s.bankAngle = bank;
    return s;
}
// Turns an angle in degrees into the cosine that the start-of-roll functions take.
double cosDeg(double degrees) { return std::cos(degrees * 3.14159265358979323846 / 180); }
}  // namespace

TEST(SegmentAdjustments, DurationCorrection) {
    // The cases fit 10·log10(reference / speed): 80 against 160 gives 10·log10 2 = 3.0103, and
    // doubling the speed flips the sign.
    EXPECT_NEAR(durationCorrection(160, 160), 0.0, 1e-12);
    EXPECT_NEAR(durationCorrection(80, 160), 3.0103, 1e-4);
    EXPECT_NEAR(durationCorrection(320, 160), -3.0103, 1e-4);
    // A speed of 0 is taken as 1 kt, so the result is finite rather than infinite.
    EXPECT_NEAR(durationCorrection(0, 160), 10 * std::log10(160.0), 1e-12);  // counts as 1 kt
}

TEST(SegmentAdjustments, InstallationCodes) {
    // Only 'W' and 'T' are recognised; any other letter, including the null character, means no
    // installation term.
    EXPECT_EQ(installationCode('W'), kInstallationWing);
    EXPECT_EQ(installationCode('T'), kInstallationFuselage);
    EXPECT_EQ(installationCode('X'), kInstallationNone);
    EXPECT_EQ(installationCode('\0'), kInstallationNone);
}

// Expected values from the AIR-5662 equations, computed separately.
TEST(LateralAttenuation, Air5662Cases) {
    // beta is the elevation angle in degrees; side selects which wing's bank effect applies.
    struct Case {
        SegmentState segment;
        int code;
        double beta;
        int side;
        double expected;
        const char* what;
    };
    // The 60-degree case keeps only the installation term, because the elevation factor is already
    // zero there. The two bank cases differ only in side.
    const Case cases[] = {
        {atLateral(3000, true), kInstallationNone, 0, 0, 10.8642181728, "ground, 3000 ft"},
        {atLateral(0, true), kInstallationNone, 0, 0, 0.0, "no lateral distance"},
        {atLateral(5000, true), kInstallationNone, 30, 0, 10.86,
         "ground beyond 3000 ft, any angle"},
        {atLateral(5000), kInstallationWing, 0, 0, 12.3535399436, "wing at phi 0: +1.49"},
        {atLateral(2000), kInstallationWing, 60, 0, -0.3374878637, "beta 60: installation only"},
        {atLateral(1000), kInstallationNone, 10, 0, 2.0090805990, "beta 10"},
        {atLateral(1000, false, 5), kInstallationFuselage, 10, 2, 4.4490987876, "bank, side 2"},
        {atLateral(1000, false, 5), kInstallationFuselage, 10, 0, 4.9334074303, "bank, side 0"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(lateralAttenuation(c.segment, c.code, c.beta, c.side), c.expected, 1e-6)
            << c.what;
}

// At 4000 ft the distance factor is 10.86, so the result equals the elevation factor itself. That
// factor is 10.86 at -5 and at 95 degrees and follows the exponential formula up to 50 degrees. At
// 50 the formula is already about 0.00002, and at 50.5 the result is exactly 0.
TEST(LateralAttenuation, ElevationFactorRegions) {
    // Far out the distance factor is 10.86, so the result is the elevation factor itself.
    const SegmentState far = atLateral(4000);
    EXPECT_NEAR(lateralAttenuation(far, kInstallationNone, -5, 0), 10.86, 1e-12);
    EXPECT_NEAR(lateralAttenuation(far, kInstallationNone, 50, 0),
                1.137 - 0.0229 * 50 + 9.72 * std::exp(-0.142 * 50), 1e-12);
    EXPECT_EQ(lateralAttenuation(far, kInstallationNone, 50.5, 0), 0.0);
    EXPECT_NEAR(lateralAttenuation(far, kInstallationNone, 95, 0), 10.86, 1e-12);
}

TEST(LateralAttenuation, NoisemapForm) {
    // In the NOISEMAP form, angles below 2 degrees or a segment on the ground give the full 10.06
    // at 2000 ft, and 50 degrees gives zero.
    EXPECT_NEAR(noisemapLateralAttenuation(atLateral(1000), 10), 1.3907927084, 1e-9);
    EXPECT_NEAR(noisemapLateralAttenuation(atLateral(2000), 1), 10.06, 1e-12);  // below 2 degrees
    EXPECT_NEAR(noisemapLateralAttenuation(atLateral(2000, true), 30), 10.06, 1e-12);
    EXPECT_EQ(noisemapLateralAttenuation(atLateral(2000), 50), 0.0);
}

// Only the more negative of the lateral and terrain terms survives, and the other is set to 0. A
// terrain term of 0 leaves the lateral term in place.
TEST(SegmentAdjustments, AttenuationAndTerrainCombine) {
    const auto lateralWins = combineAttenuation(-12, -5);
    EXPECT_EQ(lateralWins.attenuation, -12);
    EXPECT_EQ(lateralWins.terrain, 0);
    const auto terrainWins = combineAttenuation(-12, -15);
    EXPECT_EQ(terrainWins.attenuation, 0);
    EXPECT_EQ(terrainWins.terrain, -15);
    const auto noTerrain = combineAttenuation(-12, 0);
    EXPECT_EQ(noTerrain.attenuation, -12);
}

TEST(StartOfRoll, Models) {
    ComputeOperation jet;
    jet.engineType = 'J';
    jet.sorClass = 'A';
    ComputeOperation prop;
    prop.engineType = 'T';
    prop.sorClass = 'P';
    struct Case {
        double value, expected;
        const char* what;
    };
    // At 180 degrees the value at 5000 ft is exactly half the value at 100 ft.
    const Case cases[] = {
        {sorDirectivityPolynomial(cosDeg(90), 100), -0.028417, "S at 90 degrees: about 0"},
        {sorDirectivityPolynomial(cosDeg(120), 100), 1.681856, "S at 120 degrees"},
        {sorDirectivityPolynomial(cosDeg(150), 100), -1.174875, "S above 148.4 degrees"},
        {sorDirectivityPolynomial(-1, 100), -15.088224, "S at 180 degrees"},
        {sorDirectivityPolynomial(-1, 5000), -7.544112, "S at 180 degrees, 5000 ft"},
        {sorDirectivityByClass(-0.5, jet), -2.7218957790, "N class A"},
        {sorDirectivityByClass(-0.5, prop), 1.5726786574, "N class P"},
        {sorDirectivityByEngine(-0.5, jet), 0.9223180861, "V jet"},
        {sorDirectivityByEngine(-0.5, prop), 1.9359249981, "V turboprop"},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-5) << c.what;
    ComputeOperation other;
    other.engineType = 'P';
    other.sorClass = 'D';
    // An engine or class letter outside the models gives 0. So does an unknown model letter in
    // sorDirectivity, while 'V' dispatches to the by-engine form.
    EXPECT_EQ(sorDirectivityByClass(-0.5, other), 0.0);
    EXPECT_EQ(sorDirectivityByEngine(-0.5, other), 0.0);
    EXPECT_EQ(sorDirectivity('Q', -0.5, 100, jet), 0.0);
    EXPECT_EQ(sorDirectivity('V', -0.5, 100, jet), sorDirectivityByEngine(-0.5, jet));
}

namespace {
// Fixed terms standing in for the research ground effect and terrain shielding.
class FixedTerms : public ExcessAttenuation {
public:
    // Returns fixed ground and terrain values. The ground effect also overwrites the caller's
    // elevation with 33, so a test can see that rewrite.
    FixedTerms(double ground, double terrain) : ground_(ground), terrain_(terrain) {}
    double groundEffect(SegmentState&, const ComputeOperation&, double& elevation, const Point3&,
                        double, char) override {
        elevation = 33;
        ++groundCalls;
        return ground_;
    }
    double terrainShielding(const SegmentState&, const ComputeOperation&, const Point3&,
                            char) override {
        ++terrainCalls;
        return terrain_;
    }
    int groundCalls = 0;
    int terrainCalls = 0;

private:
    double ground_, terrain_;
};

// Receiver at the origin and letter 'A'. The elevation is this function's own copy, so a
// ground-effect rewrite does not reach the caller.
double adjust(SegmentState& s, const ComputeOperation& op, double elevation,
              const AdjustmentSettings& settings, ExcessAttenuation* models) {
    return segmentAdjustments(s, op, elevation, Point3{}, 'A', settings, models);
}
}  // namespace

TEST(SegmentAdjustments, LateralModelsAndDuration) {
    SegmentState s = atLateral(3000, true);
    s.meanSpeed = 80;
    ComputeOperation op;
    op.installation = 'X';
    AdjustmentSettings settings;
    // The returned value is only the duration correction; the lateral attenuation is subtracted in
    // s.adjustment.
    EXPECT_NEAR(adjust(s, op, 0, settings, nullptr), 3.0103, 1e-4);
    EXPECT_NEAR(s.adjustment, 3.0103 - 10.8642181728, 1e-4);

    op.lateralModel = 1;  // NOISEMAP data on the ground: G beyond 1316 ft
    adjust(s, op, 0, settings, nullptr);
    EXPECT_NEAR(s.adjustment, 3.0103 - 10.06, 1e-4);
    // A lateral model number outside the known ones applies no attenuation.
    op.lateralModel = 7;  // no lateral model
    adjust(s, op, 0, settings, nullptr);
    EXPECT_NEAR(s.adjustment, 3.0103, 1e-4);

    op.lateralModel = 0;
    // With noGround set and no installation, nothing is subtracted. With a wing installation, both
    // the ground term and the installation term come back.
    settings.noGround = true;  // no ground and no installation term: nothing to attenuate
    adjust(s, op, 0, settings, nullptr);
    EXPECT_NEAR(s.adjustment, 3.0103, 1e-4);
    op.installation = 'W';
    adjust(s, op, 0, settings, nullptr);
    EXPECT_NEAR(s.adjustment, 3.0103 - 10.8642181728 - 1.4935399436, 1e-4);
}

TEST(SegmentAdjustments, TerrainAndResearchGround) {
    // At 160 kt the duration correction is 0, so s.adjustment shows only the attenuation terms.
    SegmentState s = atLateral(5000);
    s.meanSpeed = 160;
    ComputeOperation op;
    op.installation = 'X';
    AdjustmentSettings settings;
    settings.terrainLineOfSight = true;
    FixedTerms deepShadow(0, -15);
    adjust(s, op, 0, settings, &deepShadow);
    // Terrain at -15 is deeper than the lateral -10.86, so it replaces it; at -5 the lateral term
    // stays.
    EXPECT_NEAR(s.adjustment, -15, 1e-12);  // only the more negative term remains
    FixedTerms shallow(0, -5);
    adjust(s, op, 0, settings, &shallow);
    EXPECT_NEAR(s.adjustment, -10.86, 1e-12);

    settings = {};
    settings.researchGround = true;
    settings.usesTerrain = true;
    FixedTerms research(-4, -2);
    double elevation = 0;
    // Called directly so that elevation is passed by reference and the stub's write of 33 can be
    // checked.
    segmentAdjustments(s, op, elevation, Point3{}, 'A', settings, &research);
    // The research ground effect (-4) stands in for lateral attenuation and beats the shallower
    // terrain term (-2).
    EXPECT_NEAR(s.adjustment, -4, 1e-12);
    EXPECT_EQ(elevation, 33);  // the ground effect may rewrite the angle
    // Ground type 'N' skips the ground effect, leaving only terrain. That is why the call counts
    // end at one ground call and two terrain calls.
    settings.groundType = 'N';
    adjust(s, op, 0, settings, &research);
    EXPECT_NEAR(s.adjustment, -2, 1e-12);
    EXPECT_EQ(research.groundCalls, 1);
    EXPECT_EQ(research.terrainCalls, 2);
}
