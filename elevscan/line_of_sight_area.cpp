/*
 * Works out the area that a line-of-sight computation covers and makes sure terrain covers it.
 * Each enabled receptor point set, the contour grid corners and every case's flight tracks widen
 * one Extent, which is then padded by a margin into a planar rectangle and converted into a
 * geographic one. The study centre is checked first. Scenarios that fill in water then get flat
 * fill-in tiles written and listed; other scenarios have their area corners and inner grid points
 * checked instead. Every path returns -1 on failure and 0 otherwise.
 */
#include "elevscan/line_of_sight_area.h"

#include <algorithm>
#include <fstream>

#include "elevscan/coverage_checks.h"
#include "elevscan/fill_in_tiles.h"
#include "elevscan/study_inputs.h"
#include "elevscan/terrain_maps.h"
#include "elevscan/terrain_utils.h"
#include "engines/common/flight_pth_reader.h"
#include "platform/base/file_lookup.h"

namespace apx::elevscan {

namespace {

// Track coordinates are in feet, and 6076.115 ft become 1.0 in planar units.
constexpr double kFeetToNmi = 1.0 / 6076.115;
// Planar units added on every side of the extent; an extent from 0 to 10 becomes -0.05 to 10.05,
// so its width is 10.1.
constexpr double kAreaMargin = 0.05;
constexpr const char* kFlightPath = "flight.pth";
constexpr const char* kExtentUnchecked =
    "'.\nCould not check flight track extent to assure terrain coverage for Line of Sight "
    "blockage.";

void WidenByPoints(Extent& extent, const core::SortedKeyArray& points) {
    for (int i = 0; i < points.GetCount(); ++i) {
        // Entries of the point arrays are read back as PointRecord.
        const auto* p = static_cast<const PointRecord*>(points.GetAt(i));
        extent.Widen(p->x, p->y);
    }
}

// Reads the case's tracks into `extent`; false after the message.
bool ReadTracks(const std::filesystem::path& path, Extent& extent) {
    // A missing file is reported separately from a damaged one, before the reader is tried.
    if (!std::ifstream(path)) {
        ShowTerrainError(std::string("Unable to open '") + kFlightPath + kExtentUnchecked);
        return false;
    }
    engines::FlightPthReader reader;
    bool ok = reader.open(path.string()) && reader.readNoiseCurves();
    // `ok` stops every later read at the first failure. Runup operations add nothing to the
    // extent, and helicopter operations are read only after all airplane operations.
    for (int i = 0; ok && i < reader.header().numb_apln_ops; ++i) {
        ok = reader.readOperation();
        if (ok && !reader.operationIsRunup())
            for (const engines::PthSegment& s : reader.segments())
                extent.Widen(s.x * kFeetToNmi, s.y * kFeetToNmi);
    }
    ok = ok && reader.readHelicopters();
    for (int i = 0; ok && i < reader.header().numb_helo_ops; ++i) {
        ok = reader.readHeloOperation();
        if (ok)
            for (const engines::PthHeloSegment& s : reader.heloSegments())
                extent.Widen(s.x * kFeetToNmi, s.y * kFeetToNmi);
    }
    if (!ok) {
        // A file shorter than its counts, or damaged, cannot vouch for the tracks' extent.
        ShowTerrainError(std::string("Unable to read '") + kFlightPath + kExtentUnchecked);
        return false;
    }
    return true;
}

Outline RectangleOutline(double west, double south, double east, double north) {
    // The corners run south-west, south-east, north-east, north-west, matching the order of
    // Corners, and the fifth point closes the ring at south-west.
    return {{{west, south}, {east, south}, {east, north}, {west, north}, {west, south}}};
}

// Gaps filled with flat tiles, which are then drawn; -1 when the tiles cannot be written.
int FillInArea(const LineOfSightInputs& in, const core::ApxMap& map, core::SortedKeyArray& fillIn,
               core::SortedKeyArray& usedFiles, std::span<const TerrainFileRecord> records,
               const Outline& geographic, const Outline& area) {
    // The return value of BuildFillInTiles is not used; its header says it is 0.
    BuildFillInTiles(map, records, CornersOf(geographic), CornersOf(area), in.kind, usedFiles,
                     fillIn);
    const int written =
        in.scenario.terrain == 'B'
            ? Write3CDFillInTiles(in.study, in.scenario, fillIn, in.terrainDir)
            : WriteGridFloatFillInTiles(in.scenario, in.study, fillIn, in.terrainDir);
    // Without its tiles the area would be computed with terrain missing.
    if (written != 0) return -1;
    // The list is written only after every tile was written.
    WriteFilledInTerrainList(in.scenario, in.study, in.studyDir, in.kind, fillIn, in.scenarioName,
                             in.originLat, in.originLon, records, CornersOf(area));
    return 0;
}

}  // namespace

Extent Extent::Empty() {
    const double low = XYCoordinateFormat.GetMin(), high = XYCoordinateFormat.GetMax();
    // The minimums start at the format's maximum and the maximums at its minimum, so the first
    // Widen replaces both; for example, Widen(2, 3) gives minX = maxX = 2.
    return {high, low, high, low};
}

void Extent::Widen(double x, double y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

void Extent::Widen(const Extent& other) {
    minX = std::min(minX, other.minX);
    maxX = std::max(maxX, other.maxX);
    minY = std::min(minY, other.minY);
    maxY = std::max(maxY, other.maxY);
}

int CheckStudyCenterCoverage(const core::ApxMap& map, const std::string& studyDir,
                             std::uint8_t lineOfSightFlag, std::string* centreFile,
                             std::uint8_t scenarioFlag, core::SortedKeyArray& usedFiles,
                             std::span<const TerrainFileRecord> records,
                             const std::string& scenarioName, double latitude, double longitude,
                             const std::string& kind) {
    OutlinePoint centre;
    // The centre is the same point given as all four corners, in both planar and degree form, so
    // CheckGridCorners tests a single location.
    map.LatLongToXY(latitude, longitude, &centre.x, &centre.y, false);
    const Corners points{centre, centre, centre, centre};
    const OutlinePoint degrees{longitude, latitude};
    const Corners geographic{degrees, degrees, degrees, degrees};
    // A 0 from CheckGridCorners returns 1. Otherwise the scenario folder's "msg" file is removed
    // and 0 is returned, which the line-of-sight check treats as failure.
    if (CheckGridCorners(1, studyDir, lineOfSightFlag, centreFile, scenarioFlag, usedFiles, records,
                         scenarioName, latitude, longitude, points, kind, geographic) == 0)
        return 1;
    std::error_code ec;
    std::filesystem::remove(
        TerrainFilePath(TerrainFilePath(studyDir, WithoutTrailingBlanks(scenarioName)), "msg"), ec);
    return 0;
}

int ReadFlightPathExtent(const std::string& caseName, const std::string& studyDir,
                         const std::string& scenarioName, double* maxY, double* minY, double* maxX,
                         double* minX) {
    const std::filesystem::path folder =
        TerrainFilePath(TerrainFilePath(studyDir, WithoutTrailingBlanks(scenarioName)),
                        WithoutTrailingBlanks(caseName));
    // The extent starts from the caller's values, so tracks only widen bounds already passed in.
    // The outputs are rewritten only on success, and the pointers arrive in the order maxY, minY,
    // maxX, minX.
    Extent extent{*minX, *maxX, *minY, *maxY};
    if (!ReadTracks(platform::namedFilePath(folder, kFlightPath), extent)) return 0;
    *minX = extent.minX;
    *maxX = extent.maxX;
    *minY = extent.minY;
    *maxY = extent.maxY;
    return 1;
}

int CheckLineOfSightArea(const LineOfSightInputs& in, const core::ApxMap& map,
                         core::SortedKeyArray& fillIn, std::string* centreFile,
                         core::SortedKeyArray& usedFiles,
                         std::span<const TerrainFileRecord> records, Outline& area) {
    Extent extent = Extent::Empty();
    const TerrainScenario& s = in.scenario;
    if (s.detailedGrids == 1) WidenByPoints(extent, in.detailed);
    if (s.locationPoints == 1) WidenByPoints(extent, in.location);
    if (s.populationPoints == 1) WidenByPoints(extent, in.population);
    if (s.standardGrids == 1) WidenByPoints(extent, in.standard);
    // Screening points count only for ambient screening runs, whatever the other flags say.
    if (s.runType == kRunAmbientScreening) WidenByPoints(extent, in.screening);
    if (s.contourGrid != 'N') {
        ContourGridCorners contour;
        GetContourGridCorners(map, in.grids, contour);
        for (std::size_t k = 0; k < 4; ++k) extent.Widen(contour.planar[k].x, contour.planar[k].y);
    }
    for (const std::string& caseName : in.caseNames) {
        Extent tracks = Extent::Empty();
        if (ReadFlightPathExtent(caseName, in.studyDir, in.scenarioName, &tracks.maxY, &tracks.minY,
                                 &tracks.maxX, &tracks.minX) == 0)
            return -1;
        extent.Widen(tracks);
    }
    area = RectangleOutline(extent.minX - kAreaMargin, extent.minY - kAreaMargin,
                            extent.maxX + kAreaMargin, extent.maxY + kAreaMargin);
    double north = 0.0, east = 0.0, south = 0.0, west = 0.0;
    // XYToLatLong gives latitude then longitude, so the max corner yields north and east and the
    // min corner yields south and west. The geographic rectangle has no margin, unlike `area`.
    map.XYToLatLong(extent.maxX, extent.maxY, &north, &east, false);
    map.XYToLatLong(extent.minX, extent.minY, &south, &west, false);
    const Outline geographic = RectangleOutline(west, south, east, north);
    // Width and height include both margins and are narrowed to float for CheckInnerGridPts.
    const auto width = static_cast<float>(extent.maxX - extent.minX + 2 * kAreaMargin);
    const auto height = static_cast<float>(extent.maxY - extent.minY + 2 * kAreaMargin);

    if (CheckStudyCenterCoverage(map, in.studyDir, 1, centreFile, in.scenarioFlag, usedFiles,
                                 records, in.scenarioName, in.originLat, in.originLon,
                                 in.kind) == 0)
        return -1;
    // Water fill-in scenarios skip the corner and inner-point checks; their gaps get flat tiles
    // instead.
    if (s.fillsInWater()) return FillInArea(in, map, fillIn, usedFiles, records, geographic, area);
    if (CheckGridCorners(0, in.studyDir, 1, nullptr, in.scenarioFlag, usedFiles, records,
                         in.scenarioName, in.originLat, in.originLon, CornersOf(area), in.kind,
                         CornersOf(geographic)) != 0)
        return -1;
    if (CheckInnerGridPts(map, in.studyDir, 1, in.scenarioFlag, usedFiles, records, in.scenarioName,
                          in.originLat, in.originLon, in.kind, width, height, 0.0, geographic,
                          area) != 0)
        return -1;
    return 0;
}

}  // namespace apx::elevscan
