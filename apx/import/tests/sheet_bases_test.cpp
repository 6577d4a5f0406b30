// The processing sheet bases on a test sheet in the program: the output folder taken from
// the input when empty, the validation messages, OK and Cancel spread across the sheet, and
// the paths loaded from and saved into the open study.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/import/sheet_bases.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

// The smallest working sheet: one in/out page, with counters for how often the base calls
// CheckPage and SavePaths, and `accept` deciding CheckPage's answer.
class TestSheet : public CPSheetBase {
public:
    TestSheet() : CPSheetBase("Test Sheet"), page(this, IDD_PAGE_IN_OUT) { AddPage(&page); }
    // Loading the page's paths is what fills its fields from the open study, as
    // LoadsAndSavesTheStudysPaths shows.
    void ResetPaths() override { page.LoadPaths(); }
    void SavePaths() override {
        ++saves;
        page.SavePaths();
    }
    BOOL CheckPage(CPropertyPage*, int) override {
        ++checks;
        return accept;
    }
    CPPageBase* GetFilePage() override { return &page; }

    CPPageBase page;
    BOOL accept = TRUE;
    int checks = 0;
    int saves = 0;
};

class SheetBases : public ::testing::Test {
protected:
    void SetUp() override {
        dir = apx::testing::freshTestDir("sheet_bases", "data");
        // The input file must exist, or input validation refuses it with "The file does not
        // exist".
        std::ofstream(dir / "radar.txt") << "1 2 3\n";
    }
    // Runs the sheet with `input` and `output` typed and OK pressed; whether it closed.
    bool RunWith(TestSheet& sheet, const std::string& input, const std::string& output) {
        bool closed = false;
        // If OK leaves the sheet open, it is ended with IDCANCEL so that DoModal returns instead
        // of blocking the test.
        script.OnDialog([&](CDialog& dlg) {
            CWnd* page = sheet.GetActivePage();
            fwtest::Type(page, CPPageBase::kInputControl, input.c_str());
            fwtest::Type(page, CPPageBase::kOutputControl, output.c_str());
            fwtest::Click(&dlg, IDOK);
            closed = !dlg.IsModalRunning();
            if (!closed) dlg.EndDialog(IDCANCEL);
        });
        sheet.DoModal();
        return closed;
    }

    fwtest::Script script;
    fs::path dir;
};

TEST_F(SheetBases, AnEmptyOutputTakesTheInputsFolder) {
    TestSheet sheet;
    // With the output left empty, the output folder becomes the input file's directory, and OK
    // checks the page once and saves once.
    ASSERT_TRUE(RunWith(sheet, (dir / "radar.txt").string(), ""));
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
    EXPECT_STREQ(sheet.page.GetOutputFolder().GetData(), dir.string().c_str());
    EXPECT_STREQ(sheet.page.GetInputFile().GetData(), (dir / "radar.txt").string().c_str());
    EXPECT_EQ(sheet.saves, 1);
    EXPECT_EQ(sheet.checks, 1);
}

TEST_F(SheetBases, RefusesBadPathsWithTheirMessages) {
    fs::create_directory(dir / "out");
    const std::string file = (dir / "radar.txt").string();
    struct Case {
        std::string input, output;
        int control;
        const char* caption;
        std::string text;
    } const cases[] = {
        {"", "", CPPageBase::kInputControl, "Input error", "A value for field  for Input file  is required."},
        {dir.string(), "", CPPageBase::kInputControl, "File error", "The file does not exist"},
        {(dir / "missing.txt").string(), "", CPPageBase::kInputControl, "File error", "The file does not exist"},
        {file, file, CPPageBase::kOutputControl, "Could not access directory", file + " is not a valid directory name."},
        {file, (dir / "out").string(), 0, nullptr, ""},
    };
    // Validate(TRUE) returns the control ID of the first field it refuses, or 0 when both are
    // valid; a directory given as input counts as a missing file, and a file given as output is
    // not a valid directory.
    for (const Case& c : cases) {
        // A fresh script for each case keeps one case's messages out of the next case's count.
        fwtest::Script local;
        TestSheet sheet;
        int result = -1;
        local.OnDialog([&](CDialog& dlg) {
            CWnd* page = sheet.GetActivePage();
            fwtest::Type(page, CPPageBase::kInputControl, c.input.c_str());
            fwtest::Type(page, CPPageBase::kOutputControl, c.output.c_str());
            result = sheet.page.Validate(TRUE);
            fwtest::Click(&dlg, IDOK);
            EXPECT_EQ(dlg.IsModalRunning(), c.control != 0) << c.input;
            if (dlg.IsModalRunning()) dlg.EndDialog(IDCANCEL);
        });
        sheet.DoModal();
        EXPECT_EQ(result, c.control) << c.input << " | " << c.output;
        if (c.caption == nullptr) {
            EXPECT_TRUE(local.Messages().empty());
            continue;
        }
        // Once from the direct call, once from OK.
        ASSERT_EQ(local.Messages().size(), 2u) << c.input;
        EXPECT_EQ(local.Messages()[0].caption, c.caption);
        EXPECT_EQ(local.Messages()[0].text, c.text);
        // Every refusal is a plain OK box with a warning icon, whichever field failed.
        EXPECT_EQ(local.Messages()[0].type, MB_OK | MB_ICONWARNING);
    }
}

