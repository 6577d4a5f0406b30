// The output graphics' Print Scale, export and import dialogs driven as a user would: what
// they show on opening, what OK hands back, what they refuse, and what Cancel and a
// cancelled Browse leave alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apx/app/testing/app_driver.h"
#include "graph/output/export_dlgs.h"
#include "graph/output/print_scale_dlg.h"
#include "graph/tracks/graph_classes.h"
#include "graph/tracks/testing/dialog_fixture.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/combobox.h"
#include "platform/qt/filedlg.h"
#include "platform/qt/testing/fwtest.h"

namespace {

namespace fs = std::filesystem;

using graphtest::DlgItemText;

// Reads every entry of the combo box in order, so a test can compare the whole unit list at once.
std::vector<std::string> ComboTexts(CDialog& dlg, int id) {
    auto& box = dlg.GetDlgItemAs<CComboBox>(id);
    std::vector<std::string> texts;
    for (int i = 0; i < box.GetCount(); ++i) {
        CString text;
        box.GetLBText(i, text);
        texts.push_back(text.str());
    }
    return texts;
}

// Gives each call a fresh folder.
fs::path Scratch() { return apx::testing::freshTestDir("graph_output_dialogs", ""); }

// The six print-scale settings as a view keeps them.
struct PrintScale {
    std::int16_t paperUnit = 1;
    float paperLength = 2.5F;
    std::int16_t worldUnit = 2;
    std::int32_t scaled = 1;
    float areaWidth = 7.5F;
    float areaLength = 10.0F;

