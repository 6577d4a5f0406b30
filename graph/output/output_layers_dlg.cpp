/*
 * Runs the Output Layers dialog: check boxes bound by pointer to slots of the caller's item tables
 * and CAD switch, and buttons that open each layer's own dialog once that layer's input file is
 * found. Switches() pairs each box with the one setting it shows. ShowChecks copies settings into
 * the boxes and StoreChecks copies them back, and RunLayerDialog wraps every sub-dialog in that
 * pair so edits on either side are kept. RunOutputLayersDlg snapshots the settings first, puts
 * them back on Cancel, and on OK compares against the snapshot to decide whether to redraw the
 * view once.
 */
#include "graph/output/output_layers_dlg.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "apx/import/cad/cad_file.h"
#include "graph/output/cad_grid_dlgs.h"
#include "graph/output/layer_display_dlgs.h"
#include "graph/res/graph_ids.h"
#include "graph/tracks/track_display_dlg.h"
#include "graph/tracks/track_view.h"
#include "platform/base/input_file.h"
#include "platform/base/message_sink.h"

namespace {

// Same slot as OITEM_GRID. It binds the grids check box and picks the grid's colour, style, enable
// and width out of the tables for its dialog.
constexpr int kGridItem = 263;

bool FileThere(const CString& path) {
    return std::filesystem::exists(std::filesystem::path(path.str()));
}

void Tell(const char* text, const char* caption = "Message") {
    apx::platform::showMessage(text, caption, MB_OK);
}

// The defaulted == compares all three flags, so two vectors of these differ whenever any runway's
// shown or end flag changed.
struct RunwayFlags {
    int shown, end1, end2;
    bool operator==(const RunwayFlags&) const = default;
};

std::vector<RunwayFlags> FlagsOf(const RunwayList& runways) {
    std::vector<RunwayFlags> flags;
    for (const auto& r : runways) flags.push_back({r->m_bShown, r->m_bEnd1Shown, r->m_bEnd2Shown});
    return flags;
}

// Restores by index up to the shorter list, so runways beyond the saved count keep their current
// flags.
void PutFlagsBack(RunwayList& runways, const std::vector<RunwayFlags>& flags) {
    for (std::size_t i = 0; i < flags.size() && i < runways.size(); ++i) {
        CInRunway& r = *runways[i];
        r.m_bShown = flags[i].shown, r.m_bEnd1Shown = flags[i].end1, r.m_bEnd2Shown = flags[i].end2;
    }
}

// The shown bytes of the CAD drawing's header; empty when it cannot be read.
std::vector<char> CadLayerSelection(const std::string& path) {
    // A failed seek or a short read gives an empty vector, so two unreadable files compare equal
    // and count as no change.
    std::ifstream in = apx::platform::openRegularStream(path);
    std::vector<char> shown(apx::cad::kMaxCadLayers);
    if (!in.seekg(static_cast<std::streamoff>(apx::cad::kHeaderShown)) ||
        !in.read(shown.data(), std::ssize(shown)))
        return {};
    return shown;
}

}  // namespace

IMPLEMENT_DYNAMIC(COutputLayersDlg, CDialog)

BEGIN_MESSAGE_MAP(COutputLayersDlg, CDialog)
ON_BN_CLICKED(IDC_OL_TRACKS, OnTracks)
ON_BN_CLICKED(IDC_OL_CONTOURS, OnContours)
ON_BN_CLICKED(IDC_OL_GRIDS_DLG, OnGrids)
ON_BN_CLICKED(IDC_OL_LOCATIONS_DLG, OnLocations)
ON_BN_CLICKED(IDC_OL_CENSUS, OnCensus)
ON_BN_CLICKED(IDC_OL_TERRAIN_DLG, OnTerrain)
ON_BN_CLICKED(IDC_OL_CAD_DLG, OnCad)
END_MESSAGE_MAP()

COutputLayersDlg::COutputLayersDlg(const graph::OutputLayerSettings& settings)
    : CDialog(IDD_OUTPUT_LAYERS), m_s(settings) {}

