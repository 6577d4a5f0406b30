// The helicopter noise records: identifiers (classes, reference speeds and their units), NPD
// curves (letters, levels and the falling-levels rule) and directivity rows, with the keys
// that tie the rows to their identifiers.
#include "apx/noise/helo_noise_record.h"

#include <gtest/gtest.h>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/noise/directivity_record.h"
#include "apx/res/ids.h"

namespace {

using apx::noise::CDirectiv;
using apx::noise::CHNoise;
using apx::noise::CHNoiseGroup;
using apx::noise::CTDirectiv;
using apx::noise::CTDirectivGroup;
using apx::noise::CTHNoise;
using apx::noise::CTHNoiseGroup;
using namespace apx::core::testing::records;

// Fields 2 to 7 receive, in order, the three class numbers and then the three reference speeds;
// field 1 is the identifier.
CTHNoiseGroup Group(const char* id, const char* a, const char* d, const char* l, const char* sa, const char* sd,
                    const char* sl, std::uint8_t flags = kUser) {
    return Made<CTHNoiseGroup>(flags, [&](CTHNoiseGroup& group) {
        group.SetId(id);
        const char* values[] = {a, d, l, sa, sd, sl};
        // `values[field - 2]` maps field 2 to `a` and field 7 to `sl`.
        for (int field = 2; field <= 7; ++field) group.Value(field) = values[field - 2];
    });
}

// Levels fill `values` from index 0; a shorter list leaves the remaining levels as the made record
// has them.
CTHNoise Curve(const char* id, const char* letters, std::initializer_list<const char*> levels) {
    return Made<CTHNoise>(kUser, [&](CTHNoise& curve) {
        curve.SetId(id);
        curve.letters = letters;
        int i = 0;
        for (const char* level : levels) curve.values[static_cast<std::size_t>(i++)] = level;
    });
}

// The defaulted English record shows the placeholder identifier and 10.0 kt; the metric one
// without defaults shows twelve blanks. 10 kt times 1.852 is 18.52 km/h, shown as 18.5, and the
// 250 kt maximum becomes 463.0 km/h. A class field gives "0 and 999"; the identifier field gives
// no range.
TEST(HeloNoiseGroupRecord, DefaultsShowTenKnotsAndItsKilometresPerHour) {
    const CTHNoiseGroup english(kUser, true);
    EXPECT_STREQ(english.Id(), "XX          ");
    EXPECT_STREQ(english.Value(2), "  0");
    EXPECT_STREQ(english.Value(5), "  10.0");
    const CTHNoiseGroup metric(kUser | kMetric, false);
    EXPECT_STREQ(metric.Id(), CString(' ', 12));
    EXPECT_STREQ(metric.Value(7), "  18.5") << "10 kt is 18.52 km/h";
    EXPECT_STREQ(metric.GetRangeText(5), "  18.5  and   463.0");
    EXPECT_STREQ(english.GetRangeText(6), "  10.0  and   250.0");
    EXPECT_STREQ(english.GetRangeText(3), "  0  and  999");
    EXPECT_STREQ(english.GetRangeText(1), "");
}

TEST(HeloNoiseGroupRecord, ValidateNamesTheFailingField) {
    struct Case {
        const char* name;
        CTHNoiseGroup group;
        int id;
        int field;
    };
    // Each case breaks one field, so the expected field number shows which of fields 1 to 7 Check
    // reports; "classes before speeds" breaks fields 4 and 5 and expects 4, so the lowest failing
    // field wins.
    const Case cases[] = {
        {"good", Group("h1", "201", "101", "110", "70.0", "80", "120.5"), 0, 0},
        {"class 1000 is four characters", Group("h1", "1000", "0", "0", "70", "70", "70"), IDS_VALUE_TOO_LONG, 2},
        {"class -1", Group("h1", "0", "-1", "0", "70", "70", "70"), IDS_VALUE_BELOW_MINIMUM, 3},
        {"class empty", Group("h1", "0", "0", "", "70", "70", "70"), IDS_VALUE_REQUIRED, 4},
        {"speed 251", Group("h1", "0", "0", "0", "251", "70", "70"), IDS_VALUE_ABOVE_MAXIMUM, 5},
        {"speed 9.9", Group("h1", "0", "0", "0", "70", "9.9", "70"), IDS_VALUE_BELOW_MINIMUM, 6},
        {"speed badly formed", Group("h1", "0", "0", "0", "70", "70", "7x"), IDS_VALUE_BAD_FORMAT, 7},
        {"classes before speeds", Group("h1", "0", "0", "1000", "251", "70", "70"), IDS_VALUE_TOO_LONG, 4},
        {"placeholder key", Group("xx", "0", "0", "0", "70", "70", "70"), IDS_VALUE_INVALID, 1},
    };
    for (const Case& c : cases) {
        CTHNoiseGroup group = c.group;
        EXPECT_EQ(Check(group, false), (Failure{c.id, c.field})) << c.name;
    }
    // Setting "h1" again after Group returns leaves an identifier shorter than twelve characters,
    // which Check reports as a wrong length on field 1.
    CTHNoiseGroup unpadded = Group("h1", "0", "0", "0", "70", "70", "70");
    unpadded.SetId("h1");
    EXPECT_EQ(Check(unpadded, false), (Failure{IDS_LENGTH_INCORRECT, 1}));
}

TEST(HeloNoiseGroupRecord, TypedRecordConvertsSpeedsBetweenUnits) {
    // Speeds of 100.0, 80.0 and 120.0 kt; SetUnits(1) then holds the first as 100 times 1.852,
    // that is 185.2.
    const CTHNoiseGroup text = Group("h1", "201", "101", "110", "100.0", "80.0", "120.0");
    CHNoiseGroup stored(kUser);
    stored.SetFromText(&text);
    EXPECT_EQ(stored.classes[0], 201);
    EXPECT_EQ(stored.classes[2], 110);
    stored.SetUnits(1);
    EXPECT_NEAR(stored.speeds[0], 185.2, 1e-3);
    CTHNoiseGroup shown(0, false);
    // With `true` the text shows metric speeds and with `false` knots, so the same record shows
    // 185.2 and then 100.0 in field 5.
    stored.CopyToText(&shown, true);
    EXPECT_STREQ(shown.Value(5), " 185.2");
    stored.CopyToText(&shown, false);
    EXPECT_STREQ(shown.Value(5), " 100.0");

    // A document in metric units shows a stored 10.0 kt as 18.5 km/h.
    const CTHNoiseGroup slow = Group("h2", "0", "0", "0", "10.0", "10.0", "10.0");
    CHNoiseGroup english(kUser);
    english.SetFromText(&slow);
    english.CopyToText(&shown, true);
    EXPECT_STREQ(shown.Value(6), "  18.5");
}

TEST(HeloNpdRecord, KeyJoinsIdentifierAndLetters) {
    // The key is the twelve-character identifier followed by the three letters, type, mode and
    // side; the defaults give "SAS" and level 0.0.
    const CTHNoise defaults(kUser, true);
    EXPECT_STREQ(KeyOf(defaults), "XX          SAS") << "SEL, Approach, Static";
    EXPECT_STREQ(defaults.values[9], "  0.0");

    CTHNoise curve = Curve("hn1", "EDL", {"91.0", "87.5", "85.3", "82.9", "78.8", "74.2", "71.0", "67.1", "62.3", "56.0"});
    CHNoise stored(kUser);
    stored.SetFromText(&curve);
    // The stored key shows the identifier upper-cased and padded to twelve characters.
    EXPECT_STREQ(stored.GetKey(), "HN1         EDL");
    EXPECT_FLOAT_EQ(stored.values[1], 87.5f);
    CTHNoise back(0, false);
    stored.CopyToText(&back, false);
    EXPECT_STREQ(back.Id(), "HN1         ");
    EXPECT_EQ(back.letters, "EDL");
    EXPECT_STREQ(back.values[9], " 56.0");
    // The round trip through the typed record gives back a text IsEqual reports equal to the
    // edited curve.
    EXPECT_TRUE(back.IsEqual(&curve));

    // IdentifierPattern keeps the identifier and puts three wildcards where the letters go, so the
    // pattern covers every curve of one identifier.
    CString pattern = CTHNoise::IdentifierPattern("HN1         ", 3);
    EXPECT_EQ(pattern, CString("HN1         ") + CString(apx::core::kKeyWildcard, 3));
    CTHNoise empty(kUser, false);
    // With no identifier set, the index key starts with twelve wildcards.
    EXPECT_EQ(IndexKeyOf(empty).Left(12), CString(apx::core::kKeyWildcard, 12));
}

TEST(HeloNpdRecord, ValidateChecksLettersOnlyForFileRowsAndLevelsThatRise) {
    const auto levels = {"91.0", "87.5", "85.3", "82.9", "78.8", "74.2", "71.0", "67.1", "62.3", "56.0"};
    using Case = CheckCase<CTHNoise>;
    // The boolean marks a row read from a file: letters are validated only then. Letters are
    // fields 2 to 4 and the ten levels fields 5 to 14. Equal levels pass, so levels only must not
    // rise; 90.0 then 90.1 fails on field 6, the second level.
    const Case cases[] = {
        {"good", Curve("h1", "SAL", levels), true, 0, 0},
        {"ten equal levels", Curve("h1", "SAL", {"80", "80", "80", "80", "80", "80", "80", "80", "80", "80"}), false, 0, 0},
        {"side X from a file", Curve("h1", "SAX", levels), true, IDS_VALUE_INVALID_TYPE, 4},
        {"side X typed", Curve("h1", "SAX", levels), false, 0, 0},
        {"type Q from a file", Curve("h1", "QAL", levels), true, IDS_VALUE_INVALID_TYPE, 2},
        {"mode K from a file", Curve("h1", "SKL", levels), true, IDS_VALUE_INVALID_TYPE, 3},
        {"400 ft 0.1 above 200 ft",
         Curve("h1", "SAL", {"90.0", "90.1", "85.3", "82.9", "78.8", "74.2", "71.0", "67.1", "62.3", "56.0"}), false, IDS_NOISE_DECREASE_MONOTONICALLY,
         6},
        {"last level rises",
         Curve("h1", "SAL", {"91.0", "87.5", "85.3", "82.9", "78.8", "74.2", "71.0", "67.1", "62.3", "62.4"}), false, IDS_NOISE_DECREASE_MONOTONICALLY,
         14},
        {"level below -50", Curve("h1", "SAL", {"91.0", "87.5", "85.3", "82.9", "78.8", "74.2", "71.0", "67.1", "62.3", "-50.1"}),
         false, IDS_VALUE_BELOW_MINIMUM, 14},
        {"own check before the order", Curve("h1", "SAL", {"91.0", "", "85.3", "82.9", "78.8", "74.2", "71.0", "67.1", "62.3", "56.0"}),
         false, IDS_VALUE_REQUIRED, 6},
    };
    ExpectChecks(cases);
    CTHNoise unpadded = Curve("h1", "SAL", levels);
    unpadded.SetId("h1");
    EXPECT_EQ(Check(unpadded, false).id, IDS_LENGTH_INCORRECT);
    // A file row passes with the unpadded identifier that a typed row fails.
    EXPECT_EQ(Check(unpadded, true).id, 0) << "a file row is not checked for its key length";
    // Each level field gives the range -50.0 to 999.9.
    EXPECT_STREQ(Curve("h1", "SAL", levels).GetRangeText(5), "-50.0  and  999.9");
}

TEST(HeloNpdRecord, DescriptionPadsTypeAndModeTexts) {
    const auto levels = {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
    // The type name is padded to seven characters and the mode name to fourteen before the side
    // name.
    EXPECT_STREQ(Curve("h1", "SAL", levels).GetDescription(), "SEL    Approach      Left");
    EXPECT_STREQ(Curve("h1", "PXR", levels).GetDescription(), "PNLTM  Taxi          Right");
    // Unknown letters give empty names that are still padded, so the approach name stays in its
    // column.
    EXPECT_STREQ(Curve("h1", "?A?", levels).GetDescription(), "       Approach      ") << "unknown letters read empty";
}

TEST(DirectivityRecord, ValidateChecksLettersAndEachValue) {
    const auto row = [](const char* id, const char* letters, int at = -1,
                        const char* value = nullptr) {
        return Made<CTDirectiv>(kUser, [&](CTDirectiv& r) {
            r.SetId(id);
            r.letters = letters;
            // Value index `at` lands on field `at + 4`: index 0 is field 4, index 3 field 7 and
            // index 24 field 28.
            if (at >= 0) r.values[static_cast<std::size_t>(at)] = value;
        });
    };
    using Case = CheckCase<CTDirectiv>;
    // Directivity rows are all built as file rows; the first letter is field 2 and the mode field
    // 3, and 'A' is not accepted as a mode here. -100 lies below the -99.9 minimum; 1000.0 fails
    // on length before its value.
    const Case cases[] = {
        {"defaults", row("d1", "SG"), true, 0, 0},
        {"values not compared with each other", row("d1", "HJ", 12, "50.0"), true, 0, 0},
        {"ground X", row("d1", "XG"), true, IDS_VALUE_INVALID_TYPE, 2},
        {"NPD mode A is no directivity mode", row("d1", "SA"), true, IDS_VALUE_INVALID_TYPE, 3},
        {"-100", row("d1", "SG", 0, "-100"), true, IDS_VALUE_BELOW_MINIMUM, 4},
        {"1000.0 has six characters", row("d1", "SG", 24, "1000.0"), true, IDS_VALUE_TOO_LONG, 28},
        {"999.9", row("d1", "SG", 24, "999.9"), true, 0, 0},
        {"empty", row("d1", "SG", 3, ""), true, IDS_VALUE_REQUIRED, 7},
    };
    ExpectChecks(cases);
    CTDirectiv defaults(kUser, false);
    // The defaulted key is the placeholder identifier with letters "SG".
    EXPECT_STREQ(KeyOf(defaults), "XX          SG");
    CDirectiv stored(kUser);
    CTDirectiv edited = row("d2", "HI", 15, "-3.5");
    stored.SetFromText(&edited);
    EXPECT_STREQ(stored.GetKey(), "D2          HI");
    EXPECT_FLOAT_EQ(stored.values[15], -3.5f);
    // Value fields give -99.9 to 999.9; the mode letter field gives no range.
    EXPECT_STREQ(edited.GetRangeText(4), "-99.9  and  999.9");
    EXPECT_STREQ(edited.GetRangeText(3), "");
}

// Every value field, the last one too, gives the range of its format; the letters and the
// fields beyond the table none.
TEST(KeyedRowRecords, EveryValueFieldGivesItsRange) {
    const CTHNoise curve(kUser, false);
    const CTDirectiv directivity(kUser, false);
    struct Case {
        const apx::core::CTDbfObj* row;
        int field;
        const char* range;
    } const cases[] = {
        {&curve, 4, ""},                      // side letter
        {&curve, 5, "-50.0  and  999.9"},     // 200 ft
        {&curve, 14, "-50.0  and  999.9"},    // 25000 ft
        {&curve, 15, ""},
        {&directivity, 3, ""},                // operation mode letter
        {&directivity, 4, "-99.9  and  999.9"},   // L180
        {&directivity, 28, "-99.9  and  999.9"},  // R180
        {&directivity, 29, ""},
    };
    // Fields past the last value field, 15 for a curve and 29 for a directivity row, give an empty
    // range as the letter fields do.
    for (const Case& c : cases) EXPECT_STREQ(c.row->GetRangeText(c.field), c.range) << c.field;
}

TEST(DirectivityGroupRecord, KeyMustBeTwelveAndNotThePlaceholder) {
    CTDirectivGroup group(kUser, true);
    // The defaulted group carries the placeholder identifier, which Check rejects as invalid.
    EXPECT_EQ(Check(group, false).id, IDS_VALUE_INVALID);
    group.SetId("dirh9");
    // Normalize pads "dirh9" to twelve characters and upper-cases it, after which Check passes.
    group.Normalize(true);
    EXPECT_EQ(Check(group, false).id, 0);
    EXPECT_STREQ(group.Id(), "DIRH9       ");
    group.SetId("dirh9");
    // Setting the short identifier again without Normalize fails on length at field 1.
    EXPECT_EQ(Check(group, false), (Failure{IDS_LENGTH_INCORRECT, 1}));
}

}  // namespace
