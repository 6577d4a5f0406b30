/*
 * Collects each operation's part of every metric at one detailed-grid receiver, then turns those
 * parts into shares and writes ranked rows to a DBF table. For each operation the receiver loop
 * calls startOperation, then the add, raise and closest-approach methods, then finishOperation;
 * all of them write the record chosen by current_. After every operation, takeShares and
 * takeRunShares fix the shares against the receiver's values, and setAudibility supplies the
 * totals that audibility runs use. writeRows converts the stored values in place for printing, so
 * calling it a second time would convert them again.
 */
#include "detailed_contributions.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "receiver_noise.h"

namespace apx::compute {

namespace {

// Cumulative share in percent at which a ranking stops unless every row is asked for.
constexpr double kStopShare = 0.97 * 100;

// Index of the exposure sum of an exposure metric's weighting: A, C, then perceived noise.
std::size_t exposureIndex(int code) {
    // Any weighting other than A or C falls to index 2.
    const char weighting = metricDefinition(code).weighting;
    return weighting == 'A' ? 0 : weighting == 'C' ? 1 : 2;
}

double countsOf(const ComputeOperation& op) {
    const auto& c = op.fullPath->counts;
    // The first count is made double, so both additions are done in double.
    return static_cast<double>(c[0]) + c[1] + c[2];
}

// A value per event of the operation; an operation flown zero times has none.
double perEvent(double value, const ComputeOperation& op) {
    const double counts = countsOf(op);
    return counts != 0 ? value / counts : 0.0;
}

// A total that is not positive gives 0 rather than a division; for example, 2 of a total of 8
// gives 25.
double shareOf(double value, double total) { return total > 0 ? value / total * 100 : 0.0; }

double toDecibels(double value, double normaliser) {
    // A value that is not positive is taken as 1, which is 0 dB before the normaliser is
    // subtracted.
    return 10 * std::log10(value > 0 ? value : 1.0) - normaliser;
}

}  // namespace

std::vector<RankedShare> rankShares(std::vector<double>& shares, bool maximumMetric, bool all) {
    std::vector<RankedShare> rows;
    double cumulative = 0;
    for (std::size_t round = 0; round < shares.size(); ++round) {
        std::optional<std::size_t> best;
        double bestValue = 0;
        for (std::size_t i = 0; i < shares.size(); ++i) {
            // Equal shares are not skipped, so the later index wins a tie; shares already taken
            // are -1 and are always skipped.
            if (shares[i] < 0 || (best && shares[i] < bestValue)) continue;
            best = i;
            bestValue = shares[i];
            // The running best is zeroed in place, so the share read below can be 0; with maximum
            // shares {40, 100, 30} the first round zeroes 40, takes 100 and stops at 100 >= 97.
            if (maximumMetric && shares[i] < 100) shares[i] = 0;
        }
        // No share left that is not negative: every operation has been ranked.
        if (!best) break;
        const double share = shares[*best];
        cumulative += share;
        // Leading zero shares are dropped unless every row is wanted; once the cumulative share is
        // positive, later zero shares are kept.
        if (cumulative > 0 || all) rows.push_back({*best, share});
        shares[*best] = -1;
        if (!all && cumulative >= kStopShare) break;
    }
    return rows;
}

DetailedContributions::DetailedContributions(std::span<const ComputeOperation> operations,
                                             const ReceiverEngine& engine,
                                             const std::array<float, kMetricSlots>& normalisers)
    : operations_(operations), engine_(engine), normalisers_(normalisers),
      records_(operations.size()) {
    // Records hold pointers into the span, so the operations must outlive this object.
    for (std::size_t i = 0; i < operations.size(); ++i) records_[i].operation = &operations[i];
}

bool DetailedContributions::audibilityOn() const {
    return engine_.ambient.metric.audibilityMode != kAudibilityNone;
}

void DetailedContributions::startOperation(const ComputeOperation& operation) {
    // The index comes from pointer difference, so the operation must belong to the span given to
    // the constructor; current() then uses at(), which throws when the index is out of range.
    current_ = static_cast<std::size_t>(&operation - operations_.data());
    OperationContribution& r = current();
    // The reset clears whatever the previous receiver left in this record; the operation pointer
    // is cleared with it and has to be restored.
    r = OperationContribution{};
    r.operation = &operation;
}

void DetailedContributions::addExposure(int runFamily, std::initializer_list<int> fed,
                                        double energy) {
    OperationContribution& r = current();
    const OperationPath& path = *r.operation->fullPath;
    const MetricSelection& sel = engine_.selection;
    // The exposure sum stays unweighted and is kept for every weighting; only switched codes get a
    // weighted value.
    r.exposure[exposureIndex(runFamily)] += energy;
    for (const int code : fed)
        if (sel.on(code))
            r.values[static_cast<std::size_t>(code)] +=
                energy * path.weights[static_cast<std::size_t>(code)];
    // The run metric gets the energy times its own weight only when the run family is this
    // exposure's family.
    if (sel.familyCode == runFamily) r.values[kRunMetric] += energy * path.runMetricWeight;
}

void DetailedContributions::raiseMaximum(int code, double maximum, double runValue) {
    OperationContribution& r = current();
    // An operation flown zero times sets no maximum at the receiver, so it has no share
    // of it either (a share above 100 percent would push out the operation that set it).
    double& value = r.values[static_cast<std::size_t>(code)];
    if (countsOf(*r.operation) != 0 && maximum > value) value = maximum;
    // In an audibility run the run value is the audible time set by addModeAudibleTime, so a
    // maximum must not overwrite it.
    if (engine_.selection.familyCode == code && !audibilityOn() &&
        runValue > r.values[kRunMetric])
        r.values[kRunMetric] = runValue;
}

void DetailedContributions::addMinutesAbove(int code, double minutes) {
    current().minutesAbove[static_cast<std::size_t>(code)] += minutes;
}

void DetailedContributions::addAudibleTime(double seconds) { current().audibleTime += seconds; }

void DetailedContributions::addModeAudibleTime(double seconds) {
    // The operation's own time, not the receiver's so far: an operation that is not heard
    // takes no part of what the operations before it were heard for.
    OperationContribution& r = current();
    r.audibleTime += seconds;
    r.values[9] = r.audibleTime;
    r.values[kRunMetric] = r.audibleTime;
}

void DetailedContributions::closestApproach(const SegmentState& segment,
                                            const SegmentReceiverValues& values,
                                            double elevationAngle) {
    // -1 marks a missing perpendicular distance; the nearer endpoint is used instead.
    const double logDistance = values.logPerpendicular != -1
                                   ? values.logPerpendicular
                                   : std::min(values.logD1, values.logD2);
    const auto distance = static_cast<float>(std::pow(10.0, logDistance));
    OperationContribution& r = current();
    // The strict comparison keeps the earlier segment when two are equally close.
    if (distance >= r.closestDistance) return;
    r.closestDistance = distance;
    r.closestSegment = segment.index;
    r.elevationAngle = elevationAngle;
}

void DetailedContributions::finishOperation() {
    OperationContribution& r = current();
    // Exposure energies become dB here; a zero sum gives 0 dB.
    for (double& sum : r.exposure) sum = 10 * std::log10(sum > 0 ? sum : 1.0);
    const ComputeOperation& op = *r.operation;
    const std::span<const SegmentState> segments = op.segments();
    // The cast turns a negative index into a very large one, so an index outside the segments
    // leaves height, speed and thrust at 0.
    if (static_cast<std::size_t>(r.closestSegment) < segments.size()) {
        const SegmentState& closest = segments[static_cast<std::size_t>(r.closestSegment)];
        r.height = closest.height;
        // A runup reports no speed.
        r.speed = op.typeCode == kTypeRunup ? 0.0 : closest.meanSpeed;
        r.thrust = closest.thrustAtClosest;
    }
    // The minutes above of codes 5, 16 and 6 become their values.
    for (const int code : {5, 16, 6})
        r.values[static_cast<std::size_t>(code)] = r.minutesAbove[static_cast<std::size_t>(code)];
    if (isMetricKind(engine_.selection.familyCode, MetricKind::TimeAbove))
        r.values[kRunMetric] = r.minutesAbove[kRunMetric];
    const float hours = engine_.ambient.timeAbove.periodHours;
    for (const int code : {5, 16, 6, kRunMetric}) {
        // The run metric becomes a percentage of the period only in an audibility run.
        if (code == kRunMetric && !audibilityOn()) continue;
        double& v = r.values[static_cast<std::size_t>(code)];
        // Minutes become a percentage of the period: 6 minutes in a 1-hour period gives 6 / 60 *
        // 100 = 10.
        if (hours > 0) v = v / (hours * 60.0) * 100;
        // A period longer than 99 hours gives no value at all.
        if (hours > 99) v = kNoValue;
    }
}

double DetailedContributions::audibilityPeriod() const {
    const float period = engine_.ambient.timeAbove.audibilityPeriodSeconds;
    // A zero period falls back to the total flight time.
    return period != 0 ? period : audibility_.totalFlightTime;
}

double DetailedContributions::audibleShare(double value) const {
    const double period = audibilityPeriod();
    if (period <= 0 || audibility_.receiverPercent <= 0) return 0;
    // The time as a percentage of the period, scaled by the receiver's percentage and capped at
    // 100: 30 s of 600 s is 5; with the receiver at 20 percent that gives 25.
    return std::min(100.0, (value / period * 100) / audibility_.receiverPercent * 100);
}

void DetailedContributions::takeShares(int code, double receiverValue) {
    const auto k = static_cast<std::size_t>(code);
    for (OperationContribution& r : records_) {
        if (isMetricKind(code, MetricKind::TimeAbove))
            r.perEvent[k] = perEvent(r.values[k], *r.operation);
        // LAMAX holds the detected seconds in an audibility run: a share of the receiver's
        // decibels would be no share at all.
        // CEXP keeps its energies in an audibility run, so its share is one of energy too.
        const bool audible = audibilityOn() && code == 9;
        r.shares[k] = audible ? audibleShare(r.values[k]) : shareOf(r.values[k], receiverValue);
    }
}

void DetailedContributions::takeRunShares(double receiverValue, double rawValue) {
    const int family = engine_.selection.familyCode;
    if (!isMetricKind(family, MetricKind::TimeAbove)) {
        for (OperationContribution& r : records_)
            r.shares[kRunMetric] = audibilityOn() ? audibleShare(r.values[kRunMetric])
                                                  : shareOf(r.values[kRunMetric], receiverValue);
        return;
    }
    const TimeAboveSetup& t = engine_.ambient.timeAbove;
    // The larger of the raw and the final value; with the period switch on it is turned from
    // percent into minutes, so a 2-hour period and 10 give 120 * 10 * 0.01 = 12.
    double reference = std::max(rawValue, receiverValue);
    if (t.periodSwitch) reference = t.periodHours * 60.0 * reference * 0.01;
    for (OperationContribution& r : records_) {
        double& v = r.values[kRunMetric];
        // Kept apart from the family code's own value, which may be a percentage.
        r.perEvent[kRunMetric] = perEvent(v, *r.operation);
        r.shares[kRunMetric] = shareOf(v, reference);
        // The share is taken first and the value becomes a percentage afterwards, so both are
        // measured in minutes.
        if (t.periodSwitch && t.periodHours > 0) v = v / (t.periodHours * 60.0) * 100;
    }
}

void DetailedContributions::convertForRows(int code, double runValue) {
    const auto k = static_cast<std::size_t>(code);
    const int family = engine_.selection.familyCode;
    if (audibilityOn() && code == kRunMetric) {
        convertAudibleRunValues(runValue);
        return;
    }
    // In an audibility run only LAMAX holds a time (the detected seconds); the energies,
    // maxima and minutes of the other metrics keep their own conversions.
    if (audibilityOn() && code == 9) {
        const double total = audibility_.totalFlightTime;
        for (OperationContribution& r : records_)
            r.values[k] = total > 0 ? r.values[k] / total * 100 : 0.0;
        return;
    }
    // Time-above values keep their minutes or percentages and never become dB.
    if (isMetricKind(code, MetricKind::TimeAbove) ||
        (code == kRunMetric && isMetricKind(family, MetricKind::TimeAbove)))
        return;
    for (OperationContribution& r : records_)
        r.values[k] = toDecibels(r.values[k], normalisers_[k]);
}

void DetailedContributions::convertAudibleRunValues(double runValue) {
    const auto k = static_cast<std::size_t>(kRunMetric);
    const double period = audibilityPeriod();
    // The reference never falls below the detectable percentage.
    const double reference = std::max(runValue, audibility_.detectablePercent);
    for (OperationContribution& r : records_) {
        // The audible time already holds every event of the operation.
        r.values[k] = period > 0 ? r.audibleTime / period * 100 : 0.0;
        // A run value that is practically zero gives every operation a zero share.
        r.shares[k] = std::fabs(runValue) < 0.001 || reference <= 0
                          ? 0.0
                          : std::min(100.0, r.values[k] / reference * 100);
    }
}

double DetailedContributions::singleEvent(const OperationContribution& r, int code) const {
    const auto k = static_cast<std::size_t>(code);
    // The run metric is described by its family's definition.
    const int metric = code == kRunMetric ? engine_.selection.familyCode : code;
    const MetricDefinition* m = findMetricDefinition(metric);
    if (m && m->kind == MetricKind::Exposure)
        return r.exposure[exposureIndex(metric)] - normalisers_[k];
    if (m && m->kind == MetricKind::TimeAbove) return r.perEvent[k] - normalisers_[k];
    if (metric == 9 && code == kRunMetric &&
        engine_.ambient.metric.audibilityMode == kAudibilityDetectability)
        return r.audibleTime;
    // The maxima carry their own level.
    return r.values[k];
}

void DetailedContributions::writeRow(engines::DbfTable& table, const std::string& gridId,
                                     int code, const RankedShare& ranked) {
    // at() throws if the ranking names an index outside the records.
    const OperationContribution& r = records_.at(ranked.operation);
    const OperationPath& path = *r.operation->fullPath;
    const auto k = static_cast<std::size_t>(code);
    table.blank_record();
    table.set_text(1, code == kRunMetric ? engine_.detailedMetricName : metricDefinition(code).name);
    table.set_text(2, gridId);
    table.set_int(3, engine_.gridI);
    table.set_int(4, engine_.gridJ);
    if (path.detailed) {
        const DetailedGridIdentity& id = *path.detailed;
        // A single-character column takes the identifier's first character, or a blank when it is
        // empty.
        const auto firstOf = [](const std::string& s) { return s.empty() ? ' ' : s[0]; };
        table.set_text(5, id.aircraftId);
        table.set_char(6, id.operationLetter);
        table.set_text(7, id.identifiers[0]);
        table.set_char(8, firstOf(id.identifiers[1]));
        table.set_text(9, id.identifiers[2]);
        table.set_text(10, id.identifiers[3]);
        table.set_char(11, firstOf(id.identifiers[4]));
    }
    table.set_real(12, r.closestDistance);
    table.set_real(13, r.height);
    table.set_real(14, r.elevationAngle);
    table.set_real(15, r.speed);
    table.set_real(16, r.thrust);
    // A maximum metric is written with weight 1; other metrics use the operation's weight for the
    // code.
    table.set_real(17, isMetricKind(code, MetricKind::Maximum) ? 1.0
                       : code == kRunMetric                    ? path.runMetricWeight
                                                               : path.weights[k]);
    table.set_real(18, singleEvent(r, code));
    table.set_real(19, r.values[k]);
    table.set_real(20, ranked.share);
    table.append_record();
}

void DetailedContributions::writeRows(engines::DbfTable& table, const std::string& gridId,
                                      double runValue) {
    std::vector<int> codes;
    // The switched codes are taken in index order, and the run metric is added last.
    for (int code = 0; code < kMetricSlots; ++code)
        if (code != kRunMetric && engine_.selection.on(code)) codes.push_back(code);
    codes.push_back(kRunMetric);
    const int family = engine_.selection.familyCode;
    for (const int code : codes) {
        // The values are converted in place before the shares are ranked and the rows read them.
        convertForRows(code, runValue);
        // In an audibility run LAMAX, like the run metric, holds detected time: its shares
        // add up as times do and are ranked as such, not as maxima.
        const bool detectedTime = audibilityOn() && (code == 9 || code == kRunMetric);
        const bool maximum =
            !detectedTime && (isMetricKind(code, MetricKind::Maximum) ||
                              (code == kRunMetric && isMetricKind(family, MetricKind::Maximum)));
        std::vector<double> shares;
        shares.reserve(records_.size());
        for (const OperationContribution& r : records_)
            shares.push_back(r.shares[static_cast<std::size_t>(code)]);
        // The ranking consumes a copy of the shares, so the records keep their own shares.
        for (const RankedShare& ranked : rankShares(shares, maximum, engine_.do100Percent))
            writeRow(table, gridId, code, ranked);
    }
}

}  // namespace apx::compute
