#pragma once
// The study's radar flights: _fp.bin (40-byte flight records) with their points in _tk.bin
// (16-byte points). Every offset a record names is checked against the point file, so a
// damaged record costs that flight only; the damage is told, naming the file, once while
// both files stay as they are. Qt-free: both
// graphics views and their tests read it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace graph {

struct RadarFlight {
    char operation = 0;
    std::string runway;  // the runway end, at most 4 characters
    std::int64_t firstOffset = 0;
    std::int64_t lastOffset = 0;
};

struct RadarPoint {
    float x = 0, y = 0;  // nautical miles, y north
    float altitude = 0;  // feet
};

// The display item of a flight's operation letter: 9 departure, 10 approach, 11 overflight,
// 12 touch-and-go (any other letter).
int RadarItem(char operation);

class RadarFlightReader {
public:
    // False when either file of `studyDir` does not open.
    bool Open(const std::filesystem::path& studyDir);
    // The next whole flight record; false at the end of the flight file.
    bool Next(RadarFlight& flight);
    // The flight's points, from its first point to its last. False, with no points, when the
    // last offset lies before the first or the points run beyond the point file.
    bool ReadPoints(const RadarFlight& flight, std::vector<RadarPoint>& points);

private:
    void Damaged(const std::filesystem::path& path, const std::string& why) const;

    std::filesystem::path m_flightPath, m_pointPath;
    std::ifstream m_flights;
    std::ifstream m_points;
    std::int64_t m_pointBytes = 0;
    int m_flightsRead = 0;
    bool m_pointsCut = false;
};

}  // namespace graph
