/*
 * Tests the output options' defaults and the output.opt file. The file tests cover writing the
 * current layout and reading it back, skipping a write when the file already holds the values,
 * cutting texts at their field width, mapping an old-version image onto today's items, and keeping
 * the defaults for a missing, short or unknown-version file. Each file test writes through
 * WriteOutputOptions and reads through ReadOutputOptions, whose OptionsRead result names the case
 * that applied. SameSavedValues compares what the file holds.
 */
#include "graph/output/output_options.h"

#include <gtest/gtest.h>

#include "graph/output/tests/file_bytes.h"
#include "graph/output/tests/options_fixture.h"

namespace graph::output {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::FileBytes;
using testing::OldOptionsImage;
using testing::TestFolder;

// Spot-checks the constructor's defaults at items across the table: named ones, the unnamed item
// 148, disabled ones and levels whose colours repeat.
TEST(OutputOptionsDefaults, FollowTheItemTable) {
    const OutputOptions o(0.5);
    EXPECT_EQ(o.itemName[0], "Background");
    EXPECT_EQ(o.itemColor[0], 15);
    EXPECT_EQ(o.itemWidth[0], 255);
    EXPECT_EQ(o.itemName[25], "Level 1");
    EXPECT_EQ(o.itemColor[25 + 8], 5);  // level 9 takes level 1's colour again
    EXPECT_EQ(o.itemColor[74], 3);      // level 50
    EXPECT_EQ(o.itemName[126], "Level 50");
    EXPECT_EQ(o.itemColor[126], 0);
    EXPECT_EQ(o.itemEnable[127], 0);
    EXPECT_EQ(o.itemColor[128], 6);
    EXPECT_EQ(o.itemColor[129], 1);
    EXPECT_EQ(o.itemName[146], "Census Blocks");
    EXPECT_EQ(o.itemEnable[144], 0);
    EXPECT_EQ(o.itemName[148], "");
    EXPECT_EQ(o.itemColor[247], 7);
    EXPECT_EQ(o.itemName[261], "Text");
    EXPECT_EQ(o.itemName[263], "Grid");
    EXPECT_EQ(o.itemEnable[263], 1);
    EXPECT_EQ(o.itemStyle[200], 1);
    EXPECT_EQ(o.window, (WorldWindow{-30, 30, -60, 60}));
    EXPECT_EQ(o.gridSpacing, 5.0F);
    EXPECT_STREQ(o.labelFont.lfFaceName, "Terminal");
    EXPECT_EQ(o.labelFont.lfHeight, -12);
    EXPECT_EQ(o.labelFont.lfPitchAndFamily, 0x31);
}

class OutputOptFile : public ::testing::Test {
protected:
    void SetUp() override { dir = TestFolder("graph_output_opt"); }
    fs::path Opt() const { return dir / "output.opt"; }
    fs::path dir;
};

TEST_F(OutputOptFile, WritesTheCurrentLayoutAndReadsItBack) {
    OutputOptions o;
    o.gridNames = {"CONTOUR", "LOCATION", "POPULATN"};
    o.itemColor[200] = 31 + 32 * 3;
    o.itemStyle[30] = 4;
    o.cadPath = "/data/airport.cad";
    o.labelFont.lfHeight = -17;
    o.scaledPrint = 1;
    o.areaPaperWidth = 8.5F;
    ASSERT_TRUE(WriteOutputOptions(dir, o));

    const std::vector<unsigned char> bytes = FileBytes(Opt());
    // The base size plus one 10-byte field per grid name, so three names add 30 bytes.
    ASSERT_EQ(bytes.size(), kOutputOptBaseBytes + 10 * 3);
    // The first four bytes hold the current version as a little-endian 32-bit integer; a value the
    // reader does not know there makes it move the file aside.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4), (std::vector<unsigned char>{0x24, 0x8A, 0x01, 0x00}));
    // The grid names from 2569, then the font's 60-byte image.
    EXPECT_EQ(bytes[2567], 3);
    // Name i starts at 2569 + 10 * i, so the second name sits at 2579.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2569 + 10])), "LOCATION");
    // The font image follows the three 10-byte names.
    const std::size_t font = 2569 + 30;
    // -17 as a little-endian 32-bit integer is EF FF FF FF, so the first byte is 0xEF and the
    // fourth 0xFF.
    EXPECT_EQ(bytes[font], 0xEF);  // -17
    EXPECT_EQ(bytes[font + 3], 0xFF);
    // The face name sits 28 bytes into the font image, and the default Terminal is kept.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[font + 28])), "Terminal");

    OutputOptions back;
    EXPECT_EQ(ReadOutputOptions(dir, back), OptionsRead::Current);
    EXPECT_TRUE(back.SameSavedValues(o));
    EXPECT_EQ(back.gridNames, o.gridNames);
    EXPECT_EQ(back.cadPath, "/data/airport.cad");
}

TEST_F(OutputOptFile, WritesNothingWhenTheFileHoldsTheseValues) {
    OutputOptions o;
    ASSERT_TRUE(WriteOutputOptions(dir, o));
    // Setting the file's time a day back lets an unneeded rewrite show up as a changed time.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(Opt(), old);
    ASSERT_TRUE(WriteOutputOptions(dir, o));
    EXPECT_EQ(fs::last_write_time(Opt()), old);
    // A changed value must make the write happen.
    o.cursorUnit = 1;
    ASSERT_TRUE(WriteOutputOptions(dir, o));
    EXPECT_NE(fs::last_write_time(Opt()), old);
}

TEST_F(OutputOptFile, TextsAreCutAtTheirFieldWidth) {
    OutputOptions o;
    o.overlaySource = std::string(400, 'o');
    o.cadPath = std::string(300, 'c');
    for (int i = 0; i < 10; ++i) o.gridNames.push_back(std::string(9, char('A' + i)));
    o.gridNames.push_back("TWELVECHARSX");
    ASSERT_TRUE(WriteOutputOptions(dir, o));
    // Eleven names at 10 bytes each; the longer name still takes only one field.
    EXPECT_EQ(fs::file_size(Opt()), kOutputOptBaseBytes + 10 * 11);
    OutputOptions back;
    ASSERT_EQ(ReadOutputOptions(dir, back), OptionsRead::Current);
    // Each text keeps one byte fewer than its field width: 299 of the 400 characters and 259 of
    // the 300.
    EXPECT_EQ(back.overlaySource, std::string(299, 'o'));
    EXPECT_EQ(back.cadPath, std::string(259, 'c'));
    ASSERT_EQ(back.gridNames.size(), 11U);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(back.gridNames[i], o.gridNames[i]);
    // The 12-character name keeps its first 9 characters in the 10-byte field.
    EXPECT_EQ(back.gridNames[10], "TWELVECHA");
}

TEST_F(OutputOptFile, OldVersionMapsItsEntriesOntoTheCurrentItems) {
    OldOptionsImage().Save(Opt());
    OutputOptions o;
    const OutputOptions defaults;
    ASSERT_EQ(ReadOutputOptions(dir, o), OptionsRead::Old);
    // Items 0 to 38 take entries 0 to 38, items 75 to 90 take 39 to 54, and items 127 to 260 take
    // 55 to 188. For example, item 130 takes entry 58: colour 1058, width 58, enabled 2058. Every
    // other item keeps its default.
    for (int item = 0; item < kOutputItemCount; ++item) {
        int entry = -1;
        if (item <= 38) entry = item;
        else if (item >= 75 && item <= 90) entry = item - 75 + 39;
        else if (item >= 127 && item <= 260) entry = item - 127 + 55;
        SCOPED_TRACE(item);
        if (entry < 0) {
            EXPECT_EQ(o.itemColor[item], defaults.itemColor[item]);
            EXPECT_EQ(o.itemEnable[item], defaults.itemEnable[item]);
        } else {
            EXPECT_EQ(o.itemColor[item], 1000 + entry);
            EXPECT_EQ(o.itemWidth[item], entry % 200);
            EXPECT_EQ(o.itemEnable[item], 2000 + entry);
        }
        // The style reads back as 1 for every item, mapped or not.
        EXPECT_EQ(o.itemStyle[item], 1);
    }
    EXPECT_EQ(o.window, (WorldWindow{-40, 40, -50, 50}));
    EXPECT_EQ(o.cursorUnit, 2);
    EXPECT_EQ(o.cadPath, "old.cad");
    EXPECT_EQ(o.gridNames, std::vector<std::string>{"CONTOUR"});
    EXPECT_STREQ(o.labelFont.lfFaceName, "Courier");
    EXPECT_EQ(o.labelFont.lfWeight, 700);
    EXPECT_EQ(o.overlaySource, "/old/overlay.bin");
    EXPECT_EQ(o.areaPaperLength, 11.0F);

    // Rewritten in the current version, it reads back identically.
    ASSERT_TRUE(WriteOutputOptions(dir, o));
    // The single grid name CONTOUR adds one 10-byte field.
    EXPECT_EQ(fs::file_size(Opt()), kOutputOptBaseBytes + 10);
    OutputOptions back;
    ASSERT_EQ(ReadOutputOptions(dir, back), OptionsRead::Current);
    EXPECT_TRUE(back.SameSavedValues(o));
}

TEST_F(OutputOptFile, AMissingOrShortFileKeepsTheDefaults) {
    OutputOptions o;
    const OutputOptions defaults;
    EXPECT_EQ(ReadOutputOptions(dir, o), OptionsRead::Missing);

    OutputOptions changed;
    changed.itemColor[0] = 3;
    ASSERT_TRUE(WriteOutputOptions(dir, changed));
    // At 2000 bytes the file is shorter than the layout, so the reader reports Missing. It keeps
    // the defaults rather than the changed colour and leaves the file's bytes as they were.
    testing::CutFile(Opt(), 2000);
    const std::vector<unsigned char> bytes = FileBytes(Opt());
    EXPECT_EQ(ReadOutputOptions(dir, o), OptionsRead::Missing);
    EXPECT_TRUE(o.SameSavedValues(defaults));
    EXPECT_EQ(FileBytes(Opt()), bytes);
}

TEST_F(OutputOptFile, AnUnknownVersionIsMovedAsideUnchanged) {
    Bytes image;
    image.Put<std::int32_t>(12345).Zeros(3300);
    image.Save(Opt());
    OutputOptions o;
    // A version the reader does not know gives Renamed: the file moves to output.opt.bad with its
    // bytes as written, and the options stay at their defaults.
    EXPECT_EQ(ReadOutputOptions(dir, o), OptionsRead::Renamed);
    EXPECT_TRUE(o.SameSavedValues(OutputOptions()));
    EXPECT_FALSE(fs::exists(Opt()));
    EXPECT_EQ(FileBytes(dir / "output.opt.bad"), image.data);
}

}  // namespace
}  // namespace graph::output
