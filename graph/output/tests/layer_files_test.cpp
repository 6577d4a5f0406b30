// The background layers' study files read with their counts and offsets bounded.
#include "graph/output/layer_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "apx/core/tests/dbf_test_support.h"
#include "apx/core/values/apx_map.h"
#include "graph/output/tests/file_bytes.h"
#include "graph/output/tests/layer_fixtures.h"
#include "graph/output/rwy_trk_layers.h"
#include "graph/tracks/radar_flights.h"

namespace graph::output {
namespace {

using apx::core::testing::MakeTable;
using apx::core::testing::TableSpec;
using testing::FileBytes;
using testing::TestFolder;

// Radians per degree: the readers give angles in radians, so expected degrees are scaled by it,
// 40.5 degrees becoming about 0.7069.
constexpr double kDegree = std::numbers::pi / 180.0;

// Formats one fixed-width dBase record, deletion flag first, as text for TableSpec; snprintf would
// cut anything past 127 characters, and the rows here stay well under that.
template <class... Args>
std::string Row(const char* format, Args... args) {
    char record[128];
    std::snprintf(record, sizeof record, format, args...);
    return record;
}

// A study folder whose layer files are named pipes: each reader finds no file rather than
// waiting for a writer that never comes.
TEST(OutputLayerFiles, PipesInPlaceOfTheLayerFilesAreNoFiles) {
    const auto dir = TestFolder("graph_layer_pipes");
    // ASSERT so that a pipe that cannot be made stops the test: a missing file also makes every
    // reader fail, and the expectations below would then pass without testing pipes.
    for (const char* name : {"_fp.bin", "_tk.bin", "_cp.bin", "_tiger.idx", "_tiger.bin", "_rwy_trk.bin"})
        ASSERT_EQ(::mkfifo((dir / name).c_str(), 0600), 0) << name;
    EXPECT_FALSE(RadarFlightReader().Open(dir));
    EXPECT_FALSE(PopulationReader().Open(dir));
    EXPECT_FALSE(TigerReader().Open(dir));
    // The runway and track file is tried both through the raw byte read and through the list
    // reader, which must leave both lists empty.
    EXPECT_FALSE(ReadRwyTrkBytes(dir / "_rwy_trk.bin").has_value());
    RunwayList runways;
    TrackList tracks;
    ReadRunwaysAndTracks(dir / "_rwy_trk.bin", runways, tracks);
    EXPECT_TRUE(runways.empty() && tracks.empty());
}

TEST(OutputLayerFiles, RadarFlightsAndTheirPointsWithinThePointFile) {
    const auto dir = TestFolder("graph_layer_files");
    // Points are 16 bytes each and follow one another in _tk.bin: flight 0 holds offsets 0 to 32,
    // flight 1 48, flight 2 64 and 80, flight 3 96, seven points or 112 bytes in all, so flight
    // 3's last offset of 112 names a point past the file's end.
    std::vector<graph::testing::FixtureFlight> flights(4);
    flights[0].operation = 'A';
    flights[0].runway = "09L";
    flights[0].points = {{1, 2, 300}, {3, 4, 200}, {5, 6, 100}};
    flights[1].runway = "27RX";  // four bytes, no end mark
    flights[1].points = {{7, 8, 0}};
    flights[2].points = {{9, 9, 0}, {9, 9, 0}};
    flights[2].firstOffset = 64, flights[2].lastOffset = 48;  // last before first
    flights[3].points = {{1, 1, 0}};
    flights[3].lastOffset = 7 * 16;  // the eighth point of seven
    graph::testing::WriteRadarFiles(dir, flights);

    RadarFlightReader reader;
    ASSERT_TRUE(reader.Open(dir));
    RadarFlight flight;
    std::vector<RadarPoint> points;
    ASSERT_TRUE(reader.Next(flight));
    EXPECT_EQ(flight.operation, 'A');
    EXPECT_EQ(flight.runway, "09L");
    // Flight 0's points keep file order, so the first carries altitude 300 and the third lies at
    // (5, 6).
    ASSERT_TRUE(reader.ReadPoints(flight, points));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].x, 5);
    EXPECT_EQ(points[2].y, 6);
    EXPECT_EQ(points[0].altitude, 300);
    ASSERT_TRUE(reader.Next(flight));
    EXPECT_EQ(flight.runway, "27RX");
    ASSERT_TRUE(reader.ReadPoints(flight, points));
    EXPECT_EQ(points.size(), 1u);
    ASSERT_TRUE(reader.Next(flight));
    // Flight 2's offsets run backwards; the failed read also leaves the point list empty rather
    // than holding flight 1's point.
    EXPECT_FALSE(reader.ReadPoints(flight, points));
    EXPECT_TRUE(points.empty());
    ASSERT_TRUE(reader.Next(flight));
    EXPECT_FALSE(reader.ReadPoints(flight, points));
    EXPECT_FALSE(reader.Next(flight));
    EXPECT_FALSE(RadarFlightReader().Open(dir / "none"));
    // Operation letters map to display items 9 to 12, in the mix of lower and upper case listed.
    EXPECT_EQ(RadarItem('d'), 9);
    EXPECT_EQ(RadarItem('A'), 10);
    EXPECT_EQ(RadarItem('v'), 11);
    EXPECT_EQ(RadarItem('T'), 12);
}

