// CTrackView: the runways, helipads, tracks, sub-tracks and labels drawn over the background.
#include <cmath>
#include <numbers>
#include <vector>

#include "graph/tracks/dc_scopes.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/subtrack_geometry.h"
#include "graph/tracks/track_view.h"
#include "graph/tracks/view_helpers.h"

using namespace graph;

namespace {

// Helipads are drawn as a circle of this radius around the first end.
constexpr float kHelipadRadius = 0.075F;  // nmi
// Metres per foot over metres per nautical mile. A 150-foot runway is about 0.0247 nmi wide, so
// its half width is about 0.0123 nmi.
constexpr float kRunwayFeetToNmi = 0.3048F / 1852.0F;

// The vector-track items form one inclusive range, from departure to taxi.
bool IsVectorItem(int item) { return item >= kItemDepVectorTrack && item <= kItemTaxVectorTrack; }

// Trailing blanks are removed before the test, so "09$  " counts; an all-blank name does not.
bool EndsWithDollar(const CString& name) {
    CString trimmed = name;
    trimmed.TrimRight();
    return !trimmed.IsEmpty() && trimmed.GetAt(trimmed.GetLength() - 1) == '$';
}

}  // namespace

// corner is passed by reference to graph::PlaceLabel, which may change it, so one variable carries
// a label's corner from call to call.
bool CTrackView::PlaceLabel(CDC* dc, const CString& text, CPoint anchor, int& corner) {
    return graph::PlaceLabel(dc, text, anchor, corner);
}

// ---- Runways

void CTrackView::DrawRunway(const RunwayList* runways, short colorWord, int, CDC* dc) {
    // With no runways, or with the runway item off, this returns before anything is drawn, picking
    // points included.
    if (runways == nullptr || runways->empty() || !m_opts.m_ItemEnable[ITEM_RUNWAY]) return;
    // The label font and the runway-label colour stay selected for the whole method.
    LabelScope labels(dc, m_opts.m_lfLabel, GetPaletteColor(m_opts.GetColorIndex(ITEM_RWY_LABEL)));
    {
        // The pen and brush live in this inner block so they are deselected before the picking
        // points choose their own.
        CPen pen(PS_SOLID, 2, GetPaletteColor(colorWord));
        CBrush brush;
        MakeItemBrush(&brush, colorWord, dc);
        PenScope figure(dc, &pen, &brush);
        for (const auto& runway : *runways) {
            if (!runway->m_bShown) continue;
            if (runway->IsHelipad()) {
                const CPoint a = Global2Screen(FPOINT{runway->m_x1 - kHelipadRadius, runway->m_y1 - kHelipadRadius});
                const CPoint b = Global2Screen(FPOINT{runway->m_x1 + kHelipadRadius, runway->m_y1 + kHelipadRadius});
                // The arc's start and end are the same point at the right of the square, which
                // draws the whole circle.
                dc->Arc(a.x, a.y, b.x, b.y, b.x, (a.y + b.y) / 2, b.x, (a.y + b.y) / 2);
                continue;
            }
            float c[8];
            // Fills eight floats: the four corners of a rectangle around the centre line, half the
            // runway width on each side.
            GetSegmentCorners(runway->m_x1, runway->m_y1, runway->m_x2, runway->m_y2, c,
                              runway->m_fWidth * kRunwayFeetToNmi * 0.5F);
            CPoint outline[5];
            for (int i = 0; i < 4; ++i) outline[i] = Global2Screen(FPOINT{c[2 * i], c[2 * i + 1]});
            // Repeating the first corner closes the outline.
            outline[4] = outline[0];
            dc->Polygon(outline, 5);
        }
        // Labels come after every outline so no runway is drawn over another's label.
        if (m_opts.m_ItemEnable[ITEM_RWY_LABEL]) {
            for (const auto& runway : *runways) {
                if (!runway->m_bShown) continue;
                // Both ends share the runway's one corner variable.
                int& corner = runway->m_nLabelCorner;
                PlaceLabel(dc, runway->m_strEnd1, Global2Screen(FPOINT{runway->m_x1, runway->m_y1}), corner);
                // An end-2 name ending in '$' gets no label.
                if (!EndsWithDollar(runway->m_strEnd2))
                    PlaceLabel(dc, runway->m_strEnd2, Global2Screen(FPOINT{runway->m_x2, runway->m_y2}), corner);
            }
        }
    }
    DrawRunwayPickingPoints(dc);
}

// Draws only in edit mode 1, which is Add Track in the editor, and takes its runways from
// m_runways rather than from the list passed to DrawRunway.
void CTrackView::DrawRunwayPickingPoints(CDC* dc) {
    if (m_nEditMode != 1 || m_runways.empty()) return;
    // A black background gets a blue pen and a light grey brush; any other background gets a dark
    // blue pen and a dark grey brush.
    const bool dark = GetBkColor() == 0;
    CPen pen(PS_SOLID, 1, dark ? RGB(0, 0, 255) : RGB(0, 0, 128));
    CBrush brush(dark ? RGB(192, 192, 192) : RGB(64, 64, 64));
    PenScope figure(dc, &pen, &brush);
    for (const auto& runway : m_runways) {
        if (!runway->m_bShown) continue;
        for (const FPOINT end : {FPOINT{runway->m_x1, runway->m_y1}, FPOINT{runway->m_x2, runway->m_y2}}) {
            const CPoint p = Global2Screen(end);
            // A circle of radius 5 pixels at each end. Helipads get one at both stored ends too.
            dc->Ellipse(p.x - 5, p.y - 5, p.x + 5, p.y + 5);
        }
    }
}

