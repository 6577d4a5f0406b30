/*
 * Refines contour cells adaptively. Each top cell is sampled at nine points P0 to P8, in rows of
 * three from its top-left corner; when the middle values do not interpolate their neighbours
 * within the tolerance, the cell splits into four quadrants, each of which gets five new points
 * and may split again up to the grid's level limit. Point values live in a per-cell cache of
 * indexCount × indexCount entries, whose edges are seeded from, and passed to, neighbouring cells
 * through the edge caches. Top points carry per-segment flags, kept packed in the cache; new
 * points inherit those of their nearest top points and use them as a mask.
 */
#include "grid_refinement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engines/common/pth_fields.h"
#include "run_phases.h"

namespace apx::compute {

namespace {

// The eight interpolation triples (A, B; M) of the refinement tests.
constexpr std::array<std::array<int, 3>, 8> kTriples = {{
    {0, 8, 4},
    {2, 6, 4},
    {0, 2, 1},
    {3, 5, 4},
    {6, 8, 7},
    {0, 6, 3},
    {1, 7, 4},
    {2, 8, 5},
}};

// The corners of quadrants 0 to 3: top-left, top-right, bottom-right, bottom-left.
constexpr std::array<std::array<int, 4>, 4> kQuadrantCorners = {{
    {0, 1, 4, 3},
    {1, 2, 5, 4},
    {4, 5, 8, 7},
    {3, 4, 7, 6},
}};

// Top cells count as level 4, so their quadrants are level 5 and deepestLevel is at least 5 once
// any cell splits.
constexpr int kTopLevel = 4;
// Marks distances already picked in nearestTopPoints so that min_element passes over them.
constexpr int64_t kPicked = 999999999;

// What differs between the standard and the contour-only refinement.
struct StandardKind {
    using Point = CellPoint;
    using Cache = PointCache;
    // The order in which a top cell and a sub-cell obtain their points (the sub-cell's
    // centre is never looked up).
    static constexpr std::array<int, 9> kTopOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // The four edge midpoints, then the centre; the corners P0, P2, P6 and P8 come from the
    // parent.
    static constexpr std::array<int, 5> kNewOrder = {1, 3, 5, 7, 4};
    static void computeTop(RefinementGrid& g, Point& p) { cellPointNoiseFull(g.computation, p); }
    static void computeSub(RefinementGrid& g, Point& p, const std::array<SegmentFlags, 1>& w) {
        cellPointNoiseMasked(g.computation, p, w[0]);
    }
    // Tests the first value of each point against the bounds of this level.
    static bool splits(const RefinementGrid& g, const std::array<Point, 9>& points, int level) {
        std::array<double, 9> v{};
        for (std::size_t k = 0; k < 9; ++k) v[k] = points[k].values[0];
        const auto l = static_cast<std::size_t>(level);
        return standardCellSplits(v, g.lower->at(l), g.upper->at(l), g.tolerance);
    }
};

struct PeriodKind {
    using Point = PeriodCellPoint;
    using Cache = ContourOnlyCache;
    // Each point is obtained in the order it is written.
    static constexpr std::array<int, 9> kTopOrder = kColumnOrder;
    static constexpr std::array<int, 5> kNewOrder = kNewPointOrder;
    static void computeTop(RefinementGrid& g, Point& p) { cellPointPeriodsFull(g.computation, p); }
    static void computeSub(RefinementGrid& g, Point& p, const std::array<SegmentFlags, 3>& w) {
        cellPointPeriodsMasked(g.computation, p, w);
    }
    // The level is not used; the period test has no bounds.
    static bool splits(const RefinementGrid& g, const std::array<Point, 9>& points, int) {
        std::array<std::array<double, 3>, 9> v{};
        for (std::size_t k = 0; k < 9; ++k)
            for (std::size_t p = 0; p < 3; ++p) v[k][p] = points[k].values[p];
        return periodCellSplits(v, g.tolerance);
    }
};

template <class Point>
void appendPoint(std::vector<std::string>& groups, const Point& p) {
    // Values are spread evenly over the groups, e.g. three values over three groups give one value
    // per group, each written as float32.
    const std::size_t perGroup = p.values.size() / groups.size();
    for (std::size_t k = 0; k < p.values.size(); ++k)
        engines::FieldWriter(groups[k / perGroup]).f32(static_cast<float>(p.values[k]));
}

void writeGroups(std::vector<engines::ReplacedFile>& files,
                 const std::vector<std::string>& groups) {
    // File f receives group f.
    for (std::size_t f = 0; f < files.size(); ++f) files[f].write(groups[f]);
}

// Writes the points, in the given order, one value group per file.
template <class Point, std::size_t N>
void writePoints(std::vector<engines::ReplacedFile>& files, const std::array<Point, 9>& points,
                 const std::array<int, N>& order) {
    std::vector<std::string> groups(files.size());
    for (const int k : order) appendPoint(groups, points[static_cast<std::size_t>(k)]);
    writeGroups(files, groups);
}

void writeRecord(RefinementGrid& g, int16_t f1, int16_t f2, int16_t f3) {
    std::string bytes;
    engines::FieldWriter out(bytes);
    // Three 16-bit fields and the cell number; every refinement file gets the same record.
    for (const int16_t v : {f1, f2, f3, g.cellNumber}) out.i16(v);
    writeGroups(g.files.refinement, std::vector<std::string>(g.files.refinement.size(), bytes));
}

// Places P0 .. P8 of a cell of width w and height h from its top-left corner.
template <class Point>
void placePoints(const RefinementGrid& g, std::array<Point, 9>& p, float w, float h) {
    const double x0 = p[0].point.x, y0 = p[0].point.y;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 0 && col == 0) continue;
            // Point (row, col) lies col·w/2 along (c, s) from P0 and row·h/2 back along (c90,
            // s90).
            const double along = w / 2.0 * col, down = h / 2.0 * row;
            Point& q = p[static_cast<std::size_t>(row * 3 + col)];
            q.point.x = static_cast<float>(x0 + along * g.c - down * g.c90);
            q.point.y = static_cast<float>(y0 + along * g.s - down * g.s90);
        }
}

