/*
 * Writes test DXF drawings through GDAL's OGR DXF driver, with each DxfLine becoming one
 * line-string feature in a single layer and its "Layer" field set to the line's layer name.
 * WriteDxf registers the drivers, creates the dataset and adds the features in order, stopping at
 * the first failure.
 */
#pragma once
// DXF drawings for tests, written through OGR: polylines on named layers.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace drawtest {

struct DxfLine {
    std::string layer;
    std::vector<std::pair<double, double>> points;
};

// False when OGR cannot write the file.
inline bool WriteDxf(const std::filesystem::path& path, const std::vector<DxfLine>& lines) {
    // Registration must come before the lookup, or the "DXF" driver may not be found.
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("DXF");
    if (driver == nullptr) return false;
    // Zero sizes and GDT_Unknown ask for a vector-only dataset with no raster bands.
    std::unique_ptr<GDALDataset> data(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!data) return false;
    OGRLayer* layer = data->CreateLayer("entities", nullptr, wkbUnknown, nullptr);
    if (layer == nullptr) return false;
    for (const DxfLine& line : lines) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("Layer", line.layer.c_str());
        OGRLineString geometry;
        for (const auto& [x, y] : line.points) geometry.addPoint(x, y);
        feature.SetGeometry(&geometry);
        // A failed feature returns false at once, and the features before it stay written.
        if (layer->CreateFeature(&feature) != OGRERR_NONE) return false;
    }
    return true;
}

}  // namespace drawtest
