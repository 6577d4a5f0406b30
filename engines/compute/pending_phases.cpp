// Phases not built yet: each leaves the run as it is, so a run goes through every step and
// ends cleanly. Each moves to its own file when it is built.
#include "run_phases.h"

namespace apx::compute {

void applyForcedSpectra(RunState&) {}

}  // namespace apx::compute
