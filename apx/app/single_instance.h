#pragma once
// One running apx per user profile: a lock file beside the profile, held with flock for
// the whole life of the process (the kernel drops it when the process dies, so a killed
// instance leaves no stale lock; a clean exit removes the file), and a local socket on which the
// running instance listens for "raise" requests from later starts.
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

    enum class Outcome { Acquired, Raised, TimedOut };
    // Takes the lock, or asks the instance that holds it to raise its window. An instance
    // still starting is waited for, and one that ends meanwhile leaves the lock to us;
    // after `timeoutMs` without either: TimedOut.
    Outcome AcquireOrRaise(int timeoutMs);
    // True when this process now holds the lock (it is the only instance).
    bool Acquire();
    // Starts answering raise requests (after Acquire); `onRaise` runs on the GUI thread.
    bool Listen(std::function<void()> onRaise);

    const std::string& SocketPath() const { return m_socketPath; }

private:
    bool RaiseRunningInstance();

    std::string m_lockPath;
    std::string m_socketPath;
    int m_fd = -1;
    std::unique_ptr<QLocalServer> m_server;
};

// The lock file of the profile in use.
std::string DefaultLockPath();

}  // namespace apx::app
