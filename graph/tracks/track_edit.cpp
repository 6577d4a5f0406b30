// The track editor of the input-graphics view: the eight edit modes, the mouse and keyboard
// gestures of each, and the writes to the study made as each change is finished. Rubber
// bands and the pick circle are view state painted in the overlay pass; clearing that state
// takes them away.
#include <functional>
#include <utility>
#include <vector>

#include "graph/tracks/add_track_dlg.h"
#include "graph/tracks/disperse_track_dlg.h"
#include "graph/tracks/graph_classes.h"
#include "graph/tracks/radar_track_dlgs.h"
#include "graph/tracks/track_view.h"
#include "graph/tracks/view_helpers.h"
#include "platform/base/message_sink.h"

using namespace graph;

namespace {

// m_nEditMode holds one of these values, and DrawRunwayPickingPoints tests for kEditAddTrack by
// its value of 1.
constexpr int kEditIdle = 0;
constexpr int kEditAddTrack = 1;
constexpr int kEditDeleteTrack = 2;
constexpr int kEditAddPoint = 3;
constexpr int kEditDeletePoint = 4;
constexpr int kEditMovePoint = 5;
constexpr int kEditRadarTrack = 6;
constexpr int kEditDisperse = 7;

// Marks a band end that does not exist; both coordinates must hold this value.
constexpr float kNoBandPoint = -100000.0F;
// Half width of a point inserted by a click; a typed point gets 0.
constexpr float kClickedHalfWidth = 0.5F;
constexpr int kPickCircleRadius = 5;
// The Escape character code.
constexpr UINT kEditEscape = 27;
// Palette index of the rubber bands, which are drawn with XOR.
constexpr short kBandColour = 15;

struct ModeCommand {
    unsigned id;
    int mode;
};
// Holds the command ids and modes in one table, which EditModeOfCommand scans for both mode
// switching and check marks.
constexpr ModeCommand kModeCommands[] = {
    {graph::ID_GRAPH_IDLE_MODE, kEditIdle},          {graph::ID_GRAPH_ADD_TRACKS, kEditAddTrack},
    {graph::ID_GRAPH_DELETE_TRACKS, kEditDeleteTrack}, {graph::ID_GRAPH_ADD_POINTS, kEditAddPoint},
    {graph::ID_GRAPH_DELETE_POINTS, kEditDeletePoint}, {graph::ID_GRAPH_MOVE_POINTS, kEditMovePoint},
    {graph::ID_GRAPH_RADAR_TRACK, kEditRadarTrack},    {graph::ID_GRAPH_DISPERSE_TRACK, kEditDisperse},
};

bool BandPointExists(FPOINT p) { return !(p.x == kNoBandPoint && p.y == kNoBandPoint); }

// Returns a new segment that the caller hands to a track's AddLeg or InsertLeg.
CSegment* NewEditSegment(FPOINT p, float halfWidth) {
    auto* s = new CSegment;
    s->m_x = p.x;
    s->m_y = p.y;
    s->m_fHalfWidth = halfWidth;
    return s;
}

}  // namespace

// Returns -1 for any id not in the table.
int graph::EditModeOfCommand(unsigned id) {
    for (const ModeCommand& c : kModeCommands)
        if (c.id == id) return c.mode;
    return -1;
}

// Add Point and Move Point show a hand until a track is picked, then a cross. A result of 0, for
// idle and unknown modes, leaves UpdateModeCursor to use the arrow.
unsigned graph::EditModeCursorId(int mode, bool picked) {
    switch (mode) {
        case kEditAddTrack:
        case kEditRadarTrack:
            return kCrossCursorId;
        case kEditAddPoint:
        case kEditMovePoint:
            return picked ? kCrossCursorId : kHandCursorId;
        case kEditDeleteTrack:
        case kEditDeletePoint:
        case kEditDisperse:
            return kHandCursorId;
        default:
            return 0;
    }
}

// ---- Mode commands

void CTrackView::OnEditMode(UINT id) {
    // Unknown ids and the current mode are ignored. Otherwise the gesture under way and the picked
    // track are dropped before the switch, so no band or pick carries into the new mode.
    const int mode = EditModeOfCommand(id);
    if (mode < 0 || mode == m_nEditMode) return;
    EndGesture();
    ReleasePicked();
    m_nEditMode = mode;
    InvalidateClient();
}

