#include "grid_float_layer.h"

#include "gis_library.h"

namespace apx::terrain {

GridFloatLayer::GridFloatLayer() = default;
GridFloatLayer::~GridFloatLayer() = default;
GridFloatLayer::GridFloatLayer(GridFloatLayer&&) noexcept = default;
GridFloatLayer& GridFloatLayer::operator=(GridFloatLayer&&) noexcept = default;

GridFloatLayer::OpenStatus GridFloatLayer::open(const std::filesystem::path& path) {
    close();
    backend_ = newGridFloatBackend(supportError_);
    if (!backend_) return OpenStatus::NoGisSupport;
    const OpenStatus status = backend_->open(path);
    if (status == OpenStatus::CannotOpen) backend_.reset();
    return status;
}

GridFloatLayer::QueryStatus GridFloatLayer::prepareQueries() {
    return backend_ ? backend_->prepareQueries() : QueryStatus::ReferenceNotRead;
}

void GridFloatLayer::close() { backend_.reset(); }

std::optional<float> GridFloatLayer::elevationMetres(double longitude, double latitude) {
    return backend_ ? backend_->elevationMetres(longitude, latitude) : std::nullopt;
}

double GridFloatLayer::cellWidthDegrees() const { return backend_ ? backend_->cellWidthDegrees() : 0; }
double GridFloatLayer::cellHeightDegrees() const { return backend_ ? backend_->cellHeightDegrees() : 0; }
bool GridFloatLayer::unitsArcSeconds() const { return backend_ && backend_->unitsArcSeconds(); }

}  // namespace apx::terrain
