/*
 * Defines the percent format shared by the three families and the table layout taken from the
 * civil row's fields, then instantiates the row and typed record templates for the civil,
 * helicopter and military families.
 */
#include "apx/operations/group_pct_records.h"

#include "apx/core/values/format_table.h"
#include "apx/operations/group_pct_fields.h"
#include "apx/operations/group_pct_row_impl.h"

namespace apx::operations {

const core::RealFieldFormat& PercentFormat() { return core::RealFormat2; }

// Every family shares one field list shape, so the civil row's fields give the layout for all of
// them.
std::vector<core::DbfFieldCheck> GroupPctTableLayout() { return core::TableLayout(CTGroupPct::Fields()); }

template class TGroupPctRow<CTRwyOps, CivilGroupPctRows>;
template class TGroupPctRow<CTRwyOps, HeloGroupPctRows>;
template class TGroupPctRow<CTRwyMilOps, MilGroupPctRows>;
template class TFlightOpRecord<CTGroupPct, PercentFormat>;
template class TFlightOpRecord<CTHGroupPct, PercentFormat>;
template class TFlightOpRecord<CTMilGroupPct, PercentFormat>;

}  // namespace apx::operations
