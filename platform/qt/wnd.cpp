/*
 * Implements the window object on Qt widgets. Each CWnd binds one widget, takes an integer handle
 * from a process-wide registry, and keeps a parent pointer plus a child list in attach order,
 * owning some of those children. Lookups go through the registry by handle (FromHandle) or through
 * a widget property pointing back to the object (FromWidget). Posted messages and timers therefore
 * find nothing for a released handle and are dropped. Posted messages all travel as one custom
 * QEvent type to a single dispatcher on the application's thread, which resolves the handle only
 * at delivery and calls WindowProc inside AfxDispatch.
 */
#include "platform/qt/wnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/qt/ddx.h"
#include "platform/qt/qtutil.h"

namespace {

// The registry of live handles, held in a function-local static so it exists before the first
// window is attached. Entries are removed only by ReleaseHandle. SubclassDlgItem points an
// existing entry at a new object.
std::unordered_map<HWND, CWnd*>& handles() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}
// The counter only increments, so a handle is not handed out twice and a stale posted handle
// cannot reach a newer window. It starts above 0 because 0 means "no handle".
HWND g_nextHandle = 0x100;
// The property name under which each widget stores its CWnd pointer. DestroyWindow clears it
// before the widget is deleted later.
const char* const kWndProperty = "apxCWnd";

// One event type carries every posted message; the global event queue keeps the order.
class PostedMessageEvent : public QEvent {
public:
    // Registered on first use and shared by every posted message, so all of them go through one
    // queue in posting order.
    static QEvent::Type type() {
        static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
        return t;
    }
    PostedMessageEvent(HWND h, UINT m, WPARAM w, LPARAM l, void (*r)(LPARAM) = nullptr)
        : QEvent(type()), hWnd(h), message(m), wParam(w), lParam(l), release(r) {}
    // A payload no window took (its window went first, or the queue was dropped) is freed here.
    ~PostedMessageEvent() override {
        // The dispatcher clears release when a window takes the message, so the payload is freed
        // exactly once: either here or by the receiving handler.
        if (release != nullptr) release(lParam);
    }
    PostedMessageEvent(const PostedMessageEvent&) = delete;
    PostedMessageEvent& operator=(const PostedMessageEvent&) = delete;
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    void (*release)(LPARAM);
};

class PostedMessageDispatcher : public QObject {
public:
    // The handle is resolved only at delivery. For a window destroyed after posting, the event is
    // still consumed (true is returned) and the destructor frees any payload. Other event types go
    // on to QObject.
    bool event(QEvent* e) override {
        if (e->type() != PostedMessageEvent::type()) return QObject::event(e);
        auto* pm = static_cast<PostedMessageEvent*>(e);
        if (CWnd* wnd = CWnd::FromHandle(pm->hWnd)) {
            pm->release = nullptr;  // the window's handler owns the payload now
            // The handler runs inside AfxDispatch, so an exception from it is reported rather than
            // propagating into Qt's event loop.
            AfxDispatch([&] { wnd->WindowProc(pm->message, pm->wParam, pm->lParam); });
        }
        return true;
    }
};

PostedMessageDispatcher* dispatcher() {
    // Created on the first post and never deleted. It is moved to the application's thread so that
    // postEvent from any thread delivers on that thread. A QCoreApplication must exist at the
    // first call.
    static PostedMessageDispatcher* d = [] {
        auto* obj = new PostedMessageDispatcher;
        obj->moveToThread(QCoreApplication::instance()->thread());
        return obj;
    }();
    return d;
}

}  // namespace

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_CLOSE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CWnd::CWnd() = default;

// The handle goes first, so no timer or posted message reaches a half-destroyed object. Clearing
// m_ownedChildren deletes those child objects, and each removes itself from m_children through its
// own DetachFromParent. The children that remain only lose their parent pointer.
CWnd::~CWnd() {
    ReleaseHandle();
    m_ownedChildren.clear();
    for (CWnd* child : m_children) child->m_pParent = nullptr;
    DetachFromParent();
    delete m_widget.data();
}

// Yields null for 0 and for every released handle; posted messages and timers use this to detect a
// window that is gone.
CWnd* CWnd::FromHandle(HWND hWnd) {
    auto it = handles().find(hWnd);
    return it == handles().end() ? nullptr : it->second;
}

// Reads the back pointer written by AttachWidget or SubclassDlgItem. A widget without the
// property, or one whose property DestroyWindow cleared, gives null.
CWnd* CWnd::FromWidget(const QWidget* widget) {
    if (widget == nullptr) return nullptr;
    return static_cast<CWnd*>(widget->property(kWndProperty).value<void*>());
}

