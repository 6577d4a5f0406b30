// The program's texts as the user reads them: no string, dialog or menu text carries a
// backslash that only escapes a character of written-up text ("study\_cp.bin"), nor names a
// file with the other system's folder separator.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/base/resources.h"

namespace {

// The texts' problems: each backslash that escapes a punctuation mark, each "\name.ext".
std::vector<std::string> Faults(const std::string& text) {
    static const std::string kEscaped = "_*`#[](){}<>|!~+-.";
    static const std::regex kWindowsFile(R"(\\[A-Za-z0-9_]+\.[A-Za-z]{2,4}\b)");
    std::vector<std::string> faults;
    for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 1))
        if (at + 1 < text.size() && kEscaped.find(text[at + 1]) != std::string::npos)
            faults.push_back(text.substr(at, 2));
    for (std::sregex_iterator it(text.begin(), text.end(), kWindowsFile), end; it != end; ++it)
        faults.push_back(it->str());
    return faults;
}

void CheckMenu(const std::vector<MenuTemplateItem>& items, UINT menu) {
    for (const MenuTemplateItem& item : items) {
        EXPECT_TRUE(Faults(item.text.str()).empty()) << "menu " << menu << ": " << item.text.str();
        CheckMenu(item.items, menu);
    }
}

TEST(ResourceTexts, TheFaultsAreFound) {
    EXPECT_EQ(Faults("Cannot read study\\_cp.bin file"),
              (std::vector<std::string>{"\\_", "\\_cp.bin"}));
    EXPECT_EQ(Faults("Cannot read study\\trk_segs.dbf file"),
              (std::vector<std::string>{"\\trk_segs.dbf"}));
    EXPECT_TRUE(Faults("Cannot read study/_cp.bin file").empty());
    EXPECT_TRUE(Faults("Use Setup\\Civil Airplanes from main menu.").empty()) << "a menu path";
}

TEST(ResourceTexts, NoStringDialogOrMenuTextShowsAMarkupEscapeOrAWindowsFileName) {
    int strings = 0;
    for (UINT id = 0; id <= 0xFFFF; ++id) {
        if (const char* text = AfxFindResourceString(id)) {
            ++strings;
            EXPECT_TRUE(Faults(text).empty()) << "string " << id << ": " << text;
        }
        if (const DlgTemplate* dialog = FindDialogTemplate(id)) {
            EXPECT_TRUE(Faults(dialog->caption.str()).empty())
                << "dialog " << id << ": " << dialog->caption.str();
            for (const DlgItemTemplate& item : dialog->items)
                EXPECT_TRUE(Faults(item.text.str()).empty())
                    << "dialog " << id << ": " << item.text.str();
        }
        if (const MenuTemplate* menu = FindMenuTemplate(id)) CheckMenu(menu->items, id);
    }
    EXPECT_GT(strings, 500) << "the program's string table is registered";
}

}  // namespace
