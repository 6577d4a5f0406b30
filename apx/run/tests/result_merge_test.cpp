// The part tables of a case computed in parts merged into the case's result tables.
#include "apx/run/result_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "apx/core/tables/dbf_file.h"
#include "apx/run/cell_receivers.h"
#include "apx/run/flight_path_parts.h"
#include "apx/run/tests/run_test_support.h"
#include "engines/compute/tests/flyover_case.h"
#include "platform/base/process.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;
using apx::run::MergeCaseResults;

namespace {

const std::string kTemplates = std::string(APX_BIN_DIR) + "/sys_dbf/";

using Rows = std::vector<std::vector<std::string>>;

void WriteTable(const fs::path& path, const char* templateName, const Rows& rows) {
    apx::core::DbfFile t;
    ASSERT_TRUE(
        t.Open(apx::core::DbfFile::kCreate, (kTemplates + templateName).c_str(), path.c_str()))
        << path;
    for (const auto& row : rows) {
        t.BlankRecord();
        for (size_t i = 0; i < row.size(); ++i) t.SetField(static_cast<int>(i) + 1, row[i].c_str());
        ASSERT_TRUE(t.AppendRecord());
    }
    ASSERT_TRUE(t.Close());
}

// Each row's first fields, trimmed and joined by '|'.
std::vector<std::string> Dump(const fs::path& path, int fields) {
    apx::core::DbfFile t;
    std::vector<std::string> out;
    if (!t.Open(apx::core::DbfFile::kRead, path.c_str())) return {"(none)"};
    while (t.ReadNext()) {
        std::string line;
        for (int n = 1; n <= fields; ++n) {
            CString text;
            t.GetField(n, text);
            std::string s = text.str();
            if (s == " ") s.clear();
            line += (n > 1 ? "|" : "") + s;
        }
        out.push_back(line);
    }
    return out;
}

// A detailed row of the grid DTL for a departure of `acft`, and a standard row.
std::vector<std::string> DetailedRow(const char* i, const char* j, const char* acft) {
    return {"DNL", "DTL", i,   j,   acft, "D", "STANDARD", "1", "RW09", "D1",
            "0",   "1",   "2", "3", "4",  "5", "6",        "7", "8",    "9"};
}
std::vector<std::string> StandardRow(const char* grid, const char* i, const char* j) {
    return {grid, i, j, "1", "2", "3", "4", "5", "60.00"};
}

class ResultMerge : public ::testing::Test {
protected:
    // Merges one run server's cell of a detailed and a standard part: merged whole when `why`
    // is none, else nothing merged, the parts left and the message naming `table` and why.
    void ExpectCellMerged(const apx::run::CaseReceivers& receivers, const Rows& dtlRows,
                          const Rows& stdRows, const char* table,
                          const std::optional<std::string>& why, const char* what) {
        for (const char* merged : {"grid_std.dbf", "grid_dtl.dbf"}) fs::remove(caseFolder / merged);
        WriteTable(caseFolder / "grid_dtl.dbf000000", "grid_dtl.dbf", dtlRows);
        WriteTable(caseFolder / "grid_std.dbf000000", "grid_std.dbf", stdRows);
        fwtest::Script script;
        apx::run::ResultKinds kinds;
        kinds.detailed = kinds.standard = true;
        apx::run::PartNaming naming;
        naming.local = false;
        naming.detailed = naming.standard = 1;
        naming.receivers = &receivers;
        naming.cellServers = {"Run server 1 (10.0.0.7)"};
        const int merged = MergeCaseResults(caseFolder.string(), "CASE1", study.string(),
                                            kTemplates, kinds, naming);
        if (!why) {
            EXPECT_EQ(merged, 1) << what;
            EXPECT_TRUE(script.Messages().empty()) << what << ": " << script.Texts()[0];
            EXPECT_EQ(Dump(caseFolder / "grid_dtl.dbf", 1).size(), dtlRows.size()) << what;
            EXPECT_EQ(Dump(caseFolder / "grid_std.dbf", 1).size(), stdRows.size()) << what;
            return;
        }
        EXPECT_EQ(merged, 0) << what;
        ASSERT_EQ(script.Messages().size(), 1u) << what;
        EXPECT_EQ(script.Messages()[0].text,
                  "Run server 1 (10.0.0.7) computed cell 0, but its table '" +
                      (caseFolder / table).string() + "' " + *why +
                      ".  Nothing of Case 'CASE1' is merged.")
            << what;
        EXPECT_FALSE(fs::exists(caseFolder / "grid_dtl.dbf")) << what;
        EXPECT_FALSE(fs::exists(caseFolder / "grid_std.dbf")) << what;
        EXPECT_TRUE(fs::exists(caseFolder / "grid_dtl.dbf000000"))
            << what << ": the parts stay for a look";
    }

    void SetUp() override {
        study = apx::testing::freshTestDir("result_merge", "");
        fs::remove_all(study);
        caseFolder = study / "SCEN1" / "CASE1";
        fs::create_directories(caseFolder);
        WriteTable(study / "loc_pts.dbf", "loc_pts.dbf",
                   {{"SCHOOL"}, {"CHURCH"}, {"PARK"}, {"HOME"}});
    }
    fs::path Part(const char* table, int k) const {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%02d.dbf", table, k);
        return caseFolder / name;
    }
    int Merge(const apx::run::ResultKinds& kinds) const {
        apx::run::PartNaming naming;
        naming.detailed = naming.location = naming.population = naming.standard = 4;
        return MergeCaseResults(caseFolder.string(), "CASE1", study.string(), kTemplates, kinds,
                                naming);
    }

