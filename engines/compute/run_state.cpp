#include "run_state.h"

#include <cstdio>

#include "result_tables.h"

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
    reader.close();
    if (gridStd) closeResultTable(*gridStd);
    if (gridDtl) closeResultTable(*gridDtl);
}

}  // namespace apx::compute
