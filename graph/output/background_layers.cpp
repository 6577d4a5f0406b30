// The study layers of the output view.
#include "graph/output/background_layers.h"

#include <QImage>
#include <QPixmap>
#include <QPolygon>
#include <cmath>

#include "graph/output/layer_files.h"
#include "graph/output/layer_items.h"
#include "graph/tracks/radar_flights.h"
#include "platform/qt/images.h"

namespace graph::output {

namespace {

// An item is on when its itemEnable entry is non-zero; `item` indexes the array with no range
// check, so callers must pass a valid item number.
bool Enabled(const OutputOptions& options, int item) { return options.itemEnable[static_cast<std::size_t>(item)] != 0; }

// The shown flag of the first runway end named like the flight's; no match draws it. The
// radar import keeps at most four bytes of an end's name.
bool RunwayEndShown(const std::vector<RunwayEnds>& runways, const std::string& flightEnd) {
    // The name is taken by value, so trimming trailing spaces leaves the runway's own string as it
    // was; an end stored as "09L  " trims to "09L", and only its first four characters are
    // compared.
    const auto sameEnd = [&](std::string name) {
        name.erase(name.find_last_not_of(' ') + 1);
        return name.substr(0, 4) == flightEnd;
    };
    // Runways are checked in list order, end1 before end2, and the first match decides.
    for (const RunwayEnds& runway : runways) {
        if (sameEnd(runway.end1)) return runway.end1Shown;
        if (sameEnd(runway.end2)) return runway.end2Shown;
    }
    // A flight whose end matches no runway is still drawn.
    return true;
}

}  // namespace

// Each runway gives one entry, in list order; the integer shown flags become bools through the
// comparison with zero.
std::vector<RunwayEnds> RadarRunwayEnds(const RunwayList& runways) {
    std::vector<RunwayEnds> ends;
    for (const auto& runway : runways)
        ends.push_back({runway->m_strEnd1.str(), runway->m_strEnd2.str(), runway->m_bEnd1Shown != 0,
                        runway->m_bEnd2Shown != 0});
    return ends;
}

// Only the square and the circle use the painter's brush, because drawRect and drawEllipse fill
// while drawPolyline and drawLine do not; with s = 4 at (10, 10), the square spans (6, 6) to (14,
// 14).
void DrawSymbol(QPainter& painter, int kind, QPoint centre, int halfSize) {
    const int x = centre.x(), y = centre.y(), s = halfSize;
    switch (kind) {
        case 0: painter.drawRect(QRect(x - s, y - s, 2 * s, 2 * s)); break;  // outline on both corners
        case 1: painter.drawPolyline(QPolygon({{x, y + s}, {x + s, y}, {x, y - s}, {x - s, y}, {x, y + s}})); break;
        case 2: painter.drawEllipse(centre, s, s); break;
        case 3: painter.drawPolyline(QPolygon({{x, y - s}, {x + s, y + 2}, {x - s, y + 2}, {x, y - s}})); break;
        case 4:
            painter.drawLine(x - s, y - s, x + s, y + s);
            painter.drawLine(x - s, y + s, x + s, y - s);
            break;
        default: break;
    }
}

// The picture is loaded again on every call; an id of 0 means the kind has no picture.
void DrawLocation(int item, int size, QPoint at, QPainter& painter) {
    const unsigned id = LocationPictureId(item);
    if (id == 0) return;
    const QImage picture = AfxLoadImage(ImageKind::Bitmap, id).toImage();
    if (picture.isNull()) return;
    // The corner is half the enlarged picture away from `at`; a 16×16 picture with size 2 puts it
    // at `at` − (16, 16), covering 32×32 pixels.
    const QPoint corner = at - QPoint(size * picture.width() / 2, size * picture.height() / 2);
    for (int py = 0; py < picture.height(); ++py) {
        for (int px = 0; px < picture.width(); ++px) {
            const QColor color = picture.pixelColor(px, py);
            // Transparent pixels and pure white pixels are treated as background and left
            // unpainted.
            if (color.alpha() == 0 || color.rgb() == qRgb(255, 255, 255)) continue;
            // Each remaining pixel becomes a size×size square, so a size of 0 paints nothing.
            painter.fillRect(corner.x() + px * size, corner.y() + py * size, size, size, color);
        }
    }
}

void DrawRadarTrack(const LayerCanvas& canvas, const OutputOptions& options, const std::filesystem::path& studyDir,
                    const std::vector<RunwayEnds>& runways) {
    // The layer switch is tested before the files are opened, so a switched-off layer never
    // touches _fp.bin.
    if (!Enabled(options, LITEM_RADAR_SWITCH)) return;
    RadarFlightReader reader;
    if (!reader.Open(studyDir)) return;
    RadarFlight flight;
    std::vector<RadarPoint> points;
    QPolygon line;
    // The flight, point vector and polyline are reused across flights to avoid reallocating for
    // each track.
    while (reader.Next(flight)) {
        const int item = RadarItem(flight.operation);
        // Flights are filtered by their operation's item and by their runway end's shown flag
        // before their points are read.
        if (!Enabled(options, item) || !RunwayEndShown(runways, flight.runway)) continue;
        if (!reader.ReadPoints(flight, points)) continue;
        line.clear();
        // The points are not clipped to the window; the painter clips whatever falls outside.
        for (const RadarPoint& p : points) line << canvas.ToCanvas(p.x, p.y);
        canvas.painter->setPen(ItemPen(options, item));
        canvas.painter->drawPolyline(line);
    }
}

void DrawPopulation(const LayerCanvas& canvas, const OutputOptions& options, const std::filesystem::path& studyDir,
                    const apx::core::ApxMap& map, int sizeFactor) {
    if (!Enabled(options, LITEM_POPULATION_SWITCH)) return;
    PopulationReader reader;
    if (!reader.Open(studyDir)) return;
    // The smaller side is divided first in integers: a 1000-pixel side with sizeFactor 2 gives 2 ×
    // 2 = 4, while any side under 500 gives 0.
    const int halfSize = sizeFactor * (canvas.SmallerSide() / 500);
    QPainter& painter = *canvas.painter;
    PopulationPoint point;
    while (reader.Next(point)) {
        double x = 0, y = 0;
        // Points the map cannot convert, or that lie outside the window, are skipped before their
        // class is looked up.
        if (!map.LatLongToXY(point.latitude, point.longitude, &x, &y, true) || !canvas.InWindow(x, y)) continue;
        const int item = PopulationItem(point.population);
        if (!Enabled(options, item)) continue;
        const QPen pen = ItemPen(options, item);
        painter.setPen(pen);
        // The brush takes the pen's colour so that square and circle symbols are filled.
        painter.setBrush(pen.color());
        // Styles are stored from 1: style 1 becomes kind 0 (square), and a style of 0 becomes kind
        // −1, which draws nothing.
        DrawSymbol(painter, options.itemStyle[static_cast<std::size_t>(item)] - 1, canvas.ToCanvas(x, y), halfSize);
    }
    // The brush is cleared so later drawing on the same painter does not inherit the fill.
    painter.setBrush(Qt::NoBrush);
}

namespace {

// The first and last index cell along one axis that the window spans, truncated toward zero.
std::pair<int, int> VisibleCells(double low, double high, double origin, double cellSize) {
    // A cell size that is zero, negative or NaN gives the empty range {0, −1}, so the caller's
    // loops never run.
    if (!(cellSize > 0)) return {0, -1};
    // With origin 0 and cell size 10, a span from −25 to 35 gives cells −2 to 3; the caller clamps
    // them to the grid.
    return {static_cast<int>((low - origin) / cellSize), static_cast<int>((high - origin) / cellSize)};
}

// Draws one feature; false when its record is damaged.
bool DrawTigerFeature(const LayerCanvas& canvas, const OutputOptions& options, const apx::core::ApxMap& map,
                      TigerReader& reader, std::int32_t offset, TigerFeature& feature, QPolygon& line) {
    // Only a failed read counts as damage and ends the layer.
    if (!reader.ReadFeature(offset, feature)) return false;
    const int item = GetTigerItem(feature.letter, feature.number);
    // Switched-off or undrawable features still return true so the walk goes on.
    if (!Enabled(options, item) || !reader.Drawable()) return true;
    line.clear();
    const std::size_t count = std::min<std::size_t>(feature.points.size(), kDrawnTigerPoints);
    for (std::size_t i = 0; i < count; ++i) {
        double x = 0, y = 0;
        // Each point is stored longitude first, so index 1 is the latitude; a point that fails to
        // convert is dropped and its neighbours are joined directly.
        if (map.LatLongToXY(feature.points[i][1], feature.points[i][0], &x, &y, true)) line << canvas.ToCanvas(x, y);
    }
    canvas.painter->setPen(ItemPen(options, item));
    canvas.painter->drawPolyline(line);
    return true;
}

}  // namespace

int DrawTiger(const LayerCanvas& canvas, const OutputOptions& options, const std::filesystem::path& studyDir,
              const apx::core::ApxMap& map) {
    if (!Enabled(options, LITEM_TIGER_SWITCH)) return 0;
    TigerReader reader;
    if (!reader.Open(studyDir)) return 0;
    const TigerIndexHeader& index = reader.Index();
    double x0 = 0, y0 = 0;
    // The index origin's map position anchors the cell grid; if it cannot be converted, no cells
    // are read and 0 is returned.
    if (!map.LatLongToXY(index.originLatitude, index.originLongitude, &x0, &y0, true)) return 0;
    const auto [firstColumn, lastColumn] =
        VisibleCells(canvas.xMin, canvas.xMax, x0, index.eastWestExtent * 0.1);
    // Rows are counted along −y from the origin, so the window's y bounds are negated and swapped
    // to keep low ≤ high.
    const auto [firstRow, lastRow] = VisibleCells(-canvas.yMax, -canvas.yMin, y0, index.northSouthExtent * 0.1);
    std::vector<std::int32_t> offsets;
    TigerFeature feature;
    QPolygon line;
    // Cells are clamped to 0..kTigerCells−1 on both axes, so a window partly off the grid reads
    // only the cells that exist.
    for (int row = std::max(firstRow, 0); row <= std::min(lastRow, kTigerCells - 1); ++row) {
        for (int column = std::max(firstColumn, 0); column <= std::min(lastColumn, kTigerCells - 1); ++column) {
            // Cells are numbered row-major; a failed entry read stops the layer and reports the
            // cells read so far.
            if (!reader.CellEntries(column + kTigerCells * row, offsets)) return reader.CellsRead();
            for (const std::int32_t offset : offsets)
                if (!DrawTigerFeature(canvas, options, map, reader, offset, feature, line)) return reader.CellsRead();
        }
    }
    return reader.CellsRead();
}

bool DrawSigns(const LayerCanvas& canvas, const OutputOptions& options, const std::filesystem::path& studyDir,
               const apx::core::ApxMap& map) {
    // A switched-off layer is not an error, so it returns true without reading the file.
    if (!Enabled(options, LITEM_LOCATION_SWITCH)) return true;
    std::vector<LocationPoint> points;
    if (!ReadLocationPoints(studyDir, points)) return false;
    // The switch item's width doubles as the labels flag, and its colour is the label colour for
    // every kind.
    const bool labels = options.itemWidth[LITEM_LOCATION_SWITCH] != 0;
    const QColor labelColor = WordColor(options.itemColor[LITEM_LOCATION_SWITCH]);
    for (const LocationPoint& point : points) {
        const int item = LocationItem(point.kind);
        if (item < 0 || !Enabled(options, item)) continue;
        double x = 0, y = 0;
        if (!map.LatLongToXY(point.latitude, point.longitude, &x, &y, false) || !canvas.InWindow(x, y)) continue;
        const QPoint at = canvas.ToCanvas(x, y);
        // Each kind's own width is the enlargement factor of its picture.
        DrawLocation(item, options.itemWidth[static_cast<std::size_t>(item)], at, *canvas.painter);
        if (labels) {
            // Text-kind labels sit on the point itself, since that kind has no picture; other
            // labels are placed 15 pixels to the right of it.
            const QPoint labelAt = item == LITEM_LOCATION_TEXT ? at : at + QPoint(15, 0);
            DrawLabel(*canvas.painter, labelAt, QString::fromStdString(point.id), labelColor);
        }
    }
    return true;
}

}  // namespace graph::output
