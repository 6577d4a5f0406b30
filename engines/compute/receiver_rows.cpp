// The receiver drivers of the grids and point sets, and the rows they leave in the result
// tables.
#include "receiver_rows.h"

#include <vector>

#include "ambient_state.h"
#include "constants.h"
#include "result_tables.h"
#include "run_phases.h"
#include "run_setup.h"

namespace apx::compute {

namespace {

// The standard-grid row field that holds the first of the 16 flag metrics; the flag metric at
// position k of kFlagMetricCodes goes to field 10 + k, so fields 10 to 25 are used.
constexpr int kFirstMetricField = 10;

std::span<ComputeOperation> runOperations(RunState& run) {
    return run.setup.operations.operations();
}

// Without terrain every row carries the airport elevation from the header; with terrain a receiver
// that has no value gets kNoValue, and any other receiver gets its own z.
double elevationField(const RunState& run, const Receiver& receiver) {
    if (!run.terrain) return run.header().aprt_elev;
    return receiver.noValue ? kNoValue : receiver.point.z;
}

// Advances the grid indices: J first, then I, each starting again at 1.
void advanceGridIndices(ReceiverEngine& engine, const engines::PthGrid& grid) {
    if (++engine.gridJ > grid.numb_j) {
        engine.gridJ = 1;
        if (++engine.gridI > grid.numb_i) engine.gridI = 1;
    }
}

void computeGridPoint(RunState& run, engines::PthGridPoint point, const engines::PthGrid& grid,
                      bool detailed) {
    ReceiverEngine& engine = run.receiverEngine();
    engine.detailed = detailed;
    advanceGridIndices(engine, grid);
    Receiver receiver;
    initReceiver(receiver, point.x, point.y, 0);
    gridPointNoise(run, receiver, runOperations(run), &grid.grid_id);
    engine.detailed = false;
}

// Computes a point of a point set; field 1 of its row is the identifier.
Receiver computePoint(RunState& run, engines::DbfTable& table, const std::string& id, float x,
                      float y, float z) {
    // The record is blanked only after the computation, and only field 1 is filled here; each
    // caller sets its own fields and appends the row.
    Receiver receiver;
    initReceiver(receiver, x, y, z);
    gridPointNoise(run, receiver, runOperations(run), nullptr);
    table.blank_record();
    table.set_text(1, id);
    return receiver;
}

void appendRunMetricRow(RunState& run, engines::DbfTable& table, const Receiver& receiver) {
    table.set_real(2, limitedRunMetric(run.receiverEngine(), receiver));
    appendResultRow(run, table);
}

}  // namespace

// Only in the detectability audibility mode with the period switch off is the run metric capped at
// the period limit. For example, 75 minutes with a 60-minute limit gives 60; in any other mode the
// value passes through unchanged.
double limitedRunMetric(const ReceiverEngine& engine, const Receiver& receiver) {
    const double value = receiver.values[kRunMetric];
    const TimeAboveSetup& t = engine.ambient.timeAbove;
    if (engine.ambient.metric.audibilityMode == kAudibilityDetectability && !t.periodSwitch &&
        value > t.periodLimitMinutes)
        return t.periodLimitMinutes;
    return value;
}

void writeStandardGridRow(RunState& run, const Receiver& receiver, const std::string& gridId) {
    engines::DbfTable& table = *run.gridStd;
    const ReceiverEngine& engine = run.receiverEngine();
    const Point3& p = receiver.point;
    double latitude = 0, longitude = 0;
    receiverLatLong(run.projection, p.x, p.y, latitude, longitude);
    table.blank_record();
    table.set_text(1, gridId);
    table.set_int(2, engine.gridI);
    table.set_int(3, engine.gridJ);
    table.set_real(4, p.x / kFeetPerNmi);
    table.set_real(5, p.y / kFeetPerNmi);
    table.set_real(6, elevationField(run, receiver));
    table.set_real(7, latitude);
    table.set_real(8, longitude);
    table.set_real(9, limitedRunMetric(engine, receiver));
    for (std::size_t k = 0; k < kFlagMetricCodes.size(); ++k) {
        const int code = kFlagMetricCodes[k];
        // A receiver with no value shows kNoValue in every flag field whatever the switches;
        // otherwise a switched-off metric is written as 0.
        const bool shown = receiver.noValue || engine.selection.on(code);
        table.set_real(kFirstMetricField + static_cast<int>(k),
                       shown ? receiver.values[static_cast<std::size_t>(code)] : 0.0);
    }
    appendResultRow(run, table);
}

void startGridRows(RunState& run, const engines::PthGrid&, bool detailed) {
    ReceiverEngine& engine = run.receiverEngine();
    // Resetting to J = 0 makes the first advanceGridIndices call land on (1, 1).
    engine.gridI = 1;
    engine.gridJ = 0;
    // The run's own metric, as the research options may have renamed it.
    if (detailed) engine.detailedMetricName = run.setup.settings.metricId;
}

void noiseAtStandardGridPoint(RunState& run, engines::PthGridPoint point,
                              const engines::PthGrid& grid) {
    computeGridPoint(run, point, grid, false);
}

void noiseAtDetailedGridPoint(RunState& run, engines::PthGridPoint point,
                              const engines::PthGrid& grid) {
    computeGridPoint(run, point, grid, true);
}

void noiseAtStandardGridPoints(RunState& run, std::span<const engines::PthGridPoint> points,
                               const engines::PthGrid& grid) {
    ReceiverEngine& engine = run.receiverEngine();
    engine.detailed = false;
    if (!receiverTilesApply(run)) {
        for (const engines::PthGridPoint& point : points) computeGridPoint(run, point, grid, false);
        return;
    }
    // With tiles, every receiver is computed first; the indices are then advanced and the rows
    // written in point order, and only when the standard-grid table exists.
    std::vector<Receiver> receivers(points.size());
    for (std::size_t k = 0; k < points.size(); ++k)
        initReceiver(receivers[k], points[k].x, points[k].y, 0);
    tileNoise(run, receivers, runOperations(run));
    for (const Receiver& receiver : receivers) {
        advanceGridIndices(engine, grid);
        if (run.gridStd) writeStandardGridRow(run, receiver, grid.grid_id);
    }
}

double gridPointNoise(RunState& run, float x, float y) {
    Receiver receiver;
    initReceiver(receiver, x, y, 0);
    // With no grid identifier no row is written; the caller gets only the receiver's last value.
    gridPointNoise(run, receiver, runOperations(run), nullptr);
    return receiver.lastValue;
}

void noiseAtPopulationPoint(RunState& run, engines::DbfTable& table,
                            const engines::PthPopPoint& point) {
    appendRunMetricRow(run, table, computePoint(run, table, point.pop_id, point.x, point.y, 0));
}

void noiseAtLocationPoint(RunState& run, engines::DbfTable& table,
                          const engines::PthLocPoint& point) {
    appendRunMetricRow(
        run, table, computePoint(run, table, point.loc_id, point.x, point.y, point.height));
}

void noiseAtScreeningPoint(RunState& run, engines::DbfTable& table,
                           const engines::PthScrPoint& point) {
    const Receiver r = computePoint(run, table, point.scr_id, point.x, point.y, 0);
    // 'Y' only for a positive run metric, so a zero value or kNoValue (-99) gives 'N'.
    table.set_char(2, r.values[kRunMetric] > 0 ? 'Y' : 'N');
    appendResultRow(run, table);
}

}  // namespace apx::compute
