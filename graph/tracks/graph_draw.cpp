// CGraphView: the background bitmap, the drawing primitives and the dot grid.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "graph/tracks/dc_scopes.h"
#include "graph/tracks/graph_view.h"
#include "graph/tracks/palette.h"
#include "platform/qt/winapp.h"

namespace {

// Ovals and arcs whose centre or radius lies further out than this (pixels) are not drawn.
constexpr int kFarPixels = 10000;
// A grid of more crosses than this is not drawn: a tiny interval would stall the window.
constexpr long long kMaxGridCrosses = 100000;

// Each coordinate is tested on its own against ±kFarPixels. For example, (10001, 0) is far, but
// (10000, 10000) is not.
bool IsFar(CPoint p) { return std::abs(p.x) > kFarPixels || std::abs(p.y) > kFarPixels; }

// A pen, a brush (either may be null: the DC's own is kept) and a mix mode selected into a
// DC for one figure; the DC's previous ones come back at the end of the scope.
class FigureScope : public graph::ObjectsScope {
public:
    // The base class selects the pen and brush first; then the initializer sets the mix mode and
    // keeps the mode it replaced.
    FigureScope(CDC* dc, CPen* pen, CBrush* brush, int rop)
        : ObjectsScope(dc, pen, brush), m_rop(dc->SetROP2(rop)) {}
    // The derived destructor runs first, so the mix mode is restored before the base class puts
    // back the previous pen and brush.
    ~FigureScope() { m_dc->SetROP2(m_rop); }

private:
    int m_rop;
};

// A full ellipse through GDI's arc rule: start and end on the rightmost point.
void FullEllipse(CDC* dc, CPoint c, int rx, int ry) {
    dc->MoveTo(c.x + rx, c.y);
    // The bounding box is the centre plus or minus each radius. For example, centre (100, 50) with
    // rx 5 and ry 3 gives the box (95, 47)-(105, 53).
    dc->Arc(c.x - rx, c.y - ry, c.x + rx, c.y + ry, c.x + rx, c.y, c.x + rx, c.y);
}

// The bitmap selected into the memory DC for one drawing; the previous one comes back.
class BitmapScope {
public:
    // Copying is deleted so that the previous bitmap cannot be selected back twice by two
    // destructors.
    BitmapScope(CDC* dc, CBitmap* bitmap) : m_dc(dc), m_previous(dc->SelectObject(bitmap)) {}
    ~BitmapScope() { m_dc->SelectObject(m_previous); }
    BitmapScope(const BitmapScope&) = delete;
    BitmapScope& operator=(const BitmapScope&) = delete;

private:
    CDC* m_dc;
    CBitmap* m_previous;
};

}  // namespace

// ---- Background.

void CGraphView::OnDraw(CDC* pDC) { CopyBkToScreen(pDC); }

void CGraphView::CopyBkToScreen(CDC* pDC) {
    // Nothing is copied before OnInitialUpdate has made the memory DC, or when the bitmap could
    // not be created.
    if (m_pMemDC == nullptr || !m_bmpBk.GetSafeHandle()) return;
    const CPoint scroll = GetScrollPosition();
    CRect client;
    GetClientRect(&client);
    BitmapScope selected(m_pMemDC, &m_bmpBk);
    // The bitmap holds the whole canvas. Source and destination both start at the scroll offset,
    // and the copy covers one client area, so only the visible part moves.
    pDC->BitBlt(scroll.x, scroll.y, client.right, client.bottom, m_pMemDC, scroll.x, scroll.y, SRCCOPY);
}

// With a DC given, the background is drawn straight into it, and the method returns without
// invalidating. With null, the memory bitmap is redrawn and the client is invalidated, so OnDraw
// copies it out.
void CGraphView::FreshBackground(CDC* pDC) {
    CWaitCursor wait;
    if (pDC != nullptr) {
        CLearDC(pDC);
        DrawBackground(pDC);
        return;
    }
    if (m_pMemDC != nullptr && m_bmpBk.GetSafeHandle()) {
        BitmapScope selected(m_pMemDC, &m_bmpBk);
        CLearDC(m_pMemDC);
        DrawBackground(m_pMemDC);
    }
    InvalidateClient();
}

