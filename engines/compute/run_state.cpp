#include "run_state.h"

#include <cstdio>

namespace apx::compute {

void RunState::message(const std::string& text) const {
    if (messages) {
        messages(text);
        return;
    }
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

std::string RunState::withSuffix(std::string_view name) const {
    std::string result(name);
    if (!partSuffix.empty()) result += "_" + partSuffix;
    return result;
}

void RunState::closeFiles() {
    if (gridStd) gridStd->close();
    if (gridDtl) gridDtl->close();
    reader.close();
}

}  // namespace apx::compute
