#pragma once
// What the display-control dialogs share: the five item tables they edit in place, the
// copy a runner keeps for Cancel, and the dialog base with the Apply / OK protocol (collect
// the controls into the tables, ask the view to redraw when something changed).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/qt/dialog.h"

class CGraphView;

namespace graph {

inline constexpr int kDisplayItemCount = 264;

// A view's item tables (264 entries each).
struct ItemTables {
    std::int16_t* colors;
    std::uint8_t* widths;
    std::uint8_t* styles;
    CString* names;
    std::int32_t* enable;
};

// The entries first to last of the tables, as they were when made.
class ItemTablesCopy {
public:
    explicit ItemTablesCopy(const ItemTables& tables, int first = 0, int last = kDisplayItemCount - 1);
    // Puts back every entry that differs; whether any did.
    bool Restore(const ItemTables& tables) const;
    bool Differs(const ItemTables& tables) const;

private:
    int m_first;
    std::vector<std::int16_t> m_colors;
    std::vector<std::uint8_t> m_widths;
    std::vector<std::uint8_t> m_styles;
    std::vector<std::int32_t> m_enable;
};

// Asks `view` (may be null) to redraw its background.
void RedrawViewBackground(CGraphView* view);

// The end of a runner: TRUE after OK; after Cancel the saved entries go back and, when any
// differed, the view redraws.
BOOL FinishDisplayRun(intptr_t result, const ItemTablesCopy& saved, const ItemTables& tables, CGraphView* view);

// The level values of a noise contour file in file order; empty when it does not open.
std::vector<float> ContourLevelValues(const std::filesystem::path& path);

// One number as printf formats it ("%.1f" for a level).
CString FormatText(const char* format, double value);
CString FormatText(const char* format, int value);

}  // namespace graph

// A display-control dialog over a view's tables: every change sets the changed flag;
// Apply and OK collect the controls and, when changed, ask the view to redraw.
class CDisplayControlDlg : public CDialog {
public:
    void OnOK() override;

protected:
    CDisplayControlDlg(UINT templateId, int applyId, CGraphView* view);
    BOOL OnInitDialog() override;
    void OnApply();
    void OnChanged() { m_bChanged = TRUE; }
    virtual void Collect() = 0;

    // A multiple-selection list of `names`, row i selected when enable[i] is set.
    void FillFlagList(int listId, const CString* names, const std::int32_t* enable, int count);
    // enable[i] from the selection of row i, for every row of the list.
    void CollectFlagList(int listId, std::int32_t* enable);
    // The all / none radio of a flag list: every row and `count` flags (the listed ones
    // when -1) set or cleared.
    void SetAllFlags(int listId, std::int32_t* enable, bool on, int count = -1);
    // Fills a combo box with "1" to "count".
    void FillNumberCombo(int comboId, int count);
    // A plain list of `names`, the first row selected.
    void FillNameList(int listId, const CString* names, int count);
    // The selected row of a list box; 0 when none is.
    int SelectedRow(int listId) const;
    // A number 1.. shown as the entry before it in a combo box, and taken back from the
    // chosen entry (kept when none is chosen).
    void ShowNumber(int comboId, std::uint8_t number);
    void StoreNumber(int comboId, std::uint8_t& number) const;
    int Checked(int id) const { return IsDlgButtonChecked(id) != 0 ? 1 : 0; }

    CGraphView* m_pView;
    BOOL m_bChanged = FALSE;

private:
    int m_nApplyId;
};