    fs::path study, caseFolder;
};

TEST_F(ResultMerge, PointResultsFollowTheStudysPointTable) {
    WriteTable(Part("loc_nois", 0), "loc_nois.dbf", {{"PARK", "61.2"}});
    WriteTable(Part("loc_nois", 1), "loc_nois.dbf", {{"SCHOOL", "70.5"}});
    // part 2 computed nothing; part 3 holds the rest
    WriteTable(Part("loc_nois", 3), "loc_nois.dbf", {{"HOME", "55"}});
    fwtest::Script script;
    apx::run::ResultKinds kinds;
    kinds.location = true;
    EXPECT_EQ(Merge(kinds), 1);
    EXPECT_EQ(Dump(caseFolder / "loc_nois.dbf", 2),
              (std::vector<std::string>{"SCHOOL|70.5", "PARK|61.2", "HOME|55.0"}));
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(fs::exists(Part("loc_nois", k))) << k;
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(ResultMerge, UnreadablePartFailsTheMergeAndKeepsTheCaseTable) {
    WriteTable(caseFolder / "loc_nois.dbf", "loc_nois.dbf", {{"HOME", "50.5"}});
    const std::string before = apx::testing::readFile(caseFolder / "loc_nois.dbf");
    WriteTable(Part("loc_nois", 0), "loc_nois.dbf", {{"PARK", "61.2"}});
    WriteTable(Part("loc_nois", 1), "loc_nois.dbf", {{"SCHOOL", "70.5"}});
    std::ofstream(Part("loc_nois", 2)) << "not a table";
    fwtest::Script script;
    apx::run::ResultKinds kinds;
    kinds.location = true;
    kinds.standard = true;
    EXPECT_EQ(Merge(kinds), 0);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Unable to open '" + Part("loc_nois", 2).string() +
                  "'.  Could not merge additional 'loc_nois.dbf' files from "
                  "multiprocessor run for Case 'CASE1'.");
    EXPECT_EQ(script.Messages()[0].caption, "ERROR");
    EXPECT_EQ(apx::testing::readFile(caseFolder / "loc_nois.dbf"), before)
        << "the case table stays until a merged one is whole: nothing is merged";
}

TEST_F(ResultMerge, GridRowsAreSortedByKeyWithDetailedGridsFirst) {
    auto dtl = [](const char* grid, const char* i, const char* acft, const char* value) {
        return std::vector<std::string>{"DNL",      grid,       i,       "2",    acft,
                                        "D",        "STANDARD", "1",     "RW09", "D1",
                                        "0",        "1234.5",   "300.9", "1.5",  "160.0",
                                        "20000.00", "1.5",      "90.1",  "91.0", value};
    };
    WriteTable(Part("grid_dtl", 0), "grid_dtl.dbf",
               {dtl("DTL", "999", "B737", "10.000"), dtl("DTL", "5", "A320", "11.000")});
    WriteTable(Part("grid_dtl", 1), "grid_dtl.dbf",
               {dtl("DTL", "10", "B737", "12.000"), dtl("DTL", "5", "A320", "13.000")});
    auto std_ = [](const char* grid, const char* i, const char* dnl) {
        return std::vector<std::string>{grid,   i,           "0",          "100.5", "200.25",
                                        "10.0", "38.123456", "-77.654321", dnl};
    };
    WriteTable(
        Part("grid_std", 0), "grid_std.dbf",
        {std_("GRID1", "3", "61.00"), std_("DTL", "5", "62.00"), std_("GRID1", "1", "63.00")});
    WriteTable(Part("grid_std", 1), "grid_std.dbf",
               {std_("GRID1", "0", "64.00"), std_("DTL", "10", "65.00")});
    fwtest::Script script;
    apx::run::ResultKinds kinds;
    kinds.detailed = true;
    EXPECT_EQ(Merge(kinds), 1);
    // I printed "%3.0f" sorts as text: "  5" before " 10" before "999"; equal keys keep part order.
    EXPECT_EQ(Dump(caseFolder / "grid_dtl.dbf", 5),
              (std::vector<std::string>{"DNL|DTL|5|2|A320", "DNL|DTL|5|2|A320", "DNL|DTL|10|2|B737",
                                        "DNL|DTL|999|2|B737"}));
    const auto all = Dump(caseFolder / "grid_dtl.dbf", 20);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0],
              "DNL|DTL|5|2|A320|D|STANDARD|1|RW09|D1|0|1234.5|300|1.5|160.0|20000.00|1.500000|90.1|"
              "91.0|11.000");
    EXPECT_EQ(all[1].substr(all[1].size() - 6), "13.000");
    // Detailed grids' standard rows first, part 0 sorted, later parts appended.
    EXPECT_EQ(
        Dump(caseFolder / "grid_std.dbf", 3),
        (std::vector<std::string>{"DTL|5|0", "DTL|10|0", "GRID1|1|0", "GRID1|3|0", "GRID1|0|0"}));
    EXPECT_FALSE(fs::exists(Part("grid_std", 1)));
    EXPECT_TRUE(script.Messages().empty());
}

// The detailed grids are those of part 0: a detailed grid whose rows first come in a later
// part has its standard rows written with the plain ones.
TEST_F(ResultMerge, ADetailedGridFirstMetInALaterPartIsNotADetailedGrid) {
    auto dtl = [](const char* grid, const char* i) {
        return std::vector<std::string>{"DNL", grid,   i,    "2", "B737", "D", "STANDARD",
                                        "1",   "RW09", "D1", "0", "1",    "2", "3",
                                        "4",   "5",    "6",  "7", "8",    "9"};
    };
    WriteTable(Part("grid_dtl", 0), "grid_dtl.dbf", {dtl("DTLA", "1")});
    WriteTable(Part("grid_dtl", 2), "grid_dtl.dbf", {dtl("DTLB", "1")});
    auto std_ = [](const char* grid, const char* i) {
        return std::vector<std::string>{grid, i, "0", "1", "2", "3", "4", "5", "60.00"};
    };
    WriteTable(Part("grid_std", 0), "grid_std.dbf",
               {std_("PLAIN", "1"), std_("DTLB", "1"), std_("DTLA", "1")});
    fwtest::Script script;
    apx::run::ResultKinds kinds;
    kinds.detailed = true;
    EXPECT_EQ(Merge(kinds), 1);
    EXPECT_EQ(Dump(caseFolder / "grid_std.dbf", 1),
              (std::vector<std::string>{"DTLA", "DTLB", "PLAIN"}));
    EXPECT_TRUE(script.Messages().empty());
}

