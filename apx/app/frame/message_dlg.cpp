/*
 * Builds question dialogs whose text and title are set in the constructor and laid out in
 * OnInitDialog. OnInitDialog centres the dialog, sets the title and icon, then calls FitText.
 * FitText measures the wrapped text, grows the dialog by any shortfall and spreads the controls
 * below the text across the width. DoModal keeps the id that ended the dialog and logs it with the
 * caption of the template item that has that id. FitTextHeight is a height-only variant for any
 * dialog: it shifts the controls below the text and the dialog's bottom edge.
 */
#include "apx/app/frame/message_dlg.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/message_sink.h"
#include "platform/base/resources.h"
#include "platform/base/string_source.h"
#include "platform/qt/qtutil.h"
#include "platform/qt/winapp.h"

namespace {

// A null text becomes empty, so GetLength and GetData never see a null.
void assign(apx::core::CStringEx& s, const char* text) { s.Assign(text != nullptr ? text : ""); }

// GetWindowRect gives screen coordinates; converting to the dialog's client coordinates matches
// what a child's MoveWindow takes.
CRect childRect(CWnd& dialog, CWnd& child) {
    CRect r;
    child.GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMessageTextDlg, CDialog)

CMessageTextDlg::CMessageTextDlg(UINT dialogId, UINT textId, const char* arg, UINT titleId,
                                 CWnd* parent)
    : CDialog(dialogId, parent) {
    if (arg != nullptr)
        m_strText.LoadStringParam(textId, arg);
    else
        m_strText.LoadString(textId);
    // A zero titleId leaves the title empty, and OnInitDialog then uses IDS_APP_TITLE.
    if (titleId != 0) m_strTitle.LoadString(titleId);
}

CMessageTextDlg::CMessageTextDlg(UINT dialogId, const char* text, const char* arg,
                                 const char* title, CWnd* parent)
    : CDialog(dialogId, parent) {
    assign(m_strText, text);
    if (arg != nullptr) m_strText.InsertParam(arg);
    assign(m_strTitle, title);
}

intptr_t CMessageTextDlg::DoModal() {
    // The result is stored so that GetResult and logAnswer still have it after the window is gone.
    m_nResult = static_cast<int>(CDialog::DoModal());
    logAnswer();
    return m_nResult;
}

// Logged like a message box, with the caption of the button that answered.
void CMessageTextDlg::logAnswer() const {
    // No log line is written if the template is not found or none of its items has the result's
    // id. For example, IDCANCEL is logged only when the template has a button with that id.
    const DlgTemplate* tpl = FindDialogTemplate(m_idTemplate);
    if (tpl == nullptr) return;
    for (const DlgItemTemplate& item : tpl->items) {
        if (item.id != m_nResult) continue;
        std::string answer = item.text.str();
        // Mnemonic markers are dropped, so "&Yes" is logged as "Yes".
        std::erase(answer, '&');
        apx::platform::logAnsweredQuestion(m_strText.GetData(), m_strTitle.GetData(), answer);
        return;
    }
}

BOOL CMessageTextDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterDialog(*this);
    if (m_strTitle.GetLength() == 0) m_strTitle.LoadString(IDS_APP_TITLE);
    SetWindowText(m_strTitle.GetData());
    if (GetIconControlId() != 0 && GetIcon() != 0)
        if (auto* icon = dynamic_cast<CStatic*>(GetDlgItem(GetIconControlId())))
            icon->SetIcon(GetIcon());
    FitText(FALSE);
    return TRUE;
}

void CMessageTextDlg::FitText(BOOL force) {
    CWnd* textCtl = GetTextControl();
    if (textCtl == nullptr || textCtl->GetWidget() == nullptr) return;
    const CRect old = childRect(*this, *textCtl);
    const CSize measured = MeasureWrappedText(*textCtl, m_strText.GetData(), old.Width());
    const int dx = measured.cx - old.Width();
    const int dy = measured.cy - old.Height();
    // Growth is clamped at zero, so the dialog never shrinks, but the text control still takes the
    // measured size. For example, old 200x40 and measured 200x64 give dy 24: the dialog grows 24
    // and the row below moves down 24.
    if (dx > 0 || dy > 0 || force) {
        const int growX = std::max(dx, 0), growY = std::max(dy, 0);
        CRect frame;
        GetWindowRect(&frame);
        MoveWindow(frame.left, frame.top, frame.Width() + growX, frame.Height() + growY);
        textCtl->MoveWindow(old.left, old.top, measured.cx, measured.cy);
        // The pre-move bottom of the text is what tells which controls lie below it.
        spreadButtonRow(old.bottom, growY);
    }
    textCtl->SetWindowText(m_strText.GetData());
}

