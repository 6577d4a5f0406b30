// The run phases of the run settings, the operation tables and the NPD blocks.
#include "run_phases.h"
#include "run_setup.h"
#include "takeoff_roll_control.h"
#include "text_helpers.h"

namespace apx::compute {

namespace {

ResearchInputs researchInputs(const engines::PthHeader& h) {
    return {h.ground_type, h.ground_file, h.metric_id, h.aprt_lat, h.aprt_long};
}

OperationSetupContext setupContext(const RunState& run, const RunSetup& setup) {
    const RunSettings& settings = setup.settings;
    OperationSetupContext c;
    c.contourOnly = settings.contourOnly;
    c.detailedGrids = run.header().do_detailed_grids == 1;
    c.terrain = run.terrain.get();
    c.heightOffset = run.segmentGroundHeight();
    c.runMetricWeights = run.header().metric_weight;
    c.npd.classes = &run.spectra;
    c.npd.modifyNpd = settings.modifyNpd;
    c.npd.temperatureF = settings.airportTemperature;
    c.npd.humidityPercent = settings.airportHumidity;
    c.npd.cutoff = &setup.spectralCutoff;
    c.npd.firstHelicopterCutoff = settings.firstHelicopterCutoff;
    return c;
}

// Without the file the run goes on without the helicopter data, and says so.
void readHelicopterData(RunState& run, RunSetup& setup) {
    if (setup.research.helicopterDataSwitch != 1) return;
    const auto sysData = run.programFolder / "sys_data";
    setup.heliData = readHeliData(sysData);
    if (!setup.heliData)
        run.message("Cannot open " + (sysData / kHeliDataFile).string() +
                    ": helicopter data not used");
}

}  // namespace

void releaseRunSetup(RunSetup& setup) {
    setup.operations.release();
    setup.multiConfig.release();
    setup.multiConfigLoaded = false;
    setup.spectralCutoff.clear();
    setup.heliData.reset();
}

void readRunSettings(RunState& run) {
    RunSetup& setup = run.setup;
    releaseRunSetup(setup);
    setup.settings = makeRunSettings(run.header());
    setup.research =
        readResearchOptions(run.programFolder / "sys_data", researchInputs(run.header()));
    applyResearchOptions(setup.settings, setup.research);
    logResearchOptions(setup.research,
                       [&run](const std::string& line) { run.message(line + "\n"); });
    readHelicopterData(run, setup);
    run.researchGround = setup.settings.researchGround();
    run.groundFile = setup.settings.groundFile;
    run.variant = setup.settings.contourOnly ? RunVariant::ContourOnly : RunVariant::Standard;
}

void applyForcedSpectra(RunState& run) {
    if (!run.setup.research.present()) return;
    const auto sysData = run.programFolder / "sys_data";
    if (appendForcedSpectra(sysData, run.spectra))
        run.message(formatText("  forced spectral classes %d to %d from sys_data/%s\n",
                               kFirstForcedClass, kFirstForcedClass + kSpareClasses - 1,
                               kForcedSpectraFile));
}

void createOperationTables(RunState& run) {
    RunSetup& setup = run.setup;
    setup.operations.create(setup.settings.operationCount, setupContext(run, setup));
}

// The blocks themselves are built with the first operation of each noise group; here the
// tables learn the terrain and the NPD data they are built from.
void buildNoiseGroupNpd(RunState& run) {
    RunSetup& setup = run.setup;
    setup.operations.setContext(setupContext(run, setup));
}

void setUpAirplaneOperation(RunState& run) {
    RunSetup& setup = run.setup;
    OperationTables& tables = setup.operations;
    readTakeoffRollControl(run, tables.addAirplane(run.reader));
    if (tables.multiConfig() && !setup.multiConfigLoaded) {
        setup.multiConfig.load(run.programFolder / "sys_data", run.caseFolder);
        setup.multiConfigLoaded = true;
    }
    const NoiseGroupNpd* built = tables.linkNpdBlock(run.reader);
    const engines::PthOperation& record = run.reader.operation();
    if (built && tables.multiConfig() && record.owner_cat == 'S') {
        const GroupAdjustments a = groupAdjustments(*built, record.op_type, tables.context().npd);
        setup.multiConfig.adjustToSpectra(built->noiseId, a.approach, a.departure);
    }
}

// The helicopters stay with the reader until every helicopter operation has its block.
void setUpHelicopters(RunState&) {}

void setUpHelicopterOperation(RunState& run) { run.setup.operations.addHelicopter(run.reader); }

void runPathPostPasses(RunState& run) { run.setup.operations.runPostPasses(); }

// The reader keeps the helicopter records and frees them when it closes.
void releaseHelicopterNoise(RunState&) {}

}  // namespace apx::compute
