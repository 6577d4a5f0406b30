#pragma once
// Scalar types, numbers and codes of the framework layer. The numbers are the ones the
// program's code compares against (button results, command ids, error returns), so they
// keep their framework values.
#include "platform/base/afxtypes.h"
#include "platform/base/geometry.h"
#include "platform/base/message_sink.h"

// Dialog results (IDOK ... IDNO) and box types come with the message sink.

// Framework command ids the program routes like its own.
enum : UINT {
    ID_APP_TITLE = apx::platform::kProgramTitleString,  // 57344, string: application title
    AFX_IDS_IDLEMESSAGE = 0xE001,  // 57345, string: idle text of the message pane
    AFX_IDS_UNTITLED = 61443,
    AFX_IDP_FAILED_TO_CREATE_DOC = 61700,
    ID_SEPARATOR = 0,
    ID_FILE_PRINT = 57607,
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_FIND = 57636,
    ID_EDIT_REPEAT = 57640,
    ID_EDIT_SELECT_ALL = 57642,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_HELP_INDEX = 57666,
    ID_HELP_USING = 57668,
    ID_CONTEXT_HELP = 57669,
    AFX_ID_PREVIEW_CLOSE = 0xE300,
};

// Window messages the message maps dispatch.
enum : UINT {
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_CLOSE = 0x0010,
    WM_GETMINMAXINFO = 0x0024,
    WM_COMMAND = 0x0111,
    WM_PAINT = 0x000F,
    WM_TIMER = 0x0113,
    WM_MDIACTIVATE = 0x0222,
    BM_GETCHECK = 0x00F0,
    BM_SETCHECK = 0x00F1,
    WM_USER = 0x0400,
};

// Command codes: a plain command, the update request, and the control notifications.
// A button click is code 0, so ON_BN_CLICKED and ON_COMMAND on one id are the same entry.
enum : int {
    CN_COMMAND = 0,
    CN_UPDATE_COMMAND_UI = -1,
    BN_CLICKED = 0,
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_SETFOCUS = 3,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
    EN_SETFOCUS = 0x0100,
    EN_KILLFOCUS = 0x0200,
    EN_CHANGE = 0x0300,
    EN_MAXTEXT = 0x0501,  // typing or pasting was cut at the text limit
};

// Error returns of list and combo boxes; calls out of range return these, never assert.
enum : int {
    LB_ERR = -1,
    LB_ERRSPACE = -2,
    CB_ERR = -1,
    CB_ERRSPACE = -2,
};

// Button states.
enum : UINT { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };

// Show commands.
enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_RESTORE = 9,
};

// Frame styles a frame's PreCreateWindow may remove.
enum : DWORD {
    WS_MAXIMIZEBOX = 0x00010000,
    WS_THICKFRAME = 0x00040000,
    FWS_ADDTOTITLE = 0x00008000,
    WS_OVERLAPPEDWINDOW = 0x00CF0000,
};

struct CREATESTRUCT {
    DWORD style = 0;
};

// The sizes a user may give a frame by dragging; a frame's handler may change them.
struct MINMAXINFO {
    CPoint ptMinTrackSize;
    CPoint ptMaxTrackSize;
};

inline WORD LOWORD(WPARAM v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(WPARAM v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline WPARAM MAKEWPARAM(WORD lo, WORD hi) { return (static_cast<WPARAM>(hi) << 16) | lo; }