template <class Point, class Entry>
void storeInto(Entry& e, const Point& p, bool withFlags) {
    e.done = p.done;
    e.x = p.point.x;
    e.y = p.point.y;
    for (std::size_t k = 0; k < p.values.size(); ++k) e.values[k] = static_cast<float>(p.values[k]);
    // Flags are packed to one bit per segment; sub-cell points are stored without them.
    if (withFlags)
        for (std::size_t f = 0; f < p.flags.size(); ++f) e.packed[f] = packSegmentFlags(p.flags[f]);
}

template <class Point, class Entry>
void loadFrom(const Entry& e, Point& p, int segmentCount, bool withFlags) {
    p.done = e.done;
    p.point.x = e.x;
    p.point.y = e.y;
    for (std::size_t k = 0; k < p.values.size(); ++k) p.values[k] = e.values[k];
    if (!withFlags) return;
    for (std::size_t f = 0; f < p.flags.size(); ++f) {
        // Flags are first sized to segmentCount zeros, so bits past the packed bytes read as 0.
        p.flags[f].assign(static_cast<std::size_t>(segmentCount), 0);
        unpackSegmentFlags(e.packed[f], p.flags[f]);
    }
}

template <class Kind>
class CellRefiner {
public:
    using Point = typename Kind::Point;
    using Cache = typename Kind::Cache;
    static constexpr std::size_t kGroups = std::tuple_size_v<decltype(Point::flags)>;

    CellRefiner(RefinementGrid& g, float xc, float yc)
        : g_(g), xc_(xc), yc_(yc), cache_(g.indexCount, g.indexCount) {
        // One zeroed working flag per segment in each flag group.
        for (auto& w : working_) w.assign(static_cast<std::size_t>(g.computation.segmentCount), 0);
    }