// A part table shorter than its header's count is refused by name and fails the merge: none
// of its rows is taken as whole. Another case's merge is not touched by it.
TEST_F(ResultMerge, APartTableCutShortIsRefusedByName) {
    const fs::path otherCase = study / "SCEN1" / "CASE2";
    fs::create_directories(otherCase);
    auto std_ = [](int i) {
        return std::vector<std::string>{"GRID1", std::to_string(i), "0", "1", "2", "3", "4", "5",
                                        "60.00"};
    };
    Rows first, second;
    for (int i = 0; i < 7; ++i) first.push_back(std_(i));
    for (int i = 7; i < 20; ++i) second.push_back(std_(i));
    for (const fs::path& folder : {caseFolder, otherCase}) {
        WriteTable(folder / "grid_std_00.dbf", "grid_std.dbf", first);
        WriteTable(folder / "grid_std_01.dbf", "grid_std.dbf", second);
    }
    // Part 1 of CASE1 loses its last record but one byte, and its end mark.
    const fs::path cut = Part("grid_std", 1);
    fs::resize_file(cut, fs::file_size(cut) - 2);
    fwtest::Script script;
    apx::run::ResultKinds kinds;
    kinds.standard = true;
    EXPECT_EQ(Merge(kinds), 0);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "DBF file '" + cut.string() +
                  "' is damaged: its header counts 13 records, the file holds 12");
    EXPECT_TRUE(fs::exists(cut)) << "kept for a look";

    apx::run::PartNaming naming;
    naming.standard = 2;
    EXPECT_EQ(
        MergeCaseResults(otherCase.string(), "CASE2", study.string(), kTemplates, kinds, naming),
        1);
    EXPECT_EQ(Dump(otherCase / "grid_std.dbf", 1).size(), 20u);
    EXPECT_EQ(script.Messages().size(), 1u);
}

// Every number merged goes whole into its field of the case's table: a number that is not
// finite, wider than its field (METRIC of loc_nois.dbf: 6 characters, 1 decimal; HEIGHT of
// grid_dtl.dbf: 5, 0) or beyond the whole numbers a whole-number field is carried in fails the
// case naming the part, the row and the field, and nothing is merged; so does a text that is
// no number, stars among them (the engine refuses a number too wide rather than write them). A
// blank field and numbers that fit are merged as before.
TEST_F(ResultMerge, ANumberItsFieldCannotTakeFailsTheCaseNamingThePart) {
    auto dtl = [](const char* height) {
        return std::vector<std::string>{"DNL", "DTL",  "1",  "1", "A320", "D",   "STANDARD",
                                        "1",   "RW09", "D1", "0", "1",    height};
    };
    struct Case {
        const char* what;
        Rows location;      // part 1 of loc_nois.dbf (part 0 holds PARK at 61.2)
        Rows detailed;      // part 0 of grid_dtl.dbf, when not empty
        const char* table;  // the part named
        const char* why;    // nothing: merged
    };
    const Case cases[] = {
        {"numbers that fit and a blank",
         {{"SCHOOL", "9999.9"}, {"HOME", ""}, {"CHURCH", " 0.0"}},
         {dtl("99999"), dtl("-9999")},
         "",
         nullptr},
        {"nan",
         {{"SCHOOL", "70.5"}, {"HOME", "nan"}},
         {},
         "loc_nois_01.dbf",
         "'nan' in field METRIC of row 2"},
        {"infinity",
         {{"SCHOOL", "-inf"}},
         {},
         "loc_nois_01.dbf",
         "'-inf' in field METRIC of row 1"},
        {"1e300", {{"SCHOOL", "1e300"}}, {}, "loc_nois_01.dbf", "'1e300' in field METRIC of row 1"},
        {"stars",
         {{"SCHOOL", "70.5"}, {"HOME", "******"}},
         {},
         "loc_nois_01.dbf",
         "'******' in field METRIC of row 2"},
        {"a number with letters after it",
         {{"SCHOOL", "70.5x"}},
         {},
         "loc_nois_01.dbf",
         "'70.5x' in field METRIC of row 1"},
        {"beyond every double",
         {{"SCHOOL", "1e999"}},
         {},
         "loc_nois_01.dbf",
         "'1e999' in field METRIC of row 1"},
        {"wider than its field",
         {{"SCHOOL", "1e5"}},
         {},
         "loc_nois_01.dbf",
         "'1e5' in field METRIC of row 1"},
        {"a whole number beyond 32 bits",
         {{"SCHOOL", "70.5"}},
         {dtl("99999"), dtl("9e9")},
         "grid_dtl_00.dbf",
         "'9e9' in field HEIGHT of row 2"},
    };
    for (const Case& c : cases) {
        for (const auto& entry : fs::directory_iterator(caseFolder)) fs::remove(entry.path());
        WriteTable(Part("loc_nois", 0), "loc_nois.dbf", {{"PARK", "61.2"}});
        WriteTable(Part("loc_nois", 1), "loc_nois.dbf", c.location);
        if (!c.detailed.empty()) WriteTable(Part("grid_dtl", 0), "grid_dtl.dbf", c.detailed);
        fwtest::Script script;
        apx::run::ResultKinds kinds;
        kinds.location = true;
        kinds.detailed = !c.detailed.empty();
        const int merged = Merge(kinds);
        if (c.why == nullptr) {
            EXPECT_EQ(merged, 1) << c.what;
            EXPECT_TRUE(script.Messages().empty()) << c.what << ": " << script.Texts()[0];
            EXPECT_EQ(
                Dump(caseFolder / "loc_nois.dbf", 2),
                (std::vector<std::string>{"SCHOOL|9999.9", "CHURCH|0.0", "PARK|61.2", "HOME|0.0"}))
                << c.what;
            EXPECT_EQ(
                Dump(caseFolder / "grid_dtl.dbf", 13),
                (std::vector<std::string>{"DNL|DTL|1|1|A320|D|STANDARD|1|RW09|D1|0|1.0|99999",
                                          "DNL|DTL|1|1|A320|D|STANDARD|1|RW09|D1|0|1.0|-9999"}))
                << c.what;
            continue;
        }
        EXPECT_EQ(merged, 0) << c.what;
        ASSERT_EQ(script.Messages().size(), 1u) << c.what;
        EXPECT_EQ(script.Messages()[0].text, "The part table '" + (caseFolder / c.table).string() +
                                                 "' holds a value its field cannot take: " + c.why +
                                                 ".  Nothing of Case 'CASE1' is merged.")
            << c.what;
        for (const char* table : {"loc_nois.dbf", "grid_dtl.dbf", "grid_std.dbf"})
            EXPECT_FALSE(fs::exists(caseFolder / table)) << c.what << " " << table;
        EXPECT_TRUE(fs::exists(caseFolder / c.table)) << c.what << ": the part stays for a look";
    }
}

