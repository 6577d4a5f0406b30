// Terrain through whole runs of the built program: the ground elevations the standard grid
// reports from 3CD tiles and GridFloat layers, receivers without terrain, and terrain
// set-ups that end the run.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "engines/common/exit_codes.h"
#include "engines/common/terrain/tests/terrain_fixtures.h"
#include "engines/compute/tests/flyover_case.h"
#include "engines/compute/tests/helicopter_case.h"
#include "engines/compute/tests/research_files.h"
#include "engines/compute/tests/test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute::testing;
using namespace apx::terrain::testing;
using apx::engines::PthGrid;

namespace {

constexpr int kElevationField = 6, kLatitudeField = 7, kLongitudeField = 8;
// The exit statuses the program ends with.
namespace code = apx::engines::compute_exit;
constexpr int kCompleted = apx::engines::exitByte(code::kSuccess);
constexpr int kTileUnreadable = apx::engines::exitByte(code::kTileUnreadable);
constexpr int kGridFloat = apx::engines::exitByte(code::kGridFloat);
constexpr double kNoValue = -99;

// A standard grid of ni x nj points `spacing` ft apart from (x, y).
PthGrid standardGrid(const char* id, float x, float y, float spacing, int16_t ni, int16_t nj) {
    return {id, 'S', x, y, 0, spacing, spacing, ni, nj, 65, 0, 0, 0, 24, ni * nj};
}

// The level flyover at an airport with terrain, computed on the given grids only.
pthtest::PthFile terrainCase(char letter, const fs::path& terrain, double latitude,
                             double longitude, std::vector<PthGrid> grids) {
    pthtest::PthFile f = flyoverCase();
    f.header.aprt_lat = latitude;
    f.header.aprt_long = longitude;
    f.header.do_terrain = letter;
    f.header.terrain_dir = terrain.string() + "/";
    f.grids = std::move(grids);
    f.header.do_detailed_grids = 0;
    f.clearPoints();
    return f;
}

// A case folder with an empty terrain folder inside it.
struct TerrainStudy {
    fs::path dir = freshFolder();
    fs::path terrain = dir / "terrain";
    TerrainStudy() { fs::create_directories(terrain); }
    int run(const pthtest::PthFile& f) const { return runCompute(writeCase(f, dir)); }
    std::string errors() const { return readFile(terrain / "terrain_err.txt"); }
};

// Metres rising 1 per column east and 2 per row north.
int16_t slope(int c, int r) { return static_cast<int16_t>(c + 2 * r); }

// Bilinear feet between the four samples around a point of the tile whose south-west
// corner lies at (south, west) degrees; each sample is cut to whole feet first.
double tileFeet(const TileValues& values, double south, double west, double latitude,
                double longitude) {
    const double east = (longitude - west) * 3600, north = (latitude - south) * 3600;
    const int c = static_cast<int>(east / 3), r = static_cast<int>(north / 3);
    const double w = (east - 3 * c) / 3, v = (north - 3 * r) / 3;
    auto feet = [&](int col, int row) { return std::trunc(values(col, row) * 3.28084); };
    return ((1 - v) * feet(c, r) + v * feet(c, r + 1)) * (1 - w) +
           w * ((1 - v) * feet(c + 1, r) + v * feet(c + 1, r + 1));
}

// A flat GridFloat layer in the projection, the only one the terrain list names.
std::function<void(const fs::path&)> onlyLayer(const std::string& leaf, const std::string& prj) {
    return [=](const fs::path& t) {
        GridFloatSpec spec;
        spec.prj = prj;
        writeGridFloat(t / leaf, spec, [](int, int) { return 1.0f; });
        writeFile(t / "terrainfiles.txt", leaf + ".flt\n");
    };
}

// The same layer with its header or data file changed.
std::function<void(const fs::path&)> damagedLayer(
    const std::string& leaf, std::function<void(const fs::path& stem)> damage) {
    return [=](const fs::path& t) {
        onlyLayer(leaf, kGeographicPrj)(t);
        damage(t / leaf);
    };
}

void replaceHeaderLine(const fs::path& stem, const std::string& key, const std::string& line) {
    fs::path hdr = stem;
    hdr += ".hdr";
    std::string text = readFile(hdr);
    const auto at = text.find(key);
    text.replace(at, text.find('\n', at) - at, line);
    writeFile(hdr, text);
}

// Nine points from (from, from) ft at the spacing, and one 200000 ft east, beyond the terrain.
std::vector<PthGrid> nearAndFar(float from, float spacing) {
    return {standardGrid("NEAR", from, from, spacing, 3, 3),
            standardGrid("FAR", 200000, 0, 1000, 1, 1)};
}

// The standard grid's rows of the case's run, which must complete.
std::vector<Row> completedGridRows(const TerrainStudy& study, const pthtest::PthFile& f) {
    EXPECT_EQ(study.run(f), kCompleted);
    return rowsOf(study.dir / "grid_std.dbf");
}

void expectNoValueAtFar(const Row& far) {
    EXPECT_EQ(far[0], "FAR");
    EXPECT_EQ(number(far, kElevationField), kNoValue);
    EXPECT_EQ(number(far, kRunMetricField), kNoValue);
}

}  // namespace

