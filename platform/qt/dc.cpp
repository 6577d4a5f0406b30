/*
 * Emulates a GDI device context on top of a QPainter. CDC keeps GDI-style state (the selected pen
 * and brush, ROP2, fill mode, text colours and alignment, window and viewport origins, and the
 * clip) and applies it to the painter at each drawing call. Logical points reach the painter
 * through Device, and figures go through PrepareFigure, with LastPixel leaving out a line's end
 * point. After CreateCompatibleDC, selecting a CBitmap opens the DC's own painter on the bitmap's
 * image, which BitBlt and GetPixel read as a source. After SetPrinting, GetDeviceCaps answers from
 * a CPrinterCaps, and DeviceFont turns pixel-sized fonts into points.
 */
#include "platform/qt/dc.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <utility>

#include "platform/qt/fontconv.h"

namespace {

// A Windows code's Qt counterpart from a table of pairs; `fallback` for a code it does not list.
template <class Code, class Value, std::size_t N>
Value Mapped(const std::pair<Code, Value> (&table)[N], std::type_identity_t<Code> code,
             std::type_identity_t<Value> fallback) {
    // This is a linear search, and the first match wins.
    for (const auto& [from, to] : table)
        if (from == code) return to;
    return fallback;
}

// Only these system colours are mapped; any other index gets the palette's Base colour.
constexpr std::pair<int, QPalette::ColorRole> kSysColorRoles[] = {
    {COLOR_HIGHLIGHT, QPalette::Highlight},
    {COLOR_HIGHLIGHTTEXT, QPalette::HighlightedText},
    {COLOR_WINDOWTEXT, QPalette::WindowText}};

}  // namespace

COLORREF GetSysColor(int index) {
    const QColor c = QApplication::palette().color(Mapped(kSysColorRoles, index, QPalette::Base));
    return RGB(c.red(), c.green(), c.blue());
}

