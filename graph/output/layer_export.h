#pragma once
// The layer exports of the output window: every layer the window shows rebuilt from its
// source file and written as a shapefile triple or a MapInfo pair per layer, in a fixed
// order, each failure told under the caption "Message" and the export going on. Importing
// a contour shapefile back into the output's contour or overlay file. Qt-free: the window's
// commands run the dialogs and hand the choices here.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "graph/output/export_features.h"

namespace graph::output {

struct LayerExportJob {
    std::filesystem::path programDir;  // the attribute templates under process/census
    std::filesystem::path studyDir;
    std::filesystem::path outputDir;
    std::filesystem::path destinationDir;
    std::string prefix;  // put before every layer's file name
    ExportSettings settings;
};

// File > Export as ShapeFile: one triple per selected layer; ends with "Finished exporting
// to shapefiles" and the layers written, or that none was. A destination folder that does
// not exist is made first; one that cannot be made is told and nothing is exported.
void ExportLayerShapefiles(LayerExportJob& job);
// File > Export as MIF/MID: one pair per selected layer; ends with "Finished exporting to
// MIF/MID files" and the layers written, the destination folder as above.
void ExportLayerMifMid(LayerExportJob& job);

// The output's contour file (`asContours`) or overlay file made from the shapefile at
// `chosen` (its .shp, .shx or .dbf), the levels named by the output's metric: of its row as
// the program holds it (`heldOutputRow`, as ExportSettings::outputRow), else in the study's
// output.dbf. Tells the user the outcome; true when imported.
bool ImportOutputContours(const std::filesystem::path& studyDir,
                          const std::filesystem::path& outputDir,
                          const std::filesystem::path& chosen, bool asContours,
                          const std::optional<std::vector<std::string>>& heldOutputRow);

}  // namespace graph::output
