/*
 * Wraps a backend made by the GIS library and forwards every query to it. While no backend is
 * held, queries answer zero, empty, false or an empty LayerInfo. open() first refuses the layer if
 * any file sharing its stem is not a regular file, then obtains a backend; when none can be made,
 * the loader's reason goes into supportError_. hasElevationAt() counts each call, with or without
 * a backend.
 */
#include "grid_float_layer.h"

#include <system_error>

#include "gis_library.h"
#include "platform/base/file_lookup.h"

namespace apx::terrain {

namespace {

// The GIS library opens the layer and the files of its name beside it (its header, its
// projection); a device among them would never end and a pipe would wait for a writer.
bool onlyRegularFiles(const std::filesystem::path& path) {
    const std::string stem = path.stem().string();
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code ec;
    // Any entry whose stem matches, ignoring case, is checked, so dem.flt also checks DEM.hdr and
    // dem.prj. A folder that cannot be read yields no entries and passes.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!platform::equalsIgnoreCase(entry.path().stem().string(), stem)) continue;
        if (!std::filesystem::is_regular_file(entry.path(), ec)) return false;
    }
    return true;
}

}  // namespace

GridFloatLayer::GridFloatLayer() = default;
GridFloatLayer::~GridFloatLayer() = default;
GridFloatLayer::GridFloatLayer(GridFloatLayer&&) noexcept = default;
GridFloatLayer& GridFloatLayer::operator=(GridFloatLayer&&) noexcept = default;

GridFloatLayer::OpenStatus GridFloatLayer::open(const std::filesystem::path& path) {
    close();
    if (!onlyRegularFiles(path)) return OpenStatus::CannotOpen;
    backend_ = newGridFloatBackend(supportError_);
    if (!backend_) return OpenStatus::NoGisSupport;
    const OpenStatus status = backend_->open(path);
    // Only CannotOpen drops the backend. After NotGeographic or BadUnits it stays open, so info()
    // still reports the layer.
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

double GridFloatLayer::cellWidthDegrees() const {
    return backend_ ? backend_->cellWidthDegrees() : 0;
}
double GridFloatLayer::cellHeightDegrees() const {
    return backend_ ? backend_->cellHeightDegrees() : 0;
}
bool GridFloatLayer::unitsArcSeconds() const { return backend_ && backend_->unitsArcSeconds(); }
LayerInfo GridFloatLayer::info() const { return backend_ ? backend_->info() : LayerInfo{}; }

bool GridFloatLayer::hasElevationAt(double x, double y) {
    ++queries_;
    return backend_ && backend_->hasElevationAt(x, y);
}

}  // namespace apx::terrain
