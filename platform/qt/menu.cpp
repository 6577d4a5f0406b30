#include "platform/qt/menu.h"

#include <map>
#include <stdexcept>
#include <string>

namespace {

using ItemList = std::vector<std::unique_ptr<MenuItemData>>;

std::map<UINT, ItemList>& menus() {
    static std::map<UINT, ItemList> m;
    return m;
}

std::map<UINT, std::vector<AccelEntry>>& accels() {
    static std::map<UINT, std::vector<AccelEntry>> m;
    return m;
}

std::unique_ptr<MenuItemData> copyItem(const MenuItemData& src);

void copyItems(const ItemList& src, ItemList& dst) {
    for (const auto& item : src) dst.push_back(copyItem(*item));
}

std::unique_ptr<MenuItemData> copyItem(const MenuItemData& src) {
    auto item = std::make_unique<MenuItemData>();
    item->id = src.id;
    item->text = src.text;
    item->state = src.state;
    if (src.popup) {
        item->popup = std::make_unique<CMenu>();
        item->popup->CreateMenu();
        for (const auto& sub : src.popup->Items())
            const_cast<ItemList&>(item->popup->Items()).push_back(copyItem(*sub));
    }
    return item;
}

[[noreturn]] void fail(int line, const std::string& what) {
    throw std::invalid_argument("line " + std::to_string(line) + ": " + what);
}

// One line: the first word and the rest, a quoted text resolved with C escapes.
struct Line {
    std::string word;
    std::string rest;
};

Line split(std::string_view raw) {
    std::string s(raw);
    if (!s.empty() && s.back() == '\r') s.pop_back();
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos || s[b] == '#') return {};
    const size_t e = s.find_first_of(" \t", b);
    Line l{s.substr(b, e == std::string::npos ? std::string::npos : e - b), ""};
    if (e != std::string::npos) {
        const size_t r = s.find_first_not_of(" \t", e);
        if (r != std::string::npos) l.rest = s.substr(r);
    }
    return l;
}

std::string quoted(const std::string& text, int line) {
    const size_t open = text.find('"');
    const size_t close = text.rfind('"');
    if (open == std::string::npos || close == open) fail(line, "a quoted text expected");
    std::string out;
    for (size_t i = open + 1; i < close; ++i) {
        if (text[i] == '\\' && i + 1 < close) {
            const char e = text[++i];
            out += e == 't' ? '\t' : e == 'n' ? '\n' : e;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

CMenu::CMenu() = default;
CMenu::~CMenu() = default;

BOOL CMenu::CreateMenu() {
    m_items = std::make_unique<ItemList>();
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT id) {
    const auto it = menus().find(id);
    if (it == menus().end()) return FALSE;
    CreateMenu();
    copyItems(it->second, *m_items);
    return TRUE;
}

const std::vector<std::unique_ptr<MenuItemData>>& CMenu::Items() const {
    static const ItemList empty;
    return m_items ? *m_items : empty;
}

int CMenu::GetMenuItemCount() const { return m_items ? static_cast<int>(m_items->size()) : -1; }

MenuItemData* CMenu::find(UINT idOrPos, UINT flags, ItemList** owner, size_t* index) const {
    if (!m_items) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (idOrPos >= m_items->size()) return nullptr;
        if (owner) *owner = m_items.get();
        if (index) *index = idOrPos;
        return (*m_items)[idOrPos].get();
    }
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
    item->state = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP);
    item->text = text != nullptr ? text : "";
    if (flags & MF_POPUP) {
        // The popup's items move into the new entry, as the handle does.
        auto* source = reinterpret_cast<CMenu*>(idOrPopup);
        item->popup = std::make_unique<CMenu>();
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
    if ((flags & MF_BYPOSITION) && idOrPos >= m_items->size()) return AppendMenu(flags, idOrPopup, text);
    ItemList* owner = nullptr;
    size_t index = 0;
    if (find(idOrPos, flags, &owner, &index) == nullptr) return FALSE;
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
    item->state = (item->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

UINT CMenu::EnableMenuItem(UINT idOrPos, UINT flags) {
    MenuItemData* item = find(idOrPos, flags);
    if (item == nullptr) return static_cast<UINT>(-1);
    const UINT old = item->state & (MF_GRAYED | MF_DISABLED);
    item->state = (item->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

void RegisterMenuResources(std::string_view text) {
    std::vector<ItemList*> stack;  // open menu and popups
    std::vector<std::unique_ptr<MenuItemData>> popups;
    std::vector<AccelEntry>* accel = nullptr;
    int lineNo = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const Line l = split(text.substr(start, end == std::string_view::npos ? end : end - start));
        ++lineNo;
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        if (l.word.empty()) continue;
        if (stack.empty() && accel == nullptr) {
            const UINT id = static_cast<UINT>(std::strtoul(l.rest.c_str(), nullptr, 10));
            if (l.word == "menu") {
                ItemList& items = menus()[id];
                items.clear();
                stack.push_back(&items);
            } else if (l.word == "accel") {
                accel = &accels()[id];
                accel->clear();
            } else {
                fail(lineNo, "'menu' or 'accel' expected");
            }
        } else if (l.word == "end") {
            if (accel != nullptr) accel = nullptr;
            else stack.pop_back();
        } else if (accel != nullptr) {
            accel->push_back({l.word.c_str(), static_cast<UINT>(std::strtoul(l.rest.c_str(), nullptr, 10))});
        } else if (l.word == "popup") {
            auto item = std::make_unique<MenuItemData>();
            item->text = quoted(l.rest, lineNo).c_str();
            item->state = MF_POPUP;
            item->popup = std::make_unique<CMenu>();
            item->popup->CreateMenu();
            ItemList* sub = const_cast<ItemList*>(&item->popup->Items());
            stack.back()->push_back(std::move(item));
            stack.push_back(sub);
        } else if (l.word == "separator") {
            auto item = std::make_unique<MenuItemData>();
            item->state = MF_SEPARATOR;
            stack.back()->push_back(std::move(item));
        } else if (l.word == "item") {
            auto item = std::make_unique<MenuItemData>();
            item->id = static_cast<UINT>(std::strtoul(l.rest.c_str(), nullptr, 10));
            item->text = quoted(l.rest, lineNo).c_str();
            const std::string after = l.rest.substr(l.rest.rfind('"') + 1);
            if (after.find("checked") != std::string::npos) item->state |= MF_CHECKED;
            if (after.find("grayed") != std::string::npos) item->state |= MF_GRAYED;
            stack.back()->push_back(std::move(item));
        } else {
            fail(lineNo, "unknown keyword '" + l.word + "'");
        }
    }
    if (!stack.empty() || accel != nullptr) fail(lineNo, "'end' missing");
}

const std::vector<AccelEntry>* FindAcceleratorTable(UINT id) {
    const auto it = accels().find(id);
    return it == accels().end() ? nullptr : &it->second;
}
