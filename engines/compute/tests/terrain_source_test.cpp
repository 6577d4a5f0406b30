// The terrain object: its folder and error file, 3CD tiles found as the run needs them,
// GridFloat layers in list order, the no-terrain answers and the exits of a failed set-up.
#include "engines/compute/terrain_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engines/common/terrain/tests/terrain_fixtures.h"
#include "engines/compute/constants.h"
#include "test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute;
using namespace apx::terrain::testing;
using apx::compute::testing::freshFolder;
using apx::compute::testing::readFile;
using apx::compute::testing::writeFile;

namespace {

// The airport lies halfway across the one-degree tile N38W077 in both directions, so every
// neighbouring tile is half a degree away.
constexpr double kAirportLat = 38.5;
constexpr double kAirportLon = -76.5;

// Feet east and north of the airport for a latitude and longitude in degrees.
std::pair<double, double> feetAt(const TerrainSource& t, double lat, double lon) {
    // Zeroed first, so a failed projection is recorded by the expectation and yields the airport
    // itself, the origin, rather than garbage.
    double x = 0, y = 0;
    // The projection takes radians and gives nautical miles, which are turned into feet here.
    EXPECT_TRUE(t.projection().toXY(lat / kDegreesPerRadian, lon / kDegreesPerRadian, x, y));
    return {x * kFeetPerNmi, y * kFeetPerNmi};
}

// Metres rising 1 per column east and 2 per row north.
int16_t slope(int c, int r) { return static_cast<int16_t>(c + 2 * r); }
// The cast truncates to whole feet, which is how the 3CD readings compare. For example, slope(600,
// 600) is 1800 m, or 5905.5 ft, giving 5905.
double slopeFeet(int c, int r) { return static_cast<int>(slope(c, r) * 3.28084); }

// The closing separator is added here; another test passes a folder text without one.
std::string folderText(const fs::path& dir) { return dir.string() + "/"; }

class TilesTest : public ::testing::Test {
protected:
    // Each test gets its own empty folder, so tiles and error files never carry over between
    // tests.
    void SetUp() override { dir = freshFolder(); }
    // Gives open's status unchanged: 0 when the airport's tile was read, and 18 when it is
    // missing.
    int openTiles() {
        return terrain.open(folderText(dir), kAirportLat, kAirportLon, TerrainKind::Tiles3cd);
    }
    fs::path dir;
    TerrainSource terrain;
};

class LayersTest : public ::testing::Test {
public:
    void SetUp() override { dir = freshFolder(); }
    // A layer of 4 x 4 cells of 0.25 degrees from (west, south), every cell `metres`.
    void layer(const std::string& name, double west, double south, float metres,
               const std::string& prj = kGeographicPrj) {
        // Four cells of 0.25 degrees span one degree, so a layer covers west to west + 1 and south
        // to south + 1.
        GridFloatSpec spec;
        spec.columns = spec.rows = 4;
        spec.west = west;
        spec.south = south;
        spec.prj = prj;
        writeGridFloat(dir / name, spec, [metres](int, int) { return metres; });
    }
    // The list is read one name per line, and the layers are asked in this order.
    void list(const std::string& text) { writeFile(dir / "terrainfiles.txt", text); }
    int openLayers() {
        return terrain.open(folderText(dir), kAirportLat, kAirportLon, TerrainKind::GridFloat);
    }
    std::string errors() const { return readFile(dir / "terrain_err.txt"); }
    fs::path dir;
    TerrainSource terrain;
};

}  // namespace

// The three strings line up by index. T means 3CD tiles, G means GridFloat, and - means no terrain
// (an empty kind). Y marks line of sight on. The last letter is a space.
TEST(TerrainChoice, LettersChooseSourceAndLineOfSight) {
    const std::string letters = "ABYCFDEGHIJNX ";
    const char* kinds = "TTTGGGGGGGG---";
    const char* sight = "YYNNNYYYYNNNNN";
    for (std::size_t i = 0; i < letters.size(); ++i) {
        SCOPED_TRACE(letters[i]);
        const TerrainChoice c = terrainChoice(letters[i]);
        if (kinds[i] == '-')
            EXPECT_FALSE(c.kind);
        else
            EXPECT_EQ(c.kind, kinds[i] == 'T' ? TerrainKind::Tiles3cd : TerrainKind::GridFloat);
        EXPECT_EQ(c.lineOfSight, sight[i] == 'Y');
    }
}

