// COutputVw: the noise, overlay and terrain contour layers and the terrain items' names.
#include <filesystem>

#include "graph/output/output_view.h"
#include "graph/tracks/dc_scopes.h"
#include "graph/tracks/palette.h"

using namespace graph;
using namespace graph::output;

// How one contour file's levels and holes are drawn.
struct COutputVw::LayerStyle {
    enum Kind { Noise, Overlay, Terrain } kind;
    int firstItem, lastItem;
};

namespace {

// The outline and fill of a piece, and whether and in what colour it carries labels.
struct PieceLook {
    short pen = 0, fill = 0;
    int width = 1, style = 1;
    bool filled = false;
    bool labels = false;
    short labelColor = 0;
};

}  // namespace

void COutputVw::DrawAPX(CDC* dc) {
    LegendTable().Clear();
    if (m_opts.itemEnable[OITEM_NOISE_SWITCH]) {
        ContourFileReader noise(kNoisePieceBytes);
        if (noise.Open(std::filesystem::path(m_Paths.MakeFilePath(3, "_apx.bin").str()))) {
            m_strMetricLabel = noise.Header().metric;
            DrawContours(dc, noise, 0);
        }
    }
    if (m_opts.itemEnable[OITEM_OVERLAY_SWITCH]) {
        ContourFileReader overlay(kNoisePieceBytes);
        if (overlay.Open(std::filesystem::path(m_Paths.MakeFilePath(3, "_overlay.bin").str()))) DrawContours(dc, overlay, 1);
    }
}

void COutputVw::DrawContours(CDC* dc, ContourFileReader& file, int overlay) {
    // The legend describes the noise contours only, so an overlay leaves its metric alone.
    if (overlay == 0) LegendTable().metric = file.Header().metric;
    const LayerStyle layer = overlay != 0 ? LayerStyle{LayerStyle::Overlay, OITEM_FIRST_OVERLAY_LEVEL, OITEM_LAST_OVERLAY_LEVEL}
                                          : LayerStyle{LayerStyle::Noise, OITEM_FIRST_NOISE_LEVEL, OITEM_LAST_NOISE_LEVEL};
    DrawContourFile(dc, file, layer);
}

void COutputVw::DrawTerrain(CDC* dc) {
    if (!m_opts.itemEnable[OITEM_TERRAIN_SWITCH] || m_Paths.GetStudyPath().IsEmpty()) return;
    ContourFileReader terrain(kTerrainPieceBytes);
    if (!terrain.Open(std::filesystem::path(m_Paths.MakeFilePath(1, "_terrain70.bin").str()))) return;
    DrawContourFile(dc, terrain, {LayerStyle::Terrain, OITEM_FIRST_TERRAIN, OITEM_LAST_TERRAIN});
}

void COutputVw::SetTerrainStatus(const CString& path) { NameTerrainItems(std::filesystem::path(path.str()), m_opts); }

namespace {

PieceLook LookOf(const OutputOptions& o, int kind, int item, bool hole, int firstItem) {
    enum { Noise, Overlay, Terrain };
    PieceLook look;
    look.pen = static_cast<short>(o.itemColor[item]);
    look.width = o.itemWidth[item];
    look.style = o.itemStyle[item];
    const auto contrast = static_cast<short>(ContrastColor(o));
    switch (kind) {
        case Overlay:
            if (hole) look.width = look.style = 1;
            look.labels = o.itemEnable[OITEM_OVERLAY_LABEL] != 0;
            look.labelColor = static_cast<short>(o.itemColor[OITEM_OVERLAY_LABEL]);
            break;
        case Noise:
            look.filled = o.itemWidth[OITEM_NOISE_SWITCH] != 0 && (hole || o.itemStyle[OITEM_NOISE_SWITCH] != 0);
            look.labels = o.itemEnable[OITEM_NOISE_LABEL] != 0;
            look.labelColor = static_cast<short>(o.itemColor[OITEM_NOISE_LABEL]);
            break;
        default:
            look.filled = o.itemColor[OITEM_TERRAIN_SWITCH] != 0;
            look.labels = !hole && o.itemWidth[OITEM_TERRAIN_SWITCH] != 0;
            look.labelColor = look.pen;
            break;
    }
    if (look.filled) {
        look.fill = static_cast<short>(hole ? HoleFillColor(o, item, firstItem) : o.itemColor[item]);
        look.pen = contrast;
    }
    return look;
}

}  // namespace

void COutputVw::DrawContourFile(CDC* dc, ContourFileReader& file, const LayerStyle& layer) {
    if (!file.SeekLevels()) return;
    std::vector<RememberedHole> holes;
    ContourFileLevel level;
    ContourFilePiece piece;
    const auto draw = [&](int item, float value, bool hole) {
        const PieceLook look = LookOf(m_opts, layer.kind, item, hole, layer.firstItem);
        DrawPiece(dc, m_points, look.pen, look.fill, look.width, look.style, look.filled);
        if (look.labels) DrawLabels(dc, m_points, hole, value, look.labelColor);
    };
    // A record or a piece that overruns the file ends its drawing; what was drawn stays.
    for (int l = 0; l < file.Header().levelCount; ++l) {
        if (!file.ReadLevel(level)) return;
        const int item = ContourLevelItem(layer.firstItem, layer.lastItem, l);
        const bool shown = m_opts.itemEnable[item] != 0;
        if (layer.kind == LayerStyle::Noise && shown) LegendTable().Add({level.value, level.area, m_opts.itemColor[item]});
        for (int p = 0; p < level.pieceCount; ++p) {
            if (!file.ReadPiece(piece)) return;
            if (!shown || piece.hole) {
                if (shown) holes.push_back({piece, item});
                if (!file.SkipPoints(piece)) return;
                continue;
            }
            if (!file.ReadPoints(piece, m_points)) return;
            draw(item, level.value, false);
        }
    }
    for (auto hole = holes.rbegin(); hole != holes.rend(); ++hole) {
        if (!file.ReadPointsAgain(hole->piece, m_points)) return;
        draw(hole->item, hole->piece.value, true);
    }
}

void COutputVw::DrawPiece(CDC* dc, const std::vector<ContourFilePoint>& points, short pen, short fill, int width,
                          int style, bool filled) {
    if (points.empty()) return;
    const double pixelsPerNmi = static_cast<double>(m_nBkWidth) / (m_fXMax - m_fXMin);
    std::vector<FPOINT> drawn;
    for (const std::size_t i : ThinnedPoints(points, pixelsPerNmi)) drawn.push_back({points[i].x, -points[i].y});
    DrawPolyLine(drawn.data(), static_cast<int>(drawn.size()), pen, fill, width, style, R2_COPYPEN, filled ? TRUE : FALSE, dc);
}

void COutputVw::DrawLabels(CDC* dc, const std::vector<ContourFilePoint>& points, bool hole, float value, short colour) {
    const CString text(ContourLabelText(value).c_str());
    LabelScope labels(dc, m_opts.labelFont, GetPaletteColor(colour));
    const CSize extent = dc->GetTextExtent(text);
    for (const std::size_t k : LabelVertices(points.size(), hole)) {
        const FPOINT middle{(points[k].x + points[k + 1].x) / 2, -(points[k].y + points[k + 1].y) / 2};
        const CPoint at = Global2Screen(middle);
        dc->TextOut(at.x - extent.cx / 2, at.y - extent.cy / 2, text);
    }
}
