// The DXF export: the writer's records and units, each output layer's entries and entities,
// and the drawing as GDAL/OGR reads it.
#include "graph/output/dxf_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

#include "apx/core/tests/dbf_test_support.h"
#include "graph/output/layer_items.h"
#include "graph/output/tests/contour_fixture.h"
#include "graph/output/tests/export_fixture.h"
#include "graph/output/tests/layer_fixtures.h"
#include "graph/output/tests/ogr_probe.h"
#include "graph/output/tests/rwy_trk_fixture.h"
#include "platform/base/message_sink.h"

namespace graph::output {
namespace {

namespace fs = std::filesystem;
using testing::TestFolder;

// One group of the file: the code from one line and the value from the line after it.
struct DxfPair {
    int code = 0;
    std::string value;
};

// The drawing as written: its lines without their endings, whether every line ended in CR LF, and
// the lines paired into groups.
struct DxfFile {
    std::vector<std::string> lines;
    bool crlf = true;  // every line ended with CR LF
    std::vector<DxfPair> pairs;

    // The entities (0 records) of the ENTITIES section with their groups.
    struct Entity {
        std::string type;
        // A multimap because an entity can repeat a group code. Group returns one value for the
        // code, or an empty string when the entity lacks it, so a missing group reads as empty
        // instead of failing.
        std::multimap<int, std::string> groups;
        std::string Group(int code) const {
            auto at = groups.find(code);
            return at == groups.end() ? "" : at->second;
        }
    };
    // Collection starts at the group 2 ENTITIES that directly follows a SECTION value and stops at
    // the first ENDSEC. Every code 0 record, VERTEX and SEQEND included, opens its own entity. A
    // polyline's points therefore appear as separate VERTEX entities, each carrying its own layer
    // group 8. Groups seen before the first record are dropped.
    std::vector<Entity> Entities() const {
        std::vector<Entity> entities;
        bool inside = false;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const DxfPair& p = pairs[i];
            if (p.code == 2 && p.value == "ENTITIES" && i > 0 && pairs[i - 1].value == "SECTION")
                inside = true;
            if (!inside) continue;
            if (p.code == 0) {
                if (p.value == "ENDSEC") break;
                entities.push_back({p.value, {}});
            } else if (!entities.empty()) {
                entities.back().groups.emplace(p.code, p.value);
            }
        }
        return entities;
    }
    // The LAYER table: its count and its entries' names with colours.
    int LayerCount() const {
        // The count is the value of the group right after the LAYER table name, whatever that
        // group's code is. The result is -1 when no LAYER table is found.
        for (std::size_t i = 1; i + 1 < pairs.size(); ++i)
            if (pairs[i].code == 2 && pairs[i].value == "LAYER" && pairs[i - 1].value == "TABLE")
                return std::stoi(pairs[i + 1].value);
        return -1;
    }
    std::vector<std::pair<std::string, std::string>> Layers() const {
        std::vector<std::pair<std::string, std::string>> layers;
        // Takes each LAYER record's name from the next group and its colour from the third group
        // after it. This depends on the exporter writing exactly one group between the name and
        // the colour.
        for (std::size_t i = 0; i + 4 < pairs.size(); ++i)
            if (pairs[i].code == 0 && pairs[i].value == "LAYER")
                layers.emplace_back(pairs[i + 1].value, pairs[i + 3].value);
        return layers;
    }
};

// Splits the text on LF and drops a trailing CR. Any line without a CR, or a last line with no LF,
// clears crlf. Lines are then paired two by two, so an odd last line is ignored, and std::stoi
// throws on a code line that is not a number.
DxfFile ReadDxf(const fs::path& path) {
    DxfFile file;
    const auto bytes = testing::FileBytes(path);
    std::string text(bytes.begin(), bytes.end());
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            file.crlf = false;
            file.lines.push_back(text.substr(from));
            break;
        }
        std::string line = text.substr(from, end - from);
        if (line.empty() || line.back() != '\r')
            file.crlf = false;
        else
            line.pop_back();
        file.lines.push_back(line);
        from = end + 1;
    }
    for (std::size_t i = 0; i + 1 < file.lines.size(); i += 2)
        file.pairs.push_back({std::stoi(file.lines[i]), file.lines[i + 1]});
    return file;
}

// Every layer off; the demo study's origin.
struct DxfFixture {
    fs::path dir;
    OutputOptions options;
    apx::core::ApxMap map;
    RunwayList runways;
    DxfExportParams params;

