#pragma once
// The recursive refinement of a contour grid: every top cell is computed at nine points
// and split into quadrants, down to the level limit, where straight-line interpolation
// does not represent its values. Points shared by neighbouring cells are computed once:
// each is kept in a point cache at its position on the top cell's index grid.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "contour_cells.h"
#include "engines/common/replaced_file.h"

namespace apx::compute {

// The open files of one contour grid: one grid file and one refinement file per value
// group (one group in the standard run, three in the contour-only run). A write that fails
// is kept in the file (ReplacedFile::failed) until the driver looks.
struct ContourFiles {
    std::vector<engines::ReplacedFile> grid;
    std::vector<engines::ReplacedFile> refinement;
};

// Segment flags packed to one bit per segment, as the caches keep them.
std::vector<uint8_t> packSegmentFlags(const SegmentFlags& flags);
void unpackSegmentFlags(const std::vector<uint8_t>& packed, SegmentFlags& flags);

// A cache entry: single-precision values and packed flags.
template <int V, int F>
struct PointCacheEntryOf {
    bool done = false;
    float x = 0, y = 0;
    std::array<float, V> values{};
    std::array<std::vector<uint8_t>, F> packed;
};

// rows x columns entries addressed [a][b]. Only the entries of points obtained are held:
// at the deepest refinement a top cell's index grid has some 16 million positions, of
// which a cell computes few.
template <int V, int F>
class PointCacheOf {
public:
    using Entry = PointCacheEntryOf<V, F>;
    PointCacheOf(int rows, int columns) : rows_(rows), columns_(columns) {}
    Entry& at(int a, int b) { return entries_[key(a, b)]; }
    const Entry& get(int a, int b) const {
        static const Entry kEmpty{};
        const auto found = entries_.find(key(a, b));
        return found == entries_.end() ? kEmpty : found->second;
    }
    void set(int a, int b, const Entry& entry) {
        if (entry.done)
            at(a, b) = entry;
        else
            entries_.erase(key(a, b));
    }

private:
    int64_t key(int a, int b) const {
        if (a < 0 || a >= rows_ || b < 0 || b >= columns_)
            throw std::out_of_range("point cache position outside the grid");
        return int64_t{a} * columns_ + b;
    }

    int rows_, columns_;
    std::unordered_map<int64_t, Entry> entries_;
};
using PointCache = PointCacheOf<1, 1>;
using ContourOnlyCache = PointCacheOf<9, 3>;

// What the cells of one contour grid share.
struct RefinementGrid {
    ContourComputation computation;
    ContourFiles files;
    int indexCount = 5;                         // K, index positions along a top-cell edge
    int levelLimit = 4;                         // rs_refine
    float tolerance = 0;                        // rs_toler
    const std::vector<float>* lower = nullptr;  // standard run: thresholds by level
    const std::vector<float>* upper = nullptr;
    int cellsPerSide = 1;  // N
    float dx = 0, dy = 0;  // top-cell width and height, ft
    double c = 1, s = 0, c90 = 0, s90 = 1;
    int16_t cellNumber = 0;
    int deepestLevel = 4;  // the deepest sub-cell level made
};

// The index position (a, b) of a point of the top cell whose top-left corner is (xc, yc).
std::array<int32_t, 2> refinementIndex(const RefinementGrid& grid, float xc, float yc, float x,
                                       float y);

// The top-cell points (0 to 8) whose flags a new point takes: the nearest by truncated
// distance, and with it every other point as near, up to four (lowest index first).
std::vector<std::size_t> nearestTopPoints(const std::array<Point3, 9>& top, const Point3& point);

// Column order of the nine points of a cell, and the order of a sub-cell's five new points.
inline constexpr std::array<int, 9> kColumnOrder = {6, 3, 0, 7, 4, 1, 8, 5, 2};
inline constexpr std::array<int, 5> kNewPointOrder = {3, 7, 4, 1, 5};

// The refinement tests: true when the cell is to be split.
bool standardCellSplits(const std::array<double, 9>& values, float lower, float upper,
                        float tolerance);
// Values 0 to 2 of the nine points. A triple with some values of 0 or less and others
// above splits (the level ratio is unbounded there); one with none above 0 never does.
bool periodCellSplits(const std::array<std::array<double, 3>, 9>& values, float tolerance);

// Computes, writes and refines one top cell of the standard run.
void refineContourCell(RefinementGrid& grid, PointCache& leftEdge, PointCache& topEdge, float xc,
                       float yc, int16_t column, int16_t row);
// The same in the contour-only run.
void refineContourOnlyCell(RefinementGrid& grid, ContourOnlyCache& leftEdge,
                           ContourOnlyCache& topEdge, float xc, float yc, int16_t column,
                           int16_t row);

}  // namespace apx::compute
