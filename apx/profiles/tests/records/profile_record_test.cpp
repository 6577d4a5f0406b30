// The civil profile identifier rows: keys and combo texts, the reserved identifiers of the
// standard data, the standard pairs and the weight in both unit systems.
#include "apx/profiles/profile_record.h"

#include <gtest/gtest.h>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/profiles/tests/records/point_test_support.h"
#include "apx/res/ids.h"

namespace {

using namespace apx::core::testing::records;
using apx::profiles::CProfile;
using apx::profiles::CTProfile;

// Short name for the new-record flag, which the rename cases treat like a user row.
constexpr std::uint8_t kNew = apx::core::kRecordNew;

// Builds a profile row through Made, with kUser flags by default.
CTProfile Row(const char* acft, char op, const char* id, char stage, const char* weight, std::uint8_t flags = kUser) {
    return Made<CTProfile>(flags, [&](CTProfile& row) {
        profiletest::SetProfileKeyParts(row, acft, op, id, stage);
        row.weight = weight;
    });
}

TEST(ProfileRecord, TheKeyIsAircraftOperationIdentifierAndStage) {
    const CTProfile row = Row("jetsm1", 'a', "user", '1', "66000");
    const CString key = KeyOf(row);
    // The key is upper-cased ("jetsm1" and 'a' become "JETSM1" and 'A') and the aircraft and
    // identifier are padded to 12 and 8 characters.
    EXPECT_EQ(key, "JETSM1      AUSER    1");
    // For a complete row the index key is the key itself; only pattern rows differ.
    EXPECT_EQ(IndexKeyOf(row), key);
    // An empty identifier and a stage that is no letter or digit match anything.
    CTProfile pattern = CTProfile::AirplanePattern("JETSM1");
    pattern.opCode = 'A';
    pattern.profileId = "";
    pattern.stage = ' ';
    // Eight 0x1f stand for the empty identifier and one more for the blank stage.
    EXPECT_EQ(IndexKeyOf(pattern),
              CString("JETSM1      A") + CString('\x1f', 8) + CString('\x1f', 1));

    CTProfile split(kUser, false);
    EXPECT_TRUE(split.SetKey(key, true));
    EXPECT_EQ(split.Aircraft(), "JETSM1");
    EXPECT_FALSE(split.SetKey("JETSM1      XUSER    1", false));  // no such operation
    EXPECT_FALSE(split.SetKey("JETSM1      AUSER    -", false));  // a stage must be a letter or digit
}

TEST(ProfileRecord, ComboTextsGiveTheirKeyPartsBack) {
    const CTProfile row = Row("PISTN1", 'A', "NOISEMAP", '1', "2600");
    // The short form drops the aircraft; the full form keeps it padded and separates every part
    // with '-'.
    EXPECT_EQ(ComboTextOf(row, apx::profiles::kProfileCombo), "APP-NOISEMAP1");
    CTProfile back(kUser, false);
    back.SetKeyFromComboText("DEP-STANDARD1", apx::profiles::kProfileCombo);
    profiletest::ExpectProfileKeyParts(back, 'D', "STANDARD", '1');

    const CString text = ComboTextOf(row, apx::profiles::kFullKeyCombo);
    EXPECT_EQ(text, "PISTN1      -A-NOISEMAP-1");
    back.SetKeyFromComboText(text, apx::profiles::kFullKeyCombo);
    // Parsing the full form gives back the key the row had.
    EXPECT_EQ(KeyOf(back), "PISTN1      ANOISEMAP1");
}

TEST(ProfileRecord, AUserOrNewRowGivenAReservedIdentifierIsRenamedAndPasses) {
    struct Case {
        const char* typed;
        std::uint8_t flags;
        const char* stored;
        bool renamed;
    };
    // Columns: typed identifier, flags, identifier after Validate, and whether it was renamed;
    // user or new rows are renamed, flags 0 is not, and "ICAO_A2" is only padded because it is no
    // reserved name.
    const Case cases[] = {
        {"standard", kUser, "STANDAR*", true},  {"icao_a", kUser, "ICAO_A* ", true},
        {"ICAO_B", kNew, "ICAO_B* ", true},     {"NoiseMap", kUser, "NOISEMA*", true},
        {"STANDARD", 0, "STANDARD", false},     {"STANDARD2", kUser, "STANDARD2", false},
        {"ICAO_A2", kUser, "ICAO_A2 ", false},
    };
    for (const Case& c : cases) {
        CTProfile row = Row("PISTN1", 'A', c.typed, '1', "2600", c.flags);
        int field = 0;
        const int id = row.Validate(false, &field);
        // "STANDARD2" has 9 characters, more than the 8 an identifier holds, so it ends at
        // IDS_LENGTH_INCORRECT and its other columns are never compared.
        if (CString(c.typed).GetLength() > 8) {
            EXPECT_EQ(id, IDS_LENGTH_INCORRECT) << c.typed;  // too long
            continue;
        }
        EXPECT_EQ(id, 0) << c.typed;
        EXPECT_EQ(row.profileId, c.stored) << c.typed;
        EXPECT_EQ(row.WasRenamed(), c.renamed) << c.typed;
        // A rename still passes but names field 3, the identifier.
        EXPECT_EQ(field, c.renamed ? 3 : 0) << c.typed;
    }
}

TEST(ProfileRecord, AStandardPairIsRefusedOnlyForUserRowsAndOnlyForThatAircraft) {
    // Installs a process-wide predicate naming JETSM1 with POINTS as a standard pair; it is
    // cleared at the end so later tests do not see it.
    apx::profiles::SetStandardPairTest(
        [](const CString& acft, const CString& id) { return acft == "JETSM1" && id == "POINTS"; });
    int field = 0;
    CTProfile user = Row("JETSM1", 'A', "POINTS", '1', "66000");
    EXPECT_EQ(user.Validate(false, &field), IDS_STANDARD_PROFILE_ID);
    EXPECT_EQ(field, 3);
    CTProfile other = Row("PISTN1", 'A', "POINTS", '1', "2600");
    EXPECT_EQ(other.Validate(false, &field), 0);
    CTProfile standard = Row("JETSM1", 'D', "POINTS", '1', "72000", 0);
    // The same pair read from a table with flags 0 passes.
    EXPECT_EQ(standard.Validate(true, &field), 0);
    apx::profiles::SetStandardPairTest(nullptr);
}

TEST(ProfileRecord, ChecksRunInOrderAndNameTheirField) {
    // An operation in no list, kept past the normalising.
    CTProfile unknown = Row("PISTN1", 'X', "USER", '1', "2600");
    // The operation is written again so the row keeps 'X'.
    unknown.opCode = 'X';
    const auto weighing = [](const char* weight) {
        return Row("PISTN1", 'A', "USER", '1', weight);
    };
    // Each case gives a label, the row, whether it is read from a table, the expected message and
    // the field it names: 2 operation, 4 stage, 5 weight.
    const CheckCase<CTProfile> cases[] = {
        {"an unknown operation read", unknown, true, IDS_VALUE_INVALID_TYPE, 2},
        {"an unknown operation typed: the form does not check it here", unknown, false, 0, 0},
        {"a stage of no letter or digit", Row("PISTN1", 'A', "USER", '-', "2600"), false,
         IDS_VALUE_INVALID, 4},
        {"no weight", weighing(""), false, IDS_VALUE_REQUIRED, 5},
        {"a weight of letters", weighing("26OO"), false, IDS_VALUE_BAD_FORMAT, 5},
        {"a weight too long", weighing("12345678"), true, IDS_VALUE_TOO_LONG, 5},
        {"a weight below zero", weighing("-1"), false, IDS_VALUE_BELOW_MINIMUM, 5},
    };
    ExpectChecks(cases);
}

TEST(ProfileRecord, TheWeightConvertsBetweenPoundsAndKilogramsRoundedToWholeUnits) {
    CTProfile row = Row("JETSM1", 'D', "USER", '1', "72000");
    CProfile stored(kUser);
    stored.SetFromText(&row);
    EXPECT_EQ(stored.weight, 72000);
    stored.SetUnits(1);
    // Pounds to kilograms rounded to the nearest whole unit; switching units changes the stored
    // number itself.
    EXPECT_EQ(stored.weight, 32659);  // 72000 lb x 0.45359237 = 32658.65 kg
    CTProfile shown(kUser, false);
    stored.CopyToText(&shown, true);
    // Passing true writes the weight right-justified in 7 characters.
    EXPECT_EQ(shown.weight, "  32659");
}

}  // namespace
