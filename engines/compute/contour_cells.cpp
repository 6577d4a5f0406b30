/*
 * Computes the contour quantities at refinement cell points. For a standard run, ContourPass sums
 * one metric over every operation's full path; for a contour-only run, PeriodPass sums exposure,
 * time above and maxima per period over airplane operations. standardPoint and periodPoint place
 * the point on the terrain, take the time-above threshold, run the pass and convert its sums. At a
 * top-cell point, which has no working flags, they also mark the segments that matter for its
 * sub-cell points. Segments are addressed by the running index numberSegments gives, so it must
 * run before any point is computed.
 */
#include "contour_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "ambient_level.h"
#include "engines/common/exit_codes.h"
#include "engines/common/replaced_file.h"
#include "exit_code.h"
#include "geometry.h"
#include "ground_effect.h"
#include "npd_blocks.h"
#include "receiver_noise.h"
#include "run_phases.h"
#include "run_setup.h"
#include "terrain_source.h"

namespace apx::compute {

namespace code = engines::compute_exit;

namespace {

// kWeightingP is recognised below by its address, so weighting references must point at these
// objects and never at copies.
constexpr ContourWeighting kWeightingA{kFamilySel, kFamilyLamax, 'A'};
constexpr ContourWeighting kWeightingP{kFamilyEpnl, kFamilyPnltm, 'A'};
constexpr ContourWeighting kWeightingC{kFamilyCSel, kFamilyCLmax, 'C'};
constexpr int kMostMarkedMaxima = 500;
// The level the cells add back to a dose taken over a period, whatever the run metric's
// own normaliser (a receiver adds that normaliser).
constexpr double kCellDosePeriodLevel = 46.35;

// The run metric's own code and the codes beyond the catalogue are A-weighted.
const ContourWeighting& weightingOfCode(int c) {
    const MetricDefinition* m = findMetricDefinition(c);
    const char weighting = m ? m->weighting : 'A';
    return weighting == 'C' ? kWeightingC : weighting == 'P' ? kWeightingP : kWeightingA;
}

// The contour-only weighting of the run settings: 4 'C', 1 'P', else 'A'.
const ContourWeighting& periodWeighting(const RunState& run) {
    const int w = run.setup.settings.contour.weightingCode;
    return w == 4 ? kWeightingC : w == 1 ? kWeightingP : kWeightingA;
}

bool hasCounts(const std::array<float, 3>& counts) {
    return std::any_of(counts.begin(), counts.end(), [](float c) { return c != 0; });
}

// A top-cell point outside the ground file's hydro grid ends the run. The note goes into
// the case folder: the ground file's own folder comes from the input file.
void checkHydroExtent(RunState& run, const Point3& p) {
    if (run.setup.settings.groundType != 'F') return;
    const HydroGrid* hydro = runHydroGrid(run);
    if (!hydro) return;
    // The west and south edges count as inside, the east edge as outside and the north edge as
    // inside, so a point exactly at x == east ends the run.
    if (p.x >= hydro->west && p.x < hydro->east && p.y >= hydro->south && p.y <= hydro->north)
        return;
    char line[160];
    std::snprintf(line, sizeof line,
                  " Receiver coordinates outside of hydro file. X-coord: %f ft. Y:coord %f ft.\n",
                  static_cast<double>(p.x), static_cast<double>(p.y));
    // The note is written before the exit so it is in place when the run stops; any earlier note
    // is replaced.
    engines::replaceFile(run.caseFolder, "hydroinfo.err", line, platform::NameCase::Any);
    exitWithCode(code::kOutsideHydro);
}

// Sets z to the ground elevation; false when the terrain plane has no vertical normal.
bool placeOnTerrain(const ContourComputation& g, Point3& p, SegmentTerms& terms, bool full) {
    const RunState& run = *g.run;
    // Only the first operation's terrain flag is consulted; without terrain the point keeps its z
    // and counts as placed.
    if (g.operations.empty() || !g.operations.front().terrain || !run.terrain) return true;
    const double ground =
        full ? run.terrain->contourReceiverElevation(p.x, p.y) : run.terrain->elevationAt(p.x, p.y);
    p.z = static_cast<float>(ground);
    terms.setGroundElevation(ground);
    return run.terrain->groundPlane().normal[2] != 0;
}

// The time-above threshold at the point, relative to the ambient map where the grid says so.
float thresholdAt(RunState& run, const Point3& p) {
    AmbientState& a = run.receiverEngine().ambient;
    // The map's level overwrites the shared threshold at every point, so the value returned is
    // this point's; otherwise the fixed threshold comes back unchanged.
    if (a.timeAbove.ambientMapSwitch == 0 && a.map.read)
        a.timeAbove.threshold = static_cast<float>(ambientLevelFromMap(p, a));
    return a.timeAbove.threshold;
}

// Only a threshold taken from the ambient map marks a point outside it: a fixed threshold
// of 99 dB is a threshold like any other.
void requireInsideAmbientMap(RunState& run, float threshold) {
    const TimeAboveSetup& t = run.receiverEngine().ambient.timeAbove;
    if (t.ambientMapSwitch == 0 && threshold == static_cast<float>(kOutsideAmbientMap))
        exitWithCode(code::kRelativeThreshold);
}

// Marks every segment near the point that `keep` leaves unmarked.
template <class Keep, class Mark>
void markNearSegments(const ContourComputation& g, const Point3& p, Keep keep, Mark mark) {
    for (std::size_t i = 0; i < g.operations.size(); ++i) {
        const auto segments = g.operations[i].segments();
        for (std::size_t j = 0; j < segments.size(); ++j) {
            const auto index = static_cast<std::size_t>(g.firstSegment[i]) + j;
            if (!keep(index) && isSegmentNear(segments[j], p, g.refinementRadius)) mark(index);
        }
    }
}

// One standard cell point's pass over the operations.
struct ContourPass {
    ContourComputation& g;
    CellPoint& cell;
    Receiver receiver;
    SegmentTerms terms;
    int c;
    const ContourWeighting& weighting;
    bool noFamily;         // family code 18: the weights of code c
    double maximumWeight;  // the run metric's weight at its period index
    float threshold = 0;
    // Each segment's contribution by running index, 0 for segments not evaluated; only a top-cell
    // point's contributions are used, for marking.
    std::vector<double> contributions;

