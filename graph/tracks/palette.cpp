/*
 * Keeps one 32-entry colour table for the graphics windows. Entries 0-15 are reset to fixed
 * colours; entries 16-31 are custom colours that LoadColorTable reads from a byte file and
 * SaveColorTable writes back. Callers read or change entries through ColorTable and CustomColors,
 * which hand out the table's own storage, so a save writes whatever they changed. A colour word
 * picks an entry by its low part and a fill pattern by the rest. MakePatternBrush turns the two
 * into a brush by tinting one cell of a pattern bitmap.
 */
#include "graph/tracks/palette.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "apx/core/text/safe_file.h"
#include "platform/base/file_lookup.h"
#include "platform/base/resources.h"
#include "platform/qt/images.h"

namespace graph {

namespace {

// Four bytes per custom entry: (32 - 16) * 4 = 64 bytes, the whole file.
constexpr int kCustomBytes = (kColorTableSize - kFirstCustomColor) * 4;

constexpr std::array<COLORREF, kFirstCustomColor> kFixedColors = {
    RGB(0, 0, 0),     RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
    RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255), RGB(128, 128, 128),
    RGB(0, 128, 128), RGB(128, 128, 0), RGB(128, 0, 128), RGB(0, 0, 128),
    RGB(0, 128, 0),   RGB(128, 0, 0),   RGB(0, 64, 64),   RGB(255, 255, 255)};

// The fixed colours from the start, the custom ones black.
std::array<COLORREF, kColorTableSize> g_ColorTable = [] {
    // Value-initialised, so every entry not copied over below is zero.
    std::array<COLORREF, kColorTableSize> table{};
    std::copy(kFixedColors.begin(), kFixedColors.end(), table.begin());
    return table;
}();

std::filesystem::path LutPath(const char* dir) {
    const char* name = AfxFindResourceString(kLutFileStringId);
    return apx::platform::namedFilePath(dir != nullptr ? dir : "",
                                        name != nullptr ? name : "lut.dat");
}

// The custom colours as the file holds them: each COLORREF little-endian.
std::array<unsigned char, kCustomBytes> CustomBytes() {
    // Byte i comes from entry 16 + i / 4, shifted right by 8 * (i % 4). Byte 5 is bits 8-15 of
    // entry 17, so each entry's low byte comes first.
    std::array<unsigned char, kCustomBytes> bytes{};
    for (int i = 0; i < kCustomBytes; ++i)
        bytes[i] =
            static_cast<unsigned char>(g_ColorTable[kFirstCustomColor + i / 4] >> (8 * (i % 4)));
    return bytes;
}

// The custom colours as the last load left them.
std::array<unsigned char, kCustomBytes> g_loadedCustoms{};

// Replaces only the byte lane that i names in its custom entry and keeps the other three: i = 6
// clears bits 16-23 of entry 17 and puts value there.
void SetCustomByte(int i, unsigned char value) {
    COLORREF& entry = g_ColorTable[kFirstCustomColor + i / 4];
    const int shift = 8 * (i % 4);
    entry = (entry & ~(COLORREF(0xFF) << shift)) | (COLORREF(value) << shift);
}

}  // namespace

std::span<COLORREF, kColorTableSize> ColorTable() { return g_ColorTable; }

COLORREF* CustomColors() { return g_ColorTable.data() + kFirstCustomColor; }

void LoadColorTable(const char* dir) {
    // Only the fixed entries are reset; the custom entries keep their last values where the file
    // is missing or short.
    std::copy(kFixedColors.begin(), kFixedColors.end(), g_ColorTable.begin());
    std::ifstream in(LutPath(dir), std::ios::binary);
    if (in) {
        char bytes[kCustomBytes];
        in.read(bytes, kCustomBytes);
        // A short file sets only the bytes it holds: 10 bytes fill entries 16 and 17 and the low
        // two bytes of entry 18.
        const auto count = static_cast<int>(in.gcount());
        for (int i = 0; i < count; ++i) SetCustomByte(i, static_cast<unsigned char>(bytes[i]));
    }
    // The snapshot that SaveColorTable compares against to tell that the colours are unchanged.
    g_loadedCustoms = CustomBytes();
}

