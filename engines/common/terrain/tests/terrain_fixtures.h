#pragma once
// Writers of small terrain files for tests and benchmarks: 3CD tiles and GridFloat layers
// (.flt, .hdr and .prj) with values from a function.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engines/common/terrain/tile_3cd.h"

namespace apx::terrain::testing {

// The projection file the terrain checks write for their GridFloat tiles.
inline const std::string kGeographicPrj =
    "Projection    GEOGRAPHIC\nDatum         WGS84\nSpheroid      WGS84\nUnits         DD\n"
    "Zunits        METERS\nParameters    \n";
// A WGS84 latitude/longitude reference whose angles are in the given WKT unit, e.g.
// UNIT["arc-second",4.84813681109536e-06].
inline std::string geographicPrj(const std::string& unit) {
    return "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
           "PRIMEM[\"Greenwich\",0]," +
           unit + "]";
}
inline const std::string kGradsPrj = geographicPrj("UNIT[\"grad\",0.015707963267949]");
inline const std::string kProjectedPrj =
    "PROJCS[\"WGS 84 / UTM zone 18N\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID["
    "\"WGS 84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\","
    "0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],PARAMETER["
    "\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",-75],PARAMETER["
    "\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000],PARAMETER["
    "\"false_northing\",0],UNIT[\"metre\",1]]";

// Metres at column c from the west edge and row r from the south edge.
using TileValues = std::function<int16_t(int c, int r)>;

inline void write3cd(const std::filesystem::path& path, const TileValues& values) {
    std::vector<unsigned char> bytes;
    bytes.reserve(2u * 1201u * 1201u);
    for (int c = 0; c < 1201; ++c)
        for (int r = 0; r < 1201; ++r) {
            const auto v = static_cast<uint16_t>(values(c, r));
            bytes.push_back(static_cast<unsigned char>(v & 0xFF));
            bytes.push_back(static_cast<unsigned char>(v >> 8));
        }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A whole tile of the cell, named as tiles are written, its trailer after the samples;
// returns its path.
inline std::filesystem::path write3cdTile(const std::filesystem::path& folder, TileCell cell,
                                          const TileValues& values) {
    const std::filesystem::path path = folder / tileFileName(cell);
    write3cd(path, values);
    const auto trailer = tileTrailer(0, 0, cell);
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(trailer.data()),
               static_cast<std::streamsize>(trailer.size()));
    return path;
}

// A 3TX text tile: the cell line, then one value a line in the order of the 3CD samples.
// Value line `replaced` (0-based), when given, holds `replacement` instead.
inline void write3tx(const std::filesystem::path& path, const std::string& cellLine,
                     const TileValues& values, int replaced = -1,
                     const std::string& replacement = "") {
    std::string text = cellLine + "\n";
    text.reserve(1201u * 1201u * 5u);
    char number[16];
    int i = 0;
    for (int c = 0; c < 1201; ++c)
        for (int r = 0; r < 1201; ++r, ++i) {
            if (i == replaced) {
                text += replacement;
            } else {
                const int n = std::snprintf(number, sizeof number, "%d", values(c, r));
                text.append(number, static_cast<std::size_t>(n));
            }
            text += '\n';
        }
    std::ofstream(path, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

struct GridFloatSpec {
    int columns = 4;
    int rows = 3;
    double west = -77.0;  // xllcorner
    double south = 38.0;  // yllcorner
    double cellSize = 0.25;
    double cellHeight = 0;  // when set and different: cells of cellSize x cellHeight
    float noData = -9999.0f;
    std::string prj = kGeographicPrj;  // empty: no .prj file
};

// Metres at column c from the west and row r from the north (file order).
using LayerValues = std::function<float(int c, int r)>;

// Writes stem.flt, stem.hdr and stem.prj; returns the .flt path.
inline std::filesystem::path writeGridFloat(const std::filesystem::path& stem,
                                            const GridFloatSpec& spec, const LayerValues& values) {
    auto with = [&](const char* ext) {
        auto p = stem;
        p += ext;
        return p;
    };
    std::vector<float> data;
    data.reserve(static_cast<std::size_t>(spec.columns) * static_cast<std::size_t>(spec.rows));
    for (int r = 0; r < spec.rows; ++r)
        for (int c = 0; c < spec.columns; ++c) data.push_back(values(c, r));
    std::ofstream(with(".flt"), std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size() * sizeof(float)));
    char cells[128];
    if (spec.cellHeight > 0 && spec.cellHeight != spec.cellSize)
        std::snprintf(cells, sizeof cells, "xdim          %.12g\nydim          %.12g\n",
                      spec.cellSize, spec.cellHeight);
    else
        std::snprintf(cells, sizeof cells, "cellsize      %.12g\n", spec.cellSize);
    char header[512];
    std::snprintf(header, sizeof header,
                  "ncols         %d\nnrows         %d\nxllcorner     %.12g\n"
                  "yllcorner     %.12g\n%sNODATA_value  %g\nbyteorder     LSBFIRST\n",
                  spec.columns, spec.rows, spec.west, spec.south, cells,
                  static_cast<double>(spec.noData));
    std::ofstream(with(".hdr")) << header;
    if (!spec.prj.empty()) std::ofstream(with(".prj")) << spec.prj;
    return with(".flt");
}

}  // namespace apx::terrain::testing
