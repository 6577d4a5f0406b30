#pragma once
// What the contour layers decide apart from painting: which display item a level uses, the
// points kept after thinning, where labels go, what fills a hole, the legend the noise layer
// fills for printing, and the terrain items' names. Qt-free.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "graph/output/contour_file.h"
#include "graph/output/output_options.h"

namespace graph::output {

inline constexpr int kMaxLegendEntries = 50;
inline constexpr double kThinningPixels = 10.0;

// The item of level `level` (from 0, in file order) of a layer whose items run from
// `firstItem` to `lastItem`; levels past the last share it.
int ContourLevelItem(int firstItem, int lastItem, int level);

// Palette colour 15 on a black background, else 0.
std::uint16_t ContrastColor(const OutputOptions& options);

// The colour word that fills a hole of `item`: the nearest enabled item below it down to
// `firstItem`, else the background's.
std::uint16_t HoleFillColor(const OutputOptions& options, int item, int firstItem);

// The indices of the points kept: the first, each further one more than kThinningPixels
// from the last kept by |dx| + |dy| times `pixelsPerNmi`, and always the last.
std::vector<std::size_t> ThinnedPoints(const std::vector<ContourFilePoint>& points, double pixelsPerNmi);

// The vertices k whose segment k..k+1 carries a label: every 300th (every 50th on a hole)
// while k + 1 is a vertex.
std::vector<std::size_t> LabelVertices(std::size_t pointCount, bool hole);

// The level value as a label shows it.
std::string ContourLabelText(float value);

struct ContourLegendEntry {
    float level = 0, area = 0;
    std::uint16_t color = 0;
};

// The legend of the noise contours last drawn, read by printing.
struct ContourLegend {
    std::string metric;
    std::vector<ContourLegendEntry> entries;

    void Clear();
    // Kept while the legend holds fewer than kMaxLegendEntries.
    void Add(const ContourLegendEntry& entry);
};

// The names of the terrain items from the terrain contour file: "%.1f" of each level's value
// for the first 100 levels, the rest of the terrain items empty (the end of the list).
// False, with every name empty, when the file cannot be read.
bool NameTerrainItems(const std::filesystem::path& terrainFile, OutputOptions& options);

}  // namespace graph::output
