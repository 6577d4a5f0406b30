// The Options dialog and the study's File Locations and Zontra Parameters in the program:
// what each refuses and keeps open, what it applies, and what reaches study.csv.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "../study/ambient_grid.h"
#include "apx/app/dialogs/options_dlg.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/bars.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;
// The id under which the tests look up the frame's autosave timer. TimerPeriod gives its period in
// milliseconds, and 0 when the timer is not set, as the checks below show.
constexpr UINT_PTR kAutosaveTimer = 101;

// Fixture for the Options, File Locations and Zontra Parameters dialogs. Study() is valid only in
// tests started with StartOnDemoCopy, because it dereferences the open study without a check.
class ToolsDialogs : public ::testing::Test {
protected:
    CStudyDoc& Study() { return *app.App().GetOpenStudy(); }
    static std::string Text(CDialog& dlg, int id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text.str();
    }
    static bool Visible(CDialog& dlg, int id) {
        // The Qt widget's visibility also counts hidden parents, so this checks what the user
        // actually sees.
        return dlg.GetDlgItem(id)->GetWidget()->isVisible();
    }
    // The study saved, then the line of `key` in its study.csv.
    std::string SavedLine(const std::string& key) {
        // Saves the study first, so the file reflects the header as it is now. Lines are read
        // without their trailing CR. Matching `key + ","` at position 0 keeps a longer key with
        // the same prefix from matching. Returns "" when no line matches.
        EXPECT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
        std::ifstream in(app.StudyCopy() / "study.csv");
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind(key + ",", 0) == 0) return line;
        }
        return "";
    }
    // An ambient.bin in `folder` whose grid runs from (x0, y0) to (x1, y1) nmi of the origin.
    fs::path WriteGrid(const std::string& folder, double x0, double y0, double x1, double y1) {
        // The grid is written under the driver's home, in a folder named by `folder`, so two grids
        // in one test do not collide.
        const fs::path path = app.Home().root / folder / "ambient.bin";
        apptest::WriteAmbientGrid(path, x0, y0, x1, y1);
        return path;
    }

    fwtest::Script script;
    apptest::AppDriver app;
};

// ---- Options

