// The receiver grid layer.
#include "graph/output/grid_layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graph/output/background_layers.h"
#include "graph/output/layer_files.h"
#include "graph/output/layer_items.h"

namespace graph::output {

namespace {

// The world position (y north) of grid point (i, j).
QPointF GridPoint(const GridRecord& grid, int i, int j) {
    // The angle is in degrees, and (u, v) is turned by it about (x0, y0). For example, at 90° with
    // spacingI 1, point (1, 0) lies at (x0, y0 + 1).
    const double theta = grid.angle * std::numbers::pi / 180.0;
    const double u = i * grid.spacingI, v = j * grid.spacingJ;
    return {grid.x0 + u * std::cos(theta) - v * std::sin(theta), grid.y0 + u * std::sin(theta) + v * std::cos(theta)};
}

QPoint CanvasPoint(const LayerCanvas& canvas, const GridRecord& grid, int i, int j) {
    const QPointF p = GridPoint(grid, i, j);
    return canvas.ToCanvas(p.x(), p.y());
}

void DrawOneGrid(const LayerCanvas& canvas, const OutputOptions& options, const GridRecord& grid) {
    QPainter& painter = *canvas.painter;
    // One line per column and per row, each from the first grid point to the last.
    for (int i = 0; i < grid.ni; ++i)
        painter.drawLine(CanvasPoint(canvas, grid, i, 0), CanvasPoint(canvas, grid, i, grid.nj - 1));
    for (int j = 0; j < grid.nj; ++j)
        painter.drawLine(CanvasPoint(canvas, grid, 0, j), CanvasPoint(canvas, grid, grid.ni - 1, j));
    // unit is 1/400 of the canvas's smaller side. Symbols get a half-size of 1.5 units, and the
    // name sits 1.2 units along canvas y from point (0, 0).
    const int unit = canvas.SmallerSide() / 400;
    const int halfSize = static_cast<int>(1.5 * unit);
    for (int i = 0; i < grid.ni; ++i)
        for (int j = 0; j < grid.nj; ++j)
            DrawSymbol(painter, options.itemStyle[LITEM_GRID], CanvasPoint(canvas, grid, i, j), halfSize);
    if (options.itemWidth[LITEM_GRID] != 0) {
        const QPoint at = CanvasPoint(canvas, grid, 0, 0) + QPoint(0, static_cast<int>(1.2 * unit));
        DrawLabel(painter, at, QString::fromStdString(grid.id), painter.pen().color());
    }
}

}  // namespace

void DrawGrid(const LayerCanvas& canvas, const OutputOptions& options, const std::filesystem::path& outputDir,
              const std::vector<std::string>& chosen) {
    // A disabled item or an empty choice returns before the table is read.
    if (options.itemEnable[LITEM_GRID] == 0 || chosen.empty()) return;
    std::vector<GridRecord> grids;
    if (!ReadGridRecords(outputDir, grids)) return;
    QPainter& painter = *canvas.painter;
    // Saving and restoring keeps the pen and brush set here out of the layers drawn later.
    painter.save();
    const QColor color = WordColor(options.itemColor[LITEM_GRID]);
    painter.setPen(QPen(color, 1, Qt::SolidLine));
    painter.setBrush(color);
    // A grid is drawn only when its identifier matches a chosen name exactly.
    for (const GridRecord& grid : grids)
        if (std::find(chosen.begin(), chosen.end(), grid.id) != chosen.end()) DrawOneGrid(canvas, options, grid);
    painter.restore();
}

}  // namespace graph::output
