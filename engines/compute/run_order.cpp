/*
 * Drives one engine run in a fixed order: open the case folder and flight-path file, read settings
 * and spectra, set up terrain and projection, read NPD curves and operations, then compute the
 * grids and point sets and release everything. Several steps depend on earlier ones. The reader
 * needs the opened case folder, and forced spectra follow the read spectra. The projection comes
 * from terrain when it is loaded, and the boundary polygon is projected after it. Grid tables are
 * created only once operations are in. Every failure leaves through exitWithCode.
 */
#include "run_order.h"

#include <filesystem>
#include <system_error>

#include "constants.h"
#include "engines/common/exit_codes.h"
#include "engines/common/pth_records.h"
#include "engines/common/study_limits.h"
#include "engines/common/terrain/gis_library.h"
#include "exit_code.h"
#include "grid_loop.h"
#include "platform/base/file_lookup.h"
#include "result_tables.h"
#include "run_phases.h"
#include "terrain_shielding.h"

namespace apx::compute {

namespace fs = std::filesystem;
namespace code = engines::compute_exit;

namespace {

[[noreturn]] void failFlightPathFile(const RunState& run, const std::string& why) {
    run.message(why + "\n");
    exitWithCode(code::kFlightPathFile);
}

// weakly_canonical resolves the part of the path that exists; on error, lexical normalisation is
// used instead. A trailing separator is dropped, so "a/b/" becomes "a/b" and compares equal to
// "a/b".
fs::path comparableFolder(const fs::path& folder) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(folder, ec);
    if (ec) p = folder.lexically_normal();
    if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();
    return p;
}

// The header's case_id is only compared: a file copied or edited elsewhere must not make
// the run write into another folder.
void checkCaseId(const RunState& run) {
    // An empty case_id skips the check. A mismatch only logs a message, and the run goes on.
    const std::string caseId = platform::normalizeSeparators(run.header().case_id);
    if (caseId.empty()) return;
    if (comparableFolder(caseId) == comparableFolder(run.caseFolder.Path())) return;
    run.message("The flight-path file names the case folder " + caseId +
                ", not its own folder; results are written into " + run.caseFolder.Path().string() +
                " only\n");
}

// The study folder a case folder (study/scenario/case) lies in, or as far up as its path
// goes.
fs::path studyFolderOf(const fs::path& caseFolder) {
    // "study/scen/case" gives "study". A path with fewer levels ends at ".", so "case" gives ".".
    fs::path study = caseFolder;
    for (int up = 0; up < 2; ++up)
        study = study.has_parent_path() ? study.parent_path() : fs::path(".");
    return study;
}

// A scenario or case folder swapped for a link is refused, so that the run's files go nowhere
// but into the folders run control checked.
platform::FolderHandle openCaseFolder(const RunState& run, const fs::path& folder) {
    // ByPath opens the folder directly. Otherwise it is opened below the study folder.
    if (run.caseFolderOpening == RunState::CaseFolderOpening::ByPath)
        return platform::FolderHandle::Open(folder);
    return platform::FolderHandle::OpenBelow(studyFolderOf(folder), folder);
}

void openFlightPathFile(RunState& run) {
    const fs::path path(run.flightPathFile);
    // A bare file name uses "." as its folder.
    run.caseFolder = openCaseFolder(run, path.has_parent_path() ? path.parent_path() : ".");
    const std::string name = path.filename().string();
    if (!run.reader.open(run.caseFolder, name)) {
        std::string why = "Cannot open flight path file " + run.flightPathFile;
        // The reason names a folder that could not be opened, or else the reader's own error.
        if (!run.caseFolder.IsOpen())
            why += ": its folder is a link, no folder or missing";
        else if (run.reader.failed())
            why += ": " + run.reader.error();
        failFlightPathFile(run, why);
    }
    // Such a value would end as a made-up level or an overflowing result field.
    if (const auto why = engines::headerOutsideStudy(run.header()))
        failFlightPathFile(run, "Cannot use flight path file " + run.flightPathFile + ": " + *why +
                                    ", which no study holds");
    checkCaseId(run);
    run.groundFile = run.header().ground_file;
}

void readSpectra(RunState& run) {
    // A true result from readSpectra ends the run with the spectra code. Forced spectra are
    // applied afterwards so that they follow the read classes.
    if (run.spectra.readSpectra(run.programFolder, run.header().spectra_file, code::kSpectra,
                                [&run](const std::string& text) { run.message(text); }))
        exitWithCode(code::kSpectra);
    applyForcedSpectra(run);
}

void setUpTerrain(RunState& run) {
    const auto& h = run.header();
    const TerrainChoice choice = terrainChoice(h.do_terrain);
    // A choice with no kind leaves run.terrain empty, and later steps test for that.
    if (!choice.kind) return;
    terrain::setGisLibraryFolder(run.programFolder);
    run.terrain = TerrainSource::create(h.terrain_dir, h.aprt_lat, h.aprt_long, *choice.kind);
    run.lineOfSight = choice.lineOfSight;
    if (run.lineOfSight) run.lineOfSightStep = shieldingStep(*run.terrain);
}

void setUpProjection(RunState& run) {
    // The airport's degrees are converted to radians for the projection built without terrain. The
    // boundary polygon is projected here because it needs the projection, and readBoundaryPolygon
    // has already loaded it.
    run.projection = run.terrain
                         ? run.terrain->projection()
                         : MapProjection::fromLatLong(run.header().aprt_lat / kDegreesPerRadian,
                                                      run.header().aprt_long / kDegreesPerRadian);
    if (run.boundaryLoaded) projectBoundaryPolygon(run);
}

void readOperations(RunState& run) {
    const auto& h = run.header();
    // Each read is followed at once by its set-up, because the set-up reads the reader's current
    // record. The order matches the file: airplane operations, helicopter noise records, then
    // helicopter operations.
    for (int32_t i = 0; i < h.numb_apln_ops; ++i) {
        requireRead(run, run.reader.readOperation());
        setUpAirplaneOperation(run);
    }
    requireRead(run, run.reader.readHelicopters());
    setUpHelicopters(run);
    for (int32_t i = 0; i < h.numb_helo_ops; ++i) {
        requireRead(run, run.reader.readHeloOperation());
        setUpHelicopterOperation(run);
    }
    runPathPostPasses(run);
}

void createGridTables(RunState& run) {
    const auto& h = run.header();
    // grid_std holds rows for both standard and detailed grids; grid_dtl is created only for
    // detailed ones.
    if (h.do_standard_grids || h.do_detailed_grids)
        run.gridStd = createResultTable(run, "grid_std", PartNumbering::WithSuffix);
    if (h.do_detailed_grids)
        run.gridDtl = createResultTable(run, "grid_dtl", PartNumbering::WithSuffix);
}

}  // namespace

