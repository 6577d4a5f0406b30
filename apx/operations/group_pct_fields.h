#pragma once
// The table layout every group percents table shares, whichever family of groups it names.
#include <vector>

#include "apx/core/tables/dbf_stream.h"
#include "apx/operations/flight_op_fields.h"
#include "apx/operations/group_pct_row.h"

namespace apx::operations {

// The eight fields of a group percents table: five key texts and three percents.
inline std::vector<core::DbfFieldCheck> GroupPctTableLayout() {
    using core::DbfFieldCheck;
    const auto& percent = PercentFormat();
    return {DbfFieldCheck::Plain('C', kAircraftWidth), DbfFieldCheck::Plain('C', kRunwayWidth),
            DbfFieldCheck::Plain('C', 1),              DbfFieldCheck::Plain('C', kTrackIdWidth),
            DbfFieldCheck::Plain('C', kProfileIdWidth), DbfFieldCheck::Real(percent),
            DbfFieldCheck::Real(percent),              DbfFieldCheck::Real(percent)};
}

}  // namespace apx::operations
