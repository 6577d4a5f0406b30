// Fill-in of missing terrain: planning on one-degree cells and on the cut grid, merging of
// missing cells, the point-in-outline test, and the 3CD and GridFloat tiles written.
#include "elevscan/fill_in_tiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "elevscan_fixtures.h"
#include "engines/common/terrain/grid_float_layer.h"
#include "engines/common/terrain/tile_3cd.h"

using namespace apx::elevscan;
using apx::core::ApxMap;
using apx::core::SortedKeyArray;
using namespace apx::elevscan::testing;

namespace {

// Fill-in plans are laid out on this map. The default origin at 40, -75 sits on the south-west
// corner of cell N40W075, which the one-degree cases use.
ApxMap fillInMap(double lat = 40.0, double lon = -75.0) {
    ApxMap map;
    map.SetOrigin(lat, lon, false);
    return map;
}

// Looks a tile up by name. A missing name fails the expectation and returns a shared empty record,
// so the caller can still read its fields without a null check.
const TerrainFileRecord& tileNamed(const SortedKeyArray& list, const char* name) {
    const auto* record = static_cast<const TerrainFileRecord*>(list.FindText(name));
    EXPECT_NE(record, nullptr) << name;
    static const TerrainFileRecord none;
    return record ? *record : none;
}

// The cell of a tile as its inner rectangle: west, south, east, north.
void expectCell(const TerrainFileRecord& tile, double west, double south, double east,
                double north) {
    // Compares all five points of the closed inner rectangle, checking the fifth against corner 0
    // through i % 4.
    const Corners c = rectangle(west, south, east, north);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(tile.innerRectangle[i].x, c[i % 4].x, 1e-9) << tile.fileName << " corner " << i;
        EXPECT_NEAR(tile.innerRectangle[i].y, c[i % 4].y, 1e-9) << tile.fileName << " corner " << i;
    }
}

// A zero-size rectangle for the unused area. In these tests the GF and dm plans get it as the
// geographic area, while the cd and CD plans get rectangle(0, 0, 0, 0) as the planar one.
Corners noGeographicArea() { return rectangle(0, 0, 0, 0); }

const TerrainStudyHeader& englishStudy() {
    static const TerrainStudyHeader study;
    return study;
}
// Setting units = 1 marks a metric study. The default-built header is the English one, whose
// fill-in height of 100 comes out as 30 m, so it is read as feet.
const TerrainStudyHeader& metricStudy() {
    static TerrainStudyHeader study;
    study.units = 1;
    return study;
}

// Copies four bytes at the offset into a float in host byte order. The offset must leave four
// bytes in the string.
float floatAt(const std::string& bytes, std::size_t offset) {
    float v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// The float at a byte offset of a file, read without taking the whole file.
float floatInFile(const std::filesystem::path& path, std::uintmax_t offset) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    float v = 0;
    // If the seek or read fails, v stays 0, and that fails any comparison with a non-zero height.
    in.read(reinterpret_cast<char*>(&v), sizeof v);
    return v;
}

}  // namespace

