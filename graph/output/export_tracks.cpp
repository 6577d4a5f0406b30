// The export readers of runways and flight tracks: the runway and track graphics file for
// the runways and the tracks' kinds and starts, the study's track segment table for the
// tracks' geometry.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>

#include "apx/core/tables/dbf_file.h"
#include "engines/common/pth_fields.h"
#include "engines/common/rwy_trk_file.h"
#include "graph/output/export_readers.h"
#include "graph/output/rwy_trk_layers.h"
#include "graph/tracks/layer_damage.h"

namespace graph::output {

namespace {

namespace eng = apx::engines;

// Added to the display item of a points track whose identifier is "S", so point sub-tracks are
// decided by an item slot of their own.
constexpr int kSubTrackSlotOffset = 13;
// An approach vector track counts as near its runway when its start lies within this many feet
// (turned into nmi by kExportNmiPerFoot) of the runway feature's first corner.
constexpr double kNearRunwayFeet = 9999.0;
// Indexed by operation 0 to 4, the same indices OperationIndex gives the letters D, A, T, X and V;
// kOverflight is the last index, and AddTrackFeature drops any operation above it.
const char* const kOperationNames[] = {"Dep", "App", "Tgo", "Tax", "Ovf"};
constexpr int kOverflight = 4;

// The key shared by both steps: segment rows find their feature by rebuilding it. For example,
// operation 1, end "27L", track "A1" gives "App~27L~A1". Overflights put "---" in place of the
// end, so an overflight row matches whatever runway it names.
std::string TrackName(int operation, const std::string& end, const std::string& track) {
    return std::string(kOperationNames[operation]) + "~" +
           (operation == kOverflight ? "---" : end) + "~" + track;
}

// Builds a closed five-point ring, the first corner repeated: a rectangle of the runway's width
// between (x, y) and (otherX, otherY). h is half the width in nmi, and (−sin, cos) of the angle is
// the side offset of the near corners.
void AddRunwayFeature(const eng::RwyTrkRunwayEnd& end, ExportLayer& runways,
                      const ExportSettings& settings) {
    const double h = end.width * 0.5 * kExportNmiPerFoot;
    const double s = h * std::sin(end.angle), c = h * std::cos(end.angle);
    ExportFeature* feature = runways.Add("Runway " + TrimmedText(end.id));
    feature->color = settings.options.itemColor[kExportRunwayItem];
    const double corners[5][2] = {{end.x - s, end.y + c},
                                  {end.otherX - s, end.otherY + c},
                                  {end.otherX + s, end.otherY - c},
                                  {end.x + s, end.y - c},
                                  {end.x - s, end.y + c}};
    for (const auto& p : corners)
        feature->points.push_back({static_cast<float>(p[0]), static_cast<float>(p[1])});
}

// The display item that decides a track record, or -1 when the view's switches hide it.
int ShownTrackItem(const eng::RwyTrkTrackHead& head, int operation,
                   const ExportSettings& settings) {
    // Type 'P' marks a points track; every other type is handled as vector. The track switch item
    // gates each kind differently: vector tracks by a nonzero width, point sub-tracks by a nonzero
    // colour, other point tracks by being enabled. The kind's own item must also be enabled.
    const bool points = head.type == 'P';
    const bool sub = TrimmedText(head.trackId) == "S";
    const OutputOptions& o = settings.options;
    int item = OutputTrackItem(points, operation);
    if (points && sub) item += kSubTrackSlotOffset;
    const bool allowed = !points ? o.itemWidth[kExportTrackSwitchItem] != 0
                         : sub   ? o.itemColor[kExportTrackSwitchItem] != 0
                                 : settings.Enabled(kExportTrackSwitchItem);
    return allowed && settings.Enabled(item) ? item : -1;
}

void AddTrackFeature(const eng::RwyTrkTrackHead& head,
                     const std::vector<eng::RwyTrkRunwayEnd>& ends, const ExportLayer& runways,
                     ExportLayer& tracks, const ExportSettings& settings) {
    // The byte is read unsigned, so a high byte becomes a large value rejected below rather than a
    // negative index.
    const int operation = static_cast<unsigned char>(head.operation);
    if (operation > kOverflight) return;
    const std::string end = TrimmedText(head.runwayEnd);
    // Overflights skip the shown-end check because they have no runway end.
    if (operation != kOverflight && !settings.EndShown(end)) return;
    const int item = ShownTrackItem(head, operation, settings);
    if (item < 0) return;
    const bool sub = TrimmedText(head.trackId) == "S";
    const std::string name =
        TrackName(operation, end, sub ? "Subtracks" : TrimmedText(head.trackId));
    // The first record of a name wins. Every later sub-track record of the same operation and end
    // shares the "Subtracks" name and is dropped here.
    if (tracks.Find(name) != nullptr) return;
    ExportFeature* feature = tracks.Add(name);
    feature->color = settings.options.itemColor[static_cast<std::size_t>(item)];
    feature->operation = kOperationNames[operation];
    // Any type other than 'P' is stored as 'V'.
    feature->trackKind = head.type == 'P' ? 'P' : 'V';
    feature->subTrack = sub;
    feature->startX = head.x;
    feature->startY = head.y;
    feature->startHeading = head.direction;
    // Point tracks keep the record's start; only vector tracks go on to the pad and near-runway
    // checks.
    if (feature->trackKind != 'V') return;
    // Helipad tracks store a compass heading; turned as the view turns them.
    if (const eng::RwyTrkRunwayEnd* pad = FindHelipadEnd(ends, end)) {
        feature->startX = pad->x;
        feature->startY = pad->y;
        feature->startHeading = HelipadStartHeading(operation, head.direction);
        // Set only for approaches; VectorWalk::Finish then walks these so that they end at the
        // pad.
        feature->walkedFromPad = operation == eng::kRwyTrkApproach;
        return;
    }
    // Relies on the runway features being added before the tracks, which ReadRunwayTrackFeatures
    // does. The end was already checked as shown, so the runway feature exists unless the end is
    // named "OVF".
    if (operation == eng::kRwyTrkApproach) {
        const ExportFeature* runway = runways.Find("Runway " + end);
        if (runway != nullptr && !runway->points.empty()) {
            // points[0] is the corner (x − s, y + c), not the runway end's centre.
            const double d = std::hypot(head.x - runway->points[0].x, head.y - runway->points[0].y);
            feature->approachNearRunway = d <= kNearRunwayFeet * kExportNmiPerFoot;
        }
    }
}

}  // namespace

int ReadRunwayTrackFeatures(const std::filesystem::path& file, ExportLayer& runways,
                            ExportLayer& tracks, const ExportSettings& settings,
                            std::string* damage) {
    const std::optional<RwyTrkRecords> records = ReadRwyTrkRecords(file);
    // A file that cannot be read returns 0 without touching `damage`.
    if (!records) return 0;
    // A layer in part would pass for the whole airport.
    if (!records->Whole()) {
        if (damage != nullptr) *damage = DamagedLayerFileText(file, records->damage);
        return 0;
    }
    // Ends named "OVF" never become runway features.
    for (const auto& end : records->ends)
        if (TrimmedText(end.id) != "OVF" && settings.EndShown(TrimmedText(end.id)))
            AddRunwayFeature(end, runways, settings);
    // Track records whose marker is 0 are skipped.
    for (const eng::RwyTrkTrack& track : records->tracks)
        if (track.head.marker != 0)
            AddTrackFeature(track.head, records->ends, runways, tracks, settings);
    return 1;
}

// ---- Track geometry

namespace {

// Fields 1 to 8 of a segment table row, in table order; see ReadSegmentRow.
struct SegmentRow {
    std::string runway, track, sub;
    char operation = 0, type = 0;
    std::int32_t number = 0;
    double p1 = 0, p2 = 0;
};

// The letter is matched in either case; any other letter gives −1 and its row is dropped.
int OperationIndex(char letter) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'D':
            return 0;
        case 'A':
            return 1;
        case 'T':
            return 2;
        case 'X':
            return 3;
        case 'V':
            return kOverflight;
        default:
            return -1;
    }
}

