/*
 * Gathers radar gate crossings by streaming each flight from RadarFlightReader and dropping it
 * when its item's enable entry or its runway end's shown flag is off. The first crossing of each
 * remaining flight is kept, and all kept crossings are reduced to a mean point and a root mean
 * square spread. A vector track is drawn by getting its start and heading from GetVectorTrackStart
 * or GetHelipadHeading, then walking its legs with DrawVectorLegs. That walk works with y negated
 * and flips y back for the screen. PlaceLabel reads and writes the three gLabel globals, so a
 * recorded double click is used up by the first label whose box holds it.
 */
#include "graph/tracks/view_helpers.h"

#include <fnmatch.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "graph/tracks/display_items.h"
#include "graph/tracks/radar_flights.h"
#include "graph/tracks/subtrack_geometry.h"
#include "platform/base/file_lookup.h"
#include "platform/qt/dc.h"
#include "platform/qt/gdi.h"

namespace graph {

namespace {

namespace fs = std::filesystem;

// Metres per foot over metres per nautical mile. Runway threshold distances stored in feet become
// nautical miles along the runway.
constexpr float kFeetToNmi = 0.3048F / 1852.0F;

CString TrimmedRight(const CString& text) {
    CString out = text;
    out.TrimRight();
    return out;
}

// The radar import writes at most four bytes of an end's name.
bool RadarRunwayMatches(const CString& end, const std::string& flightRunway) {
    // The end name is trimmed, then cut to four characters. For example, an end "09L  " becomes
    // "09L" and equals a flight runway "09L".
    const std::string name = TrimmedRight(end).str().substr(0, 4);
    return name == flightRunway;
}

// The shown flag of the first runway end named like the flight's runway; no match passes.
bool RadarRunwayShown(const RunwayList* runways, const std::string& flightRunway) {
    if (runways == nullptr) return true;
    // Each runway checks end 1 before end 2, and the first match decides. A later runway with the
    // same end name is never consulted.
    for (const auto& runway : *runways) {
        if (RadarRunwayMatches(runway->m_strEnd1, flightRunway)) return runway->m_bEnd1Shown != 0;
        if (RadarRunwayMatches(runway->m_strEnd2, flightRunway)) return runway->m_bEnd2Shown != 0;
    }
    return true;
}

struct Crossing {
    float x, y, altitude;
};

// The first crossing of the flight's segments with the gate; none when no segment crosses.
bool FirstCrossing(const std::vector<RadarPoint>& points, const float gate[4], bool windowed, float minAlt,
                   float maxAlt, Crossing& out) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const RadarPoint& a = points[i];
        const RadarPoint& b = points[i + 1];
        // Example: points at 1000 and 1200 give a segment altitude of 1100. That segment is
        // skipped in a window of 1200 to 1500.
        const float h = (a.altitude + b.altitude) / 2;
        if (windowed && (h < minAlt || h > maxAlt + 0.01F)) continue;
        float p[2];
        // The gate is passed as its two end points, and p receives the intersection point.
        if (!IntersectSegments(a.x, a.y, b.x, b.y, gate[0], gate[1], gate[2], gate[3], p)) continue;
        out = {p[0], p[1], h};
        return true;
    }
    return false;
}

}  // namespace

// ---- Radar gate crossings

