#pragma once
// Loads the GIS library from the program folder on first use. The folder is the one set
// last, else APX_HOME when set, else the running executable's folder.
#include <filesystem>
#include <memory>
#include <string>

#include "engines/common/terrain/grid_float_backend.h"

namespace apx::terrain {

void setGisLibraryFolder(const std::filesystem::path& folder);

// A new GridFloat layer, or null with `reason` set when the library cannot be loaded.
std::unique_ptr<GridFloatBackend> newGridFloatBackend(std::string& reason);

}  // namespace apx::terrain
