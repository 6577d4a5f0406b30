// The output-graphics window: its document, its frame with the tool bar, and the view's
// life cycle, settings, commands and status panes.
#include "graph/output/output_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iterator>

#include "engines/common/rwy_trk_file.h"
#include "graph/output/background_layers.h"
#include "graph/output/cad_grid_dlgs.h"
#include "graph/output/cad_layers.h"
#include "graph/output/export_dlgs.h"
#include "graph/output/grid_layer.h"
#include "graph/output/grid_names.h"
#include "graph/output/layer_display_dlgs.h"
#include "graph/output/output_layers_dlg.h"
#include "graph/output/print_scale_dlg.h"
#include "graph/output/rwy_trk_layers.h"
#include "graph/output/width_symbol_dlgs.h"
#include "graph/tracks/dc_scopes.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/setup_axis_dlg.h"
#include "graph/tracks/track_data_host.h"
#include "graph/tracks/track_display_dlg.h"
#include "graph/tracks/track_frame.h"
#include "graph/tracks/view_helpers.h"
#include "platform/base/message_sink.h"
#include "platform/qt/fontdlg.h"
#include "platform/qt/winapp.h"

IMPLEMENT_DYNCREATE(COutDoc, CDocument)
IMPLEMENT_DYNCREATE(COutChildWnd, CGraphChildWnd)
IMPLEMENT_DYNCREATE(COutputVw, CGraphView)

using namespace graph;
using namespace graph::output;

namespace {

// The tool bar's buttons in order; the frame's constructor passes the count through std::size.
constexpr UINT kOutputButtons[] = {
    ID_GRAPH_ZOOM_IN, ID_GRAPH_ZOOM_OUT,  ID_GRAPH_PREVIOUS_ZOOM, ID_GRAPH_ZOOM_HOME,
    ID_OUTPUT_LAYERS, ID_GRAPH_TRACKS,    ID_OUTPUT_CONTOURS,     ID_GRAPH_CENSUS,
    ID_GRAPH_CAD,     ID_GRAPH_LOCATIONS, ID_GRAPH_TERRAIN,       ID_OUTPUT_GRIDS,
};

// The frame's caption follows this hint with the output's name.
constexpr LPARAM kCaptionHint = 10;

// A layer command whose file is missing says so under this caption.
void TellMissing(const char* text) { apx::platform::showMessage(text, "Message", MB_OK); }

}  // namespace

// The legend is a function-local static that is created on first use. Every output window shares
// it, so printing reads whatever contours were written to it last.
ContourLegend& graph::output::LegendTable() {
    static ContourLegend legend;
    return legend;
}

// Registers the runtime classes of the document, frame, view and the output dialogs so they can be
// created by class.
void graph::output::RegisterOutputClasses() {
    AfxRegisterClasses({RUNTIME_CLASS(COutDoc), RUNTIME_CLASS(COutChildWnd),
                        RUNTIME_CLASS(COutputVw), RUNTIME_CLASS(CPrintScaleDlg),
                        RUNTIME_CLASS(CExportDxfDlg), RUNTIME_CLASS(CExportFolderDlg),
                        RUNTIME_CLASS(CExportShapeFileDlg), RUNTIME_CLASS(CExportMifMidDlg),
                        RUNTIME_CLASS(CImportContoursDlg), RUNTIME_CLASS(CContoursWidthDlg),
                        RUNTIME_CLASS(CPopulationSymbolsDlg), RUNTIME_CLASS(CContourDisplayDlg),
                        RUNTIME_CLASS(CCensusDisplayDlg), RUNTIME_CLASS(CTerrainDisplayDlg),
                        RUNTIME_CLASS(CLocationPointDlg), RUNTIME_CLASS(CCadDisplayDlg),
                        RUNTIME_CLASS(CGridDisplayDlg), RUNTIME_CLASS(COutputLayersDlg)});
}

// ---- COutDoc: the window holds nothing to save.

