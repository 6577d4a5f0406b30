// The calculated operations: rows as flight writes them, keyed, checked and shown by the
// read-only documents of a case's and a scenario's tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/operations/calc_op_record.h"
#include "apx/operations/calc_ops_docs.h"
#include "apx/operations/tests/ops_study.h"
#include "apx/operations/tests/ops_test_rows.h"
#include "apx/res/ids.h"
#include "engines/common/start_token.h"
#include "platform/base/process.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::operations::CCalcOp;
using apx::operations::CTCalcOp;
// The key wildcard: blank key fields read back as runs of it, and a row built from it alone is a
// pattern whose unset fields all hold it.
constexpr char kAny = apx::core::kKeyWildcard;

// Returns what GetKey writes into its out-parameter, so an expectation can compare it in one
// expression; IndexKeyOf does the same for GetIndexKey.
CString KeyOf(const CTCalcOp& row) {
    CString key;
    row.GetKey(key);
    return key;
}

CString IndexKeyOf(const CTCalcOp& row) {
    CString key;
    row.GetIndexKey(key);
    return key;
}

// A valid civil row to start from: the shared builder sets defaults wherever no value is passed,
// the profile here included, so each case below changes only the field it tests.
CTCalcOp Row(const char* aircraft, char code, const char* runway, const char* track, char subTrack = '0') {
    return opstest::MakeRow<CTCalcOp>(aircraft, code, runway, track, nullptr,
                                      {.subTrack = subTrack, .defaults = true});
}

TEST(CalcOpRows, DefaultsAndKeysHaveTheirFixedWidths) {
    CTCalcOp row(apx::core::kRecordUserData, true);
    // The key is 39 characters, each field padded to its width: aircraft 12, code 1, profile 8,
    // stage 1, runway 8, track 8 and sub-track 1, so 12 + 1 + 8 + 1 + 8 + 8 + 1 = 39.
    EXPECT_EQ(KeyOf(row), "XX          DSTANDARD100X     XXXXXXXX0");
    EXPECT_EQ(row.group, CString(' ', 12));
    // Each period count is eleven characters wide with six decimals, right-aligned.
    for (const CString* count : {&row.day, &row.evening, &row.night}) EXPECT_EQ(*count, "   0.000000");

    // Without defaults, an emptied runway shows in the key as eight wildcards at offset 22, after
    // the 22 characters of aircraft, code, profile and stage.
    CTCalcOp empty(apx::core::kRecordUserData, false);
    empty.runway.Empty();
    EXPECT_EQ(KeyOf(empty).Mid(22, 8), CString(kAny, 8));
    // The index key holds the profile at offset 13, right after aircraft and code, and stays 39
    // characters long with a field emptied.
    empty.profile.Empty();
    EXPECT_EQ(IndexKeyOf(empty).Mid(13, 8), CString(kAny, 8));
    EXPECT_EQ(IndexKeyOf(empty).GetLength(), 39);

    // A pattern row with only its aircraft set keeps all 27 characters after the aircraft as
    // wildcards in its index key.
    CTCalcOp pattern(kAny);
    pattern.SetAircraft("JETLG1      ");
    EXPECT_EQ(IndexKeyOf(pattern), "JETLG1      " + CString(kAny, 27));
}

// SetKey splits the 39 characters into their fields; its result says whether the code is a civil
// operation, and the fields are taken even when it is false.
TEST(CalcOpRows, SetKeySplitsTheKeyAndAcceptsOnlyCivilCodes) {
    CTCalcOp row(apx::core::kRecordUserData, false);
    EXPECT_TRUE(row.SetKey("JETLG1      DSTANDARD109L     T1      2", true));
    opstest::ExpectParts(row, {"JETLG1", 'D', "STANDARD", '1', "09L", "T1"});
    EXPECT_EQ(row.subTrack, '2');
    // The helicopter taxi code reads but names no civil operation.
    EXPECT_FALSE(row.SetKey("HELO1       XSTANDARD1H1      TX1     0", false));
    EXPECT_EQ(row.opCode, 'X');
    EXPECT_EQ(row.runway, "H1      ");
    EXPECT_EQ(row.track, "TX1     ");
}

