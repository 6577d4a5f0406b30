#pragma once
// What the terrain checks leave behind: terrainfiles.txt, the list of terrain files a run
// loads (fill-in tiles marked " FilledInFile"), and the drawings of where terrain is
// missing or filled in, written as polyline texts and converted to .cad layer files.
#include <cstdint>
#include <span>
#include <string>

#include "apx/core/tables/sorted_key_array.h"
#include "elevscan/terrain_records.h"
#include "elevscan/terrain_study.h"

namespace apx::elevscan {

// Writes directory + "terrainfiles.txt": the used files, then the fill-in tiles. On success
// frees both lists and returns 0; otherwise shows the warning, keeps the lists and returns -1.
int WriteTerrainFilesTxt(core::SortedKeyArray& fillIn, core::SortedKeyArray& usedFiles,
                         std::string directory);

// The drawing of a refused check: the checked area (the four corners) and every terrain
// file's outline, as terrain_error.cad in the scenario folder (scenario flag) or
// terrain_import_error.cad in the study folder. 0 when made, -1 otherwise (200 or more
// terrain files, no folder, or a failed conversion).
int WriteTerrainErrorMap(const std::string& studyDir, std::uint8_t lineOfSightFlag,
                         std::uint8_t scenarioFlag, std::string scenarioName, double originLat,
                         double originLon, std::span<const TerrainFileRecord> records,
                         const Corners& area);

// filled_in_terrain.cad in the scenario folder: the line-of-sight rectangle, every fill-in
// tile and every terrain file. 0 when made, -1 otherwise.
int WriteFilledInTerrainList(const TerrainScenario& scenario, const TerrainStudyHeader& study,
                             const std::string& studyDir, const std::string& kind,
                             const core::SortedKeyArray& fillIn, std::string scenarioName,
                             double originLat, double originLon,
                             std::span<const TerrainFileRecord> records, const Corners& area);

// The layer name of fill-in tile `index` in the map ("N40W075_500ft.Fillin.3CD",
// "GF_500ft.Fillin_0.FLT").
std::string FillInLayerName(const std::string& tileName, const std::string& kind,
                            int elevation, bool metric, int index);

}  // namespace apx::elevscan
