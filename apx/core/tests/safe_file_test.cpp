// Whole-file copies through a temporary file: a link at the target is replaced, never
// written through; a linked source is read only when links are followed.
#include "apx/core/text/safe_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/testing/temp_dir.h"

namespace apx::core {
namespace {

namespace fs = std::filesystem;
using platform::Links;

class CopyFileWholeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = apx::testing::freshTestDir("safe_file", "");
        std::ofstream(dir_ / "source.dbf", std::ios::binary) << "the new table";
        std::ofstream(dir_ / "outside.dbf", std::ios::binary) << "not the study's";
    }
    fs::path dir_;
};

TEST_F(CopyFileWholeTest, ALinkAtTheTargetIsReplacedAndTheFileItNamesKept) {
    fs::create_symlink(dir_ / "outside.dbf", dir_ / "target.dbf");
    ASSERT_TRUE(CopyFileWhole(dir_ / "source.dbf", dir_ / "target.dbf", Links::Refuse));
    EXPECT_FALSE(fs::is_symlink(dir_ / "target.dbf"));
    EXPECT_EQ(apx::testing::readFile(dir_ / "target.dbf"), "the new table");
    EXPECT_EQ(apx::testing::readFile(dir_ / "outside.dbf"), "not the study's");
}

TEST_F(CopyFileWholeTest, ALinkedSourceIsCopiedOnlyWhenLinksAreFollowed) {
    fs::create_symlink(dir_ / "outside.dbf", dir_ / "linked.dbf");
    std::ofstream(dir_ / "target.dbf", std::ios::binary) << "the old table";
    EXPECT_FALSE(CopyFileWhole(dir_ / "linked.dbf", dir_ / "target.dbf", Links::Refuse));
    EXPECT_EQ(apx::testing::readFile(dir_ / "target.dbf"), "the old table");
    EXPECT_FALSE(CopyFileWhole(dir_ / "missing.dbf", dir_ / "target.dbf"));
    EXPECT_FALSE(CopyFileWhole(dir_, dir_ / "target.dbf"));
    EXPECT_EQ(apx::testing::readFile(dir_ / "target.dbf"), "the old table");

    ASSERT_TRUE(CopyFileWhole(dir_ / "linked.dbf", dir_ / "target.dbf", Links::Follow));
    EXPECT_EQ(apx::testing::readFile(dir_ / "target.dbf"), "not the study's");
    EXPECT_TRUE(fs::is_symlink(dir_ / "linked.dbf"));
}

// Files replaced and copied through a folder opened once go into that folder, even after its
// path was turned into a link: the file outside keeps its bytes, the temporary file is gone,
// and a replaced file keeps its permissions.
TEST_F(CopyFileWholeTest, WritesThroughAFolderOpenedOnceStayInIt) {
    fs::create_directories(dir_ / "case");
    fs::create_directories(dir_ / "outside");
    std::ofstream(dir_ / "case" / "grid_std.dbf") << "the old table";
    fs::permissions(dir_ / "case" / "grid_std.dbf", fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(dir_ / "outside" / "grid_std.dbf") << "outside's table";
    const platform::FolderHandle folder = platform::FolderHandle::OpenBelow(dir_, dir_ / "case");
    fs::rename(dir_ / "case", dir_ / "case.moved");
    fs::create_directory_symlink(dir_ / "outside", dir_ / "case");

    SafeFileWriter out(folder, "grid_std.dbf");
    ASSERT_TRUE(out.Open());
    std::fputs("the new table", out.File());
    ASSERT_TRUE(out.Commit());
    ASSERT_TRUE(CopyFileWhole(folder, "grid_std.dbf", folder, "BASE_grid_std.dbf"));
    EXPECT_FALSE(CopyFileWhole(folder, "missing.dbf", folder, "BASE_missing.dbf"));

    const fs::path moved = dir_ / "case.moved";
    EXPECT_EQ(apx::testing::readFile(moved / "grid_std.dbf"), "the new table");
    EXPECT_EQ(apx::testing::readFile(moved / "BASE_grid_std.dbf"), "the new table");
    EXPECT_EQ(fs::status(moved / "grid_std.dbf").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(moved))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"BASE_grid_std.dbf", "grid_std.dbf"}));
    EXPECT_EQ(apx::testing::readFile(dir_ / "outside" / "grid_std.dbf"), "outside's table");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "outside"), fs::directory_iterator()), 1);
}

