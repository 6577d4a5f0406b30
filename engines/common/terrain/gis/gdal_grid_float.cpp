#include "grid_float_layer.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace apx::terrain {

namespace {

constexpr int kBlockSide = 256;
// Blocks kept per layer: 64 blocks of 256 x 256 floats are 16 MB.
constexpr std::size_t kMaxBlocks = 64;
constexpr double kDegreeRadians = 0.017453292519943295;
constexpr double kArcSecondRadians = kDegreeRadians / 3600.0;

void registerDrivers() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b); }

OGRSpatialReference wgs84() {
    OGRSpatialReference srs;
    srs.SetWellKnownGeogCS("WGS84");
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

}  // namespace

GridFloatLayer::GridFloatLayer() = default;
GridFloatLayer::~GridFloatLayer() { close(); }
GridFloatLayer::GridFloatLayer(GridFloatLayer&& other) noexcept { *this = std::move(other); }

GridFloatLayer& GridFloatLayer::operator=(GridFloatLayer&& other) noexcept {
    if (this == &other) return *this;
    close();
    dataset_ = std::exchange(other.dataset_, nullptr);
    band_ = std::exchange(other.band_, nullptr);
    toLayer_ = std::move(other.toLayer_);
    west_ = other.west_;
    north_ = other.north_;
    cellWidth_ = other.cellWidth_;
    cellHeight_ = other.cellHeight_;
    unitDegrees_ = other.unitDegrees_;
    arcSeconds_ = other.arcSeconds_;
    columns_ = other.columns_;
    rows_ = other.rows_;
    noData_ = other.noData_;
    blocks_ = std::move(other.blocks_);
    ages_ = std::move(other.ages_);
    return *this;
}

void GridFloatLayer::close() {
    blocks_.clear();
    ages_.clear();
    toLayer_.reset();
    if (dataset_) GDALClose(dataset_);
    dataset_ = nullptr;
    band_ = nullptr;
}

GridFloatLayer::OpenStatus GridFloatLayer::open(const std::filesystem::path& path) {
    registerDrivers();
    close();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    dataset_ = GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY);
    CPLPopErrorHandler();
    double transform[6];
    if (!dataset_ || dataset_->GetRasterCount() < 1 ||
        dataset_->GetGeoTransform(transform) != CE_None || transform[2] != 0 ||
        transform[4] != 0 || transform[1] <= 0 || transform[5] >= 0) {
        close();
        return OpenStatus::CannotOpen;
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
    if (!srs || !srs->IsGeographic()) return OpenStatus::NotGeographic;
    const double unit = srs->GetAngularUnits();
    if (near(unit, kDegreeRadians)) {
        unitDegrees_ = 1;
        arcSeconds_ = false;
    } else if (near(unit, kArcSecondRadians)) {
        unitDegrees_ = 1.0 / 3600.0;
        arcSeconds_ = true;
    } else {
        return OpenStatus::BadUnits;
    }
    return OpenStatus::Ok;
}

GridFloatLayer::QueryStatus GridFloatLayer::prepareQueries() {
    toLayer_.reset();
    const OGRSpatialReference reference = wgs84();
    if (!reference.IsGeographic()) return QueryStatus::ReferenceNotRead;
    OGRSpatialReference layer(*dataset_->GetSpatialRef());
    layer.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (layer.IsSameGeogCS(&reference)) return QueryStatus::Ok;
    CPLPushErrorHandler(CPLQuietErrorHandler);
    toLayer_.reset(OGRCreateCoordinateTransformation(&reference, &layer));
    CPLPopErrorHandler();
    return toLayer_ ? QueryStatus::Ok : QueryStatus::DatumNotReachable;
}

std::optional<float> GridFloatLayer::elevationMetres(double longitude, double latitude) {
    if (!band_) return std::nullopt;
    if (toLayer_) {
        // The transformation answers in the layer's own units.
        if (!toLayer_->Transform(1, &longitude, &latitude)) return std::nullopt;
    } else {
        longitude /= unitDegrees_;
        latitude /= unitDegrees_;
    }
    const double column = std::floor((longitude - west_) / cellWidth_);
    const double row = std::floor((north_ - latitude) / cellHeight_);
    if (!(column >= 0 && column < columns_ && row >= 0 && row < rows_)) return std::nullopt;
    const int c = static_cast<int>(column), r = static_cast<int>(row);
    const Block* b = block(c / kBlockSide, r / kBlockSide);
    if (!b) return std::nullopt;
    const float value = b->values[static_cast<std::size_t>(r % kBlockSide) *
                                      static_cast<std::size_t>(b->columns) +
                                  static_cast<std::size_t>(c % kBlockSide)];
    if (std::isnan(value) || (noData_ && value == static_cast<float>(*noData_)))
        return std::nullopt;
    return value;
}

const GridFloatLayer::Block* GridFloatLayer::block(int blockColumn, int blockRow) {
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
    if (band_->RasterIO(GF_Read, x0, y0, width, height, fresh.values.data(), width, height,
                        GDT_Float32, 0, 0) != CE_None)
        return nullptr;
    if (blocks_.size() >= kMaxBlocks) {
        blocks_.erase(ages_.back());
        ages_.pop_back();
    }
    ages_.push_front(key);
    fresh.age = ages_.begin();
    return &blocks_.emplace(key, std::move(fresh)).first->second;
}

}  // namespace apx::terrain
