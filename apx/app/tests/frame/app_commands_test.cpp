// The application's commands in the program: which are enabled with and without a study and
// which handler each reaches, Run Start greyed while a run is in progress, and the About box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "apx/app/frame/main_frame.h"
#include "apx/app/run_control.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// A run manager whose run is in progress while the test says so.
class ScriptedRuns : public RunControl {
public:
    explicit ScriptedRuns(bool& running) : m_running(running) {}
    BOOL IsRunning() const override { return m_running ? TRUE : FALSE; }
    void RunStartCommand() override { ++starts; }
    int starts = 0;

private:
    bool& m_running;
};

// One row of the command table: the id, whether it is enabled without and with a study,
// and the dialog class its handler shows with a study open ("" when it shows none).
struct CommandRow {
    UINT id;
    bool enabledWithout;
    bool enabledWith;
    const char* dialogWith;
};

// The commands whose handlers end in a modal dialog or do nothing without a study.
const CommandRow kDialogCommands[] = {
    {ID_FILE_NEW_STUDY, true, true, "CStudyFolderDlg"},
    {ID_FILE_OPEN_STUDY, true, true, "CStudyFolderDlg"},
    {ID_SETUP_STUDY, true, true, "CStudySetupDlg"},
    {ID_SETUP_CIVIL_AIRPLANES, true, true, "CAcftSetupDlg"},
    {ID_SETUP_SUBSTITUTIONS, true, true, "CAcftSubSetupDlg"},
    {ID_SETUP_HELICOPTERS, true, true, "CHeloSetupDlg"},
    {ID_SETUP_MILITARY_AIRPLANES, true, true, "CMilSetupDlg"},
    {ID_SETUP_GROUP_ASSIGNMENT, true, true, "CGroupDlg"},
    {ID_SETUP_FILE_LOCATIONS, true, true, "CFileLocationsDlg"},
    {ID_SETUP_ZONTRA_PARAMETERS, true, true, "CZontraDlg"},
    {ID_APP_ABOUT, true, true, "CAboutDlg"},
    {ID_WINDOW_OPTIONS, true, true, "COptionsDlg"},
    {ID_IMPORT_QRV, false, true, "CQRVImportDlg"},
};

// Commands that stay greyed until their dialogs are built, and the help commands.
const UINT kGreyedCommands[] = {57666, 57668, 57669, 57670, 57671};

class AppCommands : public ::testing::Test {
protected:
    static bool Enabled(UINT id) { return fwtest::IsEnabled(id); }
    // Sends the command; the class of the modal dialog it showed (then cancelled).
    std::string DialogOf(UINT id) {
        m_shown.clear();
        script.OnDialog([this](CDialog& dlg) {
            m_shown = dlg.GetRuntimeClass()->m_lpszClassName;
            fwtest::PressEscape(dlg);
            if (dlg.IsModalRunning()) dlg.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(fwtest::SendCommand(id)) << id;
        return m_shown;
    }
    // Sends a command that must show no dialog (the script fails the test on one).
    static void ExpectNoDialog(UINT id) { EXPECT_TRUE(fwtest::SendCommand(id)) << id; }
    // The modeless dialog of this class now shown, closed again; whether there was one.
    static bool CloseModeless(const char* className) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            CWnd* wnd = CWnd::FromWidget(w);
            if (wnd == nullptr || !w->isVisible() || std::string(wnd->GetRuntimeClass()->m_lpszClassName) != className)
                continue;
            wnd->SendMessage(WM_COMMAND, IDCANCEL);
            return true;
        }
        return false;
    }

    bool running = false;
    std::string m_shown;
    fwtest::Script script;
    apptest::AppDriver app;
};

