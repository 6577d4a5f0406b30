/*
 * Builds identifiers for renamed items. AutomaticName cuts an identifier so that the stem and its
 * suffix fit kIdWidth; FreeName then puts the numbers 2 to 99 over the last stem characters until
 * `taken` rejects a name.
 */
#include "apx/conversion/free_identifiers.h"

#include "apx/conversion/conversion_lists.h"
#include "apx/conversion/conversion_text.h"

namespace apx::conversion {

namespace {
constexpr int kLastNumber = 99;
}  // namespace

std::string AutomaticName(const std::string& id, const std::string& suffix, bool keepLetters) {
    const size_t width = static_cast<size_t>(kIdWidth);
    // A suffix as wide as kIdWidth or wider leaves a stem of 0, so the name is the suffix alone.
    const size_t stemWidth = suffix.size() < width ? width - suffix.size() : 0;
    const std::string name = id.substr(0, stemWidth) + suffix;
    return keepLetters ? name : UpperCaseText(name);
}

std::string FreeName(const std::string& name, size_t suffixLength, const IsTaken& taken) {
    // A suffixLength longer than the name cannot split it, so the name is returned unchanged.
    if (!taken(name) || suffixLength > name.size()) return name;
    const std::string stem = name.substr(0, name.size() - suffixLength);
    const std::string suffix = name.substr(stem.size());
    for (int number = 2; number <= kLastNumber; ++number) {
        const std::string digits = std::to_string(number);
        // With stem "ABCDEFGHIJ", 2 gives "ABCDEFGHI2" and 10 gives "ABCDEFGH10"; the loop stops
        // once the digits outnumber the stem's characters.
        if (digits.size() > stem.size()) break;
        const std::string candidate = stem.substr(0, stem.size() - digits.size()) + digits + suffix;
        if (!taken(candidate)) return candidate;
    }
    return name;
}

}  // namespace apx::conversion
