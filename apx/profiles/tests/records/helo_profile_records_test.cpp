// The helicopter profile and procedure-step rows: their keys and combo texts, the checks of
// a row read from a file or typed, the parameters each step type uses and the units.
#include <gtest/gtest.h>

#include <string>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/profiles/helo_proc_step_record.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/profiles/tests/records/point_test_support.h"
#include "apx/res/ids.h"

namespace {

using namespace apx::core::testing::records;
using apx::profiles::CHProcStep;
using apx::profiles::CHProfile;
using apx::profiles::CTHProcStep;
using apx::profiles::CTHProfile;
using apx::profiles::HeloStepParam;

// A user helicopter profile row built from its key text. The helicopter is padded to 12
// characters, then come the operation letter, the 8-character identifier and stage "1", giving for
// example "HELO01      DUSER    1"; it has a weight of 5000, directivity on and track off.
CTHProfile Profile(const char* helo, char op, const char* id, std::uint8_t flags = kUser) {
    return Made<CTHProfile>(flags, [&](CTHProfile& row) {
        row.SetKey(CString(helo) + CString(op, 1) + CString(id) + "1", false);
        row.weight = "5000";
        row.useDirectivity = 'Y';
        row.useTrack = 'N';
    });
}

// A procedure step of HELO01's user profile USER of stage 1 under operation `op`. It sets all four
// parameters (duration, distance, altitude and speed), whatever the step type uses.
CTHProcStep Step(char op, char type, const char* number, std::uint8_t flags = kUser) {
    return Made<CTHProcStep>(flags, [&](CTHProcStep& row) {
        row.SetProfileKey(CString("HELO01      ") + CString(op, 1) + "USER    1");
        row.stepType = type;
        row.stepNumber = number;
        row.duration = "20.0";
        row.distance = "1000.0";
        row.altitude = "100.0";
        row.speed = "60.0";
    });
}

// The profile combo shows the operation as three letters, a dash, the identifier and the stage.
// The full-key combo separates helicopter, operation letter, identifier and stage with dashes, and
// SetKeyFromComboText splits each text back into the same parts.
TEST(HeloProfileRecord, ComboTextsGiveBackEveryKeyPart) {
    const CTHProfile taxi = Profile("HELO02      ", 'X', "GROUND  ");
    EXPECT_EQ(ComboTextOf(taxi, apx::profiles::kProfileCombo), "TAX-GROUND  1");
    const CString text = ComboTextOf(taxi, apx::profiles::kFullKeyCombo);
    EXPECT_EQ(text, "HELO02      -X-GROUND  -1");

    // The operation is the character after the separator that follows the helicopter.
    CTHProfile back(kUser, false);
    back.SetKeyFromComboText(text, apx::profiles::kFullKeyCombo);
    EXPECT_EQ(back.Helicopter(), "HELO02      ");
    profiletest::ExpectProfileKeyParts(back, 'X', "GROUND  ", '1');

    CTHProfile app(kUser, false);
    app.SetKeyFromComboText("APP-STANDARD1", apx::profiles::kProfileCombo);
    profiletest::ExpectProfileKeyParts(app, 'A', "STANDARD", '1');
    // TGO is a civil operation only.
    app.SetKeyFromComboText("TGO-STANDARD1", apx::profiles::kProfileCombo);
    // "TGO" is not mapped to a helicopter operation, so the operation is left as '\0'.
    EXPECT_EQ(app.opCode, '\0');
}

// Field numbers run 1 helicopter, 2 operation, 3 identifier, 4 stage, 5 weight, 6 directivity, 7
// track, then headings[i] as 8 + i. The second column chooses between the checks of a row read
// from a file (true) and one typed (false).
TEST(HeloProfileRecord, ChecksOfARowNameTheFirstBadField) {
    struct Case {
        const char* what;
        bool fromFile;
        void (*change)(CTHProfile&);
        int id;
        int field;
    };
    const Case cases[] = {
        {"a good row", true, [](CTHProfile&) {}, 0, 0},
        {"a civil operation from a file", true, [](CTHProfile& r) { r.opCode = 'T'; }, IDS_VALUE_INVALID_TYPE, 2},
        {"a short helicopter typed", false, [](CTHProfile& r) { r.SetAircraft("HELO01"); }, IDS_LENGTH_INCORRECT, 1},
        {"a short identifier from a file", true, [](CTHProfile& r) { r.profileId = "USER"; }, IDS_LENGTH_INCORRECT, 3},
        {"a letter for a stage", true, [](CTHProfile& r) { r.stage = 'A'; }, IDS_VALUE_INVALID, 4},
        {"a weight of letters", true, [](CTHProfile& r) { r.weight = "  heavy"; }, -1, 5},
        {"a directivity code of X", true, [](CTHProfile& r) { r.useDirectivity = 'X'; }, IDS_VALUE_INVALID_TYPE, 6},
        {"a track code of 1", true, [](CTHProfile& r) { r.useTrack = '1'; }, IDS_VALUE_INVALID_TYPE, 7},
        {"a takeoff hover heading of 360.1", true, [](CTHProfile& r) { r.headings[1] = " 360.1"; }, -1, 9},
        {"a landing hover heading of -181", true, [](CTHProfile& r) { r.headings[3] = "-181.0"; }, -1, 11},
    };
    // A fresh row for each case, so one change never hides another.
    for (const Case& c : cases) {
        CTHProfile row = Profile("HELO01      ", 'D', "USER    ");
        c.change(row);
        int field = 0;
        const int id = row.Validate(c.fromFile, &field);
        // A negative expected id accepts any non-zero message, for checks whose exact message
        // depends on the value's range.
        if (c.id >= 0) {
            EXPECT_EQ(id, c.id) << c.what;
        } else {
            EXPECT_NE(id, 0) << c.what;
        }
        EXPECT_EQ(field, c.field) << c.what;
    }
    // A zero weight is a valid table value; only the form refuses it.
    CTHProfile light = Profile("HELO01      ", 'D', "USER    ");
    light.weight = "      0";
    EXPECT_EQ(light.Validate(true, nullptr), 0);
}

// A typed user row with the reserved identifier "standard" passes but is stored as STANDAR*.
// `field` is set to 3 to point at the renamed identifier, and WasRenamed() reports it. A row
// without the user flag (0) keeps STANDARD.
TEST(HeloProfileRecord, AUserStandardProfileIsMarkedAsTheUsersOwn) {
    CTHProfile own = Profile("HELO01      ", 'D', "standard");
    int field = 0;
    EXPECT_EQ(own.Validate(false, &field), 0);
    EXPECT_EQ(own.profileId, "STANDAR*");
    EXPECT_EQ(field, 3);
    EXPECT_TRUE(own.WasRenamed());
    CTHProfile standard = Profile("HELO01      ", 'D', "STANDARD", 0);
    EXPECT_EQ(standard.Validate(true, nullptr), 0);
    EXPECT_EQ(standard.profileId, "STANDARD");
}

// SetFromText turns the switches into 1 for Y and 0 for N. SetUnits(1) converts only the weight;
// the headings keep their degrees, and SetFromRecord writes them back as 6-character texts.
TEST(HeloProfileRecord, TheStoredRowKeepsSwitchesAndHeadingsAndConvertsOnlyTheWeight) {
    CTHProfile row = Profile("HELO02      ", 'V', "OVER    ");
    row.weight = "11000";
    row.headings = {"  90.0", " -45.5", " 270.0", " 359.9"};
    row.Normalize(true);
    CHProfile stored(kUser);
    stored.SetFromText(&row);
    EXPECT_EQ(stored.useDirectivity, 1);
    EXPECT_EQ(stored.useTrack, 0);
    // 11000 lb is 4989.5 kg, which is stored as the whole number 4990.
    stored.SetUnits(1);
    EXPECT_EQ(stored.weight, 4990);  // 11000 lb
    EXPECT_FLOAT_EQ(stored.headings[1], -45.5f);
    CTHProfile back(kUser, false);
    back.SetFromRecord(&stored);
    EXPECT_EQ(back.headings[1], " -45.5");
    EXPECT_EQ(back.useDirectivity, 'Y');
    EXPECT_EQ(back.useTrack, 'N');
}

// The step key is the 22-character profile key followed by the step number right-justified to two
// characters, so "4" becomes " 4". The profile pattern replaces those two with '\x1f' characters,
// and the index key equals the key.
TEST(HeloProcStepRecord, TheKeyIsTheProfileAndATwoCharacterStepNumber) {
    const CTHProcStep step = Step('D', 'G', "4");
    const CString key = KeyOf(step);
    EXPECT_EQ(key, "HELO01      DUSER    1 4");
    EXPECT_EQ(IndexKeyOf(step), key);
    EXPECT_EQ(IndexKeyOf(CTHProcStep::ProfilePattern("HELO01      DUSER    1")),
              CString("HELO01      DUSER    1") + CString('\x1f', 2));

    CTHProcStep split(kUser, false);
    EXPECT_TRUE(split.SetKey(key, false));
    EXPECT_EQ(split.stepNumber, " 4");
    // SetKey refuses a key whose operation letter is not a helicopter operation.
    EXPECT_FALSE(split.SetKey("HELO01      TUSER    1 4", false)) << "TGO is no helicopter operation";
    EXPECT_FALSE(split.SetKey("HELO01      DUSER    1 4", true)) << "a trimmed number is one character";

    // Combo 491 shows the step's profile as operation, dash, identifier and stage.
    EXPECT_EQ(ComboTextOf(step, 491), "DEP-USER    1");
}

// Field numbers run 2 operation, 4 stage, 5 step number, 6 step type, 7 duration, 8 distance, 9
// altitude and 10 speed; every row is checked as read from a file.
TEST(HeloProcStepRecord, ChecksOfARowNameTheFirstBadField) {
    struct Case {
        const char* what;
        char op;
        char type;
        const char* number;
        void (*change)(CTHProcStep&);
        int id;
        int field;
    };
    const auto none = [](CTHProcStep&) {};
    const Case cases[] = {
        {"a good row", 'D', 'F', "1", none, 0, 0},
        {"operation T", 'T', 'F', "1", none, IDS_BAD_OPERATION, 2},
        {"step type Z", 'D', 'Z', "1", none, IDS_BAD_STEP_TYPE, 6},
        {"step type J", 'D', 'J', "1", none, IDS_BAD_STEP_TYPE, 6},
        {"step type W", 'A', 'W', "1", none, IDS_BAD_STEP_TYPE, 6},
        {"a letter for a stage", 'D', 'F', "1", [](CTHProcStep& r) { r.stage = 'B'; }, IDS_VALUE_INVALID, 4},
        {"step 0", 'D', 'F', "0", none, -1, 5},
        {"a day and more", 'D', 'I', "1", [](CTHProcStep& r) { r.duration = "86400.1"; }, -1, 7},
        {"a distance below 0", 'D', 'L', "1", [](CTHProcStep& r) { r.distance = "-1.0"; }, -1, 8},
        {"an altitude of 60001", 'D', 'V', "1", [](CTHProcStep& r) { r.altitude = "60001.0"; }, -1, 9},
        // Every parameter is checked, whatever the step type uses.
        {"a hover at 601 kt", 'D', 'I', "1", [](CTHProcStep& r) { r.speed = "601.0"; }, -1, 10},
    };
    // Negative ids accept any non-zero message; the field number is always checked.
    for (const Case& c : cases) {
        CTHProcStep row = Step(c.op, c.type, c.number);
        c.change(row);
        int field = 0;
        const int id = row.Validate(true, &field);
        if (c.id >= 0) {
            EXPECT_EQ(id, c.id) << c.what;
        } else {
            EXPECT_NE(id, 0) << c.what;
        }
        EXPECT_EQ(field, c.field) << c.what;
    }
}

// Read from a file (true), a user step with profile STANDARD is renamed to STANDAR* like its
// profile row, so the two keep matching. A typed step keeps STANDARD.
TEST(HeloProcStepRecord, AUserRowReadWithAStandardProfileIsRenamedAsItsProfileIs) {
    CTHProcStep read = Step('D', 'G', "1");
    read.profileId = "STANDARD";
    int field = 0;
    EXPECT_EQ(read.Validate(true, &field), 0);
    EXPECT_EQ(read.profileId, "STANDAR*");
    EXPECT_EQ(field, 3);
    EXPECT_TRUE(read.WasRenamed());
    // A step typed for the profile STANDARD (a copy of a standard one) stays with it.
    CTHProcStep typed = Step('D', 'G', "1");
    typed.profileId = "STANDARD";
    EXPECT_EQ(typed.Validate(false, nullptr), 0);
    EXPECT_EQ(typed.profileId, "STANDARD");
}

// Every one of the 14 listed step codes is checked against all four parameters. A letter present
// in the code's string means HeloStepUses must report the parameter as used, and a missing letter
// means unused.
TEST(HeloProcStepRecord, EachStepTypeUsesItsOwnParameters) {
    // Code, then D(uration), T(rack distance), A(ltitude), S(peed) for what it uses.
    const std::pair<char, const char*> uses[] = {
        {'S', "AS"}, {'L', "T"},  {'A', "TA"}, {'C', "TAS"}, {'B', "TS"}, {'Y', "DA"}, {'I', "D"},
        {'X', "S"},  {'G', "D"},  {'H', "D"},  {'V', "DA"},  {'E', "TS"}, {'F', "TAS"}, {'D', "TA"},
    };
    const std::pair<HeloStepParam, char> letters[] = {{HeloStepParam::Duration, 'D'},
                                                      {HeloStepParam::Distance, 'T'},
                                                      {HeloStepParam::Altitude, 'A'},
                                                      {HeloStepParam::Speed, 'S'}};
    ASSERT_EQ(apx::profiles::HeloStepTypeList().GetCount(), 14);
    for (const auto& [code, used] : uses) {
        const int type = apx::profiles::HeloStepTypeList().IndexOfCode(code);
        ASSERT_GE(type, 0) << code;
        for (const auto& [param, letter] : letters)
            EXPECT_EQ(apx::profiles::HeloStepUses(type, param), std::string(used).find(letter) != std::string::npos)
                << code << " " << letter;
    }
    // An index of -1, which IndexOfCode gives for an unknown code, uses no parameter.
    EXPECT_FALSE(apx::profiles::HeloStepUses(-1, HeloStepParam::Duration));
}

// SetUnits(1) converts the distance 1000 ft to 304.8 m, the altitude 100 ft to 30.48 m and the
// speed 60 kt to 111.12 km/h (60 × 1.852). The duration stays at 20 s.
TEST(HeloProcStepRecord, MetricStepsConvertEverythingButTheDuration) {
    CTHProcStep row = Step('D', 'F', "1");
    CHProcStep stored(kUser);
    stored.SetFromText(&row);
    EXPECT_EQ(stored.stepType, apx::profiles::HeloStepTypeList().IndexOfCode('F'));
    stored.SetUnits(1);
    EXPECT_FLOAT_EQ(stored.duration, 20.0f);
    EXPECT_NEAR(stored.distance, 304.8f, 0.01);
    EXPECT_NEAR(stored.altitude, 30.48f, 0.01);
    EXPECT_NEAR(stored.speed, 111.12f, 0.01);
    CTHProcStep back(kUser, false);
    back.SetFromRecord(&stored);
    // Written back, the distance is 9 characters wide, the speed 5 (rounded to 111.1) and the
    // duration 7.
    EXPECT_EQ(back.distance, "    304.8");
    EXPECT_EQ(back.speed, "111.1");
    EXPECT_EQ(back.duration, "   20.0");
}

}  // namespace
