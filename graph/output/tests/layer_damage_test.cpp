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
    // Each read that fails ends the walk, so a damaged record stops it the way it stops the
    // layers; any message comes from the reader, since this walk logs nothing itself.
    ContourFileReader reader(pieceBytes);
    if (!reader.Open(file) || !reader.SeekLevels()) return;
    ContourFileLevel level;
    ContourFilePiece piece;
    std::vector<ContourFilePoint> points;
    // The header's level count bounds the outer loop and each level record's piece count bounds
    // the inner one, so counts read from shifted bytes decide how far the walk goes.
    for (int l = 0; l < reader.Header().levelCount; ++l) {
        if (!reader.ReadLevel(level)) return;
        for (int p = 0; p < level.pieceCount; ++p)
            if (!reader.ReadPiece(piece) || !reader.ReadPoints(piece, points)) return;
    }
}

// Reads flight after flight and the points each one names, stopping at the first flight the reader
// refuses.
void WalkRadar(const fs::path& study) {
    RadarFlightReader reader;
    if (!reader.Open(study)) return;
    RadarFlight flight;
    std::vector<RadarPoint> points;
    while (reader.Next(flight)) reader.ReadPoints(flight, points);
}

// Every point is read and then dropped; only the reader's messages matter here.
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
    // Visits every cell of the kTigerCells by kTigerCells index and every feature offset listed in
    // each cell, giving up at the first entry or feature that fails.
    for (int cell = 0; cell < kTigerCells * kTigerCells; ++cell) {
        if (!reader.CellEntries(cell, offsets)) return;
        for (const std::int32_t offset : offsets)
            if (!reader.ReadFeature(offset, feature)) return;
    }
}

void SetInt16(const fs::path& file, std::size_t at, std::int16_t value) {
    auto bytes = FileBytes(file);
    // The value is copied in the machine's own byte order over the two bytes at `at`, and the file
    // keeps its length.
    std::memcpy(bytes.data() + at, &value, sizeof value);
    Bytes{bytes}.Save(file);
}

void InsertBytes(const fs::path& file, std::size_t at, std::size_t count) {
    auto bytes = FileBytes(file);
    // The inserted 0x11 bytes push every later byte back by `count`, so each record after `at` is
    // read from the wrong place.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, 0x11);
    Bytes{bytes}.Save(file);
}

void RemoveBytes(const fs::path& file, std::size_t at, std::size_t count) {
    auto bytes = FileBytes(file);
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    // Erasing pulls every later byte forward by `count` and shortens the file by the same amount.
    bytes.erase(from, from + static_cast<std::ptrdiff_t>(count));
    Bytes{bytes}.Save(file);
}