TEST_F(TilesTest, ElevationsAreBilinearFeetAndTheAirportGivesTheHeightOffset) {
    write3cd(dir / "N38W077.3CD", slope);
    ASSERT_EQ(openTiles(), 0);
    // The airport lies on sample (600, 600) of the tile.
    EXPECT_NEAR(terrain.airportElevation(), slopeFeet(600, 600), 0.05);
    // A cell centre 4.5 arc-seconds north-east of the airport.
    const auto [x, y] = feetAt(terrain, kAirportLat + 4.5 / 3600, kAirportLon + 4.5 / 3600);
    // 4.5 arc-seconds is 1.5 samples of 3 arc-seconds, so the point sits at sample 601.5 each way.
    // Bilinear weights are then a quarter on each of the four corners 601 and 602.
    const double expected =
        (slopeFeet(601, 601) + slopeFeet(601, 602) + slopeFeet(602, 601) + slopeFeet(602, 602)) / 4;
    EXPECT_NEAR(terrain.elevationAt(x, y), expected, 0.05);
    EXPECT_NEAR(terrain.lastElevation(), expected, 0.05);
    // South and west of the airport the ground is lower.
    const auto [xs, ys] = feetAt(terrain, kAirportLat - 0.1, kAirportLon - 0.1);
    // 0.1 degree is 120 samples, so the slope falls by 120 + 2 x 120 = 360 m, about 1181 ft, more
    // than the 1000 ft margin.
    EXPECT_LT(terrain.elevationAt(xs, ys), terrain.airportElevation() - 1000);
}

TEST_F(TilesTest, TilesBeyondTheListAreLoadedAsNeeded) {
    // No list: room for one tile, but the run goes on into the neighbours.
    write3cd(dir / "N38W077.3CD", [](int, int) { return int16_t{100}; });
    // The eastern neighbour is written under a second, lower-case name form, which must still be
    // found.
    write3cd(dir / "38075.3cd", [](int, int) { return int16_t{200}; });  // N38W076
    write3cd(dir / "N39W077.3CD", [](int, int) { return int16_t{300}; });
    ASSERT_EQ(openTiles(), 0);
    const auto east = feetAt(terrain, 38.5, -75.5);
    const auto north = feetAt(terrain, 39.5, -76.5);
    // 200 m is 656.17 ft, truncated to 656. Likewise 300 m gives 984 and 100 m gives 328.
    EXPECT_DOUBLE_EQ(terrain.elevationAt(east.first, east.second), 656);    // 200 m
    EXPECT_DOUBLE_EQ(terrain.elevationAt(north.first, north.second), 984);  // 300 m
    // The airport's own tile is read last, after both neighbours have been loaded, so it must be
    // found again.
    EXPECT_DOUBLE_EQ(terrain.elevationAt(0, 0), 328);                       // 100 m
}

TEST_F(TilesTest, TilesOnEitherSideOfTheMeridianAreKeptApart) {
    // N05W002 and N05E000 share the tile number 5001: each point must still read its own
    // tile, whichever was loaded first.
    write3cd(dir / "N05W001.3CD", [](int, int) { return int16_t{100}; });
    write3cd(dir / "N05W002.3CD", [](int, int) { return int16_t{200}; });
    write3cd(dir / "N05E000.3CD", [](int, int) { return int16_t{300}; });
    // The airport is in N05W001, between the two tiles that share a number.
    ASSERT_EQ(terrain.open(folderText(dir), 5.5, -0.5, TerrainKind::Tiles3cd), 0);
    const auto west = feetAt(terrain, 5.5, -1.5);
    const auto east = feetAt(terrain, 5.5, 0.5);
    EXPECT_DOUBLE_EQ(terrain.elevationAt(west.first, west.second), 656);  // 200 m
    EXPECT_DOUBLE_EQ(terrain.elevationAt(east.first, east.second), 984);  // 300 m
    // Reading west again after east shows that loading east did not take west's place.
    EXPECT_DOUBLE_EQ(terrain.elevationAt(west.first, west.second), 656);
}

TEST_F(TilesTest, AMissingTileIsNoTerrainWithTheTileNamed) {
    write3cd(dir / "N38W077.3CD", [](int, int) { return int16_t{100}; });
    ASSERT_EQ(openTiles(), 0);
    // This point falls in N38W075, which was never written.
    const auto [x, y] = feetAt(terrain, 38.5, -74.5);
    EXPECT_EQ(terrain.elevationAt(x, y), kNoTerrain);
    EXPECT_EQ(terrain.receiverElevation(x, y), std::nullopt);
    // Two missed lookups leave one entry, naming the tile.
    EXPECT_EQ(readFile(dir / "terrain_err.txt"), " Cannot find 3cd terrain file: \nN38W075.3CD\n");
    // EXPECT_EXIT runs the call in a child process, so its exit does not end this test.
    EXPECT_EXIT(terrain.contourReceiverElevation(x, y), ::testing::ExitedWithCode(18), "");
}

