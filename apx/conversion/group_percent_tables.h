#pragma once
// The previous layout kept one group percentage table per case with one percentage per row;
// the converted case has a civil, a military and a helicopter table with three percentages.
#include <string>

namespace apx::conversion {

struct ConversionStepContext;
struct GroupLists;

// The case's grp_pct.dbf written into grp_pct.dbf, mil_grp_pct.dbf and helo_grp_pct.dbf by the
// kind of each row's group, its one percentage in all three fields. A group split for its
// military members keeps its row in grp_pct.dbf and gives a copy, under the new group, to
// mil_grp_pct.dbf. 0, or -99 (a table that cannot be read, made or written; nothing logged).
int ConvertGroupPercentTable(const ConversionStepContext& context, const GroupLists& groups,
                             const std::string& caseName);

}  // namespace apx::conversion
