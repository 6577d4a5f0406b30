/*
 * Holds the About box, which closes on any left click, and the Options dialog. The Options dialog
 * shows m_options in its check boxes and spin, and writes the controls back into m_options only on
 * OK. The autosave and tool-bar check boxes show or hide their dependent controls both when the
 * dialog opens and on each click.
 */
#include "apx/app/dialogs/options_dlg.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

#include "apx/res/ids.h"
#include "platform/qt/bars.h"
#include "platform/qt/spin.h"

IMPLEMENT_DYNAMIC(CAboutDlg, CDialog)
IMPLEMENT_DYNAMIC(COptionsDlg, CDialog)

namespace {

// Bounds of the autosave spin. A stored interval outside them is pulled inside both when shown and
// when read back.
constexpr int kMinInterval = 1;
constexpr int kMaxInterval = 59;

// Ends its dialog like OK on a left click anywhere in it, on a text as well.
class ClickCloses : public QObject {
public:
    // The filter is parented to the dialog's widget, so Qt deletes it with that widget.
    ClickCloses(CDialog& dlg, QObject* parent) : QObject(parent), m_dlg(dlg) {}
    // A left press is consumed, so no control under it acts, and EndDialog goes through
    // AfxDispatch instead of running inside the event. Other events pass on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            AfxDispatch([this] { m_dlg.EndDialog(IDOK); });
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CDialog& m_dlg;
};

}  // namespace

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUT, parent) {}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    QWidget* w = GetWidget();
    // One filter is installed on the widget and on each child that exists now, so a click on a
    // text or picture also closes. Children added later are not covered.
    auto* filter = new ClickCloses(*this, w);
    w->installEventFilter(filter);
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(filter);
    return TRUE;
}

BEGIN_MESSAGE_MAP(COptionsDlg, CDialog)
ON_BN_CLICKED(IDC_AUTOSAVE, OnAutosaveClicked)
ON_BN_CLICKED(IDC_SHOW_TOOL_BAR, OnToolBarClicked)
END_MESSAGE_MAP()

COptionsDlg::COptionsDlg(const AppOptions& options, CWnd* parent) : CDialog(IDD_OPTIONS, parent), m_options(options) {}

BOOL COptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const AppOptions& o = m_options;
    CheckDlgButton(IDC_CONFIRM_COMMIT, o.confirmCommit ? 1 : 0);
    CheckDlgButton(IDC_CONFIRM_DELETE, o.confirmDelete ? 1 : 0);
    CheckDlgButton(IDC_AUTOSAVE, o.autosave ? 1 : 0);
    auto& spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_AUTOSAVE_SPIN);
    spin.SetRange32(kMinInterval, kMaxInterval);
    // A stored interval of zero or less shows 1, and one above 59 shows 59; for example, 90 shows
    // 59.
    spin.SetPos32(o.interval <= 0 ? kMinInterval : std::min(o.interval, kMaxInterval));
    CheckDlgButton(IDC_SHOW_STATUS_BAR, o.statusBar ? 1 : 0);
    CheckDlgButton(IDC_SHOW_TOOL_BAR, o.toolBar ? 1 : 0);
    CheckDlgButton(IDC_TOOL_TIPS, (o.toolBarStyle & CBRS_TOOLTIPS) ? 1 : 0);
    CheckDlgButton(IDC_FLY_BY, (o.toolBarStyle & CBRS_FLYBY) ? 1 : 0);
    CheckDlgButton(IDC_NOISE_AT_CURSOR, o.noiseAtCursor ? 1 : 0);
    CheckDlgButton(IDC_NO_WARNING_CONFIRM, o.disableWarnings ? 1 : 0);
    // Calling the click handlers sets the dependents' visibility from the checks just set.
    OnAutosaveClicked();
    OnToolBarClicked();
    return TRUE;
}

// Shows or hides each listed control by the check box's state; it does not enable or disable them.
void COptionsDlg::ShowDependents(int checkId, std::initializer_list<int> ids) {
    const int show = IsDlgButtonChecked(checkId) ? SW_SHOW : SW_HIDE;
    for (const int id : ids) GetDlgItem(id)->ShowWindow(show);
}

void COptionsDlg::OnAutosaveClicked() {
    ShowDependents(IDC_AUTOSAVE, {IDC_AUTOSAVE_EVERY, IDC_AUTOSAVE_MINUTES, IDC_AUTOSAVE_SPIN, IDC_AUTOSAVE_UNIT});
}

void COptionsDlg::OnToolBarClicked() { ShowDependents(IDC_SHOW_TOOL_BAR, {IDC_TOOL_TIPS, IDC_FLY_BY}); }

// If the spin position cannot be read, the dialog stays open with a beep and focus on the minutes
// edit. By then only the autosave flag has been written.
void COptionsDlg::OnOK() {
    AppOptions& o = m_options;
    o.autosave = IsDlgButtonChecked(IDC_AUTOSAVE) ? TRUE : FALSE;
    if (o.autosave) {
        BOOL error = FALSE;
        const int pos = GetDlgItemAs<CSpinButtonCtrl>(IDC_AUTOSAVE_SPIN).GetPos32(&error);
        if (error) {
            GetDlgItem(IDC_AUTOSAVE_MINUTES)->SetFocus();
            MessageBeep(MB_ICONEXCLAMATION);
            return;
        }
        // The interval is taken only while autosave is on; otherwise the previous interval stays.
        o.interval = std::clamp(pos, kMinInterval, kMaxInterval);
    }
    o.confirmCommit = IsDlgButtonChecked(IDC_CONFIRM_COMMIT) ? TRUE : FALSE;
    o.confirmDelete = IsDlgButtonChecked(IDC_CONFIRM_DELETE) ? TRUE : FALSE;
    o.statusBar = IsDlgButtonChecked(IDC_SHOW_STATUS_BAR) ? TRUE : FALSE;
    o.toolBar = IsDlgButtonChecked(IDC_SHOW_TOOL_BAR) ? TRUE : FALSE;
    // The tip and fly-by bits are rewritten only while the tool bar is on, and only these two bits
    // of the style are ever changed.
    if (o.toolBar) {
        o.toolBarStyle &= ~static_cast<DWORD>(CBRS_TOOLTIPS | CBRS_FLYBY);
        if (IsDlgButtonChecked(IDC_TOOL_TIPS)) o.toolBarStyle |= CBRS_TOOLTIPS;
        if (IsDlgButtonChecked(IDC_FLY_BY)) o.toolBarStyle |= CBRS_FLYBY;
    }
    o.noiseAtCursor = IsDlgButtonChecked(IDC_NOISE_AT_CURSOR) ? TRUE : FALSE;
    o.disableWarnings = IsDlgButtonChecked(IDC_NO_WARNING_CONFIRM) ? TRUE : FALSE;
    EndDialog(IDOK);
}
