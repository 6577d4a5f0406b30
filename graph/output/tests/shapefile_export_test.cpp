// The shapefile exports: each layer rebuilt from its source into the feature model and
// written as a shapefile triple, checked byte by byte where the layout matters and opened
// with GDAL/OGR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/import/cad/cad_file.h"
#include "graph/output/export_readers.h"
#include "graph/output/layer_items.h"
#include "graph/output/shapefile_writer.h"
#include "graph/output/tests/contour_fixture.h"
#include "graph/output/tests/export_fixture.h"
#include "graph/output/tests/layer_fixtures.h"
#include "graph/output/tests/ogr_probe.h"
#include "graph/output/tests/rwy_trk_fixture.h"
#include "platform/base/message_sink.h"

namespace graph::output {
namespace {

namespace fs = std::filesystem;
using apx::core::testing::MakeTable;
using apx::core::testing::TableSpec;
using testing::AllShown;
using testing::AttributeTemplate;
using testing::FileBytes;
using testing::TestFolder;

constexpr double kMetresPerNmi = 1852.0;
// About 6076.12 feet to the nmi.
constexpr double kFeetPerNmi = 1852.0 / 0.3048;

template <class... Args>
std::string ShpTableRow(const char* format, Args... args) {
    // Formats one fixed-width dBase record; the leading space in each format is the record's
    // not-deleted flag. Text past 255 characters is cut.
    char record[256];
    std::snprintf(record, sizeof record, format, args...);
    return record;
}

// Writes the layer with the one-field template and opens it with OGR, which must not complain.
template <class Writer>
testing::OgrLayerProbe WriteAndProbe(Writer write, const fs::path& base, const ExportLayer& layer,
                                     const ExportSettings& settings) {
    // EXPECT rather than ASSERT, so the probe still runs and is returned when the write reports
    // failure.
    EXPECT_TRUE(write(base, AttributeTemplate("shapefile.dbf"), layer, settings, nullptr));
    auto probe = testing::ProbeShapefile(base);
    EXPECT_TRUE(probe.opened && probe.errorFree) << probe.lastError;
    return probe;
}

// ---- Contours

TEST(ShapefileExport, LevelOfSmallPiecesIsAnEmptyPolygonRecord) {
    const fs::path dir = TestFolder("shapefile_export");
    // Level 65 holds only two small pieces. The reader keeps the level with no parts instead of
    // dropping it, so it still gets a shape record and a table row.
    testing::ContourFileImage(
        {{65, 0, {{false, testing::RingPoints(3, 1)}, {false, testing::RingPoints(2, 1)}}}},
        kNoisePieceBytes)
        .Save(dir / "_apx.bin");
    const ExportSettings settings = AllShown(kExportFeet);
    ExportLayer levels;
    ASSERT_EQ(ReadContourFeatures(dir / "_apx.bin", levels, settings, OITEM_FIRST_NOISE_LEVEL,
                                  kNoiseContourExport),
              1);
    ASSERT_EQ(levels.Count(), 1);
    EXPECT_EQ(levels.At(0)->Name(), "DNL_65");
    EXPECT_EQ(levels.At(0)->PartCount(), 0);

    ASSERT_TRUE(WriteContourShapefile(dir / "Noise-Contours", AttributeTemplate("shapefile.dbf"),
                                      levels, settings));
    const auto shp = FileBytes(dir / "Noise-Contours.shp");
    const auto shx = FileBytes(dir / "Noise-Contours.shx");
    // 152 = 100-byte header + 8-byte record header + 44 bytes of content (shape type, 32-byte box,
    // part count, point count); the index is the 100-byte header plus one 8-byte entry.
    EXPECT_EQ(shp.size(), 152u);  // header, record header, 44-byte content
    EXPECT_EQ(shx.size(), 108u);
    ASSERT_GE(shp.size(), 36u);
    // The shapefile's big-endian file code, followed by the little-endian version 1000 and shape
    // type 5, polygon.
    EXPECT_EQ(std::vector<unsigned char>(shp.begin(), shp.begin() + 4),
              (std::vector<unsigned char>{0, 0, 0x27, 0x0A}));
    EXPECT_EQ(testing::LittleEndianAt<std::int32_t>(shp, 28), 1000);
    EXPECT_EQ(testing::LittleEndianAt<std::int32_t>(shp, 32), 5);
    // Shapefile lengths count 16-bit words: 152 bytes is 76 words, and the 44-byte content is 22.
    EXPECT_EQ(testing::BigEndianAt(shp, 24), 76);   // words
    EXPECT_EQ(testing::BigEndianAt(shp, 104), 22);  // content words
    // With no points, every value of the header's box is written as 0.
    for (std::size_t at = 36; at < 100; at += 8)
        EXPECT_EQ(testing::LittleEndianAt<double>(shp, at), 0.0) << at;
    // The index entry points at word 50, byte 100, where the only record starts.
    EXPECT_EQ(testing::BigEndianAt(shx, 100), 50);
    EXPECT_EQ(testing::BigEndianAt(shx, 104), 22);

    apx::core::DbfFile table;
    ASSERT_TRUE(table.Open(apx::core::DbfFile::kRead, (dir / "Noise-Contours.dbf").c_str()));
    EXPECT_EQ(table.GetRecordCount(), 1);
    const auto probe = testing::ProbeShapefile(dir / "Noise-Contours");
    ASSERT_TRUE(probe.opened) << probe.lastError;
    EXPECT_TRUE(probe.errorFree) << probe.lastError;
    EXPECT_EQ(probe.count, 1);
    ASSERT_EQ(probe.features.size(), 1u);
    EXPECT_EQ(probe.features[0].fields[0], "DNL_65");
}

// A square from (0, 0) counter-clockwise, or clockwise.
std::vector<ContourFilePoint> Square(float size, bool clockwise) {
    std::vector<ContourFilePoint> p = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    // Reversing all but the first point keeps (0, 0) as the start and turns
    // (0,0),(s,0),(s,s),(0,s) into (0,0),(0,s),(s,s),(s,0).
    if (clockwise) std::reverse(p.begin() + 1, p.end());
    return p;
}

TEST(ShapefileExport, OuterRingsRunClockwiseAndHolesCounterClockwise) {
    const fs::path dir = TestFolder("shapefile_export");
    // DNL_60 has a counter-clockwise outer ring with a counter-clockwise hole, DNL_65 has both
    // clockwise, and DNL_70 has one clockwise ring whose item is switched off below.
    testing::ContourFileImage({{60, 0, {{false, Square(4, false)}, {true, Square(1, false)}}},
                               {65, 0, {{false, Square(3, true)}, {true, Square(1, true)}}},
                               {70, 0, {{false, Square(2, true)}}}},
                              kNoisePieceBytes)
        .Save(dir / "_apx.bin");
    ExportSettings settings = AllShown(kExportMetres);
    settings.options.itemEnable[OITEM_FIRST_NOISE_LEVEL + 2] = 0;
    ExportLayer levels;
    ASSERT_EQ(ReadContourFeatures(dir / "_apx.bin", levels, settings, OITEM_FIRST_NOISE_LEVEL,
                                  kNoiseContourExport),
              1);
    ASSERT_EQ(levels.Count(), 2) << "the disabled third level is left out";
    ASSERT_TRUE(WriteContourShapefile(dir / "Noise-Contours", AttributeTemplate("shapefile.dbf"),
                                      levels, settings));
    const auto records = testing::ShpRecordPoints(dir / "Noise-Contours.shp");
    ASSERT_EQ(records.size(), 2u);
    // Units are metres, so each nmi is 1852 m. A reversed ring starts at its old last point:
    // DNL_60's outer ring (0,0),(4,0),(4,4),(0,4) becomes (0,4s),(4s,4s),(4s,0),(0,0), closed back
    // at (0,4s).
    const double s = kMetresPerNmi;
    // The counter-clockwise outer ring of DNL_60 reversed, its counter-clockwise hole kept.
    // Each ring written closed.
    const std::vector<testing::ShpPoint> level60 = {{0, s * 4}, {s * 4, s * 4}, {s * 4, 0}, {0, 0},
                                                    {0, s * 4}, {0, 0},         {s, 0},     {s, s},
                                                    {0, s},     {0, 0}};
    // DNL_65's clockwise outer ring kept, its clockwise hole reversed.
    const std::vector<testing::ShpPoint> level65 = {{0, 0}, {0, s * 3}, {s * 3, s * 3}, {s * 3, 0},
                                                    {0, 0}, {s, 0},     {s, s},         {0, s},
                                                    {0, 0}, {s, 0}};
    for (const auto& [got, want] :
         {std::pair{records[0], level60}, std::pair{records[1], level65}}) {
        // The 1e-3 m tolerance allows for float nmi coordinates scaled to metres.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << i;
        }
    }
    const auto probe = testing::ProbeShapefile(dir / "Noise-Contours");
    EXPECT_TRUE(probe.errorFree) << probe.lastError;
    EXPECT_EQ(probe.count, 2);
}

// The terrain layer is known by its name in any letter case, as a study named in upper case
// holds it: each level is read whole, none told damaged.
TEST(ShapefileExport, TerrainContoursUseTheirLongerPieceRecords) {
    const fs::path dir = TestFolder("shapefile_export");
    ExportSettings settings = AllShown(kExportFeet);
    // Switching off the first terrain item removes level 1500, leaving 1520 and 1540 as the first
    // two levels.
    settings.options.itemEnable[OITEM_FIRST_TERRAIN] = 0;
    for (const char* name : {"_terrain70.bin", "_TERRAIN70.BIN", "_Terrain70.Bin"}) {
        SCOPED_TRACE(name);
        testing::ContourFileImage({{1500, 0, {{false, testing::RingPoints(6, 2)}}},
                                   {1520, 0, {{false, testing::RingPoints(5, 1)}}},
                                   {1540, 0, {{false, testing::RingPoints(7, 0.5F)}}}},
                                  kTerrainPieceBytes, "ELEV")
            .Save(dir / name);
        // The log collects any message the reader raises, so a level reported as damaged would
        // show up here.
        testing::MessageLog log;
        ExportLayer levels;
        ASSERT_EQ(ReadContourFeatures(dir / name, levels, settings, OITEM_FIRST_TERRAIN,
                                      kTerrainContourExport),
                  1);
        // Removing each file before the next spelling is written means each case reads only the
        // file just written under its own name.
        fs::remove(dir / name);
        EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
        ASSERT_EQ(levels.Count(), 2);
        EXPECT_EQ(levels.At(0)->Name(), "ELEV_1520");
        EXPECT_EQ(levels.At(1)->Name(), "ELEV_1540");
        ASSERT_EQ(levels.At(0)->PartCount(), 1);
        // Five and seven points come back as written, so each piece was read whole with the
        // terrain record length.
        EXPECT_EQ(levels.At(0)->PartAt(0)->points.size(), 5u);
        ASSERT_EQ(levels.At(1)->PartCount(), 1);
        EXPECT_EQ(levels.At(1)->PartAt(0)->points.size(), 7u);
    }
    ExportLayer levels;
    // A missing file reads as 0, not 1.
    EXPECT_EQ(ReadContourFeatures(dir / "missing.bin", levels, settings, OITEM_FIRST_TERRAIN,
                                  kTerrainContourExport),
              0);
}

// Everything is off, with colours and widths 0 and CAD hidden, so a test can switch on one setting
// and see which layer it selects.
ExportSettings NothingShown() {
    ExportSettings settings;
    settings.options.itemEnable.fill(0);
    settings.options.itemColor.fill(0);
    settings.options.itemWidth.fill(0);
    settings.options.cadShown = 0;
    return settings;
}

TEST(ShapefileExport, LayerSelectionFollowsTheDisplayItems) {
    const ExportSettings settings = NothingShown();
    // With everything off, no kind from the first up to Drawings is selected.
    for (int kind = 0; kind <= static_cast<int>(ExportLayerKind::Drawings); ++kind)
        EXPECT_FALSE(IsExportLayerSelected(settings, static_cast<ExportLayerKind>(kind))) << kind;
    struct Case {
        ExportLayerKind kind;
        int item;
    };
    // Each listed item, switched on alone, selects its layer.
    for (const Case c :
         {Case{ExportLayerKind::NoiseContours, 75}, Case{ExportLayerKind::OverlayContours, 127},
          Case{ExportLayerKind::TerrainContours, 248}, Case{ExportLayerKind::Runways, 1},
          Case{ExportLayerKind::FlightTracks, 22}, Case{ExportLayerKind::GridPoints, 263},
          Case{ExportLayerKind::LocationPoints, 262}, Case{ExportLayerKind::PopulationPoints, 138},
          Case{ExportLayerKind::TigerLines, 147}, Case{ExportLayerKind::RadarTracks, 23}}) {
        ExportSettings one = NothingShown();
        one.options.itemEnable[static_cast<std::size_t>(c.item)] = 1;
        EXPECT_TRUE(IsExportLayerSelected(one, c.kind)) << c.item;
    }
    // Tracks also go out when only sub-tracks (colour) or vector tracks (width) are shown.
    ExportSettings sub = NothingShown();
    sub.options.itemColor[22] = 5;
    EXPECT_TRUE(IsExportLayerSelected(sub, ExportLayerKind::FlightTracks));
    ExportSettings vectors = NothingShown();
    vectors.options.itemWidth[22] = 1;
    EXPECT_TRUE(IsExportLayerSelected(vectors, ExportLayerKind::FlightTracks));
    ExportSettings cad = NothingShown();
    cad.options.cadShown = 1;
    EXPECT_TRUE(IsExportLayerSelected(cad, ExportLayerKind::Drawings));
}

// ---- Units and points

TEST(ShapefileExport, PointsAreConvertedByTheUnitChoice) {
    // One point 1 nmi east of the origin: metres give 1852, feet 6076.12, and degrees put the
    // longitude in x and the latitude in y.
    const fs::path dir = TestFolder("shapefile_export");
    ExportLayer layer;
    layer.Add("POP_120")->points.push_back({1, 0});
    struct Case {
        int units;
        double x, y;
    };
    ExportSettings settings = AllShown(kExportDegrees);
    double lat = 0, lon = 0;
    // The expected degrees come from the settings' own map, so the check does not depend on where
    // the study lies.
    ASSERT_TRUE(settings.map.XYToLatLong(1, 0, &lat, &lon, false));
    for (const Case c : {Case{kExportMetres, 1852, 0}, Case{kExportFeet, kFeetPerNmi, 0},
                         Case{kExportDegrees, lon, lat}}) {
        settings.units = c.units;
        ASSERT_TRUE(WritePointShapefile(dir / "Population-Points",
                                        AttributeTemplate("shapefile.dbf"), layer, settings));
        const auto shp = FileBytes(dir / "Population-Points.shp");
        ASSERT_EQ(shp.size(), 128u);  // 100 + 8 + 20
        // x sits at byte 112 = 100 header + 8 record header + 4 shape type, and y at byte 120.
        EXPECT_EQ(testing::LittleEndianAt<double>(shp, 112), c.x) << c.units;
        EXPECT_EQ(testing::LittleEndianAt<double>(shp, 120), c.y) << c.units;
        const auto probe = testing::ProbeShapefile(dir / "Population-Points");
        EXPECT_TRUE(probe.errorFree) << probe.lastError;
        EXPECT_EQ(probe.type, wkbPoint);
    }
}

TEST(ShapefileExport, PointsTheMapCannotPlaceAreLeftOutAndAnEmptyFileHasAZeroBox) {
    const fs::path dir = TestFolder("shapefile_export");
    ExportLayer layer;
    layer.Add("POP_1")->points.push_back({2000, 0});  // beyond the study map
    const ExportSettings settings = AllShown(kExportDegrees);
    ASSERT_TRUE(WritePointShapefile(dir / "Population-Points", AttributeTemplate("shapefile.dbf"),
                                    layer, settings));
    const auto shp = FileBytes(dir / "Population-Points.shp");
    // The point the map cannot convert is dropped, which leaves a 100-byte header-only file whose
    // box is all 0; OGR still opens it with no features.
    ASSERT_EQ(shp.size(), 100u);
    for (std::size_t at = 36; at < 100; at += 8)
        EXPECT_EQ(testing::LittleEndianAt<double>(shp, at), 0.0) << at;
    const auto probe = testing::ProbeShapefile(dir / "Population-Points");
    EXPECT_TRUE(probe.opened) << probe.lastError;
    EXPECT_EQ(probe.count, 0);
}

TEST(ShapefileExport, PointLabelsCarryValueAndMetric) {
    // -99 reads as no data, 0 adds nothing, and 65.3 is printed with one decimal followed by the
    // metric; an empty metric with 0 gives the bare name.
    EXPECT_EQ(PointLabel("Grid_NORTH", 65.3, "dB"), "Grid_NORTH_65.3dB");
    EXPECT_EQ(PointLabel("Grid_NORTH", -99, "dB"), "Grid_NORTH_NO_DATA");
    EXPECT_EQ(PointLabel("Grid_NORTH", 0, "dB"), "Grid_NORTH");
    EXPECT_EQ(PointLabel("SCHL01", 0, ""), "SCHL01");
}

// ---- Runways and tracks

class TrackExport : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestFolder("shapefile_tracks");
        // Runway 09/27 along the x axis from -1 to 1 nmi, 200 ft wide.
        testing::AddRunway(file, "09", "27", -1, 0, 1, 0, 200);
    }
    // The track segment table: runway, operation, track, sub-track, segment, type, two values.
    void WriteSegments(const std::vector<std::string>& rows) {
        TableSpec t;
        t.fields = {{"RWY", 'C', 8},       {"OP", 'C', 1},       {"TRACK", 'C', 8},
                    {"SUB", 'C', 1},       {"SEG", 'N', 3},      {"TYPE", 'C', 1},
                    {"PARAM1", 'N', 9, 4}, {"PARAM2", 'N', 9, 4}};
        t.records = rows;
        apx::core::testing::WriteFile(dir / "trk_segs.dbf", MakeTable(t));
    }
    static std::string Segment(const char* rwy, char op, const char* track, char sub, int seg,
                               char type, double p1, double p2) {
        // The field widths 8, 1, 8, 1, 3, 1, 9 and 9 follow WriteSegments' fields after the flag
        // space.
        return ShpTableRow(" %-8s%c%-8s%c%3d%c%9.4f%9.4f", rwy, op, track, sub, seg, type, p1, p2);
    }
    // The file is encoded anew at each Read, so tracks pushed onto it beforehand are included; the
    // segment table then gives the points the tracks are exported with.
    void Read() {
        testing::SaveBytes(dir / "_rwy_trk.bin", testing::RwyTrkBytes(file));
        ASSERT_EQ(ReadRunwayTrackFeatures(dir / "_rwy_trk.bin", runways, tracks, settings), 1);
        ASSERT_EQ(ReadTrackSegmentFeatures(dir / "trk_segs.dbf", tracks), 1);
    }

    fs::path dir;
    apx::engines::RwyTrkFile file;
    ExportSettings settings = AllShown(kExportMetres);
    ExportLayer runways, tracks;
};

