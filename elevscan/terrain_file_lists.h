#pragma once
// The three list builders: for every terrain file of a kind, the area it covers, from the
// 3CD tile's name, the DEM file's header record or the GridFloat header beside the data.
// Each returns 1 when every record was filled, and 0 after a refusal shown in a message box
// (records filled before it stay filled).
//
// `scenario` is null from the terrain processor, which passes scenario flag 0 and the name
// "NOCASE"; the flag counts as set only when it is 1. `records` holds one record per name
// (GridFloat: per ".HDR" name), made by the caller.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "apx/core/values/apx_map.h"
#include "elevscan/terrain_records.h"
#include "elevscan/terrain_study.h"
#include "engines/common/terrain/grid_float_header.h"
#include "engines/common/terrain/tile_3cd.h"

namespace apx::elevscan {

// The refusal of a GridFloat layer whose header or data file cannot be used: the file and
// why, each on its line.
std::string GridFloatRefusal(const terrain::GridFloatDamage& damage);

int Create3CDList(const core::ApxMap& map, const TerrainScenario* scenario,
                  const std::vector<std::string>& names, std::uint8_t scenarioFlag,
                  std::span<TerrainFileRecord> records, const std::string& terrainDir,
                  const std::string& scenarioName);

int CreateDEMList(const core::ApxMap& map, const TerrainScenario* scenario,
                  const std::vector<std::string>& names, std::uint8_t scenarioFlag,
                  std::span<TerrainFileRecord> records, const std::string& terrainDir,
                  const std::string& scenarioName);

int CreateGFList(const core::ApxMap& map, const TerrainScenario* scenario,
                 const std::vector<std::string>& fltNames, const std::vector<std::string>& prjNames,
                 const std::vector<std::string>& hdrNames, std::uint8_t scenarioFlag,
                 std::span<TerrainFileRecord> records, const std::string& terrainDir,
                 const std::string& scenarioName);

}  // namespace apx::elevscan
