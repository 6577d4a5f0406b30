// The main frame's run-server connections: connecting the servers of the profile, sending
// them texts, and the socket notices with the replies that move the job cells on.
#include "apx/app/frame/run_servers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "apx/app/frame/main_frame.h"
#include "apx/app/program_folders.h"
#include "apx/app/run_control.h"
#include "apx/app/study_app.h"
#include "apx/core/text/safe_file.h"
#include "platform/base/file_lookup.h"
#include "platform/base/folder_handle.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kServersSection = "APXServers";
constexpr const char* kComputeStatusFile = "ComputeStatus.txt";
constexpr const char* kRemoteLogFile = "RemoteNodeLogFile.txt";
constexpr int kCellDigits = 6;

bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end;
}

// A number of a reply only in its own form: no sign but a minus, no leading zero ("03" is
// not 3, "-0" not 0).
bool ParseReplyNumber(std::string_view text, int& out) {
    const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (digits.empty() || (digits[0] == '0' && (digits.size() > 1 || digits.size() < text.size())))
        return false;
    return ParseInt(text, out);
}

std::int64_t SteadySeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t SystemNow() { return static_cast<std::int64_t>(std::time(nullptr)); }
RunServerClock g_clock = SystemNow;
std::int64_t Now() { return g_clock(); }

std::vector<std::string> JobPathParts(const CString& jobPath) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : jobPath.str()) {
        if (c == '\\' || c == '/') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

CStudyApp* App() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

}  // namespace

// "<n>:<cell>:<state>:<word>": three whole numbers and a word of 1 to 255 characters.
bool ParseServerReply(std::string_view text, ServerReply& out) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    int numbers[3] = {};
    for (int& number : numbers) {
        const size_t colon = text.find(':');
        if (colon == std::string_view::npos || !ParseReplyNumber(text.substr(0, colon), number))
            return false;
        text.remove_prefix(colon + 1);
    }
    if (text.empty() || text.size() > kMaxReplyWord ||
        text.find_first_of(":; \t\r\n") != std::string_view::npos)
        return false;
    out.cell = numbers[1];
    out.state = numbers[2];
    out.word.assign(text);
    return true;
}

namespace {

fs::path RemoteLogPath() { return fs::path(apx::app::DataFolder()) / kRemoteLogFile; }

// What each server's texts have taken of the log in this run.
std::mutex g_logLock;
std::map<int, size_t> g_logged;

}  // namespace

void AppendToRemoteLog(const std::string& text) {
    std::ofstream log(RemoteLogPath(), std::ios::app | std::ios::binary);
    log << text << ".\n";
}

void AppendServerLine(int server, const CString& host, std::string line) {
    {
        const std::lock_guard<std::mutex> hold(g_logLock);
        size_t& logged = g_logged[server];
        if (logged >= kRemoteLogBytesPerServer) return;
        logged += line.size() + 2;  // and the ".\n" that ends it
        if (logged > kRemoteLogBytesPerServer) {
            logged = kRemoteLogBytesPerServer;
            line = "Run server " + std::to_string(server) + " (" + host.str() +
                   ") has filled its share of this log: its further texts are not logged";
        }
    }
    AppendToRemoteLog(line);
}

void LogServerText(int server, const CString& host, const std::string& text) {
    AppendServerLine(
        server, host,
        (text.size() <= kLoggedTextBytes ? text
                                         : text.substr(0, kLoggedTextBytes) + "... (" +
                                               std::to_string(text.size()) + " bytes)") +
            "\n");
}

void StartRemoteLog() {
    std::error_code ec;
    fs::remove(RemoteLogPath(), ec);
    const std::lock_guard<std::mutex> hold(g_logLock);
    g_logged.clear();
}

void SetRunServerClock(RunServerClock clock) { g_clock = clock != nullptr ? clock : SystemNow; }
std::int64_t RunServerNow() { return Now(); }

// ---- Run control's distributed side, until it comes