TEST(LayerFileDamage, EachDamagedLayerFileIsToldOnceNamingIt) {
    const fs::path study = testing::TestFolder("layer_damage");
    // Shortens the file by `bytes` from its end, because CutFile takes the size to keep.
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
    // A contour file of `levels`, damaged by `edit`, walked as the layers walk it.
    const auto contours = [&](const char* file, const std::vector<testing::FixtureLevel>& levels,
                              std::function<void(const fs::path&)> edit, std::string why) {
        // The terrain file's pieces are read with kTerrainPieceBytes and every other contour
        // file's with kNoisePieceBytes, both when it is written and when it is walked.
        const std::size_t pieceBytes =
            std::string(file) == "_terrain70.bin" ? kTerrainPieceBytes : kNoisePieceBytes;
        const fs::path path = study / file;
        return Case{file,
                    [=] {
                        testing::ContourFileImage(levels, pieceBytes).Save(path);
                        edit(path);
                    },
                    [=] { WalkContours(path, pieceBytes); }, std::move(why)};
    };
    const Case cases[] = {
        contours(
            "_apx.bin", {{65, 1, ring}, {70, 1, ring}},
            [&](const fs::path& file) { cutBy(file, 12); },
            "it ends before the levels and points its header and records count"),
        contours(
            "_terrain70.bin", {{700, 0, ring}},
            [](const fs::path& file) { testing::CutFile(file, 100); },
            "it is shorter than its header"),
        // Bytes inserted or lost shift the records after them: the counts read from there
        // no longer end where the file ends, whichever way. Here the second level record is
        // read 8 bytes early, over the first ring's last point; it counts no piece (the low
        // half of 700.0), and the second level is over.
        contours(
            "_terrain70.bin", {{700, 0, ring}, {750, 0, ring}},
            [](const fs::path& file) { InsertBytes(file, 185 + 10 + 42 + 80, 8); },
            "it holds 370 bytes more than its header and records count"),
        contours(
            "_apx.bin", {{65, 1, ring}, {70, 1, ring}},
            [](const fs::path& file) { RemoveBytes(file, 185 + 10 + 40 + 80, 8); },
            "it ends before the levels and points its header and records count"),
        contours(
            "_apx.bin", {{65, 1, ring}},
            [](const fs::path& file) { InsertBytes(file, 185 + 10 + 40 + 40 * 8, 3); },
            "it holds 3 bytes more than its header and records count"),
        {"_rwy_trk.bin",
         [&] {
             // One runway and one track; dropping the last 4 bytes cuts only into the track, so
             // the runway is still read whole.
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
             // Cut to 2000 bytes, the file ends before its version's settings and is read as
             // Missing.
             testing::CutFile(study / "output.opt", 2000);
         },
         [&] {
             OutputOptions options;
             EXPECT_EQ(ReadOutputOptions(study, options), OptionsRead::Missing);
         },
         "it ends before the settings of its version"},
        {"output.opt",
         [&] {
             ASSERT_TRUE(WriteOutputOptions(study, OutputOptions()));
             // Four inserted bytes make the file longer than its version's settings; the read
             // reports Missing and leaves the defaults untouched.
             InsertBytes(study / "output.opt", 100, 4);  // among the colour words
         },
         [&] {
             OutputOptions options;
             EXPECT_EQ(ReadOutputOptions(study, options), OptionsRead::Missing);
             EXPECT_EQ(options.itemColor, OutputOptions().itemColor) << "the defaults kept";
         },
         "it holds more than the settings of its version"},
        {"_tk.bin",
         [&] {
             graph::testing::WriteRadarFiles(study,
                                             {{'A', "09", {{1, 2, 300}, {3, 4, 200}}, {}, {}}});
             // A track point is 16 bytes, as the cut by whole points further down shows, so
             // removing 8 leaves the second point half written.
             cutBy(study / "_tk.bin", 8);
         },
         [&] { WalkRadar(study); }, "it ends 8 bytes into a record"},
        {"_fp.bin",
         [&] {
             graph::testing::WriteRadarFiles(study,
                                             {{'A', "09", {{1, 2, 300}}, {}, {}},
                                              {'D', "27", {{3, 4, 200}, {5, 6, 100}}, {}, {}}});
             // Four points are written and removing 16 bytes drops the last whole one, so flight
             // 2's range runs past _tk.bin's end; the message names _fp.bin, which holds that
             // range.
             cutBy(study / "_tk.bin", 16);
         },
         [&] { WalkRadar(study); }, "flight 2 names points beyond the end of _tk.bin"},
        {"_cp.bin",
         [&] {
             graph::testing::WritePopulationFile(study, {{40.5, -75.25, 100}, {40.6, -75.2, 5}});
             // Two points of 40 bytes follow an 819-byte header; cut by 40, the file is 859 bytes
             // and holds only the first point.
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
             // Zeroes the two bytes two past offset 831, giving the feature there a point count of
             // 0.
             SetInt16(study / "_tiger.bin", 831 + 2, 0);
         },
         [&] { WalkTiger(study); }, "the feature at byte 831 counts 0 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        c.write();
        // The log is created after the file is written, so it records only what the two reads
        // report; the second read must add nothing.
        testing::MessageLog log;
        c.read();
        c.read();
        // Exactly one message per case, naming the file by its full path and ending with the
        // case's reason.
        EXPECT_EQ(log.Texts(),
                  std::vector<std::string>{"Message|The file " + (study / c.file).string() +
                                           " is damaged: " + c.why + "."});
    }
}

TEST(LayerFileDamage, AFileWrittenAnewIsToldAgainAndAWholeOneNever) {
    const fs::path study = testing::TestFolder("layer_damage");
    // A whole population file read with the log running must leave the log empty.
    graph::testing::WritePopulationFile(study, {{40.5, -75.25, 100}, {40.6, -75.2, 5}});
    testing::MessageLog log;
    WalkPopulation(study);
    EXPECT_TRUE(log.Texts().empty());
    // 819 + 50 is the header, one 40-byte point and 10 bytes of the second, so the reader reports
    // that the file ends 10 bytes into a point.
    testing::CutFile(study / "_cp.bin", 819 + 50);
    WalkPopulation(study);
    // A new length is new damage and is reported again: 819 + 45 ends 5 bytes into the second
    // point.
    testing::CutFile(study / "_cp.bin", 819 + 45);
    WalkPopulation(study);
    // The same cut read a second time adds no message.
    WalkPopulation(study);
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{"Message|The file " + (study / "_cp.bin").string() +
                                            " is damaged: it ends 10 bytes into a point.",
                                        "Message|The file " + (study / "_cp.bin").string() +
                                            " is damaged: it ends 5 bytes into a point."}));
}

