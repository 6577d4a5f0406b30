/*
 * Converts between latitude/longitude and flat study coordinates in nautical miles, using a local
 * projection built about one origin. SetOrigin precomputes the nine values in the map's array, and
 * LatLongToXY and XYToLatLong read only those, so an origin must be set before any conversion
 * means anything. Both directions refuse points 16.7 degrees or more from the origin and
 * coordinates of 999 nmi or more. The file also parses and formats single latitude or longitude
 * values without the locale, and hands out the one shared study map.
 */
#include "apx/core/values/apx_map.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace apx::core {
namespace {
constexpr double kPi = 3.141592653589793;
const double kRadiansPerDegree = kPi * (1.0 / 180.0);
const double kDegreesPerRadian = 180.0 / kPi;
const double kNmiPerMetre = 1.0 / 1852.0;
constexpr double kOriginLatLimit = 73.0;
constexpr double kLonLimit = 180.0;
// A point must lie strictly within this many degrees of the origin, in latitude and in
// antimeridian-aware longitude difference.
constexpr double kNearLimit = 16.7;
constexpr double kCoordLimit = 999.0;

// Longitude difference, taken across the 180-degree meridian when the two lie on its sides.
double LonDifference(double lon, double lon0, double halfTurn) {
    double d = lon - lon0;
    const double quarter = halfTurn / 2;
    // The pair counts as straddling the antimeridian only when one longitude is west of -quarter
    // and the other east of +quarter. Example in degrees: lon -170 and lon0 170 give d = -340, and
    // adding 360 yields 20.
    if ((lon < -quarter && lon0 > quarter) || (lon0 < -quarter && lon > quarter)) {
        if (lon < 0 && lon0 >= 0) d += 2 * halfTurn;
        else if (lon0 < 0 && lon >= 0) d -= 2 * halfTurn;
    }
    return d;
}
}  // namespace

// The semi-axes are converted from metres at 1852 metres per nautical mile.
const double ApxMap::kSemiMajorNmi = 6378137.0 * kNmiPerMetre;
const double ApxMap::kSemiMinorNmi = 6356752.314 * kNmiPerMetre;

bool ApxMap::IsValidOrigin(double lat, double lon, bool bRadians) {
    if (bRadians) {
        lat *= kDegreesPerRadian;
        lon *= kDegreesPerRadian;
    }
    return std::fabs(lat) <= kOriginLatLimit && std::fabs(lon) <= kLonLimit;
}

ApxMap& ApxMap::SetOrigin(double lat, double lon, bool bRadians) {
    // Cleared first so that every early return below leaves the map not set, not holding the
    // previous origin.
    Clear();
    if (!IsValidOrigin(lat, lon, bRadians)) return *this;
    const double latDeg = bRadians ? lat * kDegreesPerRadian : lat;
    const double lonDeg = bRadians ? lon * kDegreesPerRadian : lon;
    const double latRad = bRadians ? lat : lat * kRadiansPerDegree;
    const double lonRad = bRadians ? lon : lon * kRadiansPerDegree;
    const double s = std::sin(latRad), c = std::cos(latRad);
    const double a = kSemiMajorNmi, b = kSemiMinorNmi;
    // u is a²cos²φ0 + b²sin²φ0, so n = a²/√u is the prime-vertical radius N, and b²N³/a⁴ below is
    // the meridian radius M.
    const double u = a * a * c * c + b * b * s * s;
    if (u <= 0) return *this;
    const double n = a * a / std::sqrt(u);
    if (c == 0 || n <= 0) return *this;
    // The order is fixed: the private accessors and the graphics library read these values by
    // index.
    m_values = {latDeg, lonDeg, latRad, lonRad, s, c, c * n,
                b * b * n * n * n / (a * a * a * a), (s / c) / (2 * n)};
    return *this;
}

bool ApxMap::IsNearOrigin(double lat, double lon) const {
    // The longitude test uses the wrapped difference, so an origin at 179 and a point at -179 are
    // 2 degrees apart.
    return std::fabs(lat - m_values[0]) < kNearLimit &&
           std::fabs(LonDifference(lon, m_values[1], 180.0)) < kNearLimit;
}

