/*
 * Four display-control dialogs edit a view's item tables through m_t, each over a run of
 * consecutive items with a switch item after it that holds the layer's Enable and sometimes Label
 * and Fill. Flag lists, number combos and colour, style and symbol sub-dialogs change m_t as the
 * user works, and each dialog's Collect writes the remaining control states back. The runners
 * snapshot the tables with ItemTablesCopy before DoModal and hand the result, the snapshot and the
 * view to FinishDisplayRun. Handlers set m_bChanged when a sub-dialog's OK alters the tables.
 */
#include "graph/output/layer_display_dlgs.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "apx/core/text/safe_file.h"
#include "graph/output/background_layers.h"
#include "graph/output/width_symbol_dlgs.h"
#include "graph/res/graph_ids.h"
#include "graph/tracks/color_pattern_dlg.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/qt/combobox.h"
#include "platform/qt/filedlg.h"
#include "platform/qt/listbox.h"

namespace {

constexpr int kFirstPopulation = 128;
constexpr int kPopulationClasses = 10;
constexpr int kPopulationSwitch = 138;
constexpr int kFirstStreet = 139;
constexpr int kStreetClasses = 8;
constexpr int kStreetSwitch = 147;
constexpr int kFirstTerrain = 148;
constexpr int kTerrainLevels = 100;
constexpr int kTerrainSwitch = 248;
constexpr int kFirstLocation = 249;
constexpr int kLocationKinds = 13;
constexpr int kLocationSwitch = 262;
// The longest overlay source text kept on OK; anything longer is cut by substr.
constexpr std::size_t kOverlayTextChars = 300;

// The texts of a list's rows.
std::vector<CString> ListTexts(CListBox& list) {
    // Row order is kept, so index i here matches list row i.
    std::vector<CString> texts;
    for (int row = 0; row < list.GetCount(); ++row) {
        CString text;
        list.GetText(row, text);
        texts.push_back(text);
    }
    return texts;
}

// The selector over `count` consecutive colour words; TRUE after its OK.
BOOL RunSelector(const char* label, CString* names, std::int16_t* words, int count, BOOL patterns,
                 CWnd* owner) {
    // `owner` must be non-null, since its handle is taken as the selector's parent; TRUE only when
    // the selector ended with OK.
    return graph::RunColorPatternDlg(label, names, words, count, patterns, owner->GetSafeHwnd());
}

}  // namespace

IMPLEMENT_DYNAMIC(CContourDisplayDlg, CDialog)
IMPLEMENT_DYNAMIC(CCensusDisplayDlg, CDialog)
IMPLEMENT_DYNAMIC(CTerrainDisplayDlg, CDialog)
IMPLEMENT_DYNAMIC(CLocationPointDlg, CDialog)

// ---- Contour Display Control

BEGIN_MESSAGE_MAP(CContourDisplayDlg, CDialog)
ON_LBN_SELCHANGE(IDC_CD_NOISE, OnChanged)
ON_LBN_SELCHANGE(IDC_CD_OVERLAY, OnChanged)
ON_BN_CLICKED(IDC_CD_NOISE_ALL, OnNoiseAll)
ON_BN_CLICKED(IDC_CD_NOISE_NONE, OnNoiseNone)
ON_BN_CLICKED(IDC_CD_OVERLAY_ALL, OnOverlayAll)
ON_BN_CLICKED(IDC_CD_OVERLAY_NONE, OnOverlayNone)
ON_BN_CLICKED(IDC_CD_NOISE_COLOR, OnNoiseColor)
ON_BN_CLICKED(IDC_CD_OVERLAY_COLOR, OnOverlayColor)
ON_BN_CLICKED(IDC_CD_NOISE_STYLE, OnNoiseStyle)
ON_BN_CLICKED(IDC_CD_OVERLAY_STYLE, OnOverlayStyle)
ON_BN_CLICKED(IDC_CD_COPY_OVERLAY, OnCopyOverlay)
ON_BN_CLICKED(IDC_CD_NOISE_ENABLE, OnChanged)
ON_BN_CLICKED(IDC_CD_NOISE_FILL, OnChanged)
ON_BN_CLICKED(IDC_CD_NOISE_LABEL, OnChanged)
ON_BN_CLICKED(IDC_CD_OVERLAY_ENABLE, OnChanged)
ON_BN_CLICKED(IDC_CD_OVERLAY_LABEL, OnChanged)
ON_EN_CHANGE(IDC_CD_OVERLAY_SOURCE, OnChanged)
ON_BN_CLICKED(IDC_CD_APPLY, OnApply)
END_MESSAGE_MAP()

