// The contouring program from the program folder: a grid contoured at its settings' levels
// into a shapefile read back through OGR, one record per level with every ring of the level,
// and the exit code of a run that cannot be done.
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/base/process.h"
#include "tools/zontra/tests/contour_fixtures.h"

namespace fs = std::filesystem;
using namespace apx::contour::testing;

namespace {

class ZontraProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir = apx::testing::freshTestDir("zontra", "program");
        std::ofstream(dir / "zontra.zst")
            << "<ZontraSettings>\n"
               "<ContourLevels_Manual_HighestPrimaryLevel value='75.0'/>\n"
               "<ContourLevels_Manual_LowestPrimaryLevel value='55.0'/>\n"
               "<ContourLevels_Manual_PrimaryLevelSpacing value='5.0'/>\n"
               "<ContourSmoothing_Tension value='2.0'/>\n"
               "</ZontraSettings>\n";
    }
    int Run(const fs::path& grid) {
        return apx::platform::runProgram(
            fs::path(APX_BIN_DIR) / "zontra",
            {"-se", grid.string(), "default", (dir / "zontra.zst").string(),
             (dir / "zontra.shp").string()});
    }
    fs::path dir;
};

// Rings 1000 ft about the middle of a 4000 ft square: each level an annulus.
float Annuli(double x, double y) {
    return static_cast<float>(80.0 - std::fabs(std::hypot(x - 2000.0, y - 2000.0) - 1000.0) / 20.0);
}

TEST_F(ZontraProgram, WritesOneRecordPerLevelWithItsHole) {
    WriteGridFile(dir / "zontra.grd", {41, 100.0f, 0.0f}, Annuli);
    ASSERT_EQ(Run(dir / "zontra.grd"), 0);
    const std::string shp = apx::testing::readFile(dir / "zontra_ContourLine_Lines.shp");
    ASSERT_GE(shp.size(), 100u);
    EXPECT_EQ(shp.substr(0, 4), std::string("\0\0\x27\x0a", 4)) << "file code 9994";
    int32_t type = 0;
    std::memcpy(&type, shp.data() + 32, 4);
    EXPECT_EQ(type, 3) << "PolyLine";
    EXPECT_TRUE(fs::exists(dir / "zontra_ContourLine_Lines.shx"));
    EXPECT_TRUE(fs::exists(dir / "zontra_ContourLine_Lines.dbf"));

    GDALAllRegister();
    GDALDataset* data = static_cast<GDALDataset*>(
        GDALOpenEx((dir / "zontra_ContourLine_Lines.shp").c_str(),
                   GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    ASSERT_NE(data, nullptr);
    OGRLayer* layer = data->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetFeatureCount(), 5);
    double expected = 55.0;
    for (auto& feature : *layer) {
        EXPECT_EQ(feature->GetFieldAsDouble(0), expected);
        const OGRGeometry* geometry = feature->GetGeometryRef();
        ASSERT_NE(geometry, nullptr);
        const auto* lines = dynamic_cast<const OGRMultiLineString*>(geometry);
        ASSERT_NE(lines, nullptr) << "a level of two rings is one record of two parts";
        EXPECT_EQ(lines->getNumGeometries(), 2);
        for (const OGRGeometry* part : lines) {
            const auto* ring = dynamic_cast<const OGRLineString*>(part);
            ASSERT_NE(ring, nullptr);
            EXPECT_TRUE(ring->get_IsClosed());
            // Every point on the level's circle of its ring, within a grid cell.
            const double width = 20.0 * (80.0 - expected);
            for (int k = 0; k < ring->getNumPoints(); ++k) {
                const double r = std::hypot(ring->getX(k) - 2000.0, ring->getY(k) - 2000.0);
                EXPECT_NEAR(std::fabs(r - 1000.0), width, 100.0);
            }
        }
        expected += 5.0;
    }
    GDALClose(data);
    // Nothing but the three results (and what the driver adds beside them) is left.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
}

// A grid in a folder as deep as the paths the program takes, far deeper than the paths the
// shapefile library holds, is contoured there; results that cannot be put in place end the
// program with 1 and a line naming why.
TEST_F(ZontraProgram, ContoursAtAnyDepthOrEndsNamingWhy) {
    fs::path deep = dir;
    while (deep.string().size() < 4000) deep /= "d23456789";
    fs::create_directories(deep);
    fs::copy_file(dir / "zontra.zst", deep / "zontra.zst");
    WriteGridFile(deep / "zontra.grd", {41, 100.0f, 0.0f}, Annuli);
    apx::platform::ProcessOptions options;
    options.stderrFile = dir / "said.txt";
    const auto run = [&] {
        return apx::platform::runProgram(
            fs::path(APX_BIN_DIR) / "zontra",
            {"-se", (deep / "zontra.grd").string(), "default", (deep / "zontra.zst").string(),
             (deep / "zontra.shp").string()},
            options);
    };
    ASSERT_GT((deep / "zontra.shp").string().size(), 4000u);
    EXPECT_EQ(run(), 0) << apx::testing::readFile(options.stderrFile);
    for (const char* extension : {".shp", ".shx", ".dbf"})
        EXPECT_GT(fs::file_size(deep / (std::string("zontra_ContourLine_Lines") + extension)), 100u)
            << extension;

    fs::remove(deep / "zontra_ContourLine_Lines.shp");
    fs::create_directory(deep / "zontra_ContourLine_Lines.shp");
    EXPECT_EQ(run(), 1);
    const std::string said = apx::testing::readFile(options.stderrFile);
    EXPECT_EQ(said.rfind("zontra: cannot put the shapefile in '" + deep.string() + "': ", 0), 0u)
        << said;
    EXPECT_NE(said.find("zontra_ContourLine_Lines.shp: "), std::string::npos) << said;
}

TEST_F(ZontraProgram, AGridItCannotReadOrABadCommandLineExitsWithOne) {
    EXPECT_EQ(Run(dir / "missing.grd"), 1);
    EXPECT_FALSE(fs::exists(dir / "zontra_ContourLine_Lines.shp"));
    EXPECT_EQ(
        apx::platform::runProgram(fs::path(APX_BIN_DIR) / "zontra", {"-x", "a", "b", "c", "d"}), 1);
    EXPECT_EQ(apx::platform::runProgram(fs::path(APX_BIN_DIR) / "zontra", {}), 1);
}

}  // namespace
