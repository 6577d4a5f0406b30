#pragma once
// The operations that make up each metric at a detailed-grid point: one contribution
// record per operation, filled by the receiver computation, the operations' shares of the
// receiver's values and the detailed-grid rows, largest share first until the shares add
// up to 97 percent.
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engines/common/dbf_table.h"
#include "operation_types.h"

namespace apx::compute {

struct ReceiverEngine;

// One operation's part of the metrics at the current receiver.
struct OperationContribution {
    const ComputeOperation* operation = nullptr;
    // Unweighted exposure sums of the A, C and perceived-noise weightings: energy while
    // the operation runs, dB after it.
    std::array<double, 3> exposure{};
    // Per-event time above of TALA, TAPNL, TALC and a time-above run metric, by code.
    std::array<double, kMetricSlots> perEvent{};
    std::array<double, kMetricSlots> minutesAbove{};  // codes 5, 6, 16 and the run metric
    double audibleTime = 0;                          // s
    std::array<double, kMetricSlots> values{};
    std::array<double, kMetricSlots> shares{};  // percent
    // Closest approach over all segments.
    float closestDistance = 1e30f;
    int closestSegment = 0;
    double height = 0;
    double speed = 0;
    double thrust = 0;
    double elevationAngle = 0;
};

// What the audibility steps leave for the shares and rows of an audibility run.
struct AudibilityTotals {
    double totalFlightTime = 0;      // s
    double receiverPercent = 0;      // the receiver's audible percentage
    double detectablePercent = 0;    // raw, before the period limit
};

// One row of a ranking: the operation's index and the share written.
struct RankedShare {
    std::size_t operation;
    double share;
};

// The operations to write for one metric, in order: repeatedly the largest share (the
// later operation on equal shares) until the cumulative share reaches 97 percent, or
// every operation with `all`. For a maximum metric an operation met as the running
// largest with less than 100 percent counts 0. The chosen shares become -1.
std::vector<RankedShare> rankShares(std::vector<double>& shares, bool maximumMetric, bool all);

class DetailedContributions {
public:
    DetailedContributions(std::span<const ComputeOperation> operations,
                          const ReceiverEngine& engine,
                          const std::array<float, kMetricSlots>& normalisers);

    // Per operation, in the receiver's operation loop.
    void startOperation(const ComputeOperation& operation);
    // An exposure calculation's unweighted E for the weighting of run family 11, 14 or
    // 12, added with the operation's weights to the codes it feeds.
    void addExposure(int runFamily, std::initializer_list<int> fed, double energy);
    // A maximum calculation's M for code 9, 10 or 15 and its run-metric value w x M.
    void raiseMaximum(int code, double maximum, double runValue);
    // Minutes above the threshold of code 5, 6 or 16, or of the run metric (13).
    void addMinutesAbove(int code, double minutes);
    void addAudibleTime(double seconds);
    // The advanced model's seconds of the mode: added to the operation's audible time,
    // which is also its LAMAX and run value.
    void addModeAudibleTime(double seconds);
    void closestApproach(const SegmentState& segment, const SegmentReceiverValues& values,
                         double elevationAngle);
    void finishOperation();

    // After all operations, before the receiver's values become dB. `receiverValue` is the
    // receiver's energy or maximum (not greater than 0 already made 1) or, for the
    // time-above codes, its saved raw value.
    void takeShares(int code, double receiverValue);
    // The run metric: its value before dB (final value for a time-above family) and the
    // raw time-above value.
    void takeRunShares(double receiverValue, double rawValue);
    void setAudibility(const AudibilityTotals& totals) { audibility_ = totals; }

    // The rows of every switched metric and then of the run metric; `runValue` is the
    // receiver's final run value.
    void writeRows(engines::DbfTable& table, const std::string& gridId, double runValue);

    const std::vector<OperationContribution>& records() const { return records_; }

private:
    OperationContribution& current() { return records_.at(current_); }
    bool audibilityOn() const;
    double audibilityPeriod() const;
    double audibleShare(double value) const;
    void convertForRows(int code, double runValue);
    void convertAudibleRunValues(double runValue);
    double singleEvent(const OperationContribution& r, int code) const;
    void writeRow(engines::DbfTable& table, const std::string& gridId, int code,
                  const RankedShare& ranked);

    std::span<const ComputeOperation> operations_;
    const ReceiverEngine& engine_;
    std::array<float, kMetricSlots> normalisers_;
    std::vector<OperationContribution> records_;
    std::size_t current_ = 0;
    AudibilityTotals audibility_;
};

}  // namespace apx::compute
