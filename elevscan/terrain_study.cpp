/*
 * Builds one scenario's run options from run-control letters, turning each 'Y' or 'y' switch into
 * 1 and keying the item by its trimmed name.
 */
#include "terrain_study.h"

namespace apx::elevscan {

namespace {
// Any other letter, including 'N' or a blank, counts as 0.
std::int32_t switchValue(char letter) { return letter == 'Y' || letter == 'y' ? 1 : 0; }
}  // namespace

TerrainScenario::TerrainScenario(const std::string& scenarioName, int runTypeIndex,
                                 char contourLetter, char standard, char detailed, char population,
                                 char location, char terrainLetter, int fillIn,
                                 core::SortedKeyArray* list)
    : name(scenarioName.substr(0, scenarioName.find_last_not_of(' ') + 1)),
      standardGrids(switchValue(standard)),
      detailedGrids(switchValue(detailed)),
      populationPoints(switchValue(population)),
      locationPoints(switchValue(location)),
      terrain(terrainLetter),
      runType(static_cast<std::int8_t>(runTypeIndex)),
      contourGrid(contourLetter),
      fillInElevation(fillIn) {
    SetTextKey(name.c_str());
    // The item joins the list only after its key is set, so it arrives already keyed.
    if (list) list->Add(this);
}

}  // namespace apx::elevscan
