/*
 * CScrollView draws into the viewport of ScrollViewArea, a QAbstractScrollArea. That area turns Qt
 * paint, mouse, key and resize events into the view's handlers through AfxDispatch. The view keeps
 * total, page and line sizes, and UpdateBars writes them into the bars' ranges and steps. The
 * scroll position is read from the bars, and on screen OnPrepareDC shifts the viewport origin by
 * it. PaintArea is the one drawing path for window paints and RenderToImage.
 */
#include "platform/qt/scrollview.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/qt/print.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

namespace {

// Platforms that send no pointer moves from outside a window, even to the one that grabbed
// the mouse.
enum class MouseMessage { LButtonDown, LButtonUp, LButtonDblClk, RButtonDown, RButtonUp, Move };

void SendMouse(CScrollView& view, MouseMessage message, UINT flags, CPoint point) {
    switch (message) {
    case MouseMessage::LButtonDown: return view.OnLButtonDown(flags, point);
    case MouseMessage::LButtonUp: return view.OnLButtonUp(flags, point);
    case MouseMessage::LButtonDblClk: return view.OnLButtonDblClk(flags, point);
    case MouseMessage::RButtonDown: return view.OnRButtonDown(flags, point);
    case MouseMessage::RButtonUp: return view.OnRButtonUp(flags, point);
    case MouseMessage::Move: return view.OnMouseMove(flags, point);
    }
}

// Wayland is recognised by the Qt platform name's prefix.
bool NoMovesBeyondWindows() { return QGuiApplication::platformName().startsWith("wayland"); }

}  // namespace

// The scroll area whose viewport the view draws; Qt moves the bars, the view reads them.
class ScrollViewArea : public QAbstractScrollArea {
public:
    ScrollViewArea(CScrollView* view, QWidget* parent) : QAbstractScrollArea(parent), m_view(view) {
        // Strong focus lets keys reach the view. Mouse tracking delivers moves with no button
        // held.
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setAutoFillBackground(false);
        viewport()->setMouseTracking(true);
        for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, [this] {
                viewport()->update();
                AfxDispatch([this] { m_view->OnScrolled(); });
            });
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(viewport());
        const QRect r = event->rect();
        // Qt's right and bottom are inclusive and CRect's are not: a 100x50 rect at the origin has
        // right 99 and becomes CRect(0,0,100,50).
        m_view->PaintArea(painter, CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), true);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // A click takes focus so that later keys go to this view.
        setFocus(Qt::MouseFocusReason);
        if (event->button() == Qt::LeftButton) Deliver(event, MouseMessage::LButtonDown);
        if (event->button() == Qt::RightButton) Deliver(event, MouseMessage::RButtonDown);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) Deliver(event, MouseMessage::LButtonUp);
        if (event->button() == Qt::RightButton) Deliver(event, MouseMessage::RButtonUp);
    }
    // Only the double-click message: the second press is no button-down.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) Deliver(event, MouseMessage::LButtonDblClk);
    }
    void mouseMoveEvent(QMouseEvent* event) override { Deliver(event, MouseMessage::Move); }
    void keyPressEvent(QKeyEvent* event) override {
        // The virtual key goes first. Then each character of the text goes to OnChar if it is
        // printable or is CR, Escape or Backspace; other control characters are dropped, and
        // characters pass as Latin-1.
        const UINT flags = AfxMouseKeyFlags(QGuiApplication::mouseButtons(), event->modifiers());
        if (const UINT key = AfxVirtualKey(event->key()); key != 0)
            AfxDispatch([&] { m_view->OnKeyDown(key, flags); });
        for (const QChar c : event->text())
            if (c.unicode() >= 0x20 || c == '\r' || c == '\x1b' || c == '\b')
                AfxDispatch([&] { m_view->OnChar(c.toLatin1(), 1, flags); });
    }
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        m_view->UpdateBars();
    }
    // The client area is the viewport: it also changes when a scroll bar comes or goes.
    bool viewportEvent(QEvent* event) override {
        const bool handled = QAbstractScrollArea::viewportEvent(event);
        if (event->type() == QEvent::Resize) {
            m_view->UpdateBars();
            const QSize client = viewport()->size();
            // OnSize gets the viewport's size, which excludes the scroll bars.
            AfxDispatch([&] { m_view->OnSize(0, client.width(), client.height()); });
        }
        return handled;
    }
    // Nothing is pixel-scrolled: the repaint draws at the new offset, because OnPrepareDC reads
    // the bars.
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    void Deliver(QMouseEvent* event, MouseMessage message) {
        QPoint p = event->position().toPoint();
        // While this view holds the capture on such a platform, a point on or past an edge is
        // moved one pixel outside. With width 200, x 199 becomes 200 and x 0 becomes -1, so the
        // view can see the pointer has left.
        if (AfxGetCapture() == m_view && NoMovesBeyondWindows()) {
            const QSize size = viewport()->size();
            if (p.x() <= 0) p.rx() = -1;
            if (p.x() >= size.width() - 1) p.rx() = size.width();
            if (p.y() <= 0) p.ry() = -1;
            if (p.y() >= size.height() - 1) p.ry() = size.height();
        }
        AfxNotePointer(event->globalPosition().toPoint());
        const UINT flags = AfxMouseKeyFlags(event->buttons(), event->modifiers());
        const CPoint point(p.x(), p.y());
        // The mouse window is set only while the message is dispatched.
        AfxSetMouseWindow(viewport());
        AfxDispatch([&] { SendMouse(*m_view, message, flags, point); });
        AfxSetMouseWindow(nullptr);
    }

    CScrollView* m_view;
};

