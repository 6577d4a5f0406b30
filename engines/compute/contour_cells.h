#pragma once
// The receiver computations of the contour refinement: at each cell point only the
// contour quantity (standard run) or the nine period values (contour-only run). A top-cell
// point evaluates every segment and marks the segments that matter there; a sub-cell point
// evaluates only the segments its working flags name.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "operation_types.h"
#include "run_state.h"

namespace apx::compute {

// One entry per segment of the case: 1 when the segment matters at a point.
using SegmentFlags = std::vector<int32_t>;

// A cell point with `V` values and `F` segment-flag arrays (none at sub-cell points).
template <int V, int F>
struct CellPointOf {
    Point3 point;
    bool done = false;
    std::array<double, V> values{};
    int32_t a = 0, b = 0;  // refinement index within the top cell
    std::array<SegmentFlags, F> flags;
};
// Standard run: the contour metric's value.
using CellPoint = CellPointOf<1, 1>;
// Contour-only run: day, evening and night exposure sums (0-2), time above (3-5), maxima
// (6-8).
using PeriodCellPoint = CellPointOf<9, 3>;

// What every point of one contour grid shares.
struct ContourComputation {
    RunState* run = nullptr;
    std::span<ComputeOperation> operations;
    // The metric code the cells compute (13 already replaced by the run metric's family).
    int metricCode = 13;
    float refinementRadius = 0;  // ft
    bool touchesBoundary = true;
    int segmentCount = 0;
    std::vector<int> firstSegment;  // per operation, its first segment's running index
    long computedPoints = 0;
    long outsidePoints = 0;

    // Numbers the operations' segments and sizes the flags by the case's segment total,
    // which counts the segments of operations the cells pass over too.
    void numberSegments(int caseSegments);
};

// The contour metric code c of a metric code (13 becomes the run metric's family).
int contourMetricCode(int metricCode, int familyCode);

void cellPointNoiseFull(ContourComputation& grid, CellPoint& point);
void cellPointNoiseMasked(ContourComputation& grid, CellPoint& point, const SegmentFlags& working);
void cellPointPeriodsFull(ContourComputation& grid, PeriodCellPoint& point);
void cellPointPeriodsMasked(ContourComputation& grid, PeriodCellPoint& point,
                            const std::array<SegmentFlags, 3>& working);

// The marking by contribution: with a = total / number of segments, the segments above a
// are marked, then the classes (a/2, a], (a/4, a/2] and the rest in turn while the marked
// share of the total is below 0.97.
void markByContribution(std::span<const double> contributions, double total,
                        std::span<int32_t> flags);
// The `count` largest contributions above 0 are marked; on equal contributions the earlier
// segment comes first.
void markLargest(std::span<const double> contributions, int count, std::span<int32_t> flags);

}  // namespace apx::compute
