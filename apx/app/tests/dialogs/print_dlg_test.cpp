// The program's print dialog and Page Setup: the chosen page range, the print font changed
// on the printer's scale, and the margins in inches or centimetres with their ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "apx/app/dialogs/print_dlg.h"
#include "apx/app/documents/table_printing.h"
#include "apx/app/print_settings.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/fontdlg.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;
using apx::app::PrintMargins;

namespace {

// A fixture that gives each test its own program run and a dialog script. Start must come before
// any dialog, because the profile text has to be in place when the program reads it.
class PrintDialogs : public ::testing::Test {
protected:
    // Writes `profile` as apx.ini in the config folder before the program starts, so its options
    // are what the dialogs read. Units=1 gives centimetres; an empty string gives the defaults,
    // which show inches.
    void Start(const std::string& profile) {
        fs::create_directories(app.Home().config / "apx");
        std::ofstream(app.Home().config / "apx" / "apx.ini") << profile;
        ASSERT_TRUE(app.Start());
    }
    // Reads the four margin fields as shown text, in the order top, bottom, left, right, so
    // comparisons keep the dialog's own rounding.
    static std::vector<std::string> Margins(CDialog& dlg) {
        std::vector<std::string> shown;
        for (int id : {IDC_MARGIN_TOP, IDC_MARGIN_BOTTOM, IDC_MARGIN_LEFT, IDC_MARGIN_RIGHT}) {
            CString text;
            dlg.GetDlgItemText(id, text);
            shown.push_back(text.str());
        }
        return shown;
    }

    // Handlers queued with OnDialog run in order, one for each modal dialog as it opens, nested
    // ones included. Texts gives each shown message as its caption and text joined by |.
    fwtest::Script script;
    apptest::AppDriver app;
};

TEST_F(PrintDialogs, PagesGiveTheirRangeAndAllGivesNone) {
    Start("");
    script.OnDialog([](CDialog& dlg) {
        // Button 1058 with fields 1152 and 1153 gives the range: the typed 3 and 5 come back from
        // GetPageRange as first 3 and last 5.
        EXPECT_TRUE(dlg.IsDlgButtonChecked(1056)) << "all pages first";
        EXPECT_FALSE(dlg.IsDlgButtonChecked(1058));
        fwtest::Click(&dlg, 1058);
        fwtest::Type(&dlg, 1152, "3");
        fwtest::Type(&dlg, 1153, "5");
        EXPECT_FALSE(fwtest::SavePng(dlg, "print_pages").isEmpty());
        fwtest::Click(&dlg, IDOK);
    });
    CPrintRangeDlg pages(nullptr, IDD_PRINT_PAGES);
    ASSERT_EQ(pages.DoModal(), IDOK);
    int first = -1;
    int last = -1;
    EXPECT_TRUE(pages.GetPageRange(first, last));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 5);

    // Left as shown, the dialog keeps all pages. GetPageRange then returns false and sets both
    // ends to 0, though they held 3 and 5.
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDOK); });
    CPrintRangeDlg all(nullptr, IDD_PRINT_RECORDS);
    ASSERT_EQ(all.DoModal(), IDOK);
    EXPECT_FALSE(all.GetPageRange(first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);

    // A page beyond the 100 the dialog allows is refused with the range prompt.
    script.OnDialog([](CDialog& dlg) {
        fwtest::Click(&dlg, 1058);
        fwtest::Type(&dlg, 1152, "2");
        fwtest::Type(&dlg, 1153, "101");
        fwtest::Click(&dlg, IDOK);
        // The refused OK leaves the dialog open, so Escape ends it and DoModal returns IDCANCEL.
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::PressEscape(dlg);
    });
    CPrintRangeDlg refused(nullptr, IDD_PRINT_RECORDS);
    EXPECT_EQ(refused.DoModal(), IDCANCEL);
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"APX 7.0|Please enter an integer between 1 and 100."});
}

