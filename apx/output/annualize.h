#pragma once
// A scenario's point and grid result tables rebuilt from the copies of its cases' tables
// that runs leave in the scenario folder (BASE_<case>_<table>), each case weighted by its
// annualization percentage and scale factor.
namespace apx::output {

// Rebuilds the table of `templateId` (IDR_GRID_DTL_TEMPLATE: the standard grid, then the detailed
// grid) in the scenario's folder when the scenario's run options ask for it. 1 when finished (also
// for an unknown scenario); 0, with the file named in a message, when a template or a
// case's copy cannot be read or a table cannot be written, and when the scenario's metric
// is not known. A document open on a table it rebuilds reads the table again, so that its
// windows show the new rows.
int AnnualizeScenarioOutput(const char* scenario, unsigned templateId);

// The grids weigh a case's value v by its percentage (w = percent x 0.01) and scale factor
// s as the tables do, by metric family: exposure ('E') v + 10 log s + 10 log w, time above
// ('T') v x s x w, maximum level ('M') unweighted. Two weighted values combine as energies,
// as a sum or as the larger.
float WeightGridValue(char family, float value, float scale, float weight);
float CombineGridValues(char family, float a, float b);

}  // namespace apx::output