TEST_F(TrackExport, RunwayIsARingAroundItsCentreLine) {
    WriteSegments({});
    Read();
    // One feature for each runway end.
    ASSERT_EQ(runways.Count(), 2);
    const ExportFeature* r09 = runways.Find("Runway 09");
    ASSERT_NE(r09, nullptr);
    // Half the 200 ft width, 100 × 0.3048 / 1852 ≈ 0.01646 nmi, on either side of the centre line
    // y = 0; the ring is closed at its first corner.
    const float h = 100 * 0.3048f / 1852;
    const std::vector<std::pair<float, float>> want = {{-1, h}, {1, h}, {1, -h}, {-1, -h}, {-1, h}};
    ASSERT_EQ(r09->points.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(r09->points[i].x, want[i].first, 1e-6) << i;
        EXPECT_NEAR(r09->points[i].y, want[i].second, 1e-6) << i;
    }
    ASSERT_TRUE(WriteRunwayShapefile(dir / "Airport-Runways", AttributeTemplate("shapefile.dbf"),
                                     runways, settings));
    const auto probe = testing::ProbeShapefile(dir / "Airport-Runways");
    EXPECT_TRUE(probe.errorFree) << probe.lastError;
    ASSERT_EQ(probe.count, 2);
    EXPECT_EQ(probe.features[0].fields[0], "Runway 09");
    EXPECT_EQ(probe.features[0].points, 5);
}

