#include "npd_lookup.h"

#include "engines/common/exit_codes.h"
#include "exit_code.h"

namespace apx::compute {

const std::array<float, kNpdDistanceCount> kNpdLogDistances = {
    2.30103f, 2.60206f, 2.79934f, 3.0f, 3.30103f, 3.60206f, 3.79934f, 4.0f, 4.20412f, 4.39794f};

namespace {

using engines::compute_exit::kLookupOperationKind;
using engines::compute_exit::kLookupTableKind;

// dB per decade of distance below the shortest NPD distance.
double slopeOf(int family) { return (family == 2 || family == 3 || family == 5) ? 20 : 10; }

const NpdRange& rangeOf(const NpdCurveTable& table, char mode) {
    switch (mode) {
        case 'A': return table.approach;
        case 'D': return table.departure;
        case 'X': return table.third;
        default: exitWithCode(kLookupOperationKind);
    }
}

bool isLandingRollBeforeReverse(const SegmentState& s) {
    return s.transition && s.nextKind == kEmissionsReverseThrust &&
           s.kindCode == kEmissionsLandingRoll;
}

// Thrust of the second pass and whether it reads the departure curves.
double reverseThrust(ComputeOperation& op, const SegmentState& s, bool& departure) {
    departure = true;
    const double along = s.length > 0 ? s.s / s.length : 0.0;
    double t = s.thrustAtClosest;
    if (isLandingRollBeforeReverse(s)) {
        t = s.s * op.thrustPerFoot + s.thrustStart;
    } else {
        const int k = s.index - op.firstReverseSegment;
        op.reverseStep = k;
        if (k >= 0 && s.npdMode == 'A' && op.engineType == 'J') {
            // Without steps the first step's (full) reverse thrust stands.
            const double g = op.reverseSteps > 0 ? static_cast<double>(k) / op.reverseSteps : 0.0;
            t = op.thrustInPounds ? g * 0.1 * op.maxStaticThrust + (1 - g) * 0.6 * op.maxStaticThrust
                                  : (1 - g) * 60 + g * 10;
            t += along * s.thrustChange;
        }
    }
    if (t <= op.thresholdThrust) departure = false;
    return t;
}

// The level of one distance row at thrust t, never below the range's first curve - 5 dB.
struct ThrustBracket {
    int g = 0;
    float u = 0;
    bool single = false;
};

ThrustBracket bracketThrust(const NpdCurveTable& table, const NpdRange& range, double t) {
    ThrustBracket b;
    if (range.count == 1) {
        b.g = range.firstColumn;
        b.single = true;
        return b;
    }
    const int first = range.firstColumn, last = range.firstColumn + range.count - 1;
    b.g = last - 1;
    for (int c = first; c <= last; ++c) {
        if (table.thrust[static_cast<std::size_t>(c)] >= t) {
            b.g = c > first ? c - 1 : first;
            break;
        }
    }
    const float p0 = table.thrust[static_cast<std::size_t>(b.g)];
    const float p1 = table.thrust[static_cast<std::size_t>(b.g + 1)];
    b.u = (static_cast<float>(t) - p0) / (p1 - p0);
    return b;
}

double rowLevel(const NpdCurveTable& table, const NpdRange& range, const ThrustBracket& b,
                int row) {
    const auto& levels = table.levels[static_cast<std::size_t>(row)];
    const double l0 = levels[static_cast<std::size_t>(b.g)];
    if (b.single) return l0;
    const double l = l0 + b.u * (levels[static_cast<std::size_t>(b.g + 1)] - l0);
    const double floor = levels[static_cast<std::size_t>(range.firstColumn)] - 5.0;
    return l < floor ? floor : l;
}

int lowerDistanceRow(double logDistance) {
    for (int r = 0; r < kNpdDistanceCount; ++r)
        if (kNpdLogDistances[static_cast<std::size_t>(r)] >= logDistance) return r > 0 ? r - 1 : 0;
    return kNpdDistanceCount - 2;
}

double levelAt(const NpdCurveTable& table, const NpdRange& range, double thrust,
               double logDistance, double slope) {
    if (range.count < 1 || range.firstColumn < 0 ||
        range.firstColumn + range.count > kMaxThrustColumns)
        exitWithCode(kLookupOperationKind);
    const ThrustBracket b = bracketThrust(table, range, thrust);
    const int h = lowerDistanceRow(logDistance);
    const double lh = rowLevel(table, range, b, h);
    const double d0 = kNpdLogDistances[0];
    if (logDistance < d0) return lh + (d0 - logDistance) * slope;
    const double dh = kNpdLogDistances[static_cast<std::size_t>(h)];
    const double dh1 = kNpdLogDistances[static_cast<std::size_t>(h + 1)];
    return lh + (logDistance - dh) / (dh1 - dh) * (rowLevel(table, range, b, h + 1) - lh);
}

}  // namespace

double npdLookup(const NpdData& data, ComputeOperation& operation, int family,
                 double logDistance, const SegmentState& segment, NpdLookupValues& values) {
    if (family < 0 || family >= kNpdFamilies) exitWithCode(kLookupTableKind);
    const NpdCurveTable& table = data.families[static_cast<std::size_t>(family)];
    const double slope = slopeOf(family);
    values.referenceSpeed = 160;
    const NpdRange& range = rangeOf(table, segment.npdMode);
    double level = levelAt(table, range, segment.thrustAtClosest, logDistance, slope);
    // Reverse thrust and the landing roll before it take a second pass; its level stands.
    if (isLandingRollBeforeReverse(segment) || segment.kindCode == kEmissionsReverseThrust) {
        bool departure = true;
        const double t = reverseThrust(operation, segment, departure);
        level = levelAt(table, departure ? table.departure : table.approach, t, logDistance, slope);
    }
    return level + values.levelOffset;
}

}  // namespace apx::compute
