/*
 * Hands waiting cells of a distributed case to run servers, one pass at a time, and reports back
 * to the main frame. StartDistributedRun copies the frame's server availability and in-use cells
 * into a snapshot and gives it to a new thread running ServerDispatcherThread. That thread takes
 * the frame's dispatcher lock, asks ChooseDispatch for a cell and server, and posts either a job
 * or a no-servers notice to the frame window. MinutePass recalls stale or overheld cells through
 * the frame and starts another pass. NoServersLeft stores kNoServersCode in the run state, and
 * later passes then post nothing.
 */
#include "apx/run/distributed_run.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "apx/app/frame/main_frame.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/program_folders.h"
#include "apx/app/study_app.h"
#include "apx/res/ids.h"
#include "apx/run/run_status_dlgs.h"
#include "apx/run/run_wait_dlgs.h"
#include "platform/base/message_sink.h"
#include "platform/qt/wnd.h"

namespace fs = std::filesystem;

namespace apx::run {

namespace {

// Result code stored in the run state's computeResult once the last server is lost; passes compare
// against it so the notice and jobs stop.
constexpr int kNoServersCode = 406;
// Shared by every DistributedRun; only the static setters and getter touch these.
int g_passInterval = 60 * 1000;
std::int64_t g_stallSeconds = kStaleCellSeconds;

}  // namespace

int CellCounts::Total() const {
    // Cell j covers the j-th cell of every kind, so the count is the largest kind, not the sum:
    // contour 3 and standard 5 give 5 cells.
    return std::max({contour, standard, detailed, population, location});
}

CString CellJobText(const CString& sharePath, int count, int cell) {
    char numbers[32];
    // Each number is zero-padded to six digits: count 12 and cell 3 give "___000012_000003".
    std::snprintf(numbers, sizeof numbers, "___%.6d_%.6d", count, cell);
    return sharePath + numbers;
}

DispatchChoice ChooseDispatch(const RunJobSnapshot& snapshot) {
    DispatchChoice choice;
    const int servers = static_cast<int>(snapshot.usable.size());
    std::vector<BOOL> free = snapshot.usable;
    bool anyUsable = false;
    for (BOOL usable : snapshot.usable) anyUsable = anyUsable || usable;
    // With no usable server this reports no servers even when no cell is waiting.
    if (!anyUsable) {
        choice.noServers = true;
        return choice;
    }
    // A server with a cell in hand, or computing one late, is busy until it answers for it.
    for (const RunJobCell& cell : snapshot.cells)
        for (int s = 0; s < servers; ++s)
            if (CellBusies(cell, s)) free[static_cast<size_t>(s)] = FALSE;
    const auto cell = std::find_if(snapshot.cells.begin(), snapshot.cells.end(),
                                   [](const RunJobCell& c) { return c.state == kCellWaiting; });
    // No waiting cell leaves cell and server at -1, meaning nothing to send.
    if (cell == snapshot.cells.end()) return choice;
    // A cell a server gave back goes to another server when one is free.
    int server = -1;
    // With servers 0 and 1 free and the cell given back by server 0, this picks server 1; only if
    // server 0 alone is free does the next step return the cell to it.
    for (int s = 0; s < servers && server < 0; ++s)
        if (free[static_cast<size_t>(s)] && s != cell->server) server = s;
    // A cell never sent has server -1, hence the range check before indexing.
    if (server < 0 && cell->server >= 0 && cell->server < servers &&
        free[static_cast<size_t>(cell->server)])
        server = cell->server;
    if (server < 0) return choice;
    choice.server = server;
    choice.cell = cell->number;
    return choice;
}

int ServerDispatcherThread(RunJobSnapshot* snapshot, std::mutex* lock) {
    if (snapshot == nullptr || lock == nullptr) return 1;
    // The pass owns the snapshot from here and frees it on every return path.
    const std::unique_ptr<RunJobSnapshot> owned(snapshot);
    // Passes run one at a time; a new pass blocks until the previous one releases the lock.
    const std::lock_guard<std::mutex> hold(*lock);
    const DispatchChoice choice = ChooseDispatch(*snapshot);
    if (choice.noServers) {
        // lastExitCode is copied when the snapshot is taken, so two early passes may both post the
        // notice; NoServersLeft rechecks the code and acts once.
        if (snapshot->lastExitCode != kNoServersCode)
            AfxPostWindowMessage(snapshot->frame, WM_SOCKET_NOTIFY, kNoServersLeft, 0);
        return 0;
    }
    if (choice.cell < 0 || snapshot->lastExitCode == kNoServersCode) return 0;
    auto job = std::make_unique<ServerJob>(ServerJob{
        CellJobText(snapshot->sharePath, static_cast<int>(snapshot->cells.size()), choice.cell),
        choice.server});
    // A job posted as the run is aborted may find no frame to take it; the message frees it then.
    AfxPostWindowMessage(snapshot->frame, WM_SOCKET_NOTIFY, kJobSend, std::move(job));
    return 0;
}

// ---- DistributedRun

DistributedRun::DistributedRun(CMainFrame& frame) : m_frame(frame) {}

// Every pass is joined before the frame it points into can go away.
DistributedRun::~DistributedRun() { JoinPasses(); }

void DistributedRun::JoinPasses() {
    for (std::thread& pass : m_passes)
        if (pass.joinable()) pass.join();
    m_passes.clear();
}

void DistributedRun::BeginCase() {
    m_started = false;
    // The hold limit is read from the profile once per case.
    m_holdSeconds = CellHoldSeconds();
}

std::int64_t DistributedRun::CellHoldSeconds() {
    int minutes = kCellHoldMinutes;
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    // Without the study app, its profile or the key, or with a value of zero or less, the default
    // of a day applies; 30 minutes gives 1800 seconds.
    if (CProfileMgr* profile = app != nullptr ? app->GetProfileMgr() : nullptr)
        if (!profile->GetAppKeyInt(kCellHoldSection, kCellHoldKey, minutes) || minutes <= 0)
            minutes = kCellHoldMinutes;
    return static_cast<std::int64_t>(minutes) * 60;
}

void DistributedRun::SetPassInterval(int milliseconds) { g_passInterval = milliseconds; }
void DistributedRun::SetStallSeconds(std::int64_t seconds) {
    // Zero or a negative value restores kStaleCellSeconds.
    g_stallSeconds = seconds > 0 ? seconds : kStaleCellSeconds;
}
int DistributedRun::PassInterval() { return g_passInterval; }

int DistributedRun::StartDistributedRun() {
    Record("StartDistributedRun");
    MainFrameRunState& state = m_frame.RunState();
    // A complete job has no cell to send and no server to miss.
    if (!state.dispatch || m_frame.Servers().jobComplete) return 0;
    auto snapshot = std::make_unique<RunJobSnapshot>();
    snapshot->frame = m_frame.GetSafeHwnd();
    int usable = 0;
    for (const auto& entry : m_frame.Servers().servers) {
        const BOOL ok = entry->available && entry->socket != nullptr;
        snapshot->usable.push_back(ok);
        usable += ok ? 1 : 0;
    }
    // A case that finds no server fails quietly; one that loses its last is told so.
    if (usable == 0 && !m_started) return 0;
    // Keeps the copied range within the cells vector: a negative count copies none, one past the
    // end copies all.
    const int inUse = std::clamp(state.cellCount, 0, static_cast<int>(state.cells.size()));
    snapshot->cells.assign(state.cells.begin(), state.cells.begin() + inUse);
    snapshot->sharePath = state.sharePath;
    snapshot->lastExitCode = state.computeResult;
    // Passes that have ended are let go; a pass that finds the lock held waits for it.
    JoinPasses();
    // The thread receives the snapshot's ownership; the lock lives in the frame.
    m_passes.emplace_back(ServerDispatcherThread, snapshot.release(), &m_frame.DispatcherLock());
    // Cleared so no further pass starts until MinutePass sets it again.
    state.dispatch = FALSE;
    // From now on, losing every server reaches the dispatcher and its no-servers notice instead of
    // returning quietly.
    m_started = true;
    return 1;
}

BOOL DistributedRun::HasStatusDialog() const {
    return m_status != nullptr && m_status->GetSafeHwnd() != 0;
}

void DistributedRun::OpenStatusDialog() {
    Record("OpenStatusDialog");
    m_status = std::make_unique<CRunMultiStsDlg>(&m_frame);
    if (!m_status->Create(IDD_RUN_MULTI_STATUS, &m_frame)) {
        // A failed Create leaves no dialog, so HasStatusDialog reports false.
        m_status.reset();
        return;
    }
    m_status->ShowWindow(SW_SHOW);
}

void DistributedRun::RefreshServerList() {
    Record("RefreshServerList");
    if (HasStatusDialog()) m_status->RefreshServerList();
}

void DistributedRun::DestroyStatusDialog() {
    Record("DestroyStatusDialog");
    if (HasStatusDialog()) m_status->DestroyWindow();
    m_status.reset();
}

void DistributedRun::CancelWaitDialog() {
    Record("CancelWaitDialog");
    if (HiddenModalMessageDlg().IsModalRunning()) HiddenModalMessageDlg().EndDialog(IDCANCEL);
}

void DistributedRun::NoServersLeft() {
    Record("NoServersLeft");
    MainFrameRunState& state = m_frame.RunState();
    // Shown once per case; a second notice finds the code already set.
    if (state.computeResult == kNoServersCode) return;
    platform::showMessage(
        "There are no more available servers. Error information for each server can be found "
        "in the \"RemoteNodeLogFile.txt\" file in each of the Remote Node directories.",
        "", MB_OK);
    CancelWaitDialog();
    DestroyStatusDialog();
    // Set after the dialogs close; passes that follow see it and post nothing more.
    state.computeResult = kNoServersCode;
    state.aborted = TRUE;
}

void DistributedRun::MinutePass() {
    MainFrameRunState& state = m_frame.RunState();
    // The frame recalls cells stalled past the stall limit or held past the hold limit, measured
    // from now, before a new pass looks for waiting cells.
    m_frame.RecallCells(RunServerNow(), g_stallSeconds, m_holdSeconds);
    state.dispatch = TRUE;
    StartDistributedRun();
}

}  // namespace apx::run
