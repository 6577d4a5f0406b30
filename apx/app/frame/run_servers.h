#pragma once
// The client side of a distributed run: one connection to each run server of the profile,
// the job cells of the case being distributed and the server replies that update them. The
// sockets and run control's dispatcher reach the main frame by posting WM_SOCKET_NOTIFY.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/afxtypes.h"
#include "platform/base/cstring.h"
#include "platform/qt/socket.h"

class CMainFrame;
class RunControl;

inline constexpr UINT WM_SOCKET_NOTIFY = 1149;

// WM_SOCKET_NOTIFY's codes (wParam).
enum : WPARAM {
    kServerClosed = 1,   // lParam the server's number
    kServerReply = 2,    // lParam a ServerText* the frame deletes
    kConnectError = 3,   // lParam the error code
    kReceiveError = 4,   // lParam the error code
    kJobSend = 5,        // lParam a ServerJob* the frame deletes
    kNoServersLeft = 6,  // lParam 0: the dispatcher found no usable server
    kRepliesTaken = 7,   // lParam 0: the frame's own note, after the replies queued before it
};

// The longest text a run server may send; no text of the protocol comes near it. A server
// that sends more without ending its text has failed.
inline constexpr size_t kMaxServerText = 64 * 1024;
// The most texts a run could need of a server: a few for each text it was sent (a cell is
// reported running, then done) and one a second for a server that says a long cell still
// runs. A server that sends more is flooding the client: it has failed.
inline constexpr long kRepliesPerSentText = 64;
// Of each server's texts the client log keeps at most this much in a run, and of one text
// its first kLoggedTextBytes.
inline constexpr size_t kRemoteLogBytesPerServer = 1024 * 1024;
inline constexpr size_t kLoggedTextBytes = 512;

class CServerSocket;

struct ServerEntry {
    HWND owner = 0;
    CString host;
    CString lastSent;
    int port = 0;
    CServerSocket* socket = nullptr;  // owned; null once closed
    BOOL available = TRUE;            // cleared once the server failed a cell or closed
    BOOL connected = FALSE;
    int returned = 0;  // cells of the job it gave back (state 0) without computing them
};

// A server that has given back this many cells of a job without computing them is given no
// other: it would otherwise be sent cell after cell for as long as the run lasts.
inline constexpr int kMaxReturnedCells = 3;

// Cell states: 0 waiting, 1 dispatched, 2 running on a server, 3 done; others are errors.
struct RunJobCell {
    int number = 0;
    int state = 0;
    CString text;                // the host word of the last reply
    std::int64_t startTime = 0;  // when it was sent (seconds); replies do not move it
    // When the server holding it last spoke of it, or when it was sent (seconds): the stall
    // limit counts from here.
    std::int64_t lastHeard = 0;
    int server = -1;  // the server it was sent to or that last answered for it
    // The server that held it too long before it went out again: its result still counts
    // when it comes first.
    int formerServer = -1;
    // The server it went out to again, still computing it when the former server's result
    // came first, and when that server was sent it: the job is not merged until that server
    // has answered for it too (or was dropped), so that none of its parts comes into the case
    // folder after the merge. -1 when none.
    int lateServer = -1;
    std::int64_t lateSince = 0;
};
inline constexpr int kCellWaiting = 0;
inline constexpr int kCellDispatched = 1;
inline constexpr int kCellRunning = 2;
inline constexpr int kCellDone = 3;
inline bool CellFailed(int state) { return state > kCellDone || state < 0; }
// The server a cell was sent to holds it until it answers for it as done, failed or given back.
inline bool CellInHand(const RunJobCell& cell) {
    return cell.state == kCellDispatched || cell.state == kCellRunning;
}
// Whether `server` is still computing the cell: it holds it, or computes it late.
inline bool CellBusies(const RunJobCell& cell, int server) {
    return (cell.server == server && CellInHand(cell)) || cell.lateServer == server;
}

// One text a server sent (its zero byte taken off) and the server whose connection carried it.
struct ServerText {
    int server = 0;
    std::string text;
};