BOOL COutDoc::OnSaveDocument(const char*) { return TRUE; }

// ---- COutChildWnd

BEGIN_MESSAGE_MAP(COutChildWnd, CGraphChildWnd)
ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

COutChildWnd::COutChildWnd()
    : CGraphChildWnd(kOutputButtons, static_cast<int>(std::size(kOutputButtons)),
                     kOutputToolBarBitmapId) {}

void COutChildWnd::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    // The link holds one grid: the window that asks next loads its own.
    if (activated != this) ReleaseNoiseGrid();
    CGraphChildWnd::OnMDIActivate(activate, activated, deactivated);
}

// ---- COutputVw

BEGIN_MESSAGE_MAP(COutputVw, CGraphView)
ON_WM_DESTROY()
ON_COMMAND(ID_GRAPH_UPDATEBACKGROUND, OnUpdateBackground)
ON_COMMAND_RANGE(ID_GRAPH_UNITS_NMI, ID_GRAPH_UNITS_LATLONG, OnViewCursortracking)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAPH_UNITS_NMI, ID_GRAPH_UNITS_LATLONG, OnUpdateViewCursortracking)
ON_COMMAND(ID_GRAPH_AXIS, OnViewGridsetup)
ON_COMMAND(ID_GRAPH_FONTS, OnViewLabelFont)
ON_COMMAND(ID_GRAPH_TRACKS, OnViewTrackdisplay)
ON_COMMAND(ID_OUTPUT_CONTOURS, OnViewApx)
ON_COMMAND(ID_GRAPH_CENSUS, OnViewCensus)
ON_COMMAND(ID_GRAPH_CAD, OnViewCad)
ON_COMMAND(ID_GRAPH_LOCATIONS, OnViewLoc)
ON_COMMAND(ID_GRAPH_TERRAIN, OnViewTerrain)
ON_COMMAND(ID_OUTPUT_GRIDS, OnViewGrids)
ON_COMMAND(ID_OUTPUT_LAYERS, OnViewLayers)
ON_COMMAND(ID_GRAPH_SCALED_PRINTING, OnScaledPrinting)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAPH_PANE_MODE, ID_GRAPH_PANE_UNIT, OnUpdatePane)
ON_COMMAND(ID_OUTPUT_EXPORT_DXF, OnExportDXF)
ON_COMMAND(ID_OUTPUT_EXPORT_SHAPEFILE, OnExportShapeFile)
ON_COMMAND(ID_OUTPUT_EXPORT_MIF, OnExportMIF_MID)
END_MESSAGE_MAP()

COutputVw::COutputVw() {
    InitPath();
    // InitPath runs first because SetUpProbe builds the grid path from m_Paths.
    SetUpProbe();
}

// The noise-at-cursor flag is false when there is no track-data host.
void COutputVw::SetUpProbe() {
    TrackDataHost* host = GetTrackDataHost();
    m_bNoiseAtCursor = host != nullptr && host->IsNoiseAtCursorOn();
    const CString grid = m_Paths.MakeFilePath(3, "zontra.grd");
    // The probe is left untouched when there is no output folder, when the grid file is missing,
    // or when NoiseProbeApplies rejects this output.
    if (OutputDir().IsEmpty() || !FileExists(grid) ||
        !NoiseProbeApplies(m_Paths.GetStudyPath(), OutputName()))
        return;
    // The temporary lets go of the grid again; the window loads it when the cursor asks.
    const GridProbe temporary(grid);
    m_probe.TakeSettings(temporary);
}

COutputVw::~COutputVw() = default;

void COutputVw::InitPath() { AskViewPaths(m_Paths, m_Map); }

