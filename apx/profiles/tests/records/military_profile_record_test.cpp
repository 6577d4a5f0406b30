// The military profile rows: the identifiers they reserve, their combo texts and the one
// thrust format every military thrust type takes.
#include <gtest/gtest.h>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/profiles/profile_record.h"
#include "apx/profiles/tests/records/point_test_support.h"

namespace {

using namespace apx::core::testing::records;
using apx::profiles::CTMilProfile;
using apx::profiles::CTMilProfilePt;

CTMilProfile Profile(const char* id, std::uint8_t flags = kNewUser) {
    CTMilProfile profile(flags, false);
    profile.SetAircraft("MILJET1");
    profile.opCode = 'D';
    profile.profileId = id;
    profile.weight = "42000";
    profile.Normalize(true);
    return profile;
}

CTMilProfilePt Point(const char* id, const char* thrust, char thrustType) {
    CTMilProfilePt point(kNewUser, false);
    point.SetAircraft("MILJET1");
    point.opCode = 'D';
    point.profileId = id;
    point.pointNumber = "1";
    profiletest::SetPointTexts(point, "0.0", "0.0", "10.0", thrust, 'D');
    point.thrustType = thrustType;
    point.Normalize(true);
    return point;
}

TEST(MilitaryProfileRecord, OnlyStandardAndNoisemapAreReservedForUserRows) {
    const struct {
        const char* typed;
        const char* stored;
        int field;
    } cases[] = {{"noisemap", "NOISEMA*", 3},
                 {"standard", "STANDAR*", 3},
                 {"ICAO_A", "ICAO_A  ", 0},
                 {"icao_b", "ICAO_B  ", 0}};
    for (const auto& c : cases) {
        CTMilProfile profile = Profile(c.typed);
        int field = 0;
        EXPECT_EQ(profile.Validate(false, &field), 0) << c.typed;
        EXPECT_EQ(profile.profileId, c.stored) << c.typed;
        EXPECT_EQ(field, c.field) << c.typed;

        CTMilProfilePt point = Point(c.typed, "95", 'O');
        field = 0;
        EXPECT_EQ(point.Validate(false, &field), 0) << c.typed;
        EXPECT_EQ(point.profileId, c.stored) << c.typed;
        EXPECT_EQ(field, c.field) << c.typed;
    }
    // A standard row keeps its identifier.
    CTMilProfile standard = Profile("NOISEMAP", 0);
    EXPECT_EQ(standard.Validate(true, nullptr), 0);
    EXPECT_EQ(standard.profileId, "NOISEMAP");
}

TEST(MilitaryProfileRecord, DefaultsAndComboTextsOfTheProfileList) {
    CTMilProfile made(apx::core::kRecordUserData, true);
    EXPECT_EQ(made.profileId, "NOISEMAP");
    EXPECT_EQ(made.opCode, 'D');

    CTMilProfile profile(apx::core::kRecordUserData, false);
    profile.SetKeyFromComboText("APP-NOISEMAP1", apx::profiles::kProfileCombo);
    profiletest::ExpectProfileKeyParts(profile, 'A', "NOISEMAP", '1');
    EXPECT_EQ(ComboTextOf(Profile("USERDEP"), apx::profiles::kProfileCombo), "DEP-USERDEP 1");
}

TEST(MilitaryProfileRecord, EveryThrustTypeTakesTheOneMilitaryFormat) {
    // %RPM ('R'), %N1 ('O') and EPR ('E'): no unit of its own limits the thrust.
    for (const char type : {'R', 'O', 'E'}) {
        CTMilProfilePt zero = Point("USERDEP", "0.00", type);
        EXPECT_EQ(zero.Validate(false, nullptr), 0) << type;
        CTMilProfilePt point = Point("USERDEP", "85.500", type);
        EXPECT_EQ(point.thrust, "    85.50") << type;
        EXPECT_EQ(point.Validate(false, nullptr), 0) << type;
    }
    int field = 0;
    CTMilProfilePt tooBig = Point("USERDEP", "1000000.00", 'O');
    EXPECT_NE(tooBig.Validate(false, &field), 0);
    EXPECT_EQ(field, 9);
    // The military type codes map to their own list: %RPM is entry 12.
    EXPECT_EQ(Point("USERDEP", "85", 'R').GetThrustTypeIndex(), 12);
    // Its one format gives the thrust a range text, 0 to 999999 with two decimals; the civil
    // thrust, whose format follows its type, has none.
    EXPECT_EQ(tooBig.GetRangeText(9), "     0.00  and  999999.00");
    EXPECT_EQ(apx::profiles::CTProfilePt(kNewUser, false).GetRangeText(9), "");
}

}  // namespace