bool WriteNewTable(SafeFileWriter& out) {
    return out.Open() && std::fputs("the new table", out.File()) >= 0 && out.Commit();
}

// Each way of replacing a file whole writes the exact name it is given: a file of that name in
// another letter case is another file (an analyst's, beside the export they named) and stays.
// Asked for by a writer of the program's own fixed names, a file of the name in another letter
// case (a study copied from a system whose names ignore case) is the one replaced, in the case
// it has, and no second file differing only in case is made. A name the folder does not hold
// is made as given either way.
TEST_F(CopyFileWholeTest, AFileNamedInAnotherCaseIsReplacedOnlyWhenAskedFor) {
    using platform::NameCase;
    const platform::FolderHandle folder = platform::FolderHandle::OpenBelow(dir_, dir_);
    using Write = bool (*)(const fs::path& dir, const platform::FolderHandle& folder,
                           const std::string& name, NameCase names);
    struct Writer {
        const char* name;
        Write write;
    };
    const Writer writers[] = {
        {"a writer given the path",
         [](const fs::path& dir, const platform::FolderHandle&, const std::string& name,
            NameCase names) {
             SafeFileWriter out(dir / name, names);
             return WriteNewTable(out);
         }},
        {"a writer given the folder",
         [](const fs::path&, const platform::FolderHandle& folder, const std::string& name,
            NameCase names) {
             SafeFileWriter out(folder, name, names);
             return WriteNewTable(out);
         }},
        {"a whole write",
         [](const fs::path& dir, const platform::FolderHandle&, const std::string& name,
            NameCase names) { return WriteFileWhole(dir / name, "the new table", names); }},
        {"a copy by path",
         [](const fs::path& dir, const platform::FolderHandle&, const std::string& name,
            NameCase names) {
             return CopyFileWhole(dir / "source.dbf", dir / name, Links::Follow, names);
         }},
        {"a copy through the folder",
         [](const fs::path&, const platform::FolderHandle& folder, const std::string& name,
            NameCase names) { return CopyFileWhole(folder, "source.dbf", folder, name, names); }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        std::ofstream(dir_ / "GRID_STD.DBF", std::ios::binary) << "the old table";
        ASSERT_TRUE(w.write(dir_, folder, "grid_std.dbf", NameCase::Exact));
        EXPECT_EQ(apx::testing::readFile(dir_ / "GRID_STD.DBF"), "the old table");
        EXPECT_EQ(apx::testing::readFile(dir_ / "grid_std.dbf"), "the new table");
        fs::remove(dir_ / "grid_std.dbf");

        ASSERT_TRUE(w.write(dir_, folder, "grid_std.dbf", NameCase::Any));
        EXPECT_EQ(apx::testing::readFile(dir_ / "GRID_STD.DBF"), "the new table");
        EXPECT_FALSE(fs::exists(dir_ / "grid_std.dbf"));
        for (NameCase names : {NameCase::Exact, NameCase::Any}) {
            ASSERT_TRUE(w.write(dir_, folder, "Pop_Nois.dbf", names));
            EXPECT_EQ(apx::testing::readFile(dir_ / "Pop_Nois.dbf"), "the new table");
            fs::remove(dir_ / "Pop_Nois.dbf");
        }
        fs::remove(dir_ / "GRID_STD.DBF");
    }
}

}  // namespace
}  // namespace apx::core