TEST_F(ToolsDialogs, AnIntervalOutsideOneToFiftyNineOrNotANumberBeepsAndKeepsTheDialog) {
    ASSERT_TRUE(app.Start());
    for (const char* typed : {"75", "abc", "0"}) {
        SCOPED_TRACE(typed);
        script.OnDialog([typed](CDialog& dlg) {
            fwtest::Type(&dlg, IDC_AUTOSAVE_MINUTES, typed);
            // Tab first takes the focus out of the field before OK is clicked.
            fwtest::PressTab(&dlg);
            const int beeps = AfxBeepCount();
            fwtest::Click(&dlg, IDOK);
            EXPECT_TRUE(dlg.IsModalRunning());
            // A refused interval gives exactly one beep, keeps the dialog open and puts the focus
            // back on the minutes field. It shows no message box, which the end of the test
            // confirms.
            EXPECT_EQ(AfxBeepCount(), beeps + 1);
            EXPECT_EQ(dlg.GetWidget()->focusWidget(),
                      dlg.GetDlgItem(IDC_AUTOSAVE_MINUTES)->GetWidget());
            fwtest::Click(&dlg, IDCANCEL);
        });
        ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_OPTIONS));
    }
    // Each dialog was left with Cancel, so the autosave interval stays at its starting 10.
    EXPECT_EQ(app.App().GetAutosave().minutes, 10) << "Cancel changes nothing";
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(ToolsDialogs, OptionsShowTheStateAndTheToolBarsChoicesOnlyWithTheToolBar) {
    ASSERT_TRUE(app.Start());
    CMainFrame& frame = *app.MainFrame();
    script.OnDialog([](CDialog& dlg) {
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_AUTOSAVE));
        EXPECT_EQ(Text(dlg, IDC_AUTOSAVE_MINUTES), "10");
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_SHOW_TOOL_BAR));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_TOOL_TIPS));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_FLY_BY));
        EXPECT_TRUE(Visible(dlg, IDC_TOOL_TIPS));
        EXPECT_FALSE(fwtest::SavePng(dlg, "options_dialog").isEmpty());
        // Unchecking the tool bar hides its two sub-options. Unchecking autosave hides all four of
        // its controls, and checking it again shows them.
        fwtest::Click(&dlg, IDC_FLY_BY);
        fwtest::Click(&dlg, IDC_SHOW_TOOL_BAR);
        EXPECT_FALSE(Visible(dlg, IDC_TOOL_TIPS));
        EXPECT_FALSE(Visible(dlg, IDC_FLY_BY));
        fwtest::Click(&dlg, IDC_AUTOSAVE);
        for (const int id :
             {IDC_AUTOSAVE_EVERY, IDC_AUTOSAVE_MINUTES, IDC_AUTOSAVE_SPIN, IDC_AUTOSAVE_UNIT})
            EXPECT_FALSE(Visible(dlg, id)) << id;
        fwtest::Click(&dlg, IDC_AUTOSAVE);
        EXPECT_TRUE(Visible(dlg, IDC_AUTOSAVE_MINUTES));
        fwtest::Type(&dlg, IDC_AUTOSAVE_MINUTES, "25");
        fwtest::Click(&dlg, IDC_SHOW_STATUS_BAR);
        fwtest::Click(&dlg, IDC_CONFIRM_DELETE);
        fwtest::Click(&dlg, IDC_NO_WARNING_CONFIRM);
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_OPTIONS));
    EXPECT_FALSE(frame.GetToolBar()->IsVisible());
    // Each option is applied on OK: the tool bar and the status bar are hidden.
    EXPECT_FALSE(frame.GetStatusBar()->IsVisible());
    EXPECT_EQ(frame.GetToolBar()->GetBarStyle() & (CBRS_TOOLTIPS | CBRS_FLYBY),
              DWORD{CBRS_TOOLTIPS | CBRS_FLYBY})
        << "with the tool bar unchecked its style bits stay as they were";
    // No study is open, so the new interval is only stored and no timer is set (period 0).
    EXPECT_EQ(app.App().GetAutosave().minutes, 25) << "no study: only stored";
    EXPECT_EQ(fwtest::TimerPeriod(frame, kAutosaveTimer), 0);
    EXPECT_TRUE(app.App().AreWarningsDisabled());
    EXPECT_EQ(app.App().CurrentOptions().confirmDelete, TRUE);

    // The tool bar back on with the fly-by text off.
    script.OnDialog([](CDialog& dlg) {
        // Checking the tool bar again shows its fly-by option. This click leaves fly-by unchecked,
        // and with the bar shown only CBRS_TOOLTIPS remains.
        fwtest::Click(&dlg, IDC_SHOW_TOOL_BAR);
        EXPECT_TRUE(Visible(dlg, IDC_FLY_BY));
        fwtest::Click(&dlg, IDC_FLY_BY);
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_OPTIONS));
    EXPECT_TRUE(frame.GetToolBar()->IsVisible());
    EXPECT_EQ(frame.GetToolBar()->GetBarStyle() & (CBRS_TOOLTIPS | CBRS_FLYBY),
              DWORD{CBRS_TOOLTIPS});
}

TEST_F(ToolsDialogs, AutosaveOffWithAStudyOpenSavesItOnceAndANewIntervalRestartsTheTimer) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CMainFrame& frame = *app.MainFrame();
    // Opening a study starts the timer at 10 minutes, which is 600000 ms. A new interval of 5
    // restarts it at 300000.
    ASSERT_EQ(fwtest::TimerPeriod(frame, kAutosaveTimer), 10 * 60000);
    script.OnDialog([](CDialog& dlg) {
        fwtest::Type(&dlg, IDC_AUTOSAVE_MINUTES, "5");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_OPTIONS));
    EXPECT_EQ(fwtest::TimerPeriod(frame, kAutosaveTimer), 5 * 60000);

    // A modified study, so switching autosave off has something to save.
    Study().GetHeader().terrainDir = "/terrain/changed";
    Study().SetModifiedFlag(TRUE);
    script.OnDialog([](CDialog& dlg) {
        fwtest::Click(&dlg, IDC_AUTOSAVE);
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_OPTIONS));
    EXPECT_FALSE(Study().IsModified()) << "switching autosave off saved the study";
    EXPECT_NE(
        apx::testing::readFile(app.StudyCopy() / "study.csv").find("TERRAIN_DIR, /terrain/changed"),
        std::string::npos);
    EXPECT_EQ(fwtest::TimerPeriod(frame, kAutosaveTimer), 0);
    EXPECT_FALSE(app.App().GetAutosave().enabled);

    // Back on with a study open: the timer starts at once.
    script.OnDialog([](CDialog& dlg) {
        // While autosave is off the minutes field is hidden. Checking the box shows it again. 59
        // is the top of the 1 to 59 range, so the timer runs for 3540000 ms.
        EXPECT_FALSE(Visible(dlg, IDC_AUTOSAVE_MINUTES));
        fwtest::Click(&dlg, IDC_AUTOSAVE);
        fwtest::Type(&dlg, IDC_AUTOSAVE_MINUTES, "59");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_OPTIONS));
    EXPECT_EQ(fwtest::TimerPeriod(frame, kAutosaveTimer), 59 * 60000);
}

