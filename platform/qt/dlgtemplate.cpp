#include "platform/qt/dlgtemplate.h"

#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QFont>
#include <QFontMetrics>
#include <QProgressBar>
#include <QRect>
#include <QWidget>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"

namespace {

const std::map<std::string, DlgItemKind>& kinds() {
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

const std::map<std::string, std::uint64_t>& styles() {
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
        {"alignright", TPL_ALIGNRIGHT}, {"popup", TPL_POPUP}, {"child", TPL_CHILD},
        {"caption", TPL_CAPTION}, {"sysmenu", TPL_SYSMENU}, {"modalframe", TPL_MODALFRAME},
    };
    return m;
}

// Splits one line into words; a quoted text is one word with C escapes resolved.
struct Token {
    std::string text;
    bool quoted = false;
};

std::vector<Token> tokenize(std::string_view line, int lineNo) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token t{"", true};
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    const char e = line[++i];
                    t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    t.text += line[i];
                }
            }
            if (i >= line.size())
                throw std::invalid_argument("line " + std::to_string(lineNo) + ": unterminated text");
            ++i;
            out.push_back(std::move(t));
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            out.push_back({std::string(line.substr(start, i - start)), false});
        }
    }
    return out;
}

class LineParser {
public:
    LineParser(std::vector<Token> tokens, int lineNo) : t_(std::move(tokens)), line_(lineNo) {}
    bool done() const { return pos_ >= t_.size(); }
    const std::string& peek() const { return t_[pos_].text; }
    std::string word() { return need().text; }
    std::string text() {
        const Token& t = need();
        if (!t.quoted) fail("a quoted text expected, found '" + t.text + "'");
        return t.text;
    }
    int number() {
        const std::string s = need().text;
        try {
            size_t used = 0;
            const int v = std::stoi(s, &used);
            if (used == s.size()) return v;
        } catch (const std::exception&) {
        }
        fail("a number expected, found '" + s + "'");
    }
    // Styles up to the end of the line; tabs(a,b) carries list-box tab stops.
    std::uint64_t styles(std::vector<int>* tabs) {
        std::uint64_t bits = 0;
        while (!done()) {
            const std::string w = word();
            if (tabs != nullptr && w.rfind("tabs(", 0) == 0 && w.back() == ')') {
                parseTabs(w.substr(5, w.size() - 6), *tabs);
                bits |= TPL_USETABSTOPS;
                continue;
            }
            const auto it = ::styles().find(w);
            if (it == ::styles().end()) fail("unknown style '" + w + "'");
            bits |= it->second;
        }
        return bits;
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw std::invalid_argument("line " + std::to_string(line_) + ": " + what);
    }

private:
    const Token& need() {
        if (done()) fail("line ends early");
        return t_[pos_++];
    }
    void parseTabs(const std::string& list, std::vector<int>& tabs) {
        size_t start = 0;
        while (start <= list.size()) {
            const size_t comma = list.find(',', start);
            const std::string part = list.substr(start, comma - start);
            try {
                tabs.push_back(std::stoi(part));
            } catch (const std::exception&) {
                fail("bad tab stop '" + part + "'");
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    std::vector<Token> t_;
    size_t pos_ = 0;
    int line_;
};

bool isRadio(DlgItemKind k) { return k == DlgItemKind::RadioButton || k == DlgItemKind::AutoRadioButton; }

DlgTemplate parseHeader(LineParser& p) {
    DlgTemplate tpl;
    tpl.id = static_cast<UINT>(p.number());
    tpl.caption = p.text().c_str();
    tpl.x = p.number();
    tpl.y = p.number();
    tpl.cx = p.number();
    tpl.cy = p.number();
    while (!p.done()) {
        const std::string w = p.word();
        if (w == "font")
            tpl.fontSize = p.number();
        else if (w == "style")
            tpl.style |= p.styles(nullptr);
        else
            p.fail("unknown keyword '" + w + "'");
    }
    return tpl;
}

DlgItemTemplate parseItem(LineParser& p, const std::string& kindWord) {
    const auto k = kinds().find(kindWord);
    if (k == kinds().end()) p.fail("unknown control kind '" + kindWord + "'");
    DlgItemTemplate item;
    item.kind = k->second;
    item.id = p.number();
    item.text = p.text().c_str();
    item.x = p.number();
    item.y = p.number();
    item.cx = p.number();
    item.cy = p.number();
    item.style = p.styles(&item.tabs);
    return item;
}

void checkItem(const LineParser& p, const DlgTemplate& tpl, const DlgItemTemplate& item,
               std::set<int>& ids) {
    if (item.id != -1 && !ids.insert(item.id).second)
        p.fail("control id " + std::to_string(item.id) + " used twice");
    const bool afterRadio = !tpl.items.empty() && isRadio(tpl.items.back().kind);
    if (isRadio(item.kind) && !afterRadio && !item.Has(TPL_GROUP))
        p.fail("radio button " + std::to_string(item.id) + " starts no group");
}

std::map<UINT, DlgTemplate>& registry() {
    static std::map<UINT, DlgTemplate> m;
    return m;
}

std::optional<DlgUnits>& unitsOverride() {
    static std::optional<DlgUnits> u;
    return u;
}

}  // namespace

std::vector<DlgTemplate> ParseDialogTemplates(std::string_view text) {
    std::vector<DlgTemplate> out;
    std::optional<DlgTemplate> current;
    std::set<int> ids;
    int lineNo = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        ++lineNo;
        LineParser p(tokenize(line, lineNo), lineNo);
        if (!p.done()) {
            const std::string first = p.word();
            if (!current) {
                if (first != "dialog") p.fail("'dialog' expected");
                current = parseHeader(p);
                ids.clear();
            } else if (first == "end") {
                out.push_back(std::move(*current));
                current.reset();
            } else {
                DlgItemTemplate item = parseItem(p, first);
                checkItem(p, *current, item, ids);
                current->items.push_back(std::move(item));
            }
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (current) throw std::invalid_argument("template " + std::to_string(current->id) + " has no 'end'");
    return out;
}

void RegisterDialogTemplates(std::string_view text) {
    for (DlgTemplate& tpl : ParseDialogTemplates(text)) registry()[tpl.id] = std::move(tpl);
}

const DlgTemplate* FindDialogTemplate(UINT id) {
    const auto it = registry().find(id);
    return it == registry().end() ? nullptr : &it->second;
}

DlgUnits DlgUnits::ForFont(const QFont& font) {
    if (unitsOverride()) return *unitsOverride();
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width / 26 + 1) / 2, fm.height()};
}

void DlgUnits::SetOverride(const DlgUnits* units) {
    if (units != nullptr)
        unitsOverride() = *units;
    else
        unitsOverride().reset();
}

QRect DlgUnits::ToPixels(int x, int y, int cx, int cy) const {
    auto h = [this](int v) { return (v * bx + 2) / 4; };
    auto v = [this](int n) { return (n * by + 4) / 8; };
    return {h(x), v(y), h(cx), v(cy)};
}

QFont AfxTemplateFont(int pointSize) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize > 0 ? pointSize : 8);
    return font;
}