CContourDisplayDlg::CContourDisplayDlg(const graph::ItemTables& tables, const CString& outputDir,
                                       const CString& overlayText, CGraphView* view)
    : CDisplayControlDlg(IDD_CONTOUR_DISPLAY, IDC_CD_APPLY, view),
      m_strOverlayText(overlayText),
      m_t(tables),
      m_strOutputDir(outputDir) {}

// Item 75 is the noise switch, the last of the 51 items 25..75. Its enable word drives Enable and
// its width word drives Fill. Item 24 (kFirstNoise - 1) carries the noise label flag, 127 is the
// overlay switch (77 + 50) and 76 the overlay label.
BOOL CContourDisplayDlg::OnInitDialog() {
    CDisplayControlDlg::OnInitDialog();
    FillLevels(IDC_NOISE_LIST, "_apx.bin", kFirstNoise);
    FillLevels(IDC_OVERLAY_LIST, "_overlay.bin", kFirstOverlay);
    CheckDlgButton(IDC_CD_NOISE_ENABLE, m_t.enable[75] != 0);
    CheckDlgButton(IDC_CD_NOISE_FILL, m_t.widths[75] != 0);
    CheckDlgButton(IDC_CD_NOISE_LABEL, m_t.enable[24] != 0);
    CheckDlgButton(IDC_CD_OVERLAY_ENABLE, m_t.enable[127] != 0);
    CheckDlgButton(IDC_CD_OVERLAY_LABEL, m_t.enable[76] != 0);
    CheckDlgButton(IDC_CD_NOISE_ALL, 1);
    CheckDlgButton(IDC_CD_OVERLAY_ALL, 1);
    SetDlgItemText(IDC_CD_OVERLAY_SOURCE, m_strOverlayText);
    // Filling the controls can raise notifications mapped to OnChanged, such as EN_CHANGE from
    // setting the overlay source text, so the flag is cleared last.
    m_bChanged = FALSE;
    return TRUE;
}

// Row i of the list stands for item firstItem + i, and it is selected when that item's enable word
// is non-zero.
void CContourDisplayDlg::FillLevels(int listId, const char* fileName, int firstItem) {
    auto& list = GetDlgItemAs<CListBox>(listId);
    list.ResetContent();
    const std::vector<float> values =
        graph::ContourLevelValues(apx::platform::namedFilePath(m_strOutputDir.str(), fileName));
    // Lists at most kLevelItems rows: a file giving 60 level values shows only the first 50.
    const int count = std::min(static_cast<int>(values.size()), kLevelItems);
    for (int i = 0; i < count; ++i)
        list.SetSel(list.AddString(graph::FormatText("%.1f", values[i])),
                    m_t.enable[firstItem + i] != 0);
}

// The names start with the label item's name and then the level texts, while the colours start at
// labelItem. For noise the selector therefore edits colour words 24, 25, … for as many entries as
// there are names.
void CContourDisplayDlg::RunColors(int listId, int labelItem) {
    std::vector<CString> names{m_t.names[labelItem]};
    for (const CString& level : ListTexts(GetDlgItemAs<CListBox>(listId))) names.push_back(level);
    if (RunSelector("Contour Levels:", names.data(), m_t.colors + labelItem,
                    static_cast<int>(names.size()), TRUE, this))
        m_bChanged = TRUE;
}

