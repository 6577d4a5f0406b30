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

// `layout` (windows, area) -> tiles turned on its side: what it puts in rows comes in
// columns.
template <class Layout>
std::vector<QRect> OnItsSide(const std::vector<TileWindow>& windows, const QSize& area,
                             Layout&& layout) {
    std::vector<TileWindow> turned;
    for (const TileWindow& w : windows)
        turned.push_back({Transposed(w.minimum), Transposed(w.maximum)});
    std::vector<QRect> tiles = layout(turned, Transposed(area));
    for (QRect& tile : tiles) tile = QRect(tile.y(), tile.x(), tile.height(), tile.width());
    return tiles;
}

// The windows `perColumn` to a column, the columns sharing the area's width.
std::vector<QRect> TileInRows(const std::vector<TileWindow>& windows, const QSize& area,
                              int perColumn) {
    return OnItsSide(windows, area, [perColumn](const auto& turned, const QSize& side) {
        return TileInColumns(turned, side, perColumn);
    });
}

bool IsFixed(const TileWindow& w) { return w.minimum == w.maximum; }

struct Column {
    std::vector<size_t> windows;
    int width = 0;
    int height = 0;
};

// The fixed windows in columns no taller than `height`: the widest first, each below the
// others in the first column it fits, else in a new one; the fullest columns first.
std::vector<Column> PackInColumns(const std::vector<TileWindow>& windows, std::vector<size_t> fixed,
                                  int height) {
    std::stable_sort(fixed.begin(), fixed.end(), [&](size_t a, size_t b) {
        return windows[a].minimum.width() > windows[b].minimum.width();
    });
    std::vector<Column> columns;
    for (size_t i : fixed) {
        const QSize size = windows[i].minimum;
        auto column = std::find_if(columns.begin(), columns.end(), [&](const Column& c) {
            return c.height + size.height() <= height;
        });
        if (column == columns.end()) column = columns.insert(columns.end(), Column{});
        column->windows.push_back(i);
        column->width = std::max(column->width, size.width());
        column->height += size.height();
    }
    std::stable_sort(columns.begin(), columns.end(),
                     [](const Column& a, const Column& b) { return a.height > b.height; });
    return columns;
}

// Puts the columns side by side from `left` to the right, each top down, and returns the
// largest room at their left: the strip before them, or that strip taken down below the
// first columns and on under them when that gives more.
QRect PlaceColumns(const std::vector<Column>& columns, const std::vector<TileWindow>& windows,
                   int left, int height, std::vector<QRect>& out) {
    QRect room(0, 0, left, height);
    int x = left;
    int top = 0;
    for (const Column& column : columns) {
        int y = 0;
        for (size_t i : column.windows) {
            out[i] = QRect(QPoint(x, y), windows[i].minimum);
            y += windows[i].minimum.height();
        }
        x += column.width;
        top = std::max(top, column.height);
        const QRect below(0, top, x, height - top);
        if (static_cast<long long>(below.width()) * below.height() >
            static_cast<long long>(room.width()) * room.height())
            room = below;
    }
    return room;
}

// The windows of fixed size in columns at the right, the fullest rightmost, and the others
// tiled in the largest room left of them (PlaceColumns). Empty unless there are windows of
// both kinds and all fit without one over another.
std::vector<QRect> TileBesideFixedColumns(const std::vector<TileWindow>& windows,
                                          const QSize& area) {
    std::vector<size_t> fixed, resizable;
    for (size_t i = 0; i < windows.size(); ++i)
        (IsFixed(windows[i]) ? fixed : resizable).push_back(i);
    if (fixed.empty() || resizable.empty()) return {};
    std::vector<Column> columns = PackInColumns(windows, fixed, area.height());
    std::reverse(columns.begin(), columns.end());  // left to right, the emptiest first
    int fixedWidth = 0;
    for (const Column& column : columns) {
        if (column.height > area.height()) return {};
        fixedWidth += column.width;
    }
    if (fixedWidth > area.width()) return {};

    std::vector<QRect> out(windows.size());
    const QRect room =
        PlaceColumns(columns, windows, area.width() - fixedWidth, area.height(), out);
    std::vector<TileWindow> others;
    for (size_t i : resizable) others.push_back(windows[i]);
    const std::vector<QRect> tiles = TileWindows(others, room.size());
    for (size_t k = 0; k < resizable.size(); ++k) {
        const QRect tile = tiles[k].translated(room.topLeft());
        if (!room.contains(tile)) return {};  // the room is too small for them
        out[resizable[k]] = tile;
    }
    return out;
}

// The same with the windows of fixed size in rows along the bottom.
std::vector<QRect> TileBesideFixedRows(const std::vector<TileWindow>& windows, const QSize& area) {
    return OnItsSide(windows, area, [](const auto& turned, const QSize& side) {
        return TileBesideFixedColumns(turned, side);
    });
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
        if (tiles.empty()) return false;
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
    // Columns or rows of fixed windows beside the others, which take the largest room left.
    consider(TileBesideFixedColumns(windows, area));
    consider(TileBesideFixedRows(windows, area));
    return best;
}

}  // namespace apx::platform
