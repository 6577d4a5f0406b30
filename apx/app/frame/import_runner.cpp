/*
 * Keeps one import runner per command id in a function-local map: setting an empty runner erases
 * the entry, and a lookup gives a pointer into the map or null.
 */
#include "apx/app/frame/import_runner.h"

#include <map>

namespace apx::app {

namespace {

std::map<UINT, ImportRunner>& Runners() {
    static std::map<UINT, ImportRunner> runners;
    return runners;
}

}  // namespace

void SetImportRunner(UINT commandId, ImportRunner runner) {
    if (runner)
        Runners()[commandId] = std::move(runner);
    else
        Runners().erase(commandId);
}

const ImportRunner* FindImportRunner(UINT commandId) {
    const auto found = Runners().find(commandId);
    return found != Runners().end() ? &found->second : nullptr;
}

}  // namespace apx::app
