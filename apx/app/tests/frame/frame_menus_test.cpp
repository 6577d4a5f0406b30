// The main frame's menus as data: the recent-study entries of the no-study menu, the
// aircraft-type switch of the study menus, and the Window popup found and rebuilt.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "apx/app/frame/frame_menus.h"
#include "apx/res/ids.h"

namespace {

using apx::app::AircraftType;
using Items = std::vector<std::string>;

// A menu's items: "-" for a separator, "text>" for a popup, "[x] " before a checked item.
Items Dump(const CMenu& menu) {
    Items out;
    // Walks the items by position, reading text and state for each.
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        CString text;
        menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        // A separator is tested first and gets "-" with no text; otherwise a checked item gets
        // "[x] " and a popup gets a trailing ">".
        if (state & MF_SEPARATOR) out.push_back("-");
        else out.push_back(std::string(state & MF_CHECKED ? "[x] " : "") + text.str() + (menu.GetSubMenu(i) ? ">" : ""));
    }
    return out;
}

// The full menu, popups included, for comparing two states.
std::string Whole(const CMenu& menu) {
    std::string out;
    // For each position this appends the whole level's items again, followed by that position's
    // popup in braces, so a change at any depth alters the string; it is used only to compare two
    // states.
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        for (const std::string& item : Dump(menu)) out += item + "|";
        if (CMenu* sub = menu.GetSubMenu(i)) out += "{" + Whole(*sub) + "}";
    }
    return out;
}

// Matches the exact title, ampersand included, and returns the first matching popup, or nullptr
// when none matches.
CMenu* Popup(const CMenu& bar, const char* title) {
    for (int i = 0; i < bar.GetMenuItemCount(); ++i) {
        CString text;
        bar.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (text == title) return bar.GetSubMenu(i);
    }
    return nullptr;
}

class FrameMenus : public ::testing::Test {
protected:
    void SetUp() override {
        // Both menus are loaded again for every test, so changes made in one test never reach
        // another.
        ASSERT_TRUE(study_.LoadMenu(101));
        ASSERT_TRUE(noStudy_.LoadMenu(IDR_MAINFRAME));
    }
    CMenu study_, noStudy_;
};

TEST_F(FrameMenus, TheStudyMenuAndTheNoStudyMenu) {
    EXPECT_EQ(Dump(noStudy_), (Items{"&File>", "&Window>", "&Help>"}));
    EXPECT_EQ(Dump(*noStudy_.GetSubMenu(0)),
              (Items{"&New Study...\tCtrl+N", "&Open Study...\tCtrl+O", "-", "Print Set&up...\tCtrl+U", "-", "E&xit"}));
    EXPECT_EQ(Dump(study_), (Items{"&File>", "&Edit>", "&View>", "&Setup>", "&Tracks>", "Acft&Type>", "&Aircraft>",
                                   "&Operations>", "&Run>", "O&utput>", "&Window>", "&Help>"}));
    // Each of these menu resources starts with the same top-level items as the study menu.
    for (UINT id : {102u, 103u, 104u}) {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(id)) << id;
        EXPECT_EQ(Dump(menu), Dump(study_)) << id << " starts as the study menu";
    }
}

TEST_F(FrameMenus, RecentStudiesJoinTheFilePopupAndLeaveIt) {
    CMenu& file = *noStudy_.GetSubMenu(0);
    // Positions 1 and 2 have studies, and any other position has none.
    std::map<int, std::string> recent = {{1, "/s/a/study.apx"},
                                         {2, "/home/analyst/projects/airport/noise/DEMO/study.apx"}};
    // Returns false for a position without a study, and otherwise fills in its path.
    const apx::app::RecentStudyAt lookup = [&recent](int position, std::string& path) {
        const auto it = recent.find(position);
        if (it == recent.end()) return false;
        path = it->second;
        return true;
    };
    apx::app::UpdateRecentStudyItems(file, lookup);
    // The recent entries follow a new separator after Exit; the file name is dropped and a long
    // folder is shortened with "..." in the middle.
    EXPECT_EQ(Dump(file), (Items{"&New Study...\tCtrl+N", "&Open Study...\tCtrl+O", "-", "Print Set&up...\tCtrl+U",
                                 "-", "E&xit", "-", "1 /s/a", "2 /home/analyst/.../noise/DEMO"}));
    // Consecutive positions get consecutive command ids.
    EXPECT_EQ(file.GetMenuItemID(7), 33024u);
    EXPECT_EQ(file.GetMenuItemID(8), 33025u);

    // Present ids change in place, no second separator, an id without a study goes.
    recent = {{1, "/s/b/study.apx"}};
    apx::app::UpdateRecentStudyItems(file, lookup);
    EXPECT_EQ(Dump(file), (Items{"&New Study...\tCtrl+N", "&Open Study...\tCtrl+O", "-", "Print Set&up...\tCtrl+U",
                                 "-", "E&xit", "-", "1 /s/b"}));
}

