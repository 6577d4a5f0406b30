/*
 * Places one flight-path segment against one receiver and turns the result into the inputs of the
 * level and energy sums. segmentGeometry (or segmentGeometryResearch) runs first for each segment
 * and receiver: it fills the segment's end distances d1 and d2, the along-track position q, the
 * closest point and the side, and leaves exposureDistance as a base-10 logarithm.
 * closestPointValues then reads the closest point's along-track position s. noiseFraction, or the
 * research geometry itself, sets segment.fraction, which segmentEnergy and segmentEnergyPair
 * multiply in. Vector3 and TerrainPlane carry the vector arithmetic, and the distance, time-above
 * and impedance helpers stand alone.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>

#include "constants.h"
#include "decibels.h"
#include "npd_blocks.h"
#include "segment_adjustments.h"

namespace apx::compute {

// ---- Vector3 -------------------------------------------------------------------------

void Vector3::set(float fx, float fy, float fz) { setDouble(fx, fy, fz); }

void Vector3::setDouble(double dx, double dy, double dz) {
    x = dx;
    y = dy;
    z = dz;
}

void Vector3::fromTo(const Point3& a, const Point3& b) {
    setDouble(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y,
              static_cast<double>(b.z) - a.z);
}

// Stores the result in length_ as well, so after normalise the length before normalising stays
// readable through lastLength.
double Vector3::length() { return length_ = std::sqrt(x * x + y * y + z * z); }

void Vector3::normalise() {
    const double len = length();
    // A zero vector is left as it is rather than divided by zero.
    if (len == 0) return;
    x /= len;
    y /= len;
    z /= len;
}

double Vector3::dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }

Vector3 Vector3::scaled(double f) const {
    Vector3 v;
    v.setDouble(x * f, y * f, z * f);
    return v;
}

Vector3 Vector3::minus(const Vector3& o) const {
    Vector3 v;
    v.setDouble(x - o.x, y - o.y, z - o.z);
    return v;
}

void Vector3::assign(const Vector3& o) { *this = o; }

// Keeps x and y and solves n·v = 0 for z, so n.z is a divisor; with n = (0,0,1) the result has z =
// 0, the horizontal projection.
void Vector3::makeNormalTo(const Vector3& n) { z = (-n.x * x - n.y * y) / n.z; }

Point3 Vector3::pointFrom(const SegmentState& segment) const {
    return {static_cast<float>(x + segment.start.x), static_cast<float>(y + segment.start.y),
            static_cast<float>(z + segment.start.z)};
}

// ---- Angles --------------------------------------------------------------------------

double TerrainPlane::elevationAngle(const Point3& a, const Point3& b) const {
    Vector3 p, n;
    // p runs from b to a, since fromTo gives its second point minus its first.
    p.fromTo(b, a);
    p.normalise();
    n.set(normal[0], normal[1], normal[2]);
    n.normalise();
    Vector3 r = p;
    // r is p with its z replaced so that it lies in the plane, and the angle between p and r is
    // the elevation. Example with normal (0,0,1) and p = (1,0,1)/√2: r = (1,0,0), c = 0.7071,
    // angle 45 degrees, positive since p.z > r.z.
    r.makeNormalTo(n);
    r.normalise();
    double c = std::fabs(r.dot(p));
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    if (c > 0.9999999) c = 1;
    const double angle = std::acos(c) * kDegreesPerRadian;
    return p.z < r.z ? -angle : angle;
}

// Turns counter-clockwise-from-east into clockwise-from-north within [0, 360): 0 gives 90, 90
// gives 0, 135 gives 315 and -90 gives 180.
double compassHeading(double theta) {
    theta = std::clamp(theta, -180.0, 180.0);
    if (theta >= 0 && theta <= 90) return 90 - theta;
    if (theta > 90) return 450 - theta;
    return 90 - theta;
}

bool isGroundSegment(const SegmentState& segment, const ComputeOperation& operation) {
    if (operation.heloNoise)
        return std::fabs(segment.start.z - operation.heloNoise->helipadHeight) < 0.1f;
    // Without helicopter data the kind codes alone decide; with it, a segment is on the ground
    // when it starts within 0.1 of the helipad height.
    return segment.kindCode == 1 || segment.kindCode == 8 || segment.kindCode == 9;
}

// ---- Segment geometry ----------------------------------------------------------------

void sideAndBearing(const SegmentState& segment, const Vector3& a, SegmentReceiverValues& values) {
    // Example: heading 90 (east) and a receiver due north of the start: atan2 gives 90 degrees, g
    // = 0 and e = 90 > 0, so the side is left (0).
    const double g = compassHeading(std::atan2(a.y, a.x) * kDegreesPerRadian);
    const double h = segment.heading;
    const double e = h - g;
    if (h >= 0 && h < 180)
        values.side = (e > 0 || std::fabs(e) > 180) ? 0 : 2;
    else
        values.side = (e < 0 || std::fabs(e) > 180) ? 2 : 0;
    // Bearings of 180 degrees and over are reflected, so 270 becomes 90 and receivers at mirrored
    // angles on either side share one value.
    values.foldedBearing = (g > 360 || g < 180) ? g : 360 - g;
}

namespace {

Vector3 directionOf(const SegmentState& segment) {
    Vector3 u;
    u.setDouble(segment.direction[0], segment.direction[1], segment.direction[2]);
    return u;
}

// Steps shared by both geometries: the distances to the ends, the along-track position and
// the perpendicular distance (at least 1 ft each). Returns the receiver relative to the start.
// Written out rather than with Vector3 for speed, in the same order of operations.
Vector3 endDistances(SegmentState& segment, const Point3& receiver, SegmentReceiverValues& values) {
    // -1 marks that no perpendicular logarithm exists yet, and finishExposureDistance tests for
    // it; the fraction and the start-of-roll factor start neutral at 1.
    values.logPerpendicular = -1;
    values.sorFactor = 1;
    segment.fraction = 1;
    Vector3 a;
    a.fromTo(segment.start, receiver);
    const auto& u = segment.direction;
    const double l = segment.length;
    segment.d1 = std::max(std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), 1.0);
    const double bx = a.x - u[0] * l, by = a.y - u[1] * l, bz = a.z - u[2] * l;
    segment.d2 = std::max(std::sqrt(bx * bx + by * by + bz * bz), 1.0);
    // Example: start at the origin, direction (1,0,0), length 1000, receiver at (500,300,0): d1 =
    // d2 = 583.1, q = 500 and a perpendicular distance of 300.
    segment.q = a.x * u[0] + a.y * u[1] + a.z * u[2];
    segment.exposureDistance =
        std::sqrt(std::max(segment.d1 * segment.d1 - segment.q * segment.q, 1.0));
    return a;
}

// The same side from the sign of the cross product of the heading and the receiver: left
// (0) when the receiver lies counter-clockwise of the heading. On the heading's line, ahead
// or behind, the bearing rule gives right for headings below 180 degrees and left for the
// others.
void sideOfHeading(SegmentState& segment, const Vector3& a, SegmentReceiverValues& values) {
    // The sine and cosine are remade only when the heading differs from the one they were made
    // for; the negated comparison also remakes them when the stored heading is NaN.
    if (!(segment.headingOfVector == segment.heading)) {
        const double h = segment.heading / kDegreesPerRadian;
        segment.headingEast = std::sin(h);
        segment.headingNorth = std::cos(h);
        segment.headingOfVector = segment.heading;
    }
    // The vertical component of heading × receiver in the east-north plane. Example: heading 90
    // and a receiver north of the start give cross = a.y > 0, so left, as sideAndBearing also
    // finds.
    const double cross = segment.headingEast * a.y - segment.headingNorth * a.x;
    if (cross != 0)
        values.side = cross > 0 ? 0 : 2;
    else
        values.side = segment.heading < 180 ? 2 : 0;
}

void closestAtStart(SegmentState& segment) {
    segment.slantDistance = segment.d1;
    segment.s = 0;
    segment.closestPoint = segment.start;
}

void closestAtEnd(SegmentState& segment) {
    segment.slantDistance = segment.d2;
    segment.s = segment.length;
    segment.closestPoint = directionOf(segment).scaled(segment.length).pointFrom(segment);
}

void closestWithin(SegmentState& segment, double perpendicular, SegmentReceiverValues& values) {
    segment.slantDistance = perpendicular;
    segment.s = segment.q;
    segment.closestPoint = directionOf(segment).scaled(segment.q).pointFrom(segment);
    values.logPerpendicular = std::log10(perpendicular);
}

// Ratio of the along-track position to d1, at most 1 in size.
double startOfRollRatio(const SegmentState& segment) {
    double c = segment.q / segment.d1;
    // d1 is floored at 1 ft, so near the start |q| can exceed it; dividing by |c| pins the ratio
    // to ±1.
    if (std::fabs(c) > 1) c /= std::fabs(c);
    return c;
}

// The exposure distance is most often d1, d2 or the perpendicular distance, whose
// logarithms are known by then.
void finishExposureDistance(SegmentState& segment, SegmentReceiverValues& values,
                            double perpendicular) {
    values.logD1 = std::log10(segment.d1);
    values.logD2 = std::log10(segment.d2);
    double& e = segment.exposureDistance;
    // The linear distance is kept here because exposureDistance is overwritten with its base-10
    // logarithm below; any code after this point must read it as a logarithm.
    segment.exposureDistanceLinear = e;
    if (e <= 0) e = 1;
    // Exact equality holds when the distance was copied from one of these values, so their
    // logarithm is reused instead of calling log10 again, with the same result.
    if (e == segment.d1)
        e = values.logD1;
    else if (e == segment.d2)
        e = values.logD2;
    else if (values.logPerpendicular != -1 && e == perpendicular)
        e = values.logPerpendicular;
    else
        e = std::log10(e);
}

}  // namespace

void segmentGeometry(SegmentState& segment, const Point3& receiver,
                     const ComputeOperation& operation, const GeometrySettings& settings,
                     SegmentReceiverValues& values) {
    const Vector3 a = endDistances(segment, receiver, values);
    // Saved before the branches below can overwrite exposureDistance with d1 or d2.
    const double perpendicular = segment.exposureDistance;
    segment.onGround = isGroundSegment(segment, operation);
    // The bearing is read by the directivity of static helicopter segments only; the
    // heading of a helicopter segment comes from its file and may lie outside 0 to 360
    // degrees.
    if (settings.foldedBearing || segment.heloStatic ||
        !(segment.heading >= 0 && segment.heading < 360))
        sideAndBearing(segment, a, values);
    else
        sideOfHeading(segment, a, values);
    const int type = operation.typeCode;
    // q < 0 puts the receiver behind the start, so the closest point is the start; the exposure
    // distance stays perpendicular unless the segment is a ground roll or a static helicopter
    // segment.
    if (segment.q < 0) {
        closestAtStart(segment);
        const bool groundRoll =
            (type == kTypeRunup || type == kTypeApproach || type == kTypeDeparture) &&
            segment.onGround;
        if (groundRoll || segment.heloStatic) {
            segment.exposureDistance = segment.d1;
            // Helicopter segments carry their NPD mode instead of the marker: no directivity.
            if (segment.sorMarker == kStartOfRollMarker)
                values.sorFactor = energyOfLevel(sorDirectivity(
                    settings.sorModel, startOfRollRatio(segment), segment.d1, operation));
        }
    } else if (segment.q <= segment.length) {
        closestWithin(segment, perpendicular, values);
    } else {
        // Past the end, only approach ground segments and static helicopter segments measure
        // exposure from the end point.
        if ((type == kTypeApproach && segment.onGround) || segment.heloStatic)
            segment.exposureDistance = segment.d2;
        closestAtEnd(segment);
    }
    finishExposureDistance(segment, values, perpendicular);
}

namespace {
double angleTerm(double a) {
    const double t = std::asin(a);
    // With θ = asin a this is θ + sinθ·cosθ; limitedRatio keeps a within [0, 1], so asin stays
    // defined.
    return t + a * std::cos(t);
}
double limitedRatio(double num, double den) { return std::min(std::fabs(num) / den, 1.0); }
}  // namespace

void segmentGeometryResearch(SegmentState& segment, const Point3& receiver, int typeCode,
                             SegmentReceiverValues& values, float groundHeight) {
    endDistances(segment, receiver, values);
    const double perpendicular = segment.exposureDistance;
    // |q|/d1 and |l − q|/d2, capped at 1: the sines of the angles at the receiver between its
    // perpendicular to the segment's line and the lines to the start and the end.
    const double a1 = limitedRatio(segment.q, segment.d1);
    const double a2 = limitedRatio(segment.length - segment.q, segment.d2);
    const bool runup = typeCode == kTypeRunup;
    double f = 1;
    if (segment.q < 0) {
        closestAtStart(segment);
        // Exact equality: only segments starting at the ground height and with no climb count as
        // level on the ground.
        const bool levelOnGround = segment.start.z == groundHeight && segment.direction[2] == 0;
        if (levelOnGround) {
            segment.exposureDistance = segment.d1;
            // A runup keeps f = 1 here and takes only the start-of-roll factor.
            if (!runup) f = angleTerm(limitedRatio(segment.length, segment.d2)) / kPi;
            const double ds = sorDirectivityPolynomial(startOfRollRatio(segment), segment.d1);
            values.sorFactor = energyOfLevel(ds);
            f *= values.sorFactor;
        } else {
            // Off the ground and behind the start, both ends lie ahead, so the end's term minus
            // the start's, floored at 0.
            f = std::max((angleTerm(a2) - angleTerm(a1)) / kPi, 0.0);
        }
    } else if (segment.q > segment.length) {
        closestAtEnd(segment);
        // Past the end, a runup measures exposure from d2 with f = 1; other types take the start's
        // term minus the end's, floored at 0.
        if (runup)
            segment.exposureDistance = segment.d2;
        else
            f = std::max((angleTerm(a1) - angleTerm(a2)) / kPi, 0.0);
    } else {
        closestWithin(segment, perpendicular, values);
        // Example: a receiver 300 ft off the middle of a 1000 ft segment: a1 = a2 = 500/583.1 =
        // 0.857, angleTerm = 1.030 + 0.441 = 1.471, so f = 2.943/π = 0.937.
        if (!runup) f = std::max((angleTerm(a1) + angleTerm(a2)) / kPi, 0.0);
    }
    segment.fraction = f;
    finishExposureDistance(segment, values, perpendicular);
}

void closestPointValues(SegmentState& segment, double& elevationAngle, double receiverGroundHeight,
                        const GeometrySettings& settings) {
    // s is the along-track position set by segmentGeometry, so this has to run after it.
    segment.height = segment.start.z + segment.direction[2] * segment.s;
    if (settings.usesTerrain) segment.height -= receiverGroundHeight;
    // The mean over the whole segment, not the speed at the closest point.
    segment.meanSpeed = segment.speedStart + segment.speedChange / 2;
    segment.thrustAtClosest =
        segment.thrustStart +
        (segment.length > 0 ? segment.s / segment.length : 0.0) * segment.thrustChange;
    segment.lateralDistance = std::sqrt(
        std::fabs(segment.slantDistance * segment.slantDistance - segment.height * segment.height));
    // Closest points at or below the receiver give an elevation angle of 0 degrees.
    if (!settings.usesTerrain)
        elevationAngle = segment.height > 0 ? std::atan2(segment.height, segment.lateralDistance) *
                                                  kDegreesPerRadian
                                            : 0.0;
}

// ---- Energy fraction and level helpers -----------------------------------------------

namespace {
double fractionTerm(double a) { return std::atan(a) + a / (1 + a * a); }
}  // namespace

void noiseFraction(SegmentState& segment, double exposureLevel, double maximumLevel, int typeCode,
                   int family, const SegmentReceiverValues& values) {
    if (segment.heloStatic) {
        segment.fraction = 1;
        return;
    }
    if (typeCode == kTypeRunup) {
        segment.fraction = values.sorFactor;
        return;
    }
    // 171.92 ft = (2/pi) x 160 kt x 1 s; the perceived-noise family uses 10 s.
    const double k = family == 1 ? 1719.2 : 171.92;
    // lambda is the scaled distance k·10^((LE − LM)/10), against which the along-track distances
    // are measured.
    const double lambda = k * energyOfLevel(exposureLevel - maximumLevel);
    const double l = segment.length;
    if (segment.q < 0 && typeCode == kTypeDeparture && segment.onGround) {
        // A departure ground roll seen from behind the start takes the whole segment's term,
        // weighted by the start-of-roll factor.
        segment.fraction = fractionTerm(l / lambda) / kPi * values.sorFactor;
    } else if (segment.q > l && typeCode == kTypeApproach && segment.onGround) {
        segment.fraction = fractionTerm(l / lambda) / kPi;
    } else {
        const double a1 = -segment.q / lambda, a2 = (l - segment.q) / lambda;
        // Example: q = l/2 with l far longer than lambda gives a1 → −∞ and a2 → +∞; as
        // fractionTerm(±∞) = ±π/2, the fraction is 1. The floor of 1e-15 keeps it positive.
        segment.fraction = std::max((fractionTerm(a2) - fractionTerm(a1)) / kPi, 1e-15);
    }
}

double segmentEnergy(const SegmentState& segment, double level, double weight) {
    return energyOfLevel(level + segment.adjustment) * segment.fraction * weight;
}

double segmentEnergySor(const SegmentState& segment, double level,
                        const SegmentReceiverValues& values) {
    // The start-of-roll factor takes the place of the fraction, and no weight is applied.
    return energyOfLevel(level + segment.adjustment) * values.sorFactor;
}

double segmentEnergyPair(const SegmentState& segment, int typeCode, double& level1, double& level2,
                         double weight) {
    level1 += segment.adjustment;
    level2 += segment.adjustment;
    // Only the second level gives the energy, and only a runup is weighted.
    const double e = energyOfLevel(level2) * segment.fraction;
    return typeCode == kTypeRunup ? e * weight : e;
}

namespace {
// Time above for a flyover; 0 without energy or when the maximum does not exceed TA.
double flyoverTimeAbove(double exposureEnergy, double maximumLevel, double threshold) {
    const double dl = maximumLevel - threshold;
    if (exposureEnergy == 0 || dl <= 0) return 0;
    // 10^((10 log10 E - LM) / 10) without the logarithm.
    const double te = exposureEnergy * energyOfLevel(-maximumLevel);
    // Example: LE = LM + 10 gives te = 10 s; with LM − TA = 10, sqrt(10^0.5 − 1) = 1.470 and the
    // time above is (4/π)·10·1.470 = 18.7 s.
    return (4 / kPi) * te * std::sqrt(energyOfLevel(dl / 2) - 1);
}
}  // namespace

double timeAbove(int typeCode, double exposureEnergy, double maximumLevel, double threshold,
                 double runupDuration) {
    // A runup is above the threshold for its whole duration or not at all; a maximum equal to the
    // threshold counts as not above.
    if (typeCode == kTypeRunup) return threshold < maximumLevel ? runupDuration : 0.0;
    return flyoverTimeAbove(exposureEnergy, maximumLevel, threshold);
}

double timeAboveCount(int typeCode, double exposureEnergy, double maximumLevel, double threshold) {
    return timeAbove(typeCode, exposureEnergy, maximumLevel, threshold, 1.0);
}

double impedanceAdjustment(double z, const CaseAtmosphere& atm) {
    const double b = std::pow(atm.pressureInHg * 0.033417992, 0.19026309);
    const double delta = std::pow((b * 518.67 - 0.003566 * z) * 0.0019280083, 5.2558799);
    // Both ratios fall with height; the temperature term is measured from the airport elevation,
    // the pressure term from z alone.
    const double theta =
        (atm.temperatureF + 459.67 - 0.003566 * (z - atm.airportElevationFt)) * 0.0019280083;
    return 10 * std::log10(0.0024401553 * 416.86 * delta / std::sqrt(theta));
}

double horizontalDistanceToSegment(const SegmentState& segment, const Point3& point) {
    const double x0 = segment.start.x, y0 = segment.start.y;
    const double x1 = x0 + segment.direction[0] * segment.length;
    const double y1 = y0 + segment.direction[1] * segment.length;
    const double l2 = std::hypot(x1 - x0, y1 - y0);
    const double vx = point.x - x0, vy = point.y - y0;
    const double r = std::hypot(vx, vy);
    // A segment without horizontal extent: the distance to its start.
    if (l2 == 0) return r;
    const double c = (vx * (x1 - x0) + vy * (y1 - y0)) / l2;
    if (c < 0) return r;
    if (c > l2) return std::hypot(point.x - x1, point.y - y1);
    // Rounding can make r fall just below c for points on the line, and within 0.1 ft the distance
    // counts as 0. Example: start (0,0), direction (1,0), length 100, point (50,30): c = 50, r =
    // 58.31, result 30.
    if (r < c || std::fabs(r - c) < 0.1) return 0;
    return std::sqrt(r * r - c * c);
}

bool isSegmentNear(const SegmentState& segment, const Point3& point, double radiusFt) {
    // The radius is inclusive.
    return horizontalDistanceToSegment(segment, point) <= radiusFt;
}

}  // namespace apx::compute