    void run(Cache& left, Cache& top, int16_t column, int16_t row) {
        seedCache(left, top, column, row);
        // (xc, yc) is the top-left corner P0.
        top_[0].point = {xc_, yc_, 0};
        placePoints(g_, top_, g_.dx, g_.dy);
        // Set before any point is computed: true when any of the nine points lies inside the
        // boundary.
        g_.computation.touchesBoundary = touchesBoundary();
        for (const int k : Kind::kTopOrder) obtainTopPoint(top_[static_cast<std::size_t>(k)]);
        // All nine are written, loaded or computed.
        writePoints(g_.files.grid, top_, kColumnOrder);
        if (Kind::splits(g_, top_, kTopLevel)) {
            g_.deepestLevel = std::max(g_.deepestLevel, kTopLevel + 1);
            for (int16_t k = 0; k < 4; ++k) {
                // Each quadrant's points are preceded by a record of (quadrant, column, row).
                writeRecord(g_, k, column, row);
                refineQuadrant(top_, k, kTopLevel + 1, g_.dx, g_.dy);
            }
        }
        // Edges are passed only after the whole cell, sub-cells included, has filled the cache.
        passEdges(left, top, column, row);
    }

private:
    void seedCache(const Cache& left, const Cache& top, int16_t column, int16_t row) {
        const int k = g_.indexCount;
        for (int i = 0; i < k; ++i) {
            // The edge a = 0 comes from what the previous column passed on; the edge b = k − 1
            // comes from this column's top entry, for every row below cellsPerSide.
            if (column > 0) cache_.set(0, i, left.get(0, i));
            if (row < g_.cellsPerSide) cache_.set(i, k - 1, top.get(column, i));
        }
    }

    void passEdges(Cache& left, Cache& top, int16_t column, int16_t row) const {
        const int k = g_.indexCount;
        for (int i = 0; i < k; ++i) {
            // The edge a = k − 1 goes to the next column except from the last column, and the edge
            // b = 0 into this column's top entry except in row 1.
            if (column < g_.cellsPerSide - 1) left.set(0, i, cache_.get(k - 1, i));
            if (row != 1) top.set(column, i, cache_.get(i, 0));
        }
    }

    bool touchesBoundary() const {
        return std::any_of(top_.begin(), top_.end(), [&](const Point& p) {
            return !outsideBoundary(*g_.computation.run, p.point.x, p.point.y);
        });
    }

    typename Cache::Entry& entryOf(Point& p) {
        const auto ab = refinementIndex(g_, xc_, yc_, p.point.x, p.point.y);
        p.a = ab[0];
        p.b = ab[1];
        return cache_.at(p.a, p.b);
    }

    void obtainTopPoint(Point& p) {
        auto& entry = entryOf(p);
        // A cached top point brings back its flags too, sized to the segment count.
        if (entry.done) return loadFrom(entry, p, g_.computation.segmentCount, true);
        Kind::computeTop(g_, p);
        storeInto(entry, p, true);
    }

    void computeNewPoint(Point& p, typename Cache::Entry& entry) {
        // The working flags have to be set before computeSub, which takes them as the mask.
        inheritSegmentFlags(p);
        Kind::computeSub(g_, p, working_);
        storeInto(entry, p, false);
    }

