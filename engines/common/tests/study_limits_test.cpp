// What a study can hold: header values outside it are named with the ranges a study takes;
// every value the study forms store passes. A case's atmosphere is stored in degrees
// Fahrenheit and inches of mercury in a metric study too, so values in the metric units are
// refused.
#include "engines/common/study_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engines/common/tests/pth_test_util.h"

using namespace apx::engines;

TEST(StudyLimits, HeaderValuesNoStudyHoldsAreNamed) {
    const PthHeader held = pthtest::samplePthFile().header;
    ASSERT_EQ(headerOutsideStudy(held), std::nullopt);

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::function<void(PthHeader&)> change;
        std::string refusal;  // empty: a study holds it
    } cases[] = {
        {"latitude -inf", [](PthHeader& h) { h.aprt_lat = -HUGE_VAL; },
         "latitude -inf is not within -73 to 73"},
        {"latitude 90", [](PthHeader& h) { h.aprt_lat = 90; },
         "latitude 90 is not within -73 to 73"},
        {"latitude 73.01", [](PthHeader& h) { h.aprt_lat = 73.01; },
         "latitude 73.01 is not within -73 to 73"},
        {"latitude -73", [](PthHeader& h) { h.aprt_lat = -73; }, ""},
        {"longitude +inf", [&](PthHeader& h) { h.aprt_long = inf; },
         "longitude inf is not within -180 to 180"},
        {"longitude 180", [](PthHeader& h) { h.aprt_long = 180; }, ""},
        {"elevation", [](PthHeader& h) { h.aprt_elev = 57001; },
         "elevation 57001 is not within -500 to 9999.9"},
        {"elevation -500", [](PthHeader& h) { h.aprt_elev = -500; }, ""},
        {"temperature 3e38", [](PthHeader& h) { h.aprt_temp = 3e38f; },
         "temperature 3e+38 is not within -30 to 120"},
        {"temperature -40", [](PthHeader& h) { h.aprt_temp = -40; },
         "temperature -40 is not within -30 to 120"},
        // The lowest Celsius the metric form takes, -30 F, is not a Fahrenheit value.
        {"temperature in Celsius", [](PthHeader& h) { h.aprt_temp = -34.4f; },
         "temperature -34.4 is not within -30 to 120"},
        {"temperature -30", [](PthHeader& h) { h.aprt_temp = -30; }, ""},
        {"temperature 120", [](PthHeader& h) { h.aprt_temp = 120; }, ""},
        {"pressure nan", [&](PthHeader& h) { h.aprt_press = nan; },
         "pressure nan is not within 27 to 33"},
        {"pressure 100", [](PthHeader& h) { h.aprt_press = 100; },
         "pressure 100 is not within 27 to 33"},
        // 29.92 in-Hg in millimetres.
        {"pressure in millimetres", [](PthHeader& h) { h.aprt_press = 759.97f; },
         "pressure 759.97 is not within 27 to 33"},
        {"pressure 33", [](PthHeader& h) { h.aprt_press = 33; }, ""},
        {"pressure 27", [](PthHeader& h) { h.aprt_press = 27; }, ""},
        {"humidity", [](PthHeader& h) { h.aprt_humidity = 101; },
         "humidity 101 is not within 0 to 100"},
        {"humidity 0", [](PthHeader& h) { h.aprt_humidity = 0; }, ""},
        {"metric time +inf", [&](PthHeader& h) { h.metric_time = inf; },
         "metric time constant inf is not within 0 to 99.99"},
        {"metric time -1", [](PthHeader& h) { h.metric_time = -1; },
         "metric time constant -1 is not within 0 to 99.99"},
        {"metric time 99.99", [](PthHeader& h) { h.metric_time = 99.99f; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PthHeader h = held;
        c.change(h);
        EXPECT_EQ(headerOutsideStudy(h).value_or(""), c.refusal);
    }
}