TEST_F(PrintDialogs, TheFontIsChosenOnTheScreensScaleAndKeptOnThePrinters) {
    Start("");
    CPrintRangeDlg dlg(nullptr, IDD_PRINT_RECORDS);
    dlg.m_printFont.lfHeight = -200;
    std::strcpy(dlg.m_printFont.lfFaceName, "Monospace");
    int printerX = 0, printerY = 0;
    ASSERT_TRUE(dlg.GetPrinterResolution(printerX, printerY));
    const int screenY = AfxScreenPixelsPerInch(true);
    LOGFONT chosen;
    script.OnDialog([](CDialog& print) {
        // ID_VIEW_FONTS opens the font dialog before OK closes the print dialog; the second
        // handler serves that nested font dialog.
        fwtest::Click(&print, ID_VIEW_FONTS);
        fwtest::Click(&print, IDOK);
    });
    script.OnDialog([&](CDialog& d) {
        auto& fonts = dynamic_cast<CFontDialog&>(d);
        // The dialog shows the height on the screen's scale. With a printer of 600 pixels per inch
        // and a screen of 96, -200 is shown as round(-200*96/600) = -32.
        EXPECT_EQ(fonts.m_lf.lfHeight, static_cast<int>(std::lround(-200.0 * screenY / printerY)));
        EXPECT_TRUE(fonts.m_cf.Flags & CF_PRINTERFONTS);
        fonts.OnOK();
        chosen = fonts.m_lf;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.m_bFontsChanged);
    // The chosen height goes back to the printer's scale: -32 becomes -32*600/96 = -200.
    EXPECT_EQ(dlg.m_printFont.lfHeight, static_cast<int>(std::lround(static_cast<double>(chosen.lfHeight) * printerY / screenY)));
}

TEST_F(PrintDialogs, MetricMarginsShownTwiceWithoutChangeKeepTheirInches) {
    Start("[Options]\nUnits=1\n");
    CPrintRangeDlg print(nullptr, IDD_PRINT_RECORDS);
    // By the expectations below, the braces fill left, top, right, bottom: top is 1.0, bottom 0.3,
    // left 0.5 and right 0.75 inches.
    print.m_margins = {0.5f, 1.0f, 0.75f, 0.3f};
    std::vector<std::string> firstShown, secondShown;
    PrintMargins afterFirst;
    script.OnDialog([&](CDialog& dlg) {
        // Page Setup is opened twice from the print dialog. afterFirst holds the margins after the
        // first OK, so the second opening can be compared with it.
        fwtest::Click(&dlg, IDC_PRINT_MARGINS);
        afterFirst = print.m_margins;
        fwtest::Click(&dlg, IDC_PRINT_MARGINS);
        fwtest::Click(&dlg, IDOK);
    });
    script.OnDialog([&](CDialog& setup) {
        CString unit;
        setup.GetDlgItemText(IDC_MARGIN_UNITS, unit);
        EXPECT_STREQ(unit, "(centimtrs)");
        firstShown = Margins(setup);
        EXPECT_FALSE(fwtest::SavePng(setup, "page_setup").isEmpty());
        fwtest::Click(&setup, IDOK);
    });
    script.OnDialog([&](CDialog& setup) {
        secondShown = Margins(setup);
        fwtest::Click(&setup, IDOK);
    });
    ASSERT_EQ(print.DoModal(), IDOK);
    // Centimetres are the inches times 2.54: top 1.0 gives 2.54, bottom 0.3 gives 0.762, left 0.5
    // gives 1.27 and right 0.75 gives 1.905.
    EXPECT_EQ(firstShown, (std::vector<std::string>{"2.54", "0.762", "1.27", "1.905"}));
    EXPECT_EQ(secondShown, firstShown);
    // Exact equality: reading the shown centimetres back must not shift the stored inches between
    // the two openings.
    EXPECT_EQ(print.m_margins.top, afterFirst.top);
    EXPECT_EQ(print.m_margins.left, afterFirst.left);
    EXPECT_NEAR(print.m_margins.top, 1.0f, 1e-6);
    EXPECT_NEAR(print.m_margins.right, 0.75f, 1e-6);
    // OK in Page Setup sets the flag even though no field was edited.
    EXPECT_TRUE(print.m_bMarginsChanged);
}

TEST_F(PrintDialogs, MarginsOutsideTheirRangesAreRefused) {
    Start("");
    CPrintRangeDlg print(nullptr, IDD_PRINT_RECORDS);
    print.m_margins = {1.0f, 1.0f, 1.0f, 1.0f};
    script.OnDialog([&](CDialog& dlg) {
        fwtest::Click(&dlg, IDC_PRINT_MARGINS);
        fwtest::PressEscape(dlg);
    });
    script.OnDialog([&](CDialog& setup) {
        CString unit;
        setup.GetDlgItemText(IDC_MARGIN_UNITS, unit);
        EXPECT_STREQ(unit, "(inches)");
        fwtest::Type(&setup, IDC_MARGIN_TOP, "5");
        fwtest::Click(&setup, IDOK);
        EXPECT_TRUE(setup.IsModalRunning()) << "a top margin of 5 inches";
        fwtest::Type(&setup, IDC_MARGIN_TOP, "4");
        fwtest::Type(&setup, IDC_MARGIN_LEFT, "3.5");
        fwtest::Click(&setup, IDOK);
        EXPECT_TRUE(setup.IsModalRunning()) << "a left margin of 3.5 inches";
        fwtest::PressEscape(setup);
    });
    EXPECT_EQ(print.DoModal(), IDCANCEL);
    // Each field has its own limit: top allows up to 4 inches and left up to 3, so 5 and then 3.5
    // each bring one prompt.
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"APX 7.0|Please enter a number between 0 and 4.",
                                                        "APX 7.0|Please enter a number between 0 and 3."}));
    EXPECT_FALSE(print.m_bMarginsChanged);
    EXPECT_EQ(print.m_margins.top, 1.0f) << "Cancel keeps the margins";
}

