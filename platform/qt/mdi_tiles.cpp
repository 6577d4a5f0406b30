#include "platform/qt/mdi_tiles.h"

#include <algorithm>
#include <cmath>

namespace apx::platform {

namespace {

struct Span {
    int minimum;
    int maximum;
};

// Lengths within their limits that fill `total` as evenly as the limits allow; every one at
// its minimum when even that does not fit.
std::vector<int> Share(const std::vector<Span>& spans, int total) {
    std::vector<int> out(spans.size(), 0);
    std::vector<bool> settled(spans.size(), false);
    int left = total;
    int open = static_cast<int>(spans.size());
    // A span held by its limit takes the limit; the others share again what is left.
    for (bool changed = true; changed && open > 0;) {
        changed = false;
        const int share = std::max(left, 0) / open;
        for (size_t i = 0; i < spans.size(); ++i) {
            if (settled[i]) continue;
            const int held = share < spans[i].minimum   ? spans[i].minimum
                             : share > spans[i].maximum ? spans[i].maximum
                                                        : -1;
            if (held < 0) continue;
            out[i] = held;
            settled[i] = true;
            left -= held;
            --open;
            changed = true;
        }
    }
    // The pixels a division leaves go to the first open spans.
    const int share = open > 0 ? std::max(left, 0) / open : 0;
    int extra = open > 0 ? std::max(left, 0) - share * open : 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (settled[i]) continue;
        out[i] = share + (extra > 0 ? 1 : 0);
        if (extra > 0) --extra;
    }
    return out;
}

}  // namespace

namespace {

// The windows `columns` to a row, the rows sharing the area's height as the windows in a
// row share its width.
std::vector<QRect> TileInColumns(const std::vector<TileWindow>& windows, const QSize& area,
                                 int columns) {
    const int n = static_cast<int>(windows.size());
    const int rows = (n + columns - 1) / columns;
    std::vector<Span> rowSpans(static_cast<size_t>(rows), Span{0, 0});
    for (int i = 0; i < n; ++i) {
        Span& row = rowSpans[static_cast<size_t>(i / columns)];
        row.minimum = std::max(row.minimum, windows[static_cast<size_t>(i)].minimum.height());
        row.maximum = std::max(row.maximum, windows[static_cast<size_t>(i)].maximum.height());
    }
    const std::vector<int> heights = Share(rowSpans, area.height());

    std::vector<QRect> out(windows.size());
    int top = 0;
    for (int r = 0; r < rows; ++r) {
        const int first = r * columns;
        const int last = std::min(n, first + columns);
        std::vector<Span> widths;
        for (int i = first; i < last; ++i) {
            const TileWindow& w = windows[static_cast<size_t>(i)];
            widths.push_back({w.minimum.width(), w.maximum.width()});
        }
        const std::vector<int> shared = Share(widths, area.width());
        int x = 0;
        for (int i = first; i < last; ++i) {
            const TileWindow& w = windows[static_cast<size_t>(i)];
            const int width = shared[static_cast<size_t>(i - first)];
            const int height = std::max(
                w.minimum.height(), std::min(heights[static_cast<size_t>(r)], w.maximum.height()));
            out[static_cast<size_t>(i)] = QRect(x, top, width, height);
            x += width;
        }
        top += heights[static_cast<size_t>(r)];
    }
    return out;
}

// How far a layout runs past the area, in pixels right and below.
int Overflow(const std::vector<QRect>& tiles, const QSize& area) {
    QRect all;
    for (const QRect& tile : tiles) all |= tile;
    return std::max(0, all.right() + 1 - area.width()) +
           std::max(0, all.bottom() + 1 - area.height());
}

// The part of the area no window covers (the tiles never overlap).
long long Uncovered(const std::vector<QRect>& tiles, const QSize& area) {
    long long covered = 0;
    for (const QRect& tile : tiles) {
        const QRect inside = tile & QRect(QPoint(0, 0), area);
        covered += static_cast<long long>(inside.width()) * inside.height();
    }
    return static_cast<long long>(area.width()) * area.height() - covered;
}

QSize Transposed(const QSize& size) { return {size.height(), size.width()}; }

// The windows `perColumn` to a column, the columns sharing the area's width: the rows'
// layout turned on its side.
std::vector<QRect> TileInRows(const std::vector<TileWindow>& windows, const QSize& area,
                              int perColumn) {
    std::vector<TileWindow> turned;
    for (const TileWindow& w : windows)
        turned.push_back({Transposed(w.minimum), Transposed(w.maximum)});
    std::vector<QRect> tiles = TileInColumns(turned, Transposed(area), perColumn);
    for (QRect& tile : tiles) tile = QRect(tile.y(), tile.x(), tile.height(), tile.width());
    return tiles;
}

}  // namespace

std::vector<QRect> TileWindows(const std::vector<TileWindow>& windows, const QSize& area) {
    const int n = static_cast<int>(windows.size());
    if (n == 0) return {};
    // The square-most grid first; then fewer columns, then more; then the same with the
    // windows down columns. The first that fits and leaves the least of the area bare wins:
    // windows of fixed size leave room that the others then take.
    const int square = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))));
    std::vector<int> tries;
    for (int c = square; c >= 1; --c) tries.push_back(c);
    for (int c = square + 1; c <= n; ++c) tries.push_back(c);
    std::vector<QRect> best;
    int bestOverflow = 0;
    long long bestUncovered = 0;
    const auto consider = [&](std::vector<QRect> tiles) {
        const int overflow = Overflow(tiles, area);
        const long long uncovered = Uncovered(tiles, area);
        if (best.empty() || overflow < bestOverflow ||
            (overflow == bestOverflow && uncovered < bestUncovered)) {
            best = std::move(tiles);
            bestOverflow = overflow;
            bestUncovered = uncovered;
        }
        return bestOverflow == 0 && bestUncovered == 0;
    };
    for (int columns : tries)
        if (consider(TileInColumns(windows, area, columns))) return best;
    for (int perColumn : tries)
        if (consider(TileInRows(windows, area, perColumn))) return best;
    return best;
}

}  // namespace apx::platform
