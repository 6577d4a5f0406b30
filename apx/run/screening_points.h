#pragma once
// The geometry of an ambient screening run: the boundary polygon read from a boundary file,
// the crossing-count inside test, and the lattice of screening points laid over the polygon
// and its rim. Qt-free and document-free; the run manager feeds it and writes its points.
#include <array>
#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "apx/core/tables/sorted_key_array.h"
#include "apx/core/values/apx_map.h"

namespace apx::run {

// A position in study coordinates (x east, y north, nautical miles).
struct PlanePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// An item of a point list: a boundary vertex or a receiver, without a key so that a list of
// them keeps its order.
class PointItem : public core::SortedKeyItem {
public:
    PointItem(float x, float y) : point{x, y} {}
    PlanePoint point;
};

inline const PlanePoint& PointAt(const core::SortedKeyArray& list, int i) {
    return static_cast<const PointItem*>(list.GetAt(i))->point;
}
inline void AppendPoint(core::SortedKeyArray& list, float x, float y) { list.Add(new PointItem(x, y)); }

// The crossing count over the edges (v0, v1) ... (vn-2, vn-1): no edge closes the polygon,
// so a closed boundary repeats its first vertex last. A point on the horizontal line of a
// vertex and left of it counts that vertex's edge. Fewer than two vertices: never inside.
template <class VertexAt>
bool IsInsideCrossing(int count, VertexAt at, float x, float y) {
    int crossings = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const PlanePoint& a = at(i);
        const PlanePoint& b = at(i + 1);
        if (y == a.y && x <= a.x) {
            ++crossings;
            continue;
        }
        if ((a.y < y && y < b.y) || (b.y < y && y < a.y)) {
            const float cross = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            if (x <= cross) ++crossings;
        }
    }
    return crossings % 2 != 0;
}

// The first layer of a boundary file, projected.
struct BoundaryVertices {
    std::vector<PlanePoint> vertices;
    // Some vertex lies less than 200 nmi (in x and in y) from the reference point.
    bool near = false;
    // The indexes of the vertices the map could not place, in file order.
    std::vector<size_t> refused;
};
// `map` projects the vertices until an ORIGIN line gives the file's own origin; the
// reference point of the 200 nmi rule moves with it. A vertex the map cannot place is kept
// as (0, 0), is not near and is listed as refused.
BoundaryVertices ReadBoundaryVertices(std::istream& in, const core::ApxMap& map);

inline constexpr double kScreeningSpacing = 0.5;  // nautical miles
inline constexpr float kBoundaryLimitNmi = 200.0f;

// The lattice points along an extent: the extent raised to a whole number of spacings, plus one.
int LatticeCount(double extent, double spacing = kScreeningSpacing);

// A screening point as written to scr_pts.dbf.
struct ScreeningPoint {
    PlanePoint point;
    double latitude = 0.0;
    double longitude = 0.0;
};

// The screening points of the polygon `boundary` over its bounding rectangle, in writing
// order: inside lattice points and their outside neighbours along rows, then columns (each
// once), then the vertices that no point's 0.5 nmi cell covers. `map` gives the latitudes
// and longitudes.
std::vector<ScreeningPoint> LayScreeningPoints(const std::vector<PlanePoint>& boundary,
                                               const std::array<PlanePoint, 4>& corners, const core::ApxMap& map);

// The bounding rectangle of the points, counter-clockwise from the lower left; the limits
// start at 999 and -999, the bounds of study coordinates.
std::array<PlanePoint, 4> BoundingCorners(const std::vector<PlanePoint>& points);

}  // namespace apx::run
