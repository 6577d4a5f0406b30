#pragma once
// Small text helpers of the engine's readers and message writers.
#include <cstdio>
#include <string>

#include "token_table.h"

namespace apx::compute {

// A token of a text table, empty where the table has none.
inline std::string tokenText(TokenTable& table, int row, int token) {
    TokenString s;
    table.tokenAt(row, token, s);
    return std::string(s.text());
}

// printf-style text of at most 511 characters.
template <class... Values>
std::string formatText(const char* pattern, Values... values) {
    char text[512];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

}  // namespace apx::compute