// A server's part larger than the rows of its cell can be is refused from its size, before a
// byte of it is copied or read: a location cell of four points has at most four rows of 13
// bytes, and with its header (at most 65535 bytes) and end mark no more than 65588 bytes; a
// detailed cell of four points with at most three rows each, 12 rows of 122 bytes, no more
// than 67000. A gibibyte (sparse) is refused by name; honest parts merge.
TEST_F(ResultMerge, AServersPartLargerThanItsCellsRowsCanBeIsRefusedUnread) {
    apx::run::CaseReceivers receivers;
    receivers.location = {"SCHOOL", "CHURCH", "PARK", "HOME"};
    receivers.detailed = {{"DTL", 2, 2}};
    auto dtl = [](const char* i, const char* j, const char* metric) {
        return std::vector<std::string>{metric,     "DTL", i,      j,    "A320", "D",
                                        "STANDARD", "1",   "RW09", "D1", "0",    "1"};
    };
    Rows detailed;
    for (const char* metric : {"DNL", "LAMAX", "SEL"})
        for (const char* i : {"1", "2"})
            for (const char* j : {"1", "2"}) detailed.push_back(dtl(i, j, metric));
    apx::run::ResultKinds kinds;
    kinds.location = kinds.detailed = true;
    apx::run::PartNaming naming;
    naming.local = false;
    naming.location = naming.detailed = 1;  // and no standard part
    naming.receivers = &receivers;
    naming.cellServers = {"Run server 1 (10.0.0.7)"};
    naming.detailedRowsPerReceiver = 3;
    struct Case {
        const char* table;  // the part made a gibibyte; nothing: none
        const char* bound;
    };
    const Case cases[] = {
        {"", ""}, {"loc_nois.dbf000000", "65588"}, {"grid_dtl.dbf000000", "67000"}};
    for (const Case& c : cases) {
        for (const char* table : {"loc_nois.dbf", "grid_dtl.dbf", "grid_std.dbf"})
            fs::remove(caseFolder / table);
        WriteTable(caseFolder / "loc_nois.dbf000000", "loc_nois.dbf",
                   {{"SCHOOL", "1"}, {"CHURCH", "2"}, {"PARK", "3"}, {"HOME", "4"}});
        WriteTable(caseFolder / "grid_dtl.dbf000000", "grid_dtl.dbf", detailed);
        if (*c.table != '\0') fs::resize_file(caseFolder / c.table, 1ull << 30);
        fwtest::Script script;
        const int merged = MergeCaseResults(caseFolder.string(), "CASE1", study.string(),
                                            kTemplates, kinds, naming);
        if (*c.table == '\0') {
            EXPECT_EQ(merged, 1);
            EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
            EXPECT_EQ(Dump(caseFolder / "grid_dtl.dbf", 1).size(), 12u);
            continue;
        }
        EXPECT_EQ(merged, 0) << c.table;
        ASSERT_EQ(script.Messages().size(), 1u) << c.table;
        EXPECT_EQ(script.Messages()[0].text,
                  "Run server 1 (10.0.0.7) computed cell 0, but its table '" +
                      (caseFolder / c.table).string() + "' is larger than " + c.bound +
                      " bytes, more than the rows of its cell can take.  Nothing of Case "
                      "'CASE1' is merged.")
            << c.table;
        EXPECT_FALSE(fs::exists(caseFolder / "loc_nois.dbf")) << c.table;
        EXPECT_FALSE(fs::exists(caseFolder / "grid_dtl.dbf")) << c.table;
        fs::remove(caseFolder / c.table);
    }
}

