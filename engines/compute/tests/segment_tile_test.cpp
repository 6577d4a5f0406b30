// The terms of a segment at a tile of receivers against the receiver computation's own
// steps, one receiver at a time: geometry, NPD lookup, noise fraction, segment
// adjustments and energies.
#include "engines/compute/segment_tile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engines/compute/constants.h"
#include "engines/compute/geometry.h"
#include "engines/compute/npd_blocks.h"
#include "engines/compute/npd_lookup.h"
#include "engines/compute/segment_adjustments.h"

using namespace apx::compute;

namespace {

// Approach curves at 2000, 5000 and 9000 lb, departure at 12000 and 22000, one level-flight
// curve at 7000; each family a little apart.
NoiseGroupNpd curves() {
    NoiseGroupNpd data;
    for (int f = 0; f < kNpdFamilies; ++f) {
        NpdCurveTable& t = data.families[static_cast<std::size_t>(f)];
        t.approach = {0, 3};
        t.departure = {3, 2};
        t.third = {5, 1};
        t.thrust = {2000, 5000, 9000, 12000, 22000, 7000};
        for (int r = 0; r < kNpdDistanceCount; ++r)
            for (int c = 0; c < 6; ++c)
                t.levels[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                    static_cast<float>(101 - 6.5 * r + 2.5 * c - 1.5 * f + 0.2 * r * c);
    }
    return data;
}

struct Case {
    const char* what;
    int type;
    int kind;
    char mode;
    float x, y, z;  // start
    double ux, uy, uz;
    double length, thrust, thrustChange, speed, speedChange, bank;
    char installation;
    int lateralModel;
    char sorModel;
    bool noGround;
};

SegmentState segmentOf(const Case& c) {
    SegmentState s;
    s.start = {c.x, c.y, c.z};
    const double n = std::sqrt(c.ux * c.ux + c.uy * c.uy + c.uz * c.uz);
    s.direction = {c.ux / n, c.uy / n, c.uz / n};
    s.length = c.length;
    s.thrustStart = c.thrust;
    s.thrustChange = c.thrustChange;
    s.speedStart = c.speed;
    s.speedChange = c.speedChange;
    s.kindCode = c.kind;
    s.npdMode = c.mode;
    s.bankAngle = c.bank;
    s.heading = compassHeading(std::atan2(s.direction[1], s.direction[0]) * kDegreesPerRadian);
    return s;
}

ComputeOperation operationOf(const Case& c, const NoiseGroupNpd& data) {
    ComputeOperation op;
    op.npdBlock = &data;
    op.typeCode = c.type;
    op.installation = c.installation;
    op.lateralModel = c.lateralModel;
    op.engineType = 'J';
    op.sorClass = 'A';
    return op;
}

constexpr int kExposureFamilies[3][2] = {
    {kFamilySel, kFamilyLamax}, {kFamilyCSel, kFamilyCLmax}, {kFamilyEpnl, kFamilyPnltm}};
constexpr int kMaximumFamilies[3] = {kFamilyLamax, kFamilyCLmax, kFamilyPnltm};

// The terms as the receiver computation forms them at one receiver.
TileTerms scalarTerms(const ComputeOperation& op, const SegmentState& segment,
                      const TileSettings& settings, Point3 receiver) {
    SegmentState s = segment;
    SegmentReceiverValues v;
    GeometrySettings geometry;
    geometry.sorModel = settings.sorModel;
    segmentGeometry(s, receiver, op, geometry, v);
    double elevation = 0;
    closestPointValues(s, elevation, 0, geometry);
    NpdLookupValues lookup;
    lookup.levelOffset = settings.levelOffset;
    ComputeOperation& mutableOp = const_cast<ComputeOperation&>(op);
    const auto level = [&](int f, double x) {
        return npdLookup(*op.npdBlock, mutableOp, f, x, s, lookup);
    };
    AdjustmentSettings adjust;
    adjust.side = v.side;
    adjust.noGround = settings.noGround;
    const auto adjustment = [&] {
        return segmentAdjustments(s, op, elevation, receiver, 'A', adjust, nullptr);
    };
    const auto segmentMaximum = [&](int f) {
        const double perpendicular =
            v.logPerpendicular != -1 ? level(f, v.logPerpendicular) : -200.0;
        return std::max({level(f, v.logD1), level(f, v.logD2), perpendicular});
    };
    TileTerms t{};
    for (int w = 0; w < kTermWeightings; ++w) {
        const int fe = kExposureFamilies[w][0], fm = kExposureFamilies[w][1];
        const double le = level(fe, s.exposureDistance);
        noiseFraction(s, le, level(fm, s.exposureDistance), op.typeCode, fe, v);
        t.fraction[w] = s.fraction;
        adjustment();
        t.exposure[w] = segmentEnergy(s, le, 1);
        const double dd = adjustment();
        s.adjustment -= dd;
        t.timeAboveLevel[w] = segmentMaximum(fm) + s.adjustment;
        t.timeAboveEnergy[w] = segmentEnergy(s, le + dd, 1);
    }
    for (int j = 0; j < kTermMaxima; ++j) {
        s.adjustment -= adjustment();
        t.maximum[j] = segmentEnergySor(s, segmentMaximum(kMaximumFamilies[j]), v);
    }
    return t;
}

// Energies compared as levels: the fraction of a receiver far off the segment's ends is a
// small difference of two angles, whose last digits the two computations may round apart.
void expectSameEnergy(double expected, double actual, const std::string& what) {
    ASSERT_GT(expected, 0) << what;
    EXPECT_NEAR(10 * std::log10(actual / expected), 0.0, 1e-6) << what;
}

}  // namespace

TEST(SegmentTile, TermsAgreeWithTheReceiverComputationStepByStep) {
    const NoiseGroupNpd data = curves();
    // clang-format off
    const Case cases[] = {
        {"departure climb, banked, wing-mounted", kTypeDeparture, 2, 'D', 6000, 0, 0, 0.96, 0.1,
         0.25, 24000, 22000, -1500, 160, 40, 15, 'W', 0, 'S', false},
        {"departure climb, banked left, fuselage-mounted, thrust down its whole bracket",
         kTypeDeparture, 3, 'D', -2000, 3000, 1500, -0.3, 0.9, 0.2, 20000, 22000, -9000, 200,
         20, -25, 'T', 0, 'S', false},
        {"takeoff roll, start-of-roll polynomial", kTypeDeparture, 1, 'D', 0, 0, 0, 1, 0, 0,
         6000, 22000, 0, 10, 150, 0, 'W', 0, 'S', false},
        {"takeoff roll, start-of-roll by engine type", kTypeDeparture, 1, 'D', 0, 0, 0, 0, 1, 0,
         5000, 21000, -500, 10, 140, 0, 'T', 0, 'V', false},
        {"takeoff roll, start-of-roll by class, no ground", kTypeDeparture, 1, 'D', 0, 0, 0, 1,
         1, 0, 5000, 21000, 0, 10, 140, 0, 'X', 0, 'N', true},
        {"landing roll, receivers beyond its end", kTypeApproach, 8, 'A', 0, 0, 0, 1, 0, 0,
         5000, 4000, -1500, 140, -100, 0, 'W', 0, 'S', false},
        {"approach descent, NOISEMAP lateral model", kTypeApproach, 5, 'A', -30000, 500, 3000,
         1, 0, -0.06, 28000, 6000, -800, 160, -20, 0, 'X', 1, 'S', false},
        {"level flight on its single curve", kTypeDeparture, 4, 'X', -9000, -4000, 2000, 1, 0.3,
         0, 15000, 7000, 0, 250, 0, 5, 'W', 0, 'S', false},
        {"approach whose thrust crosses the 5000 lb curve", kTypeApproach, 7, 'A', -20000, 2000,
         2500, 1, -0.1, -0.05, 18000, 8000, -5000, 170, -20, 0, 'W', 0, 'S', false},
    };
    // clang-format on
    TileWanted wanted;
    wanted.exposure = {true, true, true};
    wanted.maximum = {true, true, true};
    wanted.timeAbove = {true, true, true};
    std::vector<Point3> receivers;
    for (float x = -12000; x <= 32000; x += 2750)
        for (float y = -9000; y <= 9000; y += 1500)
            receivers.push_back({x, y, x > 0 ? 0.0f : 20.0f});
    receivers.push_back({3000, 0, 0});      // on the track of the first segments
    receivers.push_back({-3000, 0, 0});     // behind their start, on the line
    receivers.push_back({0.5f, 0.25f, 0});  // at a start
    for (const Case& c : cases) {
        SegmentState segment = segmentOf(c);
        prepareThrustColumns(segment, data);
        const ComputeOperation op = operationOf(c, data);
        ASSERT_TRUE(tileTermsApply(op, segment, wanted)) << c.what;
        const TileSettings settings{0.07, c.noGround, c.sorModel};
        std::vector<TileTerms> terms(receivers.size());
        tileTerms(op, segment, settings, wanted, receivers, terms);
        for (std::size_t k = 0; k < receivers.size(); ++k) {
            const TileTerms expected = scalarTerms(op, segment, settings, receivers[k]);
            const std::string at = std::string(c.what) + " at (" + std::to_string(receivers[k].x) +
                                   ", " + std::to_string(receivers[k].y) + ")";
            for (int w = 0; w < kTermWeightings; ++w) {
                EXPECT_NEAR(terms[k].fraction[w] / expected.fraction[w], 1.0, 1e-6) << at;
                expectSameEnergy(expected.exposure[w], terms[k].exposure[w], at + " exposure");
                EXPECT_NEAR(terms[k].timeAboveLevel[w], expected.timeAboveLevel[w], 1e-9) << at;
                expectSameEnergy(expected.timeAboveEnergy[w], terms[k].timeAboveEnergy[w],
                                 at + " time above");
            }
            for (int j = 0; j < kTermMaxima; ++j)
                expectSameEnergy(expected.maximum[j], terms[k].maximum[j], at + " maximum");
        }
    }
}

TEST(SegmentTile, LeavesOtherSegmentsToTheReceivers) {
    const NoiseGroupNpd data = curves();
    TileWanted wanted;
    wanted.exposure[0] = true;
    // clang-format off
    SegmentState climb = segmentOf({"", kTypeDeparture, 2, 'D', 0, 0, 0, 1, 0, 0.1, 9000, 22000,
                                    -1000, 160, 0, 0, 'W', 0, 'S', false});
    // clang-format on
    ComputeOperation op;
    op.npdBlock = &data;
    op.typeCode = kTypeDeparture;
    // Before the set-up has found its thrust columns.
    EXPECT_FALSE(tileTermsApply(op, climb, wanted));
    prepareThrustColumns(climb, data);
    EXPECT_TRUE(tileTermsApply(op, climb, wanted));

    SegmentState reverse = climb;
    reverse.kindCode = kEmissionsReverseThrust;
    EXPECT_FALSE(tileTermsApply(op, reverse, wanted));
    SegmentState rollBeforeReverse = climb;
    rollBeforeReverse.kindCode = kEmissionsLandingRoll;
    rollBeforeReverse.transition = true;
    rollBeforeReverse.nextKind = kEmissionsReverseThrust;
    EXPECT_FALSE(tileTermsApply(op, rollBeforeReverse, wanted));

    ComputeOperation runup = operationOf({}, data);
    runup.typeCode = kTypeRunup;
    EXPECT_FALSE(tileTermsApply(runup, climb, wanted));
}
