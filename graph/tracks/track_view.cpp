/*
 * Runs the track view from its creation to its destruction and routes its commands. The four study
 * folders and the map come from the main program's host at construction. The initial update sets a
 * 120 nmi home window, reads the study's settings and posts two requests: one fills the runway and
 * track lists, the later one centres and refreshes the background. Painting copies the background
 * bitmap and draws the layers, runways and tracks, then the edit and picked tracks on top. m_opts
 * holds the live settings and m_shownOpts keeps those the window opened with, which OnDestroy
 * compares before writing track.opt.
 */
#include "graph/tracks/track_view.h"

#include "graph/output/print_scale_dlg.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/track_data_host.h"
#include "graph/tracks/track_display_dlg.h"
#include "graph/tracks/view_helpers.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/qt/bars.h"
#include "platform/qt/frame.h"
#include "platform/qt/winapp.h"

IMPLEMENT_DYNCREATE(CTrackView, CGraphView)

namespace graph {

namespace {

// Posted to the view: the warning that a track has too many points for its sub-tracks.
constexpr UINT kWarnTooManyPoints = WM_USER + 120;

// Edit-mode numbers are positions in kModeNames: 2 is "Delete Track" and 6 is "Radar Track".
constexpr int kModeDeleteTrack = 2;
constexpr int kModeRadarTrack = 6;

// PaneText indexes this array with the edit mode masked to three bits, so the eight names cover
// every index it can produce.
constexpr const char* kModeNames[] = {"Idle Mode",   "Add Track",     "Delete Track",
                                      "Add Point",   "Delete Point",  "Move Point",
                                      "Radar Track", "Disperse Track"};

}  // namespace

}  // namespace graph

using namespace graph;

// ---- StudyPaths

void StudyPaths::Set(const CString& program, const CString& study, const CString& caseDir,
                     const CString& output) {
    m_program = program;
    m_study = study;
    m_case = caseDir;
    m_output = output;
}

CString StudyPaths::MakeFilePath(int selector, const char* name) const {
    static const CString none;
    const CString* dirs[] = {&m_program, &m_study, &m_case, &m_output};
    // A selector outside 0 to 3 falls to the empty folder, so selector 9 with "track.opt" returns
    // just "track.opt", without a lookup.
    const CString& dir = selector >= 0 && selector < 4 ? *dirs[selector] : none;
    if (dir.IsEmpty() || name == nullptr || *name == '\0') return dir + CString(name);
    // The folder's own file of that name in any letter case, the one read or replaced.
    return CString(apx::platform::namedFilePath(dir.str(), name).string().c_str());
}

// ---- CTrackView

BEGIN_MESSAGE_MAP(CTrackView, CGraphView)
ON_WM_DESTROY()
ON_COMMAND(ID_GRAPH_UPDATEBACKGROUND, OnUpdateBackground)
ON_COMMAND(ID_GRAPH_INITDBFDATA, OnFillLists)
ON_MESSAGE(kWarnTooManyPoints, OnTooManyPoints)
ON_COMMAND_RANGE(ID_GRAPH_IDLE_MODE, ID_GRAPH_IDLE_MODE, OnEditMode)
ON_COMMAND_RANGE(ID_GRAPH_ADD_TRACKS, ID_GRAPH_MOVE_POINTS, OnEditMode)
ON_COMMAND_RANGE(ID_GRAPH_ADD_POINTS, ID_GRAPH_ADD_POINTS, OnEditMode)
ON_COMMAND_RANGE(ID_GRAPH_RADAR_TRACK, ID_GRAPH_RADAR_TRACK, OnEditMode)
ON_COMMAND_RANGE(ID_GRAPH_DISPERSE_TRACK, ID_GRAPH_DISPERSE_TRACK, OnEditMode)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAPH_IDLE_MODE, ID_GRAPH_IDLE_MODE, OnUpdateEditMode)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAPH_ADD_TRACKS, ID_GRAPH_MOVE_POINTS, OnUpdateEditMode)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAPH_ADD_POINTS, ID_GRAPH_ADD_POINTS, OnUpdateEditMode)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAPH_RADAR_TRACK, ID_GRAPH_RADAR_TRACK, OnUpdateEditMode)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAPH_DISPERSE_TRACK, ID_GRAPH_DISPERSE_TRACK, OnUpdateEditMode)
ON_MESSAGE(kWarnNoLocations, OnNoLocations)
ON_COMMAND_RANGE(ID_GRAPH_UNITS_NMI, ID_GRAPH_UNITS_LATLONG, OnUnits)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAPH_UNITS_NMI, ID_GRAPH_UNITS_LATLONG, OnUpdateUnits)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAPH_PANE_MODE, ID_GRAPH_PANE_UNIT, OnUpdatePane)
ON_COMMAND(ID_GRAPH_SCALED_PRINTING, OnScaledPrinting)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_COMMAND(ID_GRAPH_TRACKS, OnViewTracks)
ON_COMMAND(ID_GRAPH_CENSUS, OnViewCensus)
ON_COMMAND(ID_GRAPH_LOCATIONS, OnViewLocations)
ON_COMMAND(ID_GRAPH_TERRAIN, OnViewTerrain)
ON_COMMAND(ID_GRAPH_CAD, OnViewCad)
ON_COMMAND(ID_GRAPH_AXIS, OnViewAxis)
ON_COMMAND(ID_GRAPH_FONTS, OnViewFonts)
END_MESSAGE_MAP()

