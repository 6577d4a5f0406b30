// File > Import Data into Study > Terrain Files in the program on the demo study, running the
// terrain processor the importers install on generated terrain: the profile's first-use
// defaults and the preselected format, the checks that keep the processor from running, and
// the outcomes of runs, after each of which the rectangle is kept in study.csv.
#include "apx/app/dialogs/terrain_processor_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "apx/app/frame/main_frame.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/run_control.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/output/zrbgf/contour_link.h"
#include "apx/output/zrbgf/zrbgf_reader.h"
#include "apx/res/ids.h"
#include "engines/common/terrain/tests/terrain_fixtures.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;
using apx::terrain::testing::write3cdTile;

// Metres of the generated tile: a gentle slope up to the north-east.
int16_t Slope(int c, int r) { return static_cast<int16_t>(300 + c / 4 + r / 8); }

// Fixture for the terrain dialog tests. SetUp gives each test its own copy of the demo study, so a
// test may edit study.csv, study.apx or the profile before calling Start. The tiles folder starts
// empty, and the test fills it with the terrain the processor should read.
class TerrainProcessorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The study files are edited in this copy, never in the demo study, so the tests cannot
        // affect one another.
        study = app.CopyDemo();
        // The folder is created now, so Browse and the typed IDC_TERRAIN_DIR point at a folder
        // that exists even in tests that write no tile.
        tiles = app.Home().root / "tiles";
        fs::create_directories(tiles);
    }
    // The study.apx path is passed as the program's argument, so the program starts with the demo
    // study already open. Any edits to the study's files must come before this call.
    bool Start() { return app.Start({(study / "study.apx").string()}); }
    static std::string Text(CWnd& dlg, int id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text.str();
    }
    // "(missing)" is set before the lookup, so a key the TERRAIN section lacks reads back as
    // "(missing)". The tests use that text to check that a key was never written.
    CString Profile(const char* key) {
        CString value = "(missing)";
        app.App().GetProfileMgr()->GetAppKeyString("TERRAIN", key, value);
        return value;
    }
    // The demo study's tile, N39W099.3CD.
    fs::path WriteDemoTile(const apx::terrain::testing::TileValues& values = Slope) const {
        // Returns the path of the written tile, so a test can damage the file afterwards (see the
        // one-byte-short case).
        return write3cdTile(tiles, {39, -99}, values);
    }
    // The tiles folder and a rectangle turned about its corner, inside the demo tile; then OK.
    std::function<void(CDialog&)> TypeRectangleAndRun() const {
        // The folder is captured by value as a string, so the callback depends on nothing in the
        // fixture when the script runs it inside SendCommand. These numbers are the ones later
        // checked in the runner's request and in study.csv: interval 50, corner (-5, -6.5), size
        // 10 x 12, rotation 30.
        return [folder = tiles.string()](CDialog& dlg) {
            fwtest::Type(&dlg, IDC_TERRAIN_DIR, folder.c_str());
            fwtest::Type(&dlg, IDC_TERRAIN_INTERVAL, "50");
            fwtest::Type(&dlg, IDC_TERRAIN_CORNER_X, "-5");
            fwtest::Type(&dlg, IDC_TERRAIN_CORNER_Y, "-6.5");
            fwtest::Type(&dlg, IDC_TERRAIN_SIZE_X, "10");
            fwtest::Type(&dlg, IDC_TERRAIN_SIZE_Y, "12");
            fwtest::Type(&dlg, IDC_TERRAIN_ROTATION, "30");
            fwtest::Click(&dlg, IDOK);
            // The dialog has closed, so every value passed validation and OK went on to the
            // processor.
            EXPECT_FALSE(dlg.IsModalRunning());
        };
    }
    // Runs the dialog's OK with `runner` standing in for the installed processor.
    void WithRunner(apx::app::TerrainRunner runner, const std::function<void()>& body) {
        // The current runner is copied, or an empty one is used if none is installed, and it is
        // put back after `body`. An ASSERT inside `body` returns only from that lambda, so the
        // restore still runs. Passing `{}` as `runner` is how a test makes it look as if no
        // processor is installed.
        const apx::app::TerrainRunner* installed = apx::app::FindTerrainRunner();
        const apx::app::TerrainRunner real =
            installed != nullptr ? *installed : apx::app::TerrainRunner();
        apx::app::SetTerrainRunner(std::move(runner));
        body();
        apx::app::SetTerrainRunner(real);
    }

    // Dialog handlers queued with OnDialog are used in the order the dialogs open. Message boxes
    // are recorded instead of shown, and Messages/Texts read them back.
    fwtest::Script script;
    apptest::AppDriver app;
    fs::path study, tiles;
};

