/*
 * Connects CDrawnView to a Qt scroll area. The view's widget is a QAbstractScrollArea whose
 * viewport it paints through a CDC, and whose key, left-click, resize and scroll-bar events become
 * the view's OnKeyDown, OnLButtonDown, OnSize, OnVScroll and OnHScroll calls. A scroll bar reports
 * what the user did and then shows the position the view sets with SetScrollPos; the view moves or
 * repaints pixels itself with ScrollWindow and InvalidateRect. Each view-side method does nothing
 * until CreateViewWidget has made the area. PaintArea serves both screen paints and RenderToImage.
 */
#include "platform/qt/drawnview.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

IMPLEMENT_DYNAMIC(CDrawnView, CView)

namespace {

// Only the modifier keys count here, since a key event carries no mouse button.
UINT KeyFlags(Qt::KeyboardModifiers mods) { return AfxMouseKeyFlags(Qt::NoButton, mods); }

}  // namespace

// The eight navigation keys get their Windows-style codes; any other key gives 0, which
// keyPressEvent hands back to the scroll area's own handling.
UINT AfxVirtualKey(int key) {
    switch (key) {
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    default: return 0;
    }
}

namespace {

// Dragging the thumb (SliderMove) reports SB_THUMBTRACK; any other unlisted action gives
// SB_ENDSCROLL, which ConnectBar drops instead of passing it to the view.
UINT ScrollCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
    }
}

}  // namespace

