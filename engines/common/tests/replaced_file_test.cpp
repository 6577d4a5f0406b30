// Files of an open folder replaced whole and logs added to through it: a link in the place of
// either is replaced, never written through, and a log keeps what it held before what is
// added.
#include "engines/common/replaced_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FolderFiles, LogsGrowAndLinksInTheirPlaceAreReplaced) {
    const fs::path root = apx::testing::freshTestDir("replaced_file", "");
    const fs::path folder = root / "case";
    const fs::path outside = root / "outside.txt";
    fs::create_directories(folder);
    std::ofstream(outside) << "outside's file";
    const apx::platform::FolderHandle handle = apx::platform::FolderHandle::Open(folder);

    EXPECT_TRUE(apx::engines::appendToFile(handle, "convert_err.txt", "first\n"));
    EXPECT_TRUE(apx::engines::appendToFile(handle, "convert_err.txt", "second\n"));
    EXPECT_EQ(apx::testing::readFile(folder / "convert_err.txt"), "first\nsecond\n");

    fs::create_symlink(outside, folder / "history.txt");
    EXPECT_TRUE(apx::engines::appendToFile(handle, "history.txt", "line\n"));
    EXPECT_FALSE(fs::is_symlink(folder / "history.txt"));
    EXPECT_EQ(apx::testing::readFile(folder / "history.txt"), "line\n")
        << "nothing read through the link";

    fs::create_symlink(outside, folder / "update_status.txt");
    EXPECT_TRUE(apx::engines::replaceFile(handle, "update_status.txt", "CONTOUR GRID\n25.000000",
                                          apx::platform::NameCase::Exact,
                                          apx::engines::ReplacedFile::Sync::None));
    EXPECT_FALSE(fs::is_symlink(folder / "update_status.txt"));
    EXPECT_EQ(apx::testing::readFile(folder / "update_status.txt"), "CONTOUR GRID\n25.000000");

    EXPECT_EQ(apx::testing::readFile(outside), "outside's file");
    EXPECT_EQ(entriesOf(folder),
              (std::vector<std::string>{"convert_err.txt", "history.txt", "update_status.txt"}))
        << "no temporary file is left";
    EXPECT_FALSE(
        apx::engines::appendToFile(apx::platform::FolderHandle(), "convert_err.txt", "nowhere\n"));
}

// A study copied from a system whose file names ignore case: asked for by the program's fixed
// names, a file or log of the name in another case is the one replaced or grown, never one
// beside it; a new file takes the name as given. Not asked for, the exact name is written and
// the file named in another case stays as it was.
TEST(FolderFiles, AFileInAnotherLetterCaseIsReplacedInTheCaseItHasWhenAskedFor) {
    using apx::platform::NameCase;
    const fs::path folder = apx::testing::freshTestDir("replaced_file", "") / "case";
    fs::create_directories(folder);
    std::ofstream(folder / "FLIGHT.PTH") << "earlier";
    std::ofstream(folder / "CONVERT_ERR.TXT") << "first\n";
    const apx::platform::FolderHandle handle = apx::platform::FolderHandle::Open(folder);

    apx::engines::ReplacedFile file;
    ASSERT_TRUE(file.open(handle, "flight.pth", NameCase::Any));
    EXPECT_EQ(file.path(), (folder / "FLIGHT.PTH").string());
    ASSERT_TRUE(file.write("new") && file.commit());
    EXPECT_TRUE(apx::engines::appendToFile(handle, "convert_err.txt", "second\n", NameCase::Any));
    EXPECT_TRUE(
        apx::engines::replaceFile(handle, "update_status.txt", "CONTOUR GRID\n", NameCase::Any));

    EXPECT_EQ(apx::testing::readFile(folder / "FLIGHT.PTH"), "new");
    EXPECT_EQ(apx::testing::readFile(folder / "CONVERT_ERR.TXT"), "first\nsecond\n");
    EXPECT_EQ(entriesOf(folder),
              (std::vector<std::string>{"CONVERT_ERR.TXT", "FLIGHT.PTH", "update_status.txt"}));

    EXPECT_TRUE(apx::engines::replaceFile(handle, "flight.pth", "exact"));
    EXPECT_TRUE(apx::engines::appendToFile(handle, "convert_err.txt", "exact\n"));
    EXPECT_EQ(apx::testing::readFile(folder / "FLIGHT.PTH"), "new");
    EXPECT_EQ(apx::testing::readFile(folder / "CONVERT_ERR.TXT"), "first\nsecond\n");
    EXPECT_EQ(apx::testing::readFile(folder / "flight.pth"), "exact");
    EXPECT_EQ(apx::testing::readFile(folder / "convert_err.txt"), "exact\n");
}

}  // namespace
