/*
 * Tests of ApxMap, which maps latitude and longitude to x and y in nautical miles on a plane
 * around a chosen origin and back, and of the functions that parse and format one latitude or
 * longitude as text. The map tests set an origin with SetOrigin, then convert with LatLongToXY and
 * XYToLatLong, whose last argument asks for radians when true and degrees when false. They check
 * the origin limits, the strict cut-off around the origin, crossing the antimeridian, round trips,
 * and what a failed conversion writes to its outputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "apx/core/values/apx_map.h"

using apx::core::ApxMap;

TEST(ApxMap, EllipsoidInNauticalMiles) {
    EXPECT_EQ(ApxMap::kSemiMajorNmi, 3443.9184665226785);
    EXPECT_EQ(ApxMap::kSemiMinorNmi, 3432.371659827214);
}

// A latitude of exactly 73 degrees is accepted, but 73.0001 degrees or a longitude of -180.5 is
// refused and resets every value to zero. IsValidOrigin, given radians, accepts 73 degrees and a
// longitude of exactly pi, so both limits are inclusive.
TEST(ApxMap, OriginLimits) {
    ApxMap map;
    for (double v : map.Values()) EXPECT_EQ(v, 0.0);
    map.SetOrigin(73.0, 10.0, false);
    EXPECT_EQ(map.Values()[0], 73.0);
    map.SetOrigin(73.0001, 10.0, false);
    for (double v : map.Values()) EXPECT_EQ(v, 0.0);
    map.SetOrigin(10.0, -180.5, false);
    for (double v : map.Values()) EXPECT_EQ(v, 0.0);
    map.SetOrigin(0.0, 0.0, false);
    EXPECT_EQ(map.Values()[8], 0.0);
    EXPECT_GT(map.Values()[6], 0.0);
    EXPECT_TRUE(ApxMap::IsValidOrigin(73.0 * M_PI / 180.0, M_PI, true));
}

// The cut-off is strict: 16.69 degrees from the origin is near and 16.7 is not. A conversion past
// it fails and sets both outputs to zero, which replaces the 1s they held.
TEST(ApxMap, NearOriginIsStrict) {
    ApxMap map;
    map.SetOrigin(0.0, 0.0, false);
    EXPECT_FALSE(map.IsNearOrigin(16.7, 0.0));
    EXPECT_TRUE(map.IsNearOrigin(16.69, 0.0));
    double x = 1, y = 1;
    EXPECT_FALSE(map.LatLongToXY(16.7, 0.0, &x, &y, false));
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
}

// An origin at 179.5 with a point at -179.5 is one degree east, so x is positive; the mirrored
// case is one degree west. Converting back must give the longitude in the form it was passed in,
// not shifted by 360 degrees.
TEST(ApxMap, CrossesTheAntimeridian) {
    struct Case { double lon0, lon; bool east; };
    for (const Case c : {Case{179.5, -179.5, true}, Case{-179.5, 179.5, false}}) {
        ApxMap map;
        map.SetOrigin(10.0, c.lon0, false);
        double x = 0, y = 0;
        ASSERT_TRUE(map.LatLongToXY(10.0, c.lon, &x, &y, false));
        EXPECT_EQ(x > 0, c.east);
        EXPECT_NEAR(std::fabs(x), 59.1, 0.2);  // one degree of longitude at 10 degrees north
        double lat = 0, lon = 0;
        ASSERT_TRUE(map.XYToLatLong(x, y, &lat, &lon, false));
        EXPECT_NEAR(lat, 10.0, 1e-9);
        EXPECT_NEAR(lon, c.lon, 1e-9);
    }
}

// The grid runs to 400 nmi from the origin, in radians both ways, and each point must come back
// within 1e-6 nmi.
TEST(ApxMap, RoundTripAndKnownDistances) {
    ApxMap map;
    map.SetOrigin(45.0, -93.0, false);
    // One minute of latitude is close to one nautical mile.
    double x = 0, y = 0;
    ASSERT_TRUE(map.LatLongToXY(45.0 + 1.0 / 60.0, -93.0, &x, &y, false));
    EXPECT_NEAR(y, 1.0, 0.01);
    EXPECT_NEAR(x, 0.0, 1e-12);
    for (double dx : {-200.0, -5.0, 0.0, 7.5, 300.0}) {
        for (double dy : {-150.0, 0.0, 12.25, 400.0}) {
            double lat = 0, lon = 0, bx = 0, by = 0;
            ASSERT_TRUE(map.XYToLatLong(dx, dy, &lat, &lon, true));
            ASSERT_TRUE(map.LatLongToXY(lat, lon, &bx, &by, true));
            EXPECT_NEAR(bx, dx, 1e-6);
            EXPECT_NEAR(by, dy, 1e-6);
        }
    }
}

// 999 nmi from the origin is too far. The failed call writes the origin's own latitude and
// longitude to its outputs.
TEST(ApxMap, FarCoordinatesFailWithTheOrigin) {
    ApxMap map;
    map.SetOrigin(40.0, -75.0, false);
    double lat = 1, lon = 1;
    EXPECT_FALSE(map.XYToLatLong(999.0, 0.0, &lat, &lon, true));
    EXPECT_EQ(lat, 40.0);  // degrees even when radians were asked for
    EXPECT_EQ(lon, -75.0);
    double x = 1, y = 1;
    EXPECT_FALSE(map.LatLongToXY(40.0, -58.0, &x, &y, false));  // 17 degrees east
}

// Kind 0 takes a latitude, which must be below 90, and kind 1 takes a longitude, where both 180
// and -180 are accepted. Any other kind is refused, as is text with trailing characters. A failed
// parse writes 0. Formatting gives six decimals and a blank in place of a plus sign; an
// out-of-range latitude gives "?" and false.
TEST(LatLongText, ParseAndFormat) {
    double v = 5;
    EXPECT_FALSE(apx::core::ParseLatLongValue(0, "90", &v));
    EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(apx::core::ParseLatLongValue(0, "89.9999994", &v));
    EXPECT_TRUE(apx::core::ParseLatLongValue(1, "180", &v));
    EXPECT_TRUE(apx::core::ParseLatLongValue(1, "-180", &v));
    EXPECT_EQ(v, -180.0);
    EXPECT_FALSE(apx::core::ParseLatLongValue(1, "12abc", &v));
    EXPECT_FALSE(apx::core::ParseLatLongValue(2, "1", &v));

    char out[32];
    EXPECT_TRUE(apx::core::FormatLatLongValue(0, 45.5, out, sizeof out));
    EXPECT_STREQ(out, " 45.500000");
    EXPECT_FALSE(apx::core::FormatLatLongValue(0, -100.0, out, sizeof out));
    EXPECT_STREQ(out, "?");
    EXPECT_TRUE(apx::core::FormatLatLongValue(1, -179.123456, out, sizeof out));
    EXPECT_STREQ(out, "-179.123456");
}
