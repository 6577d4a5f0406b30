#pragma once
// A shapefile read through OGR as popmill and linemill read their inputs: refused whole when
// its files disagree with their headers, when GDAL reports an error on the way, or when fewer
// features come than the layer counts. A part of a county or a state is no layer.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tools/census_mill/census_mill.h"

namespace censusmill {

// The shapefile's first layer's dataset; null with `damage` naming the file when it cannot be
// opened or its files are damaged.
inline std::unique_ptr<GDALDataset> OpenShapefile(const std::filesystem::path& shp,
                                                  std::string& damage) {
    damage = ShapefileDamage(shp);
    if (!damage.empty()) return nullptr;
    CPLErrorReset();
    std::unique_ptr<GDALDataset> data(GDALDataset::Open(
        shp.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!data || data->GetLayerCount() < 1) {
        damage = "cannot read " + shp.string();
        return nullptr;
    }
    return data;
}

// After the features were read: empty when all `read` of them came without an error, else
// why not, naming the file.
inline std::string LayerReadDamage(const std::filesystem::path& shp, OGRLayer& layer,
                                   GIntBig read) {
    if (CPLGetLastErrorType() >= CE_Failure)
        return shp.string() + " cannot be read whole: " + CPLGetLastErrorMsg();
    const GIntBig counted = layer.GetFeatureCount(TRUE);
    if (read != counted)
        return shp.string() + " is damaged: " + std::to_string(read) + " of its " +
               std::to_string(counted) + " features could be read";
    return std::string();
}

}  // namespace censusmill
