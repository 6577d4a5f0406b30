/*
 * Implements the local projection. setUp derives three values from the reference latitude, on the
 * ellipsoid given by the equatorial and polar radii: the radius of the parallel, the meridian
 * radius and a curvature term. toXY and toLatLong apply these forward and back. Any failed check
 * in setUp puts the object in the invalid state, which toXY and toLatLong report by returning
 * false with zeros or with the reference point.
 */
#include "map_projection.h"

#include <cmath>

#include "constants.h"

namespace apx::compute {

bool isValidReference(double latitude, double longitude) {
    return std::fabs(latitude) <= kReferenceLatitudeLimit && std::fabs(longitude) <= kPi;
}

MapProjection::MapProjection() { makeInvalid(); }

MapProjection MapProjection::fromLatLong(double latitude, double longitude) {
    MapProjection p;
    p.setUp(latitude, longitude);
    return p;
}

namespace {
double dmsToRadians(int degrees, int minutes, double seconds, char hemisphere, char positive) {
    const double value = (degrees + minutes / 60.0 + seconds / 3600.0) * kDegToRad;
    return hemisphere == positive ? value : -value;
}
}  // namespace

MapProjection MapProjection::fromDegMinSec(int latDegrees, int latMinutes, double latSeconds,
                                           char latHemisphere, int longDegrees,
                                           int longMinutes, double longSeconds,
                                           char longHemisphere) {
    return fromLatLong(dmsToRadians(latDegrees, latMinutes, latSeconds, latHemisphere, 'N'),
                       dmsToRadians(longDegrees, longMinutes, longSeconds, longHemisphere, 'E'));
}

void MapProjection::makeInvalid() {
    // The pole lies beyond the accepted reference latitude, so isValid, which retests the stored
    // reference, reports false after this.
    refLatitude_ = 90.0 * kDegToRad;
    refLongitude_ = sinRefLatitude_ = cosRefLatitude_ = 0;
    parallelRadius_ = meridianRadius_ = curvatureTerm_ = 0;
}

void MapProjection::setUp(double latitude, double longitude) {
    if (!isValidReference(latitude, longitude)) return makeInvalid();
    refLatitude_ = latitude;
    refLongitude_ = longitude;
    sinRefLatitude_ = std::sin(latitude);
    cosRefLatitude_ = std::cos(latitude);
    const double a2 = kEquatorialRadiusNmi * kEquatorialRadiusNmi;
    const double b2 = kPolarRadiusNmi * kPolarRadiusNmi;
    const double m = a2 * cosRefLatitude_ * cosRefLatitude_ + b2 * sinRefLatitude_ * sinRefLatitude_;
    if (m <= 0) return makeInvalid();
    // n is the prime-vertical radius a²/√(a²cos²φ + b²sin²φ), and the meridian radius is b²n³/a⁴.
    // At the equator n = a, the parallel radius is a, the meridian radius is b²/a and the
    // curvature term is 0.
    const double n = a2 / std::sqrt(m);
    parallelRadius_ = n * cosRefLatitude_;
    meridianRadius_ = b2 * n * n * n / (a2 * a2);
    if (cosRefLatitude_ == 0 || n <= 0) return makeInvalid();
    curvatureTerm_ = sinRefLatitude_ / cosRefLatitude_ / (2.0 * n);
}

bool MapProjection::inSpan(double latitude) const {
    return std::fabs(latitude - refLatitude_) < kLatitudeSpanLimit;
}

bool MapProjection::toXY(double latitude, double longitude, double& x, double& y) const {
    if (!isValid() || !inSpan(latitude)) {
        x = y = 0;
        return false;
    }
    // c is the northward arc from the reference. x scales the longitude difference by the radius
    // of the parallel at that arc, and y adds x²·tanφ₀/(2n) for the bend of the parallel. At the
    // equator x = aΔλ and y = (b²/a)Δφ.
    const double c = (latitude - refLatitude_) * meridianRadius_;
    x = (parallelRadius_ - c * sinRefLatitude_) * (longitude - refLongitude_);
    y = c + x * x * curvatureTerm_;
    return true;
}

bool MapProjection::toLatLong(double x, double y, double& latitude, double& longitude) const {
    if (isValid()) {
        // Inverts toXY: removes the bend term, then divides back by the meridian and parallel
        // radii. The span is checked on the result, not on the input.
        const double f = y - x * x * curvatureTerm_;
        latitude = f / meridianRadius_ + refLatitude_;
        longitude = x / (parallelRadius_ - f * sinRefLatitude_) + refLongitude_;
        if (inSpan(latitude)) return true;
    }
    latitude = refLatitude_;
    longitude = refLongitude_;
    return false;
}

}  // namespace apx::compute
