#pragma once
// A case's run-ups and calculated operations read back for the flight paths.
#include <string>

namespace apx::flight {

class Case;
class Global;
class Study;

// The computed-profile key of a case's conditions: airport elevation (feet), temperature,
// pressure and headwind, and for takeoffs the runway gradient in percent.
std::string conditionsKey(double elevation, const Case& c, double headwind, double gradient,
                          bool withGradient);
// ops_rnup.dbf (kind 'C') or milops_rnup.dbf ('M') of the case, when present.
void readRunupOperations(Global& global, Study& study, Case& c, char kind);
// ops_calc.dbf of the case; a missing table is a warning.
void readCalculatedOperations(Global& global, Study& study, Case& c);

}  // namespace apx::flight