// Trailing separators of either kind are removed, then the text after the last one is returned.
// For example, "C:\study\out1\" gives "out1". With no separator, ReverseFind gives -1 and the
// whole string is returned; an empty folder gives an empty name.
CString COutputVw::OutputName() const {
    CString dir = OutputDir();
    while (!dir.IsEmpty() && (dir.Right(1) == "/" || dir.Right(1) == "\\"))
        dir = dir.Left(dir.GetLength() - 1);
    const int slash = std::max(dir.ReverseFind('/'), dir.ReverseFind('\\'));
    return dir.Mid(slash + 1);
}

void COutputVw::OnInitialUpdate() {
    CGraphView::OnInitialUpdate();
    m_printWindow = {};
    // The defaults are built from the background bitmap's height-to-width ratio.
    m_opts = OutputOptions(static_cast<double>(m_nBkHeight) / m_nBkWidth);
    // Without an option file the window opens on the middle of the canvas, as the base scrolled it.
    m_opts.scrollX = m_ptSavedScroll.x;
    m_opts.scrollY = m_ptSavedScroll.y;
    const CString terrain = m_Paths.MakeFilePath(1, "_terrain70.bin");
    if (!m_Paths.GetStudyPath().IsEmpty() && FileExists(terrain)) SetTerrainStatus(terrain);
    // The defaults are applied and stored back first, and the previous-zoom window is set to the
    // current one. ReadOptions then overrides the defaults from the file, and the second
    // ApplySavedSettings puts the file's window and scroll on the view.
    ApplySavedSettings();
    m_fPrevXMin = m_fXMin;
    m_fPrevXMax = m_fXMax;
    m_fPrevYMin = m_fYMin;
    m_fPrevYMax = m_fYMax;
    StoreSavedSettings();
    m_strTitle = "Output - [" + OutputName() + "]";
    if (CDocument* doc = GetDocument()) doc->SetTitle(m_strTitle);
    if (!m_Paths.GetStudyPath().IsEmpty()) LoadColorTable(m_Paths.GetStudyPath());
    ReadOptions();
    ApplySavedSettings();
    SetBkColor(GetColorIndex(OITEM_BACKGROUND));
    ReadData();
    SetInitStatus();
    // The background redraw is posted rather than called, so it runs after the initial update has
    // finished.
    PostMessage(WM_COMMAND, ID_GRAPH_UPDATEBACKGROUND);
}

// Only the caption hint is acted on; any other hint is ignored and causes no redraw here.
void COutputVw::OnUpdate(CView* /*sender*/, LPARAM hint, CObject* /*hintObject*/) {
    if (hint != kCaptionHint) return;
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowText("Output Graphics: " + OutputName());
}

void COutputVw::ReadOptions() {
    // With no output folder this returns early, so m_strScreeningPath is not set either.
    if (OutputDir().IsEmpty()) return;
    const std::filesystem::path dir(OutputDir().str());
    switch (ReadOutputOptions(dir, m_opts)) {
        case OptionsRead::Missing:
            // When there is no option file, every grid the folder lists is selected.
            m_opts.gridNames = AllGridNames(dir);
            break;
        case OptionsRead::RenameFailed:
            apx::platform::showMessage(
                "Incorrect format, please delete file: " + (dir / kOutputOptName).string(),
                "Message", MB_OK);
            break;
        default:
            break;
    }
    m_strScreeningPath = m_Paths.MakeFilePath(3, "screening.bin");
}

void COutputVw::WriteOptions() {
    // A failed write leaves the old file and says nothing.
    if (!OutputDir().IsEmpty())
        WriteOutputOptions(std::filesystem::path(OutputDir().str()), m_opts);
}

// The option fields that StoreViewFields and ApplyViewFields exchange with the base view.
CGraphView::SavedViewFields COutputVw::SavedFields() {
    return {m_opts.window,    m_opts.dotSubdiv,  m_opts.gridSpacing, m_opts.ringSpacing,
            m_opts.ringCount, m_opts.ringsShown, m_opts.wholeGrid};
}

