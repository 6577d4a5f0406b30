/*
 * Pins the flight engine's unit and angle constants to exact double values and its NPD distance
 * logarithms to single-precision values. It also checks the helpers isNearlyZero, toDecibels and
 * trimTrailingBlanks on their edge inputs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engines/flight/constants.h"

using namespace apx::flight;

TEST(FlightConstants, EqualTheExactDoubles) {
    struct Row {
        const char* name;
        double value;
        double exact;
    };
    const Row rows[] = {
        {"feet per metre", kFeetPerMetre, 3.280839895013123},
        {"feet per nautical mile", kFeetPerNmi, 6076.115485564304},
        {"thousand feet per nautical mile", kKiloFeetPerNmi, 6.076115485564305},
        {"nautical miles per foot", kNmiPerFoot, 0.00016457883369330455},
        {"feet per minute per knot", kFpmPerKnot, 101.26859142607174},
        {"feet per second per knot", kFpsPerKnot, 1.6878098571011957},
        {"knots per foot per second", kKnotsPerFps, 0.5924838012958963},
        {"2 pi", kTwoPi, 6.283185307179586},
        {"pi / 2", kHalfPi, 1.5707963267948966},
        {"1 / pi", kInvPi, 0.3183098861837907},
        {"radians per degree", kRadPerDeg, 0.017453292519943295},
        {"degrees per radian", kDegPerRad, 57.29577951308232},
        {"nautical miles per 100000 feet", kNmiPer100kFeet, 16.457883369330453},
        {"nautical miles per tenth of a foot", kNmiPerTenthFoot, 1.6457883369330455e-05},
        {"its square", kNmiPerTenthFootSquared, 2.7086192499848396e-10},
        {"forty", kForty, 40.0},
    };
    // EXPECT_EQ compares bit for bit, so a constant that is off in even the last place of the
    // double fails, and is reported by its name.
    for (const Row& r : rows) EXPECT_EQ(r.value, r.exact) << r.name;
    // Not the noise engine's single-precision 6076.12.
    EXPECT_NE(kFeetPerNmi, 6076.12);
}

TEST(FlightConstants, NpdDistanceLogarithmsAreSinglePrecision) {
    const float expected[] = {-1.69897f, -0.69897f, -0.39794f, -0.20066f, 0.0f,    0.30103f,
                              0.60206f,  0.79934f,  1.0f,      1.20412f,  1.39794f};
    // The expected logarithms are written to five places, hence the 5e-6 tolerance. Entries 4 and
    // 8 must also be exactly 0 and 1.
    for (size_t i = 0; i < 11; ++i) EXPECT_NEAR(kNpdLogDistances[i], expected[i], 5e-6f) << i;
    EXPECT_EQ(kNpdLogDistances[4], 0.0f);
    EXPECT_EQ(kNpdLogDistances[8], 1.0f);
}

TEST(NumericHelpers, IsNearlyZeroAndToDecibels) {
    struct {
        double x;
        bool nearlyZero;
    } zeros[] = {{0.000001, false}, {0.00000099, true}, {-0.0000005, true},
                 {0.0, true},       {-0.000001, false}, {1.0, false}};
    for (auto& r : zeros) EXPECT_EQ(isNearlyZero(r.x), r.nearlyZero) << r.x;

    struct {
        double x;
        double db;
    } levels[] = {{0.0, -99.0}, {-1.0, -99.0}, {1.0, 0.0}, {100.0, 20.0}, {2.0, 3.0102999566398121}};
    for (auto& r : levels) EXPECT_DOUBLE_EQ(toDecibels(r.x), r.db) << r.x;
    EXPECT_EQ(toDecibels(std::nan("")), -99.0);
}

TEST(NumericHelpers, TrimTrailingBlanksKeepsTheFirstCharacter) {
    struct {
        std::string in, out;
    } rows[] = {{"AB  ", "AB"}, {" ", " "}, {"   ", " "}, {"", ""}, {" A B ", " A B"}, {"X", "X"}};
    for (auto& r : rows) {
        std::string text = r.in;
        trimTrailingBlanks(text);
        EXPECT_EQ(text, r.out) << "'" << r.in << "'";
    }
}
