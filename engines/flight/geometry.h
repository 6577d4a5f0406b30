#pragma once
// Positions and directions of the flight engine's records.
#include <cmath>

#include "engines/flight/constants.h"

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

// The horizontal unit vector of a heading (degrees clockwise from north), with parts below
// 0.00001 in magnitude set to 0 so that the cardinal headings give exact axes.
inline Vector3 headingUnit(double degrees) {
    const double angle = degrees * kRadPerDeg;
    auto clean = [](double c) { return std::fabs(c) < 0.00001 ? 0.0 : c; };
    return {clean(std::sin(angle)), clean(std::cos(angle)), 0.0};
}

}  // namespace apx::flight
