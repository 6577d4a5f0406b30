/*
 * Tests for the unit constants and conversions. Derived constants must equal the shared double
 * values bit for bit. ConvertUnits gives exact results for the pairs it lists and returns the
 * value unchanged for any other pair, the same unit included. Rounding sends halves away from
 * zero, both in ConvertUnitsRounded and in RoundToDecimals. UnitAbbreviation covers codes 1 to 21
 * and gives an empty string outside them.
 */
#include "apx/core/values/units.h"

#include <gtest/gtest.h>

namespace apx::core {
namespace {

// EXPECT_EQ on doubles is an exact comparison. Deriving a constant in another order of operations
// could change its last bit and fail its row.
TEST(UnitsTest, DerivedConstantsAreBitForBitTheSharedValues) {
    struct Row {
        const char* name;
        double actual;
        double expected;
    };
    const Row rows[] = {
        {"radians per degree", units::kRadiansPerDegree, 0.017453292519943295},
        {"degrees per radian", units::kDegreesPerRadian, 57.29577951308232},
        {"feet per metre", units::kFeetPerMetre, 3.280839895013123},
        {"miles per km", units::kMilesPerKm, 0.621371192237334},
        {"km2 per mi2", units::kKm2PerMi2, 2.5899881103360003},
        {"mi2 per km2", units::kMi2PerKm2, 0.3861021585424458},
        {"nmi per km", units::kNmiPerKm, 0.5399568034557235},
        {"km2 per nmi2", units::kKm2PerNmi2, 3.4299040000000005},
        {"nmi2 per km2", units::kNmi2PerKm2, 0.29155334959812285},
        {"metres per nmi", units::kMetresPerNmi, 1852.0},
        {"nmi per metre", units::kNmiPerMetre, 0.0005399568034557236},
        {"feet per nmi", units::kFeetPerNmi, 6076.115485564304},
        {"nmi per foot", units::kNmiPerFoot, 0.00016457883369330455},
        {"million ft2 per nmi2", units::kMillionFt2PerNmi2, 36.91917939391434},
        {"acres per nmi2", units::kAcresPerNmi2, 847.5477363157563},
        {"fpm per knot", units::kFpmPerKnot, 101.26859142607174},
        {"fps per knot", units::kFpsPerKnot, 1.6878098571011957},
        {"miles per nmi", units::kMilesPerNmi, 1.1507794480235425},
        {"nmi per mile", units::kNmiPerMile, 0.8689762419006479},
        {"mi2 per nmi2", units::kMi2PerNmi2, 1.324293337993369},
        {"nmi2 per mi2", units::kNmi2PerMi2, 0.7551197089877735},
        {"inches per mm", units::kInchesPerMm, 0.03937007874015748},
        {"kg per pound", units::kKgPerPound, 0.45359236999999997},
        {"pounds per kg", units::kPoundsPerKg, 2.204622621848776},
    };
    // Each failure is tagged with its row's name, since the loop alone would not say which
    // constant differs.
    for (const auto& r : rows) EXPECT_EQ(r.actual, r.expected) << r.name;
}

// These comparisons are exact as well: 59 °F gives exactly 15 °C and back again. The float form is
// expected to equal the double product 1.5 * 1.609344.
TEST(UnitsTest, ConvertsTheListedPairsExactly) {
    EXPECT_EQ(ConvertUnits(1, kUnitNmi, kUnitFt), 6076.115485564304);
    EXPECT_EQ(ConvertUnits(59, kUnitF, kUnitC), 15.0);
    EXPECT_EQ(ConvertUnits(15, kUnitC, kUnitF), 59.0);
    EXPECT_EQ(ConvertUnits(29.92, kUnitInHg, kUnitMmHg), 29.92 * 25.4);
    EXPECT_EQ(ConvertUnits(1, kUnitNmi2, kUnitAcre), 847.5477363157563);
    EXPECT_EQ(ConvertUnits(2, kUnitLb, kUnitKg), 2 * 0.45359236999999997);
    EXPECT_EQ(ConvertUnitsFloat(1.5f, kUnitMi, kUnitKm), 1.5 * 1.609344);
}

// Metres to nautical miles and back come back unchanged here, even though a metres-per-nmi
// constant exists, because ConvertUnits does not list that pair.
TEST(UnitsTest, PairsNotConvertedReturnTheValueUnchanged) {
    EXPECT_EQ(ConvertUnits(1852, kUnitM, kUnitNmi), 1852);
    EXPECT_EQ(ConvertUnits(3, kUnitNmi, kUnitM), 3);
    EXPECT_EQ(ConvertUnits(7, kUnitKm, kUnitFt), 7);
    EXPECT_EQ(ConvertUnits(9, kUnitAcre, kUnitNmi2), 9);
    EXPECT_EQ(ConvertUnits(4, kUnitFt, kUnitFt), 4);
}

// 500 ft is 152.4 m, which rounds to 152. 1 ft is 0.3048 m, which rounds to 0. 5 ft is 1.524 m,
// which rounds to 2. -35 °C is -35 * 9 / 5 + 32 = -31 °F.
TEST(UnitsTest, ConvertUnitsRoundedRoundsHalvesAwayFromZero) {
    EXPECT_EQ(ConvertUnitsRounded(500, kUnitFt, kUnitM), 152);
    EXPECT_EQ(ConvertUnitsRounded(1, kUnitFt, kUnitM), 0);
    EXPECT_EQ(ConvertUnitsRounded(-500, kUnitFt, kUnitM), -152);
    EXPECT_EQ(ConvertUnitsRounded(5, kUnitFt, kUnitM), 2);  // 1.524
    EXPECT_EQ(ConvertUnitsRounded(-35, kUnitC, kUnitF), -31);
}

// 0.125 to 2 decimals gives 0.13 and -0.125 gives -0.13, halves going away from zero. 2.4999 stays
// at 2. 0.0 stays 0.0.
TEST(UnitsTest, RoundToDecimalsHalvesAwayFromZero) {
    struct Row {
        double x;
        int n;
        double expected;
    };
    const Row rows[] = {
        {2.5, 0, 3},     {-2.5, 0, -3},     {0.125, 2, 0.13}, {-0.125, 2, -0.13},
        {0.25, 1, 0.3},  {-0.25, 1, -0.3},  {2.4999, 0, 2},   {-2.4999, 0, -2},
        {759.968, 2, 759.97}, {1234.5, 0, 1235}, {0.0, 3, 0.0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(RoundToDecimals(r.x, static_cast<std::uint8_t>(r.n)), r.expected)
            << r.x << " to " << r.n;
}

// Code 0, code 22 and a negative code all give the empty string rather than failing.
TEST(UnitsTest, AbbreviationsCoverCodesOneToTwentyOne) {
    EXPECT_EQ(UnitAbbreviation(kUnitFt), "ft");
    EXPECT_EQ(UnitAbbreviation(kUnitMft2), "Mft^2");
    EXPECT_EQ(UnitAbbreviation(kUnitMmHg), "mm-Hg");
    EXPECT_EQ(UnitAbbreviation(kUnitPercent), "%");
    EXPECT_EQ(UnitAbbreviation(0), "");
    EXPECT_EQ(UnitAbbreviation(22), "");
    EXPECT_EQ(UnitAbbreviation(-1), "");
}

}  // namespace
}  // namespace apx::core