// Item 22 carries three boxes in separate tables: PTRACKS binds its enable flag, PSUBTRACKS its
// colour slot and VTRACKS its width slot. Offsets 75, 127 and 248 are OITEM_NOISE_SWITCH,
// OITEM_OVERLAY_SWITCH and OITEM_TERRAIN_SWITCH.
std::vector<COutputLayersDlg::Switch> COutputLayersDlg::Switches() const {
    const graph::ItemTables& t = m_s.tables;
    return {{IDC_OL_RUNWAYS, t.enable + 1},
            {IDC_OL_PTRACKS, t.enable + 22},
            {IDC_OL_PSUBTRACKS, nullptr, t.colors + 22},
            {IDC_OL_VTRACKS, nullptr, nullptr, t.widths + 22},
            {IDC_OL_RADAR, t.enable + 23},
            {IDC_OL_NOISE, t.enable + 75},
            {IDC_OL_OVERLAY, t.enable + 127},
            {IDC_OL_POPULATION, t.enable + 138},
            {IDC_OL_STREETS, t.enable + 147},
            {IDC_OL_TERRAIN, t.enable + 248},
            {IDC_OL_LOCATIONS, t.enable + 262},
            {IDC_OL_GRIDS, t.enable + kGridItem},
            {IDC_OL_CAD, m_s.cadSwitch}};
}

// Reads the first non-null pointer in the order enable, colour, width, and shows the box checked
// for any nonzero value.
void COutputLayersDlg::ShowChecks() {
    for (const Switch& s : Switches()) {
        const int value = s.enable != nullptr  ? *s.enable
                          : s.color != nullptr ? *s.color
                                               : *s.width;
        CheckDlgButton(s.id, value != 0 ? 1 : 0);
    }
}

// Writes only 1 or 0, so a checked box turns a colour or width of, say, 7 into 1.
void COutputLayersDlg::StoreChecks() {
    for (const Switch& s : Switches()) {
        const int on = IsDlgButtonChecked(s.id) != 0 ? 1 : 0;
        if (s.enable != nullptr) *s.enable = on;
        if (s.color != nullptr) *s.color = static_cast<std::int16_t>(on);
        if (s.width != nullptr) *s.width = static_cast<std::uint8_t>(on);
    }
}

BOOL COutputLayersDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowChecks();
    return TRUE;
}

void COutputLayersDlg::OnOK() {
    StoreChecks();
    EndDialog(IDOK);
}

// Storing first lets the sub-dialog see box changes made here. Showing afterwards reflects
// anything the sub-dialog switched, such as a layer it turned off.
template <class Open>
void COutputLayersDlg::RunLayerDialog(Open&& open) {
    StoreChecks();
    open();
    ShowChecks();
}

bool COutputLayersDlg::OutputFileExists(const char* name) const {
    return FileThere(m_s.paths->MakeFilePath(3, name));
}

bool COutputLayersDlg::StudyFileExists(const char* name) const {
    return FileThere(m_s.paths->MakeFilePath(1, name));
}

// Like the other handlers, this one shows a message and opens nothing when the layer's input file
// is missing. `return Tell(...)` is allowed because both functions return void.
void COutputLayersDlg::OnTracks() {
    if (!OutputFileExists("_rwy_trk.bin")) return Tell("Cannot open the output/_rwy_trk.bin file");
    const graph::ItemTables& t = m_s.tables;
    RunLayerDialog([&] {
        graph::RunTrackDisplayDlg(t.enable, m_s.runways, t.colors, t.names, t.widths, t.styles,
                                  nullptr);
    });
}

void COutputLayersDlg::OnContours() {
    if (!OutputFileExists("_apx.bin")) return Tell("Cannot open the output/_apx.bin file");
    RunLayerDialog([&] {
        graph::RunContourDisplayDlg(m_s.tables, m_s.paths->GetOutputPath(), *m_s.overlayText,
                                    nullptr);
    });
}

