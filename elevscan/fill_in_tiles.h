#pragma once
// Flat terrain where a water-coverage scenario's terrain files leave its area uncovered:
// planning the fill-in tiles and the terrain files the area uses, and writing the tiles
// into the terrain folder at the scenario's fill-in elevation.
#include <span>
#include <string>

#include "apx/core/tables/sorted_key_array.h"
#include "apx/core/values/apx_map.h"
#include "elevscan/terrain_records.h"
#include "elevscan/terrain_study.h"

namespace apx::elevscan {

// Adds to `fillIn` a record per missing tile and to `usedFiles` a record per terrain file
// the area uses (both keyed by file name). Kind "CD" plans one-degree 3CD cells over the
// geographic area; "GF" and "DM" plan GridFloat tiles on a grid cut along the terrain
// files' edges over the planar area. Both areas: corners south-west, south-east,
// north-east, north-west. Returns 0.
int BuildFillInTiles(const core::ApxMap& map, std::span<const TerrainFileRecord> records,
                     const Corners& geographicArea, const Corners& planarArea,
                     const std::string& kind, core::SortedKeyArray& usedFiles,
                     core::SortedKeyArray& fillIn);

// Writes a 3CD tile per fill-in record. 0, or nonzero when a tile's name is taken in the
// folder (refused with a message, nothing written) or a tile cannot be written.
int Write3CDFillInTiles(const TerrainStudyHeader& study, const TerrainScenario& scenario,
                        const core::SortedKeyArray& fillIn, const std::string& terrainDir);

// Writes a GridFloat tile (".FLT", ".HDR" and ".PRJ") per fill-in record; the same results.
int WriteGridFloatFillInTiles(const TerrainScenario& scenario, const TerrainStudyHeader& study,
                              const core::SortedKeyArray& fillIn, const std::string& terrainDir);

// The crossing test against the four edges of a planar outline: a point on the horizontal
// line of a corner and west of it crosses that corner's edge.
bool InsideOutline(const Outline& outline, double x, double y);

}  // namespace apx::elevscan