    // Every item starts disabled with colour 3 and width 0, so each test enables only the layers
    // it checks. All input folders and the overlay file point into the test folder. params keeps
    // pointers to this fixture's options, map and runways, so the fixture must outlive every
    // export.
    explicit DxfFixture(int units) : dir(TestFolder("dxf_export")) {
        map.SetOrigin(39.75, -98.5, false);
        options.itemColor.fill(3);
        options.itemEnable.fill(0);
        options.itemWidth.fill(0);
        params.units = units;
        params.destination = dir / "out.dxf";
        params.studyFolder = dir;
        params.caseFolder = dir;
        params.overlayFile = dir / "_overlay.bin";
        params.options = &options;
        params.map = &map;
        params.runways = &runways;
    }
    void Enable(std::initializer_list<int> items) {
        for (int item : items) options.itemEnable[static_cast<std::size_t>(item)] = 1;
    }
    // EXPECT rather than ASSERT means the drawing is still read back after a reported failure, so
    // later checks show what was written.
    DxfFile Export() {
        DxfExporter exporter;
        EXPECT_TRUE(exporter.Export(params));
        return ReadDxf(params.destination);
    }
    // Adds a runway to the list the exporter receives. The shown flags decide whether tracks tied
    // to each end are written; for example, hiding end 27 drops its approach.
    void AddRunway(const char* end1, const char* end2, bool shown1 = true, bool shown2 = true) {
        auto runway = std::make_unique<CInRunway>();
        runway->m_strEnd1 = end1;
        runway->m_strEnd2 = end2;
        runway->m_bEnd1Shown = shown1;
        runway->m_bEnd2Shown = shown2;
        runways.push_back(std::move(runway));
    }
};

// Group 8 holds an entity's layer name.
std::vector<DxfFile::Entity> OnLayer(const std::vector<DxfFile::Entity>& all,
                                     const std::string& type, const std::string& layer) {
    std::vector<DxfFile::Entity> found;
    for (const auto& e : all)
        if (e.type == type && e.Group(8) == layer) found.push_back(e);
    return found;
}

// ---- The writer

TEST(DxfExport, EmptyDrawingHasTheDefaultLayerOnlyAndEndsWithEof) {
    // With nothing enabled the file still has its sections and a LAYER table holding only layer 0
    // in colour 7. It has no entities and ends with the 0/EOF pair. OGR opens it and finds no
    // features.
    DxfFixture f(kDxfNauticalMiles);
    const DxfFile dxf = f.Export();
    EXPECT_TRUE(dxf.crlf);
    ASSERT_GE(dxf.lines.size(), 2u);
    EXPECT_EQ(dxf.lines[dxf.lines.size() - 2], "0");
    EXPECT_EQ(dxf.lines.back(), "EOF");
    EXPECT_EQ(dxf.lines[0], "0");
    EXPECT_EQ(dxf.lines[1], "SECTION");
    EXPECT_EQ(dxf.LayerCount(), 1);
    const auto layers = dxf.Layers();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0], (std::pair<std::string, std::string>{"0", "7"}));
    EXPECT_TRUE(dxf.Entities().empty());
    const auto probe = testing::ProbeVectorFile(f.params.destination, "DXF");
    ASSERT_FALSE(probe.empty());
    EXPECT_TRUE(probe[0].opened) << probe[0].lastError;
    EXPECT_EQ(probe[0].count, 0);
}

// The factors are compared exactly against float literals, so each must be the same
// single-precision value. An unknown unit such as 9 falls back to 1, like nautical miles and
// degrees.
TEST(DxfExport, UnitFactorsAreSinglePrecision) {
    EXPECT_EQ(DxfUnitFactor(kDxfFeet), 6076.1157F);
    EXPECT_EQ(DxfUnitFactor(kDxfStatuteMiles), 1.1507795F);
    EXPECT_EQ(DxfUnitFactor(kDxfKilometres), 1.852F);
    EXPECT_EQ(DxfUnitFactor(kDxfMetres), 1852.0F);
    EXPECT_EQ(DxfUnitFactor(kDxfNauticalMiles), 1.0F);
    EXPECT_EQ(DxfUnitFactor(kDxfDegrees), 1.0F);
    EXPECT_EQ(DxfUnitFactor(9), 1.0F);
}

