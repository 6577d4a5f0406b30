/*
 * Loads the ambient sound grid that the dose and time-audible metrics use into an AmbientState,
 * and sets the metric codes for them. loadDoseTimeAboveAmbient clears any earlier load and opens a
 * NODATA warning file in the case folder. It then runs the dose load and the time-audible load as
 * the run asks. The dose path takes a binary grid beside the ambient file, or converts the text
 * grid into a copy in the case folder; the time-audible path reads the compression switch, logs
 * its choice, and reads a binary grid followed by spectra. Both binary forms start with south,
 * west and cell size as 64-bit values, then column and row counts as 32-bit values, then one
 * 32-bit value per cell.
 */
#include "ambient_grid.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engines/common/ambient_map_file.h"
#include "engines/common/exit_codes.h"
#include "engines/common/replaced_file.h"
#include "exit_code.h"
#include "input_bounds.h"
#include "text_helpers.h"

namespace apx::compute {

namespace fs = std::filesystem;
using engines::compute_exit::kAmbientMissing;

namespace {

// Reads one spectrum as a level, a name of at most 255 bytes, then one value per band. It stops at
// the first field the input cannot supply, leaving the spectrum part-filled.
bool readSpectrum(BinaryInput& in, AmbientSpectrum& spectrum) {
    if (!in.f32(spectrum.level) || !in.text(spectrum.name, 255)) return false;
    for (float& band : spectrum.bands)
        if (!in.f32(band)) return false;
    return true;
}

void startNodataWarning(const AmbientRun& run, AmbientState& state) {
    // An earlier warning file is replaced in the letter case it has.
    const std::string name = "NODATA_warning.txt";
    // FindName keeps the letter case of an existing file; when MakeFile fails, the handle stays
    // empty and no warning is written.
    state.nodataWarning.reset(
        run.caseFolder.MakeFile(run.caseFolder.FindName(name).value_or(name)));
    if (!state.nodataWarning) return;
    std::fputs("NODATA locations used: \n", state.nodataWarning.get());
    // Flushed at once so that the heading reaches the file even if nothing follows.
    std::fflush(state.nodataWarning.get());
}

bool readGridBytes(const std::optional<std::string>& bytes, AmbientGrid& grid) {
    // No bytes means no grid, and the grid is left as it was.
    if (!bytes) return false;
    BinaryInput in(*bytes);
    return readAmbientGridBinary(in, grid);
}

// The dose metric's binary grid: "<ambient_file>.bin" when it exists, else a copy in the case
// folder converted from the text grid, so that the input folder is never written into. A copy
// is what the grid was when it was converted: each run converts it anew at its first grid, and
// only its later grids read the copy back. `made` is false when neither is there nor could be
// made.
std::optional<std::string> doseGridBytes(const AmbientRun& run, AmbientState& state, bool& made) {
    // Set first so that a binary beside the ambient file, or a copy already made, counts as
    // present even when reading it fails.
    made = true;
    const fs::path beside(run.ambientFile + ".bin");
    if (fs::exists(beside)) return readBinaryFile(beside, input_bound::kGridBinary);
    const std::string copy = doseBinaryName(run);
    struct stat st {};
    // A copy is reused only when this state made it earlier and it is still there; otherwise the
    // grid is converted afresh.
    if (state.doseCopyMade && run.caseFolder.Stat(copy, st)) {
        platform::InputBytes in = run.caseFolder.ReadFile(copy, input_bound::kGridBinary);
        return in.ok() ? std::optional<std::string>(std::move(in.bytes)) : std::nullopt;
    }
    engines::AmbientMapResult read;
    std::optional<std::string> converted = convertAmbientGrid(run.ambientFile, read);
    // A damaged text grid is refused with the reader's reason; any other failed read leaves
    // nothing converted, so made is false.
    if (read.status == engines::AmbientMapStatus::Damaged)
        AmbientState::refuseDamagedFile(run, read.reason);
    // A cut binary copy would be read as the grid by later runs.
    made = converted &&
           engines::replaceFile(run.caseFolder, copy, *converted, platform::NameCase::Any);
    state.doseCopyMade = made;
    return made ? converted : std::nullopt;
}

void loadDose(const AmbientRun& run, const engines::PthGrid& parameters, AmbientState& state) {
    // The dose flag and metric code are set even when the scenario asks for no ambient grid.
    state.metric.metricCode = 1;
    state.dose = true;
    if (parameters.do_ambient != 1) return;
    bool made = false;
    const std::optional<std::string> bytes = doseGridBytes(run, state, made);
    // With no grid at all, the ambient grid is not used. A grid that exists but cannot be read
    // returns with gridLoaded still false.
    if (!made) {
        state.inUse = false;
        return;
    }
    if (!readGridBytes(bytes, state.grid)) return;
    state.gridLoaded = true;
    // Levels are collected and the grid is projected about the airport before use. Writing an
    // empty text clears any earlier ambient error.
    state.grid.collectLevels();
    state.grid.project(run.airportLatitude, run.airportLongitude);
    AmbientState::writeAmbientError(run, "");
    state.forcedAmbientInUse = false;
}

void loadTimeAudible(const AmbientRun& run, const engines::PthGrid& parameters,
                     AmbientState& state) {
    // The switch file is read, and its history line written, even when no grid is loaded.
    applyTimeCompressionSwitch(run, state);
    if (parameters.do_ambient == 1) readTaudAmbient(run, state);
    state.metric.audibilityMode = kAudibilityDetectability;
    state.metric.familyCode = 17;
    state.metric.metricCode = 17;
    state.metric.ambientClassIndex = 1;
    // A relative threshold stays set when the scenario asks for no ambient grid, though inUse
    // stays false from the reset.
    state.relativeThreshold = true;
    if (parameters.do_ambient != 1) return;
    state.inUse = true;
    state.grid.collectLevels();
    // With no ambient offset, the grid is still loaded and projected but is neither used nor taken
    // as a threshold.
    if (parameters.delta_amb == kNoAmbientOffset) {
        state.relativeThreshold = false;
        state.inUse = false;
    }
    state.grid.project(run.airportLatitude, run.airportLongitude);
    state.forcedAmbientInUse = false;
}

std::string today(const char* format) {
    // Each call reads the clock anew; the formatted text must fit in 32 bytes.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

bool readAmbientGridBinary(BinaryInput& in, AmbientGrid& grid) {
    // Read into a local grid so that the caller's grid changes only on success.
    AmbientGrid g;
    if (!in.f64(g.south) || !in.f64(g.west) || !in.f64(g.cellSize) || !in.i32(g.columns) ||
        !in.i32(g.rows))
        return false;
    if (g.columns < 0 || g.rows < 0) return false;
    const auto cells = static_cast<std::size_t>(g.columns) * static_cast<std::size_t>(g.rows);
    // The remaining bytes are checked before anything is allocated. For example, 3 columns by 2
    // rows need 6 cells and 24 bytes, so a header claiming more than the input holds is refused,
    // and the cell reads below cannot fall short.
    if (!in.has(cells * 4)) return false;
    g.values.resize(cells);
    for (int32_t& v : g.values) in.i32(v);
    grid = std::move(g);
    return true;
}

std::optional<std::string> convertAmbientGrid(const fs::path& textPath,
                                              engines::AmbientMapResult& result) {
    engines::AmbientMapText map;
    // The header is read by position. On any status other than Read, the result keeps the status
    // and reason and nothing is returned.
    result = engines::readAmbientMapText(textPath, map, engines::AmbientHeaderForm::ByPosition);
    if (result.status != engines::AmbientMapStatus::Read) return std::nullopt;
    std::string out;
    engines::FieldWriter w(out);
    // Written in the order readAmbientGridBinary reads.
    w.f64(map.south);
    w.f64(map.west);
    w.f64(map.cellSize);
    w.i32(map.columns);
    w.i32(map.rows);
    for (const std::int32_t value : map.values) w.i32(value);
    return out;
}

std::string doseBinaryName(const AmbientRun& run) {
    // Only the file name is kept, so the copy lands in the case folder whatever folder the ambient
    // file is in: /in/amb.txt gives amb.txt.bin.
    return fs::path(run.ambientFile).filename().string() + ".bin";
}

void readTaudAmbient(const AmbientRun& run, AmbientState& state) {
    // An empty ambient file name is handled as a missing file.
    const auto bytes = run.ambientFile.empty()
                           ? std::nullopt
                           : readBinaryFile(run.ambientFile, input_bound::kGridBinary);
    if (!bytes) {
        AmbientState::writeAmbientError(
            run, " TAUD metric requires ambient binary file when using Relative Threshold.\n");
        exitWithCode(kAmbientMissing);
    }
    BinaryInput in(*bytes);
    AmbientGrid grid;
    int32_t count = 0;
    std::vector<AmbientSpectrum> spectra;
    // A short file keeps what could be read, as the format carries no check of its own.
    if (readAmbientGridBinary(in, grid) && in.i32(count) && count > 0) {
        for (int32_t k = 0; k < count; ++k) {
            AmbientSpectrum s;
            s.number = k + 1;
            if (!readSpectrum(in, s)) break;
            spectra.push_back(std::move(s));
        }
    }
    state.grid = std::move(grid);
    state.gridLoaded = true;
    state.spectra = std::move(spectra);
    state.inUse = true;
}

void loadDoseTimeAboveAmbient(const AmbientRun& run, const engines::PthGrid& parameters,
                              AmbientState& state) {
    // Nothing of an earlier load remains.
    state.grid = AmbientGrid{};
    state.gridLoaded = state.inUse = state.dose = state.relativeThreshold = false;
    startNodataWarning(run, state);
    // The dose load runs before the time-audible one. Only a run that is not time-audible has its
    // audibility mode set to none here.
    if (run.isDose()) loadDose(run, parameters, state);
    if (!run.isTimeAudible()) {
        state.forcedAmbientInUse = false;
        state.metric.audibilityMode = kAudibilityNone;
        return;
    }
    loadTimeAudible(run, parameters, state);
}

void applyTimeCompressionSwitch(const AmbientRun& run, AmbientState& state) {
    // The switch file and the history file are in the folder above the case folder.
    const platform::FolderHandle folder = run.caseFolder.Parent();
    TokenTable table;
    state.metric.timeCompression = false;
    const std::string switchName = "time_compression_switch.txt";
    if (table.open(folder.PathOf(folder.FindName(switchName).value_or(switchName)), " ",
                   input_bound::kControlFile) == token_status::kSuccess) {
        const std::string first = tokenText(table, 0, 0);
        // Only YES or yes as the first token turns compression on. A missing file, or any other
        // word such as Yes, leaves it off.
        state.metric.timeCompression = first == "YES" || first == "yes";
    }
    TokenTable history;
    history.createRows(1);
    // One history row holds the case path, a label for whether compression was used, then today's
    // date and time. The row is appended even when no switch file exists.
    const std::vector<std::string> row = {run.caseFolder.Path().string(),
                                          state.metric.timeCompression
                                              ? "Date/Time Time compression Used: "
                                              : "Date/Time Time compression Not Used: ",
                                          today("%m/%d/%y"), today("%H:%M:%S"), "\n"};
    history.setRow(0, row);
    std::ostringstream out;
    history.print(&out, ' ', 0, 0, 0, 0);
    engines::appendToFile(folder, "time_compression_history.txt", out.str(),
                          platform::NameCase::Any);
}

}  // namespace apx::compute
