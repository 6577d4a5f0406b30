#pragma once
// The windows of a run's long steps: CMessageDlg shows one line while the step runs
// (modeless); CModalMessageDlg is the small Abort window inside which the program waits for
// a local noise computation; CHiddenModalMessageDlg is the invisible one of a distributed
// wait. A modal wait ends with OK when the user aborted and with Cancel when the work ended.
#include <functional>
#include <string>

#include "platform/qt/dialog.h"

// Dialog classes live outside namespaces, as the framework finds them by name.
class CMessageDlg : public CDialog {
    DECLARE_DYNAMIC(CMessageDlg)
public:
    CMessageDlg(const char* text, unsigned templateId, CWnd* parent);
    BOOL OnInitDialog() override;
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

class CModalMessageDlg : public CDialog {
    DECLARE_DYNAMIC(CModalMessageDlg)
public:
    CModalMessageDlg();
    // The wait ends with Cancel once `finished` answers true (asked every 300 ms).
    void WatchFor(std::function<bool()> finished) { m_finished = std::move(finished); }
    BOOL OnInitDialog() override;
    // Sets the run's abort flag, ends every engine process and ends the wait with OK.
    void OnAbort();

protected:
    void OnTimer(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    std::function<bool()> m_finished;
};

class CHiddenModalMessageDlg : public CDialog {
    DECLARE_DYNAMIC(CHiddenModalMessageDlg)
public:
    CHiddenModalMessageDlg();
    void OnAbort();

protected:
    DECLARE_MESSAGE_MAP()
};

namespace apx::run {

// The program's one wait window of each kind.
CModalMessageDlg& ModalMessageDlg();
CHiddenModalMessageDlg& HiddenModalMessageDlg();

}  // namespace apx::run
