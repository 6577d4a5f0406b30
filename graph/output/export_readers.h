#pragma once
// The layer readers of the exports: each rebuilds one layer from its source file into the
// feature model, applying the view's selection (enabled display items, shown runway ends,
// grid names). Each returns 1 when its source was read and 0 when it cannot be opened.
// Points keep y to the north. Qt-free.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "graph/output/export_features.h"

namespace graph::output {

// Contour kinds and the display items their levels use.
enum ContourExportKind : int {
    kNoiseContourExport = 0,
    kOverlayContourExport = 1,
    kTerrainContourExport = 2
};

// Reverses a ring unless it runs as the shapefile format wants: an outer ring clockwise, a
// hole counter-clockwise (y north).
void TurnRingForShapefile(std::vector<ExportPoint>& ring, bool hole);

// One entry per enabled level, named "%s_%.0f" (metric, level), its pieces of more than three
// points as parts, each ring turned clockwise (a hole counter-clockwise).
int ReadContourFeatures(const std::filesystem::path& file, ExportLayer& levels,
                        const ExportSettings& settings, int itemBase, int kind);

// Step 1 of runways and tracks from _rwy_trk.bin: "Runway %s" features of the shown ends and
// the track features of the shown kinds, with placeholders "...~Subtracks" for sub-tracks.
// A damaged file gives no feature: 0, with `damage` (when given) naming the file and why.
int ReadRunwayTrackFeatures(const std::filesystem::path& file, ExportLayer& runways,
                            ExportLayer& tracks, const ExportSettings& settings,
                            std::string* damage = nullptr);
// Step 2 from the study's track segment table: the track features' parts and points; the
// placeholders are removed. 0 when the table cannot be opened.
int ReadTrackSegmentFeatures(const std::filesystem::path& table, ExportLayer& tracks);

// "Grid_%s" per contour, detailed or standard grid of the output's grid.dbf named in the
// view's grid names, with the case's standard-grid values (-99 for no data, 0 on contour
// grids). A missing or empty result table is reported once per export.
int ReadGridFeatures(const std::filesystem::path& outputDir, const std::filesystem::path& studyDir,
                     ExportLayer& grids, ExportSettings& settings);
// The metric of an output: field 2 of its row as the program holds it (`heldRow`, as
// ExportSettings::outputRow), else of the first row of the study's output.dbf whose first
// field names the output in any case; "" when there is none.
std::string FindOutputMetric(const std::filesystem::path& studyDir, const std::string& outputName,
                             const std::optional<std::vector<std::string>>& heldRow);
// One feature per enabled location point of loc_pts.dbf, named by the point.
int ReadLocationFeatures(const std::filesystem::path& studyDir, ExportLayer& points,
                         const ExportSettings& settings);
// "POP_%ld" per enabled census point of _cp.bin.
int ReadPopulationFeatures(const std::filesystem::path& studyDir, ExportLayer& points,
                           const ExportSettings& settings);
// One feature per enabled TIGER/Line class, named by its display item, its lines as parts.
int ReadTigerFeatures(const std::filesystem::path& studyDir, ExportLayer& lines,
                      const ExportSettings& settings);
// "Radar-Approach", "Radar-Depart", "Radar-Overflight", "Radar-Touch&Go": the flights of the
// enabled operations as parts.
int ReadRadarFeatures(const std::filesystem::path& studyDir, ExportLayer& flights,
                      const ExportSettings& settings);
// "%03d" per shown layer of the drawing: polylines, lines, circles and arcs as parts, arcs
// flattened in steps of at most one degree.
int ReadDrawingFeatures(const std::filesystem::path& drawing, ExportLayer& layers);

}  // namespace graph::output
