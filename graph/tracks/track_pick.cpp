// Picking in the input-graphics view: the track, point or leg under the cursor, and the
// classification of a newly drawn track by the runway ends it touches. Tolerances are pixels,
// converted to world units so that picking behaves the same at every zoom.
#include <cmath>
#include <cstring>
#include <utility>

#include "graph/tracks/pick_track_dlg.h"
#include "graph/tracks/subtrack_geometry.h"
#include "graph/tracks/track_view.h"

namespace {

// Half-size, in pixels per axis, of the pick box around the cursor; the nearest-point methods also
// use it as their final screen-distance cut-off.
constexpr int kPickBoxPixels = 5;
// Half-size, in pixels per axis, of the box PickPoint tests each point against.
constexpr int kPickPointPixels = 7;
// Candidate collection stops at this count, bounding the list offered for choice.
constexpr size_t kMaxPickCandidates = 999;
// Written into both coordinates of a neighbour that does not exist.
constexpr float kPickNoNeighbour = -100000.0F;

bool NearInPickBox(FPOINT p, float qx, float qy, FSIZE box) {
    // The comparison is strict, so a point exactly on the box edge is outside.
    return std::fabs(p.x - qx) < box.cx && std::fabs(p.y - qy) < box.cy;
}

float PickDistance(FPOINT p, const CSegment& s) { return std::hypot(p.x - s.m_x, p.y - s.m_y); }

FPOINT PickPointOf(const CSegment& s) { return {s.m_x, s.m_y}; }

CString TrimmedPickText(const CString& s) {
    CString t = s;
    t.TrimRight();
    return t;
}

bool SegmentNearLine(FPOINT p, const CSegment& a, const CSegment& b, FSIZE box, float r) {
    // A bounding-box test on the segment widened by the box runs first; only then must the
    // distance GetDistanceToLine returns be under r, the box's diagonal, e.g. 0.1 by 0.1 gives r
    // of about 0.141.
    return std::fmin(a.m_x, b.m_x) - box.cx < p.x && p.x < std::fmax(a.m_x, b.m_x) + box.cx &&
           std::fmin(a.m_y, b.m_y) - box.cy < p.y && p.y < std::fmax(a.m_y, b.m_y) + box.cy &&
           GetDistanceToLine(p.x, p.y, a.m_x, a.m_y, b.m_x, b.m_y) < r;
}

}  // namespace

const char* graph::OperationName(int item) {
    static constexpr const char* kNames[] = {"DEP", "APP", "OVF", "TGO", "TAX"};
    // Items 4 to 8 index DEP to TAX, e.g. 6 gives "OVF"; any other item, including vector tracks,
    // gives an empty string.
    return item >= kItemDepPointsTrack && item <= kItemTaxPointsTrack ? kNames[item - kItemDepPointsTrack] : "";
}

FSIZE CTrackView::PickBox() const { return Screen2GlobalUnit(CSize(kPickBoxPixels, kPickBoxPixels)); }

bool CTrackView::IsPickableItem(int item) const {
    // Only points-track items whose enable flag is exactly 1.
    return item >= kItemDepPointsTrack && item <= kItemTaxPointsTrack && m_opts.m_ItemEnable[item] == 1;
}

// The first runway with either end matching the track's runway id decides. If none matches or that
// end is hidden, any track but an overflight shows " --"; otherwise item 4, runway "09 " and track
// "A1 " give "DEP-09-A1".
CString CTrackView::PickText(const CInTrack& track) const {
    const CInRunway* found = nullptr;
    bool endOne = false;
    for (const auto& runway : m_runways) {
        if (runway->m_strEnd1 == track.m_strRunwayId || runway->m_strEnd2 == track.m_strRunwayId) {
            found = runway.get();
            endOne = runway->m_strEnd1 == track.m_strRunwayId;
            break;
        }
    }
    const bool shown = found != nullptr && (endOne ? found->m_bEnd1Shown : found->m_bEnd2Shown);
    if (!shown && track.m_nItem != kItemOvfPointsTrack) return " --";
    return CString(graph::OperationName(track.m_nItem)) + "-" + TrimmedPickText(track.m_strRunwayId) + "-" +
           TrimmedPickText(track.m_strTrackId);
}

