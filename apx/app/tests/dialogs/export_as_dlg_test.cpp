// Export As in the program: the ranges a view allows, the extension of the chosen file type,
// the replace-or-append question, the latitude/longitude option of the position tables and
// the choices remembered through the profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apx/app/dialogs/export_as_dlg.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/combobox.h"
#include "platform/qt/docview.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;
using apx::app::ExportSettings;

namespace {

// Remembered settings are process-wide, so they are reset before and after each test to keep one
// test's choices out of the next.
class ExportAs : public ::testing::Test {
protected:
    void SetUp() override { ExportSettings::Remembered() = ExportSettings{}; }
    void TearDown() override { ExportSettings::Remembered() = ExportSettings{}; }

    // The profile is written under the home's config folder before the application starts, so the
    // start reads it.
    void writeProfile(const std::string& text) {
        fs::create_directories(app.Home().config / "apx");
        std::ofstream(app.Home().config / "apx" / "apx.ini") << text;
    }
    // The demo study's runway-end table, a table whose positions may be exported as
    // latitudes and longitudes.
    CDocument* RunwayEnds() { return app.OpenDocument(IDR_RWY_END_TEMPLATE, (app.StudyCopy() / "rwy_end.dbf").c_str()); }
    // The case table has no positions, so the latitude/longitude option stays hidden.
    CDocument* Cases() { return app.OpenDocument(IDR_CASE_TEMPLATE, (app.StudyCopy() / "case.dbf").c_str()); }
    // Expected paths are in the study copy, where the file dialog resolves typed names in these
    // tests.
    std::string Out(const char* name) { return (app.StudyCopy() / name).string(); }

    fwtest::Script script;
    apptest::AppDriver app;
};

// The checked range button, 0 for none.
int CheckedRange(CDialog& dlg) {
    // Returns the first checked button of the three, or 0 when none is checked.
    for (int id : {IDC_EXPORT_ALL, IDC_EXPORT_VISIBLE, IDC_EXPORT_SELECTED})
        if (dlg.IsDlgButtonChecked(id)) return id;
    return 0;
}

// The current index in the file type combo, control 1136.
int FileType(CDialog& dlg) { return dlg.GetDlgItemAs<CComboBox>(1136).GetCurSel(); }

// Chooses file type `index` in the type list as a user does.
void ChooseType(CDialog& dlg, int index) {
    // The item text is read first and then selected by text, so the combo's change notification
    // runs as it does for a user.
    CString text;
    dlg.GetDlgItemAs<CComboBox>(1136).GetLBText(index, text);
    fwtest::Select(&dlg, 1136, text);
}

TEST_F(ExportAs, TheViewsMaskEnablesTheRangesAndTheRememberedOneIsChecked) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CDocument* doc = Cases();
    ASSERT_NE(doc, nullptr);
    struct Case {
        int mask, remembered;
        bool all, visible, selected;
        int checked;
    };
    // As these rows expect, the mask enables All with 4, Visible with 1 and Selected Only with 2.
    // A remembered range of 4 checks All, 1 checks Visible and 3 checks Selected Only. When the
    // remembered range is disabled, Visible is checked if allowed, as in rows 3 and 5. When
    // nothing is allowed, no range is checked.
    const Case cases[] = {
        {5, 4, true, true, false, IDC_EXPORT_ALL},       // a chart: no Selected Only
        {5, 1, true, true, false, IDC_EXPORT_VISIBLE},   // a stored range of 1
        {5, 3, true, true, false, IDC_EXPORT_VISIBLE},   // Selected Only not allowed: Visible
        {7, 3, true, true, true, IDC_EXPORT_SELECTED},
        {3, 4, false, true, true, IDC_EXPORT_VISIBLE},   // All not allowed
        {4, 1, true, false, false, IDC_EXPORT_ALL},      // no view
        {0, 4, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " remembered " << c.remembered);
        ExportSettings::Remembered().range = c.remembered;
        // Escape closes the dialog, so DoModal returns IDCANCEL and the path stays empty.
        script.OnDialog([&](CDialog& dlg) {
            EXPECT_EQ(dlg.GetDlgItem(IDC_EXPORT_ALL)->IsWindowEnabled() != FALSE, c.all);
            EXPECT_EQ(dlg.GetDlgItem(IDC_EXPORT_VISIBLE)->IsWindowEnabled() != FALSE, c.visible);
            EXPECT_EQ(dlg.GetDlgItem(IDC_EXPORT_SELECTED)->IsWindowEnabled() != FALSE, c.selected);
            EXPECT_EQ(CheckedRange(dlg), c.checked);
            EXPECT_FALSE(dlg.GetDlgItem(IDC_WRITE_LAT_LONGS)->IsWindowVisible()) << "cases have no positions";
            fwtest::PressEscape(dlg);
        });
        CExportAsDlg dlg(doc, c.mask);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(dlg.GetPathName().IsEmpty());
    }
}

