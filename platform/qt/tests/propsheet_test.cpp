// Property sheets: pages built on first activation, a page that refuses to let go keeping its
// tab, a page that refuses to become active sending the sheet back, and OK asking the active
// page first. Also the up-down arrows writing their buddy edit.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "platform/qt/ddx.h"
#include "platform/qt/dlgtemplate.h"
#include "platform/qt/propsheet.h"
#include "platform/qt/spin.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// One child template per page. The updown 11 has setbuddyint, so its position is written into edit
// 10 as a number.
constexpr const char* kPages = R"(
dialog 9201 "Flights" 0 0 180 80 font 8 style child
  ltext          -1 "Count"             8   8  40  8
  edittext       10 ""                 56   6  40 12 border autohscroll tabstop
  updown         11 ""                 96   6  10 12 setbuddyint alignright
end
dialog 9202 "Options" 0 0 180 60 font 8 style child
  autocheckbox   20 "&Write lat/longs"  8   8 100 10 tabstop
end
dialog 9203 "Locked" 0 0 120 40 font 8 style child
  ltext          -1 "Never shown"       8   8  80  8
end
)";

// A count of 1 to 9; leaving the page reads it back.
class CCountPage : public CPropertyPage {
public:
    CCountPage() : CPropertyPage(9201) {}
    // DDX reads edit 10 into count, then DDV rejects anything outside 1 to 9. A rejection keeps
    // the page active and raises one prompt, which script.Texts collects.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, 10, count);
        DDV_MinMaxInt(dx, count, 1, 9);
    }
    BOOL OnInitDialog() override {
        // The spin range matches the DDV range, so the arrows stop at the same 9 that validation
        // allows.
        GetDlgItemAs<CSpinButtonCtrl>(11).SetRange32(1, 9);
        return CPropertyPage::OnInitDialog();
    }
    // Counts accepts; an accepted sheet is expected to call this once.
    void OnOK() override { ++oks; }
    int count = 3;
    int oks = 0;
};

class COptionsPage : public CPropertyPage {
public:
    COptionsPage() : CPropertyPage(9202) {}
    // Check box 20 is set only here, so seeing it checked proves this ran. inits counts how many
    // times the page was built.
    BOOL OnInitDialog() override {
        ++inits;
        CheckDlgButton(20, 1);
        return TRUE;
    }
    int inits = 0;
};

class CLockedPage : public CPropertyPage {
public:
    CLockedPage() : CPropertyPage(9203) {}
    // Refuses every activation, so its tab can never stay current.
    BOOL OnSetActive() override { return FALSE; }
};

class PropertySheets : public ::testing::Test {
protected:
    // Adding the pages in this order gives them tab indexes 0, 1 and 2. The sheet itself is only
    // built by DoModal.
    void SetUp() override {
        RegisterDialogTemplates(kPages);
        sheet.AddPage(&counts);
        sheet.AddPage(&options);
        sheet.AddPage(&locked);
    }
    // A user's click on a tab.
    static void ClickTab(CPropertySheet& s, int index) {
        QTabBar* tabs = s.GetTabBar();
        // Clicks the centre of the tab so the sheet treats it as a user's switch, which a page may
        // refuse.
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
    }
    // Its OnDialog callback runs inside DoModal's loop, and it records the texts of any prompts
    // shown.
    fwtest::Script script;
    CCountPage counts;
    COptionsPage options;
    CLockedPage locked;
    CPropertySheet sheet{"Import"};
};

TEST_F(PropertySheets, PagesAreBuiltWhenFirstShownAndARefusingPageKeepsItsTab) {
    // Trace: "12" fails the 1 to 9 check, so the click on tab 1 is refused and the options page
    // stays unbuilt; "4" passes and the switch happens.
    script.OnDialog([&](CDialog&) {
        EXPECT_TRUE(counts.IsBuilt());
        EXPECT_FALSE(options.IsBuilt()) << "a page's controls exist only once it was shown";
        EXPECT_EQ(options.inits, 0);
        fwtest::Type(&counts, 10, "12");
        ClickTab(sheet, 1);
        EXPECT_EQ(sheet.GetActiveIndex(), 0) << "the count page refused to let go";
        EXPECT_EQ(sheet.GetTabBar()->currentIndex(), 0);
        EXPECT_FALSE(options.IsBuilt());
        fwtest::Type(&counts, 10, "4");
        ClickTab(sheet, 1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        ASSERT_TRUE(options.IsBuilt());
        EXPECT_EQ(options.inits, 1);
        EXPECT_TRUE(options.IsDlgButtonChecked(20)) << "its OnInitDialog ran at first activation";
        // Leaving and coming back must not build the page again.
        ClickTab(sheet, 0);
        ClickTab(sheet, 1);
        EXPECT_EQ(options.inits, 1) << "built once for the life of the sheet";
        EXPECT_FALSE(fwtest::SavePng(sheet, "property_sheet").isEmpty());
        // Clicking OK inside the modal loop makes DoModal return IDOK.
        fwtest::Click(&sheet, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // 4 was read back on leaving the page. The only prompt came from "12".
    EXPECT_EQ(counts.count, 4);
    EXPECT_EQ(counts.oks, 1);
    EXPECT_EQ(script.Texts().size(), 1u) << "the range prompt once";
    EXPECT_FALSE(counts.IsBuilt()) << "the pages go with the sheet";
}

TEST_F(PropertySheets, APageThatRefusesToBecomeActiveBeepsAndSendsTheSheetBack) {
    script.OnDialog([&](CDialog&) {
        const int beeps = AfxBeepCount();
        // Clicking the locked tab should beep exactly once and leave both the sheet and the tab
        // bar on page 0.
        ClickTab(sheet, 2);
        EXPECT_EQ(AfxBeepCount(), beeps + 1);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.GetTabBar()->currentIndex(), 0);
        fwtest::Click(&sheet, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(counts.oks, 0);
}

TEST_F(PropertySheets, OkAsksTheActivePageFirstAndTheArrowsStepTheBuddy) {
    script.OnDialog([&](CDialog&) {
        auto& spin = counts.GetDlgItemAs<CSpinButtonCtrl>(11);
        EXPECT_EQ(spin.GetBuddy(), counts.GetDlgItem(10));
        fwtest::Type(&counts, 10, "8");
        // From 8, the first step gives 9 and the second is held at 9, the top of SetRange32's
        // range.
        spin.Step(+1);
        spin.Step(+1);
        CString shown;
        counts.GetDlgItemText(10, shown);
        EXPECT_STREQ(shown, "9") << "held at the top of the range";
        // "0" is below the range, so GetPos32 reports an error through its flag.
        fwtest::Type(&counts, 10, "0");
        BOOL error = FALSE;
        spin.GetPos32(&error);
        EXPECT_TRUE(error);
        // OK first validates the active page; 0 fails, so the loop keeps running until "2" passes.
        fwtest::Click(&sheet, IDOK);
        EXPECT_TRUE(sheet.IsModalRunning()) << "0 is outside the count page's range";
        fwtest::Type(&counts, 10, "2");
        fwtest::Click(&sheet, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(counts.count, 2);
}

}  // namespace
