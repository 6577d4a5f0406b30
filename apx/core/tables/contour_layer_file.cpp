/*
 * Chooses the piece record size of a contour layer file by comparing the end of its file name with
 * the terrain layer name, ignoring letter case.
 */
#include "apx/core/tables/contour_layer_file.h"

#include <string>

#include "platform/base/file_lookup.h"

namespace apx::core {

// The size check comes first so substr never starts before the name. For example,
// "x_terrain70.BIN" (15 characters) compares its last 14 characters and matches.
bool IsTerrainLayer(const std::filesystem::path& layer) {
    const std::string name = layer.filename().string();
    return name.size() >= kTerrainLayerName.size() &&
           platform::equalsIgnoreCase(
               std::string_view(name).substr(name.size() - kTerrainLayerName.size()),
               kTerrainLayerName);
}

std::size_t ContourPieceBytes(const std::filesystem::path& layer) {
    return IsTerrainLayer(layer) ? kTerrainContourPieceBytes : kContourPieceBytes;
}

}  // namespace apx::core
