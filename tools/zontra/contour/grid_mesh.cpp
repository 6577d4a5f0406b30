// A GRID with its SUBGs on one integer lattice at the finest spacing: every grid point is
// one vertex, leaf cells are split into triangles that take in the points finer
// neighbours put on their sides, so the surface has no gaps where refinements meet.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "tools/zontra/contour/mesh.h"

namespace apx::contour {

namespace {

// Limits nesting depth. PlaceLevels also rejects any depth at which the larger GRID point count,
// shifted left by the depth, would reach 2^31.
constexpr int kMaxDepth = 24;

// One grid placed on the lattice: the lattice coordinate of its point (0, 0), the lattice distance
// between neighbouring points, and its point counts. Level 0 is the GRID, level s + 1 is SUBG s.
struct Level {
    int64_t originI = 0, originJ = 0, step = 0;
    int32_t nx = 0, ny = 0;
    std::vector<int> childAt;  // per cell (ci * (ny - 1) + cj): the refining sub-grid, or -1
};

class LatticeBuilder {
public:
    explicit LatticeBuilder(const zrbgf::GridSet& grids) : grids_(grids), grid_(*grids.grid) {}

    // Order matters. PlaceLevels sets scale_ and levels_, which AddPoints uses. Every point of
    // every level must be in rows_ and columns_, and sorted by IndexLines, before any cell looks
    // for points a finer neighbour put on its sides. OrientTriangles then fixes the turning
    // direction, which a dx and dy of opposite sign would reverse.
    std::optional<Mesh> Build(std::string& error) {
        if (!PlaceLevels(error)) return std::nullopt;
        AddPoints();
        IndexLines();
        for (size_t g = 0; g < levels_.size(); ++g) AddLeafCells(levels_[g]);
        OrientTriangles(mesh_);
        return std::move(mesh_);
    }

private:
    // Each SUBG's parent is looked up by name among the grids listed before it, and a reused name
    // resolves to the latest such grid. Depth is the parent's depth plus one, and the deepest
    // level fixes the lattice scale. Example: one SUBG under the GRID and one under that SUBG give
    // depth 2 and scale 4, so GRID points are 4 lattice units apart, the first SUBG's 2 and the
    // second's 1.
    bool PlaceLevels(std::string& error) {
        std::vector<int> depth(grids_.subgrids.size() + 1, 0);
        std::unordered_map<std::string, int> latest{{grid_.name, 0}};
        std::vector<int> parentOf(grids_.subgrids.size() + 1, -1);
        int deepest = 0;
        for (size_t s = 0; s < grids_.subgrids.size(); ++s) {
            const auto& sub = grids_.subgrids[s];
            const auto found = latest.find(sub.parent);
            if (found == latest.end()) {
                error = "SUBG '" + sub.name + "' refines no earlier grid '" + sub.parent + "'";
                return false;
            }
            parentOf[s + 1] = found->second;
            depth[s + 1] = depth[static_cast<size_t>(found->second)] + 1;
            deepest = std::max(deepest, depth[s + 1]);
            latest[sub.name] = static_cast<int>(s + 1);
        }
        // Example: a GRID 1000 points wide allows depth up to 21, since 1000 << 21 stays below
        // 2^31 and 1000 << 22 does not.
        if (deepest > kMaxDepth || (static_cast<int64_t>(std::max(grid_.nx, grid_.ny)) << deepest) >= (int64_t{1} << 31)) {
            error = "the grid is refined too deeply for its size";
            return false;
        }
        scale_ = int64_t{1} << deepest;
        levels_.resize(grids_.subgrids.size() + 1);
        // The GRID's step is the full scale, so the step halves at each depth and reaches 1 at the
        // deepest sub-grid.
        levels_[0] = {0, 0, scale_, grid_.nx, grid_.ny, {}};
        levels_[0].childAt.assign(static_cast<size_t>(grid_.nx - 1) * static_cast<size_t>(grid_.ny - 1), -1);
        for (size_t s = 0; s < grids_.subgrids.size(); ++s) {
            const auto& sub = grids_.subgrids[s];
            Level& parent = levels_[static_cast<size_t>(parentOf[s + 1])];
            // The sub-grid refines the four cells around parent point (i, j).
            if (sub.i < 1 || sub.j < 1 || sub.i > parent.nx - 2 || sub.j > parent.ny - 2) {
                error = "SUBG '" + sub.name + "' lies outside its parent '" + sub.parent + "'";
                return false;
            }
            Level& level = levels_[s + 1];
            // The sub-grid's first point sits on parent point (i - 1, j - 1), and its spacing is
            // half the parent's. Example: a parent with origin 0 and step 4 and sub.i = 3 put the
            // sub-grid origin at lattice I = 8 with step 2.
            level = {parent.originI + (sub.i - 1) * parent.step, parent.originJ + (sub.j - 1) * parent.step,
                     parent.step / 2, sub.nx, sub.ny, {}};
            level.childAt.assign(static_cast<size_t>(sub.nx - 1) * static_cast<size_t>(sub.ny - 1), -1);
            for (int ci = sub.i - 1; ci <= sub.i; ++ci)
                for (int cj = sub.j - 1; cj <= sub.j; ++cj) {
                    int& child = parent.childAt[static_cast<size_t>(ci) * static_cast<size_t>(parent.ny - 1) +
                                                static_cast<size_t>(cj)];
                    // If two sub-grids claim the same parent cell, the earlier one keeps it in
                    // childAt.
                    if (child < 0) child = static_cast<int>(s + 1);
                }
        }
        return true;
    }

