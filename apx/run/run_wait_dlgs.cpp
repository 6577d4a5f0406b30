/*
 * Implements the run's wait windows. CMessageDlg puts its stored text into the message item before
 * the base initialisation runs. CModalMessageDlg polls its `finished` test on a 300 ms timer,
 * started only when a test was set, and ends with Cancel once the test passes; its Abort sets the
 * main frame's abort flag, terminates the console processes and ends with OK.
 * CHiddenModalMessageDlg's Abort only sets the flag and ends with OK. The accessor functions
 * create one instance of each modal window on first use.
 */
#include "apx/res/ids.h"
#include "apx/run/run_wait_dlgs.h"

#include "apx/app/frame/main_frame.h"
#include "apx/run/console_launch.h"
#include "platform/qt/winapp.h"

namespace {
constexpr UINT kWatchTimer = 1;

void SetAbortFlag() {
    // Without a CMainFrame as the main window the flag is not set.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->RunState().aborted = TRUE;
}
}  // namespace


IMPLEMENT_DYNAMIC(CMessageDlg, CDialog)

CMessageDlg::CMessageDlg(const char* text, unsigned templateId, CWnd* parent)
    : CDialog(templateId, parent), m_text(text != nullptr ? text : "") {}

BOOL CMessageDlg::OnInitDialog() {
    if (CWnd* item = GetDlgItem(IDC_RUN_MESSAGE_TEXT)) item->SetWindowText(m_text.c_str());
    return CDialog::OnInitDialog();
}

IMPLEMENT_DYNAMIC(CModalMessageDlg, CDialog)

BEGIN_MESSAGE_MAP(CModalMessageDlg, CDialog)
ON_BN_CLICKED(IDC_RUN_ABORT, OnAbort)
ON_WM_TIMER()
END_MESSAGE_MAP()

CModalMessageDlg::CModalMessageDlg() : CDialog(IDD_RUN_ABORT, nullptr) {}

BOOL CModalMessageDlg::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    if (m_finished) SetTimer(kWatchTimer, 300);
    return result;
}

void CModalMessageDlg::OnTimer(UINT id) {
    if (id != kWatchTimer || !m_finished || !m_finished()) return;
    KillTimer(kWatchTimer);
    EndDialog(IDCANCEL);
}

void CModalMessageDlg::OnAbort() {
    SetAbortFlag();
    apx::run::ConsoleProcessList::Instance().TerminateAll();
    // The timer is killed before the dialog ends so no poll can end it a second time with Cancel.
    KillTimer(kWatchTimer);
    EndDialog(IDOK);
}

IMPLEMENT_DYNAMIC(CHiddenModalMessageDlg, CDialog)

BEGIN_MESSAGE_MAP(CHiddenModalMessageDlg, CDialog)
ON_BN_CLICKED(IDC_RUN_ABORT, OnAbort)
END_MESSAGE_MAP()

CHiddenModalMessageDlg::CHiddenModalMessageDlg() : CDialog(IDD_RUN_HIDDEN_WAIT, nullptr) {}

void CHiddenModalMessageDlg::OnAbort() {
    SetAbortFlag();
    EndDialog(IDOK);
}

namespace apx::run {

CModalMessageDlg& ModalMessageDlg() {
    // Kept for the life of the process, past the windowing's end.
    static auto* dialog = new CModalMessageDlg;
    return *dialog;
}

CHiddenModalMessageDlg& HiddenModalMessageDlg() {
    static auto* dialog = new CHiddenModalMessageDlg;
    return *dialog;
}

}  // namespace apx::run