    void refineQuadrant(const std::array<Point, 9>& parent, int16_t k, int level, float width,
                        float height) {
        const auto& corners = kQuadrantCorners[static_cast<std::size_t>(k)];
        std::array<Point, 9> sub{};
        // Quadrant corners 0 to 3 (top-left, top-right, bottom-right, bottom-left) become sub-cell
        // points 0, 2, 8 and 6, with their values already done.
        for (const auto& [from, to] : {std::pair{0, 0}, {1, 2}, {3, 6}, {2, 8}}) {
            const Point& c =
                parent[static_cast<std::size_t>(corners[static_cast<std::size_t>(from)])];
            Point& p = sub[static_cast<std::size_t>(to)];
            p.point = c.point;
            p.values = c.values;
            p.done = true;
        }
        const float w = width / 2, h = height / 2;
        // Places the other points from sub[0] at half the parent's width and height.
        placePoints(g_, sub, w, h);
        for (const int n : Kind::kNewOrder) {
            Point& p = sub[static_cast<std::size_t>(n)];
            auto& entry = entryOf(p);
            // The centre (n = 4) is always computed, even when its entry is done; edge points
            // found in the cache are loaded without flags.
            if (entry.done && n != 4)
                loadFrom(entry, p, 0, false);
            else
                computeNewPoint(p, entry);
        }
        writePoints(g_.files.refinement, sub, kNewPointOrder);
        // Recursion stops at levelLimit or when the sub-cell passes the test.
        if (level >= g_.levelLimit || !Kind::splits(g_, sub, level)) return;
        g_.deepestLevel = std::max(g_.deepestLevel, level + 1);
        for (int16_t j = 0; j < 4; ++j) {
            // Records here hold (level, sub-quadrant, parent quadrant).
            writeRecord(g_, static_cast<int16_t>(level), j, k);
            refineQuadrant(sub, j, level + 1, w, h);
        }
    }

    // The working flags of a new point: those of its nearest top-cell point, or the union
    // of the nearest ones when several are equally near.
    void inheritSegmentFlags(const Point& p) {
        std::array<Point3, 9> points;
        for (std::size_t k = 0; k < 9; ++k) points[k] = top_[k].point;
        const auto nearest = nearestTopPoints(points, p.point);
        for (std::size_t f = 0; f < kGroups; ++f)
            for (std::size_t j = 0; j < working_[f].size(); ++j) {
                int32_t flag = 0;
                for (const std::size_t n : nearest) {
                    const SegmentFlags& from = top_[n].flags[f];
                    // Only the low 16 bits of each flag are merged; a top point with fewer flags
                    // adds nothing for the missing segments.
                    if (j < from.size()) flag |= static_cast<int16_t>(from[j] & 0xFFFF);
                }
                working_[f][j] = flag;
            }
    }

    RefinementGrid& g_;
    float xc_, yc_;
    Cache cache_;
    std::array<Point, 9> top_{};
    std::array<SegmentFlags, kGroups> working_;
};

}  // namespace

std::vector<uint8_t> packSegmentFlags(const SegmentFlags& flags) {
    const std::size_t n = flags.size();
    // One bit per segment, with at least two bytes: 8 segments give 2 bytes, 20 give 4.
    std::vector<uint8_t> packed(n <= 8 ? 2 : n / 8 + 2, 0);
    for (std::size_t j = 0; j < n; ++j)
        packed[j / 8] |= static_cast<uint8_t>((flags[j] & 0xFF) << (j % 8));
    return packed;
}

void unpackSegmentFlags(const std::vector<uint8_t>& packed, SegmentFlags& flags) {
    // Stops at the end of either vector, leaving any later flags as they were.
    for (std::size_t j = 0; j < flags.size() && j / 8 < packed.size(); ++j)
        flags[j] = (packed[j / 8] >> (j % 8)) & 1;
}

