/*
 * Tests ContourFileReader against contour file images built by ContourFileImage and saved in a
 * test folder. A read walks the file in one order: Open checks the header, SeekLevels moves to the
 * level list, then each level record is followed by its piece records, and each piece by
 * ReadPoints or SkipPoints before the next piece or level. The cases cover a whole file, the width
 * of a piece's point count, a count that overruns the file, short or missing files and a level
 * offset past the end.
 */
#include "graph/output/contour_file.h"

#include <gtest/gtest.h>

#include "graph/output/tests/contour_fixture.h"

namespace graph::output {
namespace {

namespace fs = std::filesystem;
using testing::ContourFileImage;
using testing::FixtureLevel;
using testing::RingPoints;

// Save writes each image to _apx.bin in the test's folder and returns that path, so a later Save
// overwrites the earlier image.
class ContourFileRead : public ::testing::Test {
protected:
    void SetUp() override { dir = testing::TestFolder("graph_contour_file"); }
    fs::path Save(const testing::Bytes& image) const {
        image.Save(dir / "_apx.bin");
        return dir / "_apx.bin";
    }
    // Opens the file of `levels` and reads its first level's first piece with its points.
    ::testing::AssertionResult ReadFirstPiece(ContourFileReader& reader,
                                              const std::vector<FixtureLevel>& levels,
                                              std::size_t pieceBytes, ContourFilePiece& piece,
                                              std::vector<ContourFilePoint>& points) const {
        // The chain stops at the first step that fails; the level record read on the way is not
        // kept.
        ContourFileLevel level;
        if (!reader.Open(Save(ContourFileImage(levels, pieceBytes))) || !reader.SeekLevels() ||
            !reader.ReadLevel(level) || !reader.ReadPiece(piece) ||
            !reader.ReadPoints(piece, points))
            return ::testing::AssertionFailure() << "the first piece cannot be read";
        return ::testing::AssertionSuccess();
    }
    fs::path dir;
};

TEST_F(ContourFileRead, ReadsHeaderLevelsPiecesAndPoints) {
    const std::vector<FixtureLevel> levels = {
        {55.0F, 12.5F, {{false, {{1, 2}, {3, -4}, {5, 6}}}, {true, {{7, 8}, {9, 10}}}}},
        {60.0F, 3.25F, {{false, {{-1, -2}}}}},
    };
    ContourFileReader reader(kNoisePieceBytes);
    // The metric goes into its 7-byte field with two trailing blanks, and Header() gives it back
    // without them.
    ASSERT_TRUE(reader.Open(Save(ContourFileImage(levels, kNoisePieceBytes, "LAEQ  "))));
    EXPECT_EQ(reader.Header().metric, "LAEQ");
    EXPECT_EQ(reader.Header().levelCount, 2);
    ASSERT_TRUE(reader.SeekLevels());

    ContourFileLevel level;
    ContourFilePiece piece, hole;
    std::vector<ContourFilePoint> points;
    ASSERT_TRUE(reader.ReadLevel(level));
    EXPECT_EQ(level.value, 55.0F);
    EXPECT_EQ(level.area, 12.5F);
    EXPECT_EQ(level.pieceCount, 2);
    ASSERT_TRUE(reader.ReadPiece(piece));
    EXPECT_EQ(piece.number, 1);
    EXPECT_FALSE(piece.hole);
    EXPECT_EQ(piece.value, 55.0F);
    ASSERT_TRUE(reader.ReadPoints(piece, points));
    ASSERT_EQ(points.size(), 3U);
    EXPECT_EQ(points[1].x, 3.0F);
    EXPECT_EQ(points[1].y, -4.0F);  // stored as written: y north
    // The hole's points are skipped rather than read; ReadPointsAgain further on still finds them
    // from the piece record alone.
    ASSERT_TRUE(reader.ReadPiece(hole));
    EXPECT_TRUE(hole.hole);
    ASSERT_TRUE(reader.SkipPoints(hole));
    ASSERT_TRUE(reader.ReadLevel(level));
    EXPECT_EQ(level.value, 60.0F);
    ASSERT_TRUE(reader.ReadPiece(piece));
    ASSERT_TRUE(reader.ReadPoints(piece, points));
    EXPECT_EQ(points[0].y, -2.0F);
    EXPECT_FALSE(reader.ReadLevel(level));  // the file ends here

    // A hole met earlier is read again from where its points start.
    ASSERT_TRUE(reader.ReadPointsAgain(hole, points));
    ASSERT_EQ(points.size(), 2U);
    // ReadPointsAgain refills `points` rather than appending: just before, it held the 60 level's
    // one point, now the hole's two, the second at x 9.
    EXPECT_EQ(points[1].x, 9.0F);
}

// A noise piece counts its points in the 16 bits at 6, whatever the two bytes after them
// hold; a terrain piece in the 32 bits at 6.
TEST_F(ContourFileRead, PointCountsAreSixteenBitsForNoiseAndThirtyTwoForTerrain) {
    std::vector<FixtureLevel> noise = {{70.0F, 0, {{false, RingPoints(10, 3.0F)}}}};
    // The 32-bit word 0xABCD000A is written little-endian, so its first two bytes on disk hold 10
    // and the next two 0xCD and 0xAB; only a 16-bit read yields 10.
    noise[0].pieces[0].claimedPoints = 0xABCD0000U | 10U;
    // 70000 points do not fit in 16 bits, whose most is 65535, so only the terrain piece's 32-bit
    // count can give them back.
    const std::vector<FixtureLevel> terrain = {{70.0F, 0, {{false, RingPoints(70000, 3.0F)}}}};
    const struct {
        std::size_t pieceBytes;
        const std::vector<FixtureLevel>& levels;
        std::uint32_t count;
    } cases[] = {{kNoisePieceBytes, noise, 10U}, {kTerrainPieceBytes, terrain, 70000U}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pieceBytes);
        ContourFileReader reader(c.pieceBytes);
        ContourFilePiece piece;
        std::vector<ContourFilePoint> points;
        ASSERT_TRUE(ReadFirstPiece(reader, c.levels, c.pieceBytes, piece, points));
        EXPECT_EQ(piece.pointCount, c.count);
        EXPECT_EQ(points.size(), c.count);
        // The last point matching shows the points after the piece record were found at the right
        // place, not shifted by a misread count.
        EXPECT_EQ(points.back().x, c.levels[0].pieces[0].points.back().x);
    }
}

TEST_F(ContourFileRead, APieceClaimingMoreThanTheFileHoldsEndsTheRead) {
    std::vector<FixtureLevel> levels = {
        {55.0F, 0, {{false, RingPoints(10, 1.0F)}, {false, RingPoints(4, 2.0F)}}}};
    // The second piece claims 5 points where 4 are written, so the file ends 8 bytes short of its
    // claimed points.
    levels[0].pieces[1].claimedPoints = 5;
    ContourFileReader reader(kNoisePieceBytes);
    ContourFilePiece piece;
    std::vector<ContourFilePoint> points;
    ASSERT_TRUE(ReadFirstPiece(reader, levels, kNoisePieceBytes, piece, points));
    EXPECT_EQ(points.size(), 10U);
    // The overrun is refused at ReadPiece already, before any of its points, while the first piece
    // still read in full; ReadPoints on the refused piece fails too.
    EXPECT_FALSE(reader.ReadPiece(piece));
    EXPECT_FALSE(reader.ReadPoints(piece, points));
}

TEST_F(ContourFileRead, ShortOrMissingFilesDoNotOpen) {
    ContourFileReader reader(kNoisePieceBytes);
    EXPECT_FALSE(reader.Open(dir / "_none.bin"));
    testing::Bytes header = ContourFileImage({}, kNoisePieceBytes);
    // 184 bytes is one short of the 185-byte header, so even an image with no levels fails to
    // open.
    header.data.resize(184);
    ContourFileReader shortReader(kNoisePieceBytes);
    EXPECT_FALSE(shortReader.Open(Save(header)));
}

TEST_F(ContourFileRead, ALevelOffsetPastTheEndIsRefused) {
    testing::Bytes image = ContourFileImage({{55.0F, 0, {}}}, kNoisePieceBytes);
    // The int32 at byte 1 holds where the levels start, 185 (0xB9), little-endian; setting its two
    // lowest bytes makes it 0xFFFF, 65535, far past this image's 195 bytes. Open still succeeds;
    // only SeekLevels refuses.
    image.data[1] = 0xFF;
    image.data[2] = 0xFF;
    ContourFileReader reader(kNoisePieceBytes);
    ASSERT_TRUE(reader.Open(Save(image)));
    EXPECT_FALSE(reader.SeekLevels());
}

}  // namespace
}  // namespace graph::output
