// Shared option-file fields.
#include "graph/tracks/option_fields.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace graph {

// The four floats go in the file's order: y-min, y-max, x-min and x-max.
void PutOrGet(CArchive& ar, WorldWindow& w) {
    for (float* f : {&w.yMin, &w.yMax, &w.xMin, &w.xMax}) PutOrGet(ar, *f);
}

// bytes must be at least 1. When storing, at most bytes - 1 characters are copied into the
// zero-filled field, so the written field always ends in a NUL. For example, a 40-character text
// in a 32-byte field is written as its first 31 characters and a NUL.
void PutOrGetText(CArchive& ar, std::string& text, std::size_t bytes) {
    std::string field(bytes, '\0');
    if (ar.IsStoring()) {
        std::copy_n(text.begin(), std::min(text.size(), bytes - 1), field.begin());
        ar.Write(field.data(), field.size());
        return;
    }
    // The whole field is read. The text ends at the first NUL, or after all bytes when the field
    // holds none.
    ar.Read(field.data(), field.size());
    text.assign(field.data(), strnlen(field.data(), bytes));
}

// The layout is five 32-bit fields, then eight single bytes, then the face name as a fixed text
// field the size of lfFaceName.
void PutOrGetFont(CArchive& ar, LOGFONT& font) {
    for (std::int32_t* v : {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation, &font.lfWeight})
        PutOrGet(ar, *v);
    for (std::uint8_t* b : {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet, &font.lfOutPrecision,
                            &font.lfClipPrecision, &font.lfQuality, &font.lfPitchAndFamily})
        PutOrGet(ar, *b);
    std::string face(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    PutOrGetText(ar, face, sizeof font.lfFaceName);
    // On load the name array is zeroed first and gets at most its size minus one characters. The
    // name therefore ends in a NUL, and the bytes after it are zero, as SameFont's byte comparison
    // needs.
    if (ar.IsLoading()) {
        std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
        face.copy(font.lfFaceName, sizeof font.lfFaceName - 1);
    }
}

// The comparison is byte by byte over the whole struct, including the face-name bytes after its
// NUL. The static_assert makes sure no padding bytes take part.
bool SameFont(const LOGFONT& a, const LOGFONT& b) {
    static_assert(sizeof(LOGFONT) == 60, "LOGFONT has no padding");
    return std::memcmp(&a, &b, sizeof a) == 0;
}

LOGFONT DefaultLabelFont() {
    LOGFONT font;
    font.lfHeight = -12;
    font.lfWeight = 400;           // normal
    font.lfOutPrecision = 1;       // string precision
    font.lfClipPrecision = 2;      // stroke precision
    font.lfQuality = 1;            // draft
    font.lfPitchAndFamily = 0x31;  // fixed pitch, modern family
    std::strcpy(font.lfFaceName, "Terminal");
    return font;
}

namespace {
// Contour level n takes entry (n - 1) % 8, so the colours repeat every eight levels. Level 9, for
// example, gets 5 like level 1.
constexpr int kDefaultLevelColors[] = {5, 3, 2, 12, 4, 1, 6, 10};
constexpr const char* kPopulationClassNames[] = {"100",  "200",  "300",  "500",  "750",
                                                 "1000", "1500", "2000", "3000", "10000"};
constexpr const char* kLocationKindNames[] = {"VOR",    "VORTAC",    "VOR/DME",  "TACAN",    "NDB",   "NDB/DME", "FIX",
                                              "School", "Religious", "Hospital", "Building", "Other", "Text"};
}  // namespace

// The numbering is 0-24 first items, 25-74 noise levels, 75, 76, 77-126 overlay levels, 127,
// 128-137 population classes, 138, 139-146 TIGER items, 147, 148-247 terrain, 248, 249-261
// location kinds, 262, and last 263.
void ForEachItemDefault(const std::array<ItemDefault, 25>& firstItems, const std::array<ItemDefault, 8>& tigerItems,
                        const ItemDefault& lastItem, const std::function<void(int, const ItemDefault&)>& set) {
    int item = 0;
    for (const ItemDefault& d : firstItems) set(item++, d);
    // Level n sets item 24 + n and item 76 + n. For n = 50 those are items 74 and 126.
    for (int n = 1; n <= 50; ++n) {
        const std::string level = "Level " + std::to_string(n);
        set(25 + n - 1, {level.c_str(), kDefaultLevelColors[(n - 1) % 8], 1, 1});  // noise contour levels
        set(77 + n - 1, {level.c_str(), 0, 1, 1});                                 // overlay levels
    }
    set(75, {"", 0, 1, 1});
    set(76, {"Label", 0, 1, 1});
    set(127, {"", 1, 1, 0});
    item = 128;
    // Only the first class (item 128, "100") gets colour 6; the other nine get 1. The comma
    // expression moves to the next item after each set.
    for (const char* name : kPopulationClassNames) set(item, {name, item == 128 ? 6 : 1, 1, 1}), ++item;
    set(138, {"", 0, 0, 0});
    item = 139;
    for (const ItemDefault& d : tigerItems) set(item++, d);
    set(147, {"", 0, 0, 0});
    for (item = 148; item <= 247; ++item) set(item, {"", 7, 1, 1});  // terrain levels, named from their file
    set(248, {"", 0, 0, 0});
    item = 249;
    for (const char* name : kLocationKindNames) set(item++, {name, 0, 1, 1});
    set(262, {"Label", 0, 0, 0});
    set(263, lastItem);
}

// ".bad" is added after the full name, so "track.opt" becomes "track.opt.bad". The error_code form
// of rename reports failure through the return value instead of throwing.
bool MoveAsideAsBad(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path bad = path;
    bad += ".bad";
    std::filesystem::rename(path, bad, ec);
    return !ec;
}

}  // namespace graph
