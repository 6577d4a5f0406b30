#pragma once
// RunManager: the one object through which the windowed program runs the engines. Run
// Start hands it the scenarios the user chose; DoRunStart then carries the run to its end
// on the GUI thread: flight paths for every scenario, then scenario by scenario the noise
// computation of its cases, the finishing steps, the run date and duration and the run log.
// The run in progress lives in the main frame's RunState.
#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "apx/app/documents/static_doc.h"
#include "apx/app/run_control.h"
#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/sorted_key_array.h"
#include "apx/run/cell_receivers.h"
#include "apx/run/console_launch.h"
#include "apx/run/screening_points.h"
#include "engines/common/pth_records.h"
#include "platform/base/folder_handle.h"

class CListBox;
class CMainFrame;
class CScenarioDoc;
struct MainFrameRunState;

namespace apx::cases {
class CScenario;
}  // namespace apx::cases
namespace apx::core {
class CErrorLog;
}  // namespace apx::core

namespace apx::run {

class PartComputation;

// A chosen scenario the Run Start dialog could not read and left out of the run, and why
// ("its folder is a link").
struct LeftOutScenario {
    std::string id;  // trimmed
    std::string reason;
};

// The Run Start dialog as the run manager uses it.
class RunStartChoice {
public:
    virtual ~RunStartChoice() = default;
    virtual intptr_t DoModal() = 0;
    // The chosen scenario identifiers, in the dialog's order.
    virtual std::vector<CString> SelectedScenarios() const = 0;
    // The chosen scenarios left out of the run, in the dialog's order.
    virtual std::vector<LeftOutScenario> LeftOutScenarios() const { return {}; }
};

// An entry of the run state's CasesToRun: the scenario (its key) and the cases of it that
// changed since its last run.
class ScenarioCases : public core::SortedKeyItem {
public:
    explicit ScenarioCases(const char* scenario) : core::SortedKeyItem(scenario) {}
    core::SortedKeyArray cases{50, false, 'S'};  // in the scenario's case order
};

// Scenario choices the run acts on (positions in their code lists).
inline constexpr int kAmbientScreening = 1;  // run type
inline constexpr int kAudibility = 2;
inline constexpr int kRecursiveWithBoundary = 2;  // contour grid
inline constexpr int kFixedGrid = 3;
inline constexpr int kFixedWithBoundary = 4;
inline constexpr int kNoTerrain = 0;  // terrain
// A scenario's receiver switches (positions in its grid switches).
enum GridSwitch { kDoStandard = 0, kDoDetailed = 1, kDoPopulation = 3, kDoLocation = 4 };

// Scenario status bytes of a run.
inline constexpr BYTE kWaiting = 0;
inline constexpr BYTE kRunning = 1;
inline constexpr BYTE kDone = 2;
inline constexpr BYTE kFailed = 16;

class RunManager;

// The contour grid of a scenario: its row's values (angle in radians) and its corners, the
// first again last, in study coordinates and as latitude and longitude (degrees).
struct ContourGridArea {
    double x = 0, y = 0, angle = 0;
    double distanceI = 0, distanceJ = 0;
    int countI = 0, countJ = 0;
    std::array<PlanePoint, 5> corners{};
    std::array<std::array<double, 2>, 5> latLongs{};
};

// A job of a run as the run messages name it, holding a slot of its run manager while its
// handle is not -1. No part of the program adds one yet.
struct JobEntry {
    JobEntry(RunManager* owner, const char* text) : text(text), owner(owner) {}
    ~JobEntry();
    JobEntry(const JobEntry&) = delete;
    JobEntry& operator=(const JobEntry&) = delete;

    CString text;
    std::int32_t handle = -1;
    std::int16_t slot = 0;
    RunManager* owner;
    std::int32_t lastStatus = 0;
};
using JobArray = std::vector<std::unique_ptr<JobEntry>>;

class RunManager : public RunControl {
public:
    RunManager();
    ~RunManager() override;

