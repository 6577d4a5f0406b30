// The GIS library: GDAL-backed layers for the terrain readers (and only here is GDAL linked).
#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engines/common/terrain/grid_float_backend.h"

namespace apx::terrain {

namespace {

// Rows and columns per cached block. Edge blocks are cut to what is left of the raster, so a
// 600-column layer has blocks 256, 256 and 88 columns wide.
constexpr int kBlockSide = 256;
// Blocks kept per layer: 64 blocks of 256 x 256 floats are 16 MB.
constexpr std::size_t kMaxBlocks = 64;
// Radians per degree and per arc-second, the two angular units open() accepts, matched against
// GDAL's units, which it gives in radians.
constexpr double kDegreeRadians = 0.017453292519943295;
constexpr double kArcSecondRadians = kDegreeRadians / 3600.0;

// Fills GDAL's driver registry exactly once per process, even when layers open on several threads
// at once.
void registerDrivers() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// The tolerance is relative to b, so a unit read back with rounding in its last digits still
// counts as a degree.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b); }

// Traditional GIS order puts longitude first, which is the order in which elevationMetres() passes
// coordinates to Transform().
OGRSpatialReference wgs84() {
    OGRSpatialReference srs;
    srs.SetWellKnownGeogCS("WGS84");
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

// Reads the first band of a north-up geographic raster through GDAL and keeps least-recently-used
// blocks of cells. open() must have found the dataset's spatial reference before prepareQueries(),
// which copies that reference.
class GdalGridFloat final : public GridFloatBackend {
public:
    ~GdalGridFloat() override { close(); }
    GridFloatOpenStatus open(const std::filesystem::path& path) override;
    GridFloatQueryStatus prepareQueries() override;
    std::optional<float> elevationMetres(double longitude, double latitude) override;
    // Layer units times degrees per unit: a 3-arc-second cell reports 3 / 3600 = 0.000833 degrees.
    double cellWidthDegrees() const override { return cellWidth_ * unitDegrees_; }
    double cellHeightDegrees() const override { return cellHeight_ * unitDegrees_; }
    bool unitsArcSeconds() const override { return arcSeconds_; }
    LayerInfo info() const override;
    bool hasElevationAt(double x, double y) override { return valueAt(x, y).has_value(); }

private:
    // A block's cells, row by row. columns is the block's own width and serves as the row stride.
    // age points at the block's key in ages_, so the block can be reordered in constant time.
    struct Block {
        std::vector<float> values;
        int columns = 0;
        std::list<std::uint64_t>::iterator age;
    };

    void close();
    const Block* block(int blockColumn, int blockRow);
    // The value of the cell holding (x, y) in layer units; empty outside and in no-data cells.
    std::optional<float> valueAt(double x, double y);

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

}  // namespace

// Also runs at the start of each open(), so a reused object drops the previous raster's cached
// blocks and transformation.
void GdalGridFloat::close() {
    blocks_.clear();
    ages_.clear();
    toLayer_.reset();
    if (dataset_) GDALClose(dataset_);
    dataset_ = nullptr;
    band_ = nullptr;
}

GridFloatOpenStatus GdalGridFloat::open(const std::filesystem::path& path) {
    registerDrivers();
    close();
    // GDAL's own error messages are silenced while opening; a failure shows only as a null
    // dataset.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    dataset_ = GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY);
    CPLPopErrorHandler();
    double transform[6];
    // Only north-up rasters pass: no rotation terms, columns growing east, and rows running south
    // (a negative row step).
    if (!dataset_ || dataset_->GetRasterCount() < 1 ||
        dataset_->GetGeoTransform(transform) != CE_None || transform[2] != 0 ||
        transform[4] != 0 || transform[1] <= 0 || transform[5] >= 0) {
        close();
        return GridFloatOpenStatus::CannotOpen;
    }
    band_ = dataset_->GetRasterBand(1);
    columns_ = dataset_->GetRasterXSize();
    rows_ = dataset_->GetRasterYSize();
    west_ = transform[0];
    north_ = transform[3];
    cellWidth_ = transform[1];
    cellHeight_ = -transform[5];
    int hasNoData = 0;
    const double noData = band_->GetNoDataValue(&hasNoData);
    noData_ = hasNoData ? std::optional<double>(noData) : std::nullopt;

    const OGRSpatialReference* srs = dataset_->GetSpatialRef();
    // These two returns leave the dataset open, so info() and the cell sizes stay readable for the
    // caller.
    if (!srs || !srs->IsGeographic()) return GridFloatOpenStatus::NotGeographic;
    const double unit = srs->GetAngularUnits();
    if (near(unit, kDegreeRadians)) {
        unitDegrees_ = 1;
        arcSeconds_ = false;
    } else if (near(unit, kArcSecondRadians)) {
        unitDegrees_ = 1.0 / 3600.0;
        arcSeconds_ = true;
    } else {
        return GridFloatOpenStatus::BadUnits;
    }
    return GridFloatOpenStatus::Ok;
}

GridFloatQueryStatus GdalGridFloat::prepareQueries() {
    // Drops any transformation from an earlier call first. When the datums match, none is kept and
    // lookups only rescale units.
    toLayer_.reset();
    const OGRSpatialReference reference = wgs84();
    if (!reference.IsGeographic()) return GridFloatQueryStatus::ReferenceNotRead;
    OGRSpatialReference layer(*dataset_->GetSpatialRef());
    layer.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (layer.IsSameGeogCS(&reference)) return GridFloatQueryStatus::Ok;
    CPLPushErrorHandler(CPLQuietErrorHandler);
    toLayer_.reset(OGRCreateCoordinateTransformation(&reference, &layer));
    CPLPopErrorHandler();
    return toLayer_ ? GridFloatQueryStatus::Ok : GridFloatQueryStatus::DatumNotReachable;
}

std::optional<float> GdalGridFloat::elevationMetres(double longitude, double latitude) {
    if (!band_) return std::nullopt;
    if (toLayer_) {
        // The transformation answers in the layer's own units.
        if (!toLayer_->Transform(1, &longitude, &latitude)) return std::nullopt;
    } else {
        // Converts degrees to layer units: with arc-second units, latitude 45 becomes 45 /
        // (1/3600) = 162000.
        longitude /= unitDegrees_;
        latitude /= unitDegrees_;
    }
    return valueAt(longitude, latitude);
}

std::optional<float> GdalGridFloat::valueAt(double x, double y) {
    if (!band_) return std::nullopt;
    // Example: west -10, cell width 0.5 and x -9.2 give floor(1.6), column 1. A point on a cell's
    // west or north edge belongs to that cell.
    const double column = std::floor((x - west_) / cellWidth_);
    const double row = std::floor((north_ - y) / cellHeight_);
    // Written negated so that a NaN coordinate also fails here and never reaches the int casts.
    if (!(column >= 0 && column < columns_ && row >= 0 && row < rows_)) return std::nullopt;
    const int c = static_cast<int>(column), r = static_cast<int>(row);
    // The block pointer must be used at once, because a later block() call may evict that block.
    const Block* b = block(c / kBlockSide, r / kBlockSide);
    if (!b) return std::nullopt;
    const float value = b->values[static_cast<std::size_t>(r % kBlockSide) *
                                      static_cast<std::size_t>(b->columns) +
                                  static_cast<std::size_t>(c % kBlockSide)];
    // NaN cells, and cells equal to the band's no-data value compared as a float, count as empty.
    if (std::isnan(value) || (noData_ && value == static_cast<float>(*noData_)))
        return std::nullopt;
    return value;
}

LayerInfo GdalGridFloat::info() const {
    LayerInfo i;
    i.west = west_;
    i.north = north_;
    i.east = west_ + columns_ * cellWidth_;
    i.south = north_ - rows_ * cellHeight_;
    i.pixelWidth = cellWidth_;
    i.pixelHeight = cellHeight_;
    i.unitCode = arcSeconds_ ? kUnitArcSeconds : kUnitDegrees;
    return i;
}

const GdalGridFloat::Block* GdalGridFloat::block(int blockColumn, int blockRow) {
    // Puts the block row in the high 32 bits and the block column in the low 32, so each block of
    // the layer gets its own key.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(blockRow) << 32) | static_cast<std::uint32_t>(blockColumn);
    if (auto it = blocks_.find(key); it != blocks_.end()) {
        ages_.splice(ages_.begin(), ages_, it->second.age);
        return &it->second;
    }
    const int x0 = blockColumn * kBlockSide, y0 = blockRow * kBlockSide;
    const int width = std::min(kBlockSide, columns_ - x0);
    const int height = std::min(kBlockSide, rows_ - y0);
    Block fresh;
    fresh.columns = width;
    fresh.values.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // A failed read caches nothing, so the same block is read again on the next lookup.
    if (band_->RasterIO(GF_Read, x0, y0, width, height, fresh.values.data(), width, height,
                        GDT_Float32, 0, 0) != CE_None)
        return nullptr;
    // Evicts the least recently used block before inserting, so at most kMaxBlocks stay cached.
    if (blocks_.size() >= kMaxBlocks) {
        blocks_.erase(ages_.back());
        ages_.pop_back();
    }
    ages_.push_front(key);
    fresh.age = ages_.begin();
    return &blocks_.emplace(key, std::move(fresh)).first->second;
}

}  // namespace apx::terrain

// Unmangled and exported with default visibility, so dlsym finds it by kNewGridFloatLayerSymbol.
extern "C" __attribute__((visibility("default"))) apx::terrain::GridFloatBackend* apx_gis_new_grid_float_layer() {
    return new apx::terrain::GdalGridFloat();
}
