// The layer export drivers and the contour import operation without the window: messages,
// file names and the output's metric.
#include "graph/output/layer_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apx/core/tests/dbf_test_support.h"
#include "graph/output/contour_file.h"
#include "graph/output/export_readers.h"
#include "graph/output/shapefile_writer.h"
#include "graph/output/tests/contour_fixture.h"
#include "graph/output/tests/export_fixture.h"
#include "graph/output/tests/rwy_trk_fixture.h"
#include "platform/base/message_sink.h"

namespace graph::output {
namespace {

namespace fs = std::filesystem;
using testing::MessageLog;
using testing::TestFolder;

void WriteZoneShapefile(const fs::path& dir) {
    const ExportSettings settings = testing::AllShown(kExportFeet);
    testing::ContourFileImage({{70, 0, {{false, testing::RingPoints(12, 2)}}}}, kNoisePieceBytes)
        .Save(dir / "src.bin");
    ExportLayer levels;
    ASSERT_EQ(ReadContourFeatures(dir / "src.bin", levels, settings, OITEM_FIRST_NOISE_LEVEL,
                                  kNoiseContourExport),
              1);
    ASSERT_TRUE(WriteContourShapefile(dir / "zone", testing::AttributeTemplate("shapefile.dbf"),
                                      levels, settings));
}

// A study folder with the zone shapefile, an output table of `records` (output, metric) and
// the output folder `output`.
fs::path StudyWithOutputs(std::vector<std::string> records, const char* output) {
    const fs::path study = TestFolder("layer_export");
    fs::create_directories(study / output);
    WriteZoneShapefile(study);
    apx::core::testing::TableSpec outputs;
    outputs.fields = {{"OUTPUT", 'C', 8}, {"METRIC", 'C', 8}};
    outputs.records = std::move(records);
    apx::core::testing::WriteFile(study / "output.dbf", apx::core::testing::MakeTable(outputs));
    return study;
}

TEST(LayerExport, ImportAsOverlayTakesTheOutputsMetricFromTheStudy) {
    const fs::path study = StudyWithOutputs({" OTHER   DNL     ", " OUT1    LDN     "}, "Out1");
    const fs::path output = study / "Out1";
    MessageLog log;
    EXPECT_TRUE(ImportOutputContours(study, output / "", study / "zone.dbf", false, std::nullopt));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"|Contours successfully Imported.\n"});
    EXPECT_FALSE(fs::exists(output / "_apx.bin"));
    ContourFileReader reader(kNoisePieceBytes);
    ASSERT_TRUE(reader.Open(output / "_overlay.bin"));
    EXPECT_EQ(reader.Header().metric, "LDN");
    EXPECT_EQ(reader.Header().levelCount, 1);
}

// The file chosen is the one read, whichever file of its name in another letter case the folder
// lists first; its companions are found by their names in any letter case.
TEST(LayerExport, ImportReadsTheFileChosenAndNotOneOfItsNameInAnotherCase) {
    const fs::path study = StudyWithOutputs({" OUT1    LDN     "}, "OUT1");
    const fs::path output = study / "OUT1";
    fs::rename(study / "zone.shp", study / "zone.SHP");
    fs::rename(study / "zone.shx", study / "zone.SHX");
    for (const char* twin : {"ZONE.SHP", "Zone.shp", "ZONE.shp", "Zone.SHP", "zONE.SHP", "ZoNe.ShP",
                             "zOnE.sHp", "ZONE.Shp"})
        std::ofstream(study / twin) << "not a shapefile";
    MessageLog log;
    EXPECT_TRUE(ImportOutputContours(study, output / "", study / "zone.SHP", true, std::nullopt));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"|Contours successfully Imported.\n"});
    ContourFileReader reader(kNoisePieceBytes);
    ASSERT_TRUE(reader.Open(output / "_apx.bin"));
    EXPECT_EQ(reader.Header().levelCount, 1);
}

// The output's row as the program holds it comes before the study's file: an output committed
// but not saved names its levels by its metric; one whose row the program no longer holds has
// no metric, whatever the file still says.
TEST(LayerExport, ImportTakesTheMetricOfTheRowTheProgramHolds) {
    const fs::path study = StudyWithOutputs({" OUT1    LDN     "}, "OUT1");
    const fs::path output = study / "OUT1";
    const struct {
        const char* what;
        std::optional<std::vector<std::string>> held;
        std::string metric;
    } cases[] = {
        {"committed, not saved", std::vector<std::string>{"OUT1", "LAEQ", "S", "SCEN1"}, "LAEQ"},
        {"deleted, not saved", std::vector<std::string>{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageLog log;
        EXPECT_TRUE(ImportOutputContours(study, output, study / "zone.shp", true, c.held));
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"|Contours successfully Imported.\n"});
        ContourFileReader reader(kNoisePieceBytes);
        ASSERT_TRUE(reader.Open(output / "_apx.bin"));
        EXPECT_EQ(reader.Header().metric, c.metric);
        EXPECT_EQ(reader.Header().levelCount, 1);
    }
}

