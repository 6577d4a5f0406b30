#pragma once
// Contours of a piecewise-linear surface: the closed rings that bound the region where the
// value is at least a level. Qt-free.
#include <vector>

#include "tools/zontra/contour/mesh.h"

namespace apx::contour {

struct RingPoint {
    double x = 0.0;
    double y = 0.0;
    bool onEdge = false;  // on the edge of the surface, where the region is cut off
};

struct Ring {
    std::vector<RingPoint> points;  // closed: the last point repeats the first
    bool hole = false;              // clockwise: the region lies outside it
};

// Outer rings first, then holes.
std::vector<Ring> ContourRings(const Mesh& mesh, double level);

// Signed area of a closed ring, positive counter-clockwise.
double RingArea(const Ring& ring);

}  // namespace apx::contour