TEST(TerrainRun, TileElevationsAreBilinearFeetAndAMissingTileLeavesNoValue) {
    const TerrainStudy study;
    write3cd(study.terrain / "N38W077.3CD", slope);
    // Nine points around the airport, and one some 33 nautical miles east in tile N38W076,
    // which is not there.
    const auto f = terrainCase('Y', study.terrain, 38.5, -76.5, nearAndFar(-3000, 3000));
    const auto rows = completedGridRows(study, f);
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t k = 0; k < 9; ++k) {
        const Row& row = rows[k];
        const double expected =
            tileFeet(slope, 38, -77, number(row, kLatitudeField), number(row, kLongitudeField));
        EXPECT_NEAR(number(row, kElevationField), expected, 0.06) << "row " << k;
        EXPECT_NE(number(row, kRunMetricField), kNoValue) << "row " << k;
    }
    // The slope shows: the north-east corner lies higher than the south-west one.
    EXPECT_GT(number(rows[8], kElevationField), number(rows[0], kElevationField) + 100);

    expectNoValueAtFar(rows.back());
    EXPECT_EQ(study.errors(), " Cannot find 3cd terrain file: \nN38W076.3CD\n");
}

TEST(TerrainRun, TileNamesAreTriedInTheirOrder) {
    // Two files for the airport's tile, 100 m (328 ft) and 200 m (656 ft) everywhere: the
    // numbered name comes first in the north-west quadrant only.
    const struct {
        double latitude, longitude;
        const char* numbered;
        const char* lettered;
        double feet;
    } cases[] = {
        {38.5, -76.5, "38076.3cd", "N38W077.3CD", 328},
        {-38.5, 76.5, "39077.3cd", "S39E076.3CD", 656},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lettered);
        const TerrainStudy study;
        write3cd(study.terrain / c.numbered, [](int, int) { return int16_t{100}; });
        write3cd(study.terrain / c.lettered, [](int, int) { return int16_t{200}; });
        ASSERT_EQ(study.run(terrainCase('Y', study.terrain, c.latitude, c.longitude,
                                        {standardGrid("G", -1000, -1000, 2000, 2, 2)})),
                  kCompleted);
        for (const Row& row : rowsOf(study.dir / "grid_std.dbf"))
            EXPECT_EQ(number(row, kElevationField), c.feet);
        EXPECT_EQ(study.errors(), "");
    }
}

