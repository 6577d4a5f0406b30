#pragma once
// Declarative dialog templates: one header (id, caption, place in dialog units, font size,
// window styles) and one line per control in tab order (kind, id, text, place, styles).
// The text form, one block per template:
//   dialog 157 "" 0 0 233 75 font 8 style popup sysmenu modalframe
//     defpushbutton 6 "&Yes" 20 55 36 14 group tabstop
//     ltext 635 "" 46 13 172 28
//   end
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/qt/afxdefs.h"

class QFont;
class QRect;
class CWnd;

enum class DlgItemKind {
    LText, CText, RText, Icon, GroupBox,
    PushButton, DefPushButton, CheckBox, AutoCheckBox, RadioButton, AutoRadioButton,
    EditText, ListBox, ComboBox, UpDown, Progress, ListView, Custom,
};

// Template styles, one bit per keyword.
enum TemplateStyle : std::uint64_t {
    TPL_TABSTOP = 1ull << 0, TPL_GROUP = 1ull << 1, TPL_DISABLED = 1ull << 2,
    TPL_HIDDEN = 1ull << 3, TPL_BORDER = 1ull << 4, TPL_VSCROLL = 1ull << 5,
    TPL_HSCROLL = 1ull << 6,
    TPL_SORT = 1ull << 7, TPL_NOTIFY = 1ull << 8, TPL_EXTENDEDSEL = 1ull << 9,
    TPL_MULTIPLESEL = 1ull << 10, TPL_NOINTEGRALHEIGHT = 1ull << 11,
    TPL_USETABSTOPS = 1ull << 12, TPL_OWNERDRAWFIXED = 1ull << 13,
    TPL_DROPDOWN = 1ull << 14, TPL_DROPDOWNLIST = 1ull << 15, TPL_AUTOHSCROLL = 1ull << 16,
    TPL_MULTILINE = 1ull << 17, TPL_READONLY = 1ull << 18, TPL_WANTRETURN = 1ull << 19,
    TPL_CENTER = 1ull << 20, TPL_RIGHT = 1ull << 21, TPL_NOPREFIX = 1ull << 22,
    TPL_OWNERDRAW = 1ull << 23, TPL_SETBUDDYINT = 1ull << 24, TPL_ALIGNRIGHT = 1ull << 25,
    // window styles of the header
    TPL_POPUP = 1ull << 32, TPL_CHILD = 1ull << 33, TPL_CAPTION = 1ull << 34,
    TPL_SYSMENU = 1ull << 35, TPL_MODALFRAME = 1ull << 36,
};

struct DlgItemTemplate {
    DlgItemKind kind = DlgItemKind::LText;
    int id = -1;
    CString text;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::uint64_t style = 0;
    std::vector<int> tabs;  // tab stops in dialog units, from tabs(a,b,...)
    bool Has(std::uint64_t s) const { return (style & s) != 0; }
};

struct DlgTemplate {
    UINT id = 0;
    CString caption;
    int x = 0, y = 0, cx = 0, cy = 0;
    int fontSize = 8;
    std::uint64_t style = 0;
    std::vector<DlgItemTemplate> items;
};

// Parses template text; throws std::invalid_argument naming the line for an unknown
// keyword or style, a duplicate control id (-1 excepted) or a radio button that starts
// no group and follows no radio button.
std::vector<DlgTemplate> ParseDialogTemplates(std::string_view text);

// The program's templates by id (later registrations replace earlier ones).
void RegisterDialogTemplates(std::string_view text);
const DlgTemplate* FindDialogTemplate(UINT id);

// Dialog base units of a template font: bx the average width of "A".."Z""a".."z", by the
// font height. Tests may fix them to get exact rectangles.
struct DlgUnits {
    int bx = 0;
    int by = 0;
    static DlgUnits ForFont(const QFont& font);
    static void SetOverride(const DlgUnits* units);  // null restores measuring
    QRect ToPixels(int x, int y, int cx, int cy) const;
};

// The font templates use: a sans face at the template's point size.
QFont AfxTemplateFont(int pointSize);
DlgUnits AfxTemplateUnits(const DlgTemplate& tpl);

// Creates one framework object of the control's class per template line, in z-order
// (template order = tab order), owned by `parent`.
void AfxCreateTemplateControls(CWnd* parent, const DlgTemplate& tpl);
