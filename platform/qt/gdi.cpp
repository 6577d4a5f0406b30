/*
 * Builds the GDI objects as plain value holders: each Create call checks its arguments, keeps its
 * own copy of what the object needs and sets the flag that GetSafeHandle reports, and DeleteObject
 * drops that data and clears the flag. Regions are QPainterPath objects combined with Qt's path
 * set operations.
 */
#include "platform/qt/gdi.h"

#include <QColor>
#include <QPolygon>

// COLORREF keeps red in the low byte, then green, then blue: RGB(10, 20, 30) is 0x1E140A and comes
// back as QColor(10, 20, 30).
QColor AfxColor(COLORREF c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

COLORREF AfxColorRef(QColor c) { return RGB(c.red(), c.green(), c.blue()); }

// Answers whether the object had been made, so a second call returns FALSE.
BOOL CGdiObject::DeleteObject() {
    const bool was = m_created;
    m_created = false;
    return was;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    // A style outside PS_SOLID to PS_NULL returns FALSE and leaves the pen as it was.
    if (style < PS_SOLID || style > PS_NULL) return FALSE;
    m_style = style;
    m_width = width < 1 ? 1 : width;
    m_color = color;
    m_created = true;
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width <= 0 || height <= 0) return FALSE;
    m_image = QImage(width, height, QImage::Format_RGB32);
    m_image.fill(Qt::black);
    if (bits != nullptr && planes == 1 && bitsPerPixel == 1) {
        const auto* bytes = static_cast<const unsigned char*>(bits);
        // Rows are padded to whole 16-bit words: a width of 10 takes 2 bytes a row and a width of
        // 17 takes 4. Pixel 9 of a row is bit 0x40 of its second byte.
        const int stride = (width + 15) / 16 * 2;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (bytes[y * stride + x / 8] & (0x80 >> (x % 8))) m_image.setPixel(x, y, qRgb(255, 255, 255));
    } else if (bits != nullptr && bitsPerPixel == 32) {
        // 32-bit pixels are read row by row, width values to a row; any other plane or bit count,
        // or null bits, leaves the image black.
        const auto* pixels = static_cast<const unsigned*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) m_image.setPixel(x, y, 0xFF000000u | pixels[y * width + x]);
    }
    m_created = true;
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    if (width <= 0 || height <= 0) return FALSE;
    m_image = QImage(width, height, QImage::Format_RGB32);
    // Too large for the memory there is: no bitmap.
    if (m_image.isNull()) return FALSE;
    m_image.fill(Qt::white);
    m_created = true;
    return TRUE;
}

BOOL CBitmap::DeleteObject() {
    m_image = QImage();
    return CGdiObject::DeleteObject();
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    m_null = false;
    m_color = color;
    m_pattern = QImage();
    m_created = true;
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    if (bitmap == nullptr || bitmap->Image().isNull()) return FALSE;
    const QImage& source = bitmap->Image();
    m_null = false;
    // A bitmap smaller than 8 x 8 gives a smaller tile: a 5 x 3 bitmap tiles as 5 x 3.
    m_pattern = source.copy(0, 0, std::min(8, source.width()), std::min(8, source.height()));
    m_created = true;
    return TRUE;
}

BOOL CBrush::DeleteObject() {
    m_pattern = QImage();
    return CGdiObject::DeleteObject();
}

BOOL CRgn::CreatePolygonRgn(const CPoint* points, int count, int fillMode) {
    // Cleared first, so a failed call leaves no region behind.
    m_path = QPainterPath();
    m_created = false;
    if (points == nullptr || count < 3) return FALSE;
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    m_path.addPolygon(polygon);
    m_path.closeSubpath();
    m_path.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    m_created = true;
    return TRUE;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    m_path = QPainterPath();
    // An empty or inverted rectangle still makes a region, with an empty path that CombineRgn
    // would call NULLREGION.
    if (right > left && bottom > top) m_path.addRect(left, top, right - left, bottom - top);
    m_created = true;
    return TRUE;
}

namespace {

int RegionKind(const QPainterPath& path) {
    if (path.isEmpty() || path.boundingRect().isEmpty()) return NULLREGION;
    // At most five path elements with whole-number bounds count as SIMPLEREGION; more elements or
    // fractional bounds make COMPLEXREGION.
    return path.elementCount() <= 5 && path.boundingRect() == QRectF(path.boundingRect().toRect()) ? SIMPLEREGION
                                                                                                  : COMPLEXREGION;
}

}  // namespace

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    // On RGN_ERROR this region keeps its path. a or b may be this region itself, since each result
    // is built before it replaces m_path.
    if (a == nullptr || (mode != RGN_COPY && b == nullptr)) return RGN_ERROR;
    switch (mode) {
    case RGN_AND: m_path = a->m_path.intersected(b->m_path); break;
    case RGN_OR: m_path = a->m_path.united(b->m_path); break;
    case RGN_DIFF: m_path = a->m_path.subtracted(b->m_path); break;
    case RGN_XOR: m_path = a->m_path.united(b->m_path).subtracted(a->m_path.intersected(b->m_path)); break;
    case RGN_COPY: m_path = a->m_path; break;
    default: return RGN_ERROR;
    }
    m_created = true;
    return RegionKind(m_path);
}

// Tests the pixel's centre: for CreateRectRgn(0, 0, 10, 10) pixel 9 (centre 9.5) is inside and
// pixel 10 (centre 10.5) is not.
BOOL CRgn::PtInRegion(int x, int y) const { return m_path.contains(QPointF(x + 0.5, y + 0.5)); }

BOOL CRgn::DeleteObject() {
    m_path = QPainterPath();
    return CGdiObject::DeleteObject();
}