TEST_F(SheetBases, TheSheetsRefusalKeepsItOpen) {
    TestSheet sheet;
    // When CheckPage refuses, OK leaves the sheet open and SavePaths is never reached.
    sheet.accept = FALSE;
    EXPECT_FALSE(RunWith(sheet, (dir / "radar.txt").string(), ""));
    EXPECT_EQ(sheet.saves, 0);
}

TEST_F(SheetBases, OkAndCancelAreSpreadAcrossTheSheet) {
    // Worked example: with a 300-wide client and 75-wide buttons, 300 - 2*75 = 150 leaves three
    // gaps of 50, so OK sits at 50 and Cancel at 50 + 75 + 50 = 175, ending at 250 and leaving a
    // 50 margin on the right too.
    EXPECT_EQ(CPSheetBase::SpreadButtons(300, 75), std::make_pair(50, 175));
    TestSheet sheet;
    script.OnDialog([&](CDialog& dlg) {
        CRect client, ok, cancel;
        dlg.GetClientRect(&client);
        dlg.GetDlgItem(IDOK)->GetWindowRect(&ok);
        dlg.ScreenToClient(&ok);
        dlg.GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
        dlg.ScreenToClient(&cancel);
        const auto [okLeft, cancelLeft] = CPSheetBase::SpreadButtons(client.Width(), ok.Width());
        EXPECT_EQ(ok.left, okLeft);
        EXPECT_EQ(cancel.left, cancelLeft);
        // The left margin before OK equals the right margin after Cancel.
        EXPECT_EQ(ok.left - client.left, client.right - cancel.right);
        EXPECT_FALSE(fwtest::SavePng(dlg, "processing_sheet").isEmpty());
        fwtest::PressEscape(dlg);
    });
    sheet.DoModal();
}

TEST(SheetBasesInStudy, LoadsAndSavesTheStudysPaths) {
    fwtest::Script script;
    apptest::AppDriver app;
    ASSERT_TRUE(app.StartOnDemoCopy());
    // The study header is the store that ResetPaths reads from and the saved paths go back into.
    StudyHeader& header = app.App().GetOpenStudy()->GetHeader();
    const fs::path dir = app.Home().root;
    std::ofstream(dir / "tracks.txt") << "1\n";
    header.radarInput = (dir / "old.txt").c_str();
    header.radarOutput = dir.c_str();

    TestSheet sheet;
    // This must run before DoModal so the fields already show the header's paths; old.txt need not
    // exist, because it is replaced before OK validates.
    sheet.ResetPaths();
    script.OnDialog([&](CDialog& dlg) {
        CString shown;
        sheet.GetActivePage()->GetDlgItemText(CPPageBase::kInputControl, shown);
        EXPECT_EQ(shown.str(), (dir / "old.txt").string());
        sheet.GetActivePage()->GetDlgItemText(CPPageBase::kOutputControl, shown);
        EXPECT_EQ(shown.str(), dir.string());
        fwtest::Type(sheet.GetActivePage(), CPPageBase::kInputControl, (dir / "tracks.txt").c_str());
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(header.radarInput.str(), (dir / "tracks.txt").string());
    EXPECT_EQ(header.radarOutput.str(), dir.string());
    // Saving the paths into the header marks the study as modified, and the untouched output
    // folder is written back unchanged.
    EXPECT_TRUE(app.App().GetOpenStudy()->IsModified());
}

}  // namespace
