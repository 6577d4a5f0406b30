/*
 * Maps world points onto the canvas by scaling the window's x and negated y ranges linearly to the
 * canvas size, rounding to whole pixels where needed. It also turns palette words and the output
 * options into the colours, pens and text placement that the layer drawers share.
 */
#include "graph/output/layer_canvas.h"

#include <QFontMetrics>

#include "graph/tracks/palette.h"
#include "platform/qt/gdi.h"

namespace graph::output {

// Needs xMax != xMin and yMax != yMin. Example: x 0..10 on a 500-pixel width sends x 4 to 200.
// With yMin -5, yMax 5 and height 400, yNorth 3 becomes -3 and lands at (−3+5)*40 = 80.
QPointF LayerCanvas::ToCanvasF(double x, double yNorth) const {
    return {(x - xMin) * width / (xMax - xMin), (-yNorth - yMin) * height / (yMax - yMin)};
}

QPoint LayerCanvas::ToCanvas(double x, double yNorth) const {
    const QPointF p = ToCanvasF(x, yNorth);
    // Adding 0.5 and truncating rounds halves up for non-negative coordinates; negative ones
    // truncate toward zero, so -2.7 gives -2.
    return {static_cast<int>(p.x() + 0.5), static_cast<int>(p.y() + 0.5)};
}

// Uses the x scale only, so it matches the y scale only when the window and canvas have the same
// aspect.
double LayerCanvas::ToPixels(double distance) const { return width * distance / (xMax - xMin); }

bool LayerCanvas::InWindow(double x, double yNorth) const {
    return x >= xMin && x <= xMax && -yNorth >= yMin && -yNorth <= yMax;
}

QColor WordColor(std::uint16_t word) { return AfxColor(GetPaletteColor(static_cast<short>(word))); }

QColor PaletteColor(int entry) { return WordColor(static_cast<std::uint16_t>(entry)); }

QPen ItemPen(const OutputOptions& options, int item) {
    const auto i = static_cast<std::size_t>(item);
    QPen pen(WordColor(options.itemColor[i]), options.itemWidth[i], Qt::SolidLine);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void DrawLabel(QPainter& painter, QPoint at, const QString& text, const QColor& color) {
    painter.save();
    painter.setPen(color);
    painter.setBackgroundMode(Qt::TransparentMode);
    // drawText places the baseline at the point, so shifting down by the ascent puts the text's
    // top at `at`.
    painter.drawText(at + QPoint(0, QFontMetrics(painter.font()).ascent()), text);
    painter.restore();
}

}  // namespace graph::output
