/*
 * Checks LatLongPoint in four areas. Set folds out-of-range degrees back into range and stores
 * radians. XY conversion against an ApxMap round-trips and reports failure. ToStudyXY uses the
 * shared study map. Text input is accepted only for unit code 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "apx/core/values/lat_long_point.h"
#include "apx/res/ids.h"

using namespace apx::core;

namespace {
// Radians per degree, used to read the stored radians back as degrees.
constexpr double kDeg = 3.141592653589793 / 180.0;
}

TEST(LatLongPoint, SetNormalises) {
    struct Case { double lat, lon, wantLat, wantLon; };
    // Latitude reflects at the poles, so 100 gives 80 and 270 gives -90. Longitude wraps by 360,
    // so 190 gives -170 and 540 gives 180. -180 is stored as 180.
    const Case cases[] = {{100, 0, 80, 0},     {0, 190, 0, -170},  {-100, 10, -80, 10},
                          {45, -180, 45, 180}, {270, 0, -90, 0},   {30, 540, 30, 180},
                          {-30, -190, -30, 170}};
    for (const auto& c : cases) {
        LatLongPoint p;
        p.Set(c.lat, c.lon, 1);
        EXPECT_NEAR(p.Latitude() / kDeg, c.wantLat, 1e-9) << c.lat << "," << c.lon;
        EXPECT_NEAR(p.Longitude() / kDeg, c.wantLon, 1e-9) << c.lat << "," << c.lon;
    }
}

TEST(LatLongPoint, XYRoundTripAndFailure) {
    ApxMap map;
    map.SetOrigin(39.75, -98.5, false);
    LatLongPoint p;
    p.Set(39.9, -98.2, 1);
    float xy[2] = {0, 0};
    ASSERT_TRUE(p.ToXY(xy, map));
    int err = -1;
    LatLongPoint q;
    q.SetFromXY(xy, map, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(q.Latitude() / kDeg, 39.9, 1e-5);
    EXPECT_NEAR(q.Longitude() / kDeg, -98.2, 1e-5);

    const float far[2] = {1200.0f, 0.0f};
    // After this failed call, q's latitude equals the origin's 39.75, no longer the 39.9 from the
    // round trip.
    q.SetFromXY(far, map, &err);
    EXPECT_EQ(err, IDS_VALUE_ABOVE_MAXIMUM);
    EXPECT_NEAR(q.Latitude() / kDeg, 39.75, 1e-9);

    LatLongPoint distant;
    distant.Set(10.0, 10.0, 1);
    float keep[2] = {7, 8};
    // ToXY returns false for a point too far from the origin and leaves the output array as it
    // was.
    EXPECT_FALSE(distant.ToXY(keep, map));
    EXPECT_EQ(keep[0], 7);
}

TEST(LatLongPoint, StudyMapServesToStudyXY) {
    // StudyMap is shared state, so it is reset to a default map at the end. With an origin of 0,0,
    // a point 1/60 degree east lands about 1.0 along x.
    StudyMap().SetOrigin(0.0, 0.0, false);
    LatLongPoint p;
    p.Set(0.0, 1.0 / 60.0, 1);
    float xy[2] = {0, 0};
    ASSERT_TRUE(p.ToStudyXY(xy));
    EXPECT_NEAR(xy[0], 1.0, 0.01);
    StudyMap() = ApxMap();
}

TEST(LatLongPoint, SetFromTextRefusesOtherUnits) {
    CString lat("45.5"), lon("-93.25");
    int err = -1;
    bool lonBad = true;
    LatLongPoint p;
    p.SetFromText(lat, lon, &err, 1, &lonBad);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(p.Latitude() / kDeg, 45.5, 1e-9);
    EXPECT_NEAR(p.Longitude() / kDeg, -93.25, 1e-9);
    // The same texts are refused under unit code 2.
    p.SetFromText(lat, lon, &err, 2, &lonBad);
    EXPECT_EQ(err, IDS_VALUE_BAD_FORMAT);
}
