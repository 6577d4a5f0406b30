// File choice driven through the modal hook: the chosen path, Cancel, and the checks that
// keep the dialog open (missing file, the overwrite question) asking through the sink.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/testing/temp_dir.h"
#include "platform/qt/filedlg.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// Each test gets a fresh directory holding runways.txt, so there is a file to save over.
class FileChoice : public ::testing::Test {
protected:
    void SetUp() override {
        dir = apx::testing::freshTestDir("platform_qt", "filedlg");
        existing = (dir / "runways.txt").string();
        std::ofstream(existing) << "x\n";
    }
    // Runs pending deleteLater deletions so this test's widgets are gone before the next test.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    std::filesystem::path dir;
    std::string existing;
    fwtest::Script script;
};

TEST_F(FileChoice, SavingOverAFileAsksFirstAndNoKeepsTheDialogOpen) {
    // Answers are used in order: No to the first overwrite question keeps the dialog open for the
    // second choice, which Yes accepts.
    script.Answer(IDNO).Answer(IDYES).OnDialog([&](CDialog& dlg) {
        fwtest::ChooseFile(dlg, existing.c_str());
        fwtest::ChooseFile(dlg, existing.c_str());
    });
    CFileDialog dlg(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT, "Text (*.txt)|*.txt||");
    dlg.m_ofn.lpstrTitle = "Export As";
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.GetPathName(), existing.c_str());
    EXPECT_STREQ(dlg.GetFileName(), "runways.txt");
    // One question for each choice of the existing file, captioned with the dialog's title.
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(script.Messages()[0].text, "runways.txt already exists.\nDo you want to replace it?");
    EXPECT_EQ(script.Messages()[0].caption, "Export As");
}

TEST_F(FileChoice, SavingAddsTheDefaultExtensionAndReportsTheChosenFilter) {
    const std::string typed = (dir / "contours").string();
    script.OnDialog([&](CDialog& dlg) {
        // The second filter is chosen, yet the typed name gets the default extension ".txt", and
        // the chosen filter is reported by its position, 2.
        static_cast<QFileDialog*>(dlg.GetWidget())->selectNameFilter("Delimited (*.csv)");
        fwtest::ChooseFile(dlg, typed.c_str());
    });
    CFileDialog dlg(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT, "Fixed (*.txt)|*.txt|Delimited (*.csv)|*.csv||");
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.GetPathName(), (typed + ".txt").c_str());
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
    EXPECT_TRUE(script.Messages().empty()) << "a new file needs no question";
}

}  // namespace
