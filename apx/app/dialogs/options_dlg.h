#pragma once
// The application's About box (template 101) and its Options dialog (template 164).
// - CAboutDlg: centred; a left click anywhere in it closes it like OK.
// - COptionsDlg: the record confirmations, autosave and its interval, the status and tool
//   bars with the tool bar's tips and fly-by texts, noise at the cursor and the warnings
//   option. The caller fills the members, runs it, and applies them after OK; OK keeps the
//   dialog open with a beep while autosave is on and the interval is not a number of 1 to 59.
#include "platform/qt/dialog.h"

class CAboutDlg : public CDialog {
    DECLARE_DYNAMIC(CAboutDlg)
public:
    explicit CAboutDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
};

struct AppOptions {
    BOOL confirmCommit = FALSE;
    BOOL confirmDelete = FALSE;
    BOOL autosave = TRUE;
    int interval = 10;  // minutes
    BOOL statusBar = TRUE;
    BOOL toolBar = TRUE;
    DWORD toolBarStyle = 0;  // bits 0x10 tool tips, 0x20 fly-by status texts
    BOOL noiseAtCursor = TRUE;
    BOOL disableWarnings = FALSE;
};

class COptionsDlg : public CDialog {
    DECLARE_DYNAMIC(COptionsDlg)
public:
    explicit COptionsDlg(const AppOptions& options, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    AppOptions m_options;

protected:
    void OnAutosaveClicked();
    void OnToolBarClicked();
    DECLARE_MESSAGE_MAP()

private:
    void ShowDependents(int checkId, std::initializer_list<int> ids);
};