TEST_F(ExportAs, ANameWithoutExtensionGetsTheExtensionOfItsFileType) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CDocument* doc = Cases();
    ASSERT_NE(doc, nullptr);
    struct Case {
        int type;
        const char* typed;
        const char* chosen;
        int format;
    };
    // Type 0 adds .dbf and writes format 0; types 1 and 2 add .txt and write formats 1 and 2. A
    // name that ends in a dot, or already has any extension, is kept as typed, even "keep.csv"
    // with the table type.
    const Case cases[] = {
        {1, "fixed", "fixed.txt", 1},      {0, "table", "table.dbf", 0},
        {2, "delimited", "delimited.txt", 2}, {3, "any", "any.txt", 1},  // All Files writes fixed-length text
        {1, "named.", "named.", 1},        {0, "keep.csv", "keep.csv", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        script.OnDialog([&](CDialog& dlg) {
            ChooseType(dlg, c.type);
            fwtest::ChooseFile(dlg, c.typed);
        });
        CExportAsDlg dlg(doc, 4);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetPathName().str(), Out(c.chosen));
        EXPECT_EQ(dlg.GetExportFormat(), c.format);
        // Mask 4 allows only All, so the range is always kRangeAll here.
        EXPECT_EQ(dlg.GetExportRange(), apx::app::kRangeAll);
        EXPECT_FALSE(dlg.IsAppend());
    }
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(ExportAs, AnExistingFileIsReplacedOrAppendedAndCancelReturnsToTheFileDialog) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CDocument* doc = Cases();
    ASSERT_NE(doc, nullptr);
    const std::string existing = Out("cases.txt");
    std::ofstream(existing) << "old\n";
    std::vector<std::string> questions;
    // Builds one scripted answer per question. Each records the title and text, checks that Append
    // is offered, and clicks the given button.
    const auto answer = [&questions](int button) {
        return [&questions, button](CDialog& q) {
            auto& question = dynamic_cast<CReplaceAppendDlg&>(q);
            CString text, title;
            question.GetTextControl()->GetWindowText(text);
            question.GetWindowText(title);
            questions.push_back(title.str() + "|" + text.str());
            EXPECT_TRUE(question.GetDlgItem(IDC_APPEND)->IsWindowVisible());
            fwtest::Click(&question, button);
        };
    };
    script.OnDialog([&](CDialog& dlg) {
        ChooseType(dlg, 1);
        // "cases" resolves to the existing cases.txt, so each attempt raises the question. The
        // answers are scripted in order: Cancel, then Append.
        fwtest::ChooseFile(dlg, "cases");  // Cancel: the file dialog stays
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::ChooseFile(dlg, "cases");  // Append
    });
    script.OnDialog(answer(IDCANCEL)).OnDialog(answer(IDC_APPEND));
    CExportAsDlg append(doc, 4);
    ASSERT_EQ(append.DoModal(), IDOK);
    EXPECT_EQ(append.GetPathName().str(), existing);
    EXPECT_TRUE(append.IsAppend());
    const std::string question = "Export As (" + doc->GetTitle().str() + ")|" + existing +
                                 " already exists\nDo you want to replace or append it?";
    // Both questions are the same text, titled by the document's title.
    EXPECT_EQ(questions, (std::vector<std::string>{question, question}));

    script.OnDialog([&](CDialog& dlg) { fwtest::ChooseFile(dlg, "cases.txt"); }).OnDialog(answer(IDC_REPLACE));
    CString path;
    int format = -1, range = -1;
    BOOL appendChosen = TRUE;
    // The path and format come back through the function's arguments. The format is 1 although no
    // type is chosen in this dialog; that is the type chosen in the first dialog. The initial TRUE
    // in appendChosen is overwritten with FALSE by Replace.
    ASSERT_TRUE(apx::app::RunExportAsDialog(doc, 4, path, format, range, appendChosen));
    EXPECT_EQ(path.str(), existing);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(range, apx::app::kRangeAll);
    EXPECT_FALSE(appendChosen);
    EXPECT_EQ(apx::testing::readFile(existing), "old\n") << "the dialog writes nothing";
}