void CTrackView::OnUpdateEditMode(CCmdUI* ui) {
    ui->Enable(TRUE);
    // The check mark follows m_nEditMode.
    ui->SetCheck(EditModeOfCommand(ui->m_nID) == m_nEditMode);
}

// Capture is released only if this view holds it; the picked track itself stays picked.
void CTrackView::EndGesture() {
    if (AfxGetCapture() == this) ReleaseCapture();
    m_bDragging = false;
    m_posPicked = -1;
    m_bPickCircle = false;
    InvalidateClient();
}

void CTrackView::UpdateModeCursor() {
    // Zooming takes precedence over the edit mode, and a cursor that fails to load falls back to
    // the arrow.
    const unsigned id = IsZooming() ? kZoomCursorId : EditModeCursorId(m_nEditMode, m_pPickedTrack != nullptr);
    HCURSOR cursor = id != 0 ? LoadGraphCursor(id) : nullptr;
    SetCursor(cursor != nullptr ? cursor : AfxLoadStandardCursor(IDC_ARROW));
}

// ---- The overlay: the rubber band of the gesture under way and the pick circle.

void CTrackView::OnDrawOverlay(CDC* pDC) {
    // Draws the base overlay first, then the bands, then the pick circle at m_ptEdit1.
    CGraphView::OnDrawOverlay(pDC);
    for (const auto& [a, b] : RubberBand()) DrawLine(a, b, kBandColour, 1, R2_XORPEN, pDC);
    if (m_bPickCircle)
        DrawOval(m_ptEdit1, m_opts.GetColorIndex(kItemSelectedTrack), kPickCircleRadius, 1, R2_COPYPEN, pDC);
}

// Empty unless dragging. Add Track and Radar Track draw from the last point to the cursor; Add
// Point draws from the cursor to both neighbours; Move Point draws from the cursor to whichever
// neighbours exist, a missing one being marked with kNoBandPoint.
std::vector<std::pair<FPOINT, FPOINT>> CTrackView::RubberBand() const {
    std::vector<std::pair<FPOINT, FPOINT>> lines;
    if (!m_bDragging) return lines;
    switch (m_nEditMode) {
        case kEditAddTrack:
        case kEditRadarTrack:
            lines.emplace_back(m_ptEdit2, m_ptEdit3);
            break;
        case kEditAddPoint:
            if (m_pPickedTrack) {
                lines.emplace_back(m_ptEdit1, m_ptEdit3);
                lines.emplace_back(m_ptEdit1, m_ptEdit2);
            }
            break;
        case kEditMovePoint:
            if (m_pPickedTrack) {
                if (BandPointExists(m_ptEdit2)) lines.emplace_back(m_ptEdit1, m_ptEdit2);
                if (BandPointExists(m_ptEdit3)) lines.emplace_back(m_ptEdit1, m_ptEdit3);
            }
            break;
        default:
            break;
    }
    return lines;
}

// ---- Shared steps

bool CTrackView::PickTrackUnderCursor() {
    // A failed pick changes nothing. A new pick first returns the previously picked track to
    // m_tracks so it is not lost.
    std::unique_ptr<CInTrack> picked = PickedTrackByLine(m_ptCursor);
    if (!picked) return false;
    if (m_pPickedTrack) m_tracks.push_back(std::move(m_pPickedTrack));
    m_pPickedTrack = std::move(picked);
    InvalidateClient();
    return true;
}

// Rewrites the picked track after `change`; a refused write restores it.
void CTrackView::ChangePicked(const std::function<void(CInTrack&)>& change) {
    // The full copy is taken before the change, and a write returning 0 counts as refused.
    if (!m_pPickedTrack) return;
    CInTrack undo(*m_pPickedTrack);
    change(*m_pPickedTrack);
    if (WriteDBFTrackAndSubTrack(m_pPickedTrack.get(), 0) == 0) *m_pPickedTrack = undo;
}

void CTrackView::InsertPickedPoint(FPOINT p, float halfWidth) {
    // m_posPicked is read now, as the index before which the new point goes.
    const int before = m_posPicked;
    ChangePicked([&](CInTrack& track) { track.InsertLeg(before, NewEditSegment(p, halfWidth)); });
}

void CTrackView::MovePickedPoint(FPOINT p) {
    const int at = m_posPicked;
    // A missing point leaves the track unchanged, but the track is still written.
    ChangePicked([&](CInTrack& track) {
        if (CSegment* s = track.GetPoint(at)) {
            s->m_x = p.x;
            s->m_y = p.y;
        }
    });
}

