/*
 * Airplane lookups pick the curve range of the segment's mode letter ('A', 'D', 'X') in one
 * family's curve table, bracket the thrust between two curves and the log distance between two
 * rows, and interpolate linearly in both, extrapolating beyond either end. prepareThrustColumns
 * records, per family, a lower thrust column that holds over the whole segment, with the data it
 * was found in and the thrust span; later lookups reuse it only while both still match.
 * SegmentNpdLevels keeps each family's thrust point and up to four distance rows for one segment
 * and receiver. Helicopter lookups read the block by NPD mode, distance row and side slot, and add
 * directivity, duration or tip-Mach terms.
 */
#include "npd_lookup.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include "constants.h"
#include "engines/common/exit_codes.h"
#include "exit_code.h"

namespace apx::compute {

// Must stay ascending: npdDistanceRow counts entries below a distance and helicopterRows stops at
// the first one above it.
const std::array<float, kNpdDistanceCount> kNpdLogDistances = {
    2.30103f, 2.60206f, 2.79934f, 3.0f, 3.30103f, 3.60206f, 3.79934f, 4.0f, 4.20412f, 4.39794f};

namespace {

using engines::compute_exit::kLookupOperationKind;
using engines::compute_exit::kLookupTableKind;

// dB per decade of distance below the shortest NPD distance.
double slopeOf(int family) { return (family == 2 || family == 3 || family == 5) ? 20 : 10; }

// The letter picks the range; any other letter ends the run with the operation-kind exit code.
const NpdRange& rangeOf(const NpdCurveTable& table, char mode) {
    switch (mode) {
        case 'A':
            return table.approach;
        case 'D':
            return table.departure;
        case 'X':
            return table.third;
        default:
            exitWithCode(kLookupOperationKind);
    }
}

// A landing-roll segment at a transition whose next segment is reverse thrust.
bool isLandingRollBeforeReverse(const SegmentState& s) {
    return s.transition && s.nextKind == kEmissionsReverseThrust &&
           s.kindCode == kEmissionsLandingRoll;
}

// Thrust of the second pass and whether it reads the departure curves.
double reverseThrust(ComputeOperation& op, const SegmentState& s, bool& departure) {
    // Stays true, so the departure curves are read, unless the thrust ends at or below the
    // threshold.
    departure = true;
    // Fraction of the segment up to the closest point; a zero-length segment gives 0 instead of a
    // division by zero.
    const double along = s.length > 0 ? s.s / s.length : 0.0;
    double t = s.thrustAtClosest;
    if (isLandingRollBeforeReverse(s)) {
        // On the landing roll the thrust grows linearly with s from thrustStart.
        t = s.s * op.thrustPerFoot + s.thrustStart;
    } else {
        // k counts reverse-thrust segments from the operation's first one, and the operation keeps
        // it in reverseStep.
        const int k = s.index - op.firstReverseSegment;
        op.reverseStep = k;
        // Only jets on the approach curves get stepped reverse thrust; every other case keeps the
        // closest-point thrust.
        if (k >= 0 && s.npdMode == 'A' && op.engineType == 'J') {
            // Without steps the first step's (full) reverse thrust stands.
            const double g = op.reverseSteps > 0 ? static_cast<double>(k) / op.reverseSteps : 0.0;
            // g runs from 0 at the first step to 1 at the last, taking the thrust from 60% of
            // maximum static thrust to 10%. With 4 steps and k = 2, g = 0.5: 0.35 x
            // maxStaticThrust in pounds, or 0.5 x 60 + 0.5 x 10 = 35 in percent.
            t = op.thrustInPounds
                    ? g * 0.1 * op.maxStaticThrust + (1 - g) * 0.6 * op.maxStaticThrust
                    : (1 - g) * 60 + g * 10;
            t += along * s.thrustChange;
        }
    }
    // A reverse thrust at or below the threshold is read on the approach curves instead.
    if (t <= op.thresholdThrust) departure = false;
    return t;
}

// The lower column: the one before the first thrust not below t, never before the range's
// first; the last but one when every thrust is below t. It never falls as t grows.
int lowerThrustColumn(const NpdCurveTable& table, const NpdRange& range, double t) {
    // Example: thrusts 2000, 4000, 6000, 8000 in columns 0-3. t = 5000 gives column 1; t = 1000
    // gives 0; t = 9000 gives 2. The last two extrapolate.
    const int first = range.firstColumn, last = range.firstColumn + range.count - 1;
    for (int c = first; c <= last; ++c)
        if (table.thrust[static_cast<std::size_t>(c)] >= t) return c > first ? c - 1 : first;
    return last - 1;
}

// Keeps every column index the lookups form inside the thrust arrays.
bool usableRange(const NpdRange& range) {
    return range.count >= 1 && range.firstColumn >= 0 &&
           range.firstColumn + range.count <= kMaxThrustColumns;
}

// The thrust point of a range, which must be usable; `known` is the lower column when the
// caller knows it, else -1.
NpdThrustPoint thrustPoint(const NpdCurveTable& table, const NpdRange& range, double t, int known) {
    NpdThrustPoint b;
    b.table = &table;
    b.firstColumn = range.firstColumn;
    b.count = range.count;
    // One curve: the column is read at every thrust and u stays 0; lowerThrustColumn is never
    // asked, since it would return the column before the range.
    if (range.count == 1) {
        b.column = range.firstColumn;
        b.single = true;
        return b;
    }
    // A column from the segment set-up skips the search.
    b.column = known >= 0 ? known : lowerThrustColumn(table, range, t);
    return npdThrustPointAt(b, t);
}

// The level of one distance row at the thrust point, never below the range's first curve
// - 5 dB.
double rowLevel(const NpdThrustPoint& b, int row) {
    const auto& levels = b.table->levels[static_cast<std::size_t>(row)];
    const double l0 = levels[static_cast<std::size_t>(b.column)];
    if (b.single) return l0;
    // u below 0 or above 1 extrapolates beyond the bracketing curves.
    const double l = l0 + b.u * (levels[static_cast<std::size_t>(b.column + 1)] - l0);
    // Example: a range whose first curve reads 80 dB cannot give less than 75 dB however low the
    // thrust.
    const double floor = levels[static_cast<std::size_t>(b.firstColumn)] - 5.0;
    return l < floor ? floor : l;
}

// The level at a thrust point and a logarithmic distance in the lower distance row `h`.
double levelAt(const NpdThrustPoint& b, int h, double logDistance, double slope) {
    const double lh = rowLevel(b, h);
    const double d0 = kNpdLogDistances[0];
    // Below 200 ft the level climbs by the slope per decade: at log distance 2.0 (100 ft) with
    // slope 20 it is lh + 0.30103 x 20 = lh + 6.02 dB.
    if (logDistance < d0) return lh + (d0 - logDistance) * slope;
    const double dh = kNpdLogDistances[static_cast<std::size_t>(h)];
    const double dh1 = kNpdLogDistances[static_cast<std::size_t>(h + 1)];
    // Linear in log distance; beyond the last row, where h is 8, this extends the line through
    // rows 8 and 9.
    return lh + (logDistance - dh) / (dh1 - dh) * (rowLevel(b, h + 1) - lh);
}

double levelAt(const NpdCurveTable& table, const NpdRange& range, double thrust, double logDistance,
               double slope, int knownColumn = -1) {
    // Checked before thrustPoint, which relies on the range's columns lying inside the table.
    if (!usableRange(range)) exitWithCode(kLookupOperationKind);
    return levelAt(thrustPoint(table, range, thrust, knownColumn), npdDistanceRow(logDistance),
                   logDistance, slope);
}

// ---- Helicopters ----------------------------------------------------------------------

// The level table of a family: 0 A exposure, 2 A maximum, 1 PNL exposure, 3 PNL maximum,
// 4 C exposure, 5 C maximum.
std::size_t helicopterTableOf(int family) {
    // Family order differs from table order: families 1 and 2 swap places.
    static constexpr std::array<int, kNpdFamilies> kTable = {
        HelicopterNoiseBlock::kAExposure, HelicopterNoiseBlock::kPnlExposure,
        HelicopterNoiseBlock::kAMaximum,  HelicopterNoiseBlock::kPnlMaximum,
        HelicopterNoiseBlock::kCExposure, HelicopterNoiseBlock::kCMaximum};
    return static_cast<std::size_t>(kTable[static_cast<std::size_t>(family)]);
}

// Side slot of side code 0 (left), 1 (centre) and 2 (right).
std::size_t sideSlotOf(int side) { return side == 0 ? 1 : side == 2 ? 3 : 2; }

// Rows around the distance: the upper one the first strictly above it, never row 0, row 9
// beyond the last.
struct RowBracket {
    int lower = 0;
    int upper = 1;
    double w = 0;
};

RowBracket helicopterRows(double logDistance) {
    RowBracket b;
    // Distances at or beyond the last row bracket rows 8 and 9, and w above 1 extrapolates.
    b.upper = kNpdDistanceCount - 1;
    for (int r = 0; r < kNpdDistanceCount; ++r)
        if (kNpdLogDistances[static_cast<std::size_t>(r)] > logDistance) {
            // Row 0 is never the upper row, so distances up to the first row bracket rows 0 and 1.
            b.upper = r > 0 ? r : 1;
            break;
        }
    b.lower = b.upper - 1;
    const double d0 = kNpdLogDistances[static_cast<std::size_t>(b.lower)];
    // Example: log distance 3.15 gives rows 3 and 4 with w = 0.15 / 0.30103 = 0.498. At exactly
    // 3.0 the rows are 3 and 4 with w = 0, which reads row 3.
    b.w = (logDistance - d0) / (kNpdLogDistances[static_cast<std::size_t>(b.upper)] - d0);
    return b;
}

double curveLevel(const HelicopterNoiseBlock::LevelTable& table, int mode, std::size_t slot,
                  const RowBracket& b, double logDistance, double slope) {
    const auto& curve = table[static_cast<std::size_t>(mode)];
    const double lo = curve[static_cast<std::size_t>(b.lower)][slot];
    const double d0 = kNpdLogDistances[0];
    // Below the first distance the slope replaces w, which would be negative there.
    if (logDistance < d0) return lo + (d0 - logDistance) * slope;
    return lo + b.w * (curve[static_cast<std::size_t>(b.upper)][slot] - lo);
}

// The directivity table of a static NPD mode within its ground-type set of four: modes 3
// and 4 their own, 5/7/9 and 6/8/10 one each.
int directivityTableOf(int mode) {
    // Modes 5, 7 and 9 give table 2; modes 6, 8 and 10 give table 3.
    if (mode == 3) return 0;
    if (mode == 4) return 1;
    return mode % 2 == 1 ? 2 : 3;
}

// The column set up for the segment, while its thrust lies where the column holds.
int preparedThrustColumn(const NpdData& data, int family, const SegmentState& segment) {
    // A column found in other data, or for a thrust outside the prepared span, is not reused. A
    // NaN thrust fails the comparison too.
    if (segment.thrustColumnsOf != &data) return -1;
    const double t = segment.thrustAtClosest;
    if (!(t >= segment.preparedThrustLow && t <= segment.preparedThrustHigh)) return -1;
    // May itself be -1 where the segment's thrust crosses a curve; thrustPoint then searches.
    return segment.thrustColumns[static_cast<std::size_t>(family)];
}

}  // namespace

bool takesTwoPasses(const SegmentState& segment) {
    return isLandingRollBeforeReverse(segment) || segment.kindCode == kEmissionsReverseThrust;
}

NpdThrustPoint npdThrustPointAt(NpdThrustPoint point, double thrust) {
    if (point.single) return point;
    const float p0 = point.table->thrust[static_cast<std::size_t>(point.column)];
    const float p1 = point.table->thrust[static_cast<std::size_t>(point.column + 1)];
    // Example: curves at 4000 and 6000 with thrust 5000 give u = 0.5. The arithmetic is done in
    // float.
    point.u = (static_cast<float>(thrust) - p0) / (p1 - p0);
    return point;
}

std::optional<NpdThrustPoint> segmentThrustColumn(const NpdData& data, int family,
                                                  const SegmentState& segment) {
    // Unlike preparedThrustColumn, this does not compare the thrust with the prepared span.
    if (segment.thrustColumnsOf != &data || family < 0 || family >= kNpdFamilies) return {};
    const char mode = segment.npdMode;
    if (mode != 'A' && mode != 'D' && mode != 'X') return {};
    const NpdCurveTable& table = data.families[static_cast<std::size_t>(family)];
    const NpdRange& range = rangeOf(table, mode);
    if (!usableRange(range)) return {};
    NpdThrustPoint point;
    point.table = &table;
    point.firstColumn = range.firstColumn;
    point.count = range.count;
    point.column = range.firstColumn;
    point.single = range.count == 1;
    // This can be -1; callers then find the column with npdLowerColumn.
    if (!point.single) point.column = segment.thrustColumns[static_cast<std::size_t>(family)];
    return point;
}

int npdLowerColumn(const NpdThrustPoint& point, double thrust) {
    return lowerThrustColumn(*point.table, {point.firstColumn, point.count}, thrust);
}

double npdSlope(int family) { return slopeOf(family); }

double npdLevel(const NpdThrustPoint& point, double logDistance, int family) {
    return levelAt(point, npdDistanceRow(logDistance), logDistance, slopeOf(family));
}

int npdDistanceRow(double logDistance) {
    // The rows ascend: the first one not below the distance follows those below it.
    int below = 0;
    // Example: 3.15 has four distances below it, giving row 3. At exactly 3.0 it gives row 2 with
    // full weight on row 3, the same level helicopterRows reads there.
    for (const float d : kNpdLogDistances) below += d < logDistance ? 1 : 0;
    // Every distance below: rows 8 and 9 extrapolate.
    if (below == kNpdDistanceCount) return kNpdDistanceCount - 2;
    return below > 0 ? below - 1 : 0;
}

// Holds references only, so the data, operation, segment and values must outlive the object.
SegmentNpdLevels::SegmentNpdLevels(const NpdData& data, ComputeOperation& operation,
                                   const SegmentState& segment, NpdLookupValues& values)
    : data_(data),
      operation_(operation),
      segment_(segment),
      values_(values),
      twoPasses_(takesTwoPasses(segment)) {}

double SegmentNpdLevels::level(int family, double logDistance) {
    // Two-pass segments and invalid families go to npdLookup, which takes the second pass or ends
    // the run.
    if (twoPasses_ || family < 0 || family >= kNpdFamilies)
        return npdLookup(data_, operation_, family, logDistance, segment_, values_);
    // Reset just as npdLookup does, so callers see the same reference speed.
    values_.referenceSpeed = 160;
    const auto f = static_cast<std::size_t>(family);
    const auto bit = static_cast<uint8_t>(1u << family);
    // A family's thrust point is found on its first lookup and reused. The segment's closest-point
    // thrust must not change while the object lives.
    if (!(thrustFound_ & bit)) {
        const NpdCurveTable& table = data_.families[f];
        const NpdRange& range = rangeOf(table, segment_.npdMode);
        if (!usableRange(range)) exitWithCode(kLookupOperationKind);
        thrust_[f] = thrustPoint(table, range, segment_.thrustAtClosest,
                                 preparedThrustColumn(data_, family, segment_));
        thrustFound_ |= bit;
    }
    // The level offset is added on each call, not stored in the cached point.
    return levelAt(thrust_[f], rowOf(logDistance), logDistance, slopeOf(family)) +
           values_.levelOffset;
}

int SegmentNpdLevels::rowOf(double logDistance) {
    // Distances match only when exactly equal. After four distinct ones, further rows are computed
    // each time without being kept.
    for (int k = 0; k < distanceCount_; ++k)
        if (distances_[static_cast<std::size_t>(k)] == logDistance)
            return rows_[static_cast<std::size_t>(k)];
    const int row = npdDistanceRow(logDistance);
    if (distanceCount_ < static_cast<int>(distances_.size())) {
        distances_[static_cast<std::size_t>(distanceCount_)] = logDistance;
        rows_[static_cast<std::size_t>(distanceCount_++)] = row;
    }
    return row;
}

void prepareThrustColumns(SegmentState& segment, const NpdData& data) {
    static_assert(std::tuple_size_v<decltype(segment.thrustColumns)> == kNpdFamilies);
    // Cleared first, so that every early return leaves the segment not set up.
    segment.thrustColumnsOf = nullptr;
    const char mode = segment.npdMode;
    if (mode != 'A' && mode != 'D' && mode != 'X') return;
    // The closest point's thrust at both ends of the segment, as the receivers form it.
    const double t0 = segment.thrustStart + 0.0 * segment.thrustChange;
    // A zero-length segment takes its start thrust at both ends.
    const double t1 = segment.length > 0 ? segment.thrustStart + 1.0 * segment.thrustChange : t0;
    if (std::isnan(t0) || std::isnan(t1)) return;
    for (int f = 0; f < kNpdFamilies; ++f) {
        const NpdCurveTable& table = data.families[static_cast<std::size_t>(f)];
        const NpdRange& range = rangeOf(table, mode);
        int column = -1;
        // Single-curve ranges keep -1: thrustPoint reads them without a column.
        if (usableRange(range) && range.count > 1) {
            const int g0 = lowerThrustColumn(table, range, t0);
            // The lower column never falls as thrust grows. When both ends share one, every thrust
            // between them shares it too.
            if (g0 == lowerThrustColumn(table, range, t1)) column = g0;
        }
        segment.thrustColumns[static_cast<std::size_t>(f)] = column;
    }
    segment.preparedThrustLow = std::min(t0, t1);
    segment.preparedThrustHigh = std::max(t0, t1);
    // Set last: only a complete set-up is marked as belonging to `data`.
    segment.thrustColumnsOf = &data;
}

double helicopterDirectivity(const HelicopterNoise& helicopter, int mode, int side, double bearing,
                             char groundType) {
    if (!helicopter.directivity) return 0;
    constexpr double kOutsideBearing = -1234567;
    const auto& tables = helicopter.block->directivity;
    // The eight tables form two sets of four, hard ground ('H') first, then the other ground type.
    const std::size_t index =
        static_cast<std::size_t>((groundType == 'H' ? 0 : 4) + directivityTableOf(mode));
    // A file without the table carries no directivity for this mode.
    if (index >= tables.size()) return 0;
    // A bearing outside 0-180, or NaN, gives kOutsideBearing instead of a level.
    if (!(bearing >= 0 && bearing <= 180)) return kOutsideBearing;
    const auto& levels = tables[index].levels;
    // The 25 levels lie 15 degrees apart with bearing 0 at index 12. Example: bearing 100 on side
    // 2 gives position 18.667, interpolating between levels 18 and 19 with weight 0.667.
    const double position = side == 2 ? 12 + bearing / 15 : 12 - bearing / 15;
    // Bearing 180 on side 2 gives position 24; clamping k to 23 reads level 24 at fraction 1
    // instead of reading past the table.
    const int k = std::min(static_cast<int>(position), 23);
    const double l0 = levels[static_cast<std::size_t>(k)];
    return l0 + (position - k) * (levels[static_cast<std::size_t>(k + 1)] - l0);
}

double helicopterTipMachTerm(const HelicopterNoiseBlock& block, const SegmentState& segment,
                             int side, double temperatureF) {
    const double kelvin = (temperatureF - 32) * 5.0 / 9.0 + 273.15;
    // Speed of sound from the Kelvin temperature, in the units of refSpeeds and speedStart.
    const double soundSpeed = 38.96 * std::sqrt(kelvin);
    const double hoverMach =
        static_cast<double>(block.rotorRpm) * block.rotorDiam * kPi / (3944.8 * std::sqrt(kelvin));
    const double referenceMach = block.refSpeeds[2] / soundSpeed + hoverMach;
    // The hover terms cancel, leaving (speedStart - refSpeeds[2]) / soundSpeed.
    const double dm = hoverMach + segment.speedStart / soundSpeed - referenceMach;
    const std::array<float, 3>& c = side == 0   ? block.bLeft
                                    : side == 2 ? block.bRight
                                                : block.bCenter;
    // Quadratic in the Mach difference with the side's coefficients: side 0 left, 2 right, any
    // other code centre.
    return c[0] + c[1] * dm + c[2] * dm * dm;
}

double helicopterReferenceSpeed(const HelicopterNoiseBlock& block, int mode, int helicopterType) {
    // Mode 2 reads the level-flight speed. Other modes read the type's speed, and any type but 1
    // or 2 reads the approach speed.
    if (mode == 2) return block.refSpeeds[2];
    return block.refSpeeds[static_cast<std::size_t>(
        helicopterType == 1 || helicopterType == 2 ? helicopterType : 0)];
}

const HelicopterNoiseBlock::LevelTable& helicopterLevels(const HelicopterNoiseBlock& block,
                                                         int family) {
    return block.levels[helicopterTableOf(family)];
}

double helicopterNpdLookup(const HelicopterNoise& helicopter, int family, double logDistance,
                           const SegmentState& segment, NpdLookupValues& values) {
    if (family < 0 || family >= kNpdFamilies) exitWithCode(kLookupTableKind);
    const int mode = segment.heloModeIndex;
    if (mode < 0 || mode >= engines::kHeloNpdModes) exitWithCode(kLookupOperationKind);
    const HelicopterNoiseBlock& block = *helicopter.block;
    // Without receiver values a default-built set stands in, so the lookup still runs.
    const SegmentReceiverValues noReceiver;
    const SegmentReceiverValues& receiver = values.receiver ? *values.receiver : noReceiver;
    const auto& table = helicopterLevels(block, family);
    const double slope = slopeOf(family);
    const RowBracket rows = helicopterRows(logDistance);
    // The centre curve is always needed: it is the static level and the limit of the elevation
    // blend.
    const double centre = curveLevel(table, mode, 2, rows, logDistance, slope) + values.levelOffset;

    double level = 0;
    if (segment.heloStatic) {
        const double dv = helicopterDirectivity(helicopter, mode, receiver.side,
                                                receiver.foldedBearing, values.groundType);
        // A hovering or idling helicopter's exposure grows with the time it stays; its
        // maximum level does not.
        const bool exposure =
            family == kFamilySel || family == kFamilyEpnl || family == kFamilyCSel;
        // 10 log10(10^(C/10) x duration), without the power.
        level = segment.heloStaticMoving || !exposure
                    ? centre + dv
                    : centre + 10 * std::log10(segment.duration) + dv;
    } else {
        const double side =
            curveLevel(table, mode, sideSlotOf(receiver.side), rows, logDistance, slope) +
            values.levelOffset;
        const double elevation = receiver.elevationAngle;
        // Above 45 degrees of elevation the level moves linearly from the side curve toward the
        // centre. At 60 degrees it is side + (centre - side) / 3.
        level = elevation > 45 ? side + (elevation - 45) / 45 * (centre - side) : side;
    }

    values.referenceSpeed = helicopterReferenceSpeed(block, mode, values.helicopterType);
    // Only NPD mode 2 gets the tip-Mach term.
    if (mode == 2)
        level += helicopterTipMachTerm(block, segment, receiver.side, values.temperatureF);
    // A matched helicopter data record's speed overrides the block's.
    if (values.heliDataReferenceSpeed > 0) values.referenceSpeed = values.heliDataReferenceSpeed;
    return level;
}

bool helicopterWithinCutoff(const HelicopterNoise& helicopter, const SegmentState& segment,
                            int side) {
    const int mode = segment.heloModeIndex;
    // Without a block or a valid mode the cutoff limits nothing.
    if (!helicopter.block || mode < 0 || mode >= engines::kHeloNpdModes) return true;
    const std::size_t slot = segment.heloStatic ? 2 : sideSlotOf(side);
    // Row 10, after the ten distance rows, holds the cutoff. It is read from the A-weighted
    // exposure table for every family.
    const auto& cutoffRow =
        helicopter.block->levels[HelicopterNoiseBlock::kAExposure][static_cast<std::size_t>(mode)]
                                [kNpdDistanceCount];
    return segment.slantDistance <= cutoffRow[slot];
}

double npdLookup(const NpdData& data, ComputeOperation& operation, int family, double logDistance,
                 const SegmentState& segment, NpdLookupValues& values) {
    if (family < 0 || family >= kNpdFamilies) exitWithCode(kLookupTableKind);
    const NpdCurveTable& table = data.families[static_cast<std::size_t>(family)];
    const double slope = slopeOf(family);
    // Reset here; the helicopter branch overwrites it.
    values.referenceSpeed = 160;
    // Helicopter data takes precedence and `data` is never read.
    if (operation.heloNoise && operation.heloNoise->block)
        return helicopterNpdLookup(*operation.heloNoise, family, logDistance, segment, values);
    const NpdRange& range = rangeOf(table, segment.npdMode);
    // The first pass always runs, so an unusable range for the mode ends the run even on two-pass
    // segments.
    double level = levelAt(table, range, segment.thrustAtClosest, logDistance, slope,
                           preparedThrustColumn(data, family, segment));
    // Reverse thrust and the landing roll before it take a second pass; its level stands.
    if (takesTwoPasses(segment)) {
        bool departure = true;
        const double t = reverseThrust(operation, segment, departure);
        // No prepared column: it was found for the closest-point thrust, not the reverse thrust.
        level = levelAt(table, departure ? table.departure : table.approach, t, logDistance, slope);
    }
    return level + values.levelOffset;
}

}  // namespace apx::compute
