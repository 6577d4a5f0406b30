#pragma once
// The population and TIGER/Line layer files as popmill and linemill write them, built in
// memory. GDAL-free, so tests can make the same files without shapefiles.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "tools/census_mill/census_mill.h"

namespace censusmill {

// _cp.bin: an 819-byte header (int32 record count at 0), then 40-byte records: int32 state
// code at 0, float64 longitude at 16 and latitude at 24 (radians), int32 population at 36.
class PopulationLayer {
public:
    // False, and nothing added, for a negative population or one that would take the
    // layer's total past what a 32-bit count holds.
    bool Add(std::int32_t stateCode, double latDegrees, double lonDegrees, std::int32_t population);
    // The file, its record count set.
    std::vector<std::uint8_t> Bytes() const;

private:
    std::vector<std::uint8_t> m_bytes = std::vector<std::uint8_t>(819, 0);
    std::int64_t m_total = 0;
};

struct LineClass {
    char letter;
    std::uint8_t number;
};

// _tiger.bin (an 831-byte header whose first byte is 0, then per feature: class letter,
// class number, int16 point count, float32 longitude and latitude pairs in radians, at most
// 5000 points a record) and its index _tiger.idx (an 819-byte header: float32 longitude and
// latitude of the rectangle's lower-left corner at 3 and 7, radians, float32 width and height
// at 11 and 15, nautical miles, int32 offsets of the 10 x 10 cells' entry lists at 19 and
// their entry counts after them; then 13-byte entries: uint8 cell, int32 record offset, 8 zero
// bytes). A line is kept when one of its points lies inside the rectangle, and is listed in
// every cell such a point lies in.
class TigerLayer {
public:
    explicit TigerLayer(const MillRectangle& rectangle) : m_rect(rectangle) {}

    // Points as (longitude, latitude) in degrees.
    void AddLine(LineClass lineClass, const std::vector<std::pair<double, double>>& lonLat);
    const std::vector<std::uint8_t>& Bin() const { return m_bin; }
    std::vector<std::uint8_t> Index() const;

private:
    int Cell(double x, double y) const;

    const MillRectangle& m_rect;
    std::vector<std::uint8_t> m_bin = std::vector<std::uint8_t>(831, 0);
    std::set<std::pair<int, std::int32_t>> m_entries;  // cell, record offset
};

}  // namespace censusmill
