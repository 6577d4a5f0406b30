/*
 * Computes time-above and audibility results for one receiver from the flight segments it hears.
 * segmentMinutesAbove turns each selected weighting's exposure and maximum-level terms into
 * minutes above a threshold. convertTimeAbove then caps those minutes and, given a period, turns
 * them into percents, keeping the uncapped values in raw. ReceiverAudibility has addSegment called
 * for each segment. It builds a detection index from the segment's spectral class, its propagation
 * to the closest distance and the receiver's noise floor, and adds the segment's flight seconds to
 * its total, detectable and noticeable times. percent, contourPercent and modeSeconds read those
 * totals afterwards.
 */
#include "time_above.h"

#include <algorithm>
#include <cmath>

#include "ambient_level.h"
#include "constants.h"
#include "geometry.h"
#include "npd_blocks.h"
#include "point_in_polygon.h"

namespace apx::compute {

// Per-band term added to every band in addSegment's detection sum.
const BandLevels kBandWidthTerm = {5.2070,  5.8805,  6.3938,  6.7121,  7.2358,  8.0103,
                                   8.2173,  8.7409,  9.3753,  9.8886,  10.2070, 10.8805,
                                   11.3938, 11.7121, 12.2358, 13.0103, 13.2173, 13.7409,
                                   14.3753, 14.8886, 15.2070, 15.8805, 16.3938, 16.7121};
// Per-band term added with kBandWidthTerm in the same sum.
const BandLevels kDetectorEfficiency = {-6.96, -6.26, -5.56, -5.06, -4.66, -4.36, -4.16, -3.96,
                                        -3.76, -3.56, -3.56, -3.56, -3.56, -3.56, -3.76, -3.96,
                                        -4.16, -4.36, -4.56, -4.96, -5.36, -5.76, -6.26, -6.86};
// The per-band floor noiseFloor returns when no ambient spectrum is chosen.
const BandLevels kHearingThreshold = {40.16, 34.96, 29.84, 25.83, 22.21, 19.05, 16.23, 13.41,
                                      11.62, 9.34,  7.82,  6.32,  6.34,  6.32,  6.11,  5.45,
                                      5.23,  4.01,  2.82,  2.43,  4.02,  8.12,  13.14, 17.02};

namespace {

// The audibility mode value byMode maps to the noticeable figure.
constexpr int kAudibilityNoticeability = 1;
// A detection index of at least this makes a segment detectable.
constexpr double kDetectable = 7;
// A detection index of at least this makes a segment noticeable, in advanced runs only.
constexpr double kNoticeable = 17;

// One weighting of the time-above metrics: its code, the NPD families of its exposure and
// maximum levels and its adjustment letter.
struct TimeAboveWeighting {
    // The metric code, which is also the slot index in the minutes arrays.
    int code;
    int exposureFamily;
    int maximumFamily;
    char letter;
};
// The three weightings minutesAbove walks through, in this order. Its index k is also the index
// into the per-weighting term and fraction arrays.
constexpr TimeAboveWeighting kWeightings[] = {
    {5, kFamilySel, kFamilyLamax, 'A'},
    {16, kFamilyCSel, kFamilyCLmax, 'C'},
    {6, kFamilyEpnl, kFamilyPnltm, 'A'},
};
// The code whose energy secondsAbove scales by 10 times the segment fraction.
constexpr int kPerceivedNoiseCode = 6;

std::size_t at(int code) { return static_cast<std::size_t>(code); }

// Seconds above the threshold of one weighting, for the events that `weight` counts.
double secondsAbove(const SegmentInReceiver& s, const TimeAboveTerms& terms, double weight,
                    bool perceivedNoise, double threshold) {
    // The weight scales energy by the events counted. For the perceived-noise weighting with a
    // fraction of 0.5, the energy is multiplied by a further 5.
    double energy = terms.energy * weight;
    // The perceived-noise levels refer to 10 s.
    if (perceivedNoise) energy *= 10 * s.segment.fraction;
    return timeAbove(s.operation.typeCode, energy, terms.maximumLevel, threshold,
                     s.path.runupDuration);
}

// The class indexes of the operation's noise data: approach, departure, third.
const std::array<int32_t, 3>* classIndexesOf(const ComputeOperation& operation) {
    // The NPD block is preferred to helicopter noise data. With neither, spectralClassOf falls
    // back to class 0.
    if (operation.npdBlock) return &operation.npdBlock->classIndexes;
    if (operation.heloNoise && operation.heloNoise->block)
        return &operation.heloNoise->block->classIndexes;
    return nullptr;
}

// The class column of an overflight flown with multi-configuration data, by the
// segment's configuration code: 0 approach, 1 departure, 2 third, -1 none.
int overflightColumn(int configuration) {
    switch (configuration) {
        case 1:
        case 7:
        case 8:
        case 13:
        case 14:
            return 1;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 15:
            return 2;
        case 0:
        case 9:
        case 10:
        case 11:
        case 12:
            return 0;
        default:
            return -1;
    }
}

// Configuration 2 gives column 2 whatever the letter. Overflights ('V') go by their configuration
// code, and other letters give -1.
int multiConfigColumn(char operationLetter, int configuration) {
    if (configuration == 2) return 2;
    switch (operationLetter) {
        case 'D':
            return 1;
        case 'T':
            return 2;
        case 'A':
            return 0;
        case 'V':
            return overflightColumn(configuration);
        default:
            return -1;
    }
}

// Mode 'D' maps to column 1, except for an overflight ('V'), which maps to column 2.
int modeColumn(char operationLetter, char modeLetter) {
    switch (modeLetter) {
        case 'A':
            return 0;
        case 'D':
            return operationLetter == 'V' ? 2 : 1;
        case 'T':
        case 'X':
            return 2;
        default:
            return -1;
    }
}

// The closest-approach distance of the segment, in feet.
double closestDistance(const SegmentInReceiver& s) {
    // logPerpendicular holds log10 of the distance, so 3 gives 1000 ft. The value -1 marks none,
    // and then the nearer endpoint distance is used.
    if (s.values.logPerpendicular != -1) return std::pow(10.0, s.values.logPerpendicular);
    return std::min(s.segment.d1, s.segment.d2);
}

// Only a result of 1 for the outer polygon and 0 for the inner one counts as inside the band
// between them.
bool insideStudyBand(const AmbientState& ambient, const Point3& receiver) {
    return pointInPolygon(receiver.x, receiver.y, ambient.outerPolygon) == 1 &&
           pointInPolygon(receiver.x, receiver.y, ambient.innerPolygon) == 0;
}

// The detectable or the noticeable value, as the audibility mode asks.
double byMode(const AmbientState& ambient, const Point3& receiver, double detectable,
              double noticeable) {
    // Under kAudibilityBoth, receivers in the study band take the detectable value and others the
    // noticeable value. An unknown mode gives 0.
    switch (ambient.metric.audibilityMode) {
        case kAudibilityDetectability:
            return detectable;
        case kAudibilityNoticeability:
            return noticeable;
        case kAudibilityBoth:
            return insideStudyBand(ambient, receiver) ? detectable : noticeable;
        default:
            return 0.0;
    }
}

const SpectralClass& classRecord(const SpectralClassTable& classes, int index) {
    // An index outside the table returns a default-constructed record, which keeps one reference
    // for every caller.
    static const SpectralClass kNone;
    return index >= 0 && index < classes.searchCount() ? classes.record(index) : kNone;
}

}  // namespace

namespace {

// The minutes of each weighting switched on (or the run metric's family), from its terms,
// which `termsOf` gives by weighting index.
template <class TermsOf>
std::array<double, kMetricSlots> minutesAbove(const TermsOf& termsOf, const SegmentInReceiver& s,
                                              const MetricSelection& selection, double threshold) {
    // Slots of weightings not selected stay 0.
    std::array<double, kMetricSlots> minutes{};
    for (std::size_t k = 0; k < std::size(kWeightings); ++k) {
        const TimeAboveWeighting& w = kWeightings[k];
        // One weighting can feed both its own slot, weighted by path.weights, and the run-metric
        // slot, weighted by runMetricWeight. Its terms are fetched once for both.
        const bool codeOn = selection.on(w.code), runFamily = selection.familyCode == w.code;
        if (!codeOn && !runFamily) continue;
        const TimeAboveTerms terms = termsOf(k);
        const bool perceived = w.code == kPerceivedNoiseCode;
        if (codeOn)
            minutes[at(w.code)] +=
                secondsAbove(s, terms, s.path.weights[at(w.code)], perceived, threshold) / 60;
        if (runFamily)
            minutes[kRunMetric] +=
                secondsAbove(s, terms, s.path.runMetricWeight, perceived, threshold) / 60;
    }
    return minutes;
}

}  // namespace

std::array<double, kMetricSlots> segmentMinutesAbove(SegmentLevels& levels,
                                                     const SegmentInReceiver& s,
                                                     const MetricSelection& selection,
                                                     double threshold) {
    return minutesAbove(
        [&](std::size_t k) {
            const TimeAboveWeighting& w = kWeightings[k];
            // Takes the terms from the segment's levels, using the weighting's exposure and
            // maximum families and its letter.
            return levels.timeAboveTerms(w.exposureFamily, w.maximumFamily, w.letter);
        },
        s, selection, threshold);
}

std::array<double, kMetricSlots> segmentMinutesAbove(
    const std::array<TimeAboveTerms, kTimeAboveWeightings>& terms,
    const std::array<double, kTimeAboveWeightings>& fractions, const SegmentInReceiver& s,
    const MetricSelection& selection, double threshold) {
    return minutesAbove(
        [&](std::size_t k) {
            // The fraction has to be written before the terms are returned, because secondsAbove
            // reads s.segment.fraction right after for the perceived-noise weighting.
            s.segment.fraction = fractions[k];
            return terms[k];
        },
        s, selection, threshold);
}

void convertTimeAbove(std::array<double, kMetricSlots>& slots, const MetricSelection& selection,
                      const TimeAboveSetup& setup, std::array<double, kMetricSlots>& raw) {
    // raw keeps the uncapped minutes, while the slot is capped at periodLimitMinutes. With a
    // 24-hour period, 72 minutes becomes 72 / 1440 × 100 = 5 percent in both arrays.
    const auto convert = [&](int code) {
        double& value = slots[at(code)];
        double& minutes = raw[at(code)];
        minutes = value;
        value = std::min(value, static_cast<double>(setup.periodLimitMinutes));
        if (setup.periodHours > 0) {
            const double periodMinutes = setup.periodHours * 60.0;
            value = value / periodMinutes * 100;
            minutes = minutes / periodMinutes * 100;
        }
        // Only a threshold taken from the ambient map can mark a receiver outside it: a
        // fixed threshold of 99 dB is a threshold like any other.
        if (setup.ambientMapSwitch == 0 && setup.threshold == kOutsideAmbientMap) value = kNoValue;
    };
    for (const TimeAboveWeighting& w : kWeightings)
        if (selection.on(w.code)) convert(w.code);
    // The run-metric slot is converted only when the run's family is a time-above metric.
    if (isMetricKind(selection.familyCode, MetricKind::TimeAbove)) convert(kRunMetric);
}

// Without a period, the percent is returned as given. With one and no compression, it is capped,
// so 150 becomes 100.
double percentOfPeriod(double percent, bool periodGiven, bool timeCompression) {
    if (!periodGiven) return percent;
    // For a percent of 0 the power is 10^0.0714, about 1.179. ln(2.179) times 128.3934 is about
    // 99.99, which gives roughly 0.
    if (timeCompression)
        return 100 -
               128.3934 * std::log(1 + std::pow(10.0, (100 - 9.29572 * percent) * 0.0007145182));
    return std::min(percent, 100.0);
}

int spectralClassOf(const ComputeOperation& operation, const SegmentState& segment,
                    bool multiConfig) {
    const std::array<int32_t, 3>* classes = classIndexesOf(operation);
    // An operation with no noise data gets class 0, as does a column of -1 further down.
    if (!classes) return 0;
    const int column = multiConfig ? multiConfigColumn(operation.operationLetter,
                                                       static_cast<int>(segment.configValue))
                                   : modeColumn(operation.operationLetter, segment.npdMode);
    return column < 0 ? 0 : (*classes)[at(column)];
}

double audibleSegmentSeconds(const SegmentState& segment, const std::array<float, 3>& counts) {
    // A segment without speed (a run-up) is not flown over.
    if (segment.speedStart <= 0) return 0;
    // The three per-class event counts are added up as doubles.
    const double events = double{counts[0]} + counts[1] + counts[2];
    // Length divided by kFeetPerNmi, over speedStart, times 3600 and the events. A one-mile
    // segment at 120 gives 30 s per event, so 60 s for two events.
    return segment.length / kFeetPerNmi / segment.speedStart * 3600 * events;
}

// 10·log10(sqrt(sum)) equals 5·log10 of the sum of 10^(d/5). With all 24 bands at 0 the sum is 24
// and the index is about 6.9, just under kDetectable.
double detectionIndex(const BandLevels& bandIndexes) {
    double sum = 0;
    for (const double d : bandIndexes) sum += std::pow(10.0, d / 5);
    return 10 * std::log10(std::sqrt(sum));
}

ReceiverAudibility::Segment ReceiverAudibility::addSegment(
    SegmentLevels& levels, const SegmentInReceiver& s, const Point3& receiver,
    const MetricSelection& selection, const AudibilityAttenuation& attenuation) {
    const double level = run_.advanced ? advancedLevel(levels, selection) : basicLevel(levels);
    // Multi-configuration columns apply only to owner category 'S' or 's'.
    const bool multiConfig =
        run_.multiConfig && (s.operation.ownerCategory == 'S' || s.operation.ownerCategory == 's');
    const SpectralClass& spectralClass =
        classRecord(run_.classes, spectralClassOf(s.operation, s.segment, multiConfig));
    BandLevels weighted{}, source{}, bands{};
    // The class spectrum, A-weighted, is projected from the source and propagated to the closest
    // distance. This gives its overall level and its band levels there.
    for (std::size_t i = 0; i < kBandCount; ++i)
        weighted[i] = spectralClass.levels[i] + kAWeighting[i];
    sourceSpectrum(1000.0, weighted, source);
    const double overall = propagateSpectrum(source, run_.absorption, closestDistance(s), &bands);
    const BandLevels floor = noiseFloor(receiver);
    BandLevels d{};
    for (std::size_t i = 0; i < kBandCount; ++i) {
        // Shifting each band by the difference between the segment level and the propagated
        // overall ties the spectrum to the segment's level. The A-weighting is then taken back out
        // before the detector terms and the floor are applied.
        const double unweighted = level - overall + bands[i] - kAWeighting[i];
        d[i] = unweighted + kBandWidthTerm[i] + kDetectorEfficiency[i] - floor[i];
        // In advanced runs, per-band shielding is subtracted when given; otherwise the single
        // ground-effect value is added.
        if (run_.advanced)
            d[i] = attenuation.shieldingBands ? d[i] - (*attenuation.shieldingBands)[i]
                                              : d[i] + attenuation.groundEffect;
    }
    const double index = detectionIndex(d);
    Segment result;
    result.seconds = audibleSegmentSeconds(s.segment, s.path.counts);
    result.detectable = index >= kDetectable;
    result.noticeable = run_.advanced && index >= kNoticeable;
    // The totals are float, so each segment's seconds are narrowed before they are added.
    const auto seconds = static_cast<float>(result.seconds);
    time_.total += seconds;
    if (result.detectable) time_.detectable += seconds;
    if (result.noticeable) time_.noticeable += seconds;
    return result;
}

double ReceiverAudibility::basicLevel(SegmentLevels& levels) const {
    // 10·log10 of the maximum term times the run-metric weight. A weight of 0 gives minus
    // infinity.
    return 10 * std::log10(levels.maximumTerm() * run_.runMetricWeight);
}

double ReceiverAudibility::advancedLevel(SegmentLevels& levels,
                                         const MetricSelection& selection) const {
    // Without a run-metric family the weight is 1.
    const double weight = selection.familyCode == kNoRunMetricFamily ? 1.0 : run_.runMetricWeight;
    return 10 * std::log10(std::pow(10.0, levels.unadjustedMaximum() / 10) * weight);
}

const AmbientSpectrum* ReceiverAudibility::chosenSpectrum() const {
    // The index is 1-based. Values of 0 or past the list give null, so the floor falls back to the
    // hearing threshold.
    const int index = run_.ambient.metric.ambientSpectrumIndex;
    const auto& spectra = run_.ambient.spectra;
    return index >= 1 && static_cast<std::size_t>(index) <= spectra.size()
               ? &spectra[static_cast<std::size_t>(index - 1)]
               : nullptr;
}

BandLevels ReceiverAudibility::noiseFloor(const Point3& receiver) {
    AmbientState& ambient = run_.ambient;
    const AmbientSpectrum* spectrum = nullptr;
    double offset = 0;
    // Advanced runs select a spectrum from the grid on every call. Basic runs do this only when an
    // ambient offset is set: the grid lookup happens once per object through ambientFound_, and
    // the offset is added to every band.
    if (run_.advanced) {
        if (ambient.gridLoaded) selectAmbientSpectrum(receiver, run_.gridId, ambient);
        spectrum = chosenSpectrum();
    } else if (ambient.timeAbove.ambientOffset != kNoAmbientOffset) {
        if (ambient.gridLoaded && !ambientFound_) {
            ambientLevelFromGrid(receiver, run_.ambientRun, ambient, true);
            ambientFound_ = true;
        }
        offset = ambient.timeAbove.ambientOffset;
        spectrum = chosenSpectrum();
    }
    // Without an ambient spectrum the hearing threshold is the floor.
    if (!spectrum) return kHearingThreshold;
    BandLevels floor{};
    for (std::size_t i = 0; i < kBandCount; ++i) floor[i] = offset + spectrum->bands[i];
    return floor;
}

ReceiverAudibility::Result ReceiverAudibility::percent(const Point3& receiver) const {
    const AmbientState& ambient = run_.ambient;
    const TimeAboveSetup& t = ambient.timeAbove;
    const double period = t.audibilityPeriodSeconds;
    double detectable = 0, detectableAsIs = 0, noticeable = 0, noticeableAsIs = 0;
    // With a period, the times become percents of it, so 90 s over 3600 s is 2.5 percent, and then
    // go through percentOfPeriod. The AsIs values keep the figure before that step.
    if (period != 0) {
        const auto inPeriod = [&](double percent) {
            return percentOfPeriod(percent, t.periodSwitch, ambient.metric.timeCompression);
        };
        detectableAsIs = time_.detectable / period * 100;
        detectable = inPeriod(detectableAsIs);
        noticeableAsIs = time_.noticeable / period * 100;
        noticeable = inPeriod(noticeableAsIs);
    } else if (time_.total > 0) {
        // Without a period, of the flight time; no flight time at all is 0 percent.
        detectable = detectableAsIs = double{time_.detectable} / time_.total * 100;
        noticeable = noticeableAsIs = double{time_.noticeable} / time_.total * 100;
    }
    // Returns the mode-chosen percent, the same percent with noticeable left unconverted in
    // advanced runs, and the unconverted detectable percent.
    return {byMode(ambient, receiver, detectable, noticeable),
            byMode(ambient, receiver, detectable, run_.advanced ? noticeableAsIs : noticeable),
            detectableAsIs};
}

double ReceiverAudibility::contourPercent(const Point3& receiver) const {
    const AmbientState& ambient = run_.ambient;
    const TimeAboveSetup& t = ambient.timeAbove;
    double detectable = time_.detectable, noticeable = time_.noticeable;
    // The audible times are in seconds.
    if (!t.periodSwitch && t.periodHours > 0) {
        // With periodHours 2 and no period switch, each time is capped at 7200 s before the
        // percent is taken.
        detectable = std::min(detectable, t.periodHours * 3600.0);
        noticeable = std::min(noticeable, t.periodHours * 3600.0);
    }
    const double period = t.audibilityPeriodSeconds;
    if (period != 0) {
        const auto inPeriod = [&](double percent) {
            return percentOfPeriod(percent, t.periodSwitch, ambient.metric.timeCompression);
        };
        detectable = inPeriod(detectable / period * 100);
        noticeable = noticeable / period * 100;
        // Noticeable goes through percentOfPeriod only in advanced runs.
        if (run_.advanced) noticeable = inPeriod(noticeable);
    } else if (time_.total > 0) {
        detectable = detectable / time_.total * 100;
        noticeable = noticeable / time_.total * 100;
    } else {
        detectable = noticeable = 0;
    }
    return byMode(ambient, receiver, detectable, noticeable);
}

double ReceiverAudibility::modeSeconds(const Segment& added, const Point3& receiver) const {
    // Gives the segment's seconds only when it met the level the mode asks for. A segment that is
    // detectable but not noticeable gives 0 under noticeability mode.
    return byMode(run_.ambient, receiver, added.detectable ? added.seconds : 0.0,
                  added.noticeable ? added.seconds : 0.0);
}

}  // namespace apx::compute