TEST_F(TilesTest, AnAirportWithoutItsTileEndsTheSetUp) {
    // A missing airport tile is returned as 18 by open, rather than ending the process.
    EXPECT_EQ(openTiles(), 18);
    EXPECT_EQ(readFile(dir / "terrain_err.txt"), " Cannot find 3cd terrain file: \nN38W077.3CD\n");
}

// A folder text without its closing separator names the folder, never the one above it: the
// tile is read there and the error file written there.
TEST_F(TilesTest, AFolderTextWithoutItsSeparatorIsTheFolder) {
    fs::create_directories(dir / "terrain");
    write3cd(dir / "terrain" / "N38W077.3CD", [](int, int) { return int16_t{100}; });
    ASSERT_EQ(
        terrain.open((dir / "terrain").string(), kAirportLat, kAirportLon, TerrainKind::Tiles3cd),
        0);
    EXPECT_DOUBLE_EQ(terrain.airportElevation(), 328);  // 100 m
    const auto [x, y] = feetAt(terrain, 38.5, -74.5);
    EXPECT_EQ(terrain.receiverElevation(x, y), std::nullopt);
    EXPECT_EQ(readFile(dir / "terrain" / "terrain_err.txt"),
              " Cannot find 3cd terrain file: \nN38W075.3CD\n");
    // Nothing is written to the parent folder.
    EXPECT_FALSE(fs::exists(dir / "terrain_err.txt"));
}

TEST_F(TilesTest, AnUnreadableTileEndsTheRunWith22) {
    // An empty tile is unreadable. Unlike open, create ends the process, here with 22.
    writeFile(dir / "N38W077.3CD", "");
    EXPECT_EXIT(
        TerrainSource::create(folderText(dir), kAirportLat, kAirportLon, TerrainKind::Tiles3cd),
        ::testing::ExitedWithCode(22), "");
}

TEST_F(LayersTest, ElevationsComeFromTheLayersInFeet) {
    // 30.48 m is exactly 100 ft. GridFloat elevations are not truncated to whole feet, unlike the
    // 3CD readings.
    layer("a", -77.0, 38.0, 30.48f);
    list("a.flt\n");
    ASSERT_EQ(openLayers(), 0);
    EXPECT_NEAR(terrain.airportElevation(), 100.0, 1e-4);
    const auto [x, y] = feetAt(terrain, 38.9, -76.1);
    EXPECT_NEAR(terrain.elevationAt(x, y), 100.0, 1e-4);
    EXPECT_EQ(terrain.firstLayerCellSize(), (std::pair{0.25, 0.25}));
    // A clean open still leaves an error file, empty.
    EXPECT_EQ(errors(), "");
}

TEST_F(LayersTest, TheLayerThatAnsweredLastIsAskedFirst) {
    // a and b both cover 76.5 to 76 W, so the overlap shows which layer is asked first.
    layer("a", -77.0, 38.0, 10.0f);                      // 77-76 W, 38-39 N
    layer("b", -76.5, 38.0, 20.0f);                      // 76.5-75.5 W: overlaps a
    // The second word on the line is kept in the list text as the terrain checks write it.
    list("a.flt\nGF_00000000.FLT FilledInFile\n");       // fill-in tile as named by
    fs::rename(dir / "b.flt", dir / "GF_00000000.FLT");  // the terrain checks
    fs::rename(dir / "b.hdr", dir / "GF_00000000.HDR");
    fs::rename(dir / "b.prj", dir / "GF_00000000.PRJ");
    ASSERT_EQ(openLayers(), 0);
    const auto overlap = feetAt(terrain, 38.5, -76.25);
    const auto onlyB = feetAt(terrain, 38.5, -75.75);
    const auto neither = feetAt(terrain, 38.5, -74.0);
    const double a = 10.0f / 0.3048, b = 20.0f / 0.3048;
    // At first, list order puts a first, and the overlap reads a's 10 m.
    EXPECT_DOUBLE_EQ(terrain.elevationAt(overlap.first, overlap.second), a);
    EXPECT_DOUBLE_EQ(terrain.elevationAt(onlyB.first, onlyB.second), b);
    // b has just answered the east-only point, so it is now asked first and the overlap reads b's
    // 20 m.
    EXPECT_DOUBLE_EQ(terrain.elevationAt(overlap.first, overlap.second), b);
    EXPECT_EQ(terrain.elevationAt(neither.first, neither.second), kNoTerrain);
    // A lookup that no layer answers does not change the order, so b stays first.
    EXPECT_DOUBLE_EQ(terrain.elevationAt(overlap.first, overlap.second), b);
}

