// The runway and runway-end records: keys, checks, defaults in both unit systems, unit
// conversion, the version-600 row and the latitude/longitude export row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "apx/airport/runway_record.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"

namespace {

using namespace apx::core::testing::records;
namespace fs = std::filesystem;
using apx::airport::CRunway;
using apx::airport::CRwyEnd;
using apx::airport::CTRunway;
using apx::airport::CTRwyEnd;
using apx::core::testing::FieldSpec;
using apx::core::testing::TableSpec;

// Runway builds a runway from text, with a valid default for each field except the two end ids.
CTRunway Runway(const char* first, const char* second, const char* airport = "XDMO",
                const char* width = "150", char type = 'Y') {
    return Made<CTRunway>(kUser, [&](CTRunway& runway) {
        runway.SetFirstEnd(first);
        runway.secondEnd = second;
        runway.airport = airport;
        runway.width = width;
        runway.type = type;
    });
}

TEST(RunwayRecord, KeysAreTheTwoIdsOfEightCharacters) {
    const CTRunway runway = Runway("09l", "27r");
    // Each end id is upper-cased and padded to 8 characters, so "09l" and "27r" make a
    // 16-character key.
    EXPECT_STREQ(KeyOf(runway), "09L     27R     ");
    EXPECT_STREQ(IndexKeyOf(runway), "09L     27R     ");

    CTRunway search(kUser, false);
    search.SetFirstEnd("09L");
    // A search record with only its first end set fills the second half of the index key with
    // eight wildcards.
    EXPECT_EQ(IndexKeyOf(search), CString("09L     ") + CString(apx::core::kKeyWildcard, 8));

    CTRunway split(kUser, false);
    // SetKey splits a 16-character key into the two 8-character end ids.
    ASSERT_TRUE(split.SetKey("04      22      ", false));
    EXPECT_STREQ(split.FirstEnd(), "04      ");
    EXPECT_STREQ(split.secondEnd, "22      ");

    const CTRunway bound('\x7F');
    // A record built from that single byte gets an index key of sixteen copies of it.
    EXPECT_EQ(IndexKeyOf(bound), CString('\x7F', 16));
}

TEST(RunwayRecord, ValidateNamesTheFirstBadField) {
    struct Case {
        const char* first;
        const char* second;
        const char* airport;
        const char* width;
        char type;
        int id;
        int field;
    };
    // Field numbers: first end 1, second end 2, airport 3, width 4, type 5. Equal ends fail on the
    // second end, and "ovf" is refused in either case.
    const Case cases[] = {
        {"09", "27", "XDMO", "150", 'Y', 0, 0},
        {"09", "09", "XDMO", "150", 'Y', IDS_VALUE_INVALID, 2},
        {"ovf", "27", "XDMO", "150", 'Y', IDS_VALUE_INVALID, 1},
        {"09", "Ovf", "XDMO", "150", 'Y', IDS_VALUE_INVALID, 2},
        {"09", "27", "ABCDEF", "150", 'Y', IDS_LENGTH_INCORRECT, 3},
        {"09", "27", "ABC", "150", 'Y', 0, 0},  // padded to 4
        {"09", "27", "XDMO", "501", 'Y', IDS_VALUE_ABOVE_MAXIMUM, 4},
        {"H1", "H1     $", "XDMO", "0", 'N', 0, 0},
        {"09", "27", "XDMO", "", 'Y', IDS_VALUE_REQUIRED, 4},
        {"09", "27", "XDMO", "150", 'X', IDS_VALUE_INVALID_TYPE, 5},
        {"123456789", "27", "XDMO", "150", 'Y', IDS_LENGTH_INCORRECT, 1},
    };
    for (const Case& c : cases) {
        CTRunway runway = Runway(c.first, c.second, c.airport, c.width, c.type);
        EXPECT_EQ(Check(runway, true), (Failure{c.id, c.field}))
            << c.first << "/" << c.second << " " << c.airport;
    }
}

TEST(RunwayRecord, DefaultsAndUnits) {
    const CTRunway english(kUser, true);  // no study open: airport XXXX
    EXPECT_STREQ(english.FirstEnd(), "AAA     ");
    EXPECT_STREQ(english.secondEnd, "BBB     ");
    EXPECT_STREQ(english.airport, "XXXX");
    EXPECT_STREQ(english.width, "150");
    EXPECT_EQ(english.type, 'Y');
    const CTRunway metric(kUser | kMetric, true);
    // 150 ft × 0.3048 = 45.72 m, shown as " 46" in the three-character width field.
    EXPECT_STREQ(metric.width, " 46");  // 150 ft = 45.72 m

    CRunway stored(kUser | kMetric);
    EXPECT_EQ(stored.width, 46);
    stored.SetUnits(0);
    // 46 m / 0.3048 = 150.92 ft, rounded to 151. The metric default does not round-trip to the
    // English 150.
    EXPECT_EQ(stored.width, 151);  // 46 m = 150.9 ft
    EXPECT_FALSE(stored.IsMetric());
    stored.SetUnits(0);
    EXPECT_EQ(stored.width, 151);

    CRunway helipad(kUser);
    const CTRunway text = Runway("H1", "H1     $", "XDMO", "0", 'N');
    helipad.SetFromText(&text);
    // Type 'N' becomes index 0 in the typed record.
    EXPECT_EQ(helipad.type, 0);
    EXPECT_EQ(helipad.width, 0);
    CTRunway shown(kUser, false);
    helipad.CopyToText(&shown, false);
    EXPECT_EQ(shown.type, 'N');
    EXPECT_STREQ(shown.width, "  0");
    // The '$' in the second end survives the round trip through the typed record.
    EXPECT_STREQ(shown.secondEnd, "H1     $");
}

TEST(RunwayRecord, AVersion600RowIsARunway) {
    TableSpec spec;
    // This layout has no type field.
    spec.fields = {{"RWY1", 'C', 8}, {"RWY2", 'C', 8}, {"APRT", 'C', 4}, {"WIDTH", 'N', 3}};
    spec.records = {std::string(" ") + "04      " + "22      " + "XDMO" + "100"};
    TableFile table("airport_records", "runway600.dbf", spec);
    // The table must report 4 here before the row is read.
    ASSERT_EQ(table.read, 4);
    CTRunway runway(kUser, false);
    runway.type = 'N';
    ASSERT_TRUE(runway.ReadVersion(&table.stream, 600));
    EXPECT_STREQ(runway.FirstEnd(), "04      ");
    EXPECT_STREQ(runway.width, "100");
    // The type was set to 'N' before the read, but a version-600 row, which has no type, yields
    // 'Y'.
    EXPECT_EQ(runway.type, 'Y');
    // The same stream is not read as version 700.
    EXPECT_FALSE(runway.ReadVersion(&table.stream, 700));
}

TEST(RunwayRecord, AVersion600RowThatCannotBeReadGivesNoRunway) {
    TableSpec spec;
    spec.fields = {{"RWY1", 'C', 8}, {"RWY2", 'C', 8}, {"APRT", 'C', 4}, {"WIDTH", 'N', 3}};
    spec.records = {std::string(" ") + "04      " + "22      " + "XDMO" + "100"};
    TableFile table("airport_records", "runway600short.dbf", spec);
    // The sink answers No to the question raised when a read fails, so ReadVersion gives up
    // instead of retrying.
    apx::platform::ScriptedMessageSink sink({IDNO});  // declines to try the read again
    apx::platform::setMessageSink(&sink);
    CTRunway runway(kUser, false);
    const bool first = runway.ReadVersion(&table.stream, 600);
    // With the one row already read, the second read finds no row and gives false.
    const bool second = runway.ReadVersion(&table.stream, 600);  // past the last row
    // The sink is cleared so later tests do not get the scripted answer.
    apx::platform::setMessageSink(nullptr);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

TEST(RwyEndRecord, DefaultsAndUnits) {
    const CTRwyEnd english(kUser, true);
    EXPECT_STREQ(english.Id(), "00X     ");
    EXPECT_STREQ(english.x, "   0.0000");
    // The default glide slope of 3.0 is the same in both unit systems. The crossing height of 50
    // ft becomes 15.24 m, shown as " 15.2".
    EXPECT_STREQ(english.glideSlope, "3.0");
    EXPECT_STREQ(english.crossingHeight, " 50.0");
    EXPECT_STREQ(english.takeoff, "   0");
    const CTRwyEnd metric(kUser | kMetric, true);
    EXPECT_STREQ(metric.crossingHeight, " 15.2");
    EXPECT_STREQ(metric.glideSlope, "3.0");

    CRwyEnd stored(kUser | kMetric);
    EXPECT_FLOAT_EQ(stored.crossingHeight, 15.24f);
    CTRwyEnd text(kUser, false);
    text.AssignKey("27      ");
    text.x = "1.0";
    text.y = "-2.0";
    text.elevation = "1000.0";
    text.takeoff = "1000";
    text.approach = "500";
    text.glideSlope = "3.0";
    text.crossingHeight = "50.0";
    text.headwind = "-10.0";
    CRwyEnd end(kUser);
    end.SetFromText(&text);
    // Going from English to metric scales X and Y by 1.852 (nmi to km) and heights and distances
    // by 0.3048 (ft to m). Headwind and glide slope are left unchanged.
    end.SetUnits(1);
    EXPECT_NEAR(end.x, 1.852, 1e-5);
    EXPECT_NEAR(end.y, -3.704, 1e-5);
    EXPECT_NEAR(end.elevation, 304.8, 1e-3);
    EXPECT_NEAR(end.crossingHeight, 15.24, 1e-4);
    // 1000 ft × 0.3048 = 304.8 m, rounded to 305. The 500 ft approach gives 152.4 m, rounded to
    // 152.
    EXPECT_EQ(end.takeoff, 305);   // 304.8 m
    EXPECT_EQ(end.approach, 152);  // 152.4 m
    EXPECT_FLOAT_EQ(end.headwind, -10.0f);
    EXPECT_FLOAT_EQ(end.glideSlope, 3.0f);
    CTRwyEnd shown(kUser, false);
    end.CopyToText(&shown, true);
    // X is shown with four decimals in 9 characters and elevation with one decimal in 6.
    EXPECT_STREQ(shown.x, "   1.8520");
    EXPECT_STREQ(shown.elevation, " 304.8");
}

// Range texts, in the record's units: the runway's width and the runway end's fields 4 to 9.
// X and Y give none, so a refused coordinate is named by its value.
TEST(RwyEndRecord, RangeTextsOfTheWidthAndOfFieldsFourToNine) {
    // The width is field 4 of five. Its 500 ft maximum becomes 500 × 0.3048 = 152.4, shown as 152
    // m.
    const std::vector<std::string> runway = {"", "", "", "  0  and  500", ""};
    const std::vector<std::string> metricRunway = {"", "", "", "  0  and  152", ""};
    const std::vector<std::string> end = {"",
                                          "",
                                          "",
                                          "-500.0  and  9999.9",
                                          "   0  and  9999",
                                          "   0  and  9999",
                                          "0.0  and  9.9",
                                          "  0.0  and  100.0",
                                          "-500.0  and   500.0",
                                          ""};
    // Elevation −500…9999.9 ft becomes −152.4…3048.0 m. The 9999 ft distances become 3048 m, and
    // the 100 ft crossing height becomes 30.5 m. Glide slope and headwind keep their ranges.
    std::vector<std::string> metricEnd = end;
    metricEnd[3] = "-152.4  and  3048.0";
    metricEnd[4] = metricEnd[5] = "   0  and  3048";
    metricEnd[7] = "  0.0  and   30.5";
    // Collects the range text of each field from 1 up to the given count.
    const auto ranges = [](const apx::core::CTDbfObj& record, std::size_t fields) {
        std::vector<std::string> texts;
        for (std::size_t f = 1; f <= fields; ++f)
            texts.push_back(record.GetRangeText(static_cast<int>(f)).str());
        return texts;
    };
    EXPECT_EQ(ranges(CTRunway(kUser, true), 5), runway);
    EXPECT_EQ(ranges(CTRunway(kUser | kMetric, true), 5), metricRunway);
    EXPECT_EQ(ranges(CTRwyEnd(kUser, true), 10), end);
    EXPECT_EQ(ranges(CTRwyEnd(kUser | kMetric, true), 10), metricEnd);
}

TEST(RwyEndRecord, ValidateNamesTheFirstBadField) {
    struct Case {
        CString CTRwyEnd::*member;
        const char* text;
        int id;
        int field;
    };
    // Each case sets one member through a pointer to member and names the field number expected.
    // 10000 fails on the 4-character width of approach, and 10.0 on the 3-character width of glide
    // slope, before any range is tested.
    const Case cases[] = {
        {&CTRwyEnd::x, "1000.0", IDS_VALUE_ABOVE_MAXIMUM, 2},
        {&CTRwyEnd::y, "", IDS_VALUE_REQUIRED, 3},
        {&CTRwyEnd::elevation, "-600", IDS_VALUE_BELOW_MINIMUM, 4},
        {&CTRwyEnd::takeoff, "1.5", IDS_VALUE_BAD_FORMAT, 5},
        {&CTRwyEnd::approach, "10000", IDS_VALUE_TOO_LONG, 6},
        {&CTRwyEnd::glideSlope, "10.0", IDS_VALUE_TOO_LONG, 7},
        {&CTRwyEnd::crossingHeight, "100.1", IDS_VALUE_ABOVE_MAXIMUM, 8},
        {&CTRwyEnd::headwind, "abc", IDS_VALUE_BAD_FORMAT, 9},
    };
    for (const Case& c : cases) {
        CTRwyEnd end(kUser, true);
        end.AssignKey("27      ");
        end.*c.member = c.text;
        EXPECT_EQ(Check(end, true), (Failure{c.id, c.field})) << c.text;
    }
    CTRwyEnd end(kUser, true);
    // The end letter is not checked, so an 'X' there still passes.
    end.endLetter = 'X';  // never tested
    EXPECT_EQ(Check(end, true).id, 0);
    end.displayLetter = 'X';
    // The display letter is field 10 and must be one of the accepted letters.
    EXPECT_EQ(Check(end, false), (Failure{IDS_VALUE_INVALID_TYPE, 10}));
    end.displayLetter = 'N';
    end.AssignKey("ovf     ");
    EXPECT_EQ(Check(end, false).id, 0);  // the id is checked only with the key
    // The id "ovf" passes the short check and is refused only by the full check, which includes
    // the key.
    EXPECT_EQ(Check(end, true), (Failure{IDS_VALUE_INVALID, 1}));
}

// Builds a runway-end layout whose second and third fields are named, sized and given decimals by
// the caller. It serves both the X/Y layout and the exported latitude/longitude layout.
TableSpec RwyEndLayout(const char* second, const char* third, int width2, int width3,
                       int decimals) {
    TableSpec spec;
    spec.fields = {{"RWY", 'C', 8},
                   {second, 'N', width2, decimals},
                   {third, 'N', width3, decimals},
                   {"ELEV", 'N', 6, 1},
                   {"TO_DISP", 'N', 4},
                   {"APP_DISP", 'N', 4},
                   {"GLIDE", 'N', 3, 1},
                   {"TCH", 'N', 5, 1},
                   {"HEADWIND", 'N', 6, 1},
                   {"XY_SHOW", 'C', 1}};
    return spec;
}

TEST(RwyEndRecord, ReadsAndWritesItsRow) {
    TableSpec spec = RwyEndLayout("X", "Y", 9, 9, 4);
    // The row is a blank deletion flag followed by each field at its exact width: 8 + 9 + 9 + 6 +
    // 4 + 4 + 3 + 5 + 6 + 1 = 55 characters.
    spec.records = {std::string(" ") + "27      " + "   0.7406" + "   0.0000" + "1505.0" + "   0" +
                    " 500" + "3.0" + " 50.0" + "   0.0" + "Y"};
    TableFile table("airport_records", "rwy_end.dbf", spec);
    CTRwyEnd end(kUser, false);
    ASSERT_TRUE(end.Read(&table.stream, -1));
    EXPECT_STREQ(end.Id(), "27      ");
    EXPECT_STREQ(end.x, "   0.7406");
    EXPECT_STREQ(end.approach, " 500");
    EXPECT_STREQ(end.crossingHeight, " 50.0");
    EXPECT_EQ(end.displayLetter, 'Y');
    // Writing the record back puts each text into its field unchanged.
    end.Write(&table.stream);
    EXPECT_STREQ(table.Field(2), "   0.7406");
    EXPECT_STREQ(table.Field(6), " 500");
}

TEST(RwyEndRecord, WritesLatitudeAndLongitudeToAnExportedTable) {
    // The origin is latitude 0, longitude 10°, so X offsets move only the longitude.
    apx::core::StudyMap().SetOrigin(0.0, 10.0, false);
    TableFile table("airport_records", "rwy_end_ll.dbf",
                    RwyEndLayout("  LATITUDE", " LONGITUDE", 10, 11, 6));
    CTRwyEnd end(kUser, true);
    end.AssignKey("27      ");
    end.x = "1.0";
    end.y = "0.0";
    end.Write(&table.stream);
    // One nautical mile east along the equator: 1852 m of the WGS84 semi-major axis.
    const double lon = 10.0 + 1852.0 / 6378137.0 * 180.0 / 3.141592653589793;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%11.6f", lon);
    EXPECT_STREQ(table.Field(2), "  0.000000");
    EXPECT_STREQ(table.Field(3), expected);
    EXPECT_STREQ(table.Field(4), "   0.0");

    // An X far beyond the map cannot be placed, and the longitude written is the origin's.
    end.x = "1200.0";  // beyond the map: the origin
    end.Write(&table.stream);
    EXPECT_STREQ(table.Field(3), "  10.000000");
    // The study map is reset to a default map so the origin set here does not reach other tests.
    apx::core::StudyMap() = apx::core::ApxMap();
}

}  // namespace