// The three arguments go to UpdateSelected unchanged. It draws onto the selected bitmap, and the
// client is invalidated even when no bitmap exists.
void CGraphView::UpdateBackground(int a, UINT b, LONG c) {
    if (m_pMemDC != nullptr && m_bmpBk.GetSafeHandle()) {
        BitmapScope selected(m_pMemDC, &m_bmpBk);
        UpdateSelected(m_pMemDC, a, b, c);
    }
    InvalidateClient();
}

void CGraphView::CLearDC(CDC* pDC) {
    const COLORREF colour = graph::GetPaletteColor(m_nBkColor);
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    // The pen and the brush share the background colour, so the outline disappears into the fill.
    // The DC's current mix mode is passed in, so it stays as it is.
    FigureScope figure(pDC, &pen, &brush, pDC->GetROP2());
    pDC->Rectangle(0, 0, m_nBkWidth, m_nBkHeight);
}

void CGraphView::DrawBackground(CDC* pDC) { DrawGrid(pDC); }

void CGraphView::OnDrawOverlay(CDC* pDC) {
    // Both overlays use the XOR pen, so drawing the same figure a second time erases it.
    if (m_bZoomBox) DrawBoxFigure(pDC);
    if (m_bPanLine) DrawLine(m_ptBand1, m_ptBand2, short{15}, 1, R2_XORPEN, pDC);
}

void CGraphView::DrawBoxFigure(CDC* pDC) {
    DrawRectangle(m_ptBand1, m_ptBand2, short{15}, 1, R2_XORPEN, pDC);
    const float a = m_ptAnchor.y;
    const float b = m_ptAnchor.x;
    // The anchor's small cross has arms reaching one tenth of the way from the anchor toward each
    // band corner. For example, anchor x 0 with band x from -10 to 10 gives a horizontal arm from
    // -1 to 1.
    DrawLine(FPOINT{b, a + 0.1F * (m_ptBand1.y - a)}, FPOINT{b, a + 0.1F * (m_ptBand2.y - a)}, short{15}, 1,
             R2_XORPEN, pDC);
    DrawLine(FPOINT{b + 0.1F * (m_ptBand1.x - b), a}, FPOINT{b + 0.1F * (m_ptBand2.x - b), a}, short{15}, 1,
             R2_XORPEN, pDC);
}

// ---- Lines and rectangles.

void CGraphView::DrawLine(CPoint a, CPoint b, DWORD rgb, int width, int rop, CDC* pDC) {
    CPen pen(PS_SOLID, width, rgb);
    DrawLine(a, b, pen, rop, pDC);
}

void CGraphView::DrawLine(CPoint a, CPoint b, CPen& pen, int rop, CDC* pDC) {
    FigureScope figure(pDC, &pen, nullptr, rop);
    pDC->MoveTo(a.x, a.y);
    pDC->LineTo(b.x, b.y);
}

void CGraphView::DrawLine(FPOINT a, FPOINT b, short word, int width, int rop, CDC* pDC) {
    CPen pen(PS_SOLID, width, graph::GetPaletteColor(word));
    DrawLine(Global2Screen(a), Global2Screen(b), pen, rop, pDC);
}

void CGraphView::DrawLine(FPOINT a, FPOINT b, CPen& pen, int rop, CDC* pDC) {
    DrawLine(Global2Screen(a), Global2Screen(b), pen, rop, pDC);
}

void CGraphView::DrawRectangle(CPoint p1, CPoint p2, DWORD rgb, int width, int rop, CDC* pDC) {
    CPen pen(PS_SOLID, width, rgb);
    DrawRectangle(p1, p2, pen, 0, rop, pDC);
}

// The unnamed int is ignored. The fifth point repeats p1, which closes the outline.
void CGraphView::DrawRectangle(CPoint p1, CPoint p2, CPen& pen, int, int rop, CDC* pDC) {
    const CPoint outline[] = {{p1.x, p1.y}, {p1.x, p2.y}, {p2.x, p2.y}, {p2.x, p1.y}, {p1.x, p1.y}};
    FigureScope figure(pDC, &pen, nullptr, rop);
    pDC->Polyline(outline, 5);
}

void CGraphView::DrawRectangle(FPOINT p1, FPOINT p2, short word, int width, int rop, CDC* pDC) {
    CPen pen(PS_SOLID, width, graph::GetPaletteColor(word));
    DrawRectangle(Global2Screen(p1), Global2Screen(p2), pen, 0, rop, pDC);
}