// StoreSavedSettings and ApplySavedSettings mirror each other: this one copies the view's window,
// print window and scroll into m_opts, and ApplySavedSettings copies them back.
void COutputVw::StoreSavedSettings() {
    StoreViewFields(SavedFields());
    m_opts.printWindow = m_printWindow;
    m_opts.scrollX = m_ptSavedScroll.x;
    m_opts.scrollY = m_ptSavedScroll.y;
}

void COutputVw::ApplySavedSettings() {
    ApplyViewFields(SavedFields());
    m_printWindow = m_opts.printWindow;
    m_ptSavedScroll = CPoint(m_opts.scrollX, m_opts.scrollY);
}

void COutputVw::OnDestroy() {
    CGraphView::OnDestroy();
    m_probe.ResetPendingError();
    // The scroll position is captured before storing, so output.opt keeps the position the window
    // closed at.
    m_ptSavedScroll = GetScrollPosition();
    StoreSavedSettings();
    if (!m_Paths.GetStudyPath().IsEmpty()) SaveColorTable(m_Paths.GetStudyPath());
    WriteOptions();
    while (!m_runways.empty()) m_runways.pop_back();
    while (!m_tracks.empty()) m_tracks.pop_back();
    // The grid names are cleared only after WriteOptions, so the file still holds them.
    m_opts.gridNames.clear();
}

// Counts the request, takes the background colour from the options again, rebuilds the background
// bitmap without a target DC, and then invalidates the view to repaint it.
void COutputVw::OnUpdateBackground() {
    ++m_nBackgroundUpdates;
    SetBkColor(GetColorIndex(OITEM_BACKGROUND));
    FreshBackground(nullptr);
    Invalidate();
}

void COutputVw::OnDraw(CDC* pDC) {
    // Painting only copies the prepared bitmap; the layers are drawn in DrawBackground.
    CopyBkToScreen(pDC);
    gLabelMoved = 1;
}

// The layers in their drawing order, the base view's grid last.
void COutputVw::DrawBackground(CDC* pDC) {
    // Without a painter, the layers drawn through the canvas are skipped, while the contour,
    // terrain, runway and track layers still draw through the DC. The canvas gets the device scale
    // truncated, so a magnification of 2.7 becomes 2.
    QPainter* painter = pDC->GetPainter();
    graph::output::LayerCanvas canvas{
        painter, m_nBkWidth, m_nBkHeight, m_fXMin,
        m_fXMax, m_fYMin,    m_fYMax,     static_cast<int>(m_deviceScale)};
    const std::filesystem::path study(m_Paths.GetStudyPath().str());
    // The screening contours lie under everything else, on outputs without a noise grid.
    if (painter != nullptr && m_probe.GetPath().IsEmpty())
        graph::output::DrawScreeningBin(canvas, m_strScreeningPath.str());
    DrawAPX(pDC);
    DrawTerrain(pDC);
    if (painter != nullptr) {
        // Each group of layers is wrapped in save and restore so painter changes made by one group
        // do not carry into the next.
        painter->save();
        m_nTigerCellsRead = graph::output::DrawTiger(canvas, m_opts, study, m_Map);
        painter->restore();
    }
    DrawRunway(&m_runways, GetColorIndex(kRunwayItem), GetItemWidth(kRunwayItem), pDC);
    DrawTracks(pDC);
    if (painter != nullptr) {
        // Location, CAD and grid labels in the label font.
        const graph::FontScope labels(pDC, m_opts.labelFont);
        painter->save();
        graph::output::DrawPopulation(canvas, m_opts, study, m_Map);
        // The radar track is placed from the runway ends taken from the loaded runways.
        graph::output::DrawRadarTrack(canvas, m_opts, study, RadarRunwayEnds(m_runways));
        graph::output::DrawSigns(canvas, m_opts, study, m_Map);
        graph::output::DrawACAD(canvas, m_opts, m_opts.cadPath);
        graph::output::DrawGrid(canvas, m_opts, std::filesystem::path(OutputDir().str()),
                                m_opts.gridNames);
        painter->restore();
    }
    // The base view's grid is drawn last, on top of every layer.
    CGraphView::DrawBackground(pDC);
}

