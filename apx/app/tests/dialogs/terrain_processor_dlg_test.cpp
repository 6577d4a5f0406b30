// File > Import Data into Study > Terrain Files in the program on the demo study, with the
// terrain processor answering from a script: the profile's first-use defaults and the
// preselected format, the range checks that keep the processor from running, and the
// outcomes of a run, after each of which the rectangle is kept in study.csv.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "apx/app/dialogs/terrain_processor_dlg.h"
#include "apx/app/frame/main_frame.h"
#include "apx/output/zrbgf/contour_link.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/run_control.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

class TerrainProcessorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        study = app.CopyDemo();
        scriptFile = app.Home().root / "terrain_script.txt";
        logFile = app.Home().root / "terrain_log.txt";
        setenv("APX_TERRAIN_SCRIPT", scriptFile.c_str(), 1);
        setenv("APX_TERRAIN_LOG", logFile.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("APX_TERRAIN_SCRIPT");
        unsetenv("APX_TERRAIN_LOG");
    }
    bool Start() { return app.Start({(study / "study.apx").string()}); }
    void Script(const std::string& lines) {
        std::ofstream(scriptFile) << lines;
        fs::remove(logFile);
    }
    std::string Log() const { return fs::exists(logFile) ? apx::testing::readFile(logFile) : std::string(); }
    static std::string Text(CWnd& dlg, int id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text.str();
    }
    CString Profile(const char* key) {
        CString value = "(missing)";
        app.App().GetProfileMgr()->GetAppKeyString("TERRAIN", key, value);
        return value;
    }
    // The settings typed into the dialog, then OK.
    static void TypeRectangleAndRun(CDialog& dlg) {
        fwtest::Type(&dlg, IDC_TERRAIN_DIR, "/terrain/tiles");
        fwtest::Type(&dlg, IDC_TERRAIN_INTERVAL, "50");
        fwtest::Type(&dlg, IDC_TERRAIN_CORNER_X, "-5");
        fwtest::Type(&dlg, IDC_TERRAIN_CORNER_Y, "3.5");
        fwtest::Type(&dlg, IDC_TERRAIN_SIZE_X, "10");
        fwtest::Type(&dlg, IDC_TERRAIN_SIZE_Y, "12");
        fwtest::Type(&dlg, IDC_TERRAIN_ROTATION, "30");
        fwtest::Click(&dlg, IDOK);
        EXPECT_FALSE(dlg.IsModalRunning());
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path study, scriptFile, logFile;
};

TEST_F(TerrainProcessorDialog, TheFirstUseWritesTheProfileDefaultsAndShowsTheStudySettings) {
    std::string csv = apx::testing::readFile(study / "study.csv");
    const size_t dirLine = csv.find("TERRAIN_DIR, ");
    ASSERT_NE(dirLine, std::string::npos);
    csv.insert(dirLine + 13, "/data/terrain/");
    std::ofstream(study / "study.csv", std::ios::binary) << csv;
    ASSERT_TRUE(Start());
    EXPECT_EQ(Profile("Interval"), "(missing)");
    const fs::path tiles = app.Home().root / "tiles";
    fs::create_directories(tiles);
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
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_DIR), fs::path(tiles / "").string());
        fwtest::PressEscape(dlg);
    });
    script.OnDialog([&](CDialog& browse) { fwtest::ChooseFolder(browse, tiles.c_str()); });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TERRAIN));
    const Texts defaults = {"TerrainType=3CD/3TX", "Interval=100.0", "LeftCornerX=-8.0", "LeftCornerY=-8.0",
                            "SizeX=16.0", "SizeY=16.0", "Rotation=0.0"};
    for (const std::string& entry : defaults) {
        const size_t eq = entry.find('=');
        EXPECT_EQ(Profile(entry.substr(0, eq).c_str()), entry.substr(eq + 1).c_str()) << entry;
    }
    EXPECT_EQ(Log(), "") << "Cancel runs nothing";
}

