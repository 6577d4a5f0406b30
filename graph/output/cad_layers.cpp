// The CAD and screening layers of the output view.
#include "graph/output/cad_layers.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>

#include "apx/import/cad/cad_reader.h"
#include "graph/output/layer_items.h"
#include "platform/base/message_sink.h"

namespace graph::output {

namespace {

using apx::cad::CadVertex;

constexpr int kTerrainFirstColor = 1;
constexpr int kTerrainFillInColor = 3;
constexpr int kTerrainOtherColor = 12;
constexpr int kScreeningColor = 12;
constexpr int kScreeningOverlapColor = 1;
// Each arc is drawn as kArcSteps segments, 33 points including both ends.
constexpr int kArcSteps = 32;

std::string Lower(std::string text) {
    // The cast to unsigned char keeps bytes above 127 valid for tolower.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Points of the arc about (cx, cy) from `start` over `sweep` radians, counter-clockwise north up.
QPolygonF ArcPoints(const LayerCanvas& canvas, double cx, double cy, double r, double start, double sweep) {
    QPolygonF points;
    for (int i = 0; i <= kArcSteps; ++i) {
        // The angle advances linearly from `start` to `start + sweep`, and each point is mapped to
        // the canvas one by one.
        const double a = start + sweep * i / kArcSteps;
        points << canvas.ToCanvasF(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return points;
}

// The arc from a to b whose included angle is 4 atan(bulge), counter-clockwise for a positive bulge.
QPolygonF BulgeArc(const LayerCanvas& canvas, CadVertex a, CadVertex b, float bulge) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double chord = std::hypot(dx, dy);
    // Coincident ends give a single point instead of dividing by a zero chord.
    if (chord == 0) return QPolygonF({canvas.ToCanvasF(a.x, a.y)});
    // For a = (0, 0), b = (2, 0) and bulge 1, the angle is π and the offset is about 0, so the
    // centre is (1, 0), r = 1, and the sweep runs from π to 2π; a negative bulge puts the centre
    // on the right and sweeps clockwise.
    const double angle = 4 * std::atan(bulge);
    // The centre lies off the chord's midpoint, to the left for a counter-clockwise arc.
    const double offset = chord / 2 / std::tan(angle / 2);
    const double cx = (a.x + b.x) / 2 - dy / chord * offset;
    const double cy = (a.y + b.y) / 2 + dx / chord * offset;
    const double r = std::hypot(a.x - cx, a.y - cy);
    return ArcPoints(canvas, cx, cy, r, std::atan2(a.y - cy, a.x - cx), angle);
}

// Reports a code outside the format once and ends the walk.
class ReportingVisitor : public apx::cad::CadVisitor {
public:
    // Only the pointer is kept, so the message must outlive the visitor; both callers pass
    // literals.
    explicit ReportingVisitor(const char* message) : m_message(message) {}
    bool UnknownCode(std::uint8_t /*layer*/, std::uint8_t /*code*/) override {
        apx::platform::showMessage(m_message, "Error", MB_OK);
        return false;
    }

private:
    const char* m_message;
};

class CadDrawer : public ReportingVisitor {
public:
    CadDrawer(const LayerCanvas& canvas, const OutputOptions& options, const apx::cad::CadReader& reader,
              bool terrainMode)
        : ReportingVisitor("Unknown CAD file read error"), m_canvas(canvas), m_options(options),
          m_terrainMode(terrainMode), m_firstLayer(reader.FirstPlainLayer()) {
        // Fill-in flags are indexed by layer number; layers not named in the drawing stay false.
        for (const auto& layer : reader.LayerNames()) m_fillIn[layer.number] = IsFillInLayerName(layer.name);
    }

    void Polyline(std::uint8_t layer, const std::vector<CadVertex>& vertices, const std::vector<float>& bulges) override {
        // In terrain mode every polyline is drawn as a rectangle, and its bulges are ignored.
        if (m_terrainMode) return TerrainRectangle(layer, vertices);
        QPainter& painter = Painter(layer);
        for (std::size_t i = 1; i < vertices.size(); ++i) {
            // Segment i uses bulges[i], the bulge stored with its end vertex, so `bulges` must be
            // at least as long as `vertices`.
            if (bulges[i] != 0) {
                painter.drawPolyline(BulgeArc(m_canvas, vertices[i - 1], vertices[i], bulges[i]));
            } else {
                painter.drawLine(m_canvas.ToCanvasF(vertices[i - 1].x, vertices[i - 1].y),
                                 m_canvas.ToCanvasF(vertices[i].x, vertices[i].y));
            }
        }
    }
    void Circle(std::uint8_t layer, float x, float y, float radius) override {
        // The radius is converted through ToPixels, since only positions go through ToCanvasF.
        const double r = m_canvas.ToPixels(radius);
        Painter(layer).drawEllipse(m_canvas.ToCanvasF(x, y), r, r);
    }
    void Line(std::uint8_t layer, CadVertex from, CadVertex to) override {
        Painter(layer).drawLine(m_canvas.ToCanvasF(from.x, from.y), m_canvas.ToCanvasF(to.x, to.y));
    }
    void Arc(std::uint8_t layer, float x, float y, float radius, float startDegrees, float endDegrees) override {
        // The sweep is brought into (0, 2π]: start 350° and end 10° give −340°, which becomes 20°,
        // and equal angles give a full circle.
        double sweep = std::fmod(Radians(endDegrees) - Radians(startDegrees), 2 * std::numbers::pi);
        if (sweep <= 0) sweep += 2 * std::numbers::pi;
        Painter(layer).drawPolyline(ArcPoints(m_canvas, x, y, radius, Radians(startDegrees), sweep));
    }
    void Point(std::uint8_t layer, float x, float y) override {
        // Points are dots with a radius of 2 device-scaled pixels.
        const int r = 2 * m_canvas.deviceScale;
        Painter(layer).drawEllipse(m_canvas.ToCanvasF(x, y), r, r);
    }
    void Text(std::uint8_t layer, float x, float y, const std::string& text) override {
        // Text always uses the layer colour, even in terrain mode.
        DrawLabel(*m_canvas.painter, m_canvas.ToCanvas(x, y), QString::fromStdString(text), LayerColor(layer));
    }

private:
    QColor LayerColor(std::uint8_t layer) const {
        return WordColor(m_options.cadLayerColor[static_cast<std::size_t>(CadColorEntry(layer))]);
    }
    QColor TerrainColor(std::uint8_t layer) const {
        // The first plain layer keeps its own colour; the other layers are split by their fill-in
        // flag.
        if (layer == m_firstLayer) return PaletteColor(kTerrainFirstColor);
        return PaletteColor(m_fillIn[layer] ? kTerrainFillInColor : kTerrainOtherColor);
    }
    // The painter with pen A of the layer: solid, the device scale's width.
    QPainter& Painter(std::uint8_t layer) {
        const QColor color = m_terrainMode ? TerrainColor(layer) : LayerColor(layer);
        // The pen width follows the device scale, so lines keep their thickness on high-density
        // canvases.
        m_canvas.painter->setPen(QPen(color, m_canvas.deviceScale, Qt::SolidLine));
        m_canvas.painter->setBrush(Qt::NoBrush);
        return *m_canvas.painter;
    }
    // A terrain-error polyline is a rectangle of five vertices: filled in the layer's colour,
    // with black edges except in the first layer.
    void TerrainRectangle(std::uint8_t layer, const std::vector<CadVertex>& vertices) {
        QPainter& painter = *m_canvas.painter;
        QPolygonF corners;
        // At most five vertices are used; with fewer than five there is no fill, but the outline
        // is still drawn outside the first layer.
        for (std::size_t i = 0; i < vertices.size() && i < 5; ++i) corners << m_canvas.ToCanvasF(vertices[i].x, vertices[i].y);
        if (corners.size() == 5) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(TerrainColor(layer));
            painter.drawPolygon(corners.mid(0, 4));
        }
        if (layer != m_firstLayer) {
            // The edge pen is 2 pixels wide and is not scaled by the device.
            painter.setPen(QPen(PaletteColor(0), 2, Qt::SolidLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(corners);
        }
    }

    const LayerCanvas& m_canvas;
    const OutputOptions& m_options;
    bool m_terrainMode;
    int m_firstLayer;
    // 256 entries cover every possible uint8_t layer number.
    std::array<bool, 256> m_fillIn{};
};

// Screening polygons as canvas points, prepared as the screening writer closes them; false
// for one that is not drawn.
bool ScreeningPolygon(const LayerCanvas& canvas, const std::vector<CadVertex>& vertices, QPolygonF& polygon) {
    polygon.clear();
    for (const CadVertex& v : vertices) polygon << canvas.ToCanvasF(v.x, v.y);
    if (polygon.size() < 3) return false;
    // In a five-point polygon the first point is replaced by the fifth.
    if (polygon.size() == 5) polygon[0] = polygon[4];
    // Four identical leading points mark a degenerate polygon, which is not drawn.
    return !(polygon.size() >= 4 && polygon[0] == polygon[1] && polygon[1] == polygon[2] && polygon[2] == polygon[3]);
}

bool ZeroArea(const QPolygonF& polygon) {
    // Matching points 0 and 3, and 1 and 2, mean the shape folds back on itself and encloses
    // nothing.
    return polygon.size() >= 4 && polygon[0] == polygon[3] && polygon[1] == polygon[2];
}

QPainterPath Region(const QPolygonF& polygon) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

class ScreeningDrawer : public ReportingVisitor {
public:
    explicit ScreeningDrawer(const LayerCanvas& canvas)
        : ReportingVisitor("Unknown Screening.bin file read error"), m_canvas(canvas) {}

    void Polyline(std::uint8_t layer, const std::vector<CadVertex>& vertices, const std::vector<float>& /*bulges*/) override {
        // A change of layer first flushes the previous overlap layer's running region.
        if (layer != m_layer) FinishLayer();
        m_layer = layer;
        QPainter& painter = *m_canvas.painter;
        painter.setPen(QPen(PaletteColor(kScreeningColor), m_canvas.deviceScale, Qt::SolidLine));
        // Layer 0 draws open outlines, layer 1 draws filled polygons, and every higher layer goes
        // to the overlap fill.
        if (layer == 0) {
            QPolygonF line;
            for (const CadVertex& v : vertices) line << m_canvas.ToCanvasF(v.x, v.y);
            painter.drawPolyline(line);
            return;
        }
        QPolygonF polygon;
        if (!ScreeningPolygon(m_canvas, vertices, polygon)) return;
        if (layer == 1) {
            if (ZeroArea(polygon)) return;
            painter.setBrush(PaletteColor(kScreeningColor));
            painter.drawPolygon(polygon, Qt::OddEvenFill);
            painter.setBrush(Qt::NoBrush);
            return;
        }
        AddOverlapPolygon(Region(polygon));
    }

    // The running region of the last layer is filled when the walk ends.
    void FinishLayer() {
        // A layer with no overlap polygons fills nothing.
        if (m_polygons > 0) Fill(m_running);
        m_polygons = 0;
    }

private:
    // The first polygon is the reference; every later one is filled where it meets it, and
    // the running region keeps what all of them share with it.
    void AddOverlapPolygon(const QPainterPath& region) {
        // The first polygon is stored as both reference and running region and is not filled
        // itself.
        if (m_polygons++ == 0) {
            m_reference = m_running = region;
            return;
        }
        const QPainterPath overlap = m_reference.intersected(region);
        Fill(overlap);
        // With polygons A, B and C: B fills A∩B and the running region stays A; C fills A∩C and
        // the running region becomes A∩C.
        if (m_polygons > 2) m_running = m_running.intersected(overlap);
    }
    void Fill(const QPainterPath& region) {
        m_canvas.painter->fillPath(region, PaletteColor(kScreeningOverlapColor));
    }

    const LayerCanvas& m_canvas;
    int m_layer = -1;
    int m_polygons = 0;
    QPainterPath m_reference, m_running;
};

}  // namespace

bool IsTerrainErrorDrawing(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = Lower(slash == std::string::npos ? path : path.substr(slash + 1));
    return name == "terrain_error.cad" || name == "terrain_import_error.cad" || name == "filled_in_terrain.cad";
}

bool IsFillInLayerName(const std::string& name) {
    std::string stem = name;
    const std::size_t extension = stem.rfind('.');
    if (extension == std::string::npos) return false;
    stem.erase(extension);
    const std::size_t dot = stem.rfind('.');
    // The stem before the last extension must end in a dot-segment starting with "Fillin"
    // (case-sensitive): "area.Fillin.dat" matches, and so does "area.Fillin2.dat", but a name with
    // a single dot does not.
    return dot != std::string::npos && stem.compare(dot + 1, 6, "Fillin") == 0;
}

void DrawACAD(const LayerCanvas& canvas, const OutputOptions& options, const std::string& path) {
    // With no path or the CAD switch off nothing is drawn, and a load failure is silent.
    if (path.empty() || options.cadShown == 0) return;
    apx::cad::CadReader reader;
    if (!reader.Load(path)) return;
    // save and restore keep the drawer's pen and brush changes from leaking into later layers.
    canvas.painter->save();
    CadDrawer drawer(canvas, options, reader, IsTerrainErrorDrawing(path));
    reader.Walk(drawer);
    canvas.painter->restore();
}

void DrawScreeningBin(const LayerCanvas& canvas, const std::string& path) {
    if (path.empty()) return;
    apx::cad::CadReader reader;
    if (!reader.Load(path)) return;
    canvas.painter->save();
    ScreeningDrawer drawer(canvas);
    reader.Walk(drawer);
    // The last overlap layer is filled only here, after the walk, even if the walk stopped on an
    // unknown code.
    drawer.FinishLayer();
    canvas.painter->restore();
}

}  // namespace graph::output