TEST_F(TrackExport, TrackTemplateReceivesOperationRunwayEndAndTrack) {
    file.tracks.push_back(testing::VectorTrack(apx::engines::kRwyTrkDeparture, "DW", "27",
                                               {testing::Straight(2)}, std::numbers::pi_v<float>));
    // The export starts the track at the head's position, here x 1 nmi, which the metre output
    // shows as 1852.
    file.tracks.back().head.x = 1;
    WriteSegments({Segment("27", 'D', "DW", '0', 1, 'S', 2, 0)});
    Read();
    ASSERT_EQ(tracks.Count(), 1);
    ASSERT_TRUE(WritePolylineShapefile(dir / "Flight-Tracks",
                                       AttributeTemplate("shapefile.track.dbf"), tracks, settings));
    const auto probe = testing::ProbeShapefile(dir / "Flight-Tracks");
    ASSERT_TRUE(probe.opened) << probe.lastError;
    EXPECT_TRUE(probe.errorFree) << probe.lastError;
    ASSERT_EQ(probe.count, 1);
    // The track template's three fields take the operation's short name, the runway end and the
    // track's name.
    EXPECT_EQ(probe.features[0].fields, (std::vector<std::string>{"Dep", "27", "DW"}));
    EXPECT_EQ(probe.features[0].points, 2);
    EXPECT_NEAR(probe.features[0].firstX, 1852, 1e-3);
}