    ContourPass(ContourComputation& grid, CellPoint& point)
        : g(grid),
          cell(point),
          receiver{},
          terms(*grid.run, receiver),
          c(grid.metricCode),
          weighting(weightingOfCode(grid.metricCode)),
          noFamily(grid.run->receiverEngine().selection.familyCode == kNoRunMetricFamily),
          maximumWeight(1),
          contributions(static_cast<std::size_t>(grid.segmentCount), 0.0) {
        initReceiver(receiver, point.point.x, point.point.y, 0);
        const auto& w = grid.run->header().metric_weight;
        // This is the run metric's weight at the period runMetricPeriodIndex picks; it scales the
        // maxima when the run metric has a family.
        maximumWeight = w[static_cast<std::size_t>(
            runMetricPeriodIndex(grid.run->receiverEngine().selection, w))];
    }

    double& value() { return cell.values[0]; }

    double operationWeight(const OperationPath& path) const {
        // Without a family this is the path's weight for code c itself, read through at();
        // otherwise it is the path's run-metric weight.
        return noFamily ? path.weights.at(static_cast<std::size_t>(c)) : path.runMetricWeight;
    }

    // Adds the segment's share to the value; returns its contribution.
    double segment(const ComputeOperation& op, const OperationPath& path,
                   const SegmentState& segment, double& minutes) {
        if (isMetricKind(c, MetricKind::Exposure)) {
            const double e = terms.exposure(weighting, path.runupDuration) * operationWeight(path);
            value() += e;
            return e;
        }
        if (isMetricKind(c, MetricKind::Maximum)) {
            const double m = terms.maximum(weighting);
            // Without a family, an operation whose three counts are all 0 sets no maximum.
            if (noFamily && !hasCounts(path.counts)) return 0;
            const double v = noFamily ? m : maximumWeight * m;
            // Only a new maximum is recorded as a contribution: with a weight of 1, levels 70, 80
            // and 75 in segment order give contributions 70, 80 and 0, which is what markLargest
            // ranks.
            if (v <= value()) return 0;
            value() = v;
            return v;
        }
        if (isMetricKind(c, MetricKind::TimeAbove)) {
            const auto in = terms.timeAboveInputs(weighting, path.runupDuration);
            double e = in.energy * operationWeight(path);
            // The perceived-noise levels refer to 10 s.
            if (&weighting == &kWeightingP) e *= 10 * segment.fraction;
            // Each segment's time above is worked out from its own energy and level and added in
            // minutes.
            const double t =
                timeAbove(op.typeCode, e, in.maximumLevel, threshold, path.runupDuration) / 60;
            minutes += t;
            return t;
        }
        if (c == kTimeAudibleFamily) {
            // The A-weighted maximum is taken for the audibility it records; its contribution
            // never reaches the value, which convert replaces with the audible percent.
            const double m = terms.maximum(kWeightingA);
            terms.addAudibleTime();
            return m;
        }
        return 0;
    }

