#pragma once
// The noise engine's entry: checks the command line and the start token, then runs the
// engine on the flight-path file the token names.
#include <ctime>
#include <string>
#include <variant>

namespace apx::compute {

// The flight-path file of a command line, or the exit code that refuses it: 21000 for a
// wrong argument count, 22000 for a wrong stated length or a token not made `today`.
std::variant<std::string, int> checkStartToken(int argc, const char* const* argv,
                                               const std::tm& today);

// Returns the run's exit code: 75300 on success.
int compute_main(int argc, const char* const* argv);

}  // namespace apx::compute
