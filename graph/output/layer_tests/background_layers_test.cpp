#include "graph/output/background_layers.h"

#include <cstdio>

#include "apx/core/tests/dbf_test_support.h"
#include "graph/output/layer_items.h"
#include "graph/output/layer_tests/layer_test_support.h"
#include "graph/output/tests/layer_fixtures.h"

namespace graph::output {
namespace {

using apx::core::testing::MakeTable;
using apx::core::testing::TableSpec;
using graph::testing::FixtureFlight;
using testing::LayerDrawingTest;

using namespace testing;  // the canvas and its colours

FixtureFlight Flight(char operation, const std::string& runway, float y) {
    FixtureFlight flight;
    flight.operation = operation;
    flight.runway = runway;
    flight.points = {{-8, y, 0}, {8, y, 0}};
    return flight;
}

// Options with only the given items shown, each in its colour word, width 1.
OutputOptions Shown(std::initializer_list<std::pair<int, int>> itemColors) {
    OutputOptions options;
    options.itemEnable.fill(0);
    for (const auto& [item, color] : itemColors) {
        options.itemEnable[static_cast<std::size_t>(item)] = 1;
        options.itemColor[static_cast<std::size_t>(item)] = static_cast<std::uint16_t>(color);
        options.itemWidth[static_cast<std::size_t>(item)] = 1;
    }
    return options;
}

using BackgroundLayersTest = LayerDrawingTest;

TEST_F(BackgroundLayersTest, TriangleBaseLiesTwoPixelsBelowTheCentre) {
    painter->setPen(QPen(Qt::black, 1));
    DrawSymbol(*painter, 3, {100, 100}, 10);
    EXPECT_EQ(Count(QRect(92, 102, 17, 1), kBlack), 17);  // the base, (90..110, 102)
    EXPECT_EQ(NonWhite(QRect(80, 104, 40, 10)), 0);        // nothing down to y + 10
    EXPECT_EQ(Drawn().pixelColor(100, 90), kBlack);         // the apex
}

TEST_F(BackgroundLayersTest, SymbolKindsAndUnknownKinds) {
    painter->setPen(QPen(Qt::black, 1));
    DrawSymbol(*painter, 0, {50, 50}, 5);   // square corners
    DrawSymbol(*painter, 1, {150, 50}, 5);  // diamond tips
    DrawSymbol(*painter, 4, {250, 50}, 5);  // cross diagonals
    DrawSymbol(*painter, 7, {350, 50}, 5);  // nothing
    EXPECT_EQ(Drawn().pixelColor(45, 45), kBlack);
    EXPECT_EQ(image.pixelColor(55, 55), kBlack);
    EXPECT_EQ(image.pixelColor(150, 55), kBlack);
    EXPECT_EQ(image.pixelColor(145, 45), Qt::white);
    EXPECT_EQ(image.pixelColor(245, 45), kBlack);
    EXPECT_EQ(image.pixelColor(250, 45), Qt::white);
    EXPECT_EQ(NonWhite(QRect(330, 30, 40, 40)), 0);
}

// loc_pts.dbf rows: identifier, kind, latitude, longitude at the study points.
void WriteLocations(const std::filesystem::path& dir, const apx::core::ApxMap& map,
                    std::initializer_list<std::tuple<char, std::string, char, double, double>> rows) {
    TableSpec table;
    table.fields = {{"LOC_ID", 'C', 8}, {"KIND", 'C', 1}, {"LAT", 'N', 12, 6}, {"LON", 'N', 12, 6}};
    for (const auto& [mark, id, kind, x, y] : rows) {
        double lat = 0, lon = 0;
        map.XYToLatLong(x, y, &lat, &lon, false);
        char record[64];
        std::snprintf(record, sizeof record, "%c%-8s%c%12.6f%12.6f", mark, id.c_str(), kind, lat, lon);
        table.records.push_back(record);
    }
    apx::core::testing::WriteFile(dir / "loc_pts.dbf", MakeTable(table));
}

TEST_F(BackgroundLayersTest, ATextPointShowsOnlyItsIdentifierAtThePoint) {
    WriteLocations(dir, map, {{' ', "TXT", 'a', 0, 0}, {' ', "VOR1", 'U', 5, 5}, {'*', "GONE", 'U', -5, -5},
                              {' ', "ODD", 'q', -5, 5}});
    OutputOptions options = Shown({{LITEM_LOCATION_TEXT, 0}, {LITEM_LOCATION_SWITCH, 1}, {LITEM_FIRST_LOCATION, 0}});
    DrawSigns(canvas, options, dir, map);
    // The text item: red label pixels from the point on, nothing up and left of it (no picture).
    EXPECT_GT(Count(QRect(200, 200, 40, 20), kRed), 0);
    EXPECT_EQ(NonWhite(QRect(185, 185, 15, 15)), 0);
    // The VOR: its blue picture centred on the point, its label 15 pixels to the right.
    EXPECT_GT(Count(QRect(294, 94, 13, 13), kBlue), 0);
    EXPECT_GT(Count(QRect(315, 100, 40, 20), kRed), 0);
    // The deleted row and the unknown kind draw nothing.
    EXPECT_EQ(NonWhite(QRect(80, 280, 40, 40)), 0);
    EXPECT_EQ(NonWhite(QRect(80, 80, 40, 40)), 0);
}

TEST_F(BackgroundLayersTest, LabelsOffDrawPicturesOnly) {
    WriteLocations(dir, map, {{' ', "TXT", 'A', 0, 0}, {' ', "VOR1", 'u', 5, 5}});
    OutputOptions options = Shown({{LITEM_LOCATION_TEXT, 0}, {LITEM_LOCATION_SWITCH, 1}, {LITEM_FIRST_LOCATION, 0}});
    options.itemWidth[LITEM_LOCATION_SWITCH] = 0;
    options.itemWidth[LITEM_FIRST_LOCATION] = 2;  // the picture twice its size: 26 pixels
    DrawSigns(canvas, options, dir, map);
    EXPECT_EQ(Count(QRect(0, 0, kCanvasSide, kCanvasSide), kRed), 0);
    EXPECT_GT(Count(QRect(287, 87, 26, 26), kBlue), 0);
    EXPECT_EQ(Count(QRect(270, 70, 60, 60), kBlue), Count(QRect(287, 87, 26, 26), kBlue));
}

TEST_F(BackgroundLayersTest, PopulationClassesAndPointsTheMapCannotPlace) {
    auto lat = [&](double x, double y) { return LonLat(x, y).second; };
    auto lon = [&](double x, double y) { return LonLat(x, y).first; };
    graph::testing::WritePopulationFile(dir, {{lat(-5, 0), lon(-5, 0), 100},
                                              {lat(5, 0), lon(5, 0), 10001},
                                              {lat(0, 5), lon(0, 5), 101},
                                              {-40.0, 105.0, 500},     // the other side of the earth
                                              {lat(30, 0), lon(30, 0), 100}});  // outside the window
    OutputOptions options = Shown({{LITEM_POPULATION_SWITCH, 0}, {128, 1}, {137, 3}});
    options.itemStyle[128] = 1;  // square
    options.itemStyle[137] = 3;  // circle
    Resize(1000);  // half size 2 x (1000 / 500) = 4
    DrawPopulation(canvas, options, dir, map);
    EXPECT_EQ(At(-5, 0), kRed);
    EXPECT_EQ(At(5, 0), kBlue);
    EXPECT_EQ(At(0, 5), Qt::white);  // class 129 is hidden
    EXPECT_EQ(Count(Box(-5.3, -0.3, -4.7, 0.3), kRed), 81);  // a filled 9-pixel square
    EXPECT_EQ(NonWhite(Box(-1, -1, 1, 1)), 0);  // nothing at the origin
}

TEST_F(BackgroundLayersTest, RadarFlightsWithBadOffsetsAreSkipped) {
    std::vector<FixtureFlight> flights{Flight('D', "09", 5), Flight('A', "27", -5), Flight('a', "27", 0),
                                       Flight('V', "36", -8)};
    flights[1].firstOffset = 32, flights[1].lastOffset = 16;  // last before first
    flights[2].lastOffset = 4096;  // beyond _tk.bin
    graph::testing::WriteRadarFiles(dir, flights);
    OutputOptions options = Shown({{LITEM_RADAR_SWITCH, 0}, {9, 1}, {10, 1}, {11, 3}});
    DrawRadarTrack(canvas, options, dir, {{"09", "27", true, true}, {"18", "36", true, false}});
    EXPECT_EQ(At(0, 5), kRed);
    EXPECT_EQ(NonWhite(Box(-9, -6, 9, -4)), 0);
    EXPECT_EQ(NonWhite(Box(-9, -1, 9, 1)), 0);
    EXPECT_EQ(NonWhite(Box(-9, -9, 9, -7)), 0);  // runway end 36 is hidden
}

TEST_F(BackgroundLayersTest, TigerClassesDrawInTheirItemsPens) {
    graph::testing::WriteTigerFiles(dir, {40.0, -75.0, -10, -10, 20, 20},
                                    {{'A', 41, {LonLat(-8, 5), {105.0, -40.0}, LonLat(8, 5)}},  // and a point
                                     {'H', 85, {LonLat(-8, -5), LonLat(8, -5)}},                 // off the map
                                     {'B', 40, {LonLat(5, -8), LonLat(5, 8)}}});
    OutputOptions options = Shown({{LITEM_TIGER_SWITCH, 0}, {LITEM_STREETS, 1}, {LITEM_CENSUS_BLOCKS, 2},
                                   {LITEM_COUNTIES, 3}});
    EXPECT_EQ(DrawTiger(canvas, options, dir, map), 100);
    EXPECT_EQ(At(-3, 5), kRed);
    EXPECT_EQ(At(-3, -5), kGreen);
    EXPECT_EQ(At(5, 2), kBlue);
    EXPECT_EQ(NonWhite(Box(-2, -2, 2, 2)), 0);  // the point off the map is left out, not put at the origin
}

TEST_F(BackgroundLayersTest, ATigerOffsetBeyondTheFileEndsTheLayer) {
    // One feature in the south-west cell, one in the north-east cell.
    graph::testing::WriteTigerFiles(dir, {40.0, -75.0, -10, -10, 20, 20},
                                    {{'A', 41, {LonLat(-9.5, -9.5), LonLat(-9, -9.5)}},
                                     {'A', 41, {LonLat(9, 9.5), LonLat(9.5, 9.5)}}});
    auto index = testing::FileBytes(dir / "_tiger.idx");
    ASSERT_EQ(index.size(), 819u + 2 * 13);
    const std::int32_t beyond = 1 << 30;
    std::memcpy(index.data() + 819 + 13 + 1, &beyond, 4);  // the north-east cell's entry
    testing::Bytes{index}.Save(dir / "_tiger.idx");
    OutputOptions options = Shown({{LITEM_TIGER_SWITCH, 0}, {LITEM_STREETS, 1}});
    EXPECT_EQ(DrawTiger(canvas, options, dir, map), 100);  // the last cell is the bad one
    EXPECT_GT(Count(Box(-10, -10, -8.5, -9), kRed), 0);
    EXPECT_EQ(NonWhite(Box(8.5, 9, 10, 10)), 0);
}

TEST_F(BackgroundLayersTest, ATigerRecordOfTooManyPointsEndsTheLayer) {
    graph::testing::WriteTigerFiles(dir, {40.0, -75.0, -10, -10, 20, 20}, {{'A', 41, {LonLat(-8, 5), LonLat(8, 5)}}});
    auto bin = testing::FileBytes(dir / "_tiger.bin");
    const std::int16_t count = 5001;
    std::memcpy(bin.data() + 831 + 2, &count, 2);
    testing::Bytes{bin}.Save(dir / "_tiger.bin");
    OutputOptions options = Shown({{LITEM_TIGER_SWITCH, 0}, {LITEM_STREETS, 1}});
    DrawTiger(canvas, options, dir, map);
    EXPECT_EQ(NonWhite(QRect(0, 0, kCanvasSide, kCanvasSide)), 0);
}

TEST_F(BackgroundLayersTest, TigerCellsOutsideTheWindowAreNotRead) {
    // An index whose origin lies east of the window: every column is negative.
    graph::testing::WriteTigerFiles(dir, {40.0, -75.0, 20, -10, 20, 20}, {{'A', 41, {LonLat(25, 0), LonLat(30, 0)}}});
    OutputOptions options = Shown({{LITEM_TIGER_SWITCH, 0}, {LITEM_STREETS, 1}});
    EXPECT_EQ(DrawTiger(canvas, options, dir, map), 0);
    // A window of the south-west quarter reads the 5 x 5 cells under it and those on its edges.
    graph::testing::WriteTigerFiles(dir, {40.0, -75.0, -10, -10, 20, 20}, {{'A', 41, {LonLat(-8, 5), LonLat(8, 5)}}});
    canvas.xMin = -10, canvas.xMax = -0.5, canvas.yMin = 0.5, canvas.yMax = 10;
    EXPECT_EQ(DrawTiger(canvas, options, dir, map), 25);
}

}  // namespace
}  // namespace graph::output
