// The output record's own checks: identifiers that can name a folder, padded widths, and
// contour levels that describe at least one contour.
#include <gtest/gtest.h>

#include "apx/output/output_records.h"
#include "apx/res/ids.h"

namespace {

using apx::output::CTOutputSetup;

// Builds a record with its defaults, then overwrites the key and the three level texts.
// Normalize(true) runs last so that Validate sees padded texts, the same form the defaults take in
// the second test.
CTOutputSetup Output(const char* key, const char* low, const char* high, const char* step) {
    CTOutputSetup record(apx::core::kRecordUserData, true);
    record.SetKey(key, false);
    record.lowLevel = low;
    record.highLevel = high;
    record.step = step;
    record.Normalize(true);
    return record;
}

// Each case pairs a key and three level texts with the message Validate must return, 0 meaning
// accepted, and the field it must report. Field 9 is the low level and field 11 the step. A step
// of 10.1 is wider than the 10 between 50 and 60, and it is reported as above the maximum.
TEST(OutputRecord, ChecksTheIdentifierAndTheLevels) {
    struct Case {
        const char* key;
        const char* low;
        const char* high;
        const char* step;
        // A message id, or 0 when the record passes; field is compared only when message is not 0.
        int message;
        int field;
    } cases[] = {
        {"NORTH", "50.0", "60.0", "10.0", 0, 0},
        {"A*B", "55.0", "85.0", "5.0", IDS_VALUE_INVALID, 1},
        {"..", "55.0", "85.0", "5.0", IDS_VALUE_INVALID, 1},
        {"A/B", "55.0", "85.0", "5.0", IDS_VALUE_INVALID, 1},
        {"NORTH", "55.0", "55.0", "5.0", IDS_MIN_ABOVE_MAX, 9},
        {"NORTH", "50.0", "60.0", "10.1", IDS_VALUE_ABOVE_MAXIMUM, 11},
        {"NORTH", "50.0", "60.0", "0", IDS_VALUE_BELOW_MINIMUM, 11},
        {"NORTH", "50.0", "60.0", "x", IDS_VALUE_BAD_FORMAT, 11},
        {"NORTH", "-1000", "60.0", "1.0", IDS_VALUE_BELOW_MINIMUM, 9},
    };
    for (const Case& c : cases) {
        CTOutputSetup record = Output(c.key, c.low, c.high, c.step);
        int field = 0;
        // The streamed inputs name the failing case, since every case runs through the same
        // assertion.
        EXPECT_EQ(record.Validate(false, &field), c.message) << c.key << " " << c.low << " " << c.high << " " << c.step;
        if (c.message != 0) {
            EXPECT_EQ(field, c.field) << c.key << " " << c.step;
        }
    }
}

TEST(OutputRecord, NewRowsTakeTheDefaultsAndReadRowsArePadded) {
    CTOutputSetup record(apx::core::kRecordUserData, true);
    EXPECT_EQ(record.metric, "DNL   ");
    EXPECT_EQ(record.type, 'S');
    // Each scenario slot is 40 characters wide, so "-NONE-" is followed by 34 blanks.
    EXPECT_EQ(record.scenarios[4], "-NONE-" + CString(' ', 34));
    EXPECT_EQ(record.lowLevel, "  55.0");
    EXPECT_EQ(record.highLevel, "  85.0");
    EXPECT_EQ(record.step, "   5.0");

    // Normalize upper-cases the metric and pads it to 6 characters: "lamax" becomes "LAMAX ".
    record.metric = "lamax";
    record.scenarios[0] = "SCEN1";
    record.Normalize(true);
    EXPECT_EQ(record.metric, "LAMAX ");
    int field = 0;
    record.SetKey("NORTH", false);
    record.Normalize(true);
    EXPECT_EQ(record.Validate(false, &field), 0);
    // GetRangeText gives the allowed range of one field. For field 11, the step, that is 0.1 to
    // 1440.0. Field 2 has no range, so its text is empty.
    EXPECT_EQ(record.GetRangeText(11), "   0.1  and  1440.0");
    EXPECT_EQ(record.GetRangeText(2), "");
}

}  // namespace