// ---- Tracks

bool CTrackView::IsTrackEndShown(const CInTrack& track) const { return graph::IsTrackEndShown(track, m_runways); }

// Tracks whose runway end is hidden are skipped whole. Points tracks need the track switch in the
// enable table, and vector tracks need the one stored in the width table. Sub-tracks are tried for
// every shown track, and DrawSubTrack filters them.
void CTrackView::DrawTracks(CDC* dc) {
    for (const auto& track : m_tracks) {
        if (!IsTrackEndShown(*track)) continue;
        const int item = track->m_nItem;
        if (track->IsPointsTrack()) {
            if (m_opts.m_ItemEnable[ITEM_TRACK_SWITCH])
                DrawTrack(track.get(), m_opts.GetColorIndex(item), m_opts.GetItemWidth(item),
                          m_opts.GetItemStyle(item), R2_COPYPEN, dc);
        } else if (m_opts.GetItemWidth(ITEM_TRACK_SWITCH) != 0) {
            DrawVectorTrack(track.get(), m_opts.GetItemStyle(item), dc);
        }
        DrawSubTrack(track.get(), dc);
    }
}

// Draws nothing for a vector track, a track with no legs, an item out of range or an item turned
// off.
void CTrackView::DrawTrack(CInTrack* track, short colorWord, int width, int style, int rop, CDC* dc) {
    if (track == nullptr || !track->IsPointsTrack() || track->GetLegCount() < 1) return;
    if (track->m_nItem < 0 || track->m_nItem >= kItemCount || !m_opts.m_ItemEnable[track->m_nItem]) return;
    const COLORREF colour = GetPaletteColor(colorWord);
    LabelScope labels(dc, m_opts.m_lfLabel, colour);
    CPen pen;
    MakeStylePen(pen, style, width, colour);
    // The raster operation is set for the pen's drawing and put back after the pen scope ends.
    const int oldRop = dc->SetROP2(rop);
    {
        PenScope figure(dc, &pen);
        std::vector<CPoint> points;
        for (int i = 0; i < track->GetLegCount(); ++i)
            if (const CSegment* p = track->GetPoint(i)) points.push_back(Global2Screen(FPOINT{p->m_x, p->m_y}));
        // One polyline: steps shorter than a pixel still leave their pixels.
        if (points.size() > 1) dc->Polyline(points.data(), static_cast<int>(points.size()));
        // The track-label switch is kept in the width slot of ITEM_RWY_LABEL. Labels go at the
        // first point and at the middle one, which is index 2 of five points.
        if (m_opts.GetItemWidth(ITEM_RWY_LABEL) != 0 && !points.empty()) {
            PlaceLabel(dc, track->m_strTrackId, points[0], track->m_nLabelCorner);
            PlaceLabel(dc, track->m_strTrackId, points[points.size() / 2], track->m_nLabelCorner);
        }
    }
    dc->SetROP2(oldRop);
}

// The start point and heading come from the track's runway; without them nothing is drawn. A
// helipad may replace the heading.
void CTrackView::DrawVectorTrack(CInTrack* track, int style, CDC* dc) {
    if (track == nullptr || track->IsPointsTrack() || track->GetLegCount() < 1) return;
    const int item = track->m_nItem;
    if (!IsVectorItem(item) || !m_opts.m_ItemEnable[item]) return;
    FPOINT pos;
    float heading = 0;
    if (!GetVectorTrackStart(track, &m_runways, &pos, &heading)) return;
    GetHelipadHeading(track, &m_runways, &heading);
    const COLORREF colour = GetPaletteColor(m_opts.GetColorIndex(item));
    LabelScope labels(dc, m_opts.m_lfLabel, colour);
    // The background colour used with the styled pen is the background item's colour, and it is
    // put back at the end.
    const COLORREF oldBk = dc->SetBkColor(GetPaletteColor(m_opts.GetColorIndex(ITEM_BACKGROUND)));
    CPen pen;
    MakeStylePen(pen, style, m_opts.GetItemWidth(item), colour);
    const int n = track->GetLegCount();
    // The label starts at the track's start point, so it stays there when no leg reports a step.
    CPoint lastLabel = Global2Screen(pos);
    CPoint middleLabel;
    bool hasMiddle = false;
    {
        PenScope figure(dc, &pen);
        // A straight leg's label goes at its start, a turn's at its end.
        DrawVectorLegs(
            dc, *track, pos, heading, item == kItemAppVectorTrack, [this](FPOINT p) { return Global2Screen(p); },
            [this](FSIZE s) { return Global2ScreenUnit(s); },
            [&](const VectorLegStep& leg) {
                // Example: with five legs, the middle label goes at the first step whose index
                // reaches 2.
                lastLabel = leg.kind == CSegVector::kStraight ? leg.from : leg.to;
                if (!hasMiddle && leg.index >= n / 2) {
                    middleLabel = lastLabel;
                    hasMiddle = true;
                }
            });
    }
    // Labels come after the pen scope ends, at the last step and at the middle one.
    if (m_opts.GetItemWidth(ITEM_RWY_LABEL) != 0) {
        PlaceLabel(dc, track->m_strTrackId, lastLabel, track->m_nLabelCorner);
        if (hasMiddle) PlaceLabel(dc, track->m_strTrackId, middleLabel, track->m_nLabelCorner);
    }
    dc->SetBkColor(oldBk);
}

