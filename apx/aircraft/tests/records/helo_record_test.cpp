// The helicopter records: defaults in either units, the checks of a file row and of an edited
// record in field order, the text of the operations' aircraft combo box and the typed
// record's unit conversion.
#include "apx/aircraft/helo_record.h"

#include <gtest/gtest.h>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/res/ids.h"

namespace {

using apx::aircraft::CHelo;
using apx::aircraft::CTHelo;
using namespace apx::core::testing::records;

// Builds a helicopter row in the given units, English by default, with six-character noise and
// directivity identifiers, which the length checks accept.
CTHelo Helicopter(std::uint8_t flags = kUser) {
    return Made<CTHelo>(flags, [](CTHelo& helo) {
        helo.SetId("helo9");
        helo.description = "Test helicopter";
        helo.noiseId = "HELO01";
        helo.directivityId = "DIRH01";
    });
}

// Metric defaults come from the English ones: 10000 lb is 4535.9 kg, written 4536, and the weight
// range's top becomes 453592. Field 8 is the weight, 21 an adjustment, 12 a coefficient, and 9,
// with no range, the noise identifier.
TEST(HeloRecord, DefaultsFollowTheRecordUnits) {
    const CTHelo english(kUser, true);
    EXPECT_STREQ(english.description, "Your description                        ");
    EXPECT_EQ(english.owner, 'C');
    EXPECT_EQ(english.engineType, 'T');
    EXPECT_EQ(english.rotors, '1');
    EXPECT_EQ(english.wheels, 'N');
    EXPECT_STREQ(english.maxWeight, "  10000");
    EXPECT_STREQ(english.diameter, "   0.0");
    EXPECT_STREQ(english.coefficients[8], "      0.00");
    EXPECT_STREQ(english.adjustments[5], "  0.0");
    const CTHelo metric(kUser | kMetric, false);
    EXPECT_STREQ(metric.maxWeight, "   4536") << "10000 lb in kg, rounded";
    EXPECT_STREQ(metric.GetRangeText(8), "      0  and   453592");
    EXPECT_STREQ(english.GetRangeText(21), "-50.0  and   50.0");
    EXPECT_STREQ(english.GetRangeText(12), " -99999.99  and     9999.99") << "each bound in the width 10";
    EXPECT_STREQ(english.GetRangeText(9), "");
}

// Fields run 6 diameter, 7 rotor speed, 8 weight, 12 to 20 coefficients and 21 to 26 adjustments.
// Adjustments take -50.0 to 50.0, rotor speed at most 1000, weight at most 1000000, and
// coefficients -99999.99 to 9999.99, so 10000.00 is above. Each case starts from the good
// helicopter and replaces one text.
TEST(HeloRecord, ValidateNamesTheFailingFieldInOrder) {
    struct Case {
        const char* name;
        int field;
        const char* text;
        bool fromFile;
        int id;
        int failing;
    };
    const Case cases[] = {
        {"good", 0, nullptr, false, 0, 0},
        {"adjustment 50.1", 21, "50.1", false, IDS_VALUE_ABOVE_MAXIMUM, 21},
        {"adjustment -50.0", 26, "-50.0", false, 0, 0},
        {"descending deceleration -50.1", 26, "-50.1", false, IDS_VALUE_BELOW_MINIMUM, 26},
        {"rotor speed 1000.1", 7, "1000.1", false, IDS_VALUE_ABOVE_MAXIMUM, 7},
        {"diameter empty", 6, "", false, IDS_VALUE_REQUIRED, 6},
        {"coefficient -99999.99", 12, "-99999.99", false, 0, 0},
        {"coefficient 9999.995 rounds above", 20, "10000.00", false, IDS_VALUE_ABOVE_MAXIMUM, 20},
        {"weight 1000001", 8, "1000001", false, IDS_VALUE_ABOVE_MAXIMUM, 8},
    };
    for (const Case& c : cases) {
        CTHelo helo = Helicopter();
        // Number gives the text of a numbered field, replaced in place.
        if (c.field != 0) helo.Number(c.field) = c.text;
        EXPECT_EQ(Check(helo, c.fromFile), (Failure{c.id, c.failing})) << c.name;
    }
}

// On rows read from a file, the one-letter codes in fields 3, 4, 5 and 11 are checked: rotor count
// 8 passes and 5 is refused, while a typed 5 passes. On typed rows, H1 is refused on field 9, an
// empty directivity on field 10, and -NONE- as the key on field 1.
TEST(HeloRecord, FileRowsCheckTheirCodesEditedRowsTheirLengths) {
    struct Case {
        const char* name;
        int field;
        char code;
        bool fromFile;
        int id;
    };
    const Case cases[] = {
        {"rotor count 5", 5, '5', true, IDS_VALUE_INVALID_TYPE},     {"rotor count 8", 5, '8', true, 0},
        {"owner X", 3, 'X', true, IDS_VALUE_INVALID_TYPE},           {"engine J", 4, 'J', true, IDS_VALUE_INVALID_TYPE},
        {"wheels Q", 11, 'Q', true, IDS_VALUE_INVALID_TYPE},         {"rotor count 5 typed", 5, '5', false, 0},
    };
    for (const Case& c : cases) {
        CTHelo helo = Helicopter();
        helo.Code(c.field) = c.code;
        EXPECT_EQ(Check(helo, c.fromFile), (Failure{c.id, c.id != 0 ? c.field : 0})) << c.name;
    }
    CTHelo helo = Helicopter();
    helo.noiseId = "H1";
    EXPECT_EQ(Check(helo, false), (Failure{IDS_LENGTH_INCORRECT, 9}));
    helo = Helicopter();
    helo.directivityId = "";
    EXPECT_EQ(Check(helo, false), (Failure{IDS_LENGTH_INCORRECT, 10}));
    helo = Helicopter();
    helo.SetId("-none-");
    helo.Normalize(true);
    EXPECT_EQ(Check(helo, false), (Failure{IDS_VALUE_INVALID, 1}));
}

// The metric weight is turned into pounds before the 1000000 maximum applies.
TEST(HeloRecord, MetricWeightIsCheckedInPounds) {
    CTHelo helo = Helicopter(kUser | kMetric);
    helo.maxWeight = "453593";  // 1000001.4 lb
    EXPECT_EQ(Check(helo, false), (Failure{IDS_VALUE_ABOVE_MAXIMUM, 8}));
    helo.maxWeight = "453592";  // 999999.2 lb
    EXPECT_EQ(Check(helo, false).id, 0);
}

// Control 651's text adds (h) to the padded key and control 828's is the key alone; reading a 651
// text back drops the mark.
TEST(HeloRecord, OperationComboShowsTheKeyWithAnHMark) {
    CTHelo helo = Helicopter();
    EXPECT_STREQ(ComboTextOf(helo, 651), "HELO9       (h)");
    EXPECT_STREQ(ComboTextOf(helo, 828), "HELO9       ");
    CTHelo other(kUser, false);
    other.SetKeyFromComboText("HELO9       (h)", 651);
    EXPECT_STREQ(other.Id(), "HELO9       ");
}

TEST(HeloRecord, TypedRecordConvertsDiameterAndWeight) {
    CTHelo text = Helicopter();
    text.diameter = "36.0";
    text.rotorSpeed = "400.0";
    text.maxWeight = "5000";
    text.rotors = '8';
    text.wheels = 'Y';
    text.adjustments[2] = "0.5";
    text.Normalize(true);
    CHelo stored(kUser);
    stored.SetFromText(&text);
    EXPECT_EQ(stored.rotors, 4);
    EXPECT_EQ(stored.wheels, 1);
    EXPECT_FLOAT_EQ(stored.adjustments[2], 0.5f);
    stored.SetUnits(1);
    EXPECT_NEAR(stored.diameter, 10.9728, 1e-4);
    EXPECT_EQ(stored.maxWeight, 2268);
    EXPECT_FLOAT_EQ(stored.rotorSpeed, 400.0f) << "the rotor speed has no unit";
    CTHelo back(0, false);
    stored.CopyToText(&back, true);
    EXPECT_STREQ(back.diameter, "  11.0");
    EXPECT_STREQ(back.maxWeight, "   2268");
    EXPECT_EQ(back.rotors, '8');
    EXPECT_STREQ(back.adjustments[2], "  0.5");
}

}  // namespace
