// 3CD tiles: splitting coordinates, tile names and their order, sample layout, bilinear
// elevation with its edges, and tiles that are missing or short.
#include "engines/common/terrain/tile_3cd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/testing/temp_dir.h"
#include "terrain_fixtures.h"

namespace fs = std::filesystem;
using namespace apx::terrain;
using apx::terrain::testing::write3cd;

namespace {

fs::path freshFolder() { return apx::testing::freshTestDir("terrain", ""); }

TilePosition at(double latitudeDeg, double longitudeDeg) {
    TilePosition p;
    p.set(latitudeDeg * 3600.0, longitudeDeg * 3600.0);
    return p;
}

// Metres: 5 per column plus 1 per row, all of them elevations some ground has.
int16_t ramp(int c, int r) { return static_cast<int16_t>(5 * c + r); }
double rampFeet(int c, int r) { return static_cast<int>(ramp(c, r) * 3.28084); }

// Loads the tile at the position, which must come from the named file (told by its first
// sample).
void expectLoadedFrom(Tile3cd& tile, const fs::path& dir, const TilePosition& p, int sample,
                      const std::string& name) {
    ASSERT_EQ(tile.load(dir, p), TileStatus::Loaded);
    EXPECT_EQ(tile.sample(0, 0), sample);
    EXPECT_EQ(tile.fileName(), name);
}

}  // namespace

TEST(DegMinSec, SplitsIntoPartsAndHemispheres) {
    DegMinSec lat;
    lat.set(-(38 * 3600.0 + 30 * 60.0 + 15.5), 0);
    EXPECT_EQ(lat.degrees, 38);
    EXPECT_EQ(lat.minutes, 30);
    EXPECT_NEAR(lat.seconds, 15.5, 1e-6);
    EXPECT_EQ(lat.hemisphere, kSouth);
    EXPECT_NEAR(lat.total, 38 * 3600.0 + 30 * 60.0 + 15.5, 1e-6);

    DegMinSec lon;
    lon.set(0.0, 1);
    EXPECT_EQ(lon.hemisphere, kEast);  // zero counts as east
    lon.set(-1.0, 1);
    EXPECT_EQ(lon.hemisphere, kWest);
}

TEST(TilePosition, NamesAndNumbersByQuadrant) {
    struct Case {
        double lat, lon;
        std::vector<std::string> names;
        int tileNumber;
    };
    const Case cases[] = {
        {38.5, -76.5, {"38076.3cd", "N38W077.3CD"}, 38076},
        {-38.5, 76.5, {"S39E076.3CD"}, 39077},
        {38.5, 76.5, {"N38E076.3CD"}, 38077},
        {-38.5, -76.5, {"S39W077.3CD"}, 39076},
        {5.25, -0.5, {"5000.3cd", "N05W001.3CD"}, 5000},
        {38.5, -122.5, {"38122.3cd", "N38W123.3CD"}, 38122},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.back());
        const TilePosition p = at(c.lat, c.lon);
        EXPECT_EQ(p.fileNames(), c.names);
        EXPECT_EQ(p.tileNumber, c.tileNumber);
    }
    const TilePosition sw = at(-38.5, 76.5);
    EXPECT_DOUBLE_EQ(sw.southEdge(), -39 * 3600.0);
    EXPECT_DOUBLE_EQ(sw.westEdge(), 76 * 3600.0);
}

TEST(Tile3cd, NumberedNameIsTriedBeforeLetteredName) {
    const fs::path dir = freshFolder();
    write3cd(dir / "N38W077.3CD", [](int, int) { return int16_t{100}; });
    Tile3cd tile;
    expectLoadedFrom(tile, dir, at(38.5, -76.5), 100, "N38W077.3CD");

    write3cd(dir / "38076.3cd", [](int, int) { return int16_t{200}; });
    expectLoadedFrom(tile, dir, at(38.5, -76.5), 200, "38076.3cd");
}

