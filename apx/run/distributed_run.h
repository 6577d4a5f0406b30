#pragma once
// A case computed on run servers: its receivers cut into cells, a dispatcher that hands one
// waiting cell at a time to a free server, and the wait for the servers' replies. The cells
// live in the main frame's run state; the frame handles the replies and sends the jobs.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apx/app/frame/run_servers.h"
#include "apx/run/cells.h"
#include "platform/base/cstring.h"

class CMainFrame;
class CRunMultiStsDlg;

namespace apx::run {

// The most cells a distributed case may have.
inline constexpr int kMaxCells = RunServerState::kMaxCells;
// A cell sent this long ago that its server has not called running goes out again.
inline constexpr std::int64_t kStaleCellSeconds = 5 * 60;
// The longest one server may hold a cell, running or not, is the profile's "APXServers" key
// "MaxCellMinutes"; without one, a day, more than any cell takes.
inline constexpr const char* kCellHoldSection = "APXServers";
inline constexpr const char* kCellHoldKey = "MaxCellMinutes";
inline constexpr int kCellHoldMinutes = 24 * 60;

// The cells of each kind of receiver; a cell j stands for the j-th cell of every kind.
struct CellCounts {
    long long contourPoints = 0;
    int contour = 0;
    int standard = 0;
    int detailed = 0;
    int population = 0;
    int location = 0;
    int Total() const;
};

// The server each cell of the case in hand went to, as messages name it ("Run server 1
// (10.0.0.7)"); empty for a cell that went to none.
std::vector<std::string> CellServerNames();

// The job text of a cell: the share path, "___", the cell count and the cell's index.
CString CellJobText(const CString& sharePath, int count, int cell);

// What one dispatcher pass works on.
struct RunJobSnapshot {
    std::vector<RunJobCell> cells;  // those in use
    CString sharePath;
    HWND frame = 0;
    std::vector<BOOL> usable;  // per server: connected and not failed
    int lastExitCode = 0;
};

// What a pass decides: a cell for a server, nothing, or that no server is left.
struct DispatchChoice {
    int cell = -1;
    int server = -1;
    bool noServers = false;
};
// The first waiting cell for the first usable server not busy with a cell; a cell a server
// gave back goes to that server only when no other is free.
DispatchChoice ChooseDispatch(const RunJobSnapshot& snapshot);

// One dispatcher pass: posts the chosen job (or that no server is left) to the frame.
int ServerDispatcherThread(RunJobSnapshot* snapshot, std::mutex* lock);

// Run control's side of a distributed case as the main frame calls it.
class DistributedRun : public DistributedRunPeer {
public:
    explicit DistributedRun(CMainFrame& frame);
    ~DistributedRun() override;

    int StartDistributedRun() override;
    BOOL HasStatusDialog() const override;
    void OpenStatusDialog() override;
    void RefreshServerList() override;
    void DestroyStatusDialog() override;
    void CancelWaitDialog() override;
    void NoServersLeft() override;

    // The case begins: its first pass is to come.
    void BeginCase();
    // How long one server may hold a cell (seconds), from the profile.
    static std::int64_t CellHoldSeconds();
    // The minute's pass of a case that waits: cells of closed servers and stale cells go
    // out again.
    void MinutePass();
    // Waits for the passes under way.
    void JoinPasses();
    CRunMultiStsDlg* StatusDialog() const { return m_status.get(); }
    // How often a waiting case's pass runs (a minute); tests shorten it.
    static void SetPassInterval(int milliseconds);
    static int PassInterval();
    // The stall limit (kStaleCellSeconds); tests shorten it, 0 restores it.
    static void SetStallSeconds(std::int64_t seconds);

private:
    CMainFrame& m_frame;
    std::unique_ptr<CRunMultiStsDlg> m_status;
    std::vector<std::thread> m_passes;
    bool m_started = false;
    std::int64_t m_holdSeconds = static_cast<std::int64_t>(kCellHoldMinutes) * 60;
};

}  // namespace apx::run
