// The text conversion's options sheet on a copy of the demo study: flights into the study
// need a case, whichever page OK is pressed on; the data types are kept in the profile
// under the sheet's caption; clearing the conversion box leaves only the import.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apx/app/profile_mgr.h"
#include "apx/app/testing/app_driver.h"
#include "apx/import/proc_import_sheet.h"
#include "apx/res/ids.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"
#include "process_test_support.h"

namespace fs = std::filesystem;

namespace {

// The control id of the Options page's case list, which the first test reads and clicks.
constexpr int kCases = 741;

// Each test hands `script` the steps to run once the sheet's dialog is up. Start must succeed
// before a sheet is built, because it creates the output folder and the input file.
class TextSheet : public ::testing::Test {
protected:
    bool Start() {
        fs::path study;
        if (!importtest::StartWithOutFolder(app, study, out)) return false;
        input = (app.Home().root / "data.txt").string();
        // Only the path is needed here; the file's one line is never checked.
        importtest::WriteFile(input, "1\n");
        return true;
    }
    std::string StoredChoices() {
        CString value;
        // The sheet keeps its data-type choices under its caption and the Options key; after only
        // flights are chosen, the first test expects "0 0 1 0".
        app.App().GetProfileMgr()->GetAppKeyString("Text to DBF", "Options", value);
        return value.str();
    }
    // Types the paths on the input page.
    void FillInput(CPSheetTextToDbf& sheet) {
        CWnd* page = sheet.GetActivePage();
        fwtest::Type(page, CPPageBase::kInputControl, input.c_str());
        fwtest::Type(page, CPPageBase::kOutputControl, out.string().c_str());
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path out;
    std::string input;
};

TEST_F(TextSheet, FlightsIntoTheStudyNeedACaseOnEveryPage) {
    ASSERT_TRUE(Start());
    CPSheetTextToDbf sheet(TRUE, nullptr);
    // Flights chosen as the Options page is first shown: its list gets the study's cases.
    sheet.GetOptionsPage().m_bFlights = TRUE;
    // Both flags start true, so the expectations fail unless the handler reached each OK press and
    // recorded that the sheet stayed open.
    bool closedOnInputPage = true, closedWithoutCase = true;
    script.OnDialog([&](CDialog& d) {
        FillInput(sheet);
        // The first OK is pressed on the input page with flights chosen and no case. The sheet
        // must stay open and show the case message.
        fwtest::Click(&d, IDOK);
        closedOnInputPage = !d.IsModalRunning();
        ASSERT_TRUE(sheet.SetActivePage(1));
        CWnd* options = sheet.GetActivePage();
        // The second OK, on the Options page, still has no case and must give the same message.
        // Both messages are compared after DoModal.
        fwtest::Click(&d, IDOK);
        closedWithoutCase = !d.IsModalRunning();
        auto* list = dynamic_cast<CListBox*>(options->GetDlgItem(kCases));
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->GetCount(), 0) << "the study's cases";
        // Choosing the first case lets the third OK close the sheet. The EndDialog below only
        // keeps a failed check from leaving the modal loop running.
        fwtest::ClickRow(options, kCases, 0);
        fwtest::SavePng(d, "text_sheet_options");
        fwtest::Click(&d, IDOK);
        if (d.IsModalRunning()) d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(closedWithoutCase);
    EXPECT_FALSE(closedOnInputPage);
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"Text to DBF|One or more Cases must be chosen to import all data.",
                                                        "Text to DBF|One or more Cases must be chosen to import all data."}));
    ASSERT_EQ(sheet.GetOptionsPage().m_cases.size(), 1u);
    // The chosen case is kept by name, and the first row of the list begins with CASE1.
    EXPECT_EQ(sheet.GetOptionsPage().m_cases[0].rfind("CASE1", 0), 0u);
    EXPECT_TRUE(sheet.ImportRequested());
    // Four flags with flights third, matching the m_bFlights set before the sheet opened.
    EXPECT_EQ(StoredChoices(), "0 0 1 0");

    // The next sheet starts from the stored choices.
    CPSheetTextToDbf next(TRUE, nullptr);
    EXPECT_TRUE(next.GetOptionsPage().m_bFlights);
    EXPECT_FALSE(next.GetOptionsPage().m_bRunways);
}

TEST_F(TextSheet, ClearingTheConversionBoxLeavesTheImportAlone) {
    ASSERT_TRUE(Start());
    CPSheetTextToDbf sheet(TRUE, nullptr);
    script.OnDialog([&](CDialog& d) {
        FillInput(sheet);
        CWnd* page = sheet.GetActivePage();
        // Clicking the conversion box clears it and disables the input path field, while the paths
        // typed earlier remain.
        fwtest::Click(page, IDC_PROC_INPUT_BOX);
        EXPECT_FALSE(page->GetDlgItem(CPPageBase::kInputControl)->IsWindowEnabled());
        fwtest::SavePng(d, "text_sheet_input");
        fwtest::Click(&d, IDOK);
        if (d.IsModalRunning()) d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(sheet.m_bProcess);
    EXPECT_TRUE(sheet.ImportRequested());
    // With no conversion, the import reads the folder typed as output, so that folder becomes the
    // input directory.
    EXPECT_STREQ(sheet.GetInputDirectory().GetData(), out.string().c_str());
}

TEST_F(TextSheet, WithoutAStudyTheImportBoxIsDisabled) {
    // app.Start is used instead of Start, so no study is open and the sheet is built with FALSE.
    ASSERT_TRUE(app.Start());
    CPSheetTextToDbf sheet(FALSE, nullptr);
    script.OnDialog([&](CDialog& d) {
        CWnd* page = sheet.GetActivePage();
        EXPECT_FALSE(page->GetDlgItem(IDC_PROC_IMPORT_BOX)->IsWindowEnabled());
        EXPECT_EQ(page->IsDlgButtonChecked(IDC_PROC_IMPORT_BOX), static_cast<UINT>(BST_UNCHECKED));
        d.EndDialog(IDCANCEL);
    });
    // The page is only inspected, and Cancel leaves no import requested.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_FALSE(sheet.ImportRequested());
}

}  // namespace
