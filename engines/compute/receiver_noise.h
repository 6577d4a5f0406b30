#pragma once
// Noise at one receiver: the metric catalogue and its selection, the run metric's family,
// the receiver record and gridPointNoise, which sums the exposure and maximum-level
// metrics of every operation at the receiver and converts them to decibels.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "ambient_state.h"
#include "engines/common/pth_records.h"
#include "operation_types.h"
#include "run_state.h"

namespace apx::compute {

// The family code of no run-metric family, and that of the time-audible metric.
inline constexpr int kNoRunMetricFamily = 18;
inline constexpr int kTimeAudibleFamily = 17;
// Written for a receiver that has no value (no terrain data, outside the hydro grid).
inline constexpr double kNoValue = -99;

enum class MetricKind { Exposure, Maximum, TimeAbove, Run };

struct MetricDefinition {
    const char* name;
    MetricKind kind;
    // The weighting of its NPD families: 'A' A-weighted, 'C' C-weighted, 'P' perceived
    // noise; blank for the run metric.
    char weighting;
};

// The metric catalogue by code 0 to 16; 13 is the run metric, whose values come from the
// header.
inline constexpr std::array<MetricDefinition, 17> kMetricCatalogue = {{
    {"DNL", MetricKind::Exposure, 'A'},
    {"LAEQ", MetricKind::Exposure, 'A'},
    {"LAEQD", MetricKind::Exposure, 'A'},
    {"LAEQN", MetricKind::Exposure, 'A'},
    {"CNEL", MetricKind::Exposure, 'A'},
    {"TALA", MetricKind::TimeAbove, 'A'},
    {"TAPNL", MetricKind::TimeAbove, 'P'},
    {"NEF", MetricKind::Exposure, 'P'},
    {"WECPNL", MetricKind::Exposure, 'P'},
    {"LAMAX", MetricKind::Maximum, 'A'},
    {"PNLTM", MetricKind::Maximum, 'P'},
    {"SEL", MetricKind::Exposure, 'A'},
    {"EPNL", MetricKind::Exposure, 'P'},
    {"", MetricKind::Run, ' '},
    {"CEXP", MetricKind::Exposure, 'C'},
    {"LCMAX", MetricKind::Maximum, 'C'},
    {"TALC", MetricKind::TimeAbove, 'C'},
}};

constexpr const MetricDefinition& metricDefinition(int code) {
    return kMetricCatalogue.at(static_cast<std::size_t>(code));
}
// Null for a code outside the catalogue, such as the family codes 17 and 18.
constexpr const MetricDefinition* findMetricDefinition(int code) {
    if (code < 0 || code >= static_cast<int>(kMetricCatalogue.size())) return nullptr;
    return &kMetricCatalogue[static_cast<std::size_t>(code)];
}
// Whether the metric or family code is in the catalogue with that kind.
constexpr bool isMetricKind(int code, MetricKind kind) {
    const MetricDefinition* m = findMetricDefinition(code);
    return m && m->kind == kind;
}

// The metric codes of the header's 16 metric flags, in the order of the standard-grid
// columns 10 to 25.
extern const std::array<int, 16> kFlagMetricCodes;

// The metric switches, the run metric's family and the per-grid values the receivers read.
struct MetricSelection {
    std::array<int, kMetricSlots> switches{};
    int familyCode = kNoRunMetricFamily;

    bool on(int code) const { return switches[static_cast<std::size_t>(code)] != 0; }
    // Whether a metric of the kind is switched on.
    bool anyOn(MetricKind kind) const {
        for (int code = 0; code < static_cast<int>(kMetricCatalogue.size()); ++code)
            if (metricDefinition(code).kind == kind && on(code)) return true;
        return false;
    }
    void clear();
    // Sets the switch of the flag position's metric; returns its code (0 outside the table).
    int select(int flagPosition);
};

// E with A, C, P gives 11, 14, 12; M gives 9, 15, 10; T gives 5, 16, 6; else `current`.
int runMetricFamily(char familyLetter, char weightingLetter, int current);

// 0 day, 1 evening, 2 night: the weight a run metric of the maximum kind takes.
int runMetricPeriodIndex(const MetricSelection& selection, const std::array<float, 3>& weights);

struct Receiver {
    Point3 point;
    bool done = false;
    bool noValue = false;  // every slot holds kNoValue
    double lastValue = 0;
    double groundElevation = 0;  // ft, with terrain
    std::array<double, kMetricSlots> values{};
};

void initReceiver(Receiver& receiver, float x, float y, float z);

class RunExcessAttenuation;

// What the receivers of the current grid or point set share with their drivers; one per
// run (RunState::receiverEngine).
struct ReceiverEngine {
    ReceiverEngine();
    // Started from the run's header and settings.
    explicit ReceiverEngine(const RunState& run);
    ~ReceiverEngine();
    ReceiverEngine(const ReceiverEngine&) = delete;
    ReceiverEngine& operator=(const ReceiverEngine&) = delete;

