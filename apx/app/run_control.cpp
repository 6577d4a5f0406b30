/*
 * Gives RunControl and RecordedRunStatus bodies that do no run work: each call appends its name
 * and arguments to the object's own call list and returns a fixed result. Make returns what the
 * factory set by SetFactory builds, or a plain RunControl when none is set. The factory is one
 * function-local static shared by all callers.
 */
#include "apx/app/run_control.h"

#include <string>

#include "platform/qt/dialog.h"

namespace {
// Each value is preceded by a space, so Args({3, 1, 0}) gives " 3 1 0" and the record reads
// "OnJobEnded 3 1 0".
std::string Args(std::initializer_list<long long> values) {
    std::string out;
    for (long long v : values) {
        out += ' ';
        out += std::to_string(v);
    }
    return out;
}

RunControl::Factory& TheFactory() {
    static RunControl::Factory factory;
    return factory;
}
}  // namespace

void RunControl::SetFactory(Factory factory) { TheFactory() = std::move(factory); }

std::unique_ptr<RunControl> RunControl::Make() {
    // An empty std::function tests false, so SetFactory({}) brings back the plain RunControl.
    return TheFactory() ? TheFactory()() : std::make_unique<RunControl>();
}

void RunControl::DoRunStart() { Record("DoRunStart"); }
void RunControl::RunStartCommand() { Record("RunStartCommand"); }

int RunControl::MergePartResults(const CString& scenario, const CString& caseName) {
    Record("MergePartResults " + scenario.str() + " " + caseName.str());
    return 1;
}

void RunControl::OnJobEnded(int scenarioPosition, BYTE status, int code) {
    Record("OnJobEnded" + Args({scenarioPosition, status, code}));
}

int RunControl::OnRunNotify(int first, int second) {
    Record("OnRunNotify" + Args({first, second}));
    return 0;
}

void RunControl::SaveScenarioRunTimes(const CString& scenario) { Record("SaveScenarioRunTimes " + scenario.str()); }

int RunControl::SetJobStatus(int jobIndex, int status) {
    Record("SetJobStatus" + Args({jobIndex, status}));
    return 0;
}

std::unique_ptr<RunStatusWindow> RunControl::MakeRunStatusWindow(CWnd* owner) {
    return std::make_unique<RecordedRunStatus>(owner);
}

std::unique_ptr<CDialog> RunControl::ShowMessageWindow(const char* text, CWnd* /*owner*/) {
    // A null text is recorded as an empty one, and no window is returned.
    Record(std::string("ShowMessageWindow ") + (text != nullptr ? text : ""));
    return nullptr;
}

BOOL RecordedRunStatus::CreateStatusWindow() {
    m_calls.push_back("Create");
    m_window = true;
    return TRUE;
}

void RecordedRunStatus::ShowStatusWindow() {
    m_calls.push_back("ShowWindow 5");
    m_calls.push_back("SetFocus");
}

void RecordedRunStatus::StartStatusTimer() { m_calls.push_back("StartStatusTimer"); }

int RecordedRunStatus::RefreshRunLists(BOOL close) {
    // A BOOL is recorded as its number, e.g. "RefreshRunLists 1"; TRUE also clears m_window, so
    // HasStatusWindow answers false afterwards.
    m_calls.push_back("RefreshRunLists" + Args({close}));
    if (close) m_window = false;
    return 1;
}

void RecordedRunStatus::ShowRunEnd(const CString& outcome) { m_calls.push_back("ShowRunEnd " + outcome.str()); }