// Each call registers a fresh handle. The parent's m_children keeps attach order, which is the
// order GetDlgItem searches and GetChildren returns. With ownedByParent the parent's unique_ptr
// deletes this object when the parent is destroyed.
void CWnd::AttachWidget(QWidget* widget, CWnd* parent, int id, bool ownedByParent) {
    m_widget = widget;
    m_nID = id;
    widget->setProperty(kWndProperty, QVariant::fromValue<void*>(this));
    m_hWnd = g_nextHandle++;
    handles()[m_hWnd] = this;
    if (parent != nullptr) {
        m_pParent = parent;
        parent->m_children.push_back(this);
        if (ownedByParent) parent->m_ownedChildren.emplace_back(this);
    }
}

// Moves the widget, handle, id and list position from the template's object to this one. The old
// object is left with no widget, handle or parent. It is refused unless this object is of the old
// object's class or derived from it, and has no widget yet.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    CWnd* old = parent != nullptr ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (old == nullptr || old == this || m_widget || !old->m_widget ||
        !IsKindOf(old->GetRuntimeClass()))
        return FALSE;
    // The control state is copied first, while the old object still holds everything.
    TakeControlState(*old);
    m_widget = old->m_widget;
    old->m_widget = nullptr;
    m_widget->setProperty(kWndProperty, QVariant::fromValue<void*>(this));
    m_hWnd = old->m_hWnd;
    old->m_hWnd = 0;
    // The same handle now maps to this object, so messages already posted to the control are
    // delivered here.
    handles()[m_hWnd] = this;
    m_nID = old->m_nID;
    m_pParent = parent;
    old->m_pParent = nullptr;
    // std::replace keeps the control's z-order position. The following erase deletes the old
    // object when the parent owned it, so nothing may touch old after it.
    std::replace(parent->m_children.begin(), parent->m_children.end(), old, this);
    std::erase_if(parent->m_ownedChildren,
                  [old](const std::unique_ptr<CWnd>& c) { return c.get() == old; });
    return TRUE;
}

// Timers end before the registry entry goes. Because m_hWnd is zeroed, a second call does nothing.
void CWnd::ReleaseHandle() {
    if (m_hWnd != 0) AfxKillWindowTimers(m_hWnd);
    if (m_hWnd != 0) handles().erase(m_hWnd);
    m_hWnd = 0;
}

// Removes only the z-order entry; m_ownedChildren is left as it is.
void CWnd::DetachFromParent() {
    if (m_pParent == nullptr) return;
    auto& siblings = m_pParent->m_children;
    std::erase(siblings, this);
    m_pParent = nullptr;
}

// Linear search in attach order. With duplicate ids the first attached child wins; null when none
// matches.
CWnd* CWnd::GetDlgItem(int id) const {
    for (CWnd* child : m_children)
        if (child->m_nID == id) return child;
    return nullptr;
}

void AfxThrowWrongControl(const CWnd& parent, int id, const CRuntimeClass* wanted,
                          const CWnd* found) {
    // The message reads, for example, "CMyDlg has control 1001 of class CButton, not a CEdit", or
    // "CMyDlg has no control 1001, not a CEdit".
    std::string what = std::string(parent.GetRuntimeClass()->m_lpszClassName) + " has ";
    what += found == nullptr ? "no control " + std::to_string(id)
                             : "control " + std::to_string(id) + " of class " +
                                   found->GetRuntimeClass()->m_lpszClassName;
    throw std::logic_error(what + ", not a " + wanted->m_lpszClassName);
}

void CWnd::SetWindowText(const char* text) {
    if (m_widget) m_widget->setWindowTitle(toQ(text));
}

void CWnd::GetWindowText(CString& text) const {
    text = m_widget ? fromQ(m_widget->windowTitle()) : CString();
}

