/*
 * Builds and rewrites the main frame's menus in place, treating each popup as a list of items. The
 * aircraft-type switch finds the aircraft popup by its current title, renames it and refills it
 * and the popup right after it from fixed per-type tables, and ticks the matching AcftType
 * command. The recent-study items are fixed to five command ids whose entries are modified,
 * appended or removed to match what the callback reports. The Window popup is located by title,
 * near the end of a bar, and replaced with a copy of the resource menu's.
 */
#include "apx/app/frame/frame_menus.h"

#include <array>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/core/text/path_name.h"

namespace apx::app {

namespace {

// Entries with this id become separators, both in the tables below and when a Window popup is
// copied.
constexpr UINT kSeparator = 0;

struct MenuEntry {
    UINT id;  // 0: a separator
    const char* text;
};

// Each table is built once, on first use, and returned by reference; any type other than Military
// or Helicopter gets the civil table.
const std::vector<MenuEntry>& AircraftItems(AircraftType type) {
    static const std::vector<MenuEntry> civil = {
        {32940, "&Airplane Data"},      {32941, "&Substitutions"},       {kSeparator, ""},
        {33039, "Noise &Identifiers"},  {33040, "&NPD Data"},            {32926, "Noise &Graph..."},
        {kSeparator, ""},               {32923, "Profile I&dentifiers"}, {32963, "Pro&cedural Profiles"},
        {32924, "Fi&xed-Point Profiles"}, {32925, "Pr&ofile Graphs..."}, {kSeparator, ""},
        {32917, "&Flap Coefficients"},  {32961, "&Jet Coefficients"},    {32962, "&Prop Coefficents"},
        {33043, "Genera&l Coefficents"}};
    static const std::vector<MenuEntry> military = {
        {33067, "&Airplane Data"}, {kSeparator, ""},        {33068, "Noise &Identifiers"},
        {33069, "&NPD Data"},      {33070, "Noise &Graph..."}, {kSeparator, ""},
        {33071, "Profile I&dentifiers"}, {33072, "Fi&xed-Point Profiles"}, {33076, "Pr&ofile Graphs..."}};
    static const std::vector<MenuEntry> helicopter = {
        {33058, "&Helicopter Data"}, {kSeparator, ""}, {33090, "&Noise Identifiers"}, {33059, "&NPD Data"},
        {33091, "Directi&vity Identifiers"}, {33060, "Direc&tivity"}, {kSeparator, ""},
        {33061, "Profile I&dentifiers"}, {33062, "Pro&cedural Profiles"}, {33077, "Pr&ofile Graphs..."}};
    return type == AircraftType::Military ? military : type == AircraftType::Helicopter ? helicopter : civil;
}

// The three tables share Airport Operations (32929) and View Calculated Flights (32932); the
// helicopter table has no runups entry, so it is one item shorter.
const std::vector<MenuEntry>& OperationItems(AircraftType type) {
    static const std::vector<MenuEntry> civil = {
        {32946, "&Civil Flights..."}, {32947, "&Civil Runups..."}, {32958, "Civil Group Percents..."},
        {kSeparator, ""}, {32929, "&Airport Operations..."}, {kSeparator, ""}, {32932, "&View Calculated Flights"}};
    static const std::vector<MenuEntry> military = {
        {33073, "&Military Flights..."}, {33074, "&Military Runups..."}, {33083, "Military Group Percents..."},
        {kSeparator, ""}, {32929, "&Airport Operations..."}, {kSeparator, ""}, {32932, "&View Calculated Flights"}};
    static const std::vector<MenuEntry> helicopter = {
        {33063, "&Helicopter Flights..."}, {33084, "Helicopter Group Percents..."}, {kSeparator, ""},
        {32929, "&Airport Operations..."}, {kSeparator, ""}, {32932, "&View Calculated Flights"}};
    return type == AircraftType::Military ? military : type == AircraftType::Helicopter ? helicopter : civil;
}

// Removing position 0 until the count is zero empties the popup, so the result holds exactly
// `entries` in order whatever it held before.
void Refill(CMenu& popup, const std::vector<MenuEntry>& entries) {
    while (popup.GetMenuItemCount() > 0) popup.RemoveMenu(0, MF_BYPOSITION);
    for (const MenuEntry& e : entries) {
        if (e.id == kSeparator)
            popup.AppendMenu(MF_SEPARATOR);
        else
            popup.AppendMenu(MF_STRING, e.id, e.text);
    }
}

// A limit of 0 or less returns the whole text; a positive limit keeps only its first `limit`
// characters.
CString ItemText(const CMenu& menu, int pos, int limit = 0) {
    CString text;
    menu.GetMenuString(static_cast<UINT>(pos), text, MF_BYPOSITION);
    return limit > 0 ? text.Left(limit) : text;
}

}  // namespace

void UpdateRecentStudyItems(CMenu& filePopup, const RecentStudyAt& recent) {
    // Zero means every recent id is already in the popup; the loop stops at the first absent one.
    UINT firstMissing = 0;
    for (UINT id = kFirstRecentStudyCommand; id <= kLastRecentStudyCommand && firstMissing == 0; ++id)
        if (filePopup.GetMenuState(id, MF_BYCOMMAND) == UINT(-1)) firstMissing = id;
    const int count = filePopup.GetMenuItemCount();
    // A separator is added only when the first recent entry is absent, the popup is not empty, and
    // its last item is not already a separator, so repeated updates do not stack separators.
    if (firstMissing == kFirstRecentStudyCommand && count > 0 && filePopup.GetMenuItemID(count - 1) != kSeparator)
        filePopup.AppendMenu(MF_SEPARATOR);
    for (UINT id = kFirstRecentStudyCommand; id <= kLastRecentStudyCommand; ++id) {
        // Each id has a fixed position: 33024 asks for position 1 and 33026 for position 3, giving
        // a text such as "3 " followed by the shortened folder.
        const int position = static_cast<int>(id - kFirstRecentStudyCommand) + 1;
        const bool present = filePopup.GetMenuState(id, MF_BYCOMMAND) != UINT(-1);
        std::string path;
        // A position without a study removes its id if shown; later ids are still checked, so gaps
        // can appear.
        if (!recent(position, path)) {
            if (present) filePopup.RemoveMenu(id, MF_BYCOMMAND);
            continue;
        }
        std::string folder = FolderOf(path);
        // A one-character folder is kept whole; a longer one loses its last character before
        // shortening.
        if (folder.size() > 1) folder.pop_back();
        core::CStringEx shortened;
        core::CPathName(folder.c_str()).GetShortened(shortened, kRecentFolderWidth);
        const std::string text = std::to_string(position) + " " + shortened.GetData();
        // New ids go to the end in ascending order, after any existing entries.
        if (present)
            filePopup.ModifyMenu(id, MF_BYCOMMAND | MF_STRING, id, text.c_str());
        else
            filePopup.AppendMenu(MF_STRING, id, text.c_str());
    }
}

const char* AircraftTypeTitle(AircraftType type) {
    return type == AircraftType::Military ? "&Military" : type == AircraftType::Helicopter ? "&Helicopter" : "&Civil";
}

const char* AircraftMenuType(AircraftType type) {
    return type == AircraftType::Military ? "MILITARY" : type == AircraftType::Helicopter ? "HELICOPTER" : "CIVIL";
}

// A null pointer is read as empty text and so gives Civil.
AircraftType AircraftTypeOfMenuType(const char* menuType) {
    const std::string text = menuType != nullptr ? menuType : "";
    if (text == "MILITARY") return AircraftType::Military;
    if (text == "HELICOPTER") return AircraftType::Helicopter;
    return AircraftType::Civil;
}

bool SwitchAircraftMenu(CMenu& menuBar, AircraftType type) {
    // The type's own title is not looked for: a menu in that state stays as it is.
    std::vector<CString> titles = {"&Aircraft"};
    // For Military the titles searched are "&Aircraft", "&Civil" and "&Helicopter"; a bar already
    // titled "&Military" matches none and returns false.
    for (AircraftType other : {AircraftType::Civil, AircraftType::Military, AircraftType::Helicopter})
        if (other != type) titles.emplace_back(AircraftTypeTitle(other));
    int pos = -1;
    for (int i = 0; i < menuBar.GetMenuItemCount() && pos < 0; ++i)
        for (const CString& title : titles)
            if (ItemText(menuBar, i) == title) pos = i;
    if (pos < 0 || menuBar.GetSubMenu(pos) == nullptr) return false;
    // The same submenu is put back under the new title, so only the caption changes here; the
    // items change in the Refill below.
    menuBar.ModifyMenu(static_cast<UINT>(pos), MF_BYPOSITION | MF_POPUP,
                       reinterpret_cast<std::uintptr_t>(menuBar.GetSubMenu(pos)), AircraftTypeTitle(type));
    const std::array<std::pair<UINT, AircraftType>, 3> commands = {{{kAcftTypeCivil, AircraftType::Civil},
                                                                    {kAcftTypeMilitary, AircraftType::Military},
                                                                    {kAcftTypeHelicopter, AircraftType::Helicopter}}};
    for (const auto& [id, itsType] : commands)
        menuBar.CheckMenuItem(id, MF_BYCOMMAND | (itsType == type ? MF_CHECKED : MF_UNCHECKED));
    Refill(*menuBar.GetSubMenu(pos), AircraftItems(type));
    // The popup right after the aircraft popup is taken as Operations; if there is none, only the
    // aircraft popup changes.
    if (CMenu* operations = menuBar.GetSubMenu(pos + 1)) Refill(*operations, OperationItems(type));
    return true;
}

int FindWindowMenuPosition(const CMenu& menuBar) {
    constexpr int kTextLimit = 10;
    const int count = menuBar.GetMenuItemCount();
    // The text is cut to ten characters, longer than "&Window", so only that exact title matches.
    // With eight top-level items, position 6 is tried, then position 3.
    if (count > 2 && ItemText(menuBar, count - 2, kTextLimit) == "&Window") return count - 2;
    // A maximised child's buttons in the menu bar: five places from the end with the new
    // shell, which is always the case here (and Qt keeps the buttons out of the bar).
    if (count > 4 && ItemText(menuBar, count - 5, kTextLimit) == "&Window") return count - 5;
    return -1;
}

CMenu* RebuildWindowMenu(CMenu& menuBar, const CMenu& resource) {
    constexpr int kTextLimit = 100;
    const int from = FindWindowMenuPosition(resource);
    const int at = FindWindowMenuPosition(menuBar);
    if (from < 0 || at < 0) return nullptr;
    CMenu popup;
    popup.CreatePopupMenu();
    const CMenu& source = *resource.GetSubMenu(from);
    // Items are copied one level deep, with texts cut to 100 characters.
    for (int i = 0; i < source.GetMenuItemCount(); ++i) {
        const UINT id = source.GetMenuItemID(i);
        if (id == kSeparator)
            popup.AppendMenu(MF_SEPARATOR);
        else
            popup.AppendMenu(MF_STRING, id, ItemText(source, i, kTextLimit).GetString());
    }
    // The old Window popup is removed before the last position is measured, so the new one lands
    // just before the bar's final item; from six items with Window at 4, five remain and the copy
    // goes in at 4.
    menuBar.RemoveMenu(static_cast<UINT>(at), MF_BYPOSITION);
    const int last = menuBar.GetMenuItemCount() - 1;
    menuBar.InsertMenu(static_cast<UINT>(last < 0 ? 0 : last), MF_BYPOSITION | MF_POPUP,
                       reinterpret_cast<std::uintptr_t>(&popup), "&Window");
    // The popup is read back from the bar at its new position rather than returned as the local
    // object.
    return menuBar.GetSubMenu(last < 0 ? 0 : last);
}

}  // namespace apx::app