// Every name the terrain check lists a tile by is found by the run: the tile's only file,
// 100 m everywhere, gives 328 ft at every point.
TEST(TerrainRun, TilesAreFoundByEveryNameTheTerrainCheckLists) {
    const struct {
        const char* name;
        double latitude, longitude;
    } cases[] = {
        {"N38W77.3CD", 38.5, -76.5},  {"N38W0077.3CD", 38.5, -76.5}, {"N38W77X.3CD", 38.5, -76.5},
        {"n38w077.3cd", 38.5, -76.5}, {"38076.3CD", 38.5, -76.5},    {"N39W09.3CD", 39.5, -8.5},
        {"N38X076.3CD", 38.5, 76.5},  {"10020SE.3CD", -10.5, 20.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TerrainStudy study;
        write3cd(study.terrain / c.name, [](int, int) { return int16_t{100}; });
        ASSERT_EQ(study.run(terrainCase('Y', study.terrain, c.latitude, c.longitude,
                                        {standardGrid("G", -1000, -1000, 2000, 2, 2)})),
                  kCompleted);
        for (const Row& row : rowsOf(study.dir / "grid_std.dbf"))
            EXPECT_EQ(number(row, kElevationField), 328);
        EXPECT_EQ(study.errors(), "");
    }
}

TEST(TerrainRun, LayerElevationsAreTheCellsInFeetAndAPointOutsideHasNoValue) {
    const TerrainStudy study;
    // 77-76 W, 38-39 N in cells of 0.1 degree, every cell its own value.
    GridFloatSpec spec;
    spec.columns = spec.rows = 10;
    spec.cellSize = 0.1;
    auto metres = [](int c, int r) {
        return 100.0f + 10.0f * static_cast<float>(c) + static_cast<float>(r);
    };
    writeGridFloat(study.terrain / "a", spec, metres);
    writeFile(study.terrain / "terrainfiles.txt", "a.flt\n");
    // Nine points over several cells, none near a cell edge; one beyond the layer's east edge.
    const auto f = terrainCase('C', study.terrain, 38.52, -76.47, nearAndFar(-15000, 15000));
    const auto rows = completedGridRows(study, f);
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t k = 0; k < 9; ++k) {
        const Row& row = rows[k];
        const int c = static_cast<int>((number(row, kLongitudeField) + 77) / 0.1);
        const int r = static_cast<int>((39 - number(row, kLatitudeField)) / 0.1);
        EXPECT_NEAR(number(row, kElevationField), metres(c, r) / 0.3048, 0.05) << "row " << k;
    }
    EXPECT_NE(number(rows[0], kElevationField), number(rows[8], kElevationField));

    expectNoValueAtFar(rows.back());
    EXPECT_EQ(study.errors(), "  Terrain Error - No Terrain for This Point \n");
}

TEST(TerrainRun, ARidgeAcrossTheLineOfSightLowersTheLevelOnlyBehindIt) {
    // The level flyover along the x axis at 1000 ft over flat ground at sea level, flown by
    // an airplane and by a helicopter, with a 2000 m ridge running east-west some 7600 to
    // 12200 ft south of the path. Receivers 20000 ft south (behind the ridge) and 20000 ft
    // north (in the open).
    auto ridge = [](int, int r) { return int16_t(r >= 560 && r <= 575 ? 2000 : 0); };
    for (const bool helicopter : {false, true}) {
        SCOPED_TRACE(helicopter ? "helicopter" : "airplane");
        std::map<char, Row> south, north;
        for (char letter : {'Y', 'A'}) {  // tiles without and with the line of sight
            SCOPED_TRACE(letter);
            const TerrainStudy study;
            write3cd(study.terrain / "N38W077.3CD", ridge);
            auto f = terrainCase(letter, study.terrain, 38.5, -76.5,
                                 {standardGrid("G", 0, -20000, 40000, 1, 2)});
            if (helicopter) {
                f.curves.clear();
                f.operations.clear();
                f.helicopters = {flyoverHelicopter()};
                f.heloOperations = {levelFlight()};
            }
            ASSERT_EQ(study.run(f), kCompleted);
            const auto rows = rowsOf(study.dir / "grid_std.dbf");
            ASSERT_EQ(rows.size(), 2u);
            south[letter] = rows[0];
            north[letter] = rows[1];
            EXPECT_EQ(study.errors(), "");
        }
        // Every band behind the ridge is capped at 18 dB, more than the lateral attenuation
        // it replaces; in the open the lateral attenuation still outweighs the shielding.
        EXPECT_LT(number(south['A'], kDnlField), number(south['Y'], kDnlField) - 5);
        EXPECT_EQ(number(north['A'], kDnlField), number(north['Y'], kDnlField));
        EXPECT_EQ(number(south['A'], kElevationField), 0.0);
    }
}

