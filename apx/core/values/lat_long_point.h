#pragma once
// One geographic position in radians, latitude kept in [-pi/2, pi/2] and longitude in
// (-pi, pi].
#include "apx/core/values/apx_map.h"
#include "platform/base/cstring.h"

namespace apx::core {

class LatLongPoint {
public:
    LatLongPoint() = default;
    LatLongPoint(const LatLongPoint& other) = default;
    LatLongPoint& operator=(const LatLongPoint& other);

    // units 1: degrees; any other value: radians. The position is then normalised.
    LatLongPoint& Set(double lat, double lon, int units);
    // On failure the point becomes the map's origin and *pErr 12632.
    LatLongPoint& SetFromXY(const float xy[2], ApxMap map, int* pErr);
    // The texts are checked and rewritten by the latitude and longitude formats.
    LatLongPoint& SetFromText(CString& lat, CString& lon, int* pErr, int units, bool* pLonBad);
    // False, xy unchanged, when the point is off the map.
    bool ToXY(float xy[2], ApxMap map) const;
    bool ToStudyXY(float xy[2]) const;

    double Latitude() const { return m_lat; }
    double Longitude() const { return m_lon; }

private:
    void Normalise();
    double m_lat = 0.0;
    double m_lon = 0.0;
};

}  // namespace apx::core
