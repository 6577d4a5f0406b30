#pragma once
// A contour grid: N x N top cells computed row by row through the recursive refinement,
// the grid and refinement files they fill, and the outside converter started afterwards.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engines/common/pth_records.h"
#include "grid_refinement.h"
#include "run_state.h"

namespace apx::compute {

// Every top cell is shorter than two nautical miles both ways.
struct ContourLayout {
    int cellsPerSide = 1;  // N
    float dx = 0, dy = 0;  // ft
};
ContourLayout contourLayout(float lengthI, float lengthJ);

// The top-left corner of top cell (column, row): the grid's four products and the row's
// offsets are single-precision values; the corner is rounded to single precision once.
std::array<float, 2> topCellCorner(const RefinementGrid& grid, float x0, float y0, int column,
                                   int row);

// A research ground file serves the grid when their angles (degrees) are at most 0.1
// degree apart.
bool groundFileAngleAgrees(float groundFileAngle, float gridAngle);

// The flag position of a run metric's name in the contour-metric table, compared without
// trailing blanks; empty for a name not in the table.
std::optional<int> contourMetricFlag(std::string_view metricId);

// The grid file header: 50 bytes in the standard run (with its leading 1), 46 in the
// contour-only run.
std::string contourGridHeader(const engines::PthGrid& grid, const engines::PthHeader& header,
                              const ContourLayout& layout, int refinementLevels, bool contourOnly);

// The converter of the program folder, given "100" and the case folder's metric.cfg; a
// converter that is missing, cannot start or fails is noted in the case folder's
// "convert_err.txt".
void startConverter(const RunState& run);

}  // namespace apx::compute
