// The program's file-open dialog: where it starts, the chosen file, Cancel, and a missing
// file refused while the dialog stays open.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "apx/app/ofn_dlg.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"

namespace {

class FileOpen : public ::testing::Test {
protected:
    // Each test gets a fresh folder holding one existing file, runways.txt, with a single line in
    // it.
    void SetUp() override {
        dir = apx::testing::freshTestDir("apx_app", "ofn_dlg");
        existing = (dir / "runways.txt").string();
        std::ofstream(existing) << "x\n";
    }
    // Posted deferred deletions are run, so the file dialog widgets are destroyed before the next
    // test starts.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Runs `act` on the file dialog shown, after noting where it starts and its filters.
    void Drive(std::function<void(CDialog&)> act) {
        // The start folder and the filters are noted before `act` runs, so they describe the
        // dialog as first shown.
        script.OnDialog([this, act](CDialog& dlg) {
            auto* files = qobject_cast<QFileDialog*>(dlg.GetWidget());
            ASSERT_NE(files, nullptr);
            shownFolder = files->directory().absolutePath().toStdString();
            shownFilters = files->nameFilters();
            act(dlg);
        });
    }
    std::filesystem::path dir;
    std::string existing;
    std::string shownFolder;
    QStringList shownFilters;
    fwtest::Script script;
};

TEST_F(FileOpen, OpenReturnsTheChosenFileAndStartsAtTheInitialFile) {
    apx::core::CPathName initial(existing.c_str());
    // Filters are given as "label | pattern" pairs separated by "|", ending in "||". The dialog
    // shows "*.*" as "(*)".
    apx::core::CPipeTokens filter("TXT Files (*.txt) | *.txt |All Files (*.*) | *.* ||");
    Drive([&](CDialog& dlg) { fwtest::ChooseFile(dlg, existing.c_str()); });
    COFNDlg dlg(nullptr, initial, nullptr, &filter);
    EXPECT_NE(dlg.RunOpen(1), 0);
    EXPECT_STREQ(dlg.GetFileName().GetData(), existing.c_str());
    // Given an initial file, the dialog starts in that file's folder.
    EXPECT_EQ(shownFolder, dir.string());
    EXPECT_EQ(shownFilters, (QStringList{"TXT Files (*.txt)", "All Files (*)"}));
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(FileOpen, CancelChoosesNothing) {
    apx::core::CPathName initial(dir.string().c_str());
    Drive([](CDialog& dlg) { fwtest::PressEscape(dlg); });
    COFNDlg dlg(nullptr, initial);
    EXPECT_EQ(dlg.RunOpen(1), 0);
    EXPECT_TRUE(dlg.GetFileName().IsEmpty());
    EXPECT_EQ(shownFolder, dir.string()) << "a folder as initial path is where it starts";
    // Without a filter the dialog offers only "All Files (*)".
    EXPECT_EQ(shownFilters, QStringList{"All Files (*)"});
}

TEST_F(FileOpen, AMissingFileIsReportedAndTheDialogStaysOpen) {
    const std::string missing = (dir / "missing.txt").string();
    apx::core::CPathName initial(existing.c_str());
    Drive([&](CDialog& dlg) {
        fwtest::ChooseFile(dlg, missing.c_str());
        // The refusal is a message box; the dialog stays visible afterwards, and the second choice
        // is accepted.
        EXPECT_TRUE(dlg.IsWindowVisible()) << "still open after the refusal";
        fwtest::ChooseFile(dlg, existing.c_str());
    });
    COFNDlg dlg(nullptr, initial);
    EXPECT_NE(dlg.RunOpen(1), 0);
    EXPECT_STREQ(dlg.GetFileName().GetData(), existing.c_str());
    ASSERT_EQ(script.Messages().size(), 1u);
    // The message gives the full missing path followed by two lines of text, under the caption
    // "Open".
    EXPECT_EQ(script.Messages()[0].text, missing + "\nFile not found.\nPlease verify the correct file name was given.");
    EXPECT_EQ(script.Messages()[0].caption, "Open");
}

}  // namespace
