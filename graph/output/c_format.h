#pragma once
// printf-style formatting in the C locale, whatever locale the windowed program runs in, so
// exported files always carry a decimal point.
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <algorithm>
#include <string>

namespace graph::output {

__attribute__((format(printf, 1, 2))) inline std::string CFormat(const char* format, ...) {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const locale_t previous = c != static_cast<locale_t>(0) ? ::uselocale(c) : static_cast<locale_t>(0);
    char text[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (previous != static_cast<locale_t>(0)) ::uselocale(previous);
    return n < 0 ? std::string() : std::string(text, static_cast<std::size_t>(std::min<int>(n, sizeof text - 1)));
}

}  // namespace graph::output
