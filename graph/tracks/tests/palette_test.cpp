// The colour table and its file lut.dat, the colour words and the pattern brushes.
#include "graph/tracks/palette.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "graph/tracks/graph_classes.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/colordlg.h"
#include "platform/qt/imagedc.h"
#include "platform/qt/testing/fwtest.h"

namespace {

namespace fs = std::filesystem;
using namespace graph;

// Each test gets its own fresh folder, so lut.dat is absent until a test saves or writes it. The
// table keeps its entries between tests in one process, which is why the first-load case runs in a
// child process.
class Palette : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGraphClasses();
        dir = apx::testing::freshTestDir("graph_palette", "");
    }
    // The folder passed to LoadColorTable and SaveColorTable ends in a slash, as in every call
    // here.
    std::string Dir() const { return dir.string() + "/"; }
    // Reads lut.dat whole as raw bytes, so a test can check the saved layout byte by byte.
    std::vector<unsigned char> LutBytes() const {
        std::ifstream in(dir / "lut.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Replaces lut.dat with exactly these bytes, so a test can hand Load a file of any length.
    void WriteLut(const std::vector<unsigned char>& bytes) const {
        std::ofstream out(dir / "lut.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // CustomColors() points at the 16 custom entries, which are table entries 16 to 31: custom 5
    // reads back as ColorTable()[21] and custom 3 as ColorTable()[19] below.
    static void SetCustom(COLORREF colour) { std::fill(CustomColors(), CustomColors() + 16, colour); }

    fs::path dir;
};

TEST_F(Palette, CustomColoursStartBlackWithoutAFile) {
    // The table's first load in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = Dir();
    // With the threadsafe style the block runs in a freshly started copy of the test binary, where
    // no earlier test has touched the table. Its only report is the exit code: 0 when all 16
    // custom entries are black after loading from a folder without lut.dat.
    EXPECT_EXIT(
        {
            LoadColorTable(folder.c_str());
            const bool black = std::all_of(CustomColors(), CustomColors() + 16, [](COLORREF c) { return c == 0; });
            std::exit(black ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Palette, LoadingRewritesTheFixedColours) {
    // Both entries are spoiled first, so the check shows that Load writes them and doesn't just
    // find them right: entry 1 goes from RGB(1, 2, 3) back to red, and entry 15 from 0 back to
    // white.
    ColorTable()[1] = RGB(1, 2, 3);
    ColorTable()[15] = 0;
    LoadColorTable(Dir().c_str());
    const std::pair<int, COLORREF> fixed[] = {{0, RGB(0, 0, 0)},       {1, RGB(255, 0, 0)},   {4, RGB(255, 255, 0)},
                                              {7, RGB(128, 128, 128)}, {8, RGB(0, 128, 128)}, {14, RGB(0, 64, 64)},
                                              {15, RGB(255, 255, 255)}};
    for (const auto& [index, colour] : fixed) EXPECT_EQ(ColorTable()[index], colour) << index;
}

TEST_F(Palette, AMissingFileKeepsTheCustomColoursAndSaveWritesThemAsRgbZero) {
    SetCustom(RGB(9, 9, 9));
    LoadColorTable(Dir().c_str());
    EXPECT_EQ(CustomColors()[7], RGB(9, 9, 9)) << "a missing file changes nothing";
    // Each entry gets a distinct value, e.g. entry 5 is RGB(5, 10, 105), so a shifted or swapped
    // entry would show.
    for (int i = 0; i < 16; ++i) CustomColors()[i] = RGB(i, 2 * i, 100 + i);
    SaveColorTable(Dir().c_str());
    const std::vector<unsigned char> bytes = LutBytes();
    // The file holds 16 entries of 4 bytes: red, green, blue and a zero byte, the byte order of a
    // COLORREF.
    ASSERT_EQ(bytes.size(), 64u);
    for (int i = 0; i < 16; ++i) {
        const std::vector<unsigned char> entry(bytes.begin() + 4 * i, bytes.begin() + 4 * i + 4);
        EXPECT_EQ(entry, (std::vector<unsigned char>{static_cast<unsigned char>(i), static_cast<unsigned char>(2 * i),
                                                      static_cast<unsigned char>(100 + i), 0}))
            << i;
    }
    // Zeroing the custom entries first proves the values read back came from the file, not from
    // memory.
    SetCustom(0);
    LoadColorTable(Dir().c_str());
    EXPECT_EQ(ColorTable()[16 + 5], RGB(5, 10, 105)) << "read back";
}

// Ten bytes fill entries 0 and 1 whole and the first two bytes of entry 2; everything else keeps
// what SetCustom put there.
TEST_F(Palette, AShortFileSetsOnlyTheBytesItHolds) {
    WriteLut({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    SetCustom(RGB(0x11, 0x22, 0x33));
    LoadColorTable(Dir().c_str());
    // All four bytes are taken, so entry 0 is 0x04030201 with its top byte 4 kept.
    EXPECT_EQ(CustomColors()[0], 0x04030201u);
    EXPECT_EQ(CustomColors()[1], 0x08070605u);
    // Bytes 9 and 10 become the red and green of entry 2, while its blue 0x33 stays; entry 3 is
    // untouched.
    EXPECT_EQ(CustomColors()[2], RGB(9, 10, 0x33));
    EXPECT_EQ(CustomColors()[3], RGB(0x11, 0x22, 0x33));
}

TEST_F(Palette, SavingTheSameColoursLeavesTheFileAndAFailedSaveSaysNothing) {
    SetCustom(RGB(1, 1, 1));
    SaveColorTable(Dir().c_str());
    struct stat before{};
    ASSERT_EQ(::stat((dir / "lut.dat").c_str(), &before), 0);
    SaveColorTable(Dir().c_str());
    struct stat after{};
    ASSERT_EQ(::stat((dir / "lut.dat").c_str(), &after), 0);
    // The inode numbers are compared: a second save with the same colours leaves the same file in
    // place.
    EXPECT_EQ(before.st_ino, after.st_ino) << "not rewritten";

    // The script records any message shown while it is alive.
    fwtest::Script script;
    const std::string missing = (dir / "no such folder").string() + "/";
    // Saving into a folder that doesn't exist neither creates it nor shows a message.
    SaveColorTable(missing.c_str());
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
    EXPECT_TRUE(script.Texts().empty());
}

TEST_F(Palette, TheColourDialogsCustomColoursAreTheTableEntries) {
    SetCustom(0);
    fwtest::Script script;
    // Runs once the dialog is up: it sets custom colour 3 and presses OK, so DoModal returns IDOK.
    script.OnDialog([](CDialog& d) {
        dynamic_cast<CColorDialog&>(d).SetCustomColor(3, RGB(200, 100, 50));
        auto* box = d.GetWidget()->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    CColorDialog dlg(0, CC_FULLOPEN);
    // The dialog writes through lpCustColors straight into the table, so custom slot 3 lands in
    // table entry 19.
    dlg.m_cc.lpCustColors = CustomColors();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(ColorTable()[19], RGB(200, 100, 50));
}

// ---- Colour words and brushes.

// The pixels of a brush's 8 x 8 cell as COLORREFs.
std::vector<COLORREF> Cell(const CBrush& brush) {
    std::vector<COLORREF> pixels;
    // Row by row with the top row first, so index x of the result is pixel (x, 0), which the
    // pattern-one case below relies on.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pixels.push_back(AfxColorRef(QColor(brush.m_pattern.pixel(x, y))));
    return pixels;
}

// A cell of `colour` on white from rows of bits, most significant at the left.
std::vector<COLORREF> Expected(const unsigned char (&rows)[8], COLORREF colour) {
    std::vector<COLORREF> pixels;
    for (unsigned char row : rows)
        for (int x = 0; x < 8; ++x) pixels.push_back(row & (0x80 >> x) ? colour : RGB(255, 255, 255));
    return pixels;
}

// A word is pattern times 32 plus table entry. 33 is pattern 1 with entry 1 (red), 47 is pattern 1
// with entry 15 (white), 8 * 32 + 3 is pattern 8 with entry 3, and 511 is pattern 15 with entry
// 31, the custom entry 15 set below. Word 15 is pattern 0, whose cell is filled wholly with the
// colour.
TEST_F(Palette, ColourWordsPickAnEntryAndAPattern) {
    LoadColorTable(Dir().c_str());
    // Set after loading, so entry 31 holds a known colour whatever an earlier test left there.
    CustomColors()[15] = RGB(10, 20, 30);
    CImageDC image(96, 96, CRect(0, 0, 1, 1));
    struct Case {
        short word;
        COLORREF colour;
        unsigned char rows[8];
    };
    const Case cases[] = {
        {15, RGB(255, 255, 255), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {33, RGB(255, 0, 0), {0x80, 0xC0, 0x60, 0x30, 0x18, 0x0C, 0x02, 0x02}},
        {47, RGB(255, 255, 255), {0x80, 0xC0, 0x60, 0x30, 0x18, 0x0C, 0x02, 0x02}},
        {8 * 32 + 3, RGB(0, 0, 255), {0x49, 0xFF, 0x24, 0xFF, 0x92, 0xFF, 0x49, 0xFE}},
        {511, RGB(10, 20, 30), {0x88, 0x00, 0x00, 0x00, 0x88, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPaletteColor(c.word), c.colour) << c.word;
        CBrush brush;
        MakeItemBrush(&brush, c.word, &image.DC());
        // Even the solid word 15 gets a pattern image on an image DC, not a plain colour.
        ASSERT_FALSE(brush.m_pattern.isNull()) << c.word;
        EXPECT_EQ(Cell(brush), Expected(c.rows, c.colour)) << c.word;
    }
}

TEST_F(Palette, APatternOneBrushColoursOnlyTheLeftmostPixelOfItsTopRow) {
    CImageDC image(96, 96, CRect(0, 0, 1, 1));
    CBrush brush;
    ASSERT_TRUE(MakePatternBrush(&brush, 1, RGB(255, 0, 0), &image.DC()));
    const std::vector<COLORREF> pixels = Cell(brush);
    EXPECT_EQ(pixels[0], RGB(255, 0, 0));
    for (int x = 1; x < 8; ++x) EXPECT_EQ(pixels[x], RGB(255, 255, 255)) << x;
}

TEST_F(Palette, PatternsAbove15Use15) {
    CImageDC image(96, 96, CRect(0, 0, 1, 1));
    CBrush fifteen, beyond;
    MakePatternBrush(&fifteen, 15, RGB(0, 0, 255), &image.DC());
    MakePatternBrush(&beyond, 40, RGB(0, 0, 255), &image.DC());
    // Pattern 40 yields exactly the cell of pattern 15.
    EXPECT_EQ(Cell(beyond), Cell(fifteen));
}

// A printer DC whose raster caps are 0: every item brush here comes back with no pattern and just
// the word's palette colour.
TEST_F(Palette, WithoutBitBltEveryItemBrushIsSolid) {
    QImage page(10, 10, QImage::Format_RGB32);
    QPainter painter(&page);
    CDC printer(&painter);
    CPrinterCaps caps;
    caps.rasterCaps = 0;
    printer.SetPrinting(caps, FALSE);
    LoadColorTable(Dir().c_str());
    // Words with patterns 1 and 5 are included, so the solid result doesn't come from a solid
    // pattern.
    for (short word : {short{33}, short{47}, short{5 * 32 + 2}}) {
        CBrush brush;
        MakeItemBrush(&brush, word, &printer);
        EXPECT_TRUE(brush.m_pattern.isNull()) << word;
        EXPECT_EQ(brush.m_color, GetPaletteColor(word)) << word;
    }
}

}  // namespace
