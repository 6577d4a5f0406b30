// Window > Tile's layout: fixed-size windows keep their size, the others share the rest,
// fewer windows go to a row (or the windows down columns, or the fixed ones in columns or
// rows beside the others) when that fits the area with less of it bare, and what cannot fit
// runs least past it.
#include "platform/qt/mdi_tiles.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

using apx::platform::TileWindow;
using apx::platform::TileWindows;

// Equal minimum and maximum sizes make this window fixed: the layout has to give it exactly this
// size.
TileWindow Fixed(int width, int height) { return {QSize(width, height), QSize(width, height)}; }
// A maximum of QWIDGETSIZE_MAX both ways makes the size only a minimum, so this window can take
// whatever room is left.
TileWindow Flexible(int width, int height) {
    return {QSize(width, height), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)};
}

// Each case lists windows, area and one expected rectangle per window in the same order, each as
// x, y, width, height.
TEST(MdiTiles, FixedWindowsKeepTheirSizeAndTheOthersShareTheRest) {
    // Worked first pair: in 1000 by 600, the 700-wide fixed view leaves 300 columns, so the
    // flexible form gets 0,0,300,600. In 700 by 800 the two cannot sit side by side, so the form
    // goes on top and gets 800-500 = 300 rows. With three views in 1001 columns, the first row
    // splits 501 and 500.
    const struct {
        const char* what;
        std::vector<TileWindow> windows;
        QSize area;
        std::vector<QRect> tiles;
    } cases[] = {
        {"a form beside a view that takes the rest",
         {Flexible(100, 50), Fixed(700, 500)},
         {1000, 600},
         {{0, 0, 300, 600}, {300, 0, 700, 500}}},
        {"too narrow for both side by side: one above the other",
         {Flexible(100, 50), Fixed(700, 500)},
         {700, 800},
         {{0, 0, 700, 300}, {0, 300, 700, 500}}},
        {"fitting nowhere: the layout that runs least past the area",
         {Fixed(400, 300), Fixed(400, 300)},
         {500, 400},
         {{0, 0, 400, 300}, {0, 300, 400, 300}}},
        {"three views: two in the first row, the odd pixel to the first",
         {Flexible(10, 10), Flexible(10, 10), Flexible(10, 10)},
         {1001, 600},
         {{0, 0, 501, 300}, {501, 0, 500, 300}, {0, 300, 1001, 300}}},
        {"two forms and a view: the view takes the column beside them, not a strip below",
         {Fixed(544, 330), Fixed(414, 259), Flexible(100, 50)},
         {1228, 350},
         {{0, 0, 544, 330}, {544, 0, 414, 259}, {958, 0, 270, 350}}},
        {"two forms one above the other, the view in the rest",
         {Fixed(300, 200), Fixed(300, 200), Flexible(100, 50)},
         {700, 400},
         {{0, 0, 300, 200}, {0, 200, 300, 200}, {300, 0, 400, 400}}},
        {"four forms and a view: the forms in two columns at the right, the view in all the "
         "room beside them rather than a cell of a grid",
         {Flexible(100, 50), Fixed(300, 280), Fixed(300, 280), Fixed(250, 290), Fixed(250, 290)},
         {1000, 600},
         {{0, 0, 450, 600},
          {450, 0, 300, 280},
          {450, 280, 300, 280},
          {750, 0, 250, 290},
          {750, 290, 250, 290}}},
        {"four forms in rows along the bottom, the fullest lowest; the view takes the room "
         "above them and beside the shorter row",
         {Flexible(100, 50), Fixed(300, 250), Fixed(280, 200), Fixed(320, 260), Fixed(250, 180)},
         {1000, 600},
         {{250, 0, 750, 340},
          {320, 340, 300, 250},
          {620, 340, 280, 200},
          {0, 340, 320, 260},
          {0, 160, 250, 180}}},
        {"two forms side by side along the bottom, the view above them",
         {Flexible(100, 50), Fixed(500, 200), Fixed(450, 150)},
         {1000, 700},
         {{0, 0, 1000, 500}, {0, 500, 500, 200}, {500, 500, 450, 150}}},
        {"no window", {}, {800, 600}, {}},
    };
    // Comparing whole vectors checks both the count and the order of rectangles, so "no window"
    // must give an empty result. The case text is printed to name whichever case fails.
    for (const auto& c : cases) EXPECT_EQ(TileWindows(c.windows, c.area), c.tiles) << c.what;
}

}  // namespace
