#include "receiver_noise.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "ambient_level.h"
#include "ambient_map.h"
#include "detailed_contributions.h"
#include "geometry.h"
#include "ground_effect.h"
#include "npd_lookup.h"
#include "receiver_rows.h"
#include "run_setup.h"
#include "segment_adjustments.h"
#include "segment_tile.h"
#include "terrain_shielding.h"
#include "terrain_source.h"
#include "time_above.h"
#include "tip_mach.h"

namespace apx::compute {

const std::array<int, 16> kFlagMetricCodes = {0, 4, 1, 2, 3, 11, 9, 5, 7, 8, 12, 10, 6, 14, 15, 16};

void MetricSelection::clear() {
    switches.fill(0);
    switches[kRunMetric] = 1;
}

int MetricSelection::select(int flagPosition) {
    if (flagPosition < 0 || flagPosition >= static_cast<int>(kFlagMetricCodes.size())) return 0;
    const int code = kFlagMetricCodes[static_cast<std::size_t>(flagPosition)];
    switches[static_cast<std::size_t>(code)] = 1;
    return code;
}

int runMetricFamily(char familyLetter, char weightingLetter, int current) {
    const auto byWeighting = [&](int a, int c, int p) {
        switch (weightingLetter) {
            case 'A':
                return a;
            case 'C':
                return c;
            case 'P':
                return p;
            default:
                return current;
        }
    };
    switch (familyLetter) {
        case 'E':
            return byWeighting(11, 14, 12);
        case 'M':
            return byWeighting(9, 15, 10);
        case 'T':
            return byWeighting(5, 16, 6);
        default:
            return current;
    }
}

int runMetricPeriodIndex(const MetricSelection& selection, const std::array<float, 3>& weights) {
    const int f = selection.familyCode;
    const bool maximumKind =
        isMetricKind(f, MetricKind::Maximum) || selection.anyOn(MetricKind::Maximum);
    if (!maximumKind || f == kNoRunMetricFamily) return 0;
    int index = weights[0] <= weights[1] ? 1 : 0;
    if (weights[2] > weights[static_cast<std::size_t>(index)]) index = 2;
    return index;
}

void initReceiver(Receiver& receiver, float x, float y, float z) {
    receiver = Receiver{};
    receiver.point = {x, y, z};
}

ReceiverEngine::ReceiverEngine() = default;

ReceiverEngine::ReceiverEngine(const RunState& run) {
    const auto& h = run.header();
    levelOffset = impedanceAdjustment(h.aprt_elev, {h.aprt_press, h.aprt_temp, h.aprt_elev});
    do100Percent = h.do_100_percent != 0;
    ambient.metric.audibilityMode = run.setup.settings.audibilityMode;
    if (run.setup.research.present()) adoptResearchAmbient(run.setup.research, ambient);
}

// The excess-attenuation models of the segment adjustment: the research ground effect and
// terrain shielding, each when the run uses it.
class RunExcessAttenuation final : public ExcessAttenuation {
public:
    std::optional<ResearchGroundEffect> ground;
    std::optional<TerrainShielding> shielding;
    double lastGroundEffect = 0;  // the audibility model's attenuation term

    double groundEffect(SegmentState& segment, const ComputeOperation& operation,
                        double& elevationAngle, const Point3& receiver, double receiverGround,
                        char weighting) override {
        lastGroundEffect = ground ? ground->groundEffect(segment, operation, elevationAngle,
                                                         receiver, receiverGround, weighting)
                                  : 0.0;
        return lastGroundEffect;
    }
    double terrainShielding(const SegmentState& segment, const ComputeOperation& operation,
                            const Point3& receiver, char) override {
        if (!shielding) return 0.0;
        if (operation.npdBlock) {
            const auto& c = operation.npdBlock->classIndexes;
            return shielding->terrainShielding(segment, receiver, {c[0], c[1], c[2]});
        }
        // A helicopter's segments carry its NPD modes, not airplane mode letters: the
        // class its levels were adjusted with stands for all of them.
        if (!operation.heloNoise || !operation.heloNoise->block) return 0.0;
        const int k = operation.heloNoise->block
                          ->classIndexes[helicopterClassSlot(operation.operationLetter)];
        return shielding->terrainShielding(segment, receiver, {k, k, k, k});
    }
};

ReceiverEngine::~ReceiverEngine() = default;

namespace {

RunExcessAttenuation* modelsFor(RunState& run) {
    auto& models = run.receiverEngine().excess;
    if (models || !(run.researchGround || run.lineOfSight)) return models.get();
    const RunSetup& setup = run.setup;
    models = std::make_unique<RunExcessAttenuation>();
    if (run.researchGround) {
        models->ground.emplace(setup.research, run.programFolder / "sys_data");
        models->ground->loadOnce();
    }
    if (run.terrain && (run.lineOfSight || run.researchGround))
        models->shielding.emplace(
            *run.terrain, run.lineOfSightStep, run.spectra,
            ShieldingAtmosphere{setup.settings.modifyNpd, setup.settings.airportTemperature,
                                setup.settings.airportHumidity});
    return models.get();
}

}  // namespace

namespace {

// One exposure calculation: the NPD families it reads, its weighting and the codes it feeds.
struct ExposureCalc {
    int exposureFamily;
    int maximumFamily;
    char weighting;
    std::initializer_list<int> condition;  // codes that ask for it
    std::initializer_list<int> fed;
    int runFamily;
};
const ExposureCalc kExposureCalcs[] = {
    {kFamilySel, kFamilyLamax, 'A', {0, 1, 2, 3, 4, 5, 11}, {0, 1, 2, 3, 4, 11}, 11},
    {kFamilyCSel, kFamilyCLmax, 'C', {14, 16}, {14}, 14},
    {kFamilyEpnl, kFamilyPnltm, 'A', {7, 8, 12}, {7, 8, 12}, 12},
};

// One maximum calculation: its NPD family and slot.
struct MaximumCalc {
    int family;
    int slot;
};
const MaximumCalc kMaximumCalcs[] = {{kFamilyLamax, 9}, {kFamilyCLmax, 15}, {kFamilyPnltm, 10}};

bool anyOn(const MetricSelection& s, std::initializer_list<int> codes) {
    return std::any_of(codes.begin(), codes.end(), [&](int c) { return s.on(c); });
}

bool hasCounts(const OperationPath& path) {
    return std::any_of(path.counts.begin(), path.counts.end(), [](float c) { return c != 0; });
}

// Everything one receiver's computation reads; built once per receiver.
struct ReceiverPass {
    RunState& run;
    RunSetup& setup;
    ReceiverEngine& engine;
    Receiver& receiver;
    GeometrySettings geometry;
    AdjustmentSettings adjust;
    NpdLookupValues lookup;
    ExcessAttenuation* models = nullptr;
    bool pointEngine = false;
    double runMetricMaxWeight = 1;                    // the run metric's weight at its period index
    DetailedContributions* detailed = nullptr;        // at detailed-grid points only
    ReceiverAudibility* audibility = nullptr;         // while the audibility mode is on
    std::array<double, kMetricSlots> minutesAbove{};  // time above before the period limit