// Words 1 to 15 each map to a DXF colour index. Words 0, 16 and 0x8003 lie outside that range and
// all give 250.
TEST(DxfExport, LayerColoursMapTheColourWords) {
    const std::pair<unsigned, int> cases[] = {
        {1, 1},   {2, 3},    {3, 5},  {4, 2},    {5, 4},    {6, 6},
        {7, 8},   {8, 134},  {9, 42}, {10, 215}, {11, 164}, {12, 114},
        {13, 14}, {14, 136}, {15, 7}, {0, 250},  {16, 250}, {0x8003, 250}};
    for (const auto& [word, colour] : cases) EXPECT_EQ(DxfLayerColour(word), colour) << word;
}

// The export fails before creating anything. One message names the path, the missing folder is not
// made, and the test folder stays empty.
TEST(DxfExport, MissingDestinationFolderIsReportedAndCreatesNothing) {
    DxfFixture f(kDxfFeet);
    f.params.destination = f.dir / "missing" / "out.dxf";
    const testing::MessageLog log;
    EXPECT_FALSE(DxfExporter().Export(f.params));
    ASSERT_EQ(log.sink.messages().size(), 1u);
    EXPECT_EQ(log.sink.messages()[0].text, "Cannot open file '" + f.params.destination.string() +
                                               "'\nPlease check Export Destination Path");
    EXPECT_FALSE(fs::exists(f.dir / "missing"));
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dir), fs::directory_iterator()), 0);
}

// The destination is the test folder itself, so opening it as a file fails. The earlier three-byte
// out.dxf must survive unchanged.
TEST(DxfExport, FailedExportKeepsTheOldDrawing) {
    DxfFixture f(kDxfFeet);
    testing::SaveBytes(f.params.destination, "old");
    f.params.destination = f.dir;  // a folder cannot become the drawing
    const testing::MessageLog log;
    EXPECT_FALSE(DxfExporter().Export(f.params));
    EXPECT_EQ(log.sink.messages().size(), 1u);
    EXPECT_EQ(testing::FileBytes(f.dir / "out.dxf").size(), 3u);
}

// ---- Contours

TEST(DxfExport, ContourLevelsNameTheirLayersAndLabelsInFeet) {
    DxfFixture f(kDxfFeet);
    // Level 65 has one piece and level -2.5 another. With the noise switch and both level items
    // enabled, the table holds layer 0, two level layers and the label layer, four in all.
    testing::ContourFileImage({{65, 0, {{false, {{1, 2}, {3, 2}, {3, 4}}}}},
                               {-2.5F, 0, {{false, {{0, 0}, {1, 0}, {1, 1}}}}}},
                              kNoisePieceBytes)
        .Save(f.dir / "_apx.bin");
    f.Enable({OITEM_NOISE_SWITCH, OITEM_FIRST_NOISE_LEVEL, OITEM_FIRST_NOISE_LEVEL + 1});
    f.options.itemColor[OITEM_FIRST_NOISE_LEVEL] = 1;
    f.options.itemColor[OITEM_NOISE_LABEL] = 15;
    const DxfFile dxf = f.Export();
    EXPECT_EQ(dxf.LayerCount(), 4);
    const auto layers = dxf.Layers();
    ASSERT_EQ(layers.size(), 4u);
    // Colour words pass through DxfLayerColour: 1 stays 1, the fixture's 3 becomes 5, and the
    // label word 15 becomes 7.
    EXPECT_EQ(layers[1], (std::pair<std::string, std::string>{"CONTOUR_65-0", "1"}));
    EXPECT_EQ(layers[2], (std::pair<std::string, std::string>{"CONTOUR_02-5-neg", "5"}));
    EXPECT_EQ(layers[3], (std::pair<std::string, std::string>{"CONTOUR_LABELS", "7"}));
    const auto entities = dxf.Entities();
    const auto labels = OnLayer(entities, "TEXT", "CONTOUR_LABELS");
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].Group(1), "65.0");
    EXPECT_EQ(labels[1].Group(1), "-2.5");
    // Label height is written with three decimals.
    EXPECT_EQ(labels[0].Group(40), "0.050");
    // The label sits 0.027 feet right of and below the piece's first point.
    EXPECT_EQ(labels[0].Group(10), "6076.142723");
    // The offset is not scaled by the unit factor. The x is 6076.115723 + 0.027 and the y is
    // 12152.231445 - 0.027.
    EXPECT_EQ(labels[0].Group(20), "12152.204445");
    // The first vertex of level 65: (1, 2) nmi in feet with the single-precision factor.
    const auto it = std::find(dxf.lines.begin(), dxf.lines.end(), "CONTOUR_65-0");
    // After a VERTEX line come code 8, the layer name, code 10, x, code 20 and y; the offsets
    // below rely on this order.
    const auto vertex = std::find(it + 1, dxf.lines.end(), "VERTEX");
    ASSERT_NE(vertex, dxf.lines.end());
    EXPECT_EQ(*(vertex + 2), "CONTOUR_65-0");
    EXPECT_EQ(*(vertex + 3), "10");
    // These are 1 × 6076.1157F and 2 × 6076.1157F, printed with six decimals.
    EXPECT_EQ(*(vertex + 4), "6076.115723");
    EXPECT_EQ(*(vertex + 5), "20");
    EXPECT_EQ(*(vertex + 6), "12152.231445");
    EXPECT_EQ(OnLayer(entities, "POLYLINE", "CONTOUR_02-5-neg").size(), 1u);
}

