/*
 * Implements the shared ambient state's helpers: collecting the binary grid's distinct levels and
 * their largest step, projecting the grid about the airport, and building the run description from
 * the header. It also holds the case-file writers for ambient errors and no-data warnings.
 * receiverLatLong is the conversion every level lookup goes through: receiver feet to nautical
 * miles for the projection, and radians back to degrees.
 */
#include "ambient_state.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "constants.h"
#include "engines/common/exit_codes.h"
#include "engines/common/replaced_file.h"
#include "exit_code.h"
#include "platform/base/file_lookup.h"

namespace apx::compute {

std::vector<int> uniqueValues(const std::vector<int32_t>& values) {
    // A set beside the list: a map of millions of cells with hundreds of levels is one pass.
    std::vector<int> out;
    std::unordered_set<int32_t> seen;
    for (const int32_t v : values)
        if (seen.insert(v).second) out.push_back(v);
    return out;
}

// Steps are taken between neighbours in first-seen order, not sorted order, and falls are ignored:
// {500, 300, 450} gives steps of -200 and 150, so the result is 150.
int largestDifference(const std::vector<int>& levels) {
    int largest = 0;
    for (std::size_t i = 1; i < levels.size(); ++i)
        largest = std::max(largest, levels[i] - levels[i - 1]);
    return largest;
}

void AmbientGrid::collectLevels() {
    levels = uniqueValues(values);
    // A float copy of the same levels, kept beside the integer list.
    levelsF.assign(levels.begin(), levels.end());
    // largestGap is the greatest distance ambientLevelFromGrid accepts between a raw cell value
    // and its nearest level.
    largestGap = largestDifference(levels);
}

void AmbientGrid::project(double airportLatDeg, double airportLongDeg) {
    // Degrees become radians; projected records that the grid now has its projection.
    projection = MapProjection::fromLatLong(airportLatDeg / kDegreesPerRadian,
                                            airportLongDeg / kDegreesPerRadian);
    projected = true;
}

AmbientRun AmbientRun::fromHeader(const engines::PthHeader& header,
                                  const platform::FolderHandle& caseFolder, bool researchGround) {
    AmbientRun run;
    run.caseFolder = caseFolder;
    run.metricId = header.metric_id;
    run.metricType = header.metric_type;
    // The header's path gets normalized separators before any file is looked up.
    run.ambientFile = platform::normalizeSeparators(header.ambient_file);
    const auto& on = header.do_metrics;
    // Any one of the three switches turns the time-above metrics on.
    run.timeAboveMetricsOn =
        on[engines::kSwitchTala] || on[engines::kSwitchTapnl] || on[engines::kSwitchTalc];
    run.airportLatitude = header.aprt_lat;
    run.airportLongitude = header.aprt_long;
    run.researchGround = researchGround;
    return run;
}

void AmbientState::writeAmbientError(const AmbientRun& run, std::string_view text) {
    engines::replaceFile(run.caseFolder, "ambient_error.txt", text, platform::NameCase::Any);
}

void AmbientState::refuseDamagedFile(const AmbientRun& run, const std::string& reason) {
    writeAmbientError(run,
                      " Ambient file " + run.ambientFile + " cannot be used: " + reason + "\n");
    exitWithCode(engines::compute_exit::kAmbientData);
}

void AmbientState::warnNodata(double xFt, double yFt) {
    // When no warning file is open, nothing is written.
    if (!nodataWarning) return;
    // Feet become nautical miles, and each line is flushed as it is written.
    std::fprintf(nodataWarning.get(), "x %5.2f y %5.2f \n", xFt / kFeetPerNmi, yFt / kFeetPerNmi);
    std::fflush(nodataWarning.get());
}

bool receiverLatLong(const MapProjection& projection, double xFt, double yFt, double& latitudeDeg,
                     double& longitudeDeg) {
    double lat = 0, lon = 0;
    // The outputs are written even when the projection reports failure, and positionOver ignores
    // the returned flag.
    const bool ok = projection.toLatLong(xFt / kFeetPerNmi, yFt / kFeetPerNmi, lat, lon);
    latitudeDeg = lat * kDegreesPerRadian;
    longitudeDeg = lon * kDegreesPerRadian;
    return ok;
}

}  // namespace apx::compute