TEST_F(TerrainProcessorDialog, TheFirstUseWritesTheProfileDefaultsAndShowsTheStudySettings) {
    // The study's terrain folder is set in study.csv before Start, so the dialog has to show the
    // study's setting rather than a profile value.
    std::string csv = apx::testing::readFile(study / "study.csv");
    const size_t dirLine = csv.find("TERRAIN_DIR, ");
    ASSERT_NE(dirLine, std::string::npos);
    // "TERRAIN_DIR, " is 13 characters long, so inserting at dirLine + 13 puts the folder right
    // after the comma and space, as the key's value.
    csv.insert(dirLine + 13, "/data/terrain/");
    // Binary mode writes the edited text back byte for byte, with no newline translation.
    std::ofstream(study / "study.csv", std::ios::binary) << csv;
    ASSERT_TRUE(Start());
    // The profile has no Interval before the dialog opens. The defaults checked below must
    // therefore come from the dialog's first use.
    EXPECT_EQ(Profile("Interval"), "(missing)");
    // The units and the origin come from the study, so their controls are disabled. Corner -8 and
    // size 16 nmi are the first-use defaults. Clicking Browse opens a second dialog, which the
    // next handler in the queue answers.
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_FORMAT), "3CD/3TX");
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_DIR), "/data/terrain/");
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_UNITS), "feet");
        EXPECT_FALSE(dlg.GetDlgItem(IDC_TERRAIN_UNITS)->IsWindowEnabled());
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_ORIGIN_LAT), "39.75");
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_ORIGIN_LON), "-98.5");
        EXPECT_FALSE(dlg.GetDlgItem(IDC_TERRAIN_ORIGIN_LAT)->IsWindowEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_TERRAIN_USE_STUDY)->IsWindowVisible());
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_CORNER_LABEL), "Lower-left corner (nmi)");
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_SIZE_LABEL), "Size of rectangle (nmi)");
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_INTERVAL), "100");
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_CORNER_X), "-8");
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_SIZE_Y), "16");
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_ROTATION), "0");
        EXPECT_FALSE(fwtest::SavePng(dlg, "terrain_processor").isEmpty());
        fwtest::Click(&dlg, IDC_TERRAIN_BROWSE);
        // fs::path(tiles / "") adds a trailing separator, which is how the chosen folder appears
        // in the field.
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_DIR), fs::path(tiles / "").string());
        // Escape cancels the dialog. The profile defaults checked below are still written, because
        // they were written when the dialog opened.
        fwtest::PressEscape(dlg);
    });
    // Queued second, because the browse dialog opens from inside the first handler, after the
    // terrain dialog.
    script.OnDialog([&](CDialog& browse) { fwtest::ChooseFolder(browse, tiles.c_str()); });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TERRAIN));
    // Each default is stored with one decimal. Each entry is split at '=' into the profile key and
    // its expected value.
    const Texts defaults = {"TerrainType=3CD/3TX", "Interval=100.0", "LeftCornerX=-8.0",
                            "LeftCornerY=-8.0",    "SizeX=16.0",     "SizeY=16.0",
                            "Rotation=0.0"};
    for (const std::string& entry : defaults) {
        const size_t eq = entry.find('=');
        EXPECT_EQ(Profile(entry.substr(0, eq).c_str()), entry.substr(eq + 1).c_str()) << entry;
    }
    EXPECT_FALSE(fs::exists(study / "terrain.grd")) << "Cancel runs nothing";
}