TEST(OutputLayerFiles, PopulationRecordsAfterTheHeader) {
    const auto dir = TestFolder("graph_layer_files");
    graph::testing::WritePopulationFile(dir, {{40.5, -75.25, 100}, {-10, 20, 10001}});
    auto bytes = FileBytes(dir / "_cp.bin");
    // An 819-byte header followed by 40 bytes per record: 819 + 80 = 899 bytes for the two points.
    ASSERT_EQ(bytes.size(), 819u + 2 * 40);
    bytes.resize(bytes.size() + 39, 0);  // a cut-off third record
    // Saved back so the reader meets 39 trailing bytes and must stop after the two whole records.
    testing::Bytes{bytes}.Save(dir / "_cp.bin");
    PopulationReader reader;
    ASSERT_TRUE(reader.Open(dir));
    PopulationPoint point;
    ASSERT_TRUE(reader.Next(point));
    EXPECT_NEAR(point.latitude, 40.5 * kDegree, 1e-12);
    EXPECT_NEAR(point.longitude, -75.25 * kDegree, 1e-12);
    EXPECT_EQ(point.population, 100);
    ASSERT_TRUE(reader.Next(point));
    EXPECT_EQ(point.population, 10001);
    EXPECT_FALSE(reader.Next(point));
}

// Each test starts from the same three-feature TIGER pair written in SetUp; the map shares the
// rectangle's origin, so LonLat and the writer place features about the same point.
class TigerFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestFolder("graph_layer_files");
        map.SetOrigin(40, -75, false);
        // Two features in the south-west cell, one in the cell east of it.
        graph::testing::WriteTigerFiles(dir, {40, -75, -10, -10, 20, 20},
                                        {{'A', 41, {LonLat(-9.5, -9.5), LonLat(-9, -9.5)}},
                                         {'H', 85, {LonLat(-9.5, -9), LonLat(-9, -9), LonLat(-9, -8.5)}},
                                         {'B', 40, {LonLat(-7.5, -9.5), LonLat(-7, -9.5)}}});
    }
    // Converts a nautical-mile position to degrees with the fixture's map and returns longitude
    // first, the order FixtureFeature::lonLat uses.
    std::pair<double, double> LonLat(double x, double y) const {
        double lat = 0, lon = 0;
        map.XYToLatLong(x, y, &lat, &lon, false);
        return {lon, lat};
    }
    // Overwrites `size` bytes at byte `at` of a study file with the value as it lies in memory, to
    // damage one field.
    void Patch(const char* name, std::size_t at, const void* value, std::size_t size) {
        auto bytes = FileBytes(dir / name);
        std::memcpy(bytes.data() + at, value, size);
        testing::Bytes{bytes}.Save(dir / name);
    }

    std::filesystem::path dir;
    apx::core::ApxMap map;
};

