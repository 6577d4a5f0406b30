#pragma once
// The terrain files of one kind in a terrain folder, with at most one of them open: 3TX
// text tiles are checked and turned into 3CD tiles beside them, 3CD tiles are checked by
// length and name, DEM and GridFloat files are only named (a raster library reads them).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engines/common/terrain/tile_3cd.h"

namespace apx::terrain {

// Results of opening and converting: 0, or the number of the message the caller shows.
enum TerrainFileResult : int {
    kTerrainFileOk = 0,
    kCannotOpenTerrainFile = 13936,
    kCannotRead3tx = 13937,
    kInvalid3txCell = 13938,
    kInvalid3cdName = 13939,
    kWrong3cdSize = 13940,
    kCannotCreate3cd = 13941,
    kInvalid3txElevation = 13942,
    kCannotWrite3cd = 13943,
};

enum class TerrainFileKind { Text3tx = 0, Tile3cd = 1, Dem = 2, GridFloat = 3 };

// The cell before a 3TX file or a 3CD name has been read.
inline constexpr int kNo3txCell = -999;
inline constexpr int kNo3cdCell = -888;

class TerrainFileList {
public:
    explicit TerrainFileList(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~TerrainFileList() { close(); }
    TerrainFileList(const TerrainFileList&) = delete;
    TerrainFileList& operator=(const TerrainFileList&) = delete;

    // Names the plain files of the folder whose extension is the kind's (".3TX", ".3CD",
    // ".DEM", ".FLT") in any case, sorted. Returns their number.
    std::size_t listTerrainFiles(TerrainFileKind kind);

    // Opens and checks file `index` of the list: 0 or a TerrainFileResult. A 3CD tile is
    // left open at its start, a 3TX file after its first line; a 3TX file too short to be
    // a tile is passed over (0 with no file open), and DEM and GridFloat files are named only.
    int openTerrainFile(std::size_t index);
    // Writes the open 3TX file's values as the 3CD tile of its cell into the folder,
    // replacing a tile of that name only once the new one is whole. 0 or a TerrainFileResult.
    int convert3TXTo3CD();
    void close();

    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<std::string>& names() const { return names_; }
    TerrainFileKind kind() const { return kind_; }
    std::FILE* file() const { return file_; }
    // The cell of the open tile or 3TX file.
    TileCell cell() const { return {latitude_, longitude_}; }
    const std::filesystem::path& currentPath() const { return currentPath_; }

private:
    int open3cd();
    int open3tx();
    // Opens the current file with its cell unknown: the file's size, or none when it cannot be
    // opened.
    std::optional<std::uint64_t> openCurrent(int noCell);

    std::filesystem::path folder_;
    std::vector<std::string> names_;
    TerrainFileKind kind_ = TerrainFileKind::Tile3cd;
    std::FILE* file_ = nullptr;
    int latitude_ = kNo3txCell;
    int longitude_ = kNo3txCell;
    std::filesystem::path currentPath_;
};

}  // namespace apx::terrain