    static int64_t Key(int64_t I, int64_t J) { return (I << 32) | J; }

    // Returns -1 when no vertex was added at the position.
    int VertexAt(int64_t I, int64_t J) {
        const auto found = ids_.find(Key(I, J));
        return found == ids_.end() ? -1 : found->second;
    }

    // Divides by scale_ to get coarse-grid index units, multiplies by the cell sizes, then rotates
    // by grid_.rotation degrees counter-clockwise about (x0, y0).
    Point World(int64_t I, int64_t J) const {
        const double r = grid_.rotation * std::numbers::pi / 180.0;
        const double u = static_cast<double>(I) / static_cast<double>(scale_) * grid_.dx;
        const double v = static_cast<double>(J) / static_cast<double>(scale_) * grid_.dy;
        return {grid_.x0 + u * std::cos(r) - v * std::sin(r), grid_.y0 + u * std::sin(r) + v * std::cos(r)};
    }

    // The first value given for a point stays: blocks share their edge points.
    void AddPoint(int64_t I, int64_t J, float value) {
        // The position is recorded for every value offered, even a repeated point, so
        // valuePositions keeps one entry per call.
        mesh_.valuePositions.push_back(World(I, J));
        if (VertexAt(I, J) >= 0) return;
        const Point p = World(I, J);
        ids_.emplace(Key(I, J), static_cast<int>(mesh_.vertices.size()));
        mesh_.vertices.push_back({p.x, p.y, value});
        rows_[J].push_back(I);
        columns_[I].push_back(J);
    }

    // All GRID points come first, so a GRID value wins over a SUBG value at a shared position. A
    // negative SubGridValueIndex leaves that sub-grid position without a point.
    void AddPoints() {
        for (int32_t i = 0; i < grid_.nx; ++i)
            for (int32_t j = 0; j < grid_.ny; ++j)
                AddPoint(i * scale_, j * scale_,
                         grid_.values[static_cast<size_t>(i) * static_cast<size_t>(grid_.ny) + static_cast<size_t>(j)]);
        for (size_t s = 0; s < grids_.subgrids.size(); ++s) {
            const auto& sub = grids_.subgrids[s];
            const Level& level = levels_[s + 1];
            for (int32_t c = 0; c < sub.nx; ++c)
                for (int32_t r = 0; r < sub.ny; ++r) {
                    const int index = zrbgf::SubGridValueIndex(sub.ny, c, r);
                    if (index >= 0)
                        AddPoint(level.originI + c * level.step, level.originJ + r * level.step,
                                 sub.values[static_cast<size_t>(index)]);
                }
        }
    }

    // Sorting enables the binary searches in Between, so it must run after the last AddPoint.
    void IndexLines() {
        for (auto& [line, along] : rows_) std::sort(along.begin(), along.end());
        for (auto& [line, along] : columns_) std::sort(along.begin(), along.end());
    }

    // Lattice positions strictly between `from` and `to` on a line, in the walking direction.
    static void Between(const std::vector<int64_t>& along, int64_t from, int64_t to, std::vector<int64_t>& out) {
        // upper_bound past lo and lower_bound at hi keep both ends out. Example: with along {0, 2,
        // 3, 4}, walking from 4 to 0 appends 3 then 2.
        const int64_t lo = std::min(from, to), hi = std::max(from, to);
        auto first = std::upper_bound(along.begin(), along.end(), lo);
        auto last = std::lower_bound(along.begin(), along.end(), hi);
        const size_t start = out.size();
        out.insert(out.end(), first, last);
        if (from > to) std::reverse(out.begin() + static_cast<long>(start), out.end());
    }

