#pragma once
// The contouring link's contour file (format 1) made into the contour layer and the contour
// tables. Qt-free.
#include <string>

#include "apx/output/contour_layer.h"

namespace apx::output {

struct ContourConversion {
    std::string contourFile;  // contours.dat
    bool feet = true;         // the contour file's unit: feet, else metres
    std::string layerFile;    // _apx.bin or _terrain70.bin
    LayerHeader header;
    ContourTablePaths tables;
    bool coverage = false;  // also pct_area.dbf for the study's boundary
};

// Reads the contour file whole, then writes the layer and the tables: 0 or the string-table
// id of the error. A failure leaves every previous file as it was.
int ConvertContours(const ContourConversion& conversion, const ContourStudy& study);

// The levels and pieces of a contour file in format 1, in nautical miles: false when it
// cannot be read or holds no record.
bool ReadContourFile(std::istream& in, bool feet, ContourLayer& layer);

}  // namespace apx::output