// The standard-grid rows of the flyover case, as `change` makes it, on `grid` with the
// research options `key`: over flat terrain at the airport's elevation (100 m, 328 whole
// feet) and without terrain at an airport of that elevation, which must give the same rows.
void expectFlatTerrainAsNone(const KeyFile& key, const PthGrid& grid,
                             const std::function<void(pthtest::PthFile&)>& change = {}) {
    const fs::path dir = freshFolder();
    const fs::path program = programWith(dir / "program", {{"APX_RESEARCH_KEY.BIN", key.bytes()}});
    std::map<char, std::vector<Row>> rows;
    for (const char letter : {'N', 'Y'}) {
        SCOPED_TRACE(letter);
        const fs::path study = dir / std::string(1, letter), terrain = study / "terrain";
        fs::create_directories(terrain);
        write3cd(terrain / "N38W077.3CD", [](int, int) { return int16_t{100}; });
        auto f = terrainCase(letter, terrain, 38.5, -76.5, {grid});
        f.header.aprt_elev = 328;
        if (change) change(f);
        ASSERT_EQ(runCompute(writeCase(f, study), program), kCompleted);
        rows[letter] = rowsOf(study / "grid_std.dbf");
        ASSERT_EQ(rows[letter].size(), static_cast<std::size_t>(grid.numb_i * grid.numb_j));
    }
    for (std::size_t k = 0; k < rows['N'].size(); ++k) {
        EXPECT_GT(number(rows['N'][k], kSelField), 0) << "point " << k;
        for (const int field : {kRunMetricField, kDnlField, kSelField, kLamaxField})
            EXPECT_EQ(number(rows['Y'][k], field), number(rows['N'][k], field))
                << "point " << k << " field " << field;
    }
}

// The research ground effect measures the heights of source and receiver from the ground
// under the receiver. Receivers 2000 to 10000 ft to the side of the flyover, where soft
// ground acts below 30 degrees.
TEST(TerrainRun, ResearchGroundEffectOverFlatTerrainIsThatWithoutTerrain) {
    expectFlatTerrainAsNone(KeyFile{0, "", fullOptions(0, 0)},
                            standardGrid("SIDE", 0, 2000, 2000, 1, 5));
}

// The point-engine geometry knows a roll on the ground by its height, the airport's ground:
// with terrain too, receivers behind the start of a departure roll get the roll's noise
// fraction and start-of-roll directivity.
TEST(TerrainRun, PointEngineRollOverFlatTerrainIsThatWithoutTerrain) {
    auto options = fullOptions(0, 0);
    options[3] = i32(1);  // the point-engine method
    options[5] = i32(0);  // without the research ground effect
    expectFlatTerrainAsNone(KeyFile{0, "", options}, standardGrid("BEHIND", -3000, 500, 1000, 3, 2),
                            [](pthtest::PthFile& f) {
                                for (auto& segment : f.operations[0].segments) segment.z = 0;
                                // From x = 0 to 200000 ft.
                                f.operations[0].segments[0].x = 0;
                                f.operations[0].segments[1].x = 200000;
                            });
}