// ---- Runways and tracks

void COutputVw::ReadData() {
    if (OutputDir().IsEmpty()) return;
    // Runways and tracks come from the one _rwy_trk.bin file in the output folder.
    ReadRunwaysAndTracks(
        std::filesystem::path(m_Paths.MakeFilePath(3, apx::engines::kRwyTrkFileName).str()),
        m_runways, m_tracks);
}

// The lambdas capture this, so the canvas can be used only while the view exists. They convert
// global points and sizes to screen coordinates.
TrackLayerCanvas COutputVw::LayerCanvas(CDC* dc) const {
    return {dc, m_opts, [this](FPOINT p) { return Global2Screen(p); },
            [this](FSIZE s) { return Global2ScreenUnit(s); }};
}

void COutputVw::DrawRunway(RunwayList* runways, short colorWord, int width, CDC* dc) {
    // A null list draws nothing. The signed colour word is passed as its unsigned 16-bit pattern,
    // so -1 becomes 65535.
    if (runways != nullptr)
        graph::output::DrawRunway(LayerCanvas(dc), *runways, static_cast<std::uint16_t>(colorWord),
                                  width);
}

void COutputVw::DrawTracks(CDC* dc) {
    graph::output::DrawTracks(LayerCanvas(dc), m_runways, m_tracks);
}

// The names are copied into m_itemNames on every call. The other pointers point into m_opts's
// arrays, so the dialogs edit the options directly.
graph::ItemTables COutputVw::Tables() {
    std::copy(m_opts.itemName.begin(), m_opts.itemName.end(), m_itemNames.begin());
    // The colour words are the same bits as the track view's signed ones.
    return {reinterpret_cast<std::int16_t*>(m_opts.itemColor.data()), m_opts.itemWidth.data(),
            m_opts.itemStyle.data(), m_itemNames.data(), m_opts.itemEnable.data()};
}

void COutputVw::OnViewTrackdisplay() {
    // Each layer command checks its file first, and when the file is absent it shows a message and
    // opens no dialog.
    if (!FileExists(m_Paths.MakeFilePath(3, apx::engines::kRwyTrkFileName))) {
        TellMissing("Cannot open the output/_rwy_trk.bin file");
        return;
    }
    const ItemTables t = Tables();
    RunTrackDisplayDlg(t.enable, &m_runways, t.colors, t.names, t.widths, t.styles, this);
}

void COutputVw::OnViewApx() {
    // The contour dialog opens if either the contour file or the screening file exists.
    if (!FileExists(m_Paths.MakeFilePath(3, "_apx.bin")) &&
        !FileExists(m_Paths.MakeFilePath(3, "screening.bin"))) {
        TellMissing("Cannot open the output/_apx.bin file");
        return;
    }
    RunContourDisplayDlg(Tables(), OutputDir(), m_opts.overlaySource, this);
}

void COutputVw::OnViewCensus() { RunCensusCommand(m_Paths, Tables(), this); }

void COutputVw::OnViewCad() {
    // Unlike the other layer commands, this one still opens the dialog after the message, so a CAD
    // file can be chosen there.
    if (!FileExists(m_opts.cadPath.c_str()))
        TellMissing("Use the CAD Display Control Browse button to select a *.cad file");
    RunCadDisplayDlg(reinterpret_cast<std::int16_t*>(m_opts.cadLayerColor.data()), m_Paths,
                     m_opts.cadPath, m_opts.cadShown, this);
}

void COutputVw::OnViewLoc() {
    if (!FileExists(m_Paths.MakeFilePath(1, "loc_pts.dbf"))) {
        TellMissing("Cannot open the study/loc_pts.dbf file");
        return;
    }
    RunLocationPointDlg(Tables(), this);
}

