/*
 * Describes and translates the exit codes of the two engines. Each engine has a fixed table
 * pairing a code with a short meaning. From that table comes a constant array of the bare codes,
 * which exitCodes hands out as a span. exitCodeFromByte turns the one byte a parent process sees
 * back into a full code by searching that span. exitMeaning looks up a code's text in the same
 * table.
 */
#include "exit_codes.h"

#include <algorithm>
#include <array>

namespace apx::engines {
namespace {

// One row of an engine's table: the full code the engine returns and its meaning.
struct ExitCode {
    int code;
    std::string_view meaning;
};

// Flight-engine codes are small, so the negative ones differ only in their low byte, for example
// -1 gives 255 and -10 gives 246.
constexpr std::array<ExitCode, 12> kFlight = {{
    {0, "success"},
    {1, "success with warnings"},
    {-1, "incomplete or invalid parameters"},
    {-2, "run set-up failed"},
    {-3, "study files cannot be opened"},
    {-4, "errors reading flight operations"},
    {-5, "errors calculating flight operations"},
    {-6, "flight-path input errors"},
    {-7, "errors computing profiles"},
    {-8, "errors computing tracks"},
    {-9, "errors computing flight paths"},
    {-10, "errors writing flight-path files"},
}};

// The order matters: exitCodeFromByte returns the first code whose low byte matches, so a code
// listed earlier wins over a later one with the same byte.
constexpr std::array<ExitCode, 28> kCompute = {{
    {18, "a 3CD terrain tile is missing"},
    {22, "a 3CD terrain tile cannot be read"},
    {29, "GridFloat terrain error"},
    {30, "spectra file cannot be opened"},
    {31, "ground file does not agree with the grid's rotation"},
    {33, "ground-model data file cannot be opened"},
    {34, "ground-model data file cannot be opened"},
    {35, "ambient file missing"},
    {37, "relative time-above threshold out of the ambient map"},
    {40, "multi-configuration NPD data error"},
    {41, "multi-configuration NPD data error"},
    {42, "multi-configuration NPD data error"},
    {43, "multi-configuration NPD data error"},
    {44, "multi-configuration NPD data error"},
    {111, "unknown NPD table kind"},
    {112, "unknown NPD operation kind"},
    {399, "receiver outside the hydro file"},
    {404, "GridFloat cells are not square"},
    {405, "result table cannot be created from its template"},
    {2000, "too many A-weighted NPD curves"},
    {2001, "too many PNL-weighted NPD curves"},
    {4004, "ambient data error"},
    {10100, "grids or points in a contour-only run"},
    {10200, "screening points in a contour-only run"},
    {21000, "wrong argument count"},
    {21001, "flight-path file cannot be opened"},
    {22000, "start token refused"},
    {75300, "success"},
}};

// Copies just the code column at compile time, so exitCodes can return a span over static storage
// that stays valid after the call.
template <std::size_t N>
constexpr std::array<int, N> codesOf(const std::array<ExitCode, N>& table) {
    std::array<int, N> codes{};
    for (std::size_t i = 0; i < N; ++i) codes[i] = table[i].code;
    return codes;
}
constexpr auto kFlightCodes = codesOf(kFlight);
constexpr auto kComputeCodes = codesOf(kCompute);

}  // namespace

// Any engine value other than Flight gets the compute table.
std::span<const int> exitCodes(Engine engine) {
    if (engine == Engine::Flight) return kFlightCodes;
    return kComputeCodes;
}

// Linear search in table order. For example, a parent that sees byte 36 gets 75300 for the compute
// engine, because 75300 & 0xFF is 36. A byte that no listed code produces gives nullopt.
std::optional<int> exitCodeFromByte(Engine engine, int byte) {
    for (int code : exitCodes(engine))
        if (exitByte(code) == byte) return code;
    return std::nullopt;
}

// Searches the full rows rather than the code array, so both lookups agree on which codes exist. A
// code absent from the engine's table gives the fixed text "unknown exit code".
std::string_view exitMeaning(Engine engine, int code) {
    const std::span<const ExitCode> table =
        engine == Engine::Flight ? std::span<const ExitCode>(kFlight) : std::span<const ExitCode>(kCompute);
    const auto it = std::find_if(table.begin(), table.end(), [code](const ExitCode& e) { return e.code == code; });
    return it == table.end() ? std::string_view("unknown exit code") : it->meaning;
}

}  // namespace apx::engines