TEST(DxfExport, LevelNamesTakeWholePartAndTenths) {
    // The whole part is padded to two digits and the tenths are truncated, so 7.25 gives 07-2. A
    // negative level uses its magnitude with a -neg suffix. 100 needs no padding.
    EXPECT_EQ(DxfLevelName("CONTOUR_", 65.5F), "CONTOUR_65-5");
    EXPECT_EQ(DxfLevelName("CONTOUR_", -5.0F), "CONTOUR_05-0-neg");
    EXPECT_EQ(DxfLevelName("OVERLAY_", 100.0F), "OVERLAY_100-0");
    EXPECT_EQ(DxfLevelName("OVERLAY_", 7.25F), "OVERLAY_07-2");
}

TEST(DxfExport, ContourFileThatDoesNotOpenAddsNoLayer) {
    // No _apx.bin is written, so the enabled noise level adds nothing. The overlay file holds one
    // level at 60, which gives layer 0, OVERLAY_60-0 and OVERLAY_LABELS.
    DxfFixture f(kDxfNauticalMiles);
    f.Enable({OITEM_NOISE_SWITCH, OITEM_OVERLAY_SWITCH, OITEM_FIRST_NOISE_LEVEL});
    testing::ContourFileImage({{60, 0, {{false, {{0, 0}, {1, 0}, {1, 1}}}}}}, kNoisePieceBytes)
        .Save(f.dir / "_overlay.bin");
    f.Enable({OITEM_FIRST_OVERLAY_LEVEL});
    const DxfFile dxf = f.Export();
    EXPECT_EQ(dxf.LayerCount(), 3);
    const auto layers = dxf.Layers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[1].first, "OVERLAY_60-0");
    EXPECT_EQ(layers[2].first, "OVERLAY_LABELS");
}

// ---- Grids, runways and tracks

void WriteGridTable(const fs::path& dir, const char* name, int ni, int nj) {
    apx::core::testing::TableSpec grid;
    grid.fields = {{"NAME", 'C', 8},  {"TYPE", 'C', 1},   {"X", 'N', 8, 2},
                   {"Y", 'N', 8, 2},  {"ANG", 'N', 6, 1}, {"DI", 'N', 6, 2},
                   {"DJ", 'N', 6, 2}, {"NI", 'N', 4, 0},  {"NJ", 'N', 4, 0}};
    char row[128];
    // A leading space is the dBASE mark of a live record. The row gives origin (1, 2), angle 0,
    // spacings DI 0.5 and DJ 0.25, and the counts NI and NJ.
    std::snprintf(row, sizeof row, "%c%-8sS%8.2f%8.2f%6.1f%6.2f%6.2f%4d%4d", ' ', name, 1.0, 2.0,
                  0.0, 0.5, 0.25, ni, nj);
    grid.records = {row};
    apx::core::testing::WriteFile(dir / "grid.dbf", apx::core::testing::MakeTable(grid));
}

TEST(DxfExport, GridOfThreeByTwoWritesFiveLinesSixSymbolsAndOneLabel) {
    DxfFixture f(kDxfNauticalMiles);
    WriteGridTable(f.dir, "NORTH", 3, 2);
    f.Enable({OITEM_GRID});
    // The space-padded name still matches the table's NORTH record. LOCATION has no record and
    // adds no layer, leaving layer 0, GRID_NORTH and GRID_LABELS.
    f.params.gridNames = {"NORTH   ", "LOCATION"};
    const DxfFile dxf = f.Export();
    EXPECT_EQ(dxf.LayerCount(), 3);
    const auto entities = dxf.Entities();
    const auto lines = OnLayer(entities, "LINE", "GRID_NORTH");
    // Three column lines and two row lines give five LINE entities. One node symbol for each point
    // of the 3 by 2 grid gives six polylines.
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_EQ(OnLayer(entities, "POLYLINE", "GRID_NORTH").size(), 6u);
    const auto labels = OnLayer(entities, "TEXT", "GRID_LABELS");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].Group(1), "NORTH");
    ASSERT_FALSE(lines.empty());
    // The first column line runs from the origin (1, 2) to (1, 2.25).
    EXPECT_EQ(lines[0].Group(10), "1.000000");
    EXPECT_EQ(lines[0].Group(21), "2.250000");
}

