/*
 * Edits a graphics view's item tables in place through the pointers it is given. OnInitDialog
 * loads the lists, check boxes and style and width combos from the tables, and Collect writes them
 * all back on OK and on Apply. The style and width combos show one row of the item list at a time,
 * so that row's values are stored before another row is shown. Any control change sets m_bChanged,
 * which lets NotifyView ask the view to rebuild its background. RunTrackDisplayDlg snapshots the
 * tables and runway flags before the dialog runs and puts them back on Cancel, which also undoes
 * any Apply.
 */
#include "graph/tracks/track_display_dlg.h"

#include <algorithm>
#include <vector>

#include "graph/res/graph_ids.h"
#include "graph/tracks/color_pattern_dlg.h"
#include "graph/tracks/display_items.h"
#include "graph/tracks/graph_view.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"

namespace {

// The last item with a style and width. The sub-track list fills five items from
// ITEM_DEP_PSUBTRACK, so this is the fifth of them.
constexpr int kLastStyleItem = graph::ITEM_DEP_PSUBTRACK + 4;  // items 4-21 in the style list
// The colour selector edits every item from 0 up to and including kLastStyleItem.
constexpr int kColorItems = kLastStyleItem + 1;          // items 0-21 in the selector
// Width combo row i stands for a width of i + 1, so the choices run from 1 to 5.
constexpr int kWidthChoices = 5;

// Trailing blanks are dropped so that the list text matches the names that CollectRunways compares
// it with.
CString RunwayEndName(const CString& end) {
    CString name = end;
    name.TrimRight();
    return name;
}

// A runway whose two ends lie on the same point gets a single list row, like a helipad.
bool RunwayEndsDiffer(const CInRunway& r) { return r.m_x1 != r.m_x2 || r.m_y1 != r.m_y2; }

}  // namespace

IMPLEMENT_DYNAMIC(CTrackDisplayDlg, CDialog)

BEGIN_MESSAGE_MAP(CTrackDisplayDlg, CDialog)
ON_LBN_SELCHANGE(IDC_TD_ITEMS, OnItemChanged)
ON_LBN_SELCHANGE(IDC_TD_PTRACK, OnChanged)
ON_LBN_SELCHANGE(IDC_TD_PSUBTRACK, OnChanged)
ON_LBN_SELCHANGE(IDC_TD_VTRACK, OnChanged)
ON_LBN_SELCHANGE(IDC_TD_RADAR, OnChanged)
ON_LBN_SELCHANGE(IDC_TD_RUNWAYS, OnChanged)
ON_CBN_SELCHANGE(IDC_TD_STYLE, OnChanged)
ON_CBN_SELCHANGE(IDC_TD_WIDTH, OnChanged)
ON_BN_CLICKED(IDC_TD_PTRACK_ENABLE, OnChanged)
ON_BN_CLICKED(IDC_TD_TRACK_LABEL, OnChanged)
ON_BN_CLICKED(IDC_TD_PSUBTRACK_ENABLE, OnChanged)
ON_BN_CLICKED(IDC_TD_VTRACK_ENABLE, OnChanged)
ON_BN_CLICKED(IDC_TD_RADAR_ENABLE, OnChanged)
ON_BN_CLICKED(IDC_TD_RUNWAY_ENABLE, OnChanged)
ON_BN_CLICKED(IDC_TD_RUNWAY_LABEL, OnChanged)
ON_BN_CLICKED(IDC_TD_COLOR, OnColor)
ON_BN_CLICKED(IDC_TD_APPLY, OnApply)
END_MESSAGE_MAP()

CTrackDisplayDlg::CTrackDisplayDlg(std::int32_t* enable, RunwayList* runways, std::int16_t* colors, CString* names,
                                   std::uint8_t* widths, std::uint8_t* styles, CGraphView* view)
    : CDialog(IDD_TRACK_DISPLAY),
      m_pEnable(enable),
      m_pRunways(runways),
      m_pColor(colors),
      m_pName(names),
      m_pWidth(widths),
      m_pStyle(styles),
      m_pView(view) {}

