/*
 * Moves entries between the two list boxes and toggles a four-character mark on each move. On OK
 * it collects the marked entries of each side. MoveSelected and TakeMarked both rely on
 * StripListMark, so an entry moved across and back ends without a mark and is reported on neither
 * side.
 */
#include "apx/app/dialogs/list_pair_dlg.h"

#include "apx/app/frame/message_dlg.h"
#include "apx/res/ids.h"
#include "platform/qt/listbox.h"

namespace {

constexpr const char* kIncludedMark = " (+)";
constexpr const char* kRemovedMark = " (-)";
// Both marks are this long, which is the length StripListMark cuts.
constexpr int kMarkLength = 4;

}  // namespace

IMPLEMENT_DYNAMIC(CSysStudyListsDlg, CDialog)

BEGIN_MESSAGE_MAP(CSysStudyListsDlg, CDialog)
ON_BN_CLICKED(IDC_INCLUDE, OnInclude)
ON_LBN_DBLCLK(IDC_AVAILABLE_LIST, OnInclude)
ON_BN_CLICKED(IDC_REMOVE, OnRemove)
ON_LBN_DBLCLK(IDC_SELECTED_LIST, OnRemove)
END_MESSAGE_MAP()

CSysStudyListsDlg::CSysStudyListsDlg(CDocument* doc, UINT templateId, CWnd* parent)
    : CDialog(templateId != 0 ? templateId : static_cast<UINT>(IDD_SYS_STUDY_LISTS), parent), m_pDoc(doc) {}

// The main frame is repainted after the modal loop, whatever the result.
intptr_t CSysStudyListsDlg::DoModal() {
    const intptr_t result = CDialog::DoModal();
    PaintMainFrameOnExit();
    return result;
}

BOOL CSysStudyListsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    InitTextsAndFocus();
    // FALSE because InitTextsAndFocus has already put the focus on the left list.
    return FALSE;
}

void CSysStudyListsDlg::InitTextsAndFocus() {
    CenterDialog(*this);
    apx::core::CStringEx text;
    GetTitleText(text);
    SetWindowText(text.GetData());
    GetAvailableLabel(text);
    SetDlgItemText(IDC_AVAILABLE_LABEL, text.GetData());
    GetSelectedLabel(text);
    SetDlgItemText(IDC_SELECTED_LABEL, text.GetData());
    AvailableList().SetFocus();
}

CListBox& CSysStudyListsDlg::AvailableList() const { return GetDlgItemAs<CListBox>(IDC_AVAILABLE_LIST); }
CListBox& CSysStudyListsDlg::SelectedList() const { return GetDlgItemAs<CListBox>(IDC_SELECTED_LIST); }

// "B737 (+)" becomes "B737" and returns 1. "B737", or any text under four characters, is left as
// is and returns 0.
int CSysStudyListsDlg::StripListMark(CString& text) {
    const int length = text.GetLength();
    if (length < kMarkLength) return 0;
    const CString tail = text.Right(kMarkLength);
    if (tail != kIncludedMark && tail != kRemovedMark) return 0;
    text = text.Left(length - kMarkLength);
    return 1;
}

void CSysStudyListsDlg::OnInclude() { MoveSelected(AvailableList(), SelectedList(), kIncludedMark); }
void CSysStudyListsDlg::OnRemove() { MoveSelected(SelectedList(), AvailableList(), kRemovedMark); }

void CSysStudyListsDlg::MoveSelected(CListBox& from, CListBox& to, const char* mark) {
    const int count = from.GetSelCount();
    if (count <= 0) return;
    // The row arithmetic needs the rows in ascending order: with rows 2 and 5 selected, row 2 goes
    // first and old row 5 is then read as row 4.
    std::vector<int> rows(static_cast<size_t>(count));
    from.GetSelItems(count, rows.data());
    // Each removal lowers the rows after it by one.
    for (int moved = 0; moved < count; ++moved) {
        const int row = rows[static_cast<size_t>(moved)] - moved;
        CString entry;
        from.GetText(row, entry);
        from.DeleteString(static_cast<UINT>(row));
        // An unmarked entry gains the mark for its direction. A marked one is returning to where
        // it started and loses its mark.
        if (StripListMark(entry) == 0) entry += mark;
        to.AddString(entry);
    }
}

// Entries without a mark were on this side from the start and are skipped. Marked entries are
// collected with the mark stripped.
void CSysStudyListsDlg::TakeMarked(CListBox& list, std::vector<CString>& out) {
    for (int row = 0; row < list.GetCount(); ++row) {
        CString entry;
        list.GetText(row, entry);
        if (StripListMark(entry) != 0) out.push_back(entry);
    }
}

// m_selected gets what moved right and m_removed what moved left. Both are appended to, not
// cleared.
void CSysStudyListsDlg::OnOK() {
    TakeMarked(SelectedList(), m_selected);
    TakeMarked(AvailableList(), m_removed);
    EndDialog(IDOK);
}