namespace {

// Selects `next` (kept by pointer, its settings copied into `copy`); the object selected
// before, which a null `next` leaves selected.
template <class Object>
Object* SelectInto(Object*& selected, Object& copy, Object* next) {
    if (next == nullptr) return selected;
    // Drawing reads the settings from copy, while the pointer is what the next selection returns.
    copy = *next;
    return std::exchange(selected, next);
}

// What a printer DC answers GetDeviceCaps with, from the caps the print job found.
constexpr std::pair<int, int CPrinterCaps::*> kPrinterCapsFields[] = {
    {RASTERCAPS, &CPrinterCaps::rasterCaps},
    {LOGPIXELSX, &CPrinterCaps::dpiX},
    {LOGPIXELSY, &CPrinterCaps::dpiY},
    {HORZRES, &CPrinterCaps::printableWidth},
    {VERTRES, &CPrinterCaps::printableHeight},
    {PHYSICALWIDTH, &CPrinterCaps::physicalWidth},
    {PHYSICALHEIGHT, &CPrinterCaps::physicalHeight},
    {PHYSICALOFFSETX, &CPrinterCaps::offsetX},
    {PHYSICALOFFSETY, &CPrinterCaps::offsetY}};

// Stock pens are function-local statics, built on first use and shared by every DC. Any index
// other than WHITE_PEN or NULL_PEN gives the black pen.
CPen& StockPen(int index) {
    static CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    static CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    static CPen none(PS_NULL, 1, RGB(0, 0, 0));
    return index == WHITE_PEN ? white : (index == NULL_PEN ? none : black);
}

CBrush& StockBrush(int index) {
    // Five grey levels from white to black. The none brush has m_null set, so figures drawn with
    // it get no fill.
    static CBrush brushes[5] = {CBrush(RGB(255, 255, 255)), CBrush(RGB(192, 192, 192)),
                                CBrush(RGB(128, 128, 128)), CBrush(RGB(64, 64, 64)),
                                CBrush(RGB(0, 0, 0))};
    static CBrush none = [] {
        CBrush b;
        b.m_null = true;
        return b;
    }();
    // Any index outside WHITE_BRUSH to BLACK_BRUSH gives the null brush.
    return index >= WHITE_BRUSH && index <= BLACK_BRUSH ? brushes[index] : none;
}

// PS_SOLID and any style not listed become Qt::SolidLine through QtPenStyle.
constexpr std::pair<int, Qt::PenStyle> kPenStyles[] = {{PS_DASH, Qt::DashLine},
                                                       {PS_DOT, Qt::DotLine},
                                                       {PS_DASHDOT, Qt::DashDotLine},
                                                       {PS_DASHDOTDOT, Qt::DashDotDotLine},
                                                       {PS_NULL, Qt::NoPen}};

// Modes not listed here, R2_COPYPEN among them, draw with SourceOver.
constexpr std::pair<int, QPainter::CompositionMode> kRop2Modes[] = {
    {R2_NOT, QPainter::RasterOp_NotDestination},
    {R2_XORPEN, QPainter::RasterOp_SourceXorDestination},
    {R2_MASKPEN, QPainter::RasterOp_SourceAndDestination},
    {R2_MERGEPENNOT, QPainter::RasterOp_SourceOrNotDestination},
    {R2_MERGEPEN, QPainter::RasterOp_SourceOrDestination}};

// Raster operations not listed here, such as a plain copy, draw with SourceOver.
constexpr std::pair<DWORD, QPainter::CompositionMode> kBlitModes[] = {
    {SRCPAINT, QPainter::RasterOp_SourceOrDestination},
    {SRCAND, QPainter::RasterOp_SourceAndDestination},
    {SRCINVERT, QPainter::RasterOp_SourceXorDestination}};

Qt::PenStyle QtPenStyle(int style) { return Mapped(kPenStyles, style, Qt::SolidLine); }

QPainter::CompositionMode Composition(int rop2) {
    return Mapped(kRop2Modes, rop2, QPainter::CompositionMode_SourceOver);
}

QPainter::CompositionMode BlitComposition(DWORD rop) {
    return Mapped(kBlitModes, rop, QPainter::CompositionMode_SourceOver);
}

// The last pixel a line from `from` to `to` draws: one step short of `to` along the major axis.
QPoint LastPixel(QPoint from, QPoint to) {
    // The major axis steps back by one, and the minor coordinate is rounded along the line. From
    // (0,0) to (10,4), x = 9 and y = round(9 * 4 / 10) = round(3.6) = 4, giving (9,4).
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    // A zero-length line ends at its own point.
    if (dx == 0 && dy == 0) return to;
    // Ties where |dx| equals |dy| count as horizontal.
    if (std::abs(dx) >= std::abs(dy)) {
        const int x = to.x() - (dx > 0 ? 1 : -1);
        return {x, from.y() +
                       static_cast<int>(std::lround(static_cast<double>(x - from.x()) * dy / dx))};
    }
    // Steep lines step back along y. From (0,0) to (2,10), y = 9 and x = round(9 * 2 / 10) = 2,
    // giving (2,9).
    const int y = to.y() - (dy > 0 ? 1 : -1);
    return {from.x() + static_cast<int>(std::lround(static_cast<double>(y - from.y()) * dx / dy)),
            y};
}

// The angle in degrees (counter-clockwise, y up) at which the radial through `p` meets the
// ellipse of `box`, in the ellipse's own parameter as Qt measures arcs.
double ArcAngle(const QRectF& box, QPoint p) {
    const QPointF c = box.center();
    // Dividing the offsets by the half-axes maps the point onto a unit circle, and y is negated
    // because device y grows downward. On a 200x100 box centred at (100,50), the point (200,0)
    // gives atan2(1, 1) = 45 degrees.
    const double a =
        std::atan2(-(p.y() - c.y()) / (box.height() / 2), (p.x() - c.x()) / (box.width() / 2));
    return a * 180.0 / std::numbers::pi;
}

}  // namespace

// The DC starts with the black stock pen and the white stock brush, each copied and also selected
// by pointer.
CDC::CDC(QPainter* painter)
    : m_painter(painter),
      m_pen(StockPen(BLACK_PEN)),
      m_penObject(&StockPen(BLACK_PEN)),
      m_brush(StockBrush(WHITE_BRUSH)),
      m_brushObject(&StockBrush(WHITE_BRUSH)) {
    // The font is taken from the painter only while it is active.
    if (m_painter != nullptr && m_painter->isActive()) m_font = m_painter->font();
}

// A DC without a painter draws nothing until CreateCompatibleDC and a selected bitmap give it one.
CDC::CDC() : CDC(nullptr) {}

