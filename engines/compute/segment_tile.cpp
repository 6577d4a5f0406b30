#include "segment_tile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "constants.h"
#include "decibels.h"
#include "geometry.h"
#include "npd_blocks.h"
#include "npd_lookup.h"
#include "segment_adjustments.h"
#include "vector_math.h"

// The vectors never cross a call that is not inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace apx::compute {

namespace {

using simd::kLanes;
using simd::Mask;
using simd::select;
using simd::splat;
using simd::V;

struct Weighting {
    int exposureFamily;
    int maximumFamily;
    double fractionReference;  // ft: 1 s at 160 kt, 10 s for perceived noise
};
constexpr Weighting kWeightings[kTermWeightings] = {{kFamilySel, kFamilyLamax, 171.92},
                                                    {kFamilyCSel, kFamilyCLmax, 171.92},
                                                    {kFamilyEpnl, kFamilyPnltm, 1719.2}};
constexpr int kMaximumFamilies[kTermMaxima] = {kFamilyLamax, kFamilyCLmax, kFamilyPnltm};

constexpr uint8_t bitOf(int family) { return static_cast<uint8_t>(1u << family); }

// The families read at the exposure distance and at both ends of the segment.
struct FamiliesRead {
    uint8_t atExposure = 0;
    uint8_t atEnds = 0;
};

FamiliesRead familiesRead(const TileWanted& wanted) {
    FamiliesRead r;
    for (int w = 0; w < kTermWeightings; ++w) {
        const Weighting& g = kWeightings[w];
        if (wanted.exposure[w] || wanted.timeAbove[w])
            r.atExposure |= bitOf(g.exposureFamily) | bitOf(g.maximumFamily);
        if (wanted.timeAbove[w]) r.atEnds |= bitOf(g.maximumFamily);
    }
    for (int j = 0; j < kTermMaxima; ++j)
        if (wanted.maximum[j]) r.atEnds |= bitOf(kMaximumFamilies[j]);
    // The segment maximum reads the perpendicular distance too, which is the exposure
    // distance where the closest point lies within the segment.
    r.atExposure |= r.atEnds;
    return r;
}

// One family's curves at the segment's thrust column, by distance row, in double precision
// as npdLevel reads them; where the thrust crosses a curve along the segment, each
// receiver's column is found and read from the curves themselves.
struct FamilyRows {
    std::array<double, kNpdDistanceCount> lower{};  // the lower curve's level
    std::array<double, kNpdDistanceCount> rise{};   // to the next curve's
    std::array<double, kNpdDistanceCount> floor{};  // the range's first curve - 5 dB
    bool single = false;                            // a range of one curve reads it alone
    float thrust0 = 0, thrust1 = 1;                 // of the two curves
    double slope = 10;                              // below the shortest distance
    NpdThrustPoint point;                           // column -1: by receiver
    bool byReceiver() const { return point.column < 0; }
};

FamilyRows rowsOf(const NpdThrustPoint& point, int family) {
    FamilyRows f;
    f.point = point;
    f.single = point.single;
    f.slope = npdSlope(family);
    if (f.byReceiver()) return f;
    const auto g = static_cast<std::size_t>(point.column);
    const auto first = static_cast<std::size_t>(point.firstColumn);
    if (!f.single) {
        f.thrust0 = point.table->thrust[g];
        f.thrust1 = point.table->thrust[g + 1];
    }
    for (std::size_t r = 0; r < kNpdDistanceCount; ++r) {
        const auto& levels = point.table->levels[r];
        f.lower[r] = levels[g];
        if (!f.single) f.rise[r] = levels[g + 1] - f.lower[r];
        f.floor[r] = levels[first] - 5.0;
    }
    return f;
}

// What the terms read of the segment and its operation, found once per tile.
struct SegmentConstants {
    double startX, startY, startZ;
    double unitX, unitY, unitZ;
    double length;
    double thrustStart, thrustChange;
    double headingEast, headingNorth;
    bool headingBelow180;
    double bankCos, bankSin;  // of the bank angle in radians
    double durationCorrection;
    int installation;
    int lateralModel;
    bool noLateral;  // no ground and no installation term: no lateral attenuation
    bool onGround;
    bool approach;  // kind code 15; else 16, a departure or other flight
    std::array<FamilyRows, kNpdFamilies> rows;
};

SegmentConstants constantsOf(const ComputeOperation& op, const SegmentState& s,
                             const TileSettings& settings, uint8_t families) {
    SegmentConstants c;
    c.startX = s.start.x;
    c.startY = s.start.y;
    c.startZ = s.start.z;
    c.unitX = s.direction[0];
    c.unitY = s.direction[1];
    c.unitZ = s.direction[2];
    c.length = s.length;
    c.thrustStart = s.thrustStart;
    c.thrustChange = s.thrustChange;
    const double h = s.heading / kDegreesPerRadian;
    c.headingEast = std::sin(h);
    c.headingNorth = std::cos(h);
    c.headingBelow180 = s.heading < 180;
    c.bankCos = std::cos(s.bankAngle / kDegreesPerRadian);
    c.bankSin = std::sin(s.bankAngle / kDegreesPerRadian);
    c.durationCorrection = durationCorrection(s.speedStart + s.speedChange / 2, 160);
    c.installation = installationCode(op.installation);
    c.lateralModel = op.lateralModel;
    c.noLateral = settings.noGround && c.installation == kInstallationNone;
    c.onGround = isGroundSegment(s, op);
    c.approach = op.typeCode == kTypeApproach;
    for (int f = 0; f < kNpdFamilies; ++f)
        if (families & bitOf(f))
            c.rows[static_cast<std::size_t>(f)] =
                rowsOf(*segmentThrustColumn(*op.npdBlock, f, s), f);
    return c;
}

APX_VECTOR_INLINE V energyOf(V level) { return simd::expOf(level * (kLn10 / 10)); }

APX_VECTOR_INLINE V fractionTerm(V a) { return simd::atanOf(a) + a / (1.0 + a * a); }

// The engine-installation term at the depression angle whose cosine and sine are given.
APX_VECTOR_INLINE V installationTerm(int installation, V cosine, V sine) {
    const V c2 = cosine * cosine, s2 = sine * sine;
    if (installation == kInstallationWing) {
        const V s2phi = 2.0 * sine * cosine, c2phi = c2 - s2;
        return 10.0 * (0.062 * simd::log10Of(0.0039 * c2 + s2) -
                       simd::log10Of(0.8786 * s2phi * s2phi + c2phi * c2phi));
    }
    if (installation == kInstallationFuselage) return 3.29 * simd::log10Of(0.1225 * c2 + s2);
    return splat(0.0);
}

// The lateral attenuation to subtract, as segmentAdjustments forms it. The depression
// angle's cosine and sine come from the closest point's height and lateral distance turned
// by the bank, rather than from the angle in degrees.
APX_VECTOR_INLINE V lateralTerm(const SegmentConstants& c, V lateral, V height, V elevation,
                                Mask right) {
    if (c.noLateral || (c.lateralModel != 0 && c.lateralModel != 1)) return splat(0.0);
    // The exponentials are taken only where some receiver needs them.
    const double decayLimit = c.lateralModel == 1 ? 1316 : 3000;
    const V decay =
        simd::any(lateral <= decayLimit) ? simd::expOf((-0.00274 * 0.3048) * lateral) : splat(0.0);
    if (c.lateralModel == 1) {
        const V g = select(lateral <= 1316, 15.09 * (1.0 - decay), splat(10.06));
        if (c.onGround) return g;
        const V lambda = select(elevation <= 45, 21.056 / elevation - 0.468, splat(0.0));
        return select(elevation < 2, g, g * lambda / 10.06);
    }
    const V g = select(lateral > 3000, splat(10.86), 11.83 * (1.0 - decay));
    V lambda = splat(10.86);
    if (!c.onGround) {
        const Mask curve = (elevation > 0) & (elevation <= 50);
        const V slope = simd::any(curve)
                            ? 1.137 - 0.0229 * elevation + 9.72 * simd::expOf(-0.142 * elevation)
                            : splat(0.0);
        lambda = select((elevation <= 0) | (elevation > 90), splat(10.86),
                        select(elevation <= 50, slope, splat(0.0)));
    }
    V term = lambda * g / 10.86;
    if (c.installation == kInstallationWing || c.installation == kInstallationFuselage) {
        const Mask above = height > 0;
        const V hypotenuse = simd::sqrtOf(lateral * lateral + height * height);
        const V cosBeta = select(above, lateral / hypotenuse, splat(1.0));
        const V sinBeta = select(above, height / hypotenuse, splat(0.0));
        V cosine = cosBeta, sine = sinBeta;
        if (c.bankSin != 0) {
            // The bank adds to the angle on the right (side 2) and subtracts on the left.
            const V bankSin = select(right, splat(c.bankSin), splat(-c.bankSin));
            cosine = cosBeta * c.bankCos - sinBeta * bankSin;
            sine = sinBeta * c.bankCos + cosBeta * bankSin;
        }
        term = term - installationTerm(c.installation, cosine, sine);
    }
    return term;
}

// The levels of each family at one distance, for the four receivers.
using Levels = std::array<V, kNpdFamilies>;

using VF = float __attribute__((vector_size(kLanes * sizeof(float))));

// The lower thrust column at each receiver where it changes along the segment.
APX_VECTOR_INLINE Mask thrustColumns(const FamilyRows& f, V thrust) {
    Mask columns{};
    if (!f.byReceiver() || f.single) return columns;
    for (int i = 0; i < kLanes; ++i) columns[i] = npdLowerColumn(f.point, thrust[i]);
    return columns;
}

// u of the thrust point at each receiver's thrust, in single precision as npdThrustPointAt
// forms it.
APX_VECTOR_INLINE V thrustFractions(const FamilyRows& f, V thrust, Mask columns) {
    if (f.single) return splat(0.0);
    VF p0 = VF{} + f.thrust0, p1 = VF{} + f.thrust1;
    if (f.byReceiver())
        for (int i = 0; i < kLanes; ++i) {
            const auto g = static_cast<std::size_t>(columns[i]);
            p0[i] = f.point.table->thrust[g];
            p1[i] = f.point.table->thrust[g + 1];
        }
    const VF u = (__builtin_convertvector(thrust, VF) - p0) / (p1 - p0);
    return __builtin_convertvector(u, V);
}

// The distance rows of the four receivers' logarithmic distances.
struct DistanceRows {
    V x;
    Mask row;      // the lower row
    V start;       // its distance
    V span;        // to the next row's
    bool uniform;  // every receiver in the same row (as neighbours mostly are)
};

// The spans between the NPD distances, as npdLevel forms them.
const std::array<double, kNpdDistanceCount> kRowSpans = [] {
    std::array<double, kNpdDistanceCount> spans{};
    for (std::size_t r = 0; r + 1 < kNpdDistanceCount; ++r)
        spans[r] = double{kNpdLogDistances[r + 1]} - double{kNpdLogDistances[r]};
    return spans;
}();

APX_VECTOR_INLINE DistanceRows distanceRowsOf(V x) {
    Mask below{};
    for (const float d : kNpdLogDistances) below -= double{d} < x;
    DistanceRows d;
    d.x = x;
    d.row = below == kNpdDistanceCount ? Mask{} + (kNpdDistanceCount - 2)
                                       : (below > 0 ? below - 1 : Mask{});
    d.uniform = simd::allEqual(d.row);
    if (d.uniform) {
        const auto h = static_cast<std::size_t>(d.row[0]);
        d.start = splat(kNpdLogDistances[h]);
        d.span = splat(kRowSpans[h]);
        return d;
    }
    for (int i = 0; i < kLanes; ++i) {
        const auto h = static_cast<std::size_t>(d.row[i]);
        d.start[i] = kNpdLogDistances[h];
        d.span[i] = kRowSpans[h];
    }
    return d;
}

// The family's levels at the four receivers' thrusts (u) and distances, with the
// arithmetic of npdLevel: the thrust interpolation in both rows with its floor, then the
// interpolation in distance (or the slope below the shortest distance).
APX_VECTOR_INLINE V levelsAt(const FamilyRows& f, V u, const DistanceRows& d, Mask columns) {
    V lower0, rise0, floor0, lower1, rise1, floor1;
    if (f.byReceiver()) {
        const NpdCurveTable& t = *f.point.table;
        const auto first = static_cast<std::size_t>(f.point.firstColumn);
        for (int i = 0; i < kLanes; ++i) {
            const auto h = static_cast<std::size_t>(d.row[i]);
            const auto g = f.single ? first : static_cast<std::size_t>(columns[i]);
            const auto& row0 = t.levels[h];
            const auto& row1 = t.levels[h + 1];
            lower0[i] = row0[g];
            lower1[i] = row1[g];
            rise0[i] = f.single ? 0.0 : row0[g + 1] - lower0[i];
            rise1[i] = f.single ? 0.0 : row1[g + 1] - lower1[i];
            floor0[i] = row0[first] - 5.0;
            floor1[i] = row1[first] - 5.0;
        }
    } else if (d.uniform) {
        const auto h = static_cast<std::size_t>(d.row[0]);
        lower0 = splat(f.lower[h]);
        rise0 = splat(f.rise[h]);
        floor0 = splat(f.floor[h]);
        lower1 = splat(f.lower[h + 1]);
        rise1 = splat(f.rise[h + 1]);
        floor1 = splat(f.floor[h + 1]);
    } else {
        for (int i = 0; i < kLanes; ++i) {
            const auto h = static_cast<std::size_t>(d.row[i]);
            lower0[i] = f.lower[h];
            rise0[i] = f.rise[h];
            floor0[i] = f.floor[h];
            lower1[i] = f.lower[h + 1];
            rise1[i] = f.rise[h + 1];
            floor1[i] = f.floor[h + 1];
        }
    }
    V lh = lower0, lh1 = lower1;
    if (!f.single) {
        const V a = lower0 + u * rise0, b = lower1 + u * rise1;
        lh = select(a < floor0, floor0, a);
        lh1 = select(b < floor1, floor1, b);
    }
    const double d0 = kNpdLogDistances[0];
    return select(d.x < d0, lh + (d0 - d.x) * f.slope, lh + (d.x - d.start) / d.span * (lh1 - lh));
}

// The largest of the levels at the ends and, where the closest point lies within the
// segment, at the perpendicular distance.
APX_VECTOR_INLINE V maximumOf(const Levels& atStart, const Levels& atEnd, const Levels& atExposure,
                              Mask within, int family) {
    const auto k = static_cast<std::size_t>(family);
    return simd::maxOf(simd::maxOf(atStart[k], atEnd[k]),
                       select(within, atExposure[k], splat(-200.0)));
}

// The start-of-roll factor behind the start of a ground roll, one receiver at a time as
// segmentGeometry finds it; 1 elsewhere.
APX_VECTOR_INLINE V startOfRollFactors(const SegmentConstants& c, const ComputeOperation& op,
                                       char model, Mask behind, V q, V d1) {
    V factor = splat(1.0);
    if (!c.onGround) return factor;
    for (int i = 0; i < kLanes; ++i) {
        if (!behind[i]) continue;
        double ratio = q[i] / d1[i];
        if (std::fabs(ratio) > 1) ratio /= std::fabs(ratio);
        factor[i] = energyOfLevel(sorDirectivity(model, ratio, d1[i], op));
    }
    return factor;
}

__attribute__((target_clones("avx2", "default"))) void groupTerms(
    const SegmentConstants& c, const ComputeOperation& op, const TileSettings& settings,
    const TileWanted& wanted, FamiliesRead read, const Point3* receivers, TileTerms* terms) {
    V ax, ay, az;
    for (int i = 0; i < kLanes; ++i) {
        ax[i] = static_cast<double>(receivers[i].x) - c.startX;
        ay[i] = static_cast<double>(receivers[i].y) - c.startY;
        az[i] = static_cast<double>(receivers[i].z) - c.startZ;
    }
    // Distances to the ends, the along-track position and the perpendicular distance.
    const V d1 = simd::maxOf(simd::sqrtOf(ax * ax + ay * ay + az * az), splat(1.0));
    const V bx = ax - c.unitX * c.length, by = ay - c.unitY * c.length,
            bz = az - c.unitZ * c.length;
    const V d2 = simd::maxOf(simd::sqrtOf(bx * bx + by * by + bz * bz), splat(1.0));
    const V q = ax * c.unitX + ay * c.unitY + az * c.unitZ;
    const V p = simd::sqrtOf(simd::maxOf(d1 * d1 - q * q, splat(1.0)));
    // The side: right (2) where the receiver lies clockwise of the heading; on its line,
    // right for headings below 180 degrees.
    const V cross = c.headingEast * ay - c.headingNorth * ax;
    const Mask onLine = Mask{} - (c.headingBelow180 ? 1 : 0);
    const Mask right = cross != 0 ? Mask(cross < 0) : onLine;
    // The closest point of approach, and the exposure distance: behind the start of a
    // ground roll d1, beyond the end of an approach's ground segment d2.
    const Mask behind = q < 0, within = (q >= 0) & (q <= c.length);
    const Mask beyond = ~behind & ~within;
    const V s = select(behind, splat(0.0), select(within, q, splat(c.length)));
    const V slant = select(behind, d1, select(within, p, d2));
    const V logD1 = simd::log10Of(d1);
    const V logD2 = simd::log10Of(d2);
    V logE = simd::log10Of(p);
    if (c.onGround) {
        logE = select(behind, logD1, logE);
        if (c.approach) logE = select(beyond, logD2, logE);
    }
    const V sor = startOfRollFactors(c, op, settings.sorModel, behind, q, d1);
    const V height = c.startZ + c.unitZ * s;
    const V along = c.length > 0 ? s / c.length : splat(0.0);
    const V thrust = c.thrustStart + along * c.thrustChange;
    const V lateral = simd::sqrtOf(simd::absOf(slant * slant - height * height));
    const V elevation =
        select(height > 0, simd::atanOf(height / lateral) * double{kDegreesPerRadian}, splat(0.0));

    // The NPD levels.
    Levels atExposure{}, atStart{}, atEnd{};
    const double offset = settings.levelOffset;
    const DistanceRows exposureRows = distanceRowsOf(logE);
    DistanceRows startRows{}, endRows{};
    if (read.atEnds) {
        startRows = distanceRowsOf(logD1);
        endRows = distanceRowsOf(logD2);
    }
    for (int f = 0; f < kNpdFamilies; ++f) {
        const uint8_t bit = bitOf(f);
        if (!(read.atExposure & bit)) continue;
        const auto k = static_cast<std::size_t>(f);
        const FamilyRows& rows = c.rows[k];
        const Mask columns = thrustColumns(rows, thrust);
        const V u = thrustFractions(rows, thrust, columns);
        atExposure[k] = levelsAt(rows, u, exposureRows, columns) + offset;
        if (read.atEnds & bit) {
            atStart[k] = levelsAt(rows, u, startRows, columns) + offset;
            atEnd[k] = levelsAt(rows, u, endRows, columns) + offset;
        }
    }

    // The adjustment with and without the duration correction.
    const V attenuation = -lateralTerm(c, lateral, height, elevation, right);
    const V adjustment = attenuation + c.durationCorrection;
    const V adjustmentWithoutDuration = adjustment - c.durationCorrection;

    std::array<V, kTermWeightings> exposure{}, fraction{}, levelE{};
    for (int w = 0; w < kTermWeightings; ++w) {
        if (!wanted.exposure[w] && !wanted.timeAbove[w]) continue;
        const Weighting& g = kWeightings[w];
        const V le = atExposure[static_cast<std::size_t>(g.exposureFamily)];
        const V lm = atExposure[static_cast<std::size_t>(g.maximumFamily)];
        const V lambda = g.fractionReference * energyOf(le - lm);
        const V a1 = -q / lambda, a2 = (c.length - q) / lambda;
        const V general = (fractionTerm(a2) - fractionTerm(a1)) / kPi;
        V f = select(general < 1e-15, splat(1e-15), general);
        if (c.onGround) {
            // Behind a departure's ground roll and beyond an approach's, the whole segment
            // on one side.
            const V whole = fractionTerm(c.length / lambda) / kPi;
            f = c.approach ? select(beyond, whole, f) : select(behind, whole * sor, f);
        }
        fraction[w] = f;
        levelE[w] = le;
        if (wanted.exposure[w]) exposure[w] = energyOf(le + adjustment) * f;
    }
    std::array<V, kTermMaxima> maximum{};
    for (int j = 0; j < kTermMaxima; ++j)
        if (wanted.maximum[j])
            maximum[j] =
                energyOf(maximumOf(atStart, atEnd, atExposure, within, kMaximumFamilies[j]) +
                         adjustmentWithoutDuration) *
                sor;
    std::array<V, kTermWeightings> taLevel{}, taEnergy{};
    for (int w = 0; w < kTermWeightings; ++w) {
        if (!wanted.timeAbove[w]) continue;
        taLevel[w] = maximumOf(atStart, atEnd, atExposure, within, kWeightings[w].maximumFamily) +
                     adjustmentWithoutDuration;
        // The exposure term where it is known: the same sum of level and adjustment but for
        // the rounding of adding and taking out the duration correction.
        taEnergy[w] =
            wanted.exposure[w]
                ? exposure[w]
                : energyOf((levelE[w] + c.durationCorrection) + adjustmentWithoutDuration) *
                      fraction[w];
    }

    for (int i = 0; i < kLanes; ++i) {
        TileTerms& t = terms[i];
        for (int w = 0; w < kTermWeightings; ++w) {
            t.exposure[w] = exposure[w][i];
            t.fraction[w] = fraction[w][i];
            t.timeAboveLevel[w] = taLevel[w][i];
            t.timeAboveEnergy[w] = taEnergy[w][i];
        }
        for (int j = 0; j < kTermMaxima; ++j) t.maximum[j] = maximum[j][i];
    }
}

}  // namespace

