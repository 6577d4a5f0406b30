#pragma once
// A local projection on the WGS84 ellipsoid between latitude/longitude (radians) and a flat
// frame about a reference point (nautical miles east and north). Valid within 20 degrees of
// latitude of the reference; references beyond 73 degrees of latitude are refused.
namespace apx::compute {

bool isValidReference(double latitude, double longitude);

class MapProjection {
public:
    // The invalid projection until set up.
    MapProjection();

    static MapProjection fromLatLong(double latitude, double longitude);
    // Latitude is negated unless its hemisphere is 'N', longitude unless 'E'.
    static MapProjection fromDegMinSec(int latDegrees, int latMinutes, double latSeconds,
                                       char latHemisphere, int longDegrees, int longMinutes,
                                       double longSeconds, char longHemisphere);

    // False (and x = y = 0) for an invalid reference or a latitude outside the span.
    bool toXY(double latitude, double longitude, double& x, double& y) const;
    // False (and the reference point) for an invalid reference or a result outside the span.
    bool toLatLong(double x, double y, double& latitude, double& longitude) const;
    bool inSpan(double latitude) const;
    bool isValid() const { return isValidReference(refLatitude_, refLongitude_); }

    double referenceLatitude() const { return refLatitude_; }
    double referenceLongitude() const { return refLongitude_; }
    double parallelRadius() const { return parallelRadius_; }
    double meridianRadius() const { return meridianRadius_; }
    double curvatureTerm() const { return curvatureTerm_; }

private:
    void setUp(double latitude, double longitude);
    void makeInvalid();

    double refLatitude_ = 0;
    double refLongitude_ = 0;
    double sinRefLatitude_ = 0;
    double cosRefLatitude_ = 0;
    double parallelRadius_ = 0;
    double meridianRadius_ = 0;
    double curvatureTerm_ = 0;
};

}  // namespace apx::compute
