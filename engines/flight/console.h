#pragma once
#include <string_view>

namespace apx::flight {

// Sets the terminal's title when standard output is a terminal; otherwise does nothing.
void setConsoleTitle(std::string_view title);

}  // namespace apx::flight
