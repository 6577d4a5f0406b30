#pragma once
// CTrackView: the view of the input-graphics window over the study's track document. It
// draws the study's runways, helipads and ground tracks over the base view's background,
// zooms and pans, shows the cursor position in the status bar and keeps its display settings
// per study (track.opt, lut.dat). The runways and tracks come from the main program's host
// (track_data_host.h), asked once after the initial update; the view owns them.
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "apx/core/values/apx_map.h"
#include "graph/output/display_dlg_base.h"
#include "graph/output/layer_canvas.h"
#include "graph/output/output_options.h"
#include "graph/tracks/display_items.h"
#include "graph/tracks/graph_view.h"
#include "graph/tracks/page_print.h"
#include "graph/tracks/track_model.h"
#include "graph/tracks/view_helpers.h"

// The four folders both graphics views work in, each with its trailing separator.
class StudyPaths {
public:
    void Set(const CString& program, const CString& study, const CString& caseDir,
             const CString& output);
    // The folder of `selector` (0 program, 1 study, 2 case, 3 output; any other none)
    // followed by `name`, or by the name of its file that matches `name` ignoring case.
    CString MakeFilePath(int selector, const char* name) const;
    CString GetStudyPath() const { return m_study; }
    CString GetOutputPath() const { return m_output; }

private:
    CString m_program, m_study, m_case, m_output;
};

namespace graph {

// Cursor units of the location panes.
enum CursorUnit : unsigned char { kUnitLatLong = 0, kUnitKm = 1, kUnitNmi = 2 };

// The four folders and the study map from the main program's host; unchanged without one.
void AskViewPaths(StudyPaths& paths, apx::core::ApxMap& map);

// The cursor unit a Geo Units command chooses.
CursorUnit CursorUnitOfCommand(unsigned id);
// The text of location pane 33019 or 33020 or of the unit pane 33021 for the cursor at
// `stored` (y stored negated) in `unit`; empty for other panes.
CString LocationPaneText(unsigned pane, unsigned char unit, FPOINT stored,
                         const apx::core::ApxMap& map);

// "DEP", "APP", "OVF", "TGO" or "TAX" for the points-track items 4 to 8; empty for others.
const char* OperationName(int item);

// The edit mode (0 to 7) a mode command sets; -1 for other commands.
int EditModeOfCommand(unsigned id);
// The cursor of an edit mode, with or without a picked track; 0 for the arrow.
unsigned EditModeCursorId(int mode, bool picked);
// Posted to the track view: the location points file cannot be opened.
inline constexpr UINT kWarnNoLocations = WM_USER + 121;

// The track view's display items as the shared layer drawers read them.
output::OutputOptions LayerOptionsOf(const CTrackOptions& options);

// View > Census: the Census Display Control when the study has the TIGER/Line pair or the
// population file, else the two missing-file messages.
BOOL RunCensusCommand(const StudyPaths& paths, const ItemTables& tables, CGraphView* view);

// Sub-tracks are drawn for fewer backbone points than this.
inline constexpr int kMaxSubTrackDrawPoints = 1000;

}  // namespace graph

class CTrackView : public CGraphView {
    DECLARE_DYNCREATE(CTrackView)
public:
    CTrackView();
    ~CTrackView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    void OnDrawOverlay(CDC* pDC) override;
    // One page of the view's layers, runways and tracks, framed, with the title block.
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    // ---- Track editing with the mouse and the keyboard.
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    // The lines of the rubber band of the gesture under way.
    std::vector<std::pair<FPOINT, FPOINT>> RubberBand() const;
    bool IsDragging() const { return m_bDragging; }
    const CInTrack& GetEditTrack() const { return m_EditTrack; }
    const CInTrack* GetPickedTrack() const { return m_pPickedTrack.get(); }

    // ---- The exchange with the main program.
    void InitPath();
    // Asks for the runways and tracks; they arrive once the posted request runs, before the
    // background update posted after it.
    void InitDBFData();
    int WriteDBFTrackAndSubTrack(CInTrack* track, int asNew);
    int ModifyDBFTrack(CInTrack* track);
    int DeleteDBFTrack(CInTrack* track);

