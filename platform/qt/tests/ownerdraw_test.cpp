// Owner-drawn combo boxes and buttons on a dialog built from a template: the items are
// measured once and drawn by the program, with the state a user's actions give them.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <vector>

#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// Combo 501 is a dropdown list with fixed owner-drawn items, so all its rows share one measured
// height. Button 502 is owner-drawn. OK (id 1) is there so focus can be moved off the button.
constexpr const char* kSwatches = R"(
dialog 9100 "Swatches" 0 0 200 100 font 8 style popup caption sysmenu modalframe
  combobox      501 ""        8   8  90 80 dropdownlist ownerdrawfixed vscroll tabstop
  pushbutton    502 ""      110   8  40 20 ownerdraw tabstop
  defpushbutton   1 "OK"    140  80  50 14 tabstop
end
)";

// Indexed by item ID in the order SetUp adds Red, Green, Blue, so item 1 is painted with the green
// value.
constexpr COLORREF kItemColours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};

// Draws what its owner-drawn controls ask for and notes each request.
class CSwatchDlg : public CDialog {
public:
    CSwatchDlg() : CDialog(9100) {}
    // Counts every measure request from any control. Only combo 501 gets a height, 30, which the
    // popup later shows as each row's height.
    LRESULT OnMeasureItem(WPARAM id, LPARAM lParam) {
        ++measured;
        if (id == 501) reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->itemHeight = 30;
        return TRUE;
    }
    // Keeps a copy of each request so tests can read its flags and rectangle afterwards. The
    // disabled flag is tested before selected, so a disabled pressed button paints grey. Any
    // control or item not matched paints yellow.
    LRESULT OnDrawItem(WPARAM id, LPARAM lParam) {
        const auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        draws.push_back(*dis);
        COLORREF colour = RGB(255, 255, 0);
        if (id == 501 && dis->itemID < 3) colour = kItemColours[dis->itemID];
        if (id == 502) colour = dis->itemState & ODS_DISABLED ? RGB(192, 192, 192)
                                : dis->itemState & ODS_SELECTED ? RGB(0, 0, 0)
                                                                 : RGB(255, 0, 255);
        dis->pDC->FillSolidRect(dis->rcItem, colour);
        // The focus outline is drawn on the rectangle's edge, so the centre pixels the tests
        // sample keep the fill colour.
        if (dis->itemState & ODS_FOCUS) dis->pDC->DrawFocusRect(dis->rcItem);
        return TRUE;
    }
    // The last request from control `id`.
    const DRAWITEMSTRUCT* Last(UINT id) const {
        // Walks backwards so the newest request wins. It gives nullptr when the control never
        // asked, which the subclass test checks.
        for (auto it = draws.rbegin(); it != draws.rend(); ++it)
            if (it->CtlID == id) return &*it;
        return nullptr;
    }
    int measured = 0;
    std::vector<DRAWITEMSTRUCT> draws;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSwatchDlg, CDialog)
ON_MESSAGE(WM_MEASUREITEM, OnMeasureItem)
ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

class OwnerDraw : public ::testing::Test {
protected:
    // The dialog is shown, activated and waited on so focus and painting act as for a live window.
    // Items are added after Create, and Green, at index 1, is selected.
    void SetUp() override {
        RegisterDialogTemplates(kSwatches);
        ASSERT_TRUE(dlg.Create(9100));
        dlg.ShowWindow(SW_SHOW);
        dlg.GetWidget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.GetWidget()));
        combo = &dlg.GetDlgItemAs<CComboBox>(501);
        button = &dlg.GetDlgItemAs<CButton>(502);
        for (const char* name : {"Red", "Green", "Blue"}) combo->AddString(name);
        combo->SetCurSel(1);
    }
    void TearDown() override { dlg.DestroyWindow(); }
    // Paints a control now and gives its picture.
    static QImage Paint(CWnd& control) { return control.GetWidget()->grab().toImage(); }
    CSwatchDlg dlg;
    CComboBox* combo = nullptr;
    CButton* button = nullptr;
};

TEST_F(OwnerDraw, TheComboBoxDrawsItsSelectionFieldAndMeasuresItsItemsOnce) {
    ASSERT_TRUE(combo->IsOwnerDrawn());
    // Grabbing the widget forces a paint, which sends the draw request read just below.
    const QImage field = Paint(*combo);
    const DRAWITEMSTRUCT* dis = dlg.Last(501);
    ASSERT_NE(dis, nullptr);
    // The closed field draws the current item, 1, with ODS_COMBOBOXEDIT, so its centre should hold
    // the green 0,160,0.
    EXPECT_EQ(dis->itemID, 1u);
    EXPECT_EQ(dis->CtlType, UINT(ODT_COMBOBOX));
    EXPECT_TRUE(dis->itemState & ODS_COMBOBOXEDIT);
    EXPECT_FALSE(dis->itemState & ODS_DISABLED);
    const CRect r = dis->rcItem;
    EXPECT_EQ(field.pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2), qRgb(0, 160, 0));

    // Repainting while disabled should add ODS_DISABLED. The box is re-enabled so the popup steps
    // below see it enabled.
    combo->EnableWindow(FALSE);
    Paint(*combo);
    EXPECT_TRUE(dlg.Last(501)->itemState & ODS_DISABLED);
    combo->EnableWindow(TRUE);

    auto* box = static_cast<QComboBox*>(combo->GetWidget());
    // Opening the popup lays out its rows. The first and last row should both be 30 high, taken
    // from OnMeasureItem.
    box->showPopup();
    QAbstractItemView* list = box->view();
    EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).height(), 30);
    EXPECT_EQ(list->visualRect(list->model()->index(2, 0)).height(), 30);
    // Clears earlier requests so only the popup's own draws are counted; among them only row 1
    // should carry ODS_SELECTED.
    dlg.draws.clear();
    list->viewport()->grab();
    std::vector<UINT> selected;
    for (const DRAWITEMSTRUCT& d : dlg.draws)
        if (d.CtlID == 501 && (d.itemState & ODS_SELECTED)) selected.push_back(d.itemID);
    EXPECT_EQ(selected, std::vector<UINT>{1}) << "the current row is drawn selected";
    box->hidePopup();
    // After the field paints, the popup and its redraw, one measure request in all is expected.
    EXPECT_EQ(dlg.measured, 1);
}

