/*
 * Two modal dialogs and the runners that drive them. The CAD dialog loads a drawing through
 * CadReader, shows its offsets and layer list, and on OK writes any changed offsets and shown
 * flags back into the drawing's header. The grid dialog lists the output's grid names, leaving out
 * the point sets' grids, and collects the chosen names, colour, symbol and switches. Each runner
 * fills a dialog from the caller's values, runs it, copies the results back on OK, and redraws the
 * view background only when something differs. The CAD colours are edited in place in the caller's
 * array, so the CAD runner keeps a snapshot to put back on Cancel.
 */
#include "graph/output/cad_grid_dlgs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "apx/core/text/safe_file.h"
#include "apx/import/cad/cad_file.h"
#include "apx/import/cad/cad_reader.h"
#include "graph/output/cad_layers.h"
#include "graph/output/display_dlg_base.h"
#include "graph/output/grid_names.h"
#include "graph/res/graph_ids.h"
#include "graph/tracks/color_pattern_dlg.h"
#include "graph/tracks/track_view.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/filedlg.h"
#include "platform/qt/listbox.h"

namespace {

// RunCadDisplayDlg snapshots and compares this many entries, so the caller's colour array must
// hold at least 64.
constexpr int kCadColorCount = 64;
constexpr unsigned kLocationGridString = 387;
constexpr unsigned kPopulationGridString = 388;

// A file that does not open gives an empty vector, which WriteHeader treats as too short.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in = apx::platform::openRegularStream(path);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A string of the main program, or the text it holds when the program's strings are not there.
std::string ProgramString(unsigned id, const char* text) {
    // An empty loaded string falls back to the built-in text.
    std::string s = apx::platform::loadString(id);
    return s.empty() ? text : s;
}

}  // namespace

IMPLEMENT_DYNAMIC(CCadDisplayDlg, CDialog)
IMPLEMENT_DYNAMIC(CGridDisplayDlg, CDialog)

// ---- CAD Display Control

BEGIN_MESSAGE_MAP(CCadDisplayDlg, CDialog)
ON_BN_CLICKED(IDC_CAD_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_CAD_ALL, OnAll)
ON_BN_CLICKED(IDC_CAD_NONE, OnNone)
ON_BN_CLICKED(IDC_CAD_COLOR, OnColor)
END_MESSAGE_MAP()

CCadDisplayDlg::CCadDisplayDlg(std::int16_t* colors, const CString& studyDir,
                               const CString& drawing, BOOL enabled)
    : CDialog(IDD_CAD_DISPLAY),
      m_strPath(drawing),
      m_bEnable(enabled),
      m_pColors(colors),
      m_strStudyDir(studyDir) {}

BOOL CCadDisplayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    GetDlgItemAs<CEdit>(IDC_CAD_PATH).LimitText(255);
    CheckDlgButton(IDC_CAD_ENABLE, m_bEnable != 0);
    CheckDlgButton(IDC_CAD_ALL, 1);
    // LoadDrawing runs after the controls are set, so the layer rows start with the drawing's own
    // shown flags.
    LoadDrawing();
    return TRUE;
}