TEST(DxfExport, DegreesWriteLongitudeThenLatitude) {
    DxfFixture f(kDxfDegrees);
    WriteGridTable(f.dir, "NORTH", 2, 2);
    f.Enable({OITEM_GRID});
    f.params.gridNames = {"NORTH"};
    const auto entities = f.Export().Entities();
    const auto lines = OnLayer(entities, "LINE", "GRID_NORTH");
    ASSERT_FALSE(lines.empty());
    double lat = 0, lon = 0;
    // The expected position is the grid origin (1, 2) converted through the same map, with
    // longitude first in group 10.
    ASSERT_TRUE(f.map.XYToLatLong(1.0, 2.0, &lat, &lon, false));
    EXPECT_NEAR(std::stod(lines[0].Group(10)), lon, 1e-6);
    EXPECT_NEAR(std::stod(lines[0].Group(20)), lat, 1e-6);
    EXPECT_LT(std::stod(lines[0].Group(10)), -98.0);
    const auto labels = OnLayer(entities, "TEXT", "GRID_LABELS");
    ASSERT_EQ(labels.size(), 1u);
    // The 0.027 label offset is applied in degrees as well.
    EXPECT_NEAR(std::stod(labels[0].Group(10)), lon + 0.027, 1e-6);
    EXPECT_NEAR(std::stod(labels[0].Group(20)), lat - 0.027, 1e-6);
}

void SaveRwyTrk(const fs::path& dir) {
    testing::eng::RwyTrkFile file;
    // The width of 150 feet is used in the runway test below. Four point tracks follow: two tied
    // to 09, one to OVF and one to 27.
    testing::AddRunway(file, "09", "27", 0, 0, 2, 0, 150);
    file.tracks.push_back(testing::PointsTrack(0, "S", "09", {{0, 0}, {1, 0}, {2, 1}}));
    file.tracks.push_back(testing::PointsTrack(0, "D1", "09", {{0, 0}, {3, 0}}));
    file.tracks.push_back(testing::PointsTrack(4, "V1", "OVF", {{5, 5}, {6, 6}}));
    file.tracks.push_back(testing::PointsTrack(1, "A1", "27", {{4, 0}, {2, 0}}));
    testing::SaveBytes(dir / "_rwy_trk.bin", testing::RwyTrkBytes(file));
}

TEST(DxfExport, RunwayWritesOneRectangleAndTwoLabels) {
    DxfFixture f(kDxfNauticalMiles);
    SaveRwyTrk(f.dir);
    f.Enable({kExportRunwayItem});
    const auto entities = f.Export().Entities();
    // The runway is one closed polyline of five vertices, the fifth repeating the first, plus a
    // label at each end.
    ASSERT_EQ(OnLayer(entities, "POLYLINE", "RUNWAY").size(), 1u);
    const auto labels = OnLayer(entities, "TEXT", "RUNWAY_LABELS");
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].Group(1), "09");
    EXPECT_EQ(labels[1].Group(1), "27");
    // The ring's first corner lies half the width (75 ft) north of end 09.
    std::vector<DxfFile::Entity> vertices;
    for (const auto& e : entities)
        if (e.type == "VERTEX" && e.Group(8) == "RUNWAY") vertices.push_back(e);
    ASSERT_EQ(vertices.size(), 5u);
    EXPECT_EQ(vertices[0].Group(10), "0.000000");
    // 75 × 0.3048 / 1852 is about 0.012343 nmi.
    EXPECT_NEAR(std::stod(vertices[0].Group(20)), 75 * 0.3048 / 1852, 1e-6);
    EXPECT_EQ(vertices[4].Group(20), vertices[0].Group(20));
}