TEST_F(TrackExport, TurnsStepByDegreesAndAHalfDegreeTurnAddsNoPoint) {
    // Both tracks have no legs in the file, so their shape comes from the segment rows; a turn's
    // first value is its angle in degrees and its second the radius.
    file.tracks.push_back(
        testing::VectorTrack(apx::engines::kRwyTrkDeparture, "HALF", "09", {}, 0));
    file.tracks.push_back(
        testing::VectorTrack(apx::engines::kRwyTrkDeparture, "QUART", "09", {}, 0));
    WriteSegments({Segment("09", 'D', "HALF", '0', 1, 'S', 1, 0),
                   Segment("09", 'D', "HALF", '0', 2, 'L', 0.5, 1),
                   Segment("09", 'D', "HALF", '0', 3, 'S', 1, 0),
                   Segment("09", 'D', "QUART", '0', 1, 'R', 90, 1)});
    Read();
    const ExportFeature* half = tracks.Find("Dep~09~HALF");
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(half->PartCount(), 1);
    const auto& p = half->PartAt(0)->points;
    ASSERT_EQ(p.size(), 3u) << "start, the first straight's end, the second straight's end";
    // The half-degree left turn adds no point but still turns the heading, so the second straight
    // ends at (1 + cos 0.5°, sin 0.5°).
    const double turned = 0.5 * std::numbers::pi / 180;
    EXPECT_NEAR(p[2].x, 1 + std::cos(turned), 1e-6);
    EXPECT_NEAR(p[2].y, std::sin(turned), 1e-6);
    // 90 degrees right on radius 1: 91 steps of 90/91 degrees, the points after steps 1 to 90
    // added, step k along the heading turned by k steps.
    const ExportFeature* quarter = tracks.Find("Dep~09~QUART");
    ASSERT_NE(quarter, nullptr);
    const auto& q = quarter->PartAt(0)->points;
    ASSERT_EQ(q.size(), 91u);
    // A right turn steps clockwise, hence the negative step; each step's chord on the unit circle
    // is 2 sin(|step| / 2).
    const double step = -90.0 / 91 * std::numbers::pi / 180, chord = 2 * std::sin(-step / 2);
    double x = 0, y = 0;
    for (int k = 1; k <= 90; ++k) {
        x += chord * std::cos(k * step);
        y += chord * std::sin(k * step);
    }
    EXPECT_NEAR(q.back().x, x, 1e-5);
    EXPECT_NEAR(q.back().y, y, 1e-5);
}

