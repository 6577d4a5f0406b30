// The scenario checks before compute: the plain check over receivers and contour grid, the
// line-of-sight area with the extent of the tracks, its fill-in for water coverage, and the
// No-Data scan of GridFloat layers.
#include "elevscan/scenario_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "elevscan/library_interface.h"
#include "elevscan/line_of_sight_area.h"
#include "elevscan/no_data_scan.h"
#include "elevscan_fixtures.h"
#include "engines/common/terrain/tests/terrain_fixtures.h"
#include "engines/common/tests/pth_test_util.h"
#include "platform/base/testing/temp_dir.h"

namespace apx::elevscan {
namespace {

using testing::DrawnLayers;
using testing::kGridFields;
using testing::TerrainTest;
using testing::writeTable;

// Drives the terrain checks run before a scenario against a temporary study folder holding
// scenario S1, its contour grid and case C1's flight.pth, with 3CD tiles or GridFloat layers
// written into a terrain folder beside it. Each test picks a terrain option letter and calls
// CheckTerrainData, Check_LOS_TerrainData, ReadFlightPathExtent or the No-Data helpers. It then
// reads back what the check leaves on disk: terrainfiles.txt with its CR LF lines, the msg file,
// the error or fill-in drawings and filled tiles, together with the messages the sink caught.
// NoDataScanTest reuses the same folder and adds GridFloat or DEM layers of its own.
constexpr double kOriginLat = 39.5;
constexpr double kOriginLon = -98.5;  // inside the tile N39W099
// Turns the flight tracks' feet into nautical miles. 30 nmi is about 182283 ft, which from 98.5 W
// at 39.5 N (about 46 nmi to a degree of longitude there) lands near 97.85 W, inside N39W098. The
// default 30000 ft, about 4.9 nmi, stays near 98.39 W, inside N39W099.
constexpr double kFeetPerNmi = 6076.115;

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reading in binary keeps the CR LF line ends of terrainfiles.txt byte for byte for the
    // comparisons.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A study folder with the scenario S1 (one contour grid, case C1) and a terrain folder.
class ScenarioCheckTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        // A pause of zero keeps the checks from waiting; TearDown puts back 3000 so the value set
        // here does not reach other tests.
        SetCheckPauseMilliseconds(0);
        terrain = dir / "terrain";
        terrainText = terrain.string() + "/";
        std::filesystem::create_directories(dir / "S1" / "C1");
        study.latitude = kOriginLat;
        study.longitude = kOriginLon;
        // The contour grid sits at -2, -2 nmi with 4 nmi sides and 5 points each way, so it spans
        // the study centre by 2 nmi in every direction and lies inside N39W099.
        writeTable(dir / "S1" / "grid.dbf", kGridFields,
                   {{"CONTOUR", "C", "-2.0", "-2.0", "0.0", "4.0", "4.0", "5", "5"}});
        // A marker file whose removal the tests watch: success and the study-centre refusal remove
        // it, the line-of-sight refusal leaves it.
        std::ofstream(dir / "S1" / "msg") << "x";
        writeTracks(30000.0f);
    }
    void TearDown() override {
        SetCheckPauseMilliseconds(3000);
        TerrainTest::TearDown();
    }
    // The case's departure ends `east` feet east of the origin.
    void writeTracks(float east) const {
        pthtest::PthFile f = pthtest::samplePthFile();
        // Segment 2 is the departure's third start, 30000 ft east in the sample, so moving it
        // moves the eastern edge of the track extent.
        f.operations[0].segments[2].x = east;
        ASSERT_TRUE(pthtest::writePthFile(f, (dir / "S1" / "C1" / "flight.pth").string()));
    }
    // A second case C2 whose flight.pth holds only the sample's run-up, or no operation at all.
    void addCaseWithoutTracks(bool runUp) {
        pthtest::PthFile f = pthtest::samplePthFile();
        // The first operation is the sample's departure; what remains is its run-up, which the
        // extent reader does not count as a track.
        f.operations.erase(f.operations.begin());  // the departure
        if (!runUp) f.operations.clear();
        // Clearing the helicopter operations too leaves C2 with no segment start to widen the
        // area.
        f.heloOperations.clear();
        // Brings the counts the file records in line with the shortened lists before it is
        // written.
        f.setCounts();
        std::filesystem::create_directories(dir / "S1" / "C2");
        ASSERT_TRUE(pthtest::writePthFile(f, (dir / "S1" / "C2" / "flight.pth").string()));
        cases.push_back("C2");
    }
    void writeTile(const char* name) const {
        std::filesystem::create_directories(terrain);
        // Every sample is 100, so the tile has neither missing data nor values the tile checks
        // refuse.
        terrain::testing::write3cd(terrain / name, [](int, int) { return std::int16_t{100}; });
    }
    TerrainScenario scenarioWith(char letter, int runType = kRunSingleMetric) const {
        // Only the terrain letter and the run type vary; the remaining arguments are the same for
        // every test.
        return TerrainScenario("S1", runType, 'Y', 'N', 'N', 'N', 'N', letter, 10);
    }
    int lineOfSight(char letter) {
        const TerrainScenario s = scenarioWith(letter);
        return Check_LOS_TerrainData(&cases, terrainText, &study, &s, dirText, "/opt/apx/");
    }
    bool has(const std::filesystem::path& p) const { return std::filesystem::exists(p); }

