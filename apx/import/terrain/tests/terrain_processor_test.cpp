// The terrain processor on small generated terrain folders: the rectangle's geometry, the
// grid file it writes (header, sampled runs, frame), the levels it asks the contouring link
// for, and whole runs through the coverage checks, the link and the conversion.
#include "apx/import/terrain/terrain_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "apx/core/values/apx_map.h"
#include "apx/output/zrbgf/zrbgf_reader.h"
#include "apx/res/ids.h"
#include "engines/common/terrain/tests/terrain_fixtures.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using apx::import::TerrainProcessor;
using apx::import::TerrainProcessorSettings;

namespace {

constexpr double kFeetPerNmi = 1852.0 / 0.3048;
// The demo study's origin, inside the tile N39W099.
constexpr double kOriginLat = 39.75;
// The origin lies 0.5 degree east and 0.75 degree north of the tile's south-west corner at 39 N,
// 99 W. At 1200 samples a degree, that is column 600, row 900.
constexpr double kOriginLon = -98.5;

// Every call the processor makes of the link, in order.
class RecordingLink final : public apx::import::TerrainContourLink {
public:
    // Load is the first call the processor makes. It answers with `loads`, so a test can make the
    // link look absent.
    bool Load() override {
        calls.push_back("Load");
        return loads;
    }
    void LoadGrid(const std::string& path) override {
        // Only the file name is kept, so the expected calls do not depend on the temporary folder.
        calls.push_back("LoadGrid " + fs::path(path).filename().string());
    }
    // Levels go into their own list instead of `calls`, so the logged call order is the same for
    // 6, 14 or 100 levels. The tests check the level values separately.
    void AddLevel(float level) override { levels.push_back(level); }
    void ClearLevels() override { calls.push_back("ClearLevels"); }
    void SetFileFormat(int format) override {
        calls.push_back("SetFileFormat " + std::to_string(format));
    }
    void SetSmoothing(float tension, float maxAngle, float minLength) override {
        // std::to_string writes six decimals, so the smoothing 2, 5, 50 is logged as "2.000000
        // 5.000000 50.000000".
        calls.push_back("SetSmoothing " + std::to_string(tension) + " " + std::to_string(maxAngle) +
                        " " + std::to_string(minLength));
    }
    void SetOutputFile(const std::string& path) override {
        // The path is kept for ComputeContours, which writes its contour records there.
        contoursPath = path;
        calls.push_back("SetOutputFile " + fs::path(path).filename().string());
    }
    // Leaves one closed contour at the first level, as the link's contour file holds it.
    void ComputeContours() override {
        calls.push_back("ComputeContours");
        // Nothing is written without an output path or a level, since every record carries
        // levels[0].
        if (contoursPath.empty() || levels.empty()) return;
        std::ofstream out(contoursPath, std::ios::binary);
        // The four points are (0,0), (1000,0), (0,1000) and (0,0) again. The last repeats the
        // first, so the contour closes.
        for (const auto& [x, y] :
             {std::pair{0.0f, 0.0f}, {1000.0f, 0.0f}, {0.0f, 1000.0f}, {0.0f, 0.0f}}) {
            // Each record is 16 bytes: the level as a float at 0, the piece number as a 16-bit
            // integer at 4, the byte 'Y' at 6, then x at 7 and y at 11 as floats. The zeroed array
            // leaves byte 15 at zero.
            char record[16] = {};
            std::memcpy(record, &levels[0], 4);
            const int16_t piece = 1;
            std::memcpy(record + 4, &piece, 2);
            record[6] = 'Y';
            std::memcpy(record + 7, &x, 4);
            std::memcpy(record + 11, &y, 4);
            out.write(record, sizeof record);
        }
    }
    void DeleteGrid() override { calls.push_back("DeleteGrid"); }
    bool Failed() override {
        // Failure is reported only while the last call is LoadGrid. A processor that asks right
        // after loading the grid stops there, as the failing-link test expects with its two calls.
        return failAfterGrid && !calls.empty() && calls.back().starts_with("LoadGrid");
    }

