#include "point_in_polygon.h"

#include <cmath>

namespace apx::compute {

int edgeCrossed(float px, float py, const PolygonVertex& a, const PolygonVertex& b) {
    const float x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    if (x1 < px && x2 <= px) return 0;
    if (py < y1 && py <= y2) return 0;
    if (y1 < py && y2 <= py) return 0;
    // A horizontal edge on the point's line counts.
    if (std::fabs(y1 - py) < 0.00001f && std::fabs(y2 - py) < 0.00001f) return 1;
    // The tests above leave y1 != y2 here.
    return px <= (x2 - x1) * (py - y1) / (y2 - y1) + x1 ? 1 : 0;
}

int pointInPolygon(float px, float py, std::span<const PolygonVertex> vertices) {
    int crossings = 0;
    for (std::size_t i = 1; i < vertices.size(); ++i)
        crossings += edgeCrossed(px, py, vertices[i - 1], vertices[i]);
    return crossings % 2;
}

}  // namespace apx::compute
