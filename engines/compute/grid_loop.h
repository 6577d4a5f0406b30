#pragma once
// The receivers of a run: the grid records in file order (contour, detailed, fixed and
// standard grids, and the parameters of the point sets), then the population, location
// and screening points.
#include <functional>

#include "run_state.h"

namespace apx::compute {

void computeGrids(RunState& run);
void computePointSets(RunState& run);

// The fixed grid's file: for each point, rows along i and points along j within a row,
// x and y (float32, feet) and the receiver's value (float64), little-endian. `pointValue`
// computes a receiver inside the boundary.
using FixedPointValue = std::function<double(RunState&, float x, float y)>;
void computeFixedGrid(RunState& run, const engines::PthGrid& grid,
                      const FixedPointValue& pointValue);

}  // namespace apx::compute
