// The DXF export: the drawing's fixed tables around the output layers' entries, and the
// contour, background and grid layers. Runways and tracks are in dxf_tracks.cpp.
#include "graph/output/dxf_export.h"

#include <cmath>
#include <cstdio>

#include "graph/output/c_format.h"
#include "graph/output/contour_file.h"
#include "graph/output/export_features.h"
#include "graph/output/layer_files.h"
#include "graph/output/layer_items.h"
#include "graph/tracks/radar_flights.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"

namespace graph::output {

namespace {

// Label layers from ShapeAndLabelLayers use this fixed colour whatever their items' colours are.
constexpr int kLabelColour = 250;
// The same cap applies to both noise and overlay files: levels past it get no layer and no
// entities.
constexpr int kContourLevelItems = OITEM_LAST_NOISE_LEVEL - OITEM_FIRST_NOISE_LEVEL + 1;

bool DxfEnabled(const DxfExportParams& p, int item) {
    return p.options->itemEnable[static_cast<std::size_t>(item)] != 0;
}

// The palette colour of the item's table entry is turned into a DXF layer colour by
// DxfLayerColour.
int DxfItemColour(const DxfExportParams& p, int item) {
    return DxfLayerColour(p.options->itemColor[static_cast<std::size_t>(item)]);
}

// A layer kind of shapes in the colour of `colourItem` with its labels, when `switchItem` is on.
void ShapeAndLabelLayers(DxfLayerEntries& out, const DxfExportParams& p, int switchItem,
                         int colourItem, const char* shapes, const char* labels) {
    // With the switch off, neither layer is declared, and the entity writers check the same
    // switch, so no entities land on layers that are not declared.
    if (!DxfEnabled(p, switchItem)) return;
    out.push_back({shapes, DxfItemColour(p, colourItem)});
    out.push_back({labels, kLabelColour});
}

// Every vertex gets a z of 0.
std::vector<DxfVertex> Vertices(const std::vector<ContourFilePoint>& points) {
    std::vector<DxfVertex> vertices;
    vertices.reserve(points.size());
    for (const ContourFilePoint& p : points) vertices.push_back({p.x, p.y, 0});
    return vertices;
}

// How one contour file goes out: its items, layer names and labels.
struct ContourKind {
    int switchItem, firstItem, labelItem;
    const char* prefix;  // "CONTOUR_", "OVERLAY_"
    const char* labels;
};

constexpr ContourKind kNoise{OITEM_NOISE_SWITCH, OITEM_FIRST_NOISE_LEVEL, OITEM_NOISE_LABEL,
                             "CONTOUR_", "CONTOUR_LABELS"};
constexpr ContourKind kOverlay{OITEM_OVERLAY_SWITCH, OITEM_FIRST_OVERLAY_LEVEL, OITEM_OVERLAY_LABEL,
                               "OVERLAY_", "OVERLAY_LABELS"};

// Calls `piece` for every piece of every level with the level's index and value and the points.
template <class Piece>
bool ForEachContourPiece(const std::filesystem::path& file, int maxLevels, Piece piece) {
    ContourFileReader reader;
    if (!reader.Open(file) || !reader.SeekLevels()) return false;
    std::vector<ContourFilePoint> points;
    for (int i = 0; i < reader.Header().levelCount && i < maxLevels; ++i) {
        ContourFileLevel level;
        if (!reader.ReadLevel(level)) break;
        for (int k = 0; k < level.pieceCount; ++k) {
            ContourFilePiece record;
            if (!reader.ReadPiece(record) || !reader.ReadPoints(record, points)) return true;
            piece(i, level.value, points);
        }
    }
    return true;
}

void ContourLayers(DxfLayerEntries& out, const DxfExportParams& p,
                   const std::filesystem::path& file, const ContourKind& kind) {
    // A layer is declared for each enabled level and named by DxfLevelName from the level's value,
    // the same name ContourEntities gives that level's polylines.
    if (!DxfEnabled(p, kind.switchItem)) return;
    ContourFileReader reader;
    if (!reader.Open(file) || !reader.SeekLevels()) return;
    // The pieces of each level are skipped to reach the next level record, since layers need only
    // the level values.
    for (int i = 0; i < reader.Header().levelCount && i < kContourLevelItems; ++i) {
        ContourFileLevel level;
        if (!reader.ReadLevel(level)) break;
        if (DxfEnabled(p, kind.firstItem + i))
            out.push_back(
                {DxfLevelName(kind.prefix, level.value), DxfItemColour(p, kind.firstItem + i)});
        ContourFilePiece piece;
        for (int k = 0; k < level.pieceCount; ++k)
            if (!reader.ReadPiece(piece) || !reader.SkipPoints(piece)) break;
    }
    // The label layer is declared whenever the file opened, even when no level is enabled.
    out.push_back({kind.labels, DxfItemColour(p, kind.labelItem)});
}

void ContourEntities(DxfWriter& out, const DxfExportParams& p, const std::filesystem::path& file,
                     const ContourKind& kind, float factor) {
    if (!DxfEnabled(p, kind.switchItem)) return;
    ForEachContourPiece(file, kContourLevelItems,
                        [&](int i, float value, const std::vector<ContourFilePoint>& points) {
                            // Disabled levels and pieces with no points write nothing.
                            if (!DxfEnabled(p, kind.firstItem + i) || points.empty()) return;
                            out.Polyline(DxfLevelName(kind.prefix, value), Vertices(points), -1,
                                         factor);
                            // Each piece is labelled once, at its first point, with the level
                            // value to one decimal place.
                            out.Text(kind.labels, points[0].x, points[0].y,
                                     CFormat("%.1f", static_cast<double>(value)), -1, factor);
                        });
}

constexpr int kRadarLayerCount = 4;
// The order follows the radar items from LITEM_DEP_RADAR, since a layer is picked as item -
// LITEM_DEP_RADAR.
const char* const kRadarLayers[kRadarLayerCount] = {"RADAR_DEP", "RADAR_APP", "RADAR_OVF",
                                                    "RADAR_TGO"};
// The order follows the items LITEM_HIGHWAYS to LITEM_CENSUS_BLOCKS, indexed as item -
// LITEM_HIGHWAYS.
const char* const kTigerLayers[] = {"TIGER_HIGHWAYS", "TIGER_STREETS",      "TIGER_RAILROADS",
                                    "TIGER_AIRPORTS", "TIGER_WATER",        "TIGER_COUNTIES",
                                    "TIGER_PLACES",   "TIGER_CENSUS_BLOCKS"};

// Grids with these ids get neither a grid layer nor grid lines.
bool IsPointGrid(const std::string& name) { return name == "LOCATION" || name == "POPULATN"; }

// Trailing spaces and NUL bytes are dropped, so padded names compare equal to their trimmed form.
std::string RightTrimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

// A grid is drawn only when some name in gridNames matches its id once both are trimmed.
bool IsShownGridName(const DxfExportParams& p, const std::string& id) {
    for (const std::string& name : p.gridNames)
        if (RightTrimmed(name) == id) return true;
    return false;
}

}  // namespace

// Uses the whole part and the truncated tenths of the magnitude, and marks negative levels with a
// suffix. For example, prefix "CONTOUR_" with 65.3 gives 65 and int(653.0...) - 650 = 3, so
// "CONTOUR_65-3"; -5.5 gives "CONTOUR_05-5-neg". Tenths are truncated, not rounded.
std::string DxfLevelName(const char* prefix, float level) {
    const double magnitude = std::fabs(static_cast<double>(level));
    const auto whole = static_cast<long>(magnitude);
    const auto tenths = static_cast<long>(magnitude * 10) - 10 * whole;
    char name[64];
    std::snprintf(name, sizeof name, level < 0 ? "%s%02ld-%ld-neg" : "%s%02ld-%ld", prefix, whole,
                  tenths);
    return name;
}

// The one extra layer is the default layer that Export writes ahead of the entries.
int CountLayers(const DxfLayerEntries& entries) { return 1 + static_cast<int>(entries.size()); }

namespace {

// ---- Contours

void WriteContourLayers(DxfLayerEntries& out, const DxfExportParams& p) {
    // The noise contours come from the case folder's _apx.bin, found by namedFilePath.
    ContourLayers(out, p, apx::platform::namedFilePath(p.caseFolder, "_apx.bin"), kNoise);
}
void WriteContourEntities(DxfWriter& out, const DxfExportParams& p, float factor) {
    ContourEntities(out, p, apx::platform::namedFilePath(p.caseFolder, "_apx.bin"), kNoise, factor);
}
void WriteOverlayLayers(DxfLayerEntries& out, const DxfExportParams& p) {
    ContourLayers(out, p, p.overlayFile, kOverlay);
}
void WriteOverlayEntities(DxfWriter& out, const DxfExportParams& p, float factor) {
    ContourEntities(out, p, p.overlayFile, kOverlay, factor);
}

// A single shape layer takes the colour of the first terrain item, whatever level a piece has.
void WriteTerrainLayers(DxfLayerEntries& out, const DxfExportParams& p) {
    ShapeAndLabelLayers(out, p, OITEM_TERRAIN_SWITCH, OITEM_FIRST_TERRAIN, "TERRAIN_CONTOURS",
                        "TERRAIN_LABELS");
}

void WriteTerrainEntities(DxfWriter& out, const DxfExportParams& p, float factor) {
    if (!DxfEnabled(p, OITEM_TERRAIN_SWITCH)) return;
    // Level i of the terrain file maps to item OITEM_FIRST_TERRAIN + i, and levels past the last
    // terrain item are not read.
    constexpr int kTerrainLevels = OITEM_LAST_TERRAIN - OITEM_FIRST_TERRAIN + 1;
    ForEachContourPiece(apx::platform::namedFilePath(p.studyFolder, "_terrain70.bin"),
                        kTerrainLevels,
                        [&](int i, float value, const std::vector<ContourFilePoint>& points) {
                            if (!DxfEnabled(p, OITEM_FIRST_TERRAIN + i) || points.empty()) return;
                            out.Polyline("TERRAIN_CONTOURS", Vertices(points), -1, factor);
                            // Terrain labels show whole numbers, unlike the one-decimal noise and
                            // overlay labels.
                            out.Text("TERRAIN_LABELS", points[0].x, points[0].y,
                                     CFormat("%.0f", static_cast<double>(value)), -1, factor);
                        });
}

// ---- Radar, population, location and TIGER/Line layers

void WriteRadarLayers(DxfLayerEntries& out, const DxfExportParams& p) {
    // One layer is declared per enabled radar item, in the fixed name order of kRadarLayers.
    if (!DxfEnabled(p, LITEM_RADAR_SWITCH)) return;
    for (int k = 0; k < kRadarLayerCount; ++k)
        if (DxfEnabled(p, LITEM_DEP_RADAR + k))
            out.push_back({kRadarLayers[k], DxfItemColour(p, LITEM_DEP_RADAR + k)});
}

void WriteRadarEntities(DxfWriter& out, const DxfExportParams& p, float factor) {
    if (!DxfEnabled(p, LITEM_RADAR_SWITCH)) return;
    RadarFlightReader reader;
    if (!reader.Open(p.studyFolder)) return;
    RadarFlight flight;
    std::vector<RadarPoint> points;
    while (reader.Next(flight)) {
        // The layer is taken as item - LITEM_DEP_RADAR, so a flight's item must be one of the four
        // radar items.
        const int item = RadarItem(flight.operation);
        // Flights whose offsets run backwards or past the point file are left out.
        if (!DxfEnabled(p, item) || !reader.ReadPoints(flight, points)) continue;
        std::vector<DxfVertex> vertices;
        for (const RadarPoint& point : points) vertices.push_back({point.x, point.y, 0});
        out.Polyline(kRadarLayers[item - LITEM_DEP_RADAR], vertices, -1, factor);
    }
}

void WritePopulationLayer(DxfLayerEntries& out, const DxfExportParams& p) {
    if (DxfEnabled(p, LITEM_POPULATION_SWITCH))
        out.push_back({"POPULATION_POINTS", DxfItemColour(p, LITEM_FIRST_POPULATION)});
}

void WritePopulationEntities(DxfWriter& out, const DxfExportParams& p, float factor) {
    if (!DxfEnabled(p, LITEM_POPULATION_SWITCH)) return;
    PopulationReader reader;
    if (!reader.Open(p.studyFolder)) return;
    PopulationPoint point;
    while (reader.Next(point)) {
        double x = 0, y = 0;
        // A point the map cannot convert is skipped before its population item is checked.
        if (!p.map->LatLongToXY(point.latitude, point.longitude, &x, &y, true)) continue;
        // The enable flag of the item for this population value decides whether the point is
        // drawn.
        if (DxfEnabled(p, PopulationItem(point.population)))
            out.PointSymbol("POPULATION_POINTS", static_cast<float>(x), static_cast<float>(y), -1,
                            factor);
    }
}

void WriteLocationLayers(DxfLayerEntries& out, const DxfExportParams& p) {
    ShapeAndLabelLayers(out, p, LITEM_LOCATION_SWITCH, LITEM_FIRST_LOCATION, "LOCATION_POINTS",
                        "LOCATION_LABELS");
}

void WriteLocationEntities(DxfWriter& out, const DxfExportParams& p, float factor) {
    if (!DxfEnabled(p, LITEM_LOCATION_SWITCH)) return;
    std::vector<LocationPoint> points;
    if (!ReadLocationPoints(p.studyFolder, points)) return;
    for (const LocationPoint& point : points) {
        const int item = LocationItem(point.kind);
        double x = 0, y = 0;
        // A negative item marks a point kind with no item, and that point is skipped.
        if (item < 0 || !DxfEnabled(p, item) ||
            !p.map->LatLongToXY(point.latitude, point.longitude, &x, &y, false))
            continue;
        const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
        out.PointSymbol("LOCATION_POINTS", fx, fy, -1, factor);
        // The label is placed at the point itself and shows the point's id.
        out.Text("LOCATION_LABELS", fx, fy, point.id, -1, factor);
    }
}

void WriteTigerLayers(DxfLayerEntries& out, const DxfExportParams& p) {
    if (!DxfEnabled(p, LITEM_TIGER_SWITCH)) return;
    for (int item = LITEM_HIGHWAYS; item <= LITEM_CENSUS_BLOCKS; ++item)
        if (DxfEnabled(p, item))
            out.push_back({kTigerLayers[item - LITEM_HIGHWAYS], DxfItemColour(p, item)});
}

void WriteTigerEntities(DxfWriter& out, const DxfExportParams& p, float factor) {
    if (!DxfEnabled(p, LITEM_TIGER_SWITCH)) return;
    TigerReader reader;
    if (!reader.Open(p.studyFolder) || !reader.Drawable()) return;
    std::vector<std::int32_t> offsets;
    TigerFeature feature;
    // Every cell of the kTigerCells by kTigerCells array is visited in turn. A cell whose entry
    // list cannot be read ends the walk, and a feature that cannot be read is skipped.
    for (int cell = 0; cell < kTigerCells * kTigerCells; ++cell) {
        if (!reader.CellEntries(cell, offsets)) break;
        for (const std::int32_t offset : offsets) {
            if (!reader.ReadFeature(offset, feature)) continue;
            const int item = GetTigerItem(feature.letter, feature.number);
            // Only items within the declared TIGER layers are written, so the kTigerLayers index
            // stays inside its eight names.
            if (item < LITEM_HIGHWAYS || item > LITEM_CENSUS_BLOCKS || !DxfEnabled(p, item))
                continue;
            std::vector<DxfVertex> vertices;
            // At most kDrawnTigerPoints points of a feature are used, with points[k][1] passed as
            // the latitude and points[k][0] as the longitude.
            for (std::size_t k = 0; k < feature.points.size() && k < kDrawnTigerPoints; ++k) {
                double x = 0, y = 0;
                // A point the map cannot place is dropped rather than drawn at the origin.
                if (p.map->LatLongToXY(feature.points[k][1], feature.points[k][0], &x, &y, true))
                    vertices.push_back({static_cast<float>(x), static_cast<float>(y), 0});
            }
            out.Polyline(kTigerLayers[item - LITEM_HIGHWAYS], vertices, -1, factor);
        }
    }
}

// ---- Receiver grids

void WriteGridLayers(DxfLayerEntries& out, const DxfExportParams& p) {
    // Point grids get no layer. Every other grid name gets its own layer, all in the grid item's
    // colour, and one shared label layer follows them.
    if (!DxfEnabled(p, OITEM_GRID) || p.gridNames.empty()) return;
    const int colour = DxfItemColour(p, OITEM_GRID);
    for (const std::string& name : p.gridNames) {
        const std::string id = RightTrimmed(name);
        if (!IsPointGrid(id)) out.push_back({"GRID_" + id, colour});
    }
    out.push_back({"GRID_LABELS", colour});
}

// Grid offsets (u, v) are rotated by the grid's angle about (x0, y0). Lines of constant i get
// symbols at both ends, and lines of constant j get them only for 0 < j < nj - 1, because their
// corners were already marked. With ni 3 and nj 4, that gives 6 symbols plus 4, which is 10, one
// for each node on the edge. The id is written once, at the grid's origin.
void WriteOneGrid(DxfWriter& out, const GridRecord& grid, const std::string& id, float factor) {
    const std::string layer = "GRID_" + id;
    const double a = grid.angle * kExportDegree, c = std::cos(a), s = std::sin(a);
    auto at = [&](double u, double v) {
        return DxfVertex{static_cast<float>(grid.x0 + u * c - v * s),
                         static_cast<float>(grid.y0 + v * c + u * s), 0};
    };
    const double lastI = (grid.ni - 1) * grid.spacingI, lastJ = (grid.nj - 1) * grid.spacingJ;
    for (int i = 0; i < grid.ni; ++i) {
        const DxfVertex from = at(i * grid.spacingI, 0), to = at(i * grid.spacingI, lastJ);
        out.Line(layer, from.x, from.y, to.x, to.y, -1, factor);
        out.PointSymbol(layer, from.x, from.y, -1, factor);
        out.PointSymbol(layer, to.x, to.y, -1, factor);
        if (i == 0) out.Text("GRID_LABELS", from.x, from.y, id, -1, factor);
    }
    for (int j = 0; j < grid.nj; ++j) {
        const DxfVertex from = at(0, j * grid.spacingJ), to = at(lastI, j * grid.spacingJ);
        out.Line(layer, from.x, from.y, to.x, to.y, -1, factor);
        if (j > 0 && j < grid.nj - 1) {
            out.PointSymbol(layer, from.x, from.y, -1, factor);
            out.PointSymbol(layer, to.x, to.y, -1, factor);
        }
    }
}

void WriteGridEntities(DxfWriter& out, const DxfExportParams& p, float factor) {
    if (!DxfEnabled(p, OITEM_GRID) || p.gridNames.empty()) return;
    std::vector<GridRecord> grids;
    // When the grid records of the case folder cannot be read, no grid is drawn.
    if (!ReadGridRecords(p.caseFolder, grids)) return;
    for (const GridRecord& grid : grids) {
        const std::string id = RightTrimmed(grid.id);
        // The same two tests as WriteGridLayers, so each grid drawn has a declared layer.
        if (!IsPointGrid(id) && IsShownGridName(p, id)) WriteOneGrid(out, grid, id, factor);
    }
}

// ---- The drawing

void WriteViewport(DxfWriter& out) {
    out.BeginTable("VPORT");
    static const char* const kPairs[][2] = {
        {"70", "1"},   {"0", "VPORT"}, {"2", "*ACTIVE"}, {"70", "0"},   {"10", "0.0"},
        {"20", "0.0"}, {"11", "1.0"},  {"21", "1.0"},    {"12", "0.0"}, {"22", "0.0"},
        {"13", "0.0"}, {"23", "0.0"},  {"14", "1.0"},    {"24", "1.0"}, {"15", "0.0"},
        {"25", "0.0"}, {"16", "0.0"},  {"26", "0.0"},    {"36", "1.0"}, {"17", "0.0"},
        {"27", "0.0"}, {"37", "0.0"},  {"40", "100.0"},  {"41", "1.5"}, {"42", "50.0"},
        {"43", "0.0"}, {"44", "0.0"},  {"50", "0.0"},    {"51", "0.0"}, {"71", "0"},
        {"72", "100"}, {"73", "1"},    {"74", "1"},      {"75", "0"},   {"76", "0"},
        {"77", "0"},   {"78", "0"}};
    // Each pair holds a group code and its value; the code text becomes the integer code through
    // atoi.
    for (const auto& pair : kPairs) out.WriteGroup(std::atoi(pair[0]), pair[1]);
    out.EndTable();
}

// The layer kinds in the drawing's order.
const DxfLayerKind kLayerKinds[] = {{WriteContourLayers, WriteContourEntities},
                                    {WriteOverlayLayers, WriteOverlayEntities},
                                    DxfRunways(),
                                    DxfTracks(),
                                    {WriteRadarLayers, WriteRadarEntities},
                                    {WritePopulationLayer, WritePopulationEntities},
                                    {WriteLocationLayers, WriteLocationEntities},
                                    {WriteTigerLayers, WriteTigerEntities},
                                    {WriteTerrainLayers, WriteTerrainEntities},
                                    {WriteGridLayers, WriteGridEntities}};

}  // namespace

// Every layer kind is run twice, first to collect the layer entries and then to write the
// entities. On failure a message names the destination and false comes back.
bool DxfExporter::Export(const DxfExportParams& params) {
    m_factor = DxfUnitFactor(params.units);
    auto refuse = [&params] {
        apx::platform::showMessage("Cannot open file '" + params.destination.string() + "'\n" +
                                       "Please check Export Destination Path",
                                   "", MB_OK);
        return false;
    };
    DxfWriter out;
    if (!out.Open(params.destination)) return refuse();
    // The runway and track records are read once here. p takes a pointer into this local optional,
    // and the pointer stays valid through both passes over the layer kinds.
    const std::optional<RwyTrkRecords> runwaysAndTracks = ReadDxfRunwaysAndTracks(params);
    DxfExportParams p = params;
    p.runwaysAndTracks = runwaysAndTracks ? &*runwaysAndTracks : nullptr;
    // With degree units, the writer is given the map before any coordinate is written.
    if (params.units == kDxfDegrees) out.SetLatLong(params.map);
    out.WriteHeader();
    out.BeginTables();
    WriteViewport(out);
    DxfLayerEntries entries;
    for (const DxfLayerKind& kind : kLayerKinds) kind.layers(entries, p);
    out.BeginTable("LAYER");
    // The layer count comes before the layers themselves, so every kind's entries are collected
    // first.
    out.WriteGroupInt(70, CountLayers(entries));
    out.WriteDefaultLayer();
    for (const DxfLayerEntry& entry : entries) out.WriteLayer(entry.name, entry.colour);
    out.EndTable();
    out.WriteStyleTable();
    out.WriteViewTable();
    out.WriteUcsTable();
    out.WriteAppIdTable();
    out.WriteDimStyleTable();
    out.EndSection();
    out.BeginEntities();
    for (const DxfLayerKind& kind : kLayerKinds) kind.entities(out, p, m_factor);
    out.EndSection();
    out.WriteEof();
    // A failing Close shows the same message as a failing Open and returns false.
    return out.Close() || refuse();
}

}  // namespace graph::output