    bool loads = true;
    bool failAfterGrid = false;
    std::vector<std::string> calls;
    std::vector<float> levels;
    std::string contoursPath;
};

// Each test gets a fresh folder with empty terrain and study subfolders. The processor's messages
// are collected in `sink` for the test to read.
class TerrainProcessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path root = apx::testing::freshTestDir("terrain_processor", "run");
        terrain = root / "terrain";
        study = root / "study";
        fs::create_directories(terrain);
        fs::create_directories(study);
        // Platform messages go into the sink until TearDown clears it, so a later test never
        // writes into a sink already destroyed.
        apx::platform::setMessageSink(&sink);
    }
    void TearDown() override { apx::platform::setMessageSink(nullptr); }

    // The demo study's default rectangle: 16 by 16 nmi about the origin.
    TerrainProcessorSettings Settings(char unit = 'F') const {
        TerrainProcessorSettings s;
        s.studyDir = study.string();
        // The terrain folder is handed over ending in a slash.
        s.terrainDir = terrain.string() + "/";
        s.unit = unit;
        s.originLat = kOriginLat;
        s.originLon = kOriginLon;
        s.interval = 100.0;
        s.cornerX = -8.0;
        s.cornerY = -8.0;
        s.sizeX = 16.0;
        s.sizeY = 16.0;
        return s;
    }
    apx::zrbgf::Document ReadGrid() const {
        std::string error;
        // On failure the expectation reports the reader's error and an empty document comes back.
        // The caller's size checks then fail instead of the test crashing on a missing value.
        const auto document = apx::zrbgf::ReadZrbgf((study / "terrain.grd").string(), error);
        EXPECT_TRUE(document.has_value()) << error;
        return document.value_or(apx::zrbgf::Document{});
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        // Only the text of each message is kept, in the order the sink received them.
        for (const auto& m : sink.messages()) texts.push_back(m.text);
        return texts;
    }

    fs::path terrain, study;
    apx::platform::ScriptedMessageSink sink;
};

// Counts nodes carrying the tag at every depth by adding each node's own match to the count from
// its children. For example, a top node without the tag holding two children with it gives 2.
int CountChunks(const std::vector<apx::zrbgf::Node>& nodes, const std::string& tag) {
    int n = 0;
    for (const auto& node : nodes) n += (node.tag == tag ? 1 : 0) + CountChunks(node.children, tag);
    return n;
}

// Metres of the generated tiles: a gentle slope up to the north-east.
int16_t Slope(int c, int r) { return static_cast<int16_t>(300 + c / 4 + r / 8); }

// The demo study's tile N39W099, whole with its trailer.
void WriteTile(const fs::path& folder, const apx::terrain::testing::TileValues& values) {
    // The fixture writes the tile whose south-west corner is 39 N, 99 W, taking one value per
    // column and row.
    apx::terrain::testing::write3cdTile(folder, {39, -99}, values);
}

TEST_F(TerrainProcessorTest, MetresModeTakesKilometresAndWritesMetres) {
    // In metres mode the corner and sizes are kilometres: 20 km is 20 / 1.852, about 10.80 nmi.
    // The grid's corners come out in metres, at ±10000.
    TerrainProcessorSettings s = Settings('m');
    s.cornerX = -10.0;
    s.cornerY = -10.0;
    s.sizeX = 20.0;
    s.sizeY = 20.0;
    TerrainProcessor processor(s);
    EXPECT_NEAR(processor.SizeXNmi(), 20.0 / 1.852, 1e-9);
    EXPECT_NEAR(processor.SizeYNmi(), 20.0 / 1.852, 1e-9);
    // A header of kind 0 and a close with no samples are enough to put the rectangle's polygon and
    // its unit text into the file.
    ASSERT_EQ(processor.WriteTerrainGridHeader(0), 0);
    ASSERT_TRUE(processor.CloseGrid());
    const auto grid = ReadGrid();
    ASSERT_EQ(grid.grids.polygons.size(), 1u);
    const auto& corners = grid.grids.polygons[0];
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_FLOAT_EQ(corners[0].x, -10000.0f);
    EXPECT_FLOAT_EQ(corners[0].y, -10000.0f);
    EXPECT_FLOAT_EQ(corners[2].x, 10000.0f);
    EXPECT_FLOAT_EQ(corners[2].y, 10000.0f);
    EXPECT_EQ(grid.grids.unitText, "meters MSL");
    EXPECT_EQ(grid.grids.metric, "terrain elevation");
}

