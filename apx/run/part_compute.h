#pragma once
// The compute processes of a case computed on this machine: one per part, each waited for
// by a worker thread of its own, and a watcher thread that waits for the workers in part
// order and then asks the run's status window to close, which ends the wait for the case.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apx/run/console_launch.h"
#include "platform/base/afxtypes.h"

namespace apx::run {

class PartComputation {
public:
    // `statusWindow` gets WM_CLOSE once every part has ended; 0 for none.
    explicit PartComputation(HWND statusWindow) : m_statusWindow(statusWindow) {}
    // Ends what still runs and joins every thread.
    ~PartComputation();
    PartComputation(const PartComputation&) = delete;
    PartComputation& operator=(const PartComputation&) = delete;

    // Starts the next part's compute with its token (GUI thread: a start that fails is
    // shown); false when it did not start.
    bool Start(const std::string& token);
    // Starts the watcher over the parts started so far.
    void Watch();
    // Every part has ended and the watcher has seen it.
    bool Ended() const { return m_ended; }
    // Once Ended: waits for the watcher to finish, so that its close request has been posted.
    void JoinWatcher();
    // The first code in part order that is not success, or success; once Ended.
    int Result() const;
    // The processes of the parts started.
    std::vector<pid_t> Processes() const;

private:
    struct Part {
        std::shared_ptr<ConsoleProcessList::Entry> entry;
        std::atomic<int> code{kStillActive};
        std::thread worker;
    };
    static constexpr int kStillActive = 259;
    static void Wait(Part& part);
    void WatchParts();

    HWND m_statusWindow;
    std::vector<std::unique_ptr<Part>> m_parts;
    std::thread m_watcher;
    std::atomic<bool> m_ended{false};
};

}  // namespace apx::run
