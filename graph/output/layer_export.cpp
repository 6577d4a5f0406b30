// The shapefile and MapInfo export drivers and the contour import operation.
#include "graph/output/layer_export.h"

#include <optional>
#include <system_error>
#include <vector>

#include "graph/output/contour_import.h"
#include "graph/output/export_readers.h"
#include "graph/output/mif_writer.h"
#include "graph/output/shapefile_writer.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"

namespace graph::output {

namespace {

using Kind = ExportLayerKind;
using apx::platform::namedFilePath;

// One row per export layer: the name that follows the job prefix in the written files' base path,
// and the message shown when its source cannot be read.
struct ExportRow {
    Kind kind;
    const char* fileName;
    const char* failure;
};

// Rows run in this order during export. Runways and flight tracks share a message because both
// come from _rwy_trk.bin.
constexpr ExportRow kExportRows[] = {
    {Kind::NoiseContours, "Noise-Contours", "Cannot read output/_apx.bin file"},
    {Kind::OverlayContours, "Overlay-Contours", "Cannot read output/_overlay.bin file"},
    {Kind::TerrainContours, "Terrain-Contours", "Cannot read study/_terrain70.bin file"},
    {Kind::Runways, "Airport-Runways", "Cannot read output/_rwy_trk.bin file"},
    {Kind::FlightTracks, "Flight-Tracks", "Cannot read output/_rwy_trk.bin file"},
    {Kind::GridPoints, "Grid-Points", "Cannot read output/grid file"},
    {Kind::LocationPoints, "Location-Points", "Cannot read study/loc_pts.dbf file"},
    {Kind::PopulationPoints, "Population-Points", "Cannot read study/_cp.bin file"},
    {Kind::TigerLines, "Tiger-Lines", "Cannot read study/_tiger.bin and _tiger.idx files"},
    {Kind::RadarTracks, "Radar-Tracks", "Cannot read study/_fp.bin file"},
    {Kind::Drawings, "Airport-Drawings", "Cannot read *.cad file"},
};

constexpr const char* kTrackSegmentsFailure = "Cannot read study/trk_segs.dbf file";
constexpr const char* kNoDrawingText =
    "Use the CAD Display Control Browse button to select a *.cad file";
constexpr const char* kOpenFailure = "Open output files";

void Tell(const std::string& text) { apx::platform::showMessage(text, "Message", MB_OK); }

// What reading a layer gave.
enum class ReadOutcome { Read, SourceFailed, SourceDamaged, TrackSegmentsFailed, NoDrawing };

// The runways and tracks, read both at once since both come from the same two files.
struct RunwayTrackLayers {
    // The segment table is read only after _rwy_trk.bin reads. A non-empty damage text turns a
    // failed first read into SourceDamaged. A failed segment read marks both layers as unusable.
    explicit RunwayTrackLayers(const LayerExportJob& job) {
        if (ReadRunwayTrackFeatures(namedFilePath(job.outputDir, "_rwy_trk.bin"), runways, tracks,
                                    job.settings, &damage) == 0)
            outcome = damage.empty() ? ReadOutcome::SourceFailed : ReadOutcome::SourceDamaged;
        else if (ReadTrackSegmentFeatures(namedFilePath(job.studyDir, "trk_segs.dbf"), tracks) == 0)
            outcome = ReadOutcome::TrackSegmentsFailed;
    }
    ExportLayer runways, tracks;
    ReadOutcome outcome = ReadOutcome::Read;
    std::string damage;  // of a damaged source, naming it
};

// Reads a layer other than runways and tracks.
ReadOutcome ReadLayer(LayerExportJob& job, Kind kind, ExportLayer& layer) {
    int read = 0;
    switch (kind) {
        case Kind::NoiseContours:
            read = ReadContourFeatures(namedFilePath(job.outputDir, "_apx.bin"), layer,
                                       job.settings, OITEM_FIRST_NOISE_LEVEL, kNoiseContourExport);
            break;
        case Kind::OverlayContours:
            read =
                ReadContourFeatures(namedFilePath(job.outputDir, "_overlay.bin"), layer,
                                    job.settings, OITEM_FIRST_OVERLAY_LEVEL, kOverlayContourExport);
            break;
        case Kind::TerrainContours:
            read = ReadContourFeatures(namedFilePath(job.studyDir, "_terrain70.bin"), layer,
                                       job.settings, OITEM_FIRST_TERRAIN, kTerrainContourExport);
            break;
        case Kind::GridPoints:
            read = ReadGridFeatures(job.outputDir, job.studyDir, layer, job.settings);
            break;
        case Kind::LocationPoints:
            read = ReadLocationFeatures(job.studyDir, layer, job.settings);
            break;
        case Kind::PopulationPoints:
            read = ReadPopulationFeatures(job.studyDir, layer, job.settings);
            break;
        case Kind::TigerLines:
            read = ReadTigerFeatures(job.studyDir, layer, job.settings);
            break;
        case Kind::RadarTracks:
            read = ReadRadarFeatures(job.studyDir, layer, job.settings);
            break;
        case Kind::Drawings:
            if (job.settings.options.cadPath.empty()) return ReadOutcome::NoDrawing;
            read = ReadDrawingFeatures(job.settings.options.cadPath, layer);
            break;
        case Kind::Runways:
        case Kind::FlightTracks:
            break;
    }
    return read != 0 ? ReadOutcome::Read : ReadOutcome::SourceFailed;
}

void TellFailure(ReadOutcome outcome, const ExportRow& row, const std::string& damage = {}) {
    switch (outcome) {
        case ReadOutcome::SourceFailed:
            Tell(row.failure);
            break;
        case ReadOutcome::SourceDamaged:
            // The reader's damage text follows the row's message on its own line.
            Tell(std::string(row.failure) + "\n" + damage);
            break;
        // The segments table missing leaves runways and tracks out; said like the others.
        case ReadOutcome::TrackSegmentsFailed:
            Tell(kTrackSegmentsFailure);
            break;
        case ReadOutcome::NoDrawing:
            Tell(kNoDrawingText);
            break;
        case ReadOutcome::Read:
            break;
    }
}

std::filesystem::path LayerBase(const LayerExportJob& job, const ExportRow& row) {
    // The prefix is joined directly to the row name: prefix "A-" and Noise-Contours give
    // destinationDir/A-Noise-Contours.
    return job.destinationDir / (job.prefix + row.fileName);
}

// A layer whose files could not be made or put in place, all of them, told by its name and why
// where that is known.
void TellNotWritten(const LayerExportJob& job, const ExportRow& row, const std::string& why) {
    Tell(std::string(kOpenFailure) + "\nThe layer " + job.prefix + row.fileName +
         " was not written to " + job.destinationDir.string() +
         (why.empty() ? std::string() : " (" + why + ")") +
         "; its earlier files there are as they were.");
}

// Reads the row's layer (runways and tracks from `shared`, read when first needed, or
// afresh when `shared` is null) and hands it to `write`; what reading it gave.
template <class Write>
ReadOutcome ReadAndWrite(LayerExportJob& job, const ExportRow& row,
                         std::optional<RunwayTrackLayers>* shared, Write write) {
    // Runways and tracks come from one read. With `shared`, the first of the two rows to arrive
    // reads and stores it, and the second reuses it. A failure is told only on that first read, so
    // both rows return the same outcome after one message. With null `shared`, each row reads and
    // tells on its own.
    if (row.kind == Kind::Runways || row.kind == Kind::FlightTracks) {
        std::optional<RunwayTrackLayers> own;
        std::optional<RunwayTrackLayers>& read = shared != nullptr ? *shared : own;
        const bool firstRead = !read.has_value();
        if (!read) read.emplace(job);
        if (read->outcome != ReadOutcome::Read) {
            if (firstRead) TellFailure(read->outcome, row, read->damage);
            return read->outcome;
        }
        write(row.kind == Kind::Runways ? read->runways : read->tracks);
        return ReadOutcome::Read;
    }
    // For the other kinds, `write` runs only after a clean read; any other outcome is told here
    // and returned.
    ExportLayer layer;
    const ReadOutcome outcome = ReadLayer(job, row.kind, layer);
    if (outcome == ReadOutcome::Read)
        write(layer);
    else
        TellFailure(outcome, row);
    return outcome;
}

bool WriteShapefileLayer(const LayerExportJob& job, const ExportRow& row, const ExportLayer& layer,
                         std::string* error) {
    const std::filesystem::path base = LayerBase(job, row);
    // Attribute templates come from process/census under the program folder; flight tracks use
    // their own shapefile.track.dbf template.
    const std::filesystem::path census = job.programDir / "process" / "census";
    const std::filesystem::path attributes = census / "shapefile.dbf";
    switch (row.kind) {
        case Kind::NoiseContours:
        case Kind::OverlayContours:
        case Kind::TerrainContours:
            return WriteContourShapefile(base, attributes, layer, job.settings, error);
        case Kind::Runways:
            return WriteRunwayShapefile(base, attributes, layer, job.settings, error);
        case Kind::FlightTracks:
            return WritePolylineShapefile(base, census / "shapefile.track.dbf", layer, job.settings,
                                          error);
        case Kind::GridPoints:
        case Kind::LocationPoints:
            return WritePointSetShapefile(base, attributes, layer, job.settings, error);
        case Kind::PopulationPoints:
            return WritePointShapefile(base, attributes, layer, job.settings, error);
        case Kind::TigerLines:
        case Kind::RadarTracks:
        case Kind::Drawings:
            return WritePolylineShapefile(base, attributes, layer, job.settings, error);
    }
    // Reached only for a kind outside the switch, and reported as not written.
    return false;
}

void WriteMifLayer(MifFiles& files, const LayerExportJob& job, Kind kind,
                   const ExportLayer& layer) {
    switch (kind) {
        case Kind::NoiseContours:
            WriteMifContours(files, layer, job.settings, kNoiseContourExport);
            break;
        case Kind::OverlayContours:
            WriteMifContours(files, layer, job.settings, kOverlayContourExport);
            break;
        case Kind::TerrainContours:
            WriteMifContours(files, layer, job.settings, kTerrainContourExport);
            break;
        case Kind::Runways:
            WriteMifRunways(files, layer, job.settings);
            break;
        case Kind::FlightTracks:
            WriteMifTracks(files, layer, job.settings);
            break;
        case Kind::GridPoints:
            WriteMifGridPoints(files, layer, job.settings);
            break;
        case Kind::LocationPoints:
            WriteMifLocations(files, layer, job.settings);
            break;
        case Kind::PopulationPoints:
            WriteMifPopulation(files, layer, job.settings);
            break;
        case Kind::TigerLines:
        case Kind::RadarTracks:
        case Kind::Drawings:
            WriteMifPolylines(files, layer, job.settings);
            break;
    }
}

// The destination folder, made when it does not exist yet, as a user who typed a new folder
// into the dialog expects; false, told once, when it cannot be had.
bool PrepareDestination(const LayerExportJob& job) {
    // The error_code overloads report failures through `ec` instead of throwing. Checking
    // is_directory again after create_directories makes the outcome rest on whether the folder now
    // exists.
    std::error_code ec;
    if (std::filesystem::is_directory(job.destinationDir, ec)) return true;
    std::filesystem::create_directories(job.destinationDir, ec);
    if (std::filesystem::is_directory(job.destinationDir, ec)) return true;
    Tell("Cannot create the folder '" + job.destinationDir.string() + "'\n" +
         "Please check Export Destination Path");
    return false;
}

// The closing message: `finished`, then the layers written and where, or that none was.
void TellFinished(const char* finished, const LayerExportJob& job,
                  const std::vector<std::string>& written) {
    const std::string folder = job.destinationDir.string();
    // An export in which every layer was skipped or failed still ends with this message naming the
    // folder.
    if (written.empty()) {
        Tell(std::string(finished) + "\nNo layer was written to " + folder + ".");
        return;
    }
    std::string text = std::string(finished) + "\nWritten to " + folder + ":";
    for (const std::string& name : written) text += "\n" + name;
    Tell(text);
}

}  // namespace

// Returns before any layer is read when the folder cannot be had.
void ExportLayerShapefiles(LayerExportJob& job) {
    if (!PrepareDestination(job)) return;
    // The settings' grid-warning flag is cleared at the start of each export run.
    job.settings.gridWarningShown = false;
    std::optional<RunwayTrackLayers> runwaysAndTracks;
    std::vector<std::string> written;
    for (const ExportRow& row : kExportRows) {
        // Unselected layers are skipped entirely; selected ones are named in the closing list only
        // when their write succeeded.
        if (!IsExportLayerSelected(job.settings, row.kind)) continue;
        ReadAndWrite(job, row, &runwaysAndTracks, [&](const ExportLayer& layer) {
            // The older triple stays, all three files, when the new one cannot be put whole.
            std::string why;
            if (WriteShapefileLayer(job, row, layer, &why))
                written.push_back(LayerBase(job, row).filename().string());
            else
                TellNotWritten(job, row, why);
        });
    }
    TellFinished("Finished exporting to shapefiles", job, written);
}

void ExportLayerMifMid(LayerExportJob& job) {
    if (!PrepareDestination(job)) return;
    // As in the shapefile export, the grid-warning flag is reset per run.
    job.settings.gridWarningShown = false;
    std::vector<std::string> written;
    for (const ExportRow& row : kExportRows) {
        MifFiles files;
        // Each row's pair is opened before the selection is checked, so an open failure is told
        // even for a layer that is not selected.
        if (!OpenMifMid(LayerBase(job, row), files)) {
            TellNotWritten(job, row, files.Error());
            continue;
        }
        // Unselected layers have their just-opened pair passed to Delete.
        if (!IsExportLayerSelected(job.settings, row.kind)) {
            files.Delete();
            continue;
        }
        bool layerWritten = false;
        // No shared read here: runways and flight tracks each read _rwy_trk.bin and may each tell
        // a failure.
        const ReadOutcome read = ReadAndWrite(job, row, nullptr, [&](const ExportLayer& layer) {
            WriteMifLayer(files, job, row.kind, layer);
            layerWritten = true;
        });
        // An earlier pair stays rather than give way to an empty one for a damaged source.
        if (read == ReadOutcome::SourceDamaged)
            files.Discard();
        else if (!files.Close())
            TellNotWritten(job, row, files.Error());
        else if (layerWritten)
            written.push_back(LayerBase(job, row).filename().string());
    }
    TellFinished("Finished exporting to MIF/MID files", job, written);
}

// ---- Contour import

bool ImportOutputContours(const std::filesystem::path& studyDir,
                          const std::filesystem::path& outputDir,
                          const std::filesystem::path& chosen, bool asContours,
                          const std::optional<std::vector<std::string>>& heldOutputRow) {
    // asContours picks _apx.bin as the target; otherwise the import goes to _overlay.bin.
    const std::filesystem::path target =
        namedFilePath(outputDir, asContours ? "_apx.bin" : "_overlay.bin");
    std::filesystem::path base = chosen;
    // The chosen file's base, without its extension, is what the import reads from.
    base.replace_extension();
    // Appending an empty path gives a trailing separator, so parent_path is the output folder
    // itself and filename is its last component. Both "study/out1" and "study/out1/" give "out1".
    const std::string output = (outputDir / "").parent_path().filename().string();
    ExportLayer levels(false);
    std::string damage;
    const std::string metric = FindOutputMetric(studyDir, output, heldOutputRow);
    // Zero means failure; the damage text, when the importer fills it, follows the message on its
    // own line.
    if (ImportContourShapefile(base, levels, target, metric, &damage, chosen) == 0) {
        Tell(damage.empty() ? "Cannot import shapefiles." : "Cannot import shapefiles.\n" + damage);
        return false;
    }
    apx::platform::showMessage("Contours successfully Imported.\n", "", MB_OK);
    return true;
}

}  // namespace graph::output
