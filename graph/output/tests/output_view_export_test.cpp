// The output window's export and import commands on a copy of the demo study with its output
// SCEN1: File > Export as DXF, ShapeFile and MIF/MID with their dialogs scripted, the files
// opened with GDAL/OGR, and contours imported back from a shapefile and drawn.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "apx/app/testing/app_driver.h"
#include "graph/output/export_readers.h"
#include "graph/output/output_view.h"
#include "graph/output/shapefile_writer.h"
#include "graph/output/tests/contour_fixture.h"
#include "graph/output/tests/demo_output_view.h"
#include "graph/output/tests/export_fixture.h"
#include "graph/output/tests/file_bytes.h"
#include "graph/output/tests/ogr_probe.h"
#include "graph/output/tests/rwy_trk_fixture.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/track_data_host.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

namespace {

namespace fs = std::filesystem;
using namespace graph::output;
namespace fx = graph::output::testing;

// Document template id handed to the base fixture together with the name "OutputExport"; the view,
// document and frame classes behind it are registered by that base.
constexpr UINT kExportProbeTemplate = 39005;
// Control ids of the scripted dialogs: the units box and path edit of the export dialogs, the
// shapefile prefix edit, and the import dialog's path edit and its two choices (contour into
// _apx.bin, overlay into _overlay.bin, as the import tests check).
constexpr UINT kUnitsBox = 2306, kPathEdit = 2225, kPrefixEdit = 2315, kImportPath = 2320,
               kImportContour = 2321, kImportOverlay = 2322;

// Each test gets a demo study copy whose output folder `out` is overwritten in SetUp with known
// contours and a known runway with tracks, so every layer the tests expect is predictable.
class OutputExportTest : public fx::DemoOutputViewTest {
protected:
    OutputExportTest() : DemoOutputViewTest(kExportProbeTemplate, "OutputExport") {}
    void SetUp() override {
        // Set before the base SetUp so the host already carries the program folder while that
        // SetUp runs.
        host.programDir = std::string(APX_BIN_DIR) + "/";
        DemoOutputViewTest::SetUp();
        // After a fatal failure in the base SetUp the folders may not exist, so no fixture files
        // are written.
        if (HasFatalFailure()) return;
        // The output's contours (level 65 starts at (1, 2) nmi) and its runway with tracks.
        fx::ContourFileImage({{65, 0, {{false, {{1, 2}, {3, 2}, {3, 4}, {1, 4}}}}},
                              {60, 0, {{false, fx::RingPoints(24, 5)}}}},
                             kNoisePieceBytes)
            .Save(out / "_apx.bin");
        // Track D1 departs on end 09 and A1 arrives on end 27; the DXF test expects them as layers
        // TRACK_P_DEP_09 and TRACK_P_APP_27.
        fx::eng::RwyTrkFile file;
        fx::AddRunway(file, "09", "27", -1, 0, 1, 0, 150);
        file.tracks.push_back(fx::PointsTrack(0, "D1", "09", {{-1, 0}, {1, 0}, {4, 1}}));
        file.tracks.push_back(fx::PointsTrack(1, "A1", "27", {{5, 0}, {1, 0}}));
        // _apx.bin and _rwy_trk.bin are the two files the thousand-character test copies into its
        // deep folder, so they are all an opened output needs here.
        fx::SaveBytes(out / "_rwy_trk.bin", fx::RwyTrkBytes(file));
    }
    // Only the given items on.
    void ShowOnly(std::initializer_list<int> items) {
        // Every call starts from all items off, so a second ShowOnly in the same test replaces the
        // first instead of adding to it; the track switch's width and colour are reset to 0 as
        // well.
        Opts().itemEnable.fill(0);
        Opts().itemWidth[kExportTrackSwitchItem] = 0;
        Opts().itemColor[kExportTrackSwitchItem] = 0;
        // Items are indices into itemEnable, for example OITEM_FIRST_NOISE_LEVEL + 1 for the
        // second noise level.
        for (int item : items) Opts().itemEnable[static_cast<std::size_t>(item)] = 1;
    }
    // The text of every message box since the last call.
    std::vector<std::string> Messages() {
        // The script keeps every message box of the test; `seen` counts those already returned, so
        // with five recorded and seen at 3 this returns the last two and sets seen to 5.
        std::vector<std::string> texts = script.Texts();
        std::vector<std::string> fresh(texts.begin() + static_cast<std::ptrdiff_t>(seen),
                                       texts.end());
        seen = texts.size();
        return fresh;
    }
    // Message boxes are recorded as "caption|text"; without a '|' find gives npos, npos + 1 wraps
    // to 0, and the whole string comes back.
    static std::string TextOf(const std::string& boxed) {
        return boxed.substr(boxed.find('|') + 1);
    }