CTrackView::CTrackView() {
    m_EditTrack.m_nItem = kItemSelectedTrack;
    // Asked at construction, so StudyDir is already set when OnInitialUpdate tests it.
    InitPath();
}

CTrackView::~CTrackView() { m_EditTrack.Empty(); }

void graph::AskViewPaths(StudyPaths& paths, apx::core::ApxMap& map) {
    TrackDataHost* host = GetTrackDataHost();
    if (host == nullptr) return;
    GraphPaths asked;
    host->InitPaths(asked);
    // The order program, study, case, output is the order of MakeFilePath's selectors 0 to 3.
    paths.Set(asked.apxPath, asked.studyPath, asked.casePath, asked.outputPath);
    map = asked.map;
}

void CTrackView::InitPath() { AskViewPaths(m_Paths, m_Map); }

void CTrackView::OnInitialUpdate() {
    CGraphView::OnInitialUpdate();
    m_nEditMode = 0;
    m_opts = CTrackOptions();
    m_pPickedTrack.reset();
    // The home window: 120 nmi wide, as high as the canvas's proportions give.
    const float halfHeight = 60.0F * m_nBkHeight / m_nBkWidth;
    m_fXMin = m_fPrevXMin = -60;
    m_fXMax = m_fPrevXMax = 60;
    m_fYMin = m_fPrevYMin = -halfHeight;
    m_fYMax = m_fPrevYMax = halfHeight;
    m_fDotInterval = 5.0F;
    // Copies the home window into m_opts before any file is read, so ApplySavedSettings gives back
    // the home window when the study has no settings.
    StoreSavedSettings();
    // Posted first, so the lists are filled before the background update posted at the end of this
    // method.
    InitDBFData();
    // A study without saved settings shows its origin in the middle of the window once the
    // window has its size.
    m_bCentreWhenShown = StudyDir().IsEmpty() || !FileExists(m_Paths.MakeFilePath(1, "track.opt"));
    // Without a study folder the settings are neither read nor written.
    if (!StudyDir().IsEmpty()) {
        LoadColorTable(StudyDir());
        m_opts.ReadOptions(StudyDir().str());
    }
    ApplySavedSettings();
    const CString terrain = m_Paths.MakeFilePath(1, "_terrain70.bin");
    // Terrain items get their level names only when the study folder holds the contour file.
    if (!StudyDir().IsEmpty() && FileExists(terrain)) SetTerrainStatus(terrain);
    SetBkColor(m_opts.GetColorIndex(ITEM_BACKGROUND));
    SetInitStatus();
    // Taken after every setting is in place, so m_shownOpts is exactly what the window opened
    // with.
    NoteShownSettings();
    if (CDocument* doc = GetDocument()) doc->SetTitle("Input Graphics");
    // Runs once the window has its size; it also does the pending centring.
    PostMessage(WM_COMMAND, ID_GRAPH_UPDATEBACKGROUND);
}

CGraphView::SavedViewFields CTrackView::SavedFields() {
    // StoreViewFields and ApplyViewFields both take this same list, so both directions cover the
    // same seven option fields.
    return {m_opts.m_Window,     m_opts.m_nDotSubdiv, m_opts.m_fDotInterval, m_opts.m_fRingInterval,
            m_opts.m_nRingCount, m_opts.m_bRings,     m_opts.m_bFullGrid};
}

void CTrackView::StoreSavedSettings() {
    StoreViewFields(SavedFields());
    // The scroll position is not in the field list and is copied on its own.
    m_opts.m_ptSavedScroll = m_ptSavedScroll;
}

