/*
 * A demo document and view that draw a test canvas. On initial update the view paints a grid and a
 * set of GDI primitives once into an off-screen bitmap, and OnDraw copies the visible part of that
 * bitmap; printing draws the primitives directly instead. The mouse handlers keep a rubber-band
 * rectangle in canvas coordinates (m_anchor, m_corner), which OnDrawOverlay draws with XOR.
 * EndBand ends the band on button release or Escape. InstallDemoCanvas registers the classes and
 * adds their template to an application.
 */
#include "apx/app/tests/demo/demo_canvas.h"

#include <cmath>
#include <numbers>

#include "platform/qt/frame.h"
#include "platform/qt/mouse.h"
#include "platform/qt/print.h"
#include "platform/qt/winapp.h"

namespace {

// An arrow pointer whose hot spot is its tip.
const char* const kPointerXpm[] = {
    "12 12 3 1", ". c None", "# c #000000", "o c #FFFFFF",
    "#...........", "##..........", "#o#.........", "#oo#........", "#ooo#.......", "#oooo#......",
    "#ooooo#.....", "#oooooo#....", "#ooo####....", "#o#o#.......", "##.#o#......", "....##......",
};

// An 8 x 8 fill pattern: one byte per row, most significant bit at the left.
void MakePatternBrush(CDC* dc, CBrush* brush, const unsigned char (&rows)[8], COLORREF colour) {
    WORD bits[8];
    // CreateBitmap expects monochrome rows padded to 16 bits, so each byte is widened to a WORD;
    // row 0x80 sets only the leftmost pixel.
    for (int i = 0; i < 8; ++i) bits[i] = rows[i];
    CBitmap cell, small;
    cell.CreateBitmap(8, 8, 1, 1, bits);
    small.CreateCompatibleBitmap(dc, 8, 8);
    CDC cellDC, smallDC;
    cellDC.CreateCompatibleDC(dc);
    smallDC.CreateCompatibleDC(dc);
    cellDC.SelectObject(&cell);
    smallDC.SelectObject(&small);
    // The 1-bit cell is copied into a bitmap compatible with `dc`, so the brush is built in that
    // DC's format.
    smallDC.BitBlt(0, 0, 8, 8, &cellDC, 0, 0, SRCCOPY);
    CPen pen(PS_SOLID, 1, colour);
    CBrush solid(colour);
    smallDC.SelectObject(&pen);
    smallDC.SelectObject(&solid);
    // The fill combines the colour with each copied pixel as pen OR inverted destination, which
    // tints the pattern.
    smallDC.SetROP2(R2_MERGEPENNOT);
    smallDC.Rectangle(0, 0, 8, 8);
    // The bitmap is deselected before the brush is made from it.
    smallDC.SelectObject(static_cast<CBitmap*>(nullptr));
    brush->CreatePatternBrush(&small);
}

void Label(CDC* dc, int x, int y, const char* text) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->TextOut(x, y, text);
}

void DrawGrid(CDC* dc, CSize size) {
    CPen grid(PS_DOT, 1, RGB(180, 180, 200));
    CPen* old = dc->SelectObject(&grid);
    // Grid lines fall every 100 units. Labels fall every 500, offset by 3, so the label "500, 0"
    // is drawn at (503, 3).
    for (int x = 0; x < size.cx; x += 100) {
        dc->MoveTo(x, 0);
        dc->LineTo(x, size.cy);
    }
    for (int y = 0; y < size.cy; y += 100) {
        dc->MoveTo(0, y);
        dc->LineTo(size.cx, y);
    }
    dc->SelectObject(old);
    for (int x = 0; x < size.cx; x += 500)
        for (int y = 0; y < size.cy; y += 500) {
            CString text;
            text.Format("%d, %d", x, y);
            Label(dc, x + 3, y + 3, text);
        }
}

}  // namespace

IMPLEMENT_DYNCREATE(CDemoCanvasDoc, CDocument)
IMPLEMENT_DYNCREATE(CDemoCanvasView, CScrollView)

