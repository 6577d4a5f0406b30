#pragma once
// What GDAL/OGR makes of a written shapefile: whether it opens without an error, its
// geometry type, and per feature its first attribute fields and point count.
#include <cpl_error.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace graph::output::testing {

struct OgrFeature {
    std::vector<std::string> fields;
    int points = 0;  // over all rings or lines
    double firstX = 0, firstY = 0;
    std::vector<std::array<double, 2>> vertices;  // of all rings or lines, in order
};

struct OgrLayerProbe {
    std::string name;
    std::vector<std::string> fieldNames;
    bool opened = false;
    bool errorFree = false;
    std::string lastError;
    OGRwkbGeometryType type = wkbUnknown;
    GIntBig count = -1;
    std::vector<OgrFeature> features;

    // The feature's field of that name; "" when there is none.
    std::string Field(const OgrFeature& feature, const std::string& field) const {
        for (std::size_t i = 0; i < fieldNames.size() && i < feature.fields.size(); ++i)
            if (fieldNames[i] == field) return feature.fields[i];
        return "";
    }
};

inline int OgrPointCount(OGRGeometryH geometry, double& x, double& y, bool& first) {
    if (geometry == nullptr) return 0;
    const int inner = OGR_G_GetGeometryCount(geometry);
    if (inner > 0) {
        int sum = 0;
        for (int i = 0; i < inner; ++i)
            sum += OgrPointCount(OGR_G_GetGeometryRef(geometry, i), x, y, first);
        return sum;
    }
    const int n = OGR_G_GetPointCount(geometry);
    if (n > 0 && first) {
        x = OGR_G_GetX(geometry, 0);
        y = OGR_G_GetY(geometry, 0);
        first = false;
    }
    return n;
}

inline void OgrVertices(OGRGeometryH geometry, std::vector<std::array<double, 2>>& out) {
    if (geometry == nullptr) return;
    const int inner = OGR_G_GetGeometryCount(geometry);
    for (int i = 0; i < inner; ++i) OgrVertices(OGR_G_GetGeometryRef(geometry, i), out);
    if (inner > 0) return;
    for (int i = 0; i < OGR_G_GetPointCount(geometry); ++i)
        out.push_back({OGR_G_GetX(geometry, i), OGR_G_GetY(geometry, i)});
}

inline void ProbeLayer(OGRLayerH layer, OgrLayerProbe& probe) {
    probe.name = OGR_L_GetName(layer);
    probe.type = OGR_L_GetGeomType(layer);
    probe.count = OGR_L_GetFeatureCount(layer, TRUE);
    OGR_L_ResetReading(layer);
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    const int fields = OGR_FD_GetFieldCount(definition);
    for (int i = 0; i < fields; ++i)
        probe.fieldNames.push_back(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i)));
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
        OgrFeature feature;
        for (int i = 0; i < fields; ++i) feature.fields.push_back(OGR_F_GetFieldAsString(f, i));
        bool first = true;
        feature.points =
            OgrPointCount(OGR_F_GetGeometryRef(f), feature.firstX, feature.firstY, first);
        OgrVertices(OGR_F_GetGeometryRef(f), feature.vertices);
        probe.features.push_back(feature);
        OGR_F_Destroy(f);
    }
}

// Opens `path` with the one driver and reads every layer; no layer when it does not open,
// and then the first entry carries the error.
inline std::vector<OgrLayerProbe> ProbeVectorFile(const std::filesystem::path& path,
                                                  const char* driver) {
    std::vector<OgrLayerProbe> layers;
    GDALAllRegister();
    CPLErrorReset();
    const char* drivers[] = {driver, nullptr};
    GDALDatasetH ds = GDALOpenEx(path.string().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers,
                                 nullptr, nullptr);
    if (ds == nullptr) {
        layers.emplace_back().lastError = CPLGetLastErrorMsg();
        return layers;
    }
    for (int i = 0; i < GDALDatasetGetLayerCount(ds); ++i) {
        OgrLayerProbe& probe = layers.emplace_back();
        probe.opened = true;
        ProbeLayer(GDALDatasetGetLayer(ds, i), probe);
    }
    GDALClose(ds);
    for (OgrLayerProbe& probe : layers) {
        probe.errorFree = CPLGetLastErrorType() == CE_None;
        probe.lastError = CPLGetLastErrorMsg();
    }
    return layers;
}

// How many features carry each value of a field (a DXF drawing's "Layer").
inline std::map<std::string, int> CountByField(const OgrLayerProbe& probe,
                                               const std::string& field) {
    std::map<std::string, int> counts;
    for (const OgrFeature& feature : probe.features) ++counts[probe.Field(feature, field)];
    return counts;
}

// A DXF drawing's features counted by their "Layer"; a test failure, and no counts, when GDAL
// cannot read it as one clean layer.
inline std::map<std::string, int> DxfFeaturesByLayer(const std::filesystem::path& path) {
    const std::vector<OgrLayerProbe> probe = ProbeVectorFile(path, "DXF");
    if (probe.size() != 1 || !probe[0].opened || !probe[0].errorFree) {
        ADD_FAILURE() << path << " read as " << probe.size()
                      << " layers: " << (probe.empty() ? "" : probe[0].lastError);
        return {};
    }
    return CountByField(probe[0], "Layer");
}

// Expects each layer of `expected` to hold its count of features in `perLayer`.
inline void ExpectFeatureCounts(std::map<std::string, int>& perLayer,
                                const std::vector<std::pair<std::string, int>>& expected) {
    for (const auto& [layer, count] : expected) EXPECT_EQ(perLayer[layer], count) << layer;
}

// Opens the `.shp` of `base` and reads every feature.
inline OgrLayerProbe ProbeShapefile(const std::filesystem::path& base) {
    std::vector<OgrLayerProbe> layers = ProbeVectorFile(base.string() + ".shp", "ESRI Shapefile");
    return layers.empty() ? OgrLayerProbe{} : layers.front();
}

}  // namespace graph::output::testing
