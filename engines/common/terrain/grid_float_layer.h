#pragma once
// A GridFloat terrain layer (.flt with its .hdr and .prj) or a DEM file, read through the
// GIS library. Elevations are looked up by longitude and latitude; the raster is read in
// blocks that are kept, so neighbouring lookups cost no further reads.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engines/common/terrain/grid_float_backend.h"
#include "engines/common/terrain/grid_float_header.h"

namespace apx::terrain {

class GridFloatLayer {
public:
    using OpenStatus = GridFloatOpenStatus;
    using QueryStatus = GridFloatQueryStatus;

    GridFloatLayer();
    ~GridFloatLayer();
    GridFloatLayer(GridFloatLayer&&) noexcept;
    GridFloatLayer& operator=(GridFloatLayer&&) noexcept;

    // NoGisSupport when the GIS library cannot be loaded; supportError() then says why.
    // Damaged for a GridFloat layer whose header or data file fails the layer checks;
    // damage() then names the file and says why.
    OpenStatus open(const std::filesystem::path& path);
    // Makes lookups take WGS84 longitude and latitude, transforming them to the layer's own
    // datum when it differs.
    QueryStatus prepareQueries();
    void close();

    // Metres at a WGS84 longitude and latitude (degrees): the value of the cell holding the
    // point. Empty outside the layer and in no-data cells.
    std::optional<float> elevationMetres(double longitude, double latitude);

    double cellWidthDegrees() const;
    double cellHeightDegrees() const;
    bool unitsArcSeconds() const;
    // Bounds and pixel size in the layer's ground units, with their unit code.
    LayerInfo info() const;
    // Whether the layer holds an elevation at (x, y) in its own ground units: false outside
    // it and in no-data cells. Every call is counted.
    bool hasElevationAt(double x, double y);
    std::uint64_t elevationQueries() const { return queries_; }
    const std::string& supportError() const { return supportError_; }
    const std::optional<GridFloatDamage>& damage() const { return damage_; }

private:
    std::unique_ptr<GridFloatBackend> backend_;
    std::string supportError_;
    std::optional<GridFloatDamage> damage_;
    std::uint64_t queries_ = 0;
};

}  // namespace apx::terrain