    // Registers RunManager as the application's run manager, and run control's classes.
    static void Register();
    // The clock of the run start and end times (seconds); null restores the system's.
    // The check, after flight computed a scenario's flight paths, that every case of it has
    // operations (each case's tables read through its own folder in the study, the scenario's
    // sums written into the scenario folder, all as the run opened them); set by the
    // operations family.
    using ScenarioOpsCheck = bool (*)(const CString& scenario,
                                      const std::vector<std::string>& cases,
                                      const platform::FolderHandle& scenarioFolder,
                                      const std::vector<platform::FolderHandle>& caseFolders);
    static void SetScenarioOpsCheck(ScenarioOpsCheck check);
    using Clock = std::int64_t (*)();
    static void SetClock(Clock clock);

    // Shows the dialog; the number of scenarios chosen (0 after Cancel or when none is usable).
    int SelectScenariosToRun(RunStartChoice& dialog);
    // Run > Run Start: the Run Start dialog on the Scenarios document, then the run.
    void RunStartCommand() override;
    void DoRunStart() override;
    // Whether the last Run Start computed every scenario chosen in its dialog; false when the
    // dialog left one out, the run stopped before the noise computations, a scenario failed or
    // the run was aborted.
    bool LastRunComputedEveryScenario() const { return m_lastRunComplete; }
    BOOL IsRunning() const override;
    int FindScenarioByStatus(unsigned kind, int start) const;
    static bool IsOdd(int n) { return n % 2 != 0; }

    // The status dialog's lists: the waiting (or done) scenarios' identifiers, in selection
    // order. A scenario without an identifier raises software error 5.
    void FillScenarioList(CListBox& list, BOOL waiting) const;
    // The next running scenario at or after start with its identifier; -1 when none, with
    // id emptied and both numbers 0.
    int GetRunningScenario(CString& id, std::int16_t& first, std::int16_t& second, int start) const;

    // The run's error log, made on first use; null when it could not be made.
    core::CErrorLog* EnsureErrorLog();
    core::CErrorLog* ErrorLog() const { return m_errorLog.get(); }
    // Job entries: null without a job array.
    JobArray* Jobs() const { return m_jobs.get(); }
    JobArray& MakeJobArray();
    int RemoveJobEntry(int index);
    int JobCount() const { return m_jobs ? static_cast<int>(m_jobs->size()) : 0; }
    // Gives back the entry's slot: software error 7 when the slot is not one of this manager's.
    void ReleaseJobSlot(JobEntry& entry) const;
    // The boundary vertices and screening points of the run.
    core::SortedKeyArray& PointList() { return m_points; }

    // Job status and run messages (the main frame passes them on).
    int SetJobStatus(int jobIndex, int status) override;
    void OnJobEnded(int scenarioPosition, BYTE status, int code) override;
    int OnRunNotify(int, int) override { return 0; }
    // The status window of a run on this machine (dialog 102).
    std::unique_ptr<RunStatusWindow> MakeRunStatusWindow(CWnd* owner) override;
    // The one-line wait window (dialog 179).
    std::unique_ptr<CDialog> ShowMessageWindow(const char* text, CWnd* owner) override;

    // Run date and duration of a scenario row.
    static void FormatRunDate(std::int64_t end, CString& out);
    static void GetRunDuration(std::int64_t start, std::int64_t end, CString& out);
    static void FormatRunDuration(long long seconds, CString& out);
    static void SaveRunDateAndDuration(const CString& scenario, const CString& date,
                                       const CString& duration);