// A distributed case's parts are held against their cells before anything is merged: a
// detailed part holds rows of every detailed receiver of its cell and of no other, none
// twice; a standard part every standard receiver of its cell once and may add its detailed
// ones.
TEST_F(ResultMerge, DistributedPartsAreHeldAgainstTheirCellsBeforeAnythingIsMerged) {
    const auto dtl = DetailedRow;
    const auto std_ = StandardRow;
    // A point where no operation is heard: the run metric (a time above) and TALA at 0, DNL at
    // its value for no energy; or heard in TALA alone.
    auto quiet = [](const char* i, const char* j, const char* tala = "0.00") {
        std::vector<std::string> row = {"DTL", i, j, "1", "2", "3", "4", "5", "0.00", "-49.37"};
        row.resize(17, "0.00");
        row[16] = tala;
        return row;
    };
    // A 2 x 2 detailed grid and a 1 x 3 standard grid: one cell of each.
    apx::run::CaseReceivers receivers;
    receivers.detailed = {{"DTL", 2, 2}};
    receivers.standard = {{"GRID1", 1, 3}};
    const Rows detailed = {dtl("1", "1", "A320"), dtl("1", "1", "B737"), dtl("1", "2", "A320"),
                           dtl("2", "1", "A320"), dtl("2", "2", "A320")};
    const Rows standard = {std_("GRID1", "1", "1"), std_("GRID1", "1", "2"),
                           std_("GRID1", "1", "3"), std_("DTL", "1", "1"), std_("DTL", "2", "2")};
    struct Case {
        const char* what;
        Rows dtlRows, stdRows;
        const char* table;
        const char* why;            // nothing: merged
        const char* repeated = "";  // the run metric, when it is switched on as well
    };
    Rows twice = detailed;
    twice.push_back(dtl("1", "1", "A320"));
    // A row of the same receiver, metric and operation with other values, or with its texts
    // aligned otherwise, is the same row again.
    Rows otherValues = detailed;
    otherValues.push_back(dtl("1", "1", "A320"));
    otherValues.back()[11] = "99";
    Rows realigned = detailed;
    realigned.push_back(dtl("  1", "1 ", " A320"));
    const Case cases[] = {
        {"the cell's own rows", detailed, standard, "", nullptr},
        {"a detailed row twice",
         {dtl("1", "1", "A320"), dtl("1", "1", "A320")},
         standard,
         "grid_dtl.dbf000000",
         "it holds a row twice"},
        {"a detailed row twice with other values", otherValues, standard, "grid_dtl.dbf000000",
         "it holds a row twice"},
        {"a detailed row twice, aligned otherwise", realigned, standard, "grid_dtl.dbf000000",
         "it holds a row twice"},
        {"a row of the run metric twice, switched on as well", twice, standard, "", nullptr, "DNL"},
        {"a row of the run metric twice with other values", otherValues, standard,
         "grid_dtl.dbf000000", "it holds a row twice", "DNL"},
        {"a row of the run metric twice, aligned otherwise", realigned, standard,
         "grid_dtl.dbf000000", "it holds a row twice", "DNL"},
        {"a row of the run metric three times",
         [&] {
             Rows rows = twice;
             rows.push_back(dtl("1", "1", "A320"));
             return rows;
         }(),
         standard, "grid_dtl.dbf000000", "it holds a row twice", "DNL"},
        {"a row of another metric twice", twice, standard, "grid_dtl.dbf000000",
         "it holds a row twice", "LAEQ"},
        {"a detailed row outside its grid",
         {dtl("1", "1", "A320"), dtl("1", "2", "A320"), dtl("2", "1", "A320"),
          dtl("2", "2", "A320"), dtl("3", "1", "A320")},
         standard,
         "grid_dtl.dbf000000",
         "it holds receivers that are not the cell's"},
        {"a detailed receiver without rows",
         {dtl("1", "1", "A320"), dtl("1", "2", "A320"), dtl("2", "2", "A320")},
         standard,
         "grid_dtl.dbf000000",
         "it lacks receivers of the cell"},
        {"a detailed part without rows",
         {},
         standard,
         "grid_dtl.dbf000000",
         "it lacks receivers of the cell"},
        // The engine writes detailed rows only where an operation has a share above 0.
        {"quiet receivers with rows or without",
         {dtl("1", "1", "A320"), dtl("2", "2", "A320")},
         {std_("GRID1", "1", "1"), std_("GRID1", "1", "2"), std_("GRID1", "1", "3"),
          quiet("1", "1"), quiet("1", "2"), quiet("2", "1"), std_("DTL", "2", "2")},
         "",
         nullptr},
        {"a detailed part without rows, every receiver quiet",
         {},
         {std_("GRID1", "1", "1"), std_("GRID1", "1", "2"), std_("GRID1", "1", "3"),
          quiet("1", "1"), quiet("1", "2"), quiet("2", "1"), quiet("2", "2")},
         "",
         nullptr},
        {"a detailed part without rows, a receiver heard in one metric",
         {},
         {std_("GRID1", "1", "1"), std_("GRID1", "1", "2"), std_("GRID1", "1", "3"),
          quiet("1", "1"), quiet("1", "2"), quiet("2", "1", "0.25"), quiet("2", "2")},
         "grid_dtl.dbf000000",
         "it lacks receivers of the cell"},
        {"another grid's receiver twice",
         detailed,
         {std_("GRID1", "1", "1"), std_("GRID1", "1", "2"), std_("GRID1", "1", "3"),
          std_("GRID2", "1", "1"), std_("GRID2", "1", "1")},
         "grid_std.dbf000000",
         "it holds receivers that are not the cell's"},
        {"a standard receiver missing",
         detailed,
         {std_("GRID1", "1", "1"), std_("GRID1", "1", "3")},
         "grid_std.dbf000000",
         "it lacks receivers of the cell"},
        {"a standard receiver twice",
         detailed,
         {std_("GRID1", "1", "1"), std_("GRID1", "1", "2"), std_("GRID1", "1", "3"),
          std_("GRID1", "1", "2")},
         "grid_std.dbf000000",
         "it holds a receiver twice"},
        {"a grid index that is no whole number",
         detailed,
         {std_("GRID1", "1", "1"), std_("GRID1", "1", "2"), std_("GRID1", "1", "3"),
          std_("GRID1", "1.5", "3")},
         "grid_std.dbf000000",
         "it holds receivers that are not the cell's"},
    };
    for (const Case& c : cases) {
        receivers.repeatedMetric = c.repeated;
        ExpectCellMerged(receivers, c.dtlRows, c.stdRows, c.table,
                         c.why == nullptr
                             ? std::nullopt
                             : std::optional<std::string>("does not hold the cell's receivers: " +
                                                          std::string(c.why)),
                         c.what);
    }
}

