// The colour dialog run modally under the form-test driver: the caller's custom colours go in,
// and only OK brings the dialog's back.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <algorithm>
#include <array>

#include "platform/qt/colordlg.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// Tests CColorDialog run by DoModal under fwtest::Script, whose OnDialog action runs once the
// dialog is up. The action reads what the dialog shows, changes a custom colour and the current
// colour, and then closes the dialog with OK or Escape. After DoModal returns, the test checks the
// caller's 16-entry array and GetColor. Greys makes that array predictable: entry i holds grey
// level i * 16, so entry 5 is RGB(80, 80, 80).
std::array<COLORREF, 16> Greys() {
    std::array<COLORREF, 16> colors{};
    for (int i = 0; i < 16; ++i) colors[i] = RGB(i * 16, i * 16, i * 16);
    return colors;
}

void PressOk(CDialog& d) {
    auto* box = d.GetWidget() != nullptr ? d.GetWidget()->findChild<QDialogButtonBox*>() : nullptr;
    // ADD_FAILURE records a failure that does not stop the test; nothing is clicked in that case.
    if (box == nullptr) return ADD_FAILURE() << "no OK button";
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

TEST(ColorDialog, OkBringsBackTheCustomColoursAndTheChosenColour) {
    std::array<COLORREF, 16> custom = Greys();
    COLORREF shown = 0;
    fwtest::Script script;
    script.OnDialog([&](CDialog& d) {
        auto& colors = dynamic_cast<CColorDialog&>(d);
        // QColorDialog's custom colours are shared by the class, so slot 5 shows what the dialog
        // took from lpCustColors.
        shown = AfxColorRef(QColorDialog::customColor(5));
        colors.SetCustomColor(3, RGB(255, 0, 0));
        colors.SetCurrentColor(RGB(0, 0, 255));
        PressOk(d);
    });
    CColorDialog dlg(RGB(10, 20, 30), CC_FULLOPEN);
    // The caller's array is the one read from and written back to; the tests show it changes only
    // on OK.
    dlg.m_cc.lpCustColors = custom.data();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, RGB(80, 80, 80)) << "the caller's colours are shown";
    EXPECT_EQ(custom[3], RGB(255, 0, 0));
    std::array<COLORREF, 16> expected = Greys();
    expected[3] = RGB(255, 0, 0);
    EXPECT_EQ(custom, expected) << "the others as they were";
    EXPECT_EQ(dlg.GetColor(), RGB(0, 0, 255));
}

TEST(ColorDialog, CancelLeavesTheCallersColoursAlone) {
    std::array<COLORREF, 16> custom = Greys();
    COLORREF started = 0;
    fwtest::Script script;
    script.OnDialog([&](CDialog& d) {
        started = AfxColorRef(dynamic_cast<QColorDialog*>(d.GetWidget())->currentColor());
        dynamic_cast<CColorDialog&>(d).SetCustomColor(3, RGB(255, 0, 0));
        fwtest::PressEscape(d);
    });
    CColorDialog dlg(RGB(10, 20, 30));
    dlg.m_cc.lpCustColors = custom.data();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(started, RGB(10, 20, 30));
    EXPECT_EQ(custom, Greys());
    EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));
}

}  // namespace
