// The engine and flap coefficient records: the checks of file rows and typed rows, number
// texts kept as typed, keys, range texts, and the thrust calculator's computation.
#include <gtest/gtest.h>

#include <cmath>

#include "apx/aircraft/flap_record.h"
#include "apx/aircraft/thrust_calculation.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/res/ids.h"

namespace {

using namespace apx::aircraft;
using namespace apx::core::testing::records;

// Builds a jet thrust row with the given identifier and setting through Made; the tests change its
// number texts afterwards.
CTJetThrust Jet(const char* id, char setting) {
    return Made<CTJetThrust>(kUser, [&](CTJetThrust& jet) {
        jet.SetId(id);
        jet.setting = setting;
    });
}

// A key joins the identifier with the upper-cased setting. The identifier is upper-cased, stripped
// of leading blanks and padded to twelve: " b737" and c give "B737        C". A record built with
// a fill character puts it where no setting was given, for index searches. SetKey refuses X on a
// jet row and T on a general row. General E may go down to -500000, while jet E starts at 0, and
// field 2, the setting, has no range text.
TEST(ThrustRecords, DefaultsKeysAndRanges) {
    const CTJetThrust jet(kUser, true);
    EXPECT_EQ(jet.setting, 'T');
    EXPECT_STREQ(jet.e, "     0.0");
    EXPECT_STREQ(jet.f, "   0.00000");
    EXPECT_STREQ(jet.ga, "             0.00000");
    EXPECT_STREQ(jet.h, "     0.000");
    const CTJetThrustGeneral general(kUser, true);
    EXPECT_EQ(general.setting, 'E');
    EXPECT_STREQ(general.e, "      0.0");
    EXPECT_STREQ(general.k1, "     0.00000");
    const CTPropThrust prop(kUser, true);
    EXPECT_STREQ(prop.efficiency, "0.90");
    EXPECT_STREQ(prop.power, "   0.0");

    EXPECT_STREQ(KeyOf(Jet(" b737", 'c')), "B737        C");
    CTJetThrust search('\x1f');
    search.SetId("B737        ");
    EXPECT_STREQ(IndexKeyOf(search), "B737        \x1f");
    CTJetThrust other(kUser, false);
    EXPECT_FALSE(other.SetKey("B737        X", false)) << "X is no thrust setting";
    EXPECT_TRUE(other.SetKey("B737        T", false));
    CTJetThrustGeneral typed(kUser, false);
    EXPECT_FALSE(typed.SetKey("B737        T", false));
    EXPECT_TRUE(typed.SetKey("B737        N", false));

    EXPECT_STREQ(jet.GetRangeText(3), "     0.0  and  500000.0");
    EXPECT_STREQ(general.GetRangeText(3), "-500000.0  and   500000.0");
    EXPECT_STREQ(general.GetRangeText(8), "-99999.00000  and  500000.00000");
    EXPECT_STREQ(jet.GetRangeText(2), "");
    EXPECT_STREQ(prop.GetRangeText(4), "   0.0  and  9999.9");
}

// Validate rewrites E to one decimal in eight places but keeps Ga and Gb as typed, exponent form
// included. The round trip through the stored record right-aligns Ga in twenty places.
TEST(ThrustRecords, NumberColumnsAreRewrittenAndTextColumnsKeptAsTyped) {
    CTJetThrust jet = Jet("JETX", 'T');
    jet.e = "123";
    jet.ga = "0.0000012345";
    jet.gb = "-1e-5";
    ASSERT_EQ(jet.Validate(false, nullptr), 0);
    EXPECT_STREQ(jet.e, "   123.0");
    EXPECT_STREQ(jet.ga, "0.0000012345");
    EXPECT_STREQ(jet.gb, "-1e-5");

    CJetThrust stored(kUser);
    stored.SetFromText(&jet);
    EXPECT_FLOAT_EQ(stored.e, 123.0f);
    CTJetThrust back(kUser, false);
    back.SetFromRecord(&stored);
    EXPECT_STREQ(back.ga, "        0.0000012345");
    EXPECT_STREQ(back.e, "   123.0");
}

// One row to check: its setting and identifier, the field whose text is replaced, whether it is
// read from a file, and the message expected, 0 for none.
struct Refusal {
    const char* what;
    char setting;
    const char* id;
    int field;
    const char* text;
    bool fromFile;
    int message;
};

// Fields run 3 for E, 4 for F, 5 for Ga and 7 for H. A row read from a file passes with setting R
// but is refused with X. H's ten places refuse eleven characters.
TEST(ThrustRecords, RowsRefusedWithTheirMessageAndField) {
    const Refusal cases[] = {
        {"a setting the jet form never offers is read", 'R', "JETX", 3, "1", true, 0},
        {"an unknown setting", 'X', "JETX", 3, "1", true, IDS_VALUE_INVALID_TYPE},
        {"E below zero", 'T', "JETX", 3, "-1", false, IDS_VALUE_BELOW_MINIMUM},
        {"E above its maximum", 'T', "JETX", 3, "500000.1", false, IDS_VALUE_ABOVE_MAXIMUM},
        {"F within half a unit of its minimum", 'T', "JETX", 4, "-2000.0000", false, 0},
        {"an empty F", 'T', "JETX", 4, " ", false, IDS_VALUE_REQUIRED},
        {"Ga not a number", 'T', "JETX", 5, "1.2.3", false, IDS_VALUE_BAD_FORMAT},
        {"H too long", 'T', "JETX", 7, "12345678901", false, IDS_VALUE_TOO_LONG},
        {"an identifier of 13 characters", 'T', "ABCDEFGHIJKLM", 3, "1", false,
         IDS_LENGTH_INCORRECT},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        CTJetThrust jet(kUser, false);
        jet.SetId(c.id);
        jet.setting = c.setting;
        // Normalization is skipped for the thirteen-character identifier, so Check sees it as set.
        if (CString(c.id).GetLength() <= 12) jet.Normalize(true);
        *jet.Value(c.field) = c.text;
        const Failure failure = Check(jet, c.fromFile);
        EXPECT_EQ(failure.id, c.message);
        if (c.message != 0) {
            // A bad setting is reported on field 2 and a bad identifier length on field 1; other
            // refusals name the field replaced.
            EXPECT_EQ(failure.field, c.message == IDS_VALUE_INVALID_TYPE ? 2
                                     : c.message == IDS_LENGTH_INCORRECT ? 1
                                                                         : c.field);
        }
    }
}

// A general row accepts a negative E, rewritten in nine places. Setting P is refused, and it is
// reported even when K2 is also out of range. Check leaves the setting as it found it. K2 is field
// 9.
TEST(ThrustRecords, GeneralRowsTakeNegativeEAndOnlyTheTwoPowerTypes) {
    CTJetThrustGeneral general = Made<CTJetThrustGeneral>(kUser, [](CTJetThrustGeneral& g) {
        g.SetId("JETX");
        g.setting = 'N';
    });
    general.e = "-1";
    EXPECT_EQ(general.Validate(false, nullptr), 0);
    EXPECT_STREQ(general.e, "     -1.0");
    general.setting = 'P';
    EXPECT_EQ(Check(general, true), (Failure{IDS_VALUE_INVALID_TYPE, 2}));
    EXPECT_EQ(general.setting, 'P') << "the type is put back after the jet checks";
    general.k2 = "600000";
    EXPECT_EQ(Check(general, true), (Failure{IDS_VALUE_INVALID_TYPE, 2}))
        << "the type is checked before K1 and K2";
    general.setting = 'E';
    EXPECT_EQ(Check(general, true), (Failure{IDS_VALUE_ABOVE_MAXIMUM, 9}));

    // A row read blank: E, the first value, is named before the type.
    CTJetThrustGeneral blank(kUser, false);
    blank.setting = ' ';
    // Every value field from E on is emptied and the type is blank, so the first failure shows the
    // order: E on field 3 before the type, and once E is filled, a bad F on field 4 still before
    // it.
    for (int field = 3; field <= kGeneralFieldCount; ++field) *blank.Value(field) = "";
    EXPECT_EQ(Check(blank, true), (Failure{IDS_VALUE_REQUIRED, 3}));
    blank.e = "1";
    blank.f = "1.2.3";
    EXPECT_EQ(Check(blank, true), (Failure{IDS_VALUE_BAD_FORMAT, 4}));

    CJetThrustGeneral typed(kUser);
    general.k2 = "2.5";
    typed.SetFromText(&general);
    CString k1, k2;
    // With type E, GetEprCoeffs returns true with K2's text 2.5 while GetN1Coeffs returns false;
    // K1, zero in the row, reads 0.0.
    EXPECT_TRUE(typed.GetEprCoeffs(k1, k2));
    EXPECT_STREQ(k2, "2.5");
    EXPECT_FALSE(typed.GetN1Coeffs(k1, k2));
    EXPECT_STREQ(k1, "0.0");
}

// A flap key is the upper-cased airplane padded to twelve, then the upper-cased flap identifier
// padded to six. Validate writes R with six decimals. CD, field 5, refuses 10. From a file,
// operation T passes and X is refused on field 2.
TEST(FlapRecord, CoefficientsKeysAndOperations) {
    CTFlap flap(kUser, false);
    flap.airplane = "b737";
    flap.SetFlapId("f15");
    flap.r = ".5";
    flap.Normalize(false);
    ASSERT_EQ(flap.Validate(false, nullptr), 0);
    EXPECT_STREQ(flap.r, "0.500000");
    EXPECT_STREQ(KeyOf(flap), "B737        F15   ");
    flap.cd = "10";
    EXPECT_EQ(Check(flap, false), (Failure{IDS_VALUE_ABOVE_MAXIMUM, 5}));
    flap.cd = "0";
    flap.operation = 'T';
    EXPECT_EQ(flap.Validate(true, nullptr), 0) << "every operation type is read";
    flap.operation = 'X';
    EXPECT_EQ(Check(flap, true), (Failure{IDS_VALUE_INVALID_TYPE, 2}));

    CTFlap search('\x1f');
    search.airplane = "B737        ";
    EXPECT_STREQ(IndexKeyOf(search), "B737        \x1f\x1f\x1f\x1f\x1f\x1f");
    const CTFlap defaulted(kUser, true);
    EXPECT_STREQ(KeyOf(defaulted), "XX          -NONE-");
    EXPECT_STREQ(defaulted.b, "0.000000");
}

// ---- The computation

CJetThrustGeneral GeneralRow(char type, float e, float f, const char* ga, const char* gb,
                             const char* h, const char* k1, const char* k2) {
    // E and F go into the text as 0 and are then set on the stored row after SetFromText, so they
    // carry the floats given; Ga, Gb, H, K1 and K2 come from their texts.
    CTJetThrustGeneral text = Made<CTJetThrustGeneral>(kUser, [&](CTJetThrustGeneral& t) {
        t.SetId("JETX");
        t.setting = type;
        t.e = "0";
        t.f = "0";
        t.ga = ga;
        t.gb = gb;
        t.h = h;
        t.k1 = k1;
        t.k2 = k2;
    });
    CJetThrustGeneral row(kUser);
    row.SetFromText(&text);
    row.e = e;
    row.f = f;
    return row;
}

// At 1000 ft, 59 degrees keeps theta at 1, so sigma equals delta. Delta comes from a lapse of
// 3.566 on 518.67 Rankine, raised to 5.256. Only the F term is scaled, by the root of sigma, and
// Ga adds 0.5 x 1000. A row with E at -5000 and nothing else gives 0, not a negative thrust.
TEST(ThrustCalculation, TheWorkedExampleAndTheFloor) {
    const CJetThrustGeneral row = GeneralRow('E', 10000, -10, "0.5", "0", "-20", "0", "0");
    // theta = delta = sigma = 1: 10000 - 1600 - 20 x 15.
    EXPECT_NEAR(ComputeGeneralThrust(row, 0, 160, 59, 1.0), 8100.0, 1e-6);
    // 1000 ft: Ga h + Gb h^2 and sigma below 1.
    const double delta = std::pow((518.67 - 3.566) / 518.67, 5.256);
    const double sigma = delta / ((59 + 459.67) / 518.67);
    EXPECT_NEAR(ComputeGeneralThrust(row, 1000, 160, 59, 1.0),
                10000 - 1600 * std::sqrt(sigma) + 500 - 300, 1e-3);
    const CJetThrustGeneral negative = GeneralRow('E', -5000, 0, "0", "0", "0", "0", "0");
    EXPECT_EQ(ComputeGeneralThrust(negative, 0, 0, 59, 1.0), 0.0);
}

// At 100 degrees theta is 559.67 / 518.67, about 1.0790, whose root 1.0388 divides N1 90 to give
// 86.64 with K1 1. With EPR 1.35, K1 1000 gives 1350 and K2 100 gives 100 x 1.35 squared, 182.25.
TEST(ThrustCalculation, PowerSettingTerms) {
    // N1 is corrected by the root of theta; EPR is used as entered.
    const CJetThrustGeneral n1 = GeneralRow('N', 0, 0, "0", "0", "0", "1", "0");
    EXPECT_NEAR(ComputeGeneralThrust(n1, 0, 0, 100, 90), 86.6407, 5e-5);
    const CJetThrustGeneral epr = GeneralRow('E', 0, 0, "0", "0", "0", "1000", "100");
    EXPECT_NEAR(ComputeGeneralThrust(epr, 0, 0, 100, 1.35), 1350 + 182.25, 1e-9);
}

// The pressure ratio stops changing above the cap near 36089 ft, while the temperature keeps its
// lapse of 3.566 per 1000 ft with no cap. The first three members are the reference altitude, the
// temperature there and the pressure setting; 30.92 against 29.92 scales the ratio by 30.92 /
// 29.92. GetRatios returns sigma as delta over theta and writes theta and delta through its
// pointers.
TEST(StandardAtmosphereModel, PressureIsCappedTemperatureIsNot) {
    EXPECT_NEAR(AtmosphereAltitudeCap(), 36089.24, 0.005);
    const StandardAtmosphere standard{};
    EXPECT_NEAR(standard.GetPressureRatio(0), 1.0, 1e-12);
    EXPECT_NEAR(standard.GetPressureRatio(50000), 0.223371, 5e-7);
    EXPECT_EQ(standard.GetPressureRatio(50000), standard.GetPressureRatio(40000));
    // A pressure setting above the standard adds its share.
    const StandardAtmosphere high{0, 59, 30.92, 0};
    EXPECT_NEAR(high.GetPressureRatio(0), 1.0 + 1.0 / 29.92, 1e-12);
    // From the reference temperature with the lapse.
    const StandardAtmosphere hot{1000, 100, 29.92, 1};
    EXPECT_NEAR(hot.GetPressureRatio(1000), std::pow(559.67 / 518.67, 5.256), 1e-12);
    const StandardAtmosphere isa{0, 59, 29.92, 1};
    EXPECT_NEAR(isa.GetTemperature(1000, false), 55.434, 1e-9);
    EXPECT_NEAR(isa.GetTemperature(40000, false), 59 - 142.64, 1e-9) << "no cap on the temperature";
    // At 50000 ft theta comes from the temperature given there.
    const StandardAtmosphere atPlane{50000, -70, 29.92, 0};
    double theta = 0, delta = 0;
    const double sigma = atPlane.GetRatios(50000, &theta, &delta);
    EXPECT_NEAR(theta, (-70 + 459.67) / 518.67, 1e-12);
    EXPECT_NEAR(delta, 0.223371, 5e-7);
    EXPECT_NEAR(sigma, delta / theta, 1e-12);
}

}  // namespace