// Layer files as their writers leave them, levels and holes, none at all, the options as
// written: read again and again without a word.
TEST(LayerFileDamage, WholeContourAndOptionFilesAreNeverTold) {
    const fs::path study = testing::TestFolder("layer_damage");
    const std::vector<testing::FixtureLevel> levels = {
        {65, 2, {{false, testing::RingPoints(40, 3)}, {true, testing::RingPoints(12, 1)}}},
        {70, 1, {}},
        {75, 0.5F, {{false, testing::RingPoints(70000 / 8, 0.5F)}}}};
    testing::ContourFileImage(levels, kNoisePieceBytes).Save(study / "_apx.bin");
    testing::ContourFileImage(levels, kTerrainPieceBytes).Save(study / "_terrain70.bin");
    // A contour file with no levels at all is whole too.
    testing::ContourFileImage({}, kNoisePieceBytes).Save(study / "_overlay.bin");
    ASSERT_TRUE(WriteOutputOptions(study, OutputOptions()));
    testing::MessageLog log;
    for (int pass = 0; pass < 2; ++pass) {
        WalkContours(study / "_apx.bin", kNoisePieceBytes);
        WalkContours(study / "_terrain70.bin", kTerrainPieceBytes);
        WalkContours(study / "_overlay.bin", kNoisePieceBytes);
        OutputOptions options;
        EXPECT_EQ(ReadOutputOptions(study, options), OptionsRead::Current);
    }
    // gtest streams the message only when the check fails, so front() is called only on a log that
    // is not empty.
    EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
}

// A point file cut by whole points leaves flights naming points beyond its end: told once
// while both files stay, and again for each point file written anew beside the same flights.
TEST(LayerFileDamage, ACutPointFileIsToldOncePerPointFile) {
    const fs::path study = testing::TestFolder("layer_damage");
    // Four points in total, one for flight 1 and three for flight 2, so _tk.bin is 64 bytes.
    graph::testing::WriteRadarFiles(study,
                                    {{'A', "09", {{1, 2, 300}}, {}, {}},
                                     {'D', "27", {{3, 4, 200}, {5, 6, 100}, {7, 8, 50}}, {}, {}}});
    const std::string told = "Message|The file " + (study / "_fp.bin").string() +
                             " is damaged: flight 2 names points beyond the end of _tk.bin.";
    testing::MessageLog log;
    std::vector<std::string> expected;
    for (const std::size_t points : {3, 2, 1}) {
        SCOPED_TRACE(points);
        // CutFile sets the size, so the point file keeps 3, 2 and then 1 points (48, 32 and 16
        // bytes); each size leaves flight 2 short of its last points.
        testing::CutFile(study / "_tk.bin", 16 * points);
        WalkRadar(study);
        WalkRadar(study);
        expected.push_back(told);
        // Each new size adds exactly one message, and the second walk of the same file adds none,
        // so the expected list grows by one per pass.
        EXPECT_EQ(log.Texts(), expected);
    }
}

}  // namespace
}  // namespace graph::output
