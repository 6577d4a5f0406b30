// The resource texts: strings with and without names, menus, dialog templates, names given
// and used across texts, and the errors that stop the build naming their line.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/base/message_sink.h"
#include "platform/base/resource_text.h"

namespace {

// The message of the parse error, or "accepted".
template <class Parse>
std::string errorOf(Parse&& parse) {
    // Only std::invalid_argument is caught; any other exception leaves errorOf and fails the test.
    try {
        parse();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "accepted";
}

TEST(ResourceText, StringsTakeEscapesAndOptionalNames) {
    ResourceScope scope;
    // A line reads id, tab, text or id, tab, name, tab, text, and a line starting with '#' is
    // skipped. In a text, \n becomes a line break and a doubled backslash becomes one. Only the
    // named line adds a symbol, whose value is the id and whose comment is the text.
    const auto strings = ParseStringTable(
        "# comment\n13712\tIDS_INPUT_ERROR\tInput error\n33002\tZoom out\\nZoom Out\n12690\tSetup\\\\Civil\n", scope);
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[0].id, 13712u);
    EXPECT_EQ(strings[0].text, "Input error");
    EXPECT_EQ(strings[1].text, "Zoom out\nZoom Out");
    EXPECT_EQ(strings[2].text, "Setup\\Civil");
    ASSERT_EQ(scope.Symbols().size(), 1u);
    EXPECT_EQ(scope.Symbols()[0].name, "IDS_INPUT_ERROR");
    EXPECT_EQ(scope.Symbols()[0].value, 13712);
    EXPECT_EQ(scope.Symbols()[0].comment, "Input error");
}

TEST(ResourceText, MenusAndAcceleratorsUseNamesGivenBefore) {
    ResourceScope scope;
    // Gives ID_NEW_STUDY the value 32982 in the scope, which the menu item and the accelerator
    // then use by name; ID_EXIT=57665 names and numbers an id in one step.
    ParseStringTable("32982\tID_NEW_STUDY\tCreate a new study\\nNew\n", scope);
    const ParsedMenus parsed = ParseMenuResources(R"(
menu 10000
  popup "&File"
    item ID_NEW_STUDY "&New Study...\tCtrl+N"
    separator
    item ID_EXIT=57665 "E&xit" grayed
  end
end
accel 10000
  Ctrl+N ID_NEW_STUDY
end
)", scope);
    ASSERT_EQ(parsed.menus.size(), 1u);
    const MenuTemplateItem& file = parsed.menus[0].items.at(0);
    // The popup holds its three entries as children, and the separator and the grayed item carry
    // their states.
    EXPECT_EQ(file.state, MF_POPUP);
    ASSERT_EQ(file.items.size(), 3u);
    EXPECT_EQ(file.items[0].id, 32982u);
    EXPECT_EQ(file.items[0].text, "&New Study...\tCtrl+N");
    EXPECT_EQ(file.items[1].state, MF_SEPARATOR);
    EXPECT_EQ(file.items[2].id, 57665u);
    EXPECT_EQ(file.items[2].state, MF_GRAYED);
    ASSERT_EQ(parsed.accelerators.at(0).entries.size(), 1u);
    EXPECT_EQ(parsed.accelerators[0].entries[0].keys, "Ctrl+N");
    EXPECT_EQ(parsed.accelerators[0].entries[0].id, 32982u);
}

TEST(ResourceText, DialogIdsMayBeNamedAndButtonsKnown) {
    ResourceScope scope;
    // IDD_DEMO=9000 numbers the dialog and names it, IDOK is known without being given, and 406 is
    // a bare number.
    const auto dialogs = ParseDialogTemplates(R"(
dialog IDD_DEMO=9000 "Demo" 0 0 100 40 font 8 style popup caption
  edittext IDC_NAME=402 "" 8 8 60 12 border tabstop
  defpushbutton IDOK "OK" 8 24 40 14 group tabstop
  listbox 406 "" 50 8 40 30 usetabstops tabs(40,80)
end
)", scope);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].id, 9000u);
    EXPECT_EQ(dialogs[0].items[0].id, 402);
    EXPECT_EQ(dialogs[0].items[1].id, IDOK);
    EXPECT_EQ(dialogs[0].items[2].tabs, (std::vector<int>{40, 80}));
    // IDD_DEMO is the first symbol and IDC_NAME the second; a control's comment names its dialog,
    // its kind and its text.
    ASSERT_EQ(scope.Symbols().size(), 2u);
    EXPECT_EQ(scope.Symbols()[1].name, "IDC_NAME");
    EXPECT_EQ(scope.Symbols()[1].comment, "dialog 9000 edittext \"\"");
}

TEST(ResourceText, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case dialogs[] = {
        {"dialog 1 \"x\" 0 0 10 10\n  wobble 5 \"\" 0 0 1 1\nend\n", "line 2: unknown control kind 'wobble'"},
        {"dialog 1 \"x\" 0 0 10 10\n  ltext 5 \"\" 0 0 1 1 shiny\nend\n", "line 2: unknown style 'shiny'"},
        {"dialog 1 \"x\" 0 0 10 10\n  ltext 5 \"\" 0 0 1 1\n  ltext 5 \"\" 0 0 1 1\nend\n",
         "line 3: control id 5 used twice"},
        {"dialog 1 \"x\" 0 0 10 10\n  autoradiobutton 5 \"\" 0 0 1 1\nend\n", "line 2: radio button 5 starts no group"},
        {"dialog 1 \"x\" 0 0 10 10\n", "template 1 has no 'end'"},
        {"dialog 1 \"x\" 0 0 10 10\nend\ndialog 1 \"y\" 0 0 10 10\nend\n", "line 3: dialog 1 defined twice (first at line 1)"},
        {"dialog 1 \"x\" 0 0 10 10\n  ltext IDC_GONE \"\" 0 0 1 1\nend\n", "line 2: unknown id name 'IDC_GONE'"},
        {"dialog 1 \"x\" 0 0 10 10\n  ltext IDC_A=5 \"\" 0 0 1 1\n  ltext IDC_A=6 \"\" 0 0 1 1\nend\n",
         "line 3: IDC_A=6: 'IDC_A' names 5 already (IDC_A=5 at line 2)"},
        {"dialog 1 \"x\" 0 0 10 10\n  ltext IDC_A=5 \"\" 0 0 1 1\n  ltext IDC_B=5 \"\" 0 0 1 1\nend\n",
         "line 3: IDC_B=5: control 5 of dialog 1 is named IDC_A already (IDC_A=5 at line 2)"},
        {"dialog 1 \"x\" 0 0 10 10\n  ltext IDOK=9 \"\" 0 0 1 1\nend\n", "line 2: IDOK=9: 'IDOK' is the known id 1"},
        {"role IDC_R=5 ltext\n  1\n", "role IDC_R has no 'end'"},
        {"role IDC_R=5 ltext\nend\n", "line 2: role IDC_R lists no dialog"},
        {"role IDC_R ltext\n  1\nend\n", "line 1: role NAME=number expected, found 'IDC_R'"},
        {"role IDC_R=5 slider\n  1\nend\n", "line 1: unknown control kind 'slider'"},
        {"wobble 1\n", "line 1: 'dialog' or 'role' expected"},
    };
    // Each message names the line where the error was found. A template cut short names its id
    // instead, and a duplicate also gives the line of the first definition.
    for (const Case& c : dialogs) EXPECT_EQ(errorOf([&] { ParseDialogTemplates(c.text); }), c.message);
    // -1 may repeat.
    EXPECT_EQ(ParseDialogTemplates("dialog 1 \"\" 0 0 9 9\n ltext -1 \"a\" 0 0 1 1\n ltext -1 \"b\" 0 0 1 1\nend\n")
                  .front().items.size(), 2u);

    // The three calls share one scope.
    ResourceScope scope;
    EXPECT_EQ(errorOf([&] { ParseStringTable("1\tone\n2\ttwo\n1\tagain\n", scope); }),
              "line 3: string 1 defined twice (first at line 1)");
    EXPECT_EQ(errorOf([&] { ParseStringTable("12ab\ttext\n", scope); }),
              "line 1: 'id<TAB>text' or 'id<TAB>NAME<TAB>text' expected");
    EXPECT_EQ(errorOf([&] { ParseMenuResources("menu 1\n  item 5 \"x\"\n", scope); }), "line 3: 'end' missing");
    EXPECT_EQ(errorOf([&] { ParseMenuResources("menu 2\n  item 5 \"x\" bold\nend\n", scope); }),
              "line 2: unknown menu item state 'bold'");
}

TEST(ResourceText, ImagesAreXpmTextsNamedByKindAndId) {
    ResourceScope scope;
    const std::string strip =
        "/* XPM */\nstatic const char* const bitmap_10000[] = {\n\"4 2 2 1\",\n\". c None\",\n\"k c #000000\",\n"
        "\"k..k\",\n\".kk.\"\n};\n";
    // The array name gives kind and id, bitmap_10000 giving a bitmap with id 10000. The values row
    // "4 2 2 1" gives width 4 and height 2, and rows keeps that row, the colours and the pixels.
    const ImageResource image = ParseXpmImage(strip, scope);
    EXPECT_EQ(image.kind, ImageKind::Bitmap);
    EXPECT_EQ(image.id, 10000u);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.rows, (std::vector<std::string>{"4 2 2 1", ". c None", "k c #000000", "k..k", ".kk."}));

    struct Case {
        std::string text;
        const char* message;
    } const cases[] = {
        {strip, "line 2: bitmap 10000 defined twice (first at line 2)"},
        {"static char* toolbar[] = {\n\"1 1 1 1\",\n\". c None\",\n\".\"};\n",
         "line 1: the array is named 'toolbar', not bitmap_ID, icon_ID or cursor_ID"},
        {"static char* icon_7[] = {\n\"2 1 1 1\",\n\". c None\",\n\"...\"};\n",
         "line 4: a pixel row of 3 characters, 2 expected"},
        {"static char* icon_8[] = {\n\"2 2 1 1\",\n\". c None\",\n\"..\"};\n",
         "line 4: 2 rows, 3 expected (colours and pixel rows)"},
        {"static char* cursor_9[] = {\n\"2 x 1 1\",\n\". c None\",\n\"..\"};\n",
         "line 2: the values row holds '2 x 1 1'"},
    };
    // The scope still holds bitmap 10000 from the first parse, so parsing the strip again is a
    // duplicate. For icon_8, one colour and two pixel rows make the 3 rows expected.
    for (const Case& c : cases) EXPECT_EQ(errorOf([&] { ParseXpmImage(c.text, scope); }), c.message);
}

}  // namespace
