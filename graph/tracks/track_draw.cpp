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

constexpr float kHelipadRadius = 0.075F;  // nmi
constexpr float kRunwayFeetToNmi = 0.3048F / 1852.0F;
constexpr float kPi = std::numbers::pi_v<float>;

// Styles 1 to 5; another leaves the pen without a handle, so the DC's own stays.
void MakeStylePen(CPen& pen, int style, int width, COLORREF colour) {
    if (style >= 1 && style <= 5) pen.CreatePen(PS_SOLID + style - 1, width, colour);
}

bool IsVectorItem(int item) { return item >= kItemDepVectorTrack && item <= kItemTaxVectorTrack; }

bool EndsWithDollar(const CString& name) {
    CString trimmed = name;
    trimmed.TrimRight();
    return !trimmed.IsEmpty() && trimmed.GetAt(trimmed.GetLength() - 1) == '$';
}

float KeepInTurn(float a) {
    if (a < 0) a += 2 * kPi;
    if (a >= 2 * kPi) a -= 2 * kPi;
    return a;
}

}  // namespace

bool CTrackView::PlaceLabel(CDC* dc, const CString& text, CPoint anchor, int& corner) {
    const CSize extent = dc->GetTextExtent(text);
    bool moved = false;
    if (gLabelMoved == 0 && IsPointInBox(gLabelClickX, gLabelClickY, &extent, anchor.x, anchor.y, corner)) {
        corner = (corner + 1) % 4;
        gLabelMoved = 1;
        moved = true;
    }
    const int x = corner >= 2 ? anchor.x - extent.cx : anchor.x;
    const int y = corner == 1 || corner == 3 ? anchor.y - extent.cy : anchor.y;
    dc->TextOut(x, y, text);
    return moved;
}

// ---- Runways

void CTrackView::DrawRunway(const RunwayList* runways, short colorWord, int, CDC* dc) {
    if (runways == nullptr || runways->empty() || !m_opts.m_ItemEnable[ITEM_RUNWAY]) return;
    LabelScope labels(dc, m_opts.m_lfLabel, GetPaletteColor(m_opts.GetColorIndex(ITEM_RWY_LABEL)));
    {
        CPen pen(PS_SOLID, 2, GetPaletteColor(colorWord));
        CBrush brush;
        MakeItemBrush(&brush, colorWord, dc);
        PenScope figure(dc, &pen, &brush);
        for (const auto& runway : *runways) {
            if (!runway->m_bShown) continue;
            if (runway->IsHelipad()) {
                const CPoint a = Global2Screen(FPOINT{runway->m_x1 - kHelipadRadius, runway->m_y1 - kHelipadRadius});
                const CPoint b = Global2Screen(FPOINT{runway->m_x1 + kHelipadRadius, runway->m_y1 + kHelipadRadius});
                dc->Arc(a.x, a.y, b.x, b.y, b.x, (a.y + b.y) / 2, b.x, (a.y + b.y) / 2);
                continue;
            }
            float c[8];
            GetSegmentCorners(runway->m_x1, runway->m_y1, runway->m_x2, runway->m_y2, c,
                              runway->m_fWidth * kRunwayFeetToNmi * 0.5F);
            CPoint outline[5];
            for (int i = 0; i < 4; ++i) outline[i] = Global2Screen(FPOINT{c[2 * i], c[2 * i + 1]});
            outline[4] = outline[0];
            dc->Polygon(outline, 5);
        }
        if (m_opts.m_ItemEnable[ITEM_RWY_LABEL]) {
            for (const auto& runway : *runways) {
                if (!runway->m_bShown) continue;
                int& corner = runway->m_nLabelCorner;
                PlaceLabel(dc, runway->m_strEnd1, Global2Screen(FPOINT{runway->m_x1, runway->m_y1}), corner);
                if (!EndsWithDollar(runway->m_strEnd2))
                    PlaceLabel(dc, runway->m_strEnd2, Global2Screen(FPOINT{runway->m_x2, runway->m_y2}), corner);
            }
        }
    }
    DrawRunwayPickingPoints(dc);
}

