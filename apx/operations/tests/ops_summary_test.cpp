// The scenario sums of calculated operations, the operations filter and the summary rows,
// on tables and rows made here.
#include "apx/operations/ops_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/tables/dbf_record.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/operations/calc_ops_sum.h"
#include "apx/operations/ops_filter.h"
#include "platform/base/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using apx::core::testing::FieldSpec;
using apx::core::testing::MakeTable;
using apx::core::testing::ReadFile;
using apx::core::testing::TableSpec;
using apx::core::testing::WriteFile;
using apx::operations::CalcOpsSum;
using apx::operations::OpsFilterParts;
using apx::operations::OpsSummaryRecord;
using apx::operations::OpsSummaryRow;

// The eleven fields of ops_calc.dbf; with the deletion mark a record is 1+12+1+8+1+8+8+1+12+3×11 =
// 85 bytes, the record size the first test checks.
const std::vector<FieldSpec> kLayout = {
    {"ACFT", 'C', 12},   {"OP", 'C', 1},          {"PROFILE", 'C', 8},  {"STAGE", 'C', 1},
    {"RWY", 'C', 8},     {"TRACK", 'C', 8},       {"SUBTRK", 'C', 1},   {"GROUP", 'C', 12},
    {"DAY", 'N', 11, 6}, {"EVENING", 'N', 11, 6}, {"NIGHT", 'N', 11, 6}};

// Cuts the text to the width, then pads it with blanks, so Left("09L", 8) is "09L" followed by
// five blanks.
std::string Left(const std::string& text, std::size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

// Formats a count in the N 11,6 form, right-justified with six decimals: 1.5 gives "   1.500000".
// A value of 10000 or more gives more than 11 characters.
std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%11.6f", v);
    return buffer;
}

// One record of ops_calc.dbf's layout, deletion mark first.
std::string Record(const std::string& aircraft, char op, const std::string& runway,
                   const std::string& track, const std::string& group, double day,
                   double evening = 0.0, double night = 0.0) {
    // The profile, stage and sub-track are fixed at STANDARD, 1 and 0, so records differ only in
    // the parts a test names.
    return " " + Left(aircraft, 12) + op + "STANDARD" + "1" + Left(runway, 8) + Left(track, 8) +
           "0" + Left(group, 12) + Number(day) + Number(evening) + Number(night);
}

// Each test gets an emptied folder holding template.dbf, a kLayout table with no records, from
// which WriteTable takes its layout.
class ScenarioSums : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = apx::testing::freshTestDir("ops_sums", "");
        // The folder is removed and made again so that tables left by an earlier run cannot be
        // read as cases.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteFile(Template(), MakeTable(TableSpec{kLayout}));
    }
    fs::path Template() const { return dir_ / "template.dbf"; }
    apx::platform::FolderHandle Folder() const { return apx::platform::FolderHandle::Open(dir_); }
    // The table's name in the folder.
    std::string Case(const std::string& name, const std::vector<std::string>& records) const {
        // Returns only the file name, relative to the folder, which is the form AddTable takes.
        WriteFile(dir_ / (name + ".dbf"), MakeTable(TableSpec{kLayout, records}));
        return name + ".dbf";
    }
    fs::path dir_;
};

