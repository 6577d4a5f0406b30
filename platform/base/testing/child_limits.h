#pragma once
// Test support: a body run in a child process under resource limits, which programs it
// starts inherit. Past the file-size limit a write fails with EFBIG, as on a full disk,
// instead of ending the process (root is bound by it too, unlike by a read-only folder);
// past the CPU limit the process is killed, so a run that never ends fails its test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/process.h"

namespace apx::testing {

struct ChildLimits {
    rlim_t fileSize = RLIM_INFINITY;  // bytes per file
    rlim_t cpuSeconds = RLIM_INFINITY;
};

// What the body returned, or -1 when the child was killed or could not be made.
inline int withLimits(const ChildLimits& limits, const std::function<int()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return -1;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::close(channel[0]);
        const rlimit size{limits.fileSize, limits.fileSize};
        const rlimit cpu{limits.cpuSeconds, limits.cpuSeconds};
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0 || ::setrlimit(RLIMIT_CPU, &cpu) != 0) ::_exit(1);
        ::signal(SIGXFSZ, SIG_IGN);
        const int result = body();
        std::fflush(nullptr);
        const bool sent = ::write(channel[1], &result, sizeof result) == sizeof result;
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    int result = -1;
    const bool got = ::read(channel[0], &result, sizeof result) == sizeof result;
    ::close(channel[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return got ? result : -1;
}

// The body with its files limited to `bytes`.
inline int withFileSizeLimit(rlim_t bytes, const std::function<int()>& body) {
    return withLimits({bytes, RLIM_INFINITY}, body);
}

// A program run under limits: its exit byte (-1 when it was killed, by a signal or past
// the CPU limit), what it wrote to its error stream, where the sanitizers report, and the
// most memory it (or a program it started) held, in kilobytes.
struct LimitedRun {
    int status = -1;
    std::string errors;
    long peakKilobytes = 0;

    bool sanitizerReported() const {
        return errors.find("Sanitizer") != std::string::npos ||
               errors.find("runtime error") != std::string::npos;
    }
};

inline LimitedRun runProgramWithLimits(const std::filesystem::path& program,
                                       const std::vector<std::string>& args,
                                       const apx::platform::ProcessOptions& options,
                                       const ChildLimits& limits) {
    LimitedRun run;
    int peak[2];
    if (::pipe(peak) != 0) return run;
    ::testing::internal::CaptureStderr();
    run.status = withLimits(limits, [&] {
        const int status = apx::platform::runProgram(program, args, options);
        // The program is the only child this process waited for.
        rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        const long kilobytes = usage.ru_maxrss;
        if (::write(peak[1], &kilobytes, sizeof kilobytes) != sizeof kilobytes) return -1;
        return status;
    });
    run.errors = ::testing::internal::GetCapturedStderr();
    ::close(peak[1]);
    if (::read(peak[0], &run.peakKilobytes, sizeof run.peakKilobytes) != sizeof run.peakKilobytes)
        run.peakKilobytes = 0;
    ::close(peak[0]);
    return run;
}

}  // namespace apx::testing
