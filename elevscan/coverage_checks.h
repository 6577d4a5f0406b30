#pragma once
// Whether the terrain files cover every point that will need a ground elevation: the four
// corners of a grid or area, or a net of points about half a nautical mile apart laid over
// a possibly rotated rectangle. A point no file covers refuses the run with a message box
// naming the missing tile, and the missing area is drawn as a map. Each covering file is
// added to the used-files list (once), which becomes terrainfiles.txt.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "apx/core/tables/sorted_key_array.h"
#include "apx/core/values/apx_map.h"
#include "elevscan/terrain_records.h"

namespace apx::elevscan {

// The names of the 3CD tile at a position in degrees: the new-style name, and the old-style
// name for a position north and west (empty otherwise).
struct TileNames {
    std::string newStyle;
    std::string oldStyle;
};
TileNames TileNamesAt(double latitude, double longitude);

// The net over a rectangle of width by height nmi turned by `angle` radians about `origin`:
// column after column.
struct CoverageNet {
    int columns = 0;
    int rows = 0;
    double dx = 0.0;
    double dy = 0.0;
    std::vector<OutlinePoint> points;
};
CoverageNet LayCoverageNet(const OutlinePoint& origin, double width, double height, double angle);

// Tests the four points (x, y in nmi; the same in degrees as (longitude, latitude) for the
// messages). 0 when all are covered, -1 after the refusal. `firstFile` receives the name of
// the file covering point 0. Flags count as set only when 1.
int CheckGridCorners(std::uint8_t studyCentreFlag, std::string studyDir,
                     std::uint8_t lineOfSightFlag, std::string* firstFile,
                     std::uint8_t scenarioFlag, core::SortedKeyArray& usedFiles,
                     std::span<const TerrainFileRecord> records, std::string scenarioName,
                     double originLat, double originLon, const Corners& points,
                     const std::string& kind, const Corners& geographicPoints);

// Tests the net over the area whose x/y outline starts at the net's origin. Net points
// outside the outline are passed over. 0 when every other point is covered, -1 after the
// refusal.
int CheckInnerGridPts(const core::ApxMap& map, std::string studyDir, std::uint8_t lineOfSightFlag,
                      std::uint8_t scenarioFlag, core::SortedKeyArray& usedFiles,
                      std::span<const TerrainFileRecord> records, std::string scenarioName,
                      double originLat, double originLon, const std::string& kind, double width,
                      double height, double angle, const Outline& geographicArea,
                      const Outline& area);

// Adds every file that covers a point of the list (items are PointRecords) to the used
// files, each covering file of a point, not just the first.
int CollectPointCoverage(core::SortedKeyArray& usedFiles, const core::SortedKeyArray& points,
                         std::span<const TerrainFileRecord> records);

}  // namespace apx::elevscan