// A detailed row names a metric the scenario computes and an operation of the case, each
// compared without letter case as the tables compare keys: rows again under the metric in
// lower case are rows twice, and rows of another metric or of an aircraft, profile or track
// the case does not have fail the case by the part's name, with nothing merged.
TEST_F(ResultMerge, DetailedRowsNameOnlyTheScenariosMetricsAndTheCasesOperations) {
    apx::run::CaseReceivers receivers;
    receivers.detailed = {{"DTL", 1, 2}};
    receivers.detailedNames =
        apx::run::DetailedRowNames{{"DNL", "SEL"},
                                   {{"A320", "D", "STANDARD", "1", "RW09", "D1", "0"},
                                    {"B737", "D", "STANDARD", "1", "RW09", "D1", "0"}}};
    const Rows own = {DetailedRow("1", "1", "A320"), DetailedRow("1", "1", "B737"),
                      DetailedRow("1", "2", "A320")};
    const Rows standard = {StandardRow("DTL", "1", "1"), StandardRow("DTL", "1", "2")};
    // The cell's own rows again, changed so.
    auto again = [&own](size_t field, const char* text) {
        Rows rows = own;
        for (const auto& row : own) {
            rows.push_back(row);
            rows.back()[field] = text;
        }
        return rows;
    };
    Rows lowerCase = own;
    for (auto& row : lowerCase) row[0] = "sel", row[4] = row[4] == "A320" ? "a320" : "b737";
    struct Case {
        const char* what;
        Rows rows;
        const char* why;  // nothing: merged
    };
    const Case cases[] = {
        {"the cell's own rows", own, nullptr},
        {"names spelled in lower case", lowerCase, nullptr},
        {"the rows again with the metric in lower case", again(0, "dnl"),
         "does not hold the cell's receivers: it holds a row twice"},
        {"the rows again for a metric the scenario does not compute", again(0, "CNEL"),
         "holds rows of metric 'CNEL', which the scenario does not compute"},
        {"the rows again under an aircraft the case does not fly", again(4, "ZZZ999"),
         "holds rows of operation 'ZZZ999 D STANDARD 1 RW09 D1 0', which the case does not "
         "have"},
        {"the rows again on a track the case does not use", again(9, "D2"),
         "holds rows of operation 'A320 D STANDARD 1 RW09 D2 0', which the case does not have"},
    };
    for (const Case& c : cases)
        ExpectCellMerged(receivers, c.rows, standard, "grid_dtl.dbf000000",
                         c.why == nullptr ? std::nullopt : std::optional<std::string>(c.why),
                         c.what);
}

// A TALA run (threshold 65 dB) beside the engine tests' level flyover at 1000 ft (LAMAX 80 dB
// straight below, 66 dB at 4000 ft and 62 dB at 6300 ft slant distance), over a detailed grid
// of 9 rows of 600 points, the rows 1500 ft apart from below the path outwards. Cell 0 holds
// rows 1 to 5: row 1 hears the flyover above 65 dB, row 5 (6083 ft away) does not. Cell 1,
// rows 6 to 9, hears it nowhere: the engine writes its points' standard rows but no detailed
// row. Each cell computed by the engine as a run server computes it merges into what the
// engine writes in one part; the cell's detailed part emptied where its standard part shows
// a time above fails the case by name.
TEST_F(ResultMerge, CellsFarFromEveryOperationMergeAsTheOnePartRunWritesThem) {
    namespace ct = apx::compute::testing;
    pthtest::PthFile f = ct::flyoverCase();
    f.header.do_metrics = {};
    f.header.do_metrics[apx::engines::kSwitchTala] = 1;
    pthtest::setMetric(f.header, "TALA", 'T');
    f.header.do_100_percent = 0;
    f.header.do_standard_grids = 0;
    f.grids = {{"D1", 'D', 0, 0, 90, 1500, 10, 9, 600, 65, 0, 0, 0, 24, 5400}};
    f.clearPoints();

    const fs::path one = study / "one";
    fs::create_directories(one);
    ASSERT_EQ(ct::runCompute(ct::writeCase(f, one)), 36);
    const auto oneRows = ct::rowsOf(one / "grid_dtl.dbf");
    auto rowsAt = [&](int i) {
        return std::count_if(oneRows.begin(), oneRows.end(), [i](const ct::Row& row) {
            return ct::number(row, 3) == i && ct::number(row, 4) == 1;
        });
    };
    EXPECT_GT(rowsAt(1), 0);
    EXPECT_EQ(rowsAt(5), 0);

    // The cells, each computed alone and named as a run server names its parts.
    const fs::path flightPath = ct::writeCase(f, caseFolder);
    std::vector<std::string> offsets;
    const std::vector<std::string> files =
        apx::run::SplitFlightPathParts(flightPath.string(), 2, offsets);
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& file : files) ASSERT_EQ(ct::runCompute(file), 36) << file;
    ASSERT_EQ(apx::run::OffsetAllPartGridRows(2, offsets, flightPath.string()), 1);
    const fs::path kept = study / "parts";
    fs::create_directories(kept);
    for (const char* table : {"grid_dtl", "grid_std"})
        for (int k = 0; k < 2; ++k) {
            const std::string part = table + std::string(".dbf00000") + std::to_string(k);
            fs::rename(caseFolder / (table + std::string("_0") + std::to_string(k) + ".dbf"),
                       caseFolder / part);
            fs::copy_file(caseFolder / part, kept / part);
        }
    ASSERT_EQ(ct::rowsOf(caseFolder / "grid_dtl.dbf000001").size(), 0u);

    // TALA is switched on as well as run: the engine writes its rows twice.
    apx::run::CaseReceivers receivers;
    receivers.detailed = {{"D1", 9, 600}};
    receivers.repeatedMetric = "TALA";
    apx::run::ResultKinds kinds;
    kinds.detailed = true;
    apx::run::PartNaming naming;
    naming.local = false;
    naming.detailed = naming.standard = 2;
    naming.receivers = &receivers;
    naming.cellServers = {"Run server 0 (10.0.0.7)", "Run server 1 (10.0.0.8)"};
    auto merge = [&] {
        return MergeCaseResults(caseFolder.string(), "CASE1", study.string(), kTemplates, kinds,
                                naming);
    };
    {
        fwtest::Script script;
        EXPECT_EQ(merge(), 1);
        EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    }
    for (const char* table : {"grid_dtl.dbf", "grid_std.dbf"}) {
        EXPECT_EQ(apx::platform::runProgram(
                      fs::path(APX_BIN_DIR) / "dbftool",
                      {"compare", (one / table).string(), (caseFolder / table).string(), "0"}),
                  0)
            << table;
        fs::remove(caseFolder / table);
    }

    for (const auto& entry : fs::directory_iterator(kept))
        fs::copy_file(entry.path(), caseFolder / entry.path().filename());
    WriteTable(caseFolder / "grid_dtl.dbf000000", "grid_dtl.dbf", {});
    fwtest::Script script;
    EXPECT_EQ(merge(), 0);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Run server 0 (10.0.0.7) computed cell 0, but its table '" +
                  (caseFolder / "grid_dtl.dbf000000").string() +
                  "' does not hold the cell's receivers: it lacks receivers of the cell.  Nothing "
                  "of Case 'CASE1' is merged.");
    for (const char* table : {"grid_dtl.dbf", "grid_std.dbf"})
        EXPECT_FALSE(fs::exists(caseFolder / table)) << table;
}