TEST(LayerExport, ImportWithoutTheIndexFileChangesNothing) {
    const fs::path study = TestFolder("layer_export");
    WriteZoneShapefile(study);
    testing::ContourFileImage({{60, 0, {}}}, kNoisePieceBytes).Save(study / "_apx.bin");
    const auto before = testing::FileBytes(study / "_apx.bin");
    fs::remove(study / "zone.shx");
    MessageLog log;
    EXPECT_FALSE(ImportOutputContours(study, study, study / "zone.shp", true, std::nullopt));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Message|Cannot import shapefiles."});
    EXPECT_EQ(testing::FileBytes(study / "_apx.bin"), before);
}

TEST(LayerExport, ImportOverACutIndexSaysWhyOnceAndKeepsTheContours) {
    const fs::path study = TestFolder("layer_export");
    WriteZoneShapefile(study);
    testing::ContourFileImage({{60, 0, {}}}, kNoisePieceBytes).Save(study / "_apx.bin");
    const auto before = testing::FileBytes(study / "_apx.bin");
    const auto whole = fs::file_size(study / "zone.shx");
    fs::resize_file(study / "zone.shx", whole - 5);
    MessageLog log;
    EXPECT_FALSE(ImportOutputContours(study, study, study / "zone.shp", true, std::nullopt));
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{"Message|Cannot import shapefiles.\nShapefile '" +
                                       (study / "zone.shx").string() +
                                       "' is damaged: its header gives " + std::to_string(whole) +
                                       " bytes, the file holds " + std::to_string(whole - 5)});
    EXPECT_EQ(testing::FileBytes(study / "_apx.bin"), before);
}

LayerExportJob EmptyJob(const fs::path& dir) {
    LayerExportJob job;
    job.programDir = fs::path(APX_BIN_DIR);
    job.studyDir = job.outputDir = dir;
    job.destinationDir = dir / "dest";
    fs::create_directories(job.destinationDir);
    job.settings = testing::AllShown(kExportDegrees);
    job.settings.options.itemEnable.fill(0);
    job.settings.options.itemWidth.fill(0);
    job.settings.options.itemColor.fill(0);
    return job;
}

TEST(LayerExport, NothingShownWritesNothingAndSaysSo) {
    const fs::path dir = TestFolder("layer_export");
    LayerExportJob job = EmptyJob(dir);
    const std::string none = "\nNo layer was written to " + job.destinationDir.string() + ".";
    {
        MessageLog log;
        ExportLayerShapefiles(job);
        EXPECT_EQ(log.Texts(),
                  std::vector<std::string>{"Message|Finished exporting to shapefiles" + none});
    }
    {
        MessageLog log;
        ExportLayerMifMid(job);
        EXPECT_EQ(log.Texts(),
                  std::vector<std::string>{"Message|Finished exporting to MIF/MID files" + none});
    }
    EXPECT_TRUE(fs::is_empty(job.destinationDir));
}

// The noise contours shown and exported into a folder two levels below one that exists: the
// folders are made and the closing message names the layer written; where a file stands in
// the folder's way the export is refused once, naming the folder, and writes nothing.
TEST(LayerExport, AMissingDestinationFolderIsMadeOrRefusedOnce) {
    const fs::path dir = TestFolder("layer_export");
    testing::ContourFileImage({{65, 0, {{false, testing::RingPoints(12, 2)}}}}, kNoisePieceBytes)
        .Save(dir / "_apx.bin");
    using Export = void (*)(LayerExportJob&);
    const struct {
        Export run;
        const char* finished;
        std::vector<const char*> files;
    } cases[] = {
        {ExportLayerShapefiles,
         "Finished exporting to shapefiles",
         {"A_Noise-Contours.dbf", "A_Noise-Contours.shp", "A_Noise-Contours.shx"}},
        {ExportLayerMifMid,
         "Finished exporting to MIF/MID files",
         {"A_Noise-Contours.mid", "A_Noise-Contours.mif"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finished);
        LayerExportJob job = EmptyJob(dir);
        fs::remove_all(dir / "new");
        job.destinationDir = dir / "new" / "layers";
        job.prefix = "A_";
        job.settings.options.itemEnable[OITEM_NOISE_SWITCH] = 1;
        job.settings.options.itemEnable[OITEM_FIRST_NOISE_LEVEL] = 1;
        {
            MessageLog log;
            c.run(job);
            EXPECT_EQ(log.Texts(), std::vector<std::string>{
                                       "Message|" + std::string(c.finished) + "\nWritten to " +
                                       job.destinationDir.string() + ":\nA_Noise-Contours"});
        }
        EXPECT_EQ(apx::core::testing::FileNames(job.destinationDir),
                  std::vector<std::string>(c.files.begin(), c.files.end()));

        apx::core::testing::WriteFile(dir / "new" / "in-the-way", {});
        job.destinationDir = dir / "new" / "in-the-way" / "layers";
        MessageLog log;
        c.run(job);
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"Message|Cannot create the folder '" +
                                                        job.destinationDir.string() +
                                                        "'\nPlease check Export Destination Path"});
        EXPECT_TRUE(fs::is_regular_file(dir / "new" / "in-the-way"));
    }
}

