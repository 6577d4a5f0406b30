#pragma once
// The output view's study layers: radar flights (_fp.bin, _tk.bin), census population points
// (_cp.bin), TIGER/Line features (_tiger.bin, _tiger.idx) and location points (loc_pts.dbf),
// with the symbols and location pictures they draw. Each reads its files anew on every
// redraw; a layer whose files are missing draws nothing and says nothing.
#include <filesystem>
#include <string>
#include <vector>

#include "apx/core/values/apx_map.h"
#include "graph/output/layer_canvas.h"
#include "graph/tracks/track_model.h"

namespace graph::output {

// A runway of the output with its ends' shown flags, for the radar flights' filter.
struct RunwayEnds {
    std::string end1, end2;
    bool end1Shown = true, end2Shown = true;
};

// The ends of the view's runways with their shown flags.
std::vector<RunwayEnds> RadarRunwayEnds(const RunwayList& runways);

// Symbol kinds 0 square, 1 diamond, 2 circle, 3 triangle (its base 2 pixels below the
// centre), 4 cross, with the painter's pen and brush; other kinds draw nothing.
void DrawSymbol(QPainter& painter, int kind, QPoint centre, int halfSize);
// The location kind's picture enlarged `size` times and centred on `at`; Text draws nothing.
void DrawLocation(int item, int size, QPoint at, QPainter& painter);

// Flights of a shown operation and runway end as polylines of their item's pen; a flight
// whose points lie outside _tk.bin, or whose last point comes before its first, is skipped.
void DrawRadarTrack(const LayerCanvas& canvas, const OutputOptions& options, const std::filesystem::path& studyDir,
                    const std::vector<RunwayEnds>& runways);
// Population points inside the window as their class's symbol, its half-size `sizeFactor`
// pixels per 500 pixels of the canvas's smaller side.
void DrawPopulation(const LayerCanvas& canvas, const OutputOptions& options, const std::filesystem::path& studyDir,
                    const apx::core::ApxMap& map, int sizeFactor = 2);
// Features of the index cells under the window as polylines of their class's pen; a damaged
// index or feature record ends the layer. Points the map cannot convert are left out.
// Returns the number of cells whose entry lists were read.
int DrawTiger(const LayerCanvas& canvas, const OutputOptions& options, const std::filesystem::path& studyDir,
              const apx::core::ApxMap& map);
// Location points inside the window as their kind's picture, with their identifier when the
// labels are on. False when the switch is on and loc_pts.dbf does not open.
bool DrawSigns(const LayerCanvas& canvas, const OutputOptions& options, const std::filesystem::path& studyDir,
               const apx::core::ApxMap& map);

}  // namespace graph::output
