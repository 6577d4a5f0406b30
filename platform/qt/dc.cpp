#include "platform/qt/dc.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>

#include "platform/qt/fontconv.h"

COLORREF GetSysColor(int index) {
    const QPalette palette = QApplication::palette();
    QColor c;
    switch (index) {
    case COLOR_HIGHLIGHT: c = palette.color(QPalette::Highlight); break;
    case COLOR_HIGHLIGHTTEXT: c = palette.color(QPalette::HighlightedText); break;
    case COLOR_WINDOWTEXT: c = palette.color(QPalette::WindowText); break;
    default: c = palette.color(QPalette::Base); break;
    }
    return RGB(c.red(), c.green(), c.blue());
}

CDC::CDC(QPainter* painter) : m_painter(painter) {
    if (m_painter != nullptr && m_painter->isActive()) m_font = m_painter->font();
}

void CDC::SetPrinting(const CPrinterCaps& caps, BOOL preview) {
    m_caps = caps;
    m_bPrinting = TRUE;
    m_bPreview = preview;
}

int CDC::GetDeviceCaps(int index) const {
    const QPaintDevice* device = m_painter != nullptr ? m_painter->device() : nullptr;
    if (!m_bPrinting) {
        switch (index) {
        case LOGPIXELSX: return device != nullptr ? device->logicalDpiX() : 96;
        case LOGPIXELSY: return device != nullptr ? device->logicalDpiY() : 96;
        case HORZRES: return device != nullptr ? device->width() : 0;
        case VERTRES: return device != nullptr ? device->height() : 0;
        default: return 0;
        }
    }
    switch (index) {
    case LOGPIXELSX: return m_caps.dpiX;
    case LOGPIXELSY: return m_caps.dpiY;
    case HORZRES: return m_caps.printableWidth;
    case VERTRES: return m_caps.printableHeight;
    case PHYSICALWIDTH: return m_caps.physicalWidth;
    case PHYSICALHEIGHT: return m_caps.physicalHeight;
    case PHYSICALOFFSETX: return m_caps.offsetX;
    case PHYSICALOFFSETY: return m_caps.offsetY;
    default: return 0;
    }
}

// Printer fonts are sized in points so that a font keeps its size on any resolution.
QFont CDC::DeviceFont() const {
    if (!m_bPrinting || m_font.pixelSize() <= 0) return m_font;
    QFont font(m_font);
    font.setPointSizeF(m_font.pixelSize() * 72.0 / kPrintFontPixelsPerInch);
    return font;
}

QFont CDC::SelectFont(const QFont& font) {
    QFont old = m_font;
    m_font = font;
    if (m_painter != nullptr) m_painter->setFont(DeviceFont());
    return old;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
    if (m_painter == nullptr || m_painter->device() == nullptr) return FALSE;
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
    return {fm.horizontalAdvance(QString::fromLatin1(text, length)), fm.height()};
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }

UINT CDC::SetTextAlign(UINT align) {
    const UINT old = m_textAlign;
    m_textAlign = align;
    return old;
}

int CDC::SetBkMode(int mode) {
    const int old = m_bkMode;
    m_bkMode = mode;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF color) {
    const COLORREF old = m_textColor;
    m_textColor = color;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF color) {
    const COLORREF old = m_bkColor;
    m_bkColor = color;
    return old;
}

QColor CDC::Color(COLORREF c) const {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    if (m_painter == nullptr) return FALSE;
    const CSize size = GetTextExtent(text);
    int left = x - m_origin.x;
    if ((m_textAlign & TA_CENTER) == TA_CENTER)
        left -= size.cx / 2;
    else if ((m_textAlign & TA_RIGHT) == TA_RIGHT)
        left -= size.cx;
    const int top = y - m_origin.y;
    if (m_bkMode == OPAQUE) m_painter->fillRect(left, top, size.cx, size.cy, Color(m_bkColor));
    m_painter->setPen(Color(m_textColor));
    const QFontMetrics fm(m_painter->font(), m_painter->device());
    m_painter->drawText(left, top + fm.ascent(), QString::fromLatin1(text.GetString(), text.GetLength()));
    return TRUE;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color) {
    if (m_painter == nullptr) return;
    m_painter->fillRect(rect.left - m_origin.x, rect.top - m_origin.y, rect.Width(), rect.Height(), Color(color));
}

void CDC::SelectPen(int style, COLORREF color) {
    if (m_painter == nullptr) return;
    QPen pen(Color(color));
    pen.setCosmetic(true);
    pen.setStyle(style == PS_DOT ? Qt::DotLine : Qt::SolidLine);
    m_painter->setPen(pen);
}

CPoint CDC::MoveTo(int x, int y) {
    const CPoint old = m_pos;
    m_pos = {x, y};
    return old;
}

BOOL CDC::LineTo(int x, int y) {
    if (m_painter == nullptr) return FALSE;
    // The end point is not drawn, as the pen moves up to it.
    const int dx = x > m_pos.x ? -1 : (x < m_pos.x ? 1 : 0);
    const int dy = y > m_pos.y ? -1 : (y < m_pos.y ? 1 : 0);
    m_painter->drawLine(m_pos.x - m_origin.x, m_pos.y - m_origin.y, x + dx - m_origin.x, y + dy - m_origin.y);
    m_pos = {x, y};
    return TRUE;
}

int CDC::GetClipBox(CRect* rect) const {
    CRect box = m_clip;
    if (!m_hasClip) {
        const QPaintDevice* device = m_painter != nullptr ? m_painter->device() : nullptr;
        box = device != nullptr ? CRect(0, 0, device->width(), device->height()) : CRect();
    }
    box.OffsetRect(m_origin.x, m_origin.y);
    *rect = box;
    return box.IsRectEmpty() ? 1 : 2;
}

void CDC::SetClipRect(const CRect& rect) {
    m_clip = rect;
    m_hasClip = true;
    if (m_painter != nullptr) m_painter->setClipRect(rect.left, rect.top, rect.Width(), rect.Height());
}

CPoint CDC::SetWindowOrg(int x, int y) {
    const CPoint old = m_origin;
    m_origin = {x, y};
    return old;
}
