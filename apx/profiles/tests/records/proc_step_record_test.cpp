// The procedure step rows: which parameters each step type has and how they are captioned
// for every operation and thrust type, the formats behind the captions, the thrust values
// checked in the unit of the airplane's noise, the row checks and the units.
#include "apx/profiles/proc_step_record.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/profiles/proc_step_rules.h"
#include "apx/profiles/profile_record.h"
#include "apx/profiles/tests/records/point_test_support.h"
#include "apx/res/ids.h"

namespace {

using namespace apx::core::testing::records;
using namespace apx::profiles;

// Indices in the code lists: operations "DATVF", steps "VDLBTCAMSUWEFP", thrusts
// "TCNHQSBMGPIJRKUVL ".
int Op(char c) { return static_cast<int>(std::string("DATVF").find(c)); }
// The index of a step code in its list; a letter not in the list gives npos converted to int, -1.
int Step(char c) { return static_cast<int>(std::string("VDLBTCAMSUWEFP").find(c)); }
// The thrust list ends with a space, at index 17, used for steps without a thrust type. An unknown
// letter such as 'Z' gives -1.
int Thr(char c) { return static_cast<int>(std::string("TCNHQSBMGPIJRKUVL ").find(c)); }

// GetStepParamCaption(p, step, op, thrust) gives the caption id of parameter p, or 0 when it has
// none. When a rule is broken, all three parameters give the same message.
TEST(StepCaptions, EachCombinationGivesItsCaptionsOrTheMessageOfTheFirstBrokenRule) {
    struct Case {
        char op, step, thrust;
        unsigned p1, p2, p3;
    } cases[] = {
        // Takeoff: no parameters on DEP, a start speed on TGO, a thrust for UserValue.
        {'D', 'T', 'T', 0, 0, 0},
        {'D', 'T', 'U', 0, 0, IDS_TAKEOFF_THRUST},
        {'T', 'T', 'T', 0, IDS_START_SPEED_CAS, 0},
        {'F', 'T', 'C', 0, 0, 0},
        // The thrust rule of takeoffs and climbs.
        {'D', 'T', 'R', IDS_THRUST_NOT_FOR_STEP, IDS_THRUST_NOT_FOR_STEP, IDS_THRUST_NOT_FOR_STEP},
        {'D', 'T', 'K', IDS_THRUST_NOT_FOR_STEP, IDS_THRUST_NOT_FOR_STEP, IDS_THRUST_NOT_FOR_STEP},
        {'D', 'T', ' ', IDS_THRUST_NOT_FOR_STEP, IDS_THRUST_NOT_FOR_STEP, IDS_THRUST_NOT_FOR_STEP},
        {'D', 'T', 'I', IDS_BAD_THRUST_SETTING, IDS_BAD_THRUST_SETTING, IDS_BAD_THRUST_SETTING},
        {'D', 'C', 'R', IDS_FINAL_ALTITUDE_AFE, 0, 0},
        {'D', 'C', 'K', IDS_FINAL_ALTITUDE_AFE, 0, IDS_USER_THRUST},
        {'D', 'C', 'I', IDS_BAD_THRUST_SETTING, IDS_BAD_THRUST_SETTING, IDS_BAD_THRUST_SETTING},
        {'D', 'C', 'V', IDS_BAD_THRUST_SETTING, IDS_BAD_THRUST_SETTING, IDS_BAD_THRUST_SETTING},
        {'D', 'C', ' ', IDS_THRUST_NOT_FOR_STEP, IDS_THRUST_NOT_FOR_STEP, IDS_THRUST_NOT_FOR_STEP},
        {'D', 'A', 'U', IDS_CLIMB_RATE, IDS_FINAL_SPEED_CAS, IDS_USER_THRUST},
        {'T', 'P', 'C', IDS_ACCELERATE_PERCENT, IDS_FINAL_SPEED_CAS, 0},
        // Operations a step type is not flown in.
        {'V', 'L', ' ', IDS_OP_NOT_FOR_STEP, IDS_OP_NOT_FOR_STEP, IDS_OP_NOT_FOR_STEP},
        {'D', 'D', ' ', IDS_OP_NOT_FOR_STEP, IDS_OP_NOT_FOR_STEP, IDS_OP_NOT_FOR_STEP},
        {'A', 'T', 'T', IDS_OP_NOT_FOR_STEP, IDS_OP_NOT_FOR_STEP, IDS_OP_NOT_FOR_STEP},
        {'D', 'W', ' ', IDS_BAD_OPERATION, IDS_BAD_OPERATION, IDS_BAD_OPERATION},
        {'T', 'U', ' ', IDS_BAD_OPERATION, IDS_BAD_OPERATION, IDS_BAD_OPERATION},
        // The thrust type does not enter other step types.
        {'A', 'W', 'I', IDS_ALTITUDE_AFE, IDS_START_SPEED_CAS, IDS_TRACK_DISTANCE_1574},
        {'A', 'U', 'Z', IDS_ALTITUDE_AFE, IDS_START_SPEED_CAS, IDS_TRACK_DISTANCE_1574},
        {'V', 'V', ' ', IDS_ALTITUDE_AFE, IDS_SPEED_CAS, IDS_TRACK_DISTANCE_1574},
        {'A', 'B', 'L', IDS_TRACK_DISTANCE, IDS_START_SPEED_CAS, IDS_START_THRUST_STATIC},
        {'T', 'E', ' ', IDS_START_ALTITUDE_AFE, IDS_START_SPEED_CAS, IDS_DESCENT_ANGLE_DEG},
        {'V', 'F', ' ', IDS_START_ALTITUDE_AFE, IDS_START_SPEED_CAS, IDS_DESCENT_ANGLE_DEG},
        {'A', 'L', ' ', IDS_TOUCHDOWN_ROLL, 0, 0},
        {'F', 'M', ' ', IDS_FINAL_ALTITUDE_AFE, IDS_CLIMB_SPEED_CAS, IDS_CLIMB_ANGLE_DEG},
        {'F', 'S', ' ', 0, 0, 0},
        {'T', 'S', ' ', IDS_OP_NOT_FOR_STEP, IDS_OP_NOT_FOR_STEP, IDS_OP_NOT_FOR_STEP},
    };
    // Every case checks parameters 1 to 3 against p1 to p3.
    for (const Case& c : cases) {
        const unsigned want[] = {c.p1, c.p2, c.p3};
        for (int p = 1; p <= 3; ++p)
            EXPECT_EQ(GetStepParamCaption(p, Step(c.step), Op(c.op), Thr(c.thrust)), want[p - 1])
                << c.op << "/" << c.step << "/'" << c.thrust << "' parameter " << p;
    }
}

// The step index is checked first: index 14 is past the 14 codes and wins over a bad operation and
// thrust. Next comes the operation (5 is past "DATVF"), then the thrust (18 is past the 18 thrust
// codes). The parameter number is judged only for an allowed combination, so 0 and 4 give
// IDS_UNRECOVERABLE_ERROR there and the thrust message otherwise.
TEST(StepCaptions, BadIndicesAreReportedInTheirOrderAndABadParameterOnlyForAnAllowedStep) {
    EXPECT_EQ(GetStepParamCaption(1, 14, 9, 99), IDS_BAD_STEP_TYPE);
    EXPECT_EQ(GetStepParamCaption(1, -1, 0, 0), IDS_BAD_STEP_TYPE);
    EXPECT_EQ(GetStepParamCaption(1, Step('V'), 5, 99), IDS_BAD_OPERATION);
    EXPECT_EQ(GetStepParamCaption(1, Step('C'), Op('D'), 18), IDS_BAD_THRUST_SETTING);
    EXPECT_EQ(GetStepParamCaption(0, Step('C'), Op('D'), 18), IDS_BAD_THRUST_SETTING);
    EXPECT_EQ(GetStepParamCaption(4, Step('C'), Op('D'), Thr('T')), IDS_UNRECOVERABLE_ERROR);
    EXPECT_EQ(GetStepParamCaption(0, Step('V'), Op('A'), Thr(' ')), IDS_UNRECOVERABLE_ERROR);
}

// GetStepParamFormat(caption, p) gives the field format behind a caption. Caption 0 and message
// ids such as IDS_OP_NOT_FOR_STEP fall back to the format of the position. Position 1 is like a
// start altitude (7 wide, -9999 to 60000), position 2 like a speed (5 wide, 0 to 600) and position
// 3 like a track distance (9 wide, 0 to 9999999.9).
TEST(StepCaptions, FormatsFollowTheCaptionAndThePositionForNone) {
    struct Case {
        unsigned caption;
        int param, width, decimals;
        double min, max, def;
        bool units;
    } cases[] = {
        {IDS_START_ALTITUDE_AFE, 1, 7, 1, -9999.0, 60000.0, 0.0, true},   {IDS_CLIMB_RATE, 1, 6, 1, 0.0, 9000.0, 1000.0, true},
        {IDS_TRACK_DISTANCE, 1, 6, 1, -999.9, 9999.9, 0.0, true},     {IDS_TRACK_DISTANCE_1574, 3, 9, 1, 0.0, 9999999.9, 0.0, true},
        {IDS_CLIMB_SPEED_CAS, 2, 5, 1, 0.0, 600.0, 0.0, true},         {IDS_DESCENT_ANGLE_DEG, 3, 4, 1, 0.0, 90.0, 0.0, false},
        {IDS_TAKEOFF_THRUST, 3, 7, 1, 0.0, 99999.9, 0.0, false},      {IDS_ACCELERATE_PERCENT, 1, 5, 1, 0.0, 100.0, 0.0, false},
        {0, 1, 7, 1, -9999.0, 60000.0, 0.0, true},      {IDS_OP_NOT_FOR_STEP, 2, 5, 1, 0.0, 600.0, 0.0, true},
        {0, 3, 9, 1, 0.0, 9999999.9, 0.0, true},
    };
    for (const Case& c : cases) {
        const auto& f = GetStepParamFormat(c.caption, c.param);
        EXPECT_EQ(f.GetWidth(), c.width) << c.caption;
        EXPECT_EQ(f.GetDecimals(), c.decimals) << c.caption;
        EXPECT_DOUBLE_EQ(f.GetMin(), c.min) << c.caption;
        EXPECT_DOUBLE_EQ(f.GetMax(), c.max) << c.caption;
        EXPECT_DOUBLE_EQ(f.GetDefault(), c.def) << c.caption;
        // A unit that differs between the two systems marks a value converted to metric; angles,
        // percentages and the takeoff thrust keep one unit.
        EXPECT_EQ(f.GetUnit(false) != f.GetUnit(true), c.units) << c.caption;
    }
}

// NormalizeStepThrustText(text, type) trims and checks the text against the range of thrust type
// `type`, then rewrites it right-justified. Trailing zeros are dropped down to that type's
// decimals: type 0 keeps two ("   750.00"), types 1, 2 and 7 keep one.
TEST(StepThrustText, TrailingZerosGoDownToTheUnitsDecimalsAndTheUnitsRangeDecides) {
    struct Case {
        const char* text;
        int type;
        int result;
        const char* out;
    } cases[] = {
        {" 750.0 ", 0, 0, "   750.00"}, {"750.", 0, 0, "   750.00"}, {"0.5", 0, IDS_VALUE_BELOW_MINIMUM, nullptr},
        {"1000000", 0, IDS_VALUE_ABOVE_MAXIMUM, nullptr},  {"85.000", 1, 0, " 85.0"},   {"600.0", 1, IDS_VALUE_ABOVE_MAXIMUM, nullptr},
        {"0.04", 1, IDS_VALUE_BELOW_MINIMUM, nullptr},     {"", 1, IDS_VALUE_REQUIRED, nullptr},     {"abc", 2, IDS_VALUE_BAD_FORMAT, nullptr},
        {"750.00", 2, 0, "    750.0"},   {"12.5", 7, 0, "     12.5"},
    };
    // Only the texts that pass are compared after the call; a failing text's contents are not
    // checked.
    for (const Case& c : cases) {
        CString text = c.text;
        EXPECT_EQ(NormalizeStepThrustText(text, c.type), c.result) << '"' << c.text << "\" type " << c.type;
        if (c.out != nullptr) {
            EXPECT_EQ(text, c.out) << c.text;
        }
    }
}

// StepUsesThrustType(op, step) says whether a step chooses a thrust type: a takeoff on DEP, P on
// TGO, and B on F and A but not on DEP. StepHasFlaps is false only for the B, W and F steps.
TEST(StepThrustText, OnlyPoweredStepsChooseAThrustAndOnlyIdleAndDecelerationsFlyWithoutFlaps) {
    EXPECT_TRUE(StepUsesThrustType(Op('D'), Step('T')));
    EXPECT_TRUE(StepUsesThrustType(Op('T'), Step('P')));
    EXPECT_FALSE(StepUsesThrustType(Op('D'), Step('B')));
    EXPECT_TRUE(StepUsesThrustType(Op('F'), Step('B')));
    EXPECT_TRUE(StepUsesThrustType(Op('A'), Step('B')));
    EXPECT_FALSE(StepUsesThrustType(Op('A'), Step('W')));
    EXPECT_FALSE(StepUsesThrustType(Op('V'), Step('V')));
    for (char s : std::string("VDLBTCAMSUWEFP")) EXPECT_EQ(StepHasFlaps(Step(s)), s != 'B' && s != 'W' && s != 'F') << s;
}

// A user step of PISTN1's DEP profile USERDEP.
CTProcStep StepRow(char op, char step, char thrust, const char* p1, const char* p2, const char* p3, char npd = 'X',
                   std::uint8_t flags = kUser) {
    // A step numbered 3 with flaps T-05. The last argument of `row.params` becomes parameter 3,
    // and `npd` is the unit of the airplane's noise, 'X' by default.
    return Made<CTProcStep>(flags, [&](CTProcStep& row) {
        profiletest::SetProfileKeyParts(row, "PISTN1", op, "USERDEP", '1');
        row.stepNumber = "3";
        row.stepType = step;
        row.thrustType = thrust;
        row.flapId = "T-05";
        row.params = {p1, p2, p3};
        row.npdThrustType = npd;
    });
}

// A climb with thrust type C has captions for none of parameters 2 and 3, so their typed 250.0 and
// 17.0 are replaced by the position's default 0.0 at the position's width.
TEST(StepRows, ParametersWithoutCaptionTakeTheirPositionsDefaultAndThrustsTheirUnitsRange) {
    CTProcStep climb = StepRow('D', 'C', 'C', "3000.0", "250.0", "17.0");
    int field = 0;
    EXPECT_EQ(climb.Validate(false, &field), 0);
    EXPECT_EQ(climb.params[1], "  0.0");
    EXPECT_EQ(climb.params[2], "      0.0");

    // With the user thrust type U, parameter 3 is checked in the range of the npd unit. 'L'
    // accepts 750 and refuses 0.5 as below its minimum, 'P' refuses 600 as above its maximum, and
    // 'X' accepts 0.5. The stored text is 9 wide with one decimal.
    struct Case {
        char npd;
        const char* typed;
        int result;
        const char* stored;
    } thrusts[] = {{'L', "750", 0, "    750.0"},
                   {'P', "600.0", IDS_VALUE_ABOVE_MAXIMUM, nullptr},
                   {'L', "0.5", IDS_VALUE_BELOW_MINIMUM, nullptr},
                   {'P', "85", 0, "     85.0"},
                   {'X', "0.5", 0, "      0.5"}};
    for (const Case& c : thrusts) {
        CTProcStep user = StepRow('D', 'C', 'U', "3000.0", "0.0", c.typed, c.npd);
        field = 0;
        EXPECT_EQ(user.Validate(false, &field), c.result) << c.typed << " " << c.npd;
        if (c.stored != nullptr) {
            EXPECT_EQ(user.params[2], c.stored) << c.typed;
        }
        // A refused thrust is reported at field 11, parameter 3's field; parameters 1 to 3 are
        // fields 9 to 11.
        if (c.result != 0) {
            EXPECT_EQ(field, 11) << c.typed;
        }
    }

    // A combination that is not allowed leaves its parameters unchecked.
    CTProcStep odd = StepRow('D', 'T', 'R', "abc", "", "x");
    EXPECT_EQ(odd.Validate(false, &field), 0);
    EXPECT_EQ(odd.params[0], "    abc");
}

// With key checks (true) a bad operation is field 2, a bad step type field 6 and a bad thrust type
// field 8. Without them the step number, field 5, must be at least 1 and fit two characters.
TEST(StepRows, KeyChecksFieldsInOrderAndReservedIdentifiersOfUserRowsAreRenamed) {
    struct Case {
        bool bKey;
        char op, step, thrust;
        const char* number;
        int result, field;
    } cases[] = {
        {true, 'X', 'C', 'C', "3", IDS_BAD_OPERATION, 2},  {true, 'D', 'X', 'C', "3", IDS_BAD_STEP_TYPE, 6},
        {true, 'D', 'C', 'Z', "3", IDS_BAD_THRUST_SETTING, 8},  {false, 'D', 'C', 'C', "0", IDS_VALUE_BELOW_MINIMUM, 5},
        {false, 'D', 'C', 'C', "100", IDS_VALUE_TOO_LONG, 5},
    };
    for (const Case& c : cases) {
        CTProcStep row = StepRow(c.op, c.step, c.thrust, "3000.0", "0.0", "0.0");
        row.stepNumber = c.number;
        int field = 0;
        EXPECT_EQ(row.Validate(c.bKey, &field), c.result) << c.op << c.step << c.thrust << c.number;
        EXPECT_EQ(field, c.field) << c.op << c.step << c.thrust << c.number;
    }
    // A climb's final altitude of 99999 is above the 60000 maximum of parameter 1 (field 9).
    CTProcStep bad = StepRow('D', 'C', 'C', "99999.0", "0.0", "0.0");
    int field = 0;
    EXPECT_EQ(bad.Validate(false, &field), IDS_VALUE_ABOVE_MAXIMUM);
    EXPECT_EQ(field, 9);

    // A user row's typed "noisemap", upper-cased by Normalize, is stored as NOISEMA*. A row
    // without the user flag keeps STANDARD.
    CTProcStep reserved = StepRow('D', 'C', 'C', "3000.0", "0.0", "0.0");
    reserved.profileId = "noisemap";
    reserved.Normalize(true);
    EXPECT_EQ(reserved.Validate(false, &field), 0);
    EXPECT_EQ(reserved.profileId, "NOISEMA*");
    EXPECT_TRUE(reserved.WasRenamed());
    CTProcStep standard = StepRow('D', 'C', 'C', "3000.0", "0.0", "0.0", 'X', 0);
    standard.profileId = "STANDARD";
    EXPECT_EQ(standard.Validate(false, &field), 0);
    EXPECT_EQ(standard.profileId, "STANDARD");
}

// The step number is right-justified to two characters, so step 1's key ends " 1" and sorts before
// "10". SetKey splits a key back into the profile key and the number, and refuses the unknown
// operation X.
TEST(StepRows, KeysSortByRightJustifiedNumberAndSplitBack) {
    CTProcStep one = StepRow('D', 'C', 'C', "0", "0", "0");
    one.stepNumber = "1";
    one.Normalize(false);
    CTProcStep ten = one;
    ten.stepNumber = "10";
    const CString a = KeyOf(one), b = KeyOf(ten);
    EXPECT_EQ(a, "PISTN1      DUSERDEP 1 1");
    EXPECT_LT(a, b);
    CTProcStep back(kUser, false);
    EXPECT_TRUE(back.SetKey(b, false));
    EXPECT_EQ(back.ProfileKey(), "PISTN1      DUSERDEP 1");
    EXPECT_EQ(back.stepNumber, "10");
    EXPECT_FALSE(back.SetKey("PISTN1      XUSERDEP 110", false));

    EXPECT_EQ(ComboTextOf(one, kProfileCombo), "DEP-USERDEP 1");
    CTProcStep fromCombo(kUser, false);
    // The combo text's last character, 2, becomes the stage.
    fromCombo.SetKeyFromComboText("APP-STANDARD2", kProfileCombo);
    profiletest::ExpectProfileKeyParts(fromCombo, 'A', "STANDARD", '2');
}

TEST(StepRows, MetricRowsConvertLengthsAndSpeedsButNotAnglesOrThrusts) {
    CTProcStep descend = StepRow('A', 'D', ' ', "3000.0", "160.0", "3.0");
    CProcStep typed(kUser);
    typed.SetFromText(&descend);
    typed.SetUnits(1);
    EXPECT_NEAR(typed.params[0], 914.4, 0.01);
    EXPECT_NEAR(typed.params[1], 296.32, 0.01);
    EXPECT_FLOAT_EQ(typed.params[2], 3.0f);
    CTProcStep shown(kMetric, false);
    shown.SetFromRecord(&typed);
    EXPECT_EQ(shown.params[0], "  914.4");
    EXPECT_EQ(shown.params[2], "      3.0");

    CTProcStep climb = StepRow('D', 'C', 'U', "3000.0", "0.0", "750.0");
    CProcStep user(kUser);
    user.SetFromText(&climb);
    user.SetUnits(1);
    EXPECT_FLOAT_EQ(user.params[2], 750.0f);
    EXPECT_FLOAT_EQ(user.params[1], 0.0f);
    EXPECT_EQ(climb.GetRangeText(9), "-9999.0  and  60000.0");
    EXPECT_EQ(climb.GetRangeText(10), "");
}

}  // namespace