// Needs at least two points. Returns the direction of the last segment in radians,
// counter-clockwise from x, with y north.
double LastDirection(const std::vector<ExportPoint>& points) {
    const std::size_t n = points.size();
    return std::atan2(points[n - 1].y - points[n - 2].y, points[n - 1].x - points[n - 2].x);
}

// The legs of a vector track's part, walked from its feature's start once the part is whole.
class VectorWalk {
public:
    // Finishing the previous part first means rows must reach the walk grouped by part, each group
    // starting with segment number 1.
    void Start(ExportFeature& feature, ExportPart& part) {
        Finish();
        m_feature = &feature;
        m_part = &part;
        m_legs.clear();
    }
    // A straight leg ('S') of p1 nmi, or a turn ('L', 'R') of p1 degrees on radius p2.
    void Add(char type, double p1, double p2) {
        // Legs of any other type are ignored.
        if (type == 'S' || type == 'L' || type == 'R') m_legs.push_back({type, p1, p2});
    }
    // Called by Start and once after the last row. It does nothing when no part is open.
    void Finish() {
        if (m_part == nullptr) return;
        if (m_feature->walkedFromPad) {
            // Flown so that it ends at the pad where the view's walk back starts.
            Walk(FlownStartHeading(m_feature->startHeading, TurnSum() * kExportDegree));
            EndAtStart();
        } else {
            Walk(m_feature->startHeading);
            // Needs two points because AlignWithBackbone takes the last segment's direction.
            if (m_feature->approachNearRunway && m_part->points.size() >= 2) {
                EndAtStart();
                AlignWithBackbone();
            }
        }
        // Clearing the part makes a second Finish a no-op.
        m_part = nullptr;
    }
    ExportPart* Part() const { return m_part; }

private:
    struct Leg {
        char type;
        double p1, p2;
    };

