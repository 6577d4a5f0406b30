// The civil noise identifier records: defaults, the checks of a file row and of an edited
// record, the spectral class lists and the typed record's indices.
#include "apx/noise/noise_group_record.h"

#include <gtest/gtest.h>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/res/ids.h"

namespace {

using apx::noise::CNoiseGroup;
using apx::noise::CTNoiseGroup;
using apx::noise::SpectralKind;
using namespace apx::core::testing::records;

// Sets the identifier, thrust and model letters and the three spectral class texts on a user
// record.
CTNoiseGroup Group(const char* id, char thrust, char model, const char* app, const char* dep, const char* afb) {
    return Made<CTNoiseGroup>(kUser, [&](CTNoiseGroup& group) {
        group.SetId(id);
        group.thrustType = thrust;
        group.modelType = model;
        group.approach = app;
        group.departure = dep;
        group.afterburner = afb;
    });
}

// By default the thrust is 'L', the model is 'I' and each class is "  0", three wide.
// Defaults=false leaves a blank 12-character identifier, which becomes 12 wildcards in the index
// key. Defaults=true gives the padded "XX" identifier.
TEST(NoiseGroupRecord, DefaultsArePoundsApxAndNoClasses) {
    const CTNoiseGroup plain(apx::core::kRecordUserData, false);
    EXPECT_EQ(plain.thrustType, 'L');
    EXPECT_EQ(plain.modelType, 'I');
    EXPECT_STREQ(plain.approach, "  0");
    EXPECT_STREQ(plain.afterburner, "  0");
    EXPECT_STREQ(plain.Id(), CString(' ', 12));
    const CTNoiseGroup defaulted(apx::core::kRecordUserData, true);
    EXPECT_STREQ(defaulted.Id(), "XX          ");
    EXPECT_EQ(IndexKeyOf(plain), CString(apx::core::kKeyWildcard, 12));
    EXPECT_STREQ(IndexKeyOf(defaulted), "XX          ");
}

TEST(NoiseGroupRecord, ValidateNamesTheFailingField) {
    using Case = CheckCase<CTNoiseGroup>;
    // Fields are numbered 1 for the identifier, 2 for thrust, 3 for model and 4 to 6 for approach,
    // departure and afterburner. Only the first failure is reported. "1000" is too long for the
    // 3-character class. The placeholder identifier "xx" fails at field 1 ahead of a bad thrust
    // letter. The edited check (false) accepts 'Q' and an empty approach.
    const Case cases[] = {
        {"good row", Group("njsm1", 'P', 'I', "202", "102", "0"), true, 0, 0},
        {"thrust type", Group("N1", 'Q', 'I', "0", "0", "0"), true, IDS_VALUE_INVALID_TYPE, 2},
        {"model", Group("N1", 'L', 'Z', "0", "0", "0"), true, IDS_VALUE_INVALID_TYPE, 3},
        {"approach empty", Group("N1", 'L', 'N', "", "0", "0"), true, IDS_VALUE_REQUIRED, 4},
        {"departure with a blank inside", Group("N1", 'L', 'N', "0", "1 2", "0"), true, IDS_VALUE_BAD_FORMAT, 5},
        {"afterburner above 999", Group("N1", 'L', 'N', "0", "0", "1000"), true, IDS_VALUE_TOO_LONG, 6},
        {"afterburner negative", Group("N1", 'L', 'N', "0", "0", "-1"), true, IDS_VALUE_BELOW_MINIMUM, 6},
        {"only the first bad class", Group("N1", 'L', 'N', "x", "", "0"), true, IDS_VALUE_BAD_FORMAT, 4},
        {"placeholder replaces a file error", Group("xx", 'Q', 'I', "0", "0", "0"), true, IDS_VALUE_INVALID, 1},
        {"typed placeholder", Group("xx", 'L', 'I', "0", "0", "0"), false, IDS_VALUE_INVALID, 1},
        {"edited record", Group("N1", 'Q', 'I', "", "0", "0"), false, 0, 0},
    };
    ExpectChecks(cases);
    CTNoiseGroup shortKey = Group("N1", 'L', 'I', "0", "0", "0");
    shortKey.SetId("N1");
    // Setting the identifier again after the helper leaves "N1" unpadded, and the edited check
    // refuses it on field 1.
    EXPECT_EQ(Check(shortKey, false), (Failure{IDS_LENGTH_INCORRECT, 1}));
}

TEST(NoiseGroupRecord, TypedRecordHoldsIndicesAndPacksThem) {
    CNoiseGroup stored(apx::core::kRecordUserData);
    // 'L' becomes thrust index 0 and 'N' becomes model index 1, and the class texts become
    // numbers. The packed value puts thrust in the high byte, so 'P' with 'I' packs to 0x0100.
    stored.SetFromText(&static_cast<const CTNoiseGroup&>(Group("n1", 'L', 'N', "201", "999", "122")));
    EXPECT_EQ(stored.thrustType, 0);
    EXPECT_EQ(stored.model, 1);
    EXPECT_EQ(stored.PackedTypes(), 0x0001);
    EXPECT_EQ(stored.departure, 999);
    EXPECT_EQ(stored.afterburner, 122);
    const CTNoiseGroup percent = Group("n2", 'P', 'I', "  0", "  0", "  0");
    stored.SetFromText(&percent);
    EXPECT_EQ(stored.PackedTypes(), 0x0100);

    CTNoiseGroup back(0, false);
    // Index 7 has no thrust letter, so reading back gives '\0'. The identifier "n2" comes back
    // upper-cased and padded.
    stored.thrustType = 7;  // outside the list
    back.SetFromRecord(&stored);
    EXPECT_EQ(back.thrustType, '\0');
    EXPECT_EQ(back.modelType, 'I');
    EXPECT_STREQ(back.Id(), "N2          ");
    EXPECT_EQ(back.GetSource(), &stored);
    // The records stay unequal until the thrust letter is restored. The other fields, such as
    // classes read as "  0", already compare equal.
    EXPECT_FALSE(back.IsEqual(&percent));
    back.thrustType = 'P';
    EXPECT_TRUE(back.IsEqual(&percent));
}

// The approach and departure lists have 35 entries each and the afterburner list has 7. In the
// entries shown, the text begins with the class number in three digits, such as 0 with "000_None".
TEST(NoiseGroupRecord, SpectralClassListsCarryTheirNumbers) {
    const auto& approach = apx::noise::SpectralClasses(SpectralKind::Approach);
    const auto& departure = apx::noise::SpectralClasses(SpectralKind::Departure);
    const auto& afterburner = apx::noise::SpectralClasses(SpectralKind::Afterburner);
    ASSERT_EQ(approach.size(), 35u);
    ASSERT_EQ(departure.size(), 35u);
    ASSERT_EQ(afterburner.size(), 7u);
    EXPECT_EQ(approach.front().number, 0);
    EXPECT_EQ(approach.front().text, "000_None");
    EXPECT_EQ(approach.back().number, 234);
    EXPECT_EQ(departure[32].text, "132_Tail.Eng2/3.LoBy.Tfan");
    EXPECT_EQ(afterburner.back().number, 131);
    EXPECT_EQ(afterburner.back().text, "131_Military_11");
}

}  // namespace