    // One case of the first waiting scenario: 1 computed, 0 failed or aborted.
    int RunLocalCompute(const CString& caseId);
    // The cells of the case whose flight-path file is given; the counts of each kind go to
    // the run state (distributed_case.cpp). The receivers are read through the folders the
    // run checked and kept for the merge of the case's parts; -1 after a message naming the
    // case, the table and why when a table cannot be read (a link in its place, say).
    int CountDistributedCells(const std::string& flightPath);
    // Shares the folders of the scenario's terrain, boundary and ambient files that the flags
    // ask for and lists their files for the servers in allTerrainFiles.txt; FALSE after a
    // message (share_folders.cpp).
    BOOL ShareRunInputFolders(const CString& scenario, BOOL terrain, BOOL boundary, BOOL ambient);
    // The scenario at position is computed on the run servers.
    bool RunsDistributed(int position) const;
    // The run's texts to every run server with a connection.
    static void SendToEveryServer(const CString& text);
    // The case's flight-path file in the scenario at position: 1, or 0 without a scenario.
    int GetCaseFlightPath(int position, const CString& caseId, std::string& out) const;
    // The scenario's folder as the run opened and checked it around its flight paths (opened
    // now, without following a link, outside a run).
    platform::FolderHandle CheckedScenarioFolder(const CString& scenario) const;
    // Merges the parts of a split computation into the case's result tables: 1, or 0 after a
    // reported failure.
    int MergePartResults(const CString& scenario, const CString& caseId) override;
    // The run date and duration of a scenario whose last distributed case has merged.
    void SaveScenarioRunTimes(const CString& scenario) override;

    // The base copies of the results of the scenario's cases computed in this run; 1, or 0
    // when a folder was found moved or replaced.
    int SaveScenarioBaseCopies(const CString& scenario);
    // Removes a failed scenario's results: every file named like them.
    void DeleteScenarioResultFiles(const CString& scenario);
    // Removes the results runs of the scenario made under their own names; the analyst's files
    // named like them stay.
    void DeleteRunResultFiles(const CString& scenario);

    // Finishing of a computed scenario: 0, -3 when a part grid could not be merged, or
    // kFolderSwapped when its folder could not be written (a message said why).
    static constexpr int kFolderSwapped = -4;
    int FinishScenarioRun(const CString& scenario);
    int MergePartGrids(int parts, const CString& scenario, const CString& caseId);
    // The fixed contour grid the run servers' parts of the case are held to, as the case's
    // flight-path file gave it when the case was sent; nothing without one.
    void KeepFixedGrid(std::optional<engines::PthGrid> grid) { m_fixedGrid = std::move(grid); }
    // The most detailed rows one receiver of the case can have, and the metrics and
    // operations they may name, as its flight-path file gave them when the case was sent;
    // -1 and nothing when not known.
    void KeepDetailedRows(long long rowsPerReceiver, std::optional<DetailedRowNames> names) {
        m_detailedRowsPerReceiver = rowsPerReceiver;
        m_detailedNames = std::move(names);
    }
    // The same, read from the case's flight-path file.
    void KeepDetailedRowNames(const std::string& flightPath);
    // Rewrites the scenario's scen_log.dbf: 1 written (or no scenario table), 0 failed.
    int WriteScenarioLog(const CString& scenario);

    // Screening points of an ambient screening scenario (screening_run.cpp): 1 prepared,
    // 0 after a message. The point list keeps the boundary while the run lasts.
    BOOL PrepareScreeningPoints(const CString& scenario);
    // Appends the first layer of the boundary file to the point list: 1, or 0 after a
    // message with the list emptied.
    BOOL ReadBoundaryFile(const CString& path);
    int GetBoundaryExtent(std::array<PlanePoint, 4>& corners) const;
    // Writes scr_pts.dbf and adds the scenario's screening grid row (mode 1: 0.5 nmi).
    BOOL GenerateScreeningPoints(const std::array<PlanePoint, 4>& corners, const CString& scenario,
                                 int mode);
    int IsPointInBoundary(float x, float y) const;
    // Adds the scenario's screening grid row "Screen": false when it could not be stored.
    static bool AddScreeningGrid(const CString& scenario);
    // Takes the screening grid row out again when the scenario is an ambient screening one.
    static void RemoveScreeningGrid(const CString& scenario);

