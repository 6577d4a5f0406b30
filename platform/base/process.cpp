/*
 * Starts programs by absolute path with fork and execve, setting working directory, priority,
 * output files and environment in the child, and reports a failed step back through a
 * close-on-exec pipe. ChildProcess owns the pid until it is reaped: poll and wait cache the wait
 * status and CPU time, and destruction or move-assignment waits on a child still running.
 * runProgram waits without limit; runProgramWithin polls every 20 ms and kills at the deadline.
 */
#include "process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/base/output_file.h"

extern char** environ;

namespace apx::platform {
namespace fs = std::filesystem;

namespace {

// In the child before exec: every descriptor above the standard three closes at exec, so a
// child never holds the parent's files, sockets or pipes open.
void CloseInheritedDescriptors() {
    // CLOSE_RANGE_CLOEXEC marks rather than closes, so the error pipe's write end stays usable
    // until exec and can still carry errno if exec fails; when close_range fails, each descriptor
    // below the soft limit (65536 when unlimited or unknown) is marked one by one.
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    rlimit limit{};
    const rlim_t top = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                           ? limit.rlim_cur
                           : 65536;
    for (rlim_t fd = 3; fd < top; ++fd) fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
}

// The parent's environment with `added` in place of entries of the same names; built
// before the fork, as the child may not allocate.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& added) {
    // The name is the text before the first '=', or the whole entry when it has none: "LANG=de"
    // gives "LANG".
    const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> out;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view inherited(*entry);
        const bool replaced = std::any_of(added.begin(), added.end(), [&](const std::string& a) {
            return nameOf(a) == nameOf(inherited);
        });
        if (!replaced) out.emplace_back(inherited);
    }
    // With HOME=/h and LANG=C inherited and LANG=de added, the result is HOME=/h then LANG=de.
    out.insert(out.end(), added.begin(), added.end());
    return out;
}

}  // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      status_(other.status_),
      cpuSeconds_(other.cpuSeconds_),
      error_(std::move(other.error_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The child already owned is reaped first, blocking until it ends, so it is not lost when
        // its pid is overwritten.
        if (running()) wait();
        pid_ = std::exchange(other.pid_, -1);
        status_ = other.status_;
        cpuSeconds_ = other.cpuSeconds_;
        error_ = std::move(other.error_);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    if (running()) wait();
}

bool ChildProcess::start(const fs::path& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    error_.clear();
    status_.reset();
    if (!program.is_absolute()) {
        error_ = "program path is not absolute: " + program.string();
        return false;
    }
    std::vector<std::string> argvText;
    argvText.push_back(program.string());
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    std::vector<char*> envp;
    // An empty list leaves envp empty, and the child then gets the parent's environ unchanged.
    if (!options.environment.empty()) {
        envText = ChildEnvironment(options.environment);
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
    }

    // fork/exec rather than posix_spawn: the child needs chdir and setpriority first.
    int errPipe[2];
    // A successful exec closes the child's write end, so the parent's read sees end-of-file; a
    // failed step writes its errno instead.
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        error_ = std::strerror(errno);
        close(errPipe[0]);
        close(errPipe[1]);
        return false;
    }
    // No allocation here: argv and envp were built before the fork. The first failing step records
    // errno and the later steps are skipped.
    if (pid == 0) {
        int err = 0;
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
            err = errno;
        if (!err && options.idlePriority) setpriority(PRIO_PROCESS, 0, 19);
        const std::pair<const std::filesystem::path*, int> redirects[] = {{&options.stdoutFile, 1},
                                                                          {&options.stderrFile, 2}};
        for (const auto& [file, target] : redirects) {
            if (err || file->empty()) continue;
            int fd = openOutputDescriptor(file->c_str());
            if (fd < 0)
                err = errno;
            else {
                dup2(fd, target);
                close(fd);
            }
        }
        if (!err) {
            CloseInheritedDescriptors();
            execve(argv[0], argv.data(), envp.empty() ? environ : envp.data());
            err = errno;
        }
        ssize_t n = write(errPipe[1], &err, sizeof err);
        (void)n;
        _exit(127);
    }
    close(errPipe[1]);
    int childErr = 0;
    // Blocks until the child execs or writes its errno; a full-size read means the child failed
    // and is exiting, so it is reaped and the object left without a pid.
    ssize_t n = read(errPipe[0], &childErr, sizeof childErr);
    close(errPipe[0]);
    pid_ = pid;
    if (n == static_cast<ssize_t>(sizeof childErr)) {
        wait();
        error_ = "cannot start " + program.string() + ": " + std::strerror(childErr);
        pid_ = -1;
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::poll() {
    // A cached status means the pid is already reaped and must not be waited on again.
    if (status_ || pid_ <= 0) return status_;
    int st = 0;
    rusage usage{};
    pid_t r = wait4(pid_, &st, WNOHANG, &usage);
    if (r == pid_) ended(st, usage);
    return status_;
}

void ChildProcess::ended(int status, const rusage& usage) {
    status_ = status;
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
    };
    cpuSeconds_ = seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int ChildProcess::wait() {
    if (status_ || pid_ <= 0) return status_.value_or(-1);
    int st = 0;
    rusage usage{};
    // Retries when a signal interrupts wait4; any other error returns -1 with no status cached.
    while (wait4(pid_, &st, 0, &usage) < 0) {
        if (errno != EINTR) return -1;
    }
    ended(st, usage);
    return st;
}

void ChildProcess::terminate() {
    if (running()) {
        // SIGKILL cannot be caught, so the wait that follows returns once the kernel ends the
        // child.
        kill(pid_, SIGKILL);
        wait();
    }
}

int ChildProcess::exitByte(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    return -1;
}

int runProgram(const fs::path& program, const std::vector<std::string>& args,
               const ProcessOptions& options) {
    ChildProcess p;
    if (!p.start(program, args, options)) return -1;
    return ChildProcess::exitByte(p.wait());
}

int runProgramWithin(const fs::path& program, const std::vector<std::string>& args,
                     const ProcessOptions& options, std::chrono::milliseconds limit,
                     bool& timedOut) {
    constexpr auto kPollInterval = std::chrono::milliseconds(20);
    timedOut = false;
    ChildProcess p;
    if (!p.start(program, args, options)) return -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Polls before checking the deadline, so a child already ended survives even a zero limit; the
    // limit may be overrun by up to one interval.
    while (!p.poll()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            timedOut = true;
            p.terminate();
            return -1;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return ChildProcess::exitByte(*p.poll());
}

fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the current working directory stands in.
    if (ec) return fs::current_path();
    return exe.parent_path();
}

}  // namespace apx::platform
