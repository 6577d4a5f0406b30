#pragma once
// The result tables and files of a run, each created in the case folder (the tables from
// the layout of their template in the program folder's sys_dbf). Each replaces the file of
// an earlier run only once written whole: a result that cannot be written ends the run with
// 405 and leaves the earlier file as it was.
#include <filesystem>
#include <memory>
#include <string_view>

#include "engines/common/dbf_table.h"
#include "engines/common/replaced_file.h"
#include "run_state.h"

namespace apx::compute {

enum class PartNumbering { WithSuffix, Never };

// The table `name` + ".dbf" (with the part suffix unless `numbering` says never), open
// for appending rows. A template that is missing or unusable ends the run with 405, and
// so does a target that is the template itself.
std::unique_ptr<engines::DbfTable> createResultTable(const RunState& run, std::string_view name,
                                                     PartNumbering numbering);
// Appends the row in the table's record buffer; a failed write ends the run with 405.
void appendResultRow(const RunState& run, engines::DbfTable& table);
// Closes the table, which then replaces the earlier one; a failed write ends the run with
// 405. Nothing is done for a table that is not open.
void closeResultTable(engines::DbfTable& table);

// The binary result file `name` of the case folder open for writing; one that cannot be
// created ends the run with 405.
engines::ReplacedFile createResultFile(const RunState& run, const std::string& name);
// Appends bytes; a failed write ends the run with 405.
void writeResultBytes(const RunState& run, engines::ReplacedFile& file, std::string_view bytes);
// Puts the file in place; a failed write ends the run with 405.
void commitResultFile(const RunState& run, engines::ReplacedFile& file);

}  // namespace apx::compute