BOOL AverageRadarCrossings(float x1, float y1, float x2, float y2, float* maxAlt, float* minAlt, int windowed,
                           FPOINT* mean, float* spread, int* count, const std::int32_t* enable,
                           const RunwayList* runways, const CString* studyDir) {
    if (enable == nullptr || enable[ITEM_RADAR_SWITCH] == 0 || studyDir == nullptr) return FALSE;
    RadarFlightReader reader;
    if (!reader.Open(fs::path(studyDir->str()))) return FALSE;
    // Outside a window the bounds are set to an empty range, minimum above maximum, so the first
    // crossing sets both. FirstCrossing ignores them in this mode, so the reset filters nothing.
    if (!windowed) {
        *minAlt = 1000000;
        *maxAlt = 0;
    }
    const float gate[4] = {x1, y1, x2, y2};
    std::vector<Crossing> crossings;
    RadarFlight flight;
    std::vector<RadarPoint> points;
    while (reader.Next(flight)) {
        // RadarItem turns the flight's operation into an enable-table index. A disabled item skips
        // the flight before its points are read.
        if (enable[RadarItem(flight.operation)] == 0) continue;
        if (!RadarRunwayShown(runways, flight.runway)) continue;
        // A flight whose points cannot be read is skipped, and the scan goes on.
        if (!reader.ReadPoints(flight, points)) continue;
        Crossing c{};
        if (!FirstCrossing(points, gate, windowed != 0, *minAlt, *maxAlt, c)) continue;
        // Crossings past kMaxRadarCrossings are left out of the mean and spread. Without a window
        // they still widen the altitude range.
        if (crossings.size() < static_cast<std::size_t>(kMaxRadarCrossings)) crossings.push_back(c);
        if (!windowed) {
            *minAlt = std::min(*minAlt, c.altitude);
            *maxAlt = std::max(*maxAlt, c.altitude);
        }
    }
    // From here on at least one crossing exists, so n is never zero.
    if (crossings.empty()) return FALSE;
    double sx = 0, sy = 0;
    for (const Crossing& c : crossings) {
        sx += c.x;
        sy += c.y;
    }
    const double n = static_cast<double>(crossings.size());
    const double mx = sx / n, my = sy / n;
    double squares = 0;
    // Example: crossings (0,0) and (2,0) give mean (1,0) and squares 1 + 1 = 2. The spread is then
    // sqrt(2 / 2) = 1.
    for (const Crossing& c : crossings) squares += (c.x - mx) * (c.x - mx) + (c.y - my) * (c.y - my);
    *mean = {static_cast<float>(mx), static_cast<float>(my)};
    *spread = static_cast<float>(std::sqrt(squares / n));
    *count = static_cast<int>(crossings.size());
    return TRUE;
}

// ---- Latitude and longitude

BOOL ParseLatLong(const char* latitude, const char* longitude, const apx::core::ApxMap* map, FPOINT* out) {
    double lat = 0, lon = 0;
    if (!apx::core::ParseLatLongValue(0, latitude, &lat)) lat = 0;
    if (!apx::core::ParseLatLongValue(1, longitude, &lon)) lon = 0;
    double x = 0, y = 0;
    // With no map, or a failed conversion, `out` is left unchanged.
    if (map == nullptr || !map->LatLongToXY(lat, lon, &x, &y, false)) return FALSE;
    *out = {static_cast<float>(x), static_cast<float>(y)};
    return TRUE;
}

BOOL FormatLatLong(float x, float y, char* latitude, char* longitude, const apx::core::ApxMap* map) {
    double lat = 0, lon = 0;
    // A point the map cannot convert is shown as the map's origin, or as 0, 0 when there is no
    // map. The call still goes on to format the texts.
    if (map == nullptr || !map->XYToLatLong(x, y, &lat, &lon, false)) {
        lat = map != nullptr ? map->OriginLatDegrees() : 0;
        lon = map != nullptr ? map->OriginLonDegrees() : 0;
    }
    apx::core::FormatLatLongValue(0, lat, latitude, 11);
    return apx::core::FormatLatLongValue(1, lon, longitude, 12) ? TRUE : FALSE;
}

// One nautical mile is 1.852 km. For example, 10 nmi gives 18.52 km, and KmToNmi multiplies by the
// reciprocal.
FPOINT NmiToKm(float x, float y) { return {x * 1.852F, y * 1.852F}; }

FPOINT KmToNmi(float x, float y) {
    const float f = 1.0F / 1.852F;
    return {x * f, y * f};
}

// ---- Track keys

