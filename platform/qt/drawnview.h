#pragma once
// CDrawnView: a view that draws its client area itself (OnDraw on every paint) and keeps
// its own scroll bars: it sets their ranges and positions, and is told of keys, left-button
// clicks, scroll-bar actions and size changes, as a window procedure would be.
#include "platform/qt/dc.h"
#include "platform/qt/docview.h"
#include "platform/qt/mouse.h"

class QAbstractScrollArea;

enum : UINT { SB_HORZ = 0, SB_VERT = 1 };
enum : UINT {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};
// The left/right forms of SB_LINEUP etc. for the horizontal bar.
enum : UINT { SB_LINELEFT = 0, SB_LINERIGHT = 1, SB_PAGELEFT = 2, SB_PAGERIGHT = 3, SB_LEFT = 6, SB_RIGHT = 7 };
enum : UINT {
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
};
// The virtual key of a Qt key, 0 for keys the views do not handle themselves.
UINT AfxVirtualKey(int qtKey);

class CDrawnView : public CView {
    DECLARE_DYNAMIC(CDrawnView)
public:
    QWidget* GetClientWidget() const override;
    // The drawing area (without the scroll bars).
    void GetClientRect(CRect* rect) const;
    void SetScrollRange(UINT bar, int minPos, int maxPos, BOOL redraw = TRUE);
    int SetScrollPos(UINT bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(UINT bar) const;
    // Moves the drawn pixels and repaints what was uncovered.
    void ScrollWindow(int dx, int dy);
    void InvalidateRect(const CRect& rect);
    // The size of the drawing the view would show whole: what its frame opens at, within the
    // main window.
    void SetPreferredClientSize(const CSize& size);
    // The font the window draws with by default.
    void SetViewFont(const QFont& font);
    // Draws the view into an image of its drawing area, as on screen.
    QImage RenderToImage();

    // Window messages.
    virtual void OnKeyDown(UINT key, UINT keyFlags);
    virtual void OnLButtonDown(UINT /*keyFlags*/, CPoint /*point*/) {}
    virtual void OnVScroll(UINT /*code*/, UINT /*pos*/) {}
    virtual void OnHScroll(UINT /*code*/, UINT /*pos*/) {}
    virtual void OnSize(UINT /*type*/, int /*cx*/, int /*cy*/) {}

protected:
    QWidget* CreateViewWidget(QWidget* parent) override;
    // Paints `clip` (device pixels) of the drawing area with `painter`.
    void PaintArea(QPainter& painter, const CRect& clip);

private:
    QAbstractScrollArea* m_area = nullptr;
    friend class DrawnViewArea;
};
