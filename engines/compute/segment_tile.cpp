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

using simd::select;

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

// What the terms read of a helicopter segment's noise.
struct HelicopterConstants {
    const HelicopterNoise* noise = nullptr;
    int mode = 0;
    bool isStatic = false;     // NPD modes 3 to 10: the static curve and the directivity
    bool bearingSide = false;  // the side by the compass bearing, not by the heading
    // Hovering or idling in place: its exposure levels take `hoverTerm` (10 log10 of its
    // time) and it has no duration correction.
    bool inPlace = false;
    double hoverTerm = 0;
    bool levelFlight = false;  // mode 2: the tip-Mach term of each side
    double tipMachLeft = 0, tipMachRight = 0;
    char groundType = 'S';
    // Each family's curves of the mode, by distance row and slot.
    std::array<const std::array<std::array<float, 5>, 11>*, kNpdFamilies> curves{};
};

// What the terms read of the segment and its operation, found once per tile.
struct SegmentConstants {
    const SegmentState* segment;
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
    // The exposure distance is d1 behind the segment's start (a ground roll, a static
    // helicopter), d2 beyond its end (an approach's ground segment, a static helicopter).
    bool exposureAtStart, exposureAtEnd;
    // The noise fraction is that of the whole segment behind the start of a departure's
    // ground segment and beyond the end of an approach's; 1 for a static helicopter.
    bool wholeBehind, wholeBeyond, fractionOne;
    std::array<FamilyRows, kNpdFamilies> rows;  // airplanes
    bool helicopter;
    HelicopterConstants heli;
};

HelicopterConstants helicopterConstants(const ComputeOperation& op, const SegmentState& s,
                                        const TileSettings& settings, uint8_t families) {
    HelicopterConstants h;
    h.noise = op.heloNoise.get();
    const HelicopterNoiseBlock& block = *h.noise->block;
    h.mode = s.heloModeIndex;
    h.isStatic = s.heloStatic;
    h.bearingSide = s.heloStatic || !(s.heading >= 0 && s.heading < 360);
    h.inPlace = s.heloStatic && !s.heloStaticMoving;
    if (h.inPlace) h.hoverTerm = 10 * std::log10(s.duration);
    h.levelFlight = h.mode == 2;
    if (h.levelFlight) {
        h.tipMachLeft = helicopterTipMachTerm(block, s, 0, settings.temperatureF);
        h.tipMachRight = helicopterTipMachTerm(block, s, 2, settings.temperatureF);
    }
    h.groundType = settings.groundType;
    for (int f = 0; f < kNpdFamilies; ++f)
        if (families & bitOf(f))
            h.curves[static_cast<std::size_t>(f)] =
                &helicopterLevels(block, f)[static_cast<std::size_t>(h.mode)];
    return h;
}

// The helicopter type of the reference speeds: 1 departure, 2 level flight, else 0.
int helicopterType(const ComputeOperation& op) {
    return op.operationLetter == 'D' ? 1 : op.operationLetter == 'V' ? 2 : 0;
}

SegmentConstants constantsOf(const ComputeOperation& op, const SegmentState& s,
                             const TileSettings& settings, uint8_t families) {
    SegmentConstants c;
    c.segment = &s;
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
    c.installation = installationCode(op.installation);
    c.lateralModel = op.lateralModel;
    c.noLateral = settings.noGround && c.installation == kInstallationNone;
    c.onGround = isGroundSegment(s, op);
    const bool approach = op.typeCode == kTypeApproach;
    const bool departure = op.typeCode == kTypeDeparture;
    c.wholeBehind = c.onGround && departure;
    c.wholeBeyond = c.onGround && approach;
    c.helicopter = op.heloNoise != nullptr;
    const double meanSpeed = s.speedStart + s.speedChange / 2;
    if (c.helicopter) {
        c.heli = helicopterConstants(op, s, settings, families);
        c.durationCorrection =
            c.heli.inPlace ? 0.0
                           : durationCorrection(meanSpeed, helicopterReferenceSpeed(
                                                               *op.heloNoise->block, c.heli.mode,
                                                               helicopterType(op)));
        c.exposureAtStart = ((approach || departure) && c.onGround) || s.heloStatic;
        c.exposureAtEnd = c.wholeBeyond || s.heloStatic;
        c.fractionOne = s.heloStatic;
        return c;
    }
    c.durationCorrection = durationCorrection(meanSpeed, 160);
    c.exposureAtStart = c.onGround;
    c.exposureAtEnd = c.wholeBeyond;
    c.fractionOne = false;
    for (int f = 0; f < kNpdFamilies; ++f)
        if (families & bitOf(f))
            c.rows[static_cast<std::size_t>(f)] =
                rowsOf(*segmentThrustColumn(*op.npdBlock, f, s), f);
    return c;
}