TEST_F(TerrainProcessorTest, TheRectangleTurnsAboutItsCornerAndOneAtMinusItsSizeGrowsANudge) {
    // Corner at minus the size, unrotated: size y grows by 0.01 nmi, 60.76 ft on the grid.
    TerrainProcessorSettings minus = Settings();
    minus.cornerX = -16.0;
    minus.cornerY = -16.0;
    TerrainProcessor nudged(minus);
    EXPECT_DOUBLE_EQ(nudged.SizeXNmi(), 16.0);
    EXPECT_NEAR(nudged.SizeYNmi(), 16.01, 1e-12);
    ASSERT_EQ(nudged.WriteTerrainGridHeader(0), 0);
    ASSERT_TRUE(nudged.CloseGrid());
    // The far corner's y on the grid is 0.01 nmi in feet, since -16 + 16.01 = 0.01.
    EXPECT_NEAR(ReadGrid().grids.polygons.at(0)[2].y, 0.01 * kFeetPerNmi, 0.01);
    EXPECT_DOUBLE_EQ(TerrainProcessor(Settings()).SizeYNmi(), 16.0)
        << "the default rectangle is not minus its size";

    TerrainProcessorSettings s = Settings();
    s.cornerX = 1.0;
    s.cornerY = 2.0;
    s.sizeX = 3.0;
    s.sizeY = 4.0;
    // The rectangle turns 90 degrees about the corner (1, 2). The x side of 3 nmi then runs north
    // to (1, 5), and the y side of 4 nmi runs west to (-3, 5), so the turn is counter-clockwise.
    s.rotation = 90.0;
    TerrainProcessor turned(s);
    const auto& o = turned.OutlineNmi();
    // The outline holds five points, the last closing on the first.
    const double expected[5][2] = {{1, 2}, {1, 5}, {-3, 5}, {-3, 2}, {1, 2}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(o[static_cast<size_t>(k)].x, expected[k][0], 1e-12) << k;
        EXPECT_NEAR(o[static_cast<size_t>(k)].y, expected[k][1], 1e-12) << k;
    }
    ASSERT_EQ(turned.WriteTerrainGridHeader(0), 0);
    ASSERT_TRUE(turned.CloseGrid());
    const auto corners = ReadGrid().grids.polygons.at(0);
    // The grid's polygon holds only the four corners, without the closing point, each in feet.
    const double feet[4][2] = {{1, 2}, {1, 5}, {-3, 5}, {-3, 2}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(corners[k].x, feet[k][0] * kFeetPerNmi, 0.01) << k;
        EXPECT_NEAR(corners[k].y, feet[k][1] * kFeetPerNmi, 0.01) << k;
    }
}

TEST_F(TerrainProcessorTest, TheFrameLiesAtTheLowestLevelTowardZero) {
    // With interval 10 and elevations -15 and 40: -15 / 10 = -1.5, cut toward zero to -1, puts the
    // frame at -10 rather than -20.
    TerrainProcessorSettings s = Settings();
    s.interval = 10.0;
    TerrainProcessor processor(s);
    ASSERT_EQ(processor.WriteTerrainGridHeader(0), 0);
    processor.NoteElevation(-15.0);
    processor.NoteElevation(40.0);
    processor.WriteBoundaryFrame();
    ASSERT_TRUE(processor.CloseGrid());
    const auto grid = ReadGrid();
    const auto& points = grid.grids.points;
    // Each of the four sides gets 1001 points with both of its ends included, so every corner
    // appears twice.
    ASSERT_EQ(points.size(), 4u * 1001u);
    for (const auto& p : points) ASSERT_FLOAT_EQ(p.value, -10.0f);
    // The frame starts at the corner (-8, -8) nmi and the first side runs to x = +8 nmi. Indices
    // 0, 1000, 1001, 2001 and 4003 are starts and ends of sides.
    const float corner = static_cast<float>(-8.0 * kFeetPerNmi);
    const float far = static_cast<float>(8.0 * kFeetPerNmi);
    const float farY = far;
    EXPECT_FLOAT_EQ(points[0].x, corner);
    EXPECT_FLOAT_EQ(points[1000].x, far);     // P1
    EXPECT_FLOAT_EQ(points[1001].x, far);     // from P1 along y
    EXPECT_NEAR(points[2001].y, farY, 0.01);  // from P3 along x
    EXPECT_NEAR(points[4003].y, farY, 0.01);  // from the corner along y, ending at P3
}

TEST_F(TerrainProcessorTest, LevelsRunFromTheLowestToTheHighestAtMostAHundred) {
    struct Case {
        double interval, lowest, highest;
        float first;
        size_t count;
    } const cases[] = {
        {10.0, 12.0, 147.0, 10.0f, 14},  // 10, 20, ..., 140
        {1.0, 0.0, 500.0, 0.0f, 100},    // only 0 .. 99
        {10.0, -15.0, 40.0, -10.0f, 6},  // -10 .. 40: the whole part toward zero
    };
    // No grid is written before contouring; the recording link never opens the file it is given.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        TerrainProcessorSettings s = Settings();
        s.interval = c.interval;
        RecordingLink link;
        // The three floats reach the link as SetSmoothing's tension, maximum angle and minimum
        // length.
        TerrainProcessor processor(s, {2.0f, 5.0f, 50.0f}, &link);
        processor.NoteElevation(c.lowest);
        processor.NoteElevation(c.highest);
        ASSERT_EQ(processor.ContourTerrainGrid(), 0);
        ASSERT_EQ(link.levels.size(), c.count);
        for (size_t k = 0; k < c.count; ++k)
            EXPECT_FLOAT_EQ(link.levels[k], c.first + static_cast<float>(k * c.interval)) << k;
        // After ComputeContours the levels are cleared and the grid deleted, in that order. Since
        // AddLevel is not logged, the list is the same for every case.
        const std::vector<std::string> calls = {"Load",
                                                "LoadGrid terrain.grd",
                                                "SetOutputFile contours.dat",
                                                "SetFileFormat 1",
                                                "SetSmoothing 2.000000 5.000000 50.000000",
                                                "ComputeContours",
                                                "ClearLevels",
                                                "DeleteGrid"};
        EXPECT_EQ(link.calls, calls);
    }
}

