/*
 * Serves every display-control dialog. ItemTablesCopy keeps a copy of the colours, widths, styles
 * and enable flags of a range of items, but not the names. Restore and Differs compare that copy
 * with the live tables, and FinishDisplayRun uses Restore after any result other than OK.
 * CDisplayControlDlg moves values between list and combo controls and the tables. On Apply or OK
 * it calls the subclass's Collect first and, when m_bChanged is set, sends the view its
 * update-background command.
 */
#include "graph/output/display_dlg_base.h"

#include <algorithm>
#include <cstdio>

#include "graph/output/contour_file.h"
#include "graph/tracks/graph_view.h"
#include "graph/tracks/track_display_dlg.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"

namespace graph {

// The range is inclusive, hence last + 1: the defaults 0 and 263 copy all 264 entries of each
// table.
ItemTablesCopy::ItemTablesCopy(const ItemTables& t, int first, int last)
    : m_first(first),
      m_colors(t.colors + first, t.colors + last + 1),
      m_widths(t.widths + first, t.widths + last + 1),
      m_styles(t.styles + first, t.styles + last + 1),
      m_enable(t.enable + first, t.enable + last + 1) {}

namespace {
// Writes only when an entry differs and reports whether it wrote; the table must hold saved.size()
// entries from where it points.
template <class T>
bool PutBack(const std::vector<T>& saved, T* table) {
    if (std::equal(saved.begin(), saved.end(), table)) return false;
    std::copy(saved.begin(), saved.end(), table);
    return true;
}
}  // namespace

bool ItemTablesCopy::Restore(const ItemTables& t) const {
    // Each PutBack runs before `|| any` is tested, so no table is skipped once an earlier one has
    // differed.
    bool any = PutBack(m_colors, t.colors + m_first);
    any = PutBack(m_widths, t.widths + m_first) || any;
    any = PutBack(m_styles, t.styles + m_first) || any;
    return PutBack(m_enable, t.enable + m_first) || any;
}

bool ItemTablesCopy::Differs(const ItemTables& t) const {
    return !std::equal(m_colors.begin(), m_colors.end(), t.colors + m_first) ||
           !std::equal(m_widths.begin(), m_widths.end(), t.widths + m_first) ||
           !std::equal(m_styles.begin(), m_styles.end(), t.styles + m_first) ||
           !std::equal(m_enable.begin(), m_enable.end(), t.enable + m_first);
}

void RedrawViewBackground(CGraphView* view) {
    if (view != nullptr) view->SendMessage(WM_COMMAND, ID_GRAPH_UPDATEBACKGROUND);
}

BOOL FinishDisplayRun(intptr_t result, const ItemTablesCopy& saved, const ItemTables& tables,
                      CGraphView* view) {
    // Any result other than IDOK, a Cancel or a closed window, puts the saved entries back.
    if (result == IDOK) return TRUE;
    if (saved.Restore(tables)) RedrawViewBackground(view);
    return FALSE;
}

std::vector<float> ContourLevelValues(const std::filesystem::path& path) {
    std::vector<float> values;
    output::ContourFileReader file;
    if (!file.Open(path) || !file.SeekLevels()) return values;
    for (int level = 0; level < file.Header().levelCount; ++level) {
        output::ContourFileLevel record;
        // A level whose record cannot be read ends the list. A level whose pieces break after it
        // has been read still keeps its value.
        if (!file.ReadLevel(record)) break;
        values.push_back(record.value);
        bool whole = true;
        for (int p = 0; p < record.pieceCount && whole; ++p) {
            output::ContourFilePiece piece;
            whole = file.ReadPiece(piece) && file.SkipPoints(piece);
        }
        if (!whole) break;
    }
    return values;
}

CString FormatText(const char* format, double value) {
    char text[64];
    // snprintf cuts the text to 63 characters.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

CString FormatText(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace graph

CDisplayControlDlg::CDisplayControlDlg(UINT templateId, int applyId, CGraphView* view)
    : CDialog(templateId), m_pView(view), m_nApplyId(applyId) {}

BOOL CDisplayControlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // An Apply id of 0 means there is no Apply button. Otherwise Apply is enabled only when there
    // is a view to redraw.
    if (CWnd* apply = m_nApplyId != 0 ? GetDlgItem(m_nApplyId) : nullptr)
        apply->EnableWindow(m_pView != nullptr);
    return TRUE;
}

void CDisplayControlDlg::OnApply() {
    Collect();
    if (m_bChanged) graph::RedrawViewBackground(m_pView);
    // The flag is cleared so that the next Apply redraws only for new changes.
    m_bChanged = FALSE;
}

void CDisplayControlDlg::OnOK() {
    Collect();
    if (m_bChanged) graph::RedrawViewBackground(m_pView);
    EndDialog(IDOK);
}

void CDisplayControlDlg::FillFlagList(int listId, const CString* names, const std::int32_t* enable,
                                      int count) {
    auto& list = GetDlgItemAs<CListBox>(listId);
    list.ResetContent();
    for (int i = 0; i < count; ++i) list.SetSel(list.AddString(names[i]), enable[i] != 0);
}

void CDisplayControlDlg::CollectFlagList(int listId, std::int32_t* enable) {
    auto& list = GetDlgItemAs<CListBox>(listId);
    // Every row of the list writes its flag, so `enable` must hold at least as many entries as
    // there are rows; a negative GetSel counts as not selected.
    for (int row = 0; row < list.GetCount(); ++row) enable[row] = list.GetSel(row) > 0 ? 1 : 0;
}

void CDisplayControlDlg::SetAllFlags(int listId, std::int32_t* enable, bool on, int count) {
    auto& list = GetDlgItemAs<CListBox>(listId);
    // A count of -1 covers as many flags as the list has rows, and a selection index of -1 sets
    // every row at once.
    std::fill_n(enable, count < 0 ? list.GetCount() : count, on ? 1 : 0);
    list.SetSel(-1, on);
    m_bChanged = TRUE;
}

void CDisplayControlDlg::FillNumberCombo(int comboId, int count) {
    auto& box = GetDlgItemAs<CComboBox>(comboId);
    // Entries are appended, so the box must start empty to read 1 to count.
    for (int n = 1; n <= count; ++n) box.AddString(std::to_string(n).c_str());
}

void CDisplayControlDlg::FillNameList(int listId, const CString* names, int count) {
    auto& list = GetDlgItemAs<CListBox>(listId);
    for (int i = 0; i < count; ++i) list.AddString(names[i]);
    list.SetCurSel(0);
}

int CDisplayControlDlg::SelectedRow(int listId) const {
    // GetCurSel returns -1 when no row is selected, which gives 0.
    return std::max(0, GetDlgItemAs<CListBox>(listId).GetCurSel());
}

void CDisplayControlDlg::ShowNumber(int comboId, std::uint8_t number) {
    // Number 3 is shown as entry 2.
    GetDlgItemAs<CComboBox>(comboId).SetCurSel(number - 1);
}

void CDisplayControlDlg::StoreNumber(int comboId, std::uint8_t& number) const {
    const int entry = GetDlgItemAs<CComboBox>(comboId).GetCurSel();
    // With no entry chosen, GetCurSel returns -1 and the number is left as it was.
    if (entry >= 0) number = static_cast<std::uint8_t>(entry + 1);
}
