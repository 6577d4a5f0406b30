#pragma once
// Test helpers for the graphics views: where a world point shows in a view's client area,
// how many pixels of a colour an area of its rendering holds and where they lie.
#include <QImage>
#include <QPoint>
#include <QRect>

#include "graph/tracks/graph_view.h"
#include "platform/qt/gdi.h"

namespace graphtest {

inline QPoint ClientOf(const CGraphView& view, FPOINT world) {
    const CPoint canvas = view.Global2Screen(world);
    const CPoint scroll = view.GetScrollPosition();
    return {canvas.x - scroll.x, canvas.y - scroll.y};
}

inline int CountColour(const QImage& image, QRect area, COLORREF colour) {
    const QColor wanted = AfxColor(colour);
    int n = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == wanted ? 1 : 0;
    return n;
}

// The smallest rectangle holding every pixel of `colour`; empty when there is none.
inline QRect BoundsOfColour(const QImage& image, COLORREF colour) {
    const QColor wanted = AfxColor(colour);
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == wanted) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

}  // namespace graphtest
