#include "exit_code.h"

#include <cstdlib>

namespace apx::compute {

namespace {
// A plain counter: the engine runs one computation at a time in a process (its run state is
// global), and a library without thread-local data keeps hosts that load and unload it simple.
int unwindScopes = 0;
}

ExitUnwindScope::ExitUnwindScope() { ++unwindScopes; }
ExitUnwindScope::~ExitUnwindScope() { --unwindScopes; }

void exitWithCode(int code) {
    if (unwindScopes > 0) throw EngineExit{code};
    std::exit(code);
}

}  // namespace apx::compute
