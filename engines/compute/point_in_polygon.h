#pragma once
// Crossing-number test of a point against a polygon in the airport plane. The edges join
// vertex i to i + 1 only: a closed polygon repeats its first vertex at the end.
#include <span>

namespace apx::compute {

struct PolygonVertex {
    float x = 0;
    float y = 0;
    float z = 0;  // not used by the test
};

// 1 when the edge a-b counts as crossed by the ray from (px, py) towards increasing x.
int edgeCrossed(float px, float py, const PolygonVertex& a, const PolygonVertex& b);
// 1 inside (an odd number of crossed edges), 0 outside; fewer than 2 vertices contain nothing.
int pointInPolygon(float px, float py, std::span<const PolygonVertex> vertices);

}  // namespace apx::compute
