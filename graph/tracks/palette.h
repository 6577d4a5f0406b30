#pragma once
// The graphics windows' one colour table: 16 fixed colours and the study's 16 custom
// colours (entries 16-31, kept in lut.dat and shared with the colour dialog), and the colour
// words of the display settings: word mod 32 picks the entry, word / 32 a fill pattern.
#include <span>

#include "platform/qt/dc.h"
#include "platform/qt/gdi.h"

namespace graph {

inline constexpr int kColorTableSize = 32;
inline constexpr int kFirstCustomColor = 16;
inline constexpr int kPatternCount = 16;
// The string-table id of the custom colours' file name and the pattern bitmap's resource id.
inline constexpr unsigned kLutFileStringId = 10603;
inline constexpr unsigned kPatternBitmapId = 200;

// The whole table, for reading and for the display settings.
std::span<COLORREF, kColorTableSize> ColorTable();
// Entries 16-31: the colour dialog's custom colours are this memory (lpCustColors).
COLORREF* CustomColors();

// Rewrites the fixed colours, then reads up to 64 bytes of lut.dat in `dir` into the custom
// colours; a missing or unreadable file changes nothing and says nothing.
void LoadColorTable(const char* dir);
// Writes the custom colours to lut.dat in `dir` (64 bytes R, G, B, 0 each); a failure says
// nothing and leaves the old file as it was. A study without the file gets none while the
// custom colours are those the last load left: a window only looked at adds no file.
void SaveColorTable(const char* dir);

COLORREF GetPaletteColor(short word);
// The fill brush of a colour word: its colour in its pattern.
void MakeItemBrush(CBrush* brush, short word, CDC* dc);
// A brush of `colour` in fill pattern `pattern` (above 15: 15) on white; solid on a device
// that cannot copy bitmaps.
BOOL MakePatternBrush(CBrush* brush, int pattern, COLORREF colour, CDC* dc);

}  // namespace graph