bool TileWanted::any() const {
    for (int k = 0; k < kTermWeightings; ++k)
        if (exposure[k] || maximum[k] || timeAbove[k]) return true;
    return false;
}

bool tileTermsApply(const ComputeOperation& operation, const SegmentState& segment,
                    const TileWanted& wanted) {
    if (!operation.npdBlock || operation.heloNoise) return false;
    if (operation.typeCode != kTypeApproach && operation.typeCode != kTypeDeparture) return false;
    if (takesTwoPasses(segment) || segment.sorMarker != kStartOfRollMarker) return false;
    if (!(segment.heading >= 0 && segment.heading < 360)) return false;
    const FamiliesRead read = familiesRead(wanted);
    for (int f = 0; f < kNpdFamilies; ++f)
        if ((read.atExposure & bitOf(f)) && !segmentThrustColumn(*operation.npdBlock, f, segment))
            return false;
    return true;
}

void tileTerms(const ComputeOperation& operation, const SegmentState& segment,
               const TileSettings& settings, const TileWanted& wanted,
               std::span<const Point3> receivers, std::span<TileTerms> terms) {
    const FamiliesRead read = familiesRead(wanted);
    const SegmentConstants c = constantsOf(operation, segment, settings, read.atExposure);
    for (std::size_t k = 0; k < receivers.size(); k += kLanes) {
        // The last group repeats its last receiver in the lanes it lacks.
        std::array<Point3, kLanes> group;
        std::array<TileTerms, kLanes> out;
        for (std::size_t i = 0; i < kLanes; ++i)
            group[i] = receivers[std::min(k + i, receivers.size() - 1)];
        groupTerms(c, operation, settings, wanted, read, group.data(), out.data());
        for (std::size_t i = 0; i < kLanes && k + i < receivers.size(); ++i) terms[k + i] = out[i];
    }
}

}  // namespace apx::compute