    std::filesystem::path terrain;
    std::string terrainText;
    TerrainStudyHeader study;
    std::vector<std::string> cases{"C1"};
};

TEST_F(ScenarioCheckTest, LettersOutsideAChecksColumnPassWithoutAList) {
    writeTile("N39W099.3CD");
    // The plain check does nothing for these letters, and the line-of-sight check does nothing for
    // the set below. Both return 1 without writing terrainfiles.txt, removing msg or raising a
    // message.
    for (char letter : {'N', 'A', 'B', 'D', 'E', 'G', 'H', 'X'}) {
        const TerrainScenario s = scenarioWith(letter);
        EXPECT_EQ(CheckTerrainData(terrainText, &study, &s, dirText, ""), 1) << letter;
    }
    for (char letter : {'N', 'Y', 'C', 'F', 'I', 'J'}) {
        const TerrainScenario s = scenarioWith(letter);
        EXPECT_EQ(Check_LOS_TerrainData(&cases, terrainText, &study, &s, dirText, ""), 1) << letter;
    }
    EXPECT_FALSE(has(terrain / "terrainfiles.txt"));
    EXPECT_TRUE(has(dir / "S1" / "msg"));
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(ScenarioCheckTest, ACoveredContourGridListsItsTileAndDropsTheMessageFile) {
    writeTile("N39W099.3CD");
    const TerrainScenario s = scenarioWith('Y');
    // The contour grid's 4 nmi square about 39.5 N, 98.5 W needs only N39W099, so the list holds
    // that one line ending in CR LF, and msg is removed on success.
    ASSERT_EQ(CheckTerrainData(terrainText, &study, &s, dirText, ""), 1);
    EXPECT_EQ(readText(terrain / "terrainfiles.txt"), "N39W099.3CD\r\n");
    EXPECT_FALSE(has(dir / "S1" / "msg"));
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(ScenarioCheckTest, AStudyCentreOffTheTerrainRefusesAndDropsTheMessageFile) {
    // N41W099 covers 41 to 42 N, so the centre at 39.5 N falls outside every tile.
    writeTile("N41W099.3CD");
    const TerrainScenario s = scenarioWith('Y');
    EXPECT_EQ(CheckTerrainData(terrainText, &study, &s, dirText, ""), 0);
    EXPECT_NE(onlyMessage().find("The study center"), std::string::npos);
    EXPECT_FALSE(has(dir / "S1" / "msg"));
    EXPECT_FALSE(has(terrain / "terrainfiles.txt"));
}

TEST_F(ScenarioCheckTest, TracksOverAMissingTileRefuseTheLineOfSightCheckWithAMap) {
    writeTile("N39W099.3CD");
    writeTracks(static_cast<float>(30 * kFeetPerNmi));  // about 30 nmi east: over N39W098
    // Tracks reaching N39W098, for which no tile exists, refuse option A. The check draws the
    // coverage area into terrain_error.cad and writes no list.
    EXPECT_EQ(lineOfSight('A'), 0);
    EXPECT_NE(onlyMessage().find("When calculating Line-of-Sight blockage, continuous terrain data "
                                 "must exist"),
              std::string::npos);
    ASSERT_TRUE(has(dir / "S1" / "terrain_error.cad"));
    EXPECT_EQ(DrawnLayers(dir / "S1" / "terrain_error.cad").names.at(0),
              "Line-of-Sight_Coverage_Area");
    EXPECT_FALSE(has(terrain / "terrainfiles.txt"));
    EXPECT_TRUE(has(dir / "S1" / "msg"));  // only the study-centre refusal drops it
}

TEST_F(ScenarioCheckTest, TracksOverTheTilePassTheLineOfSightCheck) {
    writeTile("N39W099.3CD");
    // The default tracks end about 4.9 nmi east, inside N39W099, so option A lists only that tile.
    ASSERT_EQ(lineOfSight('A'), 1);
    EXPECT_EQ(readText(terrain / "terrainfiles.txt"), "N39W099.3CD\r\n");
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(ScenarioCheckTest, WaterCoverageFillsTheMissingTileAndTheCleanUpTakesItAway) {
    writeTile("N39W099.3CD");
    writeTracks(static_cast<float>(30 * kFeetPerNmi));
    // Option B fills in the tile the tracks miss instead of refusing. N39W098.3CD is created,
    // listed with the FilledInFile marker and drawn into filled_in_terrain.cad.
    ASSERT_EQ(lineOfSight('B'), 1);
    EXPECT_TRUE(sink.messages().empty());
    ASSERT_TRUE(has(terrain / "N39W098.3CD"));
    EXPECT_EQ(std::filesystem::file_size(terrain / "N39W098.3CD"), 2884820u);
    EXPECT_EQ(readText(terrain / "terrainfiles.txt"),
              "N39W099.3CD\r\nN39W098.3CD FilledInFile\r\n");
    EXPECT_TRUE(has(dir / "S1" / "filled_in_terrain.cad"));
    EXPECT_FALSE(has(dir / "S1" / "msg"));

    // The clean-up removes the filled-in tile and the list but leaves the tile that was there
    // before.
    DeleteTerrainFilesTxt(terrainText);
    EXPECT_FALSE(has(terrain / "N39W098.3CD"));
    EXPECT_FALSE(has(terrain / "terrainfiles.txt"));
    EXPECT_TRUE(has(terrain / "N39W099.3CD"));
}

// A case without tracks has nothing to widen the area by: the scenario is checked over the
// other case's tracks alone, with the same tiles as without it.
TEST_F(ScenarioCheckTest, ACaseWithoutTracksLeavesTheAreaToTheOtherCases) {
    for (bool runUp : {true, false}) {
        SCOPED_TRACE(runUp ? "run-ups only" : "no operations");
        // Clearing the terrain folder and the case list on each pass makes the second pass start
        // as the first did, without the tile filled in before.
        std::filesystem::remove_all(terrain);
        cases = {"C1"};
        addCaseWithoutTracks(runUp);
        writeTile("N39W099.3CD");
        EXPECT_EQ(lineOfSight('A'), 1);
        EXPECT_EQ(readText(terrain / "terrainfiles.txt"), "N39W099.3CD\r\n");

        writeTracks(static_cast<float>(30 * kFeetPerNmi));
        ASSERT_EQ(lineOfSight('B'), 1);
        EXPECT_EQ(readText(terrain / "terrainfiles.txt"),
                  "N39W099.3CD\r\nN39W098.3CD FilledInFile\r\n");
        ASSERT_TRUE(has(terrain / "N39W098.3CD"));
        EXPECT_EQ(std::filesystem::file_size(terrain / "N39W098.3CD"), 2884820u);
        // Puts C1's tracks back to 30000 ft for the next pass.
        writeTracks(30000.0f);
    }
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(ScenarioCheckTest, AScreeningRunNeedsItsScreeningPoints) {
    writeTile("N39W099.3CD");
    // An ambient screening run reads scr_pts.dbf from the study folder; none is written, so the
    // check stops with the open error.
    const TerrainScenario s = scenarioWith('A', kRunAmbientScreening);
    EXPECT_EQ(Check_LOS_TerrainData(&cases, terrainText, &study, &s, dirText, ""), 0);
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_EQ(sink.messages()[0].text, "Could not open " + dirText + "scr_pts.dbf.");
}

TEST_F(ScenarioCheckTest, TheTrackExtentComesFromSegmentStartsButNotRunUps) {
    // The sample's departure starts at 0, 6000 and 30000 ft east, 250.5 ft south; its
    // helicopter approach at 5000 ft west and at the origin; its run-up, further south, is
    // not a track.
    double maxY = -1000, minY = 1000, maxX = -1000, minX = 1000;
    // Names with trailing blanks still find S1/C1/flight.pth. The extents come back in nautical
    // miles and overwrite the -1000 and 1000 starting values: 30000 ft / 6076.115 is about 4.937
    // nmi east, and 250.5 ft is about 0.041 nmi south.
    ASSERT_EQ(ReadFlightPathExtent("C1  ", dirText, "S1 ", &maxY, &minY, &maxX, &minX), 1);
    EXPECT_NEAR(maxX, 30000 / kFeetPerNmi, 1e-9);
    EXPECT_NEAR(minX, -5000 / kFeetPerNmi, 1e-9);
    EXPECT_NEAR(maxY, 0.0, 1e-9);
    EXPECT_NEAR(minY, -250.5 / kFeetPerNmi, 1e-9);
}

TEST_F(ScenarioCheckTest, AMissingOrShortFlightPathFileRefusesTheArea) {
    const std::string unchecked =
        "'.\nCould not check flight track extent to assure terrain coverage for Line of Sight "
        "blockage.";
    double maxY = -1000, minY = 1000, maxX = -1000, minX = 1000;
    // C2 has no folder, so its flight.pth cannot be opened.
    EXPECT_EQ(ReadFlightPathExtent("C2", dirText, "S1", &maxY, &minY, &maxX, &minX), 0);
    const auto path = dir / "S1" / "C1" / "flight.pth";
    // Cutting 10 bytes off C1's file makes the read fail partway through instead.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 10);
    EXPECT_EQ(ReadFlightPathExtent("C1", dirText, "S1", &maxY, &minY, &maxX, &minX), 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Unable to open 'flight.pth" + unchecked,
                                                    "Unable to read 'flight.pth" + unchecked}));
    EXPECT_EQ(maxX, -1000);  // what was read before the failure is not kept

    writeTile("N39W099.3CD");
    // With the extent unreadable, the line-of-sight check refuses even though the one tile covers
    // the tracks.
    EXPECT_EQ(lineOfSight('A'), 0);
}

// ---- No-Data scan

using terrain::testing::GridFloatSpec;
using terrain::testing::writeGridFloat;

class NoDataScanTest : public ScenarioCheckTest {
protected:
    // A layer of 0.01-degree cells over the study centre, with a no-data cell when asked.
    std::filesystem::path writeLayer(const char* stem, bool hole,
                                     const std::string& prj = terrain::testing::kGeographicPrj) {
        std::filesystem::create_directories(terrain);
        GridFloatSpec spec;
        spec.columns = 60;
        spec.rows = 60;
        // 60 cells of 0.01 degree, starting 0.3 degree west and south of the centre, cover 98.8 to
        // 98.2 W and 39.2 to 39.8 N. Column 30, row 29 is then the cell from 98.5 to 98.49 W and
        // 39.50 to 39.51 N.
        spec.west = kOriginLon - 0.3;
        spec.south = kOriginLat - 0.3;
        spec.cellSize = 0.01;
        spec.prj = prj;
        // Column 30 and row 29 from the north-west lie just north-east of the study centre.
        return writeGridFloat(terrain / stem, spec, [hole](int c, int r) {
            return hole && c == 30 && r == 29 ? -9999.0f : 250.0f;
        });
    }
    core::ApxMap map() const {
        core::ApxMap m;
        m.SetOrigin(kOriginLat, kOriginLon, false);
        return m;
    }
    // Each path gets its own layer in the same order. A failed open is recorded by EXPECT_EQ, but
    // the layer is still returned so the test carries on.
    std::vector<terrain::GridFloatLayer> open(const std::vector<std::filesystem::path>& paths) {
        std::vector<terrain::GridFloatLayer> layers(paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(layers[i].open(paths[i]), terrain::GridFloatLayer::OpenStatus::Ok);
        return layers;
    }
};

TEST_F(NoDataScanTest, ASmallestAreaIsAskedAtFourPoints) {
    auto layers = open({writeLayer("a", false)});
    // The smallest area is asked at four points; after the zero-width call below, the count still
    // reads 4.
    EXPECT_TRUE(SampleHasElevations(map(), layers, {0.0, 0.0}, 0.0134f, 0.0167f));
    EXPECT_EQ(layers[0].elevationQueries(), 4u);
    EXPECT_TRUE(SampleHasElevations(map(), layers, {0.0, 0.0}, 0.0f, 5.0f));
    EXPECT_EQ(layers[0].elevationQueries(), 4u);
}

TEST_F(NoDataScanTest, APointTheFirstLayerLacksIsFoundInTheSecond) {
    auto layers = open({writeLayer("holed", true), writeLayer("whole", false)});
    // A 0.5 nmi square about the centre holds the hole just north-east of it.
    EXPECT_TRUE(SampleHasElevations(map(), layers, {-0.25, -0.25}, 0.5f, 0.5f));
    // The second layer has been asked, for the points where the first layer holds No-Data.
    EXPECT_GT(layers[1].elevationQueries(), 0u);
    auto holed = open({writeLayer("holed", true)});
    // With only the holed layer, the hole is found and the sample fails.
    EXPECT_FALSE(SampleHasElevations(map(), holed, {-0.25, -0.25}, 0.5f, 0.5f));
}

TEST_F(NoDataScanTest, ANoDataCellInTheAreaRefusesTheScenario) {
    writeLayer("GF_LAYER", true);
    const TerrainScenario s = scenarioWith('D');
    writeTracks(1000.0f);
    // Option D with the holed GF_LAYER refuses the scenario with one MB_OK message and writes no
    // list.
    EXPECT_EQ(Check_LOS_TerrainData(&cases, terrainText, &study, &s, dirText, ""), 0);
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_EQ(sink.messages()[0].text,
              "\"No Data\" values exist in one or more terrain files. Please select the \"Fill In "
              "Missing Terrain\" check box  in the \"Run Options\" window and enter a value to "
              "substitute for the \"No Data\" values.\nScenario \"S1\" did not run.");
    EXPECT_EQ(sink.messages()[0].type, MB_OK);
    EXPECT_FALSE(has(terrain / "terrainfiles.txt"));

    // A fresh sink and a whole layer show the same scenario passing and listing GF_LAYER.flt once
    // the hole is gone.
    sink = platform::ScriptedMessageSink();
    std::filesystem::remove_all(terrain);
    writeLayer("GF_LAYER", false);
    EXPECT_EQ(Check_LOS_TerrainData(&cases, terrainText, &study, &s, dirText, ""), 1);
    EXPECT_TRUE(sink.messages().empty());
    EXPECT_EQ(readText(terrain / "terrainfiles.txt"), "GF_LAYER.flt\r\n");
}

TEST_F(NoDataScanTest, ADemLayerIsAskedInItsOwnUnits) {
    std::filesystem::create_directories(terrain);
    // 61 by 61 posts a 120th of a degree apart, or 30 arc-seconds, starting 0.25 degree west and
    // south of the centre.
    testing::writeDem(terrain / "area.dem", kOriginLon - 0.25, kOriginLat - 0.25, 61, 61,
                      1.0 / 120);
    terrain::GridFloatLayer dem;
    ASSERT_EQ(dem.open(terrain / "area.dem"), terrain::GridFloatLayer::OpenStatus::Ok);
    // The layer reports its west edge in degrees, as read from the DEM header.
    EXPECT_NEAR(dem.info().west, kOriginLon - 0.25, 1e-6);
    core::SortedKeyArray used;
    NoteUsedFile(used, "area.dem");
    // A 2 by 2 nmi area from -1, -1 nmi about the centre lies inside the DEM, which holds no
    // No-Data, so the scan passes.
    EXPECT_EQ(CheckNoDataValues(map(), "S1", terrainText, used, {-1.0, -1.0}, 2.0f, 2.0f), 1);
    EXPECT_TRUE(sink.messages().empty());
    NoteUsedFile(used, "absent.dem");  // a file that does not load is left out
    EXPECT_EQ(CheckNoDataValues(map(), "S1", terrainText, used, {-1.0, -1.0}, 0.5f, 0.5f), 1);
}

TEST_F(NoDataScanTest, AProjectedLayerStopsTheScanWithTheUnitsMessage) {
    writeLayer("a", false, terrain::testing::kProjectedPrj);
    core::SortedKeyArray used;
    NoteUsedFile(used, "a.flt");
    // The projected .prj stops the scan before any sampling; the message names the scenario as S1,
    // without its trailing blanks.
    EXPECT_EQ(CheckNoDataValues(map(), "S1  ", terrainText, used, {0.0, 0.0}, 0.1f, 0.1f), 0);
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_EQ(sink.messages()[0].text,
              "Geographic Units for Terrain Files must be in Latitude-Longitude.Scenario \"S1\" "
              "did not run.");
}

}  // namespace
}  // namespace apx::elevscan
