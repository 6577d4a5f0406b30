/*
 * Draws runways and tracks through a TrackLayerCanvas holding the DC, the display options and the
 * world-to-screen mappings. DrawRunway fills each shown runway's outline, then writes the end
 * names in a second pass. DrawTracks decides for each track whether it is a vector, points or
 * sub-track drawing and which option slots gate and style it, then calls DrawVectorTrack or
 * DrawTrack.
 */
#include "graph/output/track_layers.h"

#include <vector>

#include "graph/tracks/dc_scopes.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/subtrack_geometry.h"
#include "platform/qt/dc.h"
#include "platform/qt/winapp.h"

namespace graph::output {

namespace {

// 0.3048 m per foot divided by 1852 m per nautical mile.
constexpr float kFeetToNmi = 0.3048F / 1852.0F;

// Items outside the tables count as disabled instead of indexing past the arrays.
bool ItemEnabled(const OutputOptions& o, int item) {
    return item >= 0 && item < kOutputItemCount && o.itemEnable[static_cast<size_t>(item)] != 0;
}

COLORREF ItemColour(const OutputOptions& o, int item) {
    return GetPaletteColor(static_cast<short>(o.itemColor[static_cast<size_t>(item)]));
}

bool IsSubTrack(const CInTrack& track) { return track.m_strTrackId == "S"; }

}  // namespace

void DrawRunway(const TrackLayerCanvas& canvas, RunwayList& runways, std::uint16_t colorWord, int width) {
    const OutputOptions& o = canvas.options;
    if (!ItemEnabled(o, kRunwayItem) || runways.empty()) return;
    CDC* dc = canvas.dc;
    LabelScope labels(dc, o.labelFont, ItemColour(o, kRunwayLabelItem));
    CPen pen(PS_SOLID, width, GetPaletteColor(static_cast<short>(colorWord)));
    CBrush brush;
    MakeItemBrush(&brush, static_cast<short>(colorWord), dc);
    PenScope figure(dc, &pen, &brush);
    for (const auto& runway : runways) {
        if (!runway->m_bShown) continue;
        float c[8];
        // The corners come back as x,y pairs, offset by half the width in nmi; for example, 150 ft
        // gives about 0.0123 nmi on each side of the centre line.
        GetSegmentCorners(runway->m_x1, runway->m_y1, runway->m_x2, runway->m_y2, c,
                          runway->m_fWidth * kFeetToNmi * 0.5F);
        CPoint outline[5];
        for (int i = 0; i < 4; ++i) outline[i] = canvas.toScreen(FPOINT{c[2 * i], c[2 * i + 1]});
        outline[4] = outline[0];
        dc->Polygon(outline, 5);
    }
    // Names are drawn only after every outline, so no later runway's fill covers them.
    if (!ItemEnabled(o, kRunwayLabelItem)) return;
    for (const auto& runway : runways) {
        if (!runway->m_bShown) continue;
        // Both ends of a runway share one corner setting.
        int& corner = runway->m_nLabelCorner;
        PlaceLabel(dc, runway->m_strEnd1, canvas.toScreen(FPOINT{runway->m_x1, runway->m_y1}), corner);
        PlaceLabel(dc, runway->m_strEnd2, canvas.toScreen(FPOINT{runway->m_x2, runway->m_y2}), corner);
    }
}

void DrawTracks(const TrackLayerCanvas& canvas, const RunwayList& runways, TrackList& tracks) {
    const OutputOptions& o = canvas.options;
    for (const auto& track : tracks) {
        if (!IsTrackEndShown(*track, runways)) continue;
        const int item = track->m_nItem;
        if (item < 0 || item >= kOutputItemCount) continue;
        const auto at = static_cast<size_t>(item);
        if (!track->IsPointsTrack()) {
            // Vector tracks are gated by the switch item's width slot, not by its enable flag, and
            // take their style from their own item.
            if (o.itemWidth[kTrackSwitchItem] != 0) DrawVectorTrack(canvas, runways, *track, o.itemStyle[at]);
        } else if (!IsSubTrack(*track)) {
            // Plain points tracks need both the switch item and their own item enabled, and use
            // their own colour, width and style.
            if (ItemEnabled(o, kTrackSwitchItem) && ItemEnabled(o, item))
                DrawTrack(canvas, *track, o.itemColor[at], o.itemWidth[at], o.itemStyle[at], R2_COPYPEN);
        } else if (const int sub = item + kSubTrackItemOffset; o.itemColor[kTrackSwitchItem] != 0 && ItemEnabled(o, sub)) {
            // Sub-tracks use the slots kSubTrackItemOffset higher (item 5 uses 18) and are gated
            // by the switch item's colour word being non-zero; DrawTrack still also needs the
            // track's own item enabled.
            const auto s = static_cast<size_t>(sub);
            DrawTrack(canvas, *track, o.itemColor[s], o.itemWidth[s], o.itemStyle[s], R2_COPYPEN);
        }
    }
}

void DrawTrack(const TrackLayerCanvas& canvas, CInTrack& track, std::uint16_t colorWord, int width, int style,
               int rop) {
    const OutputOptions& o = canvas.options;
    if (!track.IsPointsTrack() || track.GetLegCount() < 1 || !ItemEnabled(o, track.m_nItem)) return;
    CDC* dc = canvas.dc;
    const COLORREF colour = GetPaletteColor(static_cast<short>(colorWord));
    LabelScope labels(dc, o.labelFont, colour);
    CPen pen;
    if (IsSubTrack(track))
        pen.CreatePen(PS_DASH, width, colour);
    else
        MakeStylePen(pen, style, width, colour);
    // The caller's raster operation applies only inside this call; the old one is put back after
    // the pen scope has closed.
    const int oldRop = dc->SetROP2(rop);
    {
        PenScope figure(dc, &pen);
        std::vector<CPoint> points;
        // Legs whose point is null are skipped, so the polyline can have fewer vertices than there
        // are legs.
        for (int i = 0; i < track.GetLegCount(); ++i)
            if (const CSegment* p = track.GetPoint(i)) points.push_back(canvas.toScreen(FPOINT{p->m_x, p->m_y}));
        if (points.size() > 1) dc->Polyline(points.data(), static_cast<int>(points.size()));
        // The name goes at the first vertex and at the middle one, for example index 2 of 5.
        if (o.itemWidth[kRunwayLabelItem] != 0 && !points.empty()) {
            PlaceLabel(dc, track.m_strTrackId, points[0], track.m_nLabelCorner);
            PlaceLabel(dc, track.m_strTrackId, points[points.size() / 2], track.m_nLabelCorner);
        }
    }
    dc->SetROP2(oldRop);
}

void DrawVectorTrack(const TrackLayerCanvas& canvas, const RunwayList& runways, CInTrack& track, int style) {
    const OutputOptions& o = canvas.options;
    const int item = track.m_nItem;
    if (track.IsPointsTrack() || track.GetLegCount() < 1 || !ItemEnabled(o, item)) return;
    FPOINT start;
    float heading = 0;
    // Without a start and heading from the runway end, nothing is drawn and no message is shown.
    if (!GetVectorTrackStart(&track, &runways, &start, &heading)) return;
    GetHelipadHeading(&track, &runways, &heading);
    CDC* dc = canvas.dc;
    const COLORREF colour = ItemColour(o, item);
    LabelScope labels(dc, o.labelFont, colour);
    const COLORREF oldBk = dc->SetBkColor(ItemColour(o, OITEM_BACKGROUND));
    CPen pen;
    MakeStylePen(pen, style, o.itemWidth[static_cast<size_t>(item)], colour);
    // For example, 5 legs give 2, so the middle label goes where leg 2 starts.
    const int middle = track.GetLegCount() / 2;
    CPoint last = canvas.toScreen(start), centre = last;
    bool walked = false;
    {
        PenScope figure(dc, &pen);
        // Labels sit at the start of the last leg walked and of the middle one.
        walked = DrawVectorLegs(dc, track, start, heading, item == kItemAppVectorTrack, canvas.toScreen,
                                canvas.toScreenUnit, [&](const VectorLegStep& leg) {
                                    last = leg.from;
                                    if (leg.index == middle) centre = leg.from;
                                });
    }
    // The track-name width slot gates these labels, as it does in DrawTrack.
    if (walked && o.itemWidth[kRunwayLabelItem] != 0) {
        PlaceLabel(dc, track.m_strTrackId, last, track.m_nLabelCorner);
        PlaceLabel(dc, track.m_strTrackId, centre, track.m_nLabelCorner);
    }
    dc->SetBkColor(oldBk);
    if (!walked) AfxMessageBox(kVectorDataError, MB_OK);
}

}  // namespace graph::output
