#pragma once
// The area a line-of-sight scenario needs continuous terrain over: its receivers, its
// contour grid and the whole extent of its flight tracks, as one rectangle with a margin.
// The rectangle is checked like a grid, or, for the water-coverage options, its gaps are
// filled with flat tiles.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "apx/core/tables/sorted_key_array.h"
#include "apx/core/values/apx_map.h"
#include "elevscan/terrain_records.h"
#include "elevscan/terrain_study.h"

namespace apx::elevscan {

// Whether the study centre lies on a terrain file: 1 covered, 0 after the refusal (the
// scenario's msg file is then deleted).
int CheckStudyCenterCoverage(const core::ApxMap& map, const std::string& studyDir,
                             std::uint8_t lineOfSightFlag, std::string* centreFile,
                             std::uint8_t scenarioFlag, core::SortedKeyArray& usedFiles,
                             std::span<const TerrainFileRecord> records,
                             const std::string& scenarioName, double latitude, double longitude,
                             const std::string& kind);

// The extent of a study's x/y values, which every widening narrows from its bounds.
struct Extent {
    double minX, maxX, minY, maxY;
    static Extent Empty();
    void Widen(double x, double y);
    // Takes in another extent; an empty one (nothing read into it) adds nothing.
    void Widen(const Extent& other);
};

// What the line-of-sight area is made of, besides the map and the terrain files.
struct LineOfSightInputs {
    const std::vector<std::string>& caseNames;
    const TerrainStudyHeader& study;
    const std::string& programDir;
    const core::SortedKeyArray& grids;
    const std::string& studyDir;
    const TerrainScenario& scenario;
    const std::string& terrainDir;
    const std::string& kind;
    const std::string& scenarioName;
    double originLat;
    double originLon;
    std::uint8_t scenarioFlag;
    const core::SortedKeyArray& screening;
    const core::SortedKeyArray& detailed;
    const core::SortedKeyArray& location;
    const core::SortedKeyArray& population;
    const core::SortedKeyArray& standard;
};

// 0 when the area is accepted (or filled in), -1 after a refusal or a flight.pth that
// cannot be read. `area` receives the rectangle with its margin; `centreFile` the file
// under the study centre.
int CheckLineOfSightArea(const LineOfSightInputs& in, const core::ApxMap& map,
                         core::SortedKeyArray& fillIn, std::string* centreFile,
                         core::SortedKeyArray& usedFiles,
                         std::span<const TerrainFileRecord> records, Outline& area);

// Widens the extent by the start of every track segment of the case's flight.pth (nmi).
// 1 after a complete read, 0 after a message.
int ReadFlightPathExtent(const std::string& caseName, const std::string& studyDir,
                         const std::string& scenarioName, double* maxY, double* minY, double* maxX,
                         double* minX);

}  // namespace apx::elevscan