// ---- File Locations

TEST_F(ToolsDialogs, AnAmbientFileNotNamedAmbientIsRefusedAndEmptied) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    const std::string naming =
        "Ambient Noise File must be named \"ambient.bin\" or \"ambient.txt\".";
    struct Case {
        const char* path;
        bool accepted;
    } const cases[] = {{"x.dat", false},
                       {"bin", false},
                       {"/noise/AMBIENT.TXT", true},
                       {"/noise/myambient.txt", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The ambient path is cleared before each case, so an accepted case cannot pass on a path
        // left over from the previous case.
        Study().GetHeader().ambientDir.Empty();
        script.OnDialog([&c](CDialog& dlg) {
            fwtest::Type(&dlg, IDC_TERRAIN_DIR, "/terrain/");
            fwtest::Type(&dlg, IDC_AMBIENT_FILE, c.path);
            fwtest::Click(&dlg, IDOK);
            if (!c.accepted) {
                EXPECT_TRUE(dlg.IsModalRunning());
                EXPECT_EQ(Text(dlg, IDC_AMBIENT_FILE), "");
                // A refused name empties the field and keeps the dialog open. Ending with IDCANCEL
                // then shows that the terrain folder was already stored before the ambient check.
                dlg.EndDialog(IDCANCEL);
            }
        });
        const size_t before = script.Messages().size();
        ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_FILE_LOCATIONS));
        EXPECT_STREQ(Study().GetHeader().terrainDir, "/terrain/")
            << "taken before the ambient check";
        if (c.accepted) {
            EXPECT_STREQ(Study().GetHeader().ambientDir, c.path);
            EXPECT_EQ(script.Messages().size(), before);
        } else {
            EXPECT_STREQ(Study().GetHeader().ambientDir, "");
            ASSERT_EQ(script.Messages().size(), before + 1);
            EXPECT_EQ(script.Messages().back().text, naming);
            // The mask keeps only the icon bits of the message-box type.
            EXPECT_EQ(script.Messages().back().type & 0xF0u, unsigned{MB_ICONINFORMATION});
        }
    }
}

// The terrain folder is stored as a folder, with its separator, however it was typed.
TEST_F(ToolsDialogs, TheTerrainFolderIsStoredWithItsSeparator) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"/data/terrain", "/data/terrain/"}, {" /data/terrain/ ", "/data/terrain/"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        script.OnDialog([&c](CDialog& dlg) {
            dlg.SetDlgItemText(IDC_TERRAIN_DIR, c.typed);
            fwtest::Click(&dlg, IDOK);
        });
        ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_FILE_LOCATIONS));
        EXPECT_STREQ(Study().GetHeader().terrainDir, c.stored);
        EXPECT_EQ(SavedLine("TERRAIN_DIR"), std::string("TERRAIN_DIR, ") + c.stored);
    }
}

TEST_F(ToolsDialogs, AnAmbientGridFarAwayWarnsAndIsKeptAndAnUnreadableOneIsEmptied) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    // A grid 300 to 320 nmi from the origin, well beyond the 100 nmi the warning names. A 5-byte
    // ambient.bin that cannot be read as a grid.
    const std::string far = WriteGrid("far", 300, 300, 320, 320).string();
    const fs::path broken = app.Home().root / "broken" / "ambient.bin";
    fs::create_directories(broken.parent_path());
    std::ofstream(broken) << "short";

    script.OnDialog([&](CDialog& dlg) {
        fwtest::Type(&dlg, IDC_AMBIENT_FILE, broken.c_str());
        fwtest::Type(&dlg, IDC_BOUNDARY_FILE, "/bounds/b.txt");
        EXPECT_FALSE(fwtest::SavePng(dlg, "file_locations").isEmpty());
        // The unreadable file is refused: the field is emptied and the boundary file is not yet
        // stored. The far grid only draws a warning, and OK then closes the dialog.
        fwtest::Click(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsModalRunning());
        EXPECT_EQ(Text(dlg, IDC_AMBIENT_FILE), "");
        EXPECT_STREQ(Study().GetHeader().boundaryFile, "")
            << "the boundary file is taken only at the end";
        fwtest::Type(&dlg, IDC_AMBIENT_FILE, far.c_str());
        fwtest::Click(&dlg, IDOK);
        EXPECT_FALSE(dlg.IsModalRunning());
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_FILE_LOCATIONS));
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(
        script.Messages()[0].text,
        "The selected ambient.bin file is not valid.\nPlease check the format of the file. \n");
    EXPECT_EQ(script.Messages()[1].text,
              "The selected ambient.bin file coverage area is not within \n100 nmi of the study "
              "origin.  Please "
              "confirm that this is an \nappropriate ambient.bin file for this study.");
    EXPECT_STREQ(Study().GetHeader().ambientDir, far.c_str());
    EXPECT_STREQ(Study().GetHeader().boundaryFile, "/bounds/b.txt");
    EXPECT_EQ(SavedLine("AMBIENT_DIR"), "AMBIENT_DIR, " + far);
    EXPECT_EQ(SavedLine("BOUNDARY_FILE"), "BOUNDARY_FILE, /bounds/b.txt");
}

