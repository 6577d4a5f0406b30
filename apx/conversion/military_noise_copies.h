#pragma once
// Civil aircraft that used a military noise identifier get a civil copy of its noise data
// under their new civil noise identifier: the study's own military curves and group record,
// or, where the study had none, the standard military ones. Each noise identifier has one
// source, so a civil table never holds two sets of rows of one identifier.
#include <string>

namespace apx::conversion {

struct ConversionStepContext;

// The study's military curves and group records (milnpd_curv.dbf, milnois_grp.dbf of the new
// study) of each renamed noise identifier copied into npd_curv.dbf and nois_grp.dbf under its
// new identifier. 0, or -99 when a table cannot be opened (the rows copied so far stay).
int CopyNoisemapNoiseData(const ConversionStepContext& context);

// The standard military rows (`source` of the system data) of each aircraft's military noise
// identifier added to the new study's civil `target` under its new noise identifier, unless
// the target holds rows of that identifier already; rows added to nois_grp.dbf get thrust type
// "X". 0, or -99 when a table cannot be opened (the rows added so far stay).
int AddStdMilitaryNoiseRecords(const ConversionStepContext& context, const std::string& source,
                               const std::string& target);

}  // namespace apx::conversion