// ---- Left button

void CTrackView::OnLButtonDown(UINT flags, CPoint point) {
    // Edits happen only at a ready point, but the base handler gets every click.
    if (IsReady(point)) {
        switch (m_nEditMode) {
            case kEditAddTrack: AddTrackClick(); break;
            case kEditDeleteTrack: DeleteTrackClick(); break;
            case kEditAddPoint: AddPointClick(); break;
            case kEditDeletePoint: DeletePointClick(); break;
            case kEditMovePoint: MovePointClick(); break;
            case kEditDisperse: DisperseClick(); break;
            case kEditRadarTrack: RadarTrackClick(); break;
            default: break;
        }
    }
    CGraphView::OnLButtonDown(flags, point);
}

void CTrackView::AddTrackClick() {
    // The first click starts a new track as the selected-track item and captures the mouse. Every
    // click, the first included, adds a point and restarts the band from it.
    if (!m_bDragging) {
        m_bDragging = true;
        m_EditTrack.Empty();
        m_EditTrack.m_nItem = kItemSelectedTrack;
        AfxSetCapture(this);
    }
    m_ptEdit2 = m_ptEdit3 = m_ptCursor;
    m_EditTrack.AddLeg(NewEditSegment(m_ptCursor, 0));
    InvalidateClient();
}

void CTrackView::DeleteTrackClick() {
    // The track is deleted only when the user confirms and the delete returns 1; otherwise it goes
    // back into m_tracks.
    std::unique_ptr<CInTrack> picked = PickedTrackByLine(m_ptCursor);
    if (!picked) return;
    m_pPickedTrack = std::move(picked);
    InvalidateClient();
    const CString text = CString("Delete Track ") + OperationName(m_pPickedTrack->m_nItem) + "-" +
                         m_pPickedTrack->m_strRunwayId + "-" + m_pPickedTrack->m_strTrackId + " ?";
    const bool yes = apx::platform::showMessage(text.str(), "Delete Track", MB_YESNO) == IDYES;
    if (yes && DeleteDBFTrack(m_pPickedTrack.get()) == 1)
        m_pPickedTrack.reset();
    else
        m_tracks.push_back(std::move(m_pPickedTrack));
    InvalidateClient();
}

// A two-click drag: the first click on the picked track finds the point and its band ends through
// `find` and starts dragging, and the second click runs `drop` and ends the gesture. With no
// picked track, or no point found, the click picks a track instead.
void CTrackView::DragPointClick(PointPairFinder find, const std::function<void()>& drop) {
    if (m_bDragging) {
        drop();
        EndGesture();
        return;
    }
    if (m_pPickedTrack) {
        m_ptEdit1 = m_ptCursor;
        // The finder fills the band ends m_ptEdit2 and m_ptEdit3 and returns the index, or a value
        // below 0 for none.
        const int at = (this->*find)(m_ptCursor, *m_pPickedTrack, m_ptEdit2, m_ptEdit3);
        if (at >= 0) {
            m_posPicked = at;
            AfxSetCapture(this);
            m_bDragging = true;
            InvalidateClient();
            return;
        }
    }
    PickTrackUnderCursor();
}

void CTrackView::AddPointClick() {
    // The new point goes before the found index, with the click half width.
    DragPointClick(&CTrackView::GetNearest2Points, [this] { InsertPickedPoint(m_ptCursor, kClickedHalfWidth); });
}

void CTrackView::DeletePointClick() {
    int at = -1;
    // The nearest point's position is put in m_ptEdit1, where the pick circle is drawn.
    if (m_pPickedTrack) at = GetNearestPoint(m_ptCursor, *m_pPickedTrack, m_ptEdit1);
    if (at < 0) {
        PickTrackUnderCursor();
        return;
    }
    m_posPicked = at;
    m_bPickCircle = true;
    InvalidateClient();
    const bool yes = apx::platform::showMessage("Delete the picked point?", "Delete Point",
                                                MB_YESNO | MB_ICONQUESTION) == IDYES;
    // The removal is written through ChangePicked, so a refused write restores the point. The
    // circle is cleared whatever the answer.
    if (yes) ChangePicked([at](CInTrack& track) { track.RemoveLeg(at); });
    m_bPickCircle = false;
    m_posPicked = -1;
    InvalidateClient();
}

