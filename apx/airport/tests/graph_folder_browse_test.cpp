// The graphics windows' folder browser and the program's Browse buttons share one dialog:
// scripted alike, they choose the same folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "apx/app/dialogs/folder_dlg.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "graph/tracks/folder_browse_dlg.h"
#include "platform/qt/testing/fwtest.h"

namespace {

namespace fs = std::filesystem;

TEST(GraphFolderBrowse, ChoosesTheSameFolderAsTheProgramsBrowse) {
    // The script is created before the app, so every dialog the app opens is answered.
    fwtest::Script script;
    apptest::AppDriver app;
    ASSERT_TRUE(app.Start());
    const fs::path start = app.Home().root / "browse";
    const fs::path chosen = start / "layers";
    fs::create_directories(chosen);
    // One handler serves both browsers, so each must show the same title and be driven the same
    // way.
    auto choose = [&chosen](CDialog& dlg) {
        CString title;
        dlg.GetWindowText(title);
        EXPECT_EQ(title, "Directories");
        fwtest::ChooseFolder(dlg, chosen.c_str());
    };
    // The first handler answers the program's browser, the second the graphics browser, and the
    // third cancels.
    script.OnDialog(choose).OnDialog(choose).OnDialog([](CDialog& dlg) { fwtest::PressEscape(dlg); });

    CBrowseFileDlg program(IDD_DIRECTORIES, start.c_str());
    ASSERT_EQ(program.DoModal(), IDOK);
    graph::CFolderBrowseDlg graphs(start.c_str());
    ASSERT_EQ(graphs.DoModal(), IDOK);
    EXPECT_EQ(graphs.m_strFolder.str(), program.GetChosenFolder());
    // The graphics dialog returns the chosen folder with a trailing slash, matching the program's
    // GetChosenFolder.
    EXPECT_EQ(graphs.m_strFolder.str(), chosen.string() + "/");

    graph::CFolderBrowseDlg cancelled(start.c_str());
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    // A cancel leaves the start folder without a trailing slash.
    EXPECT_EQ(cancelled.m_strFolder.str(), start.string()) << "left as it was";
}

}  // namespace