TEST(DxfExport, TracksGoOnTheirKindAndRunwayEndLayers) {
    DxfFixture f(kDxfNauticalMiles);
    SaveRwyTrk(f.dir);
    f.AddRunway("09", "27", true, false);
    f.Enable({kExportTrackSwitchItem, 4, 5, 6, 17});
    f.options.itemColor[kExportTrackSwitchItem] = 1;  // sub-tracks shown
    const DxfFile dxf = f.Export();
    std::vector<std::string> names;
    for (const auto& layer : dxf.Layers()) names.push_back(layer.first);
    // The approach from 27 is hidden with its end.
    EXPECT_EQ(names, (std::vector<std::string>{"0", "TRACK_P_DEP_SUB_09", "TRACK_P_DEP_09",
                                               "TRACK_P_OVF_OVF", "TRACK_LABELS"}));
    EXPECT_EQ(dxf.LayerCount(), 5);
    const auto entities = dxf.Entities();
    EXPECT_EQ(OnLayer(entities, "POLYLINE", "TRACK_P_DEP_SUB_09").size(), 1u);
    EXPECT_EQ(OnLayer(entities, "POLYLINE", "TRACK_P_OVF_OVF").size(), 1u);
    const auto labels = OnLayer(entities, "TEXT", "TRACK_LABELS");
    // There is one label for each of the three tracks written; the hidden approach gets none.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].Group(1), "S");
    // A departure is labelled at its last point.
    EXPECT_EQ(labels[0].Group(10), "2.027000");
    // S ends at (2, 1), so its label sits at (2 + 0.027, 1 - 0.027).
    EXPECT_EQ(labels[0].Group(20), "0.973000");
}

TEST(DxfExport, TrackLayersLeftOutWhenTheFileIsMissingAreNotCounted) {
    // No _rwy_trk.bin exists, so the enabled track kinds add no layer and only layer 0 is counted.
    DxfFixture f(kDxfNauticalMiles);
    f.AddRunway("09", "27");
    f.Enable({kExportTrackSwitchItem, 4, 5});
    const DxfFile dxf = f.Export();
    EXPECT_EQ(dxf.LayerCount(), 1);
    EXPECT_EQ(dxf.Layers().size(), 1u);
}

// A runway and track file cut short inside its last track: drawn, its runways and tracks
// would pass for the whole airport. The drawing holds none of them, the rest of it is written,
// and the message names the file and its damage, once.
TEST(DxfExport, ARunwayAndTrackFileCutShortDrawsNoRunwayNorTrackAndIsToldByName) {
    DxfFixture f(kDxfNauticalMiles);
    SaveRwyTrk(f.dir);
    const fs::path file = f.dir / "_rwy_trk.bin";
    // Dropping the last four bytes leaves the file ending inside its last track.
    testing::CutFile(file, fs::file_size(file) - 4);
    f.AddRunway("09", "27");
    f.Enable({kExportRunwayItem, kExportTrackSwitchItem, 4, 5, 6, OITEM_NOISE_SWITCH,
              OITEM_FIRST_NOISE_LEVEL});
    testing::ContourFileImage({{65, 0, {{false, testing::RingPoints(12, 2)}}}}, kNoisePieceBytes)
        .Save(f.dir / "_apx.bin");
    testing::MessageLog log;
    const DxfFile dxf = f.Export();
    // Exactly one message is shown, and it names the file by its full path.
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{
                  "Message|Cannot read output/_rwy_trk.bin file\nThe file " + file.string() +
                  " is damaged: it ends before the runways and tracks its header and records "
                  "count."});
    for (const auto& entity : dxf.Entities()) {
        const std::string layer = entity.Group(8);
        EXPECT_TRUE(layer.rfind("RUNWAY", 0) != 0 && layer.rfind("TRACK", 0) != 0) << layer;
    }
    for (const auto& [name, colour] : dxf.Layers())
        EXPECT_EQ(name.rfind("TRACK", 0), std::string::npos);
    EXPECT_EQ(OnLayer(dxf.Entities(), "POLYLINE", "CONTOUR_65-0").size(), 1u);
}

TEST(DxfExport, VectorTrackTurnsBecomeBulges) {
    const float quarter = static_cast<float>(std::numbers::pi / 2);
    // 'd' runs 1 straight east, 'f' turns a left quarter circle of radius 1, and 'g' turns a right
    // quarter of radius 2. A turn's bulge is the tangent of a quarter of its angle, tan(π/8) here.
    // It sits on the vertex where the arc starts: positive for left, negative for right. The last
    // vertex carries none.
    const auto v =
        VectorTrackToVertices(0, 0, 0, {{'d', 1, 0}, {'f', 1, quarter}, {'g', 2, quarter}}, false);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].bulge, 0);
    EXPECT_NEAR(v[1].x, 1, 1e-6);
    EXPECT_NEAR(v[1].bulge, std::tan(std::numbers::pi / 8), 1e-6);
    // A left quarter turn of radius 1 from heading east ends one right and one up.
    EXPECT_NEAR(v[2].x, 2, 1e-6);
    EXPECT_NEAR(v[2].y, 1, 1e-6);
    EXPECT_NEAR(v[2].bulge, -std::tan(std::numbers::pi / 8), 1e-6);
    // Then a right quarter turn of radius 2 from heading north.
    EXPECT_NEAR(v[3].x, 4, 1e-5);
    EXPECT_NEAR(v[3].y, 3, 1e-5);
    EXPECT_EQ(v[3].bulge, 0);
    // With the last flag set, the vertices are moved so that the track ends at the given point,
    // and the 1 nmi leg runs from (-1, 0) to (0, 0).
    const auto shifted = VectorTrackToVertices(0, 0, 0, {{'d', 1, 0}}, true);
    EXPECT_EQ(shifted.back().x, 0);
    EXPECT_EQ(shifted.front().x, -1);
}

