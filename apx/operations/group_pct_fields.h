#pragma once
// The table layout every group percents table shares, whichever family of groups it names.
#include <vector>

#include "apx/core/tables/dbf_stream.h"

namespace apx::operations {

// The eight fields of a group percents table: five key texts and three percents.
std::vector<core::DbfFieldCheck> GroupPctTableLayout();

}  // namespace apx::operations