// The spans between the NPD distances, as npdLevel forms them.
const std::array<double, kNpdDistanceCount> kRowSpans = [] {
    std::array<double, kNpdDistanceCount> spans{};
    for (std::size_t r = 0; r + 1 < kNpdDistanceCount; ++r)
        spans[r] = double{kNpdLogDistances[r + 1]} - double{kNpdLogDistances[r]};
    return spans;
}();

// The terms of a group of receivers, one lane each, in vectors of type V.
template <class V>
struct Lanes {
    using Mask = simd::MaskOf<V>;
    using Floats = typename simd::Width<simd::kLanesOf<V>>::Floats;
    static constexpr int kCount = simd::kLanesOf<V>;

    APX_VECTOR_INLINE static V splat(double x) { return simd::splat<V>(x); }

    APX_VECTOR_INLINE static V energyOf(V level) { return simd::expOf(level * (kLn10 / 10)); }

    APX_VECTOR_INLINE static V fractionTerm(V a) { return simd::atanOf(a) + a / (1.0 + a * a); }

    // The engine-installation term at the depression angle whose cosine and sine are given.
    APX_VECTOR_INLINE static V installationTerm(int installation, V cosine, V sine) {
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
    // angle's cosine and sine come from the closest point's height and lateral distance
    // turned by the bank, rather than from the angle in degrees.
    APX_VECTOR_INLINE static V lateralTerm(const SegmentConstants& c, V lateral, V height,
                                           V elevation, Mask right) {
        if (c.noLateral || (c.lateralModel != 0 && c.lateralModel != 1)) return splat(0.0);
        // The exponentials are taken only where some receiver needs them.
        const double decayLimit = c.lateralModel == 1 ? 1316 : 3000;
        const V decay = simd::any(lateral <= decayLimit)
                            ? simd::expOf((-0.00274 * 0.3048) * lateral)
                            : splat(0.0);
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
            const V slope = simd::any(curve) ? 1.137 - 0.0229 * elevation +
                                                   9.72 * simd::expOf(-0.142 * elevation)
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

    // The levels of each family at one distance; only the families read are set.
    using Levels = std::array<V, kNpdFamilies>;

    // The lower thrust column at each receiver where it changes along the segment.
    APX_VECTOR_INLINE static Mask thrustColumns(const FamilyRows& f, V thrust) {
        Mask columns{};
        if (!f.byReceiver() || f.single) return columns;
        for (int i = 0; i < kCount; ++i) columns[i] = npdLowerColumn(f.point, thrust[i]);
        return columns;
    }

    // u of the thrust point at each receiver's thrust, in single precision as
    // npdThrustPointAt forms it.
    APX_VECTOR_INLINE static V thrustFractions(const FamilyRows& f, V thrust, Mask columns) {
        if (f.single) return splat(0.0);
        Floats p0 = Floats{} + f.thrust0, p1 = Floats{} + f.thrust1;
        if (f.byReceiver())
            for (int i = 0; i < kCount; ++i) {
                const auto g = static_cast<std::size_t>(columns[i]);
                p0[i] = f.point.table->thrust[g];
                p1[i] = f.point.table->thrust[g + 1];
            }
        const Floats u = (__builtin_convertvector(thrust, Floats) - p0) / (p1 - p0);
        return __builtin_convertvector(u, V);
    }

    // The distance rows of the receivers' logarithmic distances.
    struct DistanceRows {
        V x;
        Mask row;      // the lower row
        V start;       // its distance
        V span;        // to the next row's
        bool uniform;  // every receiver in the same row (as neighbours mostly are)
    };

    APX_VECTOR_INLINE static DistanceRows distanceRowsOf(V x) {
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
        for (int i = 0; i < kCount; ++i) {
            const auto h = static_cast<std::size_t>(d.row[i]);
            d.start[i] = kNpdLogDistances[h];
            d.span[i] = kRowSpans[h];
        }
        return d;
    }

    // The family's levels at the receivers' thrusts (u) and distances, with the arithmetic
    // of npdLevel: the thrust interpolation in both rows with its floor, then the
    // interpolation in distance (or the slope below the shortest distance).
    APX_VECTOR_INLINE static V levelsAt(const FamilyRows& f, V u, const DistanceRows& d,
                                        Mask columns) {
        V lower0, rise0, floor0, lower1, rise1, floor1;
        if (f.byReceiver()) {
            const NpdCurveTable& t = *f.point.table;
            const auto first = static_cast<std::size_t>(f.point.firstColumn);
            for (int i = 0; i < kCount; ++i) {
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
            for (int i = 0; i < kCount; ++i) {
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
        return select(d.x < d0, lh + (d0 - d.x) * f.slope,
                      lh + (d.x - d.start) / d.span * (lh1 - lh));
    }

    // The largest of the levels at the ends and, where the closest point lies within the
    // segment, at the perpendicular distance.
    APX_VECTOR_INLINE static V maximumOf(const Levels& atStart, const Levels& atEnd,
                                         const Levels& atExposure, Mask within, int family) {
        const auto k = static_cast<std::size_t>(family);
        return simd::maxOf(simd::maxOf(atStart[k], atEnd[k]),
                           select(within, atExposure[k], splat(-200.0)));
    }

    // The start-of-roll factor behind the start of a ground roll, one receiver at a time as
    // segmentGeometry finds it; 1 elsewhere.
    APX_VECTOR_INLINE static V startOfRollFactors(const SegmentConstants& c,
                                                  const ComputeOperation& op, char model,
                                                  Mask behind, V q, V d1) {
        V factor = splat(1.0);
        if (!c.onGround) return factor;
        for (int i = 0; i < kCount; ++i) {
            if (!behind[i]) continue;
            double ratio = q[i] / d1[i];
            if (std::fabs(ratio) > 1) ratio /= std::fabs(ratio);
            factor[i] = energyOfLevel(sorDirectivity(model, ratio, d1[i], op));
        }
        return factor;
    }

    // The terms of one group; those not wanted are left unset.
    struct Terms {
        std::array<V, kTermWeightings> exposure, fraction, timeAboveLevel, timeAboveEnergy;
        std::array<V, kTermMaxima> maximum;
    };

    APX_VECTOR_INLINE static V load(const double* values) {
        V v;
        __builtin_memcpy(&v, values, sizeof v);
        return v;
    }
    APX_VECTOR_INLINE static void store(double* values, V v) {
        __builtin_memcpy(values, &v, sizeof v);
    }

    // The rows of a helicopter curve about the receivers' logarithmic distances, as
    // helicopterNpdLookup brackets them: the upper one the first above the distance (never
    // row 0, row 9 beyond the last), and the fraction of the way to it.
    struct HelicopterRows {
        V x;
        Mask lower;
        V w;
        bool uniform;
    };

    APX_VECTOR_INLINE static HelicopterRows helicopterRowsOf(V x) {
        Mask notAbove{};
        for (const float d : kNpdLogDistances) notAbove -= double{d} <= x;
        HelicopterRows r;
        r.x = x;
        const Mask upper = notAbove == kNpdDistanceCount ? Mask{} + (kNpdDistanceCount - 1)
                                                         : (notAbove > 1 ? notAbove : Mask{} + 1);
        r.lower = upper - 1;
        r.uniform = simd::allEqual(r.lower);
        V start, span;
        if (r.uniform) {
            const auto h = static_cast<std::size_t>(r.lower[0]);
            start = splat(kNpdLogDistances[h]);
            span = splat(kRowSpans[h]);
        } else {
            for (int i = 0; i < kCount; ++i) {
                const auto h = static_cast<std::size_t>(r.lower[i]);
                start[i] = kNpdLogDistances[h];
                span[i] = kRowSpans[h];
            }
        }
        r.w = (x - start) / span;
        return r;
    }

    // The level of slot `slot` (of each receiver) of a helicopter curve at the rows, as
    // curveLevel forms it: the slope below the shortest distance, else the interpolation
    // between the rows.
    using Curve = std::array<std::array<float, 5>, 11>;
    APX_VECTOR_INLINE static V curveLevel(const Curve& curve, Mask slot, bool oneSlot,
                                          const HelicopterRows& r, double slope) {
        V low, high;
        if (r.uniform && oneSlot) {
            const auto h = static_cast<std::size_t>(r.lower[0]);
            const auto k = static_cast<std::size_t>(slot[0]);
            low = splat(curve[h][k]);
            high = splat(curve[h + 1][k]);
        } else {
            for (int i = 0; i < kCount; ++i) {
                const auto h = static_cast<std::size_t>(r.lower[i]);
                const auto k = static_cast<std::size_t>(slot[i]);
                low[i] = curve[h][k];
                high[i] = curve[h + 1][k];
            }
        }
        const double d0 = kNpdLogDistances[0];
        return select(r.x < d0, low + (d0 - r.x) * slope, low + r.w * (high - low));
    }

    // What a helicopter's levels read of each receiver besides the distance.
    struct HelicopterView {
        Mask right;
        V elevation;
        V directivity;  // static modes
    };

    // The level of a helicopter family at the rows, with the arithmetic of
    // helicopterNpdLookup.
    APX_VECTOR_INLINE static V helicopterLevel(const HelicopterConstants& h, int family,
                                               const HelicopterRows& r, const HelicopterView& v,
                                               double offset) {
        const Curve& curve = *h.curves[static_cast<std::size_t>(family)];
        const double slope = npdSlope(family);
        const V centre = curveLevel(curve, Mask{} + 2, true, r, slope) + offset;
        if (h.isStatic) {
            const bool exposure =
                family == kFamilySel || family == kFamilyEpnl || family == kFamilyCSel;
            return h.inPlace && exposure ? centre + h.hoverTerm + v.directivity
                                         : centre + v.directivity;
        }
        // Slot 3 on the right, 1 on the left.
        const Mask slot = Mask{} + 1 - (v.right + v.right);
        const V side = curveLevel(curve, slot, simd::allEqual(v.right), r, slope) + offset;
        V level = select(v.elevation > 45, side + (v.elevation - 45) / 45 * (centre - side), side);
        if (h.levelFlight)
            level = level + select(v.right, splat(h.tipMachRight), splat(h.tipMachLeft));
        return level;
    }

    // The side and directivity of a helicopter segment whose side goes by the compass
    // bearing, receiver by receiver as segmentGeometry finds them.
    APX_VECTOR_INLINE static void bearingSides(const SegmentConstants& c, V ax, V ay, V az,
                                               HelicopterView& v) {
        v.directivity = splat(0.0);
        for (int i = 0; i < kCount; ++i) {
            Vector3 a;
            a.setDouble(ax[i], ay[i], az[i]);
            SegmentReceiverValues values;
            sideAndBearing(*c.segment, a, values);
            v.right[i] = values.side == 2 ? -1 : 0;
            if (c.heli.isStatic)
                v.directivity[i] = helicopterDirectivity(*c.heli.noise, c.heli.mode, values.side,
                                                         values.foldedBearing, c.heli.groundType);
        }
    }

    // An airplane's levels: by each receiver's thrust at its closest point.
    struct AirplaneSource {
        const SegmentConstants& c;
        V thrust;
        double offset;

        using Rows = DistanceRows;
        APX_VECTOR_INLINE static Rows rowsOf(V x) { return distanceRowsOf(x); }
        struct Family {
            const FamilyRows& rows;
            Mask columns;
            V u;
            double offset;
            APX_VECTOR_INLINE V at(const Rows& d) const {
                return levelsAt(rows, u, d, columns) + offset;
            }
        };
        APX_VECTOR_INLINE Family family(int f) const {
            const FamilyRows& rows = c.rows[static_cast<std::size_t>(f)];
            const Mask columns = thrustColumns(rows, thrust);
            return {rows, columns, thrustFractions(rows, thrust, columns), offset};
        }
    };

    // A helicopter's levels: by each receiver's side, elevation and directivity.
    struct HelicopterSource {
        const HelicopterConstants& h;
        const HelicopterView& view;
        double offset;

        using Rows = HelicopterRows;
        APX_VECTOR_INLINE static Rows rowsOf(V x) { return helicopterRowsOf(x); }
        struct Family {
            const HelicopterSource& source;
            int f;
            APX_VECTOR_INLINE V at(const Rows& r) const {
                return helicopterLevel(source.h, f, r, source.view, source.offset);
            }
        };
        APX_VECTOR_INLINE Family family(int f) const { return {*this, f}; }
    };

    // The levels of the families read at the exposure distance, and of those read at the
    // ends at both ends too.
    template <class Source>
    APX_VECTOR_INLINE static void readLevels(const Source& source, FamiliesRead read, V logE,
                                             V logD1, V logD2, Levels& atExposure, Levels& atStart,
                                             Levels& atEnd) {
        using Rows = typename Source::Rows;
        const Rows exposureRows = Source::rowsOf(logE);
        Rows startRows{}, endRows{};
        if (read.atEnds) {
            startRows = Source::rowsOf(logD1);
            endRows = Source::rowsOf(logD2);
        }
        for (int f = 0; f < kNpdFamilies; ++f) {
            const uint8_t bit = bitOf(f);
            if (!(read.atExposure & bit)) continue;
            const auto k = static_cast<std::size_t>(f);
            const auto family = source.family(f);
            atExposure[k] = family.at(exposureRows);
            if (read.atEnds & bit) {
                atStart[k] = family.at(startRows);
                atEnd[k] = family.at(endRows);
            }
        }
    }

    // The terms at the receivers from `first` on.
    template <bool Helicopter>
    APX_VECTOR_INLINE static Terms groupTerms(const SegmentConstants& c, const ComputeOperation& op,
                                              const TileSettings& settings,
                                              const TileWanted& wanted, FamiliesRead read,
                                              const TilePoints& receivers, std::size_t first) {
        const V ax = load(&receivers.x[first]) - c.startX;
        const V ay = load(&receivers.y[first]) - c.startY;
        const V az = load(&receivers.z[first]) - c.startZ;
        // Distances to the ends, the along-track position and the perpendicular distance.
        const V d1 = simd::maxOf(simd::sqrtOf(ax * ax + ay * ay + az * az), splat(1.0));
        const V bx = ax - c.unitX * c.length, by = ay - c.unitY * c.length,
                bz = az - c.unitZ * c.length;
        const V d2 = simd::maxOf(simd::sqrtOf(bx * bx + by * by + bz * bz), splat(1.0));
        const V q = ax * c.unitX + ay * c.unitY + az * c.unitZ;
        const V p = simd::sqrtOf(simd::maxOf(d1 * d1 - q * q, splat(1.0)));
        // The side: right (2) where the receiver lies clockwise of the heading; on its line,
        // right for headings below 180 degrees.
        HelicopterView view;
        if (Helicopter && c.heli.bearingSide) {
            bearingSides(c, ax, ay, az, view);
        } else {
            const V cross = c.headingEast * ay - c.headingNorth * ax;
            const Mask onLine = Mask{} - (c.headingBelow180 ? 1 : 0);
            view.right = cross != 0 ? Mask(cross < 0) : onLine;
        }
        const Mask right = view.right;
        // The closest point of approach, and the exposure distance.
        const Mask behind = q < 0, within = (q >= 0) & (q <= c.length);
        const Mask beyond = ~behind & ~within;
        const V s = select(behind, splat(0.0), select(within, q, splat(c.length)));
        const V slant = select(behind, d1, select(within, p, d2));
        const V logD1 = simd::log10Of(d1);
        const V logD2 = simd::log10Of(d2);
        V logE = simd::log10Of(p);
        if (c.exposureAtStart) logE = select(behind, logD1, logE);
        if (c.exposureAtEnd) logE = select(beyond, logD2, logE);
        // A helicopter's segments carry no start-of-roll directivity.
        const V sor =
            Helicopter ? splat(1.0) : startOfRollFactors(c, op, settings.sorModel, behind, q, d1);
        const V height = c.startZ + c.unitZ * s;
        const V lateral = simd::sqrtOf(simd::absOf(slant * slant - height * height));
        const V elevation = select(
            height > 0, simd::atanOf(height / lateral) * double{kDegreesPerRadian}, splat(0.0));

        // The NPD levels.
        Levels atExposure, atStart, atEnd;
        if constexpr (Helicopter) {
            view.elevation = elevation;
            readLevels(HelicopterSource{c.heli, view, settings.levelOffset}, read, logE, logD1,
                       logD2, atExposure, atStart, atEnd);
        } else {
            const V along = c.length > 0 ? s / c.length : splat(0.0);
            readLevels(
                AirplaneSource{c, c.thrustStart + along * c.thrustChange, settings.levelOffset},
                read, logE, logD1, logD2, atExposure, atStart, atEnd);
        }

        // The adjustment with and without the duration correction.
        const V attenuation = -lateralTerm(c, lateral, height, elevation, right);
        const V adjustment = attenuation + c.durationCorrection;
        const V adjustmentWithoutDuration = adjustment - c.durationCorrection;

        Terms t;
        std::array<V, kTermWeightings> levelE;
        for (int w = 0; w < kTermWeightings; ++w) {
            if (!wanted.exposure[w] && !wanted.timeAbove[w]) continue;
            const Weighting& g = kWeightings[w];
            const V le = atExposure[static_cast<std::size_t>(g.exposureFamily)];
            V f = splat(1.0);
            if (!c.fractionOne) {
                const V lm = atExposure[static_cast<std::size_t>(g.maximumFamily)];
                const V lambda = g.fractionReference * energyOf(le - lm);
                const V a1 = -q / lambda, a2 = (c.length - q) / lambda;
                const V general = (fractionTerm(a2) - fractionTerm(a1)) / kPi;
                f = select(general < 1e-15, splat(1e-15), general);
                if (c.wholeBehind || c.wholeBeyond) {
                    // The whole segment on one side.
                    const V whole = fractionTerm(c.length / lambda) / kPi;
                    if (c.wholeBeyond) f = select(beyond, whole, f);
                    if (c.wholeBehind) f = select(behind, whole * sor, f);
                }
            }
            t.fraction[w] = f;
            levelE[w] = le;
            if (wanted.exposure[w]) t.exposure[w] = energyOf(le + adjustment) * f;
        }
        for (int j = 0; j < kTermMaxima; ++j)
            if (wanted.maximum[j])
                t.maximum[j] =
                    energyOf(maximumOf(atStart, atEnd, atExposure, within, kMaximumFamilies[j]) +
                             adjustmentWithoutDuration) *
                    sor;
        for (int w = 0; w < kTermWeightings; ++w) {
            if (!wanted.timeAbove[w]) continue;
            t.timeAboveLevel[w] =
                maximumOf(atStart, atEnd, atExposure, within, kWeightings[w].maximumFamily) +
                adjustmentWithoutDuration;
            // The exposure term where it is known: the same sum of level and adjustment but
            // for the rounding of adding and taking out the duration correction.
            t.timeAboveEnergy[w] =
                wanted.exposure[w]
                    ? t.exposure[w]
                    : energyOf((levelE[w] + c.durationCorrection) + adjustmentWithoutDuration) *
                          t.fraction[w];
        }
        return t;
    }

    // One lane's terms.
    APX_VECTOR_INLINE static TileTerms termsAt(const Terms& t, int i) {
        TileTerms out;
        for (int w = 0; w < kTermWeightings; ++w) {
            out.exposure[w] = t.exposure[w][i];
            out.fraction[w] = t.fraction[w][i];
            out.timeAboveLevel[w] = t.timeAboveLevel[w][i];
            out.timeAboveEnergy[w] = t.timeAboveEnergy[w][i];
        }
        for (int j = 0; j < kTermMaxima; ++j) out.maximum[j] = t.maximum[j][i];
        return out;
    }

    // Adds a group's terms to the sums as addTileTerms in the receiver computation would,
    // receiver by receiver: each exposure term times the operation's weight to its slots,
    // then each maximum where it is higher.
    APX_VECTOR_INLINE static void addGroup(const Terms& t, const TileWanted& wanted,
                                           const TileFeeds& feeds, TileSums& sums,
                                           std::size_t first, std::size_t count,
                                           std::vector<TimeAboveReceiver>& timeAbove) {
        for (int w = 0; w < kTermWeightings; ++w) {
            const ExposureFeed& feed = feeds.exposure[static_cast<std::size_t>(w)];
            for (int k = 0; k < feed.count; ++k) {
                double* slot = sums.slot(feed.slots[static_cast<std::size_t>(k)]) + first;
                store(slot, load(slot) + t.exposure[w] * feed.weights[static_cast<std::size_t>(k)]);
            }
        }
        for (int j = 0; j < kTermMaxima; ++j) {
            const int code = feeds.maximumSlot[static_cast<std::size_t>(j)];
            if (code < 0) continue;
            const V m = t.maximum[j];
            if (feeds.counts) {
                double* slot = sums.slot(code) + first;
                const V before = load(slot);
                store(slot, select(m > before, m, before));
            }
            if (feeds.raisesRunMetric[static_cast<std::size_t>(j)]) {
                double* run = sums.slot(kRunMetric) + first;
                const V before = load(run);
                const V weighted = feeds.runMetricMaxWeight * m;
                store(run, select(weighted > before, weighted, before));
            }
        }
        Mask above{};
        for (int w = 0; w < kTermWeightings; ++w)
            if (wanted.timeAbove[w]) above |= t.timeAboveLevel[w] - feeds.threshold > 0;
        if (!simd::any(above)) return;
        for (int i = 0; i < kCount && static_cast<std::size_t>(i) < count; ++i)
            if (above[i]) timeAbove.push_back({first + static_cast<std::size_t>(i), termsAt(t, i)});
    }

    // The segment at every receiver of the tile.
    template <bool Helicopter>
    APX_VECTOR_INLINE static void addSegmentOf(
        const SegmentConstants& c, const ComputeOperation& op, const TileSettings& settings,
        const TileWanted& wanted, FamiliesRead read, const TileFeeds& feeds,
        const TilePoints& receivers, TileSums& sums, std::vector<TimeAboveReceiver>& timeAbove) {
        for (std::size_t k = 0; k < receivers.count; k += kCount)
            addGroup(groupTerms<Helicopter>(c, op, settings, wanted, read, receivers, k), wanted,
                     feeds, sums, k, receivers.count - k, timeAbove);
    }
    APX_VECTOR_INLINE static void addSegment(const SegmentConstants& c, const ComputeOperation& op,
                                             const TileSettings& settings, const TileWanted& wanted,
                                             FamiliesRead read, const TileFeeds& feeds,
                                             const TilePoints& receivers, TileSums& sums,
                                             std::vector<TimeAboveReceiver>& timeAbove) {
        if (c.helicopter)
            addSegmentOf<true>(c, op, settings, wanted, read, feeds, receivers, sums, timeAbove);
        else
            addSegmentOf<false>(c, op, settings, wanted, read, feeds, receivers, sums, timeAbove);
    }

    // The terms of the segment at every receiver.
    APX_VECTOR_INLINE static void termsOf(const SegmentConstants& c, const ComputeOperation& op,
                                          const TileSettings& settings, const TileWanted& wanted,
                                          FamiliesRead read, const TilePoints& receivers,
                                          std::span<TileTerms> terms) {
        for (std::size_t k = 0; k < receivers.count; k += kCount) {
            const Terms t = c.helicopter
                                ? groupTerms<true>(c, op, settings, wanted, read, receivers, k)
                                : groupTerms<false>(c, op, settings, wanted, read, receivers, k);
            for (int i = 0; i < kCount && k + static_cast<std::size_t>(i) < receivers.count; ++i)
                terms[k + static_cast<std::size_t>(i)] = termsAt(t, i);
        }
    }
};

using Wide = Lanes<simd::Width<8>::V>;
using Narrow = Lanes<simd::Width<4>::V>;

// Eight lanes built for 512-bit vectors, four for AVX2 and the baseline; the widest the
// machine has is taken.
__attribute__((target("avx512f"))) void addSegmentWide(
    const SegmentConstants& c, const ComputeOperation& op, const TileSettings& settings,
    const TileWanted& wanted, FamiliesRead read, const TileFeeds& feeds,
    const TilePoints& receivers, TileSums& sums, std::vector<TimeAboveReceiver>& timeAbove) {
    Wide::addSegment(c, op, settings, wanted, read, feeds, receivers, sums, timeAbove);
}
__attribute__((target_clones("avx2", "default"))) void addSegmentNarrow(
    const SegmentConstants& c, const ComputeOperation& op, const TileSettings& settings,
    const TileWanted& wanted, FamiliesRead read, const TileFeeds& feeds,
    const TilePoints& receivers, TileSums& sums, std::vector<TimeAboveReceiver>& timeAbove) {
    Narrow::addSegment(c, op, settings, wanted, read, feeds, receivers, sums, timeAbove);
}

__attribute__((target("avx512f"))) void termsWide(const SegmentConstants& c,
                                                  const ComputeOperation& op,
                                                  const TileSettings& settings,
                                                  const TileWanted& wanted, FamiliesRead read,
                                                  const TilePoints& receivers,
                                                  std::span<TileTerms> terms) {
    Wide::termsOf(c, op, settings, wanted, read, receivers, terms);
}
__attribute__((target_clones("avx2", "default"))) void termsNarrow(
    const SegmentConstants& c, const ComputeOperation& op, const TileSettings& settings,
    const TileWanted& wanted, FamiliesRead read, const TilePoints& receivers,
    std::span<TileTerms> terms) {
    Narrow::termsOf(c, op, settings, wanted, read, receivers, terms);
}

bool hasWideVectors() {
    static const bool wide = __builtin_cpu_supports("avx512f");
    return wide;
}

}  // namespace

void ExposureFeed::add(int slot, double weight) {
    slots[static_cast<std::size_t>(count)] = slot;
    weights[static_cast<std::size_t>(count++)] = weight;
}

uint32_t TileFeeds::slotsFed() const {
    uint32_t bits = 0;
    for (const ExposureFeed& feed : exposure)
        for (int k = 0; k < feed.count; ++k) bits |= 1u << feed.slots[static_cast<std::size_t>(k)];
    for (std::size_t j = 0; j < maximumSlot.size(); ++j) {
        if (maximumSlot[j] >= 0) bits |= 1u << maximumSlot[j];
        if (raisesRunMetric[j]) bits |= 1u << kRunMetric;
    }
    return bits;
}

TilePoints::TilePoints(std::span<const Point3> points) : count(points.size()) {
    // Room for a whole vector of the widest kind past the last receiver.
    const std::size_t padded = (count + 7) / 8 * 8;
    x.resize(padded);
    y.resize(padded);
    z.resize(padded);
    for (std::size_t k = 0; k < padded; ++k) {
        const Point3& p = points.empty() ? Point3{} : points[std::min(k, count - 1)];
        x[k] = p.x;
        y[k] = p.y;
        z[k] = p.z;
    }
}

TileSums::TileSums(std::size_t receivers)
    : stride_((receivers + 7) / 8 * 8), values_(stride_ * kMetricSlots, 0.0) {}

int tileLanes() { return hasWideVectors() ? 8 : 4; }

bool TileWanted::any() const {
    for (int k = 0; k < kTermWeightings; ++k)
        if (exposure[k] || maximum[k] || timeAbove[k]) return true;
    return false;
}

bool tileTermsApply(const ComputeOperation& operation, const SegmentState& segment,
                    const TileWanted& wanted) {
    if (operation.heloNoise) {
        const int mode = segment.heloModeIndex;
        return operation.heloNoise->block &&
               (operation.typeCode == kTypeApproach || operation.typeCode == kTypeDeparture ||
                operation.typeCode == kTypeHelicopterTaxi) &&
               mode >= 0 && mode < engines::kHeloNpdModes;
    }
    if (!operation.npdBlock) return false;
    if (operation.typeCode != kTypeApproach && operation.typeCode != kTypeDeparture) return false;
    if (takesTwoPasses(segment) || segment.sorMarker != kStartOfRollMarker) return false;
    if (!(segment.heading >= 0 && segment.heading < 360)) return false;
    const FamiliesRead read = familiesRead(wanted);
    for (int f = 0; f < kNpdFamilies; ++f)
        if ((read.atExposure & bitOf(f)) && !segmentThrustColumn(*operation.npdBlock, f, segment))
            return false;
    return true;
}

void addTileTerms(const ComputeOperation& operation, const SegmentState& segment,
                  const TileSettings& settings, const TileWanted& wanted, const TileFeeds& feeds,
                  const TilePoints& receivers, TileSums& sums,
                  std::vector<TimeAboveReceiver>& timeAbove) {
    const FamiliesRead read = familiesRead(wanted);
    const SegmentConstants c = constantsOf(operation, segment, settings, read.atExposure);
    if (hasWideVectors())
        addSegmentWide(c, operation, settings, wanted, read, feeds, receivers, sums, timeAbove);
    else
        addSegmentNarrow(c, operation, settings, wanted, read, feeds, receivers, sums, timeAbove);
}

void tileTerms(const ComputeOperation& operation, const SegmentState& segment,
               const TileSettings& settings, const TileWanted& wanted,
               std::span<const Point3> receivers, std::span<TileTerms> terms, int lanes) {
    const FamiliesRead read = familiesRead(wanted);
    const SegmentConstants c = constantsOf(operation, segment, settings, read.atExposure);
    const TilePoints points(receivers);
    if (lanes == 8 && hasWideVectors())
        termsWide(c, operation, settings, wanted, read, points, terms);
    else
        termsNarrow(c, operation, settings, wanted, read, points, terms);
}

}  // namespace apx::compute
