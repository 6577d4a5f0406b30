#include "exit_code.h"

#include <cstdlib>

namespace apx::compute {

void exitWithCode(int code) { std::exit(code); }

}  // namespace apx::compute
