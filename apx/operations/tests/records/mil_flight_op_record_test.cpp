// The military flight operation rows: their defaults, the civil operation list as the only
// one they know, and the bare identifiers of their aircraft pick-list texts.
#include "apx/operations/mil_flight_op_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/table_byte_stream.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/operations/tests/ops_test_rows.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"

namespace {

using apx::operations::CTMilFlightOp;

// Row fills only what the cases vary (operation code, runway, profile, stage) and fixes the rest:
// aircraft MILJET1, track DW, one daytime operation and none in the evening or at night.
CTMilFlightOp Row(char code, const char* runway, const char* profile = "NOISEMAP", char stage = '1') {
    return opstest::MakeRow<CTMilFlightOp>(
        "MILJET1", code, runway, "DW", profile,
        {.stage = stage, .day = "1", .evening = "0", .night = "0"});
}

TEST(MilFlightOpRow, ANewRowHasTheMilitaryDefaults) {
    CTMilFlightOp row(apx::core::kRecordUserData, true);
    // A row made with the second argument true comes out with placeholder parts, each padded to
    // its field width: aircraft 12, operation 1, profile 8, stage 1, runway 8, track 8.
    opstest::ExpectParts(row, {"XX          ", 'D', "NOISEMAP", '1', "00X     ", "XXXXXXXX"});
    for (const CString* count : {&row.day, &row.evening, &row.night}) EXPECT_STREQ(*count, "   0.000000");
    CString key;
    row.GetKey(key);
    // The key is those six parts joined with no separator, 12+1+8+1+8+8 = 38 characters; the day,
    // evening and night counts are not part of it.
    EXPECT_STREQ(key, "XX          DNOISEMAP100X     XXXXXXXX");
}

TEST(MilFlightOpRow, OnlyTheCivilOperationsAreKnown) {
    CTMilFlightOp split(apx::core::kRecordUserData, false);
    // SetKey splits a 38-character key at the same widths, so "27      " becomes the runway and
    // "DW      " the track.
    EXPECT_TRUE(split.SetKey("MILJET1     DNOISEMAP127      DW      ", true));
    opstest::ExpectParts(split, {"MILJET1", 'D', "NOISEMAP", '1', "27", "DW"});
    // Taxi is a helicopter operation: no military row splits with it.
    EXPECT_FALSE(split.SetKey("MILJET1     XNOISEMAP127      DW      ", true));

    // Each case names the message id and the field Validate reports, with 0 and 0 meaning the row
    // passes. The runway "OVF" goes only with operation V, and V only with "OVF". A mismatch of
    // either kind is reported on field 2, the operation; an unprintable stage is reported on field
    // 4.
    const opstest::CheckCase<CTMilFlightOp> cases[] = {
        {"departure", Row('D', "27"), 0, 0},
        {"helicopter taxi", Row('X', "27"), IDS_VALUE_INVALID_TYPE, 2},
        {"overflight on a runway end", Row('V', "27"), IDS_VALUE_INVALID, 2},
        {"departure on the overflight runway", Row('D', "OVF"), IDS_VALUE_INVALID, 2},
        {"overflight on the overflight runway", Row('V', "OVF"), 0, 0},
        {"unprintable stage", Row('D', "27", "NOISEMAP", '\x01'), IDS_VALUE_INVALID, 4},
    };
    // ExpectChecks runs Validate on every case and compares both the id and the reported field.
    opstest::ExpectChecks(cases);
    // A night count of 10000 fails on field 9, the NIGHT column, the ninth in the table layout
    // used further down.
    CTMilFlightOp tooMany = Row('D', "27");
    tooMany.night = "10000";
    int field = 0;
    EXPECT_NE(tooMany.Validate(false, &field), 0);
    EXPECT_EQ(field, 9);
}

TEST(MilFlightOpRow, PickListTextsAreBareIdentifiers) {
    const CTMilFlightOp row = Row('A', "27");
    CString text;
    // List 651 gives the aircraft padded to 12 characters.
    row.GetComboText(text, 651);
    EXPECT_STREQ(text, "MILJET1     ") << "no (s) mark";
    // List 485 gives the operation's name, "APP" for code A.
    row.GetComboText(text, 485);
    EXPECT_STREQ(text, "APP");
    // List 400 joins the operation name, profile and stage, then a dash and the track, which stays
    // padded to 8.
    row.GetComboText(text, 400);
    EXPECT_STREQ(text, "APP-NOISEMAP1-DW      ");
    CTMilFlightOp taxi = Row('X', "27");
    // For X, which has no civil operation, the text comes back empty.
    taxi.GetComboText(text, 485);
    EXPECT_STREQ(text, "") << "taxi is no civil operation";

    // Exactly 12 characters are taken whole; list 651 cuts a longer text to 12.
    CTMilFlightOp picked(apx::core::kRecordUserData, false);
    picked.SetKeyFromComboText("ABCDEFGHIJKL", 651);
    EXPECT_STREQ(picked.Aircraft(), "ABCDEFGHIJKL");
    picked.SetKeyFromComboText("ABCDEFGHIJKL (s)", 651);
    EXPECT_STREQ(picked.Aircraft(), "ABCDEFGHIJKL");
    // The same text through list 484 leaves the aircraft empty, even though the row still held
    // "ABCDEFGHIJKL".
    picked.SetKeyFromComboText("ABCDEFGHIJKL (s)", 484);
    EXPECT_STREQ(picked.Aircraft(), "");
    // Through list 673, the first eight characters, "*" included, become the profile and the ninth
    // becomes the stage.
    picked.SetKeyFromComboText("NOISEMA*2", 673);
    EXPECT_STREQ(picked.profile, "NOISEMA*");
    EXPECT_EQ(picked.stage, '2');
}

TEST(MilFlightOpRow, AStoredRowIsReadWithItsAircraftAsItStands) {
    namespace fs = std::filesystem;
    using apx::core::testing::FieldSpec;
    const fs::path table =
        apx::testing::freshTestDir("operation_records", "") / "mil_flight_op.dbf";
    // The widths add up to 12+1+8+1+8+8+3·11 = 71. The record below adds one leading flag
    // character, making 72.
    const std::vector<FieldSpec> fields = {{"ACFT", 'C', 12},   {"OP", 'C', 1},          {"PROFILE", 'C', 8},
                                           {"STAGE", 'C', 1},   {"RWY", 'C', 8},         {"TRACK", 'C', 8},
                                           {"DAY", 'N', 11, 6}, {"EVENING", 'N', 11, 6}, {"NIGHT", 'N', 11, 6}};
    // "A300  " is an airplane of an older civil layout: the military table keeps it.
    const std::string stored = " A300        dnoisemap127      dw         2.500000   0.000000   1.000000";
    apx::core::testing::WriteFile(table, apx::core::testing::MakeTable({fields, {stored}}));
    std::FILE* file = std::fopen(table.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    apx::core::FileByteStream bytes(file);
    apx::core::DbfStream stream(&bytes, "Military flights");
    // ReadHeader returns the number of fields, 9 here.
    ASSERT_EQ(stream.ReadHeader(), 9);
    CTMilFlightOp row(apx::core::kRecordUserData, false);
    ASSERT_TRUE(row.Read(&stream, 0));
    // The file is closed and removed before the row is checked, so the checks below test only what
    // Read copied into the row.
    std::fclose(file);
    fs::remove(table);
    CString key;
    row.GetKey(key);
    EXPECT_STREQ(key, "A300        DNOISEMAP127      DW      ");
    // The numeric counts keep the table's 11-character text, leading spaces included.
    EXPECT_STREQ(row.day, "   2.500000");
    EXPECT_STREQ(row.night, "   1.000000");
}

}  // namespace
