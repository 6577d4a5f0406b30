/*
 * Plain value types for integer points, sizes and rectangles, compared member by member; a
 * rectangle's width and height come from its edges and may be negative.
 */
#pragma once
// Points, sizes and rectangles in integer device units; a rectangle's right and bottom
// edges lie outside it. Qt-free.

struct CSize {
    int cx = 0;
    int cy = 0;
    CSize() = default;
    CSize(int w, int h) : cx(w), cy(h) {}
    friend bool operator==(const CSize&, const CSize&) = default;
};

struct CPoint {
    int x = 0;
    int y = 0;
    CPoint() = default;
    CPoint(int px, int py) : x(px), y(py) {}
    friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    CRect() = default;
    CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    CPoint TopLeft() const { return {left, top}; }
    // A zero or negative extent in either direction counts as empty, e.g. (5,0,5,10).
    bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    // Right and bottom edges lie outside: in (0,0,10,10) the point (9,9) is inside and (10,5) is
    // not.
    bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    friend bool operator==(const CRect&, const CRect&) = default;
};
