/*
 * Checks the latitude/longitude text helpers. Validation rewrites each valid text to six decimals,
 * right-justified, and otherwise names which side failed. Parsing returns radians. Justification
 * and formatting produce the fixed widths of 10 for latitude and 11 for longitude.
 */
#include "apx/core/values/lat_long_text.h"
#include "apx/res/ids.h"

#include <gtest/gtest.h>

#include "apx/core/text/general_helpers.h"
#include "apx/core/values/units.h"

namespace apx::core {
namespace {

TEST(LatLongTextTest, ValidationRewritesOrNamesTheFailingText) {
    CString lat = "45.5", lon = "-73.25";
    bool lonBad = true;
    EXPECT_EQ(ValidateLatLongText(lat, lon, kDecimalDegrees, &lonBad), 0);
    EXPECT_FALSE(lonBad);
    // Validation rewrites the texts, for example "45.5" to " 45.500000" at width 10 and "-73.25"
    // to " -73.250000" at width 11.
    EXPECT_EQ(lat, " 45.500000");
    EXPECT_EQ(lon, " -73.250000");

    lat = "90.0";
    lon = "x";
    EXPECT_EQ(ValidateLatLongText(lat, lon, kDecimalDegrees, &lonBad), IDS_VALUE_ABOVE_MAXIMUM);
    // Latitude 90.0 fails first, so the bad longitude "x" is never flagged.
    EXPECT_FALSE(lonBad);
    lat = "89.9999994";
    lon = "-180.01";
    // "89.9999994" rounds to 89.999999 and passes. "-180.01" fails below the minimum, and lonBad
    // is set.
    EXPECT_EQ(ValidateLatLongText(lat, lon, kDecimalDegrees, &lonBad), IDS_VALUE_BELOW_MINIMUM);
    EXPECT_TRUE(lonBad);
    EXPECT_EQ(lat, " 89.999999");

    lat = "10";
    // Unit codes 2 and 0 are refused, and the text is left unchanged.
    EXPECT_EQ(ValidateLatitudeText(lat, 2), IDS_VALUE_BAD_FORMAT);
    EXPECT_EQ(lat, "10");
    EXPECT_EQ(ValidateLatLongText(lat, lon, 0, &lonBad), IDS_VALUE_BAD_FORMAT);
    lon = "";
    EXPECT_EQ(ValidateLongitudeText(lon, kDecimalDegrees), IDS_VALUE_REQUIRED);
}

TEST(LatLongTextTest, PositionFromTextsInRadians) {
    CString lat = " 30 ", lon = "180.0000004";
    double latRad = 0, lonRad = 0;
    bool lonBad = true;
    EXPECT_EQ(LatLongFromText(lat, lon, kDecimalDegrees, &latRad, &lonRad, &lonBad), 0);
    // Values are compared exactly, so the helper must convert by multiplying degrees by
    // kRadiansPerDegree. The text "180.0000004" rounds to 180.000000.
    EXPECT_EQ(latRad, 30.0 * units::kRadiansPerDegree);
    EXPECT_EQ(lonRad, 180.0 * units::kRadiansPerDegree);
    EXPECT_EQ(lon, " 180.000000");

    lon = "abc";
    EXPECT_EQ(LatLongFromText(lat, lon, kDecimalDegrees, &latRad, &lonRad, &lonBad),
              IDS_VALUE_BAD_FORMAT);
    EXPECT_TRUE(lonBad);
    EXPECT_EQ(LatLongFromText(lat, lon, 3, &latRad, &lonRad, &lonBad), IDS_VALUE_BAD_FORMAT);
}

TEST(LatLongTextTest, JustifyAndFormat) {
    CString lat = " 1.5  ", lon = "2 ";
    JustifyLatLongText(lat, lon, kDecimalDegrees);
    EXPECT_EQ(lat, "       1.5");
    EXPECT_EQ(lon, "          2");

    CString out;
    // The return value is the text length. Longitude 200 degrees is clamped to 180. A latitude of
    // pi/2 is written as the 89.999999 maximum.
    EXPECT_EQ(FormatLatLongText(out, -45.25 * units::kRadiansPerDegree, false, 7), 10);
    EXPECT_EQ(out, "-45.250000");
    EXPECT_EQ(FormatLatLongText(out, 200.0 * units::kRadiansPerDegree, true, 1), 11);
    EXPECT_EQ(out, " 180.000000");
    FormatLatLongText(out, units::kPi / 2, false, 1);
    EXPECT_EQ(out, " 89.999999");
}

}  // namespace
}  // namespace apx::core
