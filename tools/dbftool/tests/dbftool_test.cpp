// Runs the built dbftool as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/process.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int code;
    std::string out;
};

class DbfTool : public testing::Test {
protected:
    void SetUp() override {
        dir_ = apx::testing::freshTestDir("dbftool", "");
    }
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
    ASSERT_EQ(bytes.size(), 116u);  // 97-byte header, one 18-byte record, end mark
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(static_cast<uint8_t>(bytes[8]), 97);
    EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 18);
    EXPECT_EQ(bytes.substr(97, 18), " RWY1         3.14");
    EXPECT_EQ(bytes.back(), '\x1A');

    EXPECT_EQ(run({"append", "t.dbf", "", ""}).code, 0);
    EXPECT_EQ(run({"append", "t.dbf", "ABCDEFGH", "-12"}).code, 0);
    EXPECT_EQ(run({"dump", "t.dbf"}).out, "RWY1|3.14\n|\nABCDEFGH|-12.00\n");
}

TEST_F(DbfTool, RefusesBadUsageAndValues) {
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
    EXPECT_FALSE(fs::exists(dir_ / "u.dbf"));
    EXPECT_EQ(run({"dump", "t.dbf"}).out, "");  // no refused row was added
}

// A table cut short of the records its header counts is refused, not dumped in part.
TEST_F(DbfTool, CutTableIsRefused) {
    ASSERT_EQ(run({"create", "t.dbf", "NAME:C:8"}).code, 0);
    for (const char* name : {"RWY1", "RWY2", "RWY3"})
        ASSERT_EQ(run({"append", "t.dbf", name}).code, 0);
    const std::string bytes = read("t.dbf");
    std::ofstream(dir_ / "t.dbf", std::ios::binary) << bytes.substr(0, 65 + 9 + 4);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"dump", "t.dbf"}, {"append", "t.dbf", "RWY4"}}) {
        const ToolRun r = run(args);
        EXPECT_NE(r.code, 0) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
    }
    EXPECT_EQ(read("t.dbf"), bytes.substr(0, 65 + 9 + 4));
}