    // A cell refined by a sub-grid is skipped here, because the sub-grid's own level adds its
    // finer cells.
    void AddLeafCells(const Level& level) {
        for (int32_t ci = 0; ci + 1 < level.nx; ++ci)
            for (int32_t cj = 0; cj + 1 < level.ny; ++cj) {
                if (level.childAt[static_cast<size_t>(ci) * static_cast<size_t>(level.ny - 1) + static_cast<size_t>(cj)] >= 0)
                    continue;
                AddCell(level.originI + ci * level.step, level.originJ + cj * level.step, level.step);
            }
    }

    // Walks the cell border counter-clockwise in lattice terms. Each side adds its start corner
    // and then the points strictly inside it, so the ring lists every border vertex once.
    void AddCell(int64_t I0, int64_t J0, int64_t step) {
        const int64_t I1 = I0 + step, J1 = J0 + step;
        std::vector<std::pair<int64_t, int64_t>> ring;
        std::vector<int64_t> on;
        auto side = [&](int64_t fromI, int64_t fromJ, int64_t toI, int64_t toJ) {
            ring.emplace_back(fromI, fromJ);
            on.clear();
            if (fromJ == toJ)
                Between(rows_[fromJ], fromI, toI, on);
            else
                Between(columns_[fromI], fromJ, toJ, on);
            for (int64_t k : on) ring.emplace_back(fromJ == toJ ? k : fromI, fromJ == toJ ? fromJ : k);
        };
        side(I0, J0, I1, J0);
        side(I1, J0, I1, J1);
        side(I1, J1, I0, J1);
        side(I0, J1, I0, J0);
        // With only the four corners, the cell becomes two triangles split along the (I0, J0)-(I1,
        // J1) diagonal.
        if (ring.size() == 4) {
            const int a = VertexAt(I0, J0), b = VertexAt(I1, J0), c = VertexAt(I1, J1), d = VertexAt(I0, J1);
            mesh_.triangles.push_back({a, b, c});
            mesh_.triangles.push_back({a, c, d});
            return;
        }
        // Finer neighbours put points on the sides: a fan from the centre takes them all in.
        // The centre has the corners' mean, as bilinear interpolation gives it.
        double sum = 0.0;
        for (const auto& [I, J] : {std::pair{I0, J0}, {I1, J0}, {I1, J1}, {I0, J1}})
            sum += mesh_.vertices[static_cast<size_t>(VertexAt(I, J))].value;
        // A step-1 cell can have no points between its corners, so here step is a power of two of
        // at least 2 and step / 2 is exact.
        const Point centre = World(I0 + step / 2, J0 + step / 2);
        // The centre vertex goes into vertices only, not into ids_, rows_ or columns_, so no other
        // cell finds it.
        const int middle = static_cast<int>(mesh_.vertices.size());
        mesh_.vertices.push_back({centre.x, centre.y, sum / 4.0});
        // Each consecutive pair of border points forms one triangle with the centre, wrapping from
        // the last pair back to the first.
        for (size_t k = 0; k < ring.size(); ++k) {
            const auto [ai, aj] = ring[k];
            const auto [bi, bj] = ring[(k + 1) % ring.size()];
            mesh_.triangles.push_back({middle, VertexAt(ai, aj), VertexAt(bi, bj)});
        }
    }

    const zrbgf::GridSet& grids_;
    const zrbgf::Grid& grid_;
    // Lattice units per GRID index step, 2 to the deepest depth.
    int64_t scale_ = 1;
    std::vector<Level> levels_;
    std::unordered_map<int64_t, int> ids_;
    std::unordered_map<int64_t, std::vector<int64_t>> rows_, columns_;
    Mesh mesh_;
};

}  // namespace

// Without a GRID there is nothing to place. Any error from PlaceLevels leaves the result empty
// with the message set.
std::optional<Mesh> GridMesh(const zrbgf::GridSet& grids, std::string& error) {
    if (!grids.grid) {
        error = "the file holds no GRID";
        return std::nullopt;
    }
    return LatticeBuilder(grids).Build(error);
}

}  // namespace apx::contour
