#pragma once
// The run order of the noise engine: from the flight-path file named by the start token
// through the run set-up, the operations, the grids and the point sets to the release.
#include <string>
#include <string_view>

#include "run_state.h"

namespace apx::compute {

// Runs the engine on one flight-path file with run.programFolder and run.messages set.
// Returns 75300; every failure ends the run through exitWithCode.
int runComputation(RunState& run, std::string_view flightPathFile);

// A failed read of the flight-path file ends the run with 21001 and the reader's reason.
void requireRead(const RunState& run, bool ok);

// runComputation inside a run boundary: a failure comes back as its exit code and the
// calling process lives on.
int runComputationReturningCode(RunState& run, std::string_view flightPathFile);

}  // namespace apx::compute
