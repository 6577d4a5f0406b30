#pragma once
// Free functions the graphics views and their dialogs share: the radar gate-crossing
// statistics, latitude/longitude text to and from study coordinates, nmi/km pairs, the
// uniqueness of a new track's key, the two vector-track drawing helpers, a file-existence
// test and the label hit test. None keeps state between calls.
#include <cstdint>
#include <functional>

#include "apx/core/values/apx_map.h"
#include "graph/tracks/fpoint.h"
#include "graph/tracks/track_model.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"
#include "platform/qt/gdi.h"

class CDC;

namespace graph {

// The most crossings one call of AverageRadarCrossings keeps.
inline constexpr int kMaxRadarCrossings = 4000;

// The crossings of the study's radar flights (_fp.bin and _tk.bin in `studyDir`) with the
// gate line (x1, y1)-(x2, y2), one per flight, their mean and the root mean square distance
// from it. Windowed, only segments whose mean altitude lies in [*minAlt, *maxAlt + 0.01]
// count; else the altitude range of the crossing segments is returned there. FALSE, with
// mean, spread and count unchanged, when the radar switch (enable entry 23) is off, a file
// is missing or nothing crossed.
BOOL AverageRadarCrossings(float x1, float y1, float x2, float y2, float* maxAlt, float* minAlt, int windowed,
                           FPOINT* mean, float* spread, int* count, const std::int32_t* enable,
                           const RunwayList* runways, const CString* studyDir);

// Latitude and longitude texts converted to study coordinates through `map`; an invalid
// text counts as 0. FALSE when the map cannot convert.
BOOL ParseLatLong(const char* latitude, const char* longitude, const apx::core::ApxMap* map, FPOINT* out);
// The point's latitude (10 characters) and longitude (11 characters) with 6 decimals, "?"
// for a number that does not fit; the result of formatting the longitude.
BOOL FormatLatLong(float x, float y, char* latitude, char* longitude, const apx::core::ApxMap* map);

FPOINT NmiToKm(float x, float y);
FPOINT KmToNmi(float x, float y);

// Whether a points track of the list other than the given one has the same key: runway end,
// operation letter and track id.
BOOL IsTrackKeyUsed(const TrackList* tracks, const CInTrack* track);

// An arc of the ellipse in the box of radii (rx, ry) around (cx, cy) from `start` over
// `sweep` radians (counter-clockwise for a positive sweep), with the DC's pen.
void DrawTurnArc(CDC* dc, int cx, int cy, int rx, int ry, float start, float sweep);

// The start point (stored orientation) and initial heading (radians, north-up) of a vector
// track: at its runway end's threshold, heading along the runway for departures and
// touch-and-goes and away from it for approaches and taxis. FALSE when no runway has the
// track's end.
BOOL GetVectorTrackStart(const CInTrack* track, const RunwayList* runways, FPOINT* start, float* heading);

// Whether a track is drawn for its runway end: overflight points tracks always, others when a
// shown runway has their end as its first or second end and that end is shown.
BOOL IsTrackEndShown(const CInTrack& track, const RunwayList& runways);

// A helipad track's initial heading (radians, north-up) when its runway end is the first end
// of a runway whose two ends coincide: 90 degrees for departures and taxis, else 270, less
// the track's stored heading (degrees). FALSE for any other track.
BOOL GetHelipadHeading(const CInTrack* track, const RunwayList* runways, float* heading);

// One leg of a vector track as drawn: its index in walk order, its kind as walked (the turns
// of a backward walk exchanged) and its start and end on the screen.
struct VectorLegStep {
    int index;
    int kind;
    CPoint from;
    CPoint to;
};
using ScreenOfWorld = std::function<CPoint(FPOINT)>;  // stored orientation
using ScreenOfLength = std::function<CSize(FSIZE)>;

// Draws a vector track with the DC's pen from `start` (stored orientation) heading `heading`
// (radians, north-up): straight legs as lines, turns as arcs. `backwards` walks from the last
// leg with right and left turns exchanged (approaches); legs of another kind draw nothing.
// `onLeg` hears every leg drawn. FALSE when a leg's end is no number: the walk stops there.
BOOL DrawVectorLegs(CDC* dc, const CInTrack& track, FPOINT start, float heading, bool backwards,
                    const ScreenOfWorld& toScreen, const ScreenOfLength& toScreenUnit,
                    const std::function<void(const VectorLegStep&)>& onLeg);

// Whether a file of that name, or matching that pattern (* and ?), exists; the name part is
// matched ignoring case, as the study's files may come from a system that does.
BOOL FileExists(const CString& path);

// Label placement, shared by every label of the library: the canvas point of the last
// double click and whether a label has been moved since (1 also after every paint, so that
// one double click moves at most one label once).
extern int gLabelClickX;
extern int gLabelClickY;
extern int gLabelMoved;

// Draws `text` with its corner `corner` (0 top-left, 1 bottom-left, 2 top-right, 3
// bottom-right) on `anchor`. While no label has moved since the last double click, a label
// whose box strictly holds the click point moves on to its next corner first; whether it
// moved.
bool PlaceLabel(CDC* dc, const CString& text, CPoint anchor, int& corner);

// Styles 1 to 5 (solid, dash, dot, dash-dot, dash-dot-dot); another leaves the pen without a
// handle, so the DC's own stays.
void MakeStylePen(CPen& pen, int style, int width, COLORREF colour);

// Whether (px, py) lies strictly inside the box of size `box` that sits with `corner` on
// (ax, ay): 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right.
BOOL IsPointInBox(int px, int py, const CSize* box, int ax, int ay, int corner);

// The operation letter of a points-track item (4 to 8) in a track key; '\0' for others.
char TrackKeyLetter(int item);

}  // namespace graph
