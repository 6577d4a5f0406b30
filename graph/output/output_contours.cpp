// COutputVw: the noise, overlay and terrain contour layers and the terrain items' names.
#include <filesystem>

#include "graph/output/contour_painter.h"
#include "graph/output/output_view.h"

using namespace graph;
using namespace graph::output;

// The legend is cleared first, so only this pass fills it. Noise is drawn before the overlay, and
// each is drawn only when its switch item is on and its file in the output folder (path index 3)
// opens.
void COutputVw::DrawAPX(CDC* dc) {
    LegendTable().Clear();
    if (m_opts.itemEnable[OITEM_NOISE_SWITCH]) {
        ContourFileReader noise;
        if (noise.Open(std::filesystem::path(m_Paths.MakeFilePath(3, "_apx.bin").str()))) {
            m_strMetricLabel = noise.Header().metric;
            DrawContours(dc, noise, 0);
        }
    }
    if (m_opts.itemEnable[OITEM_OVERLAY_SWITCH]) {
        ContourFileReader overlay;
        if (overlay.Open(std::filesystem::path(m_Paths.MakeFilePath(3, "_overlay.bin").str())))
            DrawContours(dc, overlay, 1);
    }
}

// A nonzero `overlay` selects the overlay levels 77-126; otherwise the noise levels 25-74 are
// used. Both calls hand the painter the legend table.
void COutputVw::DrawContours(CDC* dc, ContourFileReader& file, int overlay) {
    // The legend describes the noise contours only, so an overlay leaves its metric alone.
    if (overlay == 0) LegendTable().metric = file.Header().metric;
    const ContourLayerStyle layer =
        overlay != 0 ? ContourLayerStyle{ContourLayerStyle::Overlay, OITEM_FIRST_OVERLAY_LEVEL,
                                         OITEM_LAST_OVERLAY_LEVEL}
                     : ContourLayerStyle{ContourLayerStyle::Noise, OITEM_FIRST_NOISE_LEVEL,
                                         OITEM_LAST_NOISE_LEVEL};
    ContourPainter(*this, dc, m_opts, &LegendTable()).Draw(file, layer);
}

// Terrain comes from the study folder (path index 1), and a blank study path returns before any
// file is opened. Its painter gets no legend table, so terrain adds nothing to the legend.
void COutputVw::DrawTerrain(CDC* dc) {
    if (!m_opts.itemEnable[OITEM_TERRAIN_SWITCH] || m_Paths.GetStudyPath().IsEmpty()) return;
    ContourFileReader terrain;
    if (!terrain.Open(std::filesystem::path(m_Paths.MakeFilePath(1, "_terrain70.bin").str())))
        return;
    ContourPainter(*this, dc, m_opts)
        .Draw(terrain, {ContourLayerStyle::Terrain, OITEM_FIRST_TERRAIN, OITEM_LAST_TERRAIN});
}

void COutputVw::SetTerrainStatus(const CString& path) {
    NameTerrainItems(std::filesystem::path(path.str()), m_opts);
}
