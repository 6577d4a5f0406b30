// The result tables' records: their checks, keys, unit switching and copies.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "apx/output/result_records.h"
#include "apx/res/ids.h"

namespace {

using namespace apx::output;
using apx::core::kKeyWildcard;
using apx::core::kRecordUserData;

// make builds a fresh record for each case. lenient is passed to Validate. message is the expected
// id, 0 for a record that passes. field is the reported field, which stays 0 when the record
// passes.
struct CheckCase {
    const char* what;
    std::function<std::unique_ptr<CTResultRecord>()> make;
    bool lenient;
    int message;
    int field;
};

// Builds a record with its defaults and then sets the listed texts, the field numbers starting at
// 1.
template <class T>
std::unique_ptr<CTResultRecord> Row(std::initializer_list<std::pair<int, const char*>> texts) {
    auto record = std::make_unique<T>(kRecordUserData, true);
    for (const auto& [field, text] : texts) record->SetText(field, text);
    return record;
}

TEST(ResultRecords, ChecksStopAtTheFirstBadFieldAndNameIt) {
    // Where a case has two bad fields, the one reported shows the check order. Field 4 of the
    // boundary and field 3 of the population are reported before the bad code in field 2. DNL is
    // capped below 1500 while TALA is not. A 5-character METRIC passes only in lenient mode.
    const CheckCase cases[] = {
        {"contour point with defaults", [] { return Row<CTContourPt>({}); }, true, 0, 0},
        {"PN X", [] { return Row<CTContourPt>({{3, "X"}}); }, true, IDS_VALUE_INVALID_TYPE, 3},
        {"PN N and OK Y", [] { return Row<CTContourPt>({{3, "N"}, {6, "Y"}}); }, true, 0, 0},
        {"contour point level too high", [] { return Row<CTContourPt>({{1, "9999.99"}}); }, true, IDS_VALUE_TOO_LONG, 1},
        {"BOUNDARY OK ?", [] { return Row<CTContourBound>({{3, "?"}}); }, true, IDS_VALUE_INVALID_TYPE, 3},
        {"% OF AREA abc", [] { return Row<CTContourBound>({{4, "abc"}}); }, true, IDS_VALUE_BAD_FORMAT, 4},
        {"% OF AREA before the codes", [] { return Row<CTContourBound>({{2, "?"}, {4, "abc"}}); }, true,
         IDS_VALUE_BAD_FORMAT, 4},
        {"population before OK", [] { return Row<CTContourPop>({{2, "?"}, {3, "-1"}}); }, true,
         IDS_VALUE_BELOW_MINIMUM, 3},
        {"DNL 1500.0", [] { return Row<CTStandardGrid>({{10, "1500.0"}}); }, true, IDS_VALUE_ABOVE_MAXIMUM, 10},
        {"TALA 1500.0", [] { return Row<CTStandardGrid>({{17, "1500.0"}}); }, true, 0, 0},
        {"standard grid I 0", [] { return Row<CTStandardGrid>({{2, "0"}}); }, true, IDS_VALUE_BELOW_MINIMUM, 2},
        {"latitude 95", [] { return Row<CTStandardGrid>({{7, "95.0"}}); }, true, IDS_VALUE_ABOVE_MAXIMUM, 7},
        {"longitude 200", [] { return Row<CTStandardGrid>({{8, "200.0"}}); }, true, IDS_VALUE_ABOVE_MAXIMUM, 8},
        {"5-character METRIC, lenient", [] { return Row<CTDetailGrid>({{1, "DNL  "}}); }, true, 0, 0},
        {"5-character METRIC, strict", [] { return Row<CTDetailGrid>({{1, "DNL  "}}); }, false, IDS_LENGTH_INCORRECT, 1},
        {"detailed ALT 1.5", [] { return Row<CTDetailGrid>({{1, "DNL   "}, {13, "1.5"}}); }, false,
         IDS_VALUE_BAD_FORMAT, 13},
        {"detailed PERCENT 100.1", [] { return Row<CTDetailGrid>({{1, "DNL   "}, {20, "100.1"}}); }, false,
         IDS_VALUE_ABOVE_MAXIMUM, 20},
        {"location point of 6", [] { return Row<CTNoiseLocPt>({{1, "P1    "}}); }, false, 0, 0},
        {"population point METRIC x", [] { return Row<CTNoisePopPt>({{2, "x"}}); }, true, IDS_VALUE_BAD_FORMAT, 2},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = c.make();
        int field = 0;
        EXPECT_EQ(record->Validate(c.lenient, &field), c.message);
        // The field is compared on success too, so a passing check must leave it at 0.
        EXPECT_EQ(field, c.field);
    }
}

TEST(ResultRecords, APointIdentifierOfTheWrongLengthFailsInEveryModeAndIsNeverCut) {
    CTNoiseLocPt point(kRecordUserData, true);
    // Normalize(true) keeps all 7 characters, and the length check fails in both modes.
    // Normalize(false) pads a short identifier to 6 characters instead.
    ASSERT_TRUE(point.SetKey("ABCDEFG", false));
    point.Normalize(true);
    EXPECT_EQ(std::string(point.Text(1)), "ABCDEFG");
    for (bool lenient : {true, false}) {
        int field = 0;
        EXPECT_EQ(point.Validate(lenient, &field), IDS_LENGTH_INCORRECT);
        EXPECT_EQ(field, 1);
    }
    point.SetKey("P7", false);
    point.Normalize(false);
    EXPECT_EQ(std::string(point.Text(1)), "P7    ");
}

TEST(ResultRecords, ALevelKeyIsRewrittenInItsNormalFormOnlyWhenValid) {
    CTContourPop row(kRecordUserData, true);
    row.SetKey("65    ", false);
    // A valid level key is rewritten in place: "65    " becomes "  65.0".
    EXPECT_EQ(row.Validate(true, nullptr), 0);
    EXPECT_EQ(std::string(row.Text(1)), "  65.0");
    row.SetText(3, "12x");
    row.SetText(1, "70");
    // When another field fails, field 3 keeps the text "12x" it was given.
    EXPECT_NE(row.Validate(true, nullptr), 0);
    EXPECT_EQ(std::string(row.Text(3)), "12x") << "the checks change nothing else";
}

TEST(ResultRecords, AContourPointSwitchesTheCoordinatesInsideItsKey) {
    CTContourPt text(kRecordUserData, false);
    // 65.0, piece 1, 1 nmi east and 2.5 nmi south.
    ASSERT_TRUE(text.SetKey("  65.0 1   1.0000  -2.5000", false));
    CContourPt point(kRecordUserData);
    point.SetFromText(&text);
    // SetUnits(1) multiplies X and Y inside the key by 1.852: 1.0 becomes 1.8520 and -2.5 becomes
    // -4.6300. A second SetUnits(1) changes nothing, and SetUnits(0) restores the nautical miles.
    point.SetUnits(1);
    EXPECT_TRUE(point.IsMetric());
    // 1.852 km per nautical mile.
    EXPECT_EQ(std::string(point.GetKey()), "  65.0 1   1.8520  -4.6300");
    CTContourPt shown(kRecordUserData, false);
    shown.SetFromRecord(&point);
    EXPECT_EQ(std::string(shown.Text(4)), "   1.8520");
    EXPECT_EQ(std::string(shown.Text(5)), "  -4.6300");
    point.SetUnits(1);
    EXPECT_EQ(std::string(point.GetKey()), "  65.0 1   1.8520  -4.6300") << "already metric";
    point.SetUnits(0);
    EXPECT_FALSE(point.IsMetric());
    EXPECT_EQ(std::string(point.GetKey()), "  65.0 1   1.0000  -2.5000");
}

TEST(ResultRecords, DetailedGridsConvertDistanceAltitudeAndSpeed) {
    CTDetailGrid text(kRecordUserData, true);
    text.SetText(12, "1000.0");  // ft
    text.SetText(13, "1001");    // ft
    text.SetText(15, "100.0");   // kt
    text.SetText(16, "1.00");
    CDetailGrid row(kRecordUserData);
    row.SetFromText(&text);
    CTDetailGrid shown(kRecordUserData, false);
    // With true, CopyToText shows converted values while the row keeps its own units. 1000 ft ×
    // 0.3048 = 304.8. 1001 ft gives 305.1, printed as "  305" in the 5-character field with no
    // decimals. 100 kt × 1.852 = 185.2.
    row.CopyToText(&shown, true);
    // 0.3048 m per foot (305.1 m rounds to 305), 1.852 km/h per knot.
    EXPECT_EQ(std::string(shown.Text(12)), "    304.8");
    EXPECT_EQ(std::string(shown.Text(13)), "  305");
    EXPECT_EQ(std::string(shown.Text(15)), "185.2");
    EXPECT_EQ(std::string(shown.Text(16)), "     1.00") << "thrust has no units";
    EXPECT_FALSE(row.IsMetric()) << "the row keeps its own units";
}

TEST(ResultRecords, NoisePointsHaveNothingToSwitch) {
    CNoiseLocPt point(3);
    point.SetValue(2, 65.0);
    // SetUnits leaves both the value and IsMetric unchanged.
    point.SetUnits(1);
    EXPECT_FALSE(point.IsMetric());
    EXPECT_EQ(point.Value(2), 65.0);
}

TEST(ResultRecords, KeysSplitByWidthAndIndexKeysSortEmptyPartsFirst) {
    CTDetailGrid row(kRecordUserData, true);
    row.SetText(1, "DNL   ");
    CString key;
    row.GetKey(key);
    // Built from the defaults, the detailed grid's key is 59 characters long.
    EXPECT_EQ(key.GetLength(), 59);
    EXPECT_EQ(std::string(key), "DNL   CONTOUR   1  1XX          DSTANDARD100X     XXXXXXXX0");
    CTDetailGrid copy(kRecordUserData, false);
    // SetKey splits the key by field widths, so field 5 gets its 12 characters. A key that holds
    // only the metric is refused.
    EXPECT_TRUE(copy.SetKey(key, false));
    EXPECT_EQ(std::string(copy.Text(5)), "XX          ");
    EXPECT_FALSE(copy.SetKey("DNL   ", false)) << "no grid, aircraft or track";

    CTStandardGrid grid(kRecordUserData, false);
    CString index;
    grid.GetIndexKey(index);
    EXPECT_EQ(std::string(index), std::string(8, kKeyWildcard) + "      ") << "I and J are always blanks";
    EXPECT_FALSE(grid.SetKey("G1", false));
    EXPECT_TRUE(grid.SetKey("G1        1  2", false));
    grid.GetIndexKey(index);
    EXPECT_EQ(std::string(index), "G1        1  2");
    EXPECT_LT(std::string(8, kKeyWildcard), std::string("A       "));

    CTContourPt point(kRecordUserData, false);
    EXPECT_FALSE(point.SetKey("  65.0 1", false));
    // Split by widths 6, 2, 9 and 9, "65.0  " is a level that the index key right-justifies to "
    // 65.0". A key with only the level and the piece is refused.
    EXPECT_TRUE(point.SetKey("65.0   1   1.0000  -2.5000", false));
    point.GetIndexKey(index);
    EXPECT_EQ(std::string(index), "  65.0 1   1.0000  -2.5000");
}

TEST(ResultRecords, CopiesCarryEveryTextAndEqualityComparesThem) {
    CTContourPt point(kRecordUserData, true);
    point.SetText(7, " 39.500000");
    point.SetText(8, " -98.500000");
    CTContourPt copied(kRecordUserData, false);
    // Copy carries every text, including fields 7 and 8 that are outside the key, and IsEqual
    // compares the texts.
    copied.Copy(point);
    EXPECT_EQ(std::string(copied.Text(7)), " 39.500000");
    EXPECT_EQ(std::string(copied.Text(8)), " -98.500000");
    EXPECT_TRUE(copied.IsEqual(&point));

    CTStandardGrid grid(kRecordUserData, true);
    grid.SetText(9, "  61.5");
    CTStandardGrid gridCopy(kRecordUserData, false);
    gridCopy.Copy(grid);
    EXPECT_EQ(std::string(gridCopy.Text(9)), "  61.5");

    CTContourPop a(kRecordUserData, true), b(kRecordUserData, true);
    EXPECT_TRUE(a.IsEqual(&b));
    b.SetText(4, "    1.000");
    EXPECT_FALSE(a.IsEqual(&b));
    // Records of different tables are never equal, even when their texts are defaults.
    EXPECT_FALSE(a.IsEqual(&point)) << "another table";
}

TEST(ResultRecords, DefaultsFollowEachTable) {
    CTDetailGrid detail(kRecordUserData, true);
    EXPECT_EQ(std::string(detail.Text(16)), "     1.00");
    EXPECT_EQ(std::string(detail.Text(6)), "D");
    CTDetailGrid bare(kRecordUserData, false);
    // Without defaults the operation letter is still "D", while the grid name is 8 blanks.
    EXPECT_EQ(std::string(bare.Text(6)), "D") << "the operation letter is always set";
    EXPECT_EQ(std::string(bare.Text(2)), "        ");
    CTContourBound bound(kRecordUserData, false);
    EXPECT_EQ(std::string(bound.Text(2)) + std::string(bound.Text(3)), "NN");
    CTContourBound filled(kRecordUserData, true);
    EXPECT_EQ(std::string(filled.Text(1)), "   0.0");
    EXPECT_EQ(std::string(filled.Text(4)), "  0.00");
    // A typed contour point copied to text gives "P" in field 3 and "Y" in field 6.
    CContourPt typed(3);
    CTContourPt fromTyped(3, false);
    typed.SetKeyText("   0.0 1   0.0000   0.0000");
    fromTyped.SetFromRecord(&typed);
    EXPECT_EQ(std::string(fromTyped.Text(3)) + std::string(fromTyped.Text(6)), "PY");
}

TEST(ResultRecords, AnUnknownCodeIsMinusOneAndPrintsBackAsNo) {
    CTContourPop text(kRecordUserData, true);
    text.SetText(2, "?");
    CContourPop typed(kRecordUserData);
    typed.SetFromText(&text);
    // The unknown code "?" becomes -1 in the typed record and prints back as "N".
    EXPECT_EQ(typed.Value(2), -1.0);
    CTContourPop back(kRecordUserData, false);
    back.SetFromRecord(&typed);
    EXPECT_EQ(std::string(back.Text(2)), "N");
}

}  // namespace
