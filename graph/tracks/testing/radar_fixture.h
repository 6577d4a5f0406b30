/*
 * Writes the two radar files for a list of flights. Each flight becomes a zero-filled 40-byte
 * record in _fp.bin, and each of its points a 16-byte record appended to _tk.bin. The flight
 * record holds the byte offsets of its first and last point there.
 */
#pragma once
// Radar fixture files for the graphics views' tests: _fp.bin and _tk.bin written as the radar
// import lays them out.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace graphtest {

struct RadarPoint {
    float x, y, altitude;
};

struct RadarFlight {
    char operation;
    const char* runway;
    std::vector<RadarPoint> points;
    // Damages the last-point offset when set.
    int lastOffsetOverride = -1;
};

inline void WriteRadarFiles(const std::filesystem::path& dir, const std::vector<RadarFlight>& flights) {
    std::ofstream fp(dir / "_fp.bin", std::ios::binary);
    std::ofstream tk(dir / "_tk.bin", std::ios::binary);
    std::int32_t offset = 0;
    for (const RadarFlight& f : flights) {
        char record[40] = {};
        record[17] = f.operation;
        // At most four runway characters are copied; the record is zero-filled, so shorter names
        // end in zeros.
        std::memcpy(record + 28, f.runway, std::min<size_t>(4, std::strlen(f.runway)));
        const std::int32_t first = offset;
        const std::int32_t last =
            f.lastOffsetOverride >= 0 ? f.lastOffsetOverride : offset + 16 * static_cast<std::int32_t>(f.points.size() - 1);
        std::memcpy(record + 32, &first, 4);
        std::memcpy(record + 36, &last, 4);
        fp.write(record, 40);
        for (const RadarPoint& p : f.points) {
            char point[16] = {};
            std::memcpy(point + 4, &p.x, 4);
            std::memcpy(point + 8, &p.y, 4);
            std::memcpy(point + 12, &p.altitude, 4);
            tk.write(point, 16);
            offset += 16;
        }
    }
}

}  // namespace graphtest