DlgUnits AfxTemplateUnits(const DlgTemplate& tpl) { return DlgUnits::ForFont(AfxTemplateFont(tpl.fontSize)); }

namespace {

template <class Control>
CWnd* make(const DlgItemTemplate& item, CWnd* parent, const QRect& rect) {
    auto* c = new Control;
    c->CreateFromTemplate(item, parent, rect, true);
    return c;
}

// Kinds a later layer gives their own class (spin, progress, list view, custom) get a
// plain window holding their place, id and states.
CWnd* makePlain(const DlgItemTemplate& item, CWnd* parent, const QRect& rect) {
    auto* c = new CWnd;
    QWidget* w = item.kind == DlgItemKind::Progress ? new QProgressBar(parent->GetClientWidget())
                                                    : new QWidget(parent->GetClientWidget());
    w->setGeometry(rect);
    c->AttachWidget(w, parent, item.id, true);
    return c;
}

CWnd* createControl(const DlgItemTemplate& item, CWnd* parent, const QRect& rect) {
    switch (item.kind) {
    case DlgItemKind::LText:
    case DlgItemKind::CText:
    case DlgItemKind::RText:
    case DlgItemKind::Icon:
    case DlgItemKind::GroupBox: return make<CStatic>(item, parent, rect);
    case DlgItemKind::PushButton:
    case DlgItemKind::DefPushButton:
    case DlgItemKind::CheckBox:
    case DlgItemKind::AutoCheckBox:
    case DlgItemKind::RadioButton:
    case DlgItemKind::AutoRadioButton: return make<CButton>(item, parent, rect);
    case DlgItemKind::EditText: return make<CEdit>(item, parent, rect);
    case DlgItemKind::ListBox: return make<CListBox>(item, parent, rect);
    case DlgItemKind::ComboBox: return make<CComboBox>(item, parent, rect);
    default: return makePlain(item, parent, rect);
    }
}

}  // namespace

void AfxCreateTemplateControls(CWnd* parent, const DlgTemplate& tpl) {
    QWidget* host = parent->GetClientWidget();
    host->setFont(AfxTemplateFont(tpl.fontSize));
    const DlgUnits du = AfxTemplateUnits(tpl);
    QWidget* previousStop = nullptr;
    QButtonGroup* radios = nullptr;
    std::vector<QWidget*> frames;
    for (const DlgItemTemplate& item : tpl.items) {
        CWnd* c = createControl(item, parent, du.ToPixels(item.x, item.y, item.cx, item.cy));
        QWidget* w = c->GetWidget();
        if (item.Has(TPL_GROUP) || !isRadio(item.kind)) radios = nullptr;
        if (isRadio(item.kind)) {
            if (radios == nullptr) {
                radios = new QButtonGroup(host);
                radios->setExclusive(item.kind == DlgItemKind::AutoRadioButton);
            }
            radios->addButton(static_cast<QAbstractButton*>(w));
            static_cast<CButton*>(c)->SetRadioGroup(radios);
        }
        const bool labelLike = item.kind <= DlgItemKind::GroupBox;
        w->setFocusPolicy(item.Has(TPL_TABSTOP) ? Qt::StrongFocus : labelLike ? Qt::NoFocus : Qt::ClickFocus);
        if (item.Has(TPL_TABSTOP)) {
            if (previousStop != nullptr) QWidget::setTabOrder(previousStop, w);
            previousStop = w;
        }
        if (item.kind == DlgItemKind::GroupBox) frames.push_back(w);
        if (item.Has(TPL_DISABLED)) w->setEnabled(false);
        w->setVisible(!item.Has(TPL_HIDDEN));
    }
    for (QWidget* frame : frames) frame->lower();
}
