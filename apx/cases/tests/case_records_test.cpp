// The case, scenario, scenario-parameter and metric records: their defaults, checks,
// normalisation and range texts, and the template tables they are read from.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "apx/app/study/study_doc.h"
#include "apx/cases/case_records.h"
#include "apx/cases/scenario_records.h"
#include "apx/cases/study_metric.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/res/ids.h"
#include "cases_test_support.h"

namespace casestest {
namespace {

namespace fs = std::filesystem;
using apx::cases::CScenario;
using apx::cases::CTCase;
using apx::cases::CTScenario;
using apx::cases::CTScenarioParam;
using apx::cases::CTStudyMetric;
using apx::core::kRecordUserData;

using CaseRecords = DemoStudyTest;

// Each system template's dBase header stores its header length at bytes 8-9 and its record length
// at bytes 10-11, low byte first. The test reads both from the shipped file and compares them with
// the layout given here, so a template whose fields were added or resized fails here first.
TEST(CaseTemplates, HaveTheLayoutsOfTheirTables) {
    const struct {
        const char* file;
        std::uint16_t header, record;
    } tables[] = {{"scenario.dbf", 1345, 227}, {"case.dbf", 289, 157}, {"scen_par.dbf", 161, 57}, {"metric.dbf", 257, 32}};
    for (const auto& t : tables) {
        const auto bytes = apx::core::testing::ReadFile(fs::path(APX_BIN_DIR) / "sys_dbf" / t.file);
        // Fewer than 12 bytes cannot hold both length fields, so the file is refused before bytes
        // 8 to 11 are indexed.
        ASSERT_GE(bytes.size(), 12u) << t.file;
        EXPECT_EQ(bytes[8] | (bytes[9] << 8), t.header) << t.file;
        EXPECT_EQ(bytes[10] | (bytes[11] << 8), t.record) << t.file;
    }
}

// One new record per row, changed by the row and checked.
TEST_F(CaseRecords, ChecksFieldByFieldWithTheirMessagesAndFields) {
    ASSERT_TRUE(StartOnDemo());
    // The elevation is set before any record is built, because a new record's default temperature
    // is derived from it. The expected 55.4 and the metric 8.5 below both depend on the 1000 set
    // here.
    app_.App().GetOpenStudy()->GetHeader().elevation = 1000.0f;
    CTCase fresh(kRecordUserData, true);
    EXPECT_EQ(fresh.temperature, " 55.4");  // 59.0 - 3.566
    EXPECT_EQ(fresh.pressure, " 29.92");
    // The creation stamp is filled in on construction; only its width is pinned, since its text
    // depends on the clock.
    EXPECT_EQ(fresh.created.GetLength(), 15);

    // Each row gives a change, the message id Validate must return (0 for none), the field index
    // it must report, and the pressure text afterwards. The pressure shows normalisation: 33.004
    // passes and is rewritten as " 33.00", while the refused 33.006 is left as typed.
    const struct {
        const char* what;
        void (*change)(CTCase&);
        int message, field;
        const char* pressure;
    } cases[] = {
        {"in range", [](CTCase&) {}, 0, 0, " 29.92"},
        {"half a unit above", [](CTCase& c) { c.pressure = "33.004"; }, 0, 0, " 33.00"},
        {"above", [](CTCase& c) { c.pressure = "33.006"; }, IDS_VALUE_ABOVE_MAXIMUM, 5, "33.006"},
        {"humidity too long", [](CTCase& c) { c.humidity = "100.04"; }, IDS_VALUE_TOO_LONG, 7, " 29.92"},
        {"key not a file name", [](CTCase& c) { c.SetKey("A;B", false), c.NormalizeKey(); }, IDS_VALUE_INVALID, 1, " 29.92"},
        {"key a parent folder", [](CTCase& c) { c.SetKey("..", false), c.NormalizeKey(); }, IDS_VALUE_INVALID, 1, " 29.92"},
        {"temperature below", [](CTCase& c) { c.temperature = "-30.1"; }, IDS_VALUE_BELOW_MINIMUM, 4, " 29.92"},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh record, so no change carries over into the next row.
        CTCase record(kRecordUserData, true);
        c.change(record);
        // The field starts at -1, so the rows expecting 0 prove that Validate writes 0 on success
        // as well.
        int field = -1;
        EXPECT_EQ(record.Validate(false, &field), c.message) << c.what;
        EXPECT_EQ(field, c.field) << c.what;
        EXPECT_EQ(record.pressure, c.pressure) << c.what;
    }

    // A metric record converts the defaults: 1000 m is 3280.8 ft.
    CTCase metric(kRecordUserData | apx::core::kRecordMetric, true);
    EXPECT_EQ(metric.temperature, "  8.5");  // (59 - 11.700 - 32) x 5/9
    EXPECT_EQ(metric.pressure, "759.97");    // 29.92 x 25.4
    // Field 5 is pressure. Its range is shown in millimetres in a metric record: 685.80 / 25.4 =
    // 27 and 838.20 / 25.4 = 33, the same 33 that refuses 33.006 above.
    EXPECT_EQ(metric.GetRangeText(5), "685.80  and  838.20");
}

TEST_F(CaseRecords, MetricsCheckTypeFamilyMultipliersAndTimeConstant) {
    ASSERT_TRUE(StartOnDemo());
    CTStudyMetric fresh(kRecordUserData, true);
    // The text record defaults the night multiplier to 10.00, while a CStudyMetric built directly
    // holds 1.0; both defaults are pinned.
    EXPECT_EQ(fresh.dayMultiplier, "  1.00");
    EXPECT_EQ(fresh.nightMultiplier, " 10.00");
    apx::cases::CStudyMetric twin(kRecordUserData);
    EXPECT_FLOAT_EQ(twin.nightMultiplier, 1.0f);

    // Rows set the type and family codes and the time-constant text, and choose the full or the
    // short check. The 'M' and 'T' rows pass with an unreadable or over-long time constant and
    // come back as " 0.00". With both codes unknown the reported field is 3; with only the type
    // unknown it is 2.
    const struct {
        const char* what;
        char type, family;
        const char* timeConstant;
        bool full;
        int message, field;
        const char* after;
    } cases[] = {
        {"exposure above", 'E', 'A', "100.5", false, IDS_VALUE_ABOVE_MAXIMUM, 7, "100.5"},
        {"max level not a number", 'M', 'A', "abc", false, 0, 0, " 0.00"},
        {"time above too long", 'T', 'C', "123456", true, 0, 0, " 0.00"},
        {"type and family unknown", 'X', 'Z', "0.00", true, IDS_VALUE_INVALID_TYPE, 3, "0.00"},
        {"type unknown", 'X', 'A', "0.00", true, IDS_VALUE_INVALID_TYPE, 2, "0.00"},
    };
    for (const auto& c : cases) {
        CTStudyMetric m(kRecordUserData, true);
        m.type = c.type;
        m.family = c.family;
        m.timeConstant = c.timeConstant;
        // Every row gets the same name, so only the fields varied by the row differ between rows.
        m.SetName("ABC   ");
        int field = -1;
        EXPECT_EQ(m.Validate(c.full, &field), c.message) << c.what;
        EXPECT_EQ(field, c.field) << c.what;
        EXPECT_EQ(m.timeConstant, c.after) << c.what;
    }
    EXPECT_EQ(fresh.GetRangeText(6), "  0.00  and  999.99");
    EXPECT_EQ(fresh.GetRangeText(7), " 0.00  and  99.99");
    // A field without a numeric range, such as field 2, gives an empty range text.
    EXPECT_EQ(fresh.GetRangeText(2), "");
}

// Formats the time through the program's own date formatter, so test dates have the exact text the
// records store.
CString DateText(std::time_t t) {
    CString out;
    apx::core::FormatDateTime(out, &t);
    return out;
}

TEST_F(CaseRecords, AScenarioKeepsItsRunDateOnlyWhenTheRunLiesInThePast) {
    ASSERT_TRUE(StartOnDemo());
    CScenario stored(kRecordUserData);
    stored.SetKeyText("SCEN1");
    stored.duration = " 001:02:05";
    const std::time_t now = std::time(nullptr);
    // A run date three days ahead is not kept: SetFromRecord blanks the last-run text (15 blanks)
    // and the duration (10 blanks) together.
    stored.lastRun = DateText(now + 3 * 86400);
    CTScenario ahead(kRecordUserData, false);
    ahead.SetFromRecord(&stored);
    EXPECT_EQ(ahead.texts[apx::cases::kScenLastRun], CString(' ', 15));
    EXPECT_EQ(ahead.texts[apx::cases::kScenDuration], CString(' ', 10));

    // A run a day ago is in the past, so both texts are copied unchanged.
    stored.lastRun = DateText(now - 86400);
    CTScenario ran(kRecordUserData, false);
    ran.SetFromRecord(&stored);
    EXPECT_EQ(ran.texts[apx::cases::kScenLastRun], stored.lastRun);
    EXPECT_EQ(ran.texts[apx::cases::kScenDuration], " 001:02:05");
    // A day that does not exist in the month is reported as a format error.
    EXPECT_EQ(apx::cases::ValidatePastDateTime("31-Feb-24 10:00"), IDS_VALUE_BAD_FORMAT);

    // Indices 16 and -1 both read as 0, while index 15 reads what was stored there.
    EXPECT_EQ(stored.GetMetricFlag(16), 0);
    EXPECT_EQ(stored.GetMetricFlag(-1), 0);
    stored.metrics[15] = 1;
    EXPECT_EQ(stored.GetMetricFlag(15), 1);
}

TEST_F(CaseRecords, ScenarioRowsArePaddedCheckedAndGiveEnglishRanges) {
    ASSERT_TRUE(StartOnDemo());
    CTScenario s(kRecordUserData | apx::core::kRecordMetric, true);
    EXPECT_EQ(s.codes[apx::cases::kScenContour], 'B');
    // The metric code is padded to six characters, and the spacing default 304.8 is 1000 ft x
    // 0.3048.
    EXPECT_EQ(s.texts[apx::cases::kScenMetric], "DNL   ");
    EXPECT_EQ(s.texts[apx::cases::kScenSpacing], "  304.8");  // 1000 ft in metres
    EXPECT_EQ(s.GetRangeText(41), "    1.0  and  10000.0");

    // A duration read short is padded to its width and passes the full check.
    s.SetKey("SNEW", false);
    s.texts[apx::cases::kScenDuration] = "001:02:05";
    // Normalize(true) pads the short duration to its width, after SetKey gave the record a key.
    // Only then does the full check below return 0.
    s.Normalize(true);
    int field = -1;
    EXPECT_EQ(s.Validate(true, &field), 0);
    // After the full check passes, the scenario's folder exists under the study.
    EXPECT_TRUE(fs::is_directory(Study() / "SNEW"));

    s.codes[apx::cases::kScenTerrain] = 'K';
    // Terrain code 'K' is refused as an invalid type and reported as field 19.
    EXPECT_EQ(s.Validate(true, &field), IDS_VALUE_INVALID_TYPE);
    EXPECT_EQ(field, 19);
    s.codes[apx::cases::kScenTerrain] = 'j';
    s.texts[apx::cases::kScenMetric] = "xyz";
    // Normalize(false) upper-cases the lowercase code 'j' and the metric text, and pads the metric
    // to six characters.
    s.Normalize(false);
    EXPECT_EQ(s.codes[apx::cases::kScenTerrain], 'J');
    EXPECT_EQ(s.texts[apx::cases::kScenMetric], "XYZ   ");
    s.texts[apx::cases::kScenRefinement] = "15";
    // A refinement of 15 is above the maximum, reported as field 13 by the short check.
    EXPECT_EQ(s.Validate(false, &field), IDS_VALUE_ABOVE_MAXIMUM);
    EXPECT_EQ(field, 13);

    CTScenarioParam p(kRecordUserData, true);
    EXPECT_EQ(p.percentage, "  1.0000");
    EXPECT_EQ(p.total, "100.0000");
    p.SetKey("CASE1", false);
    p.Normalize(true);
    p.scale = "0.00001";
    // A scale of 0.00001 is below the minimum and is reported as field 3.
    EXPECT_EQ(p.Validate(true, &field), IDS_VALUE_BELOW_MINIMUM);
    EXPECT_EQ(field, 3);
}

}  // namespace
}  // namespace casestest