// GridFloat preselected by the profile: OK samples the layer under run control's wait window.
TEST_F(TerrainProcessorDialog, AProfileWithAnIntervalKeepsItsValuesAndPreselectsItsFormat) {
    fs::create_directories(app.Home().config / "apx");
    // A profile that already has an Interval, so the dialog is not on its first use. GridFloat
    // must be preselected, not 3CD/3TX.
    std::ofstream(app.Home().config / "apx" / "apx.ini")
        << "[TERRAIN]\nInterval=250.0\nTerrainType=GridFloat\n";
    apx::terrain::testing::GridFloatSpec spec;
    // The layer has 120 x 120 cells of 1/120 degree starting at 39N, 99W, so it covers 39 to 40N
    // and 99 to 98W. That square contains the study origin at 39.75, -98.5.
    spec.columns = spec.rows = 120;
    spec.west = -99.0;
    spec.south = 39.0;
    spec.cellSize = 1.0 / 120.0;
    apx::terrain::testing::writeGridFloat(tiles / "layer", spec,
                                          [](int c, int r) { return 200.0f + c - r; });
    ASSERT_TRUE(Start());
    // A recording RunControl is installed before the command runs. `runs` keeps a reference to it,
    // because the unique_ptr is moved into the app.
    auto recording = std::make_unique<RunControl>();
    const RunControl& runs = *recording;
    app.App().SetRunManager(std::move(recording));
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_FORMAT), "GridFloat");
        fwtest::Type(&dlg, IDC_TERRAIN_DIR, tiles.c_str());
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TERRAIN));
    // With Interval present no defaults are added, so LeftCornerX stays absent while Interval
    // keeps its 250.0.
    EXPECT_EQ(Profile("LeftCornerX"), "(missing)");
    EXPECT_EQ(Profile("Interval"), "250.0");
    ASSERT_EQ(script.Texts().size(), 1u);
    EXPECT_TRUE(script.Texts()[0].starts_with("APX 7.0|Terrain processing complete."))
        << script.Texts()[0];
    std::string error;
    const auto grid = apx::zrbgf::ReadZrbgf((study / "terrain.grd").string(), error);
    ASSERT_TRUE(grid.has_value()) << error;
    EXPECT_GT(grid->grids.points.size(), 4u * 1001u) << "samples besides the frame";
    EXPECT_TRUE(fs::exists(study / "_terrain70.bin"));
    // The wait window is the only call made through run control.
    EXPECT_EQ(runs.Calls(), Texts{"ShowMessageWindow Importing Terrain Data..."})
        << "run control's wait window";
}

// The processor reads the rectangle in kilometres and writes metres: the study's -8, -8 km
// corner is (-8000, -8000) m on the grid, and the tile's 490 m to 634 m stay metres.
TEST_F(TerrainProcessorDialog, AMetricStudysRectangleIsInKilometres) {
    // units = 1 turns the demo study metric. The labels, the units text and the rectangle then
    // switch to kilometres and metres.
    ASSERT_TRUE(apptest::EditStudyHeader(study / "study.apx", [](StudyHeader& h) { h.units = 1; }));
    WriteDemoTile();
    ASSERT_TRUE(Start());
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_CORNER_LABEL), "Lower-left corner (km)");
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_SIZE_LABEL), "Size of rectangle (km)");
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_UNITS), "meters")
            << "the terrain and the contour interval in metres";
        EXPECT_FALSE(dlg.GetDlgItem(IDC_TERRAIN_UNITS)->IsWindowEnabled());
        fwtest::Type(&dlg, IDC_TERRAIN_DIR, tiles.c_str());
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TERRAIN));
    ASSERT_EQ(script.Texts().size(), 1u);
    EXPECT_TRUE(script.Texts()[0].starts_with("APX 7.0|Terrain processing complete."))
        << script.Texts()[0];
    std::string error;
    const auto grid = apx::zrbgf::ReadZrbgf((study / "terrain.grd").string(), error);
    ASSERT_TRUE(grid.has_value()) << error;
    EXPECT_EQ(grid->grids.unitText, "meters MSL");
    ASSERT_EQ(grid->grids.polygons.size(), 1u);
    ASSERT_EQ(grid->grids.polygons[0].size(), 4u);
    // The default corner of -8 km and size of 16 km put the first vertex at (-8000, -8000) m and
    // the opposite vertex [2] at -8 + 16 = 8 km, or 8000 m.
    EXPECT_FLOAT_EQ(grid->grids.polygons[0][0].x, -8000.0f);
    EXPECT_FLOAT_EQ(grid->grids.polygons[0][0].y, -8000.0f);
    EXPECT_FLOAT_EQ(grid->grids.polygons[0][2].x, 8000.0f);
    // The highest sample must stay within the tile's 634 m. Converted to feet it would be about
    // 2080, so this bound would fail.
    float highest = 0.0f;
    for (const auto& point : grid->grids.points) highest = std::max(highest, point.value);
    EXPECT_GT(highest, 500.0f);
    EXPECT_LE(highest, 634.0f);
}