    // Left turns count positive and right turns negative, in degrees. For example, L 90 then R 30
    // gives 60.
    double TurnSum() const {
        double sum = 0;
        for (const Leg& leg : m_legs)
            sum += leg.type == 'L' ? leg.p1 : leg.type == 'R' ? -leg.p1 : 0.0;
        return sum;
    }
    // Each walk restarts at the feature's start, so the start is always the part's first point.
    void Walk(double heading) {
        m_x = m_feature->startX;
        m_y = m_feature->startY;
        m_heading = heading;
        Append();
        for (const Leg& leg : m_legs) {
            if (leg.type == 'S') Straight(leg.p1);
            if (leg.type == 'L') Turn(leg.p1, leg.p2);
            if (leg.type == 'R') Turn(-leg.p1, leg.p2);
        }
    }
    // Headings are radians counter-clockwise from x (east), because cos feeds x and sin feeds y.
    void Straight(double nmi) {
        m_x += nmi * std::cos(m_heading);
        m_y += nmi * std::sin(m_heading);
        Append();
    }
    // A turn in steps of at most one degree; the last step's point is not added.
    void Turn(double degrees, double radius) {
        const double angle = degrees * kExportDegree;
        const int n = static_cast<int>(std::floor(std::fabs(degrees))) + 1;
        const double step = angle / n;
        const double chord = 2 * radius * std::sin(std::fabs(step) / 2);
        for (int k = 1; k < n; ++k) {
            m_x += chord * std::cos(m_heading + k * step);
            m_y += chord * std::sin(m_heading + k * step);
            Append();
        }
        m_heading += angle;
    }
    // The part moved so that it ends where it started.
    void EndAtStart() {
        std::vector<ExportPoint>& pts = m_part->points;
        const float dx = pts.front().x - pts.back().x, dy = pts.front().y - pts.back().y;
        for (ExportPoint& p : pts) {
            p.x += dx;
            p.y += dy;
        }
    }
    // A sub-track of an approach near its runway turns about its end to arrive as the
    // backbone arrives.
    void AlignWithBackbone() {
        std::vector<ExportPoint>& pts = m_part->points;
        const ExportPart* backbone = m_feature->FindPart("0");
        if (std::string(m_part->TextKey() ? m_part->TextKey() : "") == "0" || backbone == nullptr ||
            backbone->points.size() < 2)
            return;
        const double turn = LastDirection(backbone->points) - LastDirection(pts);
        const double c = std::cos(turn), s = std::sin(turn);
        const ExportPoint pivot = pts.back();
        for (ExportPoint& p : pts) {
            const double x = p.x - pivot.x, y = p.y - pivot.y;
            p.x = static_cast<float>(pivot.x + x * c - y * s);
            p.y = static_cast<float>(pivot.y + x * s + y * c);
        }
    }
    void Append() { m_part->points.push_back({static_cast<float>(m_x), static_cast<float>(m_y)}); }