bool ApxMap::LatLongToXY(double lat, double lon, double* pX, double* pY, bool bRadians) const {
    const double latDeg = bRadians ? lat * kDegreesPerRadian : lat;
    const double lonDeg = bRadians ? lon * kDegreesPerRadian : lon;
    const double latRad = bRadians ? lat : lat * kRadiansPerDegree;
    const double lonRad = bRadians ? lon : lon * kRadiansPerDegree;
    *pX = *pY = 0;
    // The outputs were zeroed just above, so every false return leaves 0, 0.
    if (!IsNearOrigin(latDeg, lonDeg)) return false;
    const double dy = (latRad - LatRad0()) * M();
    const double dlon = LonDifference(lonRad, LonRad0(), kPi);
    // x scales the longitude difference by the parallel radius N cos φ0, reduced by dy·sin φ0 as
    // that radius shrinks with latitude. y then adds the x²·tan φ0/(2N) term.
    const double x = dlon * (NCosLat0() - dy * SinLat0());
    const double y = dy + x * x * TanOver2N();
    if (std::fabs(x) >= kCoordLimit || std::fabs(y) >= kCoordLimit) return false;
    *pX = x;
    *pY = y;
    return true;
}

bool ApxMap::XYToLatLong(double x, double y, double* pLat, double* pLon, bool bRadians) const {
    // Every failure reports the origin's latitude and longitude in degrees, whatever bRadians asks
    // for.
    auto fail = [&] {
        *pLat = m_values[0];
        *pLon = m_values[1];
        return false;
    };
    if (std::fabs(x) >= kCoordLimit || std::fabs(y) >= kCoordLimit) return fail();
    // Undoes LatLongToXY step by step: the x² term is removed to get dy, then x is divided by the
    // same parallel radius.
    const double dy = y - x * x * TanOver2N();
    const double denom = NCosLat0() - dy * SinLat0();
    if (M() == 0 || denom == 0) return fail();
    double latRad = LatRad0() + dy / M();
    double lonRad = LonRad0() + x / denom;
    // Brings a longitude pushed past ±π back into range; an origin at 3.1 rad plus 0.1 gives 3.2,
    // which becomes about -3.08.
    if (lonRad > kPi) lonRad -= 2 * kPi;
    else if (lonRad < -kPi) lonRad += 2 * kPi;
    const double latDeg = latRad * kDegreesPerRadian, lonDeg = lonRad * kDegreesPerRadian;
    if (!IsNearOrigin(latDeg, lonDeg)) return fail();
    *pLat = bRadians ? latRad : latDeg;
    *pLon = bRadians ? lonRad : lonDeg;
    return true;
}

bool ParseLatLongValue(int kind, const char* text, double* pOut) {
    *pOut = 0;
    if ((kind != 0 && kind != 1) || text == nullptr) return false;
    // Locale-free: a locale set by the windowed program must not turn '.' into ','.
    const char* first = text;
    while (*first == ' ') ++first;
    // One leading '+' is skipped because from_chars accepts '-' but not '+'.
    if (*first == '+') ++first;
    const char* last = first + std::strlen(first);
    while (last > first && last[-1] == ' ') --last;
    double v = 0;
    // chars_format::fixed takes no exponent, so "1e2" fails.
    const auto r = std::from_chars(first, last, v, std::chars_format::fixed);
    // The whole trimmed text must be consumed: "12.5x" stops at 'x' and fails.
    if (r.ec != std::errc() || r.ptr != last || first == last || !std::isfinite(v)) return false;
    // Latitude excludes both poles; longitude includes ±180.
    const bool ok = kind == 0 ? (v > -90.0 && v < 90.0) : (v >= -180.0 && v <= 180.0);
    if (ok) *pOut = v;
    return ok;
}

bool FormatLatLongValue(int kind, double value, char* out, int outSize) {
    const int width = kind == 1 ? 11 : 10;
    char buf[64];
    // snprintf returns the full length it would write, so any other length fails. For example,
    // latitude -1000 gives "-1000.000000", 12 characters against a width of 10.
    const int n = std::snprintf(buf, sizeof buf, "%*.6f", width, value);
    // out needs width + 1 bytes for the NUL. A smaller buffer of at least 2 bytes gets "?".
    if (n != width || outSize <= width) {
        if (outSize >= 2) std::strcpy(out, "?");
        return false;
    }
    std::memcpy(out, buf, static_cast<size_t>(width) + 1);
    return true;
}

ApxMap& StudyMap() {
    // Built on the first call and all zeros until the application sets an origin.
    static ApxMap map;
    return map;
}

}  // namespace apx::core