TEST_F(AppCommands, WithoutAStudyOnlyTheStudyFreeCommandsActAndSaveAndCloseAreGreyed) {
    ASSERT_TRUE(app.Start());
    for (const CommandRow& row : kDialogCommands) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(Enabled(row.id), row.enabledWithout);
    }
    EXPECT_FALSE(Enabled(ID_FILE_SAVE_STUDY));
    EXPECT_FALSE(Enabled(ID_FILE_CLOSE_STUDY));
    EXPECT_TRUE(Enabled(ID_APP_EXIT));
    EXPECT_TRUE(Enabled(ID_FILE_PRINT_SETUP));
    EXPECT_FALSE(Enabled(ID_IMPORT_POLYLINE));  // its drawing goes into the study folder
    EXPECT_FALSE(Enabled(ID_IMPORT_RADAR_TRACKS));  // its files go into the study
    for (const UINT id : kGreyedCommands) EXPECT_FALSE(Enabled(id)) << id;
    // The study's Setup commands show nothing without a study; the others their dialogs.
    for (const UINT id : {ID_SETUP_STUDY, ID_SETUP_CIVIL_AIRPLANES, ID_SETUP_SUBSTITUTIONS, ID_SETUP_HELICOPTERS,
                          ID_SETUP_MILITARY_AIRPLANES, ID_SETUP_GROUP_ASSIGNMENT, ID_SETUP_FILE_LOCATIONS,
                          ID_SETUP_ZONTRA_PARAMETERS})
        ExpectNoDialog(id);
    EXPECT_EQ(DialogOf(ID_APP_ABOUT), "CAboutDlg");
    EXPECT_EQ(DialogOf(ID_WINDOW_OPTIONS), "COptionsDlg");
    EXPECT_EQ(DialogOf(ID_FILE_OPEN_STUDY), "CStudyFolderDlg");
    EXPECT_EQ(DialogOf(ID_FILE_NEW_STUDY), "CStudyFolderDlg");
}

TEST_F(AppCommands, WithAStudyEachCommandReachesItsHandler) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CStudyDoc* study = app.App().GetOpenStudy();
    ASSERT_NE(study, nullptr);
    for (const CommandRow& row : kDialogCommands) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(Enabled(row.id), row.enabledWith);
        // New and Open Study would close this study first: shown without one above.
        if (row.id != ID_FILE_NEW_STUDY && row.id != ID_FILE_OPEN_STUDY) {
            EXPECT_EQ(DialogOf(row.id), row.dialogWith);
        }
    }
    for (const UINT id : kGreyedCommands) EXPECT_FALSE(Enabled(id)) << id;
    for (const UINT id : {ID_IMPORT_POLYLINE, ID_IMPORT_TIGER, ID_IMPORT_CENSUS, ID_IMPORT_DXF, ID_SETUP_SERVERS,
                          ID_IMPORT_RADAR_TRACKS})
        EXPECT_TRUE(Enabled(id)) << id;
    // The modeless copy dialogs.
    for (const auto& [id, cls] : {std::pair{ID_SETUP_CASE_COPY, "CCaseCopyDlg"}, std::pair{ID_SETUP_SCENARIO_COPY, "CScenarioCopyDlg"}}) {
        EXPECT_TRUE(Enabled(id));
        ASSERT_TRUE(fwtest::SendCommand(id));
        EXPECT_TRUE(CloseModeless(cls)) << cls;
    }
    // Save Study saves what changed.
    ASSERT_TRUE(Enabled(ID_FILE_SAVE_STUDY));
    study->SetModifiedFlag(TRUE);
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    EXPECT_FALSE(study->IsModified());
    // Close Study closes it, and the status panes of the study are emptied.
    ASSERT_TRUE(Enabled(ID_FILE_CLOSE_STUDY));
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_CLOSE_STUDY));
    EXPECT_EQ(app.App().GetOpenStudy(), nullptr);
    EXPECT_FALSE(Enabled(ID_FILE_SAVE_STUDY));
    EXPECT_TRUE(script.Messages().empty()) << testing::PrintToString(script.Texts());
}

TEST_F(AppCommands, RunStartIsGreyedWhileTheRunManagerReportsARun) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    auto owned = std::make_unique<ScriptedRuns>(running);
    ScriptedRuns* runs = owned.get();
    app.App().SetRunManager(std::move(owned));
    EXPECT_TRUE(Enabled(ID_RUN_START));
    ASSERT_TRUE(fwtest::SendCommand(ID_RUN_START));
    EXPECT_EQ(runs->starts, 1);
    running = true;
    EXPECT_FALSE(Enabled(ID_RUN_START));
    running = false;
    EXPECT_TRUE(Enabled(ID_RUN_START));
}

TEST_F(AppCommands, AboutShowsTheVersionAndAClickAnywhereClosesIt) {
    ASSERT_TRUE(app.Start());
    script.OnDialog([](CDialog& dlg) {
        CString version, product;
        dlg.GetDlgItemText(IDC_ABOUT_VERSION, version);
        dlg.GetDlgItemText(IDC_ABOUT_PRODUCT, product);
        EXPECT_STREQ(version, "Version 7.0a");
        EXPECT_STREQ(product, "Aerophon (APX)");
        EXPECT_FALSE(fwtest::SavePng(dlg, "about").isEmpty());
        QWidget* text = dlg.GetDlgItem(IDC_ABOUT_PRODUCT)->GetWidget();
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, text->rect().center());
        EXPECT_FALSE(dlg.IsModalRunning()) << "a click on a text closes it like OK";
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_APP_ABOUT));
}

}  // namespace