    // Whether the terrain files cover what the scenario computes, through the terrain-check
    // library (terrain_check.cpp): TRUE passed or nothing to check, FALSE after the messages.
    BOOL CheckScenarioTerrain(const CString& scenario);

    // Checks of the selected scenarios before any engine starts (grid_checks.cpp): 0 passed,
    // -1 after the message of the first scenario that failed.
    int CheckGridSelection(const core::SortedKeyArray* selected) const;
    int CheckAmbientCoverage(const core::SortedKeyArray* selected) const;
    // Receivers of the scenario's grid table in study coordinates, appended to `out`.
    static void CollectLocationPoints(core::SortedKeyArray* out, const CString& studyFolder,
                                      const CString& scenario);
    static void CollectPopulationPoints(core::SortedKeyArray* out, const CString& studyFolder,
                                        const CString& scenario);
    static void CollectStandardGridPoints(core::SortedKeyArray* out, const CString& studyFolder,
                                          const CString& scenario);
    static void CollectDetailedGridPoints(core::SortedKeyArray* out, const CString& studyFolder,
                                          const CString& scenario);
    // The scenario's contour grid: false, with every output as it was, without a CONTOUR row.
    static bool GetContourGridArea(const CString& scenario, ContourGridArea& area);

private:
    // The flight-path step of every chosen scenario: false stops the run.
    bool ComputeFlightPaths(::CScenarioDoc& scenarios);
    // The spectral classes of the noise identifiers, against the operations flight has just
    // computed for the selected scenarios' cases; false after the first failure's message.
    bool PassesSpectralChecks(::CScenarioDoc& scenarios) const;
    // The screening points or the boundary check a scenario needs before its flight paths.
    bool PrepareBoundary(const cases::CScenario& scenario, const CString& id);
    // Noise, finishing and recording of each scenario; the failed one's position or -1.
    int ComputeScenarios(::CScenarioDoc& scenarios);
    bool ComputeScenario(::CScenarioDoc& scenarios, int position);
    // The parts a case of the scenario at position is computed in.
    int CasePartCount(int position) const;
    // Copies of the scenario's terrain for the later parts: false after a message.
    bool PrepareCaseTerrain(int position, int parts) const;
    // A distributed run's scenario that reads files outside the study: their folders shared
    // and the servers told to fetch them; false when they could not be shared.
    bool PrepareServerInputs(::CScenarioDoc& scenarios, const CString& id);
    // One case on the run servers: 1 computed and merged, 0 failed or aborted.
    int RunDistributedCase(int position, const CString& caseId, const std::string& flightPath);
    // The case's folder cannot be reached: the folder swapped for a link, or the scenario
    // named, in a message; 0.
    int CaseFolderRefused(int position, const CString& caseId) const;
    // The parts of a case computed here, waited for: true when every one succeeded.
    bool ComputeCaseParts(const std::string& flightPath, int parts,
                          std::vector<std::string>& offsets);
    // An aborted case's parts ended and their unfinished files removed; false.
    bool AbandonCaseParts(PartComputation& computation, const std::string& flightPath);
    // Marks the scenario failed with empty run date and duration; false.
    bool FailScenario(int position);
    // A scenario whose flight paths this run made but whose noise it did not compute (stopped
    // by another scenario, a check or an abort) is shown as not run, as a failed one: its run
    // date and duration emptied and its earlier results removed (those of the program's own
    // names), so that results, flight paths and run date never come from two runs.
    void ForgetScenariosNotComputed(int failed);
    // The scenarios ForgetScenariosNotComputed forgets, each once, in selection order.
    std::vector<CString> ScenariosToForget(int failed) const;
    // The scenarios (trimmed) not computed whose files named like results the run removed,
    // the failed one and the ones forgotten, once the removals are done: an analyst must not
    // take them as still there.
    std::vector<std::string> ScenariosLosingResults(int failed) const;
    // Writes the scenario's row and its scen_par.dbf, as the run has left them.
    static void SaveRunRecord(const CString& scenario);
    // The scenario's run date and duration, saved with its row; nothing for a scenario that is
    // no longer in its table, which the step that found it gone has named.
    static void RecordRun(const CString& scenario, const CString& date, const CString& duration);
    // The run's end, with its closing message in the status window.
    void EndRun(int failed);
    // How the run ended, as its status window says it: what stopped it (the scenario an abort
    // stopped named), then every other chosen scenario that was not computed, those the dialog
    // left out first with why, then those whose earlier results it removed.
    CString RunOutcome(int failed) const;
    bool EveryScenarioDone(int failed) const;
    void DeleteErrorLogAndJobs();
    std::vector<std::string> CasesToCompute(const CString& scenario,
                                            const std::vector<std::string>& cases) const;