int DistributedRunPeer::StartDistributedRun() {
    Record("StartDistributedRun");
    return 0;
}
void DistributedRunPeer::OpenStatusDialog() {
    Record("OpenStatusDialog");
    m_statusDialog = TRUE;
}
void DistributedRunPeer::RefreshServerList() { Record("RefreshServerList"); }
void DistributedRunPeer::DestroyStatusDialog() {
    Record("DestroyStatusDialog");
    m_statusDialog = FALSE;
}
void DistributedRunPeer::CancelWaitDialog() { Record("CancelWaitDialog"); }
void DistributedRunPeer::NoServersLeft() { Record("NoServersLeft"); }

RunServerState::RunServerState() : peer(std::make_unique<DistributedRunPeer>()) {}
RunServerState::~RunServerState() {
    for (auto& entry : servers) delete entry->socket;
}

// ---- The server socket

CServerSocket::CServerSocket(CMainFrame* owner, int server, const CString& host)
    : m_since(SteadySeconds()),
      m_server(server),
      m_host(host),
      m_pOwner(owner),
      m_hOwner(owner != nullptr ? owner->GetSafeHwnd() : 0) {}

int CServerSocket::Send(const void* data, int length, int flags) {
    ++m_sent;
    return CSocket::Send(data, length, flags);
}

long CServerSocket::AllowedTexts() const {
    return kRepliesPerSentText * (m_sent + 1) + static_cast<long>(SteadySeconds() - m_since);
}

void CServerSocket::Post(WPARAM code, LPARAM data) {
    CWnd* owner = CWnd::FromHandle(m_hOwner);
    if (owner != nullptr) owner->PostMessage(WM_SOCKET_NOTIFY, code, data);
}

void CServerSocket::OnReceive(int) {
    char buffer[kReceiveBlock];
    const int read = Receive(buffer, kReceiveBlock);
    if (read == SOCKET_ERROR) {
        Post(kReceiveError, GetLastError());
        return;
    }
    if (read == 0) {
        // The server is gone: what it left without a zero byte is its last text.
        if (!m_partial.empty() && !TakeText(std::exchange(m_partial, {}))) return;
        Close();
        return;
    }
    m_partial.append(buffer, static_cast<size_t>(read));
    for (size_t zero = m_partial.find('\0'); zero != std::string::npos;
         zero = m_partial.find('\0')) {
        std::string text = m_partial.substr(0, zero);
        m_partial.erase(0, zero + 1);
        if (!TakeText(std::move(text))) return;
    }
    if (m_partial.size() <= kMaxServerText) return;
    // No text of the protocol is this long: the server is not speaking it.
    AppendToRemoteLog("Run server " + std::to_string(m_server) + " (" + m_host.str() + ") sent " +
                      std::to_string(m_partial.size()) +
                      " bytes without ending its text: its connection is closed as failed");
    Drop();
}

bool CServerSocket::TakeText(std::string text) {
    if (++m_taken > AllowedTexts()) {
        AppendToRemoteLog(
            "Run server " + std::to_string(m_server) + " (" + m_host.str() + ") sent " +
            std::to_string(m_taken) + " texts for the " + std::to_string(m_sent) +
            " it was sent, more than a run needs: its connection is closed as failed");
        Drop();
        return false;
    }
    if (apx::platform::equalsIgnoreCase(text, "bye")) {
        // The server's good-bye is no reply: it only ends what this side sends.
        ShutDown(SD_SEND);
        return true;
    }
    m_received = text + "\n";
    LogServerText(m_server, m_host, text);
    // The frame owns the copy it is posted: this socket may be gone before it is read.
    AfxPostWindowMessage(m_hOwner, WM_SOCKET_NOTIFY, kServerReply,
                         std::make_unique<ServerText>(ServerText{m_server, std::move(text)}));
    return true;
}

void CServerSocket::OnClose(int) { Drop(); }

void CServerSocket::Drop() {
    Post(kServerClosed, m_server);
    if (CWnd::FromHandle(m_hOwner) != nullptr) m_pOwner->ForgetServerSocket(this);
    delete this;
}

void CServerSocket::OnConnect(int errorCode) {
    if (errorCode != 0) Post(kConnectError, errorCode);
}

// ---- The frame's side

void CMainFrame::CloseRunServers() {
    for (auto& entry : m_servers.servers) {
        if (entry->socket == nullptr) continue;
        entry->socket->ShutDown(SD_SEND);
        entry->socket->Close();
        delete entry->socket;
        entry->socket = nullptr;
    }
    m_servers.servers.clear();
}

