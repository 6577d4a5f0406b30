// The terms of a segment at a tile of receivers against the receiver computation's own
// steps, one receiver at a time: geometry, NPD lookup, noise fraction, segment
// adjustments and energies.
#include "engines/compute/segment_tile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engines/compute/constants.h"
#include "engines/compute/geometry.h"
#include "engines/compute/npd_blocks.h"
#include "engines/compute/npd_lookup.h"
#include "engines/compute/operation_setup.h"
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
    geometry.foldedBearing = false;  // the side by the heading where it can be
    segmentGeometry(s, receiver, op, geometry, v);
    double elevation = 0;
    closestPointValues(s, elevation, 0, geometry);
    v.elevationAngle = elevation;
    NpdLookupValues lookup;
    lookup.levelOffset = settings.levelOffset;
    lookup.receiver = &v;
    lookup.helicopterType = op.operationLetter == 'D' ? 1 : op.operationLetter == 'V' ? 2 : 0;
    lookup.temperatureF = settings.temperatureF;
    lookup.groundType = settings.groundType;
    ComputeOperation& mutableOp = const_cast<ComputeOperation&>(op);
    const auto level = [&](int f, double x) {
        return op.heloNoise ? helicopterNpdLookup(*op.heloNoise, f, x, s, lookup)
                            : npdLookup(*op.npdBlock, mutableOp, f, x, s, lookup);
    };
    AdjustmentSettings adjust;
    adjust.side = v.side;
    adjust.noGround = settings.noGround;
    const auto adjustment = [&] {
        adjust.referenceSpeed = lookup.referenceSpeed;  // as the last lookup left it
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

TileWanted allTerms() {
    TileWanted wanted;
    wanted.exposure = {true, true, true};
    wanted.maximum = {true, true, true};
    wanted.timeAbove = {true, true, true};
    return wanted;
}

// Receivers about the airport, some off the ground, and `more` besides.
std::vector<Point3> receiversAbout(std::initializer_list<Point3> more) {
    std::vector<Point3> receivers;
    for (float x = -12000; x <= 32000; x += 2750)
        for (float y = -9000; y <= 9000; y += 1500)
            receivers.push_back({x, y, x > 0 ? 0.0f : 20.0f});
    receivers.insert(receivers.end(), more);
    return receivers;
}

// Every term of the segment at each receiver as the receiver computation forms it.
void expectTermsOfTheReceiverComputation(const ComputeOperation& op, const SegmentState& segment,
                                         const TileSettings& settings,
                                         const std::vector<Point3>& receivers,
                                         const std::string& what) {
    const TileWanted wanted = allTerms();
    ASSERT_TRUE(tileTermsApply(op, segment, wanted)) << what;
    std::vector<TileTerms> terms(receivers.size());
    tileTerms(op, segment, settings, wanted, receivers, terms);
    for (std::size_t k = 0; k < receivers.size(); ++k) {
        const TileTerms expected = scalarTerms(op, segment, settings, receivers[k]);
        const std::string at = what + " at (" + std::to_string(receivers[k].x) + ", " +
                               std::to_string(receivers[k].y) + ")";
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
    const std::vector<Point3> receivers = receiversAbout({
        {3000, 0, 0},      // on the track of the first segments
        {-3000, 0, 0},     // behind their start, on the line
        {0.5f, 0.25f, 0},  // at a start
    });
    for (const Case& c : cases) {
        SegmentState segment = segmentOf(c);
        prepareThrustColumns(segment, data);
        expectTermsOfTheReceiverComputation(operationOf(c, data), segment,
                                            {0.07, c.noGround, c.sorModel}, receivers, c.what);
    }
}

namespace {

// A wing-mounted departure climb with a few receivers about it, all terms wanted.
struct ClimbTile {
    NoiseGroupNpd data = curves();
    // clang-format off
    Case c{"climb", kTypeDeparture, 2, 'D', 6000, 0, 0, 0.96, 0.1, 0.25, 24000, 22000, -1500,
           160, 40, 15, 'W', 0, 'S', false};
    // clang-format on
    SegmentState segment = segmentOf(c);
    ComputeOperation op = operationOf(c, data);
    TileSettings settings{0.07, false, 'S'};
    TileWanted wanted;
    std::vector<Point3> receivers;

    ClimbTile() {
        prepareThrustColumns(segment, data);
        wanted = allTerms();
        // Not a whole number of vectors of any width.
        for (int k = 0; k < 13; ++k)
            receivers.push_back({-8000.0f + 3100.0f * k, 2500.0f * (k % 5) - 5000.0f, 0});
    }
    std::vector<TileTerms> terms(int lanes) const {
        std::vector<TileTerms> t(receivers.size());
        tileTerms(op, segment, settings, wanted, receivers, t, lanes);
        return t;
    }
};

bool sameBits(const TileTerms& a, const TileTerms& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Eight receivers to a vector and four give the same terms to the last bit.
TEST(SegmentTile, EveryWidthGivesTheSameTerms) {
    if (tileLanes() < 8) GTEST_SKIP() << "the machine has no 512-bit vectors";
    ClimbTile tile;
    for (const bool banked : {true, false}) {
        tile.segment.bankAngle = banked ? 15 : 0;
        const std::vector<TileTerms> four = tile.terms(4), eight = tile.terms(8);
        for (std::size_t k = 0; k < four.size(); ++k)
            EXPECT_TRUE(sameBits(four[k], eight[k])) << "receiver " << k;
    }
}

// The terms go to the slots the feeds name, times their weights, in the order the receiver
// computation adds them; the maxima raise their slots only for an operation with counts,
// and the run metric by its weight; the time-above receivers are those where a wanted
// weighting's Lmax is above the threshold, each with its terms.
TEST(SegmentTile, TermsAddToTheSlotsOfTheirFeeds) {
    ClimbTile tile;
    const std::vector<TileTerms> terms = tile.terms(tileLanes());
    const std::size_t n = tile.receivers.size();
    TileFeeds feeds;
    feeds.exposure[0].add(0, 1.5);
    feeds.exposure[0].add(11, 1.0);
    feeds.exposure[2].add(12, 0.25);
    feeds.maximumSlot = {9, -1, 10};
    feeds.raisesRunMetric = {false, false, true};
    feeds.runMetricMaxWeight = 3;
    feeds.threshold = terms[n / 2].timeAboveLevel[1];  // reached at some receivers only
    tile.wanted.timeAbove = {false, true, false};
    EXPECT_EQ(feeds.slotsFed(),
              (1u << 0) | (1u << 11) | (1u << 12) | (1u << 9) | (1u << 10) | (1u << kRunMetric));
    for (const bool counts : {true, false}) {
        SCOPED_TRACE(counts);
        feeds.counts = counts;
        const TilePoints points(tile.receivers);
        TileSums sums(n);
        // Sums already under way: half the maxima already above the segment's.
        for (std::size_t k = 0; k < n; ++k) {
            sums.slot(0)[k] = 1e6 * static_cast<double>(k);
            sums.slot(9)[k] = k % 2 ? terms[k].maximum[0] * 2 : terms[k].maximum[0] / 2;
            sums.slot(kRunMetric)[k] = k % 3 ? 0.0 : terms[k].maximum[2] * 4;
        }
        std::vector<TimeAboveReceiver> timeAbove;
        addTileTerms(tile.op, tile.segment, tile.settings, tile.wanted, feeds, points, sums,
                     timeAbove);
        std::size_t above = 0;
        for (std::size_t k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            const TileTerms& t = terms[k];
            EXPECT_EQ(sums.slot(0)[k], 1e6 * static_cast<double>(k) + t.exposure[0] * 1.5);
            EXPECT_EQ(sums.slot(11)[k], t.exposure[0] * 1.0);
            EXPECT_EQ(sums.slot(12)[k], t.exposure[2] * 0.25);
            const double start9 = k % 2 ? t.maximum[0] * 2 : t.maximum[0] / 2;
            EXPECT_EQ(sums.slot(9)[k], counts ? std::max(start9, t.maximum[0]) : start9);
            EXPECT_EQ(sums.slot(10)[k], counts ? t.maximum[2] : 0.0);
            EXPECT_EQ(sums.slot(kRunMetric)[k], k % 3 ? 3 * t.maximum[2] : t.maximum[2] * 4);
            EXPECT_EQ(sums.slot(14)[k], 0.0);  // fed by no one
            if (t.timeAboveLevel[1] > feeds.threshold) {
                ASSERT_LT(above, timeAbove.size());
                const TileTerms& found = timeAbove[above].terms;
                EXPECT_EQ(timeAbove[above].index, k);
                EXPECT_EQ(found.exposure, t.exposure);
                EXPECT_EQ(found.fraction, t.fraction);
                EXPECT_EQ(found.maximum, t.maximum);
                EXPECT_EQ(found.timeAboveLevel[1], t.timeAboveLevel[1]);
                EXPECT_EQ(found.timeAboveEnergy[1], t.timeAboveEnergy[1]);
                ++above;
            }
        }
        EXPECT_EQ(above, timeAbove.size());
        EXPECT_GT(above, 0u);
        EXPECT_LT(above, n);
    }
}

namespace {

// A helicopter whose curves differ by table, mode, row and slot, with reference speeds of
// its own, rotor data and a directivity table for each static mode and ground type.
std::unique_ptr<HelicopterNoise> helicopterNoise() {
    auto h = std::make_unique<HelicopterNoise>();
    h->block = std::make_unique<HelicopterNoiseBlock>();
    HelicopterNoiseBlock& b = *h->block;
    b.refSpeeds = {70, 90, 110};
    b.rotorDiam = 44;
    b.rotorRpm = 320;
    b.bLeft = {0.4f, 2.5f, -3};
    b.bCenter = {0, 1, 1};
    b.bRight = {-0.6f, 4, 6};
    for (std::size_t t = 0; t < b.levels.size(); ++t)
        for (std::size_t m = 0; m < b.levels[t].size(); ++m)
            for (std::size_t r = 0; r < 11; ++r)
                for (std::size_t k = 0; k < 5; ++k)
                    b.levels[t][m][r][k] = static_cast<float>(96 - 6.1 * r + 0.8 * k - 1.3 * t +
                                                              0.35 * m + 0.15 * r * k);
    b.directivity.resize(8);
    for (std::size_t d = 0; d < 8; ++d)
        for (std::size_t k = 0; k < 25; ++k)
            b.directivity[d].levels[k] =
                static_cast<float>(2.5 * std::cos(0.26 * k + 0.4 * d) - 0.7);
    h->directivity = true;
    h->helipadHeight = 10;
    return h;
}

struct HelicopterCase {
    const char* what;
    char letter;  // operation: 'A' or 'V' approach, 'D' departure, 'X' taxi
    int type;
    apx::engines::PthHeloSegment segment;  // x, y, z, unit, length, speed, d_spd, time,
                                           // heading, npd_index
    char groundType;
};

}  // namespace

// A helicopter's terms against its receiver computation: the curves of each side blended
// towards the centre above 45 degrees of elevation, the tip-Mach term of level flight, the
// static modes' centre curve, directivity by bearing and time in place, and the ground
// segments of departures and approaches.
TEST(SegmentTile, HelicopterTermsAgreeWithTheReceiverComputationStepByStep) {
    // clang-format off
    const HelicopterCase cases[] = {
        {"level flight, tip-Mach term", 'V', kTypeApproach,
         {-20000, 1500, 900, {1, 0.05f, 0}, 40000, 120, 0, 0, 87, 2}, 'S'},
        {"departure climbing off the pad", 'D', kTypeDeparture,
         {0, 0, 10, {0.77f, 0.48f, 0.42f}, 9000, 40, 50, 0, 58, 1}, 'S'},
        {"approach down onto the pad", 'A', kTypeApproach,
         {-6000, -2000, 10, {0.95f, 0.32f, 0}, 4000, 60, -50, 0, 73, 0}, 'S'},
        {"hover in ground effect, hard-ground directivity", 'D', kTypeDeparture,
         {500, 300, 10, {1, 0, 0}, 0, 0, 0, 45, 90, 5}, 'H'},
        {"hover out of ground effect, soft-ground directivity", 'A', kTypeApproach,
         {-800, 400, 300, {0, 1, 0}, 0, 0, 0, 30, 20, 6}, 'S'},
        {"static, moving", 'A', kTypeApproach,
         {1000, -1000, 10, {0.6f, 0.8f, 0}, 300, 15, 10, 20, 37, 4}, 'S'},
        {"taxi on the ground", 'X', kTypeHelicopterTaxi,
         {-300, -300, 10, {0, -1, 0}, 3000, 20, 0, 0, 180, 11}, 'S'},
        {"heading outside the compass: the side by bearing", 'V', kTypeApproach,
         {2000, 2000, 500, {-0.98f, 0.2f, 0.01f}, 15000, 100, 0, 0, 451, 12}, 'S'},
    };
    // clang-format on
    const std::vector<Point3> receivers = receiversAbout({
        {1000, 0, 0},   // beside the pad, on the level flight's side line
        {500, 300, 0},  // at the hover point
    });
    for (const HelicopterCase& c : cases) {
        ComputeOperation op;
        op.heloNoise = helicopterNoise();
        op.typeCode = c.type;
        op.operationLetter = c.letter;
        expectTermsOfTheReceiverComputation(op, makeHelicopterSegment(c.segment, 0, 0),
                                            {0.07, false, 'S', 71, c.groundType}, receivers,
                                            c.what);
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

    // A helicopter's operations of other letters run as run-ups; a mode outside its
    // table ends the run in the lookup.
    ComputeOperation helicopter;
    helicopter.heloNoise = helicopterNoise();
    helicopter.typeCode = kTypeApproach;
    SegmentState hover;
    hover.heloModeIndex = 5;
    hover.heloStatic = true;
    EXPECT_TRUE(tileTermsApply(helicopter, hover, wanted));
    hover.heloModeIndex = 16;
    EXPECT_FALSE(tileTermsApply(helicopter, hover, wanted));
    hover.heloModeIndex = 5;
    helicopter.typeCode = kTypeRunup;
    EXPECT_FALSE(tileTermsApply(helicopter, hover, wanted));
}
