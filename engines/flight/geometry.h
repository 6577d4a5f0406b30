#pragma once
// Positions and directions of the flight engine's records.

namespace apx::flight {

// A position known both in study coordinates (nautical miles) and geographically (degrees).
struct GeoPoint {
    double x = 0.0;
    double y = 0.0;
    double lat = 0.0;
    double lon = 0.0;
};

// A direction or position in three dimensions.
struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

}  // namespace apx::flight
