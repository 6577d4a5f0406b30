#pragma once
// How a distributed case's receivers are cut into cells: at most kPointsPerCell of each kind
// per cell, cell j holding the j-th run of them. The run servers cut them the same way.
#include <algorithm>

namespace apx::run {

inline constexpr int kPointsPerCell = 3000;

// Cells for `points` receivers.
inline int CellsFor(long long points) {
    if (points <= 0) return 0;
    return static_cast<int>(std::min<long long>((points + kPointsPerCell - 1) / kPointsPerCell, 0x7fffffff));
}

// The receivers of cell `cell` among `points`: the first and how many.
struct CellShare {
    long long first = 0;
    long long count = 0;
};
inline CellShare CellPoints(long long points, int cell) {
    const long long first = static_cast<long long>(cell) * kPointsPerCell;
    if (cell < 0 || first >= points) return {first, 0};
    return {first, std::min<long long>(kPointsPerCell, points - first)};
}

}  // namespace apx::run
