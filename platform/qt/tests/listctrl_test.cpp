// The report list view and the progress bar, on a dialog built from a template.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QProgressBar>
#include <QTreeWidget>

#include "platform/qt/dialog.h"
#include "platform/qt/listctrl.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// Dialog 9010 holds list view 906 and progress bar 929. The ids in CServersDlg, List, Bar and
// SetUp must match these lines, because the controls are looked up by id after Create.
constexpr const char* kServers = R"(
dialog 9010 "Servers" 0 0 200 100 font 8 style popup caption
  listview      906 ""                   4   4 192 60 border
  progress      929 ""                   4  70 192 10
end
)";

// List and Bar cast without checking. They rely on SetUp's dynamic_cast asserts having passed,
// which proves each control has the expected class.
class CServersDlg : public CDialog {
public:
    CServersDlg() : CDialog(9010) {}
    CListCtrl& List() { return *static_cast<CListCtrl*>(GetDlgItem(906)); }
    CProgressCtrl& Bar() { return *static_cast<CProgressCtrl*>(GetDlgItem(929)); }
};

class ListCtrl : public ::testing::Test {
protected:
    // Registration must come before Create, since Create looks up template 9010. A failed
    // dynamic_cast stops the test before any static_cast in List or Bar could touch an object of
    // the wrong class.
    void SetUp() override {
        RegisterDialogTemplates(kServers);
        ASSERT_TRUE(dlg.Create(9010));
        ASSERT_NE(dynamic_cast<CListCtrl*>(dlg.GetDlgItem(906)), nullptr);
        ASSERT_NE(dynamic_cast<CProgressCtrl*>(dlg.GetDlgItem(929)), nullptr);
    }
    // Reaches the Qt widget behind the list, so the test can check what CListCtrl shows on screen,
    // such as tree decoration and cell alignment.
    QTreeWidget& Tree() { return *static_cast<QTreeWidget*>(dlg.List().GetWidget()); }
    CServersDlg dlg;
};

TEST_F(ListCtrl, RowsHoldATextPerColumnAndAlignAsTheirColumn) {
    CListCtrl& list = dlg.List();
    EXPECT_EQ(list.InsertItem(0, "x"), -1) << "a row needs a column";
    EXPECT_EQ(list.InsertColumn(0, "Servers", LVCFMT_CENTER, 48), 0);
    // There is only one column, so index 5 lies past the end; the column is appended and its real
    // index, 1, is returned.
    EXPECT_EQ(list.InsertColumn(5, "Status", LVCFMT_RIGHT, 40), 1) << "a later index appends";
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_STREQ(list.GetColumnHeading(1), "Status");
    EXPECT_EQ(list.GetColumnWidth(0), 48);
    EXPECT_FALSE(Tree().rootIsDecorated());

    // Two inserts at 0 push "beta" down to row 1. "gamma" then lands at 2, because 9 is past the
    // two existing rows.
    EXPECT_EQ(list.InsertItem(0, "beta"), 0);
    EXPECT_EQ(list.InsertItem(0, "alpha"), 0);
    EXPECT_EQ(list.InsertItem(9, "gamma"), 2) << "past the end appends";
    EXPECT_TRUE(list.SetItemText(1, 1, "Running"));
    // Column 2 and row 3 are each one past the last valid index, so both calls return false.
    EXPECT_FALSE(list.SetItemText(1, 2, "no such column"));
    EXPECT_FALSE(list.SetItemText(3, 0, "no such row"));
    EXPECT_STREQ(list.GetItemText(0, 0), "alpha");
    EXPECT_STREQ(list.GetItemText(1, 0), "beta");
    EXPECT_STREQ(list.GetItemText(1, 1), "Running");
    // A cell that was never set reads back as an empty string.
    EXPECT_STREQ(list.GetItemText(2, 1), "");
    // LVCFMT_CENTER becomes Qt::AlignCenter, while LVCFMT_RIGHT also keeps vertical centring
    // through AlignVCenter.
    EXPECT_EQ(Tree().topLevelItem(1)->textAlignment(0), int(Qt::AlignCenter));
    EXPECT_EQ(Tree().topLevelItem(1)->textAlignment(1), int(Qt::AlignRight | Qt::AlignVCenter));

    // Deleting row 0 moves "beta" up to index 0. Index 5 is out of range and returns false.
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_STREQ(list.GetItemText(0, 0), "beta");
    EXPECT_FALSE(list.DeleteItem(5));
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetColumnCount(), 2) << "emptying keeps the columns";
}

// Trace: the range is 10 to 20 and the bar starts at 10. SetPos returns the old position (10, then
// 15) and clamps 99 to 20 and 5 to 10. With step 4, StepIt returns 10 and 14, leaving 18. The next
// step would pass 20, so it wraps to 10. OffsetPos(3) returns 10 and leaves the Qt bar at 13.
TEST_F(ListCtrl, ProgressBarClampsToItsRangeAndStepsRoundAgain) {
    CProgressCtrl& bar = dlg.Bar();
    EXPECT_EQ(bar.GetPos(), 0);
    bar.SetRange(10, 20);
    int lower = 0;
    int upper = 0;
    bar.GetRange(lower, upper);
    EXPECT_EQ(lower, 10);
    EXPECT_EQ(upper, 20);
    EXPECT_EQ(bar.GetPos(), 10) << "a fresh bar stands at its lower bound";
    EXPECT_EQ(bar.SetPos(15), 10);
    EXPECT_EQ(bar.SetPos(99), 15);
    EXPECT_EQ(bar.GetPos(), 20);
    bar.SetPos(5);
    EXPECT_EQ(bar.GetPos(), 10);
    EXPECT_EQ(bar.SetStep(4), 10);
    EXPECT_EQ(bar.StepIt(), 10);
    EXPECT_EQ(bar.StepIt(), 14);
    EXPECT_EQ(bar.GetPos(), 18);
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 10) << "past the top the bar starts again";
    EXPECT_EQ(bar.OffsetPos(3), 10);
    EXPECT_EQ(static_cast<QProgressBar*>(bar.GetWidget())->value(), 13);
}

}  // namespace
