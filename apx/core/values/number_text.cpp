/*
 * Reads numbers from field texts with std::from_chars and writes them with std::to_chars. The
 * Leading readers skip blanks and one '+', parse what number starts the text, ignore the rest and
 * fall back to 0. WholeTextNumber and IsIntegerText instead trim both ends and accept only a text
 * that is a single number.
 */
#include "apx/core/values/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace apx::core {
namespace {

// The text from its first non-blank character, a '+' dropped (from_chars refuses it).
std::string_view NumberStart(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return text;
}

}  // namespace

std::int32_t LeadingLong(std::string_view text) {
    text = NumberStart(text);
    std::int64_t value = 0;
    // Parsed as 64-bit, so values just beyond int32 saturate below: "3000000000" gives 2147483647.
    // Beyond int64, the out_of_range branch saturates by sign; text is non-empty there because
    // digits were read.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec == std::errc::result_out_of_range)
        return text.front() == '-' ? std::numeric_limits<std::int32_t>::min()
                                   : std::numeric_limits<std::int32_t>::max();
    // No number at the start, as in "abc" or "++5", gives 0; "12abc" gives 12.
    if (r.ec != std::errc()) return 0;
    // Out-of-range values saturate, as the C library's conversion does.
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

double LeadingDouble(std::string_view text) {
    text = NumberStart(text);
    double value = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // Unlike LeadingLong, overflow does not saturate: "1e999" and "inf" both give 0.
    if (r.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}

std::string FixedText(double value, int decimals) {
    char buffer[512];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // A result longer than 512 characters, such as a huge value with hundreds of decimals, gives
    // an empty string.
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

std::optional<double> WholeTextNumber(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    // One sign at most: from_chars takes a '-' but no '+'.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    double value = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be read: "12abc" stops early and "+-5" keeps its '+' and fails.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool IsIntegerText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    // Any number of digits passes, so "99999999999" is accepted. A lone sign leaves nothing and
    // fails.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace apx::core