TEST_F(TrackExport, SubTracksNeedTheirPlaceholderAndHiddenEndsAreLeftOut) {
    // S has no segment rows; it is the placeholder that lets DP's sub-track 1 rows through.
    file.tracks.push_back(
        testing::PointsTrack(apx::engines::kRwyTrkDeparture, "DP", "27", {{1, 0}, {2, 0}}));
    file.tracks.push_back(
        testing::PointsTrack(apx::engines::kRwyTrkDeparture, "S", "27", {{1, 0}, {2, 1}}));
    file.tracks.push_back(
        testing::PointsTrack(apx::engines::kRwyTrkApproach, "AP", "09", {{-3, 0}, {-1, 0}}));
    WriteSegments(
        {Segment("27", 'D', "DP", '0', 1, 'P', 1, 0), Segment("27", 'D', "DP", '0', 2, 'P', 2, 0),
         Segment("27", 'D', "DP", '1', 1, 'P', 1, 0), Segment("27", 'D', "DP", '1', 2, 'P', 2, 1),
         Segment("09", 'A', "AP", '0', 1, 'P', -3, 0)});
    RunwayList shown;
    auto runway = std::make_unique<CInRunway>();
    runway->m_strEnd1 = "09";
    runway->m_strEnd2 = "27";
    runway->m_bEnd1Shown = 0;
    shown.push_back(std::move(runway));
    // Runway end 09 is hidden through the runway list the settings point at; the list must outlive
    // the Read calls below.
    settings.runways = &shown;
    Read();
    EXPECT_EQ(runways.Count(), 1) << "runway end 09 is hidden";
    ASSERT_EQ(tracks.Count(), 1) << "the placeholder is gone, the approach on 09 left out";
    const ExportFeature* dp = tracks.Find("Dep~27~DP");
    ASSERT_NE(dp, nullptr);
    ASSERT_EQ(dp->PartCount(), 2);
    // Part 1 is sub-track 1, keyed by its number, with its two points.
    EXPECT_EQ(std::string(dp->PartAt(1)->TextKey()), "1");
    EXPECT_EQ(dp->PartAt(1)->points.size(), 2u);

    // Without the sub-track item the sub-track's rows have no placeholder to go with.
    settings.options.itemEnable[kItemDepPointsTrack + 13] = 0;
    tracks.Clear();
    runways.Clear();
    Read();
    ASSERT_NE(tracks.Find("Dep~27~DP"), nullptr);
    // Only sub-track 0 remains as a part.
    EXPECT_EQ(tracks.Find("Dep~27~DP")->PartCount(), 1);
}

// A helipad's tracks start at the pad on the heading the view turns them to; an approach is
// exported as flown, ending at the pad where the view's walk back from the pad starts.
TEST_F(TrackExport, HelipadTracksLieWhereTheViewDrawsThem) {
    // The pad is two runway-end records at (2, 2) with zero angle and length; the second has a
    // longer name.
    file.runwayEnds.push_back({"H1", 2, 2, 2, 2, 0, 0, 100});
    file.runwayEnds.push_back({"H1     $", 2, 2, 2, 2, 0, 0, 100});
    // 30 degrees, in radians as the file holds start directions.
    const float compass = 30 * std::numbers::pi_v<float> / 180;
    file.tracks.push_back(
        testing::VectorTrack(apx::engines::kRwyTrkDeparture, "HD", "H1", {}, compass));
    file.tracks.push_back(
        testing::VectorTrack(apx::engines::kRwyTrkApproach, "HA", "H1", {}, compass));
    file.tracks.push_back(
        testing::VectorTrack(apx::engines::kRwyTrkApproach, "HB", "H1", {}, compass));
    // The file's own start of the tracks is not where the view starts them.
    for (auto& track : file.tracks) track.head.x = track.head.y = 3;
    WriteSegments({Segment("H1", 'D', "HD", '0', 1, 'S', 1, 0),
                   Segment("H1", 'A', "HA", '0', 1, 'S', 1, 0),
                   Segment("H1", 'A', "HB", '0', 1, 'S', 1, 0),
                   Segment("H1", 'A', "HB", '0', 2, 'L', 90, 1)});
    Read();
    // Gives back an empty list when the track is missing, so the size assertions fail instead of
    // reading through a null pointer.
    const auto part = [&](const char* name) -> const std::vector<ExportPoint>& {
        static const std::vector<ExportPoint> none;
        const ExportFeature* track = tracks.Find(name);
        EXPECT_NE(track, nullptr) << name;
        return track != nullptr && track->PartCount() > 0 ? track->PartAt(0)->points : none;
    };
    const auto expectAt = [](const ExportPoint& p, double x, double y, double tolerance) {
        EXPECT_NEAR(p.x, x, tolerance);
        EXPECT_NEAR(p.y, y, tolerance);
    };
    // A point nmi away from the pad at the given angle, counter-clockwise from east.
    const auto on = [](double degrees, double nmi) {
        const double a = degrees * std::numbers::pi / 180;
        return std::pair{2 + nmi * std::cos(a), 2 + nmi * std::sin(a)};
    };
    // The departure leaves the pad on 90 - 30 = 60 degrees.
    const auto& hd = part("Dep~H1~HD");
    ASSERT_EQ(hd.size(), 2u);
    expectAt(hd[0], 2, 2, 1e-6);
    expectAt(hd[1], on(60, 1).first, on(60, 1).second, 1e-5);
    // The view walks the approach back from the pad on 270 - 30 = 240 degrees: it comes in
    // from that side.
    const auto& ha = part("App~H1~HA");
    ASSERT_EQ(ha.size(), 2u);
    expectAt(ha[0], on(240, 1).first, on(240, 1).second, 1e-5);
    expectAt(ha[1], 2, 2, 1e-6);
    // Walked back, HB turns right on its circle about (2 + cos 150, 2 + sin 150), reaching
    // (0.633975, 1.633975) on 150 degrees, then runs 1 nmi to (-0.232051, 2.133975). Flown,
    // it ends at the pad; the turn's last step, never walked, moves the rest by a chord.
    const auto& hb = part("App~H1~HB");
    ASSERT_GE(hb.size(), 3u);
    // The 0.02 nmi tolerance allows for the stepped turn.
    expectAt(hb.front(), -0.232051, 2.133975, 0.02);
    expectAt(hb[1], 0.633975, 1.633975, 0.02);
    expectAt(hb.back(), 2, 2, 1e-6);
}

TEST_F(TrackExport, ApproachNearItsRunwayEndsWhereItStarted) {
    file.tracks.push_back(testing::VectorTrack(apx::engines::kRwyTrkApproach, "AS", "09", {},
                                               std::numbers::pi_v<float>));
    // The head lies on runway end 09 at x -1.
    file.tracks.back().head.x = -1;
    WriteSegments(
        {Segment("09", 'A', "AS", '0', 1, 'S', 5, 0), Segment("09", 'A', "AS", '0', 2, 'S', 3, 0)});
    Read();
    const ExportFeature* as = tracks.Find("App~09~AS");
    ASSERT_NE(as, nullptr);
    // Ending near runway end 09 marks the approach as near its runway.
    EXPECT_TRUE(as->approachNearRunway);
    const auto& p = as->PartAt(0)->points;
    // Three points: the start and the end of each of the 5 and 3 nmi legs, 8 nmi in all.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p.back().x, -1, 1e-5);
    EXPECT_NEAR(p.front().x, 7, 1e-5) << "moved 8 nmi so that it ends at its start";
}