TEST_F(FrameMenus, TheAircraftTypeSwitchRenamesAndRefillsOnce) {
    // Returns true when the menu changed; the Aircraft popup is renamed for the chosen type and
    // refilled.
    ASSERT_TRUE(apx::app::SwitchAircraftMenu(study_, AircraftType::Military));
    ASSERT_NE(Popup(study_, "&Military"), nullptr);
    EXPECT_EQ(Popup(study_, "&Aircraft"), nullptr);
    EXPECT_EQ(Dump(*Popup(study_, "&Military")),
              (Items{"&Airplane Data", "-", "Noise &Identifiers", "&NPD Data", "Noise &Graph...", "-",
                     "Profile I&dentifiers", "Fi&xed-Point Profiles", "Pr&ofile Graphs..."}));
    EXPECT_EQ(Popup(study_, "&Military")->GetMenuItemID(0), 33067u);
    EXPECT_EQ(Dump(*Popup(study_, "&Operations")),
              (Items{"&Military Flights...", "&Military Runups...", "Military Group Percents...", "-",
                     "&Airport Operations...", "-", "&View Calculated Flights"}));
    // The aircraft type popup checks only the chosen type.
    EXPECT_EQ(Dump(*Popup(study_, "Acft&Type")), (Items{"&Civil", "[x] &Military", "&Helicopter"}));

    // A snapshot of the whole bar, so a second switch to the same type can be shown to change
    // nothing.
    const std::string once = Whole(study_);
    EXPECT_FALSE(apx::app::SwitchAircraftMenu(study_, AircraftType::Military)) << "already in that state";
    EXPECT_EQ(Whole(study_), once);
    // A menu with no aircraft popup returns false.
    EXPECT_FALSE(apx::app::SwitchAircraftMenu(noStudy_, AircraftType::Military)) << "no aircraft popup";

    ASSERT_TRUE(apx::app::SwitchAircraftMenu(study_, AircraftType::Helicopter));
    EXPECT_EQ(Dump(*Popup(study_, "&Operations")).front(), "&Helicopter Flights...");
    ASSERT_TRUE(apx::app::SwitchAircraftMenu(study_, AircraftType::Civil));
    ASSERT_NE(Popup(study_, "&Civil"), nullptr) << "a helicopter popup becomes the civil one";
    // Switching back to Civil refills the popup with the sixteen civil items.
    EXPECT_EQ(Dump(*Popup(study_, "&Civil")).size(), 16u);
    EXPECT_EQ(Popup(study_, "&Civil")->GetMenuItemID(0), 32940u);
    EXPECT_EQ(Dump(*Popup(study_, "Acft&Type")), (Items{"[x] &Civil", "&Military", "&Helicopter"}));

    // Menu type text is matched by exact case; any other text, lowercase or empty included, maps
    // to Civil.
    EXPECT_EQ(apx::app::AircraftTypeOfMenuType("MILITARY"), AircraftType::Military);
    EXPECT_EQ(apx::app::AircraftTypeOfMenuType("HELICOPTER"), AircraftType::Helicopter);
    EXPECT_EQ(apx::app::AircraftTypeOfMenuType("military"), AircraftType::Civil);
    EXPECT_EQ(apx::app::AircraftTypeOfMenuType(""), AircraftType::Civil);
}

TEST_F(FrameMenus, TheWindowPopupIsFoundAndRebuiltFromTheResource) {
    // The Window popup is found at position 10 in the study bar and at position 1 in the no-study
    // bar.
    EXPECT_EQ(apx::app::FindWindowMenuPosition(study_), 10);
    EXPECT_EQ(apx::app::FindWindowMenuPosition(noStudy_), 1);
    // A bar carrying a maximised child's buttons after Help: five places from the end.
    CMenu bar;
    bar.CreateMenu();
    // Six popups: the last three follow Help, as a maximised child's buttons do.
    for (const char* title : {"&File", "&Window", "&Help", "-min", "-restore", "-close"}) {
        CMenu popup;
        popup.CreatePopupMenu();
        bar.AppendMenu(MF_POPUP, reinterpret_cast<std::uintptr_t>(&popup), title);
    }
    // The search still finds Window at position 1, five places from the end.
    EXPECT_EQ(apx::app::FindWindowMenuPosition(bar), 1);
    CMenu none;
    none.CreateMenu();
    // A bar without a Window popup gives -1.
    EXPECT_EQ(apx::app::FindWindowMenuPosition(none), -1);

    // The shown bar's Window popup lost its items; the resource's come back, before Help.
    CMenu* window = study_.GetSubMenu(10);
    while (window->GetMenuItemCount() > 0) window->RemoveMenu(0, MF_BYPOSITION);
    CMenu resource;
    ASSERT_TRUE(resource.LoadMenu(101));
    // The resource copy's Window items are put back into the shown bar, and the rebuilt popup is
    // returned.
    CMenu* rebuilt = apx::app::RebuildWindowMenu(study_, resource);
    ASSERT_NE(rebuilt, nullptr);
    // The rebuilt popup sits at the same position, so Help is still last.
    EXPECT_EQ(study_.GetSubMenu(10), rebuilt);
    EXPECT_EQ(Dump(study_).back(), "&Help>");
    EXPECT_EQ(Dump(*rebuilt), (Items{"&Options", "-", "&Cascade", "&Tile", "&Arrange Icons", "Close &All"}));
    EXPECT_EQ(rebuilt->GetMenuItemID(5), 33029u);
}

}  // namespace
