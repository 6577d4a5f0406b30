/*
 * Runs colour choice through a QColorDialog subclass whose accept goes to the CDialog's OnOK, so
 * CColorDialog sets the dialog result rather than Qt. On opening, the caller's custom colours are
 * copied into Qt's process-wide set and the current colour is taken from m_cc; on OK the chosen
 * colour and all 16 custom colours are copied back.
 */
#include "platform/qt/colordlg.h"

#include <QColorDialog>

#include "platform/qt/dialogwidget.h"

namespace {

// The count copied each way, so lpCustColors must point at this many entries.
constexpr int kCustomColors = 16;

class ColorDialogWidget : public FrameworkDialogWidget<QColorDialog> {
public:
    using FrameworkDialogWidget::FrameworkDialogWidget;
    // Closing with OK thus runs CColorDialog::OnOK, which reads the colours and ends with IDOK.
    void accept() override {
        dispatchToDialog([](CDialog& dlg) { dlg.OnOK(); });
    }
};

}  // namespace

IMPLEMENT_DYNAMIC(CColorDialog, CDialog)

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : CDialog(0, parent) {
    // A non-zero initial colour sets CC_RGBINIT; initial 0 leaves it unset, which starts the
    // dialog at black anyway.
    m_cc.Flags = flags | (initial != 0 ? DWORD{CC_RGBINIT} : DWORD{0});
    m_cc.rgbResult = initial;
}

// Qt keeps one set of custom colours for the process: the caller's are put in when the
// dialog opens.
BOOL CColorDialog::CreateDialogWindow(CWnd* owner) {
    auto* w = new ColorDialogWidget(OwnerWindow(owner));
    w->setOption(QColorDialog::DontUseNativeDialog);
    w->setWindowTitle("Color");
    if (m_cc.lpCustColors != nullptr)
        for (int i = 0; i < kCustomColors; ++i) QColorDialog::setCustomColor(i, AfxColor(m_cc.lpCustColors[i]));
    // Without CC_RGBINIT the dialog starts at black, whatever rgbResult holds.
    w->setCurrentColor(AfxColor(m_cc.Flags & CC_RGBINIT ? m_cc.rgbResult : RGB(0, 0, 0)));
    AttachDialogWidget(w, owner);
    return TRUE;
}

void CColorDialog::SetCurrentColor(COLORREF color) {
    if (auto* w = qobject_cast<QColorDialog*>(GetWidget())) w->setCurrentColor(AfxColor(color));
}

void CColorDialog::SetCustomColor(int index, COLORREF color) {
    // Indices outside 0 to 15 are ignored.
    if (index >= 0 && index < kCustomColors) QColorDialog::setCustomColor(index, AfxColor(color));
}

void CColorDialog::OnOK() {
    // With no widget rgbResult keeps its value, while custom colours are still read back from Qt's
    // process-wide set.
    if (auto* w = qobject_cast<QColorDialog*>(GetWidget())) m_cc.rgbResult = AfxColorRef(w->currentColor());
    if (m_cc.lpCustColors != nullptr)
        for (int i = 0; i < kCustomColors; ++i) m_cc.lpCustColors[i] = AfxColorRef(QColorDialog::customColor(i));
    EndDialog(IDOK);
}
