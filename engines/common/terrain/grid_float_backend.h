#pragma once
// What the GIS library (libapxgis.so, over GDAL) gives the terrain readers: a GridFloat or
// DEM layer behind an interface, so that only a process that opens a raster loads GDAL.
#include <filesystem>
#include <optional>

namespace apx::terrain {

enum class GridFloatOpenStatus {
    Ok,
    CannotOpen,     // not a readable north-up raster
    NotGeographic,  // no spatial reference, or a projected one
    BadUnits,       // angular units neither degrees nor arc-seconds
    NoGisSupport,   // the GIS library could not be loaded
};
enum class GridFloatQueryStatus {
    Ok,
    ReferenceNotRead,   // the WGS84 reference of the queries cannot be made
    DatumNotReachable,  // no transformation from WGS84 to the layer's datum
};

// The ground units of a geographic layer, by the codes the terrain checks know.
inline constexpr int kUnitArcSeconds = 3;
inline constexpr int kUnitDegrees = 4;

// What a layer covers, in its own ground units.
struct LayerInfo {
    double west = 0, south = 0, east = 0, north = 0;
    double pixelWidth = 0, pixelHeight = 0;
    int unitCode = kUnitDegrees;
};

class GridFloatBackend {
public:
    virtual ~GridFloatBackend() = default;
    virtual GridFloatOpenStatus open(const std::filesystem::path& path) = 0;
    virtual GridFloatQueryStatus prepareQueries() = 0;
    virtual std::optional<float> elevationMetres(double longitude, double latitude) = 0;
    virtual double cellWidthDegrees() const = 0;
    virtual double cellHeightDegrees() const = 0;
    virtual bool unitsArcSeconds() const = 0;
    virtual LayerInfo info() const = 0;
    // Whether the cell at (x, y) in the layer's own ground units holds an elevation.
    virtual bool hasElevationAt(double x, double y) = 0;
};

// The library's entry point: a new, closed layer owned by the caller.
inline constexpr const char* kGisLibraryName = "libapxgis.so";
inline constexpr const char* kNewGridFloatLayerSymbol = "apx_gis_new_grid_float_layer";
using NewGridFloatLayerFunction = GridFloatBackend* (*)();

}  // namespace apx::terrain
