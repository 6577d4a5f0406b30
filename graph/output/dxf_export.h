#pragma once
// The output window's DXF export: one drawing of the layers the window shows, each output
// layer adding its entries to the LAYER table and its entities, in a fixed layer order.
// Qt-free; a destination that cannot be created is reported through the message sink.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apx/core/values/apx_map.h"
#include "graph/output/dxf_writer.h"
#include "graph/output/output_options.h"
#include "graph/output/rwy_trk_layers.h"
#include "graph/tracks/track_model.h"

namespace graph::output {

struct DxfExportParams {
    int units = kDxfNauticalMiles;
    std::filesystem::path destination;
    std::filesystem::path studyFolder;  // the study's layer files (_fp.bin, _cp.bin, ...)
    std::filesystem::path caseFolder;   // the output folder: _apx.bin, _rwy_trk.bin, grid.dbf
    std::filesystem::path overlayFile;
    const OutputOptions* options = nullptr;  // colour words, enabled flags, line widths
    const apx::core::ApxMap* map = nullptr;
    std::vector<std::string> gridNames;
    const RunwayList* runways = nullptr;
    // The output's runways and tracks, read once by the exporter for the layers that draw
    // them; null when the file cannot be read whole.
    const RwyTrkRecords* runwaysAndTracks = nullptr;
};

// A LAYER table entry.
struct DxfLayerEntry {
    std::string name;
    int colour = 0;
};

// The layer table entries of one layer kind, and its entities.
using DxfLayerEntries = std::vector<DxfLayerEntry>;

class DxfExporter {
public:
    // False, after telling the user, when the destination cannot be created.
    bool Export(const DxfExportParams& params);

private:
    float m_factor = 1.0F;
};

// The layer name of a contour level: prefix "%02d-%d" (whole part, tenths), "-neg" below 0.
std::string DxfLevelName(const char* prefix, float level);

// A vector track's bulge vertices from its start and legs (count + 1 vertices).
struct DxfLeg {
    char kind = 'd';
    float a = 0, b = 0;
};
std::vector<DxfVertex> VectorTrackToVertices(float x, float y, float heading,
                                             const std::vector<DxfLeg>& legs, bool approachShift);

// One layer kind of the drawing: the entries it adds to the LAYER table, and its entities.
struct DxfLayerKind {
    void (*layers)(DxfLayerEntries& out, const DxfExportParams& params);
    void (*entities)(DxfWriter& out, const DxfExportParams& params, float factor);
};

// The runway and flight track kinds (dxf_tracks.cpp), and the records they draw: none when
// neither is shown, or the file cannot be opened or is damaged (told, naming the file).
DxfLayerKind DxfRunways();
DxfLayerKind DxfTracks();
std::optional<RwyTrkRecords> ReadDxfRunwaysAndTracks(const DxfExportParams& params);

// The LAYER table count: layer "0" and the entries written.
int CountLayers(const DxfLayerEntries& entries);

}  // namespace graph::output