// After its own names, any file the terrain check reads as the same cell, first by name.
TEST(Tile3cd, AFileTheTerrainCheckListsForTheCellIsFoundAfterItsOwnNames) {
    const fs::path dir = freshFolder();
    write3cd(dir / "N39W98X.3CD", [](int, int) { return int16_t{400}; });
    write3cd(dir / "N39W98.3CD", [](int, int) { return int16_t{300}; });
    write3cd(dir / "N39W97.3CD", [](int, int) { return int16_t{200}; });  // the cell east of it
    Tile3cd tile;
    expectLoadedFrom(tile, dir, at(39.5, -97.5), 300, "N39W98.3CD");
    write3cd(dir / "N39W098.3CD", [](int, int) { return int16_t{100}; });
    expectLoadedFrom(tile, dir, at(39.5, -97.5), 100, "N39W098.3CD");
}

TEST(Tile3cd, NamesMatchIgnoringCaseAndMissingOrShortTilesAreReported) {
    const fs::path dir = freshFolder();
    Tile3cd tile;
    EXPECT_EQ(tile.load(dir, at(-38.5, 76.5)), TileStatus::Missing);

    write3cd(dir / "s39e076.3cd", ramp);
    EXPECT_EQ(tile.load(dir, at(-38.5, 76.5)), TileStatus::Loaded);

    // A tile cut short would give made-up elevations.
    fs::resize_file(dir / "s39e076.3cd", kTileDataBytes - 2);
    EXPECT_EQ(tile.load(dir, at(-38.5, 76.5)), TileStatus::Unreadable);
    std::ofstream(dir / "s39e076.3cd", std::ios::trunc);
    EXPECT_EQ(tile.load(dir, at(-38.5, 76.5)), TileStatus::Unreadable);
}

TEST(Tile3cd, SamplesRunColumnByColumnFromTheSouthWest) {
    const fs::path dir = freshFolder();
    write3cd(dir / "N38W077.3CD", ramp);
    Tile3cd tile;
    ASSERT_EQ(tile.load(dir, at(38.5, -76.5)), TileStatus::Loaded);
    EXPECT_EQ(tile.sample(0, 0), 0);
    EXPECT_EQ(tile.sample(0, 1200), 1200);
    EXPECT_EQ(tile.sample(1200, 0), 6000);
    EXPECT_EQ(tile.sample(3, 7), 22);
}