    core::SortedKeyArray m_points{10, true, 'S'};
    std::unique_ptr<core::CErrorLog> m_errorLog;
    std::unique_ptr<JobArray> m_jobs;
    // The failed scenario's files stay: its part grids could not be joined.
    bool m_keepFailedResults = false;
    bool m_lastRunComplete = false;
    std::optional<engines::PthGrid> m_fixedGrid;
    long long m_detailedRowsPerReceiver = -1;
    std::optional<DetailedRowNames> m_detailedNames;
    // The receivers of the distributed case in hand, as its cells were counted from them.
    std::optional<CaseReceivers> m_caseReceivers;
    // The folders the run checked: each scenario's by its trimmed identifier, and the study's.
    std::map<std::string, platform::FolderHandle> m_checkedFolders;
    platform::FolderHandle m_studyFolder;
    // Per chosen scenario: flight was started for it in this run.
    std::vector<bool> m_flightRan;
    // Per chosen scenario (trimmed): its files named like results when the run started, by
    // their paths from its folder.
    std::map<std::string, std::vector<std::string>> m_filesAtStart;
    // The chosen scenarios the Run Start dialog left out.
    std::vector<LeftOutScenario> m_leftOut;
    // The system tables this run restored from the archive once at its start, which each
    // scenario's flight reads (RestoreSystemTables).
    EngineEnvironment m_systemTables;
    // What stopped the run before the noise of every scenario was computed, other than a
    // failed scenario or an abort; empty when nothing did.
    std::string m_stopReason;
};

// The trimmed identifier.
std::string Trimmed(const CString& id);

// The cells of each kind of receiver of a scenario, from the receivers of its grid table and
// the study's point tables.
struct CellCounts;
CellCounts CountCells(const cases::CScenario& scenario, const CaseReceivers& receivers);

// Shares a folder for the run servers under its folder name and lets its owner write to it;
// FALSE after a message.
BOOL ShareStudyDirectory(const CString& folder);
// The study folder's own name, the name of its share.
std::string StudyFolderName();
// This machine's address on its connection to the first run server; empty without one.
std::string RunServerAddress();

// The processors a split computation uses, at most 20; tests may set it (0 restores the
// machine's count).
int ProcessorCount();
void SetProcessorCount(int count);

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
// The study's Scenarios document, opened when needed; null without one.
::CScenarioDoc* ScenarioDocument();

// The main frame's run state (the program's main window).
MainFrameRunState* TheRunState();
// The identifier blank-padded to the key width of scenarios.
CString PaddedId(const CString& id);

// Saves the scenario's scenario-parameter table, when changed, into the scenario folder as
// its caller opened it, never by path: true, or false after a message.
bool SaveScenarioParams(const std::string& scenario, const platform::FolderHandle& folder);

}  // namespace apx::run

// The exported progress callback of a noise computation.
extern "C" int NoiseCalculationStatus(int value);