    void operations(const SegmentFlags* working) {
        for (std::size_t i = 0; i < g.operations.size(); ++i) {
            ComputeOperation& op = g.operations[i];
            // Operations without a full path, or with neither npdBlock nor heloNoise, are passed
            // over.
            if (!op.fullPath || !(op.npdBlock || op.heloNoise)) continue;
            // A top-cell point, or an operation flagged for full evaluation, evaluates every
            // segment; otherwise only the segments its working flags set are evaluated.
            const bool all = !working || op.fullEvaluation != 0;
            double minutes = 0;
            auto& segments = op.fullPath->segments;
            for (std::size_t j = 0; j < segments.size(); ++j) {
                const auto index = static_cast<std::size_t>(g.firstSegment[i]) + j;
                if (!all && !(*working)[index]) continue;
                if (terms.place(op, segments[j]))
                    contributions[index] = segment(op, *op.fullPath, segments[j], minutes);
            }
            value() += minutes;
        }
    }

    void convert() {
        const RunSetup& setup = g.run->setup;
        const auto& normalisers = setup.settings.metricTimeConstants;
        double& v = value();
        if (isMetricKind(c, MetricKind::TimeAbove)) {
            requireInsideAmbientMap(*g.run, threshold);
            const TimeAboveSetup& t = g.run->receiverEngine().ambient.timeAbove;
            // The minutes are capped at the period limit, then made a percentage of it: 90 minutes
            // against a 60-minute limit become 60, then 100 when periodHours is above 0.
            v = std::min(v, static_cast<double>(t.periodLimitMinutes));
            if (t.periodHours > 0) v = v / t.periodLimitMinutes * 100;
        } else if (c == kTimeAudibleFamily) {
            v = terms.audiblePercent();
        } else {
            // Without a run-metric family the metric's own normaliser (none for code 18).
            const int normaliser = noFamily && c < kMetricSlots ? c : kRunMetric;
            // A sum of 0 or less is taken as 1, which is 0 dB before the normaliser; a sum of 1e6
            // gives 60 minus the normaliser.
            v = 10 * std::log10(v <= 0 ? 1.0 : v) -
                normalisers[static_cast<std::size_t>(normaliser)];
            applyDose();
        }
    }

    void applyDose() {
        const AmbientState& a = g.run->receiverEngine().ambient;
        // The dose applies only for code 1, with a dose set and without research ground.
        if (!a.dose || g.run->researchGround || c != 1) return;
        value() = doseAboveThreshold(*g.run, receiver.point, value(), kCellDosePeriodLevel);
    }

