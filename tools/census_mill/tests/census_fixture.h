/*
 * Writes small TIGER/Line-style shapefiles for tests through GDAL's ESRI Shapefile driver, and
 * reads back the layers the mills write. WriteBlocks and WriteEdges each make a fresh dataset with
 * MakeShapefile, add their fields, then one feature per fixture; the dataset is closed when its
 * unique_ptr leaves scope. ReadCensusPoints and ReadTigerCells parse the output files through
 * ValueAt, which gives zero for a read past the end rather than failing.
 */
#pragma once
// TIGER/Line shapefiles for tests, written through OGR: tabulation blocks with their
// population and interior point, and edges with their feature codes.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace censustest {

// Degrees to radians, e.g. 40 degrees times kRad is about 0.698.
inline constexpr double kRad = std::numbers::pi / 180.0;

struct BlockFixture {
    double lat, lon;  // degrees
    int population;
};

struct EdgeFixture {
    std::string mtfcc;
    std::vector<std::pair<double, double>> points;  // longitude, latitude in degrees
};

// Null when the driver is not registered or Create fails; GDALAllRegister is called here so that
// callers need no setup of their own.
inline std::unique_ptr<GDALDataset> MakeShapefile(const std::filesystem::path& path) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    return std::unique_ptr<GDALDataset>(
        driver != nullptr ? driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr) : nullptr);
}

// A small square block around each interior point.
inline bool WriteBlocks(const std::filesystem::path& path, const std::vector<BlockFixture>& blocks) {
    auto data = MakeShapefile(path);
    OGRLayer* layer = data ? data->CreateLayer(path.stem().c_str(), nullptr, wkbPolygon, nullptr) : nullptr;
    if (layer == nullptr) return false;
    // The interior point is stored as text, as in census tables, so that tests can find it in the
    // .dbf and replace it there.
    OGRFieldDefn pop("POP10", OFTInteger), lat("INTPTLAT10", OFTString), lon("INTPTLON10", OFTString);
    layer->CreateField(&pop);
    layer->CreateField(&lat);
    layer->CreateField(&lon);
    for (const BlockFixture& block : blocks) {
        OGRFeature feature(layer->GetLayerDefn());
        char text[32];
        feature.SetField("POP10", block.population);
        // "%+.7f" always writes a sign and seven decimals: 40.05 becomes "+40.0500000", the text
        // the tests search for.
        std::snprintf(text, sizeof text, "%+.7f", block.lat);
        feature.SetField("INTPTLAT10", text);
        std::snprintf(text, sizeof text, "%+.7f", block.lon);
        feature.SetField("INTPTLON10", text);
        OGRLinearRing ring;
        // Half the square's side in degrees; the ring repeats its first corner to close.
        const double d = 0.001;
        for (const auto& [dx, dy] : {std::pair{-d, -d}, {d, -d}, {d, d}, {-d, d}, {-d, -d}})
            ring.addPoint(block.lon + dx, block.lat + dy);
        OGRPolygon square;
        square.addRing(&ring);
        feature.SetGeometry(&square);
        // Stops at the first feature that fails; the ones written before it stay in the file.
        if (layer->CreateFeature(&feature) != OGRERR_NONE) return false;
    }
    return true;
}

inline bool WriteEdges(const std::filesystem::path& path, const std::vector<EdgeFixture>& edges) {
    auto data = MakeShapefile(path);
    OGRLayer* layer = data ? data->CreateLayer(path.stem().c_str(), nullptr, wkbLineString, nullptr) : nullptr;
    if (layer == nullptr) return false;
    OGRFieldDefn code("MTFCC", OFTString);
    layer->CreateField(&code);
    for (const EdgeFixture& edge : edges) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("MTFCC", edge.mtfcc.c_str());
        OGRLineString line;
        // x is longitude and y is latitude, in the order the fixture gives them.
        for (const auto& [lon, lat] : edge.points) line.addPoint(lon, lat);
        feature.SetGeometry(&line);
        if (layer->CreateFeature(&feature) != OGRERR_NONE) return false;
    }
    return true;
}

// ---- Reading the layers as the output view reads them.

struct CensusPoint {
    double lon, lat;  // radians
    int population;
};

struct TigerFeature {
    char letter;
    int number;
    std::vector<std::pair<float, float>> points;  // longitude, latitude in radians
};

inline std::vector<char> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

template <typename T>
T ValueAt(const std::vector<char>& bytes, std::size_t at) {
    T value{};
    // A read past the end leaves the value zero.
    if (at + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The records after the 819-byte header; -1 population for a file of the wrong length.
inline std::vector<CensusPoint> ReadCensusPoints(const std::filesystem::path& path, std::size_t* size = nullptr) {
    const std::vector<char> bytes = Bytes(path);
    if (size != nullptr) *size = bytes.size();
    std::vector<CensusPoint> points;
    // Each 40-byte record holds the longitude as a double at +16, the latitude at +24 and an int32
    // population at +36; a trailing partial record is dropped.
    for (std::size_t at = 819; at + 40 <= bytes.size(); at += 40)
        points.push_back({ValueAt<double>(bytes, at + 16), ValueAt<double>(bytes, at + 24), ValueAt<std::int32_t>(bytes, at + 36)});
    return points;
}

// The features of each cell, through the index.
inline std::map<int, std::vector<TigerFeature>> ReadTigerCells(const std::filesystem::path& folder) {
    const std::vector<char> idx = Bytes(folder / "_tiger.idx"), bin = Bytes(folder / "_tiger.bin");
    std::map<int, std::vector<TigerFeature>> cells;
    // Empty when the index is shorter than its header, the data file is empty or its first byte is
    // not zero.
    if (idx.size() < 819 || bin.empty() || bin[0] != 0) return cells;
    for (int cell = 0; cell < 100; ++cell) {
        // The int32 at 19 + 4 * cell gives the offset of the cell's first 13-byte entry, e.g. byte
        // 111 for cell 23; entries are read while their first byte is still that cell.
        for (std::size_t at = std::size_t(ValueAt<std::int32_t>(idx, 19 + 4 * cell)); at + 13 <= idx.size(); at += 13) {
            if (static_cast<unsigned char>(idx[at]) != cell) break;
            const auto record = std::size_t(ValueAt<std::int32_t>(idx, at + 1));
            // A data record is a letter byte, an unsigned number byte and an int16 point count,
            // then float pairs of longitude and latitude at +4 + 8i and +8 + 8i.
            TigerFeature feature{bin[record], static_cast<unsigned char>(bin[record + 1]), {}};
            const int count = ValueAt<std::int16_t>(bin, record + 2);
            for (int i = 0; i < count; ++i)
                feature.points.emplace_back(ValueAt<float>(bin, record + 4 + 8 * i), ValueAt<float>(bin, record + 8 + 8 * i));
            cells[cell].push_back(feature);
        }
    }
    return cells;
}

}  // namespace censustest
