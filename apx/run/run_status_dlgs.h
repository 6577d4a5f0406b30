#pragma once
// The windows that show a run while it is under way. CRStsDlg serves a run on this machine:
// the scenarios waiting and done, the scenario and case running, and once a second the
// phase and percentage the noise engine writes into its progress file. CRunMultiStsDlg
// serves a distributed run: a row per run server with its cells, the totals and a progress
// bar. Both read the main frame's run state and live on the GUI thread.
#include <cstdint>
#include <string>

#include "apx/app/run_control.h"
#include "platform/qt/dialog.h"

namespace apx::run {

inline constexpr int kProgressBarId = 929;
// Sent to the local status window, it aborts the run as the Abort command does.
inline constexpr UINT kAbortRunMessage = 1128;

class RunManager;

// The progress file the noise engine writes for the case: update_status.txt, or
// update_status_00.txt (part 0) when the case is computed in parts.
std::string ProgressFileName(const std::string& scenario, const std::string& caseId, bool parts);

}  // namespace apx::run

// Dialog classes live outside namespaces, as the framework finds them by name.
class CRStsDlg : public CDialog, public RunStatusWindow {
    DECLARE_DYNAMIC(CRStsDlg)
public:
    explicit CRStsDlg(CWnd* parent);
    ~CRStsDlg() override;
    // The one status window while it lives.
    static CRStsDlg* Current();

    BOOL OnInitDialog() override;
    BOOL CreateStatusWindow() override;
    BOOL HasStatusWindow() const override { return GetSafeHwnd() != 0; }
    void ShowStatusWindow() override;
    void StartStatusTimer() override;
    // 1 when done, 0 when a list is missing; TRUE destroys the window.
    int RefreshRunLists(BOOL close) override;
    // The run has ended: the lists as it left them, how it ended, and Close for Abort.
    void ShowRunEnd(const CString& outcome) override;
    BOOL HasRunEnded() const { return m_ended; }
    // Kills the timer and deletes the running case's progress file.
    void DeleteProgressFile();
    // Ends the run: every engine process, the abort flag, the wait with OK.
    void OnAbort();
    // Handles the messages waiting for the window; nonzero once the run was aborted.
    int PumpMessages();
    // The close box and Escape close the window as WM_CLOSE does.
    void OnCancel() override { OnClose(); }

protected:
    void OnTimer(UINT id);
    // Closed once all parts of a case have ended (or by the user): the wait ends with Cancel.
    void OnClose();
    LRESULT OnAbortMessage(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void ShowProgress();
    apx::run::RunManager* m_runManager;
    UINT_PTR m_timer = 0;
    CString m_scenario;
    CString m_case;
    std::int32_t m_changes = 0;
    BOOL m_ended = FALSE;
};

class CRunMultiStsDlg : public CDialog {
    DECLARE_DYNAMIC(CRunMultiStsDlg)
public:
    explicit CRunMultiStsDlg(CWnd* mainFrame);
    BOOL OnInitDialog() override;
    // The servers' rows, the cell totals and the scenarios; 1.
    int RefreshServerList();
    // Tells every connected server "ClientAbort", aborts the wait and closes.
    void OnAbort();

protected:
    DECLARE_MESSAGE_MAP()
};
