#pragma once
// Test support of the terrain checks: a scratch terrain folder with the message boxes the
// checks show, scenarios, and DEM files written through GDAL.
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apx/core/tests/dbf_test_support.h"
#include "apx/core/text/path_name.h"
#include "apx/import/cad/cad_reader.h"
#include "elevscan/terrain_records.h"
#include "elevscan/terrain_study.h"
#include "platform/base/message_sink.h"
#include "platform/base/testing/message_boxes.h"
#include "platform/base/testing/temp_dir.h"

namespace apx::elevscan::testing {

// Every test gets its own terrain folder and sees the boxes shown to it.
class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = apx::testing::freshTestDir("elevscan", "terrain");
        dirText = dir.string() + "/";
        sink = platform::ScriptedMessageSink();
        platform::setMessageSink(&sink);
    }
    void TearDown() override { platform::setMessageSink(nullptr); }

    std::vector<std::string> messages() const {
        return apx::testing::boxTexts(sink, "Terrain Error", MB_OK | MB_ICONEXCLAMATION);
    }
    std::string onlyMessage() const {
        const auto texts = messages();
        EXPECT_EQ(texts.size(), 1u);
        return texts.empty() ? std::string() : texts.back();
    }
    // The folder's files matching a pattern, as the callers list them.
    std::vector<std::string> listed(const char* pattern) const {
        std::vector<std::string> names;
        core::CPathName(dirText.c_str())
            .ListDirectoryNames(
                names, core::kEntryFile | core::kEntryReadable | core::kEntryWritable, pattern);
        return names;
    }
    void touch(const std::string& name, const std::string& text = "x") const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    std::filesystem::path dir;
    std::string dirText;
    platform::ScriptedMessageSink sink;
};

using core::testing::FieldSpec;
using core::testing::MakeTable;
using core::testing::TableSpec;
using core::testing::WriteFile;

// A row of fixed-width fields: the deletion mark, then each value padded to its width.
inline std::string row(const std::vector<FieldSpec>& fields, const std::vector<std::string>& values,
                       bool deleted = false) {
    std::string r(1, deleted ? '*' : ' ');
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string v = i < values.size() ? values[i] : "";
        v.resize(static_cast<std::size_t>(fields[i].width), ' ');
        r += v;
    }
    return r;
}

inline void writeTable(const std::filesystem::path& path, const std::vector<FieldSpec>& fields,
                       const std::vector<std::vector<std::string>>& rows, int deletedRow = -1) {
    TableSpec spec{fields};
    for (std::size_t i = 0; i < rows.size(); ++i)
        spec.records.push_back(row(fields, rows[i], static_cast<int>(i) == deletedRow));
    WriteFile(path, MakeTable(spec));
}

inline const std::vector<FieldSpec> kGridFields{
    {"NAME", 'C', 8},  {"TYPE", 'C', 1},  {"X", 'N', 10, 4}, {"Y", 'N', 10, 4}, {"ANG", 'N', 8, 2},
    {"DI", 'N', 8, 3}, {"DJ", 'N', 8, 3}, {"NI", 'N', 6, 1}, {"NJ", 'N', 6, 1}};
inline const std::vector<FieldSpec> kPointFields{
    {"ID", 'C', 6}, {"LAT", 'C', 12}, {"LON", 'C', 12}};

// The layers of a drawing with their rings, as the reader walks them.
struct DrawnLayers : apx::cad::CadVisitor {
    explicit DrawnLayers(const std::filesystem::path& path) {
        EXPECT_TRUE(reader.Load(path)) << path;
        for (const auto& layer : reader.LayerNames()) names.push_back(layer.name);
        reader.Walk(*this);
    }
    void Polyline(std::uint8_t layer, const std::vector<apx::cad::CadVertex>& vertices,
                  const std::vector<float>&) override {
        numbers.push_back(layer);
        rings.push_back(vertices);
    }
    apx::cad::CadReader reader;
    std::vector<std::string> names;
    std::vector<int> numbers;
    std::vector<std::vector<apx::cad::CadVertex>> rings;
};

// A scenario with the terrain option `terrain` and the fill-in elevation `fillIn`.
inline std::unique_ptr<TerrainScenario> scenario(char terrain, int fillIn = 0,
                                                 const std::string& name = "S1") {
    return std::make_unique<TerrainScenario>(name, kRunSingleMetric, 'Y', 'Y', 'N', 'N', 'N',
                                             terrain, fillIn);
}

inline Corners rectangle(double west, double south, double east, double north) {
    return {{{west, south}, {east, south}, {east, north}, {west, north}}};
}

// A terrain file whose planar outline is the given rectangle (nmi).
inline void setFileArea(TerrainFileRecord& record, const std::string& name, double west,
                        double south, double east, double north) {
    record.fileName = name;
    const Corners c = rectangle(west, south, east, north);
    record.planarOutline = {c[0], c[1], c[2], c[3], c[0]};
    record.innerRectangle = InnerRectangle(record.planarOutline);
}

inline std::vector<std::string> namesIn(const core::SortedKeyArray& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(static_cast<TerrainFileRecord*>(list.GetAt(i))->fileName);
    return names;
}

// A one-band WGS84 latitude/longitude raster written by GDAL's USGS DEM writer, whose
// header record gives the corners in arc-seconds.
inline void writeDem(const std::filesystem::path& path, double west, double south, int columns,
                     int rows, double cellDegrees) {
    GDALAllRegister();
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDriver* dem = GetGDALDriverManager()->GetDriverByName("USGSDEM");
    ASSERT_NE(mem, nullptr);
    ASSERT_NE(dem, nullptr);
    GDALDataset* source = mem->Create("", columns, rows, 1, GDT_Int16, nullptr);
    ASSERT_NE(source, nullptr);
    double transform[6] = {west, cellDegrees, 0.0, south + rows * cellDegrees, 0.0, -cellDegrees};
    source->SetGeoTransform(transform);
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    source->SetSpatialRef(&wgs84);
    std::vector<std::int16_t> values(
        static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 12);
    ASSERT_EQ(source->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, columns, rows, values.data(),
                                                 columns, rows, GDT_Int16, 0, 0, nullptr),
              CE_None);
    GDALDataset* out = dem->CreateCopy(path.c_str(), source, FALSE, nullptr, nullptr, nullptr);
    ASSERT_NE(out, nullptr) << CPLGetLastErrorMsg();
    GDALClose(out);
    GDALClose(source);
}

}  // namespace apx::elevscan::testing
