#include "exit_codes.h"

#include <array>

namespace apx::engines {
namespace {
constexpr std::array<int, 12> kFlightCodes = {0, 1, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10};
constexpr std::array<int, 28> kComputeCodes = {
    18,  22,  29,  30,   31,   33,   34,   35,    37,    40,    41,    42,    43,    44,
    111, 112, 399, 404,  405,  2000, 2001, 4004,  10100, 10200, 21000, 21001, 22000, 75300};
}  // namespace

std::span<const int> exitCodes(Engine engine) {
    if (engine == Engine::Flight) return kFlightCodes;
    return kComputeCodes;
}

std::optional<int> exitCodeFromByte(Engine engine, int byte) {
    for (int code : exitCodes(engine))
        if (exitByte(code) == byte) return code;
    return std::nullopt;
}

}  // namespace apx::engines