// A helipad's tracks start at the pad on the heading the view turns them to; an approach is
// written as flown, ending at the pad where the view's walk back from the pad starts.
TEST(DxfExport, HelipadTracksLieWhereTheViewDrawsThem) {
    DxfFixture f(kDxfNauticalMiles);
    testing::eng::RwyTrkFile file;
    testing::AddRunway(file, "H1", "H1     $", 2, 2, 2, 2, 100);
    const float compass = static_cast<float>(30 * std::numbers::pi / 180);
    const float quarter = static_cast<float>(std::numbers::pi / 2);
    file.tracks.push_back(testing::VectorTrack(0, "HD", "H1", {testing::Straight(1)}, compass));
    file.tracks.push_back(testing::VectorTrack(
        1, "HB", "H1", {testing::Straight(1), testing::LeftTurn(1, quarter)}, compass));
    for (auto& track : file.tracks)
        track.head.x = track.head.y = 3;  // not where the view starts them
    testing::SaveBytes(f.dir / "_rwy_trk.bin", testing::RwyTrkBytes(file));
    f.AddRunway("H1", "H1     $");
    f.Enable({kExportTrackSwitchItem, 13, 14});
    f.options.itemWidth[kExportTrackSwitchItem] = 1;
    const auto entities = f.Export().Entities();
    // Collects the x, y and bulge of each vertex on a layer, reading a missing group 42 as no
    // bulge.
    const auto vertices = [&](const std::string& layer) {
        std::vector<std::array<double, 3>> out;
        for (const auto& e : entities)
            if (e.type == "VERTEX" && e.Group(8) == layer)
                out.push_back({std::stod(e.Group(10)), std::stod(e.Group(20)),
                               e.Group(42).empty() ? 0.0 : std::stod(e.Group(42))});
        return out;
    };
    // The departure leaves on 90 - 30 = 60 degrees.
    const auto hd = vertices("TRACK_V_DEP_H1");
    ASSERT_EQ(hd.size(), 2u);
    EXPECT_NEAR(hd[0][0], 2, 1e-6);
    EXPECT_NEAR(hd[0][1], 2, 1e-6);
    EXPECT_NEAR(hd[1][0], 2.5, 1e-5);
    // The 1 nmi leg on 60 degrees adds cos 60 = 0.5 to x and sin 60 = sqrt(0.75) to y.
    EXPECT_NEAR(hd[1][1], 2 + std::sqrt(0.75), 1e-5);
    // Walked back from the pad on 270 - 30 = 240 degrees, HB turns right about
    // (2 + cos 150, 2 + sin 150) to (0.633975, 1.633975) and runs on to (-0.232051, 2.133975);
    // flown, it comes from there, turns left and ends at the pad.
    const auto hb = vertices("TRACK_V_APP_H1");
    ASSERT_EQ(hb.size(), 3u);
    EXPECT_NEAR(hb[0][0], -0.232051, 1e-5);
    EXPECT_NEAR(hb[0][1], 2.133975, 1e-5);
    EXPECT_NEAR(hb[1][0], 0.633975, 1e-5);
    EXPECT_NEAR(hb[1][1], 1.633975, 1e-5);
    EXPECT_NEAR(hb[1][2], std::tan(std::numbers::pi / 8), 1e-6) << "a left turn";
    EXPECT_NEAR(hb[2][0], 2, 1e-6);
    EXPECT_NEAR(hb[2][1], 2, 1e-6);
}

// ---- Background layers