// A cell's receivers run through the grids in order, I outer and J inner, both from 1.
TEST(CellReceivers, ACellRunsOnFromOneGridIntoTheNext) {
    // 2500 points of A, then 1000 of B (10 x 100): cell 0 ends at B's I 5, J 100.
    const std::vector<apx::run::ReceiverGrid> grids = {{"A", 50, 50}, {"B", 10, 100}};
    const auto first = apx::run::CellGridReceivers(grids, 0);
    ASSERT_EQ(first.size(), 3000u);
    EXPECT_TRUE(std::binary_search(first.begin(), first.end(), "A|50|50"));
    EXPECT_TRUE(std::binary_search(first.begin(), first.end(), "B|5|100"));
    EXPECT_FALSE(std::binary_search(first.begin(), first.end(), "B|6|1"));
    const auto second = apx::run::CellGridReceivers(grids, 1);
    ASSERT_EQ(second.size(), 500u);
    EXPECT_EQ(second.front(), "B|10|1");  // in text order
    EXPECT_TRUE(std::binary_search(second.begin(), second.end(), "B|6|1"));
    EXPECT_TRUE(apx::run::CellGridReceivers(grids, 2).empty());
    EXPECT_EQ(apx::run::CellPointReceivers({"P3", "P1", "P2"}, 0),
              (std::vector<std::string>{"P1", "P2", "P3"}));
}

}  // namespace

