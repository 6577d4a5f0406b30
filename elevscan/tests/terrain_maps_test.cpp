// terrainfiles.txt and the maps of missing and filled-in terrain, read back as drawings.
#include "elevscan/terrain_maps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "apx/import/cad/cad_reader.h"
#include "elevscan_fixtures.h"

using namespace apx::elevscan;
using apx::core::SortedKeyArray;
using namespace apx::elevscan::testing;

namespace {

// Builds count records named T0.3CD, T1.3CD and so on, passing i, 0, i + 1 and 1 to setFileArea so
// each record's area depends on its index; the scenario map test reads T1's second point at x 2,
// that is i + 1.
std::vector<TerrainFileRecord> terrainFiles(int count) {
    std::vector<TerrainFileRecord> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        setFileArea(records[static_cast<std::size_t>(i)], "T" + std::to_string(i) + ".3CD", i, 0,
                    i + 1, 1);
    return records;
}

using TerrainFilesTxtTest = TerrainTest;

// Used files come first as bare names and fill-in tiles follow with " FilledInFile" after them,
// each line ending in CRLF.
TEST_F(TerrainFilesTxtTest, ListsUsedFilesThenFillInTilesAndFreesBothLists) {
    SortedKeyArray used, fillIn;
    used.Add(new TerrainFileRecord("N40W075.3CD"));
    fillIn.Add(new TerrainFileRecord("N41W075.3CD"));
    ASSERT_EQ(WriteTerrainFilesTxt(fillIn, used, dirText), 0);
    EXPECT_EQ(apx::testing::readFile(dir / "terrainfiles.txt"),
              "N40W075.3CD\r\nN41W075.3CD FilledInFile\r\n");
    // The writer empties both lists and releases their storage: count, capacity and grow-by all
    // read 0 afterwards, not just the count.
    EXPECT_EQ(used.GetCount(), 0);
    EXPECT_EQ(used.GetCapacity(), 0);
    EXPECT_EQ(fillIn.GetGrowBy(), 0);
    EXPECT_TRUE(sink.messages().empty());

    // With both lists empty the file is still created, with zero bytes.
    SortedKeyArray none, noFillIn;
    ASSERT_EQ(WriteTerrainFilesTxt(noFillIn, none, dirText), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "terrainfiles.txt"));
    EXPECT_EQ(std::filesystem::file_size(dir / "terrainfiles.txt"), 0u);
}

TEST_F(TerrainFilesTxtTest, AnUncreatableFileWarnsAndKeepsTheLists) {
    SortedKeyArray used, fillIn;
    used.Add(new TerrainFileRecord("N40W075.3CD"));
    // The "missing/" folder is never made, so the file cannot be created there.
    const std::string missing = dirText + "missing/";
    // On failure the result is -1 and exactly one exclamation warning names the full path.
    EXPECT_EQ(WriteTerrainFilesTxt(fillIn, used, missing), -1);
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_EQ(sink.messages()[0].text,
              "Could not create '" + missing + "terrainfiles.txt'.  Compute will not run.");
    EXPECT_EQ(sink.messages()[0].caption, "Warning");
    EXPECT_EQ(sink.messages()[0].type, MB_OK | MB_ICONEXCLAMATION);
    // The list is left as it was when the write fails, so its record stays with the caller.
    EXPECT_EQ(used.GetCount(), 1);
}

using TerrainMapTest = TerrainTest;

TEST_F(TerrainMapTest, ScenarioErrorMapDrawsTheGridAreaAndEveryFile) {
    std::filesystem::create_directories(dir / "S1");
    const auto records = terrainFiles(2);
    // Scenario flag 1 puts the map in the scenario's folder; the trailing blanks of "S1   " are
    // dropped, giving S1.
    ASSERT_EQ(WriteTerrainErrorMap(dirText, 0, 1, "S1   ", 40.0, -75.0, records,
                                   rectangle(-1.5, -2, 3, 4.25)),
              0);
    // The polyline scratch text is gone once the map is drawn.
    EXPECT_FALSE(std::filesystem::exists(dir / "S1" / "terrain_error.txt"));
    DrawnLayers map(dir / "S1" / "terrain_error.cad");
    EXPECT_EQ(map.reader.LayerCount(), 3);
    EXPECT_EQ(map.names, (std::vector<std::string>{"Contour_Grid_Area", "TerrainFile_T0.3CD",
                                                   "TerrainFile_T1.3CD"}));
    // Layer numbers count down so the last is 199: three layers take 197 to 199, and two hundred
    // layers take 0 to 199.
    EXPECT_EQ(map.numbers, (std::vector<int>{197, 198, 199}));
    // The grid area is a closed ring of five points, the last repeating the first. rectangle(-1.5,
    // -2, 3, 4.25) gives corners (-1.5, -2) and (3, 4.25).
    ASSERT_EQ(map.rings[0].size(), 5u);
    EXPECT_EQ(map.rings[0][0].x, -1.5f);
    EXPECT_EQ(map.rings[0][0].y, -2.0f);
    EXPECT_EQ(map.rings[0][2].x, 3.0f);
    EXPECT_EQ(map.rings[0][2].y, 4.25f);
    EXPECT_EQ(map.rings[0][4].x, -1.5f);
    EXPECT_EQ(map.rings[2][1].x, 2.0f);
    EXPECT_TRUE(sink.messages().empty());
}

