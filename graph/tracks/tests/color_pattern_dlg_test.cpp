// The Color And Pattern Selector driven as a user would: item list, colour and pattern
// buttons, the custom colour chooser, OK and Cancel.
#include <gtest/gtest.h>

#include <array>

#include "graph/tracks/color_pattern_dlg.h"
#include "graph/tracks/graph_classes.h"
#include "graph/tracks/palette.h"
#include "platform/qt/colordlg.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

using namespace graph;

// Fixture that runs the selector through a scripted sequence of dialog handlers and keeps the item
// names and words it edits.
class ColorPattern : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGraphClasses();
        LoadColorTable("");
    }
    // Shows the selector for three items titled "Contour Levels:"; it returns 1 for OK and 0 for
    // Cancel, and edits words in place.
    BOOL Run(BOOL patterns) { return RunColorPatternDlg("Contour Levels:", names.data(), words.data(), 3, patterns, 0); }

    std::array<CString, 3> names{CString("Label"), CString("55.0"), CString("60.0")};
    // Each word packs a colour and a pattern; the test's numbers fit pattern × 32 + colour, e.g.
    // 70 is pattern 2 with colour 6, and 84 is pattern 2 with colour 20.
    std::array<short, 3> words{70, 3, 180};
    // Handlers are taken in the order they were queued, one for each dialog that opens, so a
    // test's second handler drives the colour chooser.
    fwtest::Script script;
};

TEST_F(ColorPattern, ColourKeepsThePatternAndPatternKeepsTheColour) {
    script.OnDialog([this](CDialog& dlg) {
        CString label;
        dlg.GetDlgItemText(2251, label);
        EXPECT_EQ(label, "Contour Levels:");
        EXPECT_EQ(dlg.GetDlgItemAs<CListBox>(2250).GetCount(), 3);
        // A row must be selected before any colour or pattern button does something to a word.
        fwtest::ClickRow(&dlg, 2250, 0);
        fwtest::Click(&dlg, kFirstColorButton + 20);
        // The colour press replaces only the colour part: 70 (pattern 2, colour 6) becomes 84.
        EXPECT_EQ(words[0], 84) << "pattern 2, colour 20";
        fwtest::Click(&dlg, kFirstPatternButton + 5);
        EXPECT_EQ(words[0], 180) << "pattern 5, colour 20";
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_EQ(Run(TRUE), 1);
    EXPECT_EQ(words[0], 180);
    EXPECT_EQ(words[2], 180) << "an item not touched";
}

TEST_F(ColorPattern, WithoutPatternsOkKeepsTheColourOnly) {
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDOK); });
    EXPECT_EQ(Run(FALSE), 1);
    // Without patterns, OK keeps only each word's colour: 70 becomes 6 and 180 becomes 20.
    EXPECT_EQ(words[0], 6);
    EXPECT_EQ(words[2], 20);
}

TEST_F(ColorPattern, APressBeforeAnySelectionChangesNothing) {
    script.OnDialog([](CDialog& dlg) {
        fwtest::Click(&dlg, kFirstColorButton + 9);
        fwtest::Click(&dlg, kFirstPatternButton + 3);
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_EQ(Run(TRUE), 1);
    EXPECT_EQ(words, (std::array<short, 3>{70, 3, 180}));
}

TEST_F(ColorPattern, CancelPutsBackTheWordsAndTheCustomColours) {
    // Custom colour slot 2 is recorded before the dialog runs, so a test can check that Cancel
    // puts it back.
    const COLORREF custom = CustomColors()[2];
    script.OnDialog([this, custom](CDialog& dlg) {
        fwtest::ClickRow(&dlg, 2250, 1);
        fwtest::Click(&dlg, kFirstColorButton + 18);
        // Button 2252 opens the custom colour chooser, which the second queued handler drives.
        fwtest::Click(&dlg, 2252);
        EXPECT_NE(CustomColors()[2], custom) << "the chooser's OK edits the palette in place";
        EXPECT_EQ(words[1], 18);
        fwtest::Click(&dlg, IDCANCEL);
    });
    script.OnDialog([custom](CDialog& chooser) {
        auto& colors = dynamic_cast<CColorDialog&>(chooser);
        EXPECT_EQ(colors.m_cc.Flags & CC_FULLOPEN, DWORD{CC_FULLOPEN});
        // XOR with white inverts every channel, so the new custom colour always differs from the
        // saved one.
        colors.SetCustomColor(2, custom ^ RGB(255, 255, 255));
        colors.OnOK();
    });
    // Cancel returns 0, restores the words, and undoes the chooser's in-place change to the
    // palette.
    EXPECT_EQ(Run(TRUE), 0);
    EXPECT_EQ(words, (std::array<short, 3>{70, 3, 180}));
    EXPECT_EQ(CustomColors()[2], custom);
}

TEST_F(ColorPattern, PictureOfTheSelector) {
    script.OnDialog([](CDialog& dlg) {
        fwtest::ClickRow(&dlg, 2250, 0);
        // SavePng gives the saved file's path, or an empty string when no picture could be
        // written.
        EXPECT_FALSE(fwtest::SavePng(dlg, "color_pattern_selector").isEmpty());
        fwtest::Click(&dlg, IDCANCEL);
    });
    Run(TRUE);
}

}  // namespace
