#pragma once
// What one run of the noise engine keeps from its start to its release: the flight-path
// file and its reader, the case folder every output goes into, the part suffix, the run
// settings with the operation tables, the receiver engine and the result tables that stay
// open across the grid loop. The phases reach all of it through the run they are given;
// nothing of a run outlives it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "boundary_polygon.h"
#include "engines/common/dbf_table.h"
#include "engines/common/flight_pth_reader.h"
#include "map_projection.h"
#include "platform/base/folder_handle.h"
#include "progress_file.h"
#include "run_setup.h"
#include "spectra.h"
#include "terrain_source.h"

namespace apx::compute {

// The contour-only variant keeps compact operation paths and computes contour grids only.
enum class RunVariant { Standard, ContourOnly };

// The run log: the console, or the message callback of a host that loaded the engine.
using MessageSink = std::function<void(const std::string&)>;

struct ReceiverEngine;

// What the last contour grid of the run computed, for measurements.
struct ContourRunFigures {
    long computedPoints = 0;  // points computed, not taken from a cache
    int deepestLevel = 4;     // the deepest refinement level made
};

struct RunState {
    RunState();
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    std::filesystem::path programFolder;  // holds sys_data/ and sys_dbf/
    std::string flightPathFile;
    std::string partSuffix;  // two characters, or empty
    // The folder of the flight-path file, opened once before the file is read: every output
    // of the run is written relative to it, by name, whatever the header's case_id says and
    // wherever its path leads later.
    platform::FolderHandle caseFolder;
    // How the case folder is opened: below the study folder without following a link (the
    // engine run control starts in a study its run servers may change), or by its path (a
    // host that names a case folder of its own).
    enum class CaseFolderOpening { BelowStudy, ByPath };
    CaseFolderOpening caseFolderOpening = CaseFolderOpening::BelowStudy;
    std::string groundFile;
    RunVariant variant = RunVariant::Standard;
    bool researchGround = false;
    MessageSink messages;

    engines::FlightPthReader reader;
    SpectralClassTable spectra;
    ProgressFile progress;
    std::unique_ptr<TerrainSource> terrain;
    bool lineOfSight = false;
    float lineOfSightStep = 0;
    bool boundaryLoaded = false;
    BoundaryPolygon boundary;
    MapProjection projection;
    int metricCode = 13;
    // Filled by the settings phase and the operation set-up, read by every later phase.
    RunSetup setup;
    ContourRunFigures contourFigures;

    std::unique_ptr<engines::DbfTable> gridStd;
    std::unique_ptr<engines::DbfTable> gridDtl;
    // Point-set parameters, taken from the grid records of type 'A', 'P' and 'L'.
    engines::PthGrid screeningParameters;
    engines::PthGrid populationParameters;
    engines::PthGrid locationParameters;

    const engines::PthHeader& header() const { return reader.header(); }
    void message(const std::string& text) const;
    // name, or name + "_" + the part suffix in a part run.
    std::string withSuffix(std::string_view name) const;
    // ft: the airport's ground in the frame of the segment heights, which hold the airport's
    // terrain elevation when the run uses terrain.
    float segmentGroundHeight() const;
    // Closes the flight-path file and the result tables, which then replace those of an
    // earlier run (a failed write ends the run with 405); also before the contour-only exits.
    void closeFiles();

    // The receiver engine, started with its first use once the settings are read.
    ReceiverEngine& receiverEngine();
    // Drops the receiver engine with its ambient map and ground models.
    void releaseReceiverEngine();

private:
    std::unique_ptr<ReceiverEngine> receiverEngine_;
};

}  // namespace apx::compute
