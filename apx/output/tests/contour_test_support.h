#pragma once
// Test support for the contour steps: an output folder in a study folder, contour files in
// format 1 made byte by byte, boundary files, the CONTOUR row of grid.dbf and the contour
// layer read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apx/output/contour_layer.h"
#include "output_test_support.h"
#include "platform/base/testing/temp_dir.h"

namespace outputtest {

inline constexpr double kFeetPerNmi = 1852.0 / 0.3048;

// A contour file record: coordinates in feet.
inline std::string ContourRecord(float level, int16_t piece, char ring, double xFeet, double yFeet,
                                 char code = 1) {
    std::string r(16, '\0');
    const auto x = static_cast<float>(xFeet), y = static_cast<float>(yFeet);
    std::memcpy(r.data(), &level, 4);
    std::memcpy(r.data() + 4, &piece, 2);
    r[6] = ring;
    std::memcpy(r.data() + 7, &x, 4);
    std::memcpy(r.data() + 11, &y, 4);
    r[15] = code;
    return r;
}

// A closed square ring from (x, y) with side `side`, all in nautical miles, counter-clockwise.
inline std::string SquareRecords(float level, int16_t piece, char ring, double x, double y,
                                 double side) {
    const double corners[5][2] = {
        {x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
    std::string bytes;
    for (const auto& c : corners)
        bytes += ContourRecord(level, piece, ring, c[0] * kFeetPerNmi, c[1] * kFeetPerNmi);
    return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

template <class T>
T ValueAt(const std::string& bytes, size_t at) {
    T value{};
    if (at + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The levels of a layer file: level, area and each piece's inner flag and point count.
struct LayerLevel {
    float level;
    float area;
    std::vector<std::pair<bool, int32_t>> pieces;
};
inline std::vector<LayerLevel> ReadLayer(const std::string& bytes, size_t pieceRecordSize = 40) {
    std::vector<LayerLevel> levels;
    size_t at = 185;
    const int count = ValueAt<int16_t>(bytes, 177);
    for (int l = 0; l < count && at + 10 <= bytes.size(); ++l) {
        LayerLevel level{ValueAt<float>(bytes, at), ValueAt<float>(bytes, at + 4), {}};
        const int pieces = ValueAt<int16_t>(bytes, at + 8);
        at += 10;
        for (int p = 0; p < pieces && at + pieceRecordSize <= bytes.size(); ++p) {
            const auto points = ValueAt<int32_t>(bytes, at + 6);
            level.pieces.emplace_back(bytes[at + 1] != 0, points);
            at += pieceRecordSize + 8 * static_cast<size_t>(points);
        }
        levels.push_back(level);
    }
    return levels;
}

// A study folder with an output folder OUT1 and the tables' paths in it.
class ContourOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        study_.studyFolder = apx::testing::freshTestDir("contours", "study");
        study_.programFolder = APX_BIN_DIR;
        study_.map.SetOrigin(39.75, -98.5, false);
        study_.airportName = "TEST FIELD";
        out_ = study_.studyFolder / "OUT1";
        std::filesystem::create_directories(out_);
        tables_ = {true, (out_ / "conr_pts.dbf").string(), SysDbf("conr_pts.dbf").string(),
                   (out_ / "pop_conr.dbf").string(), SysDbf("pop_conr.dbf").string()};
    }

    // A polyline boundary file of the points (nautical miles), projected by the study map.
    void WriteBoundary(const std::vector<std::pair<double, double>>& points) {
        std::string text = "# boundary\nL\n";
        for (const auto& [x, y] : points) {
            double lat = 0, lon = 0;
            study_.map.XYToLatLong(x, y, &lat, &lon, false);
            char line[64];
            std::snprintf(line, sizeof line, "%.9f, %.9f\n", lat, lon);
            text += line;
        }
        study_.boundaryFile = (study_.studyFolder / "boundary.txt").string();
        WriteBytes(study_.boundaryFile, text);
    }

    // grid.dbf in the output folder with the CONTOUR row: corner, rotation and lengths.
    void WriteContourGrid(double x, double y, double angle, double lengthX, double lengthY) {
        WriteTable(out_ / "grid.dbf", "grid.dbf",
                   {{std::string("CONTOUR"), std::string("C"), x, y, angle, lengthX, lengthY, 10.0,
                     10.0, 85.0, std::string("N"), 0.0, std::string("N"), 24.0, std::string("Y")}});
    }

    apx::output::ContourStudy study_;
    std::filesystem::path out_;
    apx::output::ContourTablePaths tables_;
};

}  // namespace outputtest
