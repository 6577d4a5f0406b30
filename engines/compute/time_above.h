#pragma once
// Time above a threshold and time audible against the ambient sound at one receiver: the
// per-segment steps inside the receiver computation, and the conversion of their sums into
// minutes or percent of a period once every operation is done.
#include <array>
#include <string_view>
#include <utility>

#include "ambient_state.h"
#include "operation_types.h"
#include "receiver_noise.h"
#include "spectra.h"

namespace apx::compute {

// Band tables of the detection index, 50 Hz to 10 kHz.
extern const BandLevels kBandWidthTerm;  // 5 log10 of the band width
extern const BandLevels kDetectorEfficiency;
extern const BandLevels kHearingThreshold;

// Lmax (dB, adjusted, without the duration correction) and the exposure term E of one
// weighting of a segment (times the run-up duration for a run-up).
struct TimeAboveTerms {
    double maximumLevel = 0;
    double energy = 0;
};

// What the time-above and audibility steps read of the current segment at the receiver;
// the receiver computation answers from its cached NPD levels and adjustments.
class SegmentLevels {
public:
    virtual ~SegmentLevels() = default;
    // Also computes the segment's noise fraction for the weighting.
    virtual TimeAboveTerms timeAboveTerms(int exposureFamily, int maximumFamily,
                                          char weighting) = 0;
    // The A-weighted maximum term M (adjusted, without the duration correction).
    virtual double maximumTerm() = 0;
    // The A-weighted segment maximum without adjustments, dB.
    virtual double unadjustedMaximum() = 0;
};

// The operation, path and segment being computed.
struct SegmentInReceiver {
    const ComputeOperation& operation;
    const OperationPath& path;
    SegmentState& segment;
    const SegmentReceiverValues& values;
};

// The segment's minutes above the threshold by metric code: TALA, TAPNL and TALC when
// on, and the run metric (13) when its family is one of them; every other code 0.
std::array<double, kMetricSlots> segmentMinutesAbove(SegmentLevels& levels,
                                                     const SegmentInReceiver& s,
                                                     const MetricSelection& selection,
                                                     double threshold);
// The same from the terms and noise fractions of the weightings found already, in the
// order A, C, perceived noise (those of weightings switched off are not read); the
// segment's fraction is set to each one's as it is read.
inline constexpr int kTimeAboveWeightings = 3;
std::array<double, kMetricSlots> segmentMinutesAbove(
    const std::array<TimeAboveTerms, kTimeAboveWeightings>& terms,
    const std::array<double, kTimeAboveWeightings>& fractions, const SegmentInReceiver& s,
    const MetricSelection& selection, double threshold);

// Limits the time-above sums to the period, turns them into percent of the period when
// there is one, and marks a receiver outside the ambient map. `raw` receives the minutes
// before the limit (in percent when the values are).
void convertTimeAbove(std::array<double, kMetricSlots>& slots, const MetricSelection& selection,
                      const TimeAboveSetup& setup, std::array<double, kMetricSlots>& raw);

// A percentage of the period: unchanged without a period, compressed with the
// time-compression switch, otherwise at most 100.
double percentOfPeriod(double percent, bool periodGiven, bool timeCompression);

// Index into the class table of the segment's spectral class (0 for none).
int spectralClassOf(const ComputeOperation& operation, const SegmentState& segment,
                    bool multiConfig);

// Seconds the aircraft takes over the segment, over all its events.
double audibleSegmentSeconds(const SegmentState& segment, const std::array<float, 3>& counts);

// 10 log10 of the root of the summed squares of 10^(d/10) over the bands.
double detectionIndex(const BandLevels& bandIndexes);

// Per-receiver sums of the audibility mode, in seconds.
struct AudibleTime {
    float total = 0;
    float detectable = 0;
    float noticeable = 0;
};

// What the audibility steps need of the run and the segment's surroundings.
struct AudibilityRun {
    AmbientState& ambient;
    AmbientRun ambientRun;  // for the ambient error file
    const SpectralClassTable& classes;
    BandLevels absorption{};   // coefficients of the case or the standard atmosphere
    bool advanced = false;     // the research ground switch
    bool multiConfig = false;  // multi-configuration data loaded
    std::string_view gridId;
    double runMetricWeight = 1;  // the run metric's weight at its period index
};

// The excess attenuation of the segment the advanced model uses: the terrain shielding's
// band values when it is in force, else the ground-effect term.
struct AudibilityAttenuation {
    const std::array<float, kBandCount>* shieldingBands = nullptr;
    double groundEffect = 0;
};

// The audibility steps of one receiver.
class ReceiverAudibility {
public:
    explicit ReceiverAudibility(AudibilityRun run) : run_(std::move(run)) {}

    // What one segment added.
    struct Segment {
        double seconds = 0;
        bool detectable = false;
        bool noticeable = false;
    };
    // Adds the segment's time to the sums; the advanced model also the noticeable time.
    Segment addSegment(SegmentLevels& levels, const SegmentInReceiver& s, const Point3& receiver,
                       const MetricSelection& selection, const AudibilityAttenuation& attenuation);

    // The audible percentage after all operations: the metric's result and the run
    // metric's (which with the research ground switch takes the noticeable percent as it
    // stands); in mode BOTH the detectable percent inside the outer study polygon and
    // outside the inner one, else the noticeable percent.
    struct Result {
        double value = 0;
        double runMetric = 0;
        double detectableAsIs = 0;  // before the period limit
    };
    Result percent(const Point3& receiver) const;
    // The percentage at a contour cell point: without a period the audible times are first
    // limited to the period in seconds; the noticeable percent takes the period step only
    // in the advanced model.
    double contourPercent(const Point3& receiver) const;
    // The seconds of a segment that count in the mode: detectable, noticeable, or in mode
    // BOTH detectable inside the band between the study polygons, else noticeable.
    double modeSeconds(const Segment& added, const Point3& receiver) const;

    const AudibleTime& time() const { return time_; }

private:
    double basicLevel(SegmentLevels& levels) const;
    double advancedLevel(SegmentLevels& levels, const MetricSelection& selection) const;
    // N of each band: the ambient spectrum (above the offset in the basic model), or the
    // hearing threshold.
    BandLevels noiseFloor(const Point3& receiver);
    const AmbientSpectrum* chosenSpectrum() const;

    AudibilityRun run_;
    AudibleTime time_;
    bool ambientFound_ = false;
};

}  // namespace apx::compute
