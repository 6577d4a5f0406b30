/*
 * Checks a projection set up from a reference latitude and longitude in radians, whose toXY maps a
 * point to plane x (east) and y (north) and whose toLatLong maps it back. Distances come out in
 * nautical miles: one degree of latitude gives about 59.93. The tests check that the reference
 * point maps to the origin, that one-degree steps match separately computed radii, and that a
 * round trip over a grid comes back close. They also check the two refusals: a reference beyond 73
 * degrees of latitude gives an invalid projection, and points more than 20 degrees from the
 * reference are rejected.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engines/compute/constants.h"
#include "engines/compute/map_projection.h"

using namespace apx::compute;

namespace {
// Every projection call takes radians, so test inputs written in degrees pass through here.
double rad(double degrees) { return degrees * kDegToRad; }
}  // namespace

TEST(MapProjection, ReferencePointIsTheOrigin) {
    const auto p = MapProjection::fromLatLong(rad(38.0), rad(-77.0));
    // The outputs start at 1 so that a toXY which left them untouched could not pass the zero
    // checks.
    double x = 1, y = 1, lat = 0, lon = 0;
    EXPECT_TRUE(p.toXY(rad(38.0), rad(-77.0), x, y));
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
    // The inverse of the origin must give back the reference exactly, not just closely.
    EXPECT_TRUE(p.toLatLong(0, 0, lat, lon));
    EXPECT_DOUBLE_EQ(lat, rad(38.0));
    EXPECT_DOUBLE_EQ(lon, rad(-77.0));
}

// Meridian and parallel radii of the WGS84 ellipsoid at 38 N, from the textbook forms
// M = a(1-e^2)/(1-e^2 sin^2)^1.5 and N cos(lat) (computed separately).
TEST(MapProjection, OneDegreeNorthAndEastAt38North) {
    const auto p = MapProjection::fromLatLong(rad(38.0), 0.0);
    double x = 0, y = 0;
    // One degree north along the reference meridian leaves x at zero and puts y at the meridian
    // arc, the meridian radius times pi/180.
    ASSERT_TRUE(p.toXY(rad(39.0), 0.0, x, y));
    EXPECT_NEAR(x, 0.0, 1e-12);
    EXPECT_NEAR(y, 59.93330271779714, 1e-9);
    ASSERT_TRUE(p.toXY(rad(38.0), rad(1.0), x, y));
    EXPECT_NEAR(x, 47.42573490057272, 1e-9);  // east is positive x
    EXPECT_NEAR(y, 0.2548023446528321, 1e-9);  // small positive y from the curvature term
}

TEST(MapProjection, InverseRecoversTheForward) {
    const auto p = MapProjection::fromLatLong(rad(-33.9), rad(151.2));
    // The offsets make 20 points, up to 10 degrees of latitude and 4 of longitude away, all inside
    // the 20-degree span. The 0.001-degree tolerance allows for an inverse that is not exact to
    // machine precision.
    for (double dLat : {-5.0, -0.5, 0.0, 2.0, 10.0}) {
        for (double dLon : {-3.0, 0.0, 0.25, 4.0}) {
            double x = 0, y = 0, lat = 0, lon = 0;
            ASSERT_TRUE(p.toXY(rad(-33.9 + dLat), rad(151.2 + dLon), x, y));
            ASSERT_TRUE(p.toLatLong(x, y, lat, lon));
            EXPECT_NEAR(lat, rad(-33.9 + dLat), 1e-3 * kDegToRad) << dLat << " " << dLon;
            EXPECT_NEAR(lon, rad(151.2 + dLon), 1e-3 * kDegToRad) << dLat << " " << dLon;
        }
    }
}

TEST(MapProjection, ReferenceBeyond73DegreesIsInvalid) {
    // A refused reference falls back to the pole (90 degrees) with longitude 0 and a zero meridian
    // radius.
    const auto p = MapProjection::fromLatLong(rad(73.5), rad(10.0));
    EXPECT_FALSE(p.isValid());
    EXPECT_DOUBLE_EQ(p.referenceLatitude(), rad(90.0));
    EXPECT_EQ(p.referenceLongitude(), 0.0);
    EXPECT_EQ(p.meridianRadius(), 0.0);
    // The outputs start at 5 to show that a refused forward call zeroes them.
    double x = 5, y = 5, lat = 0, lon = 0;
    EXPECT_FALSE(p.toXY(rad(73.5), rad(10.0), x, y));
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    // A refused inverse on an invalid projection returns the stored fallback latitude of 90
    // degrees.
    EXPECT_FALSE(p.toLatLong(0, 0, lat, lon));
    EXPECT_DOUBLE_EQ(lat, rad(90.0));
    // Exactly 73 degrees of latitude and exactly 180 degrees of longitude are accepted, so both
    // bounds are inclusive; 180.5 is not.
    EXPECT_TRUE(MapProjection::fromLatLong(rad(73.0), rad(180.0)).isValid());
    EXPECT_FALSE(isValidReference(0.0, rad(180.5)));
}

TEST(MapProjection, PointsTwentyDegreesAwayAreRefused) {
    // With the reference at 10 N, 30.001 and -10.001 lie just over 20 degrees away and 29.999 lies
    // just under.
    const auto p = MapProjection::fromLatLong(rad(10.0), rad(20.0));
    double x = 5, y = 5, lat = 0, lon = 0;
    EXPECT_FALSE(p.toXY(rad(30.001), rad(20.0), x, y));
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_TRUE(p.toXY(rad(29.999), rad(20.0), x, y));
    EXPECT_FALSE(p.toXY(rad(-10.001), rad(20.0), x, y));
    // 21 degrees of meridian arc north lands outside the span: the reference comes back.
    EXPECT_FALSE(p.toLatLong(0, 21 * 60.0, lat, lon));
    // A refused inverse returns the reference point rather than zeros.
    EXPECT_DOUBLE_EQ(lat, rad(10.0));
    EXPECT_DOUBLE_EQ(lon, rad(20.0));
}

TEST(MapProjection, DegMinSecHemispheres) {
    // 38 deg 51' 7.5" is 38.852083 degrees, which is 0.6780968 rad. 77 deg 2' 15" is 77.0375
    // degrees, which is 1.3445580 rad. 'W' and 'S' give the negative sign.
    const auto north = MapProjection::fromDegMinSec(38, 51, 7.5, 'N', 77, 2, 15.0, 'W');
    EXPECT_NEAR(north.referenceLatitude(), 0.6780967754258802, 1e-15);
    EXPECT_NEAR(north.referenceLongitude(), -1.3445580225051315, 1e-15);
    const auto south = MapProjection::fromDegMinSec(38, 51, 7.5, 'S', 77, 2, 15.0, 'E');
    EXPECT_NEAR(south.referenceLatitude(), -0.6780967754258802, 1e-15);
    EXPECT_NEAR(south.referenceLongitude(), 1.3445580225051315, 1e-15);
}

TEST(Constants, SinglePrecisionConversions) {
    // The float constants are compared exactly; 12152.24 is twice 6076.12, and the nmi-per-foot
    // constant is the reciprocal to within 1e-6.
    EXPECT_EQ(kFeetPerNmi, 6076.12f);
    EXPECT_EQ(kContourTopCellSize, 12152.24f);
    EXPECT_NEAR(kNmiPerFoot * kFeetPerNmi, 1.0f, 1e-6f);
    EXPECT_NEAR(kEquatorialRadiusNmi, 3443.918, 1e-3);
    EXPECT_NEAR(kPolarRadiusNmi, 3432.372, 1e-3);
}