// The Contours Width dialog over items first to first + 50 (the last is the layer's switch).
void CContourDisplayDlg::RunWidths(int firstItem, const char* fileName) {
    // Loads the dialog with the current widths and styles and writes them back only after OK, so
    // Cancel leaves the tables as they were.
    CContoursWidthDlg dialog;
    dialog.m_strPrefix = m_strOutputDir;
    dialog.m_strFileName = fileName;
    std::copy_n(m_t.widths + firstItem, CContoursWidthDlg::kLevels, dialog.m_Width.begin());
    std::copy_n(m_t.styles + firstItem, CContoursWidthDlg::kLevels, dialog.m_Style.begin());
    if (dialog.DoModal() != IDOK) return;
    std::copy(dialog.m_Width.begin(), dialog.m_Width.end(), m_t.widths + firstItem);
    std::copy(dialog.m_Style.begin(), dialog.m_Style.end(), m_t.styles + firstItem);
    m_bChanged = TRUE;
}

// The chosen file is copied over _overlay.bin in the output folder. The filter only offers files
// named _apx.bin.
void CContourDisplayDlg::OnCopyOverlay() {
    CFileDialog dialog(TRUE, "rec", nullptr,
                       OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                       "Contour Files (_apx.bin)|_apx.bin||", this);
    dialog.m_ofn.lpstrTitle = "Contour File";
    dialog.m_ofn.lpstrInitialDir = m_strOutputDir;
    if (dialog.DoModal() != IDOK) return;
    const std::filesystem::path target =
        apx::platform::namedFilePath(m_strOutputDir.str(), "_overlay.bin");
    // When the copy fails, the source text and the level list keep their earlier state and nothing
    // is marked changed.
    if (!apx::core::CopyFileWhole(std::filesystem::path(dialog.GetPathName().str()), target)) {
        apx::platform::showMessage("Cannot copy the contour file to " + target.string(), "Message",
                                   MB_OK);
        return;
    }
    SetDlgItemText(IDC_CD_OVERLAY_SOURCE, dialog.GetPathName());
    // The overlay list is refilled from the copied file, so rows reflect its levels and the
    // current enable flags.
    FillLevels(IDC_OVERLAY_LIST, "_overlay.bin", kFirstOverlay);
    m_bChanged = TRUE;
}

// The noise switch's width word stores the Fill box as 0 or 1, the same word OnInitDialog reads.
void CContourDisplayDlg::Collect() {
    CollectFlagList(IDC_NOISE_LIST, m_t.enable + kFirstNoise);
    CollectFlagList(IDC_OVERLAY_LIST, m_t.enable + kFirstOverlay);
    m_t.enable[75] = Checked(IDC_CD_NOISE_ENABLE);
    m_t.enable[127] = Checked(IDC_CD_OVERLAY_ENABLE);
    m_t.enable[24] = Checked(IDC_CD_NOISE_LABEL);
    m_t.enable[76] = Checked(IDC_CD_OVERLAY_LABEL);
    m_t.widths[75] = static_cast<std::uint8_t>(Checked(IDC_CD_NOISE_FILL));
    GetDlgItemText(IDC_CD_OVERLAY_SOURCE, m_strOverlayText);
}

// ---- Census Display Control

BEGIN_MESSAGE_MAP(CCensusDisplayDlg, CDialog)
ON_LBN_SELCHANGE(IDC_CS_STREETS, OnChanged)
ON_LBN_SELCHANGE(IDC_CS_POPULATION, OnChanged)
ON_LBN_SELCHANGE(IDC_CS_WIDTH_CLASSES, OnSelectWidthClass)
ON_CBN_SELCHANGE(IDC_CS_WIDTH, OnChanged)
ON_BN_CLICKED(IDC_CS_STREETS_ALL, OnStreetsAll)
ON_BN_CLICKED(IDC_CS_STREETS_NONE, OnStreetsNone)
ON_BN_CLICKED(IDC_CS_POPULATION_ALL, OnPopulationAll)
ON_BN_CLICKED(IDC_CS_POPULATION_NONE, OnPopulationNone)
ON_BN_CLICKED(IDC_CS_STREETS_ENABLE, OnChanged)
ON_BN_CLICKED(IDC_CS_POPULATION_ENABLE, OnChanged)
ON_BN_CLICKED(IDC_CS_STREETS_COLOR, OnStreetsColor)
ON_BN_CLICKED(IDC_CS_POPULATION_COLOR, OnPopulationColor)
ON_BN_CLICKED(IDC_CS_SYMBOLS, OnSymbols)
ON_BN_CLICKED(IDC_CS_APPLY, OnApply)
END_MESSAGE_MAP()

