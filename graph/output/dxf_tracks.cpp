// The DXF export's runway and flight-track layers from the output's runway and track
// graphics file, and the turning of a vector track into bulge vertices.
#include <cmath>
#include <numbers>

#include "engines/common/pth_fields.h"
#include "engines/common/rwy_trk_file.h"
#include "graph/output/dxf_export.h"
#include "graph/output/export_features.h"
#include "graph/output/rwy_trk_layers.h"
#include "graph/tracks/layer_damage.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"

namespace graph::output {

namespace {

namespace eng = apx::engines;

// Distance, in study coordinates, that ApproachShift compares an approach's start point against
// the matching runway end.
constexpr double kApproachShiftNmi = 1.6457;
// Fixed DXF colour of the TRACK_LABELS layer; it is not taken from any display item.
constexpr int kTrackLabelColour = 250;

// Record text fields come padded with spaces or NULs. Stripping them from the right lets runway
// end and track ids compare equal to plain names and print without padding. A field that is all
// padding becomes empty.
std::string TrimmedRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

// Copies the file's legs into the exporter's form: code becomes kind, length becomes a, angle
// becomes b.
std::vector<DxfLeg> DxfLegs(const std::vector<eng::RwyTrkLeg>& legs) {
    std::vector<DxfLeg> out;
    out.reserve(legs.size());
    for (const eng::RwyTrkLeg& leg : legs) out.push_back({leg.code, leg.length, leg.angle});
    return out;
}

// Point tracks are drawn as plain polylines, so every vertex gets bulge 0.
std::vector<DxfVertex> DxfPoints(const std::vector<eng::RwyTrkPoint>& points) {
    std::vector<DxfVertex> out;
    out.reserve(points.size());
    for (const eng::RwyTrkPoint& p : points) out.push_back({p.x, p.y, 0});
    return out;
}

// The runway list's display flag of the first end of that name; an unknown end is hidden.
bool DxfEndShown(const DxfExportParams& p, const std::string& end) {
    // This name is checked before the runway list, so it stays shown even when there is no list.
    if (end == "OVF") return true;
    if (p.runways == nullptr) return false;
    for (const auto& runway : *p.runways) {
        if (runway->m_strEnd1.str() == end) return runway->m_bEnd1Shown != 0;
        if (runway->m_strEnd2.str() == end) return runway->m_bEnd2Shown != 0;
    }
    return false;
}

// These prefix tables, and the item tables below them, are indexed by the record's operation code
// 0 to 4. The runway end name is appended to the prefix to make the layer name. The vector table
// stops at index 3, so a vector record with code 4 has no layer.
const char* const kPointPrefixes[] = {"TRACK_P_DEP_", "TRACK_P_APP_", "TRACK_P_TGO_",
                                      "TRACK_P_TAX_", "TRACK_P_OVF_"};
const char* const kSubPrefixes[] = {"TRACK_P_DEP_SUB_", "TRACK_P_APP_SUB_", "TRACK_P_TGO_SUB_",
                                    "TRACK_P_TAX_SUB_", "TRACK_P_OVF_SUB_"};
const char* const kVectorPrefixes[] = {"TRACK_V_DEP_", "TRACK_V_APP_", "TRACK_V_TGO_",
                                       "TRACK_V_TAX_"};
// OutputOptions item indices for each operation code, parallel to the prefix tables. Each item
// gives the layer's colour and has its own enable flag.
constexpr int kPointItems[] = {4, 5, 7, 8, 6};
constexpr int kSubItems[] = {17, 18, 20, 21, 19};
constexpr int kVectorItems[] = {13, 14, 15, 16};
// Approach and touch-and-go choose where the label goes; overflight is the highest code the tables
// accept.
constexpr int kDxfApproach = 1, kDxfTouchAndGo = 2, kDxfOverflight = 4;

// A track's layer name and display item; item -1 means the track is not drawn.
struct SelectedTrack {
    std::string layer;
    int item = -1;
};

// The track rule: the layer and item of a record the view shows, or item -1.
SelectedTrack SelectTrack(const eng::RwyTrkTrackHead& head, const DxfExportParams& p) {
    // p.options is dereferenced without a check, so it must be set.
    const OutputOptions& o = *p.options;
    // The operation byte is read unsigned, so it cannot be negative. Codes above 4 are refused
    // before they index the tables.
    const int op = static_cast<unsigned char>(head.operation);
    // An unmarked record, or one with a count below 1, is skipped.
    if (head.marker == 0 || head.count < 1 || op > kDxfOverflight) return {};
    const std::string end = TrimmedRight(head.runwayEnd);
    const std::string id = TrimmedRight(head.trackId);
    SelectedTrack s;
    // The switch item's three words gate the three track forms separately: its width for vector
    // tracks, its colour for sub tracks (id S or s), and its enable flag for other point tracks.
    if (head.type != 'P') {
        if (op == kDxfOverflight || o.itemWidth[kExportTrackSwitchItem] == 0) return {};
        s = {kVectorPrefixes[op] + end, kVectorItems[op]};
    } else if (id == "S" || id == "s") {
        if (o.itemColor[kExportTrackSwitchItem] == 0) return {};
        s = {kSubPrefixes[op] + end, kSubItems[op]};
    } else {
        if (o.itemEnable[kExportTrackSwitchItem] == 0) return {};
        s = {kPointPrefixes[op] + end, kPointItems[op]};
    }
    // After its form's switch, a track also needs its own item enabled and its runway end shown.
    // Example: a point record with code 0 on end 09 uses layer TRACK_P_DEP_09 and item 4, and is
    // dropped if item 4 is off or 09 is hidden.
    if (o.itemEnable[static_cast<std::size_t>(s.item)] == 0 || !DxfEndShown(p, end)) return {};
    return s;
}

// Tracks are wanted when any of the switch item's three words is set; SelectTrack then checks the
// one that applies to each record.
bool TracksShown(const OutputOptions& o) {
    return o.itemEnable[kExportTrackSwitchItem] != 0 || o.itemColor[kExportTrackSwitchItem] != 0 ||
           o.itemWidth[kExportTrackSwitchItem] != 0;
}

// True only for approaches, and then only when no runway end of the same name lies
// kApproachShiftNmi or farther from the track's start. An approach with no matching end is shifted
// too.
bool ApproachShift(const eng::RwyTrkTrack& track, const std::vector<eng::RwyTrkRunwayEnd>& ends) {
    if (static_cast<unsigned char>(track.head.operation) != kDxfApproach) return false;
    const std::string end = TrimmedRight(track.head.runwayEnd);
    for (const auto& e : ends)
        if (TrimmedRight(e.id) == end &&
            !(std::hypot(track.head.x - e.x, track.head.y - e.y) < kApproachShiftNmi))
            return false;
    return true;
}

// Net turn of the legs in radians: 'f' arcs add their angle, 'g' arcs subtract it, and other legs
// add nothing.
double TurnSum(const std::vector<DxfLeg>& legs) {
    double sum = 0;
    for (const DxfLeg& leg : legs) sum += leg.kind == 'f' ? leg.b : leg.kind == 'g' ? -leg.b : 0.0;
    return sum;
}

// A helipad's tracks start at the pad with the heading the view turns them to; an approach
// is flown so that it ends at the pad, where the view's walk back starts.
std::vector<DxfVertex> VectorTrackVertices(const eng::RwyTrkTrack& track,
                                           const std::vector<eng::RwyTrkRunwayEnd>& ends) {
    // If a helipad end matches by name, it sets the start point and heading. Otherwise the track
    // starts at its head's point and direction.
    const std::vector<DxfLeg> legs = DxfLegs(track.legs);
    const eng::RwyTrkRunwayEnd* pad = FindHelipadEnd(ends, TrimmedRight(track.head.runwayEnd));
    if (pad == nullptr)
        return VectorTrackToVertices(track.head.x, track.head.y, track.head.direction, legs,
                                     ApproachShift(track, ends));
    const int op = static_cast<unsigned char>(track.head.operation);
    double heading = HelipadStartHeading(op, track.head.direction);
    // For an approach, the start heading also depends on the legs' net turn, and the path is
    // always shifted so its last vertex lands on the pad.
    if (op == kDxfApproach) heading = FlownStartHeading(heading, TurnSum(legs));
    return VectorTrackToVertices(pad->x, pad->y, static_cast<float>(heading), legs,
                                 op == kDxfApproach);
}

}  // namespace

// Walks the legs from (x, y) with the heading in radians from the x axis. A 'd' leg is straight,
// of length a. 'f' and 'g' legs are arcs of radius a through angle b: 'f' turns counterclockwise
// (the heading grows) and 'g' clockwise. Each segment's bulge, tan(b/4) signed by the turn, goes
// on the vertex the segment starts from.
std::vector<DxfVertex> VectorTrackToVertices(float x, float y, float heading,
                                             const std::vector<DxfLeg>& legs, bool approachShift) {
    constexpr double pi = std::numbers::pi;
    std::vector<DxfVertex> vertices{{x, y, 0}};
    double px = x, py = y, h = heading;
    for (const DxfLeg& leg : legs) {
        const double a = leg.a, b = leg.b;
        float bulge = static_cast<float>(std::tan(b / 4));
        if (leg.kind == 'd') {
            bulge = 0;
            px += a * std::cos(h);
            py += a * std::sin(h);
        } else if (leg.kind == 'f' || leg.kind == 'g') {
            const double turn = leg.kind == 'f' ? 1 : -1;
            // g points from the current position to the arc centre, and back points from the
            // centre to the arc's end. Example: at (0,0) with heading 0, an 'f' leg with a = 1 and
            // b = π/2 gives g = π/2 and back = 0. The end is (1,1), the heading becomes π/2 and
            // the bulge is tan(π/8) ≈ 0.414.
            const double g = h + turn * pi / 2, back = g - turn * (pi - b);
            px += a * std::cos(g) + a * std::cos(back);
            py += a * std::sin(g) + a * std::sin(back);
            h += turn * b;
            bulge = static_cast<float>(turn * std::tan(b / 4));
        }
        vertices.back().bulge = bulge;
        vertices.push_back({static_cast<float>(px), static_cast<float>(py), 0});
    }
    // Moves the whole path by one offset so its last vertex lands on (x, y). Example: a path built
    // from (0,0) that ends at (3,1) is moved by (-3,-1).
    if (approachShift) {
        const float dx = x - vertices.back().x, dy = y - vertices.back().y;
        for (DxfVertex& v : vertices) {
            v.x += dx;
            v.y += dy;
        }
    }
    return vertices;
}

namespace {

// ---- Runways

void WriteRunwayLayers(DxfLayerEntries& out, const DxfExportParams& p) {
    // Both runway layers follow the runway item's enable flag; the labels layer takes the colour
    // of the next item.
    if (p.options->itemEnable[kExportRunwayItem] == 0) return;
    out.push_back({"RUNWAY", DxfLayerColour(p.options->itemColor[kExportRunwayItem])});
    out.push_back({"RUNWAY_LABELS", DxfLayerColour(p.options->itemColor[kExportRunwayItem + 1])});
}

void WriteRunwayEntities(DxfWriter& out, const DxfExportParams& p, float factor) {
    // runwaysAndTracks is null when the file could not be read whole, and then no runway is drawn.
    if (p.options->itemEnable[kExportRunwayItem] == 0 || p.runwaysAndTracks == nullptr) return;
    const std::vector<eng::RwyTrkRunwayEnd>& ends = p.runwaysAndTracks->ends;
    // This divisor converts runway widths from feet into the coordinates' nautical miles.
    constexpr float kRunwayFeetPerNmi = static_cast<float>(1852.0 / 0.3048);
    for (std::size_t r = 0; r < ends.size(); ++r) {
        const eng::RwyTrkRunwayEnd& e = ends[r];
        // Ends come in pairs. Each even entry draws its runway's outline once, towards its other
        // end, while every end gets its own label.
        if (r % 2 == 0) {
            const float h = e.width * 0.5F / kRunwayFeetPerNmi;
            const float dx = e.otherX - e.x, dy = e.otherY - e.y;
            const float length = std::hypot(dx, dy);
            // (-dy, dx)·h/length is the left normal, so the closed five-point outline lies h to
            // either side of the centre line. Example: ends (0,0) and (1,0) with width 6076.1 ft
            // give h ≈ 0.5 and corners (0,0.5), (1,0.5), (1,-0.5), (0,-0.5). A zero-length runway
            // gets no offset.
            const float ox = length > 0 ? h * dy / length : 0,
                        oy = length > 0 ? h * dx / length : 0;
            out.Polyline("RUNWAY",
                         {{e.x - ox, e.y + oy, 0},
                          {e.otherX - ox, e.otherY + oy, 0},
                          {e.otherX + ox, e.otherY - oy, 0},
                          {e.x + ox, e.y - oy, 0},
                          {e.x - ox, e.y + oy, 0}},
                         -1, factor);
        }
        out.Text("RUNWAY_LABELS", e.x, e.y, TrimmedRight(e.id), -1, factor);
    }
}

// ---- Flight tracks

void WriteTrackLayers(DxfLayerEntries& out, const DxfExportParams& p) {
    // Layer entries use the same SelectTrack rule as the entities, so each drawn track has its
    // layer entry. TRACK_LABELS is added whenever tracks are shown, even if no track is selected.
    if (!TracksShown(*p.options) || p.runwaysAndTracks == nullptr) return;
    for (const eng::RwyTrkTrack& track : p.runwaysAndTracks->tracks) {
        const SelectedTrack s = SelectTrack(track.head, p);
        if (s.item >= 0)
            out.push_back(
                {s.layer, DxfLayerColour(p.options->itemColor[static_cast<std::size_t>(s.item)])});
    }
    out.push_back({"TRACK_LABELS", kTrackLabelColour});
}

void WriteTrackEntities(DxfWriter& out, const DxfExportParams& p, float factor) {
    if (!TracksShown(*p.options) || p.runwaysAndTracks == nullptr) return;
    for (const eng::RwyTrkTrack& track : p.runwaysAndTracks->tracks) {
        const SelectedTrack s = SelectTrack(track.head, p);
        if (s.item < 0) continue;
        std::vector<DxfVertex> vertices;
        // 'P' records carry their points. Other records are rebuilt from their legs, with arcs
        // written as bulges.
        if (track.head.type == 'P') {
            vertices = DxfPoints(track.points);
            out.Polyline(s.layer, vertices, -1, factor);
        } else {
            vertices = VectorTrackVertices(track, p.runwaysAndTracks->ends);
            out.BulgePolyline(s.layer, vertices, -1, factor);
        }
        // A track with no vertices gets no label, since there is no point to place it at.
        if (vertices.empty()) continue;
        const int op = static_cast<unsigned char>(track.head.operation);
        // Label position by operation: approaches at the first vertex, touch-and-go at the second
        // (or the first if there is only one), all others at the last.
        const DxfVertex& at = op == kDxfApproach                            ? vertices.front()
                              : op == kDxfTouchAndGo && vertices.size() > 1 ? vertices[1]
                              : op == kDxfTouchAndGo                        ? vertices.front()
                                                                            : vertices.back();
        out.Text("TRACK_LABELS", at.x, at.y, TrimmedRight(track.head.trackId), -1, factor);
    }
}

}  // namespace

std::optional<RwyTrkRecords> ReadDxfRunwaysAndTracks(const DxfExportParams& p) {
    // Nothing is read when neither runways nor tracks would be drawn.
    if (p.options->itemEnable[kExportRunwayItem] == 0 && !TracksShown(*p.options))
        return std::nullopt;
    const std::filesystem::path file = apx::platform::namedFilePath(p.caseFolder, "_rwy_trk.bin");
    std::optional<RwyTrkRecords> records = ReadRwyTrkRecords(file);
    // A result without records is passed on as it is; only a partly read file is reported here.
    if (!records || records->Whole()) return records;
    // A drawing of some runways and tracks would pass for the whole airport.
    apx::platform::showMessage(
        "Cannot read output/_rwy_trk.bin file\n" + DamagedLayerFileText(file, records->damage),
        "Message", MB_OK);
    return std::nullopt;
}

// Each kind pairs its LAYER-table writer with its entity writer.
DxfLayerKind DxfRunways() { return {WriteRunwayLayers, WriteRunwayEntities}; }
DxfLayerKind DxfTracks() { return {WriteTrackLayers, WriteTrackEntities}; }

}  // namespace graph::output
