#pragma once
// Turning a polygon shapefile (coordinates in feet of the study, the level as a number in
// attribute field 1) back into a contour binary file (_apx.bin or _overlay.bin). Qt-free.
#include <filesystem>
#include <string>

#include "graph/output/export_features.h"

namespace graph::output {

// Reads the triple at `base` (without extension) into `levels` (an unsorted list: one entry per
// shape, in input order, named "%s_%.0f" from the metric and the level; one piece per shape part)
// and writes `target` whole. 1 when written; 0 when an input file cannot be opened, a file
// disagrees with its header (a cut index, a table holding more or fewer rows than it counts,
// a table's field list not ending where its header says), the main file's records are not
// those its index lists, the table holds more or fewer rows than the index shapes, a record
// is damaged (its counts beyond its length or the file, a point not finite or farther than
// 10^6 ft from the origin), a level is no number or holds a NUL byte inside its text, no
// level was read, there are more levels than the file counts, or the target cannot be
// written; the target is then untouched, and `damage` (when given) says what was wrong with
// the input, naming the file. Shapes and attribute rows pair by position. `chosen`, when
// given, is the file of the triple the analyst chose: it is read as itself, never as a file
// of its name in another letter case; the others are found at `base` in any letter case, the
// exact name first.
int ImportContourShapefile(const std::filesystem::path& base, ExportLayer& levels,
                           const std::filesystem::path& target, const std::string& metric,
                           std::string* damage = nullptr, const std::filesystem::path& chosen = {});

}  // namespace graph::output
