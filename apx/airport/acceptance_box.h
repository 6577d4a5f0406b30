#pragma once
// The box about the study origin inside which points of the user-data folder are taken into
// a study: 29 nautical miles of latitude on either side (k = 29/3440 radians), and k cos φ0 of
// longitude. The corners are stored folded into the ranges of latitude and longitude; a box
// that crosses the 180th meridian wraps, so a study beside it takes its neighbours.
#include "apx/core/values/lat_long_point.h"

namespace apx::airport {

inline constexpr double kAcceptanceHalfWidth = 29.0 / 3440.0;  // radians

class AcceptanceBox {
public:
    // Radians.
    void SetAbout(double lat0, double lon0);
    // Strictly inside (a point on an edge is not); radians.
    bool Contains(double lat, double lon) const;

    const core::LatLongPoint& Lower() const { return m_lower; }
    const core::LatLongPoint& Upper() const { return m_upper; }

private:
    core::LatLongPoint m_lower;
    core::LatLongPoint m_upper;
};

}  // namespace apx::airport