void CTrackView::DrawRunwayPickingPoints(CDC* dc) {
    if (m_nEditMode != 1 || m_runways.empty()) return;
    const bool dark = GetBkColor() == 0;
    CPen pen(PS_SOLID, 1, dark ? RGB(0, 0, 255) : RGB(0, 0, 128));
    CBrush brush(dark ? RGB(192, 192, 192) : RGB(64, 64, 64));
    PenScope figure(dc, &pen, &brush);
    for (const auto& runway : m_runways) {
        if (!runway->m_bShown) continue;
        for (const FPOINT end : {FPOINT{runway->m_x1, runway->m_y1}, FPOINT{runway->m_x2, runway->m_y2}}) {
            const CPoint p = Global2Screen(end);
            dc->Ellipse(p.x - 5, p.y - 5, p.x + 5, p.y + 5);
        }
    }
}

// ---- Tracks

bool CTrackView::IsTrackEndShown(const CInTrack& track) const {
    if (track.m_nItem == kItemOvfPointsTrack) return true;
    for (const auto& runway : m_runways) {
        if (!runway->m_bShown) continue;
        if (runway->m_strEnd1 == track.m_strRunwayId) return runway->m_bEnd1Shown != 0;
        if (runway->m_strEnd2 == track.m_strRunwayId) return runway->m_bEnd2Shown != 0;
    }
    return false;
}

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

void CTrackView::DrawTrack(CInTrack* track, short colorWord, int width, int style, int rop, CDC* dc) {
    if (track == nullptr || !track->IsPointsTrack() || track->GetLegCount() < 1) return;
    if (track->m_nItem < 0 || track->m_nItem >= kItemCount || !m_opts.m_ItemEnable[track->m_nItem]) return;
    const COLORREF colour = GetPaletteColor(colorWord);
    LabelScope labels(dc, m_opts.m_lfLabel, colour);
    CPen pen;
    MakeStylePen(pen, style, width, colour);
    const int oldRop = dc->SetROP2(rop);
    {
        PenScope figure(dc, &pen);
        std::vector<CPoint> points;
        for (int i = 0; i < track->GetLegCount(); ++i)
            if (const CSegment* p = track->GetPoint(i)) points.push_back(Global2Screen(FPOINT{p->m_x, p->m_y}));
        // One polyline: steps shorter than a pixel still leave their pixels.
        if (points.size() > 1) dc->Polyline(points.data(), static_cast<int>(points.size()));
        if (m_opts.GetItemWidth(ITEM_RWY_LABEL) != 0 && !points.empty()) {
            PlaceLabel(dc, track->m_strTrackId, points[0], track->m_nLabelCorner);
            PlaceLabel(dc, track->m_strTrackId, points[points.size() / 2], track->m_nLabelCorner);
        }
    }
    dc->SetROP2(oldRop);
}

