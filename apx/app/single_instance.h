#pragma once
// One running apx per user profile: a lock file beside the profile, held with flock for
// the whole life of the process (the kernel drops it when the process dies, so a killed
// instance leaves no stale lock), and a local socket on which the running instance
// listens for "raise" requests from later starts.
#include <functional>
#include <memory>
#include <string>

class QLocalServer;

namespace apx::app {

class SingleInstance {
public:
    // `lockPath`: the lock file; the socket name is derived from it.
    explicit SingleInstance(std::string lockPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock (it is the only instance).
    bool Acquire();
    // Asks the running instance to raise its window; true once it confirmed, waiting at
    // most `timeoutMs` for it to get ready.
    bool RaiseRunningInstance(int timeoutMs);
    // Starts answering raise requests (after Acquire); `onRaise` runs on the GUI thread.
    bool Listen(std::function<void()> onRaise);

    const std::string& SocketPath() const { return m_socketPath; }

private:
    std::string m_lockPath;
    std::string m_socketPath;
    int m_fd = -1;
    std::unique_ptr<QLocalServer> m_server;
};

// The lock file of the profile in use.
std::string DefaultLockPath();

}  // namespace apx::app
