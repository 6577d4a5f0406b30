// Layer files of the output window cut short or damaged: each reader draws what is whole and
// tells the damage once, naming the file, however often the layers are read again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graph/output/contour_file.h"
#include "graph/output/layer_files.h"
#include "graph/output/output_options.h"
#include "graph/output/rwy_trk_layers.h"
#include "graph/output/tests/contour_fixture.h"
#include "graph/output/tests/export_fixture.h"
#include "graph/output/tests/file_bytes.h"
#include "graph/output/tests/layer_fixtures.h"
#include "graph/output/tests/rwy_trk_fixture.h"
#include "graph/tracks/radar_flights.h"

namespace graph::output {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::FileBytes;

// Every level, piece and point of a contour file, as the layers and exports walk it.
void WalkContours(const fs::path& file, std::size_t pieceBytes) {
    ContourFileReader reader(pieceBytes);
    if (!reader.Open(file) || !reader.SeekLevels()) return;
    ContourFileLevel level;
    ContourFilePiece piece;
    std::vector<ContourFilePoint> points;
    for (int l = 0; l < reader.Header().levelCount; ++l) {
        if (!reader.ReadLevel(level)) return;
        for (int p = 0; p < level.pieceCount; ++p)
            if (!reader.ReadPiece(piece) || !reader.ReadPoints(piece, points)) return;
    }
}

void WalkRadar(const fs::path& study) {
    RadarFlightReader reader;
    if (!reader.Open(study)) return;
    RadarFlight flight;
    std::vector<RadarPoint> points;
    while (reader.Next(flight)) reader.ReadPoints(flight, points);
}

void WalkPopulation(const fs::path& study) {
    PopulationReader reader;
    PopulationPoint point;
    if (reader.Open(study))
        while (reader.Next(point)) {
        }
}

void WalkTiger(const fs::path& study) {
    TigerReader reader;
    if (!reader.Open(study)) return;
    std::vector<std::int32_t> offsets;
    TigerFeature feature;
    for (int cell = 0; cell < kTigerCells * kTigerCells; ++cell) {
        if (!reader.CellEntries(cell, offsets)) return;
        for (const std::int32_t offset : offsets)
            if (!reader.ReadFeature(offset, feature)) return;
    }
}

void SetInt16(const fs::path& file, std::size_t at, std::int16_t value) {
    auto bytes = FileBytes(file);
    std::memcpy(bytes.data() + at, &value, sizeof value);
    Bytes{bytes}.Save(file);
}

TEST(LayerFileDamage, EachDamagedLayerFileIsToldOnceNamingIt) {
    const fs::path study = testing::TestFolder("layer_damage");
    const auto cutBy = [](const fs::path& file, std::size_t bytes) {
        testing::CutFile(file, FileBytes(file).size() - bytes);
    };
    struct Case {
        const char* file;
        std::function<void()> write;  // the file, damaged
        std::function<void()> read;
        std::string why;
    };
    const std::vector<testing::FixturePiece> ring = {{false, testing::RingPoints(40, 3), 0}};
    const Case cases[] = {
        {"_apx.bin",
         [&] {
             testing::ContourFileImage({{65, 1, ring}, {70, 1, ring}}, kNoisePieceBytes)
                 .Save(study / "_apx.bin");
             cutBy(study / "_apx.bin", 12);
         },
         [&] { WalkContours(study / "_apx.bin", kNoisePieceBytes); },
         "it ends before the levels and points its header and records count"},
        {"_terrain70.bin",
         [&] {
             testing::ContourFileImage({{700, 0, ring}}, kTerrainPieceBytes)
                 .Save(study / "_terrain70.bin");
             testing::CutFile(study / "_terrain70.bin", 100);
         },
         [&] { WalkContours(study / "_terrain70.bin", kTerrainPieceBytes); },
         "it is shorter than its header"},
        {"_rwy_trk.bin",
         [&] {
             apx::engines::RwyTrkFile file;
             testing::AddRunway(file, "09", "27", -1, 0, 1, 0, 150);
             file.tracks.push_back(testing::PointsTrack(0, "D1", "27", {{1, 0}, {2, 0}, {3, 1}}));
             const std::string bytes = testing::RwyTrkBytes(file);
             testing::SaveBytes(study / "_rwy_trk.bin", bytes.substr(0, bytes.size() - 4));
         },
         [&] {
             RunwayList runways;
             TrackList tracks;
             ReadRunwaysAndTracks(study / "_rwy_trk.bin", runways, tracks);
             EXPECT_EQ(runways.size(), 1u) << "the runway before the cut";
         },
         "it ends before the runways and tracks its header and records count"},
        {"output.opt",
         [&] {
             ASSERT_TRUE(WriteOutputOptions(study, OutputOptions()));
             testing::CutFile(study / "output.opt", 2000);
         },
         [&] {
             OutputOptions options;
             EXPECT_EQ(ReadOutputOptions(study, options), OptionsRead::Missing);
         },
         "it ends before the settings of its version"},
        {"_tk.bin",
         [&] {
             graph::testing::WriteRadarFiles(study,
                                             {{'A', "09", {{1, 2, 300}, {3, 4, 200}}, {}, {}}});
             cutBy(study / "_tk.bin", 8);
         },
         [&] { WalkRadar(study); }, "it ends 8 bytes into a record"},
        {"_fp.bin",
         [&] {
             graph::testing::WriteRadarFiles(study,
                                             {{'A', "09", {{1, 2, 300}}, {}, {}},
                                              {'D', "27", {{3, 4, 200}, {5, 6, 100}}, {}, {}}});
             cutBy(study / "_tk.bin", 16);
         },
         [&] { WalkRadar(study); }, "flight 2 names points beyond the end of _tk.bin"},
        {"_cp.bin",
         [&] {
             graph::testing::WritePopulationFile(study, {{40.5, -75.25, 100}, {40.6, -75.2, 5}});
             cutBy(study / "_cp.bin", 40);
         },
         [&] { WalkPopulation(study); }, "its header counts 2 points, the file holds 1"},
        {"_tiger.idx",
         [&] {
             graph::testing::WriteTigerFiles(study, {40, -75, -10, -10, 20, 20},
                                             {{'A', 41, {{-75.1, 39.9}, {-75.0, 39.9}}}});
             cutBy(study / "_tiger.idx", 5);
         },
         [&] { WalkTiger(study); }, "it ends inside an entry"},
        // A record of no points: refused, and nothing is copied from a buffer of none.
        {"_tiger.bin",
         [&] {
             graph::testing::WriteTigerFiles(study, {40, -75, -10, -10, 20, 20},
                                             {{'A', 41, {{-75.1, 39.9}, {-75.0, 39.9}}}});
             SetInt16(study / "_tiger.bin", 831 + 2, 0);
         },
         [&] { WalkTiger(study); }, "the feature at byte 831 counts 0 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        c.write();
        testing::MessageLog log;
        c.read();
        c.read();
        EXPECT_EQ(log.Texts(),
                  std::vector<std::string>{"Message|The file " + (study / c.file).string() +
                                           " is damaged: " + c.why + "."});
    }
}

TEST(LayerFileDamage, AFileWrittenAnewIsToldAgainAndAWholeOneNever) {
    const fs::path study = testing::TestFolder("layer_damage");
    graph::testing::WritePopulationFile(study, {{40.5, -75.25, 100}, {40.6, -75.2, 5}});
    testing::MessageLog log;
    WalkPopulation(study);
    EXPECT_TRUE(log.Texts().empty());
    testing::CutFile(study / "_cp.bin", 819 + 50);
    WalkPopulation(study);
    testing::CutFile(study / "_cp.bin", 819 + 45);
    WalkPopulation(study);
    WalkPopulation(study);
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{"Message|The file " + (study / "_cp.bin").string() +
                                            " is damaged: it ends 10 bytes into a point.",
                                        "Message|The file " + (study / "_cp.bin").string() +
                                            " is damaged: it ends 5 bytes into a point."}));
}

}  // namespace
}  // namespace graph::output