TEST_F(TigerFilesTest, CellsListTheirFeatures) {
    TigerReader reader;
    ASSERT_TRUE(reader.Open(dir));
    EXPECT_TRUE(reader.Drawable());
    double lat = 0, lon = 0;
    // The index origin is expected at the rectangle's lower-left corner, (-10, -10) nautical
    // miles, converted to degrees.
    map.XYToLatLong(-10, -10, &lat, &lon, true);
    EXPECT_NEAR(reader.Index().originLongitude, lon, 1e-6);
    EXPECT_NEAR(reader.Index().originLatitude, lat, 1e-6);
    EXPECT_EQ(reader.Index().eastWestExtent, 20);
    std::vector<std::int32_t> offsets;
    // Cell 0 lists the 'A' and 'H' features in the order added, so offsets[1] is the three-point
    // 'H' line.
    ASSERT_TRUE(reader.CellEntries(0, offsets));
    ASSERT_EQ(offsets.size(), 2u);
    TigerFeature feature;
    ASSERT_TRUE(reader.ReadFeature(offsets[1], feature));
    EXPECT_EQ(feature.letter, 'H');
    EXPECT_EQ(feature.number, 85);
    ASSERT_EQ(feature.points.size(), 3u);
    // Feature points hold longitude then latitude, in radians.
    EXPECT_NEAR(feature.points[2][0], LonLat(-9, -8.5).first * kDegree, 1e-6);
    EXPECT_NEAR(feature.points[2][1], LonLat(-9, -8.5).second * kDegree, 1e-6);
    ASSERT_TRUE(reader.CellEntries(1, offsets));
    ASSERT_EQ(offsets.size(), 1u);
    // A cell with nothing in it succeeds with an empty list.
    ASSERT_TRUE(reader.CellEntries(55, offsets));
    EXPECT_TRUE(offsets.empty());
    // Every CellEntries call counts, the empty cell included: three calls, three cells read.
    EXPECT_EQ(reader.CellsRead(), 3);
}

TEST_F(TigerFilesTest, OffsetsAndCountsAreBoundedByTheirFiles) {
    const std::int32_t beyond = 1 << 30;
    Patch("_tiger.idx", 19, &beyond, 4);  // cell 0's list beyond the index
    const std::int32_t outside = 900000;
    Patch("_tiger.idx", 819 + 2 * 13 + 1, &outside, 4);  // cell 1's entry beyond the features
    TigerReader reader;
    ASSERT_TRUE(reader.Open(dir));
    std::vector<std::int32_t> offsets;
    // Each bad entry fails only its own cell's read; the reader itself still opened.
    EXPECT_FALSE(reader.CellEntries(0, offsets));
    EXPECT_FALSE(reader.CellEntries(1, offsets));
    EXPECT_FALSE(reader.CellEntries(100, offsets));

    TigerFeature feature;
    EXPECT_FALSE(reader.ReadFeature(1 << 30, feature));
    // Features start at byte 831 with a 4-byte head whose point count sits at +2, then 8 bytes per
    // point: 'A' with 2 points ends at 831 + 20, where 'H' starts, and 'H' with 3 points ends at
    // 831 + 48, where 'B' starts. 5001 is above what the reader takes, -1 is negative, and 5000
    // asks for more bytes than the file holds.
    const std::int16_t tooMany = 5001, negative = -1, allTheFile = 5000;
    Patch("_tiger.bin", 831 + 2, &tooMany, 2);
    Patch("_tiger.bin", 831 + 4 + 16 + 2, &negative, 2);
    Patch("_tiger.bin", 831 + 4 + 16 + 4 + 24 + 2, &allTheFile, 2);  // more points than the file holds
    // The same reader is opened again so the feature reads see the patched file.
    ASSERT_TRUE(reader.Open(dir));
    EXPECT_FALSE(reader.ReadFeature(831, feature));
    EXPECT_FALSE(reader.ReadFeature(831 + 20, feature));
    EXPECT_FALSE(reader.ReadFeature(831 + 48, feature));
}

