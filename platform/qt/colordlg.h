#pragma once
// Colour choice: a non-native QColorDialog run as a modal CDialog, so the modal hook drives
// it in tests. The caller's 16 custom colours (m_cc.lpCustColors) are shown and, on OK only,
// written back as the dialog left them.
#include "platform/qt/dialog.h"
#include "platform/qt/gdi.h"

enum : DWORD { CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2, CC_ANYCOLOR = 0x100 };

struct CHOOSECOLOR {
    DWORD Flags = 0;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;  // 16 entries, or null
};

class CColorDialog : public CDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);

    COLORREF GetColor() const { return m_cc.rgbResult; }
    // Takes the dialog's colour and custom colours and ends with IDOK.
    void OnOK() override;
    // What the user does in the running dialog: picks a colour, or puts one into a custom
    // colour box (0-15).
    void SetCurrentColor(COLORREF color);
    void SetCustomColor(int index, COLORREF color);

    CHOOSECOLOR m_cc;

protected:
    BOOL CreateDialogWindow(CWnd* owner) override;
};