// A memory DC's own painter is ended so the bitmap's image is finished.
CDC::~CDC() { EndMemoryPainter(); }

BOOL CDC::CreateCompatibleDC(CDC*) {
    // Only a DC without a painter can become a memory DC; the argument is not used.
    if (m_painter != nullptr) return FALSE;
    m_memory = true;
    return TRUE;
}

void CDC::EndMemoryPainter() {
    // Ends and drops the DC's own painter. A memory DC then has no painter until the next bitmap,
    // while a DC on an outside painter keeps that painter.
    if (m_ownPainter) m_ownPainter->end();
    m_ownPainter.reset();
    if (m_memory) m_painter = nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // Bitmaps can be selected only into memory DCs; any other DC gets nullptr.
    if (!m_memory) return nullptr;
    CBitmap* old = m_bitmap;
    // The previous painter is ended first, since a paint device takes one active painter at a
    // time, including when the same bitmap is selected again.
    EndMemoryPainter();
    m_bitmap = bitmap;
    // The clip set for the previous surface is dropped.
    m_hasClip = false;
    // A null or empty bitmap leaves the DC without a painter, so the drawing calls that follow
    // draw nothing.
    if (bitmap != nullptr && !bitmap->Image().isNull()) {
        m_ownPainter = std::make_unique<QPainter>(&bitmap->Image());
        m_painter = m_ownPainter.get();
        // The selected font carries over to the new painter, in the form DeviceFont gives.
        m_painter->setFont(DeviceFont());
    }
    return old;
}

CPen* CDC::SelectObject(CPen* pen) { return SelectInto(m_penObject, m_pen, pen); }

CBrush* CDC::SelectObject(CBrush* brush) { return SelectInto(m_brushObject, m_brush, brush); }

CGdiObject* CDC::SelectStockObject(int index) {
    switch (index) {
        case WHITE_PEN:
        case BLACK_PEN:
        case NULL_PEN:
            // Selecting a pen returns the previous pen. The font cases select the font but return
            // nullptr.
            return SelectObject(&StockPen(index));
        case ANSI_FIXED_FONT:
            SelectFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            return nullptr;
        case SYSTEM_FONT:
        case DEFAULT_GUI_FONT:
            SelectFont(QApplication::font());
            return nullptr;
        default:
            // Indexes from WHITE_BRUSH to NULL_BRUSH select a stock brush, and those past
            // BLACK_BRUSH get the null brush. Anything else changes nothing and returns nullptr.
            return index >= WHITE_BRUSH && index <= NULL_BRUSH ? SelectObject(&StockBrush(index))
                                                               : nullptr;
    }
}

// The mode is only stored; PrepareFigure applies it at the next figure. The previous mode is
// returned.
int CDC::SetROP2(int mode) { return std::exchange(m_rop2, mode); }

int CDC::SetPolyFillMode(int mode) {
    // Any mode other than WINDING is stored as ALTERNATE, and the previous mode is returned.
    return std::exchange(m_polyFillMode, mode == WINDING ? WINDING : ALTERNATE);
}

void CDC::SetPrinting(const CPrinterCaps& caps, BOOL preview) {
    // From here on, GetDeviceCaps reads caps and DeviceFont scales fonts. The painter's current
    // font stays until the next SelectFont or bitmap selection.
    m_caps = caps;
    m_bPrinting = TRUE;
    m_bPreview = preview;
}

int CDC::GetDeviceCaps(int index) const {
    const QPaintDevice* device = m_painter != nullptr ? m_painter->device() : nullptr;
    // Screen and memory DCs answer from the painter's device, with 96 dpi and sizes of 0 when
    // there is none. Other indexes give 0.
    if (!m_bPrinting) {
        switch (index) {
            case LOGPIXELSX:
                return device != nullptr ? device->logicalDpiX() : 96;
            case LOGPIXELSY:
                return device != nullptr ? device->logicalDpiY() : 96;
            case HORZRES:
                return device != nullptr ? device->width() : 0;
            case VERTRES:
                return device != nullptr ? device->height() : 0;
            case RASTERCAPS:
                return RC_BITBLT | RC_STRETCHBLT;
            default:
                return 0;
        }
    }
    // A printing DC reads the matching CPrinterCaps member for indexes listed in
    // kPrinterCapsFields, and gives 0 for the rest.
    int CPrinterCaps::*field = Mapped(kPrinterCapsFields, index, nullptr);
    return field != nullptr ? m_caps.*field : 0;
}