    ExportFeature* m_feature = nullptr;
    ExportPart* m_part = nullptr;
    std::vector<Leg> m_legs;
    double m_x = 0, m_y = 0, m_heading = 0;
};

// Fields are read by position 1 to 8; text fields are trimmed.
SegmentRow ReadSegmentRow(const apx::core::DbfFile& table) {
    SegmentRow row;
    CString text;
    table.GetField(1, text);
    row.runway = TrimmedText(text.str());
    table.GetFieldChar(2, &row.operation);
    table.GetField(3, text);
    row.track = TrimmedText(text.str());
    table.GetField(4, text);
    row.sub = TrimmedText(text.str());
    table.GetFieldLong(5, &row.number);
    table.GetFieldChar(6, &row.type);
    table.GetFieldDouble(7, &row.p1);
    table.GetFieldDouble(8, &row.p2);
    return row;
}

// Rows whose operation or feature is unknown are dropped. A points track's rows other than sub "0"
// are kept only while the operation's "Subtracks" placeholder exists, that is, when point
// sub-tracks are shown.
void AddSegment(const SegmentRow& row, ExportLayer& tracks, VectorWalk& walk) {
    const int operation = OperationIndex(row.operation);
    if (operation < 0) return;
    ExportFeature* feature = tracks.Find(TrackName(operation, row.runway, row.track));
    if (feature == nullptr) return;
    if (feature->trackKind == 'P' && row.sub != "0" &&
        tracks.Find(TrackName(operation, row.runway, "Subtracks")) == nullptr)
        return;
    // Parts are keyed by the row's sub value, so rows of one sub join the same part.
    ExportPart* part = feature->FindPart(row.sub.c_str());
    if (part == nullptr) {
        part = feature->AddPart(row.sub.c_str());
        part->operation = kOperationNames[operation];
        part->trackKind = feature->trackKind;
        // Set from whether the feature's own name contains "Subtrack".
        part->subTrack = feature->Name().find("Subtrack") != std::string::npos;
    }
    if (feature->trackKind == 'P') {
        // A points row is one point (p1, p2), appended in table order.
        part->points.push_back({static_cast<float>(row.p1), static_cast<float>(row.p2)});
        return;
    }
    // Segment number 1 opens a walk on this part. Later rows feed the walk only while it is on
    // this part.
    if (row.number == 1) walk.Start(*feature, *part);
    if (walk.Part() != part) return;  // a track whose first segment is missing
    walk.Add(static_cast<char>(std::toupper(static_cast<unsigned char>(row.type))), row.p1, row.p2);
}

}  // namespace

// One walk serves every row of the table; the Finish after the loop closes the last part.
int ReadTrackSegmentFeatures(const std::filesystem::path& table, ExportLayer& tracks) {
    apx::core::DbfFile file;
    if (!file.Open(apx::core::DbfFile::kRead, table.c_str())) return 0;
    VectorWalk walk;
    while (file.ReadNextLive()) AddSegment(ReadSegmentRow(file), tracks, walk);
    walk.Finish();
    // Walked backwards so that removing an entry leaves the indices still to visit valid. Every
    // feature whose name contains "Subtracks" goes, whether or not it gained parts.
    for (int i = tracks.Count() - 1; i >= 0; --i)
        if (tracks.At(i)->Name().find("Subtracks") != std::string::npos)
            tracks.Remove(tracks.At(i));
    return 1;
}

}  // namespace graph::output
