#include "exit_code.h"

#include <cstdlib>

namespace apx::compute {

namespace {
// The run boundaries on the stack, not state of a run: whether a failure deep in a reader
// unwinds or ends the process. A plain counter, as a library without thread-local data
// keeps hosts that load and unload it simple.
int unwindScopes = 0;
}

ExitUnwindScope::ExitUnwindScope() { ++unwindScopes; }
ExitUnwindScope::~ExitUnwindScope() { --unwindScopes; }

void exitWithCode(int code) {
    if (unwindScopes > 0) throw EngineExit{code};
    std::exit(code);
}

}  // namespace apx::compute
