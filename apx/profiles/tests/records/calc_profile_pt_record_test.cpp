// The rows of the calculated profile points: which check a row read from the file fails
// (the key checks report the last failing field), the partial keys that select one
// profile's points, and the typed row's operational mode.
#include "apx/profiles/calc_profile_pt_record.h"

#include <gtest/gtest.h>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/profiles/tests/records/point_test_support.h"
#include "apx/res/ids.h"

namespace {

using namespace apx::core::testing::records;
using apx::profiles::CCalcProfilePt;
using apx::profiles::CTCalcProfilePt;

// A valid row: case CASE1, JETLG1 departure profile STANDARD of stage 1 off runway 27, point 4.
// Each case below starts from a fresh copy of it.
CTCalcProfilePt Row() {
    return Made<CTCalcProfilePt>(0, [](CTCalcProfilePt& row) {
        row.caseName = "CASE1";
        profiletest::SetProfileKeyParts(row, "JETLG1", 'D', "STANDARD", '1');
        row.runway = "27";
        row.pointNumber = "4";
        profiletest::SetPointTexts(row, "1200.0", "350.0", "160.0", "18000.00", 'D');
    });
}

// Validate(true, &field) returns a message id and sets `field` to the failing field's number. An
// id of -1 accepts any non-zero message (a range check), and a sound row must leave `field` at 0.
TEST(CalcProfilePtRow, ChecksReportTheFieldTheFileGotWrong) {
    struct Case {
        const char* what;
        void (*spoil)(CTCalcProfilePt&);
        int id;
        int field;
    } cases[] = {
        {"sound", [](CTCalcProfilePt&) {}, 0, 0},
        {"helicopter operation", [](CTCalcProfilePt& r) { r.opCode = 'X'; }, 0, 0},
        {"operation", [](CTCalcProfilePt& r) { r.opCode = 'Q'; }, IDS_BAD_OPERATION, 3},
        {"case length", [](CTCalcProfilePt& r) { r.caseName = "CASE1"; }, IDS_LENGTH_INCORRECT, 1},
        // Both wrong: the later check (the airplane) is reported.
        {"case and airplane", [](CTCalcProfilePt& r) { r.caseName = "C"; r.SetAircraft("J"); }, IDS_LENGTH_INCORRECT, 2},
        {"profile", [](CTCalcProfilePt& r) { r.profileId = "STD"; }, IDS_LENGTH_INCORRECT, 5},
        {"runway", [](CTCalcProfilePt& r) { r.runway = "27"; }, IDS_LENGTH_INCORRECT, 4},
        {"stage", [](CTCalcProfilePt& r) { r.stage = '*'; }, IDS_VALUE_INVALID, 6},
        {"altitude", [](CTCalcProfilePt& r) { r.altitude = "70000.0"; }, -1, 9},
        {"six-character text", [](CTCalcProfilePt& r) { r.text = "12.5"; }, IDS_LENGTH_INCORRECT, 13},
    };
    // Each case spoils a fresh Row(), so no case's change carries into the next.
    for (const Case& c : cases) {
        CTCalcProfilePt row = Row();
        c.spoil(row);
        int field = 0;
        const int id = row.Validate(true, &field);
        if (c.id < 0)
            EXPECT_NE(id, 0) << c.what;
        else
            EXPECT_EQ(id, c.id) << c.what;
        // The field number is checked even for the range cases, while a row that passes must leave
        // `field` untouched.
        EXPECT_EQ(field, c.id == 0 ? 0 : c.field) << c.what;
    }
}

// The full key ends in the point number, right-justified to three characters ("  4"). The profile
// pattern shares every character before them and puts the key wildcard in their place, so it
// matches every point of that profile.
TEST(CalcProfilePtRow, TheProfilePatternSelectsEveryPointOfOneProfile) {
    const CString full = IndexKeyOf(Row());
    ASSERT_EQ(full.GetLength(), apx::profiles::kCalcKeyWidth);
    EXPECT_EQ(full.Right(3), "  4");

    const CString pattern =
        IndexKeyOf(CTCalcProfilePt::ProfilePattern("CASE1", "JETLG1", 'D', "27", "STANDARD", '1'));
    ASSERT_EQ(pattern.GetLength(), apx::profiles::kCalcKeyWidth);
    // The first 70 characters are the case, airplane, operation, runway, profile and stage that
    // the pattern fixes.
    EXPECT_EQ(pattern.Left(70), full.Left(70));
    EXPECT_EQ(pattern.Right(3), CString(apx::core::kKeyWildcard, 3));

    // A key read back splits into the same parts.
    CTCalcProfilePt copy(0, false);
    // SetKey(key, false) splits the key back into padded parts: the runway is left-justified to 8
    // characters and the point number right-justified to 3.
    EXPECT_TRUE(copy.SetKey(KeyOf(Row()), false));
    EXPECT_EQ(copy.runway, "27      ");
    EXPECT_EQ(copy.pointNumber, "  4");
}

// The stored row maps the mode letter to an index: A gives 0, D and G give 1, and X gives 2. Its
// text is padded to six characters and its thrust text is read as a float.
TEST(CalcProfilePtRow, TheTypedRowMapsTheModeAndKeepsTheText) {
    for (const auto& [code, index] : std::vector<std::pair<char, int>>{{'A', 0}, {'D', 1}, {'X', 2}, {'G', 1}}) {
        CTCalcProfilePt row = Row();
        row.opMode = code;
        row.text = "12.5";
        row.Normalize(true);
        CCalcProfilePt stored(0);
        stored.SetFromText(&row);
        EXPECT_EQ(stored.opMode, index) << code;
        EXPECT_STREQ(stored.text, "12.5  ");
        EXPECT_FLOAT_EQ(stored.thrust, 18000.0f);
    }
}

}  // namespace
