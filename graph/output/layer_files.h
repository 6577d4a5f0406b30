#pragma once
// The study files of the output view's background layers, read with every count and offset
// bounded by its file: census population points (_cp.bin), TIGER/Line features (_tiger.bin
// with its 10 x 10 cell index _tiger.idx), location points (loc_pts.dbf) and the output's
// receiver grids (grid.dbf). Deleted dBase rows are left out. A binary file that disagrees
// with its header, or whose records run past its end, is told damaged once, naming it; what
// is whole of it is still read. Qt-free.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace graph::output {

inline constexpr std::size_t kPopulationHeaderBytes = 819;
inline constexpr std::size_t kPopulationRecordBytes = 40;
inline constexpr std::size_t kTigerIndexHeaderBytes = 819;
inline constexpr std::size_t kTigerHeaderBytes = 831;
inline constexpr std::size_t kTigerEntryBytes = 13;
inline constexpr int kTigerCells = 10;  // per side
inline constexpr int kMaxTigerPoints = 5000;
// The most points of a feature that are drawn.
inline constexpr int kDrawnTigerPoints = 4000;

struct PopulationPoint {
    double longitude = 0, latitude = 0;  // radians
    std::int32_t population = 0;
};

class PopulationReader {
public:
    // False when _cp.bin of `studyDir` does not open.
    bool Open(const std::filesystem::path& studyDir);
    // The next whole record; false at the end.
    bool Next(PopulationPoint& point);

private:
    std::ifstream m_in;
};

struct TigerIndexHeader {
    float originLongitude = 0, originLatitude = 0;   // radians
    float eastWestExtent = 0, northSouthExtent = 0;  // nautical miles
    std::array<std::int32_t, kTigerCells * kTigerCells> cellOffsets{};
};

struct TigerFeature {
    char letter = 0;
    int number = 0;
    std::vector<std::array<float, 2>> points;  // longitude, latitude (radians)
};

class TigerReader {
public:
    // False when either file of `studyDir` does not open or a header is short.
    bool Open(const std::filesystem::path& studyDir);
    const TigerIndexHeader& Index() const { return m_index; }
    // Whether the feature file's header allows drawing (its first byte is 0).
    bool Drawable() const { return m_drawable; }
    // The feature offsets of a cell's entry list. False when the list's offset lies outside
    // the index or an entry's feature offset outside the feature file: the layer ends there.
    bool CellEntries(int cell, std::vector<std::int32_t>& offsets);
    // False when the record is cut off, or its point count is not 1 to 5000.
    bool ReadFeature(std::int32_t offset, TigerFeature& feature);
    // How many cells' entry lists were read since Open.
    int CellsRead() const { return m_cellsRead; }

private:
    std::filesystem::path m_idxPath, m_binPath;
    std::ifstream m_idx;
    std::ifstream m_bin;
    std::int64_t m_idxBytes = 0;
    std::int64_t m_binBytes = 0;
    TigerIndexHeader m_index;
    bool m_drawable = false;
    int m_cellsRead = 0;
};

struct LocationPoint {
    std::string id;
    char kind = 0;
    double latitude = 0, longitude = 0;  // decimal degrees
};

// The live rows of loc_pts.dbf in `studyDir`; false when it does not open.
bool ReadLocationPoints(const std::filesystem::path& studyDir, std::vector<LocationPoint>& points);

struct GridRecord {
    std::string id;
    char type = 0;          // C contour, D detailed, S standard, P population, L location
    double x0 = 0, y0 = 0;  // nautical miles
    double angle = 0;       // degrees
    double spacingI = 0, spacingJ = 0;
    std::int32_t ni = 0, nj = 0;
};

// The live rows of grid.dbf in `outputDir`; false when it does not open.
bool ReadGridRecords(const std::filesystem::path& outputDir, std::vector<GridRecord>& grids);

}  // namespace graph::output
