/*
 * Keeps one position in radians and normalises it after every Set and assignment. Every way of
 * filling it (degrees, radians, map coordinates or text) therefore ends in the folded ranges. Map
 * conversions go through the ApxMap passed in.
 */
#include "apx/core/values/lat_long_point.h"

#include <cmath>

#include "apx/core/values/lat_long_text.h"
#include "apx/res/ids.h"

namespace apx::core {
namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = kPi + kPi;

// fmod keeps the sign of a, so a negative angle is lifted by one turn: -π/2 gives 3π/2. The result
// lies in [0, 2π).
double ReduceToTurn(double a) {
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a;
}
}  // namespace

LatLongPoint& LatLongPoint::operator=(const LatLongPoint& other) {
    m_lat = other.m_lat;
    m_lon = other.m_lon;
    Normalise();
    return *this;
}

LatLongPoint& LatLongPoint::Set(double lat, double lon, int units) {
    const double toRadians = units == kDecimalDegrees ? kPi / 180.0 : 1.0;
    m_lat = lat * toRadians;
    m_lon = lon * toRadians;
    Normalise();
    return *this;
}

void LatLongPoint::Normalise() {
    // Folds the latitude over the poles; the longitude is not changed by the fold.
    double lat = ReduceToTurn(m_lat);
    // Quarter-turn index: 100° (q 1) becomes 80°, 200° (q 2) becomes -20°, and 300° (q 3) becomes
    // -60°.
    const int q = static_cast<int>(std::floor(lat / (kPi * 0.5)));
    if (q == 1 || q == 2) lat = kPi - lat;
    else if (q == 3) lat = lat - kTwoPi;
    m_lat = lat;
    double lon = ReduceToTurn(m_lon);
    // 270° becomes -90°. Exactly π is kept, so the range is (-π, π].
    if (lon > kPi) lon -= kTwoPi;
    m_lon = lon;
}

LatLongPoint& LatLongPoint::SetFromXY(const float xy[2], ApxMap map, int* pErr) {
    double lat = 0, lon = 0;
    if (map.XYToLatLong(xy[0], xy[1], &lat, &lon, true)) {
        *pErr = 0;
        return Set(lat, lon, 0);
    }
    *pErr = IDS_VALUE_ABOVE_MAXIMUM;
    return Set(map.Values()[2], map.Values()[3], 0);
}

LatLongPoint& LatLongPoint::SetFromText(CString& lat, CString& lon, int* pErr, int units,
                                        bool* pLonBad) {
    double latRad = 0, lonRad = 0;
    *pErr = LatLongFromText(lat, lon, units, &latRad, &lonRad, pLonBad);
    // When the check fails, the point keeps its former position.
    if (*pErr == 0) Set(latRad, lonRad, 0);
    return *this;
}

bool LatLongPoint::ToXY(float xy[2], ApxMap map) const {
    double x = 0, y = 0;
    if (!map.LatLongToXY(m_lat, m_lon, &x, &y, true)) return false;
    xy[0] = static_cast<float>(x);
    xy[1] = static_cast<float>(y);
    return true;
}

bool LatLongPoint::ToStudyXY(float xy[2]) const { return ToXY(xy, StudyMap()); }

}  // namespace apx::core
