/*
 * Defines the percent format as the two-decimal real format and instantiates the civil group
 * percents row and typed record templates.
 */
#include "apx/operations/group_pct_record.h"

#include "apx/core/values/format_table.h"
#include "apx/operations/group_pct_row_impl.h"

namespace apx::operations {

const core::RealFieldFormat& PercentFormat() { return core::RealFormat2; }

template class TGroupPctRow<CTRwyOps, CivilGroupPctRows>;
template class TFlightOpRecord<CTGroupPct, PercentFormat>;

}  // namespace apx::operations
