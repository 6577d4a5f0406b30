#pragma once
// The terrain-check library as run control calls it: before a scenario with terrain is
// computed its terrain files are checked, and after its run the fill-in tiles the check made
// are removed. Tests may stand in for the library.
#include <string>
#include <vector>

#include "elevscan/terrain_study.h"

namespace apx::run {

struct TerrainCheckCalls {
    int (*loadDLL)(int* loaded);
    int (*unloadDLL)();
    int (*checkTerrainData)(std::string terrainDir, const elevscan::TerrainStudyHeader* study,
                            const elevscan::TerrainScenario* scenario, std::string studyDir,
                            std::string programDir);
    int (*checkLineOfSight)(const std::vector<std::string>* caseNames, std::string terrainDir,
                            const elevscan::TerrainStudyHeader* study,
                            const elevscan::TerrainScenario* scenario, std::string studyDir,
                            std::string programDir);
    void (*deleteTerrainFilesTxt)(std::string terrainDir);
};

// The calls in use; null restores the library's own.
const TerrainCheckCalls& TerrainChecks();
void SetTerrainCheckCalls(const TerrainCheckCalls* calls);

// The open study's terrain folder, ending in a separator; empty without a study.
std::string StudyTerrainFolder();

// Removes the fill-in tiles the last check made and their list, through the library.
void DeleteFillInTerrain();

}  // namespace apx::run