// ---- Grid and location points

class GridExport : public ::testing::Test {
protected:
    void SetUp() override {
        // The study holds output OUT1 and scenario SCEN1. grid.dbf describes four grids: CONTOUR,
        // 2 × 2 points 16 nmi apart from (-8, -8); STD1, 2 × 1 points turned 90 degrees; HIDDEN;
        // and POPULATN, of type P.
        study = TestFolder("shapefile_grids");
        output = study / "OUT1";
        fs::create_directories(output / "");
        fs::create_directories(study / "SCEN1");
        TableSpec grid;
        grid.fields = {{"GRID", 'C', 8},      {"TYPE", 'C', 1},     {"X", 'N', 9, 4},
                       {"Y", 'N', 9, 4},      {"ANGLE", 'N', 5, 1}, {"DIST_I", 'N', 8, 4},
                       {"DIST_J", 'N', 8, 4}, {"NUM_I", 'N', 3},    {"NUM_J", 'N', 3}};
        const char* format = " %-8s%c%9.4f%9.4f%5.1f%8.4f%8.4f%3d%3d";
        grid.records = {ShpTableRow(format, "CONTOUR", 'C', -8.0, -8.0, 0.0, 16.0, 16.0, 2, 2),
                        ShpTableRow(format, "STD1", 'S', -1.0, 0.0, 90.0, 1.0, 2.0, 2, 1),
                        ShpTableRow(format, "HIDDEN", 'S', 0.0, 0.0, 0.0, 1.0, 1.0, 1, 1),
                        ShpTableRow(format, "POPULATN", 'P', 0.0, 0.0, 0.0, 1.0, 1.0, 1, 1)};
        apx::core::testing::WriteFile(output / "grid.dbf", MakeTable(grid));
        TableSpec out;
        out.fields = {
            {"OUTPUT", 'C', 40}, {"METRIC", 'C', 6}, {"TYPE", 'C', 1}, {"SCEN1", 'C', 40}};
        // The row "out1" matches folder OUT1 regardless of case and names metric DNL and case
        // SCEN1; the OTHER row belongs to another output.
        out.records = {ShpTableRow(" %-40s%-6s%c%-40s", "OTHER", "CNEL", 'S', "SCEN2"),
                       ShpTableRow(" %-40s%-6s%c%-40s", "out1", "DNL", 'S', "SCEN1")};
        apx::core::testing::WriteFile(study / "output.dbf", MakeTable(out));
        // HIDDEN is left out of the names and gives no points; POPULATN is named, but none of its
        // points show up in the labels below.
        settings.options.gridNames = {"CONTOUR", "STD1", "POPULATN"};
        // Warnings go to sink; TearDown detaches it before the fixture that owns it is destroyed.
        apx::platform::setMessageSink(&sink);
    }
    void TearDown() override { apx::platform::setMessageSink(nullptr); }
    void WriteResults(const std::vector<std::string>& rows) {
        TableSpec t;
        t.fields = {{"GRID", 'C', 8},
                    {"I", 'N', 3},
                    {"J", 'N', 3},
                    {"X", 'N', 9, 4},
                    {"Y", 'N', 9, 4},
                    {"ELEV", 'N', 7, 1},
                    {"LATITUDE", 'N', 10, 6},
                    {"LONGITUDE", 'N', 11, 6},
                    {"METRIC", 'N', 6, 1}};
        t.records = rows;
        apx::core::testing::WriteFile(study / "SCEN1" / "grid_std.dbf", MakeTable(t));
    }
    static std::string Result(const char* grid, double x, double y, double value) {
        // Only the grid name, position and metric value vary; I, J, the elevation, latitude and
        // longitude are written as 0.
        return ShpTableRow(" %-8s%3d%3d%9.4f%9.4f%7.1f%10.6f%11.6f%6.1f", grid, 0, 0, x, y, 0.0,
                           0.0, 0.0, value);
    }
    // Reads the grids, writes them as Grid-Points and gives back each feature's first field in
    // order; each feature must hold exactly one point.
    std::vector<std::string> Labels() {
        ExportLayer grids;
        EXPECT_EQ(ReadGridFeatures(output, study, grids, settings), 1);
        EXPECT_TRUE(WritePointSetShapefile(study / "Grid-Points",
                                           AttributeTemplate("shapefile.dbf"), grids, settings));
        const auto probe = testing::ProbeShapefile(study / "Grid-Points");
        EXPECT_TRUE(probe.errorFree) << probe.lastError;
        std::vector<std::string> labels;
        for (const auto& f : probe.features) {
            EXPECT_EQ(f.points, 1);
            labels.push_back(f.fields[0]);
        }
        return labels;
    }

    fs::path study, output;
    ExportSettings settings = AllShown(kExportFeet);
    apx::platform::ScriptedMessageSink sink;
};

TEST_F(GridExport, EveryGridPointIsItsOwnRecordWithItsValue) {
    // STD1 turned by 90 degrees: i runs north, so its points are (-1, 0) and (-1, 1).
    WriteResults({Result("STD1", -1, 0, 65.3), Result("OTHER", -1, 1, 70)});
    EXPECT_EQ(Labels(),
              (std::vector<std::string>{"Grid_CONTOUR", "Grid_CONTOUR", "Grid_CONTOUR",
                                        "Grid_CONTOUR", "Grid_STD1_65.3DNL", "Grid_STD1_NO_DATA"}));
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(GridExport, MissingResultsGiveNoDataAndOneWarningPerExport) {
    EXPECT_EQ(Labels(),
              (std::vector<std::string>{"Grid_CONTOUR", "Grid_CONTOUR", "Grid_CONTOUR",
                                        "Grid_CONTOUR", "Grid_STD1_NO_DATA", "Grid_STD1_NO_DATA"}));
    // The second export raises no further warning.
    Labels();
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_EQ(sink.messages()[0].caption, "Warning");
    EXPECT_EQ(
        sink.messages()[0].text,
        "Unable to open '" + (study / "SCEN1" / "grid_std.dbf").string() +
            "'. 'DNL' metric values will not be displayed at Detailed or Standard grid "
            "points in the exported files. Case 'SCEN1' must be re-run to view these values.");
}

// The output's row as the program holds it comes before the study's file: an output committed
// but not saved exports its metric and its scenario's values.
TEST_F(GridExport, TheRowTheProgramHoldsNamesTheMetricAndTheCase) {
    fs::create_directories(study / "SCEN2");
    WriteResults({Result("STD1", -1, 0, 65.3)});
    fs::rename(study / "SCEN1" / "grid_std.dbf", study / "SCEN2" / "grid_std.dbf");
    // The held row names metric LAEQ and case SCEN2, so the values are found under SCEN2 and
    // labelled LAEQ, although the table's row names DNL and SCEN1.
    settings.outputRow = std::vector<std::string>{"OUT1", "LAEQ", "S", "SCEN2"};
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Grid_CONTOUR", "Grid_CONTOUR", "Grid_CONTOUR",
                                                  "Grid_CONTOUR", "Grid_STD1_65.3LAEQ",
                                                  "Grid_STD1_NO_DATA"}));
    EXPECT_TRUE(sink.messages().empty()) << sink.messages()[0].text;
}

