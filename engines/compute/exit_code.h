#pragma once
// Ending the noise engine with one of its exit codes (engines/common/exit_codes.h).
namespace apx::compute {

// Ends the process through the C library's normal exit, so open files are flushed.
[[noreturn]] void exitWithCode(int code);

}  // namespace apx::compute
