/*
 * Table-driven checks of the functions that map population counts, TIGER letter-and-number classes
 * and location kinds to display item numbers, along with the location pictures, CAD colour entries
 * and half box size.
 */
#include "graph/output/layer_items.h"

#include <gtest/gtest.h>

namespace graph::output {
namespace {

// Each class bound is inclusive: 100 stays in 128 and 101 moves to 129, and the listed counts from
// 3001 up all land in 137.
TEST(OutputLayerItems, PopulationClassesTakeTheFirstBoundNotBelow) {
    const struct {
        int population, item;
    } cases[] = {{0, 128}, {100, 128}, {101, 129}, {200, 129}, {750, 132}, {3001, 137}, {10000, 137}, {10001, 137},
                 {2000000, 137}};
    for (const auto& c : cases) EXPECT_EQ(PopulationItem(c.population), c.item) << c.population;
}

// Pairs that match no class, such as 'A' 60, 'H' 85 or letter 'X', fall to item 146.
TEST(OutputLayerItems, TigerClasses) {
    const struct {
        char letter;
        int number, item;
    } cases[] = {{'A', 10, 139}, {'A', 39, 139}, {'A', 63, 139}, {'A', 41, 140}, {'A', 61, 140}, {'A', 64, 140},
                 {'A', 50, 142}, {'A', 79, 142}, {'A', 60, 146}, {'A', 9, 146},  {'B', 11, 141}, {'B', 40, 144},
                 {'D', 3, 144},  {'F', 10, 145}, {'H', 11, 143}, {'H', 80, 143}, {'H', 81, 143}, {'H', 85, 146},
                 {'H', 70, 146}, {'X', 0, 146}};
    for (const auto& c : cases) EXPECT_EQ(GetTigerItem(c.letter, c.number), c.item) << c.letter << c.number;
}

// Kinds map to items 249 to 261 in either case; unknown kinds, NUL and space give -1, and item 261
// has picture 0.
TEST(OutputLayerItems, LocationKindsEitherCaseAndTheirPictures) {
    const struct {
        char kind;
        int item;
        unsigned picture;
    } cases[] = {{'U', 249, 15},  {'v', 250, 214}, {'W', 251, 216}, {'T', 252, 218}, {'n', 253, 16},
                 {'M', 254, 221}, {'F', 255, 17},  {'s', 256, 201}, {'C', 257, 205}, {'H', 258, 203},
                 {'B', 259, 202}, {'x', 260, 204}, {'a', 261, 0},   {'A', 261, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(LocationItem(c.kind), c.item) << c.kind;
        EXPECT_EQ(LocationPictureId(c.item), c.picture) << c.kind;
    }
    EXPECT_EQ(LocationItem('q'), -1);
    EXPECT_EQ(LocationItem('\0'), -1);
    EXPECT_EQ(LocationItem(' '), -1);
}

TEST(OutputLayerItems, CadColoursAndHalfBox) {
    EXPECT_EQ(CadColorEntry(70), 6);
    EXPECT_EQ(CadColorEntry(199), 7);
    EXPECT_EQ(CadColorEntry(3), 3);
    // Both expected half boxes equal the smaller side over the third argument, rounded down: 600 /
    // 7 gives 85, 300 / 100 gives 3.
    EXPECT_EQ(GetHalfBox(800, 600, 7), 85);
    EXPECT_EQ(GetHalfBox(300, 900, 100), 3);
}

}  // namespace
}  // namespace graph::output