// Printer fonts are sized in points so that a font keeps its size on any resolution.
QFont CDC::DeviceFont() const {
    // Screen fonts, and fonts already sized in points (pixelSize of 0 or less), pass through
    // unchanged.
    if (!m_bPrinting || m_font.pixelSize() <= 0) return m_font;
    QFont font(m_font);
    // The pixel size is read at kPrintFontPixelsPerInch and turned into points. Were the constant
    // 144, a 24-pixel font would become 24 * 72 / 144 = 12 pt.
    font.setPointSizeF(m_font.pixelSize() * 72.0 / kPrintFontPixelsPerInch);
    return font;
}

QFont CDC::SelectFont(const QFont& font) {
    // The DC keeps the unscaled font and returns the old unscaled one; only the painter gets the
    // device form.
    QFont old = m_font;
    m_font = font;
    if (m_painter != nullptr) m_painter->setFont(DeviceFont());
    return old;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
    if (m_painter == nullptr || m_painter->device() == nullptr) return FALSE;
    // The metrics use the device's resolution, so a printer and a screen give different values for
    // the same font.
    const QFontMetrics fm(DeviceFont(), m_painter->device());
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmExternalLeading = fm.leading();
    return TRUE;
}

CSize CDC::GetTextExtent(const char* text, int length) const {
    if (m_painter == nullptr || m_painter->device() == nullptr) return {};
    const QFontMetrics fm(DeviceFont(), m_painter->device());
    // The text is read as Latin-1, as TextOut draws it. The height is the font's line height
    // whatever the text is.
    return {fm.horizontalAdvance(QString::fromLatin1(text, length)), fm.height()};
}

CSize CDC::GetTextExtent(const CString& text) const {
    return GetTextExtent(text.GetString(), text.GetLength());
}

UINT CDC::SetTextAlign(UINT align) { return std::exchange(m_textAlign, align); }

int CDC::SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_textColor, color); }

COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_bkColor, color); }

QPoint CDC::Device(int x, int y) const {
    // Logical to device: subtract the window origin, then add the viewport origin. With window
    // origin (10,0) and viewport (0,20), the logical point (15,5) lands at (5,25).
    return {x - m_origin.x + m_viewport.x, y - m_origin.y + m_viewport.y};
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    if (m_painter == nullptr) return FALSE;
    const CSize size = GetTextExtent(text);
    int left = Device(x, y).x();
    // Only the horizontal alignment bits are used, and y is always the top of the text. The
    // TA_CENTER test needs all of its bits and comes before the TA_RIGHT test.
    if ((m_textAlign & TA_CENTER) == TA_CENTER)
        left -= size.cx / 2;
    else if ((m_textAlign & TA_RIGHT) == TA_RIGHT)
        left -= size.cx;
    const int top = Device(x, y).y();
    // Text always draws with SourceOver, whatever ROP2 is set.
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // In OPAQUE mode, the text's extent is first filled with the background colour.
    if (m_bkMode == OPAQUE) m_painter->fillRect(left, top, size.cx, size.cy, AfxColor(m_bkColor));
    m_painter->setPen(AfxColor(m_textColor));
    // Qt draws at the baseline, so the text sits one ascent of the painter's font below the top.
    const QFontMetrics fm(m_painter->font(), m_painter->device());
    m_painter->drawText(left, top + fm.ascent(),
                        QString::fromLatin1(text.GetString(), text.GetLength()));
    return TRUE;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color) {
    if (m_painter == nullptr) return;
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // CRect's exclusive right and bottom give the size: (0,0,10,5) fills 10x5 pixels.
    m_painter->fillRect(QRect(Device(rect.left, rect.top), QSize(rect.Width(), rect.Height())),
                        AfxColor(color));
}

void CDC::SelectPen(int style, COLORREF color) {
    // Replaces the DC's own pen and selects it; a pen object selected before is left untouched.
    m_pen.CreatePen(style, 1, color);
    m_penObject = &m_pen;
}

