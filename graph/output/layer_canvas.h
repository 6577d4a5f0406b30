#pragma once
// What the output view's layer drawers draw on: a painter over the view's canvas and the
// world window mapped onto it, as the base graphics view maps it (y grows downward on the
// canvas; files keep y north, so the drawers negate it).
#include <QColor>
#include <QPainter>
#include <QPoint>

#include "graph/output/output_options.h"

namespace graph::output {

struct LayerCanvas {
    QPainter* painter = nullptr;
    int width = 0, height = 0;  // canvas pixels
    // The world window in the canvas's orientation (y down).
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    // The width of CAD and screening pens: 1 on screen, the print settings' scale on paper.
    int deviceScale = 1;

    // The canvas point of a world point given with y north.
    QPoint ToCanvas(double x, double yNorth) const;
    QPointF ToCanvasF(double x, double yNorth) const;
    // A world distance in canvas pixels.
    double ToPixels(double distance) const;
    // Whether a world point (y north) lies inside the window.
    bool InWindow(double x, double yNorth) const;
    int SmallerSide() const { return width < height ? width : height; }
};

// The colour of a colour word (its pattern bits ignored).
QColor WordColor(std::uint16_t word);
// The colour of a palette entry.
QColor PaletteColor(int entry);
// A solid pen of the item's colour and width.
QPen ItemPen(const OutputOptions& options, int item);
// Text drawn with its top-left corner at `at`, on a transparent background.
void DrawLabel(QPainter& painter, QPoint at, const QString& text, const QColor& color);

}  // namespace graph::output
