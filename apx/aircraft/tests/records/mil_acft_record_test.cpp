// The military airplane records: what differs from the civil ones (owner default, the
// identifier -NONE-, the combo texts) and that the civil rules otherwise hold.
#include "apx/aircraft/mil_acft_record.h"

#include <gtest/gtest.h>

#include <memory>

#include "apx/core/tests/record_test_support.h"
#include "apx/res/ids.h"

namespace {

using apx::aircraft::CTAcft;
using apx::aircraft::CTMilAcft;
using namespace apx::core::testing::records;

// The seven codes in order are weight class S, owner M, engine type J, noise stage 0, engines 1,
// thrust restoration N and coefficient type J. The owner is M for a military record and C for a
// civil one, even when not defaulted.
TEST(MilAcftRecord, ANewMilitaryAirplaneIsOwnedByTheMilitaryTheRestAsCivil) {
    const CTMilAcft defaulted(kUser, true);
    const char codes[] = {defaulted.weightClass, defaulted.owner,   defaulted.engineType,     defaulted.noiseStage,
                          defaulted.engines,     defaulted.thrustRestoration, defaulted.coefficientType};
    EXPECT_EQ(std::string(codes, 7), "SMJ01NJ");
    EXPECT_STREQ(defaulted.staticThrust, "     0");
    EXPECT_EQ(CTMilAcft(kUser, false).owner, 'M');
    EXPECT_EQ(CTAcft(kUser, false).owner, 'C');
}

// Each case runs on a military and a civil record. -NONE- is accepted as a military identifier,
// typed or read, but refused on field 1 for a civil one. Owner C passes for both and X is refused
// on field 4. A thirteen-character key fails on field 1 for both, and thrust above 500000 fails on
// field 14.
TEST(MilAcftRecord, TheIdentifierNoneIsAcceptedOtherChecksAreTheCivilOnes) {
    struct Case {
        const char* name;
        const char* id;
        const char* thrust;
        bool fromFile;
        char owner;
        int military;  // the result of the military record
        int civil;     // the same row as a civil airplane
        int field;
    };
    const Case cases[] = {
        {"-NONE- typed", "-none-", "9000", false, 'M', 0, IDS_VALUE_INVALID, 1},
        {"-NONE- in a file", "-NONE-", "9000", true, 'M', 0, IDS_VALUE_INVALID, 1},
        {"owner C in a file", "F16", "9000", true, 'C', 0, 0, 0},
        {"owner X in a file", "F16", "9000", true, 'X', IDS_VALUE_INVALID_TYPE, IDS_VALUE_INVALID_TYPE, 4},
        {"13-character key", "ABCDEFGHIJKLM", "9000", false, 'M', IDS_LENGTH_INCORRECT, IDS_LENGTH_INCORRECT, 1},
        {"thrust above 500000", "F16", "500001", false, 'M', IDS_VALUE_ABOVE_MAXIMUM, IDS_VALUE_ABOVE_MAXIMUM, 14},
    };
    for (const Case& c : cases) {
        for (const bool military : {true, false}) {
            // Held through the civil base so one set of statements fills either record; the
            // differing results show Check applies the rules of the record built.
            std::unique_ptr<CTAcft> acft = military ? std::make_unique<CTMilAcft>(kUser, false)
                                                    : std::make_unique<CTAcft>(kUser, false);
            acft->SetId(c.id);
            acft->noiseId = "NMIL1";
            acft->staticThrust = c.thrust;
            acft->owner = c.owner;
            acft->Normalize(true);
            const int expected = military ? c.military : c.civil;
            EXPECT_EQ(Check(*acft, c.fromFile), (Failure{expected, expected != 0 ? c.field : 0}))
                << c.name << (military ? " military" : " civil");
        }
    }
}

// Controls 651, 540 and 615 all show the padded key with no mark, and a bare key reads back. Copy
// and the round trip through the stored record keep a civil owner and the landing distance text.
TEST(MilAcftRecord, EveryComboBoxListsTheKeyAlone) {
    CTMilAcft jet = Made<CTMilAcft>(kUser, [](CTMilAcft& j) { j.SetId("MILJET1"); });
    for (const unsigned control : {651u, 540u, 615u})
        EXPECT_STREQ(ComboTextOf(jet, control), "MILJET1     ") << control;
    CTMilAcft chosen(kUser, false);
    chosen.SetKeyFromComboText("MILJET1     ", 540);
    EXPECT_STREQ(chosen.Id(), "MILJET1     ");

    // Copies between the civil and military records carry every field.
    jet.owner = 'C';
    jet.landingDistance = "  123";
    CTMilAcft copy(kUser, false);
    copy.Copy(jet);
    EXPECT_TRUE(copy.IsEqual(&jet));
    apx::aircraft::CMilAcft stored(kUser);
    stored.SetFromText(&jet);
    CTMilAcft back(kUser, false);
    back.SetFromRecord(&stored);
    EXPECT_EQ(back.owner, 'C');
    EXPECT_STREQ(back.landingDistance, "  123");
}

}  // namespace