QPen CDC::FigurePen() const {
    // XOR on a window draws in white, which PrepareFigure pairs with Difference mode; drawing the
    // same figure twice gives the original pixels back.
    const bool xorOnWindow = m_onWindow && m_rop2 == R2_XORPEN;
    QPen pen(xorOnWindow ? QColor(Qt::white) : AfxColor(m_pen.m_color));
    pen.setStyle(QtPenStyle(m_pen.m_style));
    pen.setWidth(m_pen.m_width);
    // Widths of 0 or 1 make a cosmetic pen, one device pixel under any transform. Wider pens get
    // round caps and joins.
    pen.setCosmetic(m_pen.m_width <= 1);
    if (m_pen.m_width > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

QBrush CDC::FigureBrush() const {
    // The order is: null brush, then the XOR white case, then a pattern, then a solid colour.
    if (m_brush.m_null) return Qt::NoBrush;
    if (m_onWindow && m_rop2 == R2_XORPEN) return QBrush(Qt::white);
    if (!m_brush.m_pattern.isNull()) return QBrush(m_brush.m_pattern);
    return QBrush(AfxColor(m_brush.m_color));
}

bool CDC::PrepareFigure(bool withBrush) {
    // Without an active painter, or with R2_NOP, the caller draws nothing.
    if (m_painter == nullptr || !m_painter->isActive() || m_rop2 == R2_NOP) return false;
    // Antialiasing is turned off so that pixels fall on whole positions and an XOR drawn twice
    // cancels out.
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    QPainter::CompositionMode mode = Composition(m_rop2);
    if (m_onWindow && m_rop2 == R2_XORPEN) mode = QPainter::CompositionMode_Difference;
    const bool rasterOps = m_painter->paintEngine() != nullptr &&
                           m_painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    // Modes from RasterOp_SourceOrDestination onward in Qt's enum are raster operations. They are
    // used only when the paint engine supports them; otherwise SourceOver is used.
    if (mode >= QPainter::RasterOp_SourceOrDestination && !rasterOps)
        mode = QPainter::CompositionMode_SourceOver;
    m_painter->setCompositionMode(mode);
    m_painter->setPen(FigurePen());
    m_painter->setBrush(withBrush ? FigureBrush() : QBrush(Qt::NoBrush));
    // The brush origin is set to the device corner, so patterns line up across figures.
    m_painter->setBrushOrigin(0, 0);
    return true;
}

// Returns the previous position without drawing.
CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_pos, CPoint{x, y}); }

BOOL CDC::LineTo(int x, int y) {
    const CPoint from = m_pos;
    m_pos = {x, y};
    // The position moves even when nothing is drawn. With a painter that is inactive, or with
    // R2_NOP, it still returns TRUE.
    if (!PrepareFigure(false)) return m_painter != nullptr;
    if (from == m_pos) return TRUE;
    // The end point is not drawn, as the pen moves up to it.
    const QPoint start = Device(from);
    // For example, MoveTo(0,0) followed by LineTo(10,0) covers x 0 to 9.
    m_painter->drawLine(start, LastPixel(start, Device(x, y)));
    return TRUE;
}

BOOL CDC::Polyline(const CPoint* points, int count) {
    if (points == nullptr || count < 2) return FALSE;
    if (!PrepareFigure(false)) return m_painter != nullptr;
    QPolygon line;
    for (int i = 0; i < count; ++i) line << Device(points[i]);
    // Only the last point is pulled back. A closed polyline keeps it, since its first segment
    // already covered that point.
    if (line.last() != line.first()) line.last() = LastPixel(line[count - 2], line.last());
    m_painter->drawPolyline(line);
    return TRUE;
}

