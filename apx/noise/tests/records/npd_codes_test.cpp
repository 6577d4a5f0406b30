// The NPD code lists and thrust texts that the curve tables, profiles and operations share.
#include <gtest/gtest.h>

#include "apx/noise/npd_codes.h"
#include "apx/res/ids.h"

namespace {

using namespace apx::noise;

// Letters are matched exactly as given. Unknown letters give index -1 and out-of-range indices
// give '\0'. Name lookups are also case-sensitive, and an unknown letter has an empty name.
TEST(NpdCodes, LettersAndIndicesOfTheThreeLists) {
    EXPECT_EQ(GetNoiseTypeIndex('S'), 0);
    EXPECT_EQ(GetNoiseTypeIndex('P'), 3);
    EXPECT_EQ(GetNoiseTypeIndex('s'), -1) << "letters are compared as they are";
    EXPECT_EQ(GetNoiseTypeIndex('\0'), -1);
    EXPECT_EQ(GetNoiseTypeCode(2), 'E');
    EXPECT_EQ(GetNoiseTypeCode(4), '\0');
    EXPECT_EQ(GetNpdOpModeIndex('X'), 2);
    EXPECT_EQ(GetNpdOpModeIndex('L'), -1);
    EXPECT_EQ(GetNpdOpModeCode(1), 'D');
    EXPECT_EQ(GetNpdOpModeCode(-1), '\0');
    EXPECT_EQ(GetNpdThrustTypeIndex('L'), kThrustPounds);
    EXPECT_EQ(GetNpdThrustTypeIndex('P'), kThrustPercent);
    EXPECT_EQ(GetNpdThrustTypeIndex('X'), kThrustOther);
    EXPECT_EQ(GetNpdThrustTypeCode(3), '\0');
    EXPECT_STREQ(GetNoiseTypeName('M'), "LAMAX");
    EXPECT_STREQ(GetNoiseTypeName('Q'), "");
    EXPECT_EQ(GetNoiseTypeCodeOfName("PNLTM"), 'P');
    EXPECT_EQ(GetNoiseTypeCodeOfName("pnltm"), '\0');
}

// The widths are 6 for pounds, 5 for percent and 9 for "other". Type 255 falls back to the very
// same "other" format object. Thrust runs from 0 to 999999 and levels from -50.0 to 999.9.
TEST(NpdCodes, ThrustFormatsByType) {
    EXPECT_EQ(GetNpdThrustFormat(kThrustPounds).GetWidth(), 6);
    EXPECT_EQ(GetNpdThrustFormat(kThrustPercent).GetWidth(), 5);
    EXPECT_EQ(GetNpdThrustFormat(kThrustOther).GetWidth(), 9);
    EXPECT_EQ(&GetNpdThrustFormat(255), &GetNpdThrustFormat(kThrustOther));
    EXPECT_EQ(NpdOtherThrustFormat().GetMin(), 0.0);
    EXPECT_EQ(NpdOtherThrustFormat().GetMax(), 999999.0);
    EXPECT_EQ(NpdLevelFormat().GetMin(), -50.0);
    EXPECT_EQ(NpdLevelFormat().GetMax(), 999.9);
}

// Pounds take decimals only when they are all zero, so "1000.00" and "  1000." become "  1000"
// while "1000.50" is refused. Seven digits are too long and 0 is below the minimum. Percent is
// written five wide with one decimal, for example "85" becomes " 85.0". "Other" is written nine
// wide with two decimals, for example "1000.5000" becomes "  1000.50".
TEST(NpdCodes, ThrustTextsAreNormalisedForTheirType) {
    struct Case {
        const char* text;
        int type;
        int result;
        const char* normalised;  // null: not checked (refused)
    };
    const Case cases[] = {
        {"1000.00", kThrustPounds, 0, "  1000"},
        {"  1000.", kThrustPounds, 0, "  1000"},
        {"1000.5", kThrustPounds, IDS_VALUE_BAD_FORMAT, nullptr},
        {"1000.50", kThrustPounds, IDS_VALUE_BAD_FORMAT, nullptr},
        {"", kThrustPounds, IDS_VALUE_REQUIRED, nullptr},
        {"1234567", kThrustPounds, IDS_VALUE_TOO_LONG, nullptr},
        {"0", kThrustPounds, IDS_VALUE_BELOW_MINIMUM, nullptr},
        {"85.00", kThrustPercent, 0, " 85.0"},
        {"85", kThrustPercent, 0, " 85.0"},
        {"600.0", kThrustPercent, IDS_VALUE_ABOVE_MAXIMUM, nullptr},
        {"0.0", kThrustPercent, IDS_VALUE_BELOW_MINIMUM, nullptr},
        {"85", kThrustOther, 0, "    85.00"},
        {"1000.5000", kThrustOther, 0, "  1000.50"},
        {"12a", kThrustOther, IDS_VALUE_BAD_FORMAT, nullptr},
    };
    for (const Case& c : cases) {
        CString text = c.text;
        EXPECT_EQ(NormalizeNpdThrustText(text, c.type), c.result) << c.text << " type " << c.type;
        if (c.normalised != nullptr) {
            EXPECT_STREQ(text, c.normalised) << c.text;
        }
    }
}

}  // namespace
