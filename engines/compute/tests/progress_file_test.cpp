/*
 * Tests ProgressFile, which writes a grid-kind line and the percent done, at six decimals, to
 * update_status.txt in a folder, or to update_status_<part>.txt when a part suffix is given. Each
 * writer takes a done and a total count. A repeated update is skipped while the kind and whole
 * percent stay the same, though a finished grid is written again. writeCount() tells how many
 * times the file was rewritten.
 */
#include "engines/compute/progress_file.h"

#include <gtest/gtest.h>

#include "test_files.h"

using namespace apx::compute;
using apx::compute::testing::freshFolder;
using apx::compute::testing::readFile;

TEST(ProgressFile, NameWithAndWithoutPartSuffix) {
    EXPECT_EQ(makeProgressFileName(""), "update_status.txt");
    EXPECT_EQ(makeProgressFileName("03"), "update_status_03.txt");
}

TEST(ProgressFile, FinishedStandardGrid) {
    const auto dir = freshFolder();
    const ProgressFile progress(apx::platform::FolderHandle::Open(dir), "");
    progress.writeStandardProgress(40, 40);
    EXPECT_EQ(readFile(dir / "update_status.txt"), "STANDARD POINT GRID\n100.000000");
}

TEST(ProgressFile, PartRunWritesOnlyItsOwnFile) {
    const auto dir = freshFolder();
    const ProgressFile progress(apx::platform::FolderHandle::Open(dir), "07");
    progress.writeFixedProgress(3, 8);
    // Three of eight points is 3 / 8 x 100 = 37.5 percent.
    EXPECT_EQ(readFile(dir / "update_status_07.txt"), "FIXED POINT GRID\n37.500000");
    EXPECT_FALSE(std::filesystem::exists(dir / "update_status.txt"));
}

TEST(ProgressFile, ContourProgressCountsTopCells) {
    const auto dir = freshFolder();
    ProgressFile progress(apx::platform::FolderHandle::Open(dir), "");
    progress.setContourCellsPerSide(8);
    progress.writeContourProgress(16, 999);  // the second argument is not used
    // Eight cells a side makes 8 x 8 = 64 top cells, so 16 done gives 16 / 64 = 25 percent.
    EXPECT_EQ(readFile(dir / "update_status.txt"), "CONTOUR GRID\n25.000000");
}

TEST(ProgressFile, EachKindLineAndRewrite) {
    const auto dir = freshFolder();
    const ProgressFile p(apx::platform::FolderHandle::Open(dir), "");
    using Writer = void (ProgressFile::*)(int, int) const;
    const std::pair<Writer, const char*> kinds[] = {
        {&ProgressFile::writeDetailedProgress, "DETAILED POINT GRID\n"},
        {&ProgressFile::writeScreeningProgress, "SCREENING POINT GRID\n"},
        {&ProgressFile::writePopulationProgress, "POPULATION POINT GRID\n"},
        {&ProgressFile::writeLocationProgress, "LOCATION POINT GRID\n"},
    };
    // Every kind rewrites the same file, so each check sees only the latest kind's line and 1 / 3
    // as 33.333333.
    for (const auto& [writer, line] : kinds) {
        (p.*writer)(1, 3);
        EXPECT_EQ(readFile(dir / "update_status.txt"), std::string(line) + "33.333333");
    }
}

TEST(ProgressFile, EmptyGridAndMissingFolder) {
    const auto dir = freshFolder();
    const ProgressFile p(apx::platform::FolderHandle::Open(dir), "");
    p.writeFixedProgress(0, 0);
    // A total of zero gives 0 percent rather than a division by zero.
    EXPECT_EQ(readFile(dir / "update_status.txt"), "FIXED POINT GRID\n0.000000");
    // An update that cannot be written is skipped without harm.
    const ProgressFile nowhere(apx::platform::FolderHandle::Open(dir / "no" / "such"), "");
    nowhere.writeStandardProgress(1, 2);
    // The missing folder is not created by the skipped write.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST(ProgressFile, RewrittenOnlyWhenTheWholePercentChanges) {
    const auto dir = freshFolder();
    const ProgressFile p(apx::platform::FolderHandle::Open(dir), "");
    const auto file = dir / "update_status.txt";
    // A grid of 10000 points, updated before each point and after the last: the whole
    // percents 0 to 100 are written once each.
    for (int i = 0; i < 10000; ++i) {
        p.writeStandardProgress(i, 10000);
        if (i == 150) {
            // Whole percent 1 was written at i == 100, and 101 to 150 stay at 1, so the file still
            // holds it.
            EXPECT_EQ(readFile(file), "STANDARD POINT GRID\n1.000000");
        } else if (i == 9999) {
            EXPECT_EQ(readFile(file), "STANDARD POINT GRID\n99.000000");
        }
    }
    p.writeStandardProgress(10000, 10000);
    EXPECT_EQ(readFile(file), "STANDARD POINT GRID\n100.000000");
    // Whole percents 0 to 100 written once each gives 101 writes.
    EXPECT_EQ(p.writeCount(), 101);
}

TEST(ProgressFile, ANewKindAndTheEndAreAlwaysWritten) {
    const auto dir = freshFolder();
    const ProgressFile p(apx::platform::FolderHandle::Open(dir), "");
    const auto file = dir / "update_status.txt";
    p.writePopulationProgress(3, 3);
    p.writePopulationProgress(3, 3);  // the end again
    // The repeated end counts as a second write.
    EXPECT_EQ(p.writeCount(), 2);
    p.writeLocationProgress(0, 1000);
    p.writeLocationProgress(1, 1000);  // still 0 whole percent
    EXPECT_EQ(readFile(file), "LOCATION POINT GRID\n0.000000");
    p.writeScreeningProgress(1, 1000);  // same percent, another kind
    // A change of kind forces a write even at the same whole percent; count so far is two
    // population writes, location 0, screening 1.
    EXPECT_EQ(readFile(file), "SCREENING POINT GRID\n0.100000");
    EXPECT_EQ(p.writeCount(), 4);
    // A finished set, then the next set of the same kind from its start.
    p.writeScreeningProgress(1000, 1000);
    p.writeScreeningProgress(0, 500);
    // The whole percent falls from 100 to 0, so the new set's start is written, making six writes.
    EXPECT_EQ(readFile(file), "SCREENING POINT GRID\n0.000000");
    EXPECT_EQ(p.writeCount(), 6);
}
