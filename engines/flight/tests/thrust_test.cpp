// The atmosphere at the airport and aloft, and corrected net thrust of jets and propellers.
// Expected values were worked out by hand (python3) from the equations, not by this code.
#include <gtest/gtest.h>

#include "engines/flight/atmosphere.h"
#include "engines/flight/tests/performance_fixture.h"
#include "engines/flight/thrust.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {

// Each row pairs an Atmosphere built by the code with hand-worked values. Pressure altitude gets
// the loosest tolerance and the three ratios the tightest.
TEST(Atmosphere, AtTheAirportAndAloft) {
    struct {
        const char* name;
        Atmosphere got;
        double pressureAltitude, temperatureF, temperatureC, theta, delta, sigma;
    } rows[] = {
        {"standard airport", Atmosphere::at_airport(59.0, 29.92, 0.0, 0.0), 0.0, 59.0, 15.0, 1.0,
         1.0, 1.0},
        {"standard 1000 ft", Atmosphere::standard(1000.0), 1000.0, 55.434, 13.018888888888888,
         0.993124722848825, 0.9643883111140984, 0.971064649712581},
        // 2000 ft above a 1500 ft airport on a warm day with a high pressure setting.
        {"warm airport aloft", Atmosphere::at_airport(80.0, 30.12, 1500.0, 2000.0),
         3315.5194341278857, 72.868, 22.70444444444444, 1.0267376173674978, 0.8858587264707447,
         0.8627897833742965},
    };
    for (const auto& r : rows) {
        EXPECT_NEAR(r.got.pressureAltitude, r.pressureAltitude, 1e-6) << r.name;
        EXPECT_NEAR(r.got.temperatureF, r.temperatureF, 1e-9) << r.name;
        EXPECT_NEAR(r.got.temperatureC, r.temperatureC, 1e-9) << r.name;
        EXPECT_NEAR(r.got.theta, r.theta, 1e-12) << r.name;
        EXPECT_NEAR(r.got.delta, r.delta, 1e-12) << r.name;
        EXPECT_NEAR(r.got.sigma, r.sigma, 1e-12) << r.name;
    }
    // This checks against the four-digit tabulated delta at 1000 ft, which the row value 0.96439
    // meets within half a unit of the last digit.
    EXPECT_NEAR(Atmosphere::standard(1000.0).delta, 0.9644, 0.00005);
}

// These are the coefficients E, F, Ga, Gb and H. At sea level, 140 kt and 86 °F (30 °C): 14000 −
// 14·140 − 15·30 = 11590.
const JetCoefficients kTakeoff{14000.0, -14.0, 0.15, -2.5e-6, -15.0};

TEST(JetThrust, WithoutAHighTemperatureSetTheFlatRatedFormCapsHotDays) {
    struct {
        double temperature;
        double expected;
    } rows[] = {
        {86.0, 11590.0},               // both forms give E + 30 H + F V
        {100.0, 10823.01886792453},    // the flat-rated form is smaller
        {59.0, 11815.0},               // the normal equation is smaller
    };
    // At 100 °F (37.78 °C) the normal equation gives 11473.3, but the flat-rated form gives (14000
    // − 450) / 0.742 · 0.7 − 1960 = 10823.02. At 59 °F the normal 11815 is below the flat-rated
    // 13069.
    for (const auto& r : rows)
        EXPECT_NEAR(jetThrust(kTakeoff, nullptr, 140.0,
                              Atmosphere::at_airport(r.temperature, 29.92, 0.0, 0.0)),
                    r.expected, 1e-6)
            << r.temperature;
    // Aloft the altitude terms count: 3426 ft of pressure altitude at 62.9 °F.
    EXPECT_NEAR(jetThrust(kTakeoff, nullptr, 160.0, Atmosphere::at_airport(70.0, 30.0, 1500.0, 2000.0)),
                11987.33470904054, 1e-6);
}

// At 15 °C and 140 kt the hot equation gives 13000 − 1960 − 600 = 10440, below the normal 11815.
// At 100 °F it gives 13000 − 1960 − 40·37.78 = 9528.89.
TEST(JetThrust, WithAHighTemperatureSetTheSmallerEquationWins) {
    const JetCoefficients hot{13000.0, -14.0, 0.1, 0.0, -40.0};
    const JetCoefficients strong{16000.0, -14.0, 0.0, 0.0, -40.0};
    const Atmosphere standard = Atmosphere::at_airport(59.0, 29.92, 0.0, 0.0);
    EXPECT_NEAR(jetThrust(kTakeoff, &hot, 140.0, standard), 10440.0, 1e-6);  // also when cold
    EXPECT_NEAR(jetThrust(kTakeoff, &hot, 140.0, Atmosphere::at_airport(100.0, 29.92, 0.0, 0.0)),
                9528.888888888889, 1e-6);
    EXPECT_NEAR(jetThrust(kTakeoff, &hot, 160.0, Atmosphere::at_airport(70.0, 30.0, 1500.0, 2000.0)),
                10416.653274423647, 1e-6);
    // The strong set gives 16000 − 600 = 15400, above the normal 11815, so the normal equation is
    // returned.
    EXPECT_NEAR(jetThrust(kTakeoff, &strong, 140.0, standard), 11815.0, 1e-6);
}

