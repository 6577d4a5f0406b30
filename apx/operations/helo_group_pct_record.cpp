/*
 * Instantiates the helicopter group-percent row template and its percent-formatted record template
 * once, matching the extern declarations.
 */
#include "apx/operations/helo_group_pct_record.h"

#include "apx/operations/group_pct_row_impl.h"

namespace apx::operations {

template class TGroupPctRow<CTRwyOps, HeloGroupPctRows>;
template class TFlightOpRecord<CTHGroupPct, PercentFormat>;

}  // namespace apx::operations
