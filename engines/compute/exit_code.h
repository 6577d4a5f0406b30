#pragma once
// Ending the noise engine with one of its exit codes (engines/common/exit_codes.h).
namespace apx::compute {

// What exitWithCode throws while a run boundary is active.
struct EngineExit {
    int code;
};

// While one is alive on this thread, exitWithCode unwinds to the run boundary instead of
// ending the process, so a host that loads the engine as a library lives on.
class ExitUnwindScope {
public:
    ExitUnwindScope();
    ~ExitUnwindScope();
    ExitUnwindScope(const ExitUnwindScope&) = delete;
    ExitUnwindScope& operator=(const ExitUnwindScope&) = delete;
};

// Throws EngineExit inside an ExitUnwindScope; otherwise ends the process through the C
// library's normal exit, so open files are flushed.
[[noreturn]] void exitWithCode(int code);

}  // namespace apx::compute
