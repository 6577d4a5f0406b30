#pragma once
// The shapefile writers of the exports: one ESRI shapefile triple (".shp", ".shx", ".dbf")
// per layer from the feature model, the points converted by the export units, the attribute
// table made from a template table of the program folder. Each file is written whole under a
// temporary name and put in place only when all three are complete. Qt-free.
#include <filesystem>
#include <string>

#include "graph/output/export_features.h"

namespace graph::output {

enum ShapeType : int {
    kShapePoint = 1,
    kShapePolyline = 3,
    kShapePolygon = 5,
    kShapeMultiPoint = 8
};

// Each writer takes the layer's base path (without extension) and the template table; false
// when one of the three files could not be made, written or put in place (the old files then
// stay, all three), with `error`, when given, saying why when that is known.
// Contours: one polygon record per level, its pieces the parts.
bool WriteContourShapefile(const std::filesystem::path& base,
                           const std::filesystem::path& attributeTemplate, const ExportLayer& layer,
                           const ExportSettings& settings, std::string* error = nullptr);
// Runways: one polygon record per runway feature, its ring the one part.
bool WriteRunwayShapefile(const std::filesystem::path& base,
                          const std::filesystem::path& attributeTemplate, const ExportLayer& layer,
                          const ExportSettings& settings, std::string* error = nullptr);
// Tracks, TIGER/Line features, radar flights and drawings: one polyline record per feature.
bool WritePolylineShapefile(const std::filesystem::path& base,
                            const std::filesystem::path& attributeTemplate,
                            const ExportLayer& layer, const ExportSettings& settings,
                            std::string* error = nullptr);
// Grid and location points: one multipoint record per point, each with its own label.
bool WritePointSetShapefile(const std::filesystem::path& base,
                            const std::filesystem::path& attributeTemplate,
                            const ExportLayer& layer, const ExportSettings& settings,
                            std::string* error = nullptr);
// Population points: one point record per feature.
bool WritePointShapefile(const std::filesystem::path& base,
                         const std::filesystem::path& attributeTemplate, const ExportLayer& layer,
                         const ExportSettings& settings, std::string* error = nullptr);

// The label of one grid or location point: "%s_%3.1f%s" (name, value, metric), the name
// alone for 0, "%s_NO_DATA" for -99.
std::string PointLabel(const std::string& name, double value, const std::string& metric);

}  // namespace graph::output
