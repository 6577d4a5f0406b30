#pragma once
// Starting the engines and helper programs: never through a shell or a PATH search.
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apx::platform {

struct ProcessOptions {
    std::filesystem::path workingDirectory;  // empty: inherit
    bool idlePriority = false;               // nice 19, as engines run in the background
    // Files the child's output goes to (empty: inherit), emptied or made; a link in the place
    // of one is replaced by a file of its own, never written through.
    std::filesystem::path stdoutFile;
    std::filesystem::path stderrFile;
    // "NAME=value" entries the child's environment holds beside (or in place of) the ones of
    // the same name it inherits.
    std::vector<std::string> environment;
};

// One started child process. The program path must be absolute; arguments are passed
// as they are, never joined into a command string.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ~ChildProcess();

    // False (and errorText set) when the program is not absolute or cannot be started.
    bool start(const std::filesystem::path& program, const std::vector<std::string>& args,
               const ProcessOptions& options = {});
    bool running() const { return pid_ > 0 && !status_; }
    pid_t pid() const { return pid_; }
    // The raw wait status once the process has ended; empty while it runs.
    std::optional<int> poll();
    int wait();
    void terminate();
    // The exit byte (0-255), or -1 when the process was killed by a signal.
    static int exitByte(int waitStatus);
    const std::string& errorText() const { return error_; }
    // User and system CPU seconds the process used, once it has ended.
    double cpuSeconds() const { return cpuSeconds_; }

private:
    void ended(int status, const rusage& usage);

    pid_t pid_ = -1;
    std::optional<int> status_;
    double cpuSeconds_ = 0;
    std::string error_;
};

// Starts a program, waits for it and returns its exit byte, or -1 when it could not
// start or was killed.
int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const ProcessOptions& options = {});
// The same, waiting at most `limit`: a program still running then is killed and `timedOut`
// set, so that a program that never ends cannot hold its caller for ever.
int runProgramWithin(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const ProcessOptions& options, std::chrono::milliseconds limit,
                     bool& timedOut);

// The folder of the running executable (resolved /proc/self/exe).
std::filesystem::path executableFolder();

}  // namespace apx::platform
