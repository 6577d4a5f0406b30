/*
 * Runs a non-native QFontDialog as a CDialog. FontDialogWidget sends the dialog's OK to
 * CFontDialog::OnOK, which converts the widget's current font into m_lf. The flag
 * CF_INITTOLOGFONTSTRUCT decides whether m_lf is loaded into the widget when it is created.
 */
#include "platform/qt/fontdlg.h"

#include <QFontDialog>

#include "platform/qt/dialogwidget.h"
#include "platform/qt/fontconv.h"

namespace {

class FontDialogWidget : public FrameworkDialogWidget<QFontDialog> {
public:
    using FrameworkDialogWidget::FrameworkDialogWidget;
    void accept() override {
        // Qt's own accept is not called. OK goes to the CDialog's OnOK, and that handler ends the
        // dialog.
        dispatchToDialog([](CDialog& dlg) { dlg.OnOK(); });
    }
};

}  // namespace

IMPLEMENT_DYNAMIC(CFontDialog, CDialog)

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, CWnd* parent) : CDialog(0, parent) {
    m_cf.Flags = flags;
    if (initial != nullptr) {
        m_lf = *initial;
        // The flag is what makes CreateDialogWindow start the widget on m_lf.
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

BOOL CFontDialog::CreateDialogWindow(CWnd* owner) {
    auto* w = new FontDialogWidget(OwnerWindow(owner));
    w->setOption(QFontDialog::DontUseNativeDialog);
    w->setWindowTitle("Font");
    // Without the flag the widget shows Qt's default font.
    if (m_cf.Flags & CF_INITTOLOGFONTSTRUCT) w->setCurrentFont(AfxFontFromLogFont(m_lf));
    AttachDialogWidget(w, owner);
    return TRUE;
}

void CFontDialog::SetCurrentFont(const LOGFONT& lf) {
    // Before the widget exists, or after it is gone, this does nothing.
    if (auto* w = qobject_cast<QFontDialog*>(GetWidget())) w->setCurrentFont(AfxFontFromLogFont(lf));
}

void CFontDialog::OnOK() {
    // Without a widget, m_lf keeps its earlier value, but the dialog still ends with IDOK.
    if (auto* w = qobject_cast<QFontDialog*>(GetWidget())) m_lf = AfxLogFontFromFont(w->currentFont());
    EndDialog(IDOK);
}