CCensusDisplayDlg::CCensusDisplayDlg(const graph::ItemTables& tables, CGraphView* view)
    : CDisplayControlDlg(IDD_CENSUS_DISPLAY, IDC_CS_APPLY, view), m_t(tables) {}

BOOL CCensusDisplayDlg::OnInitDialog() {
    CDisplayControlDlg::OnInitDialog();
    FillFlagList(IDC_CS_STREETS, m_t.names + kFirstStreet, m_t.enable + kFirstStreet,
                 kStreetClasses);
    FillFlagList(IDC_CS_POPULATION, m_t.names + kFirstPopulation, m_t.enable + kFirstPopulation,
                 kPopulationClasses);
    FillNameList(IDC_CS_WIDTH_CLASSES, m_t.names + kFirstStreet, kStreetClasses);
    // The streets' width combo shows one class at a time, starting at class 0 (item 139).
    FillNumberCombo(IDC_CS_WIDTH, 5);
    ShowWidth();
    CheckDlgButton(IDC_CS_STREETS_ENABLE, m_t.enable[kStreetSwitch] != 0);
    CheckDlgButton(IDC_CS_POPULATION_ENABLE, m_t.enable[kPopulationSwitch] != 0);
    CheckDlgButton(IDC_CS_STREETS_ALL, 1);
    CheckDlgButton(IDC_CS_POPULATION_ALL, 1);
    return TRUE;
}

void CCensusDisplayDlg::OnStreetsAll() {
    SetAllFlags(IDC_CS_STREETS, m_t.enable + kFirstStreet, true);
}
void CCensusDisplayDlg::OnStreetsNone() {
    SetAllFlags(IDC_CS_STREETS, m_t.enable + kFirstStreet, false);
}
void CCensusDisplayDlg::OnPopulationAll() {
    SetAllFlags(IDC_CS_POPULATION, m_t.enable + kFirstPopulation, true);
}
void CCensusDisplayDlg::OnPopulationNone() {
    SetAllFlags(IDC_CS_POPULATION, m_t.enable + kFirstPopulation, false);
}

void CCensusDisplayDlg::ShowWidth() {
    // m_nWidthClass picks the street item: class 2 reads widths[141].
    ShowNumber(IDC_CS_WIDTH, m_t.widths[kFirstStreet + m_nWidthClass]);
}

void CCensusDisplayDlg::StoreWidth() {
    StoreNumber(IDC_CS_WIDTH, m_t.widths[kFirstStreet + m_nWidthClass]);
}

// The combo's value is saved to the class it was showing before m_nWidthClass moves; otherwise an
// edit made there would be lost when the next class is shown.
void CCensusDisplayDlg::OnSelectWidthClass() {
    StoreWidth();
    m_nWidthClass = SelectedRow(IDC_CS_WIDTH_CLASSES);
    ShowWidth();
}

void CCensusDisplayDlg::OnStreetsColor() {
    // Edits colour words 139..146, one per street class, with patterns allowed.
    if (RunSelector("Tiger List:", m_t.names + kFirstStreet, m_t.colors + kFirstStreet,
                    kStreetClasses, TRUE, this))
        m_bChanged = TRUE;
}

void CCensusDisplayDlg::OnPopulationColor() {
    if (RunSelector("Population", m_t.names + kFirstPopulation, m_t.colors + kFirstPopulation,
                    kPopulationClasses, TRUE, this))
        m_bChanged = TRUE;
}