// Pairs each check box with the table slot it loads from. The track label and vector switches sit
// in the width table and the sub-track switch in the colour table; Collect writes the same slots
// back.
std::array<CTrackDisplayDlg::Switch, 7> CTrackDisplayDlg::Switches() const {
    return {{{IDC_TD_PTRACK_ENABLE, m_pEnable[graph::ITEM_TRACK_SWITCH]},
             {IDC_TD_TRACK_LABEL, m_pWidth[graph::ITEM_RWY_LABEL]},
             {IDC_TD_PSUBTRACK_ENABLE, m_pColor[graph::ITEM_TRACK_SWITCH]},
             {IDC_TD_VTRACK_ENABLE, m_pWidth[graph::ITEM_TRACK_SWITCH]},
             {IDC_TD_RADAR_ENABLE, m_pEnable[graph::ITEM_RADAR_SWITCH]},
             {IDC_TD_RUNWAY_ENABLE, m_pEnable[graph::ITEM_RUNWAY]},
             {IDC_TD_RUNWAY_LABEL, m_pEnable[graph::ITEM_RWY_LABEL]}}};
}

BOOL CTrackDisplayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Row r of each list stands for item firstItem + r, so the row order has to follow the item
    // order. The radar list has no TAX row and the vector list has no OVF row.
    FillTrackList(IDC_TD_PTRACK, graph::ITEM_DEP_PTRACK, {"DEP", "APP", "OVF", "TGO", "TAX"});
    FillTrackList(IDC_TD_PSUBTRACK, graph::ITEM_DEP_PSUBTRACK, {"DEP", "APP", "OVF", "TGO", "TAX"});
    FillTrackList(IDC_TD_RADAR, graph::ITEM_DEP_RADAR, {"DEP", "APP", "OVF", "TGO"});
    FillTrackList(IDC_TD_VTRACK, graph::ITEM_DEP_VTRACK, {"DEP", "APP", "TGO", "TAX"});

    auto& items = GetDlgItemAs<CListBox>(IDC_TD_ITEMS);
    // Row r of the item list stands for item ITEM_DEP_PTRACK + r, the same offset that
    // ShowStyleWidth and StoreStyleWidth use with m_nCurrentRow.
    for (int item = graph::ITEM_DEP_PTRACK; item <= kLastStyleItem; ++item) items.AddString(m_pName[item]);
    auto& widths = GetDlgItemAs<CComboBox>(IDC_TD_WIDTH);
    for (int w = 1; w <= kWidthChoices; ++w) widths.AddString(std::to_string(w).c_str());
    m_cbStyle.SubclassDlgItem(IDC_TD_STYLE, this);
    graph::AddPictureBitmaps(m_cbStyle, m_StyleBitmaps, graph::kLineStyleBitmaps);
    // Row 0 is selected and shown so the combos start with the first item's values.
    m_nCurrentRow = 0;
    items.SetCurSel(0);
    ShowStyleWidth();

    FillRunways();
    for (const Switch& s : Switches()) CheckDlgButton(s.id, s.value != 0 ? 1 : 0);
    // Apply only has a view to notify when one was given.
    GetDlgItem(IDC_TD_APPLY)->EnableWindow(m_pView != nullptr);
    return TRUE;
}

// Example: the radar list with firstItem ITEM_DEP_RADAR and four rows selects each row whose
// enable slot, from ITEM_DEP_RADAR to ITEM_DEP_RADAR + 3, is non-zero.
void CTrackDisplayDlg::FillTrackList(int listId, int firstItem, std::initializer_list<const char*> rows) {
    auto& list = GetDlgItemAs<CListBox>(listId);
    int item = firstItem;
    for (const char* row : rows) {
        const int index = list.AddString(row);
        list.SetSel(index, m_pEnable[item++] != 0);
    }
}

// Each row's item data points at its runway in the caller's list, so that list must not change
// while the dialog is open. The second end gets a row only for a runway that is not a helipad and
// whose ends differ.
void CTrackDisplayDlg::FillRunways() {
    auto& list = GetDlgItemAs<CListBox>(IDC_TD_RUNWAYS);
    for (const auto& runway : *m_pRunways) {
        int index = list.AddString(RunwayEndName(runway->m_strEnd1));
        list.SetItemDataPtr(index, runway.get());
        list.SetSel(index, runway->m_bEnd1Shown != 0);
        if (runway->IsHelipad() || !RunwayEndsDiffer(*runway)) continue;
        index = list.AddString(RunwayEndName(runway->m_strEnd2));
        list.SetItemDataPtr(index, runway.get());
        list.SetSel(index, runway->m_bEnd2Shown != 0);
    }
}

