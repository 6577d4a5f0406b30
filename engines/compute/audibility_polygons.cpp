/*
 * Builds the two study polygons of audibility mode BOTH as evenly spaced rings about one centre,
 * each made once on first use and kept in a function-local static. It also projects a polygon into
 * the engine's feet.
 */
#include "audibility_polygons.h"

#include <cmath>
#include <numbers>

#include "constants.h"

namespace apx::compute {
namespace {

// A closed ring of `count` vertices about a centre, starting at the given first vertex;
// the ring's shape is ours, only its count and first vertex are fixed.
std::vector<GeoVertex> ring(GeoVertex centre, GeoVertex first, int count) {
    // The radius and start angle come from the first vertex, measured in plain degree offsets from
    // the centre.
    const double dx = first.longitude - centre.longitude;
    const double dy = first.latitude - centre.latitude;
    const double radius = std::hypot(dx, dy);
    const double start = std::atan2(dy, dx);
    const int distinct = count - 1;
    std::vector<GeoVertex> vertices;
    vertices.reserve(static_cast<std::size_t>(count));
    vertices.push_back(first);
    for (int k = 1; k < distinct; ++k) {
        // Example: a count of 5 gives 4 distinct vertices, at the start angle and at 90, 180 and
        // 270 degrees past it, followed by the first vertex again.
        const double angle = start + 2 * std::numbers::pi * k / distinct;
        vertices.push_back({centre.longitude + radius * std::cos(angle),
                            centre.latitude + radius * std::sin(angle)});
    }
    vertices.push_back(first);
    return vertices;
}

// Longitude comes first, matching GeoVertex's field order.
constexpr GeoVertex kCentre{-112.15, 36.25};

}  // namespace

const std::vector<GeoVertex>& outerAudibilityPolygon() {
    static const std::vector<GeoVertex> polygon = ring(kCentre, {-112.687431, 36.455532}, 3773);
    return polygon;
}

const std::vector<GeoVertex>& innerAudibilityPolygon() {
    static const std::vector<GeoVertex> polygon = ring(kCentre, {-112.06102, 36.229969}, 289);
    return polygon;
}

std::vector<PolygonVertex> projectAudibilityPolygon(const std::vector<GeoVertex>& polygon,
                                                    const MapProjection& projection) {
    std::vector<PolygonVertex> projected;
    projected.reserve(polygon.size());
    for (const GeoVertex& v : polygon) {
        double x = 0, y = 0;
        // Degrees become radians for the projection, and nautical miles become feet, with z set to
        // 0.
        if (!projection.toXY(v.latitude / kDegreesPerRadian, v.longitude / kDegreesPerRadian, x, y))
            return {};
        projected.push_back(
            {static_cast<float>(x * kFeetPerNmi), static_cast<float>(y * kFeetPerNmi), 0});
    }
    return projected;
}

}  // namespace apx::compute
