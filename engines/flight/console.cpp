#include "console.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace apx::flight {

void setConsoleTitle(std::string_view title) {
    if (!isatty(STDOUT_FILENO)) return;
    // Control characters would end the escape sequence early or start another one.
    std::string text;
    for (char c : title)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) text.push_back(c);
    std::printf("\033]0;%s\007", text.c_str());
    std::fflush(stdout);
}

}  // namespace apx::flight