// What the warning says when the values cannot be shown: the table, the metric, the case and
// what makes the table: Output > Standard Grids from the run's copies (without them, a run:
// the test above).
TEST_F(GridExport, TheWarningNamesWhatIsMissingAndWhatMakesIt) {
    const std::string table = (study / "SCEN1" / "grid_std.dbf").string();
    const std::string lost =
        "' metric values will not be displayed at Detailed or Standard grid points in the "
        "exported files.";
    const struct {
        const char* what;
        bool runCopies;
        bool emptyTable;
        std::optional<std::vector<std::string>> held;
        std::string warning;
    } cases[] = {
        {"run, not annualized", true, false, std::nullopt,
         "Unable to open '" + table + "'. 'DNL" + lost +
             " Output > Standard Grids makes this file for case 'SCEN1'."},
        {"empty", true, true, std::nullopt,
         "The file '" + table + "' is empty for case 'SCEN1'. 'DNL" + lost +
             "  Case 'SCEN1' must be re-run to view these values."},
        {"row not held", true, false, std::vector<std::string>{},
         "The output 'OUT1' is not in the study's output table: its metric values will not be "
         "displayed at Detailed or Standard grid points in the exported files."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are removed, so each case starts only from what it writes itself.
        fs::remove(study / "SCEN1" / "grid_std.dbf");
        fs::remove(study / "SCEN1" / "BASE_CASE1_grid_std.dbf");
        // With the run's copies present and no grid_std.dbf, the warning points to Output >
        // Standard Grids.
        if (c.runCopies)
            apx::core::testing::WriteFile(study / "SCEN1" / "BASE_CASE1_grid_std.dbf", {});
        if (c.emptyTable) WriteResults({});
        // nullopt falls back to the study's table; an empty held row means the output is not in
        // it.
        settings.outputRow = c.held;
        // Cleared so that each case warns once more.
        settings.gridWarningShown = false;
        const std::size_t before = sink.messages().size();
        const auto labels = Labels();
        // In every case both STD1 points lose their values.
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "Grid_STD1_NO_DATA"), 2);
        ASSERT_EQ(sink.messages().size(), before + 1);
        EXPECT_EQ(sink.messages().back().caption, "Warning");
        EXPECT_EQ(sink.messages().back().text, c.warning);
    }
}

TEST(ShapefileExport, LocationPointsOfEnabledKinds) {
    const fs::path dir = TestFolder("shapefile_export");
    TableSpec points;
    points.fields = {{"POINT", 'C', 6},
                     {"CATEGORY", 'C', 1},
                     {"LATITUDE", 'N', 10, 6},
                     {"LONGITUDE", 'N', 11, 6}};
    // Four points, of categories S, H, C and Q.
    points.records = {ShpTableRow(" %-6s%c%10.6f%11.6f", "SCHL01", 'S', 39.766667, -98.456645),
                      ShpTableRow(" %-6s%c%10.6f%11.6f", "HOSP01", 'H', 39.725, -98.565033),
                      ShpTableRow(" %-6s%c%10.6f%11.6f", "CHUR01", 'C', 39.7, -98.5),
                      ShpTableRow(" %-6s%c%10.6f%11.6f", "ODD", 'Q', 39.7, -98.5)};
    apx::core::testing::WriteFile(dir / "loc_pts.dbf", MakeTable(points));
    ExportSettings settings = AllShown(kExportDegrees);
    settings.options.itemEnable[LITEM_FIRST_LOCATION + 9] = 0;  // H, hospitals
    ExportLayer layer;
    ASSERT_EQ(ReadLocationFeatures(dir, layer, settings), 1);
    const auto probe =
        WriteAndProbe(WritePointSetShapefile, dir / "Location-Points", layer, settings);
    // H is switched off and Q gives no point, leaving CHUR01 and SCHL01, in an order other than
    // the table's.
    ASSERT_EQ(probe.count, 2);
    EXPECT_EQ(probe.features[0].fields[0], "CHUR01");
    EXPECT_EQ(probe.features[1].fields[0], "SCHL01");
    // In degrees, x is the longitude and y the latitude, as read from the table.
    EXPECT_NEAR(probe.features[1].firstX, -98.456645, 1e-6);
    EXPECT_NEAR(probe.features[1].firstY, 39.766667, 1e-6);
    EXPECT_EQ(ReadLocationFeatures(dir / "missing", layer, settings), 0);
}

// ---- Census, TIGER/Line, radar and drawings

TEST(ShapefileExport, PopulationPointsOfEnabledClasses) {
    const fs::path dir = TestFolder("shapefile_export");
    // Each point is named after its third value: POP_150, POP_2500 and POP_90.
    graph::testing::WritePopulationFile(
        dir, {{39.76, -98.49, 150}, {39.74, -98.51, 2500}, {39.75, -98.5, 90}});
    ExportSettings settings = AllShown(kExportDegrees);
    settings.options.itemEnable[LITEM_FIRST_POPULATION + 8] = 0;  // 2000 to 3000
    ExportLayer layer;
    ASSERT_EQ(ReadPopulationFeatures(dir, layer, settings), 1);
    const auto probe =
        WriteAndProbe(WritePointShapefile, dir / "Population-Points", layer, settings);
    // The 2000 to 3000 class is off, so POP_2500 goes; the other two keep the file's order.
    ASSERT_EQ(probe.count, 2);
    EXPECT_EQ(probe.features[0].fields[0], "POP_150");
    EXPECT_EQ(probe.features[1].fields[0], "POP_90");
    EXPECT_NEAR(probe.features[0].firstY, 39.76, 1e-6);
}

