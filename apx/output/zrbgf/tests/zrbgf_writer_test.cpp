// The grid file writer: the exact words of small files, chunk lengths that count nested
// children and payloads past one buffer block, and failures reported at close.
#include <gtest/gtest.h>

#include "apx/output/zrbgf/tests/zrbgf_words.h"
#include "apx/output/zrbgf/zrbgf_reader.h"
#include "apx/output/zrbgf/zrbgf_writer.h"

namespace fs = std::filesystem;
using apx::zrbgf::testing::FileWords;
using apx::zrbgf::testing::Word;
using W = std::vector<Word>;

namespace {

// The writer begins every file with this title chunk and ends it with ENDF and length 0.
const W kTitle = {"TITL", 4, "Grid", "Vers", 2, 1};
const W kEnd = {"ENDF", 0};

W Framed(W body) {
    W all = kTitle;
    all.insert(all.end(), body.begin(), body.end());
    all.insert(all.end(), kEnd.begin(), kEnd.end());
    return all;
}

class ZrbgfWriter : public ::testing::Test {
protected:
    void SetUp() override { path = apx::testing::freshTestDir("zrbgf", "writer") / "out.grd"; }
    // EXPECT_NE rather than ASSERT lets this helper return a value; a failed create still fails
    // the test.
    ZrbgfFile* Create() {
        ZrbgfFile* w = ZrbgfCreate(path.string());
        EXPECT_NE(w, nullptr);
        return w;
    }
    fs::path path;
};

TEST_F(ZrbgfWriter, AFileClosedAtOnceIsTheTitleAndTheEnd) {
    ASSERT_TRUE(ZrbgfClose(Create()));
    // A file with only the title (6 words) and the end (2 words) is 8 words, or 32 bytes.
    EXPECT_EQ(fs::file_size(path), 32u);
    // The length follows its tag as a little-endian int32, so 4 appears as one byte and three
    // zeros.
    EXPECT_EQ(apx::testing::readFile(path).substr(0, 8), std::string("TITL\x04\0\0\0", 8));
    EXPECT_EQ(FileWords(path), Framed({}));
}

TEST_F(ZrbgfWriter, StringsArePaddedWithBlanksToWholeWords) {
    ZrbgfFile* w = Create();
    ZrbgfWriteDESS(w, "Noise");
    ZrbgfWriteDESS(w, "Lden");
    ZrbgfWriteDESS(w, "");
    ASSERT_TRUE(ZrbgfClose(w));
    // "Noise" needs count 5 and two words padded with blanks, giving length 3; "Lden" fills one
    // word; "" is just a count of 0, giving length 1.
    EXPECT_EQ(FileWords(path), Framed({"DESS", 3, 5, "Nois", "e   ", "DESS", 2, 4, "Lden", "DESS", 1, 0}));
}

TEST_F(ZrbgfWriter, APolygonListCountsPolygonsAndPoints) {
    ZrbgfFile* w = Create();
    ZrbgfBeginDAPY(w);
    ZrbgfPushLevel(w);
    for (const auto& [x, y] : {std::pair{0.f, 0.f}, {10.f, 0.f}, {10.f, 5.f}, {0.f, 5.f}}) ZrbgfWritePair(w, x, y);
    ZrbgfEndDAPY(w);
    ZrbgfEndItemList(w);
    ZrbgfBeginDPAL(w);
    ZrbgfWriteTriple(w, 1.f, 2.f, 3.5f);
    ZrbgfWriteTriple(w, 4.f, 5.f, 6.5f);
    ZrbgfEndDPAL(w);
    ASSERT_TRUE(ZrbgfClose(w));
    // DAPY length 10 is the polygon count, the point count and 8 coordinates; DPAL length 7 is the
    // count 2 and six floats.
    EXPECT_EQ(FileWords(path), Framed({"DAPY", 10, 1, 4, 0.f, 0.f, 10.f, 0.f, 10.f, 5.f, 0.f, 5.f,  //
                                       "DPAL", 7, 2, 1.f, 2.f, 3.5f, 4.f, 5.f, 6.5f}));
}

TEST_F(ZrbgfWriter, AParentsLengthCountsItsChildrenWhole) {
    ZrbgfFile* w = Create();
    ZrbgfWriteSORC(w, "APX");
    // After a mark, the chunks that follow become children of SORC until EndChunk; the second mark
    // makes "a" and "bc" children of "Scenario".
    ZrbgfMarkNoChunk(w);
    ZrbgfWritePROG(w, "OVA Aerophon", "APX.EXE", 7.0f);
    ZrbgfWriteDATE(w, 14, 12, 2026);
    ZrbgfWriteTIME(w, 3, 15, 0);
    ZrbgfWriteDESS(w, "Scenario");
    ZrbgfMarkNoChunk(w);
    ZrbgfWriteDESS(w, "a");
    ZrbgfWriteDESS(w, "bc");
    ZrbgfEndChunk(w);  // the last detail line
    ZrbgfEndChunk(w);  // the heading
    ZrbgfEndChunk(w);  // SORC
    ZrbgfWriteMTRC(w, "DNL", "dB");
    ASSERT_TRUE(ZrbgfClose(w));
    // PROG: 1 + 3 + 1 + 2 + 1 words; DESS "Scenario": 3 and its two lines of 2 words with 2
    // words of tag and length each; SORC: its string (2) and its children with their headers.
    const W expected = Framed({"SORC", 2 + 10 + 5 + 5 + 13, 3, "APX ",                                     //
                               "PROG", 8, 12, "OVA ", "Aero", "phon", 7, "APX.", "EXE ", 7.0f,           //
                               "DATE", 3, 14, 12, 2026, "TIME", 3, 3, 15, 0,                             //
                               "DESS", 3 + 8, 8, "Scen", "ario", "DESS", 2, 1, "a   ", "DESS", 2, 2, "bc  ",  //
                               "MTRC", 4, 3, "DNL ", 2, "dB  "});
    // SORC totals 35: its string (2), PROG 8 + 2, DATE and TIME 3 + 2 each, and "Scenario" 11 + 2.
    EXPECT_EQ(FileWords(path), expected);

    std::string error;
    const auto doc = apx::zrbgf::ReadZrbgf(path.string(), error);
    ASSERT_TRUE(doc) << error;
    // The reader rebuilds the nesting from the lengths alone: SORC gets four children, and the
    // last of them has two.
    ASSERT_EQ(doc->chunks.size(), 4u);  // TITL SORC MTRC ENDF
    const auto& sorc = doc->chunks[1];
    ASSERT_EQ(sorc.children.size(), 4u);
    EXPECT_EQ(sorc.children[3].tag, "DESS");
    EXPECT_EQ(sorc.children[3].children.size(), 2u);
    EXPECT_EQ(doc->chunks[2].tag, "MTRC");
    // The metric is read from MTRC's first string.
    EXPECT_EQ(doc->grids.metric, "DNL");
}

TEST_F(ZrbgfWriter, EndingRightAfterAParentMarkClosesNothing) {
    ZrbgfFile* w = Create();
    ZrbgfWriteSORC(w, "");
    ZrbgfMarkNoChunk(w);
    // The mark is dropped without closing SORC, which keeps length 1 because the DESS that follows
    // is its sibling.
    ZrbgfEndChunk(w);
    ZrbgfWriteDESS(w, "");  // begun at the SORC's level: closes SORC as a sibling would
    ASSERT_TRUE(ZrbgfClose(w));
    EXPECT_EQ(FileWords(path), Framed({"SORC", 1, 0, "DESS", 1, 0}));
}

TEST_F(ZrbgfWriter, ChunksLeftOpenAtCloseReachTheFileInOrder) {
    ZrbgfFile* w = Create();
    ZrbgfWriteSORC(w, "s");
    ZrbgfMarkNoChunk(w);
    ZrbgfWriteDESS(w, "h");
    ZrbgfMarkNoChunk(w);
    ZrbgfWriteDESS(w, "d");
    ASSERT_TRUE(ZrbgfClose(w));
    // Close ends the open chunks from the innermost out: "d" gets 2, "h" gets 2 + 4 with its child
    // whole, and SORC 2 + 4 + 4.
    EXPECT_EQ(FileWords(path), Framed({"SORC", 2 + 4 + 4, 1, "s   ", "DESS", 2 + 4, 1, "h   ", "DESS", 2, 1, "d   "}));
}

TEST_F(ZrbgfWriter, ALargeGridSpansBlocksAndReadsBackIdentical) {
    ZrbgfFile* w = Create();
    ZrbgfWriteCART(w, -98.5f, 39.75f, 0.f, 0.f, kZrbgfFeet, 0.f);
    ZrbgfWriteGRID(w, "0", 41, 41, 500.f, 250.f, kZrbgfFeet, -10000.f, -5000.f, 30.f);
    std::vector<float> values;
    for (int k = 0; k < 41 * 41; ++k) values.push_back(40.0f + static_cast<float>(k) * 0.01f);
    for (float v : values) ZrbgfWriteValue(w, v);
    ASSERT_TRUE(ZrbgfClose(w));

    const auto words = FileWords(path);
    // CART 6 words; GRID: name (2) and 8 header words, then 1681 values.
    ASSERT_EQ(words.size(), 6u + 8 + 2 + 10 + 1681 + 2);
    EXPECT_EQ(words[14], Word("GRID"));
    // The GRID length counts its 10 header words and all 1681 values.
    EXPECT_EQ(words[15], Word(10 + 1681));
    EXPECT_EQ(words[16 + 10 + 1680], Word(values.back()));

    std::string error;
    const auto doc = apx::zrbgf::ReadZrbgf(path.string(), error);
    ASSERT_TRUE(doc) << error;
    const auto& grid = *doc->grids.grid;
    EXPECT_EQ(grid.values, values);
    EXPECT_EQ(std::tie(grid.name, grid.nx, grid.ny, grid.dx, grid.dy, grid.x0, grid.y0, grid.rotation),
              std::make_tuple(std::string("0"), 41, 41, 500.f, 250.f, -10000.f, -5000.f, 30.f));
    // The latitude is CART's second argument.
    EXPECT_EQ(doc->grids.cart->lat, 39.75f);
}

// Grids go under fixed names into the study (and their temporary names beside them): a link
// planted there is replaced by the grid, and the file it leads to stays byte for byte.
TEST_F(ZrbgfWriter, ALinkAtTheGridsNameIsReplacedNeverWrittenThrough) {
    const fs::path outside = path.parent_path() / "outside.txt";
    {
        std::FILE* notes = std::fopen(outside.c_str(), "wb");
        ASSERT_NE(notes, nullptr);
        std::fputs("an analyst's notes", notes);
        std::fclose(notes);
    }
    // The grid's path is a link to the outside file before Create runs.
    fs::create_symlink(outside, path);
    ASSERT_TRUE(ZrbgfClose(Create()));
    EXPECT_EQ(apx::testing::readFile(outside), "an analyst's notes");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(FileWords(path), Framed({}));
}

TEST_F(ZrbgfWriter, AFailedWriteOrCloseIsReported) {
    // Creating inside a folder that does not exist fails with nullptr and does not create the
    // folder.
    EXPECT_EQ(ZrbgfCreate((path.parent_path() / "missing" / "out.grd").string()), nullptr);
    EXPECT_FALSE(fs::exists(path.parent_path() / "missing"));
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // /dev/full accepts the open, and every write to it fails for lack of space.
    ZrbgfFile* w = ZrbgfCreate("/dev/full");
    ASSERT_NE(w, nullptr);
    ZrbgfWriteGRID(w, "0", 41, 41, 1.f, 1.f, kZrbgfFeet, 0.f, 0.f, 0.f);
    for (int k = 0; k < 41 * 41; ++k) ZrbgfWriteValue(w, 1.f);
    // The write failure shows up at close, which returns false.
    EXPECT_FALSE(ZrbgfClose(w));
}

}  // namespace