void CTrackView::MovePointClick() {
    DragPointClick(&CTrackView::Get2PointsForMoving, [this] { MovePickedPoint(m_ptCursor); });
}

// A write that shows the track's sub-tracks once it is dispersed.
void CTrackView::ShowSubTracksOf(CInTrack& track) {
    // Sets the sub-track switch, which is the colour slot DrawSubTrack tests, and enables the
    // track's own sub-track item when that index is in the table.
    m_opts.m_ItemColor[ITEM_TRACK_SWITCH] = 1;
    const int item = track.m_nItem + kSubTrackItemOffset;
    if (item >= 0 && item < static_cast<int>(m_opts.m_ItemEnable.size())) m_opts.m_ItemEnable[item] = 1;
    track.m_nEdited = 1;
}

void CTrackView::DisperseClick() {
    // A point of the picked track under the cursor re-disperses the track from that point.
    if (m_pPickedTrack) {
        if (CSegment* s = PickPoint(m_ptCursor, m_pPickedTrack.get())) {
            CInTrack undo(*m_pPickedTrack);
            const int pairsBefore = m_pPickedTrack->m_nPairs;
            int index = 0;
            while (m_pPickedTrack->GetPoint(index) != s) ++index;
            m_ptEdit1 = {s->m_x, s->m_y};
            m_posPicked = index;
            m_bPickCircle = true;
            InvalidateClient();
            if (DisperseTrack(m_pPickedTrack.get(), index) == 1) {
                // An unchanged pair count rewrites the track and its sub-tracks; a changed count
                // goes through ModifyDBFTrack. Any write that does not return 1 restores the copy.
                const int written = m_pPickedTrack->m_nPairs == pairsBefore
                                        ? WriteDBFTrackAndSubTrack(m_pPickedTrack.get(), 0)
                                        : ModifyDBFTrack(m_pPickedTrack.get());
                if (written == 1)
                    ShowSubTracksOf(*m_pPickedTrack);
                else
                    *m_pPickedTrack = undo;
            }
            m_bPickCircle = false;
            m_posPicked = -1;
            InvalidateClient();
            return;
        }
    }
    // Only a track picked by this click is offered a first dispersal.
    if (!PickTrackUnderCursor() || m_pPickedTrack->m_nDispersed) return;
    CInTrack undo(*m_pPickedTrack);
    // Index -1 disperses the whole track. Success needs pairs afterwards and a modify that returns
    // 1; otherwise the copy is restored.
    if (DisperseTrack(m_pPickedTrack.get(), -1) == 1 && m_pPickedTrack->m_nPairs > 0 &&
        ModifyDBFTrack(m_pPickedTrack.get()) == 1)
        ShowSubTracksOf(*m_pPickedTrack);
    else
        *m_pPickedTrack = undo;
    InvalidateClient();
}

// ---- Radar Track: one point per gate drawn across the radar flights.

void CTrackView::RadarTrackClick() {
    // A gate takes two clicks. The first starts the band at m_ptEdit2 and clears the track id; the
    // second fixes m_ptEdit3 and ends the band.
    if (!m_bDragging) {
        m_bDragging = true;
        AfxSetCapture(this);
        m_ptEdit2 = m_ptEdit3 = m_ptCursor;
        m_EditTrack.m_strTrackId.Empty();
        InvalidateClient();
        return;
    }
    m_ptEdit3 = m_ptCursor;
    if (AfxGetCapture() == this) ReleaseCapture();
    m_bDragging = false;
    InvalidateClient();
    RadarGate gate;
    gate.x1 = m_ptEdit2.x;
    // The gate's y is the negated view y, and the mean is negated back afterwards: a click at y
    // 2.0 gives a gate y of -2.0.
    gate.y1 = -m_ptEdit2.y;
    gate.x2 = m_ptEdit3.x;
    gate.y2 = -m_ptEdit3.y;
    gate.enable = m_opts.m_ItemEnable.data();
    gate.runways = &m_runways;
    gate.studyDir = StudyDir();
    FPOINT mean;
    float spread = 0;
    // If no average is found, nothing is added.
    if (!AverageRadarCrossings(gate.x1, gate.y1, gate.x2, gate.y2, &gate.altMax, &gate.altMin, 0, &mean, &spread,
                               &gate.count, gate.enable, gate.runways, &gate.studyDir))
        return;
    // The point starts at the first average, with the spread as its half width.
    auto* point = NewEditSegment({mean.x, -mean.y}, spread);
    m_EditTrack.AddLeg(point);
    // The editor keeps what the window shows at its end: a recalculated window counts.
    const int answer = RunRadarWindow(gate, &mean, &spread, m_opts.m_nCursorUnit, &m_Map);
    point->m_x = mean.x;
    point->m_y = -mean.y;
    point->m_fHalfWidth = spread;
    // A negative answer discards the whole track. An answer of 0 finishes it once it has two or
    // more points; anything else waits for the next gate.
    if (answer < 0) {
        m_EditTrack.Empty();
        m_EditTrack.m_nItem = kItemSelectedTrack;
    } else if (answer == 0 && m_EditTrack.GetLegCount() > 1) {
        FinishRadarTrack();
    }
    InvalidateClient();
}