TEST(ShapefileExport, TigerLinesByClassOverEveryCell) {
    const fs::path dir = TestFolder("shapefile_export");
    graph::testing::FixtureRectangle area{39.75, -98.5, -10, -10, 20, 20};
    graph::testing::WriteTigerFiles(dir, area,
                                    {{'A', 11, {{-98.55, 39.70}, {-98.45, 39.80}}},
                                     {'A', 41, {{-98.60, 39.72}, {-98.40, 39.72}, {-98.40, 39.78}}},
                                     {'A', 45, {{-98.52, 39.74}, {-98.48, 39.76}}},
                                     {'H', 11, {{-98.50, 39.60}, {-98.50, 39.90}}}});
    ExportSettings settings = AllShown(kExportDegrees);
    settings.options.itemEnable[LITEM_WATER] = 0;
    ExportLayer layer;
    ASSERT_EQ(ReadTigerFeatures(dir, layer, settings), 1);
    const auto probe = WriteAndProbe(WritePolylineShapefile, dir / "Tiger-Lines", layer, settings);
    ASSERT_EQ(probe.count, 2) << "highways and streets; water switched off";
    // Water's one line is dropped, and all 2 + 3 + 2 = 7 points of the other three lines land in
    // the two features.
    EXPECT_EQ(probe.features[0].points + probe.features[1].points, 7);
    EXPECT_EQ(ReadTigerFeatures(dir / "missing", layer, settings), 0);
}

TEST(ShapefileExport, RadarFlightsByOperation) {
    const fs::path dir = TestFolder("shapefile_export");
    std::vector<graph::testing::FixtureFlight> flights(4);
    // Operation letters match in either case: 'A' and 'a' both join the approach feature, 'd' the
    // departures, and 'V' the overflights switched off below.
    flights[0].operation = 'A';
    flights[0].runway = "09";
    flights[0].points = {{1, 2, 300}, {3, 4, 200}, {5, 6, 100}};
    flights[1].operation = 'd';
    flights[1].runway = "27";
    flights[1].points = {{0, 0, 0}, {1, 1, 500}};
    flights[2].operation = 'a';
    flights[2].runway = "09";
    flights[2].points = {{2, 2, 300}, {3, 3, 200}};
    flights[3].operation = 'V';
    flights[3].runway = "";
    flights[3].points = {{0, 5, 3000}, {5, 5, 3000}};
    graph::testing::WriteRadarFiles(dir, flights);
    ExportSettings settings = AllShown(kExportMetres);
    settings.options.itemEnable[LITEM_DEP_RADAR + 2] = 0;  // overflights
    ExportLayer layer;
    ASSERT_EQ(ReadRadarFeatures(dir, layer, settings), 1);
    const auto probe = WriteAndProbe(WritePolylineShapefile, dir / "Radar-Tracks", layer, settings);
    ASSERT_EQ(probe.count, 2);
    EXPECT_EQ(probe.features[0].fields[0], "Radar-Approach");
    // The two approaches' 3 + 2 points make one feature of 5.
    EXPECT_EQ(probe.features[0].points, 5);
    EXPECT_EQ(probe.features[1].fields[0], "Radar-Depart");
    // The first approach starts at x 1 nmi, 1852 m.
    EXPECT_NEAR(probe.features[0].firstX, 1852, 1e-3);
}

TEST(ShapefileExport, DrawingLayersThatAreShown) {
    const fs::path dir = TestFolder("shapefile_export");
    const fs::path drawing = dir / "airport.cad";
    std::FILE* out = std::fopen(drawing.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // Layer 3, EDGE, holds lines of 3 and 2 points; layer 7 holds one of 2.
    ASSERT_TRUE(
        apx::cad::WriteCadDrawing(out, {{"EDGE", 3, {{{0, 0}, {1, 0}, {1, 1}}, {{2, 2}, {3, 3}}}},
                                        {"HIDDEN", 7, {{{0, 0}, {5, 5}}}}}));
    std::fclose(out);
    // Hide layer 7 the way the CAD display dialog does, in the drawing's shown bytes.
    {
        // The stream closes at the end of the block, so the byte is written before the drawing is
        // read.
        std::fstream patch(drawing, std::ios::in | std::ios::out | std::ios::binary);
        patch.seekp(static_cast<std::streamoff>(apx::cad::kHeaderShown + 7));
        patch.put(0);
    }
    ExportLayer layer;
    ASSERT_EQ(ReadDrawingFeatures(drawing, layer), 1);
    ASSERT_EQ(layer.Count(), 1);
    // The feature is named by its layer number in three digits.
    EXPECT_EQ(layer.At(0)->Name(), "003");
    ASSERT_TRUE(WritePolylineShapefile(dir / "Airport-Drawings", AttributeTemplate("shapefile.dbf"),
                                       layer, AllShown(kExportFeet)));
    const auto probe = testing::ProbeShapefile(dir / "Airport-Drawings");
    EXPECT_TRUE(probe.errorFree) << probe.lastError;
    ASSERT_EQ(probe.count, 1);
    // Both of layer 3's lines, 3 + 2 points, are in the one feature.
    EXPECT_EQ(probe.features[0].points, 5);
    EXPECT_EQ(probe.type, wkbLineString);
    EXPECT_EQ(ReadDrawingFeatures(dir / "missing.cad", layer), 0);
}

TEST(ShapefileExport, FailedWriteLeavesTheOldFiles) {
    const fs::path dir = TestFolder("shapefile_export");
    ExportLayer layer;
    layer.Add("POP_5")->points.push_back({1, 1});
    const ExportSettings settings = AllShown(kExportFeet);
    ASSERT_TRUE(WritePointShapefile(dir / "Population-Points", AttributeTemplate("shapefile.dbf"),
                                    layer, settings));
    const auto before = FileBytes(dir / "Population-Points.shp");
    layer.Add("POP_6")->points.push_back({2, 2});
    // The missing template makes the second write fail.
    EXPECT_FALSE(
        WritePointShapefile(dir / "Population-Points", dir / "no-template.dbf", layer, settings));
    EXPECT_EQ(FileBytes(dir / "Population-Points.shp"), before);
    // No stray files are left: only the three files of the first write remain.
    EXPECT_EQ(apx::core::testing::FileNames(dir),
              (std::vector<std::string>{"Population-Points.dbf", "Population-Points.shp",
                                        "Population-Points.shx"}));
}

}  // namespace
}  // namespace graph::output
