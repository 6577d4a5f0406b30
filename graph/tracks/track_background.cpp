// CTrackView: the study's reference layers behind the runways and tracks, drawn by the layer
// drawers the output view shares, from the track view's own display items.
#include <filesystem>

#include "graph/output/background_layers.h"
#include "graph/output/cad_layers.h"
#include "graph/output/contour_painter.h"
#include "graph/tracks/dc_scopes.h"
#include "graph/tracks/track_view.h"
#include "platform/base/message_sink.h"

using namespace graph;

output::OutputOptions graph::LayerOptionsOf(const CTrackOptions& o) {
    output::OutputOptions layers;
    for (std::size_t i = 0; i < kItemCount; ++i) {
        layers.itemColor[i] = static_cast<std::uint16_t>(o.m_ItemColor[i]);
        layers.itemWidth[i] = o.m_ItemWidth[i];
        layers.itemStyle[i] = o.m_ItemStyle[i];
        layers.itemEnable[i] = o.m_ItemEnable[i];
    }
    for (std::size_t i = 0; i < kCadLayerColors; ++i)
        layers.cadLayerColor[i] = static_cast<std::uint16_t>(o.m_CadLayerColor[i]);
    layers.cadShown = o.m_bShowCad;
    layers.cadPath = o.m_strCadFile.str();
    layers.labelFont = o.m_lfLabel;
    return layers;
}

output::LayerCanvas CTrackView::LayerCanvasOf(CDC* dc) const {
    return {dc->GetPainter(), m_nBkWidth, m_nBkHeight, m_fXMin,
            m_fXMax,          m_fYMin,    m_fYMax,     static_cast<int>(m_fLineScale)};
}

// Radar flights, location points, the CAD drawing and population, then the grid and rings.
void CTrackView::DrawBackground(CDC* pDC) {
    if (pDC->GetPainter() != nullptr && !StudyDir().IsEmpty()) {
        const FontScope labels(pDC, m_opts.m_lfLabel);
        pDC->GetPainter()->save();
        const output::OutputOptions layers = LayerOptionsOf(m_opts);
        DrawRadarTrack(pDC, layers);
        DrawSigns(pDC, layers);
        DrawACAD(pDC, layers);
        DrawPopulation(pDC, layers);
        pDC->GetPainter()->restore();
    }
    CGraphView::DrawBackground(pDC);
}

void CTrackView::DrawRadarTrack(CDC* dc, const output::OutputOptions& layers) {
    output::DrawRadarTrack(LayerCanvasOf(dc), layers, StudyDir().str(),
                           output::RadarRunwayEnds(m_runways));
}

// A missing file is told once, and again only after the switch was off and on again.
void CTrackView::DrawSigns(CDC* dc, const output::OutputOptions& layers) {
    if (m_opts.m_ItemEnable[ITEM_LOCATION_SWITCH] == 0) {
        m_bLocationsWarned = false;
        return;
    }
    if (!output::DrawSigns(LayerCanvasOf(dc), layers, StudyDir().str(), m_Map) &&
        !m_bLocationsWarned) {
        m_bLocationsWarned = true;
        // Told after the drawing: a box from inside it would paint again under itself.
        PostMessage(kWarnNoLocations);
    }
}

LRESULT CTrackView::OnNoLocations(WPARAM, LPARAM) {
    apx::platform::showMessage("Cannot open the study/loc_pts.dbf file", "Message", MB_OK);
    return 0;
}

void CTrackView::DrawACAD(CDC* dc, const output::OutputOptions& layers) {
    if (!layers.cadPath.empty()) output::DrawACAD(LayerCanvasOf(dc), layers, layers.cadPath);
}

void CTrackView::DrawPopulation(CDC* dc, const output::OutputOptions& layers) {
    output::DrawPopulation(LayerCanvasOf(dc), layers, StudyDir().str(), m_Map, 1);
}

// Terrain contours and TIGER/Line features are drawn at every paint, over the background.
void CTrackView::DrawTerrain(CDC* dc) {
    if (m_opts.m_ItemEnable[ITEM_TERRAIN_SWITCH] == 0 || StudyDir().IsEmpty()) return;
    output::ContourFileReader terrain;
    if (!terrain.Open(std::filesystem::path(m_Paths.MakeFilePath(1, "_terrain70.bin").str())))
        return;
    const output::OutputOptions layers = LayerOptionsOf(m_opts);
    output::ContourPainter(*this, dc, layers)
        .Draw(terrain,
              {output::ContourLayerStyle::Terrain, ITEM_FIRST_TERRAIN, ITEM_TERRAIN_SWITCH - 1});
}

void CTrackView::DrawTiger(CDC* dc) {
    if (m_opts.m_ItemEnable[ITEM_TIGER_SWITCH] == 0 || StudyDir().IsEmpty() ||
        dc->GetPainter() == nullptr)
        return;
    dc->GetPainter()->save();
    // The painter draws in device pixels; the paint DC maps canvas points through its origins.
    const CPoint viewport = dc->GetViewportOrg(), origin = dc->GetWindowOrg();
    dc->GetPainter()->translate(viewport.x - origin.x, viewport.y - origin.y);
    output::DrawTiger(LayerCanvasOf(dc), LayerOptionsOf(m_opts), StudyDir().str(), m_Map);
    dc->GetPainter()->restore();
}

void CTrackView::SetTerrainStatus(const CString& path) {
    output::OutputOptions named;
    output::NameTerrainItems(std::filesystem::path(path.str()), named);
    for (int item = ITEM_FIRST_TERRAIN; item < ITEM_TERRAIN_SWITCH; ++item)
        m_opts.m_ItemName[static_cast<std::size_t>(item)] =
            CString(named.itemName[static_cast<std::size_t>(item)].c_str());
}