    // How many of script.Texts() earlier Messages() calls have already returned.
    std::size_t seen = 0;
};

// Splits a file at '\n' and strips one trailing '\r' per line; crlf comes back true only when the
// text ends with '\n' and every line had its '\r'. For "0\r\nEOF\r\n" that gives {"0", "EOF"} with
// crlf true.
std::vector<std::string> Lines(const fs::path& path, bool& crlf) {
    const auto bytes = fx::FileBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    // A file that does not end in '\n' fails at once; because the loop stops at the end of the
    // text, a final '\n' adds no empty line.
    crlf = !text.empty() && text.back() == '\n';
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        // An empty line (two '\n' in a row) also counts as not CR LF.
        if (line.empty() || line.back() != '\r')
            crlf = false;
        else
            line.pop_back();
        lines.push_back(line);
        from = end + 1;
    }
    return lines;
}

TEST_F(OutputExportTest, ExportAsDxfInFeetWritesWhatTheWindowShows) {
    Open();
    // Both noise levels, the runway, the track switch, items 4 and 5 and the grid, so every layer
    // counted below has something to draw.
    ShowOnly({OITEM_NOISE_SWITCH, OITEM_FIRST_NOISE_LEVEL, OITEM_FIRST_NOISE_LEVEL + 1,
              kExportRunwayItem, kExportTrackSwitchItem, 4, 5, OITEM_GRID});
    ASSERT_FALSE(Opts().gridNames.empty()) << "the demo output's grids";
    EXPECT_TRUE(fwtest::IsEnabled(ID_OUTPUT_EXPORT_DXF, view));
    EXPECT_TRUE(fwtest::IsEnabled(ID_OUTPUT_EXPORT_SHAPEFILE, view));
    EXPECT_TRUE(fwtest::IsEnabled(ID_OUTPUT_EXPORT_MIF, view));
    const fs::path dxf = study / "site.dxf";
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 22u);
        CString text;
        dlg.GetDlgItemText(kPathEdit, text);
        // The path edit opens on the output folder with a trailing slash, leaving the file name to
        // be typed.
        EXPECT_EQ(text.str(), out.string() + "/") << "starts at the output folder";
        fwtest::Select(&dlg, kUnitsBox, "feet");
        fwtest::Type(&dlg, kPathEdit, dxf.c_str());
        fwtest::Click(&dlg, IDOK);
    });
    // The command runs the scripted dialog above and the export before it returns.
    EXPECT_TRUE(fwtest::SendCommand(ID_OUTPUT_EXPORT_DXF));
    EXPECT_TRUE(Messages().empty());
    // The chosen path is kept in the options as the export destination.
    EXPECT_EQ(Opts().exportDestination, dxf.string());

    bool crlf = false;
    const std::vector<std::string> lines = Lines(dxf, crlf);
    EXPECT_TRUE(crlf) << "every line ends with CR LF";
    ASSERT_GE(lines.size(), 2u);
    // A DXF file closes with group code 0 followed by EOF.
    EXPECT_EQ(lines[lines.size() - 2], "0");
    EXPECT_EQ(lines.back(), "EOF");
    // The first vertex of level 65 at (1, 2) nmi.
    const auto level = std::find(lines.begin(), lines.end(), "CONTOUR_65-0");
    // The search starts at the layer name so the VERTEX found belongs to level 65; if the name
    // were missing both finds give end and the assertion below fails.
    const auto vertex = std::find(level, lines.end(), "VERTEX");
    ASSERT_LT(vertex + 6, lines.end());
    // Feet from nmi: 1 × 1852 / 0.3048 ≈ 6076.1157 and 2 × the same ≈ 12152.2314, written with six
    // decimals of a float.
    EXPECT_EQ(*(vertex + 4), "6076.115723");
    EXPECT_EQ(*(vertex + 6), "12152.231445");

    std::map<std::string, int> perLayer = fx::DxfFeaturesByLayer(dxf);
    // One polyline per contour level, and two entities in each labels layer.
    fx::ExpectFeatureCounts(perLayer, {{"CONTOUR_65-0", 1},
                                       {"CONTOUR_60-0", 1},
                                       {"CONTOUR_LABELS", 2},
                                       {"RUNWAY", 1},
                                       {"RUNWAY_LABELS", 2},
                                       {"TRACK_P_DEP_09", 1},
                                       {"TRACK_P_APP_27", 1},
                                       {"TRACK_LABELS", 2}});
    int gridEntities = 0;
    for (const auto& [layer, n] : perLayer)
        if (layer.rfind("GRID_", 0) == 0 && layer != "GRID_LABELS") gridEntities += n;
    EXPECT_GT(gridEntities, 0);
    EXPECT_GT(perLayer["GRID_LABELS"], 0);
}

