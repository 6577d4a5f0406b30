#pragma once
// RunManager: the one object through which the windowed program runs the engines. Run
// Start hands it the scenarios the user chose; DoRunStart then carries the run to its end
// on the GUI thread: flight paths for every scenario, then scenario by scenario the noise
// computation of its cases, the finishing steps, the run date and duration and the run log.
// The run in progress lives in the main frame's RunState.
#include <ctime>
#include <string>
#include <vector>

#include "apx/app/run_control.h"
#include "apx/app/documents/static_doc.h"
#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/sorted_key_array.h"

class CMainFrame;
class CScenarioDoc;
struct MainFrameRunState;

namespace apx::cases {
class CScenario;
}  // namespace apx::cases

namespace apx::run {

// The Run Start dialog as the run manager uses it.
class RunStartChoice {
public:
    virtual ~RunStartChoice() = default;
    virtual intptr_t DoModal() = 0;
    // The chosen scenario identifiers, in the dialog's order.
    virtual std::vector<CString> SelectedScenarios() const = 0;
};

// An entry of the run state's CasesToRun: the scenario (its key) and the cases of it that
// changed since its last run.
class ScenarioCases : public core::SortedKeyItem {
public:
    explicit ScenarioCases(const char* scenario) : core::SortedKeyItem(scenario) {}
    core::SortedKeyArray cases{10, true, 'S'};
};

// Scenario choices the run acts on (positions in their code lists).
inline constexpr int kAmbientScreening = 1;  // run type
inline constexpr int kRecursiveWithBoundary = 2;  // contour grid
inline constexpr int kFixedGrid = 3;
inline constexpr int kFixedWithBoundary = 4;
inline constexpr int kNoTerrain = 0;  // terrain

// Scenario status bytes of a run.
inline constexpr BYTE kWaiting = 0;
inline constexpr BYTE kRunning = 1;
inline constexpr BYTE kDone = 2;
inline constexpr BYTE kFailed = 16;

class RunManager : public RunControl {
public:
    RunManager() = default;
    ~RunManager() override;

    // Registers RunManager as the application's run manager, and run control's classes.
    static void Register();

    // Shows the dialog; the number of scenarios chosen (0 after Cancel or when none is usable).
    int SelectScenariosToRun(RunStartChoice& dialog);
    void DoRunStart() override;
    BOOL IsRunning() const override;
    int FindScenarioByStatus(unsigned kind, int start) const;
    static bool IsOdd(int n) { return n % 2 != 0; }

    // Job status and run messages (the main frame passes them on).
    int SetJobStatus(int jobIndex, int status) override;
    void OnJobEnded(int scenarioPosition, BYTE status, int code) override;
    int OnRunNotify(int, int) override { return 0; }

    // Run date and duration of a scenario row.
    static void FormatRunDate(std::int64_t end, CString& out);
    static void GetRunDuration(std::int64_t start, std::int64_t end, CString& out);
    static void FormatRunDuration(long long seconds, CString& out);
    static void SaveRunDateAndDuration(const CString& scenario, const CString& date, const CString& duration);

    // One case of the first waiting scenario: 1 computed, 0 failed or aborted.
    int RunLocalCompute(const CString& caseId);

    // Finishing of a computed scenario: 0, or -3 when a part grid could not be merged.
    int FinishScenarioRun(const CString& scenario);
    int MergePartGrids(int parts, const CString& scenario, const CString& caseId);
    // Rewrites the scenario's scen_log.dbf: 1 written (or no scenario table), 0 failed.
    int WriteScenarioLog(const CString& scenario);

private:
    // The flight-path step of every chosen scenario: false stops the run.
    bool ComputeFlightPaths(::CScenarioDoc& scenarios);
    // Noise, finishing and recording of each scenario; the failed one's position or -1.
    int ComputeScenarios(::CScenarioDoc& scenarios);
    bool ComputeScenario(::CScenarioDoc& scenarios, int position);
    // The scenario's terrain can be prepared: "No Terrain" only, until terrain comes.
    static bool CheckScenarioTerrain(const cases::CScenario& scenario);
    void EndRun(int failed);
    std::vector<std::string> CasesToCompute(const CString& scenario, const std::vector<std::string>& cases) const;
};

// The trimmed identifier.
std::string Trimmed(const CString& id);

// The stored record of a table by its identifier, found through its text record's index key.
template <class Text>
const core::CDbfObj* FindStoredRecord(const CStaticDoc& doc, const CString& id) {
    Text text(core::kRecordUserData, false);
    text.SetKey(Trimmed(id).c_str(), false);
    CString index;
    text.GetIndexKey(index);
    return doc.FindRecord(index);
}
const cases::CScenario* FindScenario(const ::CScenarioDoc& doc, const CString& id);

// The main frame's run state (the program's main window).
MainFrameRunState* TheRunState();
// The identifier blank-padded to the key width of scenarios.
CString PaddedId(const CString& id);

}  // namespace apx::run

// The exported progress callback of a noise computation.
extern "C" int NoiseCalculationStatus(int value);
