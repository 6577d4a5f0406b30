// The civil NPD curve records: the key texts, the checks of a file row and of an edited
// curve (above all the falling levels), the list texts and the typed record.
#include "apx/noise/noise_curve_record.h"

#include <gtest/gtest.h>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/noise/npd_codes.h"
#include "apx/res/ids.h"

namespace {

using apx::noise::CNoiseCurve;
using apx::noise::CTNoiseCurve;
using namespace apx::core::testing::records;

// Builds a user curve whose ten levels fall strictly from 95.0 to 52.0, so the falling check
// passes unless a test changes them. The thrust type defaults to 'X', the "other" format.
CTNoiseCurve Curve(const char* id, char type, const char* thrust, char mode, char thrustType = 'X') {
    return Made<CTNoiseCurve>(kUser, [&](CTNoiseCurve& curve) {
        curve.SetId(id);
        curve.noiseType = type;
        curve.thrust = thrust;
        curve.opMode = mode;
        curve.thrustType = thrustType;
        const char* levels[] = {"95.0", "90.0", "87.0", "84.0", "80.0",
                                "75.0", "71.0", "66.0", "60.0", "52.0"};
        for (int i = 0; i < 10; ++i) curve.levels[i] = levels[i];
    });
}

// The key is 12 + 1 + 9 + 1 = 23 characters. "NJLG1" is padded with 7 blanks and "1000" becomes "
// 1000.00".
TEST(NoiseCurveRecord, TheKeyIsIdentifierTypeThrustAndModeIn23Characters) {
    const CTNoiseCurve curve = Curve("NJLG1", 'S', "1000", 'A');
    const CString key = KeyOf(curve);
    EXPECT_EQ(std::string(key.GetString()), std::string("NJLG1") + std::string(7, ' ') + "S" + "  1000.00" + "A");
    EXPECT_EQ(key.GetLength(), 23);

    CTNoiseCurve back(apx::core::kRecordUserData, false);
    // With true, SetKey trims each part, giving "NJLG1" and "1000.00". With false, the padded
    // widths are kept.
    EXPECT_TRUE(back.SetKey(key, true));
    EXPECT_STREQ(back.Id(), "NJLG1");
    EXPECT_EQ(back.noiseType, 'S');
    EXPECT_STREQ(back.thrust, "1000.00");
    EXPECT_EQ(back.opMode, 'A');
    EXPECT_TRUE(back.SetKey(key, false));
    EXPECT_STREQ(back.Id(), "NJLG1       ");
    EXPECT_STREQ(back.thrust, "  1000.00");

    // Parts missing or letters outside their lists.
    EXPECT_FALSE(back.SetKey(CString(' ', 12) + "S  1000.00A", true));
    EXPECT_FALSE(back.SetKey("NJLG1       S         A", true));
    EXPECT_FALSE(back.SetKey("NJLG1       Q  1000.00A", true));
    EXPECT_FALSE(back.SetKey("NJLG1       S  1000.00Z", true));
}

TEST(NoiseCurveRecord, IndexKeysFillEmptyPartsWithWildcards) {
    // In an index key each empty part becomes wildcards as wide as that part. For a pattern with
    // only an identifier, that is the padded identifier, one wildcard, nine wildcards and one
    // wildcard.
    const CString w(apx::core::kKeyWildcard, 1);
    EXPECT_EQ(IndexKeyOf(CTNoiseCurve::Pattern("NJLG1")),
              CString("NJLG1       ") + w + CString(apx::core::kKeyWildcard, 9) + w);
    EXPECT_EQ(IndexKeyOf(CTNoiseCurve::Pattern("NJLG1", 'M')).Mid(12, 1), CString("M"));
    CTNoiseCurve empty = Curve("", 'E', "", 'D');
    empty.thrust = "";
    EXPECT_EQ(IndexKeyOf(empty), CString(apx::core::kKeyWildcard, 12) + "E" +
                                     CString(apx::core::kKeyWildcard, 9) + "D");
    // A thrust that is no number stays trimmed in the key.
    EXPECT_EQ(KeyOf(Curve("B737", 'S', "12x", 'A')), CString("B737        S12xA"));
}

// Levels are rounded to one decimal and then compared only with their neighbour. 95.04 rounds to
// 95.0 and passes, while 95.06 rounds to 95.1 and rises. Levels start at field 5, so the second
// and third levels report fields 6 and 7. In the case 90, 80, 85, the check fails at 85 even
// though 85 is below the first level.
TEST(NoiseCurveRecord, LevelsMustFallFromNeighbourToNeighbourAfterRounding) {
    struct Case {
        const char* first;
        const char* second;
        const char* third;
        int result;
        int field;
    };
    const Case cases[] = {
        {"95.0", "95.0", "94.9", 0, 0},              // equal neighbours
        {"95.0", "95.1", "90.0", IDS_NOISE_DECREASE_MONOTONICALLY, 6},          // the 400 ft field
        {"95.04", "95.0", "90.0", 0, 0},             // both round to 95.0
        {"95.0", "95.06", "90.0", IDS_NOISE_DECREASE_MONOTONICALLY, 6},         // 95.1
        {"90.0", "80.0", "85.0", IDS_NOISE_DECREASE_MONOTONICALLY, 7},          // only neighbours are compared
        {"95.0", "abc", "90.0", IDS_VALUE_BAD_FORMAT, 6},           // no number
        {"-60.0", "-70.0", "-80.0", IDS_VALUE_BELOW_MINIMUM, 5},       // below the level format
    };
    for (const Case& c : cases) {
        CTNoiseCurve curve = Curve("B737", 'S', "1000", 'A');
        curve.levels[0] = c.first;
        curve.levels[1] = c.second;
        curve.levels[2] = c.third;
        // The remaining levels are 10.0, below every tested third level except the negative one.
        // In that case field 5's minimum of -50.0 fails first.
        for (int i = 3; i < 10; ++i) curve.levels[i] = "10.0";
        EXPECT_EQ(Check(curve, false), (Failure{c.result, c.field}))
            << c.first << " " << c.second << " " << c.third;
    }
}

// The file-row check (true) tests the letters. Noise type 'Q' fails at field 2 and mode 'L' fails
// at field 3.
TEST(NoiseCurveRecord, FileRowsAndEditedCurvesAreCheckedDifferently) {
    CTNoiseCurve row = Curve("NJLG1", 'Q', "1000", 'A');
    EXPECT_EQ(Check(row, true), (Failure{IDS_VALUE_INVALID_TYPE, 2}));
    row = Curve("NJLG1", 'S', "1000", 'L');
    EXPECT_EQ(Check(row, true), (Failure{IDS_VALUE_INVALID_TYPE, 3}));
    // A percent curve of 600 is a valid file row but not a valid edited curve.
    row = Curve("NJSM1", 'S', "600.0", 'D', 'P');
    EXPECT_EQ(Check(row, true).id, 0);
    // The percent format's maximum is 500.0, so 600.0 fails only when checked as an edited curve.
    EXPECT_EQ(Check(row, false), (Failure{IDS_VALUE_ABOVE_MAXIMUM, 4}));
    // Pounds must be whole; an edited curve is stored in the "other" format.
    row = Curve("NJLG1", 'S', "1000.5", 'D', 'L');
    EXPECT_EQ(Check(row, false).id, IDS_VALUE_BAD_FORMAT);
    row = Curve("NJLG1", 'S', "1000", 'D', 'L');
    EXPECT_EQ(Check(row, false).id, 0);
    // Check rewrites the record: an accepted pounds thrust is stored back in the 9-character
    // "other" format.
    EXPECT_STREQ(row.thrust, "  1000.00");
    // The identifier must have been padded.
    row.SetId("NJLG1");
    // Setting the identifier again leaves it unpadded, and the edited check refuses that on field
    // 1.
    EXPECT_EQ(Check(row, false), (Failure{IDS_LENGTH_INCORRECT, 1}));
}

TEST(NoiseCurveRecord, ListTextsShowTheThrustOfTheIdentifiersType) {
    // List 570 shows the thrust in its type's format within nine characters, then " - " and the
    // mode. Other gives "  1000.00", pounds "     1000" and percent "     85.0". List 400 puts the
    // noise type name and a tab first.
    EXPECT_STREQ(ComboTextOf(Curve("B737", 'S', "1000", 'A', 'X'), 570), "  1000.00 - A");
    EXPECT_STREQ(ComboTextOf(Curve("B737", 'S', "1000", 'D', 'L'), 570), "     1000 - D");
    EXPECT_STREQ(ComboTextOf(Curve("B737", 'S', "85", 'D', 'P'), 570), "     85.0 - D");
    EXPECT_STREQ(ComboTextOf(Curve("B737", 'M', "1000", 'X', 'L'), 400), "LAMAX \t-      1000 - X");

    CTNoiseCurve back = Curve("B737", 'S', "1", 'A');
    // Parsing list text back maps "EPNL" to 'E' and trims the thrust to "1000". An unknown name
    // leaves a noise type with no index. A list 570 text with no mode part gives thrust "250" and
    // mode 'X'.
    back.SetKeyFromComboText("EPNL \t-      1000 - D", 400);
    EXPECT_EQ(back.noiseType, 'E');
    EXPECT_STREQ(back.thrust, "1000");
    EXPECT_EQ(back.opMode, 'D');
    back.SetKeyFromComboText("NOPE \t-   5.00 - X", 400);
    EXPECT_EQ(apx::noise::GetNoiseTypeIndex(back.noiseType), -1);
    back.SetKeyFromComboText("  250", 570);
    EXPECT_STREQ(back.thrust, "250");
    EXPECT_EQ(back.opMode, 'X');
}

TEST(NoiseCurveRecord, RangeTextsAndTheTypedRecord) {
    const CTNoiseCurve curve = Curve("B737", 'S', "1000", 'A', 'P');
    // Field 4 gives both the pounds and the percent ranges, and field 5 gives the level range.
    // Field 2 has no range text.
    EXPECT_STREQ(curve.GetRangeText(4), "1  and  999999 for Pounds \nand 0.1  and  500.0 for Percent");
    EXPECT_STREQ(curve.GetRangeText(5), "-50.0  and  999.9");
    EXPECT_STREQ(curve.GetRangeText(2), "");

    // Levels start at 0.0. After SetFromText the key carries "  1000.00" and 'P' becomes index 1.
    // Read back, the levels are padded to five characters, such as " 52.0".
    CNoiseCurve typed(apx::core::kRecordUserData);
    EXPECT_EQ(typed.levels[9], 0.0f);
    typed.SetFromText(&curve);
    EXPECT_EQ(typed.GetKey(), CString("B737        S  1000.00A"));
    EXPECT_EQ(typed.thrustType, 1);
    EXPECT_FLOAT_EQ(typed.levels[0], 95.0f);
    CTNoiseCurve text(0, false);
    text.SetFromRecord(&typed);
    EXPECT_TRUE(text.IsEqual(&curve));
    EXPECT_EQ(text.thrustType, 'P');
    EXPECT_STREQ(text.levels[9], " 52.0");
}

}  // namespace