    // ---- Drawing of runways and tracks.
    void DrawRunway(const RunwayList* runways, short colorWord, int width, CDC* dc);
    void DrawRunwayPickingPoints(CDC* dc);
    void DrawTracks(CDC* dc);
    void DrawTrack(CInTrack* track, short colorWord, int width, int style, int rop, CDC* dc);
    void DrawVectorTrack(CInTrack* track, int style, CDC* dc);
    void DrawSubTrack(CInTrack* track, CDC* dc);
    void DrawTrackNodeMark(CInTrack* track, short colorWord, int, CDC* dc);

    // ---- Picking. A picked track is taken out of the track list and owned by the caller.
    // Point positions are indexes into the track's legs, -1 for none.
    std::unique_ptr<CInTrack> PickedTrackByLine(FPOINT p);
    std::unique_ptr<CInTrack> PickedTrackByPoint(FPOINT p);
    CSegment* PickPoint(FPOINT p, CInTrack* track) const;
    int GetNearestPoint(FPOINT p, const CInTrack& track, FPOINT& out) const;
    // The neighbours are (-100000, -100000) where there is none.
    int Get2PointsForMoving(FPOINT p, const CInTrack& track, FPOINT& prev, FPOINT& next) const;
    // The index of the leg's end point: a new point goes before it.
    int GetNearest2Points(FPOINT p, const CInTrack& track, FPOINT& a, FPOINT& b) const;
    void ReleasePicked();
    // The points-track item of a drawn track by the runway ends it starts or ends at; sets its
    // runway-end id and snaps its ends onto those ends.
    int CheckTrackType(CInTrack* track) const;
    // ---- The study's reference layers: the first four into the background bitmap, the
    // last two at every paint.
    void DrawRadarTrack(CDC* dc, const graph::output::OutputOptions& layers);
    void DrawSigns(CDC* dc, const graph::output::OutputOptions& layers);
    void DrawACAD(CDC* dc, const graph::output::OutputOptions& layers);
    void DrawPopulation(CDC* dc, const graph::output::OutputOptions& layers);
    void DrawTerrain(CDC* dc);
    void DrawTiger(CDC* dc);
    // Names the terrain items after the levels of the terrain contour file at `path`.
    void SetTerrainStatus(const CString& path);

    // ---- State the window's commands and its tests read.
    const RunwayList& GetRunways() const { return m_runways; }
    RunwayList& GetRunways() { return m_runways; }
    const TrackList& GetTracks() const { return m_tracks; }
    graph::CTrackOptions& GetOptions() { return m_opts; }
    const StudyPaths& GetPaths() const { return m_Paths; }
    int GetEditMode() const { return m_nEditMode; }
    unsigned char GetCursorUnit() const { return m_opts.m_nCursorUnit; }
    graph::WorldWindow GetWorldWindow() const { return {m_fYMin, m_fYMax, m_fXMin, m_fXMax}; }
    // The texts of the status panes 33018 to 33021.
    CString PaneText(unsigned pane) const;

protected:
    void OnDestroy();
    void OnUpdateBackground();
    void OnFillLists();
    LRESULT OnTooManyPoints(WPARAM, LPARAM);
    LRESULT OnNoLocations(WPARAM, LPARAM);
    void OnUnits(UINT id);
    void OnUpdateUnits(CCmdUI* ui);
    void OnUpdatePane(CCmdUI* ui);
    void OnEditMode(UINT id);
    void OnUpdateEditMode(CCmdUI* ui);
    void OnScaledPrinting();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnViewTracks();
    void OnViewCensus();
    void OnViewLocations();
    void OnViewTerrain();
    void OnViewCad();
    void OnViewAxis();
    void OnViewFonts();
    DECLARE_MESSAGE_MAP()