char TrackKeyLetter(int item) {
    switch (item) {
        case kItemDepPointsTrack: return 'D';
        case kItemAppPointsTrack: return 'A';
        case kItemOvfPointsTrack: return 'V';
        case kItemTgoPointsTrack: return 'T';
        case kItemTaxPointsTrack: return 'X';
        default: return '\0';
    }
}

namespace {

CString TrackKey(const CInTrack& track) {
    CString key = track.m_strRunwayId;
    // Example: runway end "09L", a departure points track and id "1" give "09LD1". An item without
    // a letter gives "09L1".
    if (const char letter = TrackKeyLetter(track.m_nItem)) key += letter;
    return key + track.m_strTrackId;
}

}  // namespace

BOOL IsTrackKeyUsed(const TrackList* tracks, const CInTrack* track) {
    if (tracks == nullptr || track == nullptr) return FALSE;
    const CString key = TrackKey(*track);
    for (const auto& other : *tracks) {
        // The given track is skipped by identity, not by key. Tracks whose item has no letter
        // never count as a clash.
        if (other.get() == track || TrackKeyLetter(other->m_nItem) == '\0') continue;
        if (TrackKey(*other) == key) return TRUE;
    }
    return FALSE;
}

// ---- Vector tracks

void DrawTurnArc(CDC* dc, int cx, int cy, int rx, int ry, float start, float sweep) {
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    float end = start + sweep;
    // A single wrap brings the end angle into [0, 2π) when start and sweep each lie within one
    // turn.
    if (end < 0) end += kTwoPi;
    if (end >= kTwoPi) end -= kTwoPi;
    // Arc uses these points only for direction, so points 1000 units out along each ray are
    // enough. y is subtracted because screen y grows downward, and adding 0.5 before truncating
    // rounds positive values.
    const auto point = [cx, cy](float t) {
        return CPoint(static_cast<int>(std::trunc(cx + 1000 * std::cos(t) + 0.5)),
                      static_cast<int>(std::trunc(cy - 1000 * std::sin(t) + 0.5)));
    };
    const CPoint s = point(start), e = point(end);
    // For a negative sweep the two points are swapped, so the same arc is drawn counter-clockwise
    // from its end back to its start.
    const CPoint from = sweep >= 0 ? s : e, to = sweep >= 0 ? e : s;
    dc->Arc(cx - rx, cy - ry, cx + rx, cy + ry, from.x, from.y, to.x, to.y);
}

BOOL GetVectorTrackStart(const CInTrack* track, const RunwayList* runways, FPOINT* start, float* heading) {
    if (track == nullptr || runways == nullptr) return FALSE;
    const CInRunway* found = nullptr;
    bool atEnd1 = false;
    for (const auto& runway : *runways) {
        // The first runway with either end named like the track's end is used. If both of its ends
        // match, end 1 wins.
        if (runway->m_strEnd1 == track->m_strRunwayId || runway->m_strEnd2 == track->m_strRunwayId) {
            found = runway.get();
            atEnd1 = runway->m_strEnd1 == track->m_strRunwayId;
            break;
        }
    }
    if (found == nullptr) return FALSE;
    const FPOINT p1{found->m_x1, found->m_y1}, p2{found->m_x2, found->m_y2};
    const float length = SafeDivisor(std::hypot(p2.x - p1.x, p2.y - p1.y));
    const FPOINT u{(p2.x - p1.x) / length, (p2.y - p1.y) / length};
    const bool departure = track->m_nItem == kItemDepVectorTrack;
    const int threshold = atEnd1 ? (departure ? found->m_nTakeoff1 : found->m_nApproach1)
                                 : (departure ? found->m_nTakeoff2 : found->m_nApproach2);
    // Example: a threshold of about 6076 ft is 1 nmi. The start is then p1 + u at end 1, or p2 − u
    // at end 2, so it always moves in from the end.
    const float d = static_cast<float>(threshold) * kFeetToNmi;
    *start = atEnd1 ? FPOINT{p1.x + d * u.x, p1.y + d * u.y} : FPOINT{p2.x - d * u.x, p2.y - d * u.y};
    // Departures and touch-and-goes head along the runway, approaches and taxis away.
    const bool along = departure || track->m_nItem == kItemTgoVectorTrack;
    // fromP1 is true for an along-runway track at end 1, or a non-along track at end 2. The
    // heading then points from p1 to p2. y is negated for the north-up angle.
    const bool fromP1 = atEnd1 == along;
    *heading = fromP1 ? GetAngleFrom2Points(p1.x, -p1.y, p2.x, -p2.y) : GetAngleFrom2Points(p2.x, -p2.y, p1.x, -p1.y);
    return TRUE;
}

