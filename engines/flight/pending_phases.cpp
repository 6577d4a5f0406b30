// Phases not built yet: each succeeds without reading or writing anything, so a run goes
// through every step and ends cleanly. Each moves to its own file when it is built.
#include "engines/flight/phases.h"

namespace apx::flight {


}  // namespace apx::flight