std::vector<std::size_t> nearestTopPoints(const std::array<Point3, 9>& top, const Point3& point) {
    std::array<int64_t, 9> distance{};
    for (std::size_t k = 0; k < 9; ++k) {
        const double dx = double{top[k].x} - point.x, dy = double{top[k].y} - point.y,
                     dz = double{top[k].z} - point.z;
        // Distances are truncated to whole units before comparing, so points within the same unit
        // tie.
        distance[k] = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    std::vector<std::size_t> nearest;
    int64_t first = 0;
    for (std::size_t n = 0; n < 4; ++n) {
        const auto it = std::min_element(distance.begin(), distance.end());
        // Collects the nearest point and any others tied with it, at most four; the centre of
        // quadrant 0, for instance, ties P0, P1, P3 and P4.
        if (n > 0 && *it != first) break;
        first = *it;
        nearest.push_back(static_cast<std::size_t>(it - distance.begin()));
        *it = kPicked;
    }
    return nearest;
}

std::array<int32_t, 2> refinementIndex(const RefinementGrid& g, float xc, float yc, float x,
                                       float y) {
    // (u, v) is the point relative to the corner one cell height from (xc, yc) against (c90, s90),
    // where placePoints puts P6 of a top cell.
    const double u = x - (xc - g.dy * g.c90), v = y - (yc - g.dy * g.s90);
    const double steps = g.indexCount - 1;
    // along and across measure the point in index steps: with indexCount 17 and dx 1000, a point
    // 500 along gets 8.
    const double along = (v * g.s + u * g.c) * steps / g.dx;
    const double across = (v * g.c - u * g.s) * steps / g.dy;
    const auto rounded = [&](double value) {
        const double whole = std::trunc(value);
        // Halves round down for non-negative values (7.5 gives 7, 7.51 gives 8), and the result is
        // clamped into the cache.
        const int n = static_cast<int>(whole) + (value - whole > 0.5 ? 1 : 0);
        return std::clamp(n, 0, g.indexCount - 1);
    };
    return {rounded(along), rounded(across)};
}

bool standardCellSplits(const std::array<double, 9>& v, float lower, float upper, float tolerance) {
    const double most = std::max(0.0, *std::max_element(v.begin(), v.end()));
    const double least = std::min(1e15, *std::min_element(v.begin(), v.end()));
    // A cell whose values all lie at or below lower, or all at or above upper, is not split
    // whatever its shape.
    if (!(most > lower && least < upper)) return false;
    double deviation = 0.0;
    for (const auto& [a, b, m] : kTriples)
        deviation = std::max(
            deviation,
            std::abs((v[static_cast<std::size_t>(a)] + v[static_cast<std::size_t>(b)]) / 2 -
                     v[static_cast<std::size_t>(m)]));
    // Example: v0 = 60, v8 = 70 and v4 = 62 deviate by 3 from the average 65, which splits the
    // cell at a tolerance of 2.
    return deviation > tolerance;
}

bool periodCellSplits(const std::array<std::array<double, 3>, 9>& v, float tolerance) {
    for (std::size_t p = 0; p < 3; ++p) {
        double deviation = 0.0;
        for (const auto& [a, b, m] : kTriples) {
            const double va = v[static_cast<std::size_t>(a)][p],
                         vb = v[static_cast<std::size_t>(b)][p],
                         vm = v[static_cast<std::size_t>(m)][p];
            const int positive = (va > 0) + (vb > 0) + (vm > 0);
            // Triples with no positive value are skipped; a triple mixing positive and
            // non-positive values splits the cell at once.
            if (positive == 0) continue;
            if (positive < 3) return true;
            // The decibel gap between the middle value and the geometric mean of the ends: va = 1,
            // vb = 100, vm = 5 give 10·log10(10/5) = 3.01 dB.
            deviation = std::max(deviation, std::abs(10 * std::log10(std::pow(va * vb, 0.5) / vm)));
        }
        if (deviation > tolerance) return true;
    }
    return false;
}

void refineContourCell(RefinementGrid& grid, PointCache& leftEdge, PointCache& topEdge, float xc,
                       float yc, int16_t column, int16_t row) {
    // A fresh refiner, and so a fresh cache, for each cell; only the edge caches carry values
    // between cells.
    CellRefiner<StandardKind>(grid, xc, yc).run(leftEdge, topEdge, column, row);
}

void refineContourOnlyCell(RefinementGrid& grid, ContourOnlyCache& leftEdge,
                           ContourOnlyCache& topEdge, float xc, float yc, int16_t column,
                           int16_t row) {
    CellRefiner<PeriodKind>(grid, xc, yc).run(leftEdge, topEdge, column, row);
}

}  // namespace apx::compute