BOOL CDC::Polygon(const CPoint* points, int count) {
    if (points == nullptr || count < 2) return FALSE;
    if (!PrepareFigure(true)) return m_painter != nullptr;
    QPolygon shape;
    for (int i = 0; i < count; ++i) shape << Device(points[i]);
    // The polygon closes itself and is filled by the stored fill mode: WINDING fills every
    // enclosed area, while ALTERNATE leaves holes where the outline crosses itself.
    m_painter->drawPolygon(shape, m_polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    // Empty or inverted rectangles draw nothing and return FALSE.
    if (right <= left || bottom <= top) return FALSE;
    if (!PrepareFigure(true)) return m_painter != nullptr;
    const QRect box(Device(left, top), QSize(right - left, bottom - top));
    const QBrush brush = m_painter->brush();
    const bool outlined = m_pen.m_style != PS_NULL;
    // The fill stays inside the outline so that an XOR rectangle changes each pixel once.
    if (brush.style() != Qt::NoBrush) {
        m_painter->setPen(Qt::NoPen);
        // With an outline, the fill shrinks by one pixel on each side. For the box (0,0,10,10),
        // the fill covers 1 to 8 and the outline 0 to 9.
        m_painter->drawRect(outlined ? box.adjusted(1, 1, -1, -1) : box);
    }
    if (outlined) {
        m_painter->setPen(FigurePen());
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawRect(box.adjusted(0, 0, -1, -1));
    }
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return FALSE;
    if (!PrepareFigure(true)) return m_painter != nullptr;
    // The size is one less so the ellipse stays inside the exclusive right and bottom, matching
    // the outline in Rectangle.
    m_painter->drawEllipse(QRect(Device(left, top), QSize(right - left - 1, bottom - top - 1)));
    return TRUE;
}

BOOL CDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
              int yEnd) {
    // Boxes narrower or shorter than 2 return FALSE.
    if (right - left < 2 || bottom - top < 2) return FALSE;
    if (!PrepareFigure(false)) return m_painter != nullptr;
    const QRect box(Device(left, top), QSize(right - left - 1, bottom - top - 1));
    const QRectF shape(box);
    const double start = ArcAngle(shape, Device(xStart, yStart));
    // The arc runs counter-clockwise from start to end, with the span brought into the range (0,
    // 360]. Qt takes sixteenths of a degree, so 90 degrees is 1440.
    double span = ArcAngle(shape, Device(xEnd, yEnd)) - start;
    while (span <= 0) span += 360;
    // Equal start and end points draw the whole ellipse.
    if (xStart == xEnd && yStart == yEnd) span = 360;
    m_painter->drawArc(box, static_cast<int>(std::lround(start * 16)),
                       static_cast<int>(std::lround(span * 16)));
    return TRUE;
}

void CDC::DrawFocusRect(const CRect& rect) {
    if (m_painter == nullptr || !m_painter->isActive() || rect.IsRectEmpty()) return;
    // Saves the pen, brush and ROP2, draws a white dotted XOR outline with no fill through
    // Rectangle, then restores them. Where the XOR reaches the device, a second call on the same
    // rectangle erases the outline.
    const CPen pen = m_pen;
    const CBrush brush = m_brush;
    const int rop = m_rop2;
    m_pen.CreatePen(PS_DOT, 1, RGB(255, 255, 255));
    m_brush.m_null = true;
    m_rop2 = R2_XORPEN;
    Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    m_pen = pen;
    m_brush = brush;
    m_rop2 = rop;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    // Returns the colour asked for, not the one the device stored. SourceOver is used, so ROP2
    // does not apply.
    if (m_painter == nullptr || !m_painter->isActive()) return CLR_INVALID;
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->fillRect(QRect(Device(x, y), QSize(1, 1)), AfxColor(color));
    return color;
}

COLORREF CDC::GetPixel(int x, int y) const {
    // Reads from the selected bitmap, or from the painter's device when that is a QImage. Other
    // devices, and points outside the image, give CLR_INVALID.
    const QImage* image = m_bitmap != nullptr ? &m_bitmap->Image() : nullptr;
    if (image == nullptr && m_painter != nullptr && m_painter->device() != nullptr &&
        m_painter->device()->devType() == QInternal::Image)
        image = static_cast<const QImage*>(m_painter->device());
    const QPoint p = Device(x, y);
    if (image == nullptr || !image->valid(p)) return CLR_INVALID;
    return AfxColorRef(QColor(image->pixel(p)));
}