BOOL IsTrackEndShown(const CInTrack& track, const RunwayList& runways) {
    if (track.m_nItem == kItemOvfPointsTrack) return TRUE;
    for (const auto& runway : runways) {
        // Hidden runways are skipped entirely, so a later shown runway with the same end can still
        // match. With no match the track is not drawn.
        if (!runway->m_bShown) continue;
        if (runway->m_strEnd1 == track.m_strRunwayId) return runway->m_bEnd1Shown != 0;
        if (runway->m_strEnd2 == track.m_strRunwayId) return runway->m_bEnd2Shown != 0;
    }
    return FALSE;
}

BOOL GetHelipadHeading(const CInTrack* track, const RunwayList* runways, float* heading) {
    if (track == nullptr || runways == nullptr) return FALSE;
    for (const auto& runway : *runways) {
        // Only the first end of a runway whose two end points coincide is matched.
        if (runway->m_strEnd1 != track->m_strRunwayId || runway->m_x1 != runway->m_x2 || runway->m_y1 != runway->m_y2)
            continue;
        const bool outward = track->m_nItem == kItemDepVectorTrack || track->m_nItem == kItemTaxVectorTrack;
        *heading = ((outward ? 90 : 270) - track->m_fDelta) * std::numbers::pi_v<float> / 180;
        return TRUE;
    }
    return FALSE;
}

namespace {

// A single wrap keeps an angle in [0, 2π) only when it lies within one turn of that range.
float KeepInTurn(float a) {
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    if (a < 0) a += kTwoPi;
    if (a >= kTwoPi) a -= kTwoPi;
    return a;
}

}  // namespace

BOOL DrawVectorLegs(CDC* dc, const CInTrack& track, FPOINT start, float heading, bool backwards,
                    const ScreenOfWorld& toScreen, const ScreenOfLength& toScreenUnit,
                    const std::function<void(const VectorLegStep&)>& onLeg) {
    constexpr float kQuarter = std::numbers::pi_v<float> / 2;
    const int n = track.GetLegCount();
    // The geometry turns counter-clockwise from east: the stored y is negated for it.
    FPOINT north{start.x, -start.y};
    for (int i = 0; i < n; ++i) {
        // Backward walks fetch legs from the last one. step.index still reports the walk position
        // i.
        const CSegVector* leg = track.GetLeg(backwards ? n - 1 - i : i);
        if (leg == nullptr) continue;
        int kind = leg->m_nKind;
        const bool turn = kind == CSegVector::kRightTurn || kind == CSegVector::kLeftTurn;
        // A turn walked in reverse runs the other way, so left and right are exchanged before the
        // geometry moves.
        if (backwards && turn) kind = kind == CSegVector::kRightTurn ? CSegVector::kLeftTurn : CSegVector::kRightTurn;
        // Legs of any other kind neither move the position nor reach onLeg.
        if (kind != CSegVector::kStraight && !turn) continue;
        const FPOINT from = north;
        const float before = heading;
        float centre[2] = {0, 0};
        if (turn)
            AdvanceAlongTurn(&heading, &north, centre, leg->m_fAngle, kind, leg->m_fRadius);
        else
            MovePointByAngle(&north, heading, leg->m_fLength);
        // The walk stops before drawing a leg whose end or heading is not finite. Legs already
        // drawn stay on the DC.
        if (!std::isfinite(north.x) || !std::isfinite(north.y) || !std::isfinite(heading)) return FALSE;
        const VectorLegStep step{i, kind, toScreen(FPOINT{from.x, -from.y}), toScreen(FPOINT{north.x, -north.y})};
        if (turn) {
            const bool left = kind == CSegVector::kLeftTurn;
            const CPoint c = toScreen(FPOINT{centre[0], -centre[1]});
            const CSize r = toScreenUnit(FSIZE{leg->m_fRadius, leg->m_fRadius});
            // The arc starts at the angle from the turn's centre to the leg's start: the heading
            // before the turn less a quarter turn for a left turn, or plus one for a right turn. A
            // left turn sweeps positive (counter-clockwise) and a right turn negative.
            DrawTurnArc(dc, c.x, c.y, r.cx, r.cy, KeepInTurn(left ? before - kQuarter : before + kQuarter),
                        left ? leg->m_fAngle : -leg->m_fAngle);
            // After an arc, the DC's current position is left at the leg's end.
            dc->MoveTo(step.to.x, step.to.y);
        } else {
            dc->MoveTo(step.from.x, step.from.y);
            dc->LineTo(step.to.x, step.to.y);
        }
        onLeg(step);
    }
    return TRUE;
}

