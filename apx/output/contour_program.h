#pragma once
// Contours made by the contouring program instead of its link: the program's settings are
// written from the template in the program folder, the program contours the output's grid
// into shapefiles, and those become the same contour layer and tables the link's contour
// file gives. Qt-free; its messages go through the message sink.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "apx/output/contour_layer.h"

namespace apx::output {

// The output's contour levels (its row of the output setup).
struct OutputContourLevels {
    double lowest = 0.0;
    double highest = 0.0;
    double spacing = 0.0;
};

struct ProgramConversion {
    std::string layerFile;  // _apx.bin of the output
    std::string metric;
    ContourTablePaths tables;
    bool coverage = false;
    OutputContourLevels levels;
};

// 0, -1 when the settings, the program or its shapefiles fail, or an error id of the
// contour layer. A failure leaves every previous file as it was.
int ConvertContoursViaProgram(const ProgramConversion& conversion, const ContourStudy& study);

// The settings template copied to `target` with the six keys' lines given their values
// (highest, lowest and spacing of the levels, maximum angle, minimum segment length and
// tension, in this order): false when either file fails.
bool WriteProgramSettings(const std::filesystem::path& settingsTemplate,
                          const std::filesystem::path& target, const std::array<double, 6>& values);
// A settings line given a value: its text up to the last '=', then ='value'/>.
std::string SettingLine(const std::string& line, double value);

// One record of the program's shapefile with its level from the attribute table: its parts,
// points in feet.
struct ShapeLevel {
    double level = 0.0;
    std::vector<std::vector<std::array<double, 2>>> parts;
};
// Reads `base`.shp, .shx and .dbf: false when one is missing or the shapes do not fit
// their records.
bool ReadContourShapefile(const std::filesystem::path& base, std::vector<ShapeLevel>& levels);

}  // namespace apx::output
