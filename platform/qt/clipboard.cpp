/*
 * Keeps a process-wide record of which window holds the clipboard open and gates the Qt clipboard
 * behind it: emptying, setting text and closing fail unless it is open, while reading needs no
 * opening. Text crosses as Latin-1, one byte per character.
 */
#include "platform/qt/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/qt/wnd.h"

namespace {

// The window holding the clipboard open, 0 for none.
HWND g_owner = 0;
bool g_open = false;

}  // namespace

BOOL AfxOpenClipboard(CWnd* owner) {
    // A null owner counts as handle 0, so two null owners share one open clipboard.
    const HWND handle = owner != nullptr ? owner->GetSafeHwnd() : 0;
    // Opening again by the holder succeeds; only a different window is refused.
    if (g_open && g_owner != handle) return FALSE;
    g_open = true;
    g_owner = handle;
    return TRUE;
}

BOOL AfxEmptyClipboard() {
    if (!g_open) return FALSE;
    QGuiApplication::clipboard()->clear();
    return TRUE;
}

BOOL AfxSetClipboardText(const CString& text) {
    if (!g_open) return FALSE;
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text.GetString(), text.GetLength()));
    return TRUE;
}

BOOL AfxCloseClipboard() {
    if (!g_open) return FALSE;
    g_open = false;
    g_owner = 0;
    return TRUE;
}

CString AfxGetClipboardText() {
    // Characters outside Latin-1 do not survive toLatin1.
    const QByteArray bytes = QGuiApplication::clipboard()->text().toLatin1();
    return CString(bytes.constData(), static_cast<int>(bytes.size()));
}
