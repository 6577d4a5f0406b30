// File choice driven through the modal hook: the chosen path, Cancel, and the checks that
// keep the dialog open (missing file, the overwrite question) asking through the sink.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/base/testing/temp_dir.h"
#include "platform/qt/filedlg.h"
#include "platform/qt/tests/fw_test_support.h"

namespace {

class FileChoice : public ::testing::Test {
protected:
    void SetUp() override {
        dir = apx::testing::freshTestDir("platform_qt", "filedlg");
        existing = (dir / "runways.txt").string();
        std::ofstream(existing) << "x\n";
        apx::core::setMessageSink(&sink);
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        apx::core::setMessageSink(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs `act` on every file dialog shown, after noting what it showed first.
    void Drive(std::function<void(CDialog&)> act) {
        CDialog::SetModalHook([this, act](CDialog& dlg) {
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
    apx::core::ScriptedMessageSink sink;
};

TEST_F(FileChoice, OpenReturnsTheChosenFileAndStartsAtTheInitialFile) {
    apx::core::CPathName initial(existing.c_str());
    apx::core::CPipeTokens filter("TXT Files (*.txt) | *.txt |All Files (*.*) | *.* ||");
    Drive([&](CDialog& dlg) { fwtest::ChooseFile(dlg, existing.c_str()); });
    COFNDlg dlg(nullptr, initial, nullptr, &filter);
    EXPECT_NE(dlg.RunOpen(1), 0);
    EXPECT_STREQ(dlg.GetFileName().GetData(), existing.c_str());
    EXPECT_EQ(shownFolder, dir.string());
    EXPECT_EQ(shownFilters, (QStringList{"TXT Files (*.txt)", "All Files (*)"}));
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(FileChoice, CancelChoosesNothing) {
    apx::core::CPathName initial(dir.string().c_str());
    Drive([](CDialog& dlg) { fwtest::PressEscape(dlg); });
    COFNDlg dlg(nullptr, initial);
    EXPECT_EQ(dlg.RunOpen(1), 0);
    EXPECT_TRUE(dlg.GetFileName().IsEmpty());
    EXPECT_EQ(shownFolder, dir.string()) << "a folder as initial path is where it starts";
    EXPECT_EQ(shownFilters, QStringList{"All Files (*)"});
}

TEST_F(FileChoice, AMissingFileIsReportedAndTheDialogStaysOpen) {
    const std::string missing = (dir / "missing.txt").string();
    apx::core::CPathName initial(existing.c_str());
    Drive([&](CDialog& dlg) {
        fwtest::ChooseFile(dlg, missing.c_str());
        EXPECT_TRUE(dlg.IsWindowVisible()) << "still open after the refusal";
        fwtest::ChooseFile(dlg, existing.c_str());
    });
    COFNDlg dlg(nullptr, initial);
    EXPECT_NE(dlg.RunOpen(1), 0);
    EXPECT_STREQ(dlg.GetFileName().GetData(), existing.c_str());
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_EQ(sink.messages()[0].text, missing + "\nFile not found.\nPlease verify the correct file name was given.");
    EXPECT_EQ(sink.messages()[0].caption, "Open");
}

TEST_F(FileChoice, SavingOverAFileAsksFirstAndNoKeepsTheDialogOpen) {
    sink.answer(IDNO);
    sink.answer(IDYES);
    Drive([&](CDialog& dlg) {
        fwtest::ChooseFile(dlg, existing.c_str());
        fwtest::ChooseFile(dlg, existing.c_str());
    });
    CFileDialog dlg(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT, "Text (*.txt)|*.txt||");
    dlg.m_ofn.lpstrTitle = "Export As";
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.GetPathName(), existing.c_str());
    EXPECT_STREQ(dlg.GetFileName(), "runways.txt");
    ASSERT_EQ(sink.messages().size(), 2u);
    EXPECT_EQ(sink.messages()[0].text, "runways.txt already exists.\nDo you want to replace it?");
    EXPECT_EQ(sink.messages()[0].caption, "Export As");
}

TEST_F(FileChoice, SavingAddsTheDefaultExtensionAndReportsTheChosenFilter) {
    const std::string typed = (dir / "contours").string();
    Drive([&](CDialog& dlg) {
        static_cast<QFileDialog*>(dlg.GetWidget())->selectNameFilter("Delimited (*.csv)");
        fwtest::ChooseFile(dlg, typed.c_str());
    });
    CFileDialog dlg(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT, "Fixed (*.txt)|*.txt|Delimited (*.csv)|*.csv||");
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.GetPathName(), (typed + ".txt").c_str());
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
    EXPECT_TRUE(sink.messages().empty()) << "a new file needs no question";
}

}  // namespace