void requireRead(const RunState& run, bool ok) {
    if (!ok)
        failFlightPathFile(
            run, "Cannot read flight path file " + run.flightPathFile + ": " + run.reader.error());
}

int runComputation(RunState& run, std::string_view flightPathFile) {
    run.flightPathFile = std::string(flightPathFile);
    const auto suffix = engines::partSuffixOf(flightPathFile);
    if (!suffix)
        failFlightPathFile(
            run, "The start token names no flight path file (.pth): " + run.flightPathFile);
    run.partSuffix = *suffix;

    openFlightPathFile(run);
    readRunSettings(run);
    const auto& h = run.header();
    // This uses the same rule as isContourOnlyRun.
    run.variant =
        h.do_contours == 'Y' && h.run_type != 'S' ? RunVariant::ContourOnly : RunVariant::Standard;
    readSpectra(run);
    run.progress = ProgressFile(run.caseFolder, run.partSuffix);
    createOperationTables(run);
    setUpTerrain(run);
    if (h.use_boundary_file == 'Y') readBoundaryPolygon(run);
    setUpProjection(run);
    // Research ground with terrain needs the shielding step even when line of sight is off.
    if (run.researchGround && run.terrain && !run.lineOfSight)
        run.lineOfSightStep = shieldingStep(*run.terrain);

    requireRead(run, run.reader.readNoiseCurves());
    buildNoiseGroupNpd(run);
    readSpectralCutoff(run);
    readOperations(run);
    createGridTables(run);
    // Helicopter noise is released once all operations are set up and before any grid is computed.
    releaseHelicopterNoise(run);

    computeGrids(run);
    computePointSets(run);

    releaseRunTables(run);
    if (run.terrain) run.terrain->release();
    run.spectra.releaseSpectra();
    run.closeFiles();
    return code::kSuccess;
}

int runComputationReturningCode(RunState& run, std::string_view flightPathFile) {
    ExitUnwindScope unwind;
    // An EngineExit thrown during the run is returned as its code instead of ending the process.
    try {
        return runComputation(run, flightPathFile);
    } catch (const EngineExit& e) {
        return e.code;
    }
}

}  // namespace apx::compute
