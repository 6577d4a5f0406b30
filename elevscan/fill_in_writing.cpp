// Writing the fill-in tiles: flat 3CD tiles, or GridFloat tiles with their header and
// projection files. A tile never takes the place of a file already in the terrain folder.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "apx/core/text/safe_file.h"
#include "elevscan/fill_in_tiles.h"
#include "elevscan/terrain_utils.h"
#include "engines/common/terrain/tile_3cd.h"
#include "platform/base/file_lookup.h"

namespace apx::elevscan {

namespace {

// Feet-to-metres factors for studies that are not metric: the double one feeds the integer 3CD
// elevation, the float one the GridFloat value.
constexpr double kMetresPerFoot = 0.3048;
constexpr float kMetresPerFootFloat = 0.3048f;
// Cells per degree: the inverse of the cell size 0.0002777777778.
constexpr double kCellsPerDegree = 3599.999999712;
// Written as the GridFloat header's cellsize.
constexpr double kCellSize = 0.0002777777778;
// The projection text is padded with spaces to this length.
constexpr std::size_t kPrjBytes = 4098;

// Entries of `fillIn` are read back as TerrainFileRecord; `i` must lie in [0, GetCount()).
const TerrainFileRecord& tileAt(const core::SortedKeyArray& fillIn, int i) {
    return *static_cast<const TerrainFileRecord*>(fillIn.GetAt(i));
}

std::string projectionName(const std::string& dataName) {
    // The last four characters, the extension, are replaced: "GF_12345678.FLT" becomes
    // "GF_12345678.PRJ". A name shorter than four characters becomes just ".PRJ".
    return dataName.substr(0, dataName.size() >= 4 ? dataName.size() - 4 : 0) + ".PRJ";
}

// False, after telling the user, when any of the names is taken in the folder.
bool namesFree(const std::vector<std::string>& names, const std::string& terrainDir,
               const TerrainScenario& scenario) {
    // The search stops at the first taken name, and the message names the file as the folder holds
    // it.
    const std::filesystem::path folder = TerrainFilePath(terrainDir, "");
    for (const std::string& name : names) {
        if (const auto taken = platform::findNamedFile(folder, name)) {
            ShowTerrainError(
                "The fill-in terrain file '" + name +
                "' was not written: the Terrain Files directory already holds the file '" +
                taken->filename().string() + "'." + DidNotRun(true, scenario.name));
            return false;
        }
    }
    return true;
}

bool writeWhole(const std::filesystem::path& path, const auto& writeBody) {
    // Commit is reached only after Open and the body both succeed; the first failing step returns
    // false.
    core::SafeFileWriter out(path);
    if (!out.Open()) return false;
    if (!writeBody(out.File())) return false;
    return out.Commit();
}

bool writeBytes(std::FILE* out, const void* bytes, std::size_t size) {
    // A short write counts as failure.
    return std::fwrite(bytes, 1, size, out) == size;
}

bool write3cdTile(const std::filesystem::path& path, std::int16_t elevation,
                  terrain::TileCell cell) {
    return writeWhole(path, [&](std::FILE* out) {
        // The int16 is reinterpreted as two's complement and stored low byte first: 300 (0x012C)
        // gives 2C 01, and -5 gives FB FF.
        const auto bits = static_cast<std::uint16_t>(elevation);
        std::vector<unsigned char> profile(2 * terrain::kTileSamples);
        for (std::size_t s = 0; s < profile.size(); s += 2) {
            profile[s] = static_cast<unsigned char>(bits & 0xFF);
            profile[s + 1] = static_cast<unsigned char>(bits >> 8);
        }
        // The same profile of kTileSamples samples is written kTileSamples times, so every sample
        // in the tile holds the same elevation. The trailer built for the cell follows.
        for (int p = 0; p < terrain::kTileSamples; ++p)
            if (!writeBytes(out, profile.data(), profile.size())) return false;
        const auto trailer = terrain::tileTrailer(0, 0, cell);
        return writeBytes(out, trailer.data(), trailer.size());
    });
}

std::string gridFloatHeader(int columns, int rows, const OutlinePoint& southWest) {
    // CRLF lines; the lower-left corner is the tile's south-west corner. LSBFIRST matches the byte
    // order that writeGridFloatData uses.
    char text[512];
    std::snprintf(
        text, sizeof text,
        "ncols         %d\r\nnrows         %d\r\nxllcorner     %.13f\r\nyllcorner     %.13f\r\n"
        "cellsize      %.13f\r\nNODATA_value  -9999\r\nbyteorder     LSBFIRST\r\n",
        columns, rows, southWest.x, southWest.y, kCellSize);
    return text;
}

std::string gridFloatProjection() {
    std::string text =
        "Projection    GEOGRAPHIC\nDatum         WGS84\nSpheroid      WGS84\nUnits         DD\n"
        "Zunits        METERS\nParameters    \n";
    text.resize(kPrjBytes, ' ');
    return text;
}

bool writeGridFloatData(const std::filesystem::path& path, int columns, int rows, float value) {
    return writeWhole(path, [&](std::FILE* out) {
        std::uint32_t bits = 0;
        // The float's bits are copied and not converted; i % 4 picks each byte low first, so every
        // column carries the same four bytes and every row is identical.
        std::memcpy(&bits, &value, sizeof bits);
        std::vector<unsigned char> row(4 * static_cast<std::size_t>(columns));
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>(bits >> (8 * (i % 4)));
        for (int r = 0; r < rows; ++r)
            if (!writeBytes(out, row.data(), row.size())) return false;
        return true;
    });
}

bool writeText(const std::filesystem::path& path, const std::string& text) {
    return writeWhole(path,
                      [&](std::FILE* out) { return writeBytes(out, text.data(), text.size()); });
}

}  // namespace

int Write3CDFillInTiles(const TerrainStudyHeader& study, const TerrainScenario& scenario,
                        const core::SortedKeyArray& fillIn, const std::string& terrainDir) {
    std::vector<std::string> names;
    for (int i = 0; i < fillIn.GetCount(); ++i) names.push_back(tileAt(fillIn, i).fileName);
    // Every name is checked before any tile is written, so one taken name leaves the folder
    // untouched.
    if (!namesFree(names, terrainDir, scenario)) return 1;
    // A non-metric elevation is converted and then truncated toward zero: 100 ft gives 30.48,
    // which becomes 30.
    const int elevation = study.metric()
                              ? scenario.fillInElevation
                              : static_cast<int>(scenario.fillInElevation * kMetresPerFoot);
    for (int i = 0; i < fillIn.GetCount(); ++i) {
        const TerrainFileRecord& tile = tileAt(fillIn, i);
        // The cell comes from the rounded south-west corner, latitude from y and longitude from x:
        // (-74.9999999, 40.0000001) gives {40, -75}.
        const terrain::TileCell cell{static_cast<int>(std::lround(tile.geographicOutline[0].y)),
                                     static_cast<int>(std::lround(tile.geographicOutline[0].x))};
        if (!write3cdTile(TerrainFilePath(terrainDir, tile.fileName),
                          static_cast<std::int16_t>(elevation), cell))
            return 1;
    }
    return 0;
}

int WriteGridFloatFillInTiles(const TerrainScenario& scenario, const TerrainStudyHeader& study,
                              const core::SortedKeyArray& fillIn, const std::string& terrainDir) {
    std::vector<std::string> names;
    for (int i = 0; i < fillIn.GetCount(); ++i) {
        const TerrainFileRecord& tile = tileAt(fillIn, i);
        // Each tile reserves three names: data, header and projection.
        names.insert(names.end(),
                     {tile.fileName, tile.headerFileName, projectionName(tile.fileName)});
    }
    if (!namesFree(names, terrainDir, scenario)) return 1;
    const float value = study.metric()
                            ? static_cast<float>(scenario.fillInElevation)
                            : static_cast<float>(scenario.fillInElevation) * kMetresPerFootFloat;
    for (int i = 0; i < fillIn.GetCount(); ++i) {
        const TerrainFileRecord& tile = tileAt(fillIn, i);
        const Outline& geo = tile.geographicOutline;
        // A span of one degree gives 3599.999999712, which rounds to 3600, so there are 3601
        // columns. The +1 counts the samples on both edges.
        const int columns = RoundToInt(std::fabs(geo[1].x - geo[0].x) * kCellsPerDegree) + 1;
        const int rows = RoundToInt(std::fabs(geo[3].y - geo[0].y) * kCellsPerDegree) + 1;
        // The first write that fails returns 1; tiles written earlier are not removed here.
        if (!writeText(TerrainFilePath(terrainDir, tile.headerFileName),
                       gridFloatHeader(columns, rows, geo[0])) ||
            !writeGridFloatData(TerrainFilePath(terrainDir, tile.fileName), columns, rows, value) ||
            !writeText(TerrainFilePath(terrainDir, projectionName(tile.fileName)),
                       gridFloatProjection()))
            return 1;
    }
    return 0;
}

}  // namespace apx::elevscan
