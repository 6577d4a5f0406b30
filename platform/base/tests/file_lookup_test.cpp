#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/file_lookup.h"
#include "platform/base/safe_path.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::platform;

namespace {
fs::path freshDir(const std::string& name) { return apx::testing::freshTestDir("platform", name); }
void touch(const fs::path& p) { std::ofstream(p) << "x"; }
}  // namespace

TEST(FindNamedFile, ExactNameWinsOverCaseInsensitiveMatch) {
    auto d = freshDir("lookup");
    touch(d / "Error&Warning.txt");
    touch(d / "error&warning.txt");
    EXPECT_EQ(findNamedFile(d, "error&warning.txt")->filename(), "error&warning.txt");
    EXPECT_EQ(findNamedFile(d, "Error&Warning.txt")->filename(), "Error&Warning.txt");
}

TEST(FindNamedFile, FallsBackToCaseInsensitiveAndReportsMissing) {
    auto d = freshDir("lookup2");
    touch(d / "RUNWAY.DBF");
    ASSERT_TRUE(findNamedFile(d, "runway.dbf"));
    EXPECT_EQ(findNamedFile(d, "runway.dbf")->filename(), "RUNWAY.DBF");
    EXPECT_FALSE(findNamedFile(d, "track.dbf"));
    EXPECT_FALSE(findNamedFile(d / "nofolder", "x"));
    EXPECT_EQ(namedFilePath(d, "track.dbf"), d / "track.dbf");
}

TEST(SafeChildName, RefusesNamesThatLeaveTheFolder) {
    struct Case { const char* name; bool ok; };
    const Case cases[] = {{"CASE1", true},      {"CASE 1   ", true}, {"", false},
                          {"   ", false},       {".", false},        {"..", false},
                          {".. ", false},       {"a/b", false},      {"a\\b", false},
                          {"...", true},        {"BASE-2026", true}};
    for (const auto& c : cases) EXPECT_EQ(isSafeChildName(c.name), c.ok) << c.name;
    EXPECT_FALSE(isSafeChildName(std::string_view("a\0b", 3)));
}

TEST(ChildPath, StaysInsideParentEvenThroughLinks) {
    auto d = freshDir("child");
    auto outside = freshDir("child_outside");
    fs::create_directory_symlink(outside, d / "LINK");
    EXPECT_EQ(childPath(d, "CASE1  ").value(), d / "CASE1");
    EXPECT_FALSE(childPath(d, "LINK"));
    EXPECT_FALSE(childPath(d, ".."));
}

TEST(NormalizeSeparators, AcceptsWindowsPaths) {
    EXPECT_EQ(normalizeSeparators("c:\\apx\\study\\"), "c:/apx/study/");
}