TEST(TerrainRun, TerrainThatCannotServeTheAirportEndsTheRunBeforeAnyGrid) {
    const struct {
        const char* name;
        char letter;
        std::function<void(const fs::path&)> prepare;
        int status;
        std::string errors;  // after the terrain folder's path where it holds "@"
    } cases[] = {
        {"projected layer", 'C', onlyLayer("utm", kProjectedPrj), kGridFloat,
         " GridFloat Terrain File Error - Geographic Units not in Latitude-Longitude. \n Check "
         "file: @utm.flt\n"},
        {"layer in grads", 'C', onlyLayer("grads", kGradsPrj), kGridFloat,
         " GridFloat Terrain File not Opened: Units Must be in ArcDegrees or ArcSeconds \n Check "
         "file: @grads.flt\n"},
        // No layer, so no airport elevation to raise the flight paths by.
        {"empty layer list", 'C', [](const fs::path& t) { writeFile(t / "terrainfiles.txt", ""); },
         kGridFloat, "  GridFloat Terrain File Error - Grid Point not found in Terrain Data. \n"},
        {"tile without samples", 'Y', [](const fs::path& t) { writeFile(t / "N38W077.3CD", ""); },
         kTileUnreadable, ""},
        // A damaged layer: its values would be made up, so it is refused naming the file.
        {"layer cut to half", 'C',
         damagedLayer("cut",
                      [](const fs::path& stem) { fs::resize_file(fs::path(stem) += ".flt", 24); }),
         kGridFloat,
         " GridFloat Terrain File not Opened: cut.flt: It holds 24 bytes, but the 4 columns and "
         "3 rows of its header 'cut.hdr' take 48 bytes. \n Check file: @cut.flt\n"},
        {"ncols of another layer", 'C',
         damagedLayer("wide",
                      [](const fs::path& stem) { replaceHeaderLine(stem, "ncols", "ncols 999"); }),
         kGridFloat,
         " GridFloat Terrain File not Opened: wide.flt: It holds 48 bytes, but the 999 columns "
         "and 3 rows of its header 'wide.hdr' take 11988 bytes. \n Check file: @wide.flt\n"},
        {"unknown byte order", 'C',
         damagedLayer(
             "order",
             [](const fs::path& stem) { replaceHeaderLine(stem, "byteorder", "byteorder XY"); }),
         kGridFloat,
         " GridFloat Terrain File not Opened: order.hdr: Its byteorder 'XY' is neither LSBFIRST "
         "nor MSBFIRST. \n Check file: @order.flt\n"},
        // Samples no ground on Earth has: the layer or tile is refused by name, whatever the
        // point it would serve.
        {"layer cell of 3e38", 'C',
         damagedLayer("high",
                      [](const fs::path& stem) {
                          writeGridFloat(stem, GridFloatSpec{}, [](int c, int r) {
                              return c == 2 && r == 1 ? 3e38f : 1.0f;
                          });
                      }),
         kGridFloat,
         " GridFloat Terrain File not Opened: high.flt: Its cell in row 2 from the north, column 3 "
         "from the west holds 3e+38 m: no ground on Earth lies below -1500 ft or above 30000 ft. "
         "\n Check file: @high.flt\n"},
        {"layer cell size given twice", 'C',
         damagedLayer("twice",
                      [](const fs::path& stem) {
                          replaceHeaderLine(stem, "cellsize", "cellsize 0.25\ncellsize 0.3");
                      }),
         kGridFloat,
         " GridFloat Terrain File not Opened: twice.hdr: It gives its key 'cellsize' twice. \n "
         "Check file: @twice.flt\n"},
        {"tile with a block of 32767", 'Y',
         [](const fs::path& t) {
             write3cd(t / "N38W077.3CD", [](int c, int r) {
                 return int16_t(c >= 900 && c < 910 && r >= 20 && r < 30 ? 32767 : 100);
             });
         },
         kTileUnreadable,
         " 3cd terrain file not used: N38W077.3CD: Its sample 21 from the south of profile 901 "
         "from the west holds 32767 m: no ground on Earth lies below -1500 ft or above 30000 "
         "ft. \n"},
        {"no-data value not a number", 'C',
         damagedLayer(
             "nodata",
             [](const fs::path& stem) { replaceHeaderLine(stem, "NODATA", "NODATA_value inf"); }),
         kGridFloat,
         " GridFloat Terrain File not Opened: nodata.hdr: Its NODATA_value 'inf' is not a "
         "number. \n Check file: @nodata.flt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TerrainStudy study;
        c.prepare(study.terrain);
        EXPECT_EQ(study.run(terrainCase(c.letter, study.terrain, 38.5, -76.5,
                                        {standardGrid("G", 0, 0, 1000, 2, 2)})),
                  c.status);
        std::string errors = c.errors;
        if (const auto at = errors.find('@'); at != std::string::npos)
            errors.replace(at, 1, study.terrain.string() + "/");
        EXPECT_EQ(study.errors(), errors);
        EXPECT_FALSE(fs::exists(study.dir / "grid_std.dbf"));
        EXPECT_FALSE(fs::exists(study.dir / "update_status.txt"));
    }
}

// Missing data (-32767) in a tile is no elevation: the nearest sample holding one stands in,
// so a tile missing the ground around the airport gives the levels of the whole tile.
TEST(TerrainRun, MissingTileSamplesTakeTheNearestElevation) {
    std::map<bool, std::vector<Row>> tables;
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "with missing samples" : "whole");
        const TerrainStudy study;
        // 100 m everywhere; the airport lies at column 600, row 600, and the receivers within
        // 1000 ft (4 samples) of it.
        write3cd(study.terrain / "N38W077.3CD", [&](int c, int r) {
            const bool hole = c >= 590 && c <= 610 && r >= 590 && r <= 610;
            return missing && hole ? apx::terrain::kMissingSample : int16_t{100};
        });
        const auto rows =
            completedGridRows(study, terrainCase('Y', study.terrain, 38.5, -76.5,
                                                 {standardGrid("G", -1000, -1000, 2000, 2, 2)}));
        ASSERT_EQ(rows.size(), 4u);
        for (const Row& row : rows) {
            EXPECT_EQ(number(row, kElevationField), 328);  // 100 m cut to whole feet
            EXPECT_GT(number(row, kDnlField), 0);
        }
        EXPECT_EQ(study.errors(), "");
        tables[missing] = rows;
    }
    EXPECT_EQ(tables[true], tables[false]);
}