TEST_F(OwnerDraw, TheButtonIsDrawnSelectedWhilePressedWithTheFocusAndDisabled) {
    ASSERT_TRUE(button->IsOwnerDrawn());
    auto* push = static_cast<QPushButton*>(button->GetWidget());
    // Each case sets pressed, focus and enabled, then expects the three masked state flags and the
    // centre colour OnDrawItem picks for them.
    struct Case {
        bool down, focus, enabled;
        UINT state;
        QRgb centre;
    };
    const Case cases[] = {
        {false, false, true, 0, qRgb(255, 0, 255)},
        {true, false, true, ODS_SELECTED, qRgb(0, 0, 0)},
        {false, true, true, ODS_FOCUS, qRgb(255, 0, 255)},
        {false, false, false, ODS_DISABLED, qRgb(192, 192, 192)},
    };
    for (const Case& c : cases) {
        push->setDown(c.down);
        // In the cases without focus, focus moves to OK, so focus left by an earlier case does not
        // carry over.
        if (c.focus) {
            button->SetFocus();
        } else {
            dlg.GetDlgItem(IDOK)->SetFocus();
        }
        button->EnableWindow(c.enabled);
        const QImage image = Paint(*button);
        const DRAWITEMSTRUCT* dis = dlg.Last(502);
        ASSERT_NE(dis, nullptr);
        EXPECT_EQ(dis->itemState & (ODS_SELECTED | ODS_FOCUS | ODS_DISABLED), c.state);
        // The item rectangle spans the button's whole area from 0,0.
        EXPECT_EQ(dis->rcItem, CRect(0, 0, push->width(), push->height()));
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), c.centre);
    }
    // Re-enabled after the disabled case so the saved picture shows a normal button.
    button->EnableWindow(TRUE);
    fwtest::SavePng(dlg, "owner_drawn_controls");
}

// A box class of a program's own that draws its items itself.
class CSwatchCombo : public CComboBox {
public:
    // Height 24 and the cyan fill differ from the dialog's 30 and colours, so the checks can tell
    // the class's own drawing from the parent's.
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = 24; }
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        ++drawn;
        dis->pDC->FillSolidRect(dis->rcItem, RGB(0, 200, 200));
    }
    int drawn = 0;
};

TEST_F(OwnerDraw, AProgramsClassTakesTheTemplatesControlOver) {
    CSwatchCombo own;
    // Takes over the existing control 501. The fixture's CComboBox object is no longer valid
    // afterwards, so the pointer is cleared.
    ASSERT_TRUE(own.SubclassDlgItem(501, &dlg));
    combo = nullptr;  // the template's object is gone
    EXPECT_EQ(dlg.GetDlgItem(501), &own);
    EXPECT_EQ(CWnd::FromHandle(own.GetSafeHwnd()), &own);
    // Three items still present shows the same Qt control was kept.
    EXPECT_EQ(own.GetCount(), 3) << "the same control, its items kept";
    EXPECT_TRUE(own.IsOwnerDrawn());
    dlg.draws.clear();
    const QImage field = Paint(own);
    EXPECT_GT(own.drawn, 0);
    // Requests now reach own.DrawItem and own.MeasureItem instead of the parent, so nothing for
    // 501 is recorded after the clear, and measured stays 0.
    EXPECT_EQ(dlg.Last(501), nullptr) << "the parent is no longer asked";
    EXPECT_EQ(field.pixel(field.width() / 3, field.height() / 2), qRgb(0, 200, 200));
    auto* box = static_cast<QComboBox*>(own.GetWidget());
    box->showPopup();
    EXPECT_EQ(box->view()->visualRect(box->view()->model()->index(0, 0)).height(), 24);
    box->hidePopup();
    EXPECT_EQ(dlg.measured, 0);
    // Three refusals: own is already attached, id 999 does not exist, and 502 is a button rather
    // than a combo box.
    EXPECT_FALSE(own.SubclassDlgItem(501, &dlg)) << "it has its window already";
    CSwatchCombo none;
    EXPECT_FALSE(none.SubclassDlgItem(999, &dlg));
    CSwatchCombo wrongKind;
    EXPECT_FALSE(wrongKind.SubclassDlgItem(502, &dlg)) << "a button is no combo box";
    // Destroys the dialog while own, none and wrongKind still exist, before they go out of scope.
    dlg.DestroyWindow();
}

}  // namespace