// Symbols for items 128..137 go back only after OK.
void CCensusDisplayDlg::OnSymbols() {
    CPopulationSymbolsDlg dialog;
    std::copy_n(m_t.styles + kFirstPopulation, kPopulationClasses, dialog.m_Symbol.begin());
    if (dialog.DoModal() != IDOK) return;
    std::copy(dialog.m_Symbol.begin(), dialog.m_Symbol.end(), m_t.styles + kFirstPopulation);
    m_bChanged = TRUE;
}

// StoreWidth keeps the width of the class still shown in the combo, which no selection change has
// saved yet.
void CCensusDisplayDlg::Collect() {
    CollectFlagList(IDC_CS_STREETS, m_t.enable + kFirstStreet);
    CollectFlagList(IDC_CS_POPULATION, m_t.enable + kFirstPopulation);
    StoreWidth();
    m_t.enable[kPopulationSwitch] = Checked(IDC_CS_POPULATION_ENABLE);
    m_t.enable[kStreetSwitch] = Checked(IDC_CS_STREETS_ENABLE);
}

// ---- Terrain Display Control

BEGIN_MESSAGE_MAP(CTerrainDisplayDlg, CDialog)
ON_LBN_SELCHANGE(IDC_TR_LEVELS, OnChanged)
ON_LBN_SELCHANGE(IDC_TR_STYLE_LEVELS, OnSelectStyleLevel)
ON_CBN_SELCHANGE(IDC_TR_WIDTH, OnChanged)
ON_CBN_SELCHANGE(IDC_TR_STYLE, OnChanged)
ON_BN_CLICKED(IDC_TR_ALL, OnAll)
ON_BN_CLICKED(IDC_TR_NONE, OnNone)
ON_BN_CLICKED(IDC_TR_ENABLE, OnChanged)
ON_BN_CLICKED(IDC_TR_LABEL, OnChanged)
ON_BN_CLICKED(IDC_TR_FILL, OnChanged)
ON_BN_CLICKED(IDC_TR_COLOR, OnColor)
ON_BN_CLICKED(IDC_TR_APPLY, OnApply)
END_MESSAGE_MAP()

CTerrainDisplayDlg::CTerrainDisplayDlg(const graph::ItemTables& tables, CGraphView* view)
    : CDisplayControlDlg(IDD_TERRAIN_DISPLAY, IDC_TR_APPLY, view), m_t(tables) {}

// Counts levels up to the first empty name, at most 100: names filled at 148..160 with 161 empty
// give 13 levels. Only that many rows are listed and coloured.
BOOL CTerrainDisplayDlg::OnInitDialog() {
    CDisplayControlDlg::OnInitDialog();
    while (m_nLevels < kTerrainLevels && !m_t.names[kFirstTerrain + m_nLevels].IsEmpty())
        ++m_nLevels;
    FillFlagList(IDC_TR_LEVELS, m_t.names + kFirstTerrain, m_t.enable + kFirstTerrain, m_nLevels);
    FillNameList(IDC_TR_STYLE_LEVELS, m_t.names + kFirstTerrain, m_nLevels);
    FillNumberCombo(IDC_TR_WIDTH, 3);
    m_cbStyle.SubclassDlgItem(IDC_TR_STYLE, this);
    graph::AddPictureBitmaps(m_cbStyle, m_StyleBitmaps, graph::kLineStyleBitmaps);
    ShowStyle();
    CheckDlgButton(IDC_TR_ENABLE, m_t.enable[kTerrainSwitch] != 0);
    // The terrain switch item 248 packs three boxes: Enable in its enable word, Label in its width
    // word and Fill in its colour word.
    CheckDlgButton(IDC_TR_LABEL, m_t.widths[kTerrainSwitch] != 0);
    CheckDlgButton(IDC_TR_FILL, m_t.colors[kTerrainSwitch] != 0);
    CheckDlgButton(IDC_TR_ALL, 1);
    return TRUE;
}

void CTerrainDisplayDlg::OnAll() { SetAllFlags(IDC_TR_LEVELS, m_t.enable + kFirstTerrain, true); }
void CTerrainDisplayDlg::OnNone() { SetAllFlags(IDC_TR_LEVELS, m_t.enable + kFirstTerrain, false); }