    void DrawBackground(CDC* pDC) override;

private:
    // The saved settings of the base view to and from the options.
    SavedViewFields SavedFields();
    void ApplySavedSettings();
    void StoreSavedSettings();
    // The settings as the window now shows them, kept as those it was opened with.
    void NoteShownSettings();
    // Whether the settings are still those it opened with, the canvas's middle in the middle
    // of the window.
    bool ShowsWhatItOpenedWith() const;
    CString StudyDir() const { return m_Paths.GetStudyPath(); }
    // A label at `anchor` placed by `corner`; moved on to the next corner by a pending double
    // click inside it. Whether it took the pending click.
    bool PlaceLabel(CDC* dc, const CString& text, CPoint anchor, int& corner);
    // Whether the track's runway end is shown on a shown runway (overflights always are).
    bool IsTrackEndShown(const CInTrack& track) const;
    void WarnTooManyPoints(const CInTrack* track);
    // Editing steps.
    void EndGesture();
    void UpdateModeCursor();
    // Whether a track was under the cursor; it becomes the picked one.
    bool PickTrackUnderCursor();
    void ChangePicked(const std::function<void(CInTrack&)>& change);
    void InsertPickedPoint(FPOINT p, float halfWidth);
    void MovePickedPoint(FPOINT p);
    void AddTrackClick();
    void DeleteTrackClick();
    void AddPointClick();
    void DeletePointClick();
    void MovePointClick();
    // The finder of the points a dragged point lies between (or moves between).
    using PointPairFinder = int (CTrackView::*)(FPOINT, const CInTrack&, FPOINT&, FPOINT&) const;
    // A click of the add and move point modes: ends a drag with `drop`, else starts one on the
    // picked track where `find` places the point, else picks the track under the cursor.
    void DragPointClick(PointPairFinder find, const std::function<void()>& drop);
    void DisperseClick();
    void RadarTrackClick();
    void FinishRadarTrack();
    void ShowSubTracksOf(CInTrack& track);
    void ArmLabelRotation(CPoint client);
    void FinishDrawnTrack();
    void TypedTrackPoint(bool ok, FPOINT p);
    void RemoveLastDrawnPoint();
    // Picking helpers.
    FSIZE PickBox() const;
    bool IsPickableItem(int item) const;
    CString PickText(const CInTrack& track) const;
    std::unique_ptr<CInTrack> TakeTrack(CInTrack* track);
    std::unique_ptr<CInTrack> ChooseCandidate(const std::vector<CInTrack*>& candidates);
    graph::output::LayerCanvas LayerCanvasOf(CDC* dc) const;
    void DrawPageTitle(CDC* dc, int h);
    // The item tables as the display dialogs edit them.
    graph::ItemTables Tables();

    StudyPaths m_Paths;
    apx::core::ApxMap m_Map;
    int m_nEditMode = 0;
    graph::CTrackOptions m_opts;
    CInTrack m_EditTrack;
    std::unique_ptr<CInTrack> m_pPickedTrack;
    RunwayList m_runways;
    TrackList m_tracks;
    float m_fLineScale = 1.0F;
    // What a print job finds out about its page and keeps of the tables the page changes.
    struct PrintJob {
        graph::PageJob job;
        std::array<std::int16_t, graph::kItemCount> colors{};
        std::array<std::uint8_t, graph::kItemCount> widths{};
        std::array<std::int16_t, graph::kCadLayerColors> cadColors{};
        LOGFONT labelFont;
    };
    PrintJob m_print;
    // Tracks already warned about having too many points for their sub-tracks.
    std::set<const CInTrack*> m_warnedTracks;
    bool m_bCentreWhenShown = false;
    // The settings the window was opened with: a study without track.opt gets one only when
    // they changed, so that a window only looked at adds no file.
    graph::CTrackOptions m_shownOpts;
    // The editor's gesture: under way, the picked point (-1 none), the pick circle shown.
    bool m_bDragging = false;
    int m_posPicked = -1;
    bool m_bPickCircle = false;
    // Whether the missing location points file was told since the switch was last turned on.
    bool m_bLocationsWarned = false;
};