TEST(DxfExport, BackgroundLayersDropWhatTheyCannotPlace) {
    DxfFixture f(kDxfNauticalMiles);
    // The departure file's offsets run backwards, so its layer is listed but holds no polyline.
    // The approach track is drawn.
    graph::testing::WriteRadarFiles(f.dir, {{'A', "27", {{0, 0, 0}, {1, 1, 0}}, {}, {}},
                                            {'D', "09", {{0, 0, 0}, {1, 0, 0}}, 32, 0}});
    graph::testing::WritePopulationFile(
        f.dir, {{39.75, -98.5, 100}, {39.76, -98.5, 20000}, {39.77, -98.5, 150}});
    f.Enable({LITEM_RADAR_SWITCH, LITEM_DEP_RADAR, LITEM_DEP_RADAR + 1, LITEM_POPULATION_SWITCH,
              LITEM_FIRST_POPULATION, LITEM_LAST_POPULATION});
    const DxfFile dxf = f.Export();
    std::vector<std::string> names;
    for (const auto& layer : dxf.Layers()) names.push_back(layer.first);
    EXPECT_EQ(names,
              (std::vector<std::string>{"0", "RADAR_DEP", "RADAR_APP", "POPULATION_POINTS"}));
    const auto entities = dxf.Entities();
    EXPECT_EQ(OnLayer(entities, "POLYLINE", "RADAR_APP").size(), 1u);
    EXPECT_EQ(OnLayer(entities, "POLYLINE", "RADAR_DEP").size(), 0u) << "its offsets run backwards";
    // 100 people fall in class 0, 20000 in class 9; 150 (class 1) is off.
    EXPECT_EQ(OnLayer(entities, "POLYLINE", "POPULATION_POINTS").size(), 2u);
}

TEST(DxfExport, LocationPointsOfOtherTypesAreLeftOut) {
    DxfFixture f(kDxfNauticalMiles);
    apx::core::testing::TableSpec points;
    points.fields = {
        {"LOC_ID", 'C', 6}, {"KIND", 'C', 1}, {"LAT", 'N', 10, 4}, {"LON", 'N', 10, 4}};
    char a[64], b[64];
    // Two points at the same place, of kinds 'u' and 'q'. Only the 'u' record is drawn and
    // labelled.
    std::snprintf(a, sizeof a, "%c%-6s%c%10.4f%10.4f", ' ', "VOR1", 'u', 39.8, -98.5);
    std::snprintf(b, sizeof b, "%c%-6s%c%10.4f%10.4f", ' ', "Q1", 'q', 39.8, -98.5);
    points.records = {a, b};
    apx::core::testing::WriteFile(f.dir / "loc_pts.dbf", apx::core::testing::MakeTable(points));
    f.Enable({LITEM_LOCATION_SWITCH, LITEM_FIRST_LOCATION});
    const auto entities = f.Export().Entities();
    EXPECT_EQ(OnLayer(entities, "POLYLINE", "LOCATION_POINTS").size(), 1u);
    const auto labels = OnLayer(entities, "TEXT", "LOCATION_LABELS");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].Group(1), "VOR1");
}

TEST(DxfExport, OgrReadsEveryLayerOfTheDrawing) {
    DxfFixture f(kDxfFeet);
    testing::ContourFileImage({{65, 0, {{false, testing::RingPoints(12, 1)}}}}, kNoisePieceBytes)
        .Save(f.dir / "_apx.bin");
    SaveRwyTrk(f.dir);
    WriteGridTable(f.dir, "NORTH", 3, 2);
    f.AddRunway("09", "27");
    f.params.gridNames = {"NORTH"};
    f.Enable({OITEM_NOISE_SWITCH, OITEM_FIRST_NOISE_LEVEL, kExportRunwayItem,
              kExportTrackSwitchItem, 4, 5, 6, OITEM_GRID});
    f.Export();
    std::map<std::string, int> perLayer = testing::DxfFeaturesByLayer(f.params.destination);
    // GRID_NORTH counts 11 features: the five lines and six node symbols of the 3 by 2 grid.
    // Counts are per layer, as OGR reports them.
    testing::ExpectFeatureCounts(perLayer, {{"CONTOUR_65-0", 1},
                                            {"CONTOUR_LABELS", 1},
                                            {"RUNWAY", 1},
                                            {"RUNWAY_LABELS", 2},
                                            {"TRACK_P_DEP_09", 1},
                                            {"TRACK_P_APP_27", 1},
                                            {"TRACK_P_OVF_OVF", 1},
                                            {"TRACK_LABELS", 3},
                                            {"GRID_NORTH", 11},
                                            {"GRID_LABELS", 1}});
}

}  // namespace
}  // namespace graph::output
