#pragma once
// CDC: drawing on a window, an image or a printer through a QPainter, in device pixels.
// Text is drawn at a reference point chosen by the text alignment; the window origin shifts
// what is drawn; the clip box is reported in the same shifted coordinates. A printing DC
// answers the device capabilities of its printer (CPrinterCaps), which tests may fake.
#include <QColor>
#include <QFont>

#include "platform/base/afxtypes.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"

class QPainter;

using COLORREF = unsigned;
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>(r & 0xFF) | (static_cast<COLORREF>(g & 0xFF) << 8) |
           (static_cast<COLORREF>(b & 0xFF) << 16);
}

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
enum : int { PS_SOLID = 0, PS_DOT = 2 };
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
};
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
    friend bool operator==(const CPrinterCaps&, const CPrinterCaps&) = default;
};

class CDC {
public:
    // Draws with `painter` (not owned), which must stay active while the DC is used.
    explicit CDC(QPainter* painter);
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QPainter* GetPainter() const { return m_painter; }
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
    // A cosmetic pen for the lines that follow.
    void SelectPen(int style, COLORREF color);
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    CPoint GetCurrentPosition() const { return m_pos; }

    // The area being drawn, in logical coordinates.
    int GetClipBox(CRect* rect) const;
    // Limits drawing to `rect` (device coordinates), as a paint event does.
    void SetClipRect(const CRect& rect);
    CPoint SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const { return m_origin; }

private:
    QColor Color(COLORREF c) const;
    QFont DeviceFont() const;

    QPainter* m_painter;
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
