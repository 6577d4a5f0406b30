#pragma once
// What the framework uses of run control: the run manager, which the application creates at
// start-up and hands the main frame's run messages, and the status dialog of a local run,
// which the main frame shows and closes. Until run control is built these are stand-ins
// that run nothing and record each call, in order, as "Operation arg arg".
#include <string>
#include <vector>

#include "platform/base/afxtypes.h"
#include "platform/base/cstring.h"

class CWnd;

class RunManager {
public:
    RunManager() = default;
    virtual ~RunManager() = default;
    RunManager(const RunManager&) = delete;
    RunManager& operator=(const RunManager&) = delete;

    void DoRunStart();
    // A run is in progress while a selected scenario is neither done nor failed: never here.
    BOOL IsRunning() const { return FALSE; }
    void MergePartResults(const CString& scenario, const CString& caseName);
    void OnJobEnded(int scenarioPosition, BYTE status, int code);
    int OnRunNotify(int first, int second);
    void SaveScenarioRunTimes(const CString& scenario);
    int SetJobStatus(int jobIndex, int status);

    const std::vector<std::string>& Calls() const { return m_calls; }

private:
    void Record(const std::string& call) { m_calls.push_back(call); }
    std::vector<std::string> m_calls;
};

// The modeless run status dialog of a local run. Its window lives from Create until
// RefreshRunLists(TRUE).
class CRStsDlg {
public:
    explicit CRStsDlg(CWnd* owner) : m_pOwner(owner) {}
    BOOL Create();
    BOOL HasWindow() const { return m_window; }
    void ShowWindow(int cmdShow);
    void SetFocus();
    void StartStatusTimer();
    // TRUE destroys the window; FALSE refills the lists of waiting and completed scenarios.
    void RefreshRunLists(BOOL close);
    CWnd* GetOwner() const { return m_pOwner; }

    const std::vector<std::string>& Calls() const { return m_calls; }

private:
    CWnd* m_pOwner;
    bool m_window = false;
    std::vector<std::string> m_calls;
};