TEST_F(TerrainProcessorDialog, AProfileWithAnIntervalKeepsItsValuesAndPreselectsItsFormat) {
    fs::create_directories(app.Home().config / "apx");
    std::ofstream(app.Home().config / "apx" / "apx.ini") << "[TERRAIN]\nInterval=250.0\nTerrainType=GridFloat\n";
    ASSERT_TRUE(Start());
    auto recording = std::make_unique<RunControl>();
    const RunControl& runs = *recording;
    app.App().SetRunManager(std::move(recording));
    Script("result 0\n");
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_FORMAT), "GridFloat");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TERRAIN));
    EXPECT_EQ(Profile("LeftCornerX"), "(missing)");
    EXPECT_EQ(Profile("Interval"), "250.0");
    EXPECT_NE(Log().find("\nProcessDemOrGridFloat GridFloat\n"), std::string::npos) << Log();
    EXPECT_EQ(runs.Calls(), Texts{"ShowMessageWindow Importing Terrain Data..."}) << "run control's wait window";
}

TEST_F(TerrainProcessorDialog, AMetricStudysRectangleIsInKilometres) {
    ASSERT_TRUE(apptest::EditStudyHeader(study / "study.apx", [](StudyHeader& h) { h.units = 1; }));
    ASSERT_TRUE(Start());
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_CORNER_LABEL), "Lower-left corner (km)");
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_SIZE_LABEL), "Size of rectangle (km)");
        EXPECT_EQ(Text(dlg, IDC_TERRAIN_UNITS), "feet") << "the contour interval stays in feet";
        fwtest::PressEscape(dlg);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TERRAIN));
}

TEST_F(TerrainProcessorDialog, AValueOutOfRangeKeepsTheDialogOpenAndRunsNothing) {
    ASSERT_TRUE(Start());
    Script("result 0\n");
    struct Case {
        int id;
        const char* typed;
        const char* prompt;
    } const cases[] = {
        {IDC_TERRAIN_ROTATION, "91", "Please enter a number between -90 and 90."},
        {IDC_TERRAIN_INTERVAL, "1001", "Please enter a number between 0 and 1000."},
        {IDC_TERRAIN_CORNER_Y, "-1000.5", "Please enter a number between -1000 and 1000."},
        {IDC_TERRAIN_SIZE_X, "-1", "Please enter a number between 0 and 2000."},
        {IDC_TERRAIN_SIZE_Y, "abc", "Please enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        script.OnDialog([&](CDialog& dlg) {
            fwtest::Type(&dlg, c.id, c.typed);
            fwtest::Click(&dlg, IDOK);
            EXPECT_TRUE(dlg.IsModalRunning()) << "the dialog stays";
            fwtest::PressEscape(dlg);
        });
        const size_t shown = script.Messages().size();
        ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TERRAIN));
        ASSERT_EQ(script.Messages().size(), shown + 1);
        EXPECT_EQ(script.Messages().back().text, c.prompt);
    }
    EXPECT_EQ(Log(), "") << "the processor was never made";
    EXPECT_FLOAT_EQ(app.App().GetOpenStudy()->GetHeader().terrainRotation, 0.0f);
}

const std::string kNoProducts =
    "APX 7.0|Terrain processing did not make the contour file '_terrain70.bin' and the Zontra file 'terrain.grd'\nin "
    "the study directory.";

