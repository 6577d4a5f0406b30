// Contour layer decisions shared by the view and printing.
#include "graph/output/contour_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace graph::output {

namespace {
constexpr std::size_t kLabelStep = 300;
constexpr std::size_t kHoleLabelStep = 50;
}  // namespace

// Levels past the item range share the last item: firstItem 10, lastItem 14 and level 7 give
// min(17, 14) = 14.
int ContourLevelItem(int firstItem, int lastItem, int level) {
    return std::min(firstItem + level, lastItem);
}

std::uint16_t ContrastColor(const OutputOptions& options) {
    return options.itemColor[OITEM_BACKGROUND] == 0 ? 15 : 0;
}

// Searches downward from the item just below `item`, so the first enabled item met is the nearest
// one; with item 12, firstItem 10 and only item 10 enabled, 11 is passed over and 10's colour
// comes back.
std::uint16_t HoleFillColor(const OutputOptions& options, int item, int firstItem) {
    for (int below = item - 1; below >= firstItem; --below)
        if (options.itemEnable[below]) return options.itemColor[below];
    return options.itemColor[OITEM_BACKGROUND];
}

std::vector<std::size_t> ThinnedPoints(const std::vector<ContourFilePoint>& points,
                                       double pixelsPerNmi) {
    std::vector<std::size_t> kept;
    if (points.empty()) return kept;
    kept.push_back(0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const ContourFilePoint& last = points[kept.back()];
        // The distance is measured from the last kept point, not the previous one, so a slow drift
        // is kept once it adds up: at 100 pixels per nmi, x steps of 0.05 nmi give 5, 10 and then
        // 15 pixels, keeping every third point.
        const double pixels =
            (std::fabs(points[i].x - last.x) + std::fabs(points[i].y - last.y)) * pixelsPerNmi;
        if (pixels > kThinningPixels) kept.push_back(i);
    }
    // A single point is both first and last, so this test keeps it from being listed twice.
    if (kept.back() != points.size() - 1) kept.push_back(points.size() - 1);
    return kept;
}

std::vector<std::size_t> LabelVertices(std::size_t pointCount, bool hole) {
    const std::size_t step = hole ? kHoleLabelStep : kLabelStep;
    std::vector<std::size_t> at;
    // The test k + 1 < pointCount keeps segment k..k+1 inside the points: 302 points give 0 and
    // 300, 301 points give only 0, and fewer than two points give none.
    for (std::size_t k = 0; k + 1 < pointCount; k += step) at.push_back(k);
    return at;
}

std::string ContourLabelText(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

void ContourLegend::Clear() {
    metric.clear();
    entries.clear();
}

void ContourLegend::Add(const ContourLegendEntry& entry) {
    if (entries.size() < kMaxLegendEntries) entries.push_back(entry);
}

bool NameTerrainItems(const std::filesystem::path& terrainFile, OutputOptions& options) {
    for (int item = OITEM_FIRST_TERRAIN; item <= OITEM_LAST_TERRAIN; ++item)
        options.itemName[item].clear();
    ContourFileReader reader;
    if (!reader.Open(terrainFile) || !reader.SeekLevels()) return false;
    const int named =
        std::min<int>(reader.Header().levelCount, OITEM_LAST_TERRAIN - OITEM_FIRST_TERRAIN + 1);
    ContourFileLevel level;
    ContourFilePiece piece;
    // Each level's pieces and points are skipped to reach the next level record; a broken piece
    // stops the naming but still returns true, and the names already set stay.
    for (int l = 0; l < named && reader.ReadLevel(level); ++l) {
        options.itemName[OITEM_FIRST_TERRAIN + l] = ContourLabelText(level.value);
        for (int p = 0; p < level.pieceCount; ++p)
            if (!reader.ReadPiece(piece) || !reader.SkipPoints(piece)) return true;
    }
    return true;
}

}  // namespace graph::output