void CTrackView::FinishRadarTrack() {
    // The track gets the placeholder id and kind 1, and its item from CheckTrackType is turned on
    // so it will be drawn.
    m_EditTrack.m_strTrackId = "xxxxxxxx";
    m_EditTrack.m_nKind = 1;
    m_EditTrack.m_nItem = CheckTrackType(&m_EditTrack);
    m_opts.m_ItemEnable[m_EditTrack.m_nItem] = 1;
    // Answer 1 leaves the track open for more gates. Answer 0 writes it, asking again after a
    // refused write, then keeps a copy marked unwritten and edited. Any other answer discards it.
    for (;;) {
        const int answer = AddRadarTrack(&m_EditTrack, &m_tracks, &m_runways);
        if (answer == 1) return;
        if (answer == 0 && WriteDBFTrackAndSubTrack(&m_EditTrack, 1) == 0) continue;
        if (answer == 0) {
            auto added = std::make_unique<CInTrack>(m_EditTrack);
            added->m_nUnwritten = 1;
            added->m_nEdited = 1;
            m_tracks.push_back(std::move(added));
        }
        m_EditTrack.Empty();
        m_EditTrack.m_nItem = kItemSelectedTrack;
        m_bDragging = false;
        InvalidateClient();
        return;
    }
}

// ---- Double click: a track drawn in Add Track mode is finished and named.

void CTrackView::ArmLabelRotation(CPoint client) {
    // The click is stored in scrolled content coordinates, that is, the client position plus the
    // scroll position.
    const CPoint scroll = GetScrollPosition();
    gLabelClickX = client.x + scroll.x;
    gLabelClickY = client.y + scroll.y;
    gLabelMoved = 0;
    InvalidateClient();
}

void CTrackView::OnLButtonDblClk(UINT, CPoint point) {
    if (!IsReady(point)) return;
    // Idle mode arms label rotation; only Add Track goes further.
    if (m_nEditMode == kEditIdle) return ArmLabelRotation(point);
    if (m_nEditMode != kEditAddTrack) return;
    if (AfxGetCapture() == this) ReleaseCapture();
    // One point or fewer is not a track, so it is discarded.
    if (m_EditTrack.GetLegCount() <= 1) {
        m_EditTrack.Empty();
        m_bDragging = false;
        InvalidateClient();
        return;
    }
    FinishDrawnTrack();
}

void CTrackView::FinishDrawnTrack() {
    const int item = CheckTrackType(&m_EditTrack);
    m_EditTrack.m_nItem = item;
    m_opts.m_ItemEnable[item] = 1;
    m_EditTrack.m_strTrackId = "xxxxxxxx";
    m_EditTrack.m_nKind = 1;
    for (;;) {
        const int answer = AddTrack(&m_EditTrack, &m_tracks);
        // Answer 1 resumes drawing: capture, band and pointer go back to the cursor.
        if (answer == 1) {
            AfxSetCapture(this);
            m_ptEdit2 = m_ptEdit3 = m_ptCursor;
            MovePointerTo(m_ptCursor);
            return;
        }
        // Answer 0 writes the track, asking again after a refused write, then keeps a copy. Any
        // other answer discards the drawing.
        if (answer == 0 && WriteDBFTrackAndSubTrack(&m_EditTrack, 1) == 0) continue;
        if (answer == 0) m_tracks.push_back(std::make_unique<CInTrack>(m_EditTrack));
        m_bDragging = false;
        m_EditTrack.Empty();
        m_EditTrack.m_nItem = kItemSelectedTrack;
        InvalidateClient();
        return;
    }
}