// Moves the track out of m_tracks and hands it to the caller, who owns it from then on; null, with
// the list unchanged, when it is not there.
std::unique_ptr<CInTrack> CTrackView::TakeTrack(CInTrack* track) {
    for (auto it = m_tracks.begin(); it != m_tracks.end(); ++it) {
        if (it->get() != track) continue;
        std::unique_ptr<CInTrack> taken = std::move(*it);
        m_tracks.erase(it);
        return taken;
    }
    return nullptr;
}

// One candidate is taken without asking; for several, an index the chooser returns outside the
// list gives null and every track stays in m_tracks.
std::unique_ptr<CInTrack> CTrackView::ChooseCandidate(const std::vector<CInTrack*>& candidates) {
    if (candidates.empty()) return nullptr;
    if (candidates.size() == 1) return TakeTrack(candidates.front());
    std::vector<CString> texts;
    texts.reserve(candidates.size());
    for (const CInTrack* track : candidates) texts.push_back(PickText(*track));
    const int chosen = graph::PickTrack(texts);
    if (chosen < 0 || static_cast<size_t>(chosen) >= candidates.size()) return nullptr;
    return TakeTrack(candidates[static_cast<size_t>(chosen)]);
}

// Only points tracks with two or more points are tested, and the first near segment settles the
// track: it is added if its item is pickable, and skipped otherwise.
std::unique_ptr<CInTrack> CTrackView::PickedTrackByLine(FPOINT p) {
    const FSIZE box = PickBox();
    const float r = std::hypot(box.cx, box.cy);
    std::vector<CInTrack*> candidates;
    for (const auto& track : m_tracks) {
        if (candidates.size() >= kMaxPickCandidates) break;
        if (!track->IsPointsTrack() || track->GetLegCount() < 2) continue;
        for (int i = 0; i + 1 < track->GetLegCount(); ++i) {
            const CSegment* a = track->GetPoint(i);
            const CSegment* b = track->GetPoint(i + 1);
            if (a == nullptr || b == nullptr || !SegmentNearLine(p, *a, *b, box, r)) continue;
            if (IsPickableItem(track->m_nItem)) candidates.push_back(track.get());
            break;
        }
    }
    return ChooseCandidate(candidates);
}

// Any point inside the box makes its track a candidate; unlike the line pick, the item's enable
// flag is not checked.
std::unique_ptr<CInTrack> CTrackView::PickedTrackByPoint(FPOINT p) {
    const FSIZE box = PickBox();
    std::vector<CInTrack*> candidates;
    for (const auto& track : m_tracks) {
        if (candidates.size() >= kMaxPickCandidates) break;
        if (!track->IsPointsTrack()) continue;
        for (int i = 0; i < track->GetLegCount(); ++i) {
            const CSegment* s = track->GetPoint(i);
            if (s != nullptr && NearInPickBox(p, s->m_x, s->m_y, box)) {
                candidates.push_back(track.get());
                break;
            }
        }
    }
    return ChooseCandidate(candidates);
}

CSegment* CTrackView::PickPoint(FPOINT p, CInTrack* track) const {
    if (track == nullptr || !track->IsPointsTrack()) return nullptr;
    const float t = Screen2GlobalUnit(kPickPointPixels);
    CSegment* found = nullptr;
    for (int i = 0; i < track->GetLegCount(); ++i) {
        CSegment* s = track->GetPoint(i);
        // Every point is tested, so where points overlap the last one in leg order is returned.
        if (s != nullptr && std::fabs(s->m_x - p.x) < t && std::fabs(s->m_y - p.y) < t) found = s;
    }
    return found;
}

