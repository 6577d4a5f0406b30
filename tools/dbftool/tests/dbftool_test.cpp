// Runs the built dbftool as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/process.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// One run of the tool: its exit status and everything it wrote to standard output.
struct ToolRun {
    int code;
    std::string out;
};

class DbfTool : public testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh directory, so tables from one test never reach another.
        dir_ = apx::testing::freshTestDir("dbftool", "");
    }
    // Runs the built binary with dir_ as the working directory, so relative names such as t.dbf
    // resolve there. Standard output goes to stdout.txt and is read back; standard error is not
    // captured.
    ToolRun run(std::vector<std::string> args) {
        apx::platform::ProcessOptions options;
        options.workingDirectory = dir_;
        options.stdoutFile = dir_ / "stdout.txt";
        int code = apx::platform::runProgram(fs::path(APX_BIN_DIR) / "dbftool", args, options);
        return {code, read("stdout.txt")};
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

}  // namespace

TEST_F(DbfTool, CreateAppendDump) {
    EXPECT_EQ(run({"create", "t.dbf", "NAME:C:8", "VAL:N:9:2"}).code, 0);
    EXPECT_EQ(run({"append", "t.dbf", "RWY1", "3.14159"}).code, 0);
    ToolRun dump = run({"dump", "t.dbf"});
    EXPECT_EQ(dump.code, 0);
    EXPECT_EQ(dump.out, "RWY1|3.14\n");

    const std::string bytes = read("t.dbf");
    // The header is 32 bytes, plus 32 for each of the two fields, plus a terminator: 97 bytes. The
    // record is a 1-byte deletion flag, 8 bytes of text and 9 of number: 18 bytes. One 0x1A end
    // mark makes 116.
    ASSERT_EQ(bytes.size(), 116u);  // 97-byte header, one 18-byte record, end mark
    // Bytes 4 to 7 hold the record count, little-endian.
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(static_cast<uint8_t>(bytes[8]), 97);
    EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 18);
    // A leading space flags a row that is not deleted. The text is left-aligned and padded;
    // 3.14159 is right-aligned in 9 columns with 2 decimals.
    EXPECT_EQ(bytes.substr(97, 18), " RWY1         3.14");
    EXPECT_EQ(bytes.back(), '\x1A');

    // Empty values leave both fields blank, and that row dumps as "|".
    EXPECT_EQ(run({"append", "t.dbf", "", ""}).code, 0);
    EXPECT_EQ(run({"append", "t.dbf", "ABCDEFGH", "-12"}).code, 0);
    EXPECT_EQ(run({"dump", "t.dbf"}).out, "RWY1|3.14\n|\nABCDEFGH|-12.00\n");
}

TEST_F(DbfTool, RefusesBadUsageAndValues) {
    // VAL is 4 wide with no decimals, so 12345 cannot fit.
    ASSERT_EQ(run({"create", "t.dbf", "NAME:C:8", "VAL:N:4"}).code, 0);
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"dump"},
        {"frobnicate", "t.dbf"},
        {"dump", "t.dbf", "extra"},
        {"create", "u.dbf"},
        {"create", "u.dbf", "NAME:C"},
        {"create", "u.dbf", "NAME:Q:8"},
        {"create", "u.dbf", "NAME:C:x"},
        {"append", "t.dbf", "ONLY"},
        {"append", "t.dbf", "TOOLONGTEXT", "1"},
        {"append", "t.dbf", "A", "12345"},
        {"append", "t.dbf", "A", "1x"},
        {"append", "missing.dbf", "A", "1"},
        {"dump", "missing.dbf"},
    };
    for (const auto& args : bad) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_NE(run(args).code, 0) << shown;
    }
    // None of the refused create commands may leave u.dbf behind.
    EXPECT_FALSE(fs::exists(dir_ / "u.dbf"));
    // The table is still empty, so no refused append added a row.
    EXPECT_EQ(run({"dump", "t.dbf"}).out, "");  // no refused row was added
}