BOOL CDC::FillRgn(const CRgn* region, const CBrush* brush) {
    // An empty region, or a missing region or brush, returns FALSE.
    if (region == nullptr || brush == nullptr || region->Path().isEmpty()) return FALSE;
    if (m_painter == nullptr || !m_painter->isActive()) return FALSE;
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setBrushOrigin(0, 0);
    // The region's path is in logical coordinates, and shifting it by Device(0,0) applies both
    // origins.
    const QPoint shift = Device(0, 0);
    // The fill follows FigureBrush, but without the XOR case and always with SourceOver.
    const QBrush fill = brush->m_null               ? QBrush(Qt::NoBrush)
                        : brush->m_pattern.isNull() ? QBrush(AfxColor(brush->m_color))
                                                    : QBrush(brush->m_pattern);
    m_painter->fillPath(region->Path().translated(shift), fill);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, const CDC* source, int xSource, int ySource,
                 DWORD rop) {
    // Only a memory DC with a non-empty selected bitmap can serve as a source.
    if (source == nullptr || source->m_bitmap == nullptr || source->m_bitmap->Image().isNull())
        return FALSE;
    if (m_painter == nullptr || !m_painter->isActive() || width <= 0 || height <= 0) return FALSE;
    // Only what the source bitmap holds is copied: the destination beyond it keeps what it had,
    // rather than the black a copy from outside the image would give.
    const QImage& image = source->m_bitmap->Image();
    // The source rectangle, in the source DC's device coordinates, is clipped to the image. For
    // example, in a 50x50 image, wanting (-5,0) at 20x20 holds (0,0) at 15x20, drawn 5 pixels
    // right of the destination x.
    const QRect wanted(source->Device(xSource, ySource), QSize(width, height));
    const QRect held = wanted.intersected(image.rect());
    // When no part of the source rectangle lies in the image, the call succeeds with nothing
    // drawn.
    if (held.isEmpty()) return TRUE;
    const QImage part = image.copy(held);
    QPainter::CompositionMode mode = BlitComposition(rop);
    if (m_painter->paintEngine() == nullptr ||
        !m_painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        mode = QPainter::CompositionMode_SourceOver;
    m_painter->setCompositionMode(mode);
    m_painter->drawImage(Device(x, y) + (held.topLeft() - wanted.topLeft()), part);
    // The composition is set back to SourceOver afterwards.
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

int CDC::GetClipBox(CRect* rect) const {
    // Without a clip, the box is the whole device, or empty without a painter. It is then moved
    // back by the inverse of Device. The result is 1 for an empty box and 2 otherwise.
    CRect box = m_clip;
    if (!m_hasClip) {
        const QPaintDevice* device = m_painter != nullptr ? m_painter->device() : nullptr;
        box = device != nullptr ? CRect(0, 0, device->width(), device->height()) : CRect();
    }
    box.OffsetRect(m_origin.x - m_viewport.x, m_origin.y - m_viewport.y);
    *rect = box;
    return box.IsRectEmpty() ? 1 : 2;
}

void CDC::SetClipRect(const CRect& rect) {
    // The rectangle is stored and handed to the painter as it is, with no origin shift, and it
    // replaces any earlier clip.
    m_clip = rect;
    m_hasClip = true;
    if (m_painter != nullptr)
        m_painter->setClipRect(rect.left, rect.top, rect.Width(), rect.Height());
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    // The logical rectangle is moved to device coordinates and intersected with the current clip,
    // or with the whole device when there is none. For example, a 100x100 device with zero origins
    // and IntersectClipRect(50,50,200,200) clips to (50,50,100,100).
    const QPoint corner = Device(left, top);
    CRect rect(corner.x(), corner.y(), corner.x() + right - left, corner.y() + bottom - top);
    if (!m_hasClip) {
        const QPaintDevice* device = m_painter != nullptr ? m_painter->device() : nullptr;
        m_clip = device != nullptr ? CRect(0, 0, device->width(), device->height()) : rect;
    }
    rect = CRect(std::max(rect.left, m_clip.left), std::max(rect.top, m_clip.top),
                 std::min(rect.right, m_clip.right), std::min(rect.bottom, m_clip.bottom));
    // No overlap gives an empty clip, so nothing draws, and NULLREGION is returned.
    if (rect.IsRectEmpty()) rect = CRect();
    SetClipRect(rect);
    return rect.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

// Both origins are only stored, and Device applies them at each call. The previous value is
// returned.
CPoint CDC::SetViewportOrg(int x, int y) { return std::exchange(m_viewport, CPoint{x, y}); }

CPoint CDC::SetWindowOrg(int x, int y) { return std::exchange(m_origin, CPoint{x, y}); }
