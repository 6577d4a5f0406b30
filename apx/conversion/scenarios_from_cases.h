#pragma once
// Every case of the previous study becomes a case record and a scenario of its own: the case
// and scenario tables of the new study, a scenario folder per case with the case folder in
// it, and the scenario's parameter table weighting its one case at 100 percent.
#include "apx/conversion/table_conversion.h"
#include "apx/core/tables/sorted_key_array.h"
#include "apx/import/process_line.h"

namespace apx::conversion {

// Fills `caseNames` with the upper-cased case names in table order. Each scenario takes the
// name `folders.names` gives it (cut to the key where it is longer); one named in place of another
// is logged. A case name that cannot name a folder of the study, repeats an earlier one once
// upper-cased or is too long for the case table fails the step with a box naming it. False after
// any failure's box; what was written before it stays.
bool CreateScenariosFromCases(const ConversionFolders& folders, core::SortedKeyArray& caseNames,
                              const import::ProcessLog& log);

}  // namespace apx::conversion
