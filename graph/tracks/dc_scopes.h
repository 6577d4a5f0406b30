#pragma once
// Objects selected into a DC for one figure or one run of labels; the DC's previous ones
// come back at the end of the scope. Shared by the graphics views' layers.
#include <QFont>

#include "platform/base/wintypes.h"
#include "platform/qt/dc.h"
#include "platform/qt/fontconv.h"
#include "platform/qt/gdi.h"

namespace graph {

// The DC's font alone: the painter gets it as the DC realises it, in points on paper.
class FontScope {
public:
    FontScope(CDC* dc, const LOGFONT& font)
        : m_dc(dc), m_font(dc->SelectFont(AfxFontFromLogFont(font))) {}
    ~FontScope() { m_dc->SelectFont(m_font); }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    CDC* m_dc;
    QFont m_font;
};

// The DC's font, text colour and background mode for labels.
class LabelScope {
public:
    LabelScope(CDC* dc, const LOGFONT& font, COLORREF colour)
        : m_font(dc, font),
          m_dc(dc),
          m_colour(dc->SetTextColor(colour)),
          m_mode(dc->SetBkMode(TRANSPARENT)) {}
    ~LabelScope() {
        m_dc->SetBkMode(m_mode);
        m_dc->SetTextColor(m_colour);
    }

private:
    FontScope m_font;  // restored last
    CDC* m_dc;
    COLORREF m_colour;
    int m_mode;
};

// A pen and a brush selected for a figure; a null one leaves the DC's own.
class ObjectsScope {
public:
    ObjectsScope(CDC* dc, CPen* pen, CBrush* brush) : m_dc(dc) {
        if (pen != nullptr) m_pen = dc->SelectObject(pen);
        if (brush != nullptr) m_brush = dc->SelectObject(brush);
    }
    ~ObjectsScope() {
        if (m_brush != nullptr) m_dc->SelectObject(m_brush);
        if (m_pen != nullptr) m_dc->SelectObject(m_pen);
    }
    ObjectsScope(const ObjectsScope&) = delete;
    ObjectsScope& operator=(const ObjectsScope&) = delete;

protected:
    CDC* m_dc;

private:
    CPen* m_pen = nullptr;
    CBrush* m_brush = nullptr;
};

// The same for a layer's pen, which leaves the DC's own when it was never created.
class PenScope : public ObjectsScope {
public:
    PenScope(CDC* dc, CPen* pen, CBrush* brush = nullptr)
        : ObjectsScope(dc, pen != nullptr && pen->GetSafeHandle() ? pen : nullptr, brush) {}
};

}  // namespace graph