TEST(Tile3cd, BilinearElevationInWholeFeetPerSample) {
    const fs::path dir = freshFolder();
    write3cd(dir / "N38W077.3CD", ramp);
    Tile3cd tile;
    ASSERT_EQ(tile.load(dir, at(38.5, -76.5)), TileStatus::Loaded);
    struct Case {
        double east, north, feet;
    };
    const Case cases[] = {
        // On a sample: that sample alone.
        {0, 0, rampFeet(0, 0)},
        {6, 9, rampFeet(2, 3)},
        // Cell centre: 7, 8, 12 and 13 m, cut to 22, 26, 39 and 42 ft, averaged.
        {4.5, 7.5, 32.25},
        // A quarter east and three quarters north in the cell of columns 1-2, rows 2-3.
        {3.75, 8.25,
         0.75 * (0.25 * rampFeet(1, 2) + 0.75 * rampFeet(1, 3)) +
             0.25 * (0.25 * rampFeet(2, 2) + 0.75 * rampFeet(2, 3))},
        // North edge: one sample of the last row.
        {4.5, 3600, rampFeet(2, 1200)},
        // East edge: the last column itself.
        {3600, 7.5, 0.5 * rampFeet(1200, 2) + 0.5 * rampFeet(1200, 3)},
        // West of the edge (c <= 0): one sample of column 0.
        {-3.5, 7.5, rampFeet(0, 2)},
        // South of the edge: one sample of row 0.
        {4.5, -3.5, rampFeet(2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.east << ", " << c.north);
        EXPECT_NEAR(tile.elevationFeet(c.east, c.north), c.feet, 1e-9);
    }
}

// A sample no ground has makes the tile unusable, named by its place; the missing-data value
// -32767 is no such sample, but a tile of nothing else holds no elevation to read.
TEST(Tile3cd, SamplesNoGroundHasMakeTheTileDamaged) {
    const struct {
        const char* name;
        int16_t value;       // at profile 4, sample 7 (from 1); 100 m elsewhere
        const char* reason;  // empty: the tile is loaded
    } cases[] = {
        {"32767", 32767, "Its sample 7 from the south of profile 4 from the west holds 32767 m"},
        {"-32768", -32768, "Its sample 7 from the south of profile 4 from the west holds -32768 m"},
        {"just above 30000 ft", 9145,
         "Its sample 7 from the south of profile 4 from the west holds 9145 m"},
        {"just below -1500 ft", -458,
         "Its sample 7 from the south of profile 4 from the west holds -458 m"},
        {"30000 ft", 9144, ""},
        {"-1499.3 ft", -457, ""},
        {"missing data", kMissingSample, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = freshFolder();
        write3cd(dir / "N38W077.3CD",
                 [&](int col, int row) { return col == 3 && row == 6 ? c.value : int16_t{100}; });
        Tile3cd tile;
        const std::string reason =
            *c.reason == '\0' ? ""
                              : std::string(c.reason) +
                                    ": no ground on Earth lies below -1500 ft or above 30000 ft.";
        EXPECT_EQ(tile.load(dir, at(38.5, -76.5)),
                  reason.empty() ? TileStatus::Loaded : TileStatus::Damaged);
        EXPECT_EQ(tile.damage(), reason);
        EXPECT_EQ(tileFileDamage(dir / "N38W077.3CD").value_or(""), reason);
    }
    const fs::path dir = freshFolder();
    write3cd(dir / "N38W077.3CD", [](int, int) { return kMissingSample; });
    Tile3cd tile;
    EXPECT_EQ(tile.load(dir, at(38.5, -76.5)), TileStatus::Damaged);
    EXPECT_EQ(tile.damage(), "Every one of its samples is the missing-data value -32767.");
    EXPECT_EQ(tile.fileName(), "N38W077.3CD");
    EXPECT_EQ(tileFileDamage(dir / "N38W077.3CD"),
              "Every one of its samples is the missing-data value -32767.")
        << "the terrain check refuses it as the noise engine does";
    // A file too short to judge is left to its readers, which find it unreadable.
    fs::resize_file(dir / "N38W077.3CD", 100);
    EXPECT_EQ(tileFileDamage(dir / "N38W077.3CD"), std::nullopt);
}

// Where the tile has no elevation, the nearest sample holding one stands in, counted in
// steps between samples with a diagonal step counting one.
TEST(Tile3cd, AMissingSampleTakesTheNearestElevation) {
    const fs::path dir = freshFolder();
    // Missing data everywhere but at A (column 100, row 100: 10 m) and B (111, 105: 20 m).
    write3cd(dir / "N38W077.3CD", [](int c, int r) {
        if (c == 100 && r == 100) return int16_t{10};
        if (c == 111 && r == 105) return int16_t{20};
        return kMissingSample;
    });
    Tile3cd tile;
    ASSERT_EQ(tile.load(dir, at(38.5, -76.5)), TileStatus::Loaded);
    const struct {
        int c, r;
        int16_t metres;
    } cases[] = {
        {100, 100, 10},    // A itself
        {103, 100, 10},    // 3 steps from A, 8 from B
        {110, 105, 20},    // 1 step from B, 10 from A
        {105, 105, 10},    // 5 diagonal steps from A, 6 straight ones from B
        {0, 0, 10},        // 100 steps from A, 111 from B
        {1200, 1200, 20},  // 1100 steps from A, 1095 from B
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.c << ", " << c.r);
        EXPECT_EQ(tile.sample(c.c, c.r), c.metres);
    }
}