// ---- Files and labels

BOOL FileExists(const CString& path) {
    const fs::path p(apx::platform::normalizeSeparators(path.str()));
    const std::string name = p.filename().string();
    // A path ending in a separator has no file name and counts as missing.
    if (name.empty()) return FALSE;
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    // A plain name goes through findNamedFile. A pattern such as "*.cad" scans the folder with
    // case-insensitive fnmatch, and an unreadable folder gives FALSE.
    if (name.find_first_of("*?") == std::string::npos)
        return apx::platform::findNamedFile(dir, name).has_value() ? TRUE : FALSE;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (fnmatch(name.c_str(), it->path().filename().c_str(), FNM_CASEFOLD) == 0) return TRUE;
    return FALSE;
}

BOOL IsPointInBox(int px, int py, const CSize* box, int ax, int ay, int corner) {
    // Example: corner 3, anchor (100, 50) and a 40×10 box give left 60 and top 40. (80, 45) is
    // inside, while points on an edge are outside.
    const int left = corner >= 2 ? ax - box->cx : ax;
    const int top = corner == 1 || corner == 3 ? ay - box->cy : ay;
    return left < px && px < left + box->cx && top < py && py < top + box->cy ? TRUE : FALSE;
}

void MakeStylePen(CPen& pen, int style, int width, COLORREF colour) {
    // The offset relies on the GDI pen styles from PS_SOLID to PS_DASHDOTDOT being consecutive.
    if (style >= 1 && style <= 5) pen.CreatePen(PS_SOLID + style - 1, width, colour);
}

int gLabelClickX = 0;
int gLabelClickY = 0;
// Starting at 1 means no label moves until a double click sets this to 0.
int gLabelMoved = 1;

bool PlaceLabel(CDC* dc, const CString& text, CPoint anchor, int& corner) {
    const CSize extent = dc->GetTextExtent(text);
    bool moved = false;
    // The hit test uses the label's current corner. For example, a held click moves corner 3 on to
    // corner 0.
    if (gLabelMoved == 0 && IsPointInBox(gLabelClickX, gLabelClickY, &extent, anchor.x, anchor.y, corner)) {
        corner = (corner + 1) % 4;
        // Setting this on moving keeps every later label of the same paint on its corner, even one
        // that also holds the click.
        gLabelMoved = 1;
        moved = true;
    }
    const int x = corner >= 2 ? anchor.x - extent.cx : anchor.x;
    const int y = corner == 1 || corner == 3 ? anchor.y - extent.cy : anchor.y;
    dc->TextOut(x, y, text);
    return moved;
}

}  // namespace graph
