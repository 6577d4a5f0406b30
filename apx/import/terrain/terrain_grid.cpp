// The terrain processor's grid file: its header, the sampled points in runs along the
// profiles of each terrain file, and the frame around the rectangle.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "apx/import/terrain/terrain_processor.h"
#include "apx/output/zrbgf/zrbgf_writer.h"
#include "apx/res/ids.h"
#include "engines/common/terrain/grid_float_layer.h"

namespace apx::import {

namespace {

// Converts metres to feet with the international foot of 0.3048 m.
constexpr double kFeetPerMetreExact = 1.0 / 0.3048;
// Tile samples at or below this many feet are treated as no ground, which also drops the
// missing-data value.
constexpr double kLowestTileFeet = -300.0;
// Each frame side is drawn in this many steps, giving 1001 points per side including both ends.
constexpr int kFrameSteps = 1000;
// A tile sample spacing of 1/1200 of a degree, which is three arc seconds.
constexpr double kTileStepDegrees = 1.0 / 1200.0;

// Formats into a 160-byte buffer, so snprintf cuts off any longer text.
std::string Formatted(const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// 0 means 3CD tiles, 1 means GridFloat, and any other value means DEM. The caller appends the
// terrain folder to the text.
const char* SourceText(int sourceKind) {
    switch (sourceKind) {
        case 0:
            return "USGS 3-arc-second data (3CD files) in directory ";
        case 1:
            return "USGS GridFloat files in directory ";
        default:
            return "USGS DEM files in directory ";
    }
}

}  // namespace

// Any grid still open is abandoned first, so each header starts a new partial file. Then come the
// origin and unit, source, program and time, and the description lines built from the rectangle
// settings. Last come the metric and the rectangle's four rotated corners in output units. Returns
// 0, or the create-grid id when the partial file cannot be made.
int TerrainProcessor::WriteTerrainGridHeader(int sourceKind) {
    AbandonGrid();
    grid_ = ZrbgfCreate(PartialGridPath());
    if (grid_ == nullptr) return IDS_CANNOT_CREATE_GRID;
    const char* unitWord = Feet() ? "feet" : "meters";
    ZrbgfWriteCART(grid_, static_cast<float>(settings_.originLon),
                   static_cast<float>(settings_.originLat), 0.0f, 0.0f,
                   Feet() ? kZrbgfFeet : kZrbgfMeters, 0.0f);
    ZrbgfWriteSORC(grid_, (SourceText(sourceKind) + settings_.terrainDir).c_str());
    ZrbgfMarkNoChunk(grid_);
    ZrbgfWritePROG(grid_, "OVA Aerophon", "PREPROC.EXE", 6.0f);
    ZrbgfWriteNow(grid_);
    ZrbgfWriteDESS(grid_, "Terrain Contouring Rectangle Definition");
    ZrbgfMarkNoChunk(grid_);
    for (const std::string& line :
         {Formatted(" Terrain contouring interval: %.1f %s", settings_.interval, unitWord),
          Formatted(" Lat/long of coordinate origin: lat = %.5f  long = %.5f degrees",
                    settings_.originLat, settings_.originLon),
          Formatted(" Coordinates of rectangle corner: x = %.1f  y = %.1f %s", cornerXOut_,
                    cornerYOut_, unitWord),
          Formatted(" Size of rectangle: sx = %.1f  sy = %.1f %s", sizeXOut_, sizeYOut_, unitWord),
          Formatted(" Rotation of rectangle around corner point: %.1f degrees ccw",
                    settings_.rotation)})
        ZrbgfWriteDESS(grid_, line.c_str());
    ZrbgfEndChunk(grid_);
    ZrbgfEndChunk(grid_);
    ZrbgfWriteMTRC(grid_, "terrain elevation", (std::string(unitWord) + " MSL").c_str());
    ZrbgfBeginDAPY(grid_);
    ZrbgfPushLevel(grid_);
    // Each corner is the corner point plus u·(cos, sin) + v·(-sin, cos). Unrotated, with size
    // 1000×500, this walks c, c+(1000,0), c+(1000,500), c+(0,500).
    for (const auto& [u, v] :
         {std::pair{0.0, 0.0}, {sizeXOut_, 0.0}, {sizeXOut_, sizeYOut_}, {0.0, sizeYOut_}})
        ZrbgfWritePair(grid_, static_cast<float>(cornerXOut_ + u * cosT_ - v * sinT_),
                       static_cast<float>(cornerYOut_ + u * sinT_ + v * cosT_));
    ZrbgfEndDAPY(grid_);
    ZrbgfEndItemList(grid_);
    return 0;
}

// Returns true when no grid is open. A whole grid is renamed onto terrain.grd. If closing reports
// it incomplete, or the rename fails, the partial file is deleted and the result is false.
bool TerrainProcessor::CloseGrid() {
    if (grid_ == nullptr) return true;
    const bool whole = ZrbgfClose(grid_);
    grid_ = nullptr;
    std::error_code error;
    if (whole) std::filesystem::rename(PartialGridPath(), GridPath(), error);
    if (whole && !error) return true;
    std::filesystem::remove(PartialGridPath(), error);
    return false;
}

// Ignores the close result, then deletes the partial file; an error while deleting is ignored.
void TerrainProcessor::AbandonGrid() {
    if (grid_ == nullptr) return;
    ZrbgfClose(grid_);
    grid_ = nullptr;
    std::error_code error;
    std::filesystem::remove(PartialGridPath(), error);
}

// Rotates the offset from the corner back into the rectangle's axes and checks u and v against the
// sizes; edge points count as inside. For example, rotation 90° with corner (0,0) and point (0,2)
// gives u=2, v=0, so the point is inside.
bool TerrainProcessor::Inside(double x, double y) const {
    const double dx = x - cornerXNmi_, dy = y - cornerYNmi_;
    const double u = dy * sinT_ + dx * cosT_;
    const double v = dy * cosT_ - dx * sinT_;
    return u >= 0.0 && u <= sizeXNmi_ && v >= 0.0 && v <= sizeYNmi_;
}

// Ends the open point list, if any, so each stretch inside the rectangle is written as its own
// list.
void TerrainProcessor::EndRun(bool& runOpen) {
    if (runOpen) ZrbgfEndDPAL(grid_);
    runOpen = false;
}

// The inside test uses study x,y in nmi, and the written point is scaled to output units. Returns
// false only when a point falls outside after a run has opened; outside points before any run are
// passed over.
bool TerrainProcessor::VisitPoint(double latitude, double longitude, const double* z,
                                  bool& runOpen) {
    double x = 0.0, y = 0.0;
    map_.LatLongToXY(latitude, longitude, &x, &y, false);
    if (!Inside(x, y)) {
        // A profile crosses the rectangle once: after leaving it nothing more is inside.
        if (!runOpen) return true;
        EndRun(runOpen);
        return false;
    }
    if (z == nullptr) return true;  // no elevation here: the run goes on
    // A run's list opens at its first point that has an elevation.
    if (!runOpen) ZrbgfBeginDPAL(grid_);
    runOpen = true;
    ZrbgfWriteTriple(grid_, static_cast<float>(x * OutputPerNmi()),
                     static_cast<float>(y * OutputPerNmi()), static_cast<float>(*z));
    // Widens the range that the levels and the frame are built from later.
    NoteElevation(*z);
    return true;
}

// Every profile is read so the file stays in step, but only profiles 0, 3, 6, ... are sampled, and
// within them every second sample. Returns 0, or the read error id when no file is open or a read
// comes up short.
int TerrainProcessor::Sample3CDTile() {
    std::FILE* file = files_.file();
    if (file == nullptr) return IDS_CANNOT_READ_3CD;
    const terrain::TileCell cell = files_.cell();
    unsigned char profile[2 * terrain::kTileSamples];
    for (int i = 0; i < terrain::kTileSamples - 1; ++i) {
        if (std::fread(profile, 1, sizeof profile, file) != sizeof profile)
            return IDS_CANNOT_READ_3CD;
        if (i % 3 != 0) continue;
        bool runOpen = false;
        for (int j = 0; j < terrain::kTileSamples - 1; j += 2) {
            // Each sample is a little-endian signed 16-bit value in metres.
            const auto metres = static_cast<int16_t>(profile[2 * j] | (profile[2 * j + 1] << 8));
            const double feet = metres * kFeetPerMetreExact;
            const double z = Feet() ? feet : metres;
            // Missing data (-32767) and anything this low is no ground.
            const bool ground = feet > kLowestTileFeet;
            // j moves north from the cell's latitude within a profile, and i moves east from one
            // profile to the next.
            if (!VisitPoint(cell.latitude + j * kTileStepDegrees,
                            cell.longitude + i * kTileStepDegrees, ground ? &z : nullptr, runOpen))
                break;
        }
        EndRun(runOpen);
    }
    return 0;
}

int TerrainProcessor::SampleLayerFile(const std::string& path) {
    terrain::GridFloatLayer layer;
    // A non-geographic layer and non-angular units are errors. Any other open failure skips the
    // file by returning 0.
    switch (layer.open(path)) {
        case terrain::GridFloatOpenStatus::Ok:
            break;
        case terrain::GridFloatOpenStatus::NotGeographic:
            return IDS_LAYER_NOT_GEOGRAPHIC;
        case terrain::GridFloatOpenStatus::BadUnits:
            return IDS_LAYER_UNITS_NOT_ANGULAR;
        default:
            return 0;  // the file adds no points
    }
    if (layer.prepareQueries() != terrain::GridFloatQueryStatus::Ok) return 0;
    const terrain::LayerInfo info = layer.info();
    const bool seconds = info.unitCode == terrain::kUnitArcSeconds;
    // Column and row counts are the rounded extent divided by the pixel size. With no positive
    // pixel size, or a count of 0, the file adds no points.
    const int width = info.pixelWidth > 0
                          ? static_cast<int>(std::lround((info.east - info.west) / info.pixelWidth))
                          : 0;
    const int height =
        info.pixelHeight > 0
            ? static_cast<int>(std::lround((info.north - info.south) / info.pixelHeight))
            : 0;
    if (width <= 0 || height <= 0) return 0;
    // Arc-second layers move one pixel per index and degree layers three. With i stepping by 3, an
    // arc-second layer is sampled every third column and a degree layer every ninth.
    const double thinning = seconds ? 1.0 : 3.0;
    const double columnStep = std::abs(info.east - info.west) / width * thinning;
    const double rowStep = std::abs(info.north - info.south) / height * thinning;
    // Arc-second coordinates are turned into degrees both for the lookup and for the rectangle
    // test.
    const double toDegrees = seconds ? 1.0 / 3600.0 : 1.0;
    for (int i = 0; i < width; i += 3) {
        const double x = info.west + i * columnStep;
        bool runOpen = false;
        for (int j = 0; j < height; j += 2) {
            const double y = info.south + j * rowStep;
            const std::optional<float> metres = layer.elevationMetres(x * toDegrees, y * toDegrees);
            double z = 0.0;
            if (metres) {
                // Elevations below 1 m are written as 0 instead of being skipped.
                const double e = *metres < 1.0f ? 0.0 : *metres;
                z = Feet() ? e * kFeetPerMetreExact : e;
            }
            // A missing elevation adds no point but leaves the run open.
            if (!VisitPoint(y * toDegrees, x * toDegrees, metres ? &z : nullptr, runOpen)) break;
        }
        EndRun(runOpen);
    }
    return 0;
}

// Writes points around the rectangle's four sides, all at the lowest contour level (lowest_
// truncated to a whole interval). It therefore needs the sampled range first.
void TerrainProcessor::WriteBoundaryFrame() {
    const auto level =
        static_cast<float>(settings_.interval * std::trunc(lowest_ / settings_.interval));
    // p1 ends side x and p3 ends side y. The sides run corner→p1, p1→far corner, p3→far corner and
    // corner→p3.
    const double p1x = cornerXOut_ + sizeXOut_ * cosT_, p1y = cornerYOut_ + sizeXOut_ * sinT_;
    const double p3x = cornerXOut_ - sizeYOut_ * sinT_, p3y = cornerYOut_ + sizeYOut_ * cosT_;
    const double ax = sizeXOut_ / kFrameSteps, ay = sizeYOut_ / kFrameSteps;
    struct Side {
        double x, y, dx, dy;
    } const sides[] = {{cornerXOut_, cornerYOut_, ax * cosT_, ax * sinT_},
                       {p1x, p1y, -ay * sinT_, ay * cosT_},
                       {p3x, p3y, ax * cosT_, ax * sinT_},
                       {cornerXOut_, cornerYOut_, -ay * sinT_, ay * cosT_}};
    ZrbgfBeginDPAL(grid_);
    for (const Side& s : sides)
        for (int k = 0; k <= kFrameSteps; ++k)
            ZrbgfWriteTriple(grid_, static_cast<float>(s.x + k * s.dx),
                             static_cast<float>(s.y + k * s.dy), level);
    ZrbgfEndDPAL(grid_);
}

}  // namespace apx::import
