#pragma once
// The output view's runway and track layers: runways as filled outlines with their end
// names, points tracks as polylines (sub-tracks dashed), vector tracks as straight legs and
// arcs from their runway end, each with its labels moved by the double-click rule. They draw
// through the view's DC over its display settings and world-to-screen mapping.
#include <cstdint>

#include "graph/output/output_options.h"
#include "graph/tracks/track_model.h"
#include "graph/tracks/view_helpers.h"

class CDC;

namespace graph::output {

// The items these layers read besides the tracks' own.
inline constexpr int kRunwayItem = 1;
inline constexpr int kRunwayLabelItem = 2;  // enabled: runway names; width: track names
inline constexpr int kTrackSwitchItem = 22;  // enabled: points tracks; colour: sub-tracks; width: vector tracks
inline constexpr int kSubTrackItemOffset = 13;

// Shown when a vector track's leg cannot be walked.
inline constexpr const char* kVectorDataError = "Vector Data Error";

// Where the layers draw: the DC, the view's settings and its world (stored orientation) to
// screen mapping.
struct TrackLayerCanvas {
    CDC* dc;
    const OutputOptions& options;
    ScreenOfWorld toScreen;
    ScreenOfLength toScreenUnit;
};

// Every shown runway with the given colour word and pen width, with its end names when
// item 2 is enabled; nothing while item 1 is not.
void DrawRunway(const TrackLayerCanvas& canvas, RunwayList& runways, std::uint16_t colorWord, int width);
// Every track of the list whose runway end is shown (overflight points tracks always).
void DrawTracks(const TrackLayerCanvas& canvas, const RunwayList& runways, TrackList& tracks);
// One points track; a sub-track ("S") is dashed whatever the style.
void DrawTrack(const TrackLayerCanvas& canvas, CInTrack& track, std::uint16_t colorWord, int width, int style,
               int rop);
// One vector track from its runway end; an approach walks its legs backwards.
void DrawVectorTrack(const TrackLayerCanvas& canvas, const RunwayList& runways, CInTrack& track, int style);

}  // namespace graph::output
