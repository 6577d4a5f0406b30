#pragma once
// The population inside each contour: the POPULATION column of pop_conr.dbf, from the
// study's population points and the noise computed at them. Qt-free; its messages go
// through the message sink.
#include <string>

namespace apx::output {

// With all three levels 0 the levels are those of pop_conr.dbf's rows; a table without rows
// gets one row per level lowest, lowest + spacing, ... up to highest. 0, or
// IDS_CONTOUR_AREAS_OPEN_ERROR when pop_conr.dbf can be neither opened nor created or written.
// Missing or mismatching input tables change nothing (a mismatch is shown).
int CountContourPopulation(const std::string& contourAreas, const std::string& contourAreasTemplate,
                           double lowest, double highest, double spacing,
                           const std::string& populationPoints, const std::string& pointNoise);

// Whether pop_conr.dbf at `contourAreas` holds a row: the contours its rows stand for were
// made. A missing or unreadable table holds none.
bool HasContourRows(const std::string& contourAreas);

}  // namespace apx::output