    void markSegments(double total) {
        SegmentFlags& flags = cell.flags[0];
        flags.assign(static_cast<std::size_t>(g.segmentCount), 0);
        const Point3& p = cell.point;
        const auto isSet = [&](std::size_t k) { return flags[k] != 0; };
        const auto set = [&](std::size_t k) { flags[k] = 1; };
        // Maximum metrics mark every near segment and up to the 500 largest contributions.
        if (isMetricKind(c, MetricKind::Maximum)) {
            markNearSegments(
                g, p, [](std::size_t) { return false; }, set);
            markLargest(contributions, std::min(kMostMarkedMaxima, g.segmentCount), flags);
        } else if (g.operations.size() == 1 || c == kTimeAudibleFamily || g.segmentCount == 1) {
            std::fill(flags.begin(), flags.end(), 1);
        } else {
            // Marking by contribution comes first; near segments it left out are added after.
            markByContribution(contributions, total, flags);
            markNearSegments(g, p, isSet, set);
        }
    }
};

// The time-audible metric is computed through the A-weighted maximum's audibility steps,
// as at any receiver: without research ground its family becomes the maximum's for good.
void startTimeAudible(RunState& run, SegmentTerms& terms) {
    ReceiverEngine& engine = run.receiverEngine();
    // The switch to family 9 and do100Percent stays for every later point, so it happens at most
    // once, while the audibility start is repeated at each point.
    if (!run.researchGround && engine.selection.familyCode == kTimeAudibleFamily) {
        engine.selection.familyCode = 9;
        engine.do100Percent = true;
    }
    terms.startAudibility();
}

// Outside every boundary polygon: value 0 and nothing evaluated.
template <class Point>
void finishOutside(ContourComputation& g, Point& point) {
    point.values.fill(0);
    // Every flag array is sized to the case's segments and zeroed, so the point marks no segment.
    for (auto& f : point.flags) f.assign(static_cast<std::size_t>(g.segmentCount), 0);
    point.done = true;
    ++g.outsidePoints;
}

// A top-cell point (full) is checked against the hydro grid first; the point and the
// pass's receiver then stand on the terrain. False when the terrain plane is vertical.
template <class Pass>
bool placePass(ContourComputation& g, Point3& p, Pass& pass, bool full) {
    if (full) checkHydroExtent(*g.run, p);
    const bool placed = placeOnTerrain(g, p, pass.terms, full);
    pass.receiver.point = p;
    return placed;
}

void standardPoint(ContourComputation& g, CellPoint& point, const SegmentFlags* working) {
    const bool full = working == nullptr;
    // A grid that touches no boundary finishes every point as outside; top-cell points are never
    // tested against the polygon.
    if (!g.touchesBoundary || (!full && outsideBoundary(*g.run, point.point.x, point.point.y)))
        return finishOutside(g, point);
    ++g.computedPoints;
    point.values.fill(0);
    ContourPass pass(g, point);
    const bool placed = placePass(g, point.point, pass, full);
    if (placed) {
        pass.threshold = thresholdAt(*g.run, point.point);
        if (pass.c == kTimeAudibleFamily) startTimeAudible(*g.run, pass.terms);
        pass.operations(working);
        // The raw sum is taken before convert turns it into a level, minutes or percent, because
        // marking compares contributions against it.
        const double total = point.values[0];
        pass.convert();
        if (full) pass.markSegments(total);
    } else if (full) {
        point.flags[0].assign(static_cast<std::size_t>(g.segmentCount), 0);
    }
    point.done = true;
}

// One contour-only cell point's pass over the airplane operations.
struct PeriodPass {
    ContourComputation& g;
    PeriodCellPoint& cell;
    Receiver receiver;
    SegmentTerms terms;
    const ContourWeighting& weighting;
    float threshold = 0;
    std::array<std::vector<double>, 3> contributions;

    PeriodPass(ContourComputation& grid, PeriodCellPoint& point)
        : g(grid),
          cell(point),
          receiver{},
          terms(*grid.run, receiver),
          weighting(periodWeighting(*grid.run)) {
        initReceiver(receiver, point.point.x, point.point.y, 0);
        for (auto& c : contributions) c.assign(static_cast<std::size_t>(grid.segmentCount), 0.0);
    }