// Each case changes one field of a valid row and expects Validate's message id and the 1-based
// number of the first failing field, 0 and 0 for a pass; under bKey a short aircraft passes
// although the whole-row check reports it, while an 11-character group still fails.
TEST(CalcOpRows, ValidateReportsTheFirstFailingField) {
    struct Case {
        const char* name;
        void (*change)(CTCalcOp&);
        bool bKey;
        int id, field;
    };
    const Case cases[] = {
        {"whole row", [](CTCalcOp&) {}, false, 0, 0},
        {"short aircraft", [](CTCalcOp& r) { r.SetAircraft("B7"); }, false, IDS_VALUE_INVALID, 1},
        {"short aircraft in a key check", [](CTCalcOp& r) { r.SetAircraft("B7"); }, true, 0, 0},
        {"code in no list", [](CTCalcOp& r) { r.opCode = 'Q'; }, true, IDS_VALUE_INVALID_TYPE, 2},
        {"helicopter taxi", [](CTCalcOp& r) { r.opCode = 'X'; }, false, 0, 0},
        {"short profile", [](CTCalcOp& r) { r.profile = "STD"; }, true, IDS_LENGTH_INCORRECT, 3},
        {"short runway", [](CTCalcOp& r) { r.runway = "09"; }, false, IDS_LENGTH_INCORRECT, 5},
        {"short track", [](CTCalcOp& r) { r.track = "T1"; }, false, IDS_LENGTH_INCORRECT, 6},
        {"group of 11", [](CTCalcOp& r) { r.group = "ABCDEFGHIJK"; }, true, IDS_LENGTH_INCORRECT, 8},
        {"night not a number", [](CTCalcOp& r) { r.night = "x"; }, false, IDS_VALUE_BAD_FORMAT, 11},
    };
    for (const Case& c : cases) {
        CTCalcOp row = Row("JETLG1", 'D', "09L", "T1");
        c.change(row);
        // Starts at zero, so a passing case, which expects field 0, holds whether or not Validate
        // writes it.
        int field = 0;
        EXPECT_EQ(row.Validate(c.bKey, &field), c.id) << c.name;
        EXPECT_EQ(field, c.field) << c.name;
    }
    // Normalize brings the 11-character group to a form the same key check accepts, where the
    // unnormalized one failed with field 8.
    CTCalcOp grouped = Row("JETLG1", 'D', "09L", "T1");
    grouped.group = "ABCDEFGHIJK";
    grouped.Normalize(false);
    EXPECT_EQ(grouped.Validate(true, nullptr), 0);
}

// A lower-case runway makes the rows unequal, while a lower-case aircraft given through
// SetAircraft does not.
TEST(CalcOpRows, EqualityTrackMatchKeysAndTheFilterText) {
    const CTCalcOp row = Row("JETLG1", 'F', "09L", "T1", '3');
    CTCalcOp lower = row;
    lower.runway = "09l     ";
    EXPECT_FALSE(row.IsEqual(&lower));
    CTCalcOp aircraft = row;
    aircraft.SetAircraft("jetlg1      ");
    EXPECT_TRUE(row.IsEqual(&aircraft));

    // The stored record takes the text row's fields; its track match key is the runway, a T and
    // the track, and the sub-track 3 is appended only with 678 as the argument.
    CCalcOp stored(apx::core::kRecordUserData);
    stored.SetFromText(&row);
    CString key;
    stored.GetTrackMatchKey(key, 679);
    EXPECT_EQ(key, "09L     TT1      ");
    stored.GetTrackMatchKey(key, 678);
    EXPECT_EQ(key, "09L     TT1      3");
    // Cutting the stored key to 38 characters drops the sub-track, and the match key then comes
    // back empty.
    stored.SetKeyText(stored.GetKey().Left(38));
    stored.GetTrackMatchKey(key, 679);
    EXPECT_EQ(key, "");

    // The filter text joins aircraft, code, profile with stage, runway, and track with sub-track
    // by dashes, each keeping its padding.
    row.GetComboText(key, IDR_CALC_FILTER_TEXT);
    EXPECT_EQ(key, "JETLG1      -F-STANDARD1-09L     -T1      3");
}

// RunFlightO runs the flight program in mode O on the study, passing the binary and study
// directories each with a trailing slash, the case name and a start token; it captures standard
// output in console.txt and returns the exit code.
class CalcOps : public opstest::OpsStudy {
protected:
    fs::path Table() const { return study_ / "CASE1" / "ops_calc.dbf"; }
    COpsCalcDoc* OpenDoc() { return OpenCaseDoc<COpsCalcDoc>("ops_calc.dbf"); }
    int RunFlightO() const {
        apx::platform::ProcessOptions options;
        options.stdoutFile = study_ / "console.txt";
        return apx::platform::runProgram(fs::path(APX_BIN_DIR) / "flight",
                                         {"O", std::string(APX_BIN_DIR) + "/", study_.string() + "/", "CASE1",
                                          apx::engines::buildStartToken("")},
                                         options);
    }
};

