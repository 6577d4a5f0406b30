// A folder opened once: what is done through it stays with the folder opened, wherever its
// path leads afterwards.
#include "platform/base/folder_handle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using apx::platform::FolderHandle;
using apx::platform::InputStatus;

namespace {

std::string Read(std::FILE* file) {
    std::string bytes;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

// A study with a scenario folder and its case folder, and a folder outside it.
class FolderHandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = apx::testing::freshTestDir("folder_handle", "");
        study = root / "study";
        outside = root / "outside";
        fs::create_directories(study / "SCEN1" / "CASE1");
        fs::create_directories(outside);
        std::ofstream(study / "SCEN1" / "CASE1" / "part") << "the case's part";
        std::ofstream(outside / "part") << "outside's part";
        std::ofstream(outside / "grid") << "outside's grid";
    }
    // The folder moved aside and a link to `outside` put in its place.
    void SwapForALink(const fs::path& folder) const {
        fs::rename(folder, folder.string() + ".moved");
        fs::create_directory_symlink(outside, folder);
    }
    fs::path root, study, outside;
};

// Files are read, made, renamed and removed in the folder opened, after its path was turned
// into a link: nothing outside changes, and the handle knows it is no longer at its path.
TEST_F(FolderHandleTest, WorkDoneThroughItStaysInTheFolderOpenedAfterASwap) {
    const FolderHandle scenario = FolderHandle::OpenBelow(study, study / "SCEN1");
    const FolderHandle caseFolder = scenario.Child("CASE1");
    ASSERT_TRUE(caseFolder.IsOpen());
    EXPECT_EQ(caseFolder.Path(), study / "SCEN1" / "CASE1");
    EXPECT_TRUE(caseFolder.StillAt());
    SwapForALink(study / "SCEN1");
    EXPECT_FALSE(caseFolder.StillAt());
    EXPECT_FALSE(scenario.StillAt());
    EXPECT_FALSE(FolderHandle::OpenBelow(study, study / "SCEN1" / "CASE1").IsOpen());

    InputStatus status;
    std::FILE* part = caseFolder.PrivateCopy("part", status);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Read(part), "the case's part");
    const int fd = caseFolder.CreateNew("temp_grid", 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "joined", 6), 6);
    ::close(fd);
    EXPECT_LT(caseFolder.CreateNew("temp_grid", 0644), 0) << "made anew, or not at all";
    EXPECT_TRUE(caseFolder.Rename("temp_grid", "grid"));
    EXPECT_TRUE(caseFolder.Remove("part"));
    EXPECT_FALSE(caseFolder.Remove("part"));

    // The folder it lies in, reached from it, is the scenario folder moved aside.
    const FolderHandle parent = caseFolder.Parent();
    EXPECT_EQ(parent.Path(), study / "SCEN1");
    std::FILE* log = parent.MakeFile("log");
    ASSERT_NE(log, nullptr);
    std::fputs("the scenario's log", log);
    std::fclose(log);
    EXPECT_EQ(apx::testing::readFile(study / "SCEN1.moved" / "log"), "the scenario's log");
    EXPECT_FALSE(fs::exists(outside / "log"));

    const fs::path moved = study / "SCEN1.moved" / "CASE1";
    EXPECT_EQ(apx::testing::readFile(moved / "grid"), "joined");
    EXPECT_FALSE(fs::exists(moved / "part"));
    EXPECT_EQ(apx::testing::readFile(outside / "part"), "outside's part");
    EXPECT_EQ(apx::testing::readFile(outside / "grid"), "outside's grid");
}

// A link in the folder is no file of it: it is neither read nor followed, and goes as a file
// does. Names are found in any letter case, the exact one first.
TEST_F(FolderHandleTest, ALinkInTheFolderIsNeverFollowed) {
    const fs::path folder = study / "SCEN1" / "CASE1";
    fs::create_symlink(outside / "part", folder / "linked");
    fs::create_directory_symlink(outside, folder / "CASE2");
    std::ofstream(folder / "GRID_STD.DBF") << "upper";
    const FolderHandle handle = FolderHandle::OpenBelow(study, folder);
    InputStatus status;
    EXPECT_EQ(handle.OpenFile("linked", status), nullptr);
    EXPECT_EQ(status, InputStatus::NotRegular);
    EXPECT_EQ(handle.PrivateCopy("linked", status), nullptr);
    EXPECT_EQ(status, InputStatus::NotRegular);
    EXPECT_EQ(handle.OpenFile("none", status), nullptr);
    EXPECT_EQ(status, InputStatus::Missing);
    EXPECT_EQ(handle.ReadFile("linked", 100).status, InputStatus::NotRegular);
    EXPECT_EQ(handle.ReadFile("part", 100).bytes, "the case's part");
    EXPECT_EQ(handle.ReadFile("part", 3).status, InputStatus::TooLarge);
    EXPECT_FALSE(handle.Child("CASE2").IsOpen());
    EXPECT_FALSE(handle.Child("..").IsOpen());
    EXPECT_EQ(handle.FindName("grid_std.dbf").value_or(""), "GRID_STD.DBF");
    EXPECT_EQ(handle.FindName("part").value_or(""), "part");
    EXPECT_FALSE(handle.FindName("grid_dtl.dbf"));
    EXPECT_TRUE(handle.Remove("linked"));
    EXPECT_EQ(apx::testing::readFile(outside / "part"), "outside's part");
}

// A private copy bounded in size refuses a larger file from its size alone: a sparse file of
// a gibibyte is refused at once, the copy of one within the bound is whole.
TEST_F(FolderHandleTest, APrivateCopyBoundedInSizeRefusesALargerFileUnread) {
    const fs::path folder = study / "SCEN1" / "CASE1";
    fs::resize_file(folder / "part", 1ull << 30);
    const FolderHandle handle = FolderHandle::OpenBelow(study, folder);
    InputStatus status;
    EXPECT_EQ(handle.PrivateCopy("part", status, 65536), nullptr);
    EXPECT_EQ(status, InputStatus::TooLarge);
    fs::resize_file(folder / "part", 65536);
    std::FILE* copy = handle.PrivateCopy("part", status, 65536);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Read(copy).size(), 65536u);
}

}  // namespace
