#pragma once
// The records of the terrain checks: one terrain file or fill-in tile with the area it
// covers, and one cell or receiver with its sample points.
#include <array>
#include <cstdint>
#include <string>

#include "apx/core/tables/sorted_key_array.h"
#include "apx/core/values/apx_map.h"

namespace apx::elevscan {

// A geographic point as (longitude, latitude) in degrees, or a study point as (x, y) in
// nautical miles east and north of the origin.
struct OutlinePoint {
    double x = 0.0;
    double y = 0.0;

    bool operator==(const OutlinePoint&) const = default;
};

// Corners south-west, south-east, north-east, north-west, then the south-west corner again.
using Outline = std::array<OutlinePoint, 5>;
// The same four corners without the repeat.
using Corners = std::array<OutlinePoint, 4>;
inline Corners CornersOf(const Outline& o) { return {o[0], o[1], o[2], o[3]}; }

class TerrainFileRecord : public core::SortedKeyItem {
public:
    // No key, nothing filled in.
    TerrainFileRecord() = default;
    // Keyed and named by `name`.
    explicit TerrainFileRecord(const std::string& name);

    // Sets the geographic outline from four (longitude, latitude) corners, the planar
    // outline from them through the map, and the inner rectangle from the planar outline.
    void SetOutlines(const core::ApxMap& map, const Corners& geographic);

    std::int32_t columnCount = 0;  // GridFloat
    std::int32_t rowCount = 0;
    double southWestLatitude = 0.0;
    double southWestLongitude = 0.0;
    double southEastLatitude = 0.0;  // the other corners: 3CD tiles
    double southEastLongitude = 0.0;
    double northWestLatitude = 0.0;
    double northWestLongitude = 0.0;
    double northEastLatitude = 0.0;
    double northEastLongitude = 0.0;
    double cellSize = 0.0;       // GridFloat, degrees
    std::string fileName;        // within the terrain folder; GridFloat: the ".FLT" file
    std::string headerFileName;  // GridFloat: the ".HDR" file
    char latitudeLetter = 0;     // 3CD: as the name gives them
    char longitudeLetter = 0;
    std::int32_t nameLatitude = 0;
    std::int32_t nameLongitude = 0;
    Outline geographicOutline{};  // (longitude, latitude)
    Outline planarOutline{};      // (x, y)
    // The largest axis-parallel rectangle inside the planar outline's corners, 0.05 nmi in
    // from every side; for a fill-in cell, the cell itself.
    Outline innerRectangle{};
};

// The record at `i` of a list of terrain file records, and the one keyed by `name`.
TerrainFileRecord* TerrainRecordAt(const core::SortedKeyArray& list, int i);
TerrainFileRecord* TerrainRecordNamed(const core::SortedKeyArray& list, const std::string& name);
// Adds a bare record of the file (name only, outlines zero) unless the list has it.
void NoteUsedFile(core::SortedKeyArray& usedFiles, const std::string& name);

// The inner rectangle of a planar outline.
Outline InnerRectangle(const Outline& planar);

// A cell or receiver with its sample points.
class PointRecord : public core::SortedKeyItem {
public:
    PointRecord() = default;
    // Keyed and named by `name`.
    explicit PointRecord(const std::string& recordName);

    double x = 0.0;
    double y = 0.0;
    std::string name;
    std::array<OutlinePoint, 9> samples{};
};

}  // namespace apx::elevscan