void CMessageTextDlg::spreadButtonRow(int oldBottom, int dy) {
    std::vector<std::pair<CWnd*, CRect>> row;
    for (CWnd* child : GetChildren()) {
        const CRect r = childRect(*this, *child);
        // Every other child at or below the text's old bottom counts as the row; sorting by left
        // keeps their visual order.
        if (child != GetTextControl() && r.top >= oldBottom) row.emplace_back(child, r);
    }
    if (row.empty()) return;
    std::sort(row.begin(), row.end(),
              [](const auto& a, const auto& b) { return a.second.left < b.second.left; });
    CRect client;
    GetClientRect(&client);
    int total = 0;
    for (const auto& b : row) total += b.second.Width();
    const int n = static_cast<int>(row.size());
    const int free = client.Width() - total;
    // One button is centred; several keep outer margins and share the rest equally.
    int x = free / 2, gap = 0;
    if (n > 1) {
        // For example, client 300 and two 80-wide buttons give free 140 and margin max(46, 20) =
        // 46. The gap is (140 - 92) / 1 = 48, so the buttons sit at 46 and 174.
        const int margin = std::max(free / (n + 1), total / n / 4);
        gap = (free - 2 * margin) / (n - 1);
        x = margin;
    }
    for (const auto& [wnd, r] : row) {
        wnd->MoveWindow(x, r.top + dy, r.Width(), r.Height());
        x += r.Width() + gap;
    }
}

IMPLEMENT_DYNAMIC(CYesToAllDlg, CMessageTextDlg)

BEGIN_MESSAGE_MAP(CYesToAllDlg, CMessageTextDlg)
ON_BN_CLICKED(IDYES, OnYes)
ON_BN_CLICKED(IDC_YES_TO_ALL, OnYesToAll)
ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CYesToAllDlg::CYesToAllDlg(UINT textId, const char* arg, UINT titleId, CWnd* parent)
    : CMessageTextDlg(IDD_YES_TO_ALL, textId, arg, titleId, parent) {}

CYesToAllDlg::CYesToAllDlg(const char* text, const char* arg, const char* title, CWnd* parent)
    : CMessageTextDlg(IDD_YES_TO_ALL, text, arg, title, parent) {}

IMPLEMENT_DYNAMIC(CReplaceAppendDlg, CMessageTextDlg)

BEGIN_MESSAGE_MAP(CReplaceAppendDlg, CMessageTextDlg)
ON_BN_CLICKED(IDC_REPLACE, OnReplace)
ON_BN_CLICKED(IDC_APPEND, OnAppend)
END_MESSAGE_MAP()

namespace {

CString replaceQuestion(BOOL allowAppend) {
    // The "%s" is filled with the file name by the base constructor's InsertParam.
    return CString("%s already exists\nDo you want to replace") +
           (allowAppend ? " or append" : "") + " it?";
}

CString parentTitle(CWnd* parent) {
    CString title;
    // With a parent, its caption is used even when empty, and an empty title falls back to the
    // application title in OnInitDialog.
    if (parent != nullptr) parent->GetWindowText(title);
    if (parent == nullptr) title = apx::platform::loadString(IDS_ACTION_CONFIRMATION);
    return title;
}

}  // namespace

CReplaceAppendDlg::CReplaceAppendDlg(const char* fileName, BOOL allowAppend, CWnd* parent)
    : CMessageTextDlg(IDD_REPLACE_APPEND, replaceQuestion(allowAppend), fileName,
                      parentTitle(parent), parent),
      m_bAllowAppend(allowAppend) {}

BOOL CReplaceAppendDlg::OnInitDialog() {
    CMessageTextDlg::OnInitDialog();
    if (!m_bAllowAppend) {
        if (CWnd* append = GetDlgItem(IDC_APPEND)) append->DestroyWindow();
        // The layout is forced even when the text fits, so the remaining buttons are spread again
        // without the destroyed Append button.
        FitText(TRUE);
    }
    return TRUE;
}

void CenterDialog(CDialog& dialog) { dialog.CenterWindow(); }

void PaintMainFrameOnExit() {
    if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
}

CSize MeasureWrappedText(CWnd& control, const char* text, int width) {
    if (control.GetWidget() == nullptr) return CSize(0, 0);
    const QFontMetrics fm(control.GetWidget()->font());
    // The tall bound leaves only the width to limit wrapping; the measured width can come out
    // narrower than width.
    const QRect measured = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, toQ(text));
    return CSize(measured.width(), measured.height());
}

void FitTextHeight(CDialog& dialog, CWnd& text, int minHeight) {
    const CRect old = childRect(dialog, text);
    CString shown;
    text.GetWindowText(shown);
    // The minHeight floor keeps the control from collapsing. A negative dy shrinks the control and
    // moves the controls below it upward.
    const int height =
        std::max(minHeight, static_cast<int>(MeasureWrappedText(text, shown, old.Width()).cy));
    const int dy = height - old.Height();
    if (dy == 0) return;
    for (CWnd* child : dialog.GetChildren()) {
        const CRect r = childRect(dialog, *child);
        if (child != &text && r.top >= old.bottom)
            child->MoveWindow(r.left, r.top + dy, r.Width(), r.Height());
    }
    text.MoveWindow(old.left, old.top, old.Width(), height);
    CRect frame;
    dialog.GetWindowRect(&frame);
    dialog.MoveWindow(frame.left, frame.top, frame.Width(), frame.Height() + dy);
}