TEST_F(TerrainProcessorDialog, AValueOutOfRangeKeepsTheDialogOpenAndRunsNothing) {
    WriteDemoTile();
    ASSERT_TRUE(Start());
    // Each case spoils a single field; the other fields keep their defaults. Each refusal must
    // therefore come from that one field alone.
    struct Case {
        int id;
        const char* typed;
        const char* prompt;
    } const cases[] = {
        {IDC_TERRAIN_ROTATION, "91", "Please enter a number between -90 and 90."},
        {IDC_TERRAIN_INTERVAL, "1001", "Please enter a number between 0 and 1000."},
        // In range, but no levels can be formed from it.
        {IDC_TERRAIN_INTERVAL, "0", "The terrain contour interval must be greater than 0."},
        {IDC_TERRAIN_CORNER_Y, "-1000.5", "Please enter a number between -1000 and 1000."},
        {IDC_TERRAIN_SIZE_X, "-1", "Please enter a number between 0 and 2000."},
        {IDC_TERRAIN_SIZE_Y, "abc", "Please enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // OK must leave the dialog open. Escape then closes it without running anything.
        script.OnDialog([&](CDialog& dlg) {
            fwtest::Type(&dlg, IDC_TERRAIN_DIR, tiles.c_str());
            fwtest::Type(&dlg, c.id, c.typed);
            fwtest::Click(&dlg, IDOK);
            EXPECT_TRUE(dlg.IsModalRunning()) << "the dialog stays";
            fwtest::PressEscape(dlg);
        });
        // The message count is taken before each case, so each case checks only the one message
        // its refusal shows.
        const size_t shown = script.Messages().size();
        ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TERRAIN));
        ASSERT_EQ(script.Messages().size(), shown + 1);
        EXPECT_EQ(script.Messages().back().text, c.prompt);
    }
    EXPECT_FALSE(fs::exists(study / "terrain.grd")) << "the processor never ran";
    // A refused OK stores nothing in the study header: the rotation keeps the demo study's 0.
    EXPECT_FLOAT_EQ(app.App().GetOpenStudy()->GetHeader().terrainRotation, 0.0f);
}

// Without an installed terrain processor the command is greyed.
TEST_F(TerrainProcessorDialog, WithoutATerrainProcessorTheCommandIsGreyed) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(fwtest::IsEnabled(ID_IMPORT_TERRAIN)) << "the importers install theirs";
    // An empty runner stands in for "no processor installed". Restoring the real runner enables
    // the command again.
    WithRunner({}, [] { EXPECT_FALSE(fwtest::IsEnabled(ID_IMPORT_TERRAIN)); });
    EXPECT_TRUE(fwtest::IsEnabled(ID_IMPORT_TERRAIN));
}