int CTrackView::GetNearestPoint(FPOINT p, const CInTrack& track, FPOINT& out) const {
    float best = 2000.0F;
    int found = -1;
    // pixelsPerUnit is the background width over the x range, e.g. 800 pixels over 8 units gives
    // 100.
    const float pixelsPerUnit = static_cast<float>(m_nBkWidth) / (m_fXMax - m_fXMin);
    for (int i = 0; i < track.GetLegCount(); ++i) {
        const CSegment* s = track.GetPoint(i);
        if (s == nullptr) continue;
        const float d = PickDistance(p, *s);
        // A point qualifies only when its distance, truncated to whole pixels, is at most 4 and
        // beats the best so far, e.g. 0.045 units at 100 pixels per unit is 4.5, truncated to 4.
        if (d < best && static_cast<int>(d * pixelsPerUnit) <= 4) {
            best = d;
            found = i;
        }
    }
    if (found < 0) return -1;
    // out is set for any qualifying point, even when the final check returns -1.
    out = PickPointOf(*track.GetPoint(found));
    return Global2ScreenUnit(best) < kPickBoxPixels ? found : -1;
}

int CTrackView::Get2PointsForMoving(FPOINT p, const CInTrack& track, FPOINT& prev, FPOINT& next) const {
    float best = 20000.0F;
    int found = -1;
    // Unlike GetNearestPoint, no pixel limit screens candidates, so the closest point always wins.
    for (int i = 0; i < track.GetLegCount(); ++i) {
        const CSegment* s = track.GetPoint(i);
        if (s == nullptr) continue;
        const float d = PickDistance(p, *s);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    prev = next = {kPickNoNeighbour, kPickNoNeighbour};
    if (found < 0) return -1;
    // Neighbours are filled whenever a nearest point exists, even when the final check returns -1;
    // for index 0, prev keeps the sentinel.
    if (found > 0) prev = PickPointOf(*track.GetPoint(found - 1));
    if (found + 1 < track.GetLegCount()) next = PickPointOf(*track.GetPoint(found + 1));
    return Global2ScreenUnit(best) < kPickBoxPixels ? found : -1;
}

int CTrackView::GetNearest2Points(FPOINT p, const CInTrack& track, FPOINT& a, FPOINT& b) const {
    if (track.GetLegCount() < 2) return -1;
    float bestRatio = 100.0F;
    int found = -1;
    for (int i = 0; i + 1 < track.GetLegCount(); ++i) {
        const CSegment* q = track.GetPoint(i);
        const CSegment* r = track.GetPoint(i + 1);
        if (q == nullptr || r == nullptr) continue;
        // The two distances' sum over the segment's length is 1 on the segment and grows away from
        // it; for q (0,0), r (10,0) and p (5,0.5) it is about 1.005, under the 1.01 limit.
        const float ratio = (PickDistance(p, *q) + PickDistance(p, *r)) / SafeDivisor(std::hypot(q->m_x - r->m_x, q->m_y - r->m_y));
        if (ratio < 1.01F && ratio < bestRatio) {
            bestRatio = ratio;
            a = PickPointOf(*q);
            b = PickPointOf(*r);
            // The later point's index, which as InsertLeg's before puts a new leg between a and b.
            found = i + 1;
        }
    }
    if (found < 0) return -1;
    // Each axis range is checked only when the segment spans that axis, so a vertical or
    // horizontal segment is not rejected on its flat axis.
    if (a.x != b.x && (p.x < std::fmin(a.x, b.x) || p.x > std::fmax(a.x, b.x))) return -1;
    if (a.y != b.y && (p.y < std::fmin(a.y, b.y) || p.y > std::fmax(a.y, b.y))) return -1;
    return Global2ScreenUnit(GetDistanceToLine(p.x, p.y, a.x, a.y, b.x, b.y)) < kPickBoxPixels ? found : -1;
}

void CTrackView::ReleasePicked() {
    // The picked track goes back at the end of m_tracks, so its position in the list can change.
    if (m_pPickedTrack) m_tracks.push_back(std::move(m_pPickedTrack));
    // The edit track is emptied only when it has more than one leg.
    if (m_EditTrack.GetLegCount() > 1) m_EditTrack.Empty();
}

namespace {

// The helipad's partner for a taxi: a later runway, not of the same end-1 name, whose end 1
// lies near `p`.
const CInRunway* LaterEndOneNear(const RunwayList& runways, size_t from, FPOINT p, FSIZE box) {
    const CInRunway& pad = *runways[from];
    for (size_t j = from + 1; j < runways.size(); ++j) {
        const CInRunway& other = *runways[j];
        if (other.m_strEnd1 != pad.m_strEnd1 && NearInPickBox(p, other.m_x1, other.m_y1, box)) return &other;
    }
    return nullptr;
}

void MoveOnto(CSegment& s, float x, float y) {
    s.m_x = x;
    s.m_y = y;
}

}  // namespace

// Runways are tried in order and the first rule that matches decides; the touching end points are
// snapped exactly onto the runway end and the runway id set from it. Hidden runways are skipped,
// and a helipad's end 2 is never tested.
int CTrackView::CheckTrackType(CInTrack* track) const {
    // A null or empty track is an overflight, and nothing in it changes.
    if (track == nullptr || track->GetLegCount() == 0) return kItemOvfPointsTrack;
    CSegment& first = *track->GetPoint(0);
    CSegment& last = *track->GetPoint(track->GetLegCount() - 1);
    const FSIZE box = PickBox();
    for (size_t i = 0; i < m_runways.size(); ++i) {
        const CInRunway& rw = *m_runways[i];
        if (!rw.m_bShown) continue;
        const bool helipad = rw.IsHelipad();
        // A helipad that is the last runway has no later one to pair with, so the taxi search is
        // skipped.
        const bool lastRunway = i + 1 == m_runways.size();
        // First point at end 1: both ends there make a touch-and-go, or a taxi on a helipad;
        // otherwise a departure, unless a helipad's last point lies on a later runway's end 1,
        // which makes a taxi.
        if (NearInPickBox(PickPointOf(first), rw.m_x1, rw.m_y1, box)) {
            MoveOnto(first, rw.m_x1, rw.m_y1);
            if (NearInPickBox(PickPointOf(last), rw.m_x1, rw.m_y1, box)) {
                MoveOnto(last, rw.m_x1, rw.m_y1);
                track->m_strRunwayId = rw.m_strEnd1;
                return helipad ? kItemTaxPointsTrack : kItemTgoPointsTrack;
            }
            track->m_strRunwayId = rw.m_strEnd1;
            if (!helipad || lastRunway) return kItemDepPointsTrack;
            if (const CInRunway* to = LaterEndOneNear(m_runways, i, PickPointOf(last), box)) {
                MoveOnto(last, to->m_x1, to->m_y1);
                return kItemTaxPointsTrack;
            }
            return kItemDepPointsTrack;
        }
        if (!helipad && NearInPickBox(PickPointOf(first), rw.m_x2, rw.m_y2, box)) {
            MoveOnto(first, rw.m_x2, rw.m_y2);
            track->m_strRunwayId = rw.m_strEnd2;
            if (!NearInPickBox(PickPointOf(last), rw.m_x2, rw.m_y2, box)) return kItemDepPointsTrack;
            MoveOnto(last, rw.m_x2, rw.m_y2);
            return kItemTgoPointsTrack;
        }
        // Last point at end 1 makes an approach, unless a helipad's first point lies on a later
        // runway's end 1; that is a taxi named after the later runway.
        if (NearInPickBox(PickPointOf(last), rw.m_x1, rw.m_y1, box)) {
            MoveOnto(last, rw.m_x1, rw.m_y1);
            if (helipad && !lastRunway) {
                if (const CInRunway* from = LaterEndOneNear(m_runways, i, PickPointOf(first), box)) {
                    MoveOnto(first, from->m_x1, from->m_y1);
                    track->m_strRunwayId = from->m_strEnd1;
                    return kItemTaxPointsTrack;
                }
            }
            track->m_strRunwayId = rw.m_strEnd1;
            return kItemAppPointsTrack;
        }
        if (!helipad && NearInPickBox(PickPointOf(last), rw.m_x2, rw.m_y2, box)) {
            MoveOnto(last, rw.m_x2, rw.m_y2);
            track->m_strRunwayId = rw.m_strEnd2;
            return kItemAppPointsTrack;
        }
    }
    // No end of any shown runway touched: an overflight with runway id "OVF".
    track->m_strRunwayId = "OVF";
    return kItemOvfPointsTrack;
}