// Keys compare with case. JETLG1 from both tables sums to day 1.5+2.5 = 4.0, evening 0.75 and
// night 1.0, and it keeps FIRST, the group of the first record seen. jetlg1 stays a separate
// record with day 1.0.
TEST_F(ScenarioSums, SameOperationsOfTwoCasesAddUpUnderTheFirstGroupAndCaseCountsApart) {
    CalcOpsSum sum;
    // AddTable returns the number of records it read; a table it cannot open gives -1.
    ASSERT_EQ(
        sum.AddTable(Folder(), Case("one", {Record("JETLG1", 'D', "09L", "T1", "FIRST", 1.5, 0.25),
                                            Record("jetlg1", 'D', "09L", "T1", "", 1.0)})),
        2);
    ASSERT_EQ(
        sum.AddTable(Folder(),
                     Case("two", {Record("JETLG1", 'D', "09L", "T1", "SECOND", 2.5, 0.5, 1.0)})),
        1);
    EXPECT_EQ(sum.AddTable(Folder(), "missing.dbf"), -1);
    // A link in a table's place is not followed: the table it leads to adds nothing.
    fs::create_symlink(dir_ / "two.dbf", dir_ / "linked.dbf");
    EXPECT_EQ(sum.AddTable(Folder(), "linked.dbf"), -1);

    const fs::path out = dir_ / "scen_ops_calc.dbf";
    ASSERT_EQ(sum.WriteTable(Template(), Folder(), "scen_ops_calc.dbf"), "");
    const std::vector<std::uint8_t> bytes = ReadFile(out);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(apx::core::testing::Get32(bytes, 4), 2u);
    EXPECT_EQ(bytes.back(), 0x1A);

    // The records as stored: key order puts upper case first; fields at their widths.
    const std::size_t header = 32 * kLayout.size() + 33, size = 85;
    // The header is 32 bytes, plus 32 for each field, plus a terminator byte: 32×11+33 = 385. Two
    // 85-byte records and the 0x1A end mark follow, 556 bytes in all.
    ASSERT_EQ(bytes.size(), header + 2 * size + 1);
    const std::string first(bytes.begin() + header, bytes.begin() + header + size);
    const std::string second(bytes.begin() + header + size, bytes.begin() + header + 2 * size);
    EXPECT_EQ(first, Record("JETLG1", 'D', "09L", "T1", "FIRST", 4.0, 0.75, 1.0));
    EXPECT_EQ(second, Record("jetlg1", 'D', "09L", "T1", "", 1.0));
}

// 9999.5 and 1.0 under one key sum to 10000.5, whose text "10000.500000" needs 12 characters where
// the field has 11. The message names the key, with its parts joined by underscores, and the sum,
// and the old table keeps every byte.
TEST_F(ScenarioSums, ASumTooWideOrAMissingTemplateFailsAndKeepsTheOldTable) {
    const fs::path out = dir_ / Case("scen_ops_calc", {Record("OLD", 'A', "27", "A1", "", 1.0)});
    const std::vector<std::uint8_t> before = ReadFile(out);

    CalcOpsSum wide;
    // The key parts are aircraft, operation, profile, stage, runway, track, sub-track and group,
    // followed by the day, evening and night counts.
    wide.Add({"JETLG1", "D", "STANDARD", "1", "09L", "T1", "0", ""}, 9999.5, 0.0, 0.0);
    wide.Add({"JETLG1", "D", "STANDARD", "1", "09L", "T1", "0", ""}, 1.0, 0.0, 0.0);
    const std::string message = wide.WriteTable(Template(), Folder(), "scen_ops_calc.dbf");
    EXPECT_NE(message.find("JETLG1_D_STANDARD_1_09L_T1_0"), std::string::npos) << message;
    EXPECT_NE(message.find("10000.500000"), std::string::npos) << message;
    EXPECT_EQ(ReadFile(out), before);

    CalcOpsSum fits;
    fits.Add({"JETLG1", "D", "STANDARD", "1", "09L", "T1", "0", ""}, 1.0, 0.0, 0.0);
    // A template that does not exist also fails with a message and leaves the old table as it was.
    EXPECT_NE(fits.WriteTable(dir_ / "no_template.dbf", Folder(), "scen_ops_calc.dbf"), "");
    EXPECT_EQ(ReadFile(out), before);
}

