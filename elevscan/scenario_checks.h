#pragma once
// The checks run control makes before it computes a scenario with terrain: whether the
// terrain files of the study's terrain folder cover every receiver and the contour grid
// (the plain check), or the whole line-of-sight area (the line-of-sight check). Each writes
// terrainfiles.txt for compute when it passes, and shows its own refusal otherwise.
#include <string>
#include <vector>

#include "elevscan/terrain_study.h"

namespace apx::elevscan {

// 1 when accepted or the terrain option is not one of the check's own, 0 after a refusal.
// Texts that name folders end in a separator.
int CheckTerrainData(std::string terrainDir, const TerrainStudyHeader* study,
                     const TerrainScenario* scenario, std::string studyDir, std::string programDir);

// The same for the line-of-sight options, over the tracks of the scenario's cases.
int Check_LOS_TerrainData(const std::vector<std::string>* caseNames, std::string terrainDir,
                          const TerrainStudyHeader* study, const TerrainScenario* scenario,
                          std::string studyDir, std::string programDir);

}  // namespace apx::elevscan
