#include "apx/run/run_manager.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <thread>

#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/program_folders.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_form.h"
#include "apx/cases/scenario_param_form.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/error_report.h"
#include "apx/noise/spectral_checks.h"
#include "apx/res/ids.h"
#include "apx/run/cell_receivers.h"
#include "apx/run/console_launch.h"
#include "apx/run/distributed_run.h"
#include "apx/run/flight_path_parts.h"
#include "apx/run/part_compute.h"
#include "apx/run/result_merge.h"
#include "apx/run/run_input_checks.h"
#include "apx/run/run_status_dlgs.h"
#include "apx/run/run_wait_dlgs.h"
#include "apx/run/terrain_check.h"
#include "engines/common/replaced_file.h"
#include "engines/common/start_token.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"
#include "platform/qt/listbox.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;

namespace apx::run {

namespace {

constexpr int kScenarioKeyWidth = 40;

::CScenarioDoc* ScenarioDoc() {
    return dynamic_cast<::CScenarioDoc*>(cases::FindOrOpenStudyTable(cases::kScenarioTemplate));
}

}  // namespace

::CScenarioDoc* ScenarioDocument() { return ScenarioDoc(); }

const cases::CScenario* FindScenario(const ::CScenarioDoc& doc, const CString& id) {
    return dynamic_cast<const cases::CScenario*>(FindStoredRecord<cases::CTScenario>(doc, id));
}

namespace {

// The scenario's folder, those of `cases` in it and the cases' own folders are folders of the
// study, none of them a link (the analyst's folder kept elsewhere, or one a run server may
// have put in its place: the study is shared with the servers) and, with `present`, none of
// them moved away or removed: true, or false after a message naming the first that is not.
// Nothing is computed, merged or cleaned through one.
bool FoldersAreTheStudys(const CString& scenario, const std::vector<std::string>& cases,
                         bool present = false) {
    const fs::path study = cases::StudyFolder();
    const fs::path folder = study / Trimmed(scenario);
    std::vector<fs::path> folders{folder};
    for (const std::string& c : cases) folders.push_back(folder / Trimmed(c.c_str()));
    // flight writes each case's calculated operations into the case's own folder.
    for (const std::string& c : cases) folders.push_back(study / Trimmed(c.c_str()));
    for (const fs::path& f : folders) {
        const fs::path link = platform::linkOnTheWay(study, f);
        std::error_code ec;
        const bool gone = link.empty() && present && !fs::exists(fs::symlink_status(f, ec));
        if (link.empty() && !gone) continue;
        platform::showMessage(
            gone ? "'" + f.string() + "' is no longer in the study (moved away or removed): " +
                       "nothing of Scenario '" + Trimmed(scenario) + "' is computed."
                 : "'" + link.string() +
                       "' is a link, not a folder of the study: nothing of Scenario '" +
                       Trimmed(scenario) + "' is computed, merged or cleaned through it.",
            "ERROR", MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// The scenario's folder, its cases' folders in it and the cases' own folders in the study,
// opened once.
struct FlightFolders {
    platform::FolderHandle scenario;
    std::vector<platform::FolderHandle> cases;
    // Where flight writes each case's calculated operations, which the run then reads.
    std::vector<platform::FolderHandle> studyCases;
    // Whether each is still where its path leads; false after a message naming the first
    // that is not.
    bool StillAt(const std::string& what) const {
        if (!StillTheFolderWritten(scenario, what)) return false;
        const auto still = [&](const platform::FolderHandle& folder) {
            return StillTheFolderWritten(folder, what);
        };
        return std::ranges::all_of(cases, still) && std::ranges::all_of(studyCases, still);
    }
};

FlightFolders OpenFlightFolders(const CString& scenario, const std::vector<std::string>& caseIds) {
    FlightFolders folders{OpenStudyFolder(cases::StudyFolder() / Trimmed(scenario)), {}, {}};
    for (const std::string& c : caseIds) {
        folders.cases.push_back(folders.scenario.Child(Trimmed(c.c_str())));
        folders.studyCases.push_back(OpenStudyFolder(cases::StudyFolder() / Trimmed(c.c_str())));
    }
    return folders;
}

void SaveOpenStudy() {
    if (auto* app = dynamic_cast<CStudyApp*>(AfxGetApp())) app->SaveStudy(nullptr);
}

std::int64_t SystemClock() { return static_cast<std::int64_t>(std::time(nullptr)); }
RunManager::Clock g_clock = SystemClock;
std::int64_t Now() { return g_clock(); }

}  // namespace

namespace {
int g_processors = 0;
constexpr int kMaxParts = 20;
}  // namespace

int ProcessorCount() {
    const int count = g_processors > 0
                          ? g_processors
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::min(count, kMaxParts);
}

void SetProcessorCount(int count) { g_processors = count; }

MainFrameRunState* TheRunState() {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return frame != nullptr ? &frame->RunState() : nullptr;
}

std::string Trimmed(const CString& id) {
    std::string text = id.str();
    const size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    const size_t begin = text.find_first_not_of(' ');
    return begin == std::string::npos ? std::string() : text.substr(begin);
}

CString PaddedId(const CString& id) {
    std::string text = Trimmed(id);
    if (text.size() < kScenarioKeyWidth) text.append(kScenarioKeyWidth - text.size(), ' ');
    return CString(text.c_str());
}

void RunManager::SetClock(Clock clock) {
    g_clock = clock != nullptr ? clock : SystemClock;
    SetRunServerClock(clock);
}

JobEntry::~JobEntry() {
    try {
        if (owner != nullptr) owner->ReleaseJobSlot(*this);
    } catch (const core::CSoftwareException&) {
        // A slot that was not the owner's is dropped with the entry.
    }
}

RunManager::RunManager() = default;

RunManager::~RunManager() {
    DeleteErrorLogAndJobs();
    m_points.RemoveAll();
}

core::CErrorLog* RunManager::EnsureErrorLog() {
    if (m_errorLog) return m_errorLog.get();
    try {
        m_errorLog = std::make_unique<core::CErrorLog>("");
    } catch (const std::bad_alloc&) {
        core::ShowErrorCode(-15);
    }
    return m_errorLog.get();
}

void RunManager::DeleteErrorLogAndJobs() {
    m_errorLog.reset();
    if (!m_jobs) return;
    while (!m_jobs->empty()) m_jobs->pop_back();
    m_jobs.reset();
}

JobArray& RunManager::MakeJobArray() {
    if (!m_jobs) m_jobs = std::make_unique<JobArray>();
    return *m_jobs;
}

int RunManager::RemoveJobEntry(int index) {
    if (!m_jobs) return -1;
    if (index >= 0 && index < JobCount()) m_jobs->erase(m_jobs->begin() + index);
    return JobCount();
}

void RunManager::ReleaseJobSlot(JobEntry& entry) const {
    if (entry.handle == -1 || entry.slot < 0) return;
    if (entry.slot >= JobCount()) core::ThrowSoftwareError(7);
    entry.handle = -1;
}

void RunManager::Register() {
    AfxRegisterClasses({RUNTIME_CLASS(CMessageDlg), RUNTIME_CLASS(CModalMessageDlg),
                        RUNTIME_CLASS(CHiddenModalMessageDlg), RUNTIME_CLASS(CRStsDlg),
                        RUNTIME_CLASS(CRunMultiStsDlg)});
    RunControl::SetFactory(
        [] { return std::unique_ptr<RunControl>(std::make_unique<RunManager>()); });
    CScenarioForm::SetRunDateSaver(&RunManager::SaveRunDateAndDuration);
    CScenarioParamForm::SetCaseChangeCheck(&CheckCaseChangedSinceRun);
}

std::unique_ptr<RunStatusWindow> RunManager::MakeRunStatusWindow(CWnd* owner) {
    return std::make_unique<CRStsDlg>(owner);
}

std::unique_ptr<CDialog> RunManager::ShowMessageWindow(const char* text, CWnd* owner) {
    auto wait = std::make_unique<CMessageDlg>(text, IDD_RUN_MESSAGE, owner);
    if (!wait->Create(IDD_RUN_MESSAGE, owner)) return nullptr;
    wait->ShowWindow(SW_SHOW);
    return wait;
}

// ---- Selection and status

int RunManager::SelectScenariosToRun(RunStartChoice& dialog) {
    m_leftOut.clear();
    if (dialog.DoModal() != IDOK) return 0;
    // The dialog has named them; the run's end names them again.
    m_leftOut = dialog.LeftOutScenarios();
    DeleteErrorLogAndJobs();
    MainFrameRunState* state = TheRunState();
    const std::vector<CString> chosen = dialog.SelectedScenarios();
    if (state == nullptr || chosen.empty()) return 0;
    ::CScenarioDoc* scenarios = ScenarioDoc();
    if (scenarios == nullptr) {
        DeleteErrorLogAndJobs();
        return 0;
    }
    state->scenarioStatus.clear();
    state->selectedScenarios.clear();
    for (const CString& id : chosen) {
        state->selectedScenarios.push_back(PaddedId(id));
        state->scenarioStatus.push_back(FindScenario(*scenarios, id) != nullptr ? kWaiting
                                                                                : kFailed);
    }
    return static_cast<int>(state->selectedScenarios.size());
}

BOOL RunManager::IsRunning() const {
    const MainFrameRunState* state = TheRunState();
    if (state == nullptr) return FALSE;
    for (BYTE status : state->scenarioStatus)
        if ((status & (kDone | kFailed)) == 0) return TRUE;
    return FALSE;
}

int RunManager::FindScenarioByStatus(unsigned kind, int start) const {
    const MainFrameRunState* state = TheRunState();
    if (state == nullptr || (kind != 0 && kind != 1 && kind != 2 && kind != 4 && kind != 16))
        return -1;
    const int count = static_cast<int>(state->scenarioStatus.size());
    for (int i = std::max(start, 0); i < count; ++i) {
        const BYTE status = state->scenarioStatus[static_cast<size_t>(i)];
        if (kind == 0 ? status == 0 : (status & kind) != 0) return i;
    }
    return -1;
}

void RunManager::FillScenarioList(CListBox& list, BOOL waiting) const {
    list.ResetContent();
    const MainFrameRunState* state = TheRunState();
    if (state == nullptr) return;
    for (size_t i = 0; i < state->scenarioStatus.size() && i < state->selectedScenarios.size();
         ++i) {
        const BYTE status = state->scenarioStatus[i];
        if (waiting ? status != kWaiting : (status & kDone) == 0) continue;
        const std::string id = Trimmed(state->selectedScenarios[i]);
        if (id.empty() || list.AddString(id.c_str()) < 0) core::ThrowSoftwareError(5);
    }
}

int RunManager::GetRunningScenario(CString& id, std::int16_t& first, std::int16_t& second,
                                   int start) const {
    const int pos = FindScenarioByStatus(kRunning, start);
    if (pos < 0) {
        id.Empty();
        first = 0;
        second = 0;
        return -1;
    }
    id = Trimmed(TheRunState()->selectedScenarios[static_cast<size_t>(pos)]).c_str();
    return pos;
}

// ---- The run

void RunManager::DoRunStart() {
    MainFrameRunState* state = TheRunState();
    ::CScenarioDoc* scenarios = ScenarioDoc();
    m_lastRunComplete = false;
    if (state == nullptr || scenarios == nullptr || state->selectedScenarios.empty()) return;
    EnsureErrorLog();
    m_keepFailedResults = false;
    m_stopReason.clear();
    m_flightRan.assign(state->selectedScenarios.size(), false);
    m_checkedFolders.clear();
    m_caseReceivers.reset();
    m_filesAtStart.clear();
    m_studyFolder = OpenStudyFolder(cases::StudyFolder());
    for (const CString& id : state->selectedScenarios)
        if (!FoldersAreTheStudys(id, scenarios->GetScenarioCases(id))) {
            m_stopReason = "a folder of scenario \"" + Trimmed(id) + "\" is a link";
            EndRun(-1);
            return;
        }
    // What each scenario has to lose: the end names those whose files the run removed.
    for (const CString& id : state->selectedScenarios)
        m_filesAtStart[Trimmed(id)] = FilesNamedLikeResults(
            (cases::StudyFolder() / Trimmed(id)).string(), scenarios->GetScenarioCases(id));
    // The window of the last run's end makes way for this run's.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->CloseRunStatusDlg();
    ConsoleProcessList::Instance().Clear();
    // The engines read the study from its files: what the user changed goes there first.
    SaveOpenStudy();
    m_systemTables = RestoreSystemTables();
    if (!state->standalone) SendToEveryServer("CleanFiles");
    core::SortedKeyArray selected(10, true, 'S');
    for (const CString& id : state->selectedScenarios)
        selected.Add(new core::SortedKeyItem(Trimmed(id).c_str()));
    // Nothing is computed for any scenario when one of them fails a check.
    bool stopped = CheckGridSelection(&selected) != 0 || CheckAmbientCoverage(&selected) != 0;
    if (stopped) m_stopReason = "the grids of the scenarios did not pass their checks";
    if (!stopped) stopped = !ComputeFlightPaths(*scenarios);
    state->computeResult = engines::compute_exit::kSuccess;
    state->aborted = FALSE;
    SaveOpenStudy();
    StartRemoteLog();
    if (!stopped && !PassesSpectralChecks(*scenarios)) {
        stopped = true;
        m_stopReason = "the spectral classes of the noise data did not pass their checks";
    }
    const int failed = stopped ? -1 : ComputeScenarios(*scenarios);
    if (!stopped && !state->standalone && !state->aborted) SendToEveryServer("CleanFiles");
    EndRun(failed);
}

void RunManager::SendToEveryServer(const CString& text) {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (frame == nullptr) return;
    for (size_t i = 0; i < frame->Servers().servers.size(); ++i)
        frame->SendToServer(text, static_cast<int>(i));
}

namespace {
RunManager::ScenarioOpsCheck& ScenarioOpsCheckSlot() {
    static RunManager::ScenarioOpsCheck check = nullptr;
    return check;
}
}  // namespace

void RunManager::SetScenarioOpsCheck(ScenarioOpsCheck check) { ScenarioOpsCheckSlot() = check; }

bool RunManager::ComputeFlightPaths(::CScenarioDoc& scenarios) {
    MainFrameRunState& state = *TheRunState();
    CMessageDlg wait("Calculating flight paths...", IDD_RUN_MESSAGE, AfxGetMainWnd());
    const bool shown = wait.Create(IDD_RUN_MESSAGE, AfxGetMainWnd());
    if (shown) wait.ShowWindow(SW_SHOW);
    bool ok = true;
    const std::string studyFolder = cases::StudyFolder().string();
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    for (size_t position = 0; position < state.selectedScenarios.size(); ++position) {
        const CString& id = state.selectedScenarios[position];
        const cases::CScenario* scenario = FindScenario(scenarios, id);
        if (scenario == nullptr) continue;
        const std::string named = "scenario \"" + Trimmed(id) + "\"";
        // flight writes into every case folder of the scenario.
        if (!FoldersAreTheStudys(id, scenarios.GetScenarioCases(id))) {
            m_stopReason = "a folder of " + named + " is a link";
            ok = false;
            break;
        }
        if (!PrepareBoundary(*scenario, id)) {
            m_stopReason =
                "the boundary or screening points of " + named + " could not be prepared";
            ok = false;
            break;
        }
        // flight reads the screening grid row from the file.
        if (scenario->runType == kAmbientScreening) SaveOpenStudy();
        // The folders flight writes in, opened as they were checked: what flight and the
        // operations check write goes there, and a folder swapped meanwhile is found after.
        const FlightFolders folders = OpenFlightFolders(id, scenarios.GetScenarioCases(id));
        // Windows on the operations flight and the check write anew would show the old ones.
        CloseOperationsWindows((cases::StudyFolder() / Trimmed(id)).string(),
                               scenarios.GetScenarioCases(id));
        EngineArgs args{"flight", "F", app::ProgramFolder(), studyFolder, Trimmed(id)};
        for (const std::string& c : scenarios.GetScenarioCases(id)) args.push_back(c);
        args.push_back(engines::buildStartToken(""));
        std::string message;
        const int code = RunConsoleAndWait(engines::Engine::Flight, args, message, m_systemTables);
        // From here its flight paths are this run's, whatever its noise comes to.
        if (code != kNotStarted) m_flightRan[position] = true;
        if (code == 1) {
            if (app == nullptr || !app->AreWarningsDisabled())
                AfxMessageBox(message.c_str(), MB_ICONINFORMATION);
        } else if (code < 0 || code == kNotStarted) {
            // flight not started leaves no flight paths to compute with.
            AfxMessageBox(message.c_str(), MB_ICONINFORMATION);
            m_stopReason = "the flight paths of " + named + " could not be calculated";
            ok = false;
            break;
        }
        if (ScenarioOpsCheckSlot() != nullptr &&
            !ScenarioOpsCheckSlot()(Trimmed(id).c_str(), scenarios.GetScenarioCases(id),
                                    folders.scenario, folders.studyCases)) {
            m_stopReason = "the operations of " + named + " did not pass their check";
            ok = false;
            break;
        }
        if (!folders.StillAt("Scenario '" + Trimmed(id) + "'")) {
            m_stopReason = "a folder of " + named + " was moved or replaced";
            ok = false;
            break;
        }
        // What the noise computation reads of the scenario is read through the folder checked.
        m_checkedFolders[Trimmed(id)] = folders.scenario;
    }
    if (shown) wait.DestroyWindow();
    return ok;
}

bool RunManager::PassesSpectralChecks(::CScenarioDoc& scenarios) const {
    std::vector<noise::ScenarioOperations> selected;
    const fs::path study = cases::StudyFolder();
    for (const CString& id : TheRunState()->selectedScenarios) {
        noise::ScenarioOperations ops{Trimmed(id), {}};
        for (const std::string& c : scenarios.GetScenarioCases(id))
            ops.caseFolders.push_back(OpenStudyFolder(study / Trimmed(c.c_str())));
        selected.push_back(std::move(ops));
    }
    return noise::CheckSpectralClassNone() != 0 && noise::CheckOpsSpectralClasses(selected) != 0 &&
           noise::CheckUserSpectra() != 0;
}

bool RunManager::PrepareBoundary(const cases::CScenario& scenario, const CString& id) {
    if (scenario.runType == kAmbientScreening) {
        if (m_points.GetCount() == 0) {
            if (!PrepareScreeningPoints(id)) return false;
        } else {
            // The points of the first screening scenario serve the later ones.
            AddScreeningGrid(id);
        }
    }
    if (m_points.GetCount() == 0 &&
        (scenario.contour == kRecursiveWithBoundary || scenario.contour == kFixedWithBoundary)) {
        const StudyHeader* study = app::OpenStudyHeader();
        if (study == nullptr || study->boundaryFile.IsEmpty()) {
            platform::showMessage(
                "Please select the boundary file \nfrom Setup//File-Locations menu", "ERROR",
                MB_ICONWARNING);
            return false;
        }
        if (!ReadBoundaryFile(study->boundaryFile)) return false;
        m_points.RemoveAll();
    }
    return true;
}

std::vector<std::string> RunManager::CasesToCompute(const CString& scenario,
                                                    const std::vector<std::string>& cases) const {
    const MainFrameRunState& state = *TheRunState();
    const auto* entry =
        dynamic_cast<const ScenarioCases*>(state.casesToRun.FindText(Trimmed(scenario).c_str()));
    if (entry == nullptr) return cases;
    std::vector<std::string> out;
    for (const std::string& c : cases)
        if (entry->cases.FindText(c.c_str()) != nullptr) out.push_back(c);
    return out;
}

int RunManager::ComputeScenarios(::CScenarioDoc& scenarios) {
    const int count = static_cast<int>(TheRunState()->selectedScenarios.size());
    bool stopped = false;
    for (int i = 0; i < count; ++i) {
        const cases::CScenario* scenario =
            FindScenario(scenarios, TheRunState()->selectedScenarios[static_cast<size_t>(i)]);
        if (scenario == nullptr) continue;
        // Every scenario's terrain is checked, even once the run has stopped.
        const bool checked =
            CheckScenarioTerrain(TheRunState()->selectedScenarios[static_cast<size_t>(i)]);
        if (!checked || stopped) {
            // A scenario that will not run leaves none of the fill-in tiles its check made.
            if (checked && scenario->terrain != kNoTerrain) DeleteFillInTerrain();
            if (!stopped)
                m_stopReason = "the terrain of scenario \"" +
                               Trimmed(TheRunState()->selectedScenarios[static_cast<size_t>(i)]) +
                               "\" did not pass its check";
            stopped = true;
            continue;
        }
        try {
            if (!ComputeScenario(scenarios, i)) return i;
        } catch (const core::CSoftwareException&) {
            // Reported where raised; the run still cleans up.
            return -1;
        }
    }
    return -1;
}

bool RunManager::ComputeScenario(::CScenarioDoc& scenarios, int position) {
    MainFrameRunState& state = *TheRunState();
    const CString id = state.selectedScenarios[static_cast<size_t>(position)];
    const std::vector<std::string> cases = scenarios.GetScenarioCases(id);
    if (!state.standalone && !PrepareServerInputs(scenarios, id)) return FailScenario(position);
    state.runStart = Now();
    state.runEnd = 0;
    // The scenario's tables annualized from an earlier run go first, with the windows open on
    // them: whatever this run ends with, they would show levels it did not compute.
    DeleteAnnualizedTables((cases::StudyFolder() / Trimmed(id)).string());
    bool failed = false;
    for (const std::string& c : CasesToCompute(id, cases)) {
        if (!FoldersAreTheStudys(id, {c})) {
            failed = true;
            break;
        }
        DeleteCaseResultFiles(id.str(), c);
        // What an engine killed before could not remove goes with the results it was making.
        engines::removeLeftTemporaryFiles(
            OpenStudyFolder(cases::StudyFolder() / Trimmed(id) / Trimmed(c.c_str())));
        state.runningScenario = Trimmed(id).c_str();
        state.runningCase = c.c_str();
        if (RunLocalCompute(c.c_str()) == 0) {
            // A folder swapped for a link, moved away or removed after the check above fails
            // compute: named, it says which scenario failed and why. A merge that refused it
            // has named it already.
            if (state.computeResult != engines::compute_exit::kSuccess)
                FoldersAreTheStudys(id, {c}, true);
            failed = true;
            break;
        }
    }
    // The finishing steps write into the scenario's folder and its cases' folders.
    if (!failed && !FoldersAreTheStudys(id, CasesToCompute(id, cases))) failed = true;
    if (!failed && SaveScenarioBaseCopies(id) == 0) failed = true;
    if (const int finished = failed ? 0 : FinishScenarioRun(id); finished != 0) {
        // A grid that could not be joined keeps its parts for another try.
        m_keepFailedResults = finished == -3;
        failed = true;
    }
    if (failed) return FailScenario(position);
    if (state.standalone) {
        state.runEnd = Now();
    } else {
        // The servers' first reply and the last merge mark a distributed run.
        state.runStart = state.distributedStart;
        state.runEnd = state.distributedEnd;
    }
    const cases::CScenario* stored = FindScenario(scenarios, id);
    CString date = stored != nullptr ? stored->lastRun : CString();
    CString duration = stored != nullptr ? stored->duration : CString();
    FormatRunDate(state.runEnd, date);
    GetRunDuration(state.runStart, state.runEnd, duration);
    RecordRun(id, date, duration);
    // Without its run log the next run could not tell which cases changed: not done.
    if (WriteScenarioLog(id) == 0) return FailScenario(position);
    state.scenarioStatus[static_cast<size_t>(position)] = kDone;
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->RefreshRunStatus();
    return true;
}

bool RunManager::PrepareServerInputs(::CScenarioDoc& scenarios, const CString& id) {
    const cases::CScenario* record = FindScenario(scenarios, id);
    if (record == nullptr) return true;
    const BOOL terrain = record->terrain != kNoTerrain;
    const BOOL boundary = record->contour == kFixedWithBoundary;
    const BOOL ambient = record->runType == kAudibility;
    if (!terrain && !boundary && !ambient) return true;
    if (!ShareRunInputFolders(id, terrain, boundary, ambient)) return false;
    SendToEveryServer(
        ("PrepareTerrainBoundaryFiles___" + StudyFolderName() + "\\allTerrainFiles.txt").c_str());
    return true;
}

void RunManager::SaveScenarioRunTimes(const CString& scenario) {
    const MainFrameRunState* state = TheRunState();
    ::CScenarioDoc* doc = ScenarioDoc();
    const cases::CScenario* record = doc != nullptr ? FindScenario(*doc, scenario) : nullptr;
    if (state == nullptr || record == nullptr) return;
    CString date = record->lastRun;
    CString duration = record->duration;
    FormatRunDate(state->distributedEnd, date);
    GetRunDuration(state->distributedStart, state->distributedEnd, duration);
    RecordRun(scenario, date, duration);
}

bool RunManager::FailScenario(int position) {
    MainFrameRunState& state = *TheRunState();
    state.scenarioStatus[static_cast<size_t>(position)] = kFailed;
    const CString& id = state.selectedScenarios[static_cast<size_t>(position)];
    RecordRun(id, CString(), CString());
    ::CScenarioDoc* doc = ScenarioDoc();
    const cases::CScenario* record = doc != nullptr ? FindScenario(*doc, id) : nullptr;
    if (record != nullptr && record->terrain != kNoTerrain) DeleteFillInTerrain();
    return false;
}

void RunManager::ForgetScenariosNotComputed(int failed) {
    for (const CString& id : ScenariosToForget(failed)) {
        RecordRun(id, CString(), CString());
        DeleteRunResultFiles(id);
    }
}

std::vector<CString> RunManager::ScenariosToForget(int failed) const {
    const MainFrameRunState& state = *TheRunState();
    const size_t count = std::min(state.selectedScenarios.size(), state.scenarioStatus.size());
    const auto computed = [&](const CString& id) {
        for (size_t i = 0; i < count; ++i)
            if (state.scenarioStatus[i] == kDone &&
                Trimmed(state.selectedScenarios[i]) == Trimmed(id))
                return true;
        return false;
    };
    const CString failedId =
        failed >= 0 ? state.selectedScenarios[static_cast<size_t>(failed)] : CString();
    std::set<std::string> forgotten;
    std::vector<CString> forget;
    for (size_t i = 0; i < count && i < m_flightRan.size(); ++i) {
        const CString& id = state.selectedScenarios[i];
        // The failed scenario has had its turn; one computed at another place of the list
        // has results of these flight paths.
        if (!m_flightRan[i] || computed(id) || (failed >= 0 && Trimmed(id) == Trimmed(failedId)) ||
            !forgotten.insert(Trimmed(id)).second)
            continue;
        forget.push_back(id);
    }
    return forget;
}

std::vector<std::string> RunManager::ScenariosLosingResults(int failed) const {
    const MainFrameRunState& state = *TheRunState();
    std::vector<CString> losing = ScenariosToForget(failed);
    // A failed scenario's results went at the start of its computation or go at the end.
    if (failed >= 0)
        losing.insert(losing.begin(), state.selectedScenarios[static_cast<size_t>(failed)]);
    std::vector<std::string> names;
    for (const CString& id : losing) {
        const auto atStart = m_filesAtStart.find(Trimmed(id));
        if (atStart != m_filesAtStart.end() &&
            AnyFileGone((cases::StudyFolder() / Trimmed(id)).string(), atStart->second) &&
            std::find(names.begin(), names.end(), Trimmed(id)) == names.end())
            names.push_back(Trimmed(id));
    }
    return names;
}

void RunManager::RecordRun(const CString& scenario, const CString& date, const CString& duration) {
    ::CScenarioDoc* doc = ScenarioDoc();
    if (doc == nullptr || FindScenario(*doc, scenario) == nullptr) return;
    SaveRunDateAndDuration(scenario, date, duration);
    SaveRunRecord(scenario);
}

void RunManager::SaveRunRecord(const CString& scenario) {
    // On disk at once: a crash, or a study closed without saving, keeps what the run did.
    if (::CScenarioDoc* doc = ScenarioDoc()) doc->SaveModified();
    // The scenario's own table goes through its folder, never through a link in its place.
    SaveScenarioParams(Trimmed(scenario),
                       OpenStudyFolder(cases::StudyFolder() / Trimmed(scenario)));
}

CString RunManager::RunOutcome(int failed) const {
    const MainFrameRunState& state = *TheRunState();
    // Every chosen scenario not computed, other than the failed one the first line names: first
    // those the dialog left out, with why.
    std::string notComputed;
    const auto add = [&](const std::string& entry) {
        notComputed += (notComputed.empty() ? "" : ", ") + entry;
    };
    for (const LeftOutScenario& left : m_leftOut) add(left.id + " (" + left.reason + ")");
    bool runLeftSome = false;
    for (size_t i = 0; i < state.scenarioStatus.size() && i < state.selectedScenarios.size(); ++i) {
        if (state.scenarioStatus[i] == kDone || static_cast<int>(i) == failed) continue;
        add(Trimmed(state.selectedScenarios[i]));
        runLeftSome = true;
    }
    const std::string named =
        failed >= 0 ? Trimmed(state.selectedScenarios[static_cast<size_t>(failed)]) : "";
    std::string text;
    if (state.aborted && failed >= 0)
        text = "The run was aborted in scenario \"" + named + "\": it was not computed.";
    else if (state.aborted)
        text = "The run was aborted.";
    else if (failed >= 0)
        text = "The run stopped: scenario \"" + named + "\" failed.";
    else if (!m_stopReason.empty())
        text = "The run stopped: " + m_stopReason + ".";
    else if (runLeftSome)
        text = "The run stopped before every scenario was computed.";
    else if (!notComputed.empty())
        text = "The run has finished, but not every chosen scenario was computed.";
    else
        return "The run has finished: every scenario was computed.";
    if (!notComputed.empty()) text += "\nNot computed: " + notComputed + ".";
    std::string removed;
    for (const std::string& id : ScenariosLosingResults(failed))
        removed += (removed.empty() ? "" : ", ") + id;
    if (!removed.empty())
        text += "\nScenarios whose earlier results were removed: " + removed + ".";
    return text.c_str();
}

bool RunManager::EveryScenarioDone(int failed) const {
    const MainFrameRunState& state = *TheRunState();
    return !state.aborted && failed < 0 && m_leftOut.empty() &&
           std::ranges::all_of(state.scenarioStatus, [](BYTE status) { return status == kDone; });
}

void RunManager::EndRun(int failed) {
    MainFrameRunState& state = *TheRunState();
    m_lastRunComplete = EveryScenarioDone(failed);
    m_points.RemoveAll();
    // A screening scenario that stopped before its end must not keep its grid row either:
    // the next run would add it a second time.
    for (const CString& id : state.selectedScenarios) RemoveScreeningGrid(id);
    if (failed >= 0) {
        // A failed merge has told its own story; an aborted run says so in its window.
        if (!state.aborted && state.computeResult != engines::compute_exit::kSuccess)
            ComputeExitMessage(state.computeResult);
        // A scenario shown as not run keeps no results. A failure removes every file named
        // like them; an abort, the user's choice, removes only what the program made.
        const CString& id = state.selectedScenarios[static_cast<size_t>(failed)];
        if (!m_keepFailedResults && state.aborted)
            DeleteRunResultFiles(id);
        else if (!m_keepFailedResults)
            DeleteScenarioResultFiles(id);
    }
    ForgetScenariosNotComputed(failed);
    // Every run says how it ended, in its status window left open, once its removals are done:
    // the end names the scenarios whose files went.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->EndRunStatusDlg(RunOutcome(failed));
    for (int i = 1; i < ProcessorCount(); ++i) {
        std::error_code ec;
        fs::remove_all(fs::path(app::DataFolder()) / ("TerrainDir" + std::to_string(i)), ec);
    }
    state.scenarioStatus.clear();
    state.selectedScenarios.clear();
    m_leftOut.clear();
    state.casesToRun.RemoveAll();
    state.runningScenario.Empty();
    state.runningCase.Empty();
}

// ---- One case

namespace {

constexpr int kRecursiveGrid = 1;

// The status window's handle, which the watcher of a case's parts closes; 0 without one.
HWND StatusWindowHandle() {
    auto* window = dynamic_cast<CWnd*>(CMainFrame::GetRunStatusDlg());
    return window != nullptr ? window->GetSafeHwnd() : 0;
}

}  // namespace

int RunManager::GetCaseFlightPath(int position, const CString& caseId, std::string& out) const {
    const MainFrameRunState* state = TheRunState();
    if (state == nullptr || position < 0 ||
        position >= static_cast<int>(state->selectedScenarios.size()))
        return 0;
    const auto folder = cases::StudyChildFolder(
        Trimmed(state->selectedScenarios[static_cast<size_t>(position)]).c_str());
    if (!folder) return 0;
    // The file flight wrote, in the letter case it has.
    out = platform::namedFilePath(*folder / Trimmed(caseId),
                                  platform::loadString(IDS_FLIGHT_PATH_NAME))
              .string();
    return 1;
}

platform::FolderHandle RunManager::CheckedScenarioFolder(const CString& scenario) const {
    const auto checked = m_checkedFolders.find(Trimmed(scenario));
    if (checked != m_checkedFolders.end()) return checked->second;
    return OpenStudyFolder(cases::StudyFolder() / Trimmed(scenario));
}

int RunManager::CaseFolderRefused(int position, const CString& caseId) const {
    const CString& scenario = TheRunState()->selectedScenarios[static_cast<size_t>(position)];
    // A folder swapped for a link is named as such; anything else names the case.
    if (FoldersAreTheStudys(scenario, {caseId.str()}))
        platform::showMessage("The folder of Case '" + Trimmed(caseId) + "' of Scenario '" +
                                  Trimmed(scenario) +
                                  "' is not a folder of the study: nothing of it is computed.",
                              "ERROR", MB_ICONEXCLAMATION);
    return 0;
}

int RunManager::CasePartCount(int position) const {
    const MainFrameRunState& state = *TheRunState();
    if (!state.multithreaded) return 1;
    ::CScenarioDoc* doc = ScenarioDoc();
    const cases::CScenario* record =
        doc != nullptr ? FindScenario(*doc, state.selectedScenarios[static_cast<size_t>(position)])
                       : nullptr;
    // Screening points and a recursive contour grid cannot be split: the parts would lose
    // the points and each write the whole contour grid.
    if (record == nullptr || record->runType == kAmbientScreening ||
        record->contour == kRecursiveGrid || record->contour == kRecursiveWithBoundary)
        return 1;
    return ProcessorCount();
}

bool RunManager::PrepareCaseTerrain(int position, int parts) const {
    if (parts <= 1) return true;
    ::CScenarioDoc* doc = ScenarioDoc();
    const cases::CScenario* record =
        doc != nullptr
            ? FindScenario(*doc, TheRunState()->selectedScenarios[static_cast<size_t>(position)])
            : nullptr;
    if (record == nullptr || record->terrain == kNoTerrain) return true;
    const StudyHeader* header = app::OpenStudyHeader();
    return PrepareTerrainCopies(header != nullptr ? header->terrainDir.str() : std::string(),
                                record->terrain, parts) != 0;
}

int RunManager::RunLocalCompute(const CString& caseId) {
    MainFrameRunState& state = *TheRunState();
    const int pos = FindScenarioByStatus(kWaiting, 0);
    if (pos < 0) return 1;
    SaveOpenStudy();
    std::string flightPath;
    if (GetCaseFlightPath(pos, caseId, flightPath) == 0) return CaseFolderRefused(pos, caseId);
    if (RunsDistributed(pos)) return RunDistributedCase(pos, caseId, flightPath);
    const int parts = CasePartCount(pos);
    state.runningParts = parts;
    state.scenarioStatus[static_cast<size_t>(pos)] = kRunning;
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->ShowRunStatusDlg();
    if (!PrepareCaseTerrain(pos, parts)) return 0;

    std::vector<std::string> offsets;
    const bool computed = ComputeCaseParts(flightPath, parts, offsets);
    // Good or failed, the parts' scratch files have served.
    if (parts > 1) RemovePartScratchFiles(flightPath, parts);
    if (!computed) return 0;
    state.scenarioStatus[static_cast<size_t>(pos)] = kWaiting;
    if (!offsets.empty() && OffsetAllPartGridRows(parts, offsets, flightPath) == 0) return 0;
    if (parts > 1 &&
        MergePartResults(state.selectedScenarios[static_cast<size_t>(pos)], caseId) == 0)
        return 0;
    return 1;
}

bool RunManager::ComputeCaseParts(const std::string& flightPath, int parts,
                                  std::vector<std::string>& offsets) {
    MainFrameRunState& state = *TheRunState();
    PartComputation computation(StatusWindowHandle());
    // The parts' files are made side by side, then the parts are started in order.
    for (const std::string& partFile : SplitFlightPathParts(flightPath, parts, offsets)) {
        // A part whose file could not be written would compute the wrong receivers.
        if (partFile.empty() || !computation.Start(engines::buildStartToken(partFile))) {
            ConsoleProcessList::Instance().TerminateAll();
            state.computeResult = kNotStarted;
            return false;
        }
    }
    computation.Watch();
    CModalMessageDlg& wait = ModalMessageDlg();
    wait.WatchFor([&computation] { return computation.Ended(); });
    intptr_t ended = IDCANCEL;
    // Closing the status window while parts still run does not end the wait.
    do ended = wait.DoModal();
    while (ended != IDOK && !computation.Ended());
    wait.WatchFor(nullptr);
    if (ended == IDOK) return AbandonCaseParts(computation, flightPath);
    // The watcher's close request may still be queued when the wait ended on its own: the
    // status window takes it now, for this case, not as the end of the next case's wait.
    computation.JoinWatcher();
    QCoreApplication::sendPostedEvents();
    // Any part that did not succeed fails the case with its own code.
    state.computeResult = computation.Result();
    return state.computeResult == engines::compute_exit::kSuccess;
}

// The aborted parts end; what they were writing goes with them. Their watcher's close
// request is taken now, so that it cannot close the window that tells how the run ended.
bool RunManager::AbandonCaseParts(PartComputation& computation, const std::string& flightPath) {
    ConsoleProcessList::Instance().TerminateAll();
    while (!computation.Ended()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    computation.JoinWatcher();
    QCoreApplication::sendPostedEvents();
    const platform::FolderHandle caseFolder = OpenStudyFolder(fs::path(flightPath).parent_path());
    for (const pid_t pid : computation.Processes())
        engines::removeLeftTemporaryFiles(caseFolder, pid);
    return false;
}

namespace {

ResultKinds KindsOf(const cases::CScenario& record) {
    ResultKinds kinds;
    kinds.standard = record.gridSwitches[0] != 0;
    kinds.detailed = record.gridSwitches[1] != 0;
    kinds.population = record.gridSwitches[3] != 0;
    kinds.location = record.gridSwitches[4] != 0;
    return kinds;
}

}  // namespace

int RunManager::SaveScenarioBaseCopies(const CString& scenario) {
    ::CScenarioDoc* doc = ScenarioDoc();
    const cases::CScenario* record = doc != nullptr ? FindScenario(*doc, scenario) : nullptr;
    if (record == nullptr) return 1;
    const std::vector<std::string> ran = CasesToCompute(scenario, doc->GetScenarioCases(scenario));
    return SaveBaseCopies((cases::StudyFolder() / Trimmed(scenario)).string(), ran,
                          KindsOf(*record));
}

namespace {

// Removes by `remove` from the scenario's folder and its annualization table's cases'.
void RemoveFromScenarioFolders(const CString& scenario,
                               void (*remove)(const std::string&,
                                              const std::vector<std::string>&)) {
    ::CScenarioDoc* doc = ScenarioDoc();
    if (doc == nullptr) return;
    remove((cases::StudyFolder() / Trimmed(scenario)).string(), doc->GetScenarioCases(scenario));
}

}  // namespace

void RunManager::DeleteScenarioResultFiles(const CString& scenario) {
    RemoveFromScenarioFolders(scenario, DeleteScenarioFiles);
}

void RunManager::DeleteRunResultFiles(const CString& scenario) {
    RemoveFromScenarioFolders(scenario, DeleteRunResults);
}

int RunManager::MergePartResults(const CString& scenario, const CString& caseId) {
    const MainFrameRunState* state = TheRunState();
    ::CScenarioDoc* doc = ScenarioDoc();
    const cases::CScenario* record = doc != nullptr ? FindScenario(*doc, scenario) : nullptr;
    if (state == nullptr || !FoldersAreTheStudys(scenario, {caseId.str()})) return 0;
    if (record == nullptr) {
        platform::showMessage("Scenario '" + Trimmed(scenario) +
                                  "' is no longer in the study: the results of its Case '" +
                                  Trimmed(caseId) + "' are not merged.",
                              "ERROR", MB_ICONEXCLAMATION);
        return 0;
    }
    const ResultKinds kinds = KindsOf(*record);
    PartNaming naming;
    naming.local = state->standalone;
    if (state->standalone) {
        const int parts = ProcessorCount() > 1 && state->multithreaded ? ProcessorCount() : 0;
        naming.detailed = naming.location = naming.population = naming.standard = parts;
    } else {
        // A distributed case has as many parts of each kind as it had cells of it. The engine
        // writes each detailed point's standard row too, into its cell's standard part.
        naming.standard = std::max(state->kindCells[1], state->kindCells[2]);
        naming.detailed = state->kindCells[2];
        naming.population = state->kindCells[3];
        naming.location = state->kindCells[4];
    }
    // A server's parts are held against the receivers of the cells it was sent, as they were
    // counted: what the tables hold now changes nothing of what is merged.
    CaseReceivers receivers =
        !state->standalone && m_caseReceivers ? *m_caseReceivers : CaseReceivers();
    if (!state->standalone) {
        naming.receivers = &receivers;
        naming.cellServers = CellServerNames();
        naming.detailedRowsPerReceiver = m_detailedRowsPerReceiver;
        receivers.detailedNames = m_detailedNames;
    }
    const fs::path folder = cases::StudyFolder() / Trimmed(scenario) / Trimmed(caseId);
    return MergeCaseResults(folder.string(), Trimmed(caseId), cases::StudyFolder().string(),
                            app::ProgramFolder() + app::kSysDbfFolder, kinds, naming);
}

// ---- Run messages

int RunManager::SetJobStatus(int jobIndex, int status) {
    if (status == -1) return 0;
    try {
        const auto index = static_cast<std::int16_t>(jobIndex);
        if (index < 0 || index >= JobCount() || (*m_jobs)[static_cast<size_t>(index)] == nullptr)
            core::ThrowSoftwareError(7);
        (*m_jobs)[static_cast<size_t>(index)]->lastStatus = status;
    } catch (const core::CSoftwareException&) {
        // A job that is not in the array has nothing to update.
    }
    return 0;
}

void RunManager::OnJobEnded(int scenarioPosition, BYTE status, int) {
    MainFrameRunState* state = TheRunState();
    if (state == nullptr || scenarioPosition < 0 ||
        scenarioPosition >= static_cast<int>(state->scenarioStatus.size()))
        return;
    state->scenarioStatus[static_cast<size_t>(scenarioPosition)] = status;
    if (scenarioPosition < JobCount()) RemoveJobEntry(scenarioPosition);
    RunLocalCompute(CString());
}

}  // namespace apx::run
