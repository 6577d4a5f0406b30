#pragma once
// Window > Tile's layout: the child windows side by side in rows inside the MDI area. A
// window of fixed size keeps it; the others share what the fixed ones leave, each at least
// its minimum. What cannot fit runs past the area's right or bottom edge, where the area
// scrolls: the main window never grows for it.
#include <QRect>
#include <QSize>
#include <vector>

namespace apx::platform {

struct TileWindow {
    QSize minimum;
    QSize maximum;
};

// The place of each window, in order, a number of windows to a row from the first row at
// the top; rows share the area's height as the windows in them share its width. The rows
// hold ceil(sqrt(n)) windows unless fewer (or else more) to a row, or the windows down
// columns instead, or the windows of fixed size packed in columns at the right (or rows
// along the bottom) with the others in the largest room they leave, fit the area with less
// of it bare; when none fits, the layout that runs least past the area.
std::vector<QRect> TileWindows(const std::vector<TileWindow>& windows, const QSize& area);

}  // namespace apx::platform
