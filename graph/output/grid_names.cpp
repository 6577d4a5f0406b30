// The output's grid identifiers.
#include "graph/output/grid_names.h"

#include <algorithm>

#include "apx/core/tables/dbf_file.h"

namespace graph::output {

std::vector<std::string> AllGridNames(const std::filesystem::path& outputDir) {
    std::vector<std::string> names;
    apx::core::DbfFile grid;
    if (!grid.Open(apx::core::DbfFile::kRead, (outputDir / "grid.dbf").c_str())) return names;
    while (grid.ReadNextLive()) {
        CString id;
        grid.GetField(1, id);
        // Duplicates are found by linear search, so each identifier keeps the place of its first
        // row.
        if (std::find(names.begin(), names.end(), id.str()) == names.end()) names.push_back(id.str());
    }
    return names;
}

}  // namespace graph::output
