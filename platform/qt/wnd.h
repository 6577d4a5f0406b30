#pragma once
// CWnd: a window object that owns its Qt widget, as the framework's window object owns
// its window handle. Handles are integers in a registry, so a message for a destroyed
// window is dropped rather than delivered through a dangling pointer.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/qt/cmdtarget.h"

class QWidget;
class QObject;
class CDataExchange;

// A timer's callback: the window's handle, WM_TIMER, the timer id, a time in milliseconds.
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = 0;
    // The handle, 0 while the window has none (callers test a pointer before using it).
    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromWidget(const QWidget* widget);

    // Takes over control `id` of `parent`, made from its template, as this object, which is
    // of the control's class or derived from it: the control's messages and owner-draw
    // requests reach this object from then on, and the template's object goes. FALSE when
    // there is no such control or this object already has a window.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    // Framework use: binds a widget to this object and gives it a handle. The parent
    // lists the child in z-order; `owned` makes the parent delete the child object.
    void AttachWidget(QWidget* widget, CWnd* parent, int id, bool ownedByParent);
    QWidget* GetWidget() const { return m_widget.data(); }
    // Where child controls live: the widget itself, or a form's inner page.
    virtual QWidget* GetClientWidget() const { return GetWidget(); }

    int GetDlgCtrlID() const { return m_nID; }
    CWnd* GetParent() const { return m_pParent; }
    CWnd* GetDlgItem(int id) const;
    // Control `id` as its framework class T (CEdit, CListBox, ...). A missing control or
    // one of another class is a fault of the program: std::logic_error names the id and
    // both classes, and the dispatch boundary reports it.
    template <class T>
    T& GetDlgItemAs(int id) const;
    // Children in z-order (template order); the framework's first-child/next-sibling walk.
    const std::vector<CWnd*>& GetChildren() const { return m_children; }

    virtual void SetWindowText(const char* text);
    virtual void GetWindowText(CString& text) const;
    int GetWindowText(char* buffer, int maxCount) const;
    int GetWindowTextLength() const;

    void SetDlgItemText(int id, const char* text);
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks `check` and clears the other buttons first..last; no notification.
    void CheckRadioButton(int first, int last, int check);
    int GetCheckedRadioButton(int first, int last) const;

    BOOL EnableWindow(BOOL enable = TRUE);  // returns whether it was disabled before
    BOOL IsWindowEnabled() const;           // its own flag, not the parent's
    BOOL ShowWindow(int cmdShow);           // returns whether it was visible before
    BOOL IsWindowVisible() const;           // its own flag
    BOOL IsIconic() const;
    BOOL IsZoomed() const;

    // Rectangles: a child's in its parent's client coordinates through ScreenToClient of
    // the parent, as the framework's code does it. A top-level window's rectangle is its
    // frame's corner on the screen with the window's own size, the rectangle MoveWindow
    // takes: a window read and put back stays where it is, frame and all.
    void GetWindowRect(CRect* rect) const;
    void GetClientRect(CRect* rect) const;
    void ScreenToClient(CRect* rect) const;
    void ClientToScreen(CRect* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const CRect& rect, BOOL repaint = TRUE);
    void CenterWindow(CWnd* alternateOwner = nullptr);

    CWnd* SetFocus();
    static CWnd* GetFocus();
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();

    // Every `elapse` ms (at least 10) the window gets WM_TIMER with `id`, or `callback` is
    // called instead; timers tick inside modal loops too and end with the window. The same
    // id again restarts the timer. Returns id, or 0 for a window without a handle.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC callback = nullptr);
    BOOL KillTimer(UINT_PTR id);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Thread-safe; one order across all windows; dropped when the window is gone.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Dialog data exchange (ddx.h): FALSE when a value read from the controls was refused.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange*) {}

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    // Sends WM_DESTROY, releases the handle and the widget, then PostNcDestroy (which
    // self-deleting classes override to delete the object).
    virtual BOOL DestroyWindow();

    // Framework use: tells the parent about a user action on this control.
    void NotifyParent(int code);

protected:
    virtual void PostNcDestroy() {}
    // What a control class keeps beside its widget, taken from the object it replaces.
    virtual void TakeControlState(CWnd& /*from*/) {}
    void OnClose();
    void OnDestroy() {}
    LRESULT Default();

    QPointer<QWidget> m_widget;
    CWnd* m_pParent = nullptr;
    int m_nID = 0;
    bool m_fixedSize = false;  // the user cannot resize; code still can
    std::vector<CWnd*> m_children;
    std::vector<std::unique_ptr<CWnd>> m_ownedChildren;

    DECLARE_MESSAGE_MAP()

private:
    void DetachFromParent();
    void ReleaseHandle();
};

[[noreturn]] void AfxThrowWrongControl(const CWnd& parent, int id, const CRuntimeClass* wanted,
                                       const CWnd* found);

template <class T>
T& CWnd::GetDlgItemAs(int id) const {
    CWnd* item = GetDlgItem(id);
    if (item == nullptr || !item->IsKindOf(T::GetThisClass()))
        AfxThrowWrongControl(*this, id, T::GetThisClass(), item);
    return *static_cast<T*>(item);
}

// A window's rectangle (its frame's place, its size) brought inside the available area of
// the screen that shows its middle, or else of the main screen: made no larger than the
// area, then moved onto it. `frameExtra`: what the frame adds to the window's size, when known.
CRect AfxFitOnScreen(const CRect& rect, const QSize& frameExtra = QSize(0, 0));

// Puts a shown window at AfxFitOnScreen's place for `rect` with its frame's borders. Under an
// X11 window manager the borders are known only once the manager has framed the window, a
// while after it is shown: the window then waits for them and is fitted when they come.
void AfxFitFrameOnScreen(CWnd& wnd, const CRect& rect);

// Every entry from Qt into the program's handlers passes here: an exception leaving a
// handler is reported through the application and the program goes on.
template <class F>
void AfxDispatch(F&& handler);
void AfxReportDispatchException();

template <class F>
void AfxDispatch(F&& handler) {
    try {
        handler();
    } catch (...) {
        AfxReportDispatchException();
    }
}

// The handle of a window message being posted and the entry point of the posted queue.
// The warning sound of a refused input.
BOOL MessageBeep(UINT type);
// How many warning beeps sounded since the process started (tests read it).
int AfxBeepCount();
void AfxPostWindowMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Posts a message whose lParam is a heap payload: the window's handler takes it over when the
// message is delivered; when no window takes it, `release` frees it.
void AfxPostOwnedWindowMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM payload,
                               void (*release)(LPARAM));
template <class T>
void AfxPostWindowMessage(HWND hWnd, UINT message, WPARAM wParam, std::unique_ptr<T> payload) {
    AfxPostOwnedWindowMessage(hWnd, message, wParam, reinterpret_cast<LPARAM>(payload.release()),
                              [](LPARAM p) { delete reinterpret_cast<T*>(p); });
}

// Framework use: ends every timer of a window whose handle goes.
void AfxKillWindowTimers(HWND hWnd);
// Test use: the period in ms of a running timer (0: none), and one tick of it now, as
// its period would give it (FALSE when it does not run).
int AfxTimerPeriod(HWND hWnd, UINT_PTR id);
BOOL AfxFireTimer(HWND hWnd, UINT_PTR id);

// "&Name" as shown: single '&' removed, "&&" kept as one.
CString AfxStripPrefix(const char* text);
