// The metric set-up of each grid and point set: the metric switches, the run metric's
// family with the ambient grids it needs, the time-above threshold, and the release of the
// receiver state at the end of a run.
#include "ambient_grid.h"
#include "ambient_map.h"
#include "receiver_noise.h"
#include "run_phases.h"
#include "run_setup.h"

namespace apx::compute {

namespace {

AmbientRun ambientRun(const RunState& run) {
    AmbientRun a = AmbientRun::fromHeader(run.header(), run.caseFolder, run.researchGround);
    // The research options may have renamed the run's metric.
    const std::string& metricId = run.setup.settings.metricId;
    if (!metricId.empty()) a.metricId = metricId;
    return a;
}

}  // namespace

void selectGridMetrics(RunState& run) {
    MetricSelection& selection = run.receiverEngine().selection;
    selection.clear();
    const auto& flags = run.header().do_metrics;
    for (std::size_t k = 0; k < flags.size(); ++k)
        if (flags[k]) selection.select(static_cast<int>(k));
}

void setRunMetricFamily(RunState& run, const engines::PthGrid& parameters) {
    ReceiverEngine& engine = run.receiverEngine();
    const auto& h = run.header();
    engine.parameters = parameters;
    engine.selection.familyCode =
        runMetricFamily(h.metric_type, h.fq_type, engine.selection.familyCode);
    if (run.researchGround) return;
    AmbientMetricState& m = engine.ambient.metric;
    m.familyCode = engine.selection.familyCode;
    m.metricCode = run.metricCode;
    loadDoseTimeAboveAmbient(ambientRun(run), parameters, engine.ambient);
    engine.selection.familyCode = m.familyCode;
    run.metricCode = m.metricCode;
}

void setUpAmbientMap(RunState& run, const engines::PthGrid& parameters) {
    ReceiverEngine& engine = run.receiverEngine();
    engine.parameters = parameters;
    setTimeAboveThreshold(ambientRun(run), parameters, engine.ambient);
}

// The receiver state: the ambient map, the no-data warning file and the ground effect.
// The operation tables stay with the run until it ends.
void releaseRunTables(RunState& run) { run.releaseReceiverEngine(); }

}  // namespace apx::compute