// Shows the drawing's offsets and lists its layers; a drawing that does not open empties
// the path.
void CCadDisplayDlg::LoadDrawing() {
    auto& list = GetDlgItemAs<CListBox>(IDC_CAD_LAYERS);
    // The list is emptied first so loading another drawing does not add to the old rows.
    list.ResetContent();
    apx::cad::CadReader reader;
    // An empty path and a failed load are handled alike: m_strPath is cleared, and the runner then
    // hands an empty path back to the caller.
    if (m_strPath.IsEmpty() || !reader.Load(std::filesystem::path(m_strPath.str()))) {
        m_strPath.Empty();
        SetDlgItemText(IDC_CAD_PATH, "");
        SetDlgItemText(IDC_CAD_XOFFSET, "");
        SetDlgItemText(IDC_CAD_YOFFSET, "");
        return;
    }
    SetDlgItemText(IDC_CAD_PATH, m_strPath);
    m_fXOffset = reader.XOffset();
    m_fYOffset = reader.YOffset();
    // The shown texts are kept so that OffsetFromEdit can return the exact float when an edit is
    // untouched, instead of the value rounded by %g.
    m_strShownX = graph::FormatText("%g", m_fXOffset);
    m_strShownY = graph::FormatText("%g", m_fYOffset);
    SetDlgItemText(IDC_CAD_XOFFSET, m_strShownX);
    SetDlgItemText(IDC_CAD_YOFFSET, m_strShownY);
    const std::vector<apx::cad::CadLayerName> names = reader.LayerNames();
    const bool terrain = graph::output::IsTerrainErrorDrawing(m_strPath.str());
    const int count = std::min(static_cast<int>(names.size()), apx::cad::kMaxCadLayers);
    for (int j = 0; j < count; ++j) {
        // In terrain drawings the names take the last `count` layer numbers: with N =
        // kMaxCadLayers and three names, the layers are N−3, N−2 and N−1. Plain drawings use the
        // index and skip layers whose offset is −1.
        const int layer = terrain ? apx::cad::kMaxCadLayers - count + j : j;
        if (!terrain && reader.LayerOffset(layer) == -1) continue;
        const int row =
            list.AddString(graph::FormatText("Layer %d    ", layer) + names[j].name.c_str());
        // The row keeps its layer number, so WriteHeader sets the right shown byte even when
        // layers were skipped.
        list.SetItemData(row, static_cast<DWORD_PTR>(layer));
        list.SetSel(row, reader.IsLayerShown(layer));
    }
}

void CCadDisplayDlg::OnBrowse() {
    CFileDialog dialog(TRUE, nullptr, m_strStudyDir + "*.cad", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "CAD Files (*.cad)|*.cad|All Files (*.*)|*.*||", this);
    dialog.m_ofn.lpstrInitialDir = m_strStudyDir;
    // Cancelling the file dialog keeps the current drawing.
    if (dialog.DoModal() != IDOK) return;
    m_strPath = dialog.GetPathName();
    LoadDrawing();
}

// An index of −1 selects or clears every row at once.
void CCadDisplayDlg::OnAll() { GetDlgItemAs<CListBox>(IDC_CAD_LAYERS).SetSel(-1, TRUE); }

void CCadDisplayDlg::OnNone() { GetDlgItemAs<CListBox>(IDC_CAD_LAYERS).SetSel(-1, FALSE); }

void CCadDisplayDlg::OnColor() {
    std::vector<CString> names;
    // The entries are named "Color 0" to "Color 63" and edit m_pColors, the caller's array,
    // directly.
    for (int i = 0; i < kCadColorCount; ++i) names.push_back(graph::FormatText("Color %d", i));
    graph::RunColorPatternDlg("CAD Colors", names.data(), m_pColors, kCadColorCount, FALSE,
                              GetSafeHwnd());
}

// The offset typed into the edit, or the drawing's own when the text is still as shown.
float CCadDisplayDlg::OffsetFromEdit(int id, const CString& shown, float value) const {
    CString text;
    GetDlgItemText(id, text);
    if (text == shown) return value;
    // Edited text that does not parse gives 0.
    return static_cast<float>(std::atof(text.str().c_str()));
}

// The offsets and the shown layers go into the drawing's header, through a whole new file
// and only when they differ from what it holds.
bool CCadDisplayDlg::WriteHeader() {
    if (m_strPath.IsEmpty()) return false;
    const std::filesystem::path path(m_strPath.str());
    std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    // A file shorter than the header, or one that does not read, clears the path and writes
    // nothing.
    if (bytes.size() < apx::cad::kCadHeaderSize) {
        m_strPath.Empty();
        return false;
    }
    // The original header bytes are kept to compare against after the edit.
    const std::vector<std::uint8_t> before(bytes.begin(), bytes.begin() + apx::cad::kCadHeaderSize);
    const float x = OffsetFromEdit(IDC_CAD_XOFFSET, m_strShownX, m_fXOffset);
    const float y = OffsetFromEdit(IDC_CAD_YOFFSET, m_strShownY, m_fYOffset);
    // The floats are copied in the machine's byte order into their header slots.
    std::memcpy(bytes.data() + apx::cad::kHeaderXOffset, &x, sizeof x);
    std::memcpy(bytes.data() + apx::cad::kHeaderYOffset, &y, sizeof y);
    // All shown bytes are cleared first, so a layer with no selected row, including one never
    // listed, ends up hidden.
    std::fill_n(bytes.begin() + apx::cad::kHeaderShown, apx::cad::kMaxCadLayers, 0);
    auto& list = GetDlgItemAs<CListBox>(IDC_CAD_LAYERS);
    for (int row = 0; row < list.GetCount(); ++row)
        if (list.GetSel(row) > 0) bytes[apx::cad::kHeaderShown + list.GetItemData(row)] = 1;
    // Only the header is compared; if it is unchanged nothing is written, and the false result
    // keeps the runner from counting a header change.
    if (std::equal(before.begin(), before.end(), bytes.begin())) return false;
    apx::core::SafeFileWriter writer(path);
    if (!writer.Open() ||
        std::fwrite(bytes.data(), 1, bytes.size(), writer.File()) != bytes.size() ||
        !writer.Commit()) {
        // A failed open, short write or failed commit reports the path and returns false.
        apx::platform::showMessage("Cannot write the CAD file " + path.string(), "Message", MB_OK);
        return false;
    }
    return true;
}

