// The export readers of the contour, point, census, TIGER/Line, radar and drawing layers.
#include "graph/output/export_readers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <set>
#include <string_view>
#include <system_error>

#include "apx/core/tables/dbf_file.h"
#include "apx/import/cad/cad_reader.h"
#include "graph/output/contour_file.h"
#include "graph/output/contour_layers.h"
#include "graph/output/layer_files.h"
#include "graph/output/layer_items.h"
#include "graph/output/study_table_rows.h"
#include "graph/tracks/radar_flights.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"

namespace graph::output {

namespace {

// Pieces with fewer points than this are read past but not exported.
constexpr int kMinKeptPiecePoints = 4;

std::string Format(const char* format, const std::string& text, double value) {
    char buffer[160];
    // Longer results are cut to the buffer's 159 characters; the format must take a string and
    // then a double.
    std::snprintf(buffer, sizeof buffer, format, text.c_str(), value);
    return buffer;
}

// Twice the signed area term of the ring, with the closing pair when the ends differ.
double RingOrientation(const std::vector<ExportPoint>& points) {
    double a = 0;
    const std::size_t n = points.size();
    // Positive for counter-clockwise rings with y north: the unit square (0,0),(1,0),(1,1),(0,1)
    // sums to 2 and returns 1.
    for (std::size_t i = 0; i + 1 < n; ++i)
        a += (points[i + 1].y - points[i].y) * (points[i + 1].x + points[i].x);
    // Open rings get the closing pair added, so a closed copy and an open copy of a ring give the
    // same value.
    if (n > 1 && (points[0].x != points[n - 1].x || points[0].y != points[n - 1].y))
        a += (points[0].y - points[n - 1].y) * (points[0].x + points[n - 1].x);
    return a * 0.5;
}

int LastContourItem(int kind) {
    // Any kind other than overlay or terrain is treated as noise.
    if (kind == kOverlayContourExport) return OITEM_LAST_OVERLAY_LEVEL;
    if (kind == kTerrainContourExport) return OITEM_LAST_TERRAIN;
    return OITEM_LAST_NOISE_LEVEL;
}

// Reads the level's pieces; with `level` null they are skipped. False when the file ends early.
bool ReadLevelPieces(ContourFileReader& reader, int pieceCount, ExportFeature* level) {
    std::vector<ContourFilePoint> points;
    for (int p = 0; p < pieceCount; ++p) {
        ContourFilePiece piece;
        if (!reader.ReadPiece(piece)) return false;
        // Skipped pieces still have their points consumed, which keeps the reader at the start of
        // the next piece or level.
        if (level == nullptr || piece.pointCount < kMinKeptPiecePoints) {
            if (!reader.SkipPoints(piece)) return false;
            continue;
        }
        if (!reader.ReadPoints(piece, points)) return false;
        // Unnamed, so FindPart never matches contour pieces.
        ExportPart* part = level->AddPart(nullptr);
        part->flag = piece.hole ? 1 : 0;
        for (const ContourFilePoint& point : points) part->points.push_back({point.x, point.y});
        // Stored in shapefile winding: outer rings clockwise, holes counter-clockwise.
        TurnRingForShapefile(part->points, part->flag == 1);
    }
    return true;
}

}  // namespace

void TurnRingForShapefile(std::vector<ExportPoint>& ring, bool hole) {
    const double a = RingOrientation(ring);
    // A ring with zero area counts as counter-clockwise and is reversed when it is an outer ring.
    if ((!hole && a >= 0) || (hole && a < 0)) std::reverse(ring.begin(), ring.end());
}

int ReadContourFeatures(const std::filesystem::path& file, ExportLayer& levels,
                        const ExportSettings& settings, int itemBase, int kind) {
    ContourFileReader reader;
    // Only a failed open returns 0; a failed seek or an early end returns 1 with the levels read
    // so far.
    if (!reader.Open(file)) return 0;
    if (!reader.SeekLevels()) return 1;
    // Copied before the loop, so every level name starts with the file header's metric.
    const std::string metric = reader.Header().metric;
    for (int l = 0; l < reader.Header().levelCount; ++l) {
        ContourFileLevel record;
        if (!reader.ReadLevel(record)) break;
        const int item = ContourLevelItem(itemBase, LastContourItem(kind), l);
        ExportFeature* level = nullptr;
        // A disabled level gets no feature, but its pieces are still read past below so that the
        // next level record lines up.
        if (settings.Enabled(item)) {
            // For metric "M" and value 65, the level is named "M_65"; its colour is the display
            // item's colour.
            level = levels.Add(Format("%s_%.0f", metric, record.value));
            level->color = settings.options.itemColor[static_cast<std::size_t>(item)];
        }
        // A short file ends the loop; features already added stay in the layer.
        if (!ReadLevelPieces(reader, record.pieceCount, level)) break;
    }
    return 1;
}

// ---- Grid points

namespace {

// found is set only when a non-empty row was located; name is always the output name that was
// asked for.
struct GridOutput {
    bool found = false;
    std::string name, metric, caseName;
};

std::string FieldText(const apx::core::DbfFile& table, int field) {
    CString text;
    table.GetField(field, text);
    return TrimmedText(text.str());
}

// The output's metric (field 2) and case (field 4): from its row as the program holds it,
// else from the study's output.dbf.
GridOutput FindGridOutput(const std::filesystem::path& studyDir, const std::string& outputName,
                          const std::optional<std::vector<std::string>>& heldRow) {
    GridOutput found;
    found.name = outputName;
    // A held row wins even when it is empty, and in that case output.dbf is not consulted.
    const auto row = heldRow ? heldRow : TableRowByFirstField(studyDir / "output.dbf", outputName);
    if (!row || row->empty()) return found;
    found.found = true;
    // Row indexes 1 and 3 are fields 2 and 4; a shorter row leaves those texts empty.
    if (row->size() > 1) found.metric = TrimmedText((*row)[1]);
    if (row->size() > 3) found.caseName = TrimmedText((*row)[3]);
    return found;
}

std::string GridKey(const std::string& grid, double x, double y) {
    char buffer[128];
    // Six decimals on each coordinate: grid "G1" at (1.5, 2) gives "G1_1.500000_2.000000", so
    // table points and computed points match only if they agree to six places.
    std::snprintf(buffer, sizeof buffer, "%s_%f_%f", grid.c_str(), x, y);
    return buffer;
}

// Whether the run left the standard-grid results of its cases in the case's folder
// ("BASE_<case>_grid_std.dbf"), from which Output > Standard Grids makes its table.
bool HasStandardGridCopies(const std::filesystem::path& folder) {
    std::error_code ec;
    // Any directory error ends the scan, and the answer is then false.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        constexpr std::string_view kPrefix = "BASE_", kSuffix = "_grid_std.dbf";
        // In any letter case, as the run finds them.
        const std::string_view n = name;
        // The name must be longer than the prefix and suffix together, so "BASE__grid_std.dbf" on
        // its own does not count.
        if (n.size() > kPrefix.size() + kSuffix.size() &&
            apx::platform::equalsIgnoreCase(n.substr(0, kPrefix.size()), kPrefix) &&
            apx::platform::equalsIgnoreCase(n.substr(n.size() - kSuffix.size()), kSuffix) &&
            it->is_regular_file(ec))
            return true;
    }
    return false;
}

// The warning for results that cannot be shown: what is missing and what makes it.
std::string GridValuesWarning(const std::filesystem::path& table, const GridOutput& output,
                              bool opened, const std::filesystem::path& studyDir) {
    const std::string lost =
        "' metric values will not be displayed at Detailed or Standard grid points in the exported "
        "files.";
    // For an unknown output, only that is reported, with no case advice.
    if (!output.found)
        return "The output '" + output.name +
               "' is not in the study's output table: its metric values will not be "
               "displayed at Detailed or Standard grid points in the exported files.";
    const std::string rerun = "Case '" + output.caseName + "' must be re-run to view these values.";
    // When the table opened but held no records, the advice is to re-run the case.
    if (opened)
        return "The file '" + table.string() + "' is empty for case '" + output.caseName + "'. '" +
               output.metric + lost + "  " + rerun;
    // When the table could not be opened, the advice points to Output > Standard Grids if copies
    // sit in the case folder, and otherwise to a re-run.
    const std::string advice =
        HasStandardGridCopies(studyDir / output.caseName)
            ? "Output > Standard Grids makes this file for case '" + output.caseName + "'."
            : rerun;
    return "Unable to open '" + table.string() + "'. '" + output.metric + lost + " " + advice;
}

// The case's standard-grid values by key; false (warned once) when missing or empty.
bool ReadGridValues(const std::filesystem::path& studyDir, const GridOutput& output,
                    ExportSettings& settings, std::map<std::string, double>& values) {
    const std::filesystem::path table = studyDir / output.caseName / "grid_std.dbf";
    apx::core::DbfFile file;
    // An output not found in the table is never opened, so it falls through to the warning below.
    const bool opened = output.found && file.Open(apx::core::DbfFile::kRead, table.c_str());
    while (opened && file.ReadNextLive()) {
        double x = 0, y = 0, value = 0;
        // Fields 4 and 5 hold the point, field 9 the value, and field 1 the grid id.
        file.GetFieldDouble(4, &x);
        file.GetFieldDouble(5, &y);
        file.GetFieldDouble(9, &value);
        // emplace keeps the first value when two rows share a key.
        values.emplace(GridKey(FieldText(file, 1), x, y), value);
    }
    if (opened && file.GetRecordCount() > 0) return true;
    // The flag lives in the settings, so one export warns at most once across all grid layers.
    if (!settings.gridWarningShown) {
        settings.gridWarningShown = true;
        apx::platform::showMessage(GridValuesWarning(table, output, opened, studyDir), "Warning",
                                   MB_OK);
    }
    return false;
}

bool IsShownGrid(const ExportSettings& settings, const std::string& id) {
    // Both names are trimmed, so padding in either list does not block a match.
    return std::any_of(
        settings.options.gridNames.begin(), settings.options.gridNames.end(),
        [&](const std::string& name) { return TrimmedText(name) == TrimmedText(id); });
}

void AddGridPoints(const GridRecord& grid, const std::map<std::string, double>* values,
                   ExportFeature& feature) {
    // Points step spacingI along the grid's angle and spacingJ at right angles to it: with angle
    // 0, origin (0,0), spacingI 0.5 and spacingJ 0.25, i 2 and j 1 land at (1.0, 0.25).
    const double a = grid.angle * std::numbers::pi / 180.0;
    for (std::int32_t i = 0; i < grid.ni; ++i) {
        for (std::int32_t j = 0; j < grid.nj; ++j) {
            const double x =
                grid.x0 + i * grid.spacingI * std::cos(a) - j * grid.spacingJ * std::sin(a);
            const double y =
                grid.y0 + i * grid.spacingI * std::sin(a) + j * grid.spacingJ * std::cos(a);
            double value = 0;
            // No map (a C grid) gives value 0; a point missing from the map gets kExportNoData.
            if (values != nullptr) {
                const auto it = values->find(GridKey(TrimmedText(grid.id), x, y));
                value = it != values->end() ? it->second : kExportNoData;
            }
            // spare1 and spare2 carry i and j; points are added i-major.
            feature.points.push_back({static_cast<float>(x), static_cast<float>(y), value,
                                      static_cast<float>(i), static_cast<float>(j)});
        }
    }
}

}  // namespace

