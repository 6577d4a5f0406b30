// The folder dialog of a conversion whose proposed folder exists: the path it gives and the
// names and folders it refuses, staying open.
#include "apx/conversion/app/study_dir_sel_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "apx/app/testing/app_driver.h"
#include "apx/core/tests/shown_text.h"
#include "apx/res/ids.h"
#include "platform/qt/filedlg.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

class StudyDirSelDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from a running app and a studies folder under its home root, so the
        // initial directory exists before the dialog opens.
        ASSERT_TRUE(app.Start());
        start = app.Home().root / "studies";
        // The "Existing" subfolder serves both to trigger the already-exists refusal and as the
        // folder chosen by Browse.
        fs::create_directories(start / "Existing");
    }

    std::string Text(CDialog& dlg, int id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text.str();
    }

    // OK with this directory and name: the box it shows, empty when the dialog closed.
    std::string TryOk(CDialog& dlg, const std::string& directory, const char* name) {
        // A refusal is detected by the number of recorded texts growing, so the count is taken
        // before anything is typed or clicked.
        const size_t shown = script.Texts().size();
        // Typing nothing would leave the text; an emptied field is set.
        for (const auto& [id, text] : {std::pair<int, const char*>{IDC_CONVERTED_DIR, directory.c_str()}, {IDC_CONVERTED_NAME, name}}) {
            if (*text == '\0')
                dlg.SetDlgItemText(id, "");
            else
                fwtest::Type(&dlg, id, text);
        }
        fwtest::Click(&dlg, IDOK);
        // No new text after OK means no message box appeared, which the callers treat as the
        // dialog accepting and closing.
        if (script.Texts().size() == shown) return {};
        EXPECT_TRUE(dlg.IsModalRunning()) << "a refusal keeps the dialog open";
        return script.Texts().back();
    }

    // Builds the expected recorded form of an error box: the "ERROR|" prefix followed by the text
    // passed through Shown.
    static std::string Error(const char* text) { return "ERROR|" + apx::core::testing::Shown(text); }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path start;
};

TEST_F(StudyDirSelDialog, RefusesWhatCannotBeANewStudyFolderAndGivesTheFullPath) {
    // Constructed with the studies folder, which the dialog must show in its directory field on
    // opening.
    CStudyDirSelDlg dlg(CString(start.c_str()));
    script.OnDialog([&](CDialog& d) {
        EXPECT_STREQ(d.GetRuntimeClass()->m_lpszClassName, "CStudyDirSelDlg");
        EXPECT_EQ(Text(d, IDC_CONVERTED_DIR), start.string()) << "the initial directory is shown";
        EXPECT_EQ(Text(d, IDC_CONVERTED_NAME), "");
        EXPECT_FALSE(fwtest::SavePng(d, "study_dir_sel").isEmpty());
        const std::string dir = start.string();
        // An empty name is refused even though the directory is valid.
        EXPECT_EQ(TryOk(d, dir, ""), Error("Please enter a new study name."));
        EXPECT_EQ(TryOk(d, "", "Runway12"), Error("Please enter a new study path."));
        // Each of these is refused with the same message: a colon, a leading or trailing space, a
        // slash and an asterisk; the streamed name identifies which one failed.
        for (const char* bad : {"a:b", " Runway12", "Runway12 ", "a/b", "a*b"})
            EXPECT_EQ(TryOk(d, dir, bad), Error("The study path contains one or more invalid characters.")) << bad;
        // Refused because SetUp created this folder, although the name itself is valid.
        EXPECT_EQ(TryOk(d, dir, "Existing"),
                  Error("The directory already exists. Please choose a new study name or a new directory path."));
        EXPECT_EQ(TryOk(d, dir + "/", "Runway12"), "");
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetStudyPath(), (start / "Runway12").string()) << "one separator";
    EXPECT_EQ(dlg.m_strStudyName.str(), "Runway12");
    EXPECT_FALSE(fs::exists(start / "Runway12")) << "the dialog creates nothing";
}

TEST_F(StudyDirSelDialog, TheRootFolderTakesTheNameDirectlyAndANameKeepsFortyCharacters) {
    CStudyDirSelDlg dlg(CString(start.c_str()));
    const std::string forty(40, 'N');
    script.OnDialog([&](CDialog& d) {
        fwtest::Type(&d, IDC_CONVERTED_NAME, (forty + "X").c_str());
        // Typing 41 characters leaves only the first 40 in the field.
        EXPECT_EQ(Text(d, IDC_CONVERTED_NAME), forty);
        // With the root as directory the result is "/Runway12", not "//Runway12".
        EXPECT_EQ(TryOk(d, "/", "Runway12"), "");
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetStudyPath(), "/Runway12");
}

TEST_F(StudyDirSelDialog, BrowseStartsInTheInitialDirectoryAndFillsTheDirectory) {
    CStudyDirSelDlg dlg(CString(start.c_str()));
    const fs::path chosen = start / "Existing";
    std::string afterCancel;
    script.OnDialog([&](CDialog& d) {
        fwtest::Type(&d, IDC_CONVERTED_DIR, "/elsewhere");
        // This first Browse is cancelled by the second handler, and the typed directory must
        // survive it.
        fwtest::Click(&d, IDC_CONVERTED_BROWSE);  // cancelled
        afterCancel = Text(d, IDC_CONVERTED_DIR);
        fwtest::Click(&d, IDC_CONVERTED_BROWSE);
        EXPECT_EQ(Text(d, IDC_CONVERTED_DIR), chosen.string() + "/");
        fwtest::PressEscape(d);
    });
    script.OnDialog([&](CDialog& browse) {
        // Browse opens in the initial directory, not in the "/elsewhere" typed into the field.
        EXPECT_EQ(dynamic_cast<CFileDialog&>(browse).GetCurrentFolder(), start.string());
        fwtest::PressEscape(browse);
    });
    script.OnDialog([&](CDialog& browse) {
        EXPECT_EQ(dynamic_cast<CFileDialog&>(browse).GetCurrentFolder(), start.string());
        fwtest::ChooseFolder(browse, chosen.c_str());
    });
    // Escape on the main dialog ends it with IDCANCEL, and no message box was recorded along the
    // way.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(afterCancel, "/elsewhere");
    EXPECT_TRUE(script.Texts().empty());
}

}  // namespace