TEST_F(TerrainProcessorTest, ALinkThatDoesNotLoadOrFailsEndsTheContouring) {
    RecordingLink missing;
    // A link that does not load ends the run at once with IDS_CANNOT_LOAD_LINK.
    missing.loads = false;
    TerrainProcessor unloaded(Settings(), {}, &missing);
    EXPECT_EQ(unloaded.ContourTerrainGrid(), IDS_CANNOT_LOAD_LINK);

    RecordingLink failing;
    failing.failAfterGrid = true;
    TerrainProcessor failed(Settings(), {}, &failing);
    // The run stops right after LoadGrid, so no output file, contours, level clearing or grid
    // deletion follow.
    EXPECT_EQ(failed.ContourTerrainGrid(), IDS_ERROR_WHILE_RUNNING_ZONTRA);
    EXPECT_EQ(failing.calls, (std::vector<std::string>{"Load", "LoadGrid terrain.grd"}));
}

// Samples of one profile in three and one row in two inside the rectangle, one run per
// profile; missing samples are skipped without splitting a run.
TEST_F(TerrainProcessorTest, ATileIsThinnedAndSampledInsideTheRectangleInOneRunPerProfile) {
    // Row 900 is missing across the whole tile, as -32767; every other sample follows Slope.
    WriteTile(terrain, [](int c, int r) -> int16_t { return r == 900 ? -32767 : Slope(c, r); });
    TerrainProcessorSettings s = Settings();
    s.cornerX = -1.0;
    s.cornerY = -1.0;
    s.sizeX = 2.0;
    s.sizeY = 2.0;
    // A 2 by 2 nmi rectangle from (-1, -1), turned 20 degrees, keeps the sample count small while
    // still crossing row 900 at the origin.
    s.rotation = 20.0;
    TerrainProcessor processor(s);
    // One 3CD tile is found in the terrain folder and opened before the header is written and the
    // tile sampled.
    ASSERT_EQ(processor.Files().listTerrainFiles(apx::terrain::TerrainFileKind::Tile3cd), 1u);
    ASSERT_EQ(processor.Files().openTerrainFile(0), 0);
    ASSERT_EQ(processor.WriteTerrainGridHeader(0), 0);
    ASSERT_EQ(processor.Sample3CDTile(), 0);
    ASSERT_TRUE(processor.CloseGrid());
    const auto grid = ReadGrid();
    const auto& points = grid.grids.points;
    ASSERT_GT(points.size(), 100u);

    apx::core::ApxMap map;
    map.SetOrigin(kOriginLat, kOriginLon, false);
    const double t = 20.0 * M_PI / 180.0;
    std::set<int> profiles;
    for (const auto& p : points) {
        const double x = p.x / kFeetPerNmi, y = p.y / kFeetPerNmi;
        // u and v put each point, taken relative to the corner (-1, -1), back on the rectangle's
        // unturned axes. Both must lie within 0 to 2 nmi, with 1e-4 of slack.
        const double u = (y + 1) * std::sin(t) + (x + 1) * std::cos(t);
        const double v = (y + 1) * std::cos(t) - (x + 1) * std::sin(t);
        ASSERT_GE(u, -1e-4);
        ASSERT_LE(u, 2 + 1e-4);
        ASSERT_GE(v, -1e-4);
        ASSERT_LE(v, 2 + 1e-4);
        double lat = 0, lon = 0;
        map.XYToLatLong(x, y, &lat, &lon, false);
        // The point goes back to latitude and longitude through a map at the same origin, then to
        // the tile's column and row at 1200 samples a degree. For example, 98.5 W, 39.75 N is
        // column 600, row 900.
        const int c = static_cast<int>(std::lround((lon + 99.0) * 1200.0));
        const int r = static_cast<int>(std::lround((lat - 39.0) * 1200.0));
        // Only every third column and every second row is sampled.
        ASSERT_EQ(c % 3, 0) << c;
        ASSERT_EQ(r % 2, 0) << r;
        ASSERT_NE(r, 900) << "missing samples are no points";
        // The value is the tile's metres given in feet. For example, Slope(600, 900) = 300 + 150 +
        // 112 = 562 m, about 1843.8 ft.
        EXPECT_NEAR(p.value, Slope(c, r) / 0.3048, 1e-3);
        profiles.insert(c);
    }
    // One DPAL chunk per distinct column means one run per profile, not split at the missing row.
    EXPECT_EQ(CountChunks(grid.chunks, "DPAL"), static_cast<int>(profiles.size()));
    EXPECT_LT(processor.LowestElevation(), processor.HighestElevation());
}

