#pragma once
// A scenario's point and grid result tables rebuilt from the copies of its cases' tables
// that runs leave in the scenario folder (BASE_<case>_<table>), each case weighted by its
// annualization percentage and scale factor.
namespace apx::output {

// Rebuilds the table of `templateId` (IDR_GRID_DTL_TEMPLATE: the standard grid, then the detailed grid) in
// the scenario's folder when the scenario's run options ask for it. 1 when finished (also
// for an unknown scenario); 0, with the file named in a message, when a template or a
// case's copy cannot be read or a table cannot be written, and when the scenario's metric
// is not known.
int AnnualizeScenarioOutput(const char* scenario, unsigned templateId);

}  // namespace apx::output
