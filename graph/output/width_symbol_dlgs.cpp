/*
 * Two small dialogs that edit member tables: one gives each contour level, read from a file, a
 * line width and style, and the other gives each population class a symbol. Selecting a list row
 * loads that row's values into the combo boxes. Each combo change writes the values back at once,
 * so the arrays hold the latest edits when the dialog closes.
 */
#include "graph/output/width_symbol_dlgs.h"

#include <filesystem>

#include "graph/output/display_dlg_base.h"
#include "graph/res/graph_ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"

IMPLEMENT_DYNAMIC(CContoursWidthDlg, CDialog)
IMPLEMENT_DYNAMIC(CPopulationSymbolsDlg, CDialog)

// ---- Contours Width

BEGIN_MESSAGE_MAP(CContoursWidthDlg, CDialog)
ON_LBN_SELCHANGE(IDC_CW_LEVELS, OnSelectLevel)
ON_CBN_SELCHANGE(IDC_CW_WIDTH, OnChangeWidthOrStyle)
ON_CBN_SELCHANGE(IDC_CW_STYLE, OnChangeWidthOrStyle)
END_MESSAGE_MAP()

CContoursWidthDlg::CContoursWidthDlg() : CDialog(IDD_CONTOURS_WIDTH) {}

BOOL CContoursWidthDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto& levels = GetDlgItemAs<CListBox>(IDC_CW_LEVELS);
    // The levels file is named by the prefix followed by the file name.
    const std::filesystem::path file((m_strPrefix + m_strFileName).str());
    for (const float value : graph::ContourLevelValues(file)) levels.AddString(graph::FormatText("%3.1f", value));
    if (levels.GetCount() > 0) levels.SetCurSel(0);
    auto& widths = GetDlgItemAs<CComboBox>(IDC_CW_WIDTH);
    // Width row i stands for width i + 1.
    for (const char* w : {"1", "2", "3"}) widths.AddString(w);
    m_cbStyle.SubclassDlgItem(IDC_CW_STYLE, this);
    // The pictures are added so that style row i stands for style i + 1.
    graph::AddPictureBitmaps(m_cbStyle, m_StyleBitmaps, graph::kLineStyleBitmaps);
    ShowLevel();
    return TRUE;
}

// The selected level when it is one of the editable ones, else -1.
int CContoursWidthDlg::CurrentLevel() const {
    const int level = GetDlgItemAs<CListBox>(IDC_CW_LEVELS).GetCurSel();
    // Only the first kLevels rows map to the tables; a file with more levels lists them, but they
    // cannot be edited.
    return level >= 0 && level < kLevels ? level : -1;
}

void CContoursWidthDlg::ShowLevel() {
    const int level = CurrentLevel();
    auto& widths = GetDlgItemAs<CComboBox>(IDC_CW_WIDTH);
    if (level < 0) {
        widths.SetCurSel(0);
        m_cbStyle.SetCurSel(0);
        return;
    }
    // A stored width with no matching row, such as an unset 0, shows as row 0 (width 1).
    const int width = widths.FindStringExact(-1, std::to_string(m_Width[level]).c_str());
    widths.SetCurSel(width >= 0 ? width : 0);
    m_cbStyle.SetCurSel(m_Style[level] - 1);
}

void CContoursWidthDlg::OnSelectLevel() { ShowLevel(); }

void CContoursWidthDlg::OnChangeWidthOrStyle() {
    const int level = CurrentLevel();
    if (level < 0) return;
    // Both values are written whenever either combo changes; for example, width row 2 is stored as
    // 3.
    m_Width[level] = static_cast<std::uint8_t>(GetDlgItemAs<CComboBox>(IDC_CW_WIDTH).GetCurSel() + 1);
    m_Style[level] = static_cast<std::uint8_t>(m_cbStyle.GetCurSel() + 1);
}

// ---- Population Symbols

BEGIN_MESSAGE_MAP(CPopulationSymbolsDlg, CDialog)
ON_LBN_SELCHANGE(IDC_PS_CLASSES, OnSelectClass)
ON_CBN_SELCHANGE(IDC_PS_SYMBOL, OnChangeSymbol)
END_MESSAGE_MAP()

CPopulationSymbolsDlg::CPopulationSymbolsDlg() : CDialog(IDD_POPULATION_SYMBOLS) {}

BOOL CPopulationSymbolsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto& classes = GetDlgItemAs<CListBox>(IDC_PS_CLASSES);
    // The ten rows line up with the ten entries of m_Symbol.
    for (const char* c : {"100", "200", "300", "500", "750", "1000", "1500", "2000", "3000", "10000"})
        classes.AddString(c);
    classes.SetCurSel(0);
    m_cbSymbol.SubclassDlgItem(IDC_PS_SYMBOL, this);
    graph::AddPictureBitmaps(m_cbSymbol, m_SymbolBitmaps, graph::kSymbolBitmaps);
    OnSelectClass();
    return TRUE;
}

void CPopulationSymbolsDlg::OnSelectClass() {
    const int row = GetDlgItemAs<CListBox>(IDC_PS_CLASSES).GetCurSel();
    if (row >= 0 && row < kClasses) m_cbSymbol.SetCurSel(m_Symbol[row] - 1);
}

void CPopulationSymbolsDlg::OnChangeSymbol() {
    const int row = GetDlgItemAs<CListBox>(IDC_PS_CLASSES).GetCurSel();
    // Symbol row i is stored as code i + 1; for example, row 2 is stored as 3.
    if (row >= 0 && row < kClasses) m_Symbol[row] = static_cast<std::uint8_t>(m_cbSymbol.GetCurSel() + 1);
}