// ---- Right button: a point typed instead of clicked.

void CTrackView::OnRButtonDown(UINT flags, CPoint point) {
    // Only while dragging in Add Track, Add Point or Move Point; otherwise the base handler takes
    // the click.
    const bool typed = m_bDragging && (m_nEditMode == kEditAddTrack || m_nEditMode == kEditAddPoint ||
                                       m_nEditMode == kEditMovePoint);
    if (!typed) return CGraphView::OnRButtonDown(flags, point);
    if (AfxGetCapture() == this) ReleaseCapture();
    m_bDragging = false;
    InvalidateClient();
    FPOINT p = m_ptCursor;
    // The dialog starts from the cursor position, and a result of 1 accepts the point.
    const bool ok = InputTrackPoint(m_opts.m_nCursorUnit, &p, &m_Map) == 1;
    // Add Track goes on whether the point was accepted or not.
    if (m_nEditMode == kEditAddTrack) return TypedTrackPoint(ok, p);
    if (ok) {
        m_ptCursor = p;
        if (m_nEditMode == kEditAddPoint)
            InsertPickedPoint(p, 0);
        else
            MovePickedPoint(p);
    }
    // The point gesture ends either way, and the picked track stays picked.
    m_posPicked = -1;
    InvalidateClient();
}

void CTrackView::TypedTrackPoint(bool ok, FPOINT p) {
    // An accepted point is added and the band restarts from it; a cancelled one collapses the band
    // onto the last point.
    if (ok) {
        m_ptCursor = p;
        m_ptEdit2 = m_ptEdit3 = p;
        m_EditTrack.AddLeg(NewEditSegment(p, 0));
    } else {
        m_ptEdit3 = m_ptCursor = m_ptEdit2;
    }
    // Drawing resumes, with the pointer and capture back at the last point.
    m_bDragging = true;
    MovePointerTo(m_ptEdit2);
    AfxSetCapture(this);
    InvalidateClient();
}

// ---- Mouse move and keys

void CTrackView::OnMouseMove(UINT flags, CPoint point) {
    if (IsReady(point) && m_bDragging) {
        // While dragging, the band's moving end follows the cursor: m_ptEdit3 when drawing,
        // m_ptEdit1 during a point drag.
        if (m_nEditMode == kEditAddTrack || m_nEditMode == kEditRadarTrack) m_ptEdit3 = m_ptCursor;
        if ((m_nEditMode == kEditAddPoint || m_nEditMode == kEditMovePoint) && m_pPickedTrack) m_ptEdit1 = m_ptCursor;
        InvalidateClient();
    }
    // The cursor is set on every move, whether dragging or not.
    UpdateModeCursor();
    CGraphView::OnMouseMove(flags, point);
}

void CTrackView::OnChar(UINT ch, UINT repeat, UINT flags) {
    // Escape while drawing takes back the last point. In Add Point or Move Point it ends any drag
    // and returns the picked track to m_tracks. Any other case goes to the base handler, including
    // Escape with no picked track.
    if (ch == kEditEscape && m_nEditMode == kEditAddTrack && m_bDragging) return RemoveLastDrawnPoint();
    if (ch == kEditEscape && (m_nEditMode == kEditAddPoint || m_nEditMode == kEditMovePoint)) {
        if (m_bDragging) EndGesture();
        if (m_pPickedTrack) {
            m_tracks.push_back(std::move(m_pPickedTrack));
            InvalidateClient();
            return;
        }
    }
    CGraphView::OnChar(ch, repeat, flags);
}

void CTrackView::RemoveLastDrawnPoint() {
    const int n = m_EditTrack.GetLegCount();
    // With one point or none, the drawing is dropped and the gesture ended.
    if (n <= 1) {
        m_EditTrack.Empty();
        m_EditTrack.m_nItem = kItemSelectedTrack;
        EndGesture();
        return;
    }
    // Example: with 3 points, point 2 is removed and the band restarts from point 1.
    m_EditTrack.RemoveLeg(n - 1);
    const CSegment* last = m_EditTrack.GetPoint(n - 2);
    m_ptEdit2 = {last->m_x, last->m_y};
    m_ptEdit3 = m_ptCursor;
    InvalidateClient();
}
