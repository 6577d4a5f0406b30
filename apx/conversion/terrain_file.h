#pragma once
// The terrain contour file the graphics draw behind a study: the previous version kept it as
// _terrain62.bin, already in the current layout, or as _terrain.bin, whose piece records are
// two bytes shorter (a 16-bit point count). The converted study gets _terrain70.bin from
// whichever of them the previous study has; the previous files stay as they were.
#include <filesystem>

namespace apx::conversion {

struct ConversionStepContext;

// Logs "Converted <old name> to _terrain70.bin.\n", or, when the new file cannot be made or
// the older file ends before its counts are used up, "Could not create <path>.\nTerrain
// cannot be viewed in "Output // Output Graphics".\n" (also in a box) and no new file. An
// empty text when the previous study has neither file.
void ConvertTerrainFile(const ConversionStepContext& context);

// The older layout read from `from` and written in the current layout to `to`, which is put
// in place only when whole. False when `from` cannot be read or ends early, or `to` cannot
// be written.
bool ConvertOlderTerrainFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace apx::conversion