    const MetricSelection& selection() const { return engine.selection; }
    double& slot(int code) { return receiver.values[static_cast<std::size_t>(code)]; }
};

// The current segment and what the receiver pass has found for it.
struct SegmentPass {
    ComputeOperation& operation;
    const OperationPath& path;
    SegmentState& segment;
    SegmentReceiverValues values{};
    double elevationAngle = 0;
    // What the calculations of the segment share, each found when first needed: a family
    // without curves is read only when a metric asks for it. A bit per family says which
    // entries are found (the arrays are left unset for speed).
    struct Found {
        uint8_t maxima = 0, levels = 0, fractions = 0;
        bool adjustmentA = false;
    } found{};
    // Segment maxima by family.
    std::array<double, kNpdFamilies> maxima;
    // The last level looked up per family, at its distance: the exposure and maximum
    // calculations often ask for the same one.
    std::array<double, kNpdFamilies> levelDistances, levels;
    // The noise fraction by exposure family, with the maximum family it was found with:
    // the exposure and time-above calculations of one weighting share it.
    std::array<int, kNpdFamilies> fractionMaximumFamilies;
    std::array<double, kNpdFamilies> fractions;
    // The A-weighted adjustment and its duration correction, reused while no excess
    // attenuation model can change it between calls.
    double adjustmentA, durationA;
    // The airplane NPD lookups, once the first is made.
    std::optional<SegmentNpdLevels> npd;

