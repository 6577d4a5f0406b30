#pragma once
// What the framework uses of run control: the run manager, which the application creates at
// start-up and hands the main frame's run messages, and the status window of a local run,
// which the run manager makes and the main frame shows and closes. RunControl runs nothing
// and records each call, in order, as "Operation arg arg", and so does its status window;
// run control's RunManager, registered by the program, does the work.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/afxtypes.h"
#include "platform/base/cstring.h"

class CWnd;
class CDialog;

// The status window of a local run as the main frame uses it. Its window lives from
// CreateStatusWindow until RefreshRunLists(TRUE).
class RunStatusWindow {
public:
    virtual ~RunStatusWindow() = default;
    virtual BOOL CreateStatusWindow() = 0;
    virtual BOOL HasStatusWindow() const = 0;
    // Shows the window and gives it the focus.
    virtual void ShowStatusWindow() = 0;
    virtual void StartStatusTimer() = 0;
    // TRUE destroys the window; FALSE refills the lists of waiting and completed scenarios.
    virtual int RefreshRunLists(BOOL close) = 0;
    // The run has ended as `outcome` says: the window shows it until the user closes it.
    virtual void ShowRunEnd(const CString& outcome) = 0;
};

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
    virtual std::unique_ptr<RunStatusWindow> MakeRunStatusWindow(CWnd* owner);
    // The modeless window that shows `text` while a long step runs, created and shown;
    // destroying it takes the window away. None without run control's window.
    virtual std::unique_ptr<CDialog> ShowMessageWindow(const char* text, CWnd* owner);

    const std::vector<std::string>& Calls() const { return m_calls; }

private:
    void Record(const std::string& call) { m_calls.push_back(call); }
    std::vector<std::string> m_calls;
};

// RunControl's status window: records its calls.
class RecordedRunStatus : public RunStatusWindow {
public:
    explicit RecordedRunStatus(CWnd* owner) : m_pOwner(owner) {}
    BOOL CreateStatusWindow() override;
    BOOL HasStatusWindow() const override { return m_window; }
    void ShowStatusWindow() override;
    void StartStatusTimer() override;
    int RefreshRunLists(BOOL close) override;
    void ShowRunEnd(const CString& outcome) override;
    CWnd* GetOwner() const { return m_pOwner; }

    const std::vector<std::string>& Calls() const { return m_calls; }

private:
    CWnd* m_pOwner;
    bool m_window = false;
    std::vector<std::string> m_calls;
};