TEST(LayerExport, MifPairsThatCannotBeOpenedAreToldEachAndTheExportGoesOn) {
    const fs::path dir = TestFolder("layer_export");
    LayerExportJob job = EmptyJob(dir);
    job.prefix = std::string(250, 'p');  // every name too long for the file system
    MessageLog log;
    ExportLayerMifMid(job);
    const auto texts = log.Texts();
    ASSERT_EQ(texts.size(), 12u);
    const auto notWritten = [&](const char* layer) {
        return "Message|Open output files\nThe layer " + job.prefix + layer +
               " was not written to " + job.destinationDir.string() +
               "; its earlier files there are as they were.";
    };
    EXPECT_EQ(texts[0], notWritten("Noise-Contours"));
    EXPECT_EQ(texts[10], notWritten("Airport-Drawings"));
    EXPECT_EQ(texts[11], "Message|Finished exporting to MIF/MID files\nNo layer was written to " +
                             job.destinationDir.string() + ".");
}

// A layer's files go together: where one of an earlier export's files cannot be replaced (a
// folder stands in its place, which no rename replaces, whoever runs the program), none of the
// layer's new files is put in place, the earlier ones are left byte for byte, no temporary file
// is left behind, and the message names the layer and the file. The export goes on.
TEST(LayerExport, ALayerWhoseFileCannotBeReplacedKeepsItsEarlierFilesAll) {
    const fs::path dir = TestFolder("layer_export");
    using Export = void (*)(LayerExportJob&);
    const struct {
        Export run;
        std::vector<const char*> extensions;
    } exports[] = {
        {ExportLayerShapefiles, {".shp", ".shx", ".dbf"}},
        {ExportLayerMifMid, {".mif", ".mid"}},
    };
    for (const auto& e : exports) {
        for (const char* blocked : e.extensions) {
            SCOPED_TRACE(blocked);
            LayerExportJob job = EmptyJob(dir);
            fs::remove_all(job.destinationDir);
            job.settings.options.itemEnable[OITEM_NOISE_SWITCH] = 1;
            job.settings.options.itemEnable[OITEM_FIRST_NOISE_LEVEL] = 1;
            job.settings.options.itemEnable[OITEM_FIRST_NOISE_LEVEL + 1] = 1;
            testing::ContourFileImage({{65, 0, {{false, testing::RingPoints(12, 2)}}}},
                                      kNoisePieceBytes)
                .Save(dir / "_apx.bin");
            {
                MessageLog log;
                e.run(job);
            }
            const fs::path base = job.destinationDir / "Noise-Contours";
            std::map<std::string, std::vector<unsigned char>> earlier;
            for (const char* extension : e.extensions)
                if (std::string(extension) != blocked)
                    earlier[extension] = testing::FileBytes(base.string() + extension);
            const fs::path blockedPath = base.string() + blocked;
            fs::remove(blockedPath);
            fs::create_directory(blockedPath);
            const auto names = apx::core::testing::FileNames(job.destinationDir);
            // Other levels and other rings: every new file differs from the earlier one.
            testing::ContourFileImage({{70, 0, {{false, testing::RingPoints(16, 3)}}},
                                       {75, 0, {{false, testing::RingPoints(8, 1)}}}},
                                      kNoisePieceBytes)
                .Save(dir / "_apx.bin");
            MessageLog log;
            e.run(job);
            for (const auto& [extension, bytes] : earlier)
                EXPECT_EQ(testing::FileBytes(base.string() + extension), bytes) << extension;
            EXPECT_TRUE(fs::is_directory(blockedPath));
            const auto texts = log.Texts();
            ASSERT_EQ(texts.size(), 2u);
            // The reason after the file's name is the system's own wording.
            const std::string told =
                "Message|Open output files\nThe layer Noise-Contours was not written to " +
                job.destinationDir.string() + " (cannot replace '" + blockedPath.string() + "': ";
            const std::string kept = "); its earlier files there are as they were.";
            EXPECT_EQ(texts[0].rfind(told, 0), 0u) << texts[0];
            EXPECT_TRUE(texts[0].size() > told.size() + kept.size() &&
                        texts[0].compare(texts[0].size() - kept.size(), kept.size(), kept) == 0)
                << texts[0];
            EXPECT_EQ(texts[1].rfind("Message|Finished exporting to ", 0), 0u) << texts[1];
            EXPECT_NE(texts[1].find("No layer was written"), std::string::npos) << texts[1];
            EXPECT_EQ(apx::core::testing::FileNames(job.destinationDir), names);
        }
    }
}

