/*
 * Lets the user pick a colour and fill pattern for each named item, and edits the caller's words
 * in place while the dialog is open. Each word packs the pattern above the colour as pattern × 32
 * + colour. The colour and pattern buttons are owner-drawn, and an inner mark on the buttons shows
 * the current item's choices; the affected buttons are invalidated whenever the selection or a
 * choice changes. A static backup of the custom colours and the words is taken at start-up and
 * written back on Cancel. On OK, patterns are stripped when they are not allowed.
 */
#include "graph/tracks/color_pattern_dlg.h"

#include <algorithm>
#include <array>

#include "graph/res/graph_ids.h"
#include "graph/tracks/palette.h"
#include "platform/qt/colordlg.h"
#include "platform/qt/listbox.h"

namespace {

constexpr int kColorButtons = graph::kColorTableSize;
constexpr int kMarkInset = 3;

// One selector runs at a time: what Cancel puts back.
struct SelectorBackup {
    // One entry per custom colour slot, copied from the start of the custom colour table.
    std::array<COLORREF, graph::kColorTableSize - graph::kFirstCustomColor> customColors{};
    std::vector<short> words;
};

// A function-local static, so every dialog instance shares the one backup.
SelectorBackup& Backup() {
    static SelectorBackup backup;
    return backup;
}

// For example, word 70 is colour 6 with pattern 2.
int ColorIndex(short word) { return word % 32; }
int PatternIndex(short word) { return word / 32; }

}  // namespace

IMPLEMENT_DYNAMIC(CColorPatternDlg, CDialog)

BEGIN_MESSAGE_MAP(CColorPatternDlg, CDialog)
ON_LBN_SELCHANGE(IDC_CP_ITEMS, OnSelectItem)
ON_COMMAND_RANGE(graph::kFirstColorButton, graph::kFirstColorButton + kColorButtons - 1, OnColorButton)
ON_COMMAND_RANGE(graph::kFirstPatternButton, graph::kFirstPatternButton + graph::kPatternCount - 1, OnPatternButton)
ON_BN_CLICKED(IDC_CP_CUSTOM, OnSetCustomColors)
ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CColorPatternDlg::CColorPatternDlg(const char* label, CString* names, short* words, int count, BOOL allowPatterns,
                                   HWND repaint)
    : CDialog(IDD_COLOR_PATTERN),
      m_strLabel(label),
      m_pNames(names),
      m_pWords(words),
      m_nCount(std::max(0, count)),
      m_bAllowPatterns(allowPatterns),
      m_hRepaint(repaint) {}

BOOL CColorPatternDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto& list = GetDlgItemAs<CListBox>(IDC_CP_ITEMS);
    for (int i = 0; i < m_nCount; ++i) list.AddString(m_pNames[i]);
    SelectorBackup& backup = Backup();
    // The snapshot for Cancel is taken after the list is filled and before any edit.
    std::copy_n(graph::CustomColors(), backup.customColors.size(), backup.customColors.begin());
    backup.words.assign(m_pWords, m_pWords + m_nCount);
    SetDlgItemText(IDC_CP_LABEL, m_strLabel);
    return TRUE;
}

int CColorPatternDlg::ColorOf(int item) const { return ColorIndex(m_pWords[item]); }

int CColorPatternDlg::PatternOf(int item) const { return PatternIndex(m_pWords[item]); }

void CColorPatternDlg::RepaintButton(int id) {
    if (CWnd* button = GetDlgItem(id)) button->Invalidate();
}

// The buttons that mark an item's colour and pattern.
void CColorPatternDlg::RepaintMarks(int item) {
    if (item < 0 || item >= m_nCount) return;
    RepaintButton(graph::kFirstColorButton + ColorOf(item));
    const int pattern = PatternOf(item);
    if (pattern >= 0 && pattern < graph::kPatternCount) RepaintButton(graph::kFirstPatternButton + pattern);
}

void CColorPatternDlg::OnSelectItem() {
    // The old item's marks are invalidated before the selection moves, so both the old and the new
    // marks are redrawn.
    RepaintMarks(m_nCurrent);
    m_nCurrent = GetDlgItemAs<CListBox>(IDC_CP_ITEMS).GetCurSel();
    RepaintMarks(m_nCurrent);
}

void CColorPatternDlg::OnColorButton(UINT id) {
    if (m_nCurrent < 0 || m_nCurrent >= m_nCount) return;
    const int color = static_cast<int>(id) - graph::kFirstColorButton;
    RepaintButton(graph::kFirstColorButton + ColorOf(m_nCurrent));
    // Keeps the pattern and replaces the colour; for example, word 70 with colour button 9 becomes
    // 73.
    m_pWords[m_nCurrent] = static_cast<short>(PatternOf(m_nCurrent) * 32 + color);
    RepaintButton(static_cast<int>(id));
}

