/*
 * Computes the base-10 logarithms of the NPD distances once, during static initialisation,
 * narrowed to float, and defines the numeric and text helpers the header declares.
 */
#include "constants.h"

#include <cmath>

namespace apx::flight {

namespace {
std::array<float, 11> npdLogDistances() {
    std::array<float, 11> logs{};
    for (size_t i = 0; i < logs.size(); ++i)
        logs[i] = static_cast<float>(std::log10(kNpdDistancesKft[i]));
    return logs;
}
}  // namespace

const std::array<float, 11> kNpdLogDistances = npdLogDistances();

bool isNearlyZero(double x) { return std::fabs(x) < 0.000001; }

double toDecibels(double x) { return x > 0.0 ? 10.0 * std::log10(x) : -99.0; }

void trimTrailingBlanks(std::string& text) {
    size_t end = text.size();
    while (end > 1 && text[end - 1] == ' ') --end;
    text.resize(end);
}

}  // namespace apx::flight
