// The MapInfo writers: the pair's header and objects, the data rows, and the files as
// GDAL/OGR reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/output/export_readers.h"
#include "graph/output/layer_items.h"
#include "graph/output/mif_writer.h"
#include "graph/output/tests/export_fixture.h"
#include "graph/output/tests/ogr_probe.h"

namespace graph::output {
namespace {

namespace fs = std::filesystem;
using testing::AllShown;
using testing::TestFolder;

// The file's lines without their CR LF; `crlf` false when a line ends otherwise.
std::vector<std::string> MifLines(const fs::path& path, bool& crlf) {
    // Reads the whole file and splits it at each '\n'; a final piece without '\n' is kept as a
    // line but clears crlf, and an empty file yields no lines with crlf left true.
    const auto bytes = testing::FileBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    crlf = true;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        // crlf needs a '\r' before every '\n'; an empty line has none, so it also clears the flag.
        if (end == std::string::npos || line.empty() || line.back() != '\r') crlf = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return lines;
}

// The six lines every pair starts with: MapInfo version, Windows Latin-1 charset, comma delimiter
// and a single ID column.
const std::vector<std::string> kHeader = {"VERSION 450",  "Charset \"WindowsLatin1\"", "DELIMITER \",\"",
                                          "COLUMNS 1",    "  ID char(256)",            "Data"};

// Writes one layer's pair with `write` and reads both files back.
template <class Write>
void WritePair(const fs::path& base, Write write, std::vector<std::string>& mif, std::vector<std::string>& mid) {
    MifFiles files;
    ASSERT_TRUE(OpenMifMid(base, files));
    write(files);
    // Both files are read only after Close succeeds, so everything written is on disk.
    ASSERT_TRUE(files.Close());
    bool crlf = false;
    mif = MifLines(fs::path(base.string() + ".mif"), crlf);
    EXPECT_TRUE(crlf);
    mid = MifLines(fs::path(base.string() + ".mid"), crlf);
    // The .mid may be empty; the .mif must end its lines in CR LF.
    EXPECT_TRUE(crlf || mid.empty());
    ASSERT_GE(mif.size(), kHeader.size());
    EXPECT_EQ(std::vector<std::string>(mif.begin(), mif.begin() + 6), kHeader);
}

// The OGR features of a pair, which must open without complaint beyond taking the ID column
// of 256 characters as 254.
testing::OgrLayerProbe ProbeMif(const fs::path& base) {
    auto layers = testing::ProbeVectorFile(base.string() + ".mif", "MapInfo File");
    EXPECT_EQ(layers.size(), 1u);
    // With no layer an empty probe is returned, so callers' count checks fail instead of indexing
    // past the end.
    if (layers.empty()) return {};
    EXPECT_TRUE(layers[0].opened) << layers[0].lastError;
    EXPECT_TRUE(layers[0].errorFree || layers[0].lastError == "Invalid size (256) for field 'ID'.  Size must be 254 or less.")
        << layers[0].lastError;
    return layers[0];
}

TEST(MifExport, ColoursPatternsAndSymbolsFollowTheirTables) {
    // Colours are MapInfo RGB values, red × 65536 + green × 256 + blue: entry 1 is pure red, 15
    // white, and 0 or an entry outside the table gives black.
    EXPECT_EQ(MifColour(1), 255 * 65536);
    EXPECT_EQ(MifColour(8), 128 * 256 + 128);
    EXPECT_EQ(MifColour(14), 64 * 256 + 64);
    EXPECT_EQ(MifColour(15), 0xFFFFFF);
    EXPECT_EQ(MifColour(0), 0);
    EXPECT_EQ(MifColour(0x23), 0);
    // Styles outside 1 to 5 fall back to pattern 2, MapInfo's solid pen.
    const std::pair<int, int> patterns[] = {{1, 2}, {2, 7}, {3, 3}, {4, 14}, {5, 20}, {0, 2}, {9, 2}};
    for (const auto& [style, pattern] : patterns) EXPECT_EQ(MifPenPattern(style), pattern) << style;
}

// Points run i outer, j inner, so point k is i = k / nj, j = k % nj: with nj 2, point 6 is i 3, j
// 0 at (1.5, 0). Each gets value 50 unless changed.
ExportFeature* GridFeature(ExportLayer& layer, const char* name, int ni, int nj) {
    ExportFeature* grid = layer.Add(name);
    grid->color = 1;
    grid->metric = "dB";
    grid->countI = ni;
    grid->countJ = nj;
    for (int i = 0; i < ni; ++i)
        for (int j = 0; j < nj; ++j)
            grid->points.push_back({0.5F * i, 0.25F * j, 50, static_cast<float>(i), static_cast<float>(j)});
    return grid;
}

TEST(MifExport, GridPointRowsNameTheirValues) {
    const fs::path dir = TestFolder("mif_export");
    ExportSettings settings = AllShown(kExportDegrees);
    settings.options.itemStyle[LITEM_GRID] = 7;  // outside the table: symbol 38
    ExportLayer layer;
    ExportFeature* grid = GridFeature(layer, "Grid_NORTH", 4, 2);
    // Value 0 names the row by its index alone; 65.3 keeps one decimal and the metric.
    grid->points[6].value = 0;
    grid->points[7].value = 65.3;
    std::vector<std::string> mif, mid;
    WritePair(dir / "Grid-Points", [&](MifFiles& f) { WriteMifGridPoints(f, layer, settings); }, mif, mid);
    // Eight point rows and one Gridlines row.
    ASSERT_EQ(mid.size(), 9u);
    EXPECT_EQ(mid[0], "Grid_NORTH_Point_0_50.0dB");
    EXPECT_EQ(mid[6], "Grid_NORTH_6");
    EXPECT_EQ(mid[7], "Grid_NORTH_Point_7_65.3dB");
    EXPECT_EQ(mid[8], "Grid_NORTH_Gridlines");
    EXPECT_EQ(mif[6].substr(0, 7), "POINT  ");
    // Colour 1 gives 16711680, red, in the symbol.
    EXPECT_EQ(mif[7], "  SYMBOL (38, 16711680, 10)");
    grid->points[7].value = kExportNoData;
    WritePair(dir / "Grid-Points", [&](MifFiles& f) { WriteMifGridPoints(f, layer, settings); }, mif, mid);
    EXPECT_EQ(mid[7], "Grid_NORTH_Point_7_NO_DATA");
    // Grid lines: one section per row index and per column index.
    const auto multiple = std::find(mif.begin(), mif.end(), "PLINE MULTIPLE 6");
    ASSERT_NE(multiple, mif.end());
    // Four row indices and two column indices give six sections; each is a count line and its two
    // end points, so 1 + 6 × 3 = 19 lines run from the PLINE line to the end.
    EXPECT_EQ(mif.end() - multiple, 1 + 6 * 3);
    const auto probe = ProbeMif(dir / "Grid-Points");
    // OGR sees the same nine rows as the .mid.
    EXPECT_EQ(probe.count, 9);
    ASSERT_FALSE(probe.features.empty());
    EXPECT_EQ(probe.features[7].fields[0], "Grid_NORTH_Point_7_NO_DATA");
}

TEST(MifExport, GridOfOneRowRepeatsThePoint) {
    const fs::path dir = TestFolder("mif_export");
    const ExportSettings settings = AllShown(kExportDegrees);
    ExportLayer layer;
    GridFeature(layer, "Grid_ROW", 2, 1);
    std::vector<std::string> mif, mid;
    WritePair(dir / "Grid-Points", [&](MifFiles& f) { WriteMifGridPoints(f, layer, settings); }, mif, mid);
    // Two rows and one column give three sections; the first runs over a single point, so its two
    // end points are the same.
    const auto multiple = std::find(mif.begin(), mif.end(), "PLINE MULTIPLE 3");
    ASSERT_NE(multiple, mif.end());
    EXPECT_EQ(*(multiple + 1), "  2");
    EXPECT_EQ(*(multiple + 2), *(multiple + 3));
}

TEST(MifExport, TrackWithSubTracksWritesTwoObjects) {
    const fs::path dir = TestFolder("mif_export");
    ExportSettings settings = AllShown(kExportDegrees);
    settings.options.itemStyle[4] = 2;
    ExportLayer layer;
    ExportFeature* track = layer.Add("Dep~09~D1");
    track->color = 3;
    for (const char* name : {"0", "1", "2", "3"}) {
        ExportPart* part = track->AddPart(name);
        part->operation = "Dep";
        part->trackKind = 'P';
        part->points = {{0, 0}, {1, 0.1F}, {2, 0.3F}};
    }
    ExportFeature* single = layer.Add("Ovf~---~V1");
    ExportPart* part = single->AddPart("0");
    part->operation = "Ovf";
    part->trackKind = 'V';  // no display item: solid
    part->points = {{5, 5}, {6, 6}};
    std::vector<std::string> mif, mid;
    WritePair(dir / "Flight-Tracks", [&](MifFiles& f) { WriteMifTracks(f, layer, settings); }, mif, mid);
    // '~' becomes '_' in the names, and the four-part track gives two rows: a three-point PLINE
    // and a three-section PLINE MULTIPLE for its Subtracks.
    EXPECT_EQ(mid, (std::vector<std::string>{"Dep_09_D1", "Dep_09_D1_Subtracks", "Ovf_---_V1"}));
    const std::vector<std::string> objects(mif.begin() + 6, mif.end());
    ASSERT_GE(objects.size(), 7u);
    EXPECT_EQ(objects[0], "PLINE");
    EXPECT_EQ(objects[1], "  3");
    EXPECT_EQ(objects[2][0], ' ');
    // Style 2 maps to pattern 7, and colour 3 gives 255, blue.
    EXPECT_EQ(objects[5], "  PEN (1, 7, 255)");
    EXPECT_EQ(objects[6], "PLINE MULTIPLE 3");
    EXPECT_NE(std::find(objects.begin(), objects.end(), "  PEN (1, 71, 255)"), objects.end());
    // The overflight kind has no display item, so it takes solid pattern 2 in colour 0.
    EXPECT_EQ(objects.back(), "  PEN (1, 2, 0)");
    const auto probe = ProbeMif(dir / "Flight-Tracks");
    EXPECT_EQ(probe.count, 3);
}

TEST(MifExport, ContoursRunwaysAndPolylines) {
    const fs::path dir = TestFolder("mif_export");
    ExportSettings settings = AllShown(kExportDegrees);
    settings.options.itemWidth[OITEM_NOISE_SWITCH] = 1;  // filled
    settings.options.itemWidth[OITEM_FIRST_NOISE_LEVEL] = 2;
    settings.options.itemStyle[OITEM_FIRST_NOISE_LEVEL] = 3;
    ExportLayer levels;
    ExportFeature* level = levels.Add("DNL_65");
    level->color = 2;
    level->AddPart(nullptr)->points = {{0, 0}, {0, 1}, {1, 1}, {0, 0}};
    std::vector<std::string> mif, mid;
    WritePair(dir / "Noise-Contours", [&](MifFiles& f) { WriteMifContours(f, levels, settings, kNoiseContourExport); },
              mif, mid);
    EXPECT_EQ(mid, std::vector<std::string>{"DNL_65"});
    // Header, REGION, point count, four points, PEN and BRUSH: 6 + 1 + 1 + 4 + 2 = 14 lines.
    ASSERT_EQ(mif.size(), 6u + 1 + 1 + 4 + 2);
    EXPECT_EQ(mif[6], "REGION 1");
    EXPECT_EQ(mif[7], "  4");
    EXPECT_EQ(mif[8].substr(0, 4), "    ");
    // The first level's width 2 and style 3 give PEN (2, 3, 0); the noise switch set to 1 fills
    // the region, so a solid BRUSH in 65280, green, follows.
    EXPECT_EQ(mif[12], "  PEN (2, 3, 0)");
    EXPECT_EQ(mif[13], "  BRUSH (2, 65280, 0)");
    EXPECT_EQ(ProbeMif(dir / "Noise-Contours").count, 1);

    ExportLayer flights;
    ExportFeature* radar = flights.Add("Radar-Approach");
    radar->AddPart(nullptr)->points = {{0, 0}, {1, 1}};
    radar->AddPart(nullptr)->points = {{2, 2}, {3, 3}, {4, 4}};
    WritePair(dir / "Radar-Tracks", [&](MifFiles& f) { WriteMifPolylines(f, flights, settings); }, mif, mid);
    EXPECT_EQ(mid, std::vector<std::string>{"Radar_Approach"});
    // Two parts of one feature become one PLINE MULTIPLE with two sections, and '-' in the name
    // becomes '_'.
    EXPECT_EQ(mif[6], "PLINE MULTIPLE 2");
    EXPECT_EQ(ProbeMif(dir / "Radar-Tracks").count, 1);

    ExportLayer runways;
    ExportFeature* runway = runways.Add("Runway 09");
    runway->color = 1;
    runway->points = {{0, 0}, {1, 0}, {1, 0.01F}, {0, 0.01F}, {0, 0}};
    WritePair(dir / "Airport-Runways", [&](MifFiles& f) { WriteMifRunways(f, runways, settings); }, mif, mid);
    EXPECT_EQ(mid, std::vector<std::string>{"Runway_09"});
    // After REGION and its count the five-point outline takes entries 8 to 12, so the pen comes at
    // 13, red from colour 1, and the brush fills red on red.
    EXPECT_EQ(mif[13], "  PEN (1, 2, 16711680)");
    EXPECT_EQ(mif[14], "  BRUSH (2, 16711680, 16711680)");
    EXPECT_EQ(ProbeMif(dir / "Airport-Runways").count, 1);
}

TEST(MifExport, PointLayersAndUnplaceablePoints) {
    const fs::path dir = TestFolder("mif_export");
    const ExportSettings settings = AllShown(kExportDegrees);
    ExportLayer people;
    ExportFeature* a = people.Add("POP_120");
    a->color = 3;
    a->points = {{1, 1, 120}};
    ExportFeature* far = people.Add("POP_130");
    far->points = {{5000, 0, 130}};  // beyond what the map converts: left out
    std::vector<std::string> mif, mid;
    WritePair(dir / "Population-Points", [&](MifFiles& f) { WriteMifPopulation(f, people, settings); }, mif, mid);
    // The row names the point's index and population; the point beyond the map's range writes no
    // row.
    EXPECT_EQ(mid, std::vector<std::string>{"POINT 0_POP 120"});
    EXPECT_EQ(mif[7], "  SYMBOL (38, 255, 10)");
    EXPECT_EQ(ProbeMif(dir / "Population-Points").count, 1);
}

TEST(MifExport, NamesTooLongForTheFileSystemDoNotOpen) {
    const fs::path dir = TestFolder("mif_export");
    MifFiles files;
    // 252 characters plus ".mif" make a 256-byte name, past the usual 255-byte limit, so the open
    // fails and leaves the pair closed.
    EXPECT_FALSE(OpenMifMid(dir / std::string(252, 'a'), files));
    EXPECT_FALSE(files.IsOpen());
    // A missing folder is not created.
    EXPECT_FALSE(OpenMifMid(dir / "missing" / "Noise-Contours", files));
    // Neither failed open may leave a .mif or .mid behind in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0);
}

}  // namespace
}  // namespace graph::output