    MetricSelection selection;
    AmbientState ambient;
    bool do100Percent = false;
    bool detailed = false;
    int16_t gridI = 1, gridJ = 0;
    std::string detailedMetricName;
    double levelOffset = 0;  // dB: the NPD data's impedance adjustment at the airport
    engines::PthGrid parameters;
    // The research ground effect and terrain shielding, made with the first receiver of a
    // run that uses either.
    std::unique_ptr<RunExcessAttenuation> excess;
};

// Computes every switched-on metric of the run's operations at the receiver; with a grid
// identifier the standard-grid row is written.
void gridPointNoise(RunState& run, Receiver& receiver, std::span<ComputeOperation> operations,
                    const std::string* gridId);

// Whether receivers may be computed in tiles (tileNoise): not at detailed-grid points,
// nor with audibility or a time-above threshold from the ambient map.
bool receiverTilesApply(RunState& run);
// Computes the receivers as gridPointNoise computes each, without writing rows: operation
// by operation and segment by segment for all of them, so that what depends on the
// segment alone is found once; airplane segments in the air are taken four receivers at
// a time. Each receiver's sums run in the same order as its own computation's.
void tileNoise(RunState& run, std::span<Receiver> receivers,
               std::span<ComputeOperation> operations);

// One weighting of the contour cells: the NPD families of its exposure and maximum levels
// and the letter of its segment adjustments.
struct ContourWeighting {
    int exposureFamily;
    int maximumFamily;
    char adjustmentLetter;
};

// The segment steps of the receiver computation that the contour cells reuse: placing a
// segment relative to one receiver and its exposure, maximum and time-above terms.
class SegmentTerms {
public:
    SegmentTerms(RunState& run, Receiver& receiver);
    ~SegmentTerms();
    SegmentTerms(const SegmentTerms&) = delete;
    SegmentTerms& operator=(const SegmentTerms&) = delete;

    // The receiver's ground elevation, with the NPD data's impedance adjustment there.
    void setGroundElevation(double elevation);
    // Geometry, terrain angle and height of the segment and a helicopter's tip-Mach
    // adjustment; false when the spectral cutoff skips it.
    bool place(ComputeOperation& operation, SegmentState& segment);
    // The placed segment's exposure term E.
    double exposure(const ContourWeighting& weighting, double runupDuration);
    // The placed segment's maximum term M.
    double maximum(const ContourWeighting& weighting);
    // The time-above inputs: Lmax (dB, without the duration correction) and E.
    struct TimeAboveInputs {
        double maximumLevel;
        double energy;
    };
    TimeAboveInputs timeAboveInputs(const ContourWeighting& weighting, double runupDuration);

    // The audibility steps, while the audibility mode is on: started once per receiver,
    // then the placed segment's audible time, and after all operations the percentage.
    void startAudibility();
    void addAudibleTime();
    double audiblePercent() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The dose metric's level above its threshold at the receiver: the grid's fixed threshold,
// or the ambient grid's level there above the grid's offset, limited to 0 to 150 dB; when
// a period is given, per second of the period and raised by `periodLevel`; never below 0.
double doseAboveThreshold(RunState& run, const Point3& receiver, double level, double periodLevel);

struct HydroGrid;
// The hydro grid of the run's ground file, once the research ground effect has read it.
const HydroGrid* runHydroGrid(RunState& run);

}  // namespace apx::compute
