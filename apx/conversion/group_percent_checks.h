#pragma once
// The converted study's group table and airport operations follow the group percentages of
// the previous study's cases: an aircraft is written into a group only when the group has
// percentages, and an airport operation stays in a case only when its aircraft's group has
// percentages in that case.
namespace apx::conversion {

struct ConversionStepContext;
struct GroupLists;

// group.dbf of the new study made anew from the assignments of the aircraft of the new
// study's four lists whose group has percentages; "\tAdded N record(s) to 'group.dbf'.\n" or
// "\tNo Records added.\n" after its path. The previous aircraft assignments are released.
// 0, or -99 when the table cannot be made ('Cannot copy "<path>" to new directory.') or
// written; the table copied before then stays.
int WriteGroupTable(const ConversionStepContext& context, GroupLists& groups);

// Every case's ops_aprt.dbf rewritten without the rows of aircraft whose group has no
// percentages in the case, of substitutions none of whose aircraft has a group with
// percentages, and of aircraft with no group at all; the rows dropped are listed in one
// block per case. A case whose table cannot be read ('Cannot open "<path>"' when it is
// there) or written anew keeps its table as it was, and the later cases are still done.
// 0, or -99 when a case's table could not be rewritten.
int DropAirportOpsWithoutGroupPercents(const ConversionStepContext& context, const GroupLists& groups);

}  // namespace apx::conversion
