#pragma once
// The phases of a run that hang off the run order: run settings, operation set-up, NPD
// blocks, the receiver computation and its result rows. The run order calls each at its
// place; every phase reads what it needs from the run state and the flight-path reader's
// current record.
#include <span>

#include "engines/common/dbf_table.h"
#include "engines/common/pth_records.h"
#include "run_state.h"

namespace apx::compute {

// Run settings from the header and the research options file; may set the research
// ground switch.
void readRunSettings(RunState& run);
// The research options' forced spectral classes, after the spectra have been read.
void applyForcedSpectra(RunState& run);
// Operation tables for every airplane and helicopter operation, in the run variant's form.
void createOperationTables(RunState& run);

// The boundary polygon of the header's boundary file; sets run.boundaryLoaded.
void readBoundaryPolygon(RunState& run);
// The loaded polygon's points into the engine's frame through run.projection.
void projectBoundaryPolygon(RunState& run);
// True when a boundary polygon is loaded and the point lies outside it.
bool outsideBoundary(const RunState& run, float x, float y);

// One NPD block per noise group from the reader's noise curves, and the NPD level
// offset of the airport's atmosphere.
void buildNoiseGroupNpd(RunState& run);
// The spectral cutoff table, when the case folder holds one.
void readSpectralCutoff(RunState& run);
// The reader's current airplane operation (with its takeoff-roll control).
void setUpAirplaneOperation(RunState& run);
// The reader's helicopter noise records.
void setUpHelicopters(RunState& run);
// The reader's current helicopter operation.
void setUpHelicopterOperation(RunState& run);
// The passes over all airplane paths once every operation is in.
void runPathPostPasses(RunState& run);
void releaseHelicopterNoise(RunState& run);

// The metric selection: the run's own metric alone, then each metric switched on in the
// header.
void selectGridMetrics(RunState& run);
// The metric set-up for a grid or point-set parameter record.
void setRunMetricFamily(RunState& run, const engines::PthGrid& parameters);
void setUpAmbientMap(RunState& run, const engines::PthGrid& parameters);

void contourGridDriver(RunState& run, const engines::PthGrid& grid);
// Before the first point of a standard or detailed grid: the row counters, and for a
// detailed grid the metric name of its rows.
void startGridRows(RunState& run, const engines::PthGrid& grid, bool detailed);
void noiseAtStandardGridPoint(RunState& run, engines::PthGridPoint point,
                              const engines::PthGrid& grid);
void noiseAtDetailedGridPoint(RunState& run, engines::PthGridPoint point,
                              const engines::PthGrid& grid);
// The points of a standard grid that follow each other, computed together in a tile where
// the run allows, else one at a time; their rows in point order either way.
void noiseAtStandardGridPoints(RunState& run, std::span<const engines::PthGridPoint> points,
                               const engines::PthGrid& grid);
// The run metric at a receiver on the ground, as the fixed grid stores it.
double gridPointNoise(RunState& run, float x, float y);

void noiseAtPopulationPoint(RunState& run, engines::DbfTable& table,
                            const engines::PthPopPoint& point);
void noiseAtLocationPoint(RunState& run, engines::DbfTable& table,
                          const engines::PthLocPoint& point);
void noiseAtScreeningPoint(RunState& run, engines::DbfTable& table,
                           const engines::PthScrPoint& point);

// The operations, NPD blocks, cutoff table, boundary polygon and the other run tables.
void releaseRunTables(RunState& run);

}  // namespace apx::compute
