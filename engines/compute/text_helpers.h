#pragma once
// Small text helpers of the engine's readers and message writers.
#include <cstdio>
#include <string>
#include <string_view>

#include "token_table.h"

namespace apx::compute {

// A token of a text table, empty where the table has none.
inline std::string tokenText(TokenTable& table, int row, int token) {
    TokenString s;
    table.tokenAt(row, token, s);
    return std::string(s.text());
}

// The text without the blanks, tabs, line ends and zero bytes that end it.
inline std::string_view trimmedRight(std::string_view text) {
    const auto end = text.find_last_not_of(std::string_view(" \t\r\n\0", 5));
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// printf-style text of at most 511 characters.
template <class... Values>
std::string formatText(const char* pattern, Values... values) {
    char text[512];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

}  // namespace apx::compute
