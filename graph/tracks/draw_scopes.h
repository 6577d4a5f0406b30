#pragma once
// What the graphics views' runway and track drawers share: the DC set up for labels, a pen
// and brush selected for one figure, the pens of the five line styles and a label placed by
// its corner under the double-click rule.
#include "platform/qt/dc.h"
#include "platform/qt/fontconv.h"
#include "platform/qt/gdi.h"

namespace graph {

// Label placement, shared by every label of the library: the canvas point of the last
// double click and whether a label has been moved since (1 also after every paint, so that
// one double click moves at most one label once).
extern int gLabelClickX;
extern int gLabelClickY;
extern int gLabelMoved;


// The DC's font, text colour and background mode for labels; the old ones come back.
class LabelScope {
public:
    LabelScope(CDC* dc, const LOGFONT& font, COLORREF colour)
        : m_dc(dc), m_font(dc->SelectFont(AfxFontFromLogFont(font))), m_colour(dc->SetTextColor(colour)),
          m_mode(dc->SetBkMode(TRANSPARENT)) {}
    ~LabelScope() {
        m_dc->SetBkMode(m_mode);
        m_dc->SetTextColor(m_colour);
        m_dc->SelectFont(m_font);
    }
    LabelScope(const LabelScope&) = delete;
    LabelScope& operator=(const LabelScope&) = delete;

private:
    CDC* m_dc;
    QFont m_font;
    COLORREF m_colour;
    int m_mode;
};

// A pen and brush selected for a figure; the old ones come back.
class PenScope {
public:
    PenScope(CDC* dc, CPen* pen, CBrush* brush = nullptr) : m_dc(dc) {
        if (pen != nullptr && pen->GetSafeHandle()) m_pen = dc->SelectObject(pen);
        if (brush != nullptr) m_brush = dc->SelectObject(brush);
    }
    ~PenScope() {
        if (m_brush != nullptr) m_dc->SelectObject(m_brush);
        if (m_pen != nullptr) m_dc->SelectObject(m_pen);
    }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    CDC* m_dc;
    CPen* m_pen = nullptr;
    CBrush* m_brush = nullptr;
};

// Styles 1 to 5 (solid, dash, dot, dash-dot, dash-dot-dot); another leaves the pen without a
// handle, so the DC's own stays.
inline void MakeStylePen(CPen& pen, int style, int width, COLORREF colour) {
    if (style >= 1 && style <= 5) pen.CreatePen(PS_SOLID + style - 1, width, colour);
}

// Draws `text` with its corner `corner` (0 top-left, 1 bottom-left, 2 top-right, 3
// bottom-right) on `anchor`. While no label has moved since the last double click, a label
// whose box strictly holds the click point moves on to its next corner first; whether it
// moved.
bool PlaceLabel(CDC* dc, const CString& text, CPoint anchor, int& corner);

}  // namespace graph