// The tables hold widths and styles counted from 1, so a stored width of 3 selects combo row 2.
void CTrackDisplayDlg::ShowStyleWidth() {
    const int item = graph::ITEM_DEP_PTRACK + m_nCurrentRow;
    GetDlgItemAs<CComboBox>(IDC_TD_WIDTH).SetCurSel(m_pWidth[item] - 1);
    m_cbStyle.SetCurSel(m_pStyle[item] - 1);
}

// A combo with nothing selected returns -1 and leaves the table value as it was.
void CTrackDisplayDlg::StoreStyleWidth() {
    const int item = graph::ITEM_DEP_PTRACK + m_nCurrentRow;
    const int width = GetDlgItemAs<CComboBox>(IDC_TD_WIDTH).GetCurSel();
    const int style = m_cbStyle.GetCurSel();
    if (width >= 0) m_pWidth[item] = static_cast<std::uint8_t>(width + 1);
    if (style >= 0) m_pStyle[item] = static_cast<std::uint8_t>(style + 1);
}

// The old row's combos are stored before m_nCurrentRow moves, or that edit would be lost. No
// selection counts as row 0.
void CTrackDisplayDlg::OnItemChanged() {
    StoreStyleWidth();
    m_nCurrentRow = std::max(0, GetDlgItemAs<CListBox>(IDC_TD_ITEMS).GetCurSel());
    ShowStyleWidth();
}

void CTrackDisplayDlg::OnChanged() { m_bChanged = TRUE; }

// The selector puts the words back itself on its Cancel.
void CTrackDisplayDlg::OnColor() {
    // The selector edits m_pColor and m_pName directly for kColorItems items; only a TRUE result
    // counts as a change.
    if (graph::RunColorPatternDlg("Item List:", m_pName, m_pColor, kColorItems, TRUE, GetSafeHwnd())) m_bChanged = TRUE;
}

// GetSel above zero means selected. One enable slot is written per row, counting from firstItem.
void CTrackDisplayDlg::CollectTrackList(int listId, int firstItem) {
    auto& list = GetDlgItemAs<CListBox>(listId);
    for (int row = 0; row < list.GetCount(); ++row) m_pEnable[firstItem + row] = list.GetSel(row) > 0 ? 1 : 0;
}

// A row sets an end flag when its text matches that end's trimmed name, so a row whose name is the
// same for both ends sets both. The second pass then derives m_bShown: a helipad needs both end
// flags, a runway needs either one. A helipad has only an end-1 row, so its end-2 flag keeps its
// earlier value unless both names match.
void CTrackDisplayDlg::CollectRunways() {
    auto& list = GetDlgItemAs<CListBox>(IDC_TD_RUNWAYS);
    for (int row = 0; row < list.GetCount(); ++row) {
        auto* runway = static_cast<CInRunway*>(list.GetItemDataPtr(row));
        CString text;
        list.GetText(row, text);
        const int selected = list.GetSel(row) > 0 ? 1 : 0;
        if (text == RunwayEndName(runway->m_strEnd1)) runway->m_bEnd1Shown = selected;
        if (text == RunwayEndName(runway->m_strEnd2)) runway->m_bEnd2Shown = selected;
    }
    for (int row = 0; row < list.GetCount(); ++row) {
        auto* runway = static_cast<CInRunway*>(list.GetItemDataPtr(row));
        runway->m_bShown = runway->IsHelipad() ? (runway->m_bEnd1Shown && runway->m_bEnd2Shown)
                                               : (runway->m_bEnd1Shown || runway->m_bEnd2Shown);
    }
}

