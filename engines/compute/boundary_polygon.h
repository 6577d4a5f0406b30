#pragma once
// The boundary polygon that limits which receivers a run computes: the latitude and
// longitude rows of a text file that follow its first LAYER row, projected into the
// engine's frame and closed.
#include <filesystem>
#include <span>
#include <vector>

#include "map_projection.h"
#include "point_in_polygon.h"

namespace apx::compute {

struct BoundaryPoint {
    double latitude = 0;  // degrees
    double longitude = 0;
};

struct BoundaryPolygon {
    std::vector<BoundaryPoint> points;    // as read, in file order
    std::vector<PolygonVertex> vertices;  // feet, closed; empty until projected
};

// The points of a boundary file (blank or tab separated); empty when it cannot be read.
std::vector<BoundaryPoint> readBoundaryPoints(const std::filesystem::path& file);

// The points in feet east and north of the projection's reference, with the first point
// repeated at the end unless the last already equals it.
std::vector<PolygonVertex> projectBoundary(std::span<const BoundaryPoint> points,
                                           const MapProjection& projection);

}  // namespace apx::compute
