// The question dialogs: their answers, their title and how they grow to a long text.
#include "apx/app/frame/message_dlg.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// Runs `drive` on the dialog once it is up, with the hook removed afterwards.
class ModalHook {
public:
    // Installs a hook that runs on every dialog shown while this object lives, and removes it when
    // the object is destroyed. Its scope therefore decides which DoModal calls it drives.
    explicit ModalHook(CDialog::ModalHook drive) { CDialog::SetModalHook(std::move(drive)); }
    ~ModalHook() { CDialog::SetModalHook(nullptr); }
};

// Gives a control's rectangle in its dialog's client coordinates, by mapping its screen rectangle.
CRect RectOf(CDialog& dlg, int id) {
    CRect r;
    dlg.GetDlgItem(id)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return r;
}

struct Layout {
    CRect client;
    CRect text;
    std::vector<CRect> buttons;  // 6, 720, 7, 2
    CString caption;
    CString shown;
};

// Everything is measured inside the hook, while the dialog is up and laid out; then Cancel ends
// it. Control 635 gives both the text's rectangle and the text shown. The buttons are stored in
// the order 6, 720, 7, 2, so buttons[0] is control 6.
Layout RunAndMeasure(CYesToAllDlg& dlg) {
    Layout l;
    ModalHook hook([&](CDialog& d) {
        d.GetClientRect(&l.client);
        l.text = RectOf(d, 635);
        for (int id : {6, 720, 7, 2}) l.buttons.push_back(RectOf(d, id));
        d.GetWindowText(l.caption);
        d.GetDlgItemText(635, l.shown);
        d.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    return l;
}

TEST(YesToAllDialog, EachButtonGivesItsCode) {
    // Each button's id paired with the code DoModal returns. 6, 7 and 2 give IDYES, IDNO and
    // IDCANCEL, and 720 returns its own id.
    const std::pair<int, int> cases[] = {{6, IDYES}, {720, 720}, {7, IDNO}, {2, IDCANCEL}};
    for (const auto& [button, result] : cases) {
        // The binding is copied into a named capture because structured bindings cannot be
        // captured by a lambda before C++20.
        ModalHook hook([button = button](CDialog& d) { fwtest::Click(&d, button); });
        CYesToAllDlg dlg("Delete %s?", "a.dbf", "Delete", nullptr);
        EXPECT_EQ(dlg.DoModal(), result) << button;
        EXPECT_EQ(dlg.GetResult(), result);
    }
}

TEST(YesToAllDialog, CloseBoxAndEscapeCancel) {
    const std::function<void(CDialog&)> ways[] = {
        [](CDialog& d) { d.GetWidget()->close(); },
        [](CDialog& d) { QTest::keyClick(d.GetWidget(), Qt::Key_Escape); },
    };
    for (const auto& way : ways) {
        ModalHook hook(way);
        CYesToAllDlg dlg("Text", nullptr, "Title", nullptr);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    CYesToAllDlg unrun("Text", nullptr, "Title", nullptr);
    // A dialog that never ran reports IDCANCEL.
    EXPECT_EQ(unrun.GetResult(), IDCANCEL) << "until the dialog has run";
}

// With APX_MESSAGE_LOG set the questions go to the log like message boxes, each with the
// button that answered it; the close box answers Cancel.
TEST(YesToAllDialog, TheQuestionIsLoggedWithTheAnswerGiven) {
    // The log sits in a fresh test folder, and setenv overwrites any value already set.
    const auto log = apx::testing::freshTestDir("app", "question_log") / "messages.log";
    ::setenv("APX_MESSAGE_LOG", log.c_str(), 1);
    const std::function<void(CDialog&)> answers[] = {
        [](CDialog& d) { fwtest::Click(&d, 720); },
        [](CDialog& d) { fwtest::Click(&d, 6); },
        [](CDialog& d) { fwtest::Click(&d, 7); },
        [](CDialog& d) { d.GetWidget()->close(); },
    };
    for (const auto& answer : answers) {
        ModalHook hook(answer);
        CYesToAllDlg dlg("Delete %s?", "a.dbf", "Delete", nullptr);
        dlg.DoModal();
    }
    {
        // The replace-or-append dialog logs its answer the same way, and its button 773 returns
        // 773.
        ModalHook hook([](CDialog& d) { fwtest::Click(&d, 773); });
        CReplaceAppendDlg replace("b.dbf", TRUE, nullptr);
        EXPECT_EQ(replace.DoModal(), 773);
    }
    ::unsetenv("APX_MESSAGE_LOG");
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    // One line per question in the order asked: title, text with the argument filled in, and the
    // label of the answering button, separated by "|". The close box logs as Cancel. The replace
    // question's text spans two lines.
    EXPECT_EQ(
        all.str(),
        "Delete|Delete a.dbf?|Yes to All\n"
        "Delete|Delete a.dbf?|Yes\n"
        "Delete|Delete a.dbf?|No\n"
        "Delete|Delete a.dbf?|Cancel\n"
        "Action Confirmation|b.dbf already exists\nDo you want to replace or append it?|Append\n");
}

TEST(YesToAllDialog, TextTakesTheArgumentAndAnEmptyTitleTheApplicationTitle) {
    // "%s" in the text takes the argument; an empty title gives the application's title.
    CYesToAllDlg withPlaceholder("Delete %s?", "a.dbf", "", nullptr);
    const Layout a = RunAndMeasure(withPlaceholder);
    EXPECT_STREQ(a.shown, "Delete a.dbf?");
    EXPECT_STREQ(a.caption, "APX 7.0");
    // A text without "%s" takes the argument in parentheses before its final period: "Cannot
    // read." with "b.dbf" shows "Cannot read (b.dbf).".
    CYesToAllDlg appended("Cannot read.", "b.dbf", "Files", nullptr);
    const Layout b = RunAndMeasure(appended);
    EXPECT_STREQ(b.shown, "Cannot read (b.dbf).");
    EXPECT_STREQ(b.caption, "Files");
}

TEST(YesToAllDialog, AShortTextKeepsTheTemplateLayout) {
    CYesToAllDlg dlg("Delete it?", nullptr, "Delete", nullptr);
    const Layout l = RunAndMeasure(dlg);
    // Template 157's dialog units convert to pixels. The Yes button sits at 20,55 with size 36 by
    // 14, and the client area is 233 by 75, all in dialog units.
    const DlgTemplate* tpl = FindDialogTemplate(157);
    ASSERT_NE(tpl, nullptr);
    const DlgUnits du = AfxTemplateUnits(*tpl);
    const QRect yes = du.ToPixels(20, 55, 36, 14);
    EXPECT_EQ(l.buttons[0],
              CRect(yes.left(), yes.top(), yes.left() + yes.width(), yes.top() + yes.height()));
    EXPECT_EQ(l.client.Height(), du.ToPixels(0, 0, 233, 75).height());
}

TEST(YesToAllDialog, ALongTextGrowsTheDialogAndSpreadsTheButtonsBelowIt) {
    CYesToAllDlg shortDlg("Delete it?", nullptr, "Delete", nullptr);
    const Layout before = RunAndMeasure(shortDlg);
    std::string text;
    while (text.size() < 600) text += "The file could not be deleted now. ";
    text.resize(600);
    CYesToAllDlg longDlg(text.c_str(), nullptr, "Delete", nullptr);
    const Layout after = RunAndMeasure(longDlg);
    // The growth is measured on the text control. The client area must grow by exactly the same
    // amount, and the text must keep its top-left corner.
    const int grow = after.text.Height() - before.text.Height();
    EXPECT_GT(grow, 0);
    EXPECT_EQ(after.client.Height(), before.client.Height() + grow);
    EXPECT_EQ(after.text.TopLeft(), before.text.TopLeft());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GE(after.buttons[i].top, after.text.bottom) << i;
        EXPECT_EQ(after.buttons[i].top, before.buttons[i].top + grow) << i;
        EXPECT_EQ(after.buttons[i].Width(), before.buttons[i].Width()) << "widths kept";
    }
    // Left to right, equal gaps, equal outer margins (within rounding).
    const int gap = after.buttons[1].left - after.buttons[0].right;
    for (size_t i = 1; i + 1 < 4; ++i)
        EXPECT_NEAR(after.buttons[i + 1].left - after.buttons[i].right, gap, 1);
    // The left margin of the first button and the right margin of the last may differ by at most
    // three pixels.
    EXPECT_NEAR(after.buttons[0].left, after.client.right - after.buttons[3].right, 3);
}

}  // namespace