TEST_F(LayersTest, AReceiverOutsideEveryLayerHasNoTerrain) {
    layer("a", -77.0, 38.0, 10.0f);
    list("a.flt\n");
    ASSERT_EQ(openLayers(), 0);
    const auto [x, y] = feetAt(terrain, 38.5, -74.0);
    EXPECT_EQ(terrain.receiverElevation(x, y), std::nullopt);
    // The plain lookup records one line and returns no value.
    EXPECT_EQ(errors(), "  Terrain Error - No Terrain for This Point \n");
    EXPECT_EXIT(terrain.contourReceiverElevation(x, y), ::testing::ExitedWithCode(29), "");
    // The child's exit with 29 appends the second line before ending, so this process reads both
    // lines from disk.
    EXPECT_EQ(errors(),
              "  Terrain Error - No Terrain for This Point \n"
              "  GridFloat Terrain File Error - Grid Point not found in Terrain Data. \n");
}

TEST_F(LayersTest, UnusableLayersAndListsEndTheSetUpWith29) {
    struct Case {
        const char* name;
        std::function<void(LayersTest&)> prepare;
        std::string errors;
    };
    // Taken before the loop: dir itself does not change as each case rebuilds its contents.
    const std::string folder = folderText(dir);
    const Case cases[] = {
        {"projected layer",
         [](LayersTest& t) {
             t.layer("utm", -77.0, 38.0, 1.0f, kProjectedPrj);
             t.list("utm.flt\n");
         },
         " GridFloat Terrain File Error - Geographic Units not in Latitude-Longitude. \n"
         " Check file: " +
             folder + "utm.flt\n"},
        {"missing layer", [](LayersTest& t) { t.list("gone.flt\n"); },
         " GridFloat Terrain File not Opened: \n Check file: " + folder + "gone.flt\n"},
        {"empty list", [](LayersTest& t) { t.list(""); },
         "  GridFloat Terrain File Error - Grid Point not found in Terrain Data. \n"},
        {"no list", [](LayersTest&) {},
         "  GridFloat Terrain File Error - Grid Point not found in Terrain Data. \n"},
        {"airport outside the layers",
         [](LayersTest& t) {
             t.layer("far", -70.0, 38.0, 1.0f);
             t.list("far.flt\n");
         },
         "  GridFloat Terrain File Error - Grid Point not found in Terrain Data. \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder holding only a stale error file. The expected text
        // shows open replaces that file rather than adding to it.
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeFile(dir / "terrain_err.txt", "left from an earlier run\n");
        c.prepare(*this);
        EXPECT_EQ(openLayers(), 29);
        EXPECT_EQ(errors(), c.errors);
    }
    // This uses the folder left by the last case, whose layer misses the airport. create ends the
    // process with the same 29 that open returns.
    EXPECT_EXIT(TerrainSource::create(folder, kAirportLat, kAirportLon, TerrainKind::GridFloat),
                ::testing::ExitedWithCode(29), "");
}

TEST_F(LayersTest, TheFolderTextIsReadWithEitherSeparator) {
    fs::create_directories(dir / "terrain");
    GridFloatSpec spec;
    writeGridFloat(dir / "terrain" / "a", spec, [](int, int) { return 3.048f; });
    // The list line ends in a carriage return and line feed, which must not become part of the
    // name.
    writeFile(dir / "terrain" / "terrainfiles.txt", "a.flt\r\n");
    std::string text = dir.string() + "\\terrain\\";
    ASSERT_EQ(terrain.open(text, kAirportLat, kAirportLon, TerrainKind::GridFloat), 0);
    // 3.048 m is 10 ft.
    EXPECT_NEAR(terrain.airportElevation(), 10.0, 1e-4);
    // The error file lands in the folder named with backslashes, showing the text was read as that
    // folder.
    EXPECT_TRUE(fs::exists(dir / "terrain" / "terrain_err.txt"));
}

TEST_F(LayersTest, TheErrorFileIsWrittenOnlyInsideAnExistingFolder) {
    // A folder that does not exist: nothing is created, neither it nor its parent's file.
    EXPECT_EQ(
        terrain.open(folderText(dir / "absent"), kAirportLat, kAirportLon, TerrainKind::GridFloat),
        29);
    // A missing folder gives 29 with nothing created, not even an error file in dir.
    EXPECT_FALSE(fs::exists(dir / "absent"));
    EXPECT_TRUE(fs::is_empty(dir));

    // A link in place of the error file is not followed.
    const fs::path outside = dir / "outside.txt";
    writeFile(outside, "keep");
    fs::create_directories(dir / "t");
    // The error file's place holds a link to a file outside the terrain folder.
    fs::create_symlink(outside, dir / "t" / "terrain_err.txt");
    EXPECT_EQ(terrain.open(folderText(dir / "t"), kAirportLat, kAirportLon, TerrainKind::GridFloat),
              29);
    // The linked file keeps its text, so open wrote nothing through the link.
    EXPECT_EQ(readFile(outside), "keep");
}
