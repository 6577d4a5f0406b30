#pragma once
// CDC: drawing on a window, an image or a printer through a QPainter, in device pixels.
// Text is drawn at a reference point chosen by the text alignment; the window origin shifts
// what is drawn; the clip box is reported in the same shifted coordinates. A printing DC
// answers the device capabilities of its printer (CPrinterCaps), which tests may fake.
// Logical points become device pixels as point - window origin + viewport origin.
// A memory DC (CreateCompatibleDC) draws into the bitmap selected into it and is a source
// for BitBlt. Raster operations act on images; on a window (SetOnWindow) an XOR figure
// paints white in difference composition, which equals XOR with white on RGB.
#include <QColor>
#include <QFont>
#include <memory>

#include "platform/base/afxtypes.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"
#include "platform/qt/gdi.h"

class QPainter;
class QPen;
class QBrush;

struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmExternalLeading = 0;
};

enum : UINT { TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0 };
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Mix modes of the pen and brush with what lies beneath (ROP2).
enum : int { R2_BLACK = 1, R2_NOT = 6, R2_XORPEN = 7, R2_MASKPEN = 9, R2_NOP = 11, R2_COPYPEN = 13,
             R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16 };
// BitBlt raster operations.
enum : DWORD { SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046 };
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
// GetDeviceCaps indices.
enum : int {
    HORZRES = 8,
    VERTRES = 10,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
    RASTERCAPS = 38,
};
enum : int { RC_BITBLT = 0x0001, RC_STRETCHBLT = 0x0800 };
enum : int { COLOR_WINDOW = 5, COLOR_WINDOWTEXT = 8, COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14 };
COLORREF GetSysColor(int index);

// What a printer reports about its page, in its own pixels: the physical sheet, the part it
// can print and where that part begins on the sheet.
struct CPrinterCaps {
    int dpiX = 96;
    int dpiY = 96;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int printableWidth = 0;
    int printableHeight = 0;
    int rasterCaps = RC_BITBLT;
    friend bool operator==(const CPrinterCaps&, const CPrinterCaps&) = default;
};

class CDC {
public:
    // Draws with `painter` (not owned), which must stay active while the DC is used.
    explicit CDC(QPainter* painter);
    // A DC without a surface until CreateCompatibleDC and a bitmap give it one.
    CDC();
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QPainter* GetPainter() const { return m_painter; }
    BOOL GetSafeHdc() const { return m_painter != nullptr || m_memory; }
    // Makes this a memory DC; it draws once a bitmap is selected.
    BOOL CreateCompatibleDC(CDC* dc);
    // Whether this DC paints a window (a view's paint), for the XOR rule above.
    void SetOnWindow(BOOL onWindow) { m_onWindow = onWindow; }
    BOOL IsOnWindow() const { return m_onWindow; }
    // A printing DC answers `caps`; a preview one prints into its preview pages.
    void SetPrinting(const CPrinterCaps& caps, BOOL preview);
    BOOL IsPrinting() const { return m_bPrinting; }
    BOOL IsPreview() const { return m_bPreview; }
    int GetDeviceCaps(int index) const;

    // The previous font.
    QFont SelectFont(const QFont& font);
    const QFont& GetCurrentFont() const { return m_font; }
    BOOL GetTextMetrics(TEXTMETRIC* tm) const;
    CSize GetTextExtent(const CString& text) const;
    CSize GetTextExtent(const char* text, int length) const;

    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_textAlign; }
    int SetBkMode(int mode);
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    BOOL TextOut(int x, int y, const CString& text);
    void FillSolidRect(const CRect& rect, COLORREF color);
    // A one-pixel pen for the lines that follow.
    void SelectPen(int style, COLORREF color);
    // The previously selected object (a stock one at first).
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    // Memory DCs only; null deselects.
    CBitmap* SelectObject(CBitmap* bitmap);
    // A stock pen or brush (the previous one of its kind) or font (null).
    CGdiObject* SelectStockObject(int index);
    int SetROP2(int mode);
    int GetROP2() const { return m_rop2; }
    int SetPolyFillMode(int mode);

    CPoint MoveTo(int x, int y);
    // The end pixel is left out.
    BOOL LineTo(int x, int y);
    CPoint GetCurrentPosition() const { return m_pos; }
    // Outlined with the pen and filled with the brush; the right and bottom edges are out.
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Ellipse(int left, int top, int right, int bottom);
    // Counter-clockwise on the box's ellipse from the start radial to the end radial; equal
    // points draw the whole ellipse. An empty box draws nothing.
    BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Polygon(const CPoint* points, int count);
    // Every point's pixel but the last's.
    BOOL Polyline(const CPoint* points, int count);
    // A dotted frame inside `rect`, drawn by XOR so that drawing it again removes it.
    void DrawFocusRect(const CRect& rect);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;
    BOOL FillRgn(const CRgn* region, const CBrush* brush);
    // Copies from a memory DC's bitmap; a source without one copies nothing (FALSE).
    BOOL BitBlt(int x, int y, int width, int height, const CDC* source, int xSource, int ySource, DWORD rop);

    // The area being drawn, in logical coordinates.
    int GetClipBox(CRect* rect) const;
    // Limits drawing to `rect` (device coordinates), as a paint event does.
    void SetClipRect(const CRect& rect);
    // Narrows the clip to a logical rectangle; the kind of the clip left.
    int IntersectClipRect(int left, int top, int right, int bottom);
    CPoint SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const { return m_origin; }
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const { return m_viewport; }

private:
    QFont DeviceFont() const;
    QPoint Device(int x, int y) const;
    QPoint Device(const CPoint& p) const { return Device(p.x, p.y); }
    // Sets up the painter for a figure; false when nothing may be drawn.
    bool PrepareFigure(bool withBrush);
    QPen FigurePen() const;
    QBrush FigureBrush() const;
    void EndMemoryPainter();

    QPainter* m_painter;
    std::unique_ptr<QPainter> m_ownPainter;  // a memory DC's, over its bitmap
    bool m_memory = false;
    CBitmap* m_bitmap = nullptr;
    BOOL m_onWindow = FALSE;
    CPen m_pen;
    CPen* m_penObject;
    CBrush m_brush;
    CBrush* m_brushObject;
    int m_rop2 = R2_COPYPEN;
    int m_polyFillMode = ALTERNATE;
    CPoint m_viewport;
    QFont m_font;
    CPrinterCaps m_caps;
    BOOL m_bPrinting = FALSE;
    BOOL m_bPreview = FALSE;
    UINT m_textAlign = TA_LEFT;
    int m_bkMode = OPAQUE;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    CPoint m_pos;
    CPoint m_origin;
    CRect m_clip;
    bool m_hasClip = false;
};
