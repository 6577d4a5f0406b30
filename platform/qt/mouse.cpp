/*
 * Holds the process-wide mouse state that the window code sets and reads: the capturing window,
 * the widget whose mouse message is in progress, the current cursor and the last known pointer
 * position. The capturing window is kept as a handle and looked up again on each use. SetCursor
 * draws over the capturing widget first. Without capture, it reaches a widget only while
 * AfxSetMouseWindow has set one.
 */
#include "platform/qt/mouse.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <deque>

#include "platform/qt/wnd.h"

namespace {

HWND g_capture = 0;
// A QPointer turns null when its widget is destroyed, so a widget already gone is never used.
QPointer<QWidget> g_mouseWindow;
HCURSOR g_cursor = nullptr;
CursorPosHook g_cursorPosHook;
std::optional<QPoint> g_pointer;
std::optional<CSize> g_canvasOverride;

// Cursors made are kept for the process, as cursor resources are.
std::deque<QCursor>& cursors() {
    // A deque keeps earlier elements in place when one is added at the end, so handles already
    // returned stay valid.
    static std::deque<QCursor> made;
    return made;
}

QWidget* cursorWidget() {
    if (CWnd* captured = AfxGetCapture()) return captured->GetClientWidget();
    return g_mouseWindow.data();
}

}  // namespace

UINT AfxMouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (mods & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

CWnd* AfxSetCapture(CWnd* wnd) {
    CWnd* previous = AfxGetCapture();
    // Qt's grab is released only when capture moves to another window; setting the same window
    // again keeps it.
    if (previous != nullptr && previous != wnd && previous->GetClientWidget() != nullptr)
        previous->GetClientWidget()->releaseMouse();
    g_capture = wnd != nullptr ? wnd->GetSafeHwnd() : 0;
    QWidget* client = wnd != nullptr ? wnd->GetClientWidget() : nullptr;
    // A hidden widget is not grabbed, though AfxGetCapture still reports the capture.
    if (client != nullptr && client->isVisible()) client->grabMouse();
    return previous;
}

CWnd* AfxGetCapture() { return g_capture != 0 ? CWnd::FromHandle(g_capture) : nullptr; }

BOOL ReleaseCapture() {
    if (CWnd* captured = AfxGetCapture(); captured != nullptr && captured->GetClientWidget() != nullptr)
        captured->GetClientWidget()->releaseMouse();
    g_capture = 0;
    return TRUE;
}

HCURSOR AfxLoadStandardCursor(int id) {
    static const QCursor arrow(Qt::ArrowCursor), ibeam(Qt::IBeamCursor), wait(Qt::WaitCursor), cross(Qt::CrossCursor),
        sizeAll(Qt::SizeAllCursor);
    switch (id) {
    case IDC_IBEAM: return &ibeam;
    case IDC_WAIT: return &wait;
    case IDC_CROSS: return &cross;
    case IDC_SIZEALL: return &sizeAll;
    // IDC_ARROW and any unknown id both give the arrow.
    default: return &arrow;
    }
}

HCURSOR AfxCursorFromXpm(const char* const* xpm, int hotX, int hotY) {
    if (xpm == nullptr) return nullptr;
    const QPixmap image(xpm);
    if (image.isNull()) return nullptr;
    cursors().emplace_back(image, hotX, hotY);
    return &cursors().back();
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = g_cursor;
    g_cursor = cursor;
    if (QWidget* w = cursorWidget()) {
        // A null handle hides the pointer instead of restoring a default one.
        if (cursor != nullptr)
            w->setCursor(*cursor);
        else
            w->setCursor(Qt::BlankCursor);
    }
    return previous;
}

void AfxSetMouseWindow(QWidget* client) { g_mouseWindow = client; }

CursorPosHook AfxSetCursorPosHook(CursorPosHook hook) {
    CursorPosHook previous = std::move(g_cursorPosHook);
    g_cursorPosHook = std::move(hook);
    return previous;
}

BOOL SetCursorPos(int x, int y) {
    g_pointer = QPoint(x, y);
    if (g_cursorPosHook)
        g_cursorPosHook(CPoint(x, y));
    else
        QCursor::setPos(x, y);
    return TRUE;
}

BOOL GetCursorPos(CPoint* point) {
    if (point == nullptr) return FALSE;
    // Once a position has been noted or set, it is answered from memory; the real pointer is used
    // only before that.
    const QPoint p = g_pointer.value_or(QCursor::pos());
    *point = CPoint(p.x(), p.y());
    return TRUE;
}

void AfxNotePointer(const QPoint& screen) { g_pointer = screen; }

CSize AfxCanvasSize(const QWidget* window) {
    if (g_canvasOverride) return *g_canvasOverride;
    const QScreen* screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    // With no screen found, the fallback 1024x768 gives a 2048x1536 canvas. An available area of
    // 1920x1040 gives 3840x2080.
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return {2 * area.width(), 2 * area.height()};
}

void AfxSetCanvasSizeOverride(std::optional<CSize> size) { g_canvasOverride = size; }
