#pragma once
// The result tables of a run, each created in the case folder from the layout of its
// template in the program folder's sys_dbf.
#include <memory>
#include <string_view>

#include "engines/common/dbf_table.h"
#include "run_state.h"

namespace apx::compute {

enum class PartNumbering { WithSuffix, Never };

// The table `name` + ".dbf" (with the part suffix unless `numbering` says never), open
// for appending rows. A template that is missing or unusable ends the run with 405, and
// so does a target that is the template itself.
std::unique_ptr<engines::DbfTable> createResultTable(const RunState& run, std::string_view name,
                                                     PartNumbering numbering);

}  // namespace apx::compute
