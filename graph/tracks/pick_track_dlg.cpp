/*
 * Shows track names in a modal list and returns the index the user settles on, or -1 on cancel.
 * The selection-change handler keeps the dialog's choice in step with the list.
 */
#include "graph/tracks/pick_track_dlg.h"

#include "graph/res/graph_ids.h"
#include "platform/qt/listbox.h"

IMPLEMENT_DYNAMIC(CPickTrackDlg, CDialog)

BEGIN_MESSAGE_MAP(CPickTrackDlg, CDialog)
ON_LBN_SELCHANGE(IDC_PICK_LIST, OnSelChange)
END_MESSAGE_MAP()

CPickTrackDlg::CPickTrackDlg(const std::vector<CString>& names) : CDialog(IDD_PICK_TRACK, nullptr), m_names(names) {}

BOOL CPickTrackDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto& list = GetDlgItemAs<CListBox>(IDC_PICK_LIST);
    for (const CString& name : m_names) list.AddString(name);
    m_nChoice = 0;
    list.SetCurSel(0);
    return TRUE;
}

void CPickTrackDlg::OnSelChange() {
    const int sel = GetDlgItemAs<CListBox>(IDC_PICK_LIST).GetCurSel();
    if (sel >= 0) m_nChoice = sel;
}

int graph::PickTrack(const std::vector<CString>& names) {
    // The dialog holds names by reference, and it lives only within this call while names outlives
    // it.
    CPickTrackDlg dlg(names);
    return dlg.DoModal() == IDOK ? dlg.GetChoice() : -1;
}
