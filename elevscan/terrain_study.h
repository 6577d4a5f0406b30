#pragma once
// What run control hands the terrain checks about the study and the scenario to check: one
// declaration for both sides.
#include <array>
#include <cstdint>
#include <string>

#include "apx/core/tables/sorted_key_array.h"

namespace apx::elevscan {

// The study: its header's version and units, texts, origin and elevation.
struct TerrainStudyHeader {
    static constexpr std::size_t kMaxDescription = 254;
    static constexpr std::size_t kMaxAirport = 4;

    std::int16_t version = 0;
    std::int16_t units = 0;  // 0 English units, otherwise metric
    std::array<char, 36> reserved{};
    std::string description;  // at most kMaxDescription characters
    core::SortedKeyArray list{1, false, 'S'};
    std::string airport;    // at most kMaxAirport characters
    double latitude = 0.0;  // origin, degrees
    double longitude = 0.0;
    float elevation = 0.0f;

    bool metric() const { return units != 0; }
};

// Run types by their index in the scenario table's list.
inline constexpr int kRunSingleMetric = 0;
inline constexpr int kRunAmbientScreening = 1;
inline constexpr int kRunAudibility = 2;

// The run options of one scenario, an item of a list keyed by the scenario name.
class TerrainScenario : public core::SortedKeyItem {
public:
    // The name loses its trailing blanks and keys the item (no key when empty); a switch is
    // 1 for 'Y' or 'y' and 0 otherwise. With a list, the item joins it.
    TerrainScenario(const std::string& scenarioName, int runTypeIndex, char contourLetter,
                    char standard, char detailed, char population, char location,
                    char terrainLetter, int fillIn, core::SortedKeyArray* list = nullptr);

    // The water-coverage options, whose missing terrain is filled in.
    bool fillsInWater() const { return terrain == 'B' || terrain == 'E' || terrain == 'H'; }

    std::string name;
    std::int32_t standardGrids = 0;
    std::int32_t detailedGrids = 0;
    std::int32_t populationPoints = 0;
    std::int32_t locationPoints = 0;
    char terrain = 'N';  // "NYABCDEFGHIJ"
    std::int8_t runType = kRunSingleMetric;
    char contourGrid = 'N';            // "NYABC"
    std::int32_t fillInElevation = 0;  // whole feet in English studies, metres otherwise
};

}  // namespace apx::elevscan
