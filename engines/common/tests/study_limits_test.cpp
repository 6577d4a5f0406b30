// What a study can hold: header values outside it are named with the ranges a study takes;
// every value the study forms accept, in either unit system, passes.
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
         "temperature 3e+38 is not within -30 to 120 or -34.4 to 48.9"},
        {"temperature -40", [](PthHeader& h) { h.aprt_temp = -40; },
         "temperature -40 is not within -30 to 120 or -34.4 to 48.9"},
        {"temperature in Celsius", [](PthHeader& h) { h.aprt_temp = -34.4f; }, ""},
        {"pressure nan", [&](PthHeader& h) { h.aprt_press = nan; },
         "pressure nan is not within 27 to 33 or 685.8 to 838.2"},
        {"pressure 100", [](PthHeader& h) { h.aprt_press = 100; },
         "pressure 100 is not within 27 to 33 or 685.8 to 838.2"},
        {"pressure in millimetres", [](PthHeader& h) { h.aprt_press = 685.8f; }, ""},
        {"pressure 33", [](PthHeader& h) { h.aprt_press = 33; }, ""},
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
