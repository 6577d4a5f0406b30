/*
 * Keeps one process-wide registry of resources, filled from modules built out of the compiled flat
 * tables and from resource text parsed at run time. MakeResourceModule expands the tables, which
 * index one another, into nested templates. AfxRegisterResources and the two Register functions
 * only record pointers into the module or into the registry's own deques. The Find functions then
 * answer from those indexes, so a lookup sees whichever registration of an id came last.
 */
#include "platform/base/resources.h"

#include <algorithm>
#include <deque>
#include <map>

#include "platform/base/resource_text.h"

namespace {

// Every lookup goes through one index per kind; a later registration of an id replaces
// the earlier one. Text registered at run time is kept here.
struct Registry {
    // Registered modules by address, used only to ignore a second registration of the same module.
    std::vector<const ResourceModule*> modules;
    // Newest module first, so a string lookup tries the latest registration before older ones.
    std::vector<std::span<const StringResource>> strings;
    std::map<UINT, const DlgTemplate*> dialogs;
    std::map<UINT, const MenuTemplate*> menus;
    std::map<UINT, const std::vector<AccelEntry>*> accelerators;
    std::map<std::pair<ImageKind, UINT>, const ImageResource*> images;
    // Parsed run-time text lives here; a deque keeps its elements' addresses on emplace_back, so
    // the pointers held in the maps above stay valid.
    std::deque<DlgTemplate> ownDialogs;
    std::deque<MenuTemplate> ownMenus;
    std::deque<AccelTable> ownAccelerators;
};

Registry& registry() {
    // Built on the first call, so registering from any point of start-up finds it ready.
    static Registry r;
    return r;
}

void indexDialog(const DlgTemplate& tpl) { registry().dialogs[tpl.id] = &tpl; }
void indexMenu(const MenuTemplate& menu) { registry().menus[menu.id] = &menu; }
void indexAccel(const AccelTable& table) { registry().accelerators[table.id] = &table.entries; }

template <class Map>
auto findIn(const Map& map, UINT id) -> typename Map::mapped_type {
    const auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

// Recursive. A popup's children are itemCount consecutive rows from firstItem. For example,
// first=0 count=2 where row 0 has firstItem=2 itemCount=3 yields row 0 with rows 2..4 beneath it,
// then row 1. A plain item's itemCount of 0 gives an empty subspan and ends the recursion.
std::vector<MenuTemplateItem> menuItems(const ResourceTables& t, int first, int count) {
    std::vector<MenuTemplateItem> items;
    items.reserve(static_cast<size_t>(count));
    for (const ResourceTableMenuItem& m : t.menuItems.subspan(static_cast<size_t>(first), static_cast<size_t>(count)))
        items.push_back({m.id, m.text, m.state, menuItems(t, m.firstItem, m.itemCount)});
    return items;
}

}  // namespace

ResourceModule MakeResourceModule(const ResourceTables& t) {
    ResourceModule m;
    // The span refers to the build's constant table; the string texts are not copied.
    m.strings = t.strings;
    for (const ResourceTableDialog& d : t.dialogs) {
        DlgTemplate& tpl = m.dialogs.emplace_back();
        tpl.id = d.id;
        tpl.caption = d.caption;
        tpl.x = d.x, tpl.y = d.y, tpl.cx = d.cx, tpl.cy = d.cy;
        tpl.fontSize = d.fontSize;
        tpl.style = d.style;
        for (const ResourceTableDialogItem& i :
             t.dialogItems.subspan(static_cast<size_t>(d.firstItem), static_cast<size_t>(d.itemCount))) {
            // A control's list-box tab stops are its own run of the shared tabs table.
            const auto tabs = t.tabs.subspan(static_cast<size_t>(i.firstTab), static_cast<size_t>(i.tabCount));
            tpl.items.push_back({static_cast<DlgItemKind>(i.kind), i.id, i.text, i.x, i.y, i.cx, i.cy, i.style,
                                 std::vector<int>(tabs.begin(), tabs.end())});
        }
    }
    for (const ResourceTableRange& menu : t.menus) m.menus.push_back({menu.id, menuItems(t, menu.first, menu.count)});
    for (const ResourceTableRange& table : t.acceleratorTables) {
        AccelTable& accel = m.accelerators.emplace_back();
        accel.id = table.id;
        for (const ResourceTableAccel& a :
             t.accelerators.subspan(static_cast<size_t>(table.first), static_cast<size_t>(table.count)))
            accel.entries.push_back({a.keys, a.id});
    }
    for (const ResourceTableImage& i : t.images) {
        const auto rows = t.imageRows.subspan(static_cast<size_t>(i.firstRow), static_cast<size_t>(i.rowCount));
        m.images.push_back({static_cast<ImageKind>(i.kind), i.id, i.width, i.height,
                            std::vector<std::string>(rows.begin(), rows.end())});
    }
    return m;
}

void AfxRegisterResources(const ResourceModule& module) {
    Registry& r = registry();
    // The check compares addresses, so an equal module at another address is registered again.
    if (std::find(r.modules.begin(), r.modules.end(), &module) != r.modules.end()) return;
    r.modules.push_back(&module);
    r.strings.insert(r.strings.begin(), module.strings);
    for (const DlgTemplate& tpl : module.dialogs) indexDialog(tpl);
    for (const MenuTemplate& menu : module.menus) indexMenu(menu);
    for (const AccelTable& table : module.accelerators) indexAccel(table);
    // Images are keyed by kind and id together, so a bitmap and an icon may share a number.
    for (const ImageResource& image : module.images) r.images[{image.kind, image.id}] = &image;
}

const char* AfxFindResourceString(UINT id) {
    for (const std::span<const StringResource>& table : registry().strings) {
        // Binary search, which relies on each table being sorted by ascending id.
        const auto it = std::lower_bound(table.begin(), table.end(), id,
                                         [](const StringResource& s, UINT key) { return s.id < key; });
        if (it != table.end() && it->id == id) return it->text;
    }
    return nullptr;
}

const DlgTemplate* FindDialogTemplate(UINT id) { return findIn(registry().dialogs, id); }
const MenuTemplate* FindMenuTemplate(UINT id) { return findIn(registry().menus, id); }
const std::vector<AccelEntry>* FindAcceleratorTable(UINT id) { return findIn(registry().accelerators, id); }

const ImageResource* FindImageResource(ImageKind kind, UINT id) {
    const auto it = registry().images.find({kind, id});
    return it == registry().images.end() ? nullptr : it->second;
}

void RegisterDialogTemplates(std::string_view text) {
    // The template is indexed by its address inside the deque, not the address of the parsed
    // temporary, which dies after the loop.
    for (DlgTemplate& tpl : ParseDialogTemplates(text)) indexDialog(registry().ownDialogs.emplace_back(std::move(tpl)));
}

void RegisterMenuResources(std::string_view text) {
    // A fresh scope for each call, so names and claims from earlier calls are not seen. Defining
    // an id again across calls replaces it in the index. A throw from the parser leaves the
    // registry untouched.
    ResourceScope scope;
    ParsedMenus parsed = ParseMenuResources(text, scope);
    for (MenuTemplate& menu : parsed.menus) indexMenu(registry().ownMenus.emplace_back(std::move(menu)));
    for (AccelTable& table : parsed.accelerators)
        indexAccel(registry().ownAccelerators.emplace_back(std::move(table)));
}
