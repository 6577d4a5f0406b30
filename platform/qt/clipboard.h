#pragma once
// The clipboard as the program uses it: one window at a time opens it, empties it, gives it
// text and closes it again. Text is 8-bit, handed over as written (lines end as the caller
// ends them, CR LF for the program's copies); reading gives what the clipboard holds.
#include "platform/base/afxtypes.h"
#include "platform/base/cstring.h"

class CWnd;

// FALSE while another window holds the clipboard open.
BOOL AfxOpenClipboard(CWnd* owner);
// Each of these needs the clipboard open: FALSE otherwise.
BOOL AfxEmptyClipboard();
BOOL AfxSetClipboardText(const CString& text);
BOOL AfxCloseClipboard();
// The text on the clipboard (empty when it holds none).
CString AfxGetClipboardText();
