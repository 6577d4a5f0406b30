// The fixed study polygons: their sizes, their fixed first vertices and their closing.
#include "engines/compute/audibility_polygons.h"

#include <gtest/gtest.h>

using namespace apx::compute;

// Each polygon is closed: its last vertex repeats its first exactly, so the stored count includes
// that repeated vertex.
TEST(AudibilityPolygons, SizesFirstVerticesAndClosing) {
    const struct {
        const std::vector<GeoVertex>* polygon;
        std::size_t size;
        double longitude, latitude;
    } cases[] = {{&outerAudibilityPolygon(), 3773, -112.687431, 36.455532},
                 {&innerAudibilityPolygon(), 289, -112.06102, 36.229969}};
    for (const auto& c : cases) {
        // ASSERT stops the test on a wrong size, before front() and back() are read from a
        // possibly empty vector.
        ASSERT_EQ(c.polygon->size(), c.size);
        EXPECT_EQ(c.polygon->front().longitude, c.longitude);
        EXPECT_EQ(c.polygon->front().latitude, c.latitude);
        EXPECT_EQ(c.polygon->back().longitude, c.longitude);
        EXPECT_EQ(c.polygon->back().latitude, c.latitude);
    }
}

TEST(AudibilityPolygons, OutsideTheProjectionsSpanNothingIsProjected) {
    // Degrees over 57.29578 give radians; a projection centred at 70 N is outside the projection's
    // span, so no vertex is projected.
    const MapProjection farNorth = MapProjection::fromLatLong(70 / 57.29578, -112 / 57.29578);
    EXPECT_TRUE(projectAudibilityPolygon(outerAudibilityPolygon(), farNorth).empty());
    const MapProjection near = MapProjection::fromLatLong(36.25 / 57.29578, -112.15 / 57.29578);
    // Near the inner polygon, all 289 of its vertices are projected, including the closing vertex.
    EXPECT_EQ(projectAudibilityPolygon(innerAudibilityPolygon(), near).size(), 289u);
}
