/*
 * Builds message dialogs from templates, each registered on the first dialog built, and fits their
 * text once the dialog exists. OnInitDialog centres the dialog and fills in its title and icon.
 * FitText then measures the wrapped text and grows the dialog and text control by any overflow. It
 * also moves the buttons below the text down and respaces them.
 */
#include "platform/qt/msgdlg.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/qt/qtutil.h"
#include "platform/qt/winapp.h"

namespace {

// The question dialogs' templates: Yes / Yes to All / No / Cancel and Replace / Append.
constexpr const char* kTemplates = R"(
dialog 157 "" 0 0 233 75 font 8 style popup sysmenu modalframe
  defpushbutton    6 "&Yes"          20 55 36 14 group tabstop
  pushbutton     720 "Yes to &All"   72 55 34 14 tabstop
  pushbutton       7 "&No"          124 55 36 14 tabstop
  pushbutton       2 "&Cancel"      176 55 36 14 tabstop
  ltext          635 ""              46 13 172 28 noprefix
  icon           636 ""              12 16 20 20
end
dialog 166 "" 0 0 277 93 font 8 style popup caption sysmenu modalframe
  defpushbutton    2 "&Cancel"      166 72 50 14 group tabstop
  pushbutton     772 "&Replace"      45 72 50 14 tabstop
  pushbutton     773 "&Append"      105 72 50 14 tabstop
  icon           635 ""              17 17 21 20
  ltext          636 ""              43 18 215 43 noprefix
end
)";

void registerTemplates() {
    // The static's initializer runs only once, so the templates are registered for the first
    // dialog and never again.
    static const bool done = (RegisterDialogTemplates(kTemplates), true);
    (void)done;
}

void assign(apx::core::CStringEx& s, const char* text) { s.Assign(text != nullptr ? text : ""); }

CRect childRect(CWnd& dialog, CWnd& child) {
    CRect r;
    child.GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMessageTextDlg, CDialog)

CMessageTextDlg::CMessageTextDlg(UINT dialogId, UINT textId, const char* arg, UINT titleId, CWnd* parent)
    : CDialog(dialogId, parent) {
    registerTemplates();
    // With an argument, the resource string has it substituted; otherwise the string is loaded as
    // it stands.
    if (arg != nullptr)
        m_strText.LoadStringParam(textId, arg);
    else
        m_strText.LoadString(textId);
    if (titleId != 0) m_strTitle.LoadString(titleId);
}

CMessageTextDlg::CMessageTextDlg(UINT dialogId, const char* text, const char* arg, const char* title,
                                 CWnd* parent)
    : CDialog(dialogId, parent) {
    registerTemplates();
    // A null text or title becomes empty; OnInitDialog later replaces an empty title with the
    // application title.
    assign(m_strText, text);
    if (arg != nullptr) m_strText.InsertParam(arg);
    assign(m_strTitle, title);
}

intptr_t CMessageTextDlg::DoModal() {
    m_nResult = static_cast<int>(CDialog::DoModal());
    return m_nResult;
}

BOOL CMessageTextDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterDialog(*this);
    if (m_strTitle.GetLength() == 0) m_strTitle.LoadString(ID_APP_TITLE);
    SetWindowText(m_strTitle.GetData());
    // The icon is set only when both a control id and an icon are given and the control is a
    // static.
    if (GetIconControlId() != 0 && GetIcon() != 0)
        if (auto* icon = dynamic_cast<CStatic*>(GetDlgItem(GetIconControlId()))) icon->SetIcon(GetIcon());
    FitText(FALSE);
    return TRUE;
}

void CMessageTextDlg::FitText(BOOL force) {
    CWnd* textCtl = GetTextControl();
    if (textCtl == nullptr || textCtl->GetWidget() == nullptr) return;
    const CRect old = childRect(*this, *textCtl);
    const QFontMetrics fm(textCtl->GetWidget()->font());
    // Measures at the control's current width with a very tall bound, so only wrapping limits the
    // lines and the height is what they need.
    const QRect measured = fm.boundingRect(QRect(0, 0, old.Width(), 100000), Qt::TextWordWrap,
                                           toQ(m_strText.GetData()));
    const int dx = measured.width() - old.Width();
    const int dy = measured.height() - old.Height();
    // The dialog only grows, by the positive parts: text 20 pixels too tall but narrower grows it
    // by 0 across and 20 down. The control takes the measured size, which with force can also
    // shrink it.
    if (dx > 0 || dy > 0 || force) {
        const int growX = std::max(dx, 0), growY = std::max(dy, 0);
        CRect frame;
        GetWindowRect(&frame);
        MoveWindow(frame.left, frame.top, frame.Width() + growX, frame.Height() + growY);
        textCtl->MoveWindow(old.left, old.top, measured.width(), measured.height());
        spreadButtonRow(old.bottom, growY);
    }
    textCtl->SetWindowText(m_strText.GetData());
}

void CMessageTextDlg::spreadButtonRow(int oldBottom, int dy) {
    std::vector<std::pair<CWnd*, CRect>> row;
    for (CWnd* child : GetChildren()) {
        const CRect r = childRect(*this, *child);
        // Every child whose top is at or below the text's old bottom counts as part of the button
        // row, wherever it sits across.
        if (child != GetTextControl() && r.top >= oldBottom) row.emplace_back(child, r);
    }
    if (row.empty()) return;
    // Sorting left to right keeps the buttons in their template order.
    std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.second.left < b.second.left; });
    CRect client;
    GetClientRect(&client);
    int total = 0;
    for (const auto& b : row) total += b.second.Width();
    const int n = static_cast<int>(row.size());
    const int free = client.Width() - total;
    // One button is centred; several keep outer margins and share the rest equally.
    int x = free / 2, gap = 0;
    if (n > 1) {
        // With client width 300 and three 50-wide buttons, free is 150 and margin is max(37, 12) =
        // 37. The gap is (150 - 74) / 2 = 38, so the buttons start at 37, 125 and 213, and the
        // last ends 37 from the right edge.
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
ON_BN_CLICKED(IDC_YESTOALL, OnYesToAll)
ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CYesToAllDlg::CYesToAllDlg(UINT textId, const char* arg, UINT titleId, CWnd* parent)
    : CMessageTextDlg(IDD, textId, arg, titleId, parent) {}

CYesToAllDlg::CYesToAllDlg(const char* text, const char* arg, const char* title, CWnd* parent)
    : CMessageTextDlg(IDD, text, arg, title, parent) {}

void CenterDialog(CDialog& dialog) { dialog.CenterWindow(); }

void PaintMainFrameOnExit() {
    if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
}
