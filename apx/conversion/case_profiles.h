#pragma once
// A case's flight operations and group percentages made to name the converted profile
// identifiers, and the standard profiles a changed group's airport operations need added to
// the study under the new identifier.
#include <string>

#include "apx/core/tables/sorted_key_array.h"

namespace apx::conversion {

struct ConversionStepContext;

// ops_flt.dbf (civil) or milops_flt.dbf of the case. A civil operation of a substitution
// takes the identifier of the first aircraft it stands for; where they differ the log names
// the substitution and a WARNING box is shown once per table. False after 'Cannot open
// "<path>"' (also for a missing table); the table then stays as it was.
bool ConvertFlightOpProfiles(const ConversionStepContext& context, bool civil, const std::string& caseName);

// grp_pct.dbf (civil) or mil_grp_pct.dbf of the case; every change of a group's profile is
// recorded in `changes` (GroupListItem, keyed by group). False after 'Cannot open "<path>"'.
bool ConvertGroupPercentProfiles(const ConversionStepContext& context, bool civil, const std::string& caseName,
                                 core::SortedKeyArray& changes);

// For each airport operation of the case whose aircraft's group changed profile and which the
// study flies under no profile of the previous identifier: the standard profile appended to
// the study's profile table with its steps or points, all under the new identifier and the
// study's aircraft. False after 'Cannot open "<path>"' for the airport operations, or when a
// study table cannot be opened (silently).
bool AddStandardProfilesForAirportOps(const ConversionStepContext& context, bool civil, const std::string& caseName,
                                      const core::SortedKeyArray& changes);

}  // namespace apx::conversion