void CTrackView::NoteShownSettings() {
    StoreSavedSettings();
    m_shownOpts = m_opts;
}

bool CTrackView::ShowsWhatItOpenedWith() const {
    // Without saved settings the window opens on the canvas's middle, whatever its size.
    graph::CTrackOptions opened = m_shownOpts;
    // The scroll noted at initial update predates the posted centring, so the comparison uses the
    // centred scroll instead.
    opened.m_ptSavedScroll = CentredScroll();
    return m_opts.SameSavedValues(opened);
}

// A window without extent (a damaged file) keeps the home window.
void CTrackView::ApplySavedSettings() {
    ApplyViewFields(SavedFields());
    m_ptSavedScroll = m_opts.m_ptSavedScroll;
}

namespace {

// The panes are the main frame's: once the view that fills them is gone they show their idle
// text again.
void ShowIdlePanes() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CStatusBar* bar = frame != nullptr ? frame->GetStatusBar() : nullptr;
    if (bar == nullptr) return;
    // Only panes found beyond the bar's first position get a blank text; a pane missing from the
    // bar is skipped.
    for (UINT pane = ID_GRAPH_PANE_MODE; pane <= ID_GRAPH_PANE_UNIT; ++pane)
        if (const int index = bar->CommandToIndex(pane); index > 0) bar->SetPaneText(index, " ");
}

}  // namespace

void CTrackView::OnDestroy() {
    ShowIdlePanes();
    EndGesture();
    CGraphView::OnDestroy();
    // Read after the base view's destroy and put into m_opts by the next call, so the saved file
    // keeps the scroll position.
    m_ptSavedScroll = GetScrollPosition();
    StoreSavedSettings();
    if (!StudyDir().IsEmpty()) {
        SaveColorTable(StudyDir());
        // An existing file is rewritten even when nothing changed; a missing one is created only
        // when the settings differ from those the window opened with.
        if (FileExists(m_Paths.MakeFilePath(1, "track.opt")) || !ShowsWhatItOpenedWith())
            m_opts.WriteOptions(StudyDir().str());
    }
    m_EditTrack.Empty();
    m_pPickedTrack.reset();
    // The set holds raw track pointers, so it is emptied along with the tracks they point at.
    m_warnedTracks.clear();
    // Taken from the tail, as they were made.
    while (!m_runways.empty()) m_runways.pop_back();
    while (!m_tracks.empty()) m_tracks.pop_back();
}

// ---- The exchange

void CTrackView::InitDBFData() { PostMessage(WM_COMMAND, ID_GRAPH_INITDBFDATA); }

void CTrackView::OnFillLists() {
    if (TrackDataHost* host = GetTrackDataHost()) host->FillLists(this, m_runways, m_tracks);
}

int CTrackView::WriteDBFTrackAndSubTrack(CInTrack* track, int asNew) {
    TrackDataHost* host = GetTrackDataHost();
    // Returns 0 without a host or a track. A nonzero asNew writes the track as new; zero rewrites
    // it.
    if (host == nullptr || track == nullptr) return 0;
    return asNew ? host->WriteNewTrack(this, *track) : host->RewriteTrack(this, *track);
}

int CTrackView::ModifyDBFTrack(CInTrack* track) {
    TrackDataHost* host = GetTrackDataHost();
    return host != nullptr && track != nullptr ? host->ModifyTrack(this, *track) : 0;
}

int CTrackView::DeleteDBFTrack(CInTrack* track) {
    TrackDataHost* host = GetTrackDataHost();
    return host != nullptr && track != nullptr ? host->DeleteTrack(this, *track) : 0;
}

void CTrackView::OnUpdateBackground() {
    // The centring happens once. With a canvas 2000 wide and a client 800 wide, x = (2000 - 800) /
    // 2 = 600, which puts canvas point 1000 in the middle of the window.
    if (m_bCentreWhenShown) {
        m_bCentreWhenShown = false;
        CRect client;
        GetClientRect(&client);
        ScrollToPosition(
            CPoint((m_nBkWidth - client.right) / 2, (m_nBkHeight - client.bottom) / 2));
    }
    // Read again because ReadOptions may have changed the background colour after the initial
    // update set it.
    SetBkColor(m_opts.GetColorIndex(ITEM_BACKGROUND));
    FreshBackground(nullptr);
}

// ---- Painting

