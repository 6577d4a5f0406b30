#pragma once
// CScrollView: a view over a drawing larger than its window. The scroll sizes are in device
// pixels (MM_TEXT); the paint DC's viewport origin is minus the scroll position, so OnDraw
// draws in drawing coordinates. After OnDraw, on screen only, OnDrawOverlay paints what the
// view keeps as passing state (rubber bands, marks): nothing is drawn on the window outside
// a paint, and printing never shows the overlay.
//
// Mouse messages arrive in client coordinates with MK_* key-state flags: a double click as
// button down, up, double click, up. While the view has the capture (AfxSetCapture) moves
// arrive beyond the client area too; where the platform sends none from there, the
// outermost pixel row and column count as beyond.
#include <QImage>

#include "platform/qt/drawnview.h"

enum : int { MM_TEXT = 1 };

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    // `page` and `line` default to a tenth and a hundredth of the total (as a zero size says).
    void SetScrollSizes(int mapMode, CSize total, CSize page = CSize(), CSize line = CSize());
    CSize GetTotalSize() const { return m_total; }
    CPoint GetScrollPosition() const;
    // Kept within 0 .. total - client on each axis.
    void ScrollToPosition(CPoint position);

    QWidget* GetClientWidget() const override;
    void GetClientRect(CRect* rect) const;
    void ClientToScreen(CPoint* point) const;
    void InvalidateRect(const CRect& rect);
    // The client area as on screen, with the overlay.
    QImage RenderToImage();
    // A sent WM_PAINT repaints at once.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
    virtual void OnDrawOverlay(CDC*) {}

    // Window messages.
    virtual void OnLButtonDown(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnLButtonDblClk(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnRButtonDown(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnRButtonUp(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnMouseMove(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnKeyDown(UINT /*key*/, UINT /*flags*/) {}
    virtual void OnChar(UINT /*ch*/, UINT /*repeat*/, UINT /*flags*/) {}
    // Called after the position changed by a bar, a key or ScrollToPosition.
    virtual void OnScrolled() {}
    // The client area's new size, once it is first laid out and after every change.
    virtual void OnSize(UINT /*type*/, int /*cx*/, int /*cy*/) {}

protected:
    QWidget* CreateViewWidget(QWidget* parent) override;
    void PaintArea(QPainter& painter, const CRect& clip, bool onScreen);

private:
    void UpdateBars();
    CSize m_total;
    CSize m_page;
    CSize m_line;
    class ScrollViewArea* m_area = nullptr;
    friend class ScrollViewArea;
};
