#include "exit_code.h"

#include <cstdlib>

namespace apx::compute {

namespace {
thread_local int unwindScopes = 0;
}

ExitUnwindScope::ExitUnwindScope() { ++unwindScopes; }
ExitUnwindScope::~ExitUnwindScope() { --unwindScopes; }

void exitWithCode(int code) {
    if (unwindScopes > 0) throw EngineExit{code};
    std::exit(code);
}

}  // namespace apx::compute
