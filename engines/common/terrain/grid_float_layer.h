#pragma once
// A GridFloat terrain layer (.flt with its .hdr and .prj) read through GDAL. Elevations are
// looked up by longitude and latitude; the raster is read in blocks that are kept, so
// neighbouring lookups cost no further reads.
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class GDALDataset;
class GDALRasterBand;
class OGRCoordinateTransformation;

namespace apx::terrain {

class GridFloatLayer {
public:
    enum class OpenStatus {
        Ok,
        CannotOpen,     // not a readable north-up raster
        NotGeographic,  // no spatial reference, or a projected one
        BadUnits,       // angular units neither degrees nor arc-seconds
    };
    enum class QueryStatus {
        Ok,
        ReferenceNotRead,   // the WGS84 reference of the queries cannot be made
        DatumNotReachable,  // no transformation from WGS84 to the layer's datum
    };

    GridFloatLayer();
    ~GridFloatLayer();
    GridFloatLayer(GridFloatLayer&&) noexcept;
    GridFloatLayer& operator=(GridFloatLayer&&) noexcept;

    OpenStatus open(const std::filesystem::path& path);
    // Makes lookups take WGS84 longitude and latitude, transforming them to the layer's own
    // datum when it differs.
    QueryStatus prepareQueries();
    void close();

    // Metres at a WGS84 longitude and latitude (degrees): the value of the cell holding the
    // point. Empty outside the layer and in no-data cells.
    std::optional<float> elevationMetres(double longitude, double latitude);

    double cellWidthDegrees() const { return cellWidth_ * unitDegrees_; }
    double cellHeightDegrees() const { return cellHeight_ * unitDegrees_; }
    bool unitsArcSeconds() const { return arcSeconds_; }

private:
    struct Block {
        std::vector<float> values;
        int columns = 0;
        std::list<std::uint64_t>::iterator age;
    };

    const Block* block(int blockColumn, int blockRow);

    GDALDataset* dataset_ = nullptr;
    GDALRasterBand* band_ = nullptr;
    std::unique_ptr<OGRCoordinateTransformation> toLayer_;
    double west_ = 0, north_ = 0;               // layer units
    double cellWidth_ = 0, cellHeight_ = 0;     // layer units, both positive
    double unitDegrees_ = 1;                    // degrees per layer unit
    bool arcSeconds_ = false;
    int columns_ = 0, rows_ = 0;
    std::optional<double> noData_;
    std::unordered_map<std::uint64_t, Block> blocks_;
    std::list<std::uint64_t> ages_;  // most recently used first
};

}  // namespace apx::terrain