BOOL CMainFrame::ConnectRunServers() {
    CloseRunServers();
    CProfileMgr* profile = App() != nullptr ? App()->GetProfileMgr() : nullptr;
    const std::vector<std::vector<CString>> listed =
        profile != nullptr
            ? profile->GetNumberedList(kServersSection, "NumberOfServers", {"Server", "Port"})
            : std::vector<std::vector<CString>>();
    m_servers.numberOfServers = static_cast<int>(listed.size());
    int connected = 0;
    for (int i = 0; i < m_servers.numberOfServers; ++i) {
        const CString& host = listed[static_cast<std::size_t>(i)][0];
        const CString& port = listed[static_cast<std::size_t>(i)][1];
        auto entry = std::make_unique<ServerEntry>();
        entry->owner = GetSafeHwnd();
        entry->host = host;
        entry->port = std::atoi(port);
        entry->socket = new CServerSocket(this, i, host);
        if (entry->socket->Create(0, SOCK_STREAM, FD_ALL_EVENTS) &&
            entry->socket->Connect(host, static_cast<UINT>(entry->port))) {
            entry->connected = TRUE;
            ++connected;
        }
        m_servers.servers.push_back(std::move(entry));
    }
    m_run.serversConnected = connected > 0;
    return m_run.serversConnected;
}

void CMainFrame::ForgetServerSocket(const CServerSocket* socket) {
    for (auto& entry : m_servers.servers)
        if (entry->socket == socket) entry->socket = nullptr;
}

void CMainFrame::SendToServer(const CString& text, int index) {
    if (index < 0 || index >= static_cast<int>(m_servers.servers.size())) return;
    ServerEntry& entry = *m_servers.servers[static_cast<size_t>(index)];
    if (entry.socket == nullptr) return;
    if (!text.IsEmpty()) entry.lastSent = text;
    try {
        entry.socket->Send(entry.lastSent.GetString(), entry.lastSent.GetLength() + 1);
    } catch (const std::bad_alloc&) {
        m_servers.messageBuffer = "Failed to send on client socket.  Run will be aborted.";
        entry.socket->Close();
        delete entry.socket;
        entry.socket = nullptr;
        AfxMessageBox(m_servers.messageBuffer);
    }
}

void CMainFrame::BeginDistributedJob(const CString& jobPath, int cellCount, RunControl* runs) {
    const int count = std::clamp(cellCount, 0, RunServerState::kMaxCells);
    m_run.cells.assign(RunServerState::kMaxCells, RunJobCell());
    for (int i = 0; i < count; ++i) m_run.cells[static_cast<size_t>(i)].number = i;
    m_run.cellCount = count;
    m_run.sharePath = jobPath;
    m_servers.distributingRunManager = runs;
    for (auto& entry : m_servers.servers) entry->returned = 0;
    m_servers.jobComplete = false;
    m_servers.merged = false;
    m_servers.repliesPending = false;
}

void CMainFrame::EndDistributedJob() {
    m_servers.distributingRunManager = nullptr;
    m_servers.jobComplete = true;
}

LRESULT CMainFrame::OnSocketMessage(WPARAM code, LPARAM data) {
    char text[64];
    switch (code) {
        case kServerClosed:
            ServerClosed(static_cast<int>(data));
            break;
        case kServerReply: {
            const std::unique_ptr<ServerText> reply(reinterpret_cast<ServerText*>(data));
            if (reply) HandleServerReply(reply->server, reply->text);
            break;
        }
        case kConnectError:
            std::snprintf(text, sizeof text, "OnConnect error: %d", static_cast<int>(data));
            AfxMessageBox(text);
            AfxMessageBox("Please close the application");
            break;
        case kReceiveError:
            std::snprintf(text, sizeof text, "OnReceive error: %d", static_cast<int>(data));
            AfxMessageBox(text);
            break;
        case kJobSend: {
            const std::unique_ptr<ServerJob> job(reinterpret_cast<ServerJob*>(data));
            if (job) SendJob(*job);
            break;
        }
        case kNoServersLeft:
            // A job merged is complete, whatever becomes of its servers after: a pass that
            // found none left as the last result came stops nothing.
            if (m_servers.distributingRunManager != nullptr && !m_servers.jobComplete)
                m_servers.peer->NoServersLeft();
            break;
        case kRepliesTaken:
            CatchUpWithReplies();
            break;
        default:
            break;
    }
    return 0;
}