void CTerrainDisplayDlg::ShowStyle() {
    // With no levels, there is no row whose width or style could be shown.
    if (m_nLevels == 0) return;
    ShowNumber(IDC_TR_WIDTH, m_t.widths[kFirstTerrain + m_nStyleLevel]);
    // Styles are stored from 1 while combo rows start at 0, so style 3 selects row 2.
    m_cbStyle.SetCurSel(m_t.styles[kFirstTerrain + m_nStyleLevel] - 1);
}

void CTerrainDisplayDlg::StoreStyle() {
    if (m_nLevels == 0) return;
    StoreNumber(IDC_TR_WIDTH, m_t.widths[kFirstTerrain + m_nStyleLevel]);
    // GetCurSel gives -1 when no row is chosen; the stored style is then left as it was.
    const int style = m_cbStyle.GetCurSel();
    if (style >= 0)
        m_t.styles[kFirstTerrain + m_nStyleLevel] = static_cast<std::uint8_t>(style + 1);
}

// Same save-then-switch order as the street widths, so the shown level's edits stay with it.
void CTerrainDisplayDlg::OnSelectStyleLevel() {
    StoreStyle();
    m_nStyleLevel = SelectedRow(IDC_TR_STYLE_LEVELS);
    ShowStyle();
}

void CTerrainDisplayDlg::OnColor() {
    if (RunSelector("Terrain", m_t.names + kFirstTerrain, m_t.colors + kFirstTerrain, m_nLevels,
                    TRUE, this))
        m_bChanged = TRUE;
}

void CTerrainDisplayDlg::Collect() {
    CollectFlagList(IDC_TR_LEVELS, m_t.enable + kFirstTerrain);
    StoreStyle();
    m_t.enable[kTerrainSwitch] = Checked(IDC_TR_ENABLE);
    m_t.widths[kTerrainSwitch] = static_cast<std::uint8_t>(Checked(IDC_TR_LABEL));
    m_t.colors[kTerrainSwitch] = static_cast<std::int16_t>(Checked(IDC_TR_FILL));
}

// ---- Location Point Control

BEGIN_MESSAGE_MAP(CLocationPointDlg, CDialog)
ON_LBN_SELCHANGE(IDC_LP_KINDS, OnChanged)
ON_LBN_SELCHANGE(IDC_LP_SIZE_KINDS, OnSelectSizeKind)
ON_CBN_SELCHANGE(IDC_LP_SIZE, OnChanged)
ON_BN_CLICKED(IDC_LP_ALL, OnAll)
ON_BN_CLICKED(IDC_LP_NONE, OnNone)
ON_BN_CLICKED(IDC_LP_ENABLE, OnChanged)
ON_BN_CLICKED(IDC_LP_LABEL, OnChanged)
ON_BN_CLICKED(IDC_LP_COLOR, OnColor)
ON_BN_CLICKED(IDC_LP_APPLY, OnApply)
END_MESSAGE_MAP()

CLocationPointDlg::CLocationPointDlg(const graph::ItemTables& tables, CGraphView* view)
    : CDisplayControlDlg(IDD_LOCATION_POINT, IDC_LP_APPLY, view), m_t(tables) {}

BOOL CLocationPointDlg::OnInitDialog() {
    CDisplayControlDlg::OnInitDialog();
    FillFlagList(IDC_LP_KINDS, m_t.names + kFirstLocation, m_t.enable + kFirstLocation,
                 kLocationKinds);
    FillNameList(IDC_LP_SIZE_KINDS, m_t.names + kFirstLocation, kLocationKinds);
    FillNumberCombo(IDC_LP_SIZE, 2);
    ShowSize();
    CheckDlgButton(IDC_LP_ENABLE, m_t.enable[kLocationSwitch] != 0);
    CheckDlgButton(IDC_LP_LABEL, m_t.widths[kLocationSwitch] != 0);
    CheckDlgButton(IDC_LP_ALL, 1);
    return TRUE;
}