TEST(LayerExport, TracksWithoutTheirGraphicsFileAreToldOnce) {
    const fs::path dir = TestFolder("layer_export");
    LayerExportJob job = EmptyJob(dir);
    job.settings.options.itemEnable[kExportTrackSwitchItem] = 1;
    job.settings.options.itemEnable[4] = 1;
    job.settings.options.itemEnable[kExportRunwayItem] = 1;
    MessageLog log;
    ExportLayerShapefiles(job);
    // Runways and tracks share the read, so its failure is told once.
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{
                  "Message|Cannot read output/_rwy_trk.bin file",
                  "Message|Finished exporting to shapefiles\nNo layer was written to " +
                      job.destinationDir.string() + "."}));
}

// A runway and track file cut short holds some of the airport's runways and tracks: exported,
// they would pass for the whole airport. Neither layer is written by either export, the message
// names the file and its damage, and an earlier export's files stay byte for byte.
TEST(LayerExport, ARunwayAndTrackFileCutShortIsRefusedByNameAndNothingIsWritten) {
    const fs::path dir = TestFolder("layer_export");
    testing::eng::RwyTrkFile airport;
    testing::AddRunway(airport, "09", "27", 0, 0, 2, 0, 150);
    testing::AddRunway(airport, "18", "36", 1, 1, 1, -1, 100);
    testing::AddRunway(airport, "04", "22", 0, 0, 1, 1, 75);
    airport.tracks.push_back(testing::PointsTrack(0, "D1", "09", {{0, 0}, {3, 0}}));
    airport.tracks.push_back(testing::PointsTrack(0, "D2", "18", {{1, 1}, {1, 3}, {2, 4}}));
    const std::string whole = testing::RwyTrkBytes(airport);
    // The header is 185 bytes, a runway end 37, a track record 35 and a point 8.
    const struct {
        const char* what;
        std::size_t size;
    } cuts[] = {
        {"inside the fifth runway end: two runways whole, no track", 185 + 4 * 37 + 20},
        {"inside the last track's points: every runway, one track", whole.size() - 4},
        {"inside the header", 100},
    };
    using Export = void (*)(LayerExportJob&);
    const struct {
        Export run;
        const char* finished;
        std::vector<const char*> extensions;
        int told;  // the MapInfo export reads the file for each of the two layers
    } exports[] = {
        {ExportLayerShapefiles, "Finished exporting to shapefiles", {".shp", ".shx", ".dbf"}, 1},
        {ExportLayerMifMid, "Finished exporting to MIF/MID files", {".mif", ".mid"}, 2},
    };
    for (const auto& cut : cuts) {
        for (const auto& e : exports) {
            SCOPED_TRACE(std::string(cut.what) + ", " + e.finished);
            LayerExportJob job = EmptyJob(dir);
            fs::remove_all(job.destinationDir);
            fs::create_directories(job.destinationDir);
            job.settings.options.itemEnable[kExportRunwayItem] = 1;
            job.settings.options.itemEnable[kExportTrackSwitchItem] = 1;
            job.settings.options.itemEnable[4] = 1;  // departure points tracks
            const fs::path file = dir / "_rwy_trk.bin";
            testing::SaveBytes(file, whole.substr(0, cut.size));
            std::map<fs::path, std::vector<unsigned char>> earlier;
            for (const char* layer : {"Airport-Runways", "Flight-Tracks"})
                for (const char* extension : e.extensions) {
                    const fs::path path = job.destinationDir / (std::string(layer) + extension);
                    apx::core::testing::WriteFile(path, {'e', 'a', 'r', 'l', 'y'});
                    earlier[path] = testing::FileBytes(path);
                }
            MessageLog log;
            e.run(job);
            const std::string refused =
                "Message|Cannot read output/_rwy_trk.bin file\nThe file " + file.string() +
                " is damaged: it ends before the runways and tracks its header and records count.";
            std::vector<std::string> expected(static_cast<std::size_t>(e.told), refused);
            expected.push_back("Message|" + std::string(e.finished) + "\nNo layer was written to " +
                               job.destinationDir.string() + ".");
            EXPECT_EQ(log.Texts(), expected);
            std::map<fs::path, std::vector<unsigned char>> after;
            for (const auto& entry : fs::directory_iterator(job.destinationDir))
                after[entry.path()] = testing::FileBytes(entry.path());
            EXPECT_EQ(after, earlier);
        }
    }
}

}  // namespace
}  // namespace graph::output