// The scroll area whose viewport the view draws; the scroll bars only report what the user
// did and show the positions the view sets.
class DrawnViewArea : public QAbstractScrollArea {
public:
    DrawnViewArea(CDrawnView* view, QWidget* parent) : QAbstractScrollArea(parent), m_view(view) {
        // Strong focus lets the area take the keyboard by tab or click, so arrow and page keys
        // reach OnKeyDown.
        setFocusPolicy(Qt::StrongFocus);
        // The exposed area is not cleared before the view's OnDraw paints it.
        viewport()->setAutoFillBackground(false);
        ConnectBar(verticalScrollBar(), true);
        ConnectBar(horizontalScrollBar(), false);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(viewport());
        const QRect r = event->rect();
        // QRect's right and bottom are inclusive and CRect's are exclusive: a 5-pixel-wide
        // exposure starting at x=10 has right() 14 and becomes right 15.
        m_view->PaintArea(painter, CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
    }
    void keyPressEvent(QKeyEvent* event) override {
        const UINT key = AfxVirtualKey(event->key());
        if (key == 0) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        m_view->OnKeyDown(key, KeyFlags(event->modifiers()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Other buttons are ignored; a left click takes focus so the next keys go to this view.
        if (event->button() != Qt::LeftButton) return;
        setFocus(Qt::MouseFocusReason);
        const QPoint p = event->position().toPoint();
        m_view->OnLButtonDown(MK_LBUTTON | KeyFlags(event->modifiers()), CPoint(p.x(), p.y()));
    }
    void resizeEvent(QResizeEvent* event) override {
        // The base class lays out the viewport first, so the size passed on is the drawing area
        // without the bars.
        QAbstractScrollArea::resizeEvent(event);
        m_view->OnSize(0, viewport()->width(), viewport()->height());
    }
    // Empty so that a change of a bar's value neither moves nor repaints the viewport; the view
    // does both itself.
    void scrollContentsBy(int, int) override {}
    // The drawing the view wants to show whole, with the scroll bars and the frame.
    QSize sizeHint() const override {
        // Without a preferred size the scroll area's own hint applies. Example: 400x300 preferred,
        // 16-pixel bars and a 1-pixel frame give 418x318.
        if (m_preferred.isEmpty()) return QAbstractScrollArea::sizeHint();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return m_preferred + QSize(bar + 2 * frameWidth(), bar + 2 * frameWidth());
    }

public:
    // Set by CDrawnView::SetPreferredClientSize; empty until then.
    QSize m_preferred;

private:
    void ConnectBar(QScrollBar* bar, bool vertical) {
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, vertical](int action) {
            const UINT code = ScrollCode(action);
            if (code == SB_ENDSCROLL) return;
            // During actionTriggered the slider position holds what the action proposes, and Qt
            // applies it with setValue after the signal; the proposal is what the view is told.
            const UINT pos = static_cast<UINT>(bar->sliderPosition());
            const QSignalBlocker block(bar);
            const int kept = bar->value();
            // Putting the slider back on the old value undoes the action, so the bar moves only if
            // the view calls SetScrollPos. Example: value 10, a line step proposes 11; the view
            // gets 11, and the bar shows 11 only once the view sets it.
            bar->setSliderPosition(kept);
            if (vertical)
                m_view->OnVScroll(code, pos);
            else
                m_view->OnHScroll(code, pos);
            // Syncs the slider to whatever value the view left, so Qt's setValue after this signal
            // keeps that value.
            bar->setSliderPosition(bar->value());
        });
    }
    CDrawnView* m_view;
};

// Until this runs, m_area is null and the methods below return without effect or 0.
QWidget* CDrawnView::CreateViewWidget(QWidget* parent) {
    m_area = new DrawnViewArea(this, parent);
    return m_area;
}

void CDrawnView::SetPreferredClientSize(const CSize& size) {
    if (m_area != nullptr) static_cast<DrawnViewArea*>(m_area)->m_preferred = QSize(size.cx, size.cy);
}

QWidget* CDrawnView::GetClientWidget() const { return m_area != nullptr ? m_area->viewport() : GetWidget(); }

void CDrawnView::GetClientRect(CRect* rect) const {
    const QWidget* w = GetClientWidget();
    *rect = w != nullptr ? CRect(0, 0, w->width(), w->height()) : CRect();
}

// A maxPos below minPos gives an empty range at minPos, e.g. (5, 2) becomes 5..5. Signals are
// blocked so any clamping of the value reaches no handler; the redraw flag is unused.
void CDrawnView::SetScrollRange(UINT bar, int minPos, int maxPos, BOOL) {
    if (m_area == nullptr) return;
    QScrollBar* b = bar == SB_VERT ? m_area->verticalScrollBar() : m_area->horizontalScrollBar();
    const QSignalBlocker block(b);
    b->setRange(minPos, std::max(minPos, maxPos));
}

// Returns the previous value; Qt clamps pos into the bar's range.
int CDrawnView::SetScrollPos(UINT bar, int pos, BOOL) {
    if (m_area == nullptr) return 0;
    QScrollBar* b = bar == SB_VERT ? m_area->verticalScrollBar() : m_area->horizontalScrollBar();
    const QSignalBlocker block(b);
    const int old = b->value();
    b->setValue(pos);
    return old;
}

int CDrawnView::GetScrollPos(UINT bar) const {
    if (m_area == nullptr) return 0;
    return (bar == SB_VERT ? m_area->verticalScrollBar() : m_area->horizontalScrollBar())->value();
}

void CDrawnView::ScrollWindow(int dx, int dy) {
    if (m_area != nullptr) m_area->viewport()->scroll(dx, dy);
}

void CDrawnView::InvalidateRect(const CRect& rect) {
    if (m_area != nullptr) m_area->viewport()->update(rect.left, rect.top, rect.Width(), rect.Height());
}

void CDrawnView::SetViewFont(const QFont& font) {
    if (m_area != nullptr) m_area->viewport()->setFont(font);
}

void CDrawnView::OnKeyDown(UINT, UINT) {}

void CDrawnView::PaintArea(QPainter& painter, const CRect& clip) {
    CDC dc(&painter);
    dc.SetClipRect(clip);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkColor(GetSysColor(COLOR_WINDOW));
    // A null print info tells OnPrepareDC that this is a screen paint; it runs after the default
    // colours so the view can change them.
    OnPrepareDC(&dc, nullptr);
    OnDraw(&dc);
}

QImage CDrawnView::RenderToImage() {
    CRect rect;
    GetClientRect(&rect);
    // At least 1x1 so a zero-sized area still yields a usable image; white lies under whatever
    // OnDraw leaves unpainted.
    QImage image(std::max(1, rect.Width()), std::max(1, rect.Height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintArea(painter, CRect(0, 0, image.width(), image.height()));
    return image;
}
