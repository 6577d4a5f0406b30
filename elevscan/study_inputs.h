#pragma once
// The study tables the terrain checks read themselves: a scenario's grids, the location,
// population and screening points, and the scenario list; and the receivers and contour
// grid outline the checks test, built from the grids. Rows marked deleted are skipped.
#include <cstdint>
#include <string>

#include "apx/core/tables/sorted_key_array.h"
#include "apx/core/values/apx_map.h"
#include "elevscan/terrain_records.h"

namespace apx::elevscan {

// One row of grid.dbf.
class GridItem : public core::SortedKeyItem {
public:
    explicit GridItem(const std::string& gridName);

    std::string name;
    char type = ' ';  // 'C' contour, 'S' standard, 'D' detailed
    float x = 0.0f;   // origin, nmi
    float y = 0.0f;
    double angle = 0.0;  // degrees counter-clockwise from the x axis
    float distanceI = 0.0f;  // contour grid: side length; others: spacing (nmi)
    float distanceJ = 0.0f;
    std::int32_t countI = 0;
    std::int32_t countJ = 0;
};

// Each reader returns 1 after reading (also an empty table) and 0 when the table cannot be
// opened, after saying so in a message box. The directory ends in a separator.
int ReadGridTable(core::SortedKeyArray& grids, std::string directory, std::string name);
int ReadLocationPoints(core::SortedKeyArray& points, const core::ApxMap& map, std::string directory);
int ReadPopulationPoints(core::SortedKeyArray& points, const core::ApxMap& map,
                         std::string directory);
int ReadScreeningPoints(std::string directory, const core::ApxMap& map,
                        core::SortedKeyArray& points);
// scenario.dbf into TerrainScenario items keyed by the upper-case name.
int load_ScenarioDbfList(core::SortedKeyArray& scenarios, std::string directory);

// Appends a keyless PointRecord for every point of the grids of type `type` ('S' or 'D'),
// grid by grid, i slowest.
void BuildGridPoints(const core::SortedKeyArray& grids, core::SortedKeyArray& points, char type);

// The first contour grid's placement and outline (counter-clockwise from its origin).
struct ContourGridCorners {
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;  // radians
    double sideI = 0.0;
    double sideJ = 0.0;
    std::int32_t countI = 0;
    std::int32_t countJ = 0;
    Outline planar{};      // (x, y) nmi
    Outline geographic{};  // (longitude, latitude) degrees
};
// Leaves `out` untouched when the grids hold no contour grid.
void GetContourGridCorners(const core::ApxMap& map, const core::SortedKeyArray& grids,
                           ContourGridCorners& out);

}  // namespace apx::elevscan