void COutputLayersDlg::OnGrids() {
    if (!OutputFileExists("grid.dbf")) return Tell("Cannot open the output/grid.dbf file");
    const graph::ItemTables& t = m_s.tables;
    RunLayerDialog([&] {
        graph::RunGridDisplayDlg(*m_s.paths, *m_s.gridNames, t.colors[kGridItem],
                                 t.styles[kGridItem], t.enable[kGridItem], t.widths[kGridItem],
                                 nullptr);
    });
}

void COutputLayersDlg::OnLocations() {
    if (!StudyFileExists("loc_pts.dbf")) return Tell("Cannot open the study/loc_pts.dbf file");
    RunLayerDialog([&] { graph::RunLocationPointDlg(m_s.tables, nullptr); });
}

// Census needs either both TIGER files or _cp.bin. When neither is there, both messages are shown
// one after the other.
void COutputLayersDlg::OnCensus() {
    if (!(StudyFileExists("_tiger.bin") && StudyFileExists("_tiger.idx")) &&
        !StudyFileExists("_cp.bin")) {
        Tell("Cannot open the study/_tiger.bin and _tiger.idx files", "Messge");
        return Tell("Cannot open the study/_cp.bin file", "Messge");
    }
    RunLayerDialog([&] { graph::RunCensusDisplayDlg(m_s.tables, nullptr); });
}

void COutputLayersDlg::OnTerrain() {
    if (!StudyFileExists("_terrain70.bin"))
        return Tell("Cannot open the study/_terrain70.bin file");
    RunLayerDialog([&] { graph::RunTerrainDisplayDlg(m_s.tables, nullptr); });
}

// The message is shown without returning, because the CAD dialog's Browse button is how a file
// gets chosen.
void COutputLayersDlg::OnCad() {
    if (!FileThere(m_s.cadPath->c_str()))
        Tell("Use the CAD Display Control Browse button to select a *.cad file");
    RunLayerDialog([&] {
        graph::RunCadDisplayDlg(m_s.cadColors, *m_s.paths, *m_s.cadPath, *m_s.cadSwitch, nullptr);
    });
}

namespace graph {

// The overlay text is edited through a local copy that is written back only on OK, so Cancel
// leaves it unchanged without any restore step.
BOOL RunOutputLayersDlg(const OutputLayerSettings& s, CGraphView* view) {
    const ItemTablesCopy tables(s.tables);
    const std::vector<std::int16_t> cadColors(s.cadColors, s.cadColors + 64);
    const std::int32_t cadSwitch = *s.cadSwitch;
    const std::string cadPath = *s.cadPath;
    // The layer bytes are read before the dialog and again after OK, so a change to the drawing's
    // shown layers counts as a change and triggers the redraw.
    const std::vector<char> cadLayers = CadLayerSelection(cadPath);
    const std::vector<std::string> grids = *s.gridNames;
    const std::vector<RunwayFlags> runways = FlagsOf(*s.runways);
    std::string overlay = *s.overlayText;
    OutputLayerSettings edited = s;
    edited.overlayText = &overlay;

    COutputLayersDlg dialog(edited);
    if (dialog.DoModal() != IDOK) {
        tables.Restore(s.tables);
        std::copy(cadColors.begin(), cadColors.end(), s.cadColors);
        *s.cadSwitch = cadSwitch;
        *s.gridNames = grids;
        PutFlagsBack(*s.runways, runways);
        return FALSE;
    }
    // Redraws only when something differs from its snapshot, for example one runway end flag
    // flipped or one grid added to gridNames.
    const bool changed =
        tables.Differs(s.tables) || !std::equal(cadColors.begin(), cadColors.end(), s.cadColors) ||
        cadSwitch != *s.cadSwitch || cadPath != *s.cadPath || runways != FlagsOf(*s.runways) ||
        grids != *s.gridNames || cadLayers != CadLayerSelection(*s.cadPath);
    *s.overlayText = overlay;
    if (changed) RedrawViewBackground(view);
    return TRUE;
}

}  // namespace graph