TEST_F(TigerFilesTest, AFeatureFileWhoseFirstByteIsSetIsNotDrawn) {
    const std::uint8_t set = 1;
    Patch("_tiger.bin", 0, &set, 1);
    TigerReader reader;
    ASSERT_TRUE(reader.Open(dir));
    // Setting the first byte leaves Open succeeding but makes Drawable false.
    EXPECT_FALSE(reader.Drawable());
    // Without _tiger.bin the pair does not open, even with _tiger.idx in place.
    std::filesystem::remove(dir / "_tiger.bin");
    EXPECT_FALSE(TigerReader().Open(dir));
}

TEST(OutputLayerFiles, LocationAndGridRowsLeaveDeletedRowsOut) {
    const auto dir = TestFolder("graph_layer_files");
    TableSpec points;
    // Fields take 6 + 1 + 10 + 10 = 27 characters, and each Row adds the deletion flag for 28.
    points.fields = {{"LOC_ID", 'C', 6}, {"KIND", 'C', 1}, {"LAT", 'N', 10, 4}, {"LON", 'N', 10, 4}};
    points.records = {Row("%c%-6s%c%10.4f%10.4f", ' ', "VOR1", 'U', 40.5, -75.25),
                      Row("%c%-6s%c%10.4f%10.4f", '*', "OLD", 'S', 41.0, -75.0),
                      Row("%c%-6s%c%10.4f%10.4f", ' ', "NOTE", 'a', 39.25, -74.5)};
    apx::core::testing::WriteFile(dir / "loc_pts.dbf", MakeTable(points));
    std::vector<LocationPoint> read;
    ASSERT_TRUE(ReadLocationPoints(dir, read));
    // The '*' row is deleted and left out, so two of three rows are read; kind 'a' is kept lower
    // case.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].id, "VOR1");
    EXPECT_EQ(read[0].kind, 'U');
    EXPECT_EQ(read[0].latitude, 40.5);
    EXPECT_EQ(read[0].longitude, -75.25);
    EXPECT_EQ(read[1].kind, 'a');

    TableSpec grid;
    grid.fields = {{"NAME", 'C', 8}, {"TYPE", 'C', 1}, {"X", 'N', 8, 2}, {"Y", 'N', 8, 2}, {"ANG", 'N', 6, 1},
                   {"DI", 'N', 6, 2}, {"DJ", 'N', 6, 2}, {"NI", 'N', 4, 0}, {"NJ", 'N', 4, 0}};
    const char* format = "%c%-8sS%8.2f%8.2f%6.1f%6.2f%6.2f%4d%4d";
    // The deleted row repeats the name STD1, so only the live row's values must come back.
    grid.records = {Row(format, ' ', "STD1", -1.5, 2.25, 90.0, 0.5, 0.25, 11, 3),
                    Row(format, '*', "STD1", 0.0, 0.0, 0.0, 1.0, 1.0, 1, 1)};
    apx::core::testing::WriteFile(dir / "grid.dbf", MakeTable(grid));
    std::vector<GridRecord> grids;
    ASSERT_TRUE(ReadGridRecords(dir, grids));
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].id, "STD1");
    EXPECT_EQ(grids[0].x0, -1.5);
    EXPECT_EQ(grids[0].y0, 2.25);
    EXPECT_EQ(grids[0].angle, 90);
    EXPECT_EQ(grids[0].spacingI, 0.5);
    EXPECT_EQ(grids[0].spacingJ, 0.25);
    EXPECT_EQ(grids[0].ni, 11);
    EXPECT_EQ(grids[0].nj, 3);
    EXPECT_FALSE(ReadGridRecords(dir / "none", grids));
    EXPECT_FALSE(ReadLocationPoints(dir / "none", read));
}

}  // namespace
}  // namespace graph::output