// Copies at most maxCount-1 bytes and always terminates the buffer. For "Hello" with maxCount 4
// the buffer holds "Hel" and 3 is returned.
int CWnd::GetWindowText(char* buffer, int maxCount) const {
    if (buffer == nullptr || maxCount <= 0) return 0;
    CString text;
    GetWindowText(text);
    const int n = std::min(text.GetLength(), maxCount - 1);
    std::memcpy(buffer, text.GetString(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

int CWnd::GetWindowTextLength() const {
    CString text;
    GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetDlgItemText(int id, const char* text) {
    if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    // Cleared first, so a missing control gives an empty text and 0.
    text.Empty();
    if (CWnd* item = GetDlgItem(id)) item->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    CString text;
    // A signed write reinterprets the bits: a value of 4294967295 is written as "-1".
    if (isSigned)
        text.Format("%d", static_cast<int>(value));
    else
        text.Format("%u", value);
    SetDlgItemText(id, text);
}

// The whole trimmed text must parse. " 42 " gives 42, while "42x" or an empty text give 0 with
// translated FALSE. Unsigned mode refuses a leading '-', which strtoull would accept by wrapping.
// A signed -5 comes back as the UINT 4294967291, which callers cast back to int.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    CString text;
    GetDlgItemText(id, text);
    text.TrimLeft();
    text.TrimRight();
    char* end = nullptr;
    const long long v = isSigned ? std::strtoll(text, &end, 10)
                                 : static_cast<long long>(std::strtoull(text, &end, 10));
    const bool ok =
        !text.IsEmpty() && end != nullptr && *end == '\0' && (isSigned || text[0] != '-');
    if (translated != nullptr) *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
    // Goes through the control's WindowProc, so the control class's BM_SETCHECK handler does the
    // work.
    if (CWnd* item = GetDlgItem(id)) item->SendMessage(BM_SETCHECK, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    CWnd* item = GetDlgItem(id);
    return item != nullptr ? static_cast<UINT>(item->SendMessage(BM_GETCHECK)) : 0;
}

// Only ids that exist are touched. A check id outside first..last clears every button in the
// range.
void CWnd::CheckRadioButton(int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        if (GetDlgItem(id) != nullptr)
            CheckDlgButton(id, id == check ? BST_CHECKED : BST_UNCHECKED);
}

// Returns the first checked id in ascending order, or 0 when none is checked.
int CWnd::GetCheckedRadioButton(int first, int last) const {
    for (int id = first; id <= last; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
    return 0;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_widget) return FALSE;
    // The state is read before the change, and that earlier disabled state is returned; with no
    // widget the result is FALSE.
    const BOOL wasDisabled = !IsWindowEnabled();
    m_widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    // Qt sets WA_ForceDisabled only when this widget itself is disabled, so a child of a disabled
    // parent still reads as enabled here.
    return m_widget && !m_widget->testAttribute(Qt::WA_ForceDisabled) ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int cmdShow) {
    if (!m_widget) return FALSE;
    const BOOL wasVisible = IsWindowVisible();
    // Commands not listed, such as SW_SHOW, just show the widget. The value returned is the
    // visibility before the change.
    switch (cmdShow) {
        case SW_HIDE:
            m_widget->hide();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            m_widget->showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            m_widget->showMaximized();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            m_widget->showNormal();
            break;
        default:
            m_widget->show();
            break;
    }
    return wasVisible;
}

// isHidden is the widget's own flag, so a shown child of a hidden window counts as visible.
BOOL CWnd::IsWindowVisible() const { return m_widget && !m_widget->isHidden() ? TRUE : FALSE; }
BOOL CWnd::IsIconic() const { return m_widget && m_widget->isMinimized() ? TRUE : FALSE; }
BOOL CWnd::IsZoomed() const { return m_widget && m_widget->isMaximized() ? TRUE : FALSE; }

void CWnd::GetWindowRect(CRect* rect) const {
    if (!m_widget) {
        *rect = CRect();
        return;
    }
    // For a window whose frame sits at (100,50) with an 800x600 client area, the result is
    // (100,50,900,650). A child gives its own client origin on the screen.
    const QPoint origin = m_widget->isWindow() ? m_widget->frameGeometry().topLeft()
                                               : m_widget->mapToGlobal(QPoint(0, 0));
    *rect = CRect(origin.x(), origin.y(), origin.x() + m_widget->width(),
                  origin.y() + m_widget->height());
}

void CWnd::GetClientRect(CRect* rect) const {
    *rect = m_widget ? CRect(0, 0, m_widget->width(), m_widget->height()) : CRect();
}

void CWnd::ScreenToClient(CRect* rect) const {
    if (!m_widget) return;
    const QPoint origin = m_widget->mapToGlobal(QPoint(0, 0));
    rect->OffsetRect(-origin.x(), -origin.y());
}

void CWnd::ClientToScreen(CRect* rect) const {
    if (!m_widget) return;
    const QPoint origin = m_widget->mapToGlobal(QPoint(0, 0));
    rect->OffsetRect(origin.x(), origin.y());
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
    if (!m_widget) return;
    // A fixed size is re-fixed at the new size, so code can resize a window the user cannot.
    if (m_fixedSize) m_widget->setFixedSize(width, height);
    if (!m_widget->isWindow()) {
        m_widget->setGeometry(x, y, width, height);
        return;
    }
    // A window is placed by its frame, as a window manager places it: the title bar lies at
    // (x, y), not above it.
    m_widget->resize(width, height);
    // Qt's move on a top-level window places the frame's corner, the same origin GetWindowRect
    // reports.
    m_widget->move(x, y);
}

void CWnd::MoveWindow(const CRect& rect, BOOL repaint) {
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

CRect AfxFitOnScreen(const CRect& rect, const QSize& frameExtra) {
    const QRect wanted(rect.left, rect.top, rect.Width(), rect.Height());
    // The screen is chosen by the rectangle's center. Off every screen the primary one is used,
    // and with no screen at all the rectangle is returned unchanged.
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return rect;
    const QRect area = screen->availableGeometry();
    // A size saved on a larger screen (or grown past it) would put the title bar's buttons
    // and the status bar out of reach.
    const int width = std::max(1, std::min(rect.Width(), area.width() - frameExtra.width()));
    const int height = std::max(1, std::min(rect.Height(), area.height() - frameExtra.height()));
    // Continuing the example: left = clamp(1500, 0, 1919+1-800-2 = 1118) = 1118 and top =
    // clamp(100, 0, 1039+1-600-30 = 410) = 100. The inner max keeps the upper bound at least the
    // lower bound, so an oversized window is pinned to the area's top-left edge.
    const int left =
        std::clamp(rect.left, area.left(),
                   std::max(area.left(), area.right() + 1 - width - frameExtra.width()));
    const int top =
        std::clamp(rect.top, area.top(),
                   std::max(area.top(), area.bottom() + 1 - height - frameExtra.height()));
    return {left, top, left + width, top + height};
}

namespace {

// Fits a top-level window on the screen once its frame's borders are known: at once when
// they are, else at the first move or resize after the window manager has framed it.
class FrameFit : public QObject {
public:
    // Parented to the window, so the helper is deleted with it if the borders never come.
    FrameFit(QWidget* window, const CRect& rect)
        : QObject(window), m_window(window), m_rect(rect) {}

    // True when nothing is left to wait for.
    bool Fit() {
        if (m_window->isMaximized() || m_window->isFullScreen())
            return true;  // placed by the manager
        // The frame's size minus the client size. It stays null until the window manager has
        // framed the window.
        const QSize borders = m_window->frameGeometry().size() - m_window->size();
        CWnd* wnd = CWnd::FromWidget(m_window);
        // Minimized, unframed or unbound windows report false, which keeps the helper waiting.
        if (borders.isNull() || m_window->isMinimized() || wnd == nullptr) return false;
        m_window->removeEventFilter(this);  // the move below reports back
        wnd->MoveWindow(AfxFitOnScreen(m_rect, borders), FALSE);
        return true;
    }

protected:
    // Always returns false, so the window still receives its own move and resize events. Once Fit
    // succeeds, the helper detaches and deletes itself later, because it is inside its own event
    // dispatch.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize) && Fit()) {
            m_window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
    CRect m_rect;
};

}  // namespace

// Nothing happens for a child or a widgetless window. When the borders are already known the
// helper is discarded at once; otherwise it stays installed as an event filter.
void AfxFitFrameOnScreen(CWnd& wnd, const CRect& rect) {
    QWidget* window = wnd.GetWidget();
    if (window == nullptr || !window->isWindow()) return;
    auto* fit = new FrameFit(window, rect);
    if (fit->Fit())
        delete fit;
    else
        window->installEventFilter(fit);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    if (!m_widget) return;
    // Centers on the given owner, else the parent, else the primary screen's available area. The
    // widget's own geometry is moved, and for a child the target is converted into its parent
    // widget's coordinates.
    CWnd* owner = alternateOwner != nullptr ? alternateOwner : m_pParent;
    QRect area;
    if (owner != nullptr && owner->m_widget)
        area = QRect(owner->m_widget->mapToGlobal(QPoint(0, 0)), owner->m_widget->size());
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    QRect r = m_widget->geometry();
    r.moveCenter(area.center());
    if (m_widget->isWindow())
        m_widget->move(r.topLeft());
    else
        m_widget->move(m_widget->parentWidget()->mapFromGlobal(r.topLeft()));
}

CWnd* CWnd::SetFocus() {
    // The earlier focus is returned. Without a widget, focus is left unchanged.
    CWnd* old = GetFocus();
    if (m_widget) m_widget->setFocus(Qt::OtherFocusReason);
    return old;
}

CWnd* CWnd::GetFocus() {
    // Walks up from the focused Qt widget to the nearest widget bound to a CWnd, so focus on an
    // inner part of a control reports the control itself.
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget())
        if (CWnd* wnd = FromWidget(w)) return wnd;
    return nullptr;
}

void CWnd::Invalidate(BOOL) {
    // Schedules a paint. The erase flag has no effect here, while UpdateWindow repaints at once.
    if (m_widget) m_widget->update();
}

void CWnd::UpdateWindow() {
    if (m_widget) m_widget->repaint();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Synchronous and for the GUI thread only; the thread check is a Q_ASSERT in debug builds.
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A window without a handle queues nothing and gets FALSE.
    if (m_hWnd == 0) return FALSE;
    AfxPostWindowMessage(m_hWnd, message, wParam, lParam);
    return TRUE;
}

void AfxPostWindowMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // No release function is attached, so a message that is dropped frees nothing.
    QCoreApplication::postEvent(dispatcher(),
                                new PostedMessageEvent(hWnd, message, wParam, lParam));
}

void AfxPostOwnedWindowMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM payload,
                               void (*release)(LPARAM)) {
    QCoreApplication::postEvent(dispatcher(),
                                new PostedMessageEvent(hWnd, message, wParam, payload, release));
}

namespace {
std::atomic<int> g_beeps{0};
}

int AfxBeepCount() { return g_beeps.load(); }

BOOL MessageBeep(UINT /*type*/) {
    // Counted before the sound, so tests see every beep.
    ++g_beeps;
    QApplication::beep();
    return TRUE;
}

// A CUserException thrown during the exchange stops it at that control and gives FALSE; any other
// exception passes to the caller.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) return OnCommand(wParam, lParam);
    // The handler may destroy and delete this window: nothing here touches it afterwards.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message);
    if (e == nullptr) return 0;
    AFX_CALL call;
    call.wParam = wParam;
    call.lParam = lParam;
    return e->pfn(this, call);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // LOWORD is the control or command id and HIWORD the notification code, packed as NotifyParent
    // packs them. The sender's handle in lParam is not passed on.
    return OnCmdMsg(LOWORD(wParam), static_cast<int>(HIWORD(wParam)), nullptr, nullptr);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

LRESULT CWnd::Default() { return 0; }

void CWnd::OnClose() { DestroyWindow(); }

// A window that is already destroyed gives FALSE. WM_DESTROY is sent while the handle and widget
// still exist. Children are destroyed from a copy, because each removes itself from m_children.
// The widget is deleted later because this may run inside one of its own events. PostNcDestroy
// comes last because it may delete this object.
BOOL CWnd::DestroyWindow() {
    if (m_hWnd == 0 && !m_widget) return FALSE;
    SendMessage(WM_DESTROY);
    const std::vector<CWnd*> children = m_children;
    for (CWnd* child : children) child->DestroyWindow();
    m_ownedChildren.clear();
    ReleaseHandle();
    DetachFromParent();
    if (QWidget* w = m_widget.data()) {
        w->hide();
        w->setProperty(kWndProperty, QVariant());
        w->deleteLater();
        m_widget.clear();
    }
    PostNcDestroy();
    return TRUE;
}

// Does nothing without a parent or when the parent has lost its handle. For id 1001 and code 1,
// wParam is 1001 | 1<<16 = 66537. The lambda uses only locals, not this, since the parent's
// handler may destroy the control.
void CWnd::NotifyParent(int code) {
    CWnd* parent = m_pParent;
    if (parent == nullptr || parent->m_hWnd == 0) return;
    const HWND self = m_hWnd;
    const WPARAM w = MAKEWPARAM(static_cast<WORD>(m_nID), static_cast<WORD>(code));
    AfxDispatch([&] { parent->SendMessage(WM_COMMAND, w, static_cast<LPARAM>(self)); });
}

// "&&Save" becomes "&Save" and "Sa&ve" becomes "Save". A trailing lone '&' is dropped, and null
// gives an empty string.
CString AfxStripPrefix(const char* text) {
    CString out;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (*p == '&' && *++p == '\0') break;
        out += *p;
    }
    return out;
}
