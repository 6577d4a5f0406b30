#pragma once
// The result rows of the receivers: the standard-grid row of a standard or detailed grid
// point and the rows of the population, location and screening points.
#include <string>

#include "receiver_noise.h"
#include "run_state.h"

namespace apx::compute {

// Fields 1 to 25 of the standard-grid table for the receiver just computed.
void writeStandardGridRow(RunState& run, const Receiver& receiver, const std::string& gridId);

// The run metric value as the point rows and field 9 hold it: limited to the period while
// the audibility mode is detectability and the grid gives no period.
double limitedRunMetric(const ReceiverEngine& engine, const Receiver& receiver);

}  // namespace apx::compute