TEST_F(ExportAs, PositionTablesOfferLatitudesAndLongitudes) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CDocument* doc = RunwayEnds();
    ASSERT_NE(doc, nullptr);
    // A remembered latLongs of 1 shows the option already checked. The result then ORs
    // kFormatLatLongs into the type index, giving 2 | kFormatLatLongs.
    ExportSettings::Remembered().latLongs = 1;
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_TRUE(dlg.GetDlgItem(IDC_WRITE_LAT_LONGS)->IsWindowVisible());
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_WRITE_LAT_LONGS));
        ChooseType(dlg, 2);
        fwtest::ChooseFile(dlg, "ends");
    });
    CExportAsDlg dlg(doc, 7);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetExportFormat(), 2 | apx::app::kFormatLatLongs);

    script.OnDialog([&](CDialog& d) {
        // Unchecking the option drops the flag from the format and sets the remembered latLongs to
        // 0.
        fwtest::Click(&d, IDC_WRITE_LAT_LONGS);
        fwtest::ChooseFile(d, "ends2");
    });
    CExportAsDlg unchecked(doc, 7);
    ASSERT_EQ(unchecked.DoModal(), IDOK);
    EXPECT_EQ(unchecked.GetExportFormat(), 2);
    EXPECT_EQ(ExportSettings::Remembered().latLongs, 0);
}

TEST_F(ExportAs, TheChoicesComeBackFromTheProfileAndAreKeptAtExit) {
    const std::string folder = apx::testing::freshTestDir("apx_app", "export_folder").string();
    // "Format=2,1" gives type 2 with latitudes and longitudes, "Range=1" gives Visible, and
    // Directory sets the file dialog's starting folder.
    writeProfile("[Export]\nFormat=2,1\nRange=1\nDirectory=" + folder + "/\n");
    ASSERT_TRUE(app.StartOnDemoCopy());
    CDocument* doc = RunwayEnds();
    ASSERT_NE(doc, nullptr);
    script.OnDialog([&](CDialog& dlg) {
        auto& files = dynamic_cast<CFileDialog&>(dlg);
        EXPECT_EQ(files.GetCurrentFolder(), folder);
        EXPECT_EQ(FileType(dlg), 2);
        EXPECT_EQ(CheckedRange(dlg), IDC_EXPORT_VISIBLE);
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_WRITE_LAT_LONGS));
        fwtest::OpenFolder(dlg, app.StudyCopy().c_str());
        ChooseType(dlg, 0);
        fwtest::Click(&dlg, IDC_EXPORT_ALL);
        fwtest::Click(&dlg, IDC_WRITE_LAT_LONGS);
        EXPECT_FALSE(fwtest::SavePng(dlg, "export_as").isEmpty());
        fwtest::ChooseFile(dlg, "ends");
    });
    CExportAsDlg dlg(doc, 5);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetExportFormat(), 0);
    EXPECT_EQ(dlg.GetExportRange(), apx::app::kRangeAll);
    // ExitInstance writes the remembered choices back: type 0 without positions, range 4 for All,
    // and the study copy as the folder, with its trailing slash.
    app.App().ExitInstance();
    const std::string ini = apx::testing::readFile(app.Home().config / "apx" / "apx.ini");
    EXPECT_NE(ini.find("Format=0,0\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Range=4\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Directory=" + app.StudyCopy().string() + "/\n"), std::string::npos) << ini;
}

TEST(ExportSettingsProfile, StoredValuesOutsideTheirRangesKeepOrBecomeAllRecords) {
    struct Case {
        const char* ini;
        int fileType, latLongs, range;
    };
    // "Format=3,1" and "Range=3" are kept as they are. An empty profile gives type 0, no positions
    // and range 4. The space after the comma in "1, 1" still reads as latLongs 1.
    const Case cases[] = {
        {"[Export]\nFormat=3,1\nRange=3\n", 3, 1, 3},
        {"[Export]\nFormat=7,0\nRange=2\n", 0, 0, 4},  // unknown type kept at 0, range 2 is all
        {"[Export]\nFormat=1, 1\nRange=0\n", 1, 1, 4},  // a range of 0 changes nothing
        {"", 0, 0, 4},
    };
    const fs::path dir = apx::testing::freshTestDir("apx_app", "export_settings");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        // Each case overwrites the same file before a new CProfileMgr reads it.
        std::ofstream(dir / "apx.ini") << c.ini;
        const CProfileMgr profile((dir / "apx.ini").c_str());
        ExportSettings s;
        s.Load(profile);
        EXPECT_EQ(s.fileType, c.fileType);
        EXPECT_EQ(s.latLongs, c.latLongs);
        EXPECT_EQ(s.range, c.range);
    }
}

}  // namespace