QWidget* CScrollView::CreateViewWidget(QWidget* parent) {
    m_area = new ScrollViewArea(this, parent);
    return m_area;
}

// Before the area exists, the view's own widget stands in as the client.
QWidget* CScrollView::GetClientWidget() const { return m_area != nullptr ? m_area->viewport() : GetWidget(); }

void CScrollView::GetClientRect(CRect* rect) const {
    const QWidget* w = GetClientWidget();
    *rect = w != nullptr ? CRect(0, 0, w->width(), w->height()) : CRect();
}

void CScrollView::ClientToScreen(CPoint* point) const {
    const QWidget* w = GetClientWidget();
    if (w == nullptr) return;
    const QPoint p = w->mapToGlobal(QPoint(point->x, point->y));
    *point = CPoint(p.x(), p.y());
}

void CScrollView::InvalidateRect(const CRect& rect) {
    if (QWidget* w = GetClientWidget()) w->update(rect.left, rect.top, rect.Width(), rect.Height());
}

void CScrollView::SetScrollSizes(int, CSize total, CSize page, CSize line) {
    // Negative totals become 0, and the mapping mode argument is ignored. A missing page defaults
    // to a tenth of the total and a missing line to a tenth of the page: a total of 2000x1000
    // gives 200x100 and 20x10.
    m_total = CSize(std::max(0, total.cx), std::max(0, total.cy));
    m_page = page.cx > 0 && page.cy > 0 ? page : CSize(m_total.cx / 10, m_total.cy / 10);
    m_line = line.cx > 0 && line.cy > 0 ? line : CSize(m_page.cx / 10, m_page.cy / 10);
    UpdateBars();
}

void CScrollView::UpdateBars() {
    if (m_area == nullptr) return;
    const QSize client = m_area->viewport()->size();
    const auto setUp = [](QScrollBar* bar, int total, int client, int page, int line) {
        const QSignalBlocker block(bar);
        // The range ends at total minus client: total 2000 with client 500 scrolls 0..1500.
        // Blocking signals keeps a value clamped by the new range from repainting or calling
        // OnScrolled.
        bar->setRange(0, std::max(0, total - client));
        // The page step stays between 1 and the client size.
        bar->setPageStep(std::max(1, std::min(page, client)));
        bar->setSingleStep(std::max(1, line));
    };
    setUp(m_area->horizontalScrollBar(), m_total.cx, client.width(), m_page.cx, m_line.cx);
    setUp(m_area->verticalScrollBar(), m_total.cy, client.height(), m_page.cy, m_line.cy);
}

CPoint CScrollView::GetScrollPosition() const {
    if (m_area == nullptr) return {};
    return {m_area->horizontalScrollBar()->value(), m_area->verticalScrollBar()->value()};
}

void CScrollView::ScrollToPosition(CPoint position) {
    if (m_area == nullptr) return;
    // Bringing the bars up to date first makes the maxima used for clamping current.
    UpdateBars();
    QScrollBar* h = m_area->horizontalScrollBar();
    QScrollBar* v = m_area->verticalScrollBar();
    h->setValue(std::clamp(position.x, 0, h->maximum()));
    v->setValue(std::clamp(position.y, 0, v->maximum()));
}

LRESULT CScrollView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // WM_PAINT repaints at once, not on a later update.
        if (QWidget* w = GetClientWidget()) w->repaint();
        return 0;
    }
    return CView::WindowProc(message, wParam, lParam);
}

void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    CView::OnPrepareDC(dc, info);
    // Printed output is not shifted; on screen the origin moves by minus the scroll position.
    if (dc->IsPrinting()) return;
    const CPoint position = GetScrollPosition();
    dc->SetViewportOrg(-position.x, -position.y);
}

void CScrollView::PaintArea(QPainter& painter, const CRect& clip, bool onScreen) {
    CDC dc(&painter);
    dc.SetOnWindow(onScreen);
    dc.SetClipRect(clip);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkColor(GetSysColor(COLOR_WINDOW));
    OnPrepareDC(&dc, nullptr);
    OnDraw(&dc);
    // The overlay is drawn only on screen, never on the printed page.
    if (onScreen) OnDrawOverlay(&dc);
}

QImage CScrollView::RenderToImage() {
    CRect rect;
    GetClientRect(&rect);
    // An empty client still gives a 1x1 image, filled white. The render counts as on screen, so it
    // includes the overlay.
    QImage image(std::max(1, rect.Width()), std::max(1, rect.Height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintArea(painter, CRect(0, 0, image.width(), image.height()), true);
    return image;
}
