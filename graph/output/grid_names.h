#pragma once
// The receiver grids of an output: the identifiers of its grid table, for the list of grids
// the view shows when the output has no settings of its own. Qt-free.
#include <filesystem>
#include <string>
#include <vector>

namespace graph::output {

// Every distinct identifier (field 1, trailing blanks trimmed by the reader) of "grid.dbf" in `outputDir`, in table
// order, deleted rows left out; empty when the table does not open.
std::vector<std::string> AllGridNames(const std::filesystem::path& outputDir);

}  // namespace graph::output