std::string FindOutputMetric(const std::filesystem::path& studyDir, const std::string& outputName,
                             const std::optional<std::vector<std::string>>& heldRow) {
    return FindGridOutput(studyDir, outputName, heldRow).metric;
}

int ReadGridFeatures(const std::filesystem::path& outputDir, const std::filesystem::path& studyDir,
                     ExportLayer& grids, ExportSettings& settings) {
    std::vector<GridRecord> records;
    if (!ReadGridRecords(outputDir, records)) return 0;
    // Appending an empty element makes parent_path the folder itself, with or without a trailing
    // separator: "study/out1" gives "out1".
    const std::string outputName = (outputDir / "").parent_path().filename().string();
    const GridOutput output = FindGridOutput(studyDir, outputName, settings.outputRow);
    std::map<std::string, double> values;
    bool valuesRead = false, valuesTried = false;
    for (const GridRecord& grid : records) {
        const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(grid.type)));
        // Only C, D and S grids, in any letter case, that the view lists are exported.
        if ((type != 'C' && type != 'D' && type != 'S') || !IsShownGrid(settings, grid.id))
            continue;
        // Values are read at most once, on the first D or S grid; C grids never need them.
        if (type != 'C' && !valuesTried) {
            valuesTried = true;
            valuesRead = ReadGridValues(studyDir, output, settings, values);
        }
        ExportFeature* feature = grids.Add("Grid_" + TrimmedText(grid.id));
        feature->color = settings.options.itemColor[LITEM_GRID];
        feature->metric = output.metric;
        feature->gridX = grid.x0;
        feature->gridY = grid.y0;
        feature->gridAngle = grid.angle;
        feature->spacingI = grid.spacingI;
        feature->spacingJ = grid.spacingJ;
        feature->countI = grid.ni;
        feature->countJ = grid.nj;
        // A failed read still gives D and S grids a map, an empty one, so every point gets
        // kExportNoData instead of 0.
        static const std::map<std::string, double> kNoValues;
        AddGridPoints(grid, type == 'C' ? nullptr : (valuesRead ? &values : &kNoValues), *feature);
    }
    return 1;
}

