// The grid file reader: unknown chunks are skipped, refinements read, and every length,
// string and count that runs past its chunk or the file is refused with a message naming
// the file, before anything is read or allocated.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "apx/output/zrbgf/tests/zrbgf_words.h"
#include "apx/output/zrbgf/zrbgf_reader.h"

namespace fs = std::filesystem;
using apx::zrbgf::testing::Bytes;
using apx::zrbgf::testing::Word;
using W = std::vector<Word>;

namespace {

// Every file starts with this title chunk: tag, length 4, then four words; WriteWords places it
// before the body.
const W kTitleChunk = {"TITL", 4, "Grid", "Vers", 2, 1};

// Appends ENDF with length 0 unless end is false, which the cases of a file cut short need.
fs::path WriteWords(const std::string& name, W words, bool end = true) {
    const fs::path path = apx::testing::freshTestDir("zrbgf", "reader") / name;
    words.insert(words.begin(), kTitleChunk.begin(), kTitleChunk.end());
    if (end) words.insert(words.end(), {"ENDF", 0});
    std::ofstream(path, std::ios::binary) << Bytes(words);
    return path;
}

// A 3 x 3 GRID "0" refined around its centre by one 5 x 5 sub-grid.
W RefinedGrid() {
    // GRID length is 10 header words (a name count and its word, nx, ny, dx, dy, the unit and
    // three floats) plus 3 x 3 = 9 values.
    W words = {"GRID", 10 + 9, 1, "0   ", 3, 3, 100.f, 100.f, "FEET", 0.f, 0.f, 0.f};
    for (int k = 0; k < 9; ++k) words.push_back(static_cast<float>(k));
    // SUBG length: child name (count and word), parent name "0" matching the GRID's (count and
    // word), four ints, then the 16 values 100 to 115.
    W sub = {"SUBG", 2 + 2 + 4 + 16, 2, "01  ", 1, "0   ", 1, 1, 5, 5};
    for (int k = 0; k < 16; ++k) sub.push_back(100.f + static_cast<float>(k));
    words.insert(words.end(), sub.begin(), sub.end());
    return words;
}

TEST(ZrbgfReader, SkipsUnknownChunksAndReadsGridsWithTheirRefinements) {
    // XTRA's 2 payload words look like tags; the test passes only if the reader skips the whole
    // payload by its length.
    W words = {"XTRA", 2, "GRID", "SUBG"};  // tags inside a payload are no chunks
    const W grid = RefinedGrid();
    words.insert(words.end(), grid.begin(), grid.end());
    const fs::path path = WriteWords("refined.grd", words);
    std::string error;
    const auto doc = apx::zrbgf::ReadZrbgf(path.string(), error);
    ASSERT_TRUE(doc) << error;
    ASSERT_TRUE(doc->grids.grid);
    EXPECT_EQ(doc->grids.grid->values.size(), 9u);
    ASSERT_EQ(doc->grids.subgrids.size(), 1u);
    const auto& sub = doc->grids.subgrids[0];
    // The names come back with their blank padding removed.
    EXPECT_EQ(std::tie(sub.name, sub.parent, sub.i, sub.j), std::make_tuple(std::string("01"), std::string("0"), 1, 1));
    ASSERT_EQ(sub.values.size(), 16u);
    // The last of the 16 values is 100 + 15.
    EXPECT_EQ(sub.values[15], 115.f);
}

TEST(ZrbgfReader, SubGridValuesSkipThePointsOfTheParent) {
    // Column 0 (1-based 1) stores rows 1 and 3, column 1 all five, and so on.
    struct Case {
        int c, r, index;
    } const cases[] = {{0, 0, -1}, {0, 1, 0}, {0, 3, 1}, {1, 0, 2}, {1, 4, 6}, {2, 2, -1},
                       {2, 1, 7},  {3, 0, 9}, {4, 3, 15}, {4, 4, -1}};
    // Of the 25 points of a 5 x 5 sub-grid, the 9 at even rows and columns are the parent's,
    // leaving 2 + 5 + 2 + 5 + 2 = 16 stored; (4,3) is the last one, index 15.
    for (const Case& c : cases) EXPECT_EQ(apx::zrbgf::SubGridValueIndex(5, c.c, c.r), c.index) << c.c << "," << c.r;
    EXPECT_EQ(apx::zrbgf::SubGridValueCount(5, 5), 16);
}

TEST(ZrbgfReader, RefusesLengthsThatRunPastTheirChunkOrTheFile) {
    // Each case writes words whose declared length, string length or count exceeds what follows:
    // grid_values declares 12 words for a 41 x 41 grid, small_grid is 1 x 0, cut_header has no
    // length word.
    struct Case {
        const char* name;
        W words;
        bool end;
        const char* reason;
    } const cases[] = {
        {"grid_values", {"GRID", 12, 1, "0   ", 41, 41, 1.f, 1.f, "FEET", 0.f, 0.f, 0.f, 1.f, 2.f}, true,
         "GRID values runs past its chunk"},
        {"chunk_length", {"DESS", 100, 0}, true, "runs past its chunk"},
        {"negative_length", {"DESS", -1, 0}, true, "negative length"},
        {"string_length", {"DESS", 2, 1000, "abcd"}, true, "DESS runs past its chunk"},
        {"negative_string", {"DESS", 1, -4}, true, "negative length"},
        {"polygon_count", {"DAPY", 1, 0x7fffffff}, true, "DAPY polygons runs past"},
        {"point_count", {"DAPY", 3, 1, 0x20000000, 1.f}, true, "DAPY points runs past"},
        {"data_points", {"DPAL", 1, 0x40000000}, true, "DPAL points runs past"},
        {"small_grid", {"GRID", 10, 1, "0   ", 1, 0, 1.f, 1.f, "FEET", 0.f, 0.f, 0.f}, true, "fewer than 2 x 2"},
        {"subgrid_shape", {"SUBG", 8, 1, "a   ", 1, "0   ", 1, 1, 9, 9}, true, "not 5 x 5"},
        {"no_end", {"DESS", 1, 0}, false, "ends without ENDF"},
        {"cut_header", {"DESS"}, false, "a chunk length runs past"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = WriteWords(c.name, c.words, c.end);
        std::string error;
        EXPECT_FALSE(apx::zrbgf::ReadZrbgf(path.string(), error));
        // Each message must name the file in single quotes, as well as the reason.
        EXPECT_NE(error.find("'" + path.string() + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(ZrbgfReader, AMissingFileIsNamed) {
    const fs::path path = apx::testing::freshTestDir("zrbgf", "reader") / "none.grd";
    std::string error;
    EXPECT_FALSE(apx::zrbgf::ReadZrbgf(path.string(), error));
    EXPECT_EQ(error, "Cannot open ZRBGF file '" + path.string() + "'");
}

TEST(ZrbgfReader, ADeviceIsNoGridFile) {
    std::string error;
    EXPECT_FALSE(apx::zrbgf::ReadZrbgf("/dev/zero", error));
    // /dev/zero can be opened, but the reader refuses it before reading because it is not a
    // regular file.
    EXPECT_EQ(error, "ZRBGF file '/dev/zero' is not a regular file");
}

TEST(ZrbgfDump, PrintsTheChunkTreeAndRefusesABadFile) {
    // SORC length 2 + 4: its string takes 2 words, and the nested DESS takes its 2 header words
    // and 2 payload words.
    const fs::path good = WriteWords("dump.grd", {"SORC", 2 + 4, 1, "s   ", "DESS", 2, 2, "ab  ", "MTRC", 4, 3, "DNL ", 2, "dB  "});
    const auto run = [](const fs::path& file, int& status) {
        std::string out;
        // 2>&1 captures the dump tool's error text, and pclose gives its exit status.
        FILE* pipe = popen((std::string(APX_BIN_DIR) + "/zrbgfdump '" + file.string() + "' 2>&1").c_str(), "r");
        char buffer[256];
        while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        status = pipe != nullptr ? pclose(pipe) : -1;
        return out;
    };
    int status = 0;
    EXPECT_EQ(run(good, status),
              "TITL 4\n    Grid Vers 2 1\nSORC 6\n    \"s\"\n  DESS 2\n      \"ab\"\nMTRC 4\n    \"DNL\" \"dB\"\nENDF 0\n");
    EXPECT_EQ(status, 0);
    const fs::path bad = WriteWords("bad.grd", {"DESS", 100}, false);
    EXPECT_NE(run(bad, status).find("Bad ZRBGF file"), std::string::npos);
    EXPECT_NE(status, 0);
}

}  // namespace