void CCadDisplayDlg::OnOK() {
    CString typed;
    GetDlgItemText(IDC_CAD_PATH, typed);
    // A path typed by hand is loaded before the header is written, so the header belongs to that
    // drawing; the reload resets the list to the new drawing's own flags.
    if (typed != m_strPath) {
        m_strPath = typed;
        LoadDrawing();
    }
    m_bHeaderWritten = WriteHeader();
    m_bEnable = IsDlgButtonChecked(IDC_CAD_ENABLE) != 0;
    EndDialog(IDOK);
}

// ---- Grid Display Control

BEGIN_MESSAGE_MAP(CGridDisplayDlg, CDialog)
ON_BN_CLICKED(IDC_GD_ALL, OnAll)
ON_BN_CLICKED(IDC_GD_NONE, OnNone)
ON_BN_CLICKED(IDC_GD_COLOR, OnColor)
END_MESSAGE_MAP()

CGridDisplayDlg::CGridDisplayDlg(const CString& outputDir, const std::vector<std::string>& chosen)
    : CDialog(IDD_GRID_DISPLAY), m_Chosen(chosen), m_strOutputDir(outputDir) {}

BOOL CGridDisplayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // A missing grid.dbf only warns; the dialog still opens with whatever names are listed.
    if (!apx::platform::findNamedFile(m_strOutputDir.str(), "grid.dbf"))
        apx::platform::showMessage("Cannot open the output/grid.dbf file", "Message", MB_OK);
    auto& list = GetDlgItemAs<CListBox>(IDC_GD_GRIDS);
    for (const std::string& name : graph::ListedGridNames(m_strOutputDir)) {
        // Rows are preselected by exact, case-sensitive match with the caller's chosen names.
        const bool chosen = std::find(m_Chosen.begin(), m_Chosen.end(), name) != m_Chosen.end();
        list.SetSel(list.AddString(name.c_str()), chosen);
    }
    CheckDlgButton(IDC_GD_ENABLE, m_bEnable != 0);
    CheckDlgButton(IDC_GD_LABEL, m_bLabel != 0);
    CheckDlgButton(IDC_GD_ALL, 1);
    m_cbSymbol.SubclassDlgItem(IDC_GD_SYMBOL, this);
    graph::AddPictureBitmaps(m_cbSymbol, m_SymbolBitmaps, graph::kSymbolBitmaps);
    // The symbol combo always starts at its first entry.
    m_cbSymbol.SetCurSel(0);
    return TRUE;
}

void CGridDisplayDlg::OnAll() { GetDlgItemAs<CListBox>(IDC_GD_GRIDS).SetSel(-1, TRUE); }

void CGridDisplayDlg::OnNone() { GetDlgItemAs<CListBox>(IDC_GD_GRIDS).SetSel(-1, FALSE); }

void CGridDisplayDlg::OnColor() {
    CString name("Grid");
    // A single entry edits m_nColor directly.
    graph::RunColorPatternDlg("Grids", &name, &m_nColor, 1, FALSE, GetSafeHwnd());
}

