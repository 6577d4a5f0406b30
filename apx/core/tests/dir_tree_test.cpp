/*
 * Tests CDirTree, a tree of folder and file nodes under one root path. The tests build nodes by
 * name or by full path, scan a real folder to a given depth, copy a tree to another root, create
 * folders, and remove only the files and folders the tree lists. The last test checks month names,
 * date order and the shell-platform check. Each test makes its own folder on disk, so tests do not
 * share files, and makeStudy gives several tests the same three-level layout to scan.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apx/core/text/date_platform.h"
#include "apx/core/text/dir_tree.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::core;

namespace {
// Each name gives its own folder under the "core" test folder, so tests that write files do not
// collide.
fs::path freshDir(const std::string& name) { return apx::testing::freshTestDir("core", name); }
void write(const fs::path& p) { std::ofstream(p) << "x"; }

// study/ with a.dbf, case1/ with flight.pth, case1/scen1/ with grid.dat.
fs::path makeStudy(const std::string& name) {
    // The layout has five entries below the root: a.dbf and case1 at the first level, flight.pth
    // and scen1 at the second, and grid.dat at the third.
    fs::path root = freshDir(name) / "study";
    fs::create_directories(root / "case1" / "scen1");
    write(root / "a.dbf");
    write(root / "case1" / "flight.pth");
    write(root / "case1" / "scen1" / "grid.dat");
    return root;
}
}  // namespace

TEST(CDirTree, BuildsNodesByName) {
    CDirTree tree("/study");
    // The root's path is kept with a trailing separator, even when it is given without one.
    EXPECT_STREQ(tree.GetDirectory().GetData(), "/study/");
    CDirTree* a = tree.AddSubdir("case1");
    ASSERT_NE(a, nullptr);
    // Adding a name that already exists returns the node that is there, so a name never appears
    // twice under one parent.
    EXPECT_EQ(tree.AddSubdir("case1"), a);
    EXPECT_STREQ(a->GetDirectory().GetData(), "/study/case1/");
    // A wildcard character, an empty name and the two dot entries are each refused with nullptr,
    // because any of them would make a path that leaves the node or names no real folder.
    for (const char* bad : {"a?b", "", "..", "."}) EXPECT_EQ(tree.AddSubdir(bad), nullptr) << bad;
    EXPECT_EQ(tree.AddFile("x.dbf"), tree.AddFile("x.dbf"));
    EXPECT_EQ(tree.AddFile(".."), nullptr);
    // The missing levels scen1 and out are made along the way, and case1 is reused because it
    // already exists.
    CDirTree* deep = tree.AddDirPath(CPathName("/study/case1/scen1/out"));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(tree.FindNode(CPathName("/study/case1/scen1/out/"), true), deep);
    // The same folder asked for without a trailing separator and with false is not found.
    EXPECT_EQ(tree.FindNode(CPathName("/study/case1/scen1"), false), nullptr);
    // A path that does not lie under the root is refused, not added as a separate branch.
    EXPECT_EQ(tree.AddDirPath(CPathName("/elsewhere/x")), nullptr);
    ASSERT_NE(tree.AddFilePath(CPathName("/study/case1/flight.pth")), nullptr);
    // Depth counts the levels that hold at least one node: the root holds case1, case1 holds scen1
    // and flight.pth, and scen1 holds only the empty out.
    EXPECT_EQ(tree.GetDepth(), 3);  // the empty "out" adds no level
    EXPECT_TRUE(tree.RemoveFilePath(CPathName("/study/case1/flight.pth")));
    // The second removal finds nothing left to remove and reports false.
    EXPECT_FALSE(tree.RemoveFilePath(CPathName("/study/case1/flight.pth")));
    tree.RemoveSubdir("case1");
    // Only x.dbf is left at the root, so the tree is one level deep.
    EXPECT_EQ(tree.GetDepth(), 1);
}

TEST(CDirTree, ScansToTheDepthGiven) {
    fs::path root = makeStudy("scan");
    struct Case { int depth; unsigned added; int treeDepth; };
    // Each case traces the study layout: depth 1 adds 2 entries, depth 2 adds 4, and depth 3 or
    // more adds all 5. From depth 3 upward the tree depth stays at 3, because the layout goes no
    // deeper.
    for (Case c : {Case{0, 0, 0}, Case{1, 2, 1}, Case{2, 4, 2}, Case{10, 5, 3}, Case{25, 5, 3}}) {
        CDirTree tree(root.c_str());
        EXPECT_EQ(tree.Scan(31, c.depth), c.added) << c.depth;
        EXPECT_EQ(tree.GetDepth(), c.treeDepth) << c.depth;
    }
    CDirTree filesOnly(root.c_str());
    // With 29 in place of 31 as the first argument, only one of the two top-level entries is
    // added.
    EXPECT_EQ(filesOnly.Scan(29, 1), 1u);
}

TEST(CDirTree, CopiesAndCreates) {
    fs::path root = makeStudy("copy");
    CDirTree source(root.c_str());
    source.Scan(31, 10);
    CDirTree same(root.c_str());
    // Copying a tree onto a root at its own path fails, and so does copying to depth 0.
    EXPECT_FALSE(source.CopyTo(same, 10, true, false));
    CDirTree none((root.parent_path() / "none").c_str());
    EXPECT_FALSE(source.CopyTo(none, 0, true, false));

    fs::path copy = root.parent_path() / "copy" / "deeper";
    CDirTree target(copy.c_str());
    // The target root, two levels below folders that do not exist yet, is created by the copy.
    EXPECT_TRUE(source.CopyTo(target, 10, false, false));
    EXPECT_TRUE(fs::exists(copy / "a.dbf"));
    EXPECT_TRUE(fs::exists(copy / "case1" / "scen1" / "grid.dat"));
    // A second copy fails because the files are already there and the third argument does not
    // allow overwriting them; with true it succeeds.
    EXPECT_FALSE(source.CopyTo(target, 10, false, false));  // files exist, no overwrite
    EXPECT_TRUE(source.CopyTo(target, 10, true, false));

    fs::path shallow = root.parent_path() / "shallow";
    CDirTree two(shallow.c_str());
    // A depth of 2 copies scen1 as an empty folder but leaves out grid.dat, which lies one level
    // deeper.
    EXPECT_TRUE(source.CopyTo(two, 2, false, false));
    EXPECT_TRUE(fs::exists(shallow / "case1" / "flight.pth"));
    EXPECT_TRUE(fs::is_directory(shallow / "case1" / "scen1"));
    EXPECT_FALSE(fs::exists(shallow / "case1" / "scen1" / "grid.dat"));

    fs::path made = root.parent_path() / "made";
    CDirTree create((made / "x" / "y").c_str());
    create.AddDirPath(CPathName((made / "x" / "y" / "z").c_str()));
    // The folder made and its parent do not exist yet, and z is made below them.
    EXPECT_TRUE(create.CreateDirectories(2));
    EXPECT_TRUE(fs::is_directory(made / "x" / "y" / "z"));
    // A failed creation takes back what it made.
    fs::path blocked = root.parent_path() / "blocked";
    fs::create_directories(blocked);
    write(blocked / "c");
    CDirTree failing(blocked.c_str());
    failing.AddSubdir("a");
    failing.AddSubdir("c");
    // Creating c fails because a regular file already has that name. The folder a, which was made
    // before the failure, is removed again.
    EXPECT_FALSE(failing.CreateDirectories(2));
    EXPECT_FALSE(fs::exists(blocked / "a"));
    EXPECT_TRUE(fs::is_regular_file(blocked / "c"));
}

TEST(CDirTree, RemovesOnlyWhatItLists) {
    fs::path root = makeStudy("remove");
    CDirTree tree(root.c_str());
    tree.Scan(31, 10);
    write(root / "case1" / "scen1" / "unlisted.txt");
    // The call reports false because unlisted.txt keeps scen1 from being removed. The listed
    // grid.dat is still deleted, and the unlisted file is left alone.
    EXPECT_FALSE(tree.RemoveDirectories(10, true, false));
    EXPECT_TRUE(fs::exists(root / "case1" / "scen1" / "unlisted.txt"));
    EXPECT_FALSE(fs::exists(root / "case1" / "scen1" / "grid.dat"));

    fs::path again = makeStudy("remove2");
    CDirTree whole(again.c_str());
    whole.Scan(31, 10);
    // The pattern matches flight.pth even though the case differs, and it leaves a.dbf in place.
    EXPECT_TRUE(whole.DeleteFiles(10, false, "*.PTH"));
    EXPECT_FALSE(fs::exists(again / "case1" / "flight.pth"));
    EXPECT_TRUE(fs::exists(again / "a.dbf"));
    // Once every listed entry is gone, the root itself is removed too.
    EXPECT_TRUE(whole.RemoveDirectories(10, true, false));
    EXPECT_FALSE(fs::exists(again));
}

TEST(CDirTree, RemovalLeavesTheTargetsOfLinksAlone) {
    fs::path base = freshDir("links");
    fs::path outside = base / "outside";
    fs::create_directories(outside);
    write(outside / "keep.dbf");
    write(base / "keep.txt");
    fs::path root = base / "study";
    fs::create_directories(root / "case1");
    write(root / "case1" / "f.dat");
    fs::create_directory_symlink(outside, root / "linkdir");
    fs::create_directory_symlink(outside, root / "case1" / "nested");
    fs::create_symlink(base / "keep.txt", root / "linkfile");

    CDirTree tree(root.c_str());
    tree.Scan(31, 10);
    // The links are removed as links; nothing is deleted in the folder or file they point to.
    EXPECT_TRUE(tree.RemoveDirectories(10, true, true));
    // symlink_status is used so that a dangling link left at the root would still count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root)));
    EXPECT_TRUE(fs::exists(outside / "keep.dbf"));
    EXPECT_TRUE(fs::exists(base / "keep.txt"));

    // A node added by name over a link to elsewhere is refused, not walked through.
    fs::create_directories(root);
    fs::create_directory_symlink(outside, root / "case2");
    CDirTree byName(root.c_str());
    // case2 is a link on disk, but it is added by name as an ordinary folder node. Both calls
    // below refuse to go through it.
    byName.AddSubdir("case2")->AddFile("keep.dbf");
    EXPECT_FALSE(byName.DeleteFiles(10, true));
    EXPECT_FALSE(byName.RemoveDirectories(10, true, true));
    EXPECT_TRUE(fs::exists(outside / "keep.dbf"));
}

// Months run from 1 to 12 and take either a short or a full name; 13 is refused. Dates compare
// strictly, so a date is not later than itself.
TEST(DatesAndPlatform, MonthsDatesAndShell) {
    CStringEx month;
    EXPECT_TRUE(GetMonthName(month, 9, true));
    EXPECT_STREQ(month.GetData(), "Sep");
    EXPECT_TRUE(GetMonthName(month, 12, false));
    EXPECT_STREQ(month.GetData(), "December");
    EXPECT_FALSE(GetMonthName(month, 13, false));
    EXPECT_FALSE(CDate(2008, 9, 16).IsLaterThan(CDate(2008, 9, 16)));
    EXPECT_TRUE(CDate(2008, 10, 1).IsLaterThan(CDate(2008, 9, 30)));
    // A default CDate has the year 1900, and CDate(true) is later than it.
    EXPECT_TRUE(CDate(true).IsLaterThan(CDate()));
    EXPECT_EQ(CDate().GetYear(), 1900);
    EXPECT_EQ(IsNewShellPlatform(kPlatformNT, 3), 0);
    EXPECT_EQ(IsNewShellPlatform(kPlatformNT, 4), 1);
    EXPECT_EQ(IsNewShellPlatform(kPlatformWin32s, 3), 0);
    // A platform id that the check does not know gives -1 rather than 0 or 1.
    EXPECT_EQ(IsNewShellPlatform(7, 4), -1);
    EXPECT_EQ(IsNewShellPlatform(), 1);
}
