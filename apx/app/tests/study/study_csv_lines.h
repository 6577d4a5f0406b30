#pragma once
// study.csv as the program writes it for a header with its defaults: the four aircraft lines
// the test gives, then the terrain, smoothing, file and radar settings, civil menu last.
#include <initializer_list>
#include <string>
#include <vector>

namespace apptest {

inline std::vector<std::string> StudyCsvLines(std::initializer_list<const char*> aircraftLines) {
    std::vector<std::string> lines(aircraftLines.begin(), aircraftLines.end());
    for (const char* line : {"TERRAIN_INTERVAL, 100.0", "TERRAIN_CORNER_X, -8.0",
                             "TERRAIN_CORNER_Y, -8.0",  "TERRAIN_SIZE_X, 16.0",
                             "TERRAIN_SIZE_Y, 16.0",    "TERRAIN_ROTATION, 0.0",
                             "ZONTRA_TENSION, 2.0",     "ZONTRA_DEGREES, 5.0",
                             "ZONTRA_METERS, 50.0",     "TERRAIN_DIR, ",
                             "POLYLINE_FILE, ",         "CENSUS_DIR, ",
                             "CENSUS_TIGER_DIR, ",      "DXF_FILE, ",
                             "AMBIENT_DIR, ",           "BOUNDARY_FILE, ",
                             "GROUND_FILE, ",           "OPERATIONS_FILTER, ",
                             "RADAR_INPUT, ",           "RADAR_OUTPUT, ",
                             "RADAR_UNITS, E",          "RADAR_STUDY_CENTER, N",
                             "RADAR_USE_LAT/LONGS, N",  "RADAR_LAT/LONG, 0.000000, 0.000000",
                             "ACFT_MENU_TYPE, CIVIL"})
        lines.emplace_back(line);
    return lines;
}

// The lines, each ended by CR LF.
inline std::string CrLfText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace apptest