TEST_F(TerrainProcessorTest, ALayerThatIsNotGeographicOrNotInDegreesIsRefused) {
    using apx::terrain::testing::GridFloatSpec;
    struct Case {
        std::string prj;
        int result;
    } const cases[] = {
        {apx::terrain::testing::kProjectedPrj, IDS_LAYER_NOT_GEOGRAPHIC},
        {apx::terrain::testing::kGradsPrj, IDS_LAYER_UNITS_NOT_ANGULAR},
    };
    for (const Case& c : cases) {
        GridFloatSpec spec;
        spec.west = -99.0;
        spec.south = 39.0;
        spec.prj = c.prj;
        const fs::path flt = apx::terrain::testing::writeGridFloat(terrain / "layer", spec,
                                                                   [](int, int) { return 100.0f; });
        TerrainProcessor processor(Settings());
        // The grid is begun with a header of kind 1 before the layer is sampled. Every cell holds
        // 100, so only the .prj can bring about the refusal.
        ASSERT_EQ(processor.WriteTerrainGridHeader(1), 0);
        EXPECT_EQ(processor.SampleLayerFile(flt.string()), c.result);
    }
}

// A whole run on a generated tile through the contouring link of the program folder.
TEST_F(TerrainProcessorTest, ATileIsContouredIntoTheTerrainLayer) {
    WriteTile(terrain, Slope);
    // No link is passed, so the run goes through the contouring link of the program folder. On
    // failure, the last message is printed.
    TerrainProcessor processor(Settings(), {2.0f, 5.0f, 50.0f});
    ASSERT_EQ(processor.Process3CD(), 0) << (Messages().empty() ? "" : Messages().back());
    EXPECT_TRUE(fs::exists(study / "terrain.grd"));
    // After a successful run only terrain.grd stays; the partial grid and the link's contour file
    // are both removed.
    EXPECT_FALSE(fs::exists(study / ".terrain.grd.partial"));
    EXPECT_FALSE(fs::exists(study / "contours.dat"));
    std::ifstream in(study / "_terrain70.bin", std::ios::binary);
    const std::string layer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(layer.size(), 185u);
    // "TERRAIN" and "ELEV" sit NUL-terminated at bytes 33 and 41 of the layer.
    EXPECT_EQ(layer.substr(33, 8), std::string("TERRAIN\0", 8));
    EXPECT_EQ(layer.substr(41, 5), std::string("ELEV\0", 5));
    // The levels, each with its pieces of 42 bytes and their points.
    int16_t levels = 0;
    // The level count is read at byte 177, and the levels start at byte 185.
    std::memcpy(&levels, layer.data() + 177, 2);
    EXPECT_GT(levels, 0);
    size_t at = 185;
    for (int l = 0; l < levels; ++l) {
        ASSERT_LE(at + 10, layer.size());
        int16_t pieces = 0;
        // Each level has a 10-byte head with its piece count at byte 8.
        std::memcpy(&pieces, layer.data() + at + 8, 2);
        at += 10;
        for (int k = 0; k < pieces; ++k) {
            ASSERT_LE(at + 42, layer.size());
            int32_t count = 0;
            std::memcpy(&count, layer.data() + at + 6, 4);
            // A piece is 42 bytes with its point count at byte 6, followed by 8 bytes per point.
            // For example, a piece of 4 points takes 42 + 32 = 74 bytes.
            at += 42 + 8 * static_cast<size_t>(count);
        }
    }
    // Ending exactly at the file's size shows the counts account for every byte of the layer.
    EXPECT_EQ(at, layer.size());
}

