// Whole-file copies through a temporary file: a link at the target is replaced, never
// written through; a linked source is read only when links are followed.
#include "apx/core/text/safe_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace apx::core