RunJobCell* CMainFrame::FindCell(int number) {
    const int inUse = std::clamp(m_run.cellCount, 0, static_cast<int>(m_run.cells.size()));
    // Cells are numbered by their place; any other numbering is searched.
    if (number >= 0 && number < inUse && m_run.cells[static_cast<size_t>(number)].number == number)
        return &m_run.cells[static_cast<size_t>(number)];
    for (int i = 0; i < inUse; ++i)
        if (m_run.cells[static_cast<size_t>(i)].number == number)
            return &m_run.cells[static_cast<size_t>(i)];
    return nullptr;
}

void CMainFrame::HandleServerReply(int server, const std::string& text) {
    // The job is complete and merged: what its servers still say changes nothing.
    if (m_servers.jobComplete) return;
    ServerReply reply;
    if (!ParseServerReply(text, reply)) return;
    const ServerEntry* entry = Server(server);
    const CString host = entry != nullptr ? entry->host : CString();
    RunJobCell* cell = FindCell(reply.cell);
    // A server that held its cell too long may still finish it first: the first complete
    // result wins.
    const bool firstDone = cell != nullptr && cell->formerServer == server &&
                           cell->state != kCellDone && reply.state == kCellDone;
    // The server the cell went to again answers for it after the former's result came first:
    // the job waits no longer for it.
    if (cell != nullptr && cell->lateServer == server && !firstDone) {
        if (reply.state == kCellDone || reply.state == kCellWaiting || CellFailed(reply.state)) {
            cell->lateServer = -1;
            if (ServerEntry* late = Server(server); late != nullptr && CellFailed(reply.state))
                late->available = FALSE;
            CatchUpLater();
        }
        return;
    }
    // A server that was dropped has no other say in the job: its cell went to another.
    if (entry != nullptr && !entry->available && !firstDone) {
        AppendServerLine(
            server, host,
            "Reply of run server " + std::to_string(server) + ", which is no longer used: ignored");
        return;
    }
    // A server speaks only of the cell it holds now: what it says of a cell it finished, gave
    // back or was never sent changes nothing (a failure of its own earlier cell, or "running"
    // after "done" in one packet).
    const bool holds = cell != nullptr && cell->server == server && CellInHand(*cell);
    if (!firstDone && !holds) {
        AppendServerLine(
            server, host,
            "Reply of run server " + std::to_string(server) + " about cell " +
                std::to_string(reply.cell) +
                (cell == nullptr || cell->server < 0 ? ", which no server was sent"
                 : cell->server != server
                     ? ", which run server " + std::to_string(cell->server) + " was sent"
                     : ", which it no longer holds") +
                ": ignored");
        return;
    }
    const int before = cell->state;
    // The server it went to again still computes it: what it writes is merged with the job.
    if (firstDone && cell->server != server && CellInHand(*cell)) {
        cell->lateServer = cell->server;
        cell->lateSince = cell->startTime;
    }
    cell->server = server;
    cell->state = reply.state;
    cell->text = reply.word.c_str();
    // The hold limit counts from the sending: a server that says the same again and again does
    // not hold its cell any longer for it. The stall limit counts from what it said last.
    cell->lastHeard = Now();
    if (CellFailed(cell->state)) {
        // A server that failed a cell gets no other; the cell goes to another server.
        cell->state = kCellWaiting;
        if (ServerEntry* failed = Server(server)) failed->available = FALSE;
    } else if (cell->state == kCellWaiting &&
               (before == kCellDispatched || before == kCellRunning)) {
        CellReturned(server);
    }
    CatchUpLater();
}

void CMainFrame::CatchUpLater() {
    // What every reply leads to is done once for the replies that came together.
    if (m_servers.repliesPending) return;
    m_servers.repliesPending = true;
    PostMessage(WM_SOCKET_NOTIFY, kRepliesTaken, 0);
}

void CMainFrame::CellReturned(int server) {
    ServerEntry* entry = Server(server);
    if (entry == nullptr || ++entry->returned < kMaxReturnedCells) return;
    entry->available = FALSE;
    AppendServerLine(server, entry->host,
                     "Run server " + std::to_string(server) + " (" + entry->host.str() +
                         ") has given back " + std::to_string(entry->returned) +
                         " cells it was sent without computing them: it is given no other");
}

