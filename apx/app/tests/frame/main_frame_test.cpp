// The main frame driven in the program: its menu states, the aircraft-type switch, the
// status panes, the toolbar and status bar as the profile keeps them, run control's
// messages, and the window with the demo study rendered.
#include "apx/app/frame/main_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "apx/app/documents/static_doc.h"
#include "apx/app/run_control.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/bars.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

using Items = std::vector<std::string>;

// Each test gets its own `app` driver and `script`. Frame(), ShownPane() and the close helper need
// a started program, because Frame() dereferences whatever MainFrame() returns.
class MainFrame : public ::testing::Test {
protected:
    // Writes the whole profile into config/apx/apx.ini under the driver's home, making the folders
    // first. The temporary stream is closed at the end of the statement, so a Start() called after
    // this reads the finished file.
    void writeProfile(const std::string& text) const {
        fs::create_directories(app.Home().config / "apx");
        std::ofstream(app.Home().config / "apx" / "apx.ini") << text;
    }
    CMainFrame& Frame() { return *app.MainFrame(); }
    // Closes the program as its main window's close does and makes a program to start again,
    // in a scratch home of its own named `name`, with the profile the first one wrote.
    std::unique_ptr<apptest::AppDriver> CloseForAnotherStart(const std::string& name) {
        // PrepareToClose has to agree before ExitInstance runs, as a close of the main window
        // would have it. Once both have run, the profile holds what the later checks read back,
        // such as the CToolBar, CStatusBar and CMainFrame lines.
        EXPECT_TRUE(Frame().PrepareToClose());
        app.App().ExitInstance();
        auto again = std::make_unique<apptest::AppDriver>(name);
        fs::create_directories(again->Home().config / "apx");
        // The first home's profile is copied into the new home, so the second start reads what the
        // first close saved. Profile() still reads `app`'s own file.
        std::ofstream(again->Home().config / "apx" / "apx.ini") << Profile();
        return again;
    }
    std::string Profile() const {
        // The file is read afresh on each call, so it always shows the latest write.
        return apx::testing::readFile(app.Home().config / "apx" / "apx.ini");
    }
    // What the pane shows, as the label on the status bar reads.
    QString ShownPane(int index) {
        auto* window = qobject_cast<QMainWindow*>(Frame().GetWidget());
        // Labels are taken in the order findChildren returns them. An index past the last label
        // gives an empty string instead of failing.
        const auto labels = window->statusBar()->findChildren<QLabel*>();
        return index < labels.size() ? labels[index]->text() : QString();
    }

    // Collects the message boxes shown during the test (Messages()) and answers dialogs
    // (OnDialog). Most tests end by checking that no message box came up.
    fwtest::Script script;
    apptest::AppDriver app;
};