void SaveColorTable(const char* dir) {
    const std::filesystem::path path = LutPath(dir);
    const std::array<unsigned char, kCustomBytes> bytes = CustomBytes();
    std::error_code ec;
    // With ec, exists reports false instead of throwing when it fails, so such a path counts as
    // absent.
    if (bytes == g_loadedCustoms && !std::filesystem::exists(path, ec)) return;
    {
        // The same colours again: the file stays untouched.
        std::ifstream in(path, std::ios::binary);
        // One byte larger than the file's size, so a longer file reads 65 bytes, fails the count
        // check and is rewritten.
        std::array<char, kCustomBytes + 1> old{};
        if (in && in.read(old.data(), old.size()).gcount() == kCustomBytes &&
            std::equal(bytes.begin(), bytes.end(),
                       reinterpret_cast<const unsigned char*>(old.data())))
            return;
    }
    apx::core::SafeFileWriter writer(path);
    if (!writer.Open()) return;
    // A short write returns before Commit, so only a full 64-byte write is committed.
    if (std::fwrite(bytes.data(), 1, bytes.size(), writer.File()) != bytes.size()) return;
    writer.Commit();
}

// The unsigned cast keeps negative words in range: -1 becomes 65535, and 65535 % 32 picks entry
// 31.
COLORREF GetPaletteColor(short word) {
    return g_ColorTable[static_cast<unsigned short>(word) % kColorTableSize];
}

// Word 70 gives pattern 70 / 32 = 2 and colour entry 70 % 32 = 6.
void MakeItemBrush(CBrush* brush, short word, CDC* dc) {
    MakePatternBrush(brush, static_cast<unsigned short>(word) / kColorTableSize,
                     GetPaletteColor(word), dc);
}

BOOL MakePatternBrush(CBrush* brush, int pattern, COLORREF colour, CDC* dc) {
    if (!(dc->GetDeviceCaps(RASTERCAPS) & RC_BITBLT)) return brush->CreateSolidBrush(colour);
    // Held to 0-15, the cells the lookup below reaches.
    pattern = std::clamp(pattern, 0, kPatternCount - 1);
    // The pattern cells: set pixels white, clear ones black.
    CBitmap cells;
    const QPixmap image = AfxLoadImage(ImageKind::Bitmap, kPatternBitmapId);
    // A missing bitmap or a failed bitmap creation falls back to a solid brush, as a device
    // without bitmap copies does.
    if (image.isNull() || !cells.CreateCompatibleBitmap(dc, image.width(), image.height()))
        return brush->CreateSolidBrush(colour);
    cells.Image() = image.toImage().convertToFormat(QImage::Format_RGB32);
    CBitmap small;
    small.CreateCompatibleBitmap(dc, 8, 8);
    CDC cellDC, smallDC;
    cellDC.CreateCompatibleDC(dc);
    smallDC.CreateCompatibleDC(dc);
    cellDC.SelectObject(&cells);
    smallDC.SelectObject(&small);
    // Cells lie eight to a row, each 8x8: pattern 10 comes from x = 16, y = 8.
    smallDC.BitBlt(0, 0, 8, 8, &cellDC, 8 * (pattern % 8), 8 * (pattern / 8), SRCCOPY);
    // Colour OR NOT destination: white pixels take the colour, black ones become white.
    CPen pen(PS_SOLID, 1, colour);
    CBrush solid(colour);
    smallDC.SelectObject(&pen);
    smallDC.SelectObject(&solid);
    // Because the pen and the brush are both the colour, the rectangle covers all 64 pixels under
    // this mix.
    smallDC.SetROP2(R2_MERGEPENNOT);
    smallDC.Rectangle(0, 0, 8, 8);
    // Both bitmaps are deselected before the brush is made from small, so no device context still
    // holds it.
    smallDC.SelectObject(static_cast<CBitmap*>(nullptr));
    cellDC.SelectObject(static_cast<CBitmap*>(nullptr));
    return brush->CreatePatternBrush(&small);
}

}  // namespace graph
