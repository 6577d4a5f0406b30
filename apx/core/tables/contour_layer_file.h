#pragma once
// The contour layer files the graphics draw (_apx.bin, _overlay.bin and the study's terrain
// layer _terrain70.bin): the terrain layer's piece records are two bytes longer than the
// others'. Its writer and every reader choose the record size here, by the layer's name.
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace apx::core {

inline constexpr std::string_view kTerrainLayerName = "_terrain70.bin";
inline constexpr std::size_t kContourPieceBytes = 40;
inline constexpr std::size_t kTerrainContourPieceBytes = 42;

// Whether `layer` is the terrain layer: its file name ends with "_terrain70.bin" in any letter
// case, as a study copied from a system whose names ignore case may hold it.
bool IsTerrainLayer(const std::filesystem::path& layer);

// The size of the piece records of the layer file `layer`.
std::size_t ContourPieceBytes(const std::filesystem::path& layer);

}  // namespace apx::core
