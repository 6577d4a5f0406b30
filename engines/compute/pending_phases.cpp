// Phases not built yet: each leaves the run as it is, so a run goes through every step and
// ends cleanly. Each moves to its own file when it is built.
#include "run_phases.h"

namespace apx::compute {

void applyForcedSpectra(RunState&) {}
void readBoundaryPolygon(RunState&) {}
void projectBoundaryPolygon(RunState&) {}
bool outsideBoundary(const RunState&, float, float) { return false; }
void readSpectralCutoff(RunState&) {}
void selectGridMetrics(RunState&) {}
void setRunMetricFamily(RunState&, const engines::PthGrid&) {}
void setUpAmbientMap(RunState&, const engines::PthGrid&) {}
void contourGridDriver(RunState&, const engines::PthGrid&) {}
void startGridRows(RunState&, const engines::PthGrid&, bool) {}
void noiseAtStandardGridPoint(RunState&, engines::PthGridPoint, const engines::PthGrid&) {}
void noiseAtDetailedGridPoint(RunState&, engines::PthGridPoint, const engines::PthGrid&) {}
double gridPointNoise(RunState&, float, float) { return 0; }
void noiseAtPopulationPoint(RunState&, engines::DbfTable&, const engines::PthPopPoint&) {}
void noiseAtLocationPoint(RunState&, engines::DbfTable&, const engines::PthLocPoint&) {}
void noiseAtScreeningPoint(RunState&, engines::DbfTable&, const engines::PthScrPoint&) {}
void releaseRunTables(RunState&) {}

}  // namespace apx::compute