    struct OperationSums {
        std::array<double, 3> energy{};
        // The maximum level starts below any real level, so the first segment's maximum replaces
        // it.
        double maximumLevel = -1e300;
    };

    void segment(const ContourPath& path, std::size_t index,
                 const std::array<SegmentFlags, 3>* working, OperationSums& sums) {
        const double e = terms.exposure(weighting, path.runupDuration);
        for (std::size_t p = 0; p < 3; ++p) {
            // With working flags, only the periods flagged for this segment take its exposure; the
            // maxima and time-above sums below take every placed segment.
            if (working && !(*working)[p][index]) continue;
            contributions[p][index] = e * path.counts[p];
            cell.values[p] += contributions[p][index];
        }
        const double m = terms.maximum(weighting);
        for (std::size_t p = 0; p < 3; ++p)
            if (path.counts[p] != 0) cell.values[6 + p] = std::max(cell.values[6 + p], m);
        const auto in = terms.timeAboveInputs(weighting, path.runupDuration);
        // kWeightingP energy is scaled by 10 here, without the segment fraction the standard pass
        // applies.
        const double energy = &weighting == &kWeightingP ? in.energy * 10 : in.energy;
        for (std::size_t p = 0; p < 3; ++p) sums.energy[p] += energy * path.counts[p];
        sums.maximumLevel = std::max(sums.maximumLevel, in.maximumLevel);
    }

    void operations(const std::array<SegmentFlags, 3>* working) {
        for (std::size_t i = 0; i < g.operations.size(); ++i) {
            ComputeOperation& op = g.operations[i];
            // Only operations with a compact path and an npdBlock, and without heloNoise, are
            // evaluated.
            if (!op.compactPath || !op.npdBlock || op.heloNoise) continue;
            const ContourPath& path = *op.compactPath;
            OperationSums sums;
            auto& segments = op.compactPath->segments;
            for (std::size_t j = 0; j < segments.size(); ++j) {
                const auto index = static_cast<std::size_t>(g.firstSegment[i]) + j;
                if (working && !(*working)[0][index] && !(*working)[1][index] &&
                    !(*working)[2][index])
                    continue;
                if (terms.place(op, segments[j])) segment(path, index, working, sums);
            }
            // Time above is worked out once per operation from its summed energy and loudest
            // level, unlike the standard pass, which works it out per segment.
            for (std::size_t p = 0; p < 3; ++p)
                cell.values[3 + p] += timeAbove(op.typeCode, sums.energy[p], sums.maximumLevel,
                                                threshold, path.runupDuration) /
                                      60;
        }
    }

    void convert() {
        const TimeAboveSetup& t = g.run->receiverEngine().ambient.timeAbove;
        for (std::size_t p = 3; p < 6; ++p) {
            // Each time-above value becomes a percentage of the period, worked in single
            // precision: 30 minutes with periodHours 15 give 30 / 900 * 100, about 3.33.
            if (t.periodHours > 0)
                cell.values[p] =
                    static_cast<float>(cell.values[p]) / (t.periodHours * 60.0f) * 100.0f;
            if (threshold == -99) cell.values[p] = -99;
        }
    }