// All enable slots of the style items are cleared first, so any slot that no list row covers ends
// at 0.
void CTrackDisplayDlg::Collect() {
    for (int item = graph::ITEM_DEP_PTRACK; item <= kLastStyleItem; ++item) m_pEnable[item] = 0;
    CollectTrackList(IDC_TD_PTRACK, graph::ITEM_DEP_PTRACK);
    CollectTrackList(IDC_TD_PSUBTRACK, graph::ITEM_DEP_PSUBTRACK);
    CollectTrackList(IDC_TD_RADAR, graph::ITEM_DEP_RADAR);
    CollectTrackList(IDC_TD_VTRACK, graph::ITEM_DEP_VTRACK);
    // The current row's combos have not yet been stored by OnItemChanged.
    StoreStyleWidth();
    CollectRunways();
    auto checked = [this](int id) { return IsDlgButtonChecked(id) != 0 ? 1 : 0; };
    m_pEnable[graph::ITEM_TRACK_SWITCH] = checked(IDC_TD_PTRACK_ENABLE);
    m_pWidth[graph::ITEM_RWY_LABEL] = static_cast<std::uint8_t>(checked(IDC_TD_TRACK_LABEL));
    m_pColor[graph::ITEM_TRACK_SWITCH] = static_cast<std::int16_t>(checked(IDC_TD_PSUBTRACK_ENABLE));
    m_pWidth[graph::ITEM_TRACK_SWITCH] = static_cast<std::uint8_t>(checked(IDC_TD_VTRACK_ENABLE));
    m_pEnable[graph::ITEM_RADAR_SWITCH] = checked(IDC_TD_RADAR_ENABLE);
    m_pEnable[graph::ITEM_RUNWAY] = checked(IDC_TD_RUNWAY_ENABLE);
    m_pEnable[graph::ITEM_RWY_LABEL] = checked(IDC_TD_RUNWAY_LABEL);
}

// Sends the rebuild command only when something changed and a view was given.
void CTrackDisplayDlg::NotifyView() {
    if (m_bChanged && m_pView != nullptr) m_pView->SendMessage(WM_COMMAND, graph::ID_GRAPH_UPDATEBACKGROUND);
}

// The tables keep the applied values and m_bChanged starts over, so OK notifies again only after
// further changes. A later Cancel still restores the opening snapshot.
void CTrackDisplayDlg::OnApply() {
    Collect();
    NotifyView();
    m_bChanged = FALSE;
}

void CTrackDisplayDlg::OnOK() {
    Collect();
    NotifyView();
    EndDialog(IDOK);
}

namespace graph {

namespace {
// One runway's three shown flags, saved by list position.
struct RunwayFlags {
    int shown, end1, end2;
};
}  // namespace

// Each table must hold at least kItemCount entries, since that many are copied out. OK returns
// TRUE and keeps everything the dialog wrote; Cancel compares each table with its snapshot and
// restores it.
BOOL RunTrackDisplayDlg(std::int32_t* enable, RunwayList* runways, std::int16_t* colors, CString* names,
                        std::uint8_t* widths, std::uint8_t* styles, CGraphView* view) {
    const std::vector<std::int16_t> savedColors(colors, colors + kItemCount);
    const std::vector<std::uint8_t> savedWidths(widths, widths + kItemCount);
    const std::vector<std::uint8_t> savedStyles(styles, styles + kItemCount);
    const std::vector<std::int32_t> savedEnable(enable, enable + kItemCount);
    std::vector<RunwayFlags> savedRunways;
    for (const auto& r : *runways) savedRunways.push_back({r->m_bShown, r->m_bEnd1Shown, r->m_bEnd2Shown});

    CTrackDisplayDlg dlg(enable, runways, colors, names, widths, styles, view);
    if (dlg.DoModal() == IDOK) return TRUE;

    bool restored = false;
    // Copies a table back only when it differs, so `restored` tells whether anything was undone.
    auto restore = [&restored](auto* table, const auto& saved) {
        if (std::equal(saved.begin(), saved.end(), table)) return;
        std::copy(saved.begin(), saved.end(), table);
        restored = true;
    };
    restore(colors, savedColors);
    restore(widths, savedWidths);
    restore(styles, savedStyles);
    restore(enable, savedEnable);
    // Apply may have changed the runway flags too: they go back with the tables.
    for (std::size_t i = 0; i < savedRunways.size() && i < runways->size(); ++i) {
        // Runways are matched by position, up to the shorter of the snapshot and the list.
        CInRunway& r = *(*runways)[i];
        const RunwayFlags& s = savedRunways[i];
        if (r.m_bShown == s.shown && r.m_bEnd1Shown == s.end1 && r.m_bEnd2Shown == s.end2) continue;
        r.m_bShown = s.shown, r.m_bEnd1Shown = s.end1, r.m_bEnd2Shown = s.end2;
        restored = true;
    }
    // Example: Apply followed by Cancel changes the tables twice, so the view is rebuilt to drop
    // the applied look. A Cancel that left every table and flag as it opened rebuilds nothing.
    if (restored && view != nullptr) view->SendMessage(WM_COMMAND, ID_GRAPH_UPDATEBACKGROUND);
    return FALSE;
}

}  // namespace graph
