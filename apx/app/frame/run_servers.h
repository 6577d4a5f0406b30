#pragma once
// The client side of a distributed run: one connection to each run server of the profile,
// the job cells of the case being distributed and the server replies that update them. The
// sockets and run control's dispatcher reach the main frame by posting WM_SOCKET_NOTIFY.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/afxtypes.h"
#include "platform/base/cstring.h"
#include "platform/qt/socket.h"

class CMainFrame;
class RunControl;

inline constexpr UINT WM_SOCKET_NOTIFY = 1149;

// WM_SOCKET_NOTIFY's codes (wParam).
enum : WPARAM {
    kServerClosed = 1,  // lParam 0
    kServerReply = 2,   // lParam a std::string* the frame deletes
    kConnectError = 3,  // lParam the error code
    kReceiveError = 4,  // lParam the error code
    kJobSend = 5,       // lParam a ServerJob* the frame deletes
};

class CServerSocket;

struct ServerEntry {
    HWND owner = 0;
    CString host;
    CString lastSent;
    int port = 0;
    CServerSocket* socket = nullptr;  // owned; null once closed
    BOOL available = TRUE;
    BOOL connected = FALSE;
};

// Cell states: 0 waiting, 1 dispatched, 2 running on a server, 3 done; others are errors.
struct RunJobCell {
    int number = 0;
    int state = 0;
    CString text;
    int startTime = 0;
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
// The replies of a received block, in order; malformed ones are left out.
std::vector<ServerReply> ParseServerReplies(const std::string& block);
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
    const std::vector<std::string>& Calls() const { return m_calls; }

protected:
    void Record(const char* call) { m_calls.emplace_back(call); }

private:
    std::vector<std::string> m_calls;
    BOOL m_statusDialog = FALSE;
};

// The frame's run-server members.
struct RunServerState {
    static constexpr int kMaxCells = 10000;

    RunServerState();
    ~RunServerState();

    int numberOfServers = 0;
    std::vector<std::unique_ptr<ServerEntry>> servers;
    std::vector<RunJobCell> cells;
    CString jobPath;  // <shared study folder>\<scenario>\<case>\flight.pth
    RunControl* distributingRunManager = nullptr;
    // Set when the last cell in use is done: later replies of the job change nothing.
    bool jobComplete = false;
    std::unique_ptr<DistributedRunPeer> peer;
    CString messageBuffer;
};

// The client socket to one run server. Posts WM_SOCKET_NOTIFY to its frame; deletes itself
// when the server closes the connection, after its frame has let go of it.
class CServerSocket : public CSocket {
public:
    explicit CServerSocket(CMainFrame* owner);
    void OnReceive(int errorCode) override;
    void OnClose(int errorCode) override;
    void OnConnect(int errorCode) override;
    const std::string& GetLastReceived() const { return m_received; }

private:
    void Post(WPARAM code, LPARAM data);
    std::string m_received;
    CMainFrame* m_pOwner;
    HWND m_hOwner;
};
