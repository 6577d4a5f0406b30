#pragma once
// A case's flight and airport operations expanded into calculated operations, written to
// its ops_calc.dbf.
namespace apx::flight {

class Global;
class Study;
class Case;

// False for a case that is not valid (nothing written) or whose table cannot be made.
bool computeCaseOperations(Global& global, Study& study, Case& c);

}  // namespace apx::flight
