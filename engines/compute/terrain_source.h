#pragma once
// Ground elevations for the noise engine, in feet, at points of its frame (feet east and
// north of the airport reference point), from 3CD tiles or GridFloat layers of the terrain
// folder named by the flight-path header.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/common/terrain/grid_float_layer.h"
#include "engines/common/terrain/tile_3cd.h"
#include "geometry.h"
#include "map_projection.h"

namespace apx::compute {

// What an elevation lookup returns where no tile or layer covers the point.
inline constexpr double kNoTerrain = -40300;
// What a receiver without terrain reports in its results: the no-value mark, so that it
// cannot pass for a computed level.
inline constexpr double kNoTerrainResult = -99;

enum class TerrainKind { Tiles3cd, GridFloat };

// The terrain source and line-of-sight switch of a header's terrain letter.
struct TerrainChoice {
    std::optional<TerrainKind> kind;
    bool lineOfSight = false;
};
TerrainChoice terrainChoice(char doTerrain);

// Ground elevation in feet at a point of the engine's frame.
class ElevationSource {
public:
    virtual ~ElevationSource() = default;
    virtual double elevationAt(double x, double y) = 0;
};

class TerrainSource final : public ElevationSource {
public:
    // Builds the terrain object; a failure writes its message to terrain_err.txt and ends
    // the run with its exit code.
    static std::unique_ptr<TerrainSource> create(std::string_view terrainDir,
                                                 double airportLatitude,
                                                 double airportLongitude, TerrainKind kind);
    // As create, but returns 0 or the exit code.
    int open(std::string_view terrainDir, double airportLatitude, double airportLongitude,
             TerrainKind kind);
    void release();

    // Feet, or kNoTerrain. A 3CD tile that cannot be read ends the run (22).
    double elevationAt(double x, double y) override;
    // A point receiver's ground: empty, after the no-terrain line, where there is none.
    std::optional<double> receiverElevation(double x, double y);
    // A contour receiver's ground: where there is none, the line and the end of the run
    // (18 for tiles, 29 for layers).
    double contourReceiverElevation(double x, double y);

    TerrainKind kind() const { return kind_; }
    // The height offset of the flight paths.
    double airportElevation() const { return airportElevation_; }
    double airportLatitude() const { return airportLatitude_; }    // degrees
    double airportLongitude() const { return airportLongitude_; }  // degrees
    const MapProjection& projection() const { return projection_; }
    const TerrainPlane& groundPlane() const { return groundPlane_; }
    // Degrees (width, height) of the first layer's cells; empty with tiles.
    std::optional<std::pair<double, double>> firstLayerCellSize() const;
    // Empty when the header's text names no folder.
    const std::filesystem::path& folder() const { return folder_; }
    double lastElevation() const { return lastElevation_; }

private:
    int openLayers();
    int openTiles();
    double tileElevation(double latitudeArcSec, double longitudeArcSec);
    double layerElevation(double longitudeDeg, double latitudeDeg);
    void remember(double x, double y, double elevation);
    void resetErrorFile();
    void appendError(std::string_view text) const;
    std::string listedPath(const std::string& entry) const;

    TerrainKind kind_ = TerrainKind::GridFloat;
    std::filesystem::path folder_;
    std::string folderText_;  // the folder with its final separator
    std::filesystem::path errorFile_;
    double airportLatitude_ = 0, airportLongitude_ = 0;
    terrain::TilePosition airportTile_;
    MapProjection projection_;
    TerrainPlane groundPlane_;
    std::vector<std::string> listed_;
    std::vector<terrain::Tile3cd> tiles_;
    std::vector<std::pair<double, double>> missingTiles_;  // south and west edges
    std::string lastMissingTile_;
    std::vector<terrain::GridFloatLayer> layers_;
    std::size_t lastLayer_ = 0;
    double lastX_ = 0, lastY_ = 0, lastElevation_ = 0;
    double airportElevation_ = 0;
};

}  // namespace apx::compute
