#pragma once
// Menus as objects of their own, loaded from the menu resources (platform/base/resources.h)
// and edited while not shown; a frame renders one into its menu bar.
#include <memory>
#include <vector>

#include "platform/base/resources.h"
#include "platform/qt/afxdefs.h"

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
