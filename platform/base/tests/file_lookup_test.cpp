/*
 * Checks the file-lookup helpers and the path guards: exact-then-case-insensitive file lookup,
 * which folder names are allowed as children, child paths that must stay inside their parent
 * through links, linkOnTheWay against openFolderBelow on the same cases, and turning backslashes
 * into slashes.
 */
#include "platform/base/file_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/base/safe_path.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::platform;

namespace {
fs::path freshDir(const std::string& name) { return apx::testing::freshTestDir("platform", name); }
void touch(const fs::path& p) { std::ofstream(p) << "x"; }
}  // namespace

// With two files that differ only in case, the exact spelling is chosen each way round.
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
    // A missing folder gives no match rather than an error; namedFilePath still builds parent /
    // name for a file that does not exist.
    EXPECT_FALSE(findNamedFile(d / "nofolder", "x"));
    EXPECT_EQ(namedFilePath(d, "track.dbf"), d / "track.dbf");
}

TEST(SafeChildName, RefusesNamesThatLeaveTheFolder) {
    struct Case {
        const char* name;
        bool ok;
    };
    // Trailing blanks are dropped before the checks, so "   " counts as empty and ".. " as "..";
    // "..." is an ordinary name.
    const Case cases[] = {{"CASE1", true}, {"CASE 1   ", true}, {"", false},        {"   ", false},
                          {".", false},    {"..", false},       {".. ", false},     {"a/b", false},
                          {"a\\b", false}, {"...", true},       {"BASE-2026", true}};
    for (const auto& c : cases) EXPECT_EQ(isSafeChildName(c.name), c.ok) << c.name;
    EXPECT_FALSE(isSafeChildName(std::string_view("a\0b", 3)));
}

TEST(ChildPath, StaysInsideParentEvenThroughLinks) {
    auto d = freshDir("child");
    auto outside = freshDir("child_outside");
    fs::create_directory_symlink(outside, d / "LINK");
    // The returned path carries the name with its trailing blanks removed; LINK is refused because
    // it resolves outside d.
    EXPECT_EQ(childPath(d, "CASE1  ").value(), d / "CASE1");
    EXPECT_FALSE(childPath(d, "LINK"));
    EXPECT_FALSE(childPath(d, ".."));
}

// A folder below a root that others may change is written only when no folder on the way is
// a link: the first link (or non-folder) on the way is named, and the folder is not opened.
TEST(LinkOnTheWay, NamesTheFirstLinkBelowTheRootAndOpensNoFolderThroughIt) {
    auto root = freshDir("way");
    auto outside = freshDir("way_outside");
    fs::create_directories(root / "SCEN1" / "CASE1");
    fs::create_directories(outside / "CASE1");
    fs::create_directory_symlink(outside, root / "SCEN2");
    fs::create_directory_symlink(outside / "CASE1", root / "SCEN1" / "CASE2");
    touch(root / "SCEN1" / "FILE");
    struct Case {
        fs::path folder, link;
    };
    // A missing folder has no link on the way, yet openFolderBelow still fails on it; a file in
    // the place of a folder is named just as a link would be.
    const Case cases[] = {
        {root / "SCEN1" / "CASE1", {}},
        {root / "SCEN1" / "CASE9", {}},  // missing: nothing to follow
        {root / "SCEN1" / "CASE2", root / "SCEN1" / "CASE2"},
        {root / "SCEN2" / "CASE1", root / "SCEN2"},
        {root / "SCEN1" / "FILE" / "X", root / "SCEN1" / "FILE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linkOnTheWay(root, c.folder), c.link) << c.folder;
        const int fd = openFolderBelow(root, c.folder);
        // A descriptor is expected only where no link or file lies on the way and the folder
        // exists.
        EXPECT_EQ(fd >= 0, c.link.empty() && fs::exists(c.folder)) << c.folder;
        if (fd >= 0) ::close(fd);
    }
    // A path that climbs out of root through ".." is refused, even though it names a real folder.
    EXPECT_LT(openFolderBelow(root, root / ".." / "way_outside"), 0);
}

TEST(NormalizeSeparators, AcceptsWindowsPaths) {
    EXPECT_EQ(normalizeSeparators("c:\\apx\\study\\"), "c:/apx/study/");
}