// Scenario flag 0 writes terrain_import_error.cad straight into the study folder. The second
// argument picks the first layer's name: 0 gives Terrain_Grid_Area and 1 gives
// Line-of-Sight_Coverage_Area.
TEST_F(TerrainMapTest, ProcessorMapGoesIntoTheStudyFolder) {
    const auto records = terrainFiles(1);
    ASSERT_EQ(WriteTerrainErrorMap(dirText, 0, 0, "NOCASE", 40.0, -75.0, records,
                                   rectangle(0, 0, 1, 1)),
              0);
    DrawnLayers map(dir / "terrain_import_error.cad");
    EXPECT_EQ(map.names[0], "Terrain_Grid_Area");
    ASSERT_EQ(WriteTerrainErrorMap(dirText, 1, 0, "NOCASE", 40.0, -75.0, records,
                                   rectangle(0, 0, 1, 1)),
              0);
    EXPECT_EQ(DrawnLayers(dir / "terrain_import_error.cad").names[0], "Line-of-Sight_Coverage_Area");
}

TEST_F(TerrainMapTest, AMapHoldsAtMost200Layers) {
    std::filesystem::create_directories(dir / "S1");
    // The area layer plus 200 files makes 201 layers, one too many, so the result is -1; 199 files
    // make exactly 200 layers and are accepted.
    EXPECT_EQ(WriteTerrainErrorMap(dirText, 0, 1, "S1", 40.0, -75.0, terrainFiles(200),
                                   rectangle(0, 0, 1, 1)),
              -1);
    // The refusal comes before anything is written into the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "S1"));
    ASSERT_EQ(WriteTerrainErrorMap(dirText, 0, 1, "S1", 40.0, -75.0, terrainFiles(199),
                                   rectangle(0, 0, 1, 1)),
              0);
    DrawnLayers map(dir / "S1" / "terrain_error.cad");
    EXPECT_EQ(map.names.size(), 200u);
    EXPECT_EQ(map.numbers.front(), 0);
    EXPECT_EQ(map.numbers.back(), 199);
}

TEST_F(TerrainMapTest, AMissingScenarioFolderMakesNoMap) {
    // S9 was never created, so no map is made: the result is -1 and, unlike a terrainfiles.txt
    // failure, no warning is shown.
    EXPECT_EQ(WriteTerrainErrorMap(dirText, 0, 1, "S9", 40.0, -75.0, terrainFiles(1),
                                   rectangle(0, 0, 1, 1)),
              -1);
    EXPECT_TRUE(sink.messages().empty());
}

// The map's polyline text is a scratch file of the study written as results are: a link
// planted at its name leaves the file it leads to byte for byte, and the map is drawn.
TEST_F(TerrainMapTest, TheScratchTextNeverWritesThroughALink) {
    std::filesystem::create_directories(dir / "S1");
    const std::filesystem::path outside = dir / "outside.txt";
    std::ofstream(outside) << "an analyst's notes";
    std::filesystem::create_symlink(outside, dir / "S1" / "terrain_error.txt");
    ASSERT_EQ(WriteTerrainErrorMap(dirText, 0, 1, "S1", 40.0, -75.0, terrainFiles(1),
                                   rectangle(0, 0, 1, 1)),
              0);
    EXPECT_EQ(apx::testing::readFile(outside), "an analyst's notes");
    EXPECT_EQ(DrawnLayers(dir / "S1" / "terrain_error.cad").names[0], "Contour_Grid_Area");
}

TEST(FillInLayerNameTest, NamesTheTileWithItsElevationAndUnit) {
    // In this example the tile's stem is kept, elevation and unit are appended, and ".Fillin" goes
    // before the extension; the lower-case "cd" with index 3 gives the same form with no index.
    // The GF_ names are cut at the underscore and carry the index as Fillin_0 or Fillin_1.
    EXPECT_EQ(FillInLayerName("N40W075.3CD", "CD", 500, false, 0), "N40W075_500ft.Fillin.3CD");
    EXPECT_EQ(FillInLayerName("N40W075.3CD", "cd", 152, true, 3), "N40W075_152m.Fillin.3CD");
    EXPECT_EQ(FillInLayerName("GF_00020001.FLT", "GF", 500, false, 0), "GF_500ft.Fillin_0.FLT");
    EXPECT_EQ(FillInLayerName("GF_00000001.FLT", "DM", 0, true, 1), "GF_0m.Fillin_1.FLT");
}

TEST_F(TerrainMapTest, FilledInMapDrawsGridTilesByTheirCells) {
    std::filesystem::create_directories(dir / "S1");
    SortedKeyArray fillIn(10, false);
    auto* tile = new TerrainFileRecord("GF_00000000.FLT");
    setFileArea(*tile, "GF_00000000.FLT", 0, 0, 10, 10);
    fillIn.Add(tile);
    TerrainStudyHeader study;
    // Units 1 makes the study metric, so the tile's layer name carries "m".
    study.units = 1;
    const auto s = apx::elevscan::testing::scenario('B', 0);
    ASSERT_EQ(WriteFilledInTerrainList(*s, study, dirText, "GF", fillIn, "S1 ", 40.0, -75.0,
                                       terrainFiles(1), rectangle(0, 0, 20, 20)),
              0);
    EXPECT_FALSE(std::filesystem::exists(dir / "S1" / "filled_in_terrain.txt"));
    DrawnLayers map(dir / "S1" / "filled_in_terrain.cad");
    // Layers run in this order: the coverage area, then the fill-in tile, then the used file.
    EXPECT_EQ(map.names, (std::vector<std::string>{"Line-of-Sight_Coverage_Area",
                                                   "TerrainFile_GF_0m.Fillin_0.FLT",
                                                   "TerrainFile_T0.3CD"}));
    EXPECT_FLOAT_EQ(map.rings[1][0].x, 0.05f);  // the cell, 0.05 nmi in from the outline
    EXPECT_FLOAT_EQ(map.rings[1][2].y, 9.95f);
}

}  // namespace
