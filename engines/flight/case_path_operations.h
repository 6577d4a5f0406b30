#pragma once
// A case's run-ups and calculated operations read back for the flight paths.
#include <string>

namespace apx::flight {

class Aircraft;
class Case;
class Global;
class Profile;
class Study;

// The study's aircraft record of `id`, made (as a helicopter when asked) when missing.
Aircraft& findOrCreateAircraft(Study& study, const std::string& id, bool helicopter);
// The aircraft's profile of `key`, made for the aircraft's kind when missing.
Profile& findOrCreateProfile(Aircraft& aircraft, const std::string& key, char operation,
                             const std::string& profileId, const std::string& stage);
// The computed-profile key: airport elevation (feet), temperature, pressure and headwind,
// and with `withGradient` the runway gradient in percent.
std::string conditionsKey(double elevation, const Case& c, double headwind, double gradient,
                          bool withGradient);

// ops_rnup.dbf (kind 'C') or milops_rnup.dbf ('M') of the case, when present.
void readRunupOperations(Global& global, Study& study, Case& c, char kind);
// ops_calc.dbf of the case; a missing table is a warning.
void readCalculatedOperations(Global& global, Study& study, Case& c);

}  // namespace apx::flight
