#pragma once
// The output view's receiver grid layer: the chosen grids of the output's grid table as their
// lines, a symbol at every grid point and optionally their names.
#include <filesystem>
#include <string>
#include <vector>

#include "graph/output/layer_canvas.h"

namespace graph::output {

// Every record of grid.dbf in `outputDir` whose identifier is chosen, in item 263's colour
// and symbol kind; its width turns the names on. A table that does not open draws nothing.
void DrawGrid(const LayerCanvas& canvas, const OutputOptions& options, const std::filesystem::path& outputDir,
              const std::vector<std::string>& chosen);

}  // namespace graph::output
