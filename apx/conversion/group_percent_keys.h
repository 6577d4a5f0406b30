#pragma once
// Which groups have percentages in which case of the older study. The aircraft group steps
// keep a group's aircraft only where it has percentages, and the airport operations of a
// case only where their aircraft's group has percentages in that case.
#include <string>

#include "apx/core/tables/sorted_key_array.h"

namespace apx::conversion {

struct ConversionStepContext;

// The group has percentages in the case: an entry keyed by the group and the case joined,
// and one keyed by the group alone, each carrying the group and the case name.
void AddGroupPercentKeys(core::SortedKeyArray& keys, const std::string& group, const std::string& caseName);
// Whether the group has percentages in some case.
bool HasGroupPercents(const core::SortedKeyArray& keys, const std::string& group);
// Whether the group has percentages in the case.
bool HasGroupPercentsInCase(const core::SortedKeyArray& keys, const std::string& group, const std::string& caseName);

// Reads the group percentages of every case of the older study, in case order. A case whose
// table is there but cannot be read shows 'Cannot open "<path>"' and adds nothing; the later
// cases are still read. 0, or -99 when a case could not be read. Nothing is logged.
int CollectGroupPercentKeys(const ConversionStepContext& context, core::SortedKeyArray& keys);

}  // namespace apx::conversion