// ---- Location and population points

int ReadLocationFeatures(const std::filesystem::path& studyDir, ExportLayer& points,
                         const ExportSettings& settings) {
    std::vector<LocationPoint> rows;
    if (!ReadLocationPoints(studyDir, rows)) return 0;
    for (const LocationPoint& row : rows) {
        // Only an upper-case kind maps to an item; other kinds get -1, which Enabled rejects.
        const int item =
            std::isupper(static_cast<unsigned char>(row.kind)) ? LocationItem(row.kind) : -1;
        if (item < 0 || !settings.Enabled(item)) continue;
        double x = 0, y = 0;
        // A point the study map cannot place is left out rather than put at the origin.
        if (!settings.map.LatLongToXY(row.latitude, row.longitude, &x, &y, false)) continue;
        ExportFeature* feature = points.Add(TrimmedText(row.id));
        feature->color = settings.options.itemColor[static_cast<std::size_t>(item)];
        feature->points.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    return 1;
}

int ReadPopulationFeatures(const std::filesystem::path& studyDir, ExportLayer& points,
                           const ExportSettings& settings) {
    PopulationReader reader;
    if (!reader.Open(studyDir)) return 0;
    PopulationPoint row;
    while (reader.Next(row)) {
        // The population decides the display item, and so whether the point is kept.
        const int item = PopulationItem(row.population);
        double x = 0, y = 0;
        // A disabled item or a point the map cannot place drops the row.
        if (!settings.Enabled(item) ||
            !settings.map.LatLongToXY(row.latitude, row.longitude, &x, &y, true))
            continue;
        char name[32];
        // Named by population, e.g. "POP_1200"; the value is also carried in the point.
        std::snprintf(name, sizeof name, "POP_%ld", static_cast<long>(row.population));
        ExportFeature* feature = points.Add(name);
        feature->color = settings.options.itemColor[static_cast<std::size_t>(item)];
        feature->points.push_back(
            {static_cast<float>(x), static_cast<float>(y), static_cast<double>(row.population)});
    }
    return 1;
}

// ---- TIGER/Line features and radar flights

namespace {

ExportFeature* FindOrAdd(ExportLayer& layer, const std::string& name, std::uint16_t color) {
    ExportFeature* feature = layer.Find(name);
    // The colour is set only when the feature is created; later calls keep it.
    if (feature == nullptr) {
        feature = layer.Add(name);
        feature->color = color;
    }
    return feature;
}

}  // namespace

int ReadTigerFeatures(const std::filesystem::path& studyDir, ExportLayer& lines,
                      const ExportSettings& settings) {
    TigerReader reader;
    if (!reader.Open(studyDir)) return 0;
    std::vector<std::int32_t> offsets;
    std::set<std::int32_t> taken;
    TigerFeature record;
    // A damaged cell list or record ends the layer: nothing after it can be trusted.
    for (int cell = 0; cell < kTigerCells * kTigerCells; ++cell) {
        if (!reader.CellEntries(cell, offsets)) return 1;
        for (const std::int32_t offset : offsets) {
            // A line crossing several cells is listed in each; it is exported once.
            if (!taken.insert(offset).second) continue;
            if (!reader.ReadFeature(offset, record)) return 1;
            const int item = GetTigerItem(record.letter, record.number);
            if (!settings.Enabled(item)) continue;
            const auto at = static_cast<std::size_t>(item);
            // Lines are grouped by item name: each item gets one feature, and each line becomes
            // one part of it.
            ExportPart* part =
                FindOrAdd(lines, settings.options.itemName[at], settings.options.itemColor[at])
                    ->AddPart(nullptr);
            for (const auto& p : record.points) {
                double x = 0, y = 0;
                // Points are stored longitude first; those the map cannot place are dropped, so a
                // part may end up short or empty.
                if (settings.map.LatLongToXY(p[1], p[0], &x, &y, true))
                    part->points.push_back({static_cast<float>(x), static_cast<float>(y)});
            }
        }
    }
    return 1;
}

int ReadRadarFeatures(const std::filesystem::path& studyDir, ExportLayer& flights,
                      const ExportSettings& settings) {
    RadarFlightReader reader;
    if (!reader.Open(studyDir)) return 0;
    RadarFlight flight;
    std::vector<RadarPoint> points;
    while (reader.Next(flight)) {
        const int item = RadarItem(flight.operation);
        // A flight whose points fail to read is skipped, rather than the whole layer.
        if (!settings.Enabled(item) || !reader.ReadPoints(flight, points)) continue;
        // Items past LITEM_DEP_RADAR + 2 all fall to the touch-and-go name.
        const char* name = item == LITEM_DEP_RADAR       ? "Radar-Depart"
                           : item == LITEM_DEP_RADAR + 1 ? "Radar-Approach"
                           : item == LITEM_DEP_RADAR + 2 ? "Radar-Overflight"
                                                         : "Radar-Touch&Go";
        ExportPart* part =
            FindOrAdd(flights, name, settings.options.itemColor[static_cast<std::size_t>(item)])
                ->AddPart(nullptr);
        for (const RadarPoint& p : points) part->points.push_back({p.x, p.y});
    }
    return 1;
}

// ---- Drawings

namespace {

// Arc points from `start` over `sweep` radians: the start point, then one chord further per
// step of at most one degree; the last step's point is left to the caller.
void AddArcPoints(ExportPart& part, double cx, double cy, double r, double start, double sweep) {
    // One step per whole degree, plus one: a 45.5-degree sweep gives n 46 steps of about 0.99
    // degrees each.
    const int n = static_cast<int>(std::floor(std::fabs(sweep) / kExportDegree)) + 1;
    const double step = sweep / n;
    // Each step advances by the chord of its angle, rather than recomputing the point from the
    // centre.
    const double chord = 2 * r * std::sin(std::fabs(step) / 2);
    double x = cx + r * std::cos(start), y = cy + r * std::sin(start);
    part.points.push_back({static_cast<float>(x), static_cast<float>(y)});
    // A quarter turn from the start radius, toward the sweep's direction, gives the starting
    // tangent.
    const double base = start + (sweep < 0 ? -std::numbers::pi / 2 : std::numbers::pi / 2);
    for (int k = 1; k < n; ++k) {
        x += chord * std::cos(base + k * step);
        y += chord * std::sin(base + k * step);
        part.points.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
}

std::string DrawingLayerName(int layer) {
    char name[16];
    // Zero-padded to three digits, so layer 7 becomes "007".
    std::snprintf(name, sizeof name, "%03d", layer);
    return name;
}

class DrawingCollector : public apx::cad::CadVisitor {
public:
    explicit DrawingCollector(ExportLayer& layers) : m_layers(layers) {}

    void Polyline(std::uint8_t layer, const std::vector<apx::cad::CadVertex>& vertices,
                  const std::vector<float>& bulges) override {
        ExportPart& part = NewPart(layer);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            // bulges[i] shapes the segment that ends at vertex i; missing or zero bulges leave it
            // straight.
            if (i > 0 && i < bulges.size() && bulges[i] != 0)
                AddBulge(part, vertices[i - 1], vertices[i], bulges[i]);
            // Pushed after any arc, so the vertex supplies the arc's end point.
            part.points.push_back({vertices[i].x, vertices[i].y});
        }
    }
    void Line(std::uint8_t layer, apx::cad::CadVertex from, apx::cad::CadVertex to) override {
        ExportPart& part = NewPart(layer);
        part.points.push_back({from.x, from.y});
        part.points.push_back({to.x, to.y});
    }
    void Circle(std::uint8_t layer, float x, float y, float radius) override {
        AddArcPoints(NewPart(layer), x, y, radius, 0, 2 * std::numbers::pi);
    }
    void Arc(std::uint8_t layer, float x, float y, float radius, float startDegrees,
             float endDegrees) override {
        // Degrees become radians; an end below the start gives a negative, clockwise sweep.
        AddArcPoints(NewPart(layer), x, y, radius, startDegrees * kExportDegree,
                     (endDegrees - startDegrees) * kExportDegree);
    }
    bool UnknownCode(std::uint8_t /*layer*/, std::uint8_t /*code*/) override {
        // Said once per drawing: a damaged file would otherwise raise one box per byte.
        if (!m_reported) apx::platform::showMessage(". code != SEQEND_ID", "Message", MB_OK);
        m_reported = true;
        return true;
    }

private:
    ExportPart& NewPart(std::uint8_t layer) {
        // Each drawn item becomes its own part in its layer's feature, which is made on first use
        // with colour 0.
        return *FindOrAdd(m_layers, DrawingLayerName(layer), 0)->AddPart(nullptr);
    }
    // The arc from a to b whose included angle is 4 atan(bulge), without its end point b.
    static void AddBulge(ExportPart& part, apx::cad::CadVertex a, apx::cad::CadVertex b,
                         float bulge) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double chord = std::hypot(dx, dy);
        // A zero-length chord adds nothing and leaves the straight segment.
        if (chord == 0) return;
        // Bulge 1 gives a sweep of pi, a half circle whose centre is the chord's midpoint; the
        // sign of the bulge picks the side.
        const double sweep = 4 * std::atan(bulge);
        // The distance from the chord midpoint to the centre, taken along the left normal (-dy,
        // dx).
        const double offset = chord / 2 / std::tan(sweep / 2);
        const double cx = (a.x + b.x) / 2 - dy / chord * offset;
        const double cy = (a.y + b.y) / 2 + dx / chord * offset;
        part.points.pop_back();  // the arc starts at a again
        AddArcPoints(part, cx, cy, std::hypot(a.x - cx, a.y - cy), std::atan2(a.y - cy, a.x - cx),
                     sweep);
    }

    ExportLayer& m_layers;
    bool m_reported = false;
};

}  // namespace

int ReadDrawingFeatures(const std::filesystem::path& drawing, ExportLayer& layers) {
    apx::cad::CadReader reader;
    if (!reader.Load(drawing)) return 0;
    // Layers 0 to 199 that exist and are shown get a feature up front, so they are present even
    // when nothing is drawn on them.
    for (int layer = 0; layer < 200; ++layer) {
        if (reader.LayerOffset(layer) < 0 || !reader.IsLayerShown(layer)) continue;
        FindOrAdd(layers, DrawingLayerName(layer), 0);
    }
    DrawingCollector collector(layers);
    // FindOrAdd in NewPart creates a feature for any layer not made above.
    reader.Walk(collector);
    // Returns 0 only when the drawing fails to load.
    return 1;
}

}  // namespace graph::output
