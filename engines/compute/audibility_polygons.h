#pragma once
// The two fixed study polygons of audibility mode BOTH: inside the outer one and outside the
// inner one a receiver reports detectable time, elsewhere noticeable time.
#include <vector>

#include "map_projection.h"
#include "point_in_polygon.h"

namespace apx::compute {

struct GeoVertex {
    double longitude = 0;  // degrees
    double latitude = 0;   // degrees
};

// Closed (last vertex repeats the first): 3773 and 289 vertices.
const std::vector<GeoVertex>& outerAudibilityPolygon();
const std::vector<GeoVertex>& innerAudibilityPolygon();

// The polygon in the engine frame (feet) through the projection; an empty result when a
// vertex falls outside the projection's span.
std::vector<PolygonVertex> projectAudibilityPolygon(const std::vector<GeoVertex>& polygon,
                                                    const MapProjection& projection);

}  // namespace apx::compute