TEST_F(TerrainProcessorTest, AText3txTileIsConvertedFirstAndUsed) {
    // The text tile for 39 N, 99 W is the only file in the terrain folder.
    apx::terrain::testing::write3tx(terrain / "N39W099.3TX", "39 -99", Slope);
    RecordingLink link;
    TerrainProcessor processor(Settings(), {2.0f, 5.0f, 50.0f}, &link);
    ASSERT_EQ(processor.Process3CD(), 0) << (Messages().empty() ? "" : Messages().back());
    ASSERT_TRUE(fs::exists(terrain / "N39W099.3CD"));
    // The converted tile has the exact 3CD size that the one-byte-short test requires.
    EXPECT_EQ(fs::file_size(terrain / "N39W099.3CD"), 2884820u);
    EXPECT_FALSE(ReadGrid().grids.points.empty());
    // The rectangle's south-west corner is near column 392, row 740 of the tile.
    EXPECT_NEAR(processor.LowestElevation(), (300 + 392 / 4 + 740 / 8) / 0.3048, 10.0);
    EXPECT_TRUE(fs::exists(study / "_terrain70.bin"));
    EXPECT_FALSE(fs::exists(study / "contours.dat"));
}

namespace {

// A layer of 200 m over the tile N39W099 in cells of 30 arc-seconds; returns its .flt.
fs::path WriteLayer(const fs::path& folder) {
    // 120 cells of 1/120 degree each way cover the whole degree from 99 W, 39 N, so the layer
    // spans the rectangle.
    apx::terrain::testing::GridFloatSpec spec;
    spec.columns = 120;
    spec.rows = 120;
    spec.west = -99.0;
    spec.south = 39.0;
    spec.cellSize = 1.0 / 120.0;
    return apx::terrain::testing::writeGridFloat(folder / "layer", spec,
                                                 [](int, int) { return 200.0f; });
}

}  // namespace

TEST_F(TerrainProcessorTest, AGridFloatLayerIsSampledByPixels) {
    WriteLayer(terrain);
    RecordingLink link;
    TerrainProcessor processor(Settings(), {2.0f, 5.0f, 50.0f}, &link);
    ASSERT_EQ(processor.ProcessDemOrGridFloat("GridFloat"), 0)
        << (Messages().empty() ? "" : Messages().back());
    // Every cell is 200 m, so the lowest and the highest elevation are both 200 / 0.3048, about
    // 656.2 ft.
    EXPECT_DOUBLE_EQ(processor.LowestElevation(), 200.0f / 0.3048);
    EXPECT_DOUBLE_EQ(processor.HighestElevation(), 200.0f / 0.3048);
    const auto grid = ReadGrid();
    // Besides the frame's four sides of 1001 points, there must be points from the layer's cells.
    EXPECT_GT(grid.grids.points.size(), 4u * 1001u) << "samples besides the frame";
    EXPECT_TRUE(fs::exists(study / "_terrain70.bin"));
    // The same processor, after a successful run, refuses the kind "ASCII" with kTerrainRefused.
    EXPECT_EQ(processor.ProcessDemOrGridFloat("ASCII"), apx::import::kTerrainRefused);
}