// What the dialog hands the processor: the study's smoothing besides the typed rectangle.
TEST_F(TerrainProcessorDialog, TheProcessorGetsTheTypedRectangleAndTheStudysSmoothing) {
    ASSERT_TRUE(Start());
    apx::app::TerrainRequest seen;
    WithRunner(
        [&](const apx::app::TerrainRequest& request) {
            seen = request;
            return apx::app::kTerrainAlreadyReported;
        },
        [&] {
            script.OnDialog(TypeRectangleAndRun());
            ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TERRAIN));
        });
    EXPECT_EQ(seen.studyDir, app.App().GetStudyPath());
    EXPECT_EQ(seen.terrainDir, tiles.string());
    // 'F' because the demo study is in feet (see the first test's units text).
    EXPECT_EQ(seen.unit, 'F');
    EXPECT_EQ(seen.format, "3CD/3TX");
    EXPECT_DOUBLE_EQ(seen.originLat, 39.75);
    EXPECT_DOUBLE_EQ(seen.originLon, -98.5);
    EXPECT_DOUBLE_EQ(seen.interval, 50.0);
    EXPECT_DOUBLE_EQ(seen.cornerX, -5.0);
    EXPECT_DOUBLE_EQ(seen.cornerY, -6.5);
    EXPECT_DOUBLE_EQ(seen.sizeX, 10.0);
    EXPECT_DOUBLE_EQ(seen.sizeY, 12.0);
    EXPECT_DOUBLE_EQ(seen.rotation, 30.0);
    // ZONTRA_TENSION, ZONTRA_DEGREES and ZONTRA_METERS of the demo study.
    EXPECT_FLOAT_EQ(seen.tension, 2.0f);
    EXPECT_FLOAT_EQ(seen.maxAngle, 5.0f);
    EXPECT_FLOAT_EQ(seen.minLength, 50.0f);
    EXPECT_TRUE(script.Texts().empty()) << "-1 was reported already";
}

// A run that claims success without leaving both of its files has not succeeded.
TEST_F(TerrainProcessorDialog, SuccessWithoutBothFilesIsReportedAsAFailure) {
    // The runner returns 0, meaning success, while writing neither file, only the contour file, or
    // only terrain.grd. Each of these is reported as the same failure.
    ASSERT_TRUE(Start());
    const std::string missing =
        "APX 7.0|Terrain processing did not make the contour file '_terrain70.bin' and the Zontra "
        "file 'terrain.grd'\nin the study directory.";
    for (const char* made : {"", "_terrain70.bin", "terrain.grd"}) {
        SCOPED_TRACE(made);
        // Both outputs are removed before each case, so a file found afterwards can only come from
        // this case's runner.
        fs::remove(study / "_terrain70.bin");
        fs::remove(study / "terrain.grd");
        const size_t shown = script.Messages().size();
        WithRunner(
            [&](const apx::app::TerrainRequest& request) {
                // The first case writes no file at all. The others write only the named file, into
                // the study folder taken from the request.
                if (*made != '\0') std::ofstream(fs::path(request.studyDir) / made) << "made\n";
                return 0;
            },
            [&] {
                script.OnDialog(TypeRectangleAndRun());
                ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TERRAIN));
            });
        ASSERT_EQ(script.Messages().size(), shown + 1);
        EXPECT_EQ(script.Texts().back(), missing);
        // A contour file that the runner did write is still not kept after such a failure.
        EXPECT_FALSE(fs::exists(study / "_terrain70.bin"));
    }
}

