#pragma once
// The resource texts, parsed into the data of resources.h. The build's resource compiler
// (tools/rescomp) and tests that register text at run time share this one parser.
//
// Strings, one a line; '#' starts a comment line; C escapes \n \t \r \\ \" in the text:
//   13712<TAB>Input error
//   13712<TAB>IDS_INPUT_ERROR<TAB>Input error        (names the id for code)
// Menus and accelerator tables, one block each:
//   menu 10000
//     popup "&File"
//       item 32982 "&New Study...\tCtrl+N"       (optionally: checked grayed)
//       separator
//     end
//   end
//   accel 10000
//     Ctrl+N 32982
//   end
// Dialog templates, one block each: id, caption, place in dialog units, font size, window
// styles; then one line per control in tab order: kind, id, text, place, styles.
//   dialog 157 "" 0 0 233 75 font 8 style popup sysmenu modalframe
//     defpushbutton IDYES "&Yes" 20 55 36 14 group tabstop
//     ltext IDC_QUESTION=635 "" 46 13 172 28 noprefix
//   end
// Wherever an id stands, it may be a number, NAME=number (which names the number) or a
// NAME given before; IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES and IDNO are known.
// A name stands for one number everywhere; within one kind (the strings, the dialog
// templates, the controls of one template) a number has at most one name.
// A control role names a control that code finds by one name in several templates, whatever
// each template calls it; its block lists the templates (after or before them, in any file):
//   role IDC_ACFT_COMBO=484 combobox
//     IDD_PROFILE_FORM IDD_FLAP_FORM
//   end
// CheckControlRoles, once every template is parsed, refuses a listed template without that
// control or with another kind of control there, and one control of a template in two roles.
// Images are XPM texts whose array name gives their kind and id:
//   static const char* const bitmap_10000[] = { "192 15 6 1", ". c None", ... };
// A malformed text throws std::invalid_argument whose message starts "line N: ".
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/resources.h"

// What one compilation has seen: the names given to ids, and where each string, dialog,
// menu and accelerator table was defined, so that a second definition is refused.
class ResourceScope {
public:
    struct Symbol {
        std::string name;
        long value;
        std::string comment;  // what the id stands for, for the generated header
        std::string file;     // where the name was given
        int line = 0;
    };

    ResourceScope();
    // The file being parsed; named in the "first defined at" part of messages.
    void SetFile(std::string file) { m_file = std::move(file); }
    const std::string& File() const { return m_file; }

    // The value of an id word; a NAME=number word names the number (`comment` says what).
    // Within `kind` ("string", "dialog", "control of dialog 118", ...) a number named
    // before under another name is refused; so is a name given before to another number.
    long Id(const std::string& word, int line, const std::string& comment = {}, const std::string& kind = {});
    // The value a name was given; the known button ids included.
    std::optional<long> Find(const std::string& name) const;
    // Refuses a second definition of `kind` `id` (a string, a dialog, a menu, ...).
    void Claim(const char* kind, long id, int line);

    // The names given, in order (the known button ids left out).
    const std::vector<Symbol>& Symbols() const { return m_symbols; }

    struct ControlRole {
        std::string name;
        long id = 0;
        std::string kind;  // the control kind word: "combobox", "ltext", ...
        std::vector<std::pair<std::string, int>> dialogs;  // id words and their lines
        std::string file;
        int line = 0;
    };
    void AddRole(ControlRole role) { m_roles.push_back(std::move(role)); }
    const std::vector<ControlRole>& Roles() const { return m_roles; }
    std::string Where(const std::string& file, int line) const;

private:
    struct Place {
        std::string file;
        int line;
    };
    void Define(const std::string& name, long value, int line, const std::string& comment, const std::string& kind);
    static std::string Label(const std::string& kind, long value);
    std::string m_file;
    std::vector<std::pair<std::string, long>> m_known;
    std::vector<Symbol> m_symbols;
    std::vector<std::pair<std::string, size_t>> m_named;  // "kind id" -> its symbol
    std::vector<std::pair<std::string, Place>> m_claims;  // "kind id" -> where
    std::vector<ControlRole> m_roles;
};

struct ParsedString {
    UINT id;
    std::string text;
};

struct ParsedMenus {
    std::vector<MenuTemplate> menus;
    std::vector<AccelTable> accelerators;
};

std::vector<ParsedString> ParseStringTable(std::string_view text, ResourceScope& scope);
ParsedMenus ParseMenuResources(std::string_view text, ResourceScope& scope);
// Besides malformed lines, refuses an unknown control kind or style, a control id used
// twice in one template (-1 excepted) and a radio button that starts no group and follows
// no radio button.
std::vector<DlgTemplate> ParseDialogTemplates(std::string_view text, ResourceScope& scope);
std::vector<DlgTemplate> ParseDialogTemplates(std::string_view text);
// Checks the control roles `scope` has seen against all the templates; a fault throws
// std::runtime_error "FILE:LINE: what".
void CheckControlRoles(const ResourceScope& scope, const std::vector<DlgTemplate>& dialogs);
// Refuses rows that disagree with the values row (width, height, colours, characters per pixel).
ImageResource ParseXpmImage(std::string_view text, ResourceScope& scope);
