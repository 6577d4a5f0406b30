/*
 * Parses the program's text resource formats (tab-separated string tables, menu and accelerator
 * blocks, dialog templates with control roles, and XPM images) into string, menu, dialog and image
 * records, throwing on the first error, mostly with a "line N: " prefix. All parsers share one
 * ResourceScope: an id word may be a number, a known name such as IDOK, or NAME=number, which
 * defines the name for later lines and texts, and each resource claims its kind and id so that a
 * second definition fails. The block formats read lines through LineParser; CheckControlRoles runs
 * once the dialogs are parsed.
 */
#include "platform/base/resource_text.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

namespace {

[[noreturn]] void fail(int line, const std::string& what) {
    throw std::invalid_argument("line " + std::to_string(line) + ": " + what);
}

// The escapes of resource texts: \n \t \r \\ \"; false for any other.
bool unescape(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        // A backslash as the last character has nothing to escape and fails like an unknown
        // escape.
        if (++i == in.size()) return false;
        switch (in[i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        default: return false;
        }
    }
    return true;
}

bool isName(std::string_view word) {
    // IDC_OK1 passes; 1ID and ID-X fail.
    if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_')) return false;
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::optional<long> number(std::string_view word) {
    try {
        size_t used = 0;
        const std::string s(word);
        // std::stol skips leading whitespace and takes a sign, so "-1" gives -1; the whole word
        // must be used, so "12x" gives empty, and empty or out-of-range words throw and give empty
        // too.
        const long v = std::stol(s, &used);
        if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Calls `each` with every line of `text` and its number (from 1), CR dropped.
template <class F>
void forEachLine(std::string_view text, F&& each) {
    int lineNo = 0;
    size_t start = 0;
    // The test is <= so a last line without a newline is visited; text ending in a newline yields
    // a final empty line, and empty text yields one empty line numbered 1.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        each(line, ++lineNo);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

// One line of a block format split into words; a quoted text is one word.
struct Token {
    std::string text;
    bool quoted = false;
};

// Holds one line's tokens and a read position; each reader consumes the next token and fails with
// this line's number when the line is short or the token has the wrong form. Ids go to the shared
// scope with the line number, so each definition records where it was made.
class LineParser {
public:
    LineParser(std::string_view line, int lineNo, ResourceScope& scope) : line_(lineNo), scope_(scope) {
        tokenize(line);
    }
    int line() const { return line_; }
    bool done() const { return pos_ >= t_.size(); }
    std::string word() { return need().text; }
    std::string text() {
        const Token& t = need();
        if (!t.quoted) fail("a quoted text expected, found '" + t.text + "'");
        return t.text;
    }
    int number() {
        const std::string s = need().text;
        if (const auto v = ::number(s)) return static_cast<int>(*v);
        fail("a number expected, found '" + s + "'");
    }
    // An id word, resolved once what it stands for (`comment`) is known.
    long resolve(const std::string& word, const std::string& comment = {}, const std::string& kind = {}) {
        return scope_.Id(word, line_, comment, kind);
    }
    // An id of `kind` followed by its quoted text; a name the id is given stands for
    // `what` "text".
    std::pair<long, std::string> idAndText(const std::string& what, const std::string& kind = {}) {
        const std::string idWord = word();
        std::string shown = text();
        const long id = resolve(idWord, what + " \"" + shown + "\"", kind);
        return {id, std::move(shown)};
    }
    // A place in dialog units: x y cx cy.
    template <class T>
    void place(T& item) {
        item.x = number();
        item.y = number();
        item.cx = number();
        item.cy = number();
    }
    // Words up to the end of the line looked up in `table`; tabs(a,b) gives list tab stops.
    std::uint64_t styles(const std::map<std::string, std::uint64_t>& table, std::vector<int>* tabs) {
        std::uint64_t bits = 0;
        while (!done()) {
            const std::string w = word();
            // A word such as tabs(16,32) adds stops 16 and 32 and sets TPL_USETABSTOPS; it is
            // recognised only when a tab list is passed, so window styles reject it as unknown.
            if (tabs != nullptr && w.rfind("tabs(", 0) == 0 && w.back() == ')') {
                parseTabs(w.substr(5, w.size() - 6), *tabs);
                bits |= TPL_USETABSTOPS;
                continue;
            }
            const auto it = table.find(w);
            if (it == table.end()) fail("unknown style '" + w + "'");
            bits |= it->second;
        }
        return bits;
    }
    [[noreturn]] void fail(const std::string& what) const { ::fail(line_, what); }

private:
    void tokenize(std::string_view line) {
        size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == ' ' || c == '\t') {
                ++i;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                size_t end = ++i;
                while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
                if (end >= line.size()) fail("unterminated text");
                Token t{"", true};
                if (!unescape(line.substr(i, end - i), t.text)) fail("unknown escape in text");
                t_.push_back(std::move(t));
                i = end + 1;
            } else {
                // A bare word runs to the next space or tab, so a quote or '#' inside it stays
                // part of the word.
                const size_t start = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
                t_.push_back({std::string(line.substr(start, i - start)), false});
            }
        }
    }
    const Token& need() {
        if (done()) fail("line ends early");
        return t_[pos_++];
    }
    void parseTabs(const std::string& list, std::vector<int>& tabs) const {
        size_t start = 0;
        // "16,32" gives 16 and 32; an empty part, as in "16,", fails.
        while (start <= list.size()) {
            const size_t comma = list.find(',', start);
            const std::string part = list.substr(start, comma == std::string::npos ? comma : comma - start);
            const auto v = ::number(part);
            if (!v) fail("bad tab stop '" + part + "'");
            tabs.push_back(static_cast<int>(*v));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    std::vector<Token> t_;
    size_t pos_ = 0;
    int line_;
    ResourceScope& scope_;
};

// ---- Dialog templates

const std::map<std::string, DlgItemKind>& kinds() {
    // Maps the first word of a control line to its kind; role lines and CheckControlRoles use the
    // same words.
    static const std::map<std::string, DlgItemKind> m = {
        {"ltext", DlgItemKind::LText},           {"ctext", DlgItemKind::CText},
        {"rtext", DlgItemKind::RText},           {"icon", DlgItemKind::Icon},
        {"groupbox", DlgItemKind::GroupBox},     {"pushbutton", DlgItemKind::PushButton},
        {"defpushbutton", DlgItemKind::DefPushButton}, {"checkbox", DlgItemKind::CheckBox},
        {"autocheckbox", DlgItemKind::AutoCheckBox}, {"radiobutton", DlgItemKind::RadioButton},
        {"autoradiobutton", DlgItemKind::AutoRadioButton}, {"edittext", DlgItemKind::EditText},
        {"listbox", DlgItemKind::ListBox},       {"combobox", DlgItemKind::ComboBox},
        {"updown", DlgItemKind::UpDown},         {"progress", DlgItemKind::Progress},
        {"listview", DlgItemKind::ListView},     {"custom", DlgItemKind::Custom},
    };
    return m;
}

const std::map<std::string, std::uint64_t>& controlStyles() {
    static const std::map<std::string, std::uint64_t> m = {
        {"tabstop", TPL_TABSTOP}, {"group", TPL_GROUP}, {"disabled", TPL_DISABLED},
        {"hidden", TPL_HIDDEN}, {"border", TPL_BORDER}, {"vscroll", TPL_VSCROLL},
        {"hscroll", TPL_HSCROLL}, {"sort", TPL_SORT}, {"notify", TPL_NOTIFY},
        {"extendedsel", TPL_EXTENDEDSEL}, {"multiplesel", TPL_MULTIPLESEL},
        {"nointegralheight", TPL_NOINTEGRALHEIGHT}, {"usetabstops", TPL_USETABSTOPS},
        {"ownerdrawfixed", TPL_OWNERDRAWFIXED}, {"dropdown", TPL_DROPDOWN},
        {"dropdownlist", TPL_DROPDOWNLIST}, {"autohscroll", TPL_AUTOHSCROLL},
        {"multiline", TPL_MULTILINE}, {"readonly", TPL_READONLY}, {"wantreturn", TPL_WANTRETURN},
        {"center", TPL_CENTER}, {"right", TPL_RIGHT}, {"noprefix", TPL_NOPREFIX},
        {"ownerdraw", TPL_OWNERDRAW}, {"setbuddyint", TPL_SETBUDDYINT},
        {"alignright", TPL_ALIGNRIGHT},
    };
    return m;
}

const std::map<std::string, std::uint64_t>& windowStyles() {
    // Only these words may follow 'style' on a dialog header; disabled, hidden and border share
    // their bits with the control table.
    static const std::map<std::string, std::uint64_t> m = {
        {"popup", TPL_POPUP}, {"child", TPL_CHILD}, {"caption", TPL_CAPTION},
        {"sysmenu", TPL_SYSMENU}, {"modalframe", TPL_MODALFRAME}, {"disabled", TPL_DISABLED},
        {"hidden", TPL_HIDDEN}, {"border", TPL_BORDER},
    };
    return m;
}

bool isRadio(DlgItemKind k) { return k == DlgItemKind::RadioButton || k == DlgItemKind::AutoRadioButton; }

DlgTemplate parseHeader(LineParser& p) {
    DlgTemplate tpl;
    // After the id, caption and place, 'font N' may come before 'style', whose words run to the
    // end of the line.
    const auto [id, caption] = p.idAndText("dialog", "dialog");
    tpl.id = static_cast<UINT>(id);
    tpl.caption = caption.c_str();
    p.place(tpl);
    while (!p.done()) {
        const std::string w = p.word();
        if (w == "font")
            tpl.fontSize = p.number();
        else if (w == "style")
            tpl.style |= p.styles(windowStyles(), nullptr);
        else
            p.fail("unknown keyword '" + w + "'");
    }
    return tpl;
}

DlgItemTemplate parseItem(LineParser& p, const std::string& kindWord, const DlgTemplate& tpl) {
    const auto k = kinds().find(kindWord);
    if (k == kinds().end()) p.fail("unknown control kind '" + kindWord + "'");
    DlgItemTemplate item;
    item.kind = k->second;
    // A control's id name is tied to the kind "control of dialog N", so within one dialog a number
    // cannot take two names, while other dialogs may name the same number differently.
    const auto [id, text] = p.idAndText("dialog " + std::to_string(tpl.id) + " " + kindWord,
                                        "control of dialog " + std::to_string(tpl.id));
    item.id = static_cast<int>(id);
    item.text = text.c_str();
    p.place(item);
    item.style = p.styles(controlStyles(), &item.tabs);
    return item;
}

void checkItem(const LineParser& p, const DlgTemplate& tpl, const DlgItemTemplate& item, std::set<int>& ids) {
    // Id -1 is exempt, so any number of controls may use it; ids is cleared at each dialog header,
    // so numbers repeat freely across dialogs.
    if (item.id != -1 && !ids.insert(item.id).second)
        p.fail("control id " + std::to_string(item.id) + " used twice");
    const bool afterRadio = !tpl.items.empty() && isRadio(tpl.items.back().kind);
    // A radio button needs 'group' unless the control just before it is a radio button too, so
    // each run of radio buttons starts a group.
    if (isRadio(item.kind) && !afterRadio && !item.Has(TPL_GROUP))
        p.fail("radio button " + std::to_string(item.id) + " starts no group");
}

// "role NAME=number kind": the dialogs follow, up to "end".
ResourceScope::ControlRole parseRole(LineParser& p, ResourceScope& scope) {
    ResourceScope::ControlRole role;
    const std::string idWord = p.word();
    // The role word must be NAME=number, so every role defines the name of its control id.
    role.name = idWord.substr(0, idWord.find('='));
    if (idWord.find('=') == std::string::npos) p.fail("role NAME=number expected, found '" + idWord + "'");
    role.kind = p.word();
    if (kinds().find(role.kind) == kinds().end()) p.fail("unknown control kind '" + role.kind + "'");
    if (!p.done()) p.fail("unexpected '" + p.word() + "'");
    // Defined without a kind, so the id is not tied to any one dialog's controls.
    role.id = p.resolve(idWord, role.kind + " role");
    // Kept so that CheckControlRoles, which runs later, can point back at the role.
    role.file = scope.File();
    role.line = p.line();
    return role;
}

// ---- Menus

MenuTemplateItem parseMenuItem(LineParser& p) {
    MenuTemplateItem item;
    // Defined without a kind, so other items may name the same number differently; a name still
    // cannot take two values.
    const auto [id, text] = p.idAndText("menu item");
    item.id = static_cast<UINT>(id);
    item.text = text.c_str();
    while (!p.done()) {
        const std::string w = p.word();
        if (w == "checked")
            item.state |= MF_CHECKED;
        else if (w == "grayed")
            item.state |= MF_GRAYED;
        else
            p.fail("unknown menu item state '" + w + "'");
    }
    return item;
}

}  // namespace

// ---- ResourceScope

ResourceScope::ResourceScope() {
    // These names resolve in every scope without being defined; Define accepts them again only
    // with these same values.
    static const std::pair<const char*, long> known[] = {{"IDOK", 1},    {"IDCANCEL", 2}, {"IDABORT", 3},
                                                         {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6},
                                                         {"IDNO", 7}};
    for (const auto& [name, value] : known) m_known.emplace_back(name, value);
}

std::optional<long> ResourceScope::Find(const std::string& name) const {
    for (const auto& [known, value] : m_known)
        if (known == name) return value;
    for (const Symbol& s : m_symbols)
        if (s.name == name) return s.value;
    return std::nullopt;
}

long ResourceScope::Id(const std::string& word, int line, const std::string& comment, const std::string& kind) {
    // "IDC_NAME=651" defines the name and gives 651; a later "IDC_NAME" gives 651 from Find, and
    // "651" is returned as it stands.
    if (const auto v = number(word)) return *v;
    const size_t eq = word.find('=');
    const std::string name = word.substr(0, eq);
    if (!isName(name)) fail(line, "an id expected, found '" + word + "'");
    if (eq == std::string::npos) {
        if (const auto v = Find(name)) return *v;
        fail(line, "unknown id name '" + name + "'");
    }
    const auto v = number(word.substr(eq + 1));
    if (!v) fail(line, "a number expected after '" + name + "='");
    Define(name, *v, line, comment, kind);
    return *v;
}

// "string 13712", "control 651 of dialog 118".
std::string ResourceScope::Label(const std::string& kind, long value) {
    // The value goes before the first " of " in kind, or after kind when it has none.
    const size_t of = kind.find(" of ");
    if (of == std::string::npos) return kind + " " + std::to_string(value);
    return kind.substr(0, of) + " " + std::to_string(value) + kind.substr(of);
}

std::string ResourceScope::Where(const std::string& file, int line) const {
    // An empty file gives just "line N"; otherwise "file:N".
    return file.empty() ? "line " + std::to_string(line) : file + ":" + std::to_string(line);
}

void ResourceScope::Define(const std::string& name, long value, int line, const std::string& comment,
                           const std::string& kind) {
    const std::string here = name + "=" + std::to_string(value);
    // Three checks run before storing: the name may not give a known id another value, may not
    // already name another value, and, when a kind is given, the kind-and-value key may not
    // already carry a different name.
    const auto known = std::find_if(m_known.begin(), m_known.end(), [&](const auto& k) { return k.first == name; });
    if (known != m_known.end() && known->second != value)
        fail(line, here + ": '" + name + "' is the known id " + std::to_string(known->second));
    const auto same = std::find_if(m_symbols.begin(), m_symbols.end(), [&](const Symbol& s) { return s.name == name; });
    if (same != m_symbols.end() && same->value != value)
        fail(line, here + ": '" + name + "' names " + std::to_string(same->value) + " already (" + name + "=" +
                       std::to_string(same->value) + " at " + Where(same->file, same->line) + ")");
    if (!kind.empty()) {
        const std::string key = kind + " " + std::to_string(value);
        for (const auto& [seen, index] : m_named) {
            const Symbol& other = m_symbols[index];
            if (seen == key && other.name != name)
                fail(line, here + ": " + Label(kind, value) + " is named " + other.name + " already (" + other.name +
                               "=" + std::to_string(value) + " at " + Where(other.file, other.line) + ")");
        }
    }
    // A new name is appended; a repeat with the same value keeps the first definition and its
    // place; a known name with its own value, like IDOK=1, stores nothing and leaves index past
    // the end, so no m_named entry is added.
    size_t index = static_cast<size_t>(same - m_symbols.begin());
    if (same == m_symbols.end() && known == m_known.end()) {
        index = m_symbols.size();
        m_symbols.push_back({name, value, comment, m_file, line});
    }
    if (!kind.empty() && index < m_symbols.size()) m_named.emplace_back(kind + " " + std::to_string(value), index);
}

void ResourceScope::Claim(const char* kind, long id, int line) {
    // The key is like "dialog 118"; kinds are separate, so string 118 and dialog 118 may both
    // exist, but a second dialog 118 fails, also in any later text parsed with this scope.
    const std::string key = std::string(kind) + " " + std::to_string(id);
    for (const auto& [seen, place] : m_claims)
        if (seen == key) fail(line, key + " defined twice (first at " + Where(place.file, place.line) + ")");
    m_claims.emplace_back(key, Place{m_file, line});
}

// ---- Parsers

std::vector<ParsedString> ParseStringTable(std::string_view text, ResourceScope& scope) {
    std::vector<ParsedString> out;
    forEachLine(text, [&](std::string_view line, int lineNo) {
        // Lines that are empty or start with '#' are skipped; a '#' later in the line is part of
        // the text.
        if (line.empty() || line[0] == '#') return;
        std::vector<std::string_view> fields;
        // "101<TAB>IDS_HI<TAB>Hi" gives three fields, so a tab inside a text must be written as
        // the \t escape.
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        const auto id = number(fields[0]);
        // Ids must fit 0 to 65535; a line with one field, or four or more, fails.
        if (fields.size() < 2 || fields.size() > 3 || !id || *id < 0 || *id > 65535)
            fail(lineNo, "'id<TAB>text' or 'id<TAB>NAME<TAB>text' expected");
        ParsedString s{static_cast<UINT>(*id), {}};
        if (!unescape(fields.back(), s.text)) fail(lineNo, "unknown escape in text");
        // The name first, so that a number given two names says which.
        if (fields.size() == 3) {
            if (!isName(fields[1])) fail(lineNo, "a name expected, found '" + std::string(fields[1]) + "'");
            scope.Id(std::string(fields[1]) + "=" + std::to_string(*id), lineNo, s.text, "string");
        }
        // Every string claims its id, named or not, so 101 listed twice fails either way.
        scope.Claim("string", *id, lineNo);
        out.push_back(std::move(s));
    });
    return out;
}

ParsedMenus ParseMenuResources(std::string_view text, ResourceScope& scope) {
    ParsedMenus out;
    // The menu's own items sit at the bottom with one entry per open popup above; 'end' pops one
    // level, and the menu is closed when the stack empties.
    std::vector<std::vector<MenuTemplateItem>*> open;  // the menu and its open popups
    AccelTable* accel = nullptr;
    int lastLine = 0;
    forEachLine(text, [&](std::string_view line, int lineNo) {
        lastLine = lineNo;
        LineParser p(line, lineNo, scope);
        if (p.done()) return;
        const std::string first = p.word();
        // Between blocks only 'menu ID' or 'accel ID' may start one; inside an accelerator block
        // every line but 'end' is an entry.
        if (open.empty() && accel == nullptr) {
            if (first == "menu") {
                out.menus.push_back({static_cast<UINT>(p.resolve(p.word(), "menu")), {}});
                scope.Claim("menu", out.menus.back().id, lineNo);
                // Popups are pushed onto this menu's items; the vector is not resized meanwhile.
                open.push_back(&out.menus.back().items);
            } else if (first == "accel") {
                out.accelerators.push_back({static_cast<UINT>(p.resolve(p.word(), "accelerator table")), {}});
                scope.Claim("accelerator table", out.accelerators.back().id, lineNo);
                accel = &out.accelerators.back();
            } else {
                p.fail("'menu' or 'accel' expected");
            }
        } else if (first == "end") {
            if (accel != nullptr)
                accel = nullptr;
            else
                open.pop_back();
        } else if (accel != nullptr) {
            // The first word is stored with the entry and also serves as the comment for a name
            // the id defines.
            accel->entries.push_back({first.c_str(), static_cast<UINT>(p.resolve(p.word(), first))});
        } else if (first == "popup") {
            MenuTemplateItem popup;
            popup.text = p.text().c_str();
            popup.state = MF_POPUP;
            open.back()->push_back(std::move(popup));
            // Later items go into the new popup until its 'end'; the parent's list gets nothing
            // meanwhile, so this pointer stays valid.
            open.push_back(&open.back()->back().items);
        } else if (first == "separator") {
            MenuTemplateItem separator;
            separator.state = MF_SEPARATOR;
            open.back()->push_back(std::move(separator));
        } else if (first == "item") {
            open.back()->push_back(parseMenuItem(p));
        } else {
            p.fail("unknown keyword '" + first + "'");
        }
        if (!p.done()) p.fail("unexpected '" + p.word() + "'");
    });
    // Reported at the last line, which for text ending in a newline is the empty line after it.
    if (!open.empty() || accel != nullptr) fail(lastLine, "'end' missing");
    return out;
}

std::vector<DlgTemplate> ParseDialogTemplates(std::string_view text, ResourceScope& scope) {
    std::vector<DlgTemplate> out;
    // At most one of current and role is set: 'dialog' and 'role' are accepted only outside both.
    std::optional<DlgTemplate> current;
    std::optional<ResourceScope::ControlRole> role;
    std::set<int> ids;
    forEachLine(text, [&](std::string_view line, int lineNo) {
        LineParser p(line, lineNo, scope);
        if (p.done()) return;
        const std::string first = p.word();
        if (role) {
            if (first == "end") {
                if (role->dialogs.empty()) p.fail("role " + role->name + " lists no dialog");
                scope.AddRole(std::move(*role));
                role.reset();
                return;
            }
            // Each word names a dialog by number or id name, several to a line; they are resolved
            // only in CheckControlRoles, so names defined after the role still count.
            for (std::string word = first;; word = p.word()) {
                role->dialogs.emplace_back(word, lineNo);
                if (p.done()) break;
            }
        } else if (!current && first == "role") {
            role = parseRole(p, scope);
        } else if (!current) {
            if (first != "dialog") p.fail("'dialog' or 'role' expected");
            current = parseHeader(p);
            scope.Claim("dialog", current->id, lineNo);
            ids.clear();
        } else if (first == "end") {
            out.push_back(std::move(*current));
            current.reset();
        } else {
            DlgItemTemplate item = parseItem(p, first, *current);
            checkItem(p, *current, item, ids);
            current->items.push_back(std::move(item));
        }
    });
    if (current) throw std::invalid_argument("template " + std::to_string(current->id) + " has no 'end'");
    if (role) throw std::invalid_argument("role " + role->name + " has no 'end'");
    return out;
}

// Uses a fresh scope, so names and claims from other texts are neither seen nor kept.
std::vector<DlgTemplate> ParseDialogTemplates(std::string_view text) {
    ResourceScope scope;
    return ParseDialogTemplates(text, scope);
}

void CheckControlRoles(const ResourceScope& scope, const std::vector<DlgTemplate>& dialogs) {
    struct Taken {
        const ResourceScope::ControlRole* role;
        UINT dialog;
    };
    std::vector<Taken> taken;
    // Each dialog word resolves by number first, then by name in the scope; the dialog must exist
    // and hold a control with the role's id and kind.
    for (const ResourceScope::ControlRole& role : scope.Roles()) {
        const std::string here = role.name + "=" + std::to_string(role.id);
        for (const auto& [word, line] : role.dialogs) {
            const auto fault = [&](const std::string& what) {
                throw std::runtime_error(scope.Where(role.file, line) + ": role " + here + ": " + what);
            };
            std::optional<long> id = number(word);
            if (!id) id = scope.Find(word);
            if (!id) fault("unknown dialog '" + word + "'");
            const auto tpl = std::find_if(dialogs.begin(), dialogs.end(),
                                          [&](const DlgTemplate& d) { return d.id == static_cast<UINT>(*id); });
            if (tpl == dialogs.end()) fault("no dialog " + std::to_string(*id));
            const auto item = std::find_if(tpl->items.begin(), tpl->items.end(),
                                           [&](const DlgItemTemplate& i) { return i.id == role.id; });
            if (item == tpl->items.end()) fault("dialog " + std::to_string(tpl->id) + " has no control " + std::to_string(role.id));
            if (item->kind != kinds().at(role.kind))
                fault("control " + std::to_string(role.id) + " of dialog " + std::to_string(tpl->id) + " is no " + role.kind);
            // A control of a dialog holds one role at most; a role listing the same dialog twice
            // fails too, as its first listing is already taken.
            for (const Taken& t : taken)
                if (t.dialog == tpl->id && t.role->id == role.id)
                    fault("control " + std::to_string(role.id) + " of dialog " + std::to_string(tpl->id) + " has the role " +
                          t.role->name + " already (" + t.role->name + " at " + scope.Where(t.role->file, t.role->line) + ")");
            taken.push_back({&role, tpl->id});
        }
    }
}

// An XPM text: the array's name gives kind and id (bitmap_10000, icon_10000, cursor_2000),
// its quoted rows follow in order; the values row must agree with the rows that follow.
ImageResource ParseXpmImage(std::string_view text, ResourceScope& scope) {
    // The word just before the first "[]" is the name: "static char *icon_128[] = {" gives kind
    // Icon and id 128.
    static const std::map<std::string, ImageKind> kinds = {
        {"bitmap", ImageKind::Bitmap}, {"icon", ImageKind::Icon}, {"cursor", ImageKind::Cursor}};
    ImageResource image;
    int nameLine = 0;
    std::vector<std::pair<std::string, int>> rows;
    forEachLine(text, [&](std::string_view line, int lineNo) {
        if (nameLine == 0) {
            const size_t bracket = line.find("[]");
            if (bracket == std::string_view::npos) return;
            size_t start = bracket;
            while (start > 0 && (std::isalnum(static_cast<unsigned char>(line[start - 1])) || line[start - 1] == '_'))
                --start;
            const std::string name(line.substr(start, bracket - start));
            const size_t underscore = name.find('_');
            const auto kind = kinds.find(name.substr(0, underscore));
            // With no underscore, or no number after the first one, the id is empty: bitmap_a_1
            // fails, as "a_1" is no number.
            const auto id = underscore == std::string::npos ? std::nullopt : number(name.substr(underscore + 1));
            if (kind == kinds.end() || !id) fail(lineNo, "the array is named '" + name + "', not bitmap_ID, icon_ID or cursor_ID");
            image.kind = kind->second;
            image.id = static_cast<UINT>(*id);
            nameLine = lineNo;
            scope.Claim(kind->first.c_str(), *id, lineNo);
            return;
        }
        // After the name, each line's first quoted part is one row, taken without unescaping;
        // lines with no quote, such as the closing brace, are skipped.
        const size_t open = line.find('"');
        if (open == std::string_view::npos) return;
        const size_t close = line.find('"', open + 1);
        if (close == std::string_view::npos) fail(lineNo, "an unterminated row");
        rows.emplace_back(std::string(line.substr(open + 1, close - open - 1)), lineNo);
    });
    if (nameLine == 0) throw std::invalid_argument("no XPM array");
    if (rows.empty()) fail(nameLine, "no rows");
    const auto values = [&] {
        std::vector<int> v;
        size_t i = 0;
        const std::string& row = rows[0].first;
        while (i < row.size()) {
            // Split on single spaces; runs of spaces give empty parts, which are skipped.
            const size_t end = std::min(row.find(' ', i), row.size());
            if (end > i) {
                const auto n = number(std::string_view(row).substr(i, end - i));
                if (!n) fail(rows[0].second, "the values row holds '" + row + "'");
                v.push_back(static_cast<int>(*n));
            }
            i = end + 1;
        }
        // Numbers after the first four are allowed and ignored.
        if (v.size() < 4 || v[0] <= 0 || v[1] <= 0 || v[2] <= 0 || v[3] <= 0)
            fail(rows[0].second, "the values row must give width, height, colours and characters per pixel");
        return v;
    }();
    const int width = values[0], height = values[1], colours = values[2], perPixel = values[3];
    // The values row, one row per colour, then one per pixel line: with 2 colours and height 3, 6
    // rows are expected.
    if (static_cast<int>(rows.size()) != 1 + colours + height)
        fail(rows.back().second, std::to_string(rows.size() - 1) + " rows, " + std::to_string(colours + height) +
                                     " expected (colours and pixel rows)");
    // Width 16 with 2 characters per pixel needs 32 characters; colour rows are not checked.
    for (int r = 1 + colours; r < static_cast<int>(rows.size()); ++r)
        if (static_cast<int>(rows[r].first.size()) != width * perPixel)
            fail(rows[r].second, "a pixel row of " + std::to_string(rows[r].first.size()) + " characters, " +
                                     std::to_string(width * perPixel) + " expected");
    image.width = width;
    image.height = height;
    // All rows are stored in order, the values and colour rows included.
    for (auto& row : rows) image.rows.push_back(std::move(row.first));
    return image;
}