// Points on the east edge count as inside and points on the west edge as outside. The diamond's
// point (0.8, 0.8) has |x| + |y| = 1.6, so it lies outside.
TEST(InsideOutline, CountsCrossingsToTheEast) {
    const Outline square{{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}};
    EXPECT_TRUE(InsideOutline(square, 1, 1));
    EXPECT_TRUE(InsideOutline(square, 2, 1));   // the east edge is inside
    EXPECT_FALSE(InsideOutline(square, 0, 1));  // the west edge is not
    EXPECT_FALSE(InsideOutline(square, 2.5, 1));
    EXPECT_FALSE(InsideOutline(square, 1, 3));
    const Outline diamond{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    EXPECT_TRUE(InsideOutline(diamond, 0.2, 0.2));
    EXPECT_FALSE(InsideOutline(diamond, 0.8, 0.8));
}

// The 100 by 30 nmi area is cut from its west edge into a 60 nmi tile, from -50 to 10, and the 40
// nmi remainder. Names carry the column in the first four digits and the row in the last four.
// Each tile gets a .HDR name, and nothing is recorded as used.
TEST(CutGridPlan, AnEmptyAreaIsCutIntoSixtyMileTiles) {
    const ApxMap map = fillInMap();
    SortedKeyArray used(10, true, 'S'), fillIn(10, true, 'S');
    BuildFillInTiles(map, {}, noGeographicArea(), rectangle(-50, -15, 50, 15), "GF", used, fillIn);
    EXPECT_EQ(namesIn(fillIn), (std::vector<std::string>{"GF_00000000.FLT", "GF_00010000.FLT"}));
    expectCell(tileNamed(fillIn, "GF_00000000.FLT"), -50, -15, 10, 15);
    expectCell(tileNamed(fillIn, "GF_00010000.FLT"), 10, -15, 50, 15);
    EXPECT_EQ(tileNamed(fillIn, "GF_00010000.FLT").headerFileName, "GF_00010000.HDR");
    EXPECT_EQ(used.GetCount(), 0);

    // The geographic outline is the cell through the map.
    const TerrainFileRecord& first = tileNamed(fillIn, "GF_00000000.FLT");
    double lat = 0, lon = 0;
    ASSERT_TRUE(map.XYToLatLong(10, 15, &lat, &lon, false));
    EXPECT_DOUBLE_EQ(first.geographicOutline[2].x, lon);
    EXPECT_DOUBLE_EQ(first.geographicOutline[2].y, lat);
    // The geographic outline is closed, its last point repeating the first.
    EXPECT_EQ(first.geographicOutline[4], first.geographicOutline[0]);

    // A 50 by 40 nmi area fits in one tile, and the kind dm is planned the same way as GF.
    SortedKeyArray small(10, true, 'S');
    BuildFillInTiles(map, {}, noGeographicArea(), rectangle(-25, -20, 25, 20), "dm", used, small);
    EXPECT_EQ(namesIn(small), std::vector<std::string>{"GF_00000000.FLT"});
    expectCell(tileNamed(small, "GF_00000000.FLT"), -25, -20, 25, 20);
}

// Both files hold the whole area, yet only a.flt, the first in the list, is recorded.
TEST(CutGridPlan, AnAreaInsideOneFileNeedsNoTile) {
    std::vector<TerrainFileRecord> files(2);
    setFileArea(files[0], "a.flt", -30, -30, 30, 30);
    setFileArea(files[1], "b.flt", -40, -40, 40, 40);
    SortedKeyArray used(10, true, 'S'), fillIn(10, true, 'S');
    BuildFillInTiles(fillInMap(), files, noGeographicArea(), rectangle(-10, -10, 10, 10), "GF",
                     used, fillIn);
    EXPECT_EQ(fillIn.GetCount(), 0);
    EXPECT_EQ(namesIn(used), std::vector<std::string>{"a.flt"});

    // Files side by side: the strip between their inner rectangles lies in their outlines.
    std::vector<TerrainFileRecord> sides(2);
    // No single file holds the area here, so both are recorded, listed in name order.
    setFileArea(sides[0], "west.flt", -20, -10, 0, 10);
    setFileArea(sides[1], "east.flt", 0, -10, 20, 10);
    SortedKeyArray used2(10, true, 'S'), fillIn2(10, true, 'S');
    BuildFillInTiles(fillInMap(), sides, noGeographicArea(), rectangle(-10, -5, 10, 5), "GF", used2,
                     fillIn2);
    EXPECT_EQ(fillIn2.GetCount(), 0);
    EXPECT_EQ(namesIn(used2), (std::vector<std::string>{"east.flt", "west.flt"}));
}

// Cut lines fall 0.05 nmi past each file edge, into the file. A's north edge at 5.5 gives 5.45,
// B's west edge at 5.5 gives 5.55, and B's south edge at 9 gives 9.05. That makes columns 0 to
// 5.55 and 5.55 to 10, and rows 0 to 5.45, 5.45 to 9.05 and 9.05 to 30.
TEST(CutGridPlan, MissingCellsMergeInColumnsThenInRows) {
    const ApxMap map = fillInMap();
    // A covers the south; B the north-east. Missing: (0,1), (0,2) and (1,1).
    std::vector<TerrainFileRecord> files(2);
    setFileArea(files[0], "A.FLT", -1, -1, 20, 5.5);
    setFileArea(files[1], "B.FLT", 5.5, 9, 20, 31);
    SortedKeyArray used(10, true, 'S'), fillIn(10, true, 'S');
    BuildFillInTiles(map, files, noGeographicArea(), rectangle(0, 0, 10, 30), "GF", used, fillIn);
    // Column 0's missing rows 1 and 2 merge first into GF_00000001, named by its first cell. Cell
    // (1,1) spans different rows, so it stays alone as GF_00010001.
    EXPECT_EQ(namesIn(fillIn), (std::vector<std::string>{"GF_00000001.FLT", "GF_00010001.FLT"}));
    expectCell(tileNamed(fillIn, "GF_00000001.FLT"), 0, 5.45, 5.55, 30);
    expectCell(tileNamed(fillIn, "GF_00010001.FLT"), 5.55, 5.45, 10, 9.05);
    EXPECT_EQ(namesIn(used), (std::vector<std::string>{"A.FLT", "B.FLT"}));
    double lat = 0, lon = 0;
    ASSERT_TRUE(map.XYToLatLong(5.55, 30, &lat, &lon, false));
    EXPECT_DOUBLE_EQ(tileNamed(fillIn, "GF_00000001.FLT").geographicOutline[2].y, lat);

    // C and D lie outside the area but cut it: two columns of three missing cells each
    // become one tile.
    std::vector<TerrainFileRecord> cut(3);
    // C's west edge adds the 5.55 column line, and D's south and north edges add row lines near 14
    // and 16, so each column has three missing rows. The two column strips then match in extent
    // and merge across into one tile, 0 to 10 by 5.45 to 30. Neither C nor D is recorded.
    setFileArea(cut[0], "A.FLT", -1, -1, 20, 5.5);
    setFileArea(cut[1], "C.FLT", 5.5, 40, 20, 50);
    setFileArea(cut[2], "D.FLT", 40, 14, 50, 16);
    SortedKeyArray used2(10, true, 'S'), fillIn2(10, true, 'S');
    BuildFillInTiles(map, cut, noGeographicArea(), rectangle(0, 0, 10, 30), "GF", used2, fillIn2);
    EXPECT_EQ(namesIn(fillIn2), std::vector<std::string>{"GF_00000001.FLT"});
    expectCell(tileNamed(fillIn2, "GF_00000001.FLT"), 0, 5.45, 10, 30);
    EXPECT_EQ(namesIn(used2), std::vector<std::string>{"A.FLT"});
}

// The geographic area lies in the cell 40 to 41 N, 75 to 74 W. The file is accepted in new style,
// in lower case, in old style as 40074 and with a two-digit longitude. An empty name, or the cell
// to the north, leaves the cell missing.
TEST(TileCellPlan, CellsOfTheAreaWithoutAFileBecomeTiles) {
    const ApxMap map = fillInMap();
    const Corners area = rectangle(-74.9, 40.2, -74.1, 40.8);  // (longitude, latitude)
    for (const char* present :
         {"", "N40W075.3CD", "n40w075.3cd", "40074.3CD", "N40W75.3CD", "N41W075.3CD"}) {
        SCOPED_TRACE(present);
        std::vector<TerrainFileRecord> files(1);
        files[0].fileName = present;
        SortedKeyArray used(10, true, 'S'), fillIn(10, true, 'S');
        BuildFillInTiles(map, files, area, rectangle(0, 0, 0, 0), "cd", used, fillIn);
        const bool covers = std::string(present) != "" && std::string(present) != "N41W075.3CD";
        if (covers) {
            EXPECT_EQ(fillIn.GetCount(), 0);
            EXPECT_EQ(namesIn(used), std::vector<std::string>{present});
        } else {
            // The missing cell becomes a new-style tile whose geographic outline is the whole
            // degree. Its planar outline is that cell carried through the map.
            EXPECT_EQ(namesIn(fillIn), std::vector<std::string>{"N40W075.3CD"});
            EXPECT_EQ(used.GetCount(), 0);
            const TerrainFileRecord& tile = tileNamed(fillIn, "N40W075.3CD");
            EXPECT_EQ(tile.geographicOutline[0], (OutlinePoint{-75, 40}));
            EXPECT_EQ(tile.geographicOutline[2], (OutlinePoint{-74, 41}));
            double x = 0, y = 0;
            ASSERT_TRUE(map.LatLongToXY(41, -74, &x, &y, false));
            EXPECT_DOUBLE_EQ(tile.planarOutline[2].x, x);
            EXPECT_DOUBLE_EQ(tile.planarOutline[2].y, y);
        }
    }

    // A south edge on a whole negative degree also takes the row beyond it.
    SortedKeyArray used(10, true, 'S'), fillIn(10, true, 'S');
    // Latitudes -34.0 to -33.5 lie in S34, which spans -34 to -33, yet the south edge at exactly
    // -34 also adds S35 below it.
    BuildFillInTiles(fillInMap(-33.8, 151.3), {}, rectangle(151.2, -34.0, 151.4, -33.5),
                     rectangle(0, 0, 0, 0), "CD", used, fillIn);
    EXPECT_EQ(namesIn(fillIn), (std::vector<std::string>{"S34E151.3CD", "S35E151.3CD"}));
}

TEST_F(TerrainTest, FlatTileCellsAreWrittenInFeetOrMetres) {
    SortedKeyArray used(10, true, 'S'), fillIn(10, true, 'S');
    BuildFillInTiles(fillInMap(), {}, rectangle(-74.9, 40.2, -74.1, 40.8), rectangle(0, 0, 0, 0),
                     "CD", used, fillIn);
    ASSERT_EQ(Write3CDFillInTiles(englishStudy(), *scenario('B', 100), fillIn, dirText), 0);
    const std::string bytes = apx::testing::readFile(dir / "N40W075.3CD");
    // A 3CD tile has a fixed size. Its last 18 bytes, from offset 2884802, are the trailer for
    // cell 40, -75, and the four bytes at 2884814 inside that trailer hold the old-style number
    // 40074.
    ASSERT_EQ(bytes.size(), 2884820u);
    int32_t cellNumber = 0;
    std::memcpy(&cellNumber, bytes.data() + 2884814, 4);
    EXPECT_EQ(cellNumber, 40074);
    const auto trailer = apx::terrain::tileTrailer(0, 0, {40, -75});
    EXPECT_EQ(bytes.substr(2884802), std::string(trailer.begin(), trailer.end()));

    apx::terrain::TilePosition position;
    position.set(40.5 * 3600, -74.5 * 3600);
    apx::terrain::Tile3cd tile;
    // Reads the tile back through the engine loader at the cell's centre and checks that corner
    // and middle samples hold the fill-in height.
    ASSERT_EQ(tile.load(dir, position), apx::terrain::TileStatus::Loaded);
    EXPECT_EQ(tile.sample(0, 0), 30);  // whole metres of 100 ft
    EXPECT_EQ(tile.sample(1200, 1200), 30);

    // The tile is removed first because writing refuses to replace an existing file, as the last
    // case in this file shows. The metric study then writes -20 unchanged.
    std::filesystem::remove(dir / "N40W075.3CD");
    ASSERT_EQ(Write3CDFillInTiles(metricStudy(), *scenario('B', -20), fillIn, dirText), 0);
    ASSERT_EQ(tile.load(dir, position), apx::terrain::TileStatus::Loaded);
    EXPECT_EQ(tile.sample(600, 600), -20);
    EXPECT_TRUE(messages().empty());
}

// GridFloat tiles hold one float per arc-second with both edges included. So columns and rows are
// degrees × 3600 + 1, and the data file is 4 bytes per cell. The fill-in of 100 ft is stored
// unrounded as 30.48 m.
TEST_F(TerrainTest, GridFloatTilesAreReadAsGeographicLayers) {
    const ApxMap map = fillInMap();
    SortedKeyArray used(10, true, 'S'), fillIn(10, true, 'S');
    BuildFillInTiles(map, {}, noGeographicArea(), rectangle(-50, -15, 50, 15), "GF", used, fillIn);
    ASSERT_EQ(WriteGridFloatFillInTiles(*scenario('E', 100), englishStudy(), fillIn, dirText), 0);

    for (const char* name : {"GF_00000000", "GF_00010000"}) {
        SCOPED_TRACE(name);
        const TerrainFileRecord& tile = tileNamed(fillIn, (std::string(name) + ".FLT").c_str());
        const Outline& geo = tile.geographicOutline;
        const int columns = static_cast<int>(std::lround((geo[1].x - geo[0].x) * 3600.0)) + 1;
        const int rows = static_cast<int>(std::lround((geo[3].y - geo[0].y) * 3600.0)) + 1;
        const std::filesystem::path data = dir / (std::string(name) + ".FLT");
        const std::uintmax_t size = std::filesystem::file_size(data);
        ASSERT_EQ(size,
                  4u * static_cast<std::uintmax_t>(columns) * static_cast<std::uintmax_t>(rows));
        EXPECT_EQ(floatInFile(data, 0), 30.48f);
        EXPECT_EQ(floatInFile(data, size - 4), 30.48f);
        const std::string header = apx::testing::readFile(dir / (std::string(name) + ".HDR"));
        // The header starts with ncols padded to 14 characters, its lines end in CR LF, and the
        // projection file is 4098 bytes long.
        EXPECT_EQ(header.substr(0, 14 + std::to_string(columns).size() + 2),
                  "ncols         " + std::to_string(columns) + "\r\n");
        EXPECT_NE(header.find("\r\nnrows         " + std::to_string(rows) + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(apx::testing::readFile(dir / (std::string(name) + ".PRJ")).size(), 4098u);

        // Opens the written files as a geographic layer and queries the tile's centre, which shows
        // that the header, projection and data agree.
        apx::terrain::GridFloatLayer layer;
        ASSERT_EQ(layer.open(dir / (std::string(name) + ".FLT")),
                  apx::terrain::GridFloatLayer::OpenStatus::Ok)
            << layer.supportError();
        ASSERT_EQ(layer.prepareQueries(), apx::terrain::GridFloatLayer::QueryStatus::Ok);
        EXPECT_EQ(layer.elevationMetres((geo[0].x + geo[1].x) / 2, (geo[0].y + geo[3].y) / 2),
                  30.48f);
    }
}

// A 0.5° by 0.01° tile gives 0.5 × 3600 + 1 = 1801 columns and 0.01 × 3600 + 1 = 37 rows. In a
// metric study the fill-in of 12 is stored as 12.0, and the projection text is padded with spaces
// to 4098 bytes.
TEST_F(TerrainTest, GridFloatTileFilesHoldTheirPublishedLayout) {
    SortedKeyArray fillIn(10, true, 'S');
    auto* tile = new TerrainFileRecord("GF_00020001.FLT");
    tile->headerFileName = "GF_00020001.HDR";
    const Corners corners = rectangle(-75.0, 40.0, -74.5, 40.01);
    tile->geographicOutline = {corners[0], corners[1], corners[2], corners[3], corners[0]};
    fillIn.Add(tile);
    ASSERT_EQ(WriteGridFloatFillInTiles(*scenario('H', 12), metricStudy(), fillIn, dirText), 0);

    EXPECT_EQ(
        apx::testing::readFile(dir / "GF_00020001.HDR"),
        "ncols         1801\r\nnrows         37\r\nxllcorner     -75.0000000000000\r\n"
        "yllcorner     40.0000000000000\r\ncellsize      0.0002777777778\r\nNODATA_value  -9999\r\n"
        "byteorder     LSBFIRST\r\n");
    const std::string data = apx::testing::readFile(dir / "GF_00020001.FLT");
    ASSERT_EQ(data.size(), 1801u * 37u * 4u);
    EXPECT_EQ(floatAt(data, 4 * 1000), 12.0f);
    const std::string prj = apx::testing::readFile(dir / "GF_00020001.PRJ");
    const std::string lines =
        "Projection    GEOGRAPHIC\nDatum         WGS84\nSpheroid      WGS84\nUnits         DD\n"
        "Zunits        METERS\nParameters    \n";
    EXPECT_EQ(prj, lines + std::string(4098 - lines.size(), ' '));
}

// A companion file already present under any letter case stops the whole write. The message quotes
// both names, and the folder is left holding only the file that was already there, so no other
// tile of the set remains.
TEST_F(TerrainTest, AFillInTileNeverTakesThePlaceOfAFile) {
    SortedKeyArray used(10, true, 'S'), fillIn(10, true, 'S');
    BuildFillInTiles(fillInMap(), {}, noGeographicArea(), rectangle(-50, -15, 50, 15), "GF", used,
                     fillIn);
    touch("gf_00010000.prj", "mine");
    EXPECT_NE(WriteGridFloatFillInTiles(*scenario('E', 100), englishStudy(), fillIn, dirText), 0);
    EXPECT_EQ(onlyMessage(),
              "The fill-in terrain file 'GF_00010000.PRJ' was not written: the Terrain Files "
              "directory already "
              "holds the file 'gf_00010000.prj'.\nScenario 'S1' did not run.");
    EXPECT_EQ(apx::testing::readFilesBelow(dir),
              (std::map<std::string, std::string>{{"gf_00010000.prj", "mine"}}));

    // The sink is replaced so that onlyMessage counts only the boxes shown after this point.
    sink = apx::platform::ScriptedMessageSink();
    SortedKeyArray cells(10, true, 'S');
    BuildFillInTiles(fillInMap(), {}, rectangle(-74.9, 40.2, -74.1, 40.8), rectangle(0, 0, 0, 0),
                     "CD", used, cells);
    touch("N40W075.3CD", "old");
    // The 3CD message names the scenario passed in, here Harbour, and the old file keeps its text.
    EXPECT_NE(Write3CDFillInTiles(englishStudy(), *scenario('B', 100, "Harbour"), cells, dirText),
              0);
    EXPECT_EQ(onlyMessage(),
              "The fill-in terrain file 'N40W075.3CD' was not written: the Terrain Files directory "
              "already "
              "holds the file 'N40W075.3CD'.\nScenario 'Harbour' did not run.");
    EXPECT_EQ(apx::testing::readFile(dir / "N40W075.3CD"), "old");

    // A folder that cannot take the tile.
    sink = apx::platform::ScriptedMessageSink();
    // The write returns non-zero, yet it shows no box.
    EXPECT_NE(Write3CDFillInTiles(englishStudy(), *scenario('B', 100), cells, dirText + "missing/"),
              0);
    EXPECT_TRUE(messages().empty());
}
