#pragma once
// CDialog: a template shown as a modal or modeless dialog.
// - DoModal runs its own loop and returns what EndDialog got; EndDialog inside
//   OnInitDialog ends at once; a 0x0 template runs without showing a window.
// - While a modal loop runs, input to the owner's window is dropped (without greying) and
//   the window system's close of it waits; so it is for the windows it owns that are no
//   dialogs (a bar floated off it). Dialogs, modeless ones included, stay usable.
// - Escape and the close box call OnCancel, even without a Cancel button.
// - Tests install a modal hook that drives the dialog once it is initialised.
#include <functional>

#include "platform/qt/wnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT idTemplate = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual intptr_t DoModal();
    // Modeless: creates and initialises the window; ShowWindow shows it.
    virtual BOOL Create(UINT idTemplate, CWnd* parent = nullptr);
    // The default initialisation shows the members (UpdateData(FALSE)); the default OK
    // reads them back and ends only when they were accepted.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // Ends a modal loop with `result`; a modeless dialog is only hidden.
    void EndDialog(int result);
    // TRUE while a modal loop runs and EndDialog has not been called.
    BOOL IsModalRunning() const { return m_inModal && !m_ended; }
    UINT GetTemplateId() const { return m_idTemplate; }

    // Runs after OnInitDialog of every modal dialog, the window shown; a hook that does
    // not end the dialog leaves it to its loop.
    using ModalHook = std::function<void(CDialog&)>;
    static void SetModalHook(ModalHook hook);
    // Whether `window` waits behind a running modal loop, as its owner or a window of the
    // owner's that is no dialog.
    static bool WaitsBehindModal(const CWnd& window);

protected:
    // Builds the dialog's window owned by `owner` (the main frame when null): the
    // template's by default; common dialogs build their own.
    virtual BOOL CreateDialogWindow(CWnd* owner);
    // Binds a top-level dialog widget to this object, kept above the owner's window.
    void AttachDialogWidget(QWidget* widget, CWnd* owner);
    // The window a dialog with this parent belongs to.
    static QWidget* OwnerWindow(CWnd* owner);

    UINT m_idTemplate;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    int m_result = IDCANCEL;
    bool m_inModal = false;
    bool m_ended = false;
    class ModalLoop* m_loop = nullptr;
};