void CTrackView::OnDraw(CDC* pDC) {
    // Order sets the stacking: the background bitmap, then terrain and TIGER/Line, then runways
    // and tracks, and the edit and picked tracks last, in the selected colour.
    CopyBkToScreen(pDC);
    DrawTerrain(pDC);
    DrawTiger(pDC);
    DrawRunway(&m_runways, m_opts.GetColorIndex(ITEM_RUNWAY), m_opts.GetItemWidth(ITEM_RUNWAY),
               pDC);
    DrawTracks(pDC);
    const short selected = m_opts.GetColorIndex(ITEM_SELECTED_TRACK);
    DrawTrack(&m_EditTrack, selected, 1, 1, R2_COPYPEN, pDC);
    DrawSubTrack(&m_EditTrack, pDC);
    // The edit track shows its node marks only in radar-track mode.
    if (m_nEditMode == kModeRadarTrack) DrawTrackNodeMark(&m_EditTrack, selected, 0, pDC);
    if (m_pPickedTrack) {
        DrawTrack(m_pPickedTrack.get(), selected, 1, 1, R2_COPYPEN, pDC);
        DrawSubTrack(m_pPickedTrack.get(), pDC);
        // The picked track shows its node marks in every mode except delete track.
        if (m_nEditMode != kModeDeleteTrack)
            DrawTrackNodeMark(m_pPickedTrack.get(), selected, 0, pDC);
    }
    gLabelMoved = 1;
}

void CTrackView::WarnTooManyPoints(const CInTrack* track) {
    // Shown after the paint: a box from inside it would paint again under itself.
    if (m_warnedTracks.insert(track).second) PostMessage(kWarnTooManyPoints);
}

LRESULT CTrackView::OnTooManyPoints(WPARAM, LPARAM) {
    apx::platform::showMessage("Too many track points", "Message", MB_OK | MB_ICONWARNING);
    return 0;
}

// ---- Commands

void CTrackView::OnUnits(UINT id) { m_opts.m_nCursorUnit = CursorUnitOfCommand(id); }

void CTrackView::OnUpdateUnits(CCmdUI* ui) {
    ui->Enable(TRUE);
    // The menu item whose unit matches the current cursor unit is the checked one.
    ui->SetCheck(CursorUnitOfCommand(ui->m_nID) == m_opts.m_nCursorUnit);
}

// The settings are kept with the view's display options when the window closes.
void CTrackView::OnScaledPrinting() {
    graph::RunPrintScaleDlg(m_opts.m_bScaleMetric, m_opts.m_fScale, m_opts.m_nScaleUnit,
                            m_opts.m_bScaledPrint, m_opts.m_fPaperWidth, m_opts.m_fPaperHeight);
}

void CTrackView::OnUpdatePane(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetText(PaneText(ui->m_nID));
}

CString CTrackView::PaneText(unsigned pane) const {
    if (pane == ID_GRAPH_PANE_MODE)
        return IsZooming() ? CString("Zooming") : CString(kModeNames[m_nEditMode & 7]);
    return LocationPaneText(pane, m_opts.m_nCursorUnit, GetGlobalCurPos(), m_Map);
}

CursorUnit graph::CursorUnitOfCommand(unsigned id) {
    // Any id other than the nmi and km commands gives lat/long.
    return id == ID_GRAPH_UNITS_NMI ? kUnitNmi : id == ID_GRAPH_UNITS_KM ? kUnitKm : kUnitLatLong;
}

CString graph::LocationPaneText(unsigned pane, unsigned char unit, FPOINT stored,
                                const apx::core::ApxMap& map) {
    // Positions are stored with y negated, so a stored y of -10 is 10 north.
    const float north = -stored.y;
    CString text;
    switch (pane) {
        case ID_GRAPH_PANE_X:
        case ID_GRAPH_PANE_Y: {
            const bool x = pane == ID_GRAPH_PANE_X;
            if (unit == kUnitLatLong) {
                char lat[16] = {}, lon[16] = {};
                FormatLatLong(stored.x, north, lat, lon, &map);
                return CString(x ? lat : lon);
            }
            // Stored values are in nmi and km multiplies by 1.852, so a stored x of 10 shows as
            // "18.5200".
            const float v = (x ? stored.x : north) * (unit == kUnitKm ? 1.852F : 1.0F);
            text.Format("%.4f", static_cast<double>(v));
            return text;
        }
        case ID_GRAPH_PANE_UNIT:
            return CString(unit == kUnitLatLong ? "lat/long" : unit == kUnitKm ? "km" : "nmi");
        // Any other pane gets the empty text.
        default:
            return text;
    }
}