void CDemoCanvasView::DrawPrimitives(CDC* dc) {
    Label(dc, 20, 110, "Lines: solid, dash, dot, dash-dot, dash-dot-dot, at widths 1 and 3");
    const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    for (int i = 0; i < 5; ++i)
        for (int w = 0; w < 2; ++w) {
            CPen pen(styles[i], w == 0 ? 1 : 3, RGB(0, 0, 128));
            CPen* old = dc->SelectObject(&pen);
            dc->MoveTo(20 + w * 220, 135 + i * 14);
            dc->LineTo(220 + w * 220, 135 + i * 14);
            dc->SelectObject(old);
        }

    Label(dc, 20, 215, "Rectangle with a pattern, ellipse, arc, star, regions");
    CBrush pattern;
    const unsigned char diagonal[8] = {0x80, 0xC0, 0x60, 0x30, 0x18, 0x0C, 0x02, 0x02};
    MakePatternBrush(dc, &pattern, diagonal, RGB(200, 0, 0));
    CBrush* oldBrush = dc->SelectObject(&pattern);
    dc->Rectangle(20, 240, 120, 320);
    CBrush green(RGB(0, 170, 90));
    dc->SelectObject(&green);
    dc->Ellipse(140, 240, 240, 320);
    CPen thick(PS_SOLID, 3, RGB(128, 0, 128));
    CPen* oldPen = dc->SelectObject(&thick);
    dc->Arc(260, 240, 340, 320, 340, 280, 300, 240);  // counter-clockwise: a quarter
    dc->SelectObject(oldPen);

    CPoint star[5];
    for (int i = 0; i < 5; ++i) {
        // The angles start at -90 degrees (straight up) and step by 144, so joining the points in
        // order draws a five-pointed star; i = 0 gives (400, 240).
        const double a = (-90 + 144 * i) * std::numbers::pi / 180;
        star[i] = CPoint(400 + static_cast<int>(std::lround(40 * std::cos(a))),
                         280 + static_cast<int>(std::lround(40 * std::sin(a))));
    }
    CBrush gold(RGB(230, 180, 0));
    dc->SelectObject(&gold);
    dc->Polygon(star, 5);

    const CPoint left[] = {{460, 240}, {530, 240}, {530, 310}, {460, 310}};
    const CPoint right[] = {{500, 260}, {570, 260}, {570, 330}, {500, 330}};
    CRgn a, b, both;
    a.CreatePolygonRgn(left, 4, ALTERNATE);
    b.CreatePolygonRgn(right, 4, ALTERNATE);
    // RGN_AND keeps the overlap of the two squares, x 500 to 530 and y 260 to 310, which is filled
    // dark blue over the light squares.
    both.CombineRgn(&a, &b, RGN_AND);
    CBrush light(RGB(200, 200, 255)), blue(RGB(0, 0, 200));
    dc->FillRgn(&a, &light);
    dc->FillRgn(&b, &light);
    dc->FillRgn(&both, &blue);
    // The original brush is restored before the local brushes are destroyed at the end of the
    // scope.
    dc->SelectObject(oldBrush);

    Label(dc, 20, 345, "Points and a polyline");
    for (int x = 20; x < 220; x += 4) dc->SetPixel(x, 370, RGB(0, 0, 0));
    const CPoint zigzag[] = {{240, 380}, {270, 360}, {300, 380}, {330, 360}, {360, 380}};
    dc->Polyline(zigzag, 5);
}

void CDemoCanvasView::OnInitialUpdate() {
    const CSize size = AfxCanvasSize(GetWidget());
    // The bitmap takes the widget's canvas size and is painted once here; OnDraw only copies from
    // it.
    m_canvas.CreateCompatibleBitmap(nullptr, size.cx, size.cy);
    CDC canvas;
    canvas.CreateCompatibleDC(nullptr);
    canvas.SelectObject(&m_canvas);
    DrawGrid(&canvas, size);
    DrawPrimitives(&canvas);
    // The scroll range equals the canvas size and is set before the base class's initial update.
    SetScrollSizes(MM_TEXT, size);
    CScrollView::OnInitialUpdate();
}