TEST_F(MainFrame, MenusFollowTheStudy) {
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(fwtest::MenuBar(), (Items{"&File", "&Window", "&Help"}));
    EXPECT_EQ(fwtest::MenuItems("&Window"),
              (Items{"&Options", "-", "&Cascade (disabled)", "&Tile (disabled)",
                     "&Arrange Icons (disabled)", "Close &All (disabled)"}))
        << "the window commands wait for a child window";
    // Without a study the frame keeps the IDR_MAINFRAME menu. Opening the study below switches it
    // to menu id 101 with twelve popups.
    EXPECT_EQ(Frame().GetCurrentMenuId(), IDR_MAINFRAME);

    const fs::path study = app.CopyDemo();
    ASSERT_TRUE(app.App().OpenStudy((study / "study.apx").string()));
    EXPECT_EQ(Frame().GetCurrentMenuId(), 101u);
    // The study's aircraft type names the aircraft popup.
    EXPECT_EQ(fwtest::MenuBar(),
              (Items{"&File", "&Edit", "&View", "&Setup", "&Tracks", "Acft&Type", "&Civil",
                     "&Operations", "&Run", "O&utput", "&Window", "&Help"}));
    const Items file = fwtest::MenuItems("&File");
    // Only the first four File entries are compared; the rest of that menu is left free.
    EXPECT_EQ(Items(file.begin(), file.begin() + 4),
              (Items{"&New Study...\tCtrl+N", "&Open Study...\tCtrl+O", "&Save Study\tCtrl+S",
                     "&Close Study\tCtrl+Z"}));
    CString title;
    Frame().GetWindowText(title);
    // The title is the program name, two blanks, then "[Study <folder>]" with the full path of the
    // copied study folder.
    EXPECT_EQ(title.str(), "APX 7.0a  - [Study " + study.string() + "]");
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(MainFrame, AircraftTypeSwitchesEveryAircraftMenuOnce) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    ASSERT_TRUE(fwtest::SendCommand(ID_ACFTTYPE_MILITARY));
    // Position 6 on the bar is the aircraft popup, which read "&Civil" before the switch (see
    // MenusFollowTheStudy).
    EXPECT_EQ(fwtest::MenuBar()[6], "&Military");
    EXPECT_EQ(fwtest::MenuItems("&Military").front(), "&Airplane Data");
    EXPECT_EQ(fwtest::MenuItems("&Operations"),
              (Items{"&Military Flights...", "&Military Runups...", "Military Group Percents...",
                     "-", "&Airport Operations...", "-", "&View Calculated Flights"}));
    // The chosen type carries the "[x]" check mark in the menu listing, and only that one does.
    EXPECT_EQ(fwtest::MenuItems("Acft&Type"), (Items{"&Civil", "[x] &Military", "&Helicopter"}));
    // Every menu that has an aircraft popup: 102 to 104 and the study menu.
    std::vector<CMenu*> menus = {Frame().GetStudyMenu()};
    // GetGraphicsMenu(0..2) supplies the three graphics menus, so four menus in all are checked
    // besides the bar.
    for (int i = 0; i < 3; ++i) menus.push_back(app.App().GetGraphicsMenu(i));
    for (CMenu* menu : menus) {
        CString caption;
        menu->GetMenuString(6, caption, MF_BYPOSITION);
        EXPECT_EQ(caption, "&Military");
        // Checking the first item's id shows that the popup's contents were swapped, not only its
        // caption.
        EXPECT_EQ(menu->GetSubMenu(6)->GetMenuItemID(0), 33067u);
    }
    // A switch to the type already chosen must not add the popup's items a second time.
    const Items once = fwtest::MenuItems("&Military");
    ASSERT_TRUE(fwtest::SendCommand(ID_ACFTTYPE_MILITARY));
    EXPECT_EQ(fwtest::MenuItems("&Military"), once) << "a second switch changes nothing";

    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    const std::string csv = apx::testing::readFile(app.StudyCopy() / "study.csv");
    // The saved study.csv holds the type as a line "ACFT_MENU_TYPE, MILITARY" with CRLF on both
    // sides, so it is a whole line of its own.
    EXPECT_NE(csv.find("\r\nACFT_MENU_TYPE, MILITARY\r\n"), std::string::npos) << csv;
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(MainFrame, PanesShowTwoBlanksForNothingAndNeverNarrow) {
    ASSERT_TRUE(app.Start());
    CStatusBar& bar = *Frame().GetStatusBar();
    // The starting widths of panes 1 to 4 are 90, 100, 100 and 50 pixels.
    EXPECT_EQ((Items{std::to_string(bar.GetPaneWidth(1)), std::to_string(bar.GetPaneWidth(2)),
                     std::to_string(bar.GetPaneWidth(3)), std::to_string(bar.GetPaneWidth(4))}),
              (Items{"90", "100", "100", "50"}));
    // SetPaneText returns the index of the pane it set; ID_INDICATOR_KIND is pane 2. An empty text
    // is shown as two blanks.
    EXPECT_EQ(Frame().SetPaneText(CMainFrame::ID_INDICATOR_KIND, ""), 2);
    EXPECT_EQ(ShownPane(2), "  ");
    EXPECT_EQ(Frame().SetPaneText(CMainFrame::ID_INDICATOR_KIND,
                                  "A rather long text that needs a wider pane"),
              2);
    // The long text widened pane 2 past its starting 100 pixels. The shorter text after it must
    // leave that width as it is.
    const int wide = bar.GetPaneWidth(2);
    EXPECT_GT(wide, 100);
    Frame().SetPaneText(CMainFrame::ID_INDICATOR_KIND, "short");
    EXPECT_EQ(bar.GetPaneWidth(2), wide);
    EXPECT_EQ(ShownPane(2), "short");
    // An id with no pane gives -1, and nothing is set.
    EXPECT_EQ(Frame().SetPaneText(12345, "x"), -1);
    // ID_SEPARATOR is pane 0, the message pane.
    EXPECT_EQ(Frame().SetPaneText(ID_SEPARATOR, "Message"), 0);
    EXPECT_STREQ(fwtest::PaneText(ID_SEPARATOR), "Message");
}

TEST_F(MainFrame, TheProfileShowsAndHidesTheBars) {
    // One profile per case, with the toolbar visibility, toolbar style and status bar visibility
    // expected after a start.
    struct Case {
        const char* profile;
        bool toolbar;
        DWORD tips;
        bool statusBar;
    } const cases[] = {
        {"", true, CBRS_TOOLTIPS | CBRS_FLYBY, true},
        {"CToolBar=0,16\n", false, CBRS_TOOLTIPS, true},
        {"CToolBar=\nCStatusBar=0\n", false, CBRS_TOOLTIPS | CBRS_FLYBY, false},
        {"CToolBar=1,32\nCStatusBar=1\n", true, CBRS_FLYBY, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        // Each case runs in its own home, named Bars0 to Bars3 from the case's index in the array,
        // so no case reads another's profile.
        apptest::AppDriver run(std::string("Bars") + std::to_string(&c - cases));
        fs::create_directories(run.Home().config / "apx");
        // Every case is written under an [Options] header; the empty case gives just the header.
        // The cases trace as follows: no entries show both bars with CBRS_TOOLTIPS | CBRS_FLYBY.
        // "0,16" hides the toolbar and leaves CBRS_TOOLTIPS. An empty CToolBar hides the toolbar
        // and keeps both styles. "1,32" shows it with CBRS_FLYBY only.
        std::ofstream(run.Home().config / "apx" / "apx.ini") << "[Options]\n" << c.profile;
        ASSERT_TRUE(run.Start());
        CMainFrame& frame = *run.MainFrame();
        EXPECT_EQ(frame.GetToolBar()->IsVisible() != FALSE, c.toolbar);
        EXPECT_EQ(frame.GetToolBar()->GetBarStyle(), c.tips);
        EXPECT_EQ(frame.GetStatusBar()->IsVisible() != FALSE, c.statusBar);
    }
}

TEST_F(MainFrame, ClosingKeepsTheBarsAndThePlacementForTheNextStart) {
    // The toolbar starts hidden from the profile, while the status bar is hidden at run time. The
    // close must save both states.
    writeProfile("[Options]\nCToolBar=0,16\n");
    ASSERT_TRUE(app.Start());
    Frame().GetStatusBar()->Show(FALSE);
    Frame().MoveWindow(40, 30, 720, 650, FALSE);  // on the screen, whole
    const auto again = CloseForAnotherStart("ClosingKeepsTheBarsAgain");
    const std::string ini = Profile();
    // The toolbar entry is written back unchanged, the status bar is saved as hidden, and a
    // CMainFrame placement line is added.
    EXPECT_NE(ini.find("CToolBar=0,16\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CStatusBar=0\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CMainFrame="), std::string::npos) << ini;

    ASSERT_TRUE(again->Start());
    EXPECT_FALSE(again->MainFrame()->GetToolBar()->IsVisible());
    // The second start restores the hidden toolbar with the CBRS_TOOLTIPS style alone, as the
    // first start had it.
    EXPECT_EQ(again->MainFrame()->GetToolBar()->GetBarStyle(), static_cast<DWORD>(CBRS_TOOLTIPS));
    EXPECT_FALSE(again->MainFrame()->GetStatusBar()->IsVisible());
    CRect placed;
    again->MainFrame()->GetWindowRect(&placed);
    EXPECT_EQ(placed.Width(), 720);
    EXPECT_EQ(placed.Height(), 650);
    // The frame's top-left, title bar included, comes back at 40,30, not only the client area.
    EXPECT_EQ(again->MainFrame()->GetWidget()->frameGeometry().topLeft(), QPoint(40, 30))
        << "the frame where it was";
}

// A window last placed off every screen (a screen that is gone) starts with its frame, the
// title bar first, on the screen; so does one that was never placed.
TEST_F(MainFrame, TheWindowStartsWithItsFrameOnTheScreen) {
    ASSERT_TRUE(app.Start());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the frame's top-left corner is tested against the primary screen's available area, so
    // the title bar is reachable.
    const auto onScreen = [&screen](CMainFrame& frame) {
        return screen.contains(frame.GetWidget()->frameGeometry().topLeft());
    };
    EXPECT_TRUE(onScreen(Frame())) << "never placed";
    // -5000,-4000 lies off any screen; the close saves that position.
    Frame().MoveWindow(-5000, -4000, 700, 500, FALSE);
    const auto again = CloseForAnotherStart("TheWindowStartsOnTheScreenAgain");
    ASSERT_TRUE(again->Start());
    EXPECT_TRUE(onScreen(*again->MainFrame()));
    // Only the position is moved back onto the screen; the 700 by 500 size is kept.
    EXPECT_EQ(again->MainFrame()->GetWidget()->size(), QSize(700, 500));
}

// A placement larger than the screen (saved on a larger one, or grown past it) comes back
// inside the screen: no larger than its area, wholly on it. Closing saves no size past the
// screen either: the saved window with its frame fits.
TEST_F(MainFrame, APlacementLargerThanTheScreenComesBackInsideIt) {
    ASSERT_TRUE(app.Start());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is made larger than the available area by 1446 by 300 pixels.
    Frame().MoveWindow(30, 20, screen.width() + 1446, screen.height() + 300, FALSE);
    const QWidget& window = *Frame().GetWidget();
    // The frame's extra size over the client size is the width and height taken by the borders and
    // the title bar.
    const QSize borders = window.frameGeometry().size() - window.size();
    const auto again = CloseForAnotherStart("APlacementLargerThanTheScreenAgain");
    const std::string ini = Profile();
    const size_t at = ini.find("CMainFrame=");
    ASSERT_NE(at, std::string::npos) << ini;
    int flags = 0, show = 0, minX = 0, minY = 0, maxX = 0, maxY = 0, l = 0, t = 0, r = 0, b = 0;
    // The CMainFrame line has ten comma-separated numbers; the last four are left, top, right and
    // bottom of the saved position.
    ASSERT_EQ(std::sscanf(ini.c_str() + at, "CMainFrame=%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &flags,
                          &show, &minX, &minY, &maxX, &maxY, &l, &t, &r, &b),
              10);
    // The saved size plus the borders equals the screen area. For a 1920 by 1040 area with 2 by 30
    // of borders, the saved size is 1918 by 1010.
    EXPECT_EQ(QSize(r - l, b - t) + borders, screen.size()) << "saved as the screen holds it";
    ASSERT_TRUE(again->Start());
    const QRect placed = again->MainFrame()->GetWidget()->frameGeometry();
    EXPECT_TRUE(screen.contains(placed))
        << placed.x() << ", " << placed.y() << ", " << placed.width() << " x " << placed.height();
    EXPECT_EQ(placed.size(), screen.size()) << "as large as the screen allows";
}

TEST_F(MainFrame, TheToolbarShowsItsPicturesAndTips) {
    ASSERT_TRUE(app.Start());
    CToolBar& bar = *Frame().GetToolBar();
    // Sixteen slots, four of them separators with id 0.
    ASSERT_EQ(bar.GetCount(), 16);
    const UINT expected[] = {32982, 32983, 32981, 57607, 0,     32861, 32986, 0,
                             32860, 32985, 0,     57635, 57634, 57637, 0,     57669};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(bar.GetItemID(i), expected[i]) << i;
        // Separators have no action, so they get no icon check.
        if (expected[i] == 0) continue;
        EXPECT_FALSE(bar.GetAction(expected[i])->icon().isNull()) << expected[i];
    }
    EXPECT_EQ(bar.GetAction(32982)->toolTip(), "New Study");
    EXPECT_EQ(bar.GetAction(32981)->statusTip(), "Save the open study");
    // Enabled states are set during idle updates, so one idle pass must run before they are read.
    fwtest::RunIdle();
    EXPECT_TRUE(bar.GetAction(32982)->isEnabled());
    EXPECT_FALSE(bar.GetAction(32981)->isEnabled()) << "Save Study waits for a study";
    EXPECT_FALSE(bar.GetAction(32861)->isEnabled()) << "record commands wait for a form";
}

TEST_F(MainFrame, RunMessagesReachTheRunManagerAndTheStatusDialog) {
    ASSERT_TRUE(app.Start());
    // The run manager records each call it gets as a line of text, which the checks below compare.
    app.App().SetRunManager(std::make_unique<RunControl>());
    Frame().ShowRunStatusDlg();
    ASSERT_NE(CMainFrame::GetRunStatusDlg(), nullptr);
    // WM_RUN_JOBSTATUS and WM_RUN_NOTIFY return 0. The failed and done messages both become
    // OnJobEnded, with the job first and the message's second value last (0 when the done message
    // carries none).
    EXPECT_EQ(Frame().SendMessage(WM_RUN_JOBSTATUS, 3, 40), 0);
    Frame().SendMessage(WM_RUN_JOBFAILED, 1, 7);
    Frame().SendMessage(WM_RUN_JOBDONE, 2);
    EXPECT_EQ(Frame().SendMessage(WM_RUN_NOTIFY, 5, 6), 0);
    EXPECT_EQ(app.App().GetRunManager()->Calls(), (Items{"SetJobStatus 3 40", "OnJobEnded 1 16 7",
                                                         "OnJobEnded 2 2 0", "OnRunNotify 5 6"}));
    Frame().ShowRunStatusDlg();  // shown again: the window exists, its timer restarts
    // The first show creates the window, shows it with 5 and focuses it. The three RefreshRunLists
    // calls came from the run messages in between. The second show makes no new Create: it
    // restarts the timer and shows and focuses the window again.
    EXPECT_EQ(dynamic_cast<RecordedRunStatus&>(*CMainFrame::GetRunStatusDlg()).Calls(),
              (Items{"Create", "ShowWindow 5", "SetFocus", "RefreshRunLists 0", "RefreshRunLists 0",
                     "RefreshRunLists 0", "StartStatusTimer", "ShowWindow 5", "SetFocus"}));
    Frame().CloseRunStatusDlg();
    // Closing clears the frame's static pointer to the dialog.
    EXPECT_EQ(CMainFrame::GetRunStatusDlg(), nullptr);
}

TEST_F(MainFrame, TablesOpenInChildWindowsThatCloseAllCloses) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    EXPECT_EQ(fwtest::MenuItems("&Window")[2], "&Cascade (disabled)");
    // With a null subfolder the table opens from the study itself.
    CStaticDoc* cases = Frame().OpenTableDocument(IDR_CASE_TEMPLATE, nullptr, TRUE);
    ASSERT_NE(cases, nullptr);
    ASSERT_NE(Frame().MDIGetActive(), nullptr)
        << "the table's window (the framework's own until its form is built)";
    // The subfolder "SCEN1" appears in the window's title as "[SCEN1]".
    CStaticDoc* grid = Frame().OpenTableDocument(IDR_GRID_TEMPLATE, "SCEN1", TRUE);
    ASSERT_NE(grid, nullptr);
    const Items window = fwtest::MenuItems("&Window");
    EXPECT_EQ(window[2], "&Cascade");
    EXPECT_EQ(window[5], "Close &All");
    // Child windows are listed after the fixed commands in the order they were opened, numbered
    // from 1.
    EXPECT_EQ(Items(window.end() - 2, window.end()),
              (Items{"&1 Cases", "[x] &2 Grid Points Setup - [SCEN1]"}))
        << "the child windows listed, the active one checked";

    // A subfolder that would lead out of the study opens nothing and says so.
    EXPECT_EQ(Frame().OpenTableDocument(IDR_GRID_TEMPLATE, "..", TRUE), nullptr);
    // The refusal shows exactly one message box, under the program's own caption.
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].caption, "APX 7.0");
    EXPECT_EQ(script.Messages()[0].text, "Could not open file (grid.dbf)");

    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_CLOSE_ALL));
    EXPECT_EQ(Frame().MDIGetActive(), nullptr);
    // With no child left, the Window menu returns to its six fixed entries.
    EXPECT_EQ(fwtest::MenuItems("&Window").size(), 6u) << "no window left to list";
}

