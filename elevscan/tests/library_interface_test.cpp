// The library's self-reference and the clean-up of the fill-in tiles a check listed.
#include "elevscan/library_interface.h"

#include <gtest/gtest.h>

#include <fstream>

#include "elevscan_fixtures.h"

namespace apx::elevscan {
namespace {

using testing::TerrainTest;

// Writes the list of fill-in tiles in binary mode, so CR LF endings reach the reader unchanged.
class DeleteTilesTest : public TerrainTest {
protected:
    void writeList(const std::string& text) const {
        std::ofstream(dir / "terrainfiles.txt", std::ios::binary) << text;
    }
    bool has(const std::string& name) const { return std::filesystem::exists(dir / name); }
};

TEST_F(DeleteTilesTest, DeletesTheListedTilesWithTheirCompanionsAndKeepsTheStudysFiles) {
    for (const char* name : {"N40W075.3CD", "N41W075.3CD", "GF_00020001.FLT", "GF_00020001.HDR",
                             "GF_00020001.PRJ", "GF_00020002.FLT"})
        touch(name);
    writeList("N40W075.3CD\r\nGF_00020001.FLT FilledInFile\r\nN41W075.3CD FilledInFile\r\n");
    DeleteTerrainFilesTxt(dirText);
    for (const char* gone : {"GF_00020001.FLT", "GF_00020001.HDR", "GF_00020001.PRJ", "N41W075.3CD",
                             "terrainfiles.txt"})
        EXPECT_FALSE(has(gone)) << gone;
    EXPECT_TRUE(has("N40W075.3CD"));
    EXPECT_TRUE(has("GF_00020002.FLT"));
    EXPECT_TRUE(sink.messages().empty());
}

// The lower-case gf name still counts as GridFloat and takes its companions with it. The mark
// written in lower case is not accepted, so N41W075.3CD stays.
TEST_F(DeleteTilesTest, TheGridFloatTestIgnoresCaseButTheMarkDoesNot) {
    for (const char* name :
         {"gf_00000001.flt", "gf_00000001.hdr", "gf_00000001.prj", "N41W075.3CD"})
        touch(name);
    writeList("gf_00000001.flt FilledInFile\nN41W075.3CD filledinfile\n");
    DeleteTerrainFilesTxt(dirText);
    EXPECT_FALSE(has("gf_00000001.flt"));
    EXPECT_FALSE(has("gf_00000001.hdr"));
    EXPECT_FALSE(has("gf_00000001.prj"));
    EXPECT_TRUE(has("N41W075.3CD"));
}

// Parent-relative names with either slash, an absolute path, a non-tile name, a GridFloat name
// with seven digits and one with another extension are all left alone. The list is still deleted.
TEST_F(DeleteTilesTest, ANameOutsideTheFolderOrOfAnotherFormDeletesNothing) {
    const auto inner = dir / "inner";
    std::filesystem::create_directories(inner);
    std::ofstream(inner / "terrainfiles.txt") << "../N41W075.3CD FilledInFile\n"
                                              << (dir / "N40W075.3CD").string() << " FilledInFile\n"
                                              << "..\\N42W075.3CD FilledInFile\n"
                                              << "study.dbf FilledInFile\n"
                                              << "GF_0002001.FLT FilledInFile\n"
                                              << "GF_00020001.TXT FilledInFile\n";
    for (const char* name : {"N40W075.3CD", "N41W075.3CD", "N42W075.3CD"}) touch(name);
    std::ofstream(inner / "study.dbf") << "x";
    std::ofstream(inner / "GF_0002001.FLT") << "x";
    std::ofstream(inner / "GF_00020001.TXT") << "x";
    DeleteTerrainFilesTxt(inner.string() + "/");
    for (const char* kept : {"N40W075.3CD", "N41W075.3CD", "N42W075.3CD"})
        EXPECT_TRUE(has(kept)) << kept;
    for (const char* kept : {"study.dbf", "GF_0002001.FLT", "GF_00020001.TXT"})
        EXPECT_TRUE(std::filesystem::exists(inner / kept)) << kept;
    EXPECT_FALSE(std::filesystem::exists(inner / "terrainfiles.txt"));
}

// A list written on a system whose names ignore case, in upper case, is read and goes.
TEST_F(DeleteTilesTest, AListNamedInUpperCaseIsReadAndDeleted) {
    touch("N41W075.3CD");
    touch("N40W075.3CD");
    std::ofstream(dir / "TERRAINFILES.TXT", std::ios::binary)
        << "N40W075.3CD\r\nN41W075.3CD FilledInFile\r\n";
    DeleteTerrainFilesTxt(dirText);
    EXPECT_FALSE(has("N41W075.3CD"));
    EXPECT_TRUE(has("N40W075.3CD"));
    EXPECT_FALSE(has("TERRAINFILES.TXT"));
}

// With no list the call deletes nothing and does not fail.
TEST_F(DeleteTilesTest, WithoutAListNothingChanges) {
    touch("N41W075.3CD");
    DeleteTerrainFilesTxt(dirText);
    EXPECT_TRUE(has("N41W075.3CD"));
}

// UnloadDLL returns 1 with no reference held, and again on a repeated call. LoadDLL returns 0 and
// sets the flag to 1, and unloading leaves the caller's flag at 1.
TEST(LibraryReference, ASetFlagTakesNoSecondReferenceAndUnloadingIsSafeWithoutOne) {
    EXPECT_EQ(UnloadDLL(), 1);
    int loaded = 0;
    EXPECT_EQ(LoadDLL(&loaded), 0);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(LoadDLL(&loaded), 0);
    EXPECT_EQ(UnloadDLL(), 1);
    EXPECT_EQ(UnloadDLL(), 1);
    EXPECT_EQ(loaded, 1);
}

}  // namespace
}  // namespace apx::elevscan