// A table cut short of the records its header counts is refused, not dumped in part.
TEST_F(DbfTool, CutTableIsRefused) {
    ASSERT_EQ(run({"create", "t.dbf", "NAME:C:8"}).code, 0);
    for (const char* name : {"RWY1", "RWY2", "RWY3"})
        ASSERT_EQ(run({"append", "t.dbf", name}).code, 0);
    const std::string bytes = read("t.dbf");
    // With one field the header is 32 + 32 + 1 = 65 bytes and each record is 1 + 8 = 9 bytes.
    // Keeping 65 + 9 + 4 bytes leaves one whole record and 4 bytes of the second, while the header
    // still counts three.
    std::ofstream(dir_ / "t.dbf", std::ios::binary) << bytes.substr(0, 65 + 9 + 4);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"dump", "t.dbf"}, {"append", "t.dbf", "RWY4"}}) {
        const ToolRun r = run(args);
        EXPECT_NE(r.code, 0) << args[0];
        // Nothing is dumped before the refusal, not even the one whole row.
        EXPECT_EQ(r.out, "") << args[0];
    }
    // The refused append must leave the file byte for byte as it was.
    EXPECT_EQ(read("t.dbf"), bytes.substr(0, 65 + 9 + 4));
}

TEST_F(DbfTool, CompareNamesEveryFieldOutsideTheTolerance) {
    for (const char* t : {"a.dbf", "b.dbf"})
        ASSERT_EQ(run({"create", t, "ID:C:6", "DNL:N:8:2", "SEL:N:8:2"}).code, 0);
    for (const auto& [t, values] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"a.dbf", {"P1", "60.00", "80.00"}},
             {"a.dbf", {"P2", "55.00", "70.00"}},
             {"b.dbf", {"P1", "60.01", "79.99"}},  // both 0.01 away: agree
             {"b.dbf", {"P2", "55.02", "70.00"}}}) {
        std::vector<std::string> args = {"append", t};
        args.insert(args.end(), values.begin(), values.end());
        ASSERT_EQ(run(args).code, 0);
    }
    ToolRun loose = run({"compare", "a.dbf", "b.dbf", "0.05"});
    EXPECT_EQ(loose.code, 0) << loose.out;
    // 0.02 is the largest numeric difference, printed with %.6g.
    EXPECT_EQ(loose.out, "2 rows, 0 differing fields, largest numeric difference 0.02\n");

    ToolRun strict = run({"compare", "a.dbf", "b.dbf"});
    EXPECT_EQ(strict.code, 1);
    EXPECT_EQ(strict.out,
              "row 2 field DNL: 55.00 | 55.02\n"
              "2 rows, 1 differing fields, largest numeric difference 0.02\n");

    // Text fields must agree exactly, and so must the row counts.
    ASSERT_EQ(run({"append", "a.dbf", "P3", "1", "1"}).code, 0);
    ASSERT_EQ(run({"append", "b.dbf", "Q3", "1", "1"}).code, 0);
    // Text fields must match exactly, whatever the tolerance.
    EXPECT_NE(run({"compare", "a.dbf", "b.dbf", "0.05"}).out.find("row 3 field ID: P3 | Q3"),
              std::string::npos);
    ASSERT_EQ(run({"append", "b.dbf", "P4", "1", "1"}).code, 0);
    ToolRun rows = run({"compare", "a.dbf", "b.dbf", "0.05"});
    EXPECT_EQ(rows.code, 1);
    // When the row counts differ, only that line is printed, with no summary.
    EXPECT_EQ(rows.out, "the tables have different row counts\n");
    EXPECT_NE(run({"compare", "a.dbf", "missing.dbf"}).code, 0);
    // A negative tolerance is a usage error and exits with 2, not 1.
    EXPECT_EQ(run({"compare", "a.dbf", "b.dbf", "-1"}).code, 2);
}
