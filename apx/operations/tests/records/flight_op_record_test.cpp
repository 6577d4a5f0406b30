// The civil flight operation rows: key layout, normalisation, the checks of a row and the
// texts it gives the pick lists.
#include "apx/operations/flight_op_record.h"

#include <gtest/gtest.h>

#include <utility>

#include "apx/operations/tests/ops_test_rows.h"
#include "apx/res/ids.h"

namespace {

using apx::operations::CTFlightOp;

// MakeRow takes runway, track and profile in that order, so the arguments are reordered. The stage
// is 1 and the counts default to day 1, evening 0 and night 0.
CTFlightOp Row(const char* aircraft, char code, const char* profile, const char* runway, const char* track,
               const char* day = "1", const char* evening = "0", const char* night = "0") {
    return opstest::MakeRow<CTFlightOp>(
        aircraft, code, runway, track, profile,
        {.stage = '1', .day = day, .evening = evening, .night = night});
}

TEST(FlightOpRow, DefaultsAndKeyLayout) {
    // With defaults, the 38-character key (aircraft 12, operation 1, profile 8, stage 1, runway 8,
    // track 8) holds the class's placeholders, and the counts are zero in the 11,6 form.
    CTFlightOp row(apx::core::kRecordUserData, true);
    CString key;
    row.GetKey(key);
    EXPECT_STREQ(key, "XX          DSTANDARD100X     XXXXXXXX");
    EXPECT_STREQ(row.day, "   0.000000");
    EXPECT_STREQ(row.night, "   0.000000");

    // Without defaults the operation is still D, but the texts are blanks at their widths.
    CTFlightOp bare(apx::core::kRecordUserData, false);
    EXPECT_EQ(bare.opCode, 'D');
    EXPECT_STREQ(bare.Aircraft(), "            ");
    EXPECT_STREQ(bare.runway, "        ");

    // Splitting a key puts each part back, trimmed on request.
    CTFlightOp split(apx::core::kRecordUserData, false);
    EXPECT_TRUE(split.SetKey("JETSM1      DSTANDARD127      DW      ", true));
    opstest::ExpectParts(split, {"JETSM1", 'D', "STANDARD", '1', "27", "DW"});
    EXPECT_FALSE(split.SetKey("JETSM1      QSTANDARD127      DW      ", true)) << "unknown operation";
    EXPECT_FALSE(split.SetKey("JETSM1      DSTANDARD1                ", true)) << "no runway or track";
}

TEST(FlightOpRow, PatternsMatchAnyPartLeftOpen) {
    // A pattern row starts with every key position as kKeyWildcard, so only the aircraft
    // (positions 0–11) and the runway (22–29) are fixed. The operation is at 12 and the track
    // fills the last eight.
    CTFlightOp pattern(apx::core::kKeyWildcard);
    pattern.SetAircraft("JETSM1");
    pattern.runway = "27";
    CString key;
    pattern.GetIndexKey(key);
    ASSERT_EQ(key.GetLength(), 38);
    EXPECT_EQ(key.Left(12), CString("JETSM1      "));
    EXPECT_EQ(key.GetAt(12), apx::core::kKeyWildcard);
    EXPECT_EQ(key.Mid(22, 8), CString("27      "));
    EXPECT_EQ(key.Right(8), CString(apx::core::kKeyWildcard, 8));

    // A short profile is brought to 8 by leading blanks in the index.
    CTFlightOp row = Row("a", 'd', "std", "27", "dw");
    row.profile = "STD";
    row.GetIndexKey(key);
    EXPECT_EQ(key.Mid(13, 8), CString("     STD"));
}

TEST(FlightOpRow, NormalizeUpperCasesPadsAndJustifiesCounts) {
    // The texts are trimmed, upper-cased and padded to 12 or 8. The day count is right-justified
    // in 11 without adding decimals, so "1.5 " becomes eight blanks followed by 1.5.
    const CTFlightOp row = Row(" jetsm1 ", 'd', "std", "27", "dw", "1.5 ");
    opstest::ExpectParts(row, {"JETSM1      ", 'D', "STD     ", '1', "27      ", "DW      "});
    EXPECT_STREQ(row.day, "        1.5");
}

struct ValidateCase {
    const char* name;
    char code;
    const char* profile;
    const char* runway;
    const char* day;
    int message;
    int field;
};

// Each message comes with the failing field: 2 for the operation and runway rule, 3 for the
// profile, 7 for the day count. The day count's range is 0 to 9999.999999.
TEST(FlightOpRow, ValidateChecksTheKeyAndTheCounts) {
    const ValidateCase cases[] = {
        {"departure", 'D', "STANDARD", "27", "1.5", 0, 0},
        {"overflight on the overflight runway", 'V', "STANDARD", "OVF", "1", 0, 0},
        {"overflight on a real runway", 'V', "STANDARD", "27", "1", IDS_VALUE_INVALID, 2},
        {"departure on the overflight runway", 'D', "STANDARD", "OVF", "1", IDS_VALUE_INVALID, 2},
        {"helicopter taxi skips the runway rule", 'X', "STANDARD", "OVF", "1", 0, 0},
        {"unknown operation", 'Q', "STANDARD", "27", "1", IDS_VALUE_INVALID_TYPE, 2},
        {"short profile padded", 'A', "STD", "27", "1", 0, 0},
        {"long profile not cut", 'A', "STANDARD9", "27", "1", IDS_LENGTH_INCORRECT, 3},
        {"empty day", 'D', "STANDARD", "27", "", IDS_VALUE_REQUIRED, 7},
        {"day above the maximum", 'D', "STANDARD", "27", "10000", IDS_VALUE_ABOVE_MAXIMUM, 7},
        {"day below the minimum", 'D', "STANDARD", "27", "-1", IDS_VALUE_BELOW_MINIMUM, 7},
        {"day not a number", 'D', "STANDARD", "27", "1x", IDS_VALUE_BAD_FORMAT, 7},
    };
    for (const ValidateCase& c : cases) {
        CTFlightOp row = Row("JETSM1", c.code, c.profile, c.runway, "DW", c.day);
        int field = 0;
        EXPECT_EQ(row.Validate(true, &field), c.message) << c.name;
        EXPECT_EQ(field, c.field) << c.name;
    }
    // Without the key check only the counts are looked at.
    CTFlightOp overflight = Row("JETSM1", 'V', "STANDARD", "27", "DW", "2");
    int field = 0;
    EXPECT_EQ(overflight.Validate(false, &field), 0);
}

TEST(FlightOpRow, PickListTexts) {
    CTFlightOp row = Row("JETSM1", 'D', "STANDARD", "27", "DW");
    CString text;
    const std::pair<unsigned, const char*> texts[] = {{400, "DEP-STANDARD1-DW      "},
                                                      {651, "JETSM1      (s)"},
                                                      {484, "JETSM1      "},
                                                      {673, "STANDARD1"},
                                                      {677, "27      "},
                                                      {679, "DW      "}};
    for (const auto& [control, expected] : texts) {
        row.GetComboText(text, control);
        EXPECT_STREQ(text, expected) << control;
    }

    row.opCode = 'X';
    row.GetComboText(text, 485);
    EXPECT_STREQ(text, "") << "taxi is no civil operation";
    row.GetComboText(text, 400);
    EXPECT_EQ(text.Left(4), CString("TAX-"));

    // A runway is taken only as an 8-character text, so "09" leaves 27 in place. An aircraft text
    // gives its first 12 characters, or an empty aircraft when it is shorter. A profile text gives
    // 8 characters of profile, then the stage.
    row.SetKeyFromComboText("09", 677);
    EXPECT_STREQ(row.runway, "27      ") << "a runway text is 8 characters";
    row.SetKeyFromComboText("09      ", 677);
    EXPECT_STREQ(row.runway, "09      ");
    row.SetKeyFromComboText("TPROP1      (s)", 651);
    EXPECT_STREQ(row.Aircraft(), "TPROP1      ");
    row.SetKeyFromComboText("TPROP1      ", 651);
    EXPECT_STREQ(row.Aircraft(), "TPROP1      ") << "exactly 12 is taken whole";
    row.SetKeyFromComboText("JET", 651);
    EXPECT_STREQ(row.Aircraft(), "");
    row.SetKeyFromComboText("POINTS  2", 673);
    EXPECT_STREQ(row.profile, "POINTS  ");
    EXPECT_EQ(row.stage, '2');

    // Only field 7, the day count, has a range text here; field 6 has none.
    EXPECT_STREQ(row.GetRangeText(7), "   0.000000  and  9999.999999");
    EXPECT_STREQ(row.GetRangeText(6), "");
}

// IsEqual compares the runway with case and the aircraft without it, and it compares the counts
// too.
TEST(FlightOpRow, EqualityTakesTheRunwayCaseButNotTheAircraftCase) {
    const CTFlightOp upper = Row("JETSM1", 'D', "STANDARD", "27", "DW");
    CTFlightOp lowerRunway = upper;
    lowerRunway.runway = "27l     ";
    CTFlightOp upperRunway = upper;
    upperRunway.runway = "27L     ";
    EXPECT_FALSE(lowerRunway.IsEqual(&upperRunway));
    CTFlightOp lowerAircraft = upper;
    lowerAircraft.SetAircraft("jetsm1      ");
    EXPECT_TRUE(lowerAircraft.IsEqual(&upper));
    CTFlightOp moreAtNight = upper;
    moreAtNight.night = "   1.000000";
    EXPECT_FALSE(moreAtNight.IsEqual(&upper));
}

}  // namespace