void CMainFrame::CatchUpWithReplies() {
    if (!m_servers.repliesPending) return;
    m_servers.repliesPending = false;
    if (m_servers.jobComplete) return;
    WriteComputeStatus();
    DistributedRunPeer& peer = *m_servers.peer;
    if (!peer.HasStatusDialog()) {
        peer.OpenStatusDialog();
        m_run.distributedStart = Now();
        m_run.distributedEnd = 0;
    } else {
        peer.RefreshServerList();
    }
    const int inUse = std::clamp(m_run.cellCount, 0, static_cast<int>(m_run.cells.size()));
    // A job is merged once every cell is done and no server computes one of them any more.
    bool allDone = inUse > 0;
    for (int i = 0; i < inUse && allDone; ++i)
        allDone = m_run.cells[static_cast<size_t>(i)].state == kCellDone &&
                  m_run.cells[static_cast<size_t>(i)].lateServer < 0;
    if (allDone && m_servers.distributingRunManager != nullptr) CompleteDistributedJob();
    // A complete job has no cell left to send.
    if (m_servers.jobComplete) return;
    m_run.dispatch = TRUE;
    if (m_servers.distributingRunManager != nullptr) peer.StartDistributedRun();
}

ServerEntry* CMainFrame::Server(int index) {
    if (index < 0 || index >= static_cast<int>(m_servers.servers.size())) return nullptr;
    return m_servers.servers[static_cast<size_t>(index)].get();
}

void CMainFrame::ServerClosed(int server) {
    ServerEntry* entry = Server(server);
    if (entry == nullptr) return;
    entry->available = FALSE;
    // What the server had in hand goes to another one.
    const int inUse = std::clamp(m_run.cellCount, 0, static_cast<int>(m_run.cells.size()));
    bool lateEnded = false;
    for (int i = 0; i < inUse; ++i) {
        RunJobCell& cell = m_run.cells[static_cast<size_t>(i)];
        if (cell.server == server && (cell.state == kCellDispatched || cell.state == kCellRunning))
            cell.state = kCellWaiting;
        if (cell.lateServer == server) {
            cell.lateServer = -1;
            lateEnded = true;
        }
    }
    if (m_servers.distributingRunManager == nullptr || m_servers.jobComplete) return;
    if (lateEnded) CatchUpLater();
    m_run.dispatch = TRUE;
    m_servers.peer->StartDistributedRun();
}

void CMainFrame::RecallCells(std::int64_t now, std::int64_t staleSeconds,
                             std::int64_t holdSeconds) {
    for (size_t s = 0; s < m_servers.servers.size(); ++s)
        if (m_servers.servers[s]->socket == nullptr && m_servers.servers[s]->available)
            ServerClosed(static_cast<int>(s));
    const int inUse = std::clamp(m_run.cellCount, 0, static_cast<int>(m_run.cells.size()));
    for (int i = 0; i < inUse; ++i) {
        RunJobCell& cell = m_run.cells[static_cast<size_t>(i)];
        // A server computing a cell late is waited for no longer than it may hold a cell.
        if (cell.lateServer >= 0 && now - cell.lateSince >= holdSeconds) {
            if (ServerEntry* entry = Server(cell.lateServer)) entry->available = FALSE;
            AppendToRemoteLog("Run server " + std::to_string(cell.lateServer) +
                              " has computed cell " + std::to_string(cell.number) + " for " +
                              std::to_string(now - cell.lateSince) +
                              " s, longer than a server may hold a cell: it is waited for no "
                              "longer");
            cell.lateServer = -1;
            CatchUpLater();
        }
        if (!CellInHand(cell)) continue;
        const std::int64_t held = now - cell.startTime;
        const std::int64_t quiet = now - std::max(cell.startTime, cell.lastHeard);
        // Silence for the stall limit sends out again a cell no reply has called running. A
        // running cell stays with its server, which answers once a block, until the server's
        // connection ends or the hold limit passes.
        const bool silent = cell.state == kCellDispatched && quiet >= staleSeconds;
        const bool tooLong = held >= holdSeconds;
        if (!silent && !tooLong) continue;
        // A server that went quiet on its cell, or held it longer than any cell takes, is
        // given no cell again: the cell goes to another.
        if (ServerEntry* entry = Server(cell.server)) entry->available = FALSE;
        AppendToRemoteLog("Run server " + std::to_string(cell.server) +
                          (silent ? " has said nothing of cell " : " has held cell ") +
                          std::to_string(cell.number) + " for " +
                          std::to_string(silent ? quiet : held) +
                          (silent ? " s" : " s, longer than a server may hold a cell") +
                          ": the cell goes out again");
        cell.formerServer = cell.server;
        cell.state = kCellWaiting;
    }
}