// The outcomes of real runs: each keeps the rectangle in study.csv, and only success leaves
// a terrain contour file, the one it made.
TEST_F(TerrainProcessorDialog, EveryOutcomeKeepsTheRectangleAndOnlySuccessKeepsTheContourFile) {
    ASSERT_TRUE(Start());
    // The study path appears verbatim in the messages for success and for the link's write error.
    const std::string folder = app.App().GetStudyPath();
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string shown;  // the start of the one message
        bool contourFileKept;
    } const cases[] = {
        {"a generated tile", [&] { WriteDemoTile(); },
         "APX 7.0|Terrain processing complete.\nContour file '_terrain70.bin' and Zontra file "
         "'terrain.grd' are\nin "
         "the study directory '" +
             folder + "'.\n",
         true},
        // The link's own words about the contour file it could not write.
        {"the link's error",
         [&] {
             WriteDemoTile();
             // contours.dat is made a folder, with a subfolder inside it, so the link cannot write
             // its contour file under that name.
             fs::create_directories(study / "contours.dat" / "held");
         },
         "APX 7.0|Cannot write contour file '" + (fs::path(folder) / "contours.dat").string() +
             "' (Zontra error)",
         false},
        {"a tile one byte short", [&] { fs::resize_file(WriteDemoTile(), 2884820 - 1); },
         "APX 7.0|Size of '3CD' file must be exactly 2,884,820 bytes.\nTerrain file: " +
             (tiles / "N39W099.3CD").string(),
         false},
        // Its one elevation, at its south-west corner, lies outside the rectangle.
        {"a rectangle of missing samples",
         [&] {
             // The single valid sample is at column 0, row 0, the tile's south-west corner, which
             // lies outside the typed rectangle. Every other sample has the missing-data value.
             WriteDemoTile([](int c, int r) -> int16_t { return c == 0 && r == 0 ? 100 : -32767; });
         },
         "APX 7.0|No terrain elevation was found inside the terrain contouring rectangle.\nNo "
         "terrain contours were made.",
         false},
        {"a tile of nothing but missing samples",
         [&] { WriteDemoTile([](int, int) -> int16_t { return -32767; }); },
         "Terrain Error|The 3CD terrain file 'N39W099.3CD' could not be used.\nEvery one of its "
         "samples is the missing-data value -32767.\n",
         false},
        // Last: its map of the missing tiles stays.
        {"a rectangle on no tile",
         [&] {
             // A tile only at 45N, 120W, so the demo study's area has no tile at all. This case is
             // last because the loop deletes terrain_import_error.cad at the start of each case,
             // and the check after the loop needs it.
             write3cdTile(tiles, {45, -120}, Slope);
         },
         "Terrain Error|There is not sufficient 3CD terrain data available to run the Terrain "
         "Processor.  The 3CD file '39098.3CD' or 'N39W099.3CD' is required to cover the terrain "
         "area",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tiles folder is emptied, so each case's processor sees only the tile its `prepare`
        // writes.
        fs::remove_all(tiles);
        fs::create_directories(tiles);
        for (const char* made : {"terrain.grd", "contours.dat", "terrain_import_error.cad"})
            fs::remove_all(study / made);
        // An earlier run's layer, which only a new one may replace.
        std::ofstream(study / "_terrain70.bin") << "earlier\n";
        c.prepare();
        const size_t shown = script.Messages().size();
        script.OnDialog(TypeRectangleAndRun());
        ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TERRAIN));
        ASSERT_EQ(script.Messages().size(), shown + 1) << ::testing::PrintToString(script.Texts());
        EXPECT_TRUE(script.Texts().back().starts_with(c.shown)) << script.Texts().back();
        EXPECT_EQ(fs::exists(study / "_terrain70.bin"), c.contourFileKept);
        if (c.contourFileKept) {
            EXPECT_NE(apx::testing::readFile(study / "_terrain70.bin"), "earlier\n");
        }
        // The link's error flag is checked after the message, so a later run does not start out
        // already failed.
        EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 0)
            << "the dialog resets the link's error once shown";

        // The study is saved, and study.csv is then checked for each typed value, with one decimal
        // and a CRLF ending. The leading "\n" makes each key match only at the start of a line.
        ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
        const std::string csv = apx::testing::readFile(study / "study.csv");
        for (const std::string& line :
             Texts{"\nTERRAIN_INTERVAL, 50.0\r\n", "\nTERRAIN_CORNER_X, -5.0\r\n",
                   "\nTERRAIN_CORNER_Y, -6.5\r\n", "\nTERRAIN_SIZE_X, 10.0\r\n",
                   "\nTERRAIN_SIZE_Y, 12.0\r\n", "\nTERRAIN_ROTATION, 30.0\r\n",
                   "\nTERRAIN_DIR, " + tiles.string() + "\r\n"})
            EXPECT_NE(csv.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(fs::exists(study / "terrain_import_error.cad")) << "the map of the missing tiles";
}

}  // namespace
