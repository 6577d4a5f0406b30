// Files written under a fixed name by their path: a link in the place of one is replaced by a
// file of its own and never written through.
#include "platform/base/output_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Written(const fs::path& path, const char* text) {
    std::FILE* out = apx::platform::openOutputFile(path);
    if (out == nullptr) return "not opened";
    std::fputs(text, out);
    std::fclose(out);
    return apx::testing::readFile(path);
}

// Whatever stands in the file's place: a file is written from its start, a link (to a file or
// to nothing) goes and the file it leads to stays byte for byte, a folder stays and nothing
// is written.
TEST(OutputFile, NeverWritesThroughALinkInItsPlace) {
    const fs::path dir = apx::testing::freshTestDir("output_file", "");
    std::ofstream(dir / "outside.txt") << "outside's notes";
    std::ofstream(dir / "old.tmp") << "an older and longer text";
    fs::create_symlink(dir / "outside.txt", dir / "linked.tmp");
    fs::create_symlink(dir / "gone.txt", dir / "dangling.tmp");
    fs::create_directory(dir / "folder.tmp");

    EXPECT_EQ(Written(dir / "new.tmp", "new"), "new");
    EXPECT_EQ(Written(dir / "old.tmp", "new"), "new");
    for (const char* name : {"linked.tmp", "dangling.tmp"}) {
        EXPECT_EQ(Written(dir / name, "the study's own"), "the study's own") << name;
        EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
    }
    EXPECT_EQ(apx::testing::readFile(dir / "outside.txt"), "outside's notes");
    EXPECT_FALSE(fs::exists(dir / "gone.txt"));
    EXPECT_EQ(apx::platform::openOutputFile(dir / "folder.tmp"), nullptr);
    EXPECT_TRUE(fs::is_directory(dir / "folder.tmp"));
}

}  // namespace
