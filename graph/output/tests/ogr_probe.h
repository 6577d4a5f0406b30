#pragma once
// What GDAL/OGR makes of a written shapefile: whether it opens without an error, its
// geometry type, and per feature its first attribute fields and point count.
#include <gdal.h>
#include <ogr_api.h>
#include <cpl_error.h>

#include <filesystem>
#include <string>
#include <vector>

namespace graph::output::testing {

struct OgrFeature {
    std::vector<std::string> fields;
    int points = 0;  // over all rings or lines
    double firstX = 0, firstY = 0;
};

struct OgrLayerProbe {
    bool opened = false;
    bool errorFree = false;
    std::string lastError;
    OGRwkbGeometryType type = wkbUnknown;
    GIntBig count = -1;
    std::vector<OgrFeature> features;
};

inline int OgrPointCount(OGRGeometryH geometry, double& x, double& y, bool& first) {
    if (geometry == nullptr) return 0;
    const int inner = OGR_G_GetGeometryCount(geometry);
    if (inner > 0) {
        int sum = 0;
        for (int i = 0; i < inner; ++i) sum += OgrPointCount(OGR_G_GetGeometryRef(geometry, i), x, y, first);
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

// Opens the `.shp` of `base` and reads every feature.
inline OgrLayerProbe ProbeShapefile(const std::filesystem::path& base) {
    OgrLayerProbe probe;
    GDALAllRegister();
    CPLErrorReset();
    const std::string path = base.string() + ".shp";
    const char* drivers[] = {"ESRI Shapefile", nullptr};
    GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (ds == nullptr) {
        probe.lastError = CPLGetLastErrorMsg();
        return probe;
    }
    probe.opened = true;
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    probe.type = OGR_L_GetGeomType(layer);
    probe.count = OGR_L_GetFeatureCount(layer, TRUE);
    OGR_L_ResetReading(layer);
    const int fields = OGR_FD_GetFieldCount(OGR_L_GetLayerDefn(layer));
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
        OgrFeature feature;
        for (int i = 0; i < fields; ++i) feature.fields.push_back(OGR_F_GetFieldAsString(f, i));
        bool first = true;
        feature.points = OgrPointCount(OGR_F_GetGeometryRef(f), feature.firstX, feature.firstY, first);
        probe.features.push_back(feature);
        OGR_F_Destroy(f);
    }
    GDALClose(ds);
    probe.errorFree = CPLGetLastErrorType() == CE_None;
    probe.lastError = CPLGetLastErrorMsg();
    return probe;
}

}  // namespace graph::output::testing
