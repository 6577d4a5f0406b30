#pragma once
// What the framework uses of run control: the run manager, which the application creates at
// start-up and hands the main frame's run messages, and the status dialog of a local run,
// which the main frame shows and closes. RunControl runs nothing and records each call, in
// order, as "Operation arg arg"; run control's RunManager, registered by the program,
// does the work. The status dialog is still such a stand-in.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/afxtypes.h"
#include "platform/base/cstring.h"

class CWnd;

class RunControl {
public:
    RunControl() = default;
    virtual ~RunControl() = default;
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    // The maker of the application's run manager; RunControl itself when none is set.
    using Factory = std::function<std::unique_ptr<RunControl>()>;
    static void SetFactory(Factory factory);
    static std::unique_ptr<RunControl> Make();

    virtual void DoRunStart();
    // Run > Run Start once the run servers are connected: the choice of scenarios, then
    // the run.
    virtual void RunStartCommand();
    // A run is in progress while a selected scenario is neither done nor failed.
    virtual BOOL IsRunning() const { return FALSE; }
    virtual int MergePartResults(const CString& scenario, const CString& caseName);
    virtual void OnJobEnded(int scenarioPosition, BYTE status, int code);
    virtual int OnRunNotify(int first, int second);
    virtual void SaveScenarioRunTimes(const CString& scenario);
    virtual int SetJobStatus(int jobIndex, int status);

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