namespace {

using apx::run::testing::FileNames;

void Touch(const fs::path& folder, std::initializer_list<const char*> names) {
    for (const char* name : names) std::ofstream(folder / name) << "x";
}

TEST_F(ResultMerge, AFailedScenarioLosesItsResultsButNotItsInputs) {
    const fs::path scenario = study / "SCEN1";
    Touch(scenario, {"BASE_CASE1_grid_std.dbf", "grid_std.dbf", "loc_nois.dbf", "zontra1.grd",
                     "zontra.grd.bak", "scen_par.dbf", "scen_log.dbf", "grid"});
    Touch(caseFolder, {"grid_std.dbf", "grid_dtl_02.dbf", "pop_nois.dbf000003", "loc_nois.dbf",
                       "flight.pth", "flight_01.pth", "newflight_01.pth", "grid", "contour_02",
                       "fixedgrid", "grid.txt", "update_status.txt", "case_notes.txt"});
    const fs::path other = study / "SCEN1" / "CASE2";
    fs::create_directories(other);
    Touch(other, {"grid_std.dbf", "flight.pth"});
    apx::run::DeleteScenarioFiles(scenario.string(), {"CASE1", "CASE2 "});
    // Extensionless grids in the scenario folder itself are not the engines'.
    EXPECT_EQ(FileNames(scenario),
              (std::vector<std::string>{"grid", "scen_log.dbf", "scen_par.dbf"}));
    EXPECT_EQ(FileNames(caseFolder),
              (std::vector<std::string>{"case_notes.txt", "grid.txt", "newflight_01.pth",
                                        "update_status.txt"}));
    EXPECT_TRUE(FileNames(other).empty());
}

// A case folder that is a link is not emptied wherever it leads; a link in a case folder
// goes as a file does, and the file it names stays.
TEST_F(ResultMerge, TheCleanUpFollowsNoLinkToAFolderOrFile) {
    const fs::path outside = study.parent_path() / (study.filename().string() + "_outside");
    fs::create_directories(outside);
    Touch(outside, {"grid_std.dbf", "flight.pth", "grid", "fixedgrid000001"});
    fs::create_directory_symlink(outside, study / "SCEN1" / "CASE2");
    fs::create_symlink(outside / "grid_std.dbf", caseFolder / "grid_std.dbf");
    apx::run::DeleteScenarioFiles((study / "SCEN1").string(), {"CASE1", "CASE2"});
    EXPECT_EQ(FileNames(outside),
              (std::vector<std::string>{"fixedgrid000001", "flight.pth", "grid", "grid_std.dbf"}));
    EXPECT_FALSE(fs::is_symlink(caseFolder / "grid_std.dbf"));
    fs::remove_all(outside);
}

// Results named in another letter case (copied from a system whose file names ignore case) go
// as the program's own do. Before a scenario is computed again only the tables annualized from
// its case copies go; after a failed run everything its runs made.
TEST_F(ResultMerge, TheCleanUpsMatchResultsInAnyLetterCase) {
    const fs::path scenario = study / "SCEN1";
    Touch(scenario, {"BASE_CASE1_GRID_STD.DBF", "Grid_Std.Dbf", "LOC_NOIS.DBF", "ZONTRA.GRD",
                     "SCEN_PAR.DBF", "SCEN_LOG.DBF"});
    Touch(caseFolder, {"GRID_STD.DBF", "POP_NOIS.DBF000003", "FLIGHT.PTH", "GRID", "CONTOUR_02",
                       "FIXEDGRID", "GRID.TXT", "CASE_NOTES.TXT"});
    apx::run::DeleteAnnualizedTables(scenario.string());
    EXPECT_EQ(FileNames(scenario), (std::vector<std::string>{"BASE_CASE1_GRID_STD.DBF",
                                                             "SCEN_LOG.DBF", "SCEN_PAR.DBF",
                                                             "ZONTRA.GRD"}));
    EXPECT_EQ(FileNames(caseFolder).size(), 8u);
    apx::run::DeleteScenarioFiles(scenario.string(), {"CASE1"});
    EXPECT_EQ(FileNames(scenario), (std::vector<std::string>{"SCEN_LOG.DBF", "SCEN_PAR.DBF"}));
    EXPECT_EQ(FileNames(caseFolder), (std::vector<std::string>{"CASE_NOTES.TXT", "GRID.TXT"}));
}

// The case's tables are found in any letter case, and each copy replaces the earlier one in the
// case it has (a first copy takes the program's name). A kind the case has no table of is
// named and keeps no earlier copy; a copy that cannot be written is named too, the others
// are made, and the scenario's copies have failed.
TEST_F(ResultMerge, BaseCopiesFindTheTablesInAnyLetterCase) {
    const fs::path scenario = study / "SCEN1";
    std::ofstream(caseFolder / "GRID_STD.DBF") << "standard";
    std::ofstream(caseFolder / "LOC_NOIS.DBF") << "locations";
    std::ofstream(caseFolder / "grid_dtl.dbf") << "detailed";
    std::ofstream(scenario / "BASE_CASE1_GRID_STD.DBF") << "earlier standard";
    std::ofstream(scenario / "base_case1_pop_nois.dbf") << "earlier population";
    apx::run::ResultKinds kinds;
    kinds.standard = kinds.detailed = kinds.location = kinds.population = true;
    {
        fwtest::Script script;
        EXPECT_EQ(apx::run::SaveBaseCopies(scenario.string(), {"CASE1"}, kinds), 1);
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages()[0].text,
                  "Unable to copy '" + (caseFolder / "pop_nois.dbf").string() + "'.");
    }
    EXPECT_EQ(FileNames(scenario),
              (std::vector<std::string>{"BASE_CASE1_GRID_STD.DBF", "BASE_CASE1_grid_dtl.dbf",
                                        "BASE_CASE1_loc_nois.dbf"}));
    EXPECT_EQ(apx::testing::readFile(scenario / "BASE_CASE1_GRID_STD.DBF"), "standard");
    EXPECT_EQ(apx::testing::readFile(scenario / "BASE_CASE1_loc_nois.dbf"), "locations");

    fs::remove(scenario / "BASE_CASE1_loc_nois.dbf");
    fs::create_directory(scenario / "BASE_CASE1_LOC_NOIS.dbf");
    std::ofstream(caseFolder / "GRID_STD.DBF") << "standard again";
    std::ofstream(caseFolder / "pop_nois.dbf") << "population";
    fwtest::Script script;
    EXPECT_EQ(apx::run::SaveBaseCopies(scenario.string(), {"CASE1"}, kinds), 0);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Unable to copy '" + (caseFolder / "LOC_NOIS.DBF").string() + "'.");
    EXPECT_EQ(apx::testing::readFile(scenario / "BASE_CASE1_GRID_STD.DBF"), "standard again");
    EXPECT_EQ(apx::testing::readFile(scenario / "BASE_CASE1_pop_nois.dbf"), "population");
}

TEST_F(ResultMerge, BaseCopiesAreKeptForEveryKindTheScenarioComputed) {
    const fs::path scenario = study / "SCEN1";
    Touch(caseFolder, {"grid_std.dbf", "grid_dtl.dbf", "pop_nois.dbf"});
    std::ofstream(caseFolder / "grid_std.dbf") << "standard";
    std::ofstream(scenario / "BASE_CASE1_grid_std.dbf") << "old";
    fwtest::Script script;
    apx::run::ResultKinds kinds;
    kinds.detailed = true;  // standard grids come with detailed ones
    kinds.location = true;  // asked for, but not computed
    EXPECT_EQ(apx::run::SaveBaseCopies(scenario.string(), {"CASE1 "}, kinds), 1);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Unable to copy '" + (caseFolder / "loc_nois.dbf").string() + "'.");
    EXPECT_EQ(FileNames(scenario),
              (std::vector<std::string>{"BASE_CASE1_grid_dtl.dbf", "BASE_CASE1_grid_std.dbf"}))
        << "no population copy: the scenario did not ask for it";
    std::ifstream copy(scenario / "BASE_CASE1_grid_std.dbf");
    std::string text;
    std::getline(copy, text);
    EXPECT_EQ(text, "standard") << "the old copy is overwritten";
}

}  // namespace
