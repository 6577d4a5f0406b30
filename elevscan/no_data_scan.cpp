/*
 * Samples a line-of-sight rectangle in a regular pattern of points and asks the open GridFloat or
 * DEM layers for an elevation at each sample, in the order of the used-file table.
 * CheckNoDataValues opens every used terrain file. It refuses the run when a file is not in
 * latitude-longitude units, and hands the layers that opened to SampleHasElevations. The first
 * sample that no layer answers ends the scan and shows the fill-in advice.
 */
#include "elevscan/no_data_scan.h"

#include "apx/core/text/general_helpers.h"
#include "elevscan/terrain_utils.h"
#include "platform/base/message_sink.h"

namespace apx::elevscan {

namespace {

// About one arc-second of latitude and of longitude at mid-latitudes, and their inverses.
constexpr float kStepNorth = 0.0167f;
constexpr float kStepEast = 0.0134f;
// Each constant is one over the matching step above, so a span in nmi times it gives the number of
// steps that fit.
constexpr float kRowsPerNmi = 59.88024139404297f;
constexpr float kColumnsPerNmi = 74.62686920166016f;
constexpr double kArcSecondsPerDegree = 3600.0;

std::string DidNotRunQuoted(const std::string& scenarioName) {
    return "Scenario \"" + WithoutTrailingBlanks(scenarioName) + "\" did not run.";
}

void Tell(const std::string& text) {
    core::ShowMessageBox(CString(text.c_str()), nullptr, nullptr, MB_OK);
}

// A layer whose units are arc-seconds is asked in arc-seconds, so degrees are multiplied by 3600
// first; any other layer takes degrees as they stand.
bool AnswersAt(terrain::GridFloatLayer& layer, double longitude, double latitude) {
    if (layer.info().unitCode == terrain::kUnitArcSeconds)
        return layer.hasElevationAt(longitude * kArcSecondsPerDegree,
                                    latitude * kArcSecondsPerDegree);
    return layer.hasElevationAt(longitude, latitude);
}

}  // namespace

bool SampleHasElevations(const core::ApxMap& map, std::vector<terrain::GridFloatLayer>& layers,
                         const OutlinePoint& corner, float width, float height) {
    // A flat or inverted area has nothing to sample and counts as covered.
    if (width <= 0.0f || height <= 0.0f) return true;
    // The +1 keeps both edges: for an area 1 nmi wide and 0.5 nmi high, columns = int(74.63 + 1) =
    // 75 and rows = int(29.94 + 1) = 30, so 2250 samples are taken from the south-west corner.
    const int rows = static_cast<int>(height * kRowsPerNmi + 1.0f);
    const int columns = static_cast<int>(width * kColumnsPerNmi + 1.0f);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            double latitude = 0.0, longitude = 0.0;
            map.XYToLatLong(corner.x + c * kStepEast, corner.y + r * kStepNorth, &latitude,
                            &longitude, false);
            // The first layer that answers ends the search for this sample; with no layers open,
            // every sample fails.
            bool found = false;
            for (terrain::GridFloatLayer& layer : layers)
                if ((found = AnswersAt(layer, longitude, latitude))) break;
            // One uncovered sample is enough to refuse the whole area.
            if (!found) return false;
        }
    }
    return true;
}

int CheckNoDataValues(const core::ApxMap& map, const std::string& scenarioName,
                      const std::string& terrainDir, const core::SortedKeyArray& usedFiles,
                      const OutlinePoint& corner, float width, float height) {
    using Status = terrain::GridFloatLayer::OpenStatus;
    std::vector<terrain::GridFloatLayer> layers;
    for (int i = 0; i < usedFiles.GetCount(); ++i) {
        const TerrainFileRecord* file = TerrainRecordAt(usedFiles, i);
        terrain::GridFloatLayer layer;
        const Status status = layer.open(TerrainFilePath(terrainDir, file->fileName));
        // Only these two statuses refuse the run, returning 0 before any sampling.
        if (status == Status::NotGeographic || status == Status::BadUnits) {
            Tell("Geographic Units for Terrain Files must be in Latitude-Longitude." +
                 DidNotRunQuoted(scenarioName));
            return 0;
        }
        // A file that does not load is left out of the scan.
        if (status == Status::Ok) layers.push_back(std::move(layer));
    }
    // When no file opened, the layer list is empty and any non-empty area fails here with the
    // No-Data message.
    if (SampleHasElevations(map, layers, corner, width, height)) return 1;
    Tell(
        "\"No Data\" values exist in one or more terrain files. Please select the \"Fill In "
        "Missing Terrain\" check box  in the \"Run Options\" window and enter a value to "
        "substitute for the \"No Data\" values.\n" +
        DidNotRunQuoted(scenarioName));
    return 0;
}

}  // namespace apx::elevscan
