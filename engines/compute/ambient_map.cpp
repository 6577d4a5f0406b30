/*
 * Reads the text ambient map used by relative time-above thresholds and sets each grid's
 * time-above threshold and period from its parameter record. setTimeAboveThreshold resets the
 * period, takes it from the percent switch or the metric, then splits into the time-audible branch
 * and the branch for other metrics. A relative time-above threshold reaches useAmbientMap, which
 * calls readAmbientMap only while the map is unread. A research-ground run then reapplies the
 * period and threshold last. readAmbientMap fills state.map, converts two-digit maps, writes
 * ambient_values.txt and sets the projection; releaseAmbientMap undoes the read.
 */
#include "ambient_map.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "constants.h"
#include "engines/common/ambient_map_file.h"
#include "engines/common/exit_codes.h"
#include "engines/common/replaced_file.h"
#include "exit_code.h"
#include "text_helpers.h"

namespace apx::compute {

namespace fs = std::filesystem;
using engines::compute_exit::kAmbientData;
using engines::compute_exit::kAmbientMissing;

namespace {

// Writes the six header rows, then each row's values zero-padded to three digits and followed by a
// space, in the map's own row order.
void writeConvertedMap(const AmbientRun& run, const AmbientMap& map) {
    std::ostringstream out;
    out << formatText("ncols %d\n", map.columns) << formatText("nrows %d\n", map.rows)
        << formatText("xllcorner %22.20lf\n", map.west)
        << formatText("yllcorner %22.20lf\n", map.south)
        << formatText("cellsize %22.20lf\n", map.cellSize)
        << formatText("nodata_value %d\n", map.nodata);
    for (int r = 0; r < map.rows; ++r) {
        for (int c = 0; c < map.columns; ++c)
            out << formatText("%03d ", map.values[static_cast<std::size_t>(c + r * map.columns)]);
        out << "\n";
    }
    // Only a whole copy replaces an earlier one.
    engines::replaceFile(run.caseFolder, convertedAmbientMapName(run), out.str(),
                         platform::NameCase::Any);
}

// Whole dB to tenths, in memory only.
void convertTwoDigitMap(const AmbientRun& run, AmbientMap& map, std::ostream& errors) {
    // Scaling happens before the copy is written, so the copy holds tenths: 55 becomes 550, and a
    // no-data value of -99 becomes -990.
    for (int32_t& v : map.values) v *= 10;
    map.nodata *= 10;
    const fs::path copy = convertedAmbientMapPath(run);
    writeConvertedMap(run, map);
    errors << " Two - digit ambient data converted to APX standard Three - digit.\n"
           << " Original File left unchanged: " << run.ambientFile << "\n"
           << " Three - digit ambient file named: " << copy.string() << "\n";
}

void writeAmbientValues(const AmbientRun& run, const AmbientMap& map) {
    std::ostringstream out;
    out << "Unique ambient values found in " << run.ambientFile << ".\n\n";
    // The values are taken after any two-digit conversion, so they are in tenths; they are listed
    // in first-seen order and numbered from 1.
    const std::vector<int> levels = uniqueValues(map.values);
    for (std::size_t k = 0; k < levels.size(); ++k)
        out << formatText(" %d - %d\n", static_cast<int>(k + 1), levels[k]);
    out << "\nThis file may be useful in diagnosing unexpected results using ambient data files.\n";
    engines::replaceFile(run.caseFolder, "ambient_values.txt", out.str(), platform::NameCase::Any);
}

void setPeriod(const AmbientRun& run, const engines::PthGrid& grid, TimeAboveSetup& t) {
    // With the percent switch the period is the record's reference time: a ref_time of 2 gives 2
    // hours and 7200 audibility seconds.
    if (grid.do_percent == 1) {
        t.periodSwitch = true;
        t.periodHours = grid.ref_time;
        t.audibilityPeriodSeconds = grid.ref_time * 3600.0f;
        return;
    }
    t.periodSwitch = false;
    // Metrics other than TAUD and DDOSE keep the hours their caller set, which is -1 from
    // setTimeAboveThreshold.
    if (run.isTimeAudible()) t.periodHours = 24;
    if (run.isDose()) t.periodHours = 12;
    t.audibilityPeriodSeconds = 6000;
}

void setTimeAudibleThreshold(const AmbientRun& run, const engines::PthGrid& grid,
                             AmbientState& state) {
    TimeAboveSetup& t = state.timeAbove;
    t.ambientMapSwitch = 1;
    // Time-above metrics switched on beside the time-audible one count above the grid's
    // own threshold, never above one an earlier grid left behind.
    t.threshold = t.doseThreshold = grid.ta_thresh;
    // Without ambient data the offset is set to the kNoAmbientOffset marker and no grid state is
    // checked.
    if (grid.do_ambient != 1) {
        t.ambientOffset = kNoAmbientOffset;
        return;
    }
    t.ambientOffset = grid.delta_amb;
    // A missing grid writes its message, but the run ends only when inUse is also false; otherwise
    // it goes on with the message left in place.
    if (!state.gridLoaded)
        AmbientState::writeAmbientError(
            run, " Unable to open ambi_map.txt - check Ambient Noise Directory.\n");
    if (!state.inUse) exitWithCode(kAmbientData);
}

// The time-above metrics' threshold relative to the ambient map, read once per run.
void useAmbientMap(const AmbientRun& run, const engines::PthGrid& grid, AmbientState& state) {
    TimeAboveSetup& t = state.timeAbove;
    // Switch 0 makes each receiver's threshold come from the ambient map, plus the offset.
    t.ambientMapSwitch = 0;
    t.ambientOffset = grid.delta_amb;
    // read stays set across grids, so the map is parsed once until releaseAmbientMap clears it.
    if (!state.map.read) readAmbientMap(run, state);
}

// A time-above run metric relative to the ambient map, or else a fixed or grid threshold;
// time-above metrics beside another run metric take the ambient map all the same.
void setOtherThreshold(const AmbientRun& run, const engines::PthGrid& grid, AmbientState& state) {
    TimeAboveSetup& t = state.timeAbove;
    // Only a run whose metricType is 'T', with ambient data on, takes its threshold wholly from
    // the map.
    if (grid.do_ambient == 1 && run.metricType == 'T') return useAmbientMap(run, grid, state);
    t.ambientMapSwitch = 1;
    if (grid.do_ambient != 1) {
        t.ambientOffset = 0;
        t.threshold = t.doseThreshold = grid.ta_thresh;
        return;
    }
    // This marker threshold tells the receiver computation to take the threshold from the ambient
    // grid.
    t.threshold = t.doseThreshold = kThresholdFromGrid;
    t.ambientOffset = grid.delta_amb;
    // A DDOSE run with a relative threshold needs the grid loaded; without it the run ends with
    // kAmbientMissing.
    if (run.isDose() && !state.gridLoaded) {
        AmbientState::writeAmbientError(
            run, " DDOSE metric requires ambient file when using Relative Threshold.\n");
        exitWithCode(kAmbientMissing);
    }
    // The grid's threshold would let them count the whole period.
    if (run.timeAboveMetricsOn) useAmbientMap(run, grid, state);
}

// With the research ground switch on, the period comes from the percent switch alone and
// only the time-above metrics keep a relative threshold.
void reapplyForResearchGround(const AmbientRun& run, const engines::PthGrid& grid,
                              AmbientState& state) {
    TimeAboveSetup& t = state.timeAbove;
    // Unlike setPeriod, this changes the hours only when the switch is on. When it is off, the
    // hours setPeriod chose and the audibility seconds stay.
    t.periodSwitch = grid.do_percent == 1;
    if (t.periodSwitch) t.periodHours = grid.ref_time;
    if (grid.do_ambient == 1 && (run.metricType == 'T' || run.timeAboveMetricsOn))
        return useAmbientMap(run, grid, state);
    t.ambientMapSwitch = 1;
    // The fixed threshold here overwrites any kThresholdFromGrid that setOtherThreshold set, while
    // the ambient offset is left as it was.
    t.threshold = t.doseThreshold = grid.ta_thresh;
}

}  // namespace

std::string convertedAmbientMapName(const AmbientRun& run) {
    // Uses the file name alone, without its folder: "ambient.txt" gives "ambient.txt_3digit".
    return fs::path(run.ambientFile).filename().string() + "_3digit";
}

fs::path convertedAmbientMapPath(const AmbientRun& run) {
    return run.caseFolder.PathOf(convertedAmbientMapName(run));
}

void readAmbientMap(const AmbientRun& run, AmbientState& state) {
    engines::AmbientMapText text;
    const engines::AmbientMapResult result = engines::readAmbientMapText(run.ambientFile, text);
    // A map that cannot be opened ends the run with kAmbientMissing, after writing the message.
    if (result.status == engines::AmbientMapStatus::NotOpened) {
        AmbientState::writeAmbientError(
            run, " Time Above metric requires ambient file when using Relative Threshold.\n");
        exitWithCode(kAmbientMissing);
    }
    // refuseDamagedFile does not return, so only a text read whole reaches the copy below.
    if (result.status == engines::AmbientMapStatus::Damaged)
        AmbientState::refuseDamagedFile(run, result.reason);
    AmbientMap& map = state.map;
    map.columns = text.columns;
    map.rows = text.rows;
    map.west = text.west;
    map.south = text.south;
    map.cellSize = text.cellSize;
    map.nodata = text.nodata;
    map.values = std::move(text.values);
    std::ostringstream errors;
    if (text.twoDigit) convertTwoDigitMap(run, map, errors);
    // This runs even without a conversion, so an earlier ambient_error.txt is replaced by empty
    // text.
    AmbientState::writeAmbientError(run, errors.str());
    writeAmbientValues(run, map);
    // The airport position is in degrees and is converted to radians for the projection.
    map.projection = MapProjection::fromLatLong(run.airportLatitude / kDegreesPerRadian,
                                                run.airportLongitude / kDegreesPerRadian);
    // Set last, once the values and projection are in place.
    map.read = true;
}

void setTimeAboveThreshold(const AmbientRun& run, const engines::PthGrid& grid,
                           AmbientState& state) {
    TimeAboveSetup& t = state.timeAbove;
    // Reset before setPeriod, so a metric that sets no period shows -1 rather than an earlier
    // grid's hours. A ref_time of 1.5 gives a 90-minute limit.
    t.periodHours = -1;
    t.periodLimitMinutes = grid.ref_time * 60.0f;
    setPeriod(run, grid, t);
    if (run.isTimeAudible())
        setTimeAudibleThreshold(run, grid, state);
    else
        setOtherThreshold(run, grid, state);
    // Runs last, so the research-ground choices override the ones made above.
    if (run.researchGround) reapplyForResearchGround(run, grid, state);
}

void releaseAmbientMap(AmbientState& state) {
    state.map.values.clear();
    // shrink_to_fit asks to give back the capacity that clear alone would keep.
    state.map.values.shrink_to_fit();
    state.map.projection = MapProjection();
    // Marking the map unread makes the next useAmbientMap read the file again.
    state.map.read = false;
}

}  // namespace apx::compute