// Without a script the stand-in is no terrain processor: the command is greyed, and the
// dialog run all the same reports the stand-in's failure.
TEST_F(TerrainProcessorDialog, WithoutATerrainProcessorTheCommandIsGreyedAndARunFails) {
    unsetenv("APX_TERRAIN_SCRIPT");
    ASSERT_TRUE(Start());
    EXPECT_FALSE(fwtest::IsEnabled(ID_IMPORT_TERRAIN));
    setenv("APX_TERRAIN_SCRIPT", scriptFile.c_str(), 1);
    EXPECT_TRUE(fwtest::IsEnabled(ID_IMPORT_TERRAIN));
    unsetenv("APX_TERRAIN_SCRIPT");

    script.OnDialog(TypeRectangleAndRun);
    CTerrainProcDlg dialog(app.MainFrame());
    dialog.DoModal();
    EXPECT_EQ(script.Texts(), Texts{"APX 7.0|Cannot open Terrain File."});
    EXPECT_NE(Log().find("\nProcess3CD\n"), std::string::npos) << Log();
    EXPECT_FALSE(fs::exists(study / "_terrain70.bin"));
    EXPECT_FALSE(fs::exists(study / "terrain.grd"));
}

TEST_F(TerrainProcessorDialog, EveryOutcomeKeepsTheRectangleAndOnlySuccessKeepsTheContourFile) {
    ASSERT_TRUE(Start());
    const std::string folder = app.App().GetStudyPath();
    struct Case {
        const char* script;
        Texts boxes;
        bool contourFileKept;
    } const cases[] = {
        {"result 0\nwrite _terrain70.bin\nwrite terrain.grd\n",
         {"APX 7.0|Terrain processing complete.\nContour file '_terrain70.bin' and Zontra file 'terrain.grd' are\nin the "
          "study directory '" + folder + "'.\n"},
         true},
        // The link's own words about the grid it could not read.
        {"result 13946\nlink-error missing.grd\nwrite _terrain70.bin\n",
         {"APX 7.0|Cannot open ZRBGF file '" + (fs::path(folder) / "missing.grd").string() + "' (Zontra error)"},
         false},
        {"result -1\nwrite _terrain70.bin\n", {}, false},
        {"result 13936\nwrite _terrain70.bin\n", {"APX 7.0|Cannot open Terrain File."}, false},
        // Success claimed without both products is no success.
        {"result 0\n", {kNoProducts}, false},
        {"result 0\nwrite _terrain70.bin\n", {kNoProducts}, false},
        {"result 0\nwrite terrain.grd\n", {kNoProducts}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        fs::remove(study / "_terrain70.bin");
        fs::remove(study / "terrain.grd");
        Script(c.script);
        const size_t shown = script.Messages().size();
        script.OnDialog(TypeRectangleAndRun);
        ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TERRAIN));
        const Texts all = script.Texts();
        EXPECT_EQ(Texts(all.begin() + static_cast<long>(shown), all.end()), c.boxes);
        EXPECT_EQ(fs::exists(study / "_terrain70.bin"), c.contourFileKept);

        const std::string log = Log();
        EXPECT_EQ(log.rfind("TerrainProcessor study=" + folder +
                                " terrain=/terrain/tiles unit=F origin=39.75,-98.5 interval=50 corner=-5,3.5 "
                                "size=10,12 rotation=30 format=3CD/3TX\nProcess3CD\n",
                            0),
                  0u)
            << log;
        EXPECT_NE(log.find("~TerrainProcessor"), std::string::npos);
        if (std::string(c.script).find("13946") != std::string::npos) {
            EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 0) << "the dialog resets the link's error once shown";
        }

        ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
        const std::string csv = apx::testing::readFile(study / "study.csv");
        for (const char* line : {"\nTERRAIN_INTERVAL, 50.0\r\n", "\nTERRAIN_CORNER_X, -5.0\r\n",
                                 "\nTERRAIN_CORNER_Y, 3.5\r\n", "\nTERRAIN_SIZE_X, 10.0\r\n",
                                 "\nTERRAIN_SIZE_Y, 12.0\r\n", "\nTERRAIN_ROTATION, 30.0\r\n",
                                 "\nTERRAIN_DIR, /terrain/tiles\r\n"})
            EXPECT_NE(csv.find(line), std::string::npos) << line;
    }
}

}  // namespace