void CGraphView::DrawRectangle(FPOINT p1, FPOINT p2, CPen& pen, int, int rop, CDC* pDC) {
    DrawRectangle(Global2Screen(p1), Global2Screen(p2), pen, 0, rop, pDC);
}

// ---- Polylines and polygons.

void CGraphView::DrawPolyLine(const FPOINT* pts, int n, short penWord, short fillWord, int width, int style,
                              int rop, BOOL fill, CDC* pDC) {
    CPen pen;
    // Styles 1 to 5 become PS_SOLID plus 0 to 4; style 3, for example, gives PS_SOLID+2. Any other
    // style leaves the pen uncreated, so null is passed and the DC keeps its own pen.
    if (style >= 1 && style <= 5) pen.CreatePen(PS_SOLID + style - 1, width, graph::GetPaletteColor(penWord));
    CBrush brush;
    if (fill) graph::MakeItemBrush(&brush, fillWord, pDC);
    DrawPolyLine(pts, n, pen.GetSafeHandle() ? &pen : nullptr, fill ? &brush : nullptr, rop, fill, pDC);
}

void CGraphView::DrawPolyLine(const FPOINT* pts, int n, CPen* pen, CBrush* brush, int rop, BOOL fill, CDC* pDC) {
    // A null array or a count of zero or less draws nothing.
    if (pts == nullptr || n <= 0) return;
    std::vector<CPoint> canvas(static_cast<size_t>(n));
    std::transform(pts, pts + n, canvas.begin(), [this](FPOINT p) { return Global2Screen(p); });
    FigureScope figure(pDC, pen, fill ? brush : nullptr, rop);
    // Polygon closes and fills the shape with the brush; Polyline draws an open line.
    if (fill)
        pDC->Polygon(canvas.data(), n);
    else
        pDC->Polyline(canvas.data(), n);
}

// ---- Ovals and arcs.

void CGraphView::DrawOval(FPOINT c, short word, int r, int width, int rop, CDC* pDC) {
    CPen pen(PS_SOLID, width, graph::GetPaletteColor(word));
    DrawOval(c, pen, r, rop, pDC);
}

// Here r is already in pixels, and only the centre is checked for distance.
void CGraphView::DrawOval(FPOINT c, CPen& pen, int r, int rop, CDC* pDC) {
    const CPoint centre = Global2Screen(c);
    if (IsFar(centre)) return;
    FigureScope figure(pDC, &pen, nullptr, rop);
    FullEllipse(pDC, centre, r, r);
}

void CGraphView::DrawOval(FPOINT c, CPen& pen, FSIZE radii, int rop, CDC* pDC) {
    const CSize r = Global2ScreenUnit(radii);
    // Radii below one pixel or beyond kFarPixels are skipped on either axis.
    if (r.cx < 1 || r.cx > kFarPixels || r.cy < 1 || r.cy > kFarPixels) return;
    const CPoint centre = Global2Screen(c);
    if (IsFar(centre)) return;
    FigureScope figure(pDC, &pen, nullptr, rop);
    FullEllipse(pDC, centre, r.cx, r.cy);
}

void CGraphView::DrawArc(FPOINT c, float r, float a1, float a2, short word, int width, int rop, CDC* pDC) {
    CPen pen(PS_SOLID, width, graph::GetPaletteColor(word));
    DrawArc(c, r, a1, a2, pen, rop, pDC);
}

void CGraphView::DrawArc(FPOINT c, float r, float a1, float a2, CPen& pen, int rop, CDC* pDC) {
    const CPoint centre = Global2Screen(c);
    // The radius is converted with the horizontal scale only.
    const int radius = Global2ScreenUnit(r);
    if (radius < 1 || radius > kFarPixels || IsFar(centre)) return;
    // Points 1000 pixels out only give the arc its start and end directions.
    const float e = (m_fXMax - m_fXMin) * 1000 / m_nBkWidth;
    const CPoint s = Global2Screen(FPOINT{c.x + e * std::cos(a1), c.y - e * std::sin(a1)});
    const CPoint t = Global2Screen(FPOINT{c.x + e * std::cos(a2), c.y - e * std::sin(a2)});
    // The same direction twice would make a full ellipse.
    if (s == t) return;
    // The bounding box is the world square of side 2r around the centre, mapped to the canvas.
    const CPoint topLeft = Global2Screen(FPOINT{c.x - r, c.y - r});
    const CPoint bottomRight = Global2Screen(FPOINT{c.x + r, c.y + r});
    FigureScope figure(pDC, &pen, nullptr, rop);
    pDC->Arc(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, s.x, s.y, t.x, t.y);
}

