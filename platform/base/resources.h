#pragma once
// The program's resources as data: numbered strings, dialog templates, menus and
// accelerator tables and images. The build compiles the resource texts (resource_text.h) into one
// module, which the program registers at start-up; a lookup finds the latest registration
// of an id. Tests may register resource text at run time. Qt-free.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/afxtypes.h"
#include "platform/base/cstring.h"

// ---- Dialog templates: a header and one line per control, in tab order (= z-order).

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
    std::vector<int> tabs;  // list-box tab stops in dialog units, from tabs(a,b,...)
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

// ---- Menus and accelerator tables.

// Menu item states and the flags of the menu calls.
enum : UINT {
    MF_BYCOMMAND = 0x0000, MF_BYPOSITION = 0x0400, MF_STRING = 0x0000, MF_ENABLED = 0x0000,
    MF_GRAYED = 0x0001, MF_DISABLED = 0x0002, MF_UNCHECKED = 0x0000, MF_CHECKED = 0x0008,
    MF_POPUP = 0x0010, MF_SEPARATOR = 0x0800,
};

// An item, a separator (state MF_SEPARATOR) or a popup (state MF_POPUP, with items).
struct MenuTemplateItem {
    UINT id = 0;
    CString text;
    UINT state = 0;
    std::vector<MenuTemplateItem> items;
};

struct MenuTemplate {
    UINT id = 0;
    std::vector<MenuTemplateItem> items;
};

struct AccelEntry {
    CString keys;  // "Ctrl+N", "Ctrl+Delete", "F1"
    UINT id = 0;
};

struct AccelTable {
    UINT id = 0;
    std::vector<AccelEntry> entries;
};

// ---- Images: XPM texts (toolbar strips of 16x15 buttons, icons, cursors), kept as the
// rows of the XPM array (values, colours, pixels) for the window layer to draw.

enum class ImageKind { Bitmap, Icon, Cursor };

struct ImageResource {
    ImageKind kind = ImageKind::Bitmap;
    UINT id = 0;
    int width = 0, height = 0;
    std::vector<std::string> rows;
};

// ---- One program's compiled resources.

struct StringResource {
    UINT id;
    const char* text;
};

struct ResourceModule {
    std::span<const StringResource> strings;  // ascending ids
    std::vector<DlgTemplate> dialogs;
    std::vector<MenuTemplate> menus;
    std::vector<AccelTable> accelerators;
    std::vector<ImageResource> images;
};

// ---- The compiled form: flat constant tables that index one another, which the build emits
// and `MakeResourceModule` turns into a module (tables of plain data compile in a moment,
// nested initialisers of strings and vectors do not).

struct ResourceTableDialogItem {
    int kind, id;
    const char* text;
    int x, y, cx, cy;
    std::uint64_t style;
    int firstTab, tabCount;
};
struct ResourceTableDialog {
    UINT id;
    const char* caption;
    int x, y, cx, cy, fontSize;
    std::uint64_t style;
    int firstItem, itemCount;
};
struct ResourceTableMenuItem {  // a popup's items follow one another from firstItem
    UINT id;
    const char* text;
    UINT state;
    int firstItem, itemCount;
};
struct ResourceTableAccel {
    const char* keys;
    UINT id;
};
struct ResourceTableRange {  // a menu or accelerator table: its id and its entries
    UINT id;
    int first, count;
};
struct ResourceTableImage {
    int kind;
    UINT id;
    int width, height, firstRow, rowCount;
};
struct ResourceTables {
    std::span<const StringResource> strings;
    std::span<const ResourceTableDialog> dialogs;
    std::span<const ResourceTableDialogItem> dialogItems;
    std::span<const int> tabs;
    std::span<const ResourceTableRange> menus;
    std::span<const ResourceTableMenuItem> menuItems;
    std::span<const ResourceTableRange> acceleratorTables;
    std::span<const ResourceTableAccel> accelerators;
    std::span<const ResourceTableImage> images;
    std::span<const char* const> imageRows;
};

ResourceModule MakeResourceModule(const ResourceTables& tables);

// Registers a module, which must live as long as the program; a second registration of
// the same module does nothing.
void AfxRegisterResources(const ResourceModule& module);

// Null when no registered resource has the id.
const char* AfxFindResourceString(UINT id);
const DlgTemplate* FindDialogTemplate(UINT id);
const MenuTemplate* FindMenuTemplate(UINT id);
const std::vector<AccelEntry>* FindAcceleratorTable(UINT id);
const ImageResource* FindImageResource(ImageKind kind, UINT id);

// Registers resource text at run time (tests, tools); throws std::invalid_argument naming
// the line for malformed text.
void RegisterDialogTemplates(std::string_view text);
void RegisterMenuResources(std::string_view text);
