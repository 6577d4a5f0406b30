// The military noise identifier and NPD curve records: the military thrust setting types, and
// thrusts that always take the "other" format whatever the identifier's type.
#include <gtest/gtest.h>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/noise/noise_curve_record.h"
#include "apx/noise/noise_group_record.h"
#include "apx/noise/npd_codes.h"
#include "apx/res/ids.h"

namespace {

using namespace apx::noise;
using namespace apx::core::testing::records;

// Checks the military thrust letters both ways. 'C' is index 0, 'B' is kMilThrustLbs, 'O' is 9,
// 'R' is 12 and 'X' is kMilThrustOther. The civil pounds letter 'L' and the null character give
// -1, and index 14 has no letter.
TEST(MilNpdCodes, FourteenThrustTypesWithLbsForNewIdentifiersAndOtherLast) {
    const struct {
        char code;
        int index;
    } letters[] = {{'C', 0}, {'B', kMilThrustLbs}, {'O', 9}, {'R', 12}, {'X', kMilThrustOther}, {'L', -1}, {'\0', -1}};
    // Streaming the letter into the failure message shows which row of the table failed.
    for (const auto& l : letters) EXPECT_EQ(GetMilNpdThrustTypeIndex(l.code), l.index) << l.code;
    EXPECT_EQ(GetMilNpdThrustTypeCode(kMilThrustOther), 'X');
    EXPECT_EQ(GetMilNpdThrustTypeCode(14), '\0');
    // Entries 9 and 12 of the military thrust list are the texts behind letters 'O' and 'R'.
    EXPECT_STREQ(ThrustTypeList(NpdFamily::Military).GetTextAt(9), "%N1");
    EXPECT_STREQ(ThrustTypeList(NpdFamily::Military).GetTextAt(12), "%RPM");
    // Every military type edits its thrust in the 9-character "other" format.
    EXPECT_EQ(&ThrustFormatOf(NpdFamily::Military, 0), &GetMilNpdThrustFormat());
    EXPECT_EQ(GetMilNpdThrustFormat().GetWidth(), 9);
}

// Trailing zeros are dropped before the length check, and accepted text is rewritten nine wide
// with two decimals. "85.0000000" has 10 characters but shrinks to "85" and passes. "12345678.5"
// keeps all 10 characters and is refused as too long.
TEST(MilNpdCodes, ThrustTextsLoseTrailingZerosBeforeTheOtherFormatChecksThem) {
    const struct {
        const char* text;
        int result;
        const char* normalised;  // null: refused
    } cases[] = {
        {"85", 0, "    85.00"},
        {"85.0", 0, "    85.00"},
        {" 85.000 ", 0, "    85.00"},
        {"85.0000000", 0, "    85.00"},  // 10 characters, not too long once the zeros go
        {"85.500", 0, "    85.50"},
        {"", IDS_VALUE_REQUIRED, nullptr},
        {"1000000", IDS_VALUE_ABOVE_MAXIMUM, nullptr},
        {"-1", IDS_VALUE_BELOW_MINIMUM, nullptr},
        {"12345678.5", IDS_VALUE_TOO_LONG, nullptr},
        {"8 5", IDS_VALUE_BAD_FORMAT, nullptr},
    };
    for (const auto& c : cases) {
        // The text goes into a CString because normalisation rewrites it in place. Only accepted
        // cases compare the rewritten text.
        CString text = c.text;
        EXPECT_EQ(NormalizeMilNpdThrustText(text), c.result) << '"' << c.text << '"';
        if (c.normalised != nullptr) {
            EXPECT_STREQ(text, c.normalised) << c.text;
        }
    }
}

TEST(MilNoiseGroupRecord, DefaultsAreLbsAndTheFileCheckUsesTheMilitaryList) {
    CTMilNoiseGroup group(apx::core::kRecordUserData, false);
    EXPECT_EQ(group.thrustType, 'B');
    EXPECT_EQ(group.modelType, 'I');
    group.SetId("nmil1");
    // Normalize(true) runs before Check. The civil group test shows that an unpadded identifier
    // fails the length check on field 1.
    group.Normalize(true);
    EXPECT_EQ(Check(group, true).id, 0);
    group.thrustType = 'L';  // civil pounds: no military letter
    // The file check reads the military list, so civil 'L' fails at field 2, the thrust type.
    EXPECT_EQ(Check(group, true), (Failure{IDS_VALUE_INVALID_TYPE, 2}));
    group.thrustType = 'O';
    group.approach = "300";  // any number 0 to 999, listed or not
    EXPECT_EQ(Check(group, true).id, 0);

    // A fresh typed record starts at the kMilThrustLbs index. SetFromText turns letter 'O' into
    // index 9 and the text "300" into the number 300.
    CMilNoiseGroup stored(apx::core::kRecordUserData);
    EXPECT_EQ(stored.thrustType, kMilThrustLbs);
    stored.SetFromText(&group);
    EXPECT_EQ(stored.thrustType, 9);
    EXPECT_EQ(stored.approach, 300);
    // The thrust index goes in the high byte and the model index in the low byte. Model 'I' is
    // index 0, so the result is (9 << 8) | 0 = 2304.
    EXPECT_EQ(stored.PackedTypes(), (9 << 8) | 0);
    CTMilNoiseGroup back(0, false);
    back.SetFromRecord(&stored);
    EXPECT_EQ(back.thrustType, 'O');
    EXPECT_STREQ(back.approach, "300");
}

// The key is the 12-character padded identifier, the noise type letter, the thrust in the
// 9-character "other" format and the mode. So "85", "85.0" and "85.000" all become "    85.00".
TEST(MilNoiseCurveRecord, ThrustsWrittenDifferentlyGiveOneKeyWhateverTheType) {
    CString keys[3];
    const char* texts[] = {"85", "85.0", "85.000"};
    for (int i = 0; i < 3; ++i) {
        CTMilNoiseCurve curve(kUser, false);
        curve.SetId("NMIL1");
        curve.thrust = texts[i];
        curve.thrustType = 'O';
        curve.opMode = 'X';
        keys[i] = KeyOf(curve);
    }
    EXPECT_STREQ(keys[0], "NMIL1       S    85.00X");
    EXPECT_STREQ(keys[1], keys[0]);
    EXPECT_STREQ(keys[2], keys[0]);

    // An edited curve is checked in the "other" format only: decimals are fine for LBS.
    CTMilNoiseCurve edited(apx::core::kRecordUserData, false);
    edited.SetId("NMIL1");
    edited.Normalize(true);
    edited.thrustType = 'B';
    edited.thrust = "1000.5";
    // Equal neighbouring levels pass the falling check, so ten " 90.0" levels keep the check on
    // the thrust alone.
    for (CString& level : edited.levels) level = " 90.0";
    EXPECT_EQ(Check(edited, false).id, 0);
    edited.thrust = "1000000";
    // 1000000 is above the "other" format's maximum of 999999 and is reported on field 4, the
    // thrust.
    EXPECT_EQ(Check(edited, false), (Failure{IDS_VALUE_ABOVE_MAXIMUM, 4}));
}

// The text record defaults to letter 'X' and the stored record to the kMilThrustLbs index. 'R' is
// stored as 12 and read back as 'R'.
TEST(MilNoiseCurveRecord, TheTypedRecordCarriesTheMilitaryTypeIndex) {
    CTMilNoiseCurve text(apx::core::kRecordUserData, false);
    EXPECT_EQ(text.thrustType, 'X');
    text.SetId("NMIL1");
    text.thrustType = 'R';  // %RPM
    text.Normalize(true);
    CMilNoiseCurve stored(apx::core::kRecordUserData);
    EXPECT_EQ(stored.thrustType, kMilThrustLbs);
    stored.SetFromText(&text);
    EXPECT_EQ(stored.thrustType, 12);
    CTMilNoiseCurve back(0, false);
    back.SetFromRecord(&stored);
    EXPECT_EQ(back.thrustType, 'R');
    // The list text is the thrust right-aligned in nine characters, then " - ", then the mode
    // letter.
    EXPECT_STREQ(ComboTextOf(back, kGraphCurveList), "     1.00 - A");
}

}  // namespace