// A filter has 39 characters: aircraft 12, operation 1, profile with stage 9, runway 8 and track
// with sub-track 9, each part padded with '*'. Texts are trimmed, upper-cased and cut to width.
// Operation index 0 gives D, 1 gives A and 4 gives F, while 5 and -1 give '*'.
TEST(OperationsFilter, ControlsGiveThirtyNineCharacters) {
    struct Case {
        const char* name;
        OpsFilterParts parts;
        const char* filter;
    };
    const Case cases[] = {
        {"all empty and ALL", {"", "", "", "", 5}, "***************************************"},
        {"aircraft only", {"b737", "", "", "", 5}, "B737***********************************"},
        {"no operation chosen",
         {"", "STANDARD", "", "", -1},
         "*************STANDARD******************"},
        {"every part", {" jetlg1 ", "", "09l", "t1", 0}, "JETLG1******D*********09L*****T1*******"},
        {"circuits", {"", "", "", "", 4}, "************F**************************"},
        {"too long", {"ABCDEFGHIJKLMN", "", "", "", 1}, "ABCDEFGHIJKLA**************************"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(apx::operations::OpsFilterFromParts(c.parts), c.filter) << c.name;
}

// Splitting a filter keeps the '*' padding in each part. It maps the letter back to its index,
// giving 5 for '*' and -1 for a letter outside the list, such as X.
TEST(OperationsFilter, AFilterGivesItsControlsAndItsKeyPattern) {
    const OpsFilterParts parts =
        apx::operations::OpsFilterToParts("JETLG1******A*********09L*****T1*******");
    EXPECT_EQ(parts.aircraft, "JETLG1******");
    EXPECT_EQ(parts.operation, 1);
    EXPECT_EQ(parts.profile, "*********");
    EXPECT_EQ(parts.runway, "09L*****");
    EXPECT_EQ(parts.track, "T1*******");
    EXPECT_EQ(apx::operations::OpsFilterToParts(CString('*', 39)).operation, 5);
    EXPECT_EQ(
        apx::operations::OpsFilterToParts("************X**************************").operation, -1);

    EXPECT_EQ(apx::operations::OpsFilterOrAll(""), CString('*', 39));
    EXPECT_EQ(apx::operations::OpsFilterOrAll("B737"), "B737");
    const char any = apx::core::kKeyWildcard;
    // Each '*' becomes kKeyWildcard and an empty filter stays empty. The 32-character filter gets
    // its 28 stars converted and seven wildcards added, reaching 39 characters.
    EXPECT_EQ(apx::operations::OpsFilterPattern(""), "");
    EXPECT_EQ(apx::operations::OpsFilterPattern(CString('*', 39)), std::string(39, any));
    // A shorter filter (as stored by an older dialog) is completed to the key's width.
    EXPECT_EQ(apx::operations::OpsFilterPattern("B737" + CString('*', 28)),
              "B737" + std::string(35, any));
}

// ---- Summary rows

std::string Key(const std::string& aircraft, char op, const std::string& runway,
                const std::string& track) {
    // The summary key is the Record layout without the deletion mark, counts and group: 39
    // characters ending in sub-track 0.
    return Left(aircraft, 12) + op + "STANDARD1" + Left(runway, 8) + Left(track, 8) + "0";
}

// A blank part, or an operation of 0, shows as &, so "&/D/09/&" is the departure row of runway 09.
std::string Describe(const OpsSummaryRow& r) {
    char counts[64];
    std::snprintf(counts, sizeof counts, " %.2f %.2f %.2f", r.day, r.evening, r.night);
    std::string aircraft = r.aircraft.str(), runway = r.runway.str(), track = r.track.str();
    for (std::string* part : {&aircraft, &runway, &track}) {
        // For an all-blank part find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // part is erased.
        part->erase(part->find_last_not_of(' ') + 1);
        if (part->empty()) *part = "&";
    }
    return aircraft + "/" + (r.operation != 0 ? std::string(1, r.operation) : "&") + "/" + runway +
           "/" + track + counts;
}

// Each section lists each aircraft with one row per operation letter it flies, then its total; A2
// has only a zero total. Each runway end then gets track rows, type rows and a total, followed by
// OVF, the six types and the grand total 10+7+5+0.5 = 22.5.
TEST(OpsSummary, EverySectionCountsEveryOperationOnce) {
    apx::operations::OpsSummaryInput input;
    input.civil = {"A1          ", "A2          ", "A3          "};
    input.military = {"M1          "};
    input.helicopters = {"H1          "};
    input.runwayEnds = {"09      ", "27      "};
    // A track entry is the runway (8 characters), an operation letter, then the track (8
    // characters).
    input.tracksOf = [](const CString& runway) -> std::vector<CString> {
        if (runway == "09      ")
            return {"09      DT1      ", "09      TTG1     ", "09      XTX1     "};
        if (runway == "27      ") return {"27      AT2      "};
        return {};
    };
    input.records = {
        {Key("A1", 'A', "27", "T2"), 3.0f, 1.0f, 0.5f},
        {Key("A1", 'D', "09", "T1"), 2.0f},
        {Key("A1", 'D', "09", "ZZ"), 4.0f},   // its track is not in the track table
        {Key("A1", 'F', "09", "TG1"), 1.0f},  // a circuit flies the touch-and-go track
        {Key("A3", 'X', "27", "T2"), 7.0f},   // an airplane under the helicopter taxi letter
        {Key("H1", 'X', "09", "TX1"), 0.5f},
        {Key("M1", 'D', "27", "T9"), 5.0f},
    };
    // Puts the records in the order of their key texts before they are summarised.
    std::sort(input.records.begin(), input.records.end(),
              [](const OpsSummaryRecord& a, const OpsSummaryRecord& b) {
                  return a.key.str() < b.key.str();
              });
    std::vector<std::string> rows;
    for (const OpsSummaryRow& r : apx::operations::SummarizeOperations(input))
        rows.push_back(Describe(r));
    // Runway 09's D row is 2.0+4.0 = 6.0, which includes the unmatched ZZ track, and its T row
    // holds the circuit F. In the type rows the circuit stays under F with 1.0, and T is 0.
    const std::vector<std::string> expected = {
        "A1/A/&/& 3.00 1.00 0.50",
        "A1/D/&/& 6.00 0.00 0.00",
        "A1/F/&/& 1.00 0.00 0.00",
        "A1/&/&/& 10.00 1.00 0.50",
        "A2/&/&/& 0.00 0.00 0.00",
        "A3/X/&/& 7.00 0.00 0.00",
        "A3/&/&/& 7.00 0.00 0.00",
        "M1/D/&/& 5.00 0.00 0.00",
        "M1/&/&/& 5.00 0.00 0.00",
        "H1/X/&/& 0.50 0.00 0.00",
        "H1/&/&/& 0.50 0.00 0.00",
        // Runway 09: track rows, then type rows (the unmatched D 4.0 in D), then its total.
        "&/D/09/T1 2.00 0.00 0.00",
        "&/T/09/TG1 1.00 0.00 0.00",
        "&/X/09/TX1 0.50 0.00 0.00",
        "&/D/09/& 6.00 0.00 0.00",
        "&/T/09/& 1.00 0.00 0.00",
        "&/X/09/& 0.50 0.00 0.00",
        "&/&/09/& 7.50 0.00 0.00",
        "&/A/27/T2 3.00 1.00 0.50",
        "&/D/27/& 5.00 0.00 0.00",
        "&/A/27/& 3.00 1.00 0.50",
        "&/X/27/& 7.00 0.00 0.00",
        "&/&/27/& 15.00 1.00 0.50",
        "&/&/OVF/& 0.00 0.00 0.00",
        // Operation types: military D counted, airplane X with the helicopter taxi.
        "&/D/&/& 11.00 0.00 0.00",
        "&/A/&/& 3.00 1.00 0.50",
        "&/T/&/& 0.00 0.00 0.00",
        "&/V/&/& 0.00 0.00 0.00",
        "&/F/&/& 1.00 0.00 0.00",
        "&/X/&/& 7.50 0.00 0.00",
        "&/&/&/& 22.50 1.00 0.50",
    };
    EXPECT_EQ(rows, expected);
}

// Only runway 09 is given, yet the OVF row still appears, after it.
TEST(OpsSummary, WithoutOperationsOnlyTotalsAndTheSixTypeRowsRemain) {
    apx::operations::OpsSummaryInput input;
    input.civil = {"A1          "};
    input.runwayEnds = {"09      "};
    std::vector<std::string> rows;
    for (const OpsSummaryRow& r : apx::operations::SummarizeOperations(input))
        rows.push_back(Describe(r));
    EXPECT_EQ(rows, (std::vector<std::string>{"A1/&/&/& 0.00 0.00 0.00", "&/&/09/& 0.00 0.00 0.00",
                                              "&/&/OVF/& 0.00 0.00 0.00", "&/D/&/& 0.00 0.00 0.00",
                                              "&/A/&/& 0.00 0.00 0.00", "&/T/&/& 0.00 0.00 0.00",
                                              "&/V/&/& 0.00 0.00 0.00", "&/F/&/& 0.00 0.00 0.00",
                                              "&/X/&/& 0.00 0.00 0.00", "&/&/&/& 0.00 0.00 0.00"}));
}

}  // namespace