// A job text for one server, posted by run control's dispatcher.
struct ServerJob {
    CString text;
    int server = 0;
};

// A server reply: "<n>:<cell>:<state>:<word>".
struct ServerReply {
    int cell = 0;
    int state = 0;
    std::string word;
};
// A reply text; false when it is malformed. Trailing white space is not part of it.
bool ParseServerReply(std::string_view text, ServerReply& out);
// The longest word a reply may carry.
inline constexpr size_t kMaxReplyWord = 255;

// What the frame asks of run control's distributed side (its status dialog 221, its wait
// dialog 224 and its dispatcher). This one records each call as its name.
class DistributedRunPeer {
public:
    virtual ~DistributedRunPeer() = default;
    virtual int StartDistributedRun();
    virtual BOOL HasStatusDialog() const { return m_statusDialog; }
    virtual void OpenStatusDialog();
    virtual void RefreshServerList();
    virtual void DestroyStatusDialog();
    virtual void CancelWaitDialog();
    // The dispatcher found no usable server: the run stops.
    virtual void NoServersLeft();
    const std::vector<std::string>& Calls() const { return m_calls; }

protected:
    void Record(const char* call) { m_calls.emplace_back(call); }

private:
    std::vector<std::string> m_calls;
    BOOL m_statusDialog = FALSE;
};

// The clock of dispatch and reply times (seconds); null restores the system's.
using RunServerClock = std::int64_t (*)();
void SetRunServerClock(RunServerClock clock);
std::int64_t RunServerNow();

// Appends one line (the text and ".") to the client log in the data folder.
void AppendToRemoteLog(const std::string& text);
// Logs a text a server sent (its first kLoggedTextBytes), or a line about what it sent,
// within the server's share of the log.
void LogServerText(int server, const CString& host, const std::string& text);
void AppendServerLine(int server, const CString& host, std::string line);
// A run starts: the client log is emptied and every server's share of it is whole again.
void StartRemoteLog();

// The frame's run-server members. The job's cells live in the run state.
struct RunServerState {
    static constexpr int kMaxCells = 10000;

    RunServerState();
    ~RunServerState();

    int numberOfServers = 0;
    std::vector<std::unique_ptr<ServerEntry>> servers;
    RunControl* distributingRunManager = nullptr;
    // Set when the last cell in use is done: later replies of the job change nothing.
    bool jobComplete = false;
    // Whether the parts of the completed job were merged.
    bool merged = false;
    // Replies have changed cells since the status file, the status dialog and the
    // dispatcher last caught up with them.
    bool repliesPending = false;
    std::unique_ptr<DistributedRunPeer> peer;
    CString messageBuffer;
};

// The client socket to one run server. Posts WM_SOCKET_NOTIFY to its frame; deletes itself
// when the server closes the connection, after its frame has let go of it. Texts end at zero
// bytes; a text cut by the network waits for the rest, up to kMaxServerText bytes.
class CServerSocket : public CSocket {
public:
    CServerSocket(CMainFrame* owner, int server, const CString& host = CString());
    // Each send is one text to the server, counted for the replies it may bring.
    int Send(const void* data, int length, int flags = 0) override;
    void OnReceive(int errorCode) override;
    void OnClose(int errorCode) override;
    void OnConnect(int errorCode) override;
    const std::string& GetLastReceived() const { return m_received; }

private:
    void Post(WPARAM code, LPARAM data);
    // False when the text failed the server and the socket is gone.
    bool TakeText(std::string text);
    long AllowedTexts() const;
    // The connection is gone: the frame hears of it and lets go; the socket deletes itself.
    void Drop();
    std::string m_received;
    std::string m_partial;
    long m_sent = 0;       // texts sent to the server
    long m_taken = 0;      // texts received from it
    std::int64_t m_since;  // when the connection was made (steady seconds)
    int m_server;
    CString m_host;
    CMainFrame* m_pOwner;
    HWND m_hOwner;
};