// Of 0.5,-1,abc,1.23456, the values 0.5 and 1.23456 are taken. Neither -1 nor abc replaces its
// slot, so slots 1 and 2 keep the 0.2 and 0.3 set just before loading. Saving writes three
// significant digits, which turns 1.23456 into 1.23.
TEST(PrintMarginsProfile, PositiveValuesAreTakenAndWrittenWithThreeDigits) {
    const fs::path dir = apx::testing::freshTestDir("apx_app", "print_margins");
    std::ofstream(dir / "apx.ini") << "[Print Margins]\nMargins=0.5,-1,abc,1.23456\n";
    CProfileMgr profile((dir / "apx.ini").c_str());
    apx::app::PrintSettings& settings = apx::app::PrintSettings::Get();
    const auto before = settings.margins;
    settings.margins = {0.1f, 0.2f, 0.3f, 0.4f};
    apx::app::LoadPrintSettings(&profile);
    EXPECT_FLOAT_EQ(settings.margins[0], 0.5f);
    EXPECT_FLOAT_EQ(settings.margins[1], 0.2f) << "not above 0: kept";
    EXPECT_FLOAT_EQ(settings.margins[2], 0.3f);
    EXPECT_FLOAT_EQ(settings.margins[3], 1.23456f);
    apx::app::SavePrintSettings(&profile);
    profile.Flush();
    // Puts back the margins found before the test, so the settings object that Get returns is left
    // as it was.
    settings.margins = before;
    EXPECT_NE(apx::testing::readFile(dir / "apx.ini").find("Margins=0.5,0.2,0.3,1.23\n"), std::string::npos)
        << apx::testing::readFile(dir / "apx.ini");
}

}  // namespace