// A layer cut short or whose header the values cannot be read by: the processor builds no
// layer from it, refused with the file named, and an earlier grid stays.
TEST_F(TerrainProcessorTest, ADamagedGridFloatLayerIsRefusedNamingTheFile) {
    // Cutting the .flt to 120 × 120 × 2 = 28800 bytes leaves half of the 57600 bytes that 120 ×
    // 120 cells of 4 bytes need, which the first expected message quotes.
    const struct {
        const char* name;
        std::function<void()> damage;
        std::string message;
    } cases[] = {
        {"cut to half", [&] { fs::resize_file(terrain / "layer.flt", 120 * 120 * 2); },
         "The GRIDFLOAT '.FLT' terrain file 'layer.flt' could not be used.\nIt holds 28800 "
         "bytes, but the 120 columns and 120 rows of its header 'layer.hdr' take 57600 bytes.\n"},
        {"byte order",
         [&] {
             // The header is rewritten whole, alike but for a byteorder of X.
             std::ofstream(terrain / "layer.hdr")
                 << "ncols 120\nnrows 120\nxllcorner -99\nyllcorner 39\ncellsize "
                    "0.00833333333333\nbyteorder X\n";
         },
         "The GRIDFLOAT '.HDR' terrain file 'layer.hdr' could not be used.\nIts byteorder 'X' is "
         "neither LSBFIRST nor MSBFIRST.\n"},
        // A cell no ground on Earth has: no layer grows out of it.
        {"a cell of 3e38",
         [&] {
             std::string bytes = apx::testing::readFile(terrain / "layer.flt");
             const float high = 3e38f;
             // The cell in row 60, column 30, counted from 0 at the north-west, starts at byte 4 ×
             // (120 × 60 + 30) = 28920. The message counts from 1, as row 61 and column 31.
             std::memcpy(bytes.data() + 4 * (120 * 60 + 30), &high, 4);
             std::ofstream(terrain / "layer.flt", std::ios::binary) << bytes;
         },
         "The GRIDFLOAT '.FLT' terrain file 'layer.flt' could not be used.\nIts cell in row 61 "
         "from the north, column 31 from the west holds 3e+38 m: no ground on Earth lies below "
         "-1500 ft or above 30000 ft.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sink per case, so each case's messages are checked alone.
        sink = apx::platform::ScriptedMessageSink();
        // The layer is written anew each case, undoing the previous case's damage.
        const fs::path flt = WriteLayer(terrain);
        c.damage();
        // An earlier grid is placed in the study to show that a refusal leaves it as it was.
        std::ofstream(study / "terrain.grd") << "earlier\n";
        RecordingLink link;
        TerrainProcessor processor(Settings(), {2.0f, 5.0f, 50.0f}, &link);
        EXPECT_EQ(processor.ProcessDemOrGridFloat("GridFloat"), apx::import::kTerrainRefused);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        // The refusal comes before the link is touched at all.
        EXPECT_TRUE(link.calls.empty());
        EXPECT_EQ(apx::testing::readFile(study / "terrain.grd"), "earlier\n");
        EXPECT_FALSE(fs::exists(study / "_terrain70.bin"));

        // The sampling refuses it as well, should it change after the check.
        sink = apx::platform::ScriptedMessageSink();
        ASSERT_EQ(processor.WriteTerrainGridHeader(1), 0);
        // Sampling checks the file again on its own and gives the same message as the check before
        // the run.
        EXPECT_EQ(processor.SampleLayerFile(flt.string()), apx::import::kTerrainRefused);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        // Drops the grid begun by the header of kind 1 before the next case.
        processor.AbandonGrid();
    }
}

TEST_F(TerrainProcessorTest, ARectangleOnNoTileIsRefusedWithItsMap) {
    WriteTile(terrain, Slope);
    TerrainProcessorSettings s = Settings();
    // 200 nmi east of the origin lies far beyond the one tile, so no tile covers the rectangle.
    s.cornerX = 200.0;  // well east of the tile
    RecordingLink link;
    TerrainProcessor processor(s, {}, &link);
    EXPECT_EQ(processor.Process3CD(), apx::import::kTerrainRefused);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].starts_with(
        "There is not sufficient 3CD terrain data available to run the Terrain Processor.  The "
        "3CD file '"))
        << Messages()[0];
    EXPECT_NE(Messages()[0].find("is required to cover the terrain area"), std::string::npos)
        << Messages()[0];
    // Besides its message naming the 3CD file, the refusal leaves terrain_import_error.cad in the
    // study.
    EXPECT_TRUE(fs::exists(study / "terrain_import_error.cad"));
    EXPECT_FALSE(fs::exists(study / "_terrain70.bin"));
    EXPECT_TRUE(link.calls.empty());
}

// Stops with its message; an earlier run's grid stays as it was. The tile's one elevation, at
// its south-west corner, lies outside the rectangle.
TEST_F(TerrainProcessorTest, ARectangleWithoutElevationsStopsBeforeContouring) {
    // The only elevation is at column 0, row 0, the tile's corner at 39 N, 99 W; every other
    // sample is missing.
    WriteTile(terrain, [](int c, int r) -> int16_t { return c == 0 && r == 0 ? 100 : -32767; });
    std::ofstream(study / "terrain.grd") << "earlier\n";
    RecordingLink link;
    TerrainProcessor processor(Settings(), {}, &link);
    EXPECT_EQ(processor.Process3CD(), IDS_NO_ELEVATIONS_SAMPLED);
    EXPECT_TRUE(link.calls.empty()) << "nothing to contour";
    EXPECT_EQ(apx::testing::readFile(study / "terrain.grd"), "earlier\n");
    // No partial grid is left behind either.
    EXPECT_FALSE(fs::exists(study / ".terrain.grd.partial"));
    EXPECT_EQ(apx::platform::loadString(IDS_NO_ELEVATIONS_SAMPLED),
              "No terrain elevation was found inside the terrain contouring rectangle.\nNo "
              "terrain contours were made.");
    EXPECT_FALSE(fs::exists(study / "_terrain70.bin"));
}