    SegmentPass(ComputeOperation& op, const OperationPath& p, SegmentState& seg)
        : operation(op), path(p), segment(seg) {}
};

// The bit of a family in SegmentPass::Found.
uint8_t bitOf(int family) { return static_cast<uint8_t>(1u << family); }

bool usesMultiConfig(const ReceiverPass& p, const ComputeOperation& op) {
    return p.setup.multiConfigLoaded && (op.ownerCategory == 'S' || op.ownerCategory == 's') &&
           op.operationLetter == 'A';
}

double lookUpLevel(ReceiverPass& p, SegmentPass& s, int family, double logDistance) {
    ComputeOperation& op = s.operation;
    if (op.heloNoise) {
        p.lookup.receiver = &s.values;
        return helicopterNpdLookup(*op.heloNoise, family, logDistance, s.segment, p.lookup);
    }
    if (usesMultiConfig(p, op))
        return p.setup.multiConfig.lookup(op, *op.npdBlock, op.npdBlock->noiseId, family,
                                          logDistance, s.segment, p.lookup);
    if (!s.npd) s.npd.emplace(*op.npdBlock, op, s.segment, p.lookup);
    return s.npd->level(family, logDistance);
}

double levelOf(ReceiverPass& p, SegmentPass& s, int family, double logDistance) {
    const auto f = static_cast<std::size_t>(family);
    const uint8_t bit = bitOf(family);
    if (!(s.found.levels & bit) || s.levelDistances.at(f) != logDistance) {
        s.levels[f] = lookUpLevel(p, s, family, logDistance);
        s.levelDistances[f] = logDistance;
        s.found.levels |= bit;
    }
    return s.levels[f];
}

double lookUpSegmentMaximum(ReceiverPass& p, SegmentPass& s, int family) {
    const double atStart = levelOf(p, s, family, s.values.logD1);
    const double atEnd = levelOf(p, s, family, s.values.logD2);
    double perpendicular = -200;
    const double logP = s.values.logPerpendicular;
    if (logP != -1)
        perpendicular = logP == s.values.logD1   ? atStart
                        : logP == s.values.logD2 ? atEnd
                                                 : levelOf(p, s, family, logP);
    return std::max({atStart, atEnd, perpendicular});
}

double segmentMaximum(ReceiverPass& p, SegmentPass& s, int family) {
    const auto f = static_cast<std::size_t>(family);
    const uint8_t bit = bitOf(family);
    if (!(s.found.maxima & bit)) {
        s.maxima.at(f) = lookUpSegmentMaximum(p, s, family);
        s.found.maxima |= bit;
    }
    return s.maxima[f];
}

double adjustSegment(ReceiverPass& p, SegmentPass& s, char weighting) {
    const bool reusable = weighting == 'A' && !p.models;
    if (reusable && s.found.adjustmentA) {
        s.segment.adjustment = s.adjustmentA;
        return s.durationA;
    }
    p.adjust.referenceSpeed = p.lookup.referenceSpeed;
    p.adjust.side = s.values.side;
    p.adjust.receiverGround = p.geometry.usesTerrain ? p.receiver.groundElevation : 0.0;
    const double dd = segmentAdjustments(s.segment, s.operation, s.elevationAngle, p.receiver.point,
                                         weighting, p.adjust, p.models);
    if (reusable) {
        s.adjustmentA = s.segment.adjustment;
        s.durationA = dd;
        s.found.adjustmentA = true;
    }
    return dd;
}

// The cutoff column of a segment flown with multi-configuration data, by its configuration
// code: 1 for configurations 0 to 2, 3 for 11 to 15, 2 for the others.
std::size_t multiConfigCutoffColumn(const SegmentState& segment) {
    const int configuration = static_cast<int>(segment.configValue);
    if (configuration >= 0 && configuration <= 2) return 1;
    if (configuration >= 11 && configuration <= 15) return 3;
    return 2;
}

// The segment passes the spectral cutoff when its slant distance is within the cutoff of
// its thrust, or of its configuration when it is flown with multi-configuration data.
bool withinCutoff(const ReceiverPass& p, const SegmentPass& s) {
    if (p.setup.spectralCutoff.empty()) return true;
    if (s.operation.heloNoise)
        return helicopterWithinCutoff(*s.operation.heloNoise, s.segment, s.values.side);
    const NpdCurveTable& table = s.operation.npdBlock->families[kFamilySel];
    if (usesMultiConfig(p, s.operation))
        return s.segment.slantDistance <= table.cutoff[multiConfigCutoffColumn(s.segment)];
    const NpdRange& range = s.segment.npdMode == 'A'   ? table.approach
                            : s.segment.npdMode == 'D' ? table.departure
                                                       : table.third;
    if (range.count < 1) return true;
    const double t = s.segment.thrustAtClosest;
    const int first = range.firstColumn, last = first + range.count - 1;
    if (t > table.thrust[static_cast<std::size_t>(last)]) return true;
    int column = first;
    for (int c = first; c <= last; ++c)
        if (table.thrust[static_cast<std::size_t>(c)] <= t) column = c;
    return s.segment.slantDistance <= table.cutoff[static_cast<std::size_t>(column)];
}

void placeSegment(ReceiverPass& p, SegmentPass& s) {
    SegmentState& seg = s.segment;
    if (p.pointEngine)
        segmentGeometryResearch(seg, p.receiver.point, s.operation.typeCode, s.values,
                                p.geometry.airportGround);
    else
        segmentGeometry(seg, p.receiver.point, s.operation, p.geometry, s.values);
    double ground = 0;
    if (p.geometry.usesTerrain) {
        s.elevationAngle = std::max(
            0.0, p.run.terrain->groundPlane().elevationAngle(seg.closestPoint, p.receiver.point));
        ground = p.receiver.groundElevation;
    }
    closestPointValues(seg, s.elevationAngle, ground, p.geometry);
    s.values.elevationAngle = s.elevationAngle;
}

// With the helicopter data in use, a helicopter's levels rebuilt for this segment.
void applyHelicopterData(ReceiverPass& p, SegmentPass& s) {
    p.lookup.heliDataReferenceSpeed = 0;
    if (!p.setup.heliData) return;
    p.lookup.heliDataReferenceSpeed =
        applyTipMachAdjustment(*p.setup.heliData, p.receiver.point, s.elevationAngle, s.operation,
                               s.segment, p.lookup.temperatureF)
            .value_or(0.0);
}

// The exposure level at the exposure distance with the segment's noise fraction.
double exposureWithFraction(ReceiverPass& p, SegmentPass& s, int exposureFamily,
                            int maximumFamily) {
    SegmentState& seg = s.segment;
    const double exposure = levelOf(p, s, exposureFamily, seg.exposureDistance);
    if (p.pointEngine) return exposure;
    const auto f = static_cast<std::size_t>(exposureFamily);
    const uint8_t bit = bitOf(exposureFamily);
    if ((s.found.fractions & bit) && s.fractionMaximumFamilies.at(f) == maximumFamily) {
        seg.fraction = s.fractions[f];
        return exposure;
    }
    const double maximum = levelOf(p, s, maximumFamily, seg.exposureDistance);
    noiseFraction(seg, exposure, maximum, s.operation.typeCode, exposureFamily, s.values);
    s.fractions[f] = seg.fraction;
    s.fractionMaximumFamilies[f] = maximumFamily;
    s.found.fractions |= bit;
    return exposure;
}

// The segment's exposure term E of one weighting.
double exposureTerm(ReceiverPass& p, SegmentPass& s, int exposureFamily, int maximumFamily,
                    char weighting, double runupDuration) {
    SegmentState& seg = s.segment;
    double level = exposureWithFraction(p, s, exposureFamily, maximumFamily);
    const double dd = adjustSegment(p, s, weighting);
    double scale = 1;
    if (s.operation.typeCode == kTypeRunup) {
        seg.adjustment -= dd;
        level = segmentMaximum(p, s, maximumFamily);
        scale = runupDuration;
    }
    return segmentEnergy(seg, level, scale);
}

// The segment's maximum term M of one weighting, without the duration correction.
double maximumTerm(ReceiverPass& p, SegmentPass& s, int family, char weighting) {
    s.segment.adjustment -= adjustSegment(p, s, weighting);
    return segmentEnergySor(s.segment, segmentMaximum(p, s, family), s.values);
}

bool exposureActive(const ReceiverPass& p, const ExposureCalc& calc) {
    const MetricSelection& sel = p.selection();
    return anyOn(sel, calc.condition) || sel.familyCode == calc.runFamily;
}

ExposureFeed exposureFeed(const ReceiverPass& p, const OperationPath& path,
                          const ExposureCalc& calc) {
    const MetricSelection& sel = p.selection();
    ExposureFeed feed;
    for (const int code : calc.fed)
        if (sel.on(code)) feed.add(code, path.weights[static_cast<std::size_t>(code)]);
    if (sel.familyCode == calc.runFamily) feed.add(kRunMetric, path.runMetricWeight);
    return feed;
}

void feedExposure(ReceiverPass& p, const ExposureFeed& feed, double e) {
    for (int k = 0; k < feed.count; ++k)
        p.slot(feed.slots[static_cast<std::size_t>(k)]) +=
            e * feed.weights[static_cast<std::size_t>(k)];
}

// Adds the segment's exposure term to the codes the calculation feeds.
void addExposure(ReceiverPass& p, const OperationPath& path, const ExposureCalc& calc, double e) {
    feedExposure(p, exposureFeed(p, path, calc), e);
    if (p.detailed) p.detailed->addExposure(calc.runFamily, calc.fed, e);
}

void exposureCalculation(ReceiverPass& p, SegmentPass& s, const ExposureCalc& calc) {
    if (!exposureActive(p, calc)) return;
    addExposure(p, s.path, calc,
                exposureTerm(p, s, calc.exposureFamily, calc.maximumFamily, calc.weighting,
                             s.path.runupDuration));
}

bool maximumActive(const ReceiverPass& p, const MaximumCalc& calc) {
    const MetricSelection& sel = p.selection();
    if (!sel.on(calc.slot) && sel.familyCode != calc.slot) return false;
    // With audibility on, the A-weighted maximum goes to the audibility steps instead of
    // its slots.
    return calc.slot != 9 || p.engine.ambient.metric.audibilityMode == kAudibilityNone;
}

// Raises the calculation's slots to the segment's maximum term; only an operation with
// counts raises the calculation's own slot.
void raiseMaximum(ReceiverPass& p, const MaximumCalc& calc, double m, bool counts) {
    const MetricSelection& sel = p.selection();
    if (m > p.slot(calc.slot) && counts) p.slot(calc.slot) = m;
    if (sel.familyCode == calc.slot && p.runMetricMaxWeight * m > p.slot(kRunMetric))
        p.slot(kRunMetric) = p.runMetricMaxWeight * m;
    if (p.detailed) p.detailed->raiseMaximum(calc.slot, m, p.runMetricMaxWeight * m);
}

void maximumCalculation(ReceiverPass& p, SegmentPass& s, const MaximumCalc& calc) {
    if (maximumActive(p, calc))
        raiseMaximum(p, calc, maximumTerm(p, s, calc.family, 'A'), hasCounts(s.path));
}

// Lmax and E of one weighting for the time-above steps.
TimeAboveTerms timeAboveTermsOf(ReceiverPass& p, SegmentPass& s, int exposureFamily,
                                int maximumFamily, char weighting, double runupDuration) {
    SegmentState& seg = s.segment;
    const double exposure = exposureWithFraction(p, s, exposureFamily, maximumFamily);
    const double dd = adjustSegment(p, s, weighting);
    seg.adjustment -= dd;
    const double scale = s.operation.typeCode == kTypeRunup ? runupDuration : 1.0;
    return {segmentMaximum(p, s, maximumFamily) + seg.adjustment,
            segmentEnergy(seg, exposure + dd, scale)};
}

// The time-above and audibility steps' view of the current segment.
class PassLevels final : public SegmentLevels {
public:
    PassLevels(ReceiverPass& p, SegmentPass& s) : p_(p), s_(s) {}
    TimeAboveTerms timeAboveTerms(int exposureFamily, int maximumFamily, char weighting) override {
        return timeAboveTermsOf(p_, s_, exposureFamily, maximumFamily, weighting,
                                s_.path.runupDuration);
    }
    double maximumTerm() override { return compute::maximumTerm(p_, s_, kFamilyLamax, 'A'); }
    double unadjustedMaximum() override { return segmentMaximum(p_, s_, kFamilyLamax); }

private:
    ReceiverPass& p_;
    SegmentPass& s_;
};

bool timeAboveActive(const ReceiverPass& p) {
    const MetricSelection& sel = p.selection();
    return sel.anyOn(MetricKind::TimeAbove) || isMetricKind(sel.familyCode, MetricKind::TimeAbove);
}

// Adds the segment's minutes above the threshold.
void addMinutesAbove(ReceiverPass& p, const std::array<double, kMetricSlots>& minutes) {
    for (const int code : {5, 6, 16, kRunMetric}) {
        const double m = minutes[static_cast<std::size_t>(code)];
        p.slot(code) += m;
        if (p.detailed && m != 0) p.detailed->addMinutesAbove(code, m);
    }
}

void timeAboveCalculation(ReceiverPass& p, SegmentPass& s) {
    if (!timeAboveActive(p)) return;
    PassLevels levels(p, s);
    addMinutesAbove(p, segmentMinutesAbove(levels, {s.operation, s.path, s.segment, s.values},
                                           p.selection(), p.engine.ambient.timeAbove.threshold));
}

// The advanced model's attenuation: the shielding bands when shielding is in force.
AudibilityAttenuation audibilityAttenuation(const ReceiverEngine& engine) {
    const RunExcessAttenuation* m = engine.excess.get();
    if (!m) return {};
    if (m->shielding && m->shielding->overallShielding() != 0)
        return {&m->shielding->bandShielding(), 0};
    return {nullptr, m->lastGroundEffect};
}

void audibilityCalculation(ReceiverPass& p, SegmentPass& s) {
    if (!p.audibility) return;
    const MetricSelection& sel = p.selection();
    const bool advanced = p.run.researchGround;
    if (advanced ? !(sel.on(9) || sel.familyCode == 9) : sel.familyCode != 9) return;
    PassLevels levels(p, s);
    AudibilityAttenuation attenuation;
    if (advanced) {
        adjustSegment(p, s, 'A');
        attenuation = audibilityAttenuation(p.engine);
    }
    const auto added = p.audibility->addSegment(levels, {s.operation, s.path, s.segment, s.values},
                                                p.receiver.point, sel, attenuation);
    if (!p.detailed) return;
    if (advanced)
        p.detailed->addModeAudibleTime(p.audibility->modeSeconds(added, p.receiver.point));
    else if (added.detectable)
        p.detailed->addAudibleTime(added.seconds);
}

void segmentNoise(ReceiverPass& p, SegmentPass& s) {
    placeSegment(p, s);
    if (!withinCutoff(p, s)) return;
    applyHelicopterData(p, s);
    for (const ExposureCalc& calc : kExposureCalcs) exposureCalculation(p, s, calc);
    for (const MaximumCalc& calc : kMaximumCalcs) maximumCalculation(p, s, calc);
    timeAboveCalculation(p, s);
    audibilityCalculation(p, s);
}

// The helicopter operation mode of the tip-Mach adjustment.
void startOperation(ReceiverPass& p, const ComputeOperation& op) {
    p.lookup.helicopterType = op.operationLetter == 'D' ? 1 : op.operationLetter == 'V' ? 2 : 0;
}

void operationNoise(ReceiverPass& p, ComputeOperation& op) {
    if (!op.fullPath || !(op.npdBlock || op.heloNoise)) return;
    startOperation(p, op);
    for (SegmentState& segment : op.fullPath->segments) {
        SegmentPass s(op, *op.fullPath, segment);
        segmentNoise(p, s);
        if (p.detailed) p.detailed->closestApproach(segment, s.values, s.elevationAngle);
    }
}

void fillAll(Receiver& receiver, double value) {
    receiver.values.fill(value);
    receiver.lastValue = value;
}

void finishWithoutValue(Receiver& receiver) {
    fillAll(receiver, kNoValue);
    receiver.noValue = true;
}

// Start steps 1 and 2: false when the receiver ends here with its values set.
bool startReceiver(ReceiverPass& p, std::span<ComputeOperation> operations) {
    Receiver& r = p.receiver;
    ReceiverEngine& e = p.engine;
    if (p.run.researchGround && p.setup.settings.groundType == 'F') {
        const auto* models = e.excess.get();
        const HydroGrid* hydro = models && models->ground ? models->ground->hydroGrid() : nullptr;
        if (hydro && (r.point.x < hydro->west || r.point.x > hydro->east ||
                      r.point.y < hydro->south || r.point.y > hydro->north)) {
            finishWithoutValue(r);
            return false;
        }
    } else if (!p.run.researchGround && e.selection.familyCode == kTimeAudibleFamily) {
        e.selection.familyCode = 9;
        e.do100Percent = true;
    }
    if (operations.empty() || !operations.front().terrain || !p.run.terrain) return true;
    const std::optional<double> ground = p.run.terrain->receiverElevation(r.point.x, r.point.y);
    // No terrain data: the no-value mark, not a level of 0 that looks computed.
    if (!ground) {
        finishWithoutValue(r);
        return false;
    }
    r.groundElevation = *ground;
    r.point.z = static_cast<float>(*ground + r.point.z);
    const auto& h = p.run.header();
    p.lookup.levelOffset = impedanceAdjustment(*ground, {h.aprt_press, h.aprt_temp, h.aprt_elev});
    if (p.run.terrain->groundPlane().normal[2] == 0) {
        fillAll(r, 0);
        return false;
    }
    return true;
}

void setTimeAboveForReceiver(ReceiverPass& p) {
    AmbientState& a = p.engine.ambient;
    if (a.timeAbove.ambientMapSwitch == 0 && a.map.read)
        a.timeAbove.threshold = static_cast<float>(ambientLevelFromMap(p.receiver.point, a));
}

double toDecibels(double value, double normaliser) {
    if (value <= 0) value = 1;
    return 10 * std::log10(value) - normaliser;
}

// Dose above threshold of the dose metric.
void applyDose(ReceiverPass& p) {
    double& v = p.slot(kRunMetric);
    // A receiver refers the dose per period to the run metric's own normaliser.
    v = doseAboveThreshold(p.run, p.receiver.point, v,
                           p.setup.settings.metricTimeConstants[kRunMetric]);
}

void convertToDecibels(ReceiverPass& p) {
    Receiver& r = p.receiver;
    const MetricSelection& sel = p.selection();
    const auto& normalisers = p.setup.settings.metricTimeConstants;
    const bool audibility = p.engine.ambient.metric.audibilityMode != kAudibilityNone;
    convertTimeAbove(r.values, sel, p.engine.ambient.timeAbove, p.minutesAbove);
    const ReceiverAudibility::Result audible =
        p.audibility ? p.audibility->percent(r.point) : ReceiverAudibility::Result{};
    if (p.detailed && p.audibility)
        p.detailed->setAudibility(
            {p.audibility->time().total, audible.value, audible.detectableAsIs});
    for (int code = 0; code < kMetricSlots - 1; ++code) {
        if (code == kRunMetric || !sel.on(code)) continue;
        double& v = p.slot(code);
        const bool timeAbove = isMetricKind(code, MetricKind::TimeAbove);
        // The time-above shares take the raw minutes, saved before the period limit.
        if (p.detailed)
            p.detailed->takeShares(code, timeAbove ? p.minutesAbove[static_cast<std::size_t>(code)]
                                         : v > 0   ? v
                                                   : 1.0);
        if (!timeAbove) v = toDecibels(v, normalisers[static_cast<std::size_t>(code)]);
        if (audibility && code == 14) v = audible.value;
        r.lastValue = v;
    }
    double& run = p.slot(kRunMetric);
    const bool timeAboveRun = isMetricKind(sel.familyCode, MetricKind::TimeAbove);
    if (p.detailed)
        p.detailed->takeRunShares(run > 0 || timeAboveRun ? run : 1.0,
                                  timeAboveRun ? p.minutesAbove[kRunMetric] : run);
    if (!timeAboveRun)
        run = audibility ? audible.runMetric : toDecibels(run, normalisers[kRunMetric]);
    r.lastValue = run;
    if (p.engine.ambient.dose && !p.run.researchGround && sel.familyCode == 11) {
        applyDose(p);
        r.lastValue = run;
    }
}

double runMetricMaxWeight(const ReceiverPass& p) {
    const auto& w = p.run.header().metric_weight;
    return w[static_cast<std::size_t>(runMetricPeriodIndex(p.selection(), w))];
}

AudibilityRun audibilityRun(const ReceiverPass& p, const std::string* gridId) {
    const RunSettings& settings = p.setup.settings;
    AudibilityRun a{p.engine.ambient,
                    AmbientRun::fromHeader(p.run.header(), p.run.caseFolder, p.run.researchGround),
                    p.run.spectra,
                    {},
                    p.run.researchGround,
                    p.setup.multiConfigLoaded,
                    gridId ? std::string_view(*gridId) : std::string_view(),
                    p.runMetricMaxWeight};
    // The case atmosphere when the NPD data are adjusted to it, else the reference one.
    if (settings.modifyNpd)
        absorptionCoefficients(settings.airportTemperature, settings.airportHumidity, a.absorption);
    else
        absorptionCoefficients(kNotGiven, kNotGiven, a.absorption);
    return a;
}

ReceiverPass makePass(RunState& run, Receiver& receiver) {
    RunSetup& setup = run.setup;
    ReceiverEngine& engine = run.receiverEngine();
    ReceiverPass p{run,     setup, engine, receiver, {},      {}, {},
                   nullptr, false, 1,      nullptr,  nullptr, {}};
    p.geometry.usesTerrain = run.terrain != nullptr;
    p.geometry.airportGround = run.segmentGroundHeight();
    p.geometry.sorModel = setup.startOfRollModel;
    p.geometry.foldedBearing = false;
    p.adjust.researchGround = run.researchGround;
    p.adjust.groundType = setup.settings.groundType;
    p.adjust.installationTable = !setup.research.engineInstallation.empty();
    p.adjust.noGround = setup.settings.noGround;
    p.adjust.usesTerrain = run.terrain != nullptr;
    p.adjust.terrainLineOfSight = run.lineOfSight;
    p.lookup.levelOffset = engine.levelOffset;
    p.lookup.temperatureF = run.header().aprt_temp;
    p.lookup.groundType = setup.settings.groundType;
    p.models = modelsFor(run);
    p.pointEngine = setup.research.pointEngineMethod != 0;
    p.runMetricMaxWeight = runMetricMaxWeight(p);
    return p;
}

// ---- Tiles of receivers --------------------------------------------------------------

// The time-above weightings by code: TALA A-weighted, TALC C-weighted, TAPNL perceived.
constexpr int kTimeAboveCodes[kTermWeightings] = {5, 16, 6};

// The terms a tile asks of its segments: those of the calculations the selection switches
// on, where nothing the terms leave out is in use (terrain, research options, helicopter
// data, a spectral cutoff); else none, and every segment is computed receiver by receiver.
TileWanted tileWanted(const ReceiverPass& p) {
    TileWanted wanted;
    if (p.pointEngine || p.models || p.geometry.usesTerrain || p.setup.heliData ||
        !p.setup.spectralCutoff.empty())
        return wanted;
    for (std::size_t w = 0; w < std::size(kExposureCalcs); ++w)
        wanted.exposure[w] = exposureActive(p, kExposureCalcs[w]);
    for (std::size_t j = 0; j < std::size(kMaximumCalcs); ++j)
        wanted.maximum[j] = maximumActive(p, kMaximumCalcs[j]);
    const MetricSelection& sel = p.selection();
    for (std::size_t w = 0; w < kTermWeightings; ++w)
        wanted.timeAbove[w] = sel.on(kTimeAboveCodes[w]) || sel.familyCode == kTimeAboveCodes[w];
    return wanted;
}

// Where an operation's terms go at every receiver of a tile: the slots of the
// calculations switched on, and the run metric's as its family asks.
TileFeeds tileFeeds(const ReceiverPass& p, const OperationPath& path, const TileWanted& wanted) {
    TileFeeds feeds;
    for (std::size_t w = 0; w < std::size(kExposureCalcs); ++w)
        if (exposureActive(p, kExposureCalcs[w]))
            feeds.exposure[w] = exposureFeed(p, path, kExposureCalcs[w]);
    for (std::size_t j = 0; j < std::size(kMaximumCalcs); ++j) {
        if (!wanted.maximum[j]) continue;
        feeds.maximumSlot[j] = kMaximumCalcs[j].slot;
        feeds.raisesRunMetric[j] = p.selection().familyCode == kMaximumCalcs[j].slot;
    }
    feeds.counts = hasCounts(path);
    feeds.runMetricMaxWeight = p.runMetricMaxWeight;
    feeds.threshold = p.engine.ambient.timeAbove.threshold;
    return feeds;
}

// One tile: its receivers' passes, the points of those computed and the sums of the slots
// the terms feed. While segments are added by their terms the sums are held in the tile;
// before a segment computed receiver by receiver they go back to the receivers.
struct Tile {
    std::vector<ReceiverPass> passes;
    std::vector<std::size_t> computed;  // indexes of the passes that go on past their start
    std::optional<TilePoints> points;   // of the computed receivers
    std::optional<TileSums> sums;
    uint32_t slots = 0;  // a bit per slot held in `sums`
    bool summing = false;
    std::vector<TimeAboveReceiver> timeAbove;
    TileWanted wanted;
    TileSettings settings;

