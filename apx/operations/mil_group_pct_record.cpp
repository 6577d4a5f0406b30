#include "apx/operations/mil_group_pct_record.h"

#include "apx/operations/group_pct_row_impl.h"

namespace apx::operations {

template class TGroupPctRow<CTRwyMilOps, MilGroupPctRows>;
template class TFlightOpRecord<CTMilGroupPct, PercentFormat>;

}  // namespace apx::operations
