#pragma once
// A case's run-ups and calculated operations read back for the flight paths.
namespace apx::flight {

class Case;
class Global;
class Study;

// ops_rnup.dbf (kind 'C') or milops_rnup.dbf ('M') of the case, when present.
void readRunupOperations(Global& global, Study& study, Case& c, char kind);
// ops_calc.dbf of the case; a missing table is a warning.
void readCalculatedOperations(Global& global, Study& study, Case& c);

}  // namespace apx::flight