// GDAL comes with the GIS library of the program folder: without it a run on GridFloat
// terrain ends as for a layer that cannot be opened, and every other run is as before.
TEST(TerrainRun, WithoutTheGisLibraryOnlyLayerRunsFail) {
    const TerrainStudy study;
    GridFloatSpec spec;
    writeGridFloat(study.terrain / "a", spec, [](int, int) { return 10.0f; });
    writeFile(study.terrain / "terrainfiles.txt", "a.flt\n");
    const fs::path program = programWith(study.dir / "program", {});
    fs::remove(program / "libapxgis.so");
    const std::vector<PthGrid> grids = {standardGrid("G", 0, 0, 1000, 2, 2)};

    const fs::path layerCase =
        writeCase(terrainCase('C', study.terrain, 38.5, -76.5, grids), study.dir);
    EXPECT_EQ(runCompute(layerCase, program), kGridFloat);
    const std::string errors = study.errors();
    EXPECT_EQ(errors.rfind(" Cannot load terrain support: ", 0), 0u) << errors;
    EXPECT_NE(errors.find("libapxgis.so"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(study.dir / "grid_std.dbf"));

    // The same case without terrain, with and without the library: the same table.
    const pthtest::PthFile plain = terrainCase('N', study.terrain, 38.5, -76.5, grids);
    const fs::path with = study.dir / "with", without = study.dir / "without";
    fs::create_directories(with);
    fs::create_directories(without);
    ASSERT_EQ(runCompute(writeCase(plain, with)), kCompleted);
    ASSERT_EQ(runCompute(writeCase(plain, without), program), kCompleted);
    EXPECT_EQ(readFile(without / "grid_std.dbf"), readFile(with / "grid_std.dbf"));
}
