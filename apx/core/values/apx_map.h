#pragma once
// The study map: a local projection about the study origin between latitude/longitude on
// the WGS84 ellipsoid and study coordinates (nautical miles east and north of the origin).
// Valid within 16.7 degrees of the origin and for coordinates under 999 nautical miles.
#include <array>

namespace apx::core {

class ApxMap {
public:
    // Not set: all nine values 0.
    ApxMap() = default;

    static bool IsValidOrigin(double lat, double lon, bool bRadians);
    // An invalid origin leaves the map not set (all values 0).
    ApxMap& SetOrigin(double lat, double lon, bool bRadians);
    // Degrees.
    bool IsNearOrigin(double lat, double lon) const;
    bool LatLongToXY(double lat, double lon, double* pX, double* pY, bool bRadians) const;
    bool XYToLatLong(double x, double y, double* pLat, double* pLon, bool bRadians) const;

    double OriginLatDegrees() const { return m_values[0]; }
    double OriginLonDegrees() const { return m_values[1]; }
    // The nine doubles in their fixed order, as the graphics library receives them.
    const std::array<double, 9>& Values() const { return m_values; }

    // WGS84 semi-axes in nautical miles.
    static const double kSemiMajorNmi;
    static const double kSemiMinorNmi;

private:
    void Clear() { m_values.fill(0.0); }
    double LatRad0() const { return m_values[2]; }
    double LonRad0() const { return m_values[3]; }
    double SinLat0() const { return m_values[4]; }
    double NCosLat0() const { return m_values[6]; }
    double M() const { return m_values[7]; }
    double TanOver2N() const { return m_values[8]; }

    // origin lat/lon in degrees, in radians, sin, cos, N cos(lat0), M, tan(lat0)/(2N)
    std::array<double, 9> m_values{};
};

// The open study's map; the application sets it from the study header.
ApxMap& StudyMap();

// Decimal latitude (kind 0, strictly between -90 and 90) or longitude (kind 1, -180 to 180).
bool ParseLatLongValue(int kind, const char* text, double* pOut);
// "%*.6f", 11 wide for a longitude and 10 otherwise; "?" and false when it does not fit.
bool FormatLatLongValue(int kind, double value, char* out, int outSize);

}  // namespace apx::core