// A tile holding a sample no ground on Earth has is refused by the coverage check, naming
// it; nothing is sampled or contoured.
TEST_F(TerrainProcessorTest, ATileWithSamplesNoGroundHasIsRefusedWithItsName) {
    WriteTile(terrain, [](int c, int r) -> int16_t {
        // A 10 by 10 block of 32767 m covers columns 360 to 369 and rows 900 to 909.
        return c >= 360 && c < 370 && r >= 900 && r < 910 ? 32767 : Slope(c, r);
    });
    std::ofstream(study / "terrain.grd") << "earlier\n";
    RecordingLink link;
    TerrainProcessor processor(Settings(), {}, &link);
    EXPECT_EQ(processor.Process3CD(), apx::import::kTerrainRefused);
    // The message names the first bad sample counting from 1: row 900 is sample 901, and column
    // 360 is profile 361.
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "The 3CD terrain file 'N39W099.3CD' could not be used.\nIts sample "
                              "901 from the south of profile 361 from the west holds 32767 m: no "
                              "ground on Earth lies below -1500 ft or above 30000 ft.\n"});
    // Nothing reaches the link, and neither the earlier grid nor the missing layer changes.
    EXPECT_TRUE(link.calls.empty());
    EXPECT_EQ(apx::testing::readFile(study / "terrain.grd"), "earlier\n");
    EXPECT_FALSE(fs::exists(study / "_terrain70.bin"));
}

TEST_F(TerrainProcessorTest, ATileOneByteShortIsRefusedWithItsName) {
    WriteTile(terrain, Slope);
    // One byte under 2,884,820 is enough for the refusal.
    fs::resize_file(terrain / "N39W099.3CD", 2884820 - 1);
    RecordingLink link;
    TerrainProcessor processor(Settings(), {}, &link);
    EXPECT_EQ(processor.Process3CD(), apx::import::kTerrainRefused);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Size of '3CD' file must be exactly 2,884,820 bytes.\nTerrain "
                              "file: " +
                              (terrain / "N39W099.3CD").string()});
    EXPECT_TRUE(link.calls.empty());
}

// A 3TX tile that holds a value too many, a doubled value line or a NUL inside a value:
// refused naming it, and no tile is made of it.
TEST_F(TerrainProcessorTest, ADamaged3txTileIsRefusedWithItsName) {
    const struct {
        const char* name;
        int line;  // the value line changed, from 0
        std::string replacement;
    } cases[] = {
        {"a value too many", 1201 * 1201 - 1, "300\n300"},
        {"a doubled line", 5000,
         std::to_string(Slope(4, 196)) + "\n" + std::to_string(Slope(4, 196))},
        {"a NUL inside a value", 5000,
         std::string("30\0"
                     "1",
                     4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink = apx::platform::ScriptedMessageSink();
        // The terrain folder is emptied each case so that no 3CD from an earlier case remains.
        fs::remove_all(terrain);
        fs::create_directories(terrain);
        apx::terrain::testing::write3tx(terrain / "N39W099.3TX", "39 -99", Slope, c.line,
                                        c.replacement);
        RecordingLink link;
        TerrainProcessor processor(Settings(), {}, &link);
        EXPECT_EQ(processor.Process3CD(), apx::import::kTerrainRefused);
        EXPECT_EQ(Messages(), std::vector<std::string>{
                                  "Invalid terrain elevation data in '3TX' file\nTerrain file: " +
                                  (terrain / "N39W099.3TX").string()});
        // No 3CD is written from a damaged 3TX.
        EXPECT_FALSE(fs::exists(terrain / "N39W099.3CD"));
        EXPECT_TRUE(link.calls.empty());
    }
}

// Levels cannot be formed from an interval of 0: refused before a tile is made or a file
// written.
TEST_F(TerrainProcessorTest, AZeroIntervalIsRefusedBeforeAnythingIsDone) {
    apx::terrain::testing::write3tx(terrain / "N39W099.3TX", "39 -99", Slope);
    TerrainProcessorSettings s = Settings();
    s.interval = 0.0;
    // The three runs: the tile run, and the layer runs for GridFloat and for DEM.
    const std::function<int(TerrainProcessor&)> runs[] = {
        [](TerrainProcessor& p) { return p.Process3CD(); },
        [](TerrainProcessor& p) { return p.ProcessDemOrGridFloat("GridFloat"); },
        [](TerrainProcessor& p) {
            return p.ProcessDemOrGridFloat("Digital Elevation Model (DEM)");
        },
    };
    for (const auto& run : runs) {
        RecordingLink link;
        TerrainProcessor processor(s, {}, &link);
        EXPECT_EQ(run(processor), IDS_TERRAIN_INTERVAL_ZERO);
        EXPECT_TRUE(link.calls.empty());
    }
    // Nothing was converted or written: no 3CD appears beside the 3TX, and the study folder stays
    // empty.
    EXPECT_FALSE(fs::exists(terrain / "N39W099.3CD"));
    EXPECT_TRUE(fs::is_empty(study));
    EXPECT_EQ(apx::platform::loadString(IDS_TERRAIN_INTERVAL_ZERO),
              "The terrain contour interval must be greater than 0.");
}

}  // namespace