void CMainFrame::CompleteDistributedJob() {
    const std::vector<std::string> parts = JobPathParts(m_run.sharePath);
    const size_t n = parts.size();
    const CString scenario = n >= 3 ? parts[n - 3].c_str() : "";
    const CString caseName = n >= 2 ? parts[n - 2].c_str() : "";
    m_servers.jobComplete = true;
    RunControl& runs = *m_servers.distributingRunManager;
    m_servers.merged = runs.MergePartResults(scenario, caseName) != 0;
    m_run.distributedEnd = Now();
    // Parts that did not merge leave the scenario without a run date.
    if (m_servers.merged) runs.SaveScenarioRunTimes(scenario);
    m_servers.peer->CancelWaitDialog();
    m_servers.peer->DestroyStatusDialog();
}

void CMainFrame::WriteComputeStatus() const {
    // The case folder: the study folder and the share path between its first component and
    // the flight-path file.
    const std::vector<std::string> parts = JobPathParts(m_run.sharePath);
    if (parts.size() < 2 || App() == nullptr || App()->GetStudyPath().empty()) return;
    const fs::path study = App()->GetStudyPath();
    fs::path folder = study;
    for (size_t i = 1; i + 1 < parts.size(); ++i) folder /= parts[i];
    // The case folder is opened without following a link on the way and the file written by
    // its name there: a case folder a server turned into a link is written through by nobody.
    const apx::platform::FolderHandle caseFolder =
        apx::platform::FolderHandle::OpenBelow(study, folder);
    if (!caseFolder.IsOpen()) return;
    std::string status;
    const int inUse = std::clamp(m_run.cellCount, 0, static_cast<int>(m_run.cells.size()));
    char group[64];
    for (int i = 0; i < inUse; ++i) {
        const RunJobCell& cell = m_run.cells[static_cast<size_t>(i)];
        std::snprintf(group, sizeof group, "%d:%d:", cell.number, cell.state);
        status += group + cell.text.str() + ";";
    }
    apx::core::SafeFileWriter out(caseFolder, kComputeStatusFile, apx::platform::NameCase::Any);
    if (!out.Open()) return;
    if (std::fwrite(status.data(), 1, status.size(), out.File()) == status.size()) out.Commit();
}

void CMainFrame::SendJob(const ServerJob& job) {
    const std::string text = job.text.str();
    int number = -1;
    if (text.size() < kCellDigits ||
        !ParseInt(std::string_view(text).substr(text.size() - kCellDigits), number))
        return;
    RunJobCell* cell = FindCell(number);
    ServerEntry* entry = Server(job.server);
    if (cell == nullptr || cell->state != kCellWaiting || entry == nullptr ||
        entry->socket == nullptr)
        return;
    // A pass that chose while another job to this server was on its way chose a busy server.
    const int inUse = std::clamp(m_run.cellCount, 0, static_cast<int>(m_run.cells.size()));
    for (int i = 0; i < inUse; ++i) {
        const RunJobCell& other = m_run.cells[static_cast<size_t>(i)];
        if (CellBusies(other, job.server)) return;
    }
    SendToServer(job.text, job.server);
    // A job is logged as it is sent, within its server's share of the log.
    AppendServerLine(job.server, entry->host, text);
    cell->state = kCellDispatched;
    cell->server = job.server;
    cell->startTime = cell->lastHeard = Now();
    // Another server may be free for another waiting cell.
    m_run.dispatch = TRUE;
    if (m_servers.distributingRunManager != nullptr) m_servers.peer->StartDistributedRun();
}