    void markSegments() {
        const auto n = static_cast<std::size_t>(g.segmentCount);
        for (auto& f : cell.flags) f.assign(n, 0);
        // One operation or one segment marks every segment in all three arrays.
        if (g.operations.size() == 1 || n == 1) {
            for (auto& f : cell.flags) std::fill(f.begin(), f.end(), 1);
            return;
        }
        for (std::size_t p = 0; p < 3; ++p)
            if (cell.values[p] > 0)
                markByContribution(contributions[p], cell.values[p], cell.flags[p]);
        const auto inAll = [&](std::size_t k) {
            return cell.flags[0][k] && cell.flags[1][k] && cell.flags[2][k];
        };
        const auto setAll = [&](std::size_t k) {
            for (auto& f : cell.flags) f[k] = 1;
        };
        // A near segment not already set in all three arrays is then set in all three.
        markNearSegments(g, cell.point, inAll, setAll);
    }
};

void periodPoint(ContourComputation& g, PeriodCellPoint& point,
                 const std::array<SegmentFlags, 3>* working) {
    const bool full = working == nullptr;
    // Contour-only points are never tested against the boundary polygon.
    ++g.computedPoints;
    point.values.fill(0);
    PeriodPass pass(g, point);
    const bool placed = placePass(g, point.point, pass, full);
    pass.threshold = thresholdAt(*g.run, point.point);
    // The threshold is checked even for an unplaced point, so a point outside the ambient map ends
    // the run before any operation is evaluated.
    requireInsideAmbientMap(*g.run, pass.threshold);
    if (placed) {
        pass.operations(working);
        pass.convert();
    }
    // An unplaced top-cell point still marks segments, but with zero sums only near segments get
    // set, or all of them when there is one operation or one segment.
    if (full) pass.markSegments();
    point.done = true;
}

}  // namespace

void ContourComputation::numberSegments(int caseSegments) {
    firstSegment.assign(operations.size(), 0);
    int numbered = 0;
    for (std::size_t i = 0; i < operations.size(); ++i) {
        firstSegment[i] = numbered;
        numbered += static_cast<int>(operations[i].segments().size());
    }
    // Operations of 3 and 5 segments get first indices 0 and 3; with a case total of 10 the count
    // is 10, so the flags also cover segments the cells never number.
    segmentCount = std::max(numbered, caseSegments);
}

int contourMetricCode(int metricCode, int familyCode) {
    return metricCode == kRunMetric ? familyCode : metricCode;
}

void cellPointNoiseFull(ContourComputation& grid, CellPoint& point) {
    standardPoint(grid, point, nullptr);
}

void cellPointNoiseMasked(ContourComputation& grid, CellPoint& point, const SegmentFlags& working) {
    standardPoint(grid, point, &working);
}

void cellPointPeriodsFull(ContourComputation& grid, PeriodCellPoint& point) {
    periodPoint(grid, point, nullptr);
}

void cellPointPeriodsMasked(ContourComputation& grid, PeriodCellPoint& point,
                            const std::array<SegmentFlags, 3>& working) {
    periodPoint(grid, point, &working);
}

void markByContribution(std::span<const double> contributions, double total,
                        std::span<int32_t> flags) {
    // Nothing is marked for an empty list or for a total that is not positive, NaN included.
    if (contributions.empty() || !(total > 0)) return;
    const double a = total / static_cast<double>(contributions.size());
    const auto classOf = [a](double c) { return c > a ? 0 : c > a / 2 ? 1 : c > a / 4 ? 2 : 3; };
    std::array<double, 4> sums{};
    for (const double c : contributions) sums[static_cast<std::size_t>(classOf(c))] += c;
    // For contributions 9.8, 0.1 and 0.1 with total 10, a is 3.33 and the classes are 0, 3 and 3;
    // the first share is 0.98, so only the first segment is marked.
    int marked = 0;
    double share = sums[0];
    while (marked < 3 && share / total < 0.97) share += sums[static_cast<std::size_t>(++marked)];
    for (std::size_t k = 0; k < contributions.size(); ++k)
        if (classOf(contributions[k]) <= marked) flags[k] = 1;
}

void markLargest(std::span<const double> contributions, int count, std::span<int32_t> flags) {
    std::vector<std::size_t> order(contributions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Contributions 5, 0, 5 and 3 sort to indices 0, 2, 3 and 1, so a count of 2 marks segments 0
    // and 2.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return contributions[x] > contributions[y];
    });
    for (int n = 0; n < count && n < static_cast<int>(order.size()); ++n) {
        const std::size_t k = order[static_cast<std::size_t>(n)];
        if (contributions[k] > 0) flags[k] = 1;
    }
}

}  // namespace apx::compute