TEST_F(MainFrame, AcceleratorsReachTheirCommandsWhileEnabled) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    QWidget* window = Frame().GetWidget();
    // Key clicks go to the active window, so the test waits for activation before sending any.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const fs::path csv = app.StudyCopy() / "study.csv";
    // The csv is removed first, so its return proves that Ctrl+S saved the study.
    fs::remove(csv);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(fs::exists(csv)) << "Ctrl+S saved the study";
    // Ctrl+Z is the Close Study accelerator shown in the File menu.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(app.App().GetOpenStudy(), nullptr) << "Ctrl+Z closed it";
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);  // disabled without a study: nothing
    // The third press found the command disabled and showed no message box either.
    EXPECT_TRUE(script.Messages().empty());
}

// Behind a modal wait the main window takes no key, even when the window manager has made it
// the active window (a run's waits have no window to see): Ctrl+S saves nothing and Ctrl+Z
// closes no study until the wait ends; then the keys reach their commands again.
TEST_F(MainFrame, AcceleratorsWaitBehindAModalWait) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    QWidget* window = Frame().GetWidget();
    const fs::path csv = app.StudyCopy() / "study.csv";
    fs::remove(csv);
    // A run-abort dialog with no parent stands in as the modal wait.
    CDialog wait(IDD_RUN_ABORT, nullptr);
    // The hook does nothing, so the dialog stays up until the timer below ends it.
    script.OnDialog([](CDialog&) {});  // left to wait
    // A zero-delay single shot runs once DoModal's own loop is running. It activates the main
    // window behind the wait, presses both keys and only then ends the dialog.
    QTimer::singleShot(0, [&] {
        window->windowHandle()->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        wait.EndDialog(IDCANCEL);
    });
    // DoModal returns the code that EndDialog gave it.
    EXPECT_EQ(wait.DoModal(), IDCANCEL);
    EXPECT_FALSE(fs::exists(csv)) << "Ctrl+S saved the study behind the wait";
    EXPECT_NE(app.App().GetOpenStudy(), nullptr) << "Ctrl+Z closed it behind the wait";
    // Once the wait is over Ctrl+S works again. Ctrl+Z is not pressed, so the study stays open.
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(fs::exists(csv)) << "Ctrl+S saves the study again";
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(MainFrame, TheMainWindowWithTheDemoStudy) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    // A fixed 1100 by 700 size gives the saved picture set dimensions, and the idle pass updates
    // the window before it is drawn.
    Frame().MoveWindow(0, 0, 1100, 700);
    fwtest::RunIdle();
    // SavePng returns the path it wrote, which ends with the given name plus ".png".
    EXPECT_TRUE(fwtest::SavePng(Frame(), "main_window_demo").endsWith("main_window_demo.png"));
    EXPECT_TRUE(script.Messages().empty());
}

}  // namespace