TEST_F(ToolsDialogs, ANewAmbientPathWarnsWhileTheRunOptionsWindowIsOpen) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    // A grid within 100 nmi, so the distance warning does not appear and the one message is the
    // warning about the open Run Options window.
    const std::string near = WriteGrid("near", -20, -20, 20, 20).string();
    ASSERT_TRUE(fwtest::SendCommand(ID_RUN_OPTIONS));
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_EQ(Text(dlg, IDC_AMBIENT_FILE), "");
        fwtest::Type(&dlg, IDC_AMBIENT_FILE, near.c_str());
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_FILE_LOCATIONS));
    EXPECT_EQ(script.Texts().size(), 1u);
    ASSERT_FALSE(script.Messages().empty());
    EXPECT_EQ(
        script.Messages()[0].text.rfind("Updating the Ambient File Path may cause changes", 0), 0u);
    // The same path again: no warning.
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDOK); });
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_FILE_LOCATIONS));
    // The path is unchanged, so no second warning appears.
    EXPECT_EQ(script.Texts().size(), 1u);
}

// ---- Zontra Parameters

TEST_F(ToolsDialogs, ZontraValuesOutsideTheirRangesAreRefusedAndNothingIsStored) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    StudyHeader& header = Study().GetHeader();
    // Values the dialog must show; they are shown without decimals ("3", "100").
    header.contourTension = 3.0f;
    header.contourDegrees = 10.0f;
    header.contourMeters = 100.0f;
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(Text(dlg, IDC_ZONTRA_TENSION), "3");
        EXPECT_EQ(Text(dlg, IDC_ZONTRA_METERS), "100");
        EXPECT_FALSE(fwtest::SavePng(dlg, "zontra_parameters").isEmpty());
        fwtest::Type(&dlg, IDC_ZONTRA_DEGREES, "5");
        // A tension below 0.1 is refused and the focus goes to the tension field. Next, meters
        // above 500 is refused. Escape then discards everything, including the valid degrees of 5.
        fwtest::Type(&dlg, IDC_ZONTRA_TENSION, "0.05");
        fwtest::Click(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsModalRunning());
        EXPECT_EQ(dlg.GetWidget()->focusWidget(), dlg.GetDlgItem(IDC_ZONTRA_TENSION)->GetWidget());
        fwtest::Type(&dlg, IDC_ZONTRA_TENSION, "2");
        fwtest::Type(&dlg, IDC_ZONTRA_METERS, "501");
        fwtest::Click(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::PressEscape(dlg);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_ZONTRA_PARAMETERS));
    EXPECT_EQ(script.Texts(), (Texts{"APX 7.0|Please enter a number between 0.1 and 20.",
                                     "APX 7.0|Please enter a number between 1 and 500."}));
    EXPECT_FLOAT_EQ(header.contourTension, 3.0f);
    EXPECT_FLOAT_EQ(header.contourDegrees, 10.0f);
    EXPECT_FLOAT_EQ(header.contourMeters, 100.0f);

    // Values within range are stored and saved with one decimal.
    script.OnDialog([](CDialog& dlg) {
        fwtest::Type(&dlg, IDC_ZONTRA_TENSION, "2");
        fwtest::Type(&dlg, IDC_ZONTRA_DEGREES, "5");
        fwtest::Type(&dlg, IDC_ZONTRA_METERS, "50");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_ZONTRA_PARAMETERS));
    EXPECT_EQ(SavedLine("ZONTRA_TENSION"), "ZONTRA_TENSION, 2.0");
    EXPECT_EQ(SavedLine("ZONTRA_DEGREES"), "ZONTRA_DEGREES, 5.0");
    EXPECT_EQ(SavedLine("ZONTRA_METERS"), "ZONTRA_METERS, 50.0");
}

}  // namespace