// ---- Grid.

void CGraphView::DrawGrid(CDC* pDC) {
    // Rings are drawn only when enabled with a positive count, centred on the world origin with
    // radii i times the interval. For example, interval 2 and count 10 give radii 2 to 20.
    if (m_bRings && m_nRingCount >= 1) {
        CPen ring(PS_SOLID, 1, graph::GetPaletteColor(8));
        FigureScope figure(pDC, &ring, nullptr, pDC->GetROP2());
        const CPoint centre = Global2Screen(FPOINT{0, 0});
        for (int i = 1; i <= m_nRingCount; ++i) {
            const float radius = i * m_fRingInterval;
            const CSize r = Global2ScreenUnit(FSIZE{radius, radius});
            FullEllipse(pDC, centre, r.cx, r.cy);
        }
    }
    // The negated comparison also rejects a zero, negative or NaN interval.
    if (!(m_fDotInterval > 0)) return;
    // d is the distance between neighbouring crosses: the interval split into subdiv+1 steps. For
    // example, interval 10 with subdiv 4 gives d = 2.
    const double d = static_cast<double>(m_fDotInterval) / (m_nDotSubdiv + 1);
    // Indices are truncated toward zero. For example, xMin -7 with d 2 gives index -3, which is
    // the cross at -6.
    const double iFirst = std::trunc(m_fXMin / d), iLast = std::trunc(m_fXMax / d);
    const double jFirst = std::trunc(m_fYMin / d), jLast = std::trunc(m_fYMax / d);
    const double columns = iLast - iFirst + 1, rows = jLast - jFirst + 1;
    const bool axisI = iFirst <= 0 && 0 <= iLast, axisJ = jFirst <= 0 && 0 <= jLast;
    // The count is worked out in double before any loop, so a huge grid is refused without integer
    // overflow. A partial grid counts only the axes that cross the window.
    const double crosses = m_bFullGrid ? columns * rows : (axisJ ? columns : 0) + (axisI ? rows : 0);
    if (crosses > kMaxGridCrosses) return;

    // Yellow crosses on background colour 0, black on any other.
    CPen dot(PS_SOLID, 1, m_nBkColor == 0 ? RGB(255, 255, 0) : RGB(0, 0, 0));
    FigureScope figure(pDC, &dot, nullptr, pDC->GetROP2());
    // The large arm is 1/200 of the smaller canvas side. For example, a 1000x800 canvas gives big
    // 4 and small 1, since 0.4 × 4 = 1.6 truncates to 1.
    const int big = std::min(m_nBkWidth, m_nBkHeight) / 200;
    const int small = static_cast<int>(0.4 * big);
    const int step = m_nDotSubdiv + 1;
    const auto cross = [&](long long i, long long j) {
        const CPoint p = Global2Screen(FPOINT{static_cast<float>(i * d), static_cast<float>(j * d)});
        // Crosses where both indices are multiples of step mark whole intervals and get the large
        // arm. With step 5, index 5 or -5 is large and index 3 is small.
        const int s = i % step == 0 && j % step == 0 ? big : small;
        pDC->MoveTo(p.x - s, p.y);
        // LineTo leaves out its end point, so the +1 makes each arm reach s pixels on both sides.
        pDC->LineTo(p.x + s + 1, p.y);
        pDC->MoveTo(p.x, p.y - s);
        pDC->LineTo(p.x, p.y + s + 1);
    };
    const auto i0 = static_cast<long long>(iFirst), i1 = static_cast<long long>(iLast);
    const auto j0 = static_cast<long long>(jFirst), j1 = static_cast<long long>(jLast);
    if (m_bFullGrid) {
        for (long long j = j0; j <= j1; ++j)
            for (long long i = i0; i <= i1; ++i) cross(i, j);
        return;
    }
    // Two graduated axes through the origin.
    if (axisJ)
        for (long long i = i0; i <= i1; ++i) cross(i, 0);
    // When both axes are in view, the horizontal pass has already drawn the origin. When the
    // horizontal axis is out of view, j = 0 lies outside j0..j1, so the skip changes nothing.
    if (axisI)
        for (long long j = j0; j <= j1; ++j)
            if (j != 0) cross(0, j);
}