TEST(PropellerThrust, PowerOverTrueAirspeedCorrectedByDelta) {
    // 325.87 · 0.85 · 2500 / 120 = 5770.61, with sigma and delta both 1.
    EXPECT_NEAR(propellerThrust(0.85, 2500.0, 120.0, Atmosphere::standard(0.0)),
                5770.614583333333, 1e-6);
    // At 5000 ft the higher true airspeed lowers the quotient, but dividing by the smaller delta
    // raises it more.
    EXPECT_NEAR(propellerThrust(0.85, 2500.0, 120.0,
                                Atmosphere::at_airport(59.0, 29.92, 0.0, 5000.0)),
                6437.88221921481, 1e-6);
}

class CorrectedNetThrust : public PerformanceTest {};

TEST_F(CorrectedNetThrust, UsesTheRecordsFormAndNeverGoesBelowOnePound) {
    ComputedProfile& cp = computed(*jet, 'D');
    ThrustCoefficients& takeoff = jetTakeoffThrust();
    const Atmosphere hot = Atmosphere::at_airport(100.0, 29.92, 0.0, 0.0);
    // This is the same flat-rated 100 °F result as the kTakeoff row, since the record has no
    // high-temperature coefficients yet.
    EXPECT_NEAR(correctedNetThrust(*global, cp, takeoff, 140.0, hot), 10823.01886792453, 1e-6);
    takeoff.highTemperature =
        std::make_shared<ThrustCoefficients>("J-S", *jet, 'J', 'S');
    takeoff.highTemperature->e = 13000.0;
    takeoff.highTemperature->f = -14.0;
    takeoff.highTemperature->ga = 0.1;
    takeoff.highTemperature->h = -40.0;
    // Once a high-temperature record is attached, its equation replaces the flat-rated form, as in
    // the direct jetThrust test.
    EXPECT_NEAR(correctedNetThrust(*global, cp, takeoff, 140.0, hot), 9528.888888888889, 1e-6);

    // Idle at 100 kt and 100 °F: the normal equation gives 100 − 200 = −100 and the flat-rated
    // form 100 / 0.742 · 0.7 − 200 = −105.66. The smaller value, −105.7, is logged and 1.0
    // returned.
    ThrustCoefficients& idle = jetThrust(*jet, 'I', 100.0, -2.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(correctedNetThrust(*global, cp, idle, 100.0, hot), 1.0);
    Aircraft& prop = airplane("TPROP1", 'P');
    ComputedProfile& propProfile = computed(prop, 'D');
    ThrustCoefficients& power = propThrust(prop, 'T', 0.85, 2500.0);
    EXPECT_NEAR(correctedNetThrust(*global, propProfile, power, 120.0, Atmosphere::standard(0.0)),
                5770.614583333333, 1e-6);
    // The power equation has no value at rest: an error and the least thrust.
    EXPECT_EQ(correctedNetThrust(*global, propProfile, power, 0.0, Atmosphere::standard(0.0)), 1.0);

    const std::string text = messages();
    // The bracketed values come from the profile's identity, not from the 100 °F atmosphere passed
    // in.
    EXPECT_EQ(countOf("w  Calculated corrected net thrust too low, calculated thrust value "
                      "-105.7 reset to 1.0 JETSM1-DEP-STANDARD-1 (0 59.0 29.92 8.0)\n"),
              1)
        << text;
    EXPECT_EQ(countOf("E> Cannot calculate propeller thrust at airspeed 0.0 "
                      "TPROP1-DEP-STANDARD-1 (0 59.0 29.92 8.0)\n"),
              1)
        << text;
}

TEST_F(CorrectedNetThrust, EngineOutThrustHoldsTheClimbGradientOnTheOtherEngines) {
    ComputedProfile& cp = computed(*jet, 'D');
    FlapCoefficients& f = flaps(*jet, "ZERO", 0.06, 0.0, 0.0);
    const Atmosphere sea = Atmosphere::standard(0.0);
    // (sin(atan(0.012)) / K + R) W / delta / (N - 1)
    EXPECT_NEAR(engineOutThrust(*global, cp, &f, 200.0, sea), 5175.383959126394, 1e-6);
    // K drops from 1.01 to 0.95 just above 200 kt: (0.011999 / 0.95 + 0.06) · 72000 = 5229.41.
    EXPECT_NEAR(engineOutThrust(*global, cp, &f, 200.1, sea), 5229.408209176482, 1e-6);
    jet->engineCount = 3;
    jet->thrustRestoration = 'Y';
    // With restoration 'Y' the gradient is 0, so drag over lift alone is shared by the two
    // remaining engines.
    EXPECT_NEAR(engineOutThrust(*global, cp, &f, 150.0, sea), 0.06 * 72000.0 / 2.0, 1e-6);
    jet->engineCount = 1;
    // One engine leaves no other engine to carry the load, so the thrust stays 0 and is logged as
    // an error.
    EXPECT_EQ(engineOutThrust(*global, cp, &f, 150.0, sea), 1.0);
    EXPECT_EQ(countOf("E> Calculate engine-out thrust too low JETSM1-DEP-STANDARD-1 "
                      "(0 59.0 29.92 8.0)\n"),
              1)
        << messages();
}

}  // namespace
