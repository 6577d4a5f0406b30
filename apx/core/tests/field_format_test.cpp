/*
 * Tests the field formats that check and write numbers typed into fields. A RealFieldFormat has a
 * width, a number of decimals, a pair of units, and minimum and maximum limits. Parse checks typed
 * text and rewrites it to the field's layout, Format writes a value clamped to the limits, and
 * CheckRange checks or clamps a stored value. The metric flag picks the second unit of the pair,
 * and widths and limits apply in the unit shown. RealTextFormat checks without rewriting or
 * clamping, and IntFieldFormat validates whole numbers the same way. Most tests are tables of
 * cases run in one loop.
 */
#include "apx/core/values/field_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"

namespace apx::core {
namespace {

// A case whose after is null expects a failing check, which leaves the text exactly as typed.
struct ParseCase {
    const RealFieldFormat* format;
    const char* text;
    bool metric;
    int result;
    const char* after;  // the text after a successful check
};

TEST(RealFieldFormatTest, ParseChecksAndNormalisesTheText) {
    // Width 6, one decimal, no unit pair, with limits from 0 to 100.
    const RealFieldFormat wide{6, 1, kNoUnitPair, 0.0, 100.0, 0.0};
    // The limits are checked after rounding to the field's decimals. For wide, 100.04 rounds to
    // 100.0 and passes, while 100.06 rounds to 100.1 and fails. Likewise -0.04 rounds to 0.0 and
    // becomes "  0.0".
    const ParseCase cases[] = {
        {&LatitudeFormat, "90.0", false, IDS_VALUE_ABOVE_MAXIMUM, nullptr},
        {&LatitudeFormat, "89.9999994", false, 0, " 89.999999"},
        {&RealFormat42, "-35", true, IDS_VALUE_BELOW_MINIMUM, nullptr},  // -31 F
        {&RealFormat42, "-34", true, 0, "-34.0"},                        // -29.2 F
        {&RealFormat42, "121", false, IDS_VALUE_ABOVE_MAXIMUM, nullptr},
        {&wide, "100.04", false, 0, " 100.0"},
        {&wide, "100.06", false, IDS_VALUE_ABOVE_MAXIMUM, nullptr},
        {&RealFormat1, "-0.04", false, 0, "  0.0"},
        {&RealFormat1, "-0.06", false, IDS_VALUE_BELOW_MINIMUM, nullptr},
        {&RealFormat1, " 7.25 ", false, 0, "  7.3"},
        {&RealFormat1, "+5", false, 0, "  5.0"},
        {&RealFormat1, "5.", false, 0, "  5.0"},
        {&RealFormat1, ".5", false, 0, "  0.5"},
        {&RealFormat1, "1e1", false, 0, " 10.0"},
        {&RealFormat1, "12abcd", false, IDS_VALUE_TOO_LONG, nullptr},
        {&RealFormat7, "12abc", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&RealFormat7, "1 2", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&RealFormat7, "5-", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&RealFormat7, "-", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&RealFormat7, ".", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&RealFormat7, "1e", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&RealFormat7, "0x10", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&RealFormat7, "nan", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&RealFormat7, "inf", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&RealFormat7, "1,5", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&RealFormat7, "", false, IDS_VALUE_REQUIRED, nullptr},
        {&RealFormat7, "   ", false, IDS_VALUE_REQUIRED, nullptr},
        {&RealFormat7, "1234567", false, IDS_VALUE_TOO_LONG, nullptr},  // width 6
        {&RealFormat7, "  999.99  ", false, 0, "999.99"},
        {&RealFormat43, "759.97", true, 0, "759.97"},
        {&RealFormat43, "759.968", true, IDS_VALUE_TOO_LONG, nullptr},
        {&RealFormat43, "26.996", false, 0, " 27.00"},  // within half a unit of 27.00
        {&RealFormat43, "26.99", false, IDS_VALUE_BELOW_MINIMUM, nullptr},
        {&RealFormat43, "26.9", false, IDS_VALUE_BELOW_MINIMUM, nullptr},
        // A width is that of the text in the units it is shown in: -9.9 kt is -18.3 km/h,
        // 600 kt 1111.2 km/h, one character more than the field holds in knots.
        {&RealFormat44, "-18.3", true, 0, "-18.3"},
        {&RealFormat44, "-15.0", true, 0, "-15.0"},
        {&RealFormat44, "-18.30", true, IDS_VALUE_TOO_LONG, nullptr},
        {&RealFormat44, "-10.0", false, IDS_VALUE_TOO_LONG, nullptr},
        {&RealFormat18, "1111.2", true, 0, "1111.2"},
        {&RealFormat18, "1111.2", false, IDS_VALUE_TOO_LONG, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        CString text = c.text;
        // Parse returns 0 on success, otherwise the id of the first rule broken: required, too
        // long, bad format, or below or above a limit.
        EXPECT_EQ(c.format->Parse(text, c.metric), c.result);
        EXPECT_EQ(text.str(), c.after ? c.after : c.text);
    }
}

// Halves round away from zero, so 0.25 gives 0.3 and -0.25 gives -0.3. A format with no decimals
// still writes the point, as in "  43.". Values outside the limits are written as the limit they
// passed, so 150 gives 100.0.
TEST(RealFieldFormatTest, FormatClampsRoundsHalvesAwayAndKeepsThePoint) {
    const RealFieldFormat noDecimals{5, 0, kNoUnitPair, -100.0, 100.0, 0.0};
    struct Case {
        const RealFieldFormat* format;
        double value;
        bool metric;
        const char* text;
    } cases[] = {
        {&RealFormat43, 759.968, true, "759.97"},
        {&RealFormat43, 29.92, false, " 29.92"},
        {&RealFormat9, 0.25, false, "  0.3"},
        {&RealFormat9, -0.25, false, " -0.3"},
        {&noDecimals, 42.5, false, "  43."},
        {&noDecimals, -42.5, false, " -43."},
        {&RealFormat1, 150.0, false, "100.0"},
        {&RealFormat1, -3.0, false, "  0.0"},
        {&RealFormat42, -40.0, true, "-34.4"},  // -30 F in Celsius
        {&RealFormat17, 9999.9, true, "3048.0"},
        {&LongitudeFormat, -179.123456, false, "-179.123456"},
        {&LongitudeFormat, 180.0000004, false, " 180.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CString out;
        // Format returns the number of characters it wrote, which is checked against the expected
        // text.
        EXPECT_EQ(c.format->Format(out, c.value, c.metric), static_cast<int>(std::strlen(c.text)));
        EXPECT_EQ(out.str(), c.text);
    }
}

// The third argument selects metric units for the value, and the fourth asks for clamping. Without
// clamping, a value out of range is only reported; with it, the value is set to the broken limit
// converted into the value's own units.
TEST(RealFieldFormatTest, CheckRangeClampsToTheViolatedLimitInTheValuesUnits) {
    double v = -35.0;
    EXPECT_FALSE(RealFormat42.CheckRange(&v, true, false));
    EXPECT_EQ(v, -35.0);
    EXPECT_FALSE(RealFormat42.CheckRange(&v, true, true));
    EXPECT_EQ(v, ConvertUnits(-30.0, kUnitF, kUnitC));
    v = 125.0;
    EXPECT_FALSE(RealFormat42.CheckRange(&v, false, true));
    EXPECT_EQ(v, 120.0);
    // 100.04 is within rounding of the 100 maximum, so it passes and is left unchanged.
    v = 100.04;
    EXPECT_TRUE(RealFormat1.CheckRange(&v, false, true));
    EXPECT_EQ(v, 100.04);

    float f = 1000.0f;
    // The float version clamps the same way: 1000 mm is above the limit and becomes 33 inches
    // expressed in millimetres.
    EXPECT_FALSE(RealFormat43.CheckRangeFloat(&f, true, true));
    EXPECT_EQ(f, static_cast<float>(33.0 * 25.4));
    f = 30.0f;
    EXPECT_TRUE(RealFormat43.CheckRangeFloat(&f, false, true));
}

// The decimals shrink to fit the width: 12345678.9 has room for only one decimal in ten
// characters.
TEST(RealTextFormatTest, FormatsWithoutClampingAndCutsToTheWidth) {
    CString out;
    RealTextFormat3.Format(out, 12.3456, false);
    EXPECT_EQ(out.str(), "    12.346");
    RealTextFormat3.Format(out, 200000.0, true);  // above the maximum: not clamped
    EXPECT_EQ(out.str(), "200000.000");
    RealTextFormat3.Format(out, 12345678.9, false);
    EXPECT_EQ(out.str(), "12345678.9");
}

// The check succeeds, but the text keeps its spaces as typed instead of being rewritten.
TEST(RealTextFormatTest, ParseChecksButLeavesTheTextAsTyped) {
    CString text = "  5 ";
    EXPECT_EQ(RealTextFormat3.Parse(text, false), 0);
    EXPECT_EQ(text.str(), "  5 ");
    text = "100000.01";
    EXPECT_EQ(RealTextFormat3.Parse(text, false), IDS_VALUE_ABOVE_MAXIMUM);
    text = "x";
    EXPECT_EQ(RealTextFormat3.Parse(text, false), IDS_VALUE_BAD_FORMAT);
}

// Valid text is trimmed and right-justified within its own typed length, capped at the field's
// width. So " 12 " becomes "  12", "  12  " also becomes the four-character "  12", and "12" stays
// as it is.
TEST(IntFieldFormatTest, ValidateChecksTrimsAndRightJustifies) {
    struct Case {
        const IntFieldFormat* format;
        const char* text;
        bool metric;
        int result;
        const char* after;
    } cases[] = {
        {&IntFormat9, " 12 ", false, 0, "  12"},
        {&IntFormat9, "  12  ", false, 0, "  12"},  // no wider than the field
        {&IntFormat9, "12", false, 0, "12"},
        {&IntFormat9, "+5", false, 0, "+5"},
        {&IntFormat9, "1 2", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&IntFormat9, "5-", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&IntFormat9, "-", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&IntFormat9, "1.5", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&IntFormat9, "12abc", false, IDS_VALUE_TOO_LONG, nullptr},
        {&LongFormat1, "12abc", false, IDS_VALUE_BAD_FORMAT, nullptr},
        {&IntFormat9, "", false, IDS_VALUE_REQUIRED, nullptr},
        {&IntFormat9, "    ", false, IDS_VALUE_REQUIRED, nullptr},
        {&IntFormat9, "5000", false, 0, "5000"},
        {&IntFormat9, "5001", false, IDS_VALUE_ABOVE_MAXIMUM, nullptr},
        {&IntFormat9, "-1", false, IDS_VALUE_BELOW_MINIMUM, nullptr},
        {&IntFormat8, "-500", false, 0, "-500"},
        {&IntFormat8, "-501", false, IDS_VALUE_BELOW_MINIMUM, nullptr},
        {&IntFormat4, "152", true, 0, "152"},                          // 498.7 ft
        {&IntFormat4, "153", true, IDS_VALUE_ABOVE_MAXIMUM, nullptr},  // 502 ft
        {&IntFormat4, "501", false, IDS_VALUE_ABOVE_MAXIMUM, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        CString text = c.text;
        EXPECT_EQ(c.format->Validate(text, c.metric), c.result);
        EXPECT_EQ(text.str(), c.after ? c.after : c.text);
    }
}

// Out-of-range values are clamped to the limit in the displayed units. 183 in metric gives 152,
// the whole-metre value of 500 ft, and -20000 gives the -9999 minimum.
TEST(IntFieldFormatTest, FormatClampsToTheLimitsInTheDisplayUnits) {
    CString out;
    EXPECT_EQ(IntFormat4.Format(out, 600, false), 3);
    EXPECT_EQ(out.str(), "500");
    IntFormat4.Format(out, 183, true);
    EXPECT_EQ(out.str(), "152");
    IntFormat4.Format(out, 7, false);
    EXPECT_EQ(out.str(), "  7");
    LongFormat7.Format(out, -20000, false);
    EXPECT_EQ(out.str(), "-9999");
    LongFormat1.Format(out, 4535923, true);  // the maximum in kilograms
    EXPECT_EQ(out.str(), "4535923");
    LongFormat1.Format(out, 4535924, true);
    EXPECT_EQ(out.str(), "4535923");
}

TEST(FieldFormatTest, UnitsOfThePair) {
    // The metric flag chooses between the two units of the pair, here Fahrenheit and Celsius.
    EXPECT_EQ(RealFormat42.GetUnit(false), kUnitF);
    EXPECT_EQ(RealFormat42.GetUnit(true), kUnitC);
    // 59 F, given as not metric, converts to 15 C. A value that is already metric comes back as it
    // is.
    EXPECT_EQ(RealFormat42.ConvertValue(59.0, false, true), 15.0);
    EXPECT_EQ(RealFormat42.ConvertValue(15.0, true, true), 15.0);
    EXPECT_EQ(RealFormat1.ConvertValue(15.0, true, false), 15.0);
}

}  // namespace
}  // namespace apx::core
