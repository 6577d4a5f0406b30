/*
 * Draws one contour file through ContourFileReader, mapping each level to a display item in file
 * order. Non-hole pieces of shown levels are read and drawn at once, while holes of shown levels
 * are only remembered and then re-read and drawn after every level, last first, so that their fill
 * lands over the pieces already painted. LookOf turns the options and the layer kind into the pen,
 * fill and label settings of each piece. m_points is the one buffer that ReadPoints or
 * ReadPointsAgain fills, and that DrawPiece and DrawLabels then use, so each read must come before
 * its draw.
 */
#include "graph/output/contour_painter.h"

#include "graph/tracks/dc_scopes.h"
#include "graph/tracks/palette.h"

namespace graph::output {

namespace {

// The outline and fill of a piece, and whether and in what colour it carries labels.
struct PieceLook {
    short pen = 0, fill = 0;
    int width = 1, style = 1;
    bool filled = false;
    bool labels = false;
    short labelColor = 0;
};

// The kind's switch item holds layer-wide flags in its colour, width or style fields. For noise, a
// style of zero fills only holes. Terrain labels go only on outer pieces, in the piece's own pen
// colour.
PieceLook LookOf(const OutputOptions& o, ContourLayerStyle::Kind kind, int item, bool hole, int firstItem) {
    PieceLook look;
    look.pen = static_cast<short>(o.itemColor[item]);
    look.width = o.itemWidth[item];
    look.style = o.itemStyle[item];
    const auto contrast = static_cast<short>(ContrastColor(o));
    switch (kind) {
        case ContourLayerStyle::Overlay:
            if (hole) look.width = look.style = 1;
            look.labels = o.itemEnable[OITEM_OVERLAY_LABEL] != 0;
            look.labelColor = static_cast<short>(o.itemColor[OITEM_OVERLAY_LABEL]);
            break;
        case ContourLayerStyle::Noise:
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
    // A filled piece takes its outline in the contrast colour. A hole is filled with the colour of
    // the nearest enabled item below its own, so it shows what lies under it.
    if (look.filled) {
        look.fill = static_cast<short>(hole ? HoleFillColor(o, item, firstItem) : o.itemColor[item]);
        look.pen = contrast;
    }
    return look;
}

}  // namespace

void ContourPainter::Draw(ContourFileReader& file, const ContourLayerStyle& layer) {
    // When the levels cannot be reached, nothing is drawn and the legend is left as it was.
    if (!file.SeekLevels()) return;
    std::vector<RememberedHole> holes;
    ContourFileLevel level;
    ContourFilePiece piece;
    const auto draw = [&](int item, float value, bool hole) {
        const PieceLook look = LookOf(m_opts, layer.kind, item, hole, layer.firstItem);
        DrawPiece(look.pen, look.fill, look.width, look.style, look.filled);
        if (look.labels) DrawLabels(hole, value, look.labelColor);
    };
    for (int l = 0; l < file.Header().levelCount; ++l) {
        if (!file.ReadLevel(level)) return;
        const int item = ContourLevelItem(layer.firstItem, layer.lastItem, l);
        const bool shown = m_opts.itemEnable[item] != 0;
        // The legend entry is added before any piece is read, so a shown level counts even when
        // its pieces later fail.
        if (layer.kind == ContourLayerStyle::Noise && shown && m_legend != nullptr)
            m_legend->Add({level.value, level.area, m_opts.itemColor[item]});
        for (int p = 0; p < level.pieceCount; ++p) {
            if (!file.ReadPiece(piece)) return;
            // Pieces of hidden levels are always passed over. A hole of a shown level keeps its
            // piece record, so that its points can be read again after the last level.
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
        // A hole is labelled with its own piece's value, not with the value of the level being
        // read.
        draw(hole->item, hole->piece.value, true);
    }
}

void ContourPainter::DrawPiece(short pen, short fill, int width, int style, bool filled) {
    if (m_points.empty()) return;
    const double pixelsPerNmi = m_view.PixelsPerUnit();
    std::vector<FPOINT> drawn;
    // Each point's y is negated, as in DrawLabels, before it goes to the view.
    for (const std::size_t i : ThinnedPoints(m_points, pixelsPerNmi)) drawn.push_back({m_points[i].x, -m_points[i].y});
    m_view.DrawPolyLine(drawn.data(), static_cast<int>(drawn.size()), pen, fill, width, style, R2_COPYPEN,
                        filled ? TRUE : FALSE, m_dc);
}

void ContourPainter::DrawLabels(bool hole, float value, short colour) {
    const CString text(ContourLabelText(value).c_str());
    LabelScope labels(m_dc, m_opts.labelFont, GetPaletteColor(colour));
    const CSize extent = m_dc->GetTextExtent(text);
    for (const std::size_t k : LabelVertices(m_points.size(), hole)) {
        // Each label is centred on the middle of segment k..k+1: half the text extent is taken off
        // both screen coordinates.
        const FPOINT middle{(m_points[k].x + m_points[k + 1].x) / 2, -(m_points[k].y + m_points[k + 1].y) / 2};
        const CPoint at = m_view.Global2Screen(middle);
        m_dc->TextOut(at.x - extent.cx / 2, at.y - extent.cy / 2, text);
    }
}

}  // namespace graph::output