TEST_F(CalcOps, FlightsCalculatedOperationsOpenWithEveryRowAndTheirGroups) {
    // Flight runs on the copied study before Start, so the document opens the table as flight
    // wrote it; the dump's nonblank lines give the row count the document must match.
    CopyStudy();
    ASSERT_EQ(RunFlightO(), 0);
    Start();
    const std::string dump = Dump(Table());
    std::vector<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    ASSERT_FALSE(lines.empty());

    COpsCalcDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_TRUE(script.Messages().empty()) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), static_cast<int>(lines.size())) << dump;

    std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
    ASSERT_TRUE(doc->GetRecords(nullptr, rows, nullptr));
    int helicopterRows = 0;
    for (const auto& record : rows) {
        const auto* row = dynamic_cast<const CTCalcOp*>(record.get());
        ASSERT_NE(row, nullptr);
        // Only rows whose aircraft begins with HELO are checked, each needing a group that starts
        // with three dashes; at least one such row must exist.
        if (row->Aircraft().Left(4) != "HELO") continue;
        ++helicopterRows;
        EXPECT_EQ(row->group.Left(3), "---") << row->Aircraft();
    }
    EXPECT_GT(helicopterRows, 0) << dump;

    struct Column {
        int field;
        const char* heading;
        int width;
    };
    // Widths are the field widths, not the heading lengths: OP is two wide for a one-character
    // code and the DAY heading is right-aligned in 11.
    const Column columns[] = {{1, "ACFT        ", 12}, {2, "OP", 2}, {5, "RWY", 8}, {8, "GRP", 12}, {9, "      DAY", 11}};
    for (const Column& c : columns) {
        CString heading;
        EXPECT_TRUE(doc->GetColumnHeading(heading, c.field, apx::app::kLayoutFixed));
        EXPECT_EQ(heading, c.heading);
        EXPECT_EQ(doc->GetColumnWidth(c.field, apx::app::kLayoutFixed, TRUE), c.width) << c.heading;
    }
    CString none;
    // The table has eleven fields, as the layout in the next test lists, so field 12 has no
    // heading and field 0 has no width.
    EXPECT_FALSE(doc->GetColumnHeading(none, 12, apx::app::kLayoutFixed));
    EXPECT_EQ(doc->GetColumnWidth(0, apx::app::kLayoutFixed, TRUE), 0);
}

TEST_F(CalcOps, ATableOfAnotherLayoutIsRefused) {
    using apx::core::testing::FieldSpec;
    using apx::core::testing::TableSpec;
    // The valid layout; each case changes one thing in it: a twelfth field, GROUP 10 wide instead
    // of 12, or DAY 10 wide instead of 11.
    const std::vector<FieldSpec> fields = {{"ACFT", 'C', 12},    {"OP", 'C', 1},          {"PROFILE", 'C', 8},
                                           {"STAGE", 'C', 1},    {"RWY", 'C', 8},         {"TRACK", 'C', 8},
                                           {"SUBTRK", 'C', 1},   {"GROUP", 'C', 12},      {"DAY", 'N', 11, 6},
                                           {"EVENING", 'N', 11, 6}, {"NIGHT", 'N', 11, 6}};
    const opstest::LayoutCase cases[] = {
        {"12 fields", opstest::WithExtraField(fields, {"EXTRA", 'C', 4}),
         "Incorrect file format for this database."},
        {"group C 10", opstest::WithField(fields, 7, {"GROUP", 'C', 10}),
         "Incorrect data type for field GROUP."},
        {"day N 10.6", opstest::WithField(fields, 8, {"DAY", 'N', 10, 6}),
         "Incorrect data type for field DAY."}};
    StartStudy();
    for (const opstest::LayoutCase& c : cases) {
        // Each case rewrites the table from its spec, so no case carries another's change;
        // counting messages first makes the checked message the first one this open raised.
        apx::core::testing::WriteFile(Table(), apx::core::testing::MakeTable(TableSpec{c.fields}));
        const std::size_t shown = script.Messages().size();
        EXPECT_EQ(OpenDoc(), nullptr) << c.name;
        ASSERT_GT(script.Messages().size(), shown) << c.name;
        EXPECT_EQ(script.Messages()[shown].text, c.message) << c.name << Messages();
        // rfind from position 0 returning 0 is a starts-with test on the caption.
        EXPECT_EQ(script.Messages()[shown].caption.rfind("File read error", 0), 0u) << c.name;
    }
}

}  // namespace
}  // namespace aircrafttest