    // Returns TRUE on OK and hands the six fields to the dialog, which writes its results back
    // into them.
    BOOL Run() { return graph::RunPrintScaleDlg(paperUnit, paperLength, worldUnit, scaled, areaWidth, areaLength); }
    // The defaulted comparison covers all six fields, so a single check catches a change to any of
    // them.
    bool operator==(const PrintScale&) const = default;
};

using OutputDialogs = graphtest::GraphDialogTest;

TEST_F(OutputDialogs, PrintScaleShowsTheSettingsAndOkHandsThemBack) {
    PrintScale scale;
    script.OnDialog([](CDialog& dlg) {
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, "Print Scale");
        EXPECT_EQ(dlg.IsDlgButtonChecked(2216), 0U);
        EXPECT_EQ(dlg.IsDlgButtonChecked(2217), 1U);
        EXPECT_EQ(DlgItemText(dlg, 2218), "2.5");
        EXPECT_EQ(dlg.IsDlgButtonChecked(2221), 1U);  // feet
        EXPECT_EQ(dlg.IsDlgButtonChecked(2224), 1U);
        EXPECT_EQ(DlgItemText(dlg, 2305), "7.5");
        // 10.0 is shown as "10"; trailing zeros are not printed.
        EXPECT_EQ(DlgItemText(dlg, 2306), "10");
        fwtest::SavePng(dlg, "print_scale_dialog");

        // 2216 and 2217 act as a pair: checking one unchecks the other.
        fwtest::Click(&dlg, 2216);
        EXPECT_EQ(dlg.IsDlgButtonChecked(2216), 1U);
        EXPECT_EQ(dlg.IsDlgButtonChecked(2217), 0U);
        fwtest::Type(&dlg, 2218, "32000");
        fwtest::Click(&dlg, 2222);  // kilometers
        fwtest::Click(&dlg, 2224);
        fwtest::Type(&dlg, 2305, "8");
        fwtest::Type(&dlg, 2306, "10.5");
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(scale.Run());
    // These values are, in order: paper unit 0 from 2216, the length 32000 (the highest accepted),
    // world unit 3 from 2222, scaled 0 after the click on 2224, then 8 and 10.5.
    EXPECT_EQ(scale, (PrintScale{0, 32000.0F, 3, 0, 8.0F, 10.5F}));
}

TEST_F(OutputDialogs, PrintScaleRefusesAPaperLengthAbove32000AndCancelKeepsAllSix) {
    PrintScale scale;
    const PrintScale before = scale;
    script.OnDialog([](CDialog& dlg) {
        fwtest::Click(&dlg, 2216);
        fwtest::Click(&dlg, 2219);
        fwtest::Click(&dlg, 2224);
        fwtest::Type(&dlg, 2305, "1");
        fwtest::Type(&dlg, 2306, "2");
        // Typed last, after the other edits, so the refused length alone is what keeps the dialog
        // open.
        fwtest::Type(&dlg, 2218, "32001");
        fwtest::Click(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsModalRunning()) << "the dialog stays open";
        fwtest::Click(&dlg, IDCANCEL);
    });
    EXPECT_FALSE(scale.Run());
    EXPECT_EQ(scale, before);
    // Exactly one message is recorded, and it names the accepted range.
    ASSERT_EQ(script.Texts().size(), 1U);
    EXPECT_NE(script.Texts()[0].find("Please enter a number between 0 and 32000."), std::string::npos)
        << script.Texts()[0];
}

TEST_F(OutputDialogs, ShapeFileRefusesANineCharacterPrefix) {
    CExportShapeFileDlg dlg;
    // Units 2 opens with the third entry, "meters", selected. Choosing "feet" below brings back 1.
    dlg.m_nUnits = 2;
    dlg.m_strFolder = "/data/out/";
    script.OnDialog([](CDialog& d) {
        EXPECT_EQ(ComboTexts(d, 2306), (std::vector<std::string>{"degrees", "feet", "meters"}));
        EXPECT_EQ(d.GetDlgItemAs<CComboBox>(2306).GetCurSel(), 2);
        EXPECT_EQ(DlgItemText(d, 2225), "/data/out/");
        fwtest::SavePng(d, "export_shapefile_dialog");
        // Nine characters are refused with a message and the dialog stays open; eight are
        // accepted.
        fwtest::Type(&d, 2315, "ABCDEFGHI");
        fwtest::Click(&d, IDOK);
        EXPECT_TRUE(d.IsModalRunning()) << "nine characters are refused";
        fwtest::Type(&d, 2315, "ABCDEFGH");
        fwtest::Select(&d, 2306, "feet");
        fwtest::Click(&d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strPrefix, "ABCDEFGH");
    EXPECT_EQ(dlg.m_nUnits, 1);
    EXPECT_EQ(dlg.m_strFolder, "/data/out/");
    ASSERT_EQ(script.Texts().size(), 1U);
    EXPECT_NE(script.Texts()[0].find("Please enter no more than 8 characters."), std::string::npos);
}

TEST_F(OutputDialogs, MifMidHandsBackFolderAndPrefix) {
    CExportMifMidDlg dlg;
    dlg.m_strFolder = "/data/out/";
    script.OnDialog([](CDialog& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(caption, "Export as MIF/MID");
        fwtest::SavePng(d, "export_mifmid_dialog");
        fwtest::Type(&d, 2225, "/data/maps/");
        fwtest::Type(&d, 2315, "A_");
        fwtest::Click(&d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strFolder, "/data/maps/");
    EXPECT_EQ(dlg.m_strPrefix, "A_");
}

TEST_F(OutputDialogs, DxfBrowseTakesTheChosenFileAndACancelledOneKeepsIt) {
    const fs::path dir = Scratch();
    const std::string chosen = (dir / "site.dxf").string();
    CExportDxfDlg dlg;
    // Units 5 selects the sixth entry, the degrees one. Picking "meters" later hands back 4.
    dlg.m_nUnits = 5;
    dlg.m_strPath = (dir.string() + "/").c_str();
    // Three handlers are queued: this dialog, then the Save As chooser opened by the first Browse,
    // then the second chooser, which Escape cancels.
    script.OnDialog([&](CDialog& d) {
              EXPECT_EQ(ComboTexts(d, 2306), (std::vector<std::string>{"nautical miles", "statute miles", "feet",
                                                                        "kilometers", "meters",
                                                                        "degrees (x=lng y=lat)"}));
              EXPECT_EQ(d.GetDlgItemAs<CComboBox>(2306).GetCurSel(), 5);
              fwtest::SavePng(d, "export_dxf_dialog");
              fwtest::Click(&d, 2307);
              EXPECT_EQ(DlgItemText(d, 2225), chosen.c_str());
              fwtest::Click(&d, 2307);
              // The cancelled Browse leaves the path from the first one in place.
              EXPECT_EQ(DlgItemText(d, 2225), chosen.c_str()) << "a cancelled Browse keeps the text";
              fwtest::Select(&d, 2306, "meters");
              fwtest::Click(&d, IDOK);
          })
        .OnDialog([&](CDialog& files) {
            CString caption;
            files.GetWindowText(caption);
            EXPECT_EQ(caption, "Save As");
            fwtest::ChooseFile(files, chosen.c_str());
        })
        .OnDialog([](CDialog& files) { fwtest::PressEscape(files); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strPath, chosen.c_str());
    EXPECT_EQ(dlg.m_nUnits, 4);
}

TEST_F(OutputDialogs, ImportContoursStartsAsContourAndTakesAnExistingFile) {
    const fs::path dir = Scratch();
    const fs::path shp = dir / "zone.shp";
    // The file only has to exist so that the chooser accepts it; its contents are never read.
    std::ofstream(shp) << "shape";
    CImportContoursDlg dlg;
    dlg.m_strPath = (dir.string() + "/").c_str();
    script.OnDialog([&](CDialog& d) {
              EXPECT_EQ(d.IsDlgButtonChecked(2321), 1U);
              EXPECT_EQ(d.IsDlgButtonChecked(2322), 0U);
              fwtest::SavePng(d, "import_contours_dialog");
              fwtest::Click(&d, 2307);
              EXPECT_EQ(DlgItemText(d, 2320), shp.c_str());
              fwtest::Click(&d, 2322);
              fwtest::Click(&d, IDOK);
          })
        .OnDialog([&](CDialog& files) {
            // A name that does not exist keeps the chooser open, and the existing file is then
            // accepted.
            fwtest::ChooseFile(files, (dir / "missing.shp").c_str());
            EXPECT_TRUE(files.IsModalRunning()) << "the file must exist";
            fwtest::ChooseFile(files, shp.c_str());
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strPath, shp.c_str());
    EXPECT_EQ(dlg.m_nMode, 0);
}

// Each path of the export and import dialogs is as long as any path the program takes: 4 095
// characters are handed back as typed, one more is refused with the dialog left open, so that
// a study of any depth exports into its own folders.
TEST_F(OutputDialogs, PathsAsLongAsTheProgramTakesAndNoLonger) {
    // One case per dialog and length. The edit is the control whose text ends up in the field
    // checked below.
    struct Row {
        const char* dialog;
        int edit;
        std::size_t length;
        bool taken;
    };
    const std::vector<Row> rows = {
        {"DXF", 2225, 4095, true},       {"DXF", 2225, 4096, false},
        {"ShapeFile", 2225, 4095, true}, {"ShapeFile", 2225, 4096, false},
        {"MIF/MID", 2225, 4095, true},   {"MIF/MID", 2225, 4096, false},
        {"Import", 2320, 4095, true},    {"Import", 2320, 4096, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.dialog) + " " + std::to_string(row.length));
        // The length counts the leading separator, so 4095 gives "/" followed by 4094 'p'
        // characters.
        const std::string path = std::string(row.length - 1, 'p').insert(0, "/");
        ASSERT_EQ(path.size(), row.length);
        // The message count before this case, so each case checks only the messages it caused.
        const std::size_t shown = script.Texts().size();
        bool refused = false;
        script.OnDialog([&](CDialog& d) {
            // Set as a paste would: typed key by key it takes seconds.
            d.SetDlgItemText(row.edit, path.c_str());
            fwtest::Click(&d, IDOK);
            // If the dialog is still open after OK, the path was refused; Cancel then closes it so
            // DoModal can return.
            refused = d.IsModalRunning();
            if (refused) fwtest::Click(&d, IDCANCEL);
        });
        CString taken;
        // Each dialog hands the edit's text back in a different field: the path for DXF and
        // Import, the folder for the other two.
        if (std::string(row.dialog) == "DXF") {
            CExportDxfDlg dlg;
            dlg.DoModal();
            taken = dlg.m_strPath;
        } else if (std::string(row.dialog) == "ShapeFile") {
            CExportShapeFileDlg dlg;
            dlg.DoModal();
            taken = dlg.m_strFolder;
        } else if (std::string(row.dialog) == "MIF/MID") {
            CExportMifMidDlg dlg;
            dlg.DoModal();
            taken = dlg.m_strFolder;
        } else {
            CImportContoursDlg dlg;
            dlg.DoModal();
            taken = dlg.m_strPath;
        }
        EXPECT_EQ(refused, !row.taken);
        if (row.taken) {
            EXPECT_EQ(taken.str(), path);
            // An accepted path shows no message.
            EXPECT_EQ(script.Texts().size(), shown);
        } else {
            ASSERT_EQ(script.Texts().size(), shown + 1);
            EXPECT_NE(script.Texts().back().find("Please enter no more than 4095 characters."),
                      std::string::npos)
                << script.Texts().back();
        }
    }
}

// The folder chooser is the program's "Directories" dialog, so the program runs.
TEST_F(OutputDialogs, ShapeFileBrowseTakesTheChosenFolderWithItsSeparator) {
    // Starts the program so its folder dialog can run; the start messages are printed if it fails.
    apptest::AppDriver app;
    ASSERT_TRUE(app.Start()) << ::testing::PrintToString(script.Texts());
    const fs::path start = app.Home().root / "exports";
    const fs::path chosen = start / "shapes";
    fs::create_directories(chosen);
    CExportShapeFileDlg dlg;
    dlg.m_strFolder = (start.string() + "/").c_str();
    script.OnDialog([&](CDialog& d) {
              fwtest::Click(&d, 2307);
              EXPECT_EQ(DlgItemText(d, 2225).str(), chosen.string() + "/");
              fwtest::Click(&d, 2307);
              EXPECT_EQ(DlgItemText(d, 2225).str(), chosen.string() + "/") << "a cancelled Browse keeps the text";
              fwtest::Click(&d, IDOK);
          })
        .OnDialog([&](CDialog& folders) {
            // The chooser opens in the edit's folder without its trailing separator, while the
            // result handed back has one appended.
            EXPECT_EQ(dynamic_cast<CFileDialog&>(folders).GetCurrentFolder(), start.string()) << "starts in the edit's folder";
            fwtest::ChooseFolder(folders, chosen.c_str());
        })
        .OnDialog([](CDialog& folders) { fwtest::PressEscape(folders); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strFolder.str(), chosen.string() + "/");
}

}  // namespace
