#pragma once
// GDI objects a CDC draws with: pens, brushes (solid or an 8 x 8 pattern), bitmaps that a
// memory DC draws into, and polygon regions. An object keeps its own copy of what it was
// made with; selecting it into a DC copies that state, so deleting it later changes nothing
// already drawn.
#include <QImage>
#include <QPainterPath>

#include "platform/base/afxtypes.h"
#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"

class CDC;

using COLORREF = unsigned;
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>(r & 0xFF) | (static_cast<COLORREF>(g & 0xFF) << 8) |
           (static_cast<COLORREF>(b & 0xFF) << 16);
}
QColor AfxColor(COLORREF c);
COLORREF AfxColorRef(QColor c);

enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
// Polygon fill modes and region combinations.
enum : int { ALTERNATE = 1, WINDING = 2 };
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// Region kinds, as CombineRgn and GetClipBox answer.
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// Stock objects.
enum : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = NULL_BRUSH,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    ANSI_FIXED_FONT = 11,
    SYSTEM_FONT = 13,
    DEFAULT_GUI_FONT = 17,
};

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
    // Whether the object was made (a handle in the framework's terms).
    BOOL GetSafeHandle() const { return m_created; }
    virtual BOOL DeleteObject();

protected:
    bool m_created = false;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    // Width 0 or 1 is one pixel; styles draw at any width.
    BOOL CreatePen(int style, int width, COLORREF color);

    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = RGB(0, 0, 0);
};

class CBitmap : public CGdiObject {
public:
    // A monochrome bitmap (1 plane, 1 bit) from rows padded to 16 bits, most significant bit
    // at the left: set bits white, clear ones black. Other formats: 32-bit pixels.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // A colour bitmap, white at first.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL DeleteObject() override;
    CSize GetSize() const { return {m_image.width(), m_image.height()}; }
    // Framework use: the pixels a memory DC draws into.
    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    // Tiles the bitmap's top-left 8 x 8 pixels from the device's origin; the brush keeps a
    // copy, so the bitmap may go.
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL DeleteObject() override;

    bool m_null = false;
    COLORREF m_color = RGB(255, 255, 255);
    QImage m_pattern;  // null for a solid brush
};

class CRgn : public CGdiObject {
public:
    // Fewer than three points make no region (FALSE).
    BOOL CreatePolygonRgn(const CPoint* points, int count, int fillMode);
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    // This region becomes a combined with b (RGN_COPY: a); the kind of the result.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    BOOL PtInRegion(int x, int y) const;
    BOOL DeleteObject() override;
    const QPainterPath& Path() const { return m_path; }

private:
    QPainterPath m_path;
};