void CGridDisplayDlg::OnOK() {
    auto& list = GetDlgItemAs<CListBox>(IDC_GD_GRIDS);
    // The chosen list is rebuilt from the text of the selected rows only.
    m_Chosen.clear();
    for (int row = 0; row < list.GetCount(); ++row) {
        if (list.GetSel(row) <= 0) continue;
        CString name;
        list.GetText(row, name);
        m_Chosen.push_back(name.str());
    }
    // A combo with no selection (−1) is stored as symbol 0.
    m_nSymbol = std::max(0, m_cbSymbol.GetCurSel());
    m_bEnable = IsDlgButtonChecked(IDC_GD_ENABLE) != 0 ? 1 : 0;
    m_bLabel = IsDlgButtonChecked(IDC_GD_LABEL) != 0 ? 1 : 0;
    EndDialog(IDOK);
}

// ---- Runners

namespace graph {

std::vector<std::string> ListedGridNames(const CString& outputDir) {
    const std::string location = ProgramString(kLocationGridString, "Location");
    const std::string population = ProgramString(kPopulationGridString, "Populatn");
    // Names from the program strings 387 and 388 are removed, with fallbacks when those strings
    // are missing.
    std::vector<std::string> names = output::AllGridNames(std::filesystem::path(outputDir.str()));
    // The runs write the point sets' grids in capitals: any letter case is the same name.
    std::erase_if(names, [&](const std::string& n) {
        return CString(n.c_str()).CompareNoCase(location.c_str()) == 0 ||
               CString(n.c_str()).CompareNoCase(population.c_str()) == 0;
    });
    return names;
}

BOOL RunCadDisplayDlg(std::int16_t* cadColors, const StudyPaths& paths, std::string& cadPath,
                      std::int32_t& cadSwitch, CGraphView* view) {
    // The colours are snapshotted before the dialog so Cancel can restore them.
    const std::vector<std::int16_t> saved(cadColors, cadColors + kCadColorCount);
    CCadDisplayDlg dialog(cadColors, paths.GetStudyPath(), cadPath.c_str(), cadSwitch != 0);
    const bool ok = dialog.DoModal() == IDOK;
    const bool colorsChanged = !std::equal(saved.begin(), saved.end(), cadColors);
    if (!ok) {
        std::copy(saved.begin(), saved.end(), cadColors);
        // After a Cancel the background is redrawn only if the colour dialog had changed the
        // array.
        if (colorsChanged) RedrawViewBackground(view);
        return FALSE;
    }
    const std::int32_t enable = dialog.m_bEnable ? 1 : 0;
    // Any difference in colours, header, path or switch counts as a change.
    const bool changed = colorsChanged || dialog.m_bHeaderWritten ||
                         dialog.m_strPath.str() != cadPath || enable != cadSwitch;
    // The dialog's path is stored even when empty, so a drawing that failed to load clears the
    // caller's path.
    cadPath = dialog.m_strPath.str();
    cadSwitch = enable;
    if (changed) RedrawViewBackground(view);
    return TRUE;
}

BOOL RunGridDisplayDlg(const StudyPaths& paths, std::vector<std::string>& chosen,
                       std::int16_t& color, std::uint8_t& style, std::int32_t& enable,
                       std::uint8_t& width, CGraphView* view) {
    // The caller's style is not passed in; it is only compared with the dialog's symbol and
    // overwritten on OK.
    CGridDisplayDlg dialog(paths.GetOutputPath(), chosen);
    dialog.m_nColor = color;
    dialog.m_bEnable = enable;
    // The width field carries the label flag into the dialog.
    dialog.m_bLabel = width;
    if (dialog.DoModal() != IDOK) return FALSE;
    const bool changed = dialog.m_Chosen != chosen || dialog.m_nColor != color ||
                         dialog.m_nSymbol != style || dialog.m_bEnable != enable ||
                         dialog.m_bLabel != width;
    chosen = dialog.m_Chosen;
    color = dialog.m_nColor;
    // Symbol and label flag are narrowed to bytes on the way out.
    style = static_cast<std::uint8_t>(dialog.m_nSymbol);
    enable = dialog.m_bEnable;
    width = static_cast<std::uint8_t>(dialog.m_bLabel);
    if (changed) RedrawViewBackground(view);
    return TRUE;
}

}  // namespace graph