void COutputVw::OnViewTerrain() {
    const CString terrain = m_Paths.MakeFilePath(1, "_terrain70.bin");
    if (!FileExists(terrain)) {
        TellMissing("Cannot open the study/_terrain70.bin file");
        return;
    }
    // The terrain status is refreshed before the dialog opens.
    SetTerrainStatus(terrain);
    RunTerrainDisplayDlg(Tables(), this);
}

void COutputVw::OnViewGrids() {
    if (!FileExists(m_Paths.MakeFilePath(3, "grid.dbf"))) {
        TellMissing("Cannot open output/grid.dbf file");
        return;
    }
    // The grid item's colour, style, switch and width are passed by reference, so the dialog edits
    // them in m_opts.
    RunGridDisplayDlg(m_Paths, m_opts.gridNames,
                      reinterpret_cast<std::int16_t&>(m_opts.itemColor[OITEM_GRID]),
                      m_opts.itemStyle[OITEM_GRID], m_opts.itemEnable[OITEM_GRID],
                      m_opts.itemWidth[OITEM_GRID], this);
}

void COutputVw::OnViewLayers() {
    // One bundle of pointers into the view's state serves the combined layers dialog.
    const OutputLayerSettings settings{
        Tables(),          reinterpret_cast<std::int16_t*>(m_opts.cadLayerColor.data()),
        &m_opts.cadShown,  &m_runways,
        &m_Paths,          &m_opts.cadPath,
        &m_opts.gridNames, &m_opts.overlaySource};
    RunOutputLayersDlg(settings, this);
}

void COutputVw::OnScaledPrinting() {
    // The dialog's result is not used: Cancel leaves the six settings unchanged, and neither case
    // redraws the view.
    RunPrintScaleDlg(m_opts.paperUnit, m_opts.paperLength, m_opts.worldUnit, m_opts.scaledPrint,
                     m_opts.areaPaperWidth, m_opts.areaPaperLength);
}

// ---- Commands

void COutputVw::OnViewCursortracking(UINT id) { m_opts.cursorUnit = CursorUnitOfCommand(id); }

void COutputVw::OnUpdateViewCursortracking(CCmdUI* ui) {
    ui->Enable(TRUE);
    // The command whose unit matches the current cursor unit is checked; all of them stay enabled.
    ui->SetCheck(CursorUnitOfCommand(ui->m_nID) == m_opts.cursorUnit);
}

void COutputVw::OnViewLabelFont() {
    // The dialog starts from the current label font. Cancel keeps that font, and OK stores the new
    // one and redraws the background.
    CFontDialog dialog(&m_opts.labelFont, CF_SCREENFONTS | CF_EFFECTS, this);
    if (dialog.DoModal() != IDOK) return;
    m_opts.labelFont = dialog.m_lf;
    OnUpdateBackground();
}

void COutputVw::OnViewGridsetup() {
    // The axis setup is told whether kilometres are in use, and the background is redrawn only
    // when it returns true.
    if (RunAxisSetup(m_opts.cursorUnit == kUnitKm)) OnUpdateBackground();
}

// ---- Status panes

void COutputVw::OnUpdatePane(CCmdUI* ui) {
    ui->Enable(TRUE);
    // The mode pane shows the noise text; the other panes show the cursor location.
    ui->SetText(ui->m_nID != ID_GRAPH_PANE_MODE ? PaneText(ui->m_nID) : NoisePaneText());
}

CString COutputVw::NoisePaneText() {
    if (IsZooming()) return CString("Zooming");
    const FPOINT stored = GetGlobalCurPos();
    // The probe receives the stored cursor position with its y value negated.
    return m_probe.PaneText(m_bNoiseAtCursor, FPOINT{stored.x, -stored.y}, m_strMetricLabel);
}

CString COutputVw::PaneText(unsigned pane) const {
    return LocationPaneText(pane, m_opts.cursorUnit, GetGlobalCurPos(), m_Map);
}
