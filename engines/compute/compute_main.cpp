/*
 * Checks the two arguments, a start token and its stated length, and reads the token against
 * today's local date. When both pass, it runs the engine on the flight-path file the token names
 * and returns the run's exit code.
 */
#include "compute_main.h"

#include <charconv>
#include <string_view>

#include "engines/common/exit_codes.h"
#include "engines/common/start_token.h"
#include "platform/base/process.h"
#include "run_order.h"

namespace apx::compute {

namespace code = engines::compute_exit;

namespace {
// The stated length must be all decimal digits and equal the token's size: "12" with a
// 12-character token passes, while "12 " or an empty string does not.
bool statedLengthMatches(std::string_view token, std::string_view stated) {
    size_t value = 0;
    const auto [end, ec] = std::from_chars(stated.data(), stated.data() + stated.size(), value);
    return ec == std::errc() && end == stated.data() + stated.size() && value == token.size();
}
}  // namespace

std::variant<std::string, int> checkStartToken(int argc, const char* const* argv,
                                               const std::tm& today) {
    if (argc != 3) return code::kArgumentCount;
    const std::string_view token = argv[1] ? argv[1] : "";
    if (!statedLengthMatches(token, argv[2] ? argv[2] : "")) return code::kToken;
    const auto read = engines::readComputeToken(token, today, engines::tokenKey());
    if (!read || !read->dateIsToday) return code::kToken;
    return read->flightPathFile;
}

int compute_main(int argc, const char* const* argv) {
    const auto checked = checkStartToken(argc, argv, engines::localNow());
    // A refusal returns before any run state is built.
    if (const int* refused = std::get_if<int>(&checked)) return *refused;
    RunState run;
    run.programFolder = platform::executableFolder();
    return runComputationReturningCode(run, std::get<std::string>(checked));
}

}  // namespace apx::compute
