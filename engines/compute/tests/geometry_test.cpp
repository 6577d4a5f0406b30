/*
 * Unit tests for the compute engine's segment geometry and level helpers. They cover vector
 * arithmetic, compass headings, elevation angles, where a receiver lies against a flight segment,
 * noise fractions, closest-point values, and energy and time-above sums. The anonymous helpers
 * build an eastward segment and place a receiver against it. place copies the segment, runs
 * segmentGeometry with a chosen start-of-roll model, and returns the updated segment with the
 * per-receiver values, so each test reads both outputs from one struct. Expected values are worked
 * by hand from the geometry, such as hypot(500, 300) for a receiver abeam the segment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engines/compute/geometry.h"
#include "engines/compute/npd_blocks.h"

using namespace apx::compute;

namespace {

// A straight segment from the origin along +x (heading east), 1000 ft long, on the ground.
SegmentState eastSegment(double length = 1000, int kind = 1, float z = 0) {
    // Only the fields the geometry reads are set. Heading 90 agrees with the +x direction, as
    // compassHeading maps an angle of 0 to 90.
    SegmentState s;
    s.start = {0, 0, z};
    s.direction = {1, 0, 0};
    s.length = length;
    s.kindCode = kind;
    s.heading = 90;
    return s;
}

ComputeOperation operation(int type) {
    ComputeOperation op;
    op.typeCode = type;
    return op;
}

struct Placed {
    SegmentState segment;
    SegmentReceiverValues values;
};

// The segment is taken by value, so each call starts from the caller's untouched segment.
// segmentGeometry writes into both p.segment and p.values. 'S' is the default start-of-roll model,
// and the test below passes 'X' as a model that matches nothing.
Placed place(SegmentState segment, Point3 receiver, int type, char sorModel = 'S') {
    Placed p{segment, {}};
    GeometrySettings settings;
    settings.sorModel = sorModel;
    segmentGeometry(p.segment, receiver, operation(type), settings, p.values);
    return p;
}

}  // namespace

TEST(Vector3, Arithmetic) {
    Vector3 v;
    v.set(3, 4, 0);
    // A 3-4-5 triangle: length gives 5, and normalise divides by it, giving x = 0.6 while
    // remembering 5 as lastLength.
    EXPECT_EQ(v.length(), 5.0);
    v.normalise();
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_EQ(v.lastLength(), 5.0);
    // Normalising a zero vector leaves its components at 0.
    Vector3 zero;
    zero.normalise();
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.z, 0.0);
    Vector3 w;
    // fromTo gives end minus start, (1, 2, 3). Dotted with the normalised v = (0.6, 0.8, 0) that
    // is 0.6 + 1.6, and w minus 2w has z = -3.
    w.fromTo({1, 1, 1}, {2, 3, 4});
    EXPECT_EQ(w.dot(v), 0.6 + 2 * 0.8);
    EXPECT_EQ(w.minus(w.scaled(2)).z, -3.0);
    Vector3 flat;
    flat.setDouble(1, 0, 5);
    Vector3 n;
    n.setDouble(1, 0, 1);
    flat.makeNormalTo(n);  // z := (-1 * 1 - 0) / 1
    EXPECT_EQ(flat.z, -1.0);
}

TEST(Geometry, CompassHeading) {
    // Within [-180, 180] the heading is 90 minus theta, wrapped into [0, 360): for example 135
    // gives -45, so 315. The out-of-range 200 and -200 both give 270, as 180 does.
    const std::pair<double, double> cases[] = {
        {0, 90}, {90, 0}, {180, 270}, {-90, 180}, {200, 270}, {45, 45}, {135, 315}, {-200, 270}};
    for (auto [theta, heading] : cases) EXPECT_DOUBLE_EQ(compassHeading(theta), heading) << theta;
}

TEST(Geometry, ElevationAngleOverAHorizontalPlane) {
    // The default plane lies at z 0 and the angle follows height over horizontal distance. 100 up
    // over 100 across is 45 degrees, the same below is -45, straight above is 90, and a source on
    // the plane gives exactly 0.
    const TerrainPlane plane;
    EXPECT_NEAR(plane.elevationAngle({0, 0, 100}, {100, 0, 0}), 45.0, 1e-4);
    EXPECT_NEAR(plane.elevationAngle({0, 0, -100}, {100, 0, 0}), -45.0, 1e-4);
    EXPECT_NEAR(plane.elevationAngle({0, 0, 100}, {0, 0, 0}), 90.0, 1e-4);
    EXPECT_EQ(plane.elevationAngle({50, 20, 0}, {0, 0, 0}), 0.0);
}

TEST(SegmentGeometry, ReceiverAbeamTheSegment) {
    // Receiver at (500, 300): q and s, the along-track position of the closest point, are 500.
    // Both end distances are hypot(500, 300), about 583.1. The 300 ft perpendicular is kept both
    // as log10 and as a linear distance.
    const Placed p = place(eastSegment(), {500, 300, 0}, kTypeDeparture);
    EXPECT_DOUBLE_EQ(p.segment.q, 500);
    EXPECT_NEAR(p.segment.d1, std::hypot(500, 300), 1e-9);
    EXPECT_NEAR(p.segment.d2, std::hypot(500, 300), 1e-9);
    EXPECT_NEAR(p.segment.s, 500, 1e-9);
    EXPECT_NEAR(p.segment.slantDistance, 300, 1e-9);
    EXPECT_NEAR(p.segment.exposureDistance, std::log10(300.0), 1e-12);
    EXPECT_NEAR(p.segment.exposureDistanceLinear, 300, 1e-9);
    EXPECT_NEAR(p.values.logPerpendicular, std::log10(300.0), 1e-12);
    EXPECT_FLOAT_EQ(p.segment.closestPoint.x, 500);
    EXPECT_TRUE(p.segment.onGround);
    // Flying east, a receiver to the north is on the left.
    EXPECT_EQ(p.values.side, 0);
    // The folded bearing equals atan(500 / 300) in degrees. Mirroring the receiver to y = -300
    // flips side from 0 to 2.
    EXPECT_NEAR(p.values.foldedBearing, 59.03624346792648, 1e-4);
    EXPECT_EQ(place(eastSegment(), {500, -300, 0}, kTypeDeparture).values.side, 2);
}

// Airplanes by segment kind; helicopters by the start's height against the helipad's.
TEST(SegmentGeometry, GroundSegments) {
    // With heloNoise set, isGroundSegment ignores the segment kind and compares the start height
    // with helipadHeight 12.5, accepting 12.55 but not 12.65 or 0. Airplanes count only kinds 1, 8
    // and 9 as ground.
    ComputeOperation helicopter = operation(kTypeApproach);
    helicopter.heloNoise = std::make_unique<HelicopterNoise>();
    helicopter.heloNoise->helipadHeight = 12.5f;
    const ComputeOperation airplane = operation(kTypeApproach);
    const struct {
        const ComputeOperation& op;
        int kind;
        float z;
        bool ground;
        const char* what;
    } cases[] = {
        {airplane, 1, 0, true, "takeoff roll"},
        {airplane, 8, 0, true, "landing roll"},
        {airplane, 9, 0, true, "reverse thrust"},
        {airplane, 2, 0, false, "another kind, even at 0 ft"},
        {helicopter, 2, 12.55f, true, "within 0.1 ft of the helipad"},
        {helicopter, 1, 12.65f, false, "0.15 ft above the helipad"},
        {helicopter, 1, 0, false, "at the airport elevation, below the helipad"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isGroundSegment(eastSegment(1000, c.kind, c.z), c.op), c.ground) << c.what;
}

TEST(SegmentGeometry, ReceiverAtTheStartAndOnTheLine) {
    // At the start, d1 is floored at 1 ft so its log10 is 0. A receiver on the line gets a
    // perpendicular of 1 rather than 0, which keeps the logarithm finite.
    const Placed atStart = place(eastSegment(), {0, 0, 0}, kTypeDeparture);
    EXPECT_EQ(atStart.segment.d1, 1.0);
    EXPECT_EQ(atStart.segment.exposureDistance, 0.0);  // log10 of 1 ft
    const Placed onLine = place(eastSegment(), {400, 0, 0}, kTypeApproach);
    EXPECT_EQ(onLine.segment.exposureDistanceLinear, 1.0);
    EXPECT_EQ(onLine.values.logPerpendicular, 0.0);
}

TEST(SegmentGeometry, BehindTheStart) {
    // Airborne segment: the perpendicular distance to the extended line stays.
    const Placed airborne = place(eastSegment(1000, 2), {-600, 800, 0}, kTypeDeparture);
    EXPECT_NEAR(airborne.segment.exposureDistanceLinear, 800, 1e-9);
    EXPECT_EQ(airborne.values.sorFactor, 1.0);
    EXPECT_EQ(airborne.values.logPerpendicular, -1.0);
    EXPECT_EQ(airborne.segment.s, 0.0);
    EXPECT_NEAR(airborne.segment.slantDistance, 1000, 1e-9);

    // Departure ground roll: d1 and the model-S start-of-roll factor at psi = acos(-0.6).
    const Placed roll = place(eastSegment(), {-600, 800, 0}, kTypeDeparture);
    EXPECT_NEAR(roll.segment.exposureDistanceLinear, 1000, 1e-9);
    EXPECT_NEAR(roll.values.sorFactor, 1.5434805672, 1e-9);

    // A segment whose marker was overwritten (helicopter) keeps the factor at 1.
    SegmentState helo = eastSegment();
    helo.sorMarker = 3;
    helo.heloStatic = true;
    const Placed h = place(helo, {-600, 800, 0}, kTypeApproach);
    EXPECT_NEAR(h.segment.exposureDistanceLinear, 1000, 1e-9);
    EXPECT_EQ(h.values.sorFactor, 1.0);
    // An unknown model gives no directivity.
    EXPECT_EQ(place(eastSegment(), {-600, 800, 0}, kTypeDeparture, 'X').values.sorFactor, 1.0);
}

TEST(SegmentGeometry, BeyondTheEnd) {
    // An approach receiver past the end at (1600, 800) is measured to the end point, hypot(600,
    // 800) = 1000, and s is clamped to the length. A departure keeps the 800 ft perpendicular.
    const Placed landing = place(eastSegment(), {1600, 800, 0}, kTypeApproach);
    EXPECT_NEAR(landing.segment.exposureDistanceLinear, 1000, 1e-9);
    EXPECT_EQ(landing.segment.s, 1000.0);
    EXPECT_FLOAT_EQ(landing.segment.closestPoint.x, 1000);
    const Placed departure = place(eastSegment(), {1600, 800, 0}, kTypeDeparture);
    EXPECT_NEAR(departure.segment.exposureDistanceLinear, 800, 1e-9);
}

TEST(SegmentGeometry, ResearchGeometryFractions) {
    SegmentReceiverValues values;
    SegmentState abeam = eastSegment(10000, 2, 0);
    // The research geometry sets the fraction itself. Abeam the middle of a 10000 ft segment 300
    // ft off, nearly all of the segment's noise arrives. Raising the segment to 100 ft and making
    // it airborne cuts the fraction behind the start. A zero-length runup gives 1 at the straight
    // distance hypot(500, 800).
    segmentGeometryResearch(abeam, {5000, 300, 0}, kTypeDeparture, values);
    EXPECT_NEAR(abeam.fraction, 0.999908721259, 1e-10);

    SegmentState level = eastSegment(1000, 1, 0);
    segmentGeometryResearch(level, {-600, 800, 0}, kTypeDeparture, values);
    EXPECT_NEAR(level.fraction, 0.519168109068, 1e-10);
    EXPECT_NEAR(level.exposureDistanceLinear, 1000, 1e-9);

    SegmentState raised = eastSegment(1000, 2, 100);
    segmentGeometryResearch(raised, {-600, 800, 0}, kTypeDeparture, values);
    EXPECT_NEAR(raised.fraction, 0.123239269384, 1e-10);

    SegmentState runup = eastSegment(0, 1, 0);
    segmentGeometryResearch(runup, {500, 800, 0}, kTypeRunup, values);
    EXPECT_EQ(runup.fraction, 1.0);
    EXPECT_NEAR(runup.exposureDistanceLinear, std::hypot(500, 800), 1e-9);
}

// Expected fractions from the AIR-1845 form (1/pi)[atan a + a/(1+a^2)] differences,
// computed separately.
TEST(NoiseFraction, ScaledDistanceCases) {
    struct Case { double q, length, le, lm; int type, family; double expected; const char* what; };
    // Each case writes q directly onto a fresh airborne segment, so noiseFraction is exercised
    // without segmentGeometry. The last case shows the fraction is floored at 1e-15 rather than
    // reaching 0.
    const Case cases[] = {
        {5000, 10000, 90, 90, kTypeDeparture, 0, 0.999982771706, "abeam the middle"},
        {0, 10000, 90, 90, kTypeDeparture, 0, 0.499998922086, "abeam the start"},
        {-1000, 1000, 90, 90, kTypeApproach, 0, 0.000907625250, "behind an airborne segment"},
        {200, 500, 93, 90, kTypeApproach, 1, 0.092428989555, "perceived noise: 10 s"},
        {300, 600, 95, 90, kTypeDeparture, 2, 0.590303465970, "maximum-level family"},
        {-1e9, 100, 90, 90, kTypeApproach, 0, 1e-15, "far away: floor"},
    };
    SegmentReceiverValues values;
    for (const Case& c : cases) {
        SegmentState s = eastSegment(c.length, 2);
        s.q = c.q;
        noiseFraction(s, c.le, c.lm, c.type, c.family, values);
        EXPECT_NEAR(s.fraction, c.expected, 1e-11) << c.what;
    }
}

TEST(NoiseFraction, GroundRollsAndSpecialSegments) {
    SegmentReceiverValues values;
    // sorFactor 2 lets the roll cases show where the start-of-roll factor applies.
    values.sorFactor = 2;
    SegmentState roll = eastSegment(600, 1);
    roll.onGround = true;
    roll.q = -300;
    noiseFraction(roll, 90, 90, kTypeDeparture, 0, values);
    EXPECT_NEAR(roll.fraction, 0.990919705541, 1e-11);  // a = L / lambda, times the factor

    // As an approach the same roll gives half the departure's fraction, so the factor of 2 is left
    // out.
    roll.q = 900;
    noiseFraction(roll, 90, 90, kTypeApproach, 0, values);
    EXPECT_NEAR(roll.fraction, 0.990919705541 / 2, 1e-11);

    // A runup's fraction is the sorFactor itself (2), unless the segment is heloStatic, which
    // gives 1.
    noiseFraction(roll, 90, 90, kTypeRunup, 0, values);
    EXPECT_EQ(roll.fraction, 2.0);
    roll.heloStatic = true;
    noiseFraction(roll, 90, 90, kTypeRunup, 0, values);
    EXPECT_EQ(roll.fraction, 1.0);
}

TEST(ClosestPoint, HeightSpeedThrustAndAngle) {
    // At s = 500 along direction (0.8, 0, 0.6) the height is 500 + 0.6 * 500 = 800. The lateral
    // distance is sqrt(1000² − 800²) = 600 and the angle is asin(800/1000) ≈ 53.13. Speed and
    // thrust change over the whole length: 150 + 10 * 0.5 = 155 and 20000 − 2000 * 0.5 = 19000.
    SegmentState s;
    s.start = {0, 0, 500};
    s.direction = {0.8, 0, 0.6};
    s.length = 1000;
    s.s = 500;
    s.slantDistance = 1000;
    s.speedStart = 150;
    s.speedChange = 10;
    s.thrustStart = 20000;
    s.thrustChange = -2000;
    double angle = -1;
    closestPointValues(s, angle, 0, GeometrySettings{});
    EXPECT_DOUBLE_EQ(s.height, 800);
    EXPECT_NEAR(s.lateralDistance, 600, 1e-9);
    EXPECT_NEAR(angle, 53.13010235, 1e-5);
    EXPECT_EQ(s.meanSpeed, 155);
    EXPECT_EQ(s.thrustAtClosest, 19000);

    // With terrain, the ground height 200 is subtracted from the height, and the passed angle is
    // kept.
    GeometrySettings terrain;
    terrain.usesTerrain = true;
    angle = 12.5;
    closestPointValues(s, angle, 200, terrain);
    EXPECT_DOUBLE_EQ(s.height, 600);
    EXPECT_EQ(angle, 12.5);  // left as the terrain plane gave it

    // With no length there is no interpolation, and the angle is reset to 0.
    SegmentState still;  // a segment of no length keeps its start thrust
    still.thrustStart = 5000;
    still.thrustChange = 100;
    closestPointValues(still, angle, 0, GeometrySettings{});
    EXPECT_EQ(still.thrustAtClosest, 5000);
    EXPECT_EQ(angle, 0.0);
}

TEST(LevelHelpers, Energies) {
    SegmentState s;
    s.adjustment = -3;
    s.fraction = 0.5;
    // Traced: 10^((83 − 3)/10) = 1e8, times fraction 0.5, times 2, gives 1e8.
    EXPECT_NEAR(segmentEnergy(s, 83, 2), 1e8, 1e-3);
    SegmentReceiverValues v;
    v.sorFactor = 4;
    EXPECT_NEAR(segmentEnergySor(s, 83, v), 4e8, 1e-2);
    double l1 = 70, l2 = 63;
    // Both levels are lowered in place by the −3 adjustment. The approach energy is 10^(60/10)
    // times fraction 0.5, and the runup case also multiplies by the last argument 10, giving
    // 0.5e7.
    EXPECT_NEAR(segmentEnergyPair(s, kTypeApproach, l1, l2, 10), 0.5e6, 1e-6);
    EXPECT_EQ(l1, 67);
    EXPECT_EQ(l2, 60);
    l2 = 63;
    EXPECT_NEAR(segmentEnergyPair(s, kTypeRunup, l1, l2, 10), 0.5e7, 1e-5);
}

TEST(LevelHelpers, TimeAbove) {
    // Time above is 0 when the maximum only equals the threshold or the energy is 0. A runup above
    // the threshold returns its whole duration 120, or a count of 1.
    EXPECT_NEAR(timeAbove(kTypeApproach, 1e9, 85, 75, 0), 5.9206017517, 1e-9);
    EXPECT_EQ(timeAbove(kTypeApproach, 1e9, 75, 75, 0), 0.0);  // LM at the threshold
    EXPECT_EQ(timeAbove(kTypeApproach, 0, 85, 75, 0), 0.0);
    EXPECT_EQ(timeAbove(kTypeRunup, 0, 85, 75, 120), 120.0);
    EXPECT_EQ(timeAbove(kTypeRunup, 0, 75, 75, 120), 0.0);
    EXPECT_EQ(timeAboveCount(kTypeRunup, 0, 85, 75), 1.0);
    EXPECT_NEAR(timeAboveCount(kTypeApproach, 1e9, 85, 75), 5.9206017517, 1e-9);
}

// Checked against 10 log10(rho c / 409.81) of the standard atmosphere: +0.074 and -0.068 dB.
TEST(LevelHelpers, ImpedanceAdjustment) {
    const CaseAtmosphere standard;
    EXPECT_NEAR(impedanceAdjustment(0, standard), 0.07349765514, 1e-9);
    EXPECT_NEAR(impedanceAdjustment(1000, standard), -0.06900235403, 1e-9);
}

TEST(LevelHelpers, HorizontalDistanceToSegment) {
    // The segment flies at 300 ft, but the distance is horizontal, so a receiver at z 999 is still
    // 300 away. Behind the start or past the end it is measured to that end point, hypot(300, 400)
    // = 500. Points on the line, or within 0.05 of it, give 0.
    SegmentState s = eastSegment(1000, 2, 300);
    const std::pair<Point3, double> cases[] = {
        {{500, 300, 0}, 300}, {{500, -300, 999}, 300}, {{-300, 400, 0}, 500},
        {{1300, 400, 0}, 500}, {{500, 0, 0}, 0},       {{500, 0.05f, 0}, 0},
    };
    for (const auto& [point, expected] : cases)
        EXPECT_NEAR(horizontalDistanceToSegment(s, point), expected, 1e-3)
            << point.x << "," << point.y;
    // isSegmentNear includes the limit: 300 passes, 299 fails.
    EXPECT_TRUE(isSegmentNear(s, {500, 300, 0}, 300));
    EXPECT_FALSE(isSegmentNear(s, {500, 300, 0}, 299));
    // A vertical segment has no horizontal direction: the distance to its start.
    SegmentState climb;
    climb.direction = {0, 0, 1};
    climb.length = 500;
    EXPECT_NEAR(horizontalDistanceToSegment(climb, {30, 40, 0}), 50, 1e-9);
}
