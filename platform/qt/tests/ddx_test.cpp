// Dialog data exchange: numbers read back from edits by the framework's rules, the first
// refused value stopping the exchange with its prompt and the focus on its control, and the
// default OK keeping a dialog open until its values are accepted.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/ddx.h"
#include "platform/qt/dialog.h"
#include "platform/qt/dlgtemplate.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// Must match the "dialog 9101" entry that SetUp registers.
constexpr UINT kTemplate = 9101;

class CNumbersDlg : public CDialog {
public:
    CNumbersDlg() : CDialog(kTemplate) {}
    // Each DDV follows its own DDX in control order 10, 11, 12, and the test expects a failing
    // check to end the exchange, so later controls are neither read nor checked until the earlier
    // ones pass.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, 10, count);
        DDV_MinMaxInt(dx, count, 1, 10);
        DDX_Text(dx, 11, ratio);
        DDV_MinMaxFloat(dx, ratio, 0.0f, 4.0f);
        DDX_Text(dx, 12, name);
        DDV_MaxChars(dx, name, 5);
    }
    // The dialog's default initialisation shows these values in the edits, 2.54 as "2.54".
    int count = 3;
    float ratio = 2.54f;
    CString name = "abc";
};

class DataExchange : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDialogTemplates(
            "dialog 9101 \"Numbers\" 0 0 120 60 style popup caption\n"
            "  edittext 10 \"\" 4 4 40 12 border\n"
            "  edittext 11 \"\" 4 20 40 12 border\n"
            "  edittext 12 \"\" 4 36 40 12 border\n"
            "  defpushbutton IDOK \"OK\" 60 4 40 14\n"
            "end\n");
    }
    // Records the message boxes shown and runs the OnDialog callback while the dialog is modal.
    fwtest::Script script;
};

TEST(NumberTexts, TheFrameworksRulesDecideWhatIsANumber) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } const cases[] = {
        {"12", true, 12},     {" 7  ", true, 7},    {"-3.5", true, -3.5}, {"1e2", true, 100},
        {"", false, 0},       {"12x", false, 0},    {".0", false, 0},     {"-0", false, 0},
        {"0", true, 0},       {"0.0", true, 0},     {"abc", false, 0},
    };
    // Surrounding blanks and an exponent are accepted, while ".0", "-0", an empty text and
    // trailing letters are refused; `value` is compared only for accepted texts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -1;
        EXPECT_EQ(AfxParseReal(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
    long integer = 0;
    EXPECT_TRUE(AfxParseInteger("-42 ", integer));
    EXPECT_EQ(integer, -42);
    EXPECT_FALSE(AfxParseInteger("4.2", integer));
    // Six and fifteen significant digits, with trailing zeros dropped.
    EXPECT_STREQ(AfxFormatReal(2.54f, 6), "2.54");
    EXPECT_STREQ(AfxFormatReal(1.0 / 3.0, 15), "0.333333333333333");
}

TEST_F(DataExchange, TheFirstRefusedValueIsPromptedAndFocusedAndOkWaitsForGoodValues) {
    CNumbersDlg dlg;
    // The first OK finds 12 outside 1 to 10 and prompts for that alone, leaving "x" unchecked;
    // with 9 the next OK stops at "x"; with 0.5 the next stops at the seven characters of
    // "toolong"; the fourth OK passes and closes the dialog.
    script.OnDialog([&](CDialog& d) {
        CString shown;
        d.GetDlgItemText(11, shown);
        EXPECT_STREQ(shown, "2.54") << "the default initialisation shows the members";
        fwtest::Type(&d, 10, "12");
        fwtest::Type(&d, 11, "x");
        fwtest::Click(&d, IDOK);
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_EQ(QApplication::focusWidget(), d.GetDlgItem(10)->GetWidget()) << "the first failure only";
        fwtest::Type(&d, 10, "9");
        fwtest::Click(&d, IDOK);
        EXPECT_EQ(QApplication::focusWidget(), d.GetDlgItem(11)->GetWidget());
        fwtest::Type(&d, 11, "0.5");
        fwtest::Type(&d, 12, "toolong");
        fwtest::Click(&d, IDOK);
        fwtest::Type(&d, 12, "ok");
        fwtest::Click(&d, IDOK);
    });
    // DoModal returns only after the fourth click, once every value has been accepted.
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The texts alone: the caption is the application title, which another test may have set.
    std::vector<std::string> texts;
    for (const auto& message : script.Messages()) texts.push_back(message.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Please enter an integer between 1 and 10.",
                                               "Please enter a number.",
                                               "Please enter no more than 5 characters."}));
    EXPECT_EQ(dlg.count, 9);
    EXPECT_FLOAT_EQ(dlg.ratio, 0.5f);
    EXPECT_STREQ(dlg.name, "ok");
}

}  // namespace