void CTrackView::DrawVectorTrack(CInTrack* track, int style, CDC* dc) {
    if (track == nullptr || track->IsPointsTrack() || track->GetLegCount() < 1) return;
    const int item = track->m_nItem;
    if (!IsVectorItem(item) || !m_opts.m_ItemEnable[item]) return;
    FPOINT pos;
    float heading = 0;
    if (!GetVectorTrackStart(track, &m_runways, &pos, &heading)) return;
    for (const auto& runway : m_runways)
        if (runway->m_strEnd1 == track->m_strRunwayId && runway->m_x1 == runway->m_x2 && runway->m_y1 == runway->m_y2) {
            const float h = track->m_fDelta;
            const bool outward = item == kItemDepVectorTrack || item == kItemTaxVectorTrack;
            heading = ((outward ? 90 : 270) - h) * kPi / 180;
            break;
        }
    const COLORREF colour = GetPaletteColor(m_opts.GetColorIndex(item));
    LabelScope labels(dc, m_opts.m_lfLabel, colour);
    const COLORREF oldBk = dc->SetBkColor(GetPaletteColor(m_opts.GetColorIndex(ITEM_BACKGROUND)));
    CPen pen;
    MakeStylePen(pen, style, m_opts.GetItemWidth(item), colour);
    const bool backwards = item == kItemAppVectorTrack;
    const int n = track->GetLegCount();
    // Headings in true (north-up) orientation: the stored y is negated for the geometry.
    FPOINT north{pos.x, -pos.y};
    CPoint lastLabel = Global2Screen(pos);
    CPoint middleLabel;
    bool hasMiddle = false;
    {
        PenScope figure(dc, &pen);
        for (int i = 0; i < n; ++i) {
            const CSegVector* leg = track->GetLeg(backwards ? n - 1 - i : i);
            if (leg == nullptr) continue;
            int kind = leg->m_nKind;
            if (backwards && (kind == CSegVector::kRightTurn || kind == CSegVector::kLeftTurn))
                kind = kind == CSegVector::kRightTurn ? CSegVector::kLeftTurn : CSegVector::kRightTurn;
            CPoint label;
            if (kind == CSegVector::kStraight) {
                const FPOINT from = north;
                MovePointByAngle(&north, heading, leg->m_fLength);
                label = Global2Screen(FPOINT{from.x, -from.y});
                const CPoint a = label, b = Global2Screen(FPOINT{north.x, -north.y});
                dc->MoveTo(a.x, a.y);
                dc->LineTo(b.x, b.y);
            } else if (kind == CSegVector::kRightTurn || kind == CSegVector::kLeftTurn) {
                const float old = heading;
                float centre[2];
                AdvanceAlongTurn(&heading, &north, centre, leg->m_fAngle, kind, leg->m_fRadius);
                const bool left = kind == CSegVector::kLeftTurn;
                const float start = KeepInTurn(left ? old - kPi / 2 : old + kPi / 2);
                const CPoint c = Global2Screen(FPOINT{centre[0], -centre[1]});
                const CSize r = Global2ScreenUnit(FSIZE{leg->m_fRadius, leg->m_fRadius});
                DrawTurnArc(dc, c.x, c.y, r.cx, r.cy, start, left ? leg->m_fAngle : -leg->m_fAngle);
                label = Global2Screen(FPOINT{north.x, -north.y});
                dc->MoveTo(label.x, label.y);
            } else {
                continue;
            }
            lastLabel = label;
            if (!hasMiddle && i >= n / 2) {
                middleLabel = label;
                hasMiddle = true;
            }
        }
    }
    if (m_opts.GetItemWidth(ITEM_RWY_LABEL) != 0) {
        PlaceLabel(dc, track->m_strTrackId, lastLabel, track->m_nLabelCorner);
        if (hasMiddle) PlaceLabel(dc, track->m_strTrackId, middleLabel, track->m_nLabelCorner);
    }
    dc->SetBkColor(oldBk);
}

void CTrackView::DrawSubTrack(CInTrack* track, CDC* dc) {
    if (track == nullptr || m_opts.GetColorIndex(ITEM_TRACK_SWITCH) == 0 || !track->IsPointsTrack() ||
        !track->m_nDispersed || track->m_nPairs == 0)
        return;
    const int item = track->m_nItem;
    const bool pointsItem = item >= kItemDepPointsTrack && item <= kItemTaxPointsTrack;
    const int subItem = item + kSubTrackItemOffset;
    if (pointsItem && !m_opts.m_ItemEnable[subItem]) return;
    const int k = track->GetLegCount();
    if (k < 2) return;
    if (k >= kMaxSubTrackDrawPoints) return WarnTooManyPoints(track);
    const int n = std::min<int>(track->m_nPairs, kMaxSubTrackPairs);
    // sub[j][i]: sub-track j at backbone point i.
    std::vector<std::vector<CPoint>> sub(static_cast<size_t>(2 * n), std::vector<CPoint>(static_cast<size_t>(k)));
    float xs[2 * kMaxSubTrackPairs], ys[2 * kMaxSubTrackPairs];
    for (int i = 0; i < k; ++i) {
        const CSegment* p = track->GetPoint(i);
        if (p == nullptr) return;
        float nx = 0, ny = 0;
        const auto at = [track](int j) { return track->GetPoint(j); };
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
        GetSubTrackPoints(nx, ny, p->m_fHalfWidth, n, p->m_x, p->m_y, xs, ys);
        for (int j = 0; j < 2 * n; ++j) sub[static_cast<size_t>(j)][static_cast<size_t>(i)] = Global2Screen(FPOINT{xs[j], ys[j]});
    }
    const int penItem = std::min(subItem, kItemCount - 1);
    const COLORREF oldBk = dc->SetBkColor(GetPaletteColor(m_opts.GetColorIndex(ITEM_BACKGROUND)));
    CPen pen(PS_DASH, m_opts.GetItemWidth(penItem), GetPaletteColor(m_opts.GetColorIndex(penItem)));
    {
        PenScope figure(dc, &pen);
        for (const auto& line : sub) dc->Polyline(line.data(), static_cast<int>(line.size()));
    }
    dc->SetBkColor(oldBk);
}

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