void CColorPatternDlg::OnPatternButton(UINT id) {
    if (m_nCurrent < 0 || m_nCurrent >= m_nCount) return;
    const int pattern = static_cast<int>(id) - graph::kFirstPatternButton;
    // Invalidates the old colour and pattern buttons, then keeps the colour and replaces the
    // pattern; for example, word 70 with pattern button 3 becomes 102.
    RepaintMarks(m_nCurrent);
    m_pWords[m_nCurrent] = static_cast<short>(pattern * 32 + ColorOf(m_nCurrent));
    RepaintButton(static_cast<int>(id));
}

void CColorPatternDlg::OnSetCustomColors() {
    CColorDialog dialog(0, CC_FULLOPEN, this);
    dialog.m_cc.lpCustColors = graph::CustomColors();
    if (dialog.DoModal() != IDOK) return;
    // Only the custom colour buttons are repainted, and only after the colour dialog returns OK.
    for (int k = graph::kFirstCustomColor; k < kColorButtons; ++k) RepaintButton(graph::kFirstColorButton + k);
}

LRESULT CColorPatternDlg::OnDrawItem(WPARAM id, LPARAM param) {
    auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(param);
    const int control = static_cast<int>(id);
    // Draw notifications for controls outside the two button ranges are ignored but still return
    // TRUE.
    if (control >= graph::kFirstColorButton && control < graph::kFirstColorButton + kColorButtons)
        DrawColorButton(dis, control - graph::kFirstColorButton);
    else if (control >= graph::kFirstPatternButton && control < graph::kFirstPatternButton + graph::kPatternCount)
        DrawPatternButton(dis, control - graph::kFirstPatternButton);
    return TRUE;
}

namespace {

// The button's face in `brush` outlined by `pen`, with the inner mark when it is the
// current item's choice.
void DrawButtonFace(LPDRAWITEMSTRUCT dis, CBrush& brush, CPen& pen, bool marked) {
    CDC* dc = dis->pDC;
    const CRect& r = dis->rcItem;
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Rectangle(r.left, r.top, r.right, r.bottom);
    if (marked) {
        dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(r.left + kMarkInset, r.top + kMarkInset, r.right - kMarkInset, r.bottom - kMarkInset);
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

}  // namespace

void CColorPatternDlg::DrawColorButton(LPDRAWITEMSTRUCT dis, int color) {
    CBrush brush(graph::GetPaletteColor(static_cast<short>(color)));
    // Colour 0 gets a white outline, and every other colour a black one.
    CPen pen(PS_SOLID, 1, color == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    // The mark is drawn only while a valid item is selected.
    DrawButtonFace(dis, brush, pen, m_nCurrent >= 0 && m_nCurrent < m_nCount && ColorOf(m_nCurrent) == color);
}

void CColorPatternDlg::DrawPatternButton(LPDRAWITEMSTRUCT dis, int pattern) {
    CBrush brush;
    // The pattern's brush is built from a word with colour 0.
    graph::MakeItemBrush(&brush, static_cast<short>(pattern * 32), dis->pDC);
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    DrawButtonFace(dis, brush, pen, m_nCurrent >= 0 && m_nCurrent < m_nCount && PatternOf(m_nCurrent) == pattern);
}

void CColorPatternDlg::OnOK() {
    // Without patterns, each word keeps only its colour; for example, 70 becomes 6.
    if (!m_bAllowPatterns)
        for (int i = 0; i < m_nCount; ++i) m_pWords[i] = static_cast<short>(ColorOf(i));
    EndDialog(IDOK);
}

void CColorPatternDlg::OnCancel() {
    const SelectorBackup& backup = Backup();
    // Restores the custom colours and words saved at start-up, then asks the repaint window to
    // redraw.
    std::copy(backup.customColors.begin(), backup.customColors.end(), graph::CustomColors());
    std::copy(backup.words.begin(), backup.words.end(), m_pWords);
    EndDialog(IDCANCEL);
    if (CWnd* repaint = CWnd::FromHandle(m_hRepaint)) repaint->Invalidate();
}

namespace graph {

BOOL RunColorPatternDlg(const char* label, CString* names, short* words, int count, BOOL allowPatterns,
                        HWND repaint) {
    CColorPatternDlg dialog(label, names, words, count, allowPatterns, repaint);
    // Returns 1 for OK and 0 otherwise.
    return dialog.DoModal() == IDOK ? 1 : 0;
}

}  // namespace graph
