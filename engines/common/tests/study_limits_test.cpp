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

// Each case below changes one field of a sample header that a study holds. It expects either no
// refusal or a message naming the field, the value and the range a study takes.
TEST(StudyLimits, HeaderValuesNoStudyHoldsAreNamed) {
    const PthHeader held = pthtest::samplePthFile().header;
    // The unchanged sample is held, so each refusal below comes from its one change alone.
    ASSERT_EQ(headerOutsideStudy(held), std::nullopt);

    // Infinities and NaN are refused like any other value outside a range.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In a refusal the value is printed in its shortest form, as 3e+38, 1e+09, -inf or nan, while
    // the bounds are printed with fixed decimals. A value just past a bound's slack, as
    // 73.0000006, is printed with the digits that show why it fails. Every bound tested is
    // inclusive: -73, 180, -500, -30, 120, 27, 33, 0, 10, 1440, -183 and 9144 each pass.
    const struct {
        const char* name;
        // Sets the one field the case tests, on the copy it is given.
        std::function<void(PthHeader&)> change;
        std::string refusal;  // empty: a study holds it
    } cases[] = {
        {"latitude -inf", [](PthHeader& h) { h.aprt_lat = -HUGE_VAL; },
         "latitude -inf is not within -73.000000 to 73.000000"},
        {"latitude 90", [](PthHeader& h) { h.aprt_lat = 90; },
         "latitude 90 is not within -73.000000 to 73.000000"},
        {"latitude 73.01", [](PthHeader& h) { h.aprt_lat = 73.01; },
         "latitude 73.01 is not within -73.000000 to 73.000000"},
        // Just past the slack: printed so that the reason shows.
        {"latitude 73.0000006", [](PthHeader& h) { h.aprt_lat = 73.0000006; },
         "latitude 73.0000006 is not within -73.000000 to 73.000000"},
        {"latitude -73", [](PthHeader& h) { h.aprt_lat = -73; }, ""},
        {"longitude +inf", [&](PthHeader& h) { h.aprt_long = inf; },
         "longitude inf is not within -180.000000 to 180.000000"},
        {"longitude 180", [](PthHeader& h) { h.aprt_long = 180; }, ""},
        {"elevation", [](PthHeader& h) { h.aprt_elev = 57001; },
         "elevation 57001 is not within -500.0 to 9999.9"},
        {"elevation -500", [](PthHeader& h) { h.aprt_elev = -500; }, ""},
        {"temperature 3e38", [](PthHeader& h) { h.aprt_temp = 3e38f; },
         "temperature 3e+38 is not within -30.0 to 120.0"},
        {"temperature -40", [](PthHeader& h) { h.aprt_temp = -40; },
         "temperature -40 is not within -30.0 to 120.0"},
        // The lowest Celsius the metric form takes, -30 F, is not a Fahrenheit value.
        {"temperature in Celsius", [](PthHeader& h) { h.aprt_temp = -34.4f; },
         "temperature -34.4 is not within -30.0 to 120.0"},
        {"temperature -30", [](PthHeader& h) { h.aprt_temp = -30; }, ""},
        {"temperature 120", [](PthHeader& h) { h.aprt_temp = 120; }, ""},
        {"pressure nan", [&](PthHeader& h) { h.aprt_press = nan; },
         "pressure nan is not within 27.00 to 33.00"},
        {"pressure 100", [](PthHeader& h) { h.aprt_press = 100; },
         "pressure 100 is not within 27.00 to 33.00"},
        // 29.92 in-Hg in millimetres.
        {"pressure in millimetres", [](PthHeader& h) { h.aprt_press = 759.97f; },
         "pressure 759.97 is not within 27.00 to 33.00"},
        {"pressure 33", [](PthHeader& h) { h.aprt_press = 33; }, ""},
        {"pressure 27", [](PthHeader& h) { h.aprt_press = 27; }, ""},
        {"humidity", [](PthHeader& h) { h.aprt_humidity = 101; },
         "humidity 101 is not within 0.0 to 100.0"},
        {"humidity 0", [](PthHeader& h) { h.aprt_humidity = 0; }, ""},
        // The scenario's values: below the form's refinement of 4 the engine raises it.
        {"refinement 15", [](PthHeader& h) { h.rs_refine = 15; },
         "refinement 15 is not within 0 to 14"},
        {"refinement -1", [](PthHeader& h) { h.rs_refine = -1; },
         "refinement -1 is not within 0 to 14"},
        {"refinement 2", [](PthHeader& h) { h.rs_refine = 2; }, ""},
        {"tolerance nan", [&](PthHeader& h) { h.rs_toler = nan; },
         "tolerance nan is not within 0.01 to 10.00"},
        {"tolerance 0", [](PthHeader& h) { h.rs_toler = 0; },
         "tolerance 0 is not within 0.01 to 10.00"},
        {"tolerance 10", [](PthHeader& h) { h.rs_toler = 10; }, ""},
        {"low cut-off nan", [&](PthHeader& h) { h.min_level = nan; },
         "low cut-off nan is not within 0.0 to 1440.0"},
        {"low cut-off -inf", [&](PthHeader& h) { h.min_level = -inf; },
         "low cut-off -inf is not within 0.0 to 1440.0"},
        {"high cut-off 1e9", [](PthHeader& h) { h.max_level = 1e9f; },
         "high cut-off 1e+09 is not within 1.0 to 1440.0"},
        {"high cut-off 1440", [](PthHeader& h) { h.max_level = 1440; }, ""},
        {"no-data elevation 12000", [](PthHeader& h) { h.nodata_terrain_elev = 12000; },
         "no-data terrain elevation 12000 is not within -9999 or -183 to 9144"},
        {"no-data elevation -183", [](PthHeader& h) { h.nodata_terrain_elev = -183; }, ""},
        {"no-data elevation 9144", [](PthHeader& h) { h.nodata_terrain_elev = 9144; }, ""},
        {"day weight nan", [&](PthHeader& h) { h.metric_weight[0] = nan; },
         "metric day weight nan is not within 0.00 to 999.99"},
        {"night weight -1", [](PthHeader& h) { h.metric_weight[2] = -1; },
         "metric night weight -1 is not within 0.00 to 999.99"},
        {"evening weight 3.16", [](PthHeader& h) { h.metric_weight[1] = 3.16f; }, ""},
        {"metric time +inf", [&](PthHeader& h) { h.metric_time = inf; },
         "metric time constant inf is not within 0.00 to 99.99"},
        {"metric time -1", [](PthHeader& h) { h.metric_time = -1; },
         "metric time constant -1 is not within 0.00 to 99.99"},
        {"metric time 99.99", [](PthHeader& h) { h.metric_time = 99.99f; }, ""},
    };
    // The metric weights are indexed as the messages name them: 0 is day, 1 evening, 2 night.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own copy of the held header, so no change carries over into the next.
        PthHeader h = held;
        c.change(h);
        // A held header gives no refusal, which value_or turns into the empty string the table
        // uses for it.
        EXPECT_EQ(headerOutsideStudy(h).value_or(""), c.refusal);
    }
}