// The drawing goes to the file chosen, in a folder of the analyst's outside the study: their
// file of that name in another letter case stays as it was beside it.
TEST_F(OutputExportTest, ExportAsDxfWritesTheNameChosenBesideAFileNamedInAnotherCase) {
    Open();
    ShowOnly({OITEM_NOISE_SWITCH, OITEM_FIRST_NOISE_LEVEL});
    const fs::path folder = app.Home().root / "drawings";
    fs::create_directories(folder);
    // An existing file whose name differs from the export's only in letter case.
    std::ofstream(folder / "CONTOURS.DXF") << "the analyst's drawing";
    const fs::path dxf = folder / "contours.dxf";
    script.OnDialog([&](CDialog& dlg) {
        fwtest::Type(&dlg, kPathEdit, dxf.c_str());
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(fwtest::SendCommand(ID_OUTPUT_EXPORT_DXF));
    EXPECT_TRUE(Messages().empty());
    // Its bytes must be unchanged: the export wrote to contours.dxf, not over this file.
    const auto kept = fx::FileBytes(folder / "CONTOURS.DXF");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the analyst's drawing");
    bool crlf = false;
    const std::vector<std::string> lines = Lines(dxf, crlf);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "EOF");
    EXPECT_EQ(fx::DxfFeaturesByLayer(dxf)["CONTOUR_65-0"], 1);
}

TEST_F(OutputExportTest, ExportAsDxfIntoAMissingFolderIsReported) {
    Open();
    // The parent folder "missing" is never made, so the file cannot be opened.
    const fs::path dxf = study / "missing" / "site.dxf";
    script.OnDialog([&](CDialog& dlg) {
        fwtest::Type(&dlg, kPathEdit, dxf.c_str());
        fwtest::Click(&dlg, IDOK);
    });
    // Logged under the caption it is shown with: the program's title, as every box that
    // names no caption.
    const fs::path log = study / "messages.log";
    // The message log is switched on only around this one command and removed again at once, so no
    // later test writes to it.
    setenv("APX_MESSAGE_LOG", log.c_str(), 1);
    EXPECT_TRUE(fwtest::SendCommand(ID_OUTPUT_EXPORT_DXF));
    unsetenv("APX_MESSAGE_LOG");
    // The caption is the program's title, as the comment above says.
    const std::string box =
        "APX 7.0|Cannot open file '" + dxf.string() + "'\nPlease check Export Destination Path";
    EXPECT_EQ(Messages(), std::vector<std::string>{box});
    const auto logged = fx::FileBytes(log);
    // The log holds the same "caption|text" line as the recorded box, followed by a newline.
    EXPECT_EQ(std::string(logged.begin(), logged.end()), box + "\n");
    // Unlike the shapefile and MIF/MID exports in the next tests, the DXF export does not make the
    // missing folder.
    EXPECT_FALSE(fs::exists(study / "missing"));
}

TEST_F(OutputExportTest, ExportAsMifMidWritesAPairPerShownLayer) {
    Open();
    ShowOnly({OITEM_NOISE_SWITCH, OITEM_FIRST_NOISE_LEVEL, OITEM_FIRST_NOISE_LEVEL + 1,
              kExportRunwayItem, kExportTrackSwitchItem, 4, 5, OITEM_GRID});
    const fs::path dest = study / "maps";
    fs::create_directories(dest);
    script.OnDialog([&](CDialog& dlg) {
        // This export opens a different dialog template from the DXF one (22).
        EXPECT_EQ(dlg.GetTemplateId(), 318u);
        // The trailing slash makes the path a folder; the file names come from the layer names.
        fwtest::Type(&dlg, kPathEdit, (dest.string() + "/").c_str());
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(fwtest::SendCommand(ID_OUTPUT_EXPORT_MIF));
    auto messages = Messages();
    ASSERT_FALSE(messages.empty());
    // The closing message lists the written layers in this order after the folder.
    EXPECT_EQ(TextOf(messages.back()),
              "Finished exporting to MIF/MID files\nWritten to " + dest.string() +
                  "/:\nNoise-Contours\nAirport-Runways\nFlight-Tracks\nGrid-Points");
    // The study's track segments name other tracks than the output's file, so Flight-Tracks
    // holds no object.
    for (const char* name : {"Noise-Contours", "Airport-Runways", "Flight-Tracks", "Grid-Points"}) {
        const fs::path mif = dest / (std::string(name) + ".mif");
        ASSERT_TRUE(fs::exists(mif)) << name;
        EXPECT_TRUE(fs::exists(dest / (std::string(name) + ".mid"))) << name;
        bool crlf = false;
        const auto lines = Lines(mif, crlf);
        EXPECT_TRUE(crlf) << name;
        ASSERT_GE(lines.size(), 6u);
        // Each .mif opens with the same six header lines: version, charset, delimiter and a single
        // ID column of 256 characters.
        EXPECT_EQ(
            std::vector<std::string>(lines.begin(), lines.begin() + 6),
            (std::vector<std::string>{"VERSION 450", "Charset \"WindowsLatin1\"", "DELIMITER \",\"",
                                      "COLUMNS 1", "  ID char(256)", "Data"}));
        // OGR opens the file with its MapInfo driver and must find exactly one layer in it.
        const auto probe = fx::ProbeVectorFile(mif, "MapInfo File");
        ASSERT_EQ(probe.size(), 1u) << name;
        EXPECT_TRUE(probe[0].opened) << probe[0].lastError;
        if (std::string(name) != "Flight-Tracks") {
            EXPECT_GT(probe[0].count, 0) << name;
        }
    }
    // Overlay contours and radar tracks were not shown, so no files exist for them.
    EXPECT_FALSE(fs::exists(dest / "Overlay-Contours.mif"));
    EXPECT_FALSE(fs::exists(dest / "Radar-Tracks.mid"));

    // With no layer on, every pair is made and removed again.
    fs::remove_all(dest);
    fs::create_directories(dest);
    ShowOnly({});
    script.OnDialog([&](CDialog& dlg) {
        fwtest::Type(&dlg, kPathEdit, (dest.string() + "/").c_str());
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(fwtest::SendCommand(ID_OUTPUT_EXPORT_MIF));
    messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(TextOf(messages[0]), "Finished exporting to MIF/MID files\nNo layer was written to " +
                                       dest.string() + "/.");
    // The folder exists but holds nothing, matching "No layer was written".
    EXPECT_TRUE(fs::is_empty(dest));
}

// A folder typed into the dialog that does not exist yet is made, as a save dialog's user
// expects, and the closing message names the layers written there; a folder that cannot be
// made is refused once, naming it, before any layer.
TEST_F(OutputExportTest, ExportIntoAFolderNotYetMadeMakesItOrRefusesItOnce) {
    Open();
    ShowOnly({OITEM_NOISE_SWITCH, OITEM_FIRST_NOISE_LEVEL, kExportRunwayItem});
    const fs::path dest = study / "exports" / "shapes";
    // Neither "exports" nor "shapes" exists yet, so the export must make both levels.
    ASSERT_FALSE(fs::exists(study / "exports"));
    script.OnDialog([&](CDialog& dlg) {
        fwtest::Type(&dlg, kPathEdit, (dest.string() + "/").c_str());
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(fwtest::SendCommand(ID_OUTPUT_EXPORT_SHAPEFILE));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Message|Finished exporting to shapefiles\n"
                                                   "Written to " +
                                                   dest.string() +
                                                   "/:\n"
                                                   "Noise-Contours\nAirport-Runways"});
    for (const char* name : {"Noise-Contours", "Airport-Runways"}) {
        const auto probe = fx::ProbeShapefile(dest / name);
        EXPECT_TRUE(probe.opened && probe.errorFree) << name << ": " << probe.lastError;
        EXPECT_GT(probe.count, 0) << name;
    }

    // A file where the folder would go.
    std::ofstream(study / "blocked") << "a file";
    const fs::path refused = study / "blocked" / "maps";
    // Both exports refuse the folder with one message each, before writing any layer.
    for (UINT command : {ID_OUTPUT_EXPORT_SHAPEFILE, ID_OUTPUT_EXPORT_MIF}) {
        script.OnDialog([&](CDialog& dlg) {
            fwtest::Type(&dlg, kPathEdit, refused.c_str());
            fwtest::Click(&dlg, IDOK);
        });
        EXPECT_TRUE(fwtest::SendCommand(command));
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"Message|Cannot create the folder '" + refused.string() +
                                           "'\nPlease check Export Destination Path"})
            << command;
    }
    // The refused exports left the blocking file in place.
    EXPECT_TRUE(fs::is_regular_file(study / "blocked"));

    // Nothing shown: nothing written, and the closing message says so.
    ShowOnly({});
    script.OnDialog([&](CDialog& dlg) {
        // No trailing slash here, and the folder does not exist yet.
        fwtest::Type(&dlg, kPathEdit, (study / "none").c_str());
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(fwtest::SendCommand(ID_OUTPUT_EXPORT_SHAPEFILE));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Message|Finished exporting to shapefiles\n"
                                                   "No layer was written to " +
                                                   (study / "none").string() + "."});
    // fs::is_empty throws when the path is missing, so this also checks that the folder was made.
    EXPECT_TRUE(fs::is_empty(study / "none"));
}

// A study deep in its folders exports into its output's own folder, where the dialogs open, or
// into a folder beside it: a path of 1 000 characters is one the program takes, and each
// export writes its files there.
TEST_F(OutputExportTest, ExportIntoAnOutputFolderOneThousandCharactersDeep) {
    fs::path deep = study;
    while (deep.string().size() + std::string("/SCEN1").size() < 1000) deep /= "d23456789";
    deep /= "SCEN1";
    fs::create_directories(deep);
    // The fixture files written by SetUp are copied so the deep folder opens as the same output.
    for (const char* file : {"_apx.bin", "_rwy_trk.bin"}) fs::copy_file(out / file, deep / file);
    out = deep;
    // Set before Open so the view reads its output from the deep folder; the trailing slash is
    // part of the length checked next.
    host.outputDir = out.string() + "/";
    ASSERT_GE(host.outputDir.size(), 1000u);
    Open();
    ShowOnly({OITEM_NOISE_SWITCH, OITEM_FIRST_NOISE_LEVEL, kExportRunwayItem});
    struct Row {
        UINT command;
        std::string typed;  // empty: the folder the dialog opens on
        fs::path written;
    };
    // The first two rows keep the folder the dialog opens on, the DXF row types a file in it, and
    // the last row types a sibling folder that does not exist yet.
    const Row rows[] = {
        {ID_OUTPUT_EXPORT_SHAPEFILE, "", out / "Noise-Contours.shp"},
        {ID_OUTPUT_EXPORT_MIF, "", out / "Airport-Runways.mif"},
        {ID_OUTPUT_EXPORT_DXF, (out / "site.dxf").string(), out / "site.dxf"},
        {ID_OUTPUT_EXPORT_SHAPEFILE, (out.parent_path() / "shapes").string() + "/",
         out.parent_path() / "shapes" / "Airport-Runways.shp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.written.filename().string());
        bool refused = false;
        script.OnDialog([&](CDialog& dlg) {
            CString opened;
            dlg.GetDlgItemText(kPathEdit, opened);
            // Each row checks that the dialog opens on the deep output folder, including after the
            // DXF export of the third row.
            EXPECT_EQ(opened.str(), host.outputDir);
            if (!row.typed.empty()) fwtest::Type(&dlg, kPathEdit, row.typed.c_str());
            fwtest::Click(&dlg, IDOK);
            // A dialog still running after OK has refused the path; Cancel closes it so
            // SendCommand returns, and the row is marked refused.
            refused = dlg.IsModalRunning();
            if (refused) fwtest::Click(&dlg, IDCANCEL);
        });
        EXPECT_TRUE(fwtest::SendCommand(row.command));
        // On failure the messages shown are printed to explain the refusal.
        EXPECT_FALSE(refused) << ::testing::PrintToString(Messages());
        EXPECT_TRUE(fs::is_regular_file(row.written));
    }
    EXPECT_TRUE(fx::ProbeShapefile(out / "Noise-Contours").opened);
}

TEST_F(OutputExportTest, ExportAsShapeFileTellsAMissingOverlayAndWritesTheRest) {
    Open();
    // The overlay switch is on but the fixture writes no _overlay.bin, so that layer cannot be
    // read.
    ShowOnly({OITEM_NOISE_SWITCH, OITEM_FIRST_NOISE_LEVEL, OITEM_OVERLAY_SWITCH, kExportRunwayItem,
              OITEM_GRID});
    const fs::path dest = study / "shapes";
    fs::create_directories(dest);
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 316u);
        fwtest::Type(&dlg, kPathEdit, (dest.string() + "/").c_str());
        // The prefix "A_" goes in front of every file name written.
        fwtest::Type(&dlg, kPrefixEdit, "A_");
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(fwtest::SendCommand(ID_OUTPUT_EXPORT_SHAPEFILE));
    const auto messages = Messages();
    // Three boxes in order: the overlay that could not be read, the grid warning, and the closing
    // list.
    ASSERT_EQ(messages.size(), 3u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0], "Message|Cannot read output/_overlay.bin file");
    // The output (folder SCEN1) has no row in the study's output table, so no case gives the
    // values of the standard grid STD1: one warning, and its points carry no data.
    EXPECT_EQ(messages[1],
              "Warning|The output 'SCEN1' is not in the study's output table: its metric values "
              "will not be displayed at Detailed or Standard grid points in the exported files.");
    EXPECT_EQ(messages[2], "Message|Finished exporting to shapefiles\nWritten to " + dest.string() +
                               "/:\nA_Noise-Contours\nA_Airport-Runways\nA_Grid-Points");
    const auto grid = fx::ProbeShapefile(dest / "A_Grid-Points");
    ASSERT_TRUE(grid.opened) << grid.lastError;
    int noData = 0;
    // A bool adds as 0 or 1: one count per grid point whose first field names both STD1 and
    // NO_DATA.
    for (const auto& feature : grid.features)
        noData += feature.fields[0].find("STD1") != std::string::npos &&
                  feature.fields[0].find("NO_DATA") != std::string::npos;
    EXPECT_EQ(noData, 49) << "7 x 7 points";
    for (const char* ext : {".shp", ".shx", ".dbf"})
        EXPECT_TRUE(fs::exists(dest / (std::string("A_Noise-Contours") + ext)));
    EXPECT_TRUE(fx::ProbeShapefile(dest / "A_Noise-Contours").opened);
    EXPECT_TRUE(fx::ProbeShapefile(dest / "A_Airport-Runways").opened);
    // The unreadable overlay leaves no file, while the other layers are still written.
    EXPECT_FALSE(fs::exists(dest / "A_Overlay-Contours.shp"));
}

TEST_F(OutputExportTest, ExportWithoutTheTrackSegmentsTableSaysSo) {
    Open();
    ShowOnly({kExportRunwayItem});
    // The study's track segments table is removed after the view is open, before the export runs.
    fs::remove(study / "trk_segs.dbf");
    const fs::path dest = study / "shapes";
    fs::create_directories(dest);
    script.OnDialog([&](CDialog& dlg) {
        fwtest::Type(&dlg, kPathEdit, (dest.string() + "/").c_str());
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(fwtest::SendCommand(ID_OUTPUT_EXPORT_SHAPEFILE));
    const auto messages = Messages();
    // Only the first of the two boxes is checked.
    ASSERT_EQ(messages.size(), 2u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0], "Message|Cannot read study/trk_segs.dbf file");
    // Without the table no runway shapefile is written either.
    EXPECT_FALSE(fs::exists(dest / "Airport-Runways.shp"));
}

// A contour shapefile in feet: the output's own contours exported.
fs::path ContourShapefile(const fs::path& dir) {
    // Settings with every layer shown, in feet.
    ExportSettings settings = fx::AllShown(kExportFeet);
    fx::ContourFileImage({{70, 0, {{false, fx::RingPoints(72, 30)}}}}, kNoisePieceBytes)
        .Save(dir / "source.bin");
    ExportLayer levels;
    // One level is read from the single-level file just written.
    EXPECT_EQ(ReadContourFeatures(dir / "source.bin", levels, settings, OITEM_FIRST_NOISE_LEVEL,
                                  kNoiseContourExport),
              1);
    // Writes zone.shp with its zone.shx index and zone.dbf; the overlay test deletes zone.shx to
    // make the import fail.
    EXPECT_TRUE(WriteContourShapefile(dir / "zone", fx::AttributeTemplate("shapefile.dbf"), levels,
                                      settings));
    return dir / "zone.shp";
}

TEST_F(OutputExportTest, ImportAsOverlayRedrawsTheWindowWithTheOverlay) {
    Open();
    ShowOnly({OITEM_OVERLAY_SWITCH, OITEM_FIRST_OVERLAY_LEVEL});
    // Palette colour 1 for the overlay's first level, searched for in the rendered image below.
    Opts().itemColor[OITEM_FIRST_OVERLAY_LEVEL] = 1;
    const fs::path dir = study / "import";
    fs::create_directories(dir);
    const fs::path shp = ContourShapefile(dir);
    script.OnDialog([&](CDialog& dlg) {
        // The import dialog has its own template (320), unlike the export dialogs.
        EXPECT_EQ(dlg.GetTemplateId(), 320u);
        fwtest::Type(&dlg, kImportPath, shp.c_str());
        fwtest::Click(&dlg, kImportOverlay);
        fwtest::Click(&dlg, IDOK);
    });
    // The handler is called on the view directly, not through a command.
    view->OnImportContours();
    auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(TextOf(messages[0]), "Contours successfully Imported.\n");
    ASSERT_TRUE(fs::exists(out / "_overlay.bin"));
    // Importing as overlay leaves the output's own contours alone; no backup of _apx.bin is made.
    EXPECT_FALSE(fs::exists(out / "_apx.bin.bak"));
    // Delivers the redraw the import posted, so the image shows the overlay.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "output_imported_overlay").isEmpty());
    const QImage image = view->RenderToImage();
    const QColor red = AfxColor(graph::GetPaletteColor(1));
    int reds = 0;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i) reds += image.pixelColor(i, j) == red ? 1 : 0;
    EXPECT_GT(reds, 100) << "the imported ring drawn in its level's colour";

    // Without its index file nothing is imported and the overlay stays as it was.
    const auto before = fx::FileBytes(out / "_overlay.bin");
    // Without the .shx index the shapefile cannot be read.
    fs::remove(dir / "zone.shx");
    script.OnDialog([&](CDialog& dlg) {
        fwtest::Type(&dlg, kImportPath, shp.c_str());
        fwtest::Click(&dlg, kImportOverlay);
        fwtest::Click(&dlg, IDOK);
    });
    view->OnImportContours();
    messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Message|Cannot import shapefiles.");
    // The failed import leaves the overlay file byte for byte as it was.
    EXPECT_EQ(fx::FileBytes(out / "_overlay.bin"), before);
}

// An output committed in Output Setup and not yet saved: the study's file has no row of it, and
// the contours imported into its window take the metric of its row as the program holds it.
TEST_F(OutputExportTest, ImportIntoAnOutputNotYetSavedNamesItsMetric) {
    // No output table in the study, so the metric can only come from the held row.
    ASSERT_FALSE(fs::exists(study / "output.dbf"));
    Open();
    // Set after Open and before the import, so it is the row the import reads; its fields follow
    // the table's name, metric, kind and scenario order.
    host.heldOutputRow = std::vector<std::string>{"SCEN1", "LAEQ", "S", "SCEN1"};
    const fs::path dir = study / "import";
    fs::create_directories(dir);
    const fs::path shp = ContourShapefile(dir);
    script.OnDialog([&](CDialog& dlg) {
        fwtest::Type(&dlg, kImportPath, shp.c_str());
        // The contour choice writes the imported levels into the output's own _apx.bin.
        fwtest::Click(&dlg, kImportContour);
        fwtest::Click(&dlg, IDOK);
    });
    view->OnImportContours();
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(TextOf(messages[0]), "Contours successfully Imported.\n");
    ContourFileReader reader(kNoisePieceBytes);
    ASSERT_TRUE(reader.Open(out / "_apx.bin"));
    // The metric is the held row's LAEQ, and the single level 70 of the source file is the only
    // one.
    EXPECT_EQ(reader.Header().metric, "LAEQ");
    EXPECT_EQ(reader.Header().levelCount, 1);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "output_imported_unsaved").isEmpty());
}

}  // namespace