// Needs the sub-track switch, which is kept in the colour slot of ITEM_TRACK_SWITCH, and a
// dispersed points track with at least one pair.
void CTrackView::DrawSubTrack(CInTrack* track, CDC* dc) {
    if (track == nullptr || m_opts.GetColorIndex(ITEM_TRACK_SWITCH) == 0 || !track->IsPointsTrack() ||
        !track->m_nDispersed || track->m_nPairs == 0)
        return;
    const int item = track->m_nItem;
    const bool pointsItem = item >= kItemDepPointsTrack && item <= kItemTaxPointsTrack;
    const int subItem = item + kSubTrackItemOffset;
    // A points item also needs its own sub-track item enabled; other items skip this test.
    if (pointsItem && !m_opts.m_ItemEnable[subItem]) return;
    const int k = track->GetLegCount();
    // At least two points are needed to give a direction.
    if (k < 2) return;
    // A track with too many points is reported and nothing is drawn.
    if (k >= kMaxSubTrackDrawPoints) return WarnTooManyPoints(track);
    // Pairs are capped so the xs and ys buffers are never overrun.
    const int n = std::min<int>(track->m_nPairs, kMaxSubTrackPairs);
    // sub[j][i]: sub-track j at backbone point i.
    std::vector<std::vector<CPoint>> sub(static_cast<size_t>(2 * n), std::vector<CPoint>(static_cast<size_t>(k)));
    float xs[2 * kMaxSubTrackPairs], ys[2 * kMaxSubTrackPairs];
    for (int i = 0; i < k; ++i) {
        const CSegment* p = track->GetPoint(i);
        // A missing point stops the whole drawing, so no partial sub-tracks appear.
        if (p == nullptr) return;
        float nx = 0, ny = 0;
        const auto at = [track](int j) { return track->GetPoint(j); };
        // An end point takes the direction of its one leg; an inner point takes the direction from
        // its two neighbours.
        if (i == 0 || i == k - 1) {
            const CSegment* a = at(i == 0 ? 0 : k - 2);
            const CSegment* b = at(i == 0 ? 1 : k - 1);
            if (a == nullptr || b == nullptr) return;
            GetSlopeFrom2Points(a->m_x, a->m_y, b->m_x, b->m_y, nx, ny);
        } else {
            const CSegment* a = at(i - 1);
            const CSegment* b = at(i + 1);
            if (a == nullptr || b == nullptr) return;
            GetSlopeFrom3Points(a->m_x, a->m_y, p->m_x, p->m_y, b->m_x, b->m_y, nx, ny);
        }
        // The 2n offsets across the direction, scaled by the point's half width, become column i
        // of the sub-track lines.
        GetSubTrackPoints(nx, ny, p->m_fHalfWidth, n, p->m_x, p->m_y, xs, ys);
        for (int j = 0; j < 2 * n; ++j) sub[static_cast<size_t>(j)][static_cast<size_t>(i)] = Global2Screen(FPOINT{xs[j], ys[j]});
    }
    // The pen's item is clamped to the last table index.
    const int penItem = std::min(subItem, kItemCount - 1);
    const COLORREF oldBk = dc->SetBkColor(GetPaletteColor(m_opts.GetColorIndex(ITEM_BACKGROUND)));
    CPen pen(PS_DASH, m_opts.GetItemWidth(penItem), GetPaletteColor(m_opts.GetColorIndex(penItem)));
    {
        PenScope figure(dc, &pen);
        // Each sub-track is one dashed polyline through all k backbone points.
        for (const auto& line : sub) dc->Polyline(line.data(), static_cast<int>(line.size()));
    }
    dc->SetBkColor(oldBk);
}

// Draws a five-pixel square around each point in the colour given; missing points are skipped.
void CTrackView::DrawTrackNodeMark(CInTrack* track, short colorWord, int, CDC* dc) {
    if (track == nullptr) return;
    for (int i = 0; i < track->GetLegCount(); ++i) {
        const CSegment* p = track->GetPoint(i);
        if (p == nullptr) continue;
        const CPoint c = Global2Screen(FPOINT{p->m_x, p->m_y});
        DrawRectangle(CPoint(c.x - 2, c.y - 2), CPoint(c.x + 3, c.y + 3), GetPaletteColor(colorWord), 1, R2_COPYPEN,
                      dc);
    }
}
