#pragma once
// Menus and accelerator tables as data. A menu is an object of its own, edited while not
// shown; a frame renders it into its menu bar. Resource text, one block per menu or table:
//   menu 10000
//     popup "&File"
//       item 32982 "&New Study...\tCtrl+N"
//       separator
//     end
//   end
//   accel 10000
//     Ctrl+N 32982
//   end
#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/qt/afxdefs.h"

enum : UINT {
    MF_BYCOMMAND = 0x0000, MF_BYPOSITION = 0x0400, MF_STRING = 0x0000, MF_ENABLED = 0x0000,
    MF_GRAYED = 0x0001, MF_DISABLED = 0x0002, MF_UNCHECKED = 0x0000, MF_CHECKED = 0x0008,
    MF_POPUP = 0x0010, MF_SEPARATOR = 0x0800,
};

struct MenuItemData;

class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL LoadMenu(UINT id);  // a copy of the registered menu
    BOOL CreateMenu();
    BOOL CreatePopupMenu() { return CreateMenu(); }
    BOOL IsLoaded() const { return m_items != nullptr; }

    int GetMenuItemCount() const;
    UINT GetMenuItemID(int pos) const;  // 0 separator, UINT(-1) popup or out of range
    CMenu* GetSubMenu(int pos) const;
    int GetMenuString(UINT idOrPos, CString& text, UINT flags) const;
    UINT GetMenuState(UINT idOrPos, UINT flags) const;  // UINT(-1) when missing

    // A popup is given as the address of a CMenu whose items move into this menu.
    BOOL AppendMenu(UINT flags, std::uintptr_t idOrPopup = 0, const char* text = nullptr);
    BOOL InsertMenu(UINT idOrPos, UINT flags, std::uintptr_t idOrPopup = 0, const char* text = nullptr);
    BOOL ModifyMenu(UINT idOrPos, UINT flags, std::uintptr_t idOrPopup = 0, const char* text = nullptr);
    BOOL RemoveMenu(UINT idOrPos, UINT flags);
    BOOL DeleteMenu(UINT idOrPos, UINT flags) { return RemoveMenu(idOrPos, flags); }
    UINT CheckMenuItem(UINT idOrPos, UINT flags);  // previous state, UINT(-1) when missing
    UINT EnableMenuItem(UINT idOrPos, UINT flags);

    // Framework use: the items in order.
    const std::vector<std::unique_ptr<MenuItemData>>& Items() const;

private:
    friend struct MenuItemData;
    MenuItemData* find(UINT idOrPos, UINT flags, std::vector<std::unique_ptr<MenuItemData>>** owner = nullptr,
                       size_t* index = nullptr) const;
    std::unique_ptr<MenuItemData> makeItem(UINT flags, std::uintptr_t idOrPopup, const char* text);
    std::unique_ptr<std::vector<std::unique_ptr<MenuItemData>>> m_items;
};

struct MenuItemData {
    UINT id = 0;
    CString text;
    UINT state = 0;  // MF_CHECKED, MF_GRAYED, MF_SEPARATOR, MF_POPUP bits
    std::unique_ptr<CMenu> popup;
};

struct AccelEntry {
    CString keys;  // "Ctrl+N", "Ctrl+Delete", "F1"
    UINT id = 0;
};

// Registers menus and accelerator tables from resource text; throws
// std::invalid_argument naming the line for malformed text.
void RegisterMenuResources(std::string_view text);
const std::vector<AccelEntry>* FindAcceleratorTable(UINT id);