    Receiver& receiver(std::size_t k) { return passes[computed[k]].receiver; }

    void startSumming() {
        if (summing) return;
        for (int code = 0; code < kMetricSlots; ++code)
            if (slots & (1u << code))
                for (std::size_t k = 0; k < computed.size(); ++k)
                    sums->slot(code)[k] = receiver(k).values[static_cast<std::size_t>(code)];
        summing = true;
    }
    void stopSumming() {
        if (!summing) return;
        for (int code = 0; code < kMetricSlots; ++code)
            if (slots & (1u << code))
                for (std::size_t k = 0; k < computed.size(); ++k)
                    receiver(k).values[static_cast<std::size_t>(code)] = sums->slot(code)[k];
        // As every airplane lookup leaves it.
        for (const std::size_t k : computed) passes[k].lookup.referenceSpeed = 160;
        summing = false;
    }
};

// The segment at every receiver of the tile: by its terms where they apply (`terms`: the
// operation allows them), else receiver by receiver.
void tileSegment(Tile& tile, ComputeOperation& op, SegmentState& segment, bool terms,
                 const TileFeeds& feeds) {
    if (terms && tileTermsApply(op, segment, tile.wanted)) {
        tile.startSumming();
        tile.timeAbove.clear();
        addTileTerms(op, segment, tile.settings, tile.wanted, feeds, *tile.points, *tile.sums,
                     tile.timeAbove);
        // The time-above steps where a maximum reaches the threshold.
        const SegmentReceiverValues values;
        for (const TimeAboveReceiver& r : tile.timeAbove) {
            ReceiverPass& p = tile.passes[tile.computed[r.index]];
            std::array<TimeAboveTerms, kTimeAboveWeightings> terms;
            for (std::size_t w = 0; w < terms.size(); ++w)
                terms[w] = {r.terms.timeAboveLevel[w], r.terms.timeAboveEnergy[w]};
            addMinutesAbove(
                p, segmentMinutesAbove(terms, r.terms.fraction, {op, *op.fullPath, segment, values},
                                       p.selection(), p.engine.ambient.timeAbove.threshold));
        }
        return;
    }
    tile.stopSumming();
    for (const std::size_t k : tile.computed) {
        SegmentPass s(op, *op.fullPath, segment);
        segmentNoise(tile.passes[k], s);
    }
}

}  // namespace

void gridPointNoise(RunState& run, Receiver& receiver, std::span<ComputeOperation> operations,
                    const std::string* gridId) {
    ReceiverPass p = makePass(run, receiver);
    std::optional<DetailedContributions> detailed;
    if (p.engine.detailed && gridId && run.gridDtl) {
        detailed.emplace(operations, p.engine, p.setup.settings.metricTimeConstants);
        p.detailed = &*detailed;
    }
    const bool computed = startReceiver(p, operations);
    std::optional<ReceiverAudibility> audibility;
    if (computed) {
        // The receiver start may have made the time-audible metric a maximum.
        p.runMetricMaxWeight = runMetricMaxWeight(p);
        if (p.engine.ambient.metric.audibilityMode != kAudibilityNone) {
            audibility.emplace(audibilityRun(p, gridId));
            p.audibility = &*audibility;
        }
        setTimeAboveForReceiver(p);
        for (ComputeOperation& op : operations) {
            if (detailed) detailed->startOperation(op);
            operationNoise(p, op);
            if (detailed) detailed->finishOperation();
        }
        convertToDecibels(p);
    }
    if (gridId && run.gridStd) writeStandardGridRow(run, receiver, *gridId);
    if (computed && detailed)
        detailed->writeRows(*run.gridDtl, *gridId, receiver.values[kRunMetric]);
    receiver.done = true;
}

bool receiverTilesApply(RunState& run) {
    const ReceiverEngine& engine = run.receiverEngine();
    const AmbientState& a = engine.ambient;
    // Detailed rows, audibility and a threshold from the ambient map keep per-receiver
    // state outside the receiver's pass.
    return !engine.detailed && a.metric.audibilityMode == kAudibilityNone &&
           !(a.timeAbove.ambientMapSwitch == 0 && a.map.read);
}

void tileNoise(RunState& run, std::span<Receiver> receivers,
               std::span<ComputeOperation> operations) {
    Tile tile;
    tile.passes.reserve(receivers.size());
    std::vector<Point3> points;
    for (Receiver& receiver : receivers) {
        ReceiverPass& p = tile.passes.emplace_back(makePass(run, receiver));
        if (!startReceiver(p, operations)) continue;
        // The receiver start may have made the time-audible metric a maximum.
        p.runMetricMaxWeight = runMetricMaxWeight(p);
        tile.computed.push_back(tile.passes.size() - 1);
        points.push_back(p.receiver.point);
    }
    if (!tile.computed.empty()) {
        const ReceiverPass& first = tile.passes[tile.computed.front()];
        tile.wanted = tileWanted(first);
        tile.settings = {first.lookup.levelOffset, first.adjust.noGround, first.geometry.sorModel,
                         first.lookup.temperatureF, first.lookup.groundType};
        tile.points.emplace(points);
        tile.sums.emplace(points.size());
        // Every operation's terms feed the same slots, whatever its weights.
        tile.slots = tileFeeds(first, OperationPath{}, tile.wanted).slotsFed();
        tile.timeAbove.reserve(points.size());
    }
    for (ComputeOperation& op : operations) {
        if (tile.computed.empty()) break;
        if (!op.fullPath || !(op.npdBlock || op.heloNoise)) continue;
        for (const std::size_t k : tile.computed) startOperation(tile.passes[k], op);
        const ReceiverPass& first = tile.passes[tile.computed.front()];
        const bool terms = tile.wanted.any() && !usesMultiConfig(first, op);
        const TileFeeds feeds = tileFeeds(first, *op.fullPath, tile.wanted);
        for (SegmentState& segment : op.fullPath->segments)
            tileSegment(tile, op, segment, terms, feeds);
    }
    tile.stopSumming();
    for (const std::size_t k : tile.computed) convertToDecibels(tile.passes[k]);
    for (Receiver& receiver : receivers) receiver.done = true;
}

// The contour cells' segment steps, over the receiver pass of this file.
struct SegmentTerms::Impl {
    ReceiverPass pass;
    std::optional<SegmentPass> segment;
    std::optional<ReceiverAudibility> audibility;
};

SegmentTerms::SegmentTerms(RunState& run, Receiver& receiver)
    : impl_(std::make_unique<Impl>(Impl{makePass(run, receiver), std::nullopt, std::nullopt})) {}

SegmentTerms::~SegmentTerms() = default;

void SegmentTerms::setGroundElevation(double elevation) {
    ReceiverPass& p = impl_->pass;
    p.receiver.groundElevation = elevation;
    const auto& h = p.run.header();
    p.lookup.levelOffset = impedanceAdjustment(elevation, {h.aprt_press, h.aprt_temp, h.aprt_elev});
}

bool SegmentTerms::place(ComputeOperation& operation, SegmentState& segment) {
    // The contour terms read no path values; a compact path has none of them.
    static const OperationPath kNoPathValues;
    const OperationPath& path = operation.fullPath ? *operation.fullPath : kNoPathValues;
    SegmentPass& s = impl_->segment.emplace(operation, path, segment);
    startOperation(impl_->pass, operation);
    placeSegment(impl_->pass, s);
    if (!withinCutoff(impl_->pass, s)) return false;
    applyHelicopterData(impl_->pass, s);
    return true;
}

double SegmentTerms::exposure(const ContourWeighting& w, double runupDuration) {
    return exposureTerm(impl_->pass, *impl_->segment, w.exposureFamily, w.maximumFamily,
                        w.adjustmentLetter, runupDuration);
}

double SegmentTerms::maximum(const ContourWeighting& w) {
    return maximumTerm(impl_->pass, *impl_->segment, w.maximumFamily, w.adjustmentLetter);
}

SegmentTerms::TimeAboveInputs SegmentTerms::timeAboveInputs(const ContourWeighting& w,
                                                            double runupDuration) {
    const TimeAboveTerms t = timeAboveTermsOf(impl_->pass, *impl_->segment, w.exposureFamily,
                                              w.maximumFamily, w.adjustmentLetter, runupDuration);
    return {t.maximumLevel, t.energy};
}

void SegmentTerms::startAudibility() {
    ReceiverPass& p = impl_->pass;
    if (p.engine.ambient.metric.audibilityMode == kAudibilityNone) return;
    impl_->audibility.emplace(audibilityRun(p, nullptr));
    p.audibility = &*impl_->audibility;
}

void SegmentTerms::addAudibleTime() { audibilityCalculation(impl_->pass, *impl_->segment); }

double SegmentTerms::audiblePercent() const {
    const ReceiverPass& p = impl_->pass;
    return p.audibility ? p.audibility->contourPercent(p.receiver.point) : 0.0;
}

double doseAboveThreshold(RunState& run, const Point3& receiver, double level, double periodLevel) {
    ReceiverEngine& engine = run.receiverEngine();
    AmbientState& a = engine.ambient;
    double threshold = a.timeAbove.doseThreshold;
    if (threshold == kThresholdFromGrid) {
        const AmbientRun ambient = AmbientRun::fromHeader(run.header(), run.caseFolder, false);
        threshold = ambientLevelFromGrid(receiver, ambient, a, false) + engine.parameters.delta_amb;
    }
    threshold = std::clamp(threshold, 0.0, 150.0);
    double v = level - threshold;
    // A period of no hours gives no average (and no infinite dose).
    if (a.timeAbove.periodHours > 0)
        v = v - 10 * std::log10(a.timeAbove.periodHours * 3600.0) + periodLevel;
    return v < 0 ? 0 : v;
}

const HydroGrid* runHydroGrid(RunState& run) {
    const RunExcessAttenuation* models = modelsFor(run);
    return models && models->ground ? models->ground->hydroGrid() : nullptr;
}

}  // namespace apx::compute
