#pragma once
// Font choice: a non-native QFontDialog run as a modal CDialog, so the modal hook drives it
// in tests. The font goes in and comes out as a LOGFONT. Every installed font is listed;
// printer fonts are not told apart from screen fonts here.
#include "platform/base/wintypes.h"
#include "platform/qt/dialog.h"

// Flags of m_cf.Flags; the ones without a meaning here are accepted and ignored.
enum : DWORD {
    CF_SCREENFONTS = 0x00000001,
    CF_PRINTERFONTS = 0x00000002,
    CF_SHOWHELP = 0x00000004,
    CF_INITTOLOGFONTSTRUCT = 0x00000040,  // the dialog starts on m_lf
    CF_EFFECTS = 0x00000100,
    CF_FORCEFONTEXIST = 0x00010000,
};

struct CHOOSEFONT {
    DWORD Flags = CF_SCREENFONTS;
};

class CFontDialog : public CDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    // `initial`: the font shown first (with CF_INITTOLOGFONTSTRUCT added).
    explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_SCREENFONTS | CF_EFFECTS,
                         CWnd* parent = nullptr);

    // Takes the dialog's font into m_lf and ends with IDOK.
    void OnOK() override;
    // The chosen font in the widget, before OK; what tests set.
    void SetCurrentFont(const LOGFONT& lf);

    CHOOSEFONT m_cf;
    LOGFONT m_lf;

protected:
    BOOL CreateDialogWindow(CWnd* owner) override;
};
