/*
 * Keeps each menu as a tree of owned item records: a CMenu holds its list of MenuItemData, and a
 * popup item owns a child CMenu with a list of its own. LoadMenu deep-copies a registered template
 * into fresh lists. Every edit finds its item through find, which also gives back the list holding
 * the item and its index, so an insert, replace or erase happens in that list even deep inside a
 * popup. Until CreateMenu or LoadMenu gives a menu its list, queries answer -1 or null and edits
 * answer FALSE.
 */
#include "platform/qt/menu.h"

namespace {

using ItemList = std::vector<std::unique_ptr<MenuItemData>>;

// Recurses into each popup template. CreateMenu gives the new child its own list first, so Items()
// returns that list and not the shared empty one, and the const_cast writes into it.
void copyItems(const std::vector<MenuTemplateItem>& src, ItemList& dst) {
    for (const MenuTemplateItem& from : src) {
        auto item = std::make_unique<MenuItemData>();
        item->id = from.id;
        item->text = from.text;
        item->state = from.state;
        if (from.state & MF_POPUP) {
            item->popup = std::make_unique<CMenu>();
            item->popup->CreateMenu();
            copyItems(from.items, const_cast<ItemList&>(item->popup->Items()));
        }
        dst.push_back(std::move(item));
    }
}

}  // namespace

CMenu::CMenu() = default;
CMenu::~CMenu() = default;

BOOL CMenu::CreateMenu() {
    m_items = std::make_unique<ItemList>();
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT id) {
    const MenuTemplate* menu = FindMenuTemplate(id);
    if (menu == nullptr) return FALSE;
    // Any list the menu already had is replaced, so loading twice leaves only the second
    // template's items.
    CreateMenu();
    copyItems(menu->items, *m_items);
    return TRUE;
}

const std::vector<std::unique_ptr<MenuItemData>>& CMenu::Items() const {
    // An unloaded menu answers an empty list that lives for the process, so callers can iterate
    // without checking IsLoaded.
    static const ItemList empty;
    return m_items ? *m_items : empty;
}

int CMenu::GetMenuItemCount() const { return m_items ? static_cast<int>(m_items->size()) : -1; }

MenuItemData* CMenu::find(UINT idOrPos, UINT flags, ItemList** owner, size_t* index) const {
    if (!m_items) return nullptr;
    // By position, only this menu's own list is searched, never a popup's.
    if (flags & MF_BYPOSITION) {
        if (idOrPos >= m_items->size()) return nullptr;
        if (owner) *owner = m_items.get();
        if (index) *index = idOrPos;
        return (*m_items)[idOrPos].get();
    }
    // By id, the search goes depth first. A popup entry never matches itself, only the items
    // inside it, and separators never match. An id used twice resolves to its first place in menu
    // order.
    for (size_t i = 0; i < m_items->size(); ++i) {
        MenuItemData* item = (*m_items)[i].get();
        if (item->popup) {
            if (MenuItemData* found = item->popup->find(idOrPos, flags, owner, index)) return found;
        } else if (!(item->state & MF_SEPARATOR) && item->id == idOrPos) {
            if (owner) *owner = m_items.get();
            if (index) *index = i;
            return item;
        }
    }
    return nullptr;
}

UINT CMenu::GetMenuItemID(int pos) const {
    if (!m_items || pos < 0 || pos >= GetMenuItemCount()) return static_cast<UINT>(-1);
    const MenuItemData& item = *(*m_items)[static_cast<size_t>(pos)];
    if (item.popup) return static_cast<UINT>(-1);
    return item.state & MF_SEPARATOR ? 0 : item.id;
}

CMenu* CMenu::GetSubMenu(int pos) const {
    if (!m_items || pos < 0 || pos >= GetMenuItemCount()) return nullptr;
    return (*m_items)[static_cast<size_t>(pos)]->popup.get();
}

int CMenu::GetMenuString(UINT idOrPos, CString& text, UINT flags) const {
    const MenuItemData* item = find(idOrPos, flags);
    text = item != nullptr ? item->text : CString();
    return text.GetLength();
}

UINT CMenu::GetMenuState(UINT idOrPos, UINT flags) const {
    const MenuItemData* item = find(idOrPos, flags);
    return item != nullptr ? item->state : static_cast<UINT>(-1);
}

std::unique_ptr<MenuItemData> CMenu::makeItem(UINT flags, std::uintptr_t idOrPopup, const char* text) {
    auto item = std::make_unique<MenuItemData>();
    // Only the state bits are kept; MF_BYPOSITION and any other command bits are dropped.
    item->state = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP);
    item->text = text != nullptr ? text : "";
    if (flags & MF_POPUP) {
        // The popup's items move into the new entry, as the handle does.
        auto* source = reinterpret_cast<CMenu*>(idOrPopup);
        item->popup = std::make_unique<CMenu>();
        // The source menu gives up its list and afterwards reads as not loaded (count -1). A null
        // or unloaded source gives an empty popup.
        item->popup->m_items = source != nullptr && source->m_items ? std::move(source->m_items)
                                                                    : std::make_unique<ItemList>();
    } else {
        item->id = static_cast<UINT>(idOrPopup);
    }
    return item;
}

BOOL CMenu::AppendMenu(UINT flags, std::uintptr_t idOrPopup, const char* text) {
    if (!m_items) return FALSE;
    m_items->push_back(makeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT idOrPos, UINT flags, std::uintptr_t idOrPopup, const char* text) {
    if (!m_items) return FALSE;
    // A position at or past the end appends, so inserting at size() adds a last item instead of
    // failing.
    if ((flags & MF_BYPOSITION) && idOrPos >= m_items->size()) return AppendMenu(flags, idOrPopup, text);
    ItemList* owner = nullptr;
    size_t index = 0;
    if (find(idOrPos, flags, &owner, &index) == nullptr) return FALSE;
    // The new item goes before the found one, in whichever list holds it; found by id, that may be
    // a popup's list.
    owner->insert(owner->begin() + static_cast<std::ptrdiff_t>(index), makeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT idOrPos, UINT flags, std::uintptr_t idOrPopup, const char* text) {
    ItemList* owner = nullptr;
    size_t index = 0;
    if (find(idOrPos, flags, &owner, &index) == nullptr) return FALSE;
    (*owner)[index] = makeItem(flags, idOrPopup, text);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT idOrPos, UINT flags) {
    ItemList* owner = nullptr;
    size_t index = 0;
    if (find(idOrPos, flags, &owner, &index) == nullptr) return FALSE;
    owner->erase(owner->begin() + static_cast<std::ptrdiff_t>(index));
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT idOrPos, UINT flags) {
    MenuItemData* item = find(idOrPos, flags);
    if (item == nullptr) return static_cast<UINT>(-1);
    const UINT old = item->state & MF_CHECKED;
    // Only MF_CHECKED changes. With state MF_CHECKED|MF_GRAYED and flags lacking MF_CHECKED, the
    // state becomes MF_GRAYED and the call returns MF_CHECKED.
    item->state = (item->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

UINT CMenu::EnableMenuItem(UINT idOrPos, UINT flags) {
    MenuItemData* item = find(idOrPos, flags);
    if (item == nullptr) return static_cast<UINT>(-1);
    const UINT old = item->state & (MF_GRAYED | MF_DISABLED);
    // Both disable bits come from flags, so passing neither enables the item and leaves its check
    // mark as it was.
    item->state = (item->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}