void CLocationPointDlg::OnAll() { SetAllFlags(IDC_LP_KINDS, m_t.enable + kFirstLocation, true); }
void CLocationPointDlg::OnNone() { SetAllFlags(IDC_LP_KINDS, m_t.enable + kFirstLocation, false); }

void CLocationPointDlg::ShowSize() {
    ShowNumber(IDC_LP_SIZE, m_t.widths[kFirstLocation + m_nSizeKind]);
    ShowPreview();
}

void CLocationPointDlg::StoreSize() {
    StoreNumber(IDC_LP_SIZE, m_t.widths[kFirstLocation + m_nSizeKind]);
}

// The selected kind's picture at size 1 in the middle of a white field.
void CLocationPointDlg::ShowPreview() {
    // Returns without drawing when the preview control is not a QLabel.
    auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_LP_PREVIEW)->GetWidget());
    if (label == nullptr) return;
    QPixmap field(label->contentsRect().size());
    field.fill(Qt::white);
    QPainter painter(&field);
    // Draws at size 1 whatever size is chosen, centred on the label's content area.
    graph::output::DrawLocation(kFirstLocation + m_nSizeKind, 1, field.rect().center(), painter);
    painter.end();
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(field);
}

// Saves the shown kind's size before switching, then shows the new kind's size and preview.
void CLocationPointDlg::OnSelectSizeKind() {
    StoreSize();
    m_nSizeKind = SelectedRow(IDC_LP_SIZE_KINDS);
    ShowSize();
}

// Edits only the switch item's colour word (262), labelled with that item's name, without
// patterns.
void CLocationPointDlg::OnColor() {
    if (RunSelector("Location Symbol:", m_t.names + kLocationSwitch, m_t.colors + kLocationSwitch,
                    1, FALSE, this))
        m_bChanged = TRUE;
}

void CLocationPointDlg::Collect() {
    CollectFlagList(IDC_LP_KINDS, m_t.enable + kFirstLocation);
    // StoreSize keeps the size of the kind still shown in the combo.
    StoreSize();
    m_t.enable[kLocationSwitch] = Checked(IDC_LP_ENABLE);
    m_t.widths[kLocationSwitch] = static_cast<std::uint8_t>(Checked(IDC_LP_LABEL));
}

// ---- Runners

namespace graph {

BOOL RunContourDisplayDlg(const ItemTables& tables, const CString& outputDir,
                          std::string& overlayText, CGraphView* view) {
    // Taken before the dialog edits the tables, so FinishDisplayRun has the prior state to restore
    // from.
    const ItemTablesCopy saved(tables);
    CContourDisplayDlg dialog(tables, outputDir, overlayText.c_str(), view);
    const intptr_t result = dialog.DoModal();
    // Only on OK is the overlay text replaced, with the dialog's text cut to 300 characters;
    // otherwise the caller's text stays unchanged.
    if (result == IDOK) overlayText = dialog.m_strOverlayText.str().substr(0, kOverlayTextChars);
    return FinishDisplayRun(result, saved, tables, view);
}

BOOL RunCensusDisplayDlg(const ItemTables& tables, CGraphView* view) {
    const ItemTablesCopy saved(tables);
    CCensusDisplayDlg dialog(tables, view);
    return FinishDisplayRun(dialog.DoModal(), saved, tables, view);
}

// Cancel puts back the layer's switch item too: Enable, Label and Fill were edited.
BOOL RunTerrainDisplayDlg(const ItemTables& tables, CGraphView* view) {
    // Snapshots items 148 through 248, the terrain levels plus the switch.
    const ItemTablesCopy saved(tables, kFirstTerrain, kTerrainSwitch);
    CTerrainDisplayDlg dialog(tables, view);
    return FinishDisplayRun(dialog.DoModal(), saved, tables, view);
}

BOOL RunLocationPointDlg(const ItemTables& tables, CGraphView* view) {
    const ItemTablesCopy saved(tables);
    CLocationPointDlg dialog(tables, view);
    return FinishDisplayRun(dialog.DoModal(), saved, tables, view);
}

}  // namespace graph
