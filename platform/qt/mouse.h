#pragma once
// The mouse as the views see it: capture (one window at a time, asked for by GetCapture),
// the key-state flags of a mouse message, cursors made from XPM images with their hot spots,
// the pointer position (moved through a hook that tests replace, and remembered, since some
// platforms do not let a program move the pointer) and the size of a view's drawing canvas.
#include <QCursor>
#include <QPoint>
#include <functional>
#include <optional>

#include "platform/base/afxtypes.h"
#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"

class CWnd;
class QWidget;

// Key-state flags of a mouse message.
enum : UINT {
    MK_LBUTTON = 0x1,
    MK_RBUTTON = 0x2,
    MK_SHIFT = 0x4,
    MK_CONTROL = 0x8,
    MK_MBUTTON = 0x10
};
UINT AfxMouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);

// The window that gets every mouse message, wherever the pointer is; null when none.
CWnd* AfxSetCapture(CWnd* wnd);  // the previous one
CWnd* AfxGetCapture();
BOOL ReleaseCapture();

// Cursors live for the process; a handle is a pointer to one.
using HCURSOR = const QCursor*;
enum : int {
    IDC_ARROW = 32512,
    IDC_IBEAM = 32513,
    IDC_WAIT = 32514,
    IDC_CROSS = 32515,
    IDC_SIZEALL = 32646
};
HCURSOR AfxLoadStandardCursor(int id);
// A cursor from an XPM image ('.' or ' ' transparent as the image says) and its hot spot;
// null when the image cannot be read.
HCURSOR AfxCursorFromXpm(const char* const* xpm, int hotX, int hotY);
// Shows `cursor` over the window that has the capture, or else over the window whose mouse
// message is being handled; the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
// Framework use: the window whose mouse message is being handled (null after it).
void AfxSetMouseWindow(QWidget* client);

// Screen coordinates. SetCursorPos goes through the hook (by default the platform's pointer
// move); either way the position is remembered, and GetCursorPos answers it until the
// pointer really moves.
using CursorPosHook = std::function<void(CPoint screen)>;
CursorPosHook AfxSetCursorPosHook(CursorPosHook hook);
BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(CPoint* point);
// Framework use: the pointer was seen at `screen` (a mouse message).
void AfxNotePointer(const QPoint& screen);

// The drawing canvas of a graphics view: twice the available area of the screen `window` is
// on (the primary screen without one). Tests set a fixed size; nullopt restores the rule.
CSize AfxCanvasSize(const QWidget* window = nullptr);
void AfxSetCanvasSizeOverride(std::optional<CSize> size);
