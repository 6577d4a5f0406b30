#pragma once
// The fields that the graphics views' option files (track.opt, output.opt) share, stored or
// loaded through one call each, so a file's layout reads as one list of fields. Qt-free.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/base/archive.h"
#include "platform/base/wintypes.h"

namespace graph {

// Four floats as the views keep a world window: y-min, y-max, x-min, x-max (nmi).
struct WorldWindow {
    float yMin = 0, yMax = 0, xMin = 0, xMax = 0;
    bool operator==(const WorldWindow&) const = default;
};

template <class T>
void PutOrGet(CArchive& ar, T& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

void PutOrGet(CArchive& ar, WorldWindow& window);

// Each of `fields` in turn, in the file's order.
template <class... T>
void PutOrGetEach(CArchive& ar, T&... fields) {
    (PutOrGet(ar, fields), ...);
}

template <class T, std::size_t N>
void PutOrGetTable(CArchive& ar, std::array<T, N>& values) {
    for (T& v : values) PutOrGet(ar, v);
}

// A NUL-terminated text in a zero-padded field of `bytes`; a longer text is cut to fit.
void PutOrGetText(CArchive& ar, std::string& text, std::size_t bytes);

// The font as its 60-byte image, field by field.
void PutOrGetFont(CArchive& ar, LOGFONT& font);
bool SameFont(const LOGFONT& a, const LOGFONT& b);

// The label font of a new view: "Terminal", 12 pixels, normal weight.
LOGFONT DefaultLabelFont();

// The older option files keep 189 entries without styles; they stand for items 0-38, 75-90
// and 127-260. Loads them onto the item tables; other items keep what they hold.
inline constexpr int kOldOptionEntries = 189;
struct OldEntryRange {
    int firstEntry, firstItem, count;
};
inline constexpr OldEntryRange kOldEntryRanges[] = {{0, 0, 39}, {39, 75, 16}, {55, 127, 134}};

template <class Color, std::size_t N>
void LoadOldItemTables(CArchive& ar, std::array<Color, N>& color, std::array<std::uint8_t, N>& width,
                       std::array<std::int32_t, N>& enable) {
    std::array<Color, kOldOptionEntries> colors{};
    std::array<std::uint8_t, kOldOptionEntries> widths{};
    std::array<std::int32_t, kOldOptionEntries> enables{};
    PutOrGetTable(ar, colors);
    PutOrGetTable(ar, widths);
    PutOrGetTable(ar, enables);
    for (const OldEntryRange& r : kOldEntryRanges) {
        for (int i = 0; i < r.count; ++i) {
            color[r.firstItem + i] = colors[r.firstEntry + i];
            width[r.firstItem + i] = widths[r.firstEntry + i];
            enable[r.firstItem + i] = enables[r.firstEntry + i];
        }
    }
}

// The item tables of an option file: colours, widths, styles and enable flags in the current
// layout; the older layout (read only) has no styles and holds the old entries.
template <class Color, std::size_t N>
void PutOrGetItemTables(CArchive& ar, bool current, std::array<Color, N>& color, std::array<std::uint8_t, N>& width,
                        std::array<std::uint8_t, N>& style, std::array<std::int32_t, N>& enable) {
    if (!current) return LoadOldItemTables(ar, color, width, enable);
    PutOrGetTable(ar, color);
    PutOrGetTable(ar, width);
    PutOrGetTable(ar, style);
    PutOrGetTable(ar, enable);
}

// Moves an option file of an unknown version aside as "<name>.bad", never deleting it
// (perhaps a newer program's settings); false when it cannot be moved.
bool MoveAsideAsBad(const std::filesystem::path& path);

// One display item's default; the views number their items alike.
struct ItemDefault {
    const char* name;
    int color;
    std::uint8_t width;
    std::int32_t enable;
};

// Calls `set` with every item's default: items 0-24, the TIGER/Line classes and the last item
// differ per view, the rest of the numbering is shared. Styles are not set (all 1).
void ForEachItemDefault(const std::array<ItemDefault, 25>& firstItems, const std::array<ItemDefault, 8>& tigerItems,
                        const ItemDefault& lastItem, const std::function<void(int, const ItemDefault&)>& set);

}  // namespace graph
