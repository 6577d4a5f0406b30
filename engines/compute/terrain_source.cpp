/*
 * Opens the ground elevations of a run from a folder text, the airport's latitude and longitude,
 * and a terrain kind. open reads the terrainfiles.txt list, then either opens every listed
 * GridFloat layer and prepares its queries, or sets up a tile table that loads 3CD tiles as points
 * need them. In both cases a projection centred on the airport turns engine-frame feet into
 * latitude and longitude, and the airport's own ground must be found for open to succeed.
 * elevationAt is the shared lookup used by the receiver helpers and by the shielding. Failures are
 * appended to terrain_err.txt, which each open empties. create ends the run on a failure code;
 * open returns that code.
 */
#include "terrain_source.h"

#include <fcntl.h>
#include <unistd.h>

#include "constants.h"
#include "engines/common/exit_codes.h"
#include "exit_code.h"
#include "input_bounds.h"
#include "platform/base/file_lookup.h"
#include "token_table.h"

namespace apx::compute {

namespace fs = std::filesystem;
using engines::compute_exit::kGridFloat;
using engines::compute_exit::kTileMissing;
using engines::compute_exit::kTileUnreadable;
using terrain::GridFloatLayer;
using terrain::TileStatus;

namespace {

constexpr std::string_view kErrorFileName = "terrain_err.txt";
constexpr std::string_view kListFileName = "terrainfiles.txt";
constexpr std::string_view kNoTerrainLine = "  Terrain Error - No Terrain for This Point \n";
constexpr std::string_view kNoGridPointLine =
    "  GridFloat Terrain File Error - Grid Point not found in Terrain Data. \n";
constexpr std::string_view kMissingTileLine = " Cannot find 3cd terrain file: \n";

// Statuses not listed here fall back to the generic "not Opened" line.
std::string_view openFailureText(GridFloatLayer::OpenStatus status) {
    switch (status) {
        case GridFloatLayer::OpenStatus::NotGeographic:
            return " GridFloat Terrain File Error - Geographic Units not in Latitude-Longitude. \n";
        case GridFloatLayer::OpenStatus::BadUnits:
            return " GridFloat Terrain File not Opened: Units Must be in ArcDegrees or "
                   "ArcSeconds \n";
        default:
            return " GridFloat Terrain File not Opened: \n";
    }
}

// The folder a stored terrain text names, with or without its closing separator: the run
// reads and writes in that folder only, never in the one above it. Empty when the text is.
std::string folderOf(std::string_view terrainDir) {
    // A text without a closing '/' gets one, so "terrain" and "terrain/" give the same folder
    // text, and listedPath can join entries to it directly.
    std::string text = platform::normalizeSeparators(terrainDir);
    if (!text.empty() && text.back() != '/') text += '/';
    return text;
}

}  // namespace

TerrainChoice terrainChoice(char doTerrain) {
    switch (doTerrain) {
        case 'A':
        case 'B':
            return {TerrainKind::Tiles3cd, true};
        case 'Y':
            return {TerrainKind::Tiles3cd, false};
        // GridFloat and DEM, also with fill-in terrain: the fill-in tiles the terrain check
        // made are listed layers like any other.
        case 'C':
        case 'F':
        case 'I':
        case 'J':
            return {TerrainKind::GridFloat, false};
        case 'D':
        case 'E':
        case 'G':
        case 'H':
            return {TerrainKind::GridFloat, true};
        default:
            return {};
    }
}

std::unique_ptr<TerrainSource> TerrainSource::create(std::string_view terrainDir,
                                                     double airportLatitude,
                                                     double airportLongitude, TerrainKind kind) {
    auto source = std::make_unique<TerrainSource>();
    // Any nonzero code from open goes to exitWithCode, so a returned pointer always holds an
    // opened source.
    if (const int code = source->open(terrainDir, airportLatitude, airportLongitude, kind))
        exitWithCode(code);
    return source;
}

int TerrainSource::open(std::string_view terrainDir, double airportLatitude,
                        double airportLongitude, TerrainKind kind) {
    // Clearing first keeps a second open from mixing in the previous layers, tiles, list or
    // missing-tile marks. Resetting lastLayer_ keeps the rotating search of layerElevation inside
    // the new layer count.
    release();
    kind_ = kind;
    airportLatitude_ = airportLatitude;
    airportLongitude_ = airportLongitude;
    folderText_ = folderOf(terrainDir);
    // folder_ is used for file lookups; folderText_ keeps the same text for building the paths
    // shown in messages.
    folder_ = folderText_;
    // Truncated before any step, so the error file holds only this open's messages and any that
    // follow.
    resetErrorFile();

    TokenTable list;
    // With no folder, no list file is looked for.
    if (!folder_.empty())
        list.open(platform::namedFilePath(folder_, kListFileName), " ", input_bound::kControlFile);
    TokenString token;
    for (int row = 0; row < list.rowCount(); ++row) {
        // A row without tokens names no file.
        if (list.tokenAt(row, 0, token) == token_status::kSuccess)
            listed_.emplace_back(token.text());
        else if (kind == TerrainKind::Tiles3cd)
            listed_.emplace_back();
    }
    return kind == TerrainKind::GridFloat ? openLayers() : openTiles();
}

void TerrainSource::release() {
    layers_.clear();
    tiles_.clear();
    missingTiles_.clear();
    listed_.clear();
    lastLayer_ = 0;
}

int TerrainSource::openLayers() {
    // Layers build the projection from decimal degrees; tiles build it from the degree, minute and
    // second parts of the airport's tile position.
    projection_ = MapProjection::fromLatLong(airportLatitude_ / kDegreesPerRadian,
                                             airportLongitude_ / kDegreesPerRadian);
    for (const std::string& entry : listed_) {
        // Only used for the "Check file" message; the layer itself is opened through
        // namedFilePath.
        const std::string path = listedPath(entry);
        GridFloatLayer layer;
        const auto status = layer.open(platform::namedFilePath(folder_, entry));
        // Stops at the first failing layer. Layers opened before it stay in layers_ until the next
        // release.
        if (status == GridFloatLayer::OpenStatus::NoGisSupport) {
            appendError(" Cannot load terrain support: " + layer.supportError() + "\n");
            return kGridFloat;
        }
        if (status != GridFloatLayer::OpenStatus::Ok) {
            // A recorded damage, naming the file and reason, takes precedence over the status
            // text.
            if (const auto& damage = layer.damage())
                appendError(" GridFloat Terrain File not Opened: " + damage->file + ": " +
                            damage->reason + " \n");
            else
                appendError(openFailureText(status));
            appendError(" Check file: " + path + "\n");
            return kGridFloat;
        }
        layers_.push_back(std::move(layer));
    }
    // Queries are prepared only after every listed layer has opened, and the first failure ends
    // open with kGridFloat.
    for (GridFloatLayer& layer : layers_) {
        switch (layer.prepareQueries()) {
            case GridFloatLayer::QueryStatus::Ok:
                break;
            case GridFloatLayer::QueryStatus::ReferenceNotRead:
                appendError(" GridFloat Terrain File Error - Projection Not Read. \n");
                return kGridFloat;
            case GridFloatLayer::QueryStatus::DatumNotReachable:
                appendError(" GridFloat Terrain File Error - Projection Not Reset. \n");
                return kGridFloat;
        }
    }
    // Without the airport's ground every height of the run would be off.
    airportElevation_ = elevationAt(0, 0);
    if (airportElevation_ == kNoTerrain) {
        appendError(kNoGridPointLine);
        return kGridFloat;
    }
    return 0;
}

int TerrainSource::openTiles() {
    // Degrees times 3600 give arc-seconds, the unit of tile positions.
    airportTile_.set(airportLatitude_ * 3600.0, airportLongitude_ * 3600.0);
    // Room for every listed tile plus one; tileElevation may still load more and grow the vector.
    tiles_.reserve(listed_.size() + 1);
    const auto& lat = airportTile_.latitude;
    const auto& lon = airportTile_.longitude;
    projection_ = MapProjection::fromDegMinSec(
        lat.degrees, lat.minutes, lat.seconds, lat.hemisphere == terrain::kSouth ? 'S' : 'N',
        lon.degrees, lon.minutes, lon.seconds, lon.hemisphere == terrain::kWest ? 'W' : 'E');
    // Without the airport's ground every height of the run would be off.
    airportElevation_ = elevationAt(0, 0);
    if (airportElevation_ == kNoTerrain) {
        appendError(std::string(kMissingTileLine) + lastMissingTile_ + "\n");
        return kTileMissing;
    }
    return 0;
}

// Tiles convert feet to nautical miles with kNmiPerFoot and radians to arc-seconds. Layers divide
// by kFeetPerNmi and pass degrees, longitude first. Only found elevations are remembered, so
// lastElevation keeps the last real ground.
double TerrainSource::elevationAt(double x, double y) {
    double latitude = 0, longitude = 0;
    if (kind_ == TerrainKind::Tiles3cd) {
        // A point the projection cannot map gives kNoTerrain without touching any tile.
        if (!projection_.toLatLong(x * kNmiPerFoot, y * kNmiPerFoot, latitude, longitude))
            return kNoTerrain;
        const double elevation = tileElevation(latitude * kDegreesPerRadian * 3600.0,
                                               longitude * kDegreesPerRadian * 3600.0);
        if (elevation != kNoTerrain) remember(x, y, elevation);
        return elevation;
    }
    if (!projection_.toLatLong(x / kFeetPerNmi, y / kFeetPerNmi, latitude, longitude))
        return kNoTerrain;
    const double elevation =
        layerElevation(longitude * kDegreesPerRadian, latitude * kDegreesPerRadian);
    if (elevation != kNoTerrain) remember(x, y, elevation);
    return elevation;
}

double TerrainSource::tileElevation(double latitudeArcSec, double longitudeArcSec) {
    terrain::TilePosition position;
    position.set(latitudeArcSec, longitudeArcSec);
    const terrain::Tile3cd* tile = nullptr;
    // Every loaded tile is checked, with no early exit.
    for (const auto& loaded : tiles_)
        if (loaded.covers(position)) tile = &loaded;
    if (!tile) {
        // Tiles are identified by their south and west edges. A tile already found missing is not
        // searched for on disk again, but its name is still recorded for the message.
        const std::pair<double, double> edges{position.southEdge(), position.westEdge()};
        for (const auto& missing : missingTiles_)
            if (missing == edges) {
                lastMissingTile_ = position.fileName();
                return kNoTerrain;
            }
        // The table grows as far as the run needs, whatever the list's length.
        terrain::Tile3cd fresh;
        switch (fresh.load(folder_, position)) {
            case TileStatus::Loaded:
                tile = &tiles_.emplace_back(std::move(fresh));
                break;
            case TileStatus::Missing:
                missingTiles_.push_back(edges);
                lastMissingTile_ = position.fileName();
                return kNoTerrain;
            case TileStatus::Unreadable:
                // kTileUnreadable ends the run; no message is appended in this case.
                exitWithCode(kTileUnreadable);
            // Its elevations would be made up: the tile is refused, naming it.
            case TileStatus::Damaged:
                appendError(" 3cd terrain file not used: " + fresh.fileName() + ": " +
                            fresh.damage() + " \n");
                exitWithCode(kTileUnreadable);
        }
    }
    groundPlane_ = TerrainPlane{};
    // Offsets in arc-seconds from the tile's west and south edges, east first, then north.
    return tile->elevationFeet(longitudeArcSec - tile->westEdge(),
                               latitudeArcSec - tile->southEdge());
}

double TerrainSource::layerElevation(double longitudeDeg, double latitudeDeg) {
    // Neighbouring points usually lie in the layer that answered last.
    for (std::size_t k = 0; k < layers_.size(); ++k) {
        // With three layers and lastLayer_ 2, the order tried is 2, 0, 1.
        const std::size_t i = (lastLayer_ + k) % layers_.size();
        if (const auto metres = layers_[i].elevationMetres(longitudeDeg, latitudeDeg)) {
            lastLayer_ = i;
            // Metres to feet: 100 m gives about 328.08 ft.
            return *metres / 0.3048;
        }
    }
    return kNoTerrain;
}

// Unlike the contour case, a missing ground here only writes a line; the caller gets an empty
// value and the run goes on.
std::optional<double> TerrainSource::receiverElevation(double x, double y) {
    const double elevation = elevationAt(x, y);
    if (elevation != kNoTerrain) return elevation;
    if (kind_ == TerrainKind::Tiles3cd)
        appendError(std::string(kMissingTileLine) + lastMissingTile_ + "\n");
    else
        appendError(kNoTerrainLine);
    return std::nullopt;
}

double TerrainSource::contourReceiverElevation(double x, double y) {
    const double elevation = elevationAt(x, y);
    if (elevation != kNoTerrain) return elevation;
    // Tiles end with kTileMissing after naming the last missing tile; layers end with kGridFloat.
    if (kind_ == TerrainKind::Tiles3cd) {
        appendError(std::string(kMissingTileLine) + lastMissingTile_ + "\n");
        exitWithCode(kTileMissing);
    }
    appendError(kNoGridPointLine);
    exitWithCode(kGridFloat);
}

// Only the front layer is measured; computeShieldingStep compares its width and height to require
// square cells.
std::optional<std::pair<double, double>> TerrainSource::firstLayerCellSize() const {
    if (layers_.empty()) return std::nullopt;
    return std::pair{layers_.front().cellWidthDegrees(), layers_.front().cellHeightDegrees()};
}

void TerrainSource::remember(double x, double y, double elevation) {
    lastX_ = x;
    lastY_ = y;
    lastElevation_ = elevation;
}

// folderText_ already ends in '/', so "terrain/" plus "layer1.flt" gives "terrain/layer1.flt".
std::string TerrainSource::listedPath(const std::string& entry) const {
    return folderText_ + entry;
}

// terrain_err.txt is made only inside an existing terrain folder, and never through a
// symbolic link, so a stored folder text cannot make the run write elsewhere.
void TerrainSource::resetErrorFile() {
    errorFile_.clear();
    std::error_code ec;
    // Returning here leaves errorFile_ empty, which makes every appendError a no-op.
    if (folder_.empty() || !fs::is_directory(folder_, ec)) return;
    const fs::path path = platform::namedFilePath(folder_, kErrorFileName);
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ::close(fd);
    errorFile_ = path;
}

void TerrainSource::appendError(std::string_view text) const {
    if (errorFile_.empty()) return;
    // Each message reopens the file in append mode, so messages are kept in call order. Without
    // O_CREAT, a file removed since resetErrorFile is not made again.
    const int fd = ::open(errorFile_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;  // skipped silently, as the run goes on or ends anyway
    // A short or failed write is ignored.
    [[maybe_unused]] const auto written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

}  // namespace apx::compute
