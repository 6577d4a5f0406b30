#pragma once
// The contour layers as both graphics views draw them over their canvas: a contour file's
// levels in file order, then the holes it remembered, last first, each thinned to points
// ten pixels apart, filled or as lines, with their level labels.
#include <vector>

#include "graph/output/contour_file.h"
#include "graph/output/contour_layers.h"
#include "graph/output/output_options.h"
#include "graph/tracks/graph_view.h"

namespace graph::output {

// How one contour file's levels and holes are drawn.
struct ContourLayerStyle {
    enum Kind { Noise, Overlay, Terrain } kind;
    int firstItem, lastItem;
};

class ContourPainter {
public:
    // `legend`, when given, collects the shown noise levels.
    ContourPainter(CGraphView& view, CDC* dc, const OutputOptions& options, ContourLegend* legend = nullptr)
        : m_view(view), m_dc(dc), m_opts(options), m_legend(legend) {}

    // A record or a piece that overruns the file ends the drawing; what was drawn stays.
    void Draw(ContourFileReader& file, const ContourLayerStyle& layer);

private:
    struct RememberedHole {
        ContourFilePiece piece;
        int item;
    };
    void DrawPiece(short pen, short fill, int width, int style, bool filled);
    void DrawLabels(bool hole, float value, short colour);

    CGraphView& m_view;
    CDC* m_dc;
    const OutputOptions& m_opts;
    ContourLegend* m_legend;
    std::vector<ContourFilePoint> m_points;
};

}  // namespace graph::output
