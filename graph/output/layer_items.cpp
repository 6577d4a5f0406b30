// The background layers' item tables.
#include "graph/output/layer_items.h"

#include "graph/output/output_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace graph::output {

int PopulationItem(std::int32_t population) {
    static constexpr std::array<std::int32_t, 10> kBounds{100, 200, 300, 500, 750, 1000, 1500, 2000, 3000, 10000};
    // lower_bound finds the first bound not below the population. For example, 100 gives 128, 101
    // gives 129 and 10000 gives 137.
    const auto bound = std::lower_bound(kBounds.begin(), kBounds.end(), population);
    // A population above 10000 also falls into the last class, 137.
    if (bound == kBounds.end()) return LITEM_LAST_POPULATION;
    return LITEM_FIRST_POPULATION + static_cast<int>(bound - kBounds.begin());
}

int GetTigerItem(char letter, int number) {
    switch (letter) {
        case 'A':
            // Other A numbers, and letters other than B, D, F and H, fall through to census
            // blocks. For example, A41 is a street and H85 a census block.
            if ((number >= 10 && number <= 39) || number == 63) return LITEM_HIGHWAYS;
            if ((number >= 40 && number <= 49) || number == 61 || number == 62 || number == 64) return LITEM_STREETS;
            if ((number >= 50 && number <= 59) || (number >= 70 && number <= 79)) return LITEM_AIRPORTS;
            break;
        case 'B': return number == 40 ? LITEM_COUNTIES : LITEM_RAILROADS;
        case 'D': return LITEM_COUNTIES;
        case 'F': return LITEM_PLACES;
        case 'H':
            if (number < 70 || number == 80 || number == 81) return LITEM_WATER;
            break;
        default: break;
    }
    return LITEM_CENSUS_BLOCKS;
}

namespace {

// Kind letters in item order, with the pictures' bitmap ids (Text has none).
constexpr char kLocationKinds[] = "UVWTNMFSCHBXA";
constexpr std::array<unsigned, 13> kLocationPictures{15, 214, 216, 218, 16, 221, 17, 201, 205, 203, 202, 204, 0};

}  // namespace

int LocationItem(char kind) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(kind)));
    // A '\0' would match strchr's terminator, so it is turned away first. For example, 'a' becomes
    // 'A' at index 12, which is item 261, Text.
    const char* at = upper == '\0' ? nullptr : std::strchr(kLocationKinds, upper);
    return at == nullptr ? -1 : LITEM_FIRST_LOCATION + static_cast<int>(at - kLocationKinds);
}

unsigned LocationPictureId(int item) {
    // Items outside 249 to 261 have no picture; 261 maps to the table's final 0.
    if (item < LITEM_FIRST_LOCATION || item > LITEM_LOCATION_TEXT) return 0;
    return kLocationPictures[static_cast<std::size_t>(item - LITEM_FIRST_LOCATION)];
}

int CadColorEntry(int layer) { return layer % kOutputCadColors; }

// A zero n returns 0 rather than dividing. For example, 1000 x 800 with n 500 gives 1.
int GetHalfBox(int width, int height, int n) { return n == 0 ? 0 : std::min(width, height) / n; }

}  // namespace graph::output
