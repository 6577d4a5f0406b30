#pragma once
// Writes the header of an ambient noise grid (ambient.bin) for the tests: the grid runs from
// (x0, y0) to at least (x1, y1) nmi of the open study's origin, in cells of 0.05 degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "apx/core/values/apx_map.h"

namespace apptest {

inline void WriteAmbientGrid(const std::filesystem::path& path, double x0, double y0, double x1, double y1) {
    const apx::core::ApxMap& map = apx::core::StudyMap();
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    EXPECT_TRUE(map.XYToLatLong(x0, y0, &lat0, &lon0, false));
    EXPECT_TRUE(map.XYToLatLong(x1, y1, &lat1, &lon1, false));
    const double cell = 0.05;
    const auto lonCells = static_cast<std::int32_t>(std::ceil((lon1 - lon0) / cell));
    const auto latCells = static_cast<std::int32_t>(std::ceil((lat1 - lat0) / cell));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    for (const double v : {lat0, lon0, cell}) out.write(reinterpret_cast<const char*>(&v), 8);
    out.write(reinterpret_cast<const char*>(&lonCells), 4);
    out.write(reinterpret_cast<const char*>(&latCells), 4);
}

}  // namespace apptest
