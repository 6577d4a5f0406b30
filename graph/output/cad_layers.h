#pragma once
// The output view's drawing layers from .cad files: a user's CAD drawing (a terrain check's
// error drawing in its own colours) and the screening contours of screening.bin.
#include <string>

#include "graph/output/layer_canvas.h"

namespace graph::output {

// Whether the file name (after the last folder separator, any case) is one of the terrain
// checks' drawings, which are drawn in terrain-error mode.
bool IsTerrainErrorDrawing(const std::string& path);
// Whether a layer record's name marks a fill-in layer: with the text from its last "." on
// removed, the six characters after the last remaining "." are "Fillin".
bool IsFillInLayerName(const std::string& name);

// The shown layers of the drawing at `path`, each in its CAD layer colour, or in terrain-error
// mode as filled rectangles. A code outside the format is reported once ("Unknown CAD file
// read error") and ends the drawing; what was drawn before it stays.
void DrawACAD(const LayerCanvas& canvas, const OutputOptions& options, const std::string& path);
// The three layers of a screening file: layer 0 as lines, layer 1 filled, layer 2 as the
// intersections of its polygons with its first one.
void DrawScreeningBin(const LayerCanvas& canvas, const std::string& path);

}  // namespace graph::output