void CDemoCanvasView::OnDraw(CDC* dc) {
    // A printout gets the primitives without the grid, drawn straight onto the printer DC.
    if (dc->IsPrinting()) return DrawPrimitives(dc);
    // The visible part of the canvas, by canvas position.
    const CPoint from = GetScrollPosition();
    CRect client;
    GetClientRect(&client);
    CDC canvas;
    canvas.CreateCompatibleDC(dc);
    canvas.SelectObject(&m_canvas);
    // Source and destination use the same canvas coordinates, so the part under the scroll
    // position is what gets copied.
    dc->BitBlt(from.x, from.y, client.Width(), client.Height(), &canvas, from.x, from.y, SRCCOPY);
}

void CDemoCanvasView::OnDrawOverlay(CDC* dc) {
    // With R2_XORPEN, drawing the same band a second time restores the pixels underneath. The five
    // points close the rectangle by repeating the anchor.
    if (!m_band) return;
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* old = dc->SelectObject(&pen);
    const int rop = dc->SetROP2(R2_XORPEN);
    const CPoint band[] = {m_anchor, {m_anchor.x, m_corner.y}, m_corner, {m_corner.x, m_anchor.y}, m_anchor};
    dc->Polyline(band, 5);
    dc->SetROP2(rop);
    dc->SelectObject(old);
}

BOOL CDemoCanvasView::OnPreparePrinting(CPrintInfo* info) {
    // The canvas prints on a single page.
    info->SetMaxPage(1);
    return DoPreparePrinting(info);
}

// The band is kept in canvas coordinates by adding the scroll position, so it stays with the
// drawing when the view scrolls.
CPoint CDemoCanvasView::ToCanvas(CPoint client) const {
    const CPoint scroll = GetScrollPosition();
    return {client.x + scroll.x, client.y + scroll.y};
}

void CDemoCanvasView::OnLButtonDown(UINT, CPoint point) {
    m_lastMouse = point;
    // Capture keeps move and release events coming when the pointer leaves the view.
    AfxSetCapture(this);
    SetCursor(AfxLoadStandardCursor(IDC_CROSS));
    m_anchor = m_corner = ToCanvas(point);
    m_band = true;
    Invalidate();
}

void CDemoCanvasView::OnMouseMove(UINT flags, CPoint point) {
    m_lastMouse = point;
    // Without an active band, or once the button is released, the view only shows the arrow
    // cursor; it is built once from the XPM with its hot spot (0, 0) at the tip.
    if (!m_band || !(flags & MK_LBUTTON)) {
        static const HCURSOR pointer = AfxCursorFromXpm(kPointerXpm, 0, 0);
        SetCursor(pointer);
        return;
    }
    m_corner = ToCanvas(point);
    Invalidate();
}

void CDemoCanvasView::OnLButtonUp(UINT, CPoint point) {
    m_lastMouse = point;
    EndBand();
}

void CDemoCanvasView::OnChar(UINT ch, UINT, UINT) {
    // Escape (0x1B) cancels the band.
    if (ch == 0x1B) EndBand();
}

void CDemoCanvasView::EndBand() {
    // Capture is released only when this view holds it, so Escape without a drag leaves other
    // capture alone.
    if (AfxGetCapture() == this) ReleaseCapture();
    m_band = false;
    Invalidate();
}

namespace demo {

CMultiDocTemplate* InstallDemoCanvas(CWinApp& app) {
    AfxRegisterClasses({RUNTIME_CLASS(CDemoCanvasDoc), RUNTIME_CLASS(CDemoCanvasView)});
    auto* tpl = new CMultiDocTemplate(IDR_DEMO_CANVAS, RUNTIME_CLASS(CDemoCanvasDoc), RUNTIME_CLASS(CMDIChildWnd),
                                      RUNTIME_CLASS(CDemoCanvasView));
    app.AddDocTemplate(tpl);
    return tpl;
}

}  // namespace demo
