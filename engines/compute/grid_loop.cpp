/*
 * Drives the receivers of a run in file order. computeGrids reads each grid record and dispatches
 * on its type, and computePointSets then computes the population, location and screening points.
 * Records 'P', 'L' and 'A' only store their parameters in the run, and computePointSets reads
 * those parameters, so computeGrids must come first. Contour grids go straight to their driver;
 * detailed, standard and fixed grids, and non-empty point sets, end a contour-only run with an
 * exit code. Standard-grid points go to the computation in tiles, detailed points one at a time,
 * and the fixed grid is written as binary records.
 */
#include "grid_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "constants.h"
#include "engines/common/exit_codes.h"
#include "engines/common/pth_fields.h"
#include "exit_code.h"
#include "result_tables.h"
#include "run_order.h"
#include "run_phases.h"

namespace apx::compute {

namespace code = engines::compute_exit;
using engines::PthGrid;

namespace {

constexpr int kRunMetricCode = 13;

// Grid types 'D', 'F', 'S' and the point sets have no place in a contour-only run.
void refuseInContourOnlyRun(RunState& run, int contourOnlyCode) {
    // Files are closed first because exitWithCode either throws EngineExit to the run boundary or
    // ends the process.
    if (run.variant != RunVariant::ContourOnly) return;
    run.closeFiles();
    exitWithCode(contourOnlyCode);
}

void gridSetUp(RunState& run, const PthGrid& parameters, int contourOnlyCode) {
    refuseInContourOnlyRun(run, contourOnlyCode);
    run.metricCode = kRunMetricCode;
    selectGridMetrics(run);
    setRunMetricFamily(run, parameters);
    setUpAmbientMap(run, parameters);
}

using PointDriver = void (*)(RunState&, engines::PthGridPoint, const PthGrid&);

// Standard-grid points computed together: enough to share each segment's set-up, few
// enough for their terms to stay in the cache.
constexpr int kStandardGridTile = 128;

void computePointGrid(RunState& run, const PthGrid& grid, bool detailed) {
    gridSetUp(run, grid, code::kGridInContourRun);
    startGridRows(run, grid, detailed);
    // Only the detailed branch below calls this driver; standard points go to
    // noiseAtStandardGridPoints in tiles.
    const PointDriver driver = detailed ? noiseAtDetailedGridPoint : noiseAtStandardGridPoint;
    const int total = grid.numb_points;
    auto progress = [&](int done) {
        if (detailed)
            run.progress.writeDetailedProgress(done, total);
        else
            run.progress.writeStandardProgress(done, total);
    };
    if (detailed) {
        for (int i = 0; i < total; ++i) {
            progress(i);
            // Point i lies in row i / numb_j and column i % numb_j; with numb_j = 10, i = 23 is
            // row 2, column 3.
            driver(run, engines::gridPoint(grid, i / grid.numb_j, i % grid.numb_j), grid);
        }
    } else {
        // The standard grid's points in tiles, each with the progress of its first point.
        std::vector<engines::PthGridPoint> tile;
        // Example: 300 points give tiles 0-127, 128-255 and 256-299, with progress written at 0,
        // 128 and 256, then at 300 after the loop.
        for (int i = 0; i < total; i += kStandardGridTile) {
            progress(i);
            tile.clear();
            for (int k = i; k < std::min(total, i + kStandardGridTile); ++k)
                tile.push_back(engines::gridPoint(grid, k / grid.numb_j, k % grid.numb_j));
            noiseAtStandardGridPoints(run, tile, grid);
        }
    }
    progress(total);
}

void computeGrid(RunState& run, const PthGrid& grid) {
    switch (grid.grid_type) {
        case 'A':
            run.screeningParameters = grid;
            break;
        case 'P':
            run.populationParameters = grid;
            break;
        case 'L':
            run.locationParameters = grid;
            break;
        // A contour grid skips the contour-only refusal and selectGridMetrics; its driver does the
        // rest.
        case 'C':
            run.metricCode = kRunMetricCode;
            setRunMetricFamily(run, grid);
            setUpAmbientMap(run, grid);
            contourGridDriver(run, grid);
            break;
        case 'D':
            computePointGrid(run, grid, true);
            break;
        case 'S':
            computePointGrid(run, grid, false);
            break;
        case 'F':
            gridSetUp(run, grid, code::kGridInContourRun);
            computeFixedGrid(run, grid, gridPointNoise);
            break;
        // Unknown grid types are skipped.
        default:
            break;
    }
}

struct PointSetSpec {
    int32_t count;
    const PthGrid& parameters;
    const char* table;
    PartNumbering numbering;
    int contourOnlyCode;
    // The ProgressFile member that writes this set's progress.
    void (ProgressFile::*progress)(int, int) const;
    // Reads the set's next record and writes its result to the table.
    std::function<void(RunState&, engines::DbfTable&)> computeNext;
};

void computePointSet(RunState& run, const PointSetSpec& set) {
    // An empty set creates no table and does not refuse a contour-only run.
    if (set.count <= 0) return;
    setRunMetricFamily(run, run.reader.grid());
    setUpAmbientMap(run, set.parameters);
    refuseInContourOnlyRun(run, set.contourOnlyCode);
    auto table = createResultTable(run, set.table, set.numbering);
    gridSetUp(run, set.parameters, set.contourOnlyCode);
    (run.progress.*set.progress)(0, set.count);
    // Points count from 1 so that the progress written after each point is the number done.
    for (int32_t n = 1; n <= set.count; ++n) {
        set.computeNext(run, *table);
        (run.progress.*set.progress)(n, set.count);
    }
    closeResultTable(*table);
}

}  // namespace

void computeGrids(RunState& run) {
    // Each record is read before computeGrid, which works on the reader's current grid.
    for (int32_t g = 0; g < run.header().numb_grid; ++g) {
        requireRead(run, run.reader.readGrid());
        computeGrid(run, run.reader.grid());
    }
}

void computePointSets(RunState& run) {
    const auto& h = run.header();
    // Population, location and screening points are computed in this order, each with the
    // parameters its grid record stored; screening parts carry no suffix and use their own
    // contour-only exit code.
    computePointSet(
        run, {h.numb_pop_pts, run.populationParameters, "pop_nois", PartNumbering::WithSuffix,
              code::kGridInContourRun, &ProgressFile::writePopulationProgress,
              [](RunState& r, engines::DbfTable& t) {
                  requireRead(r, r.reader.readPopPoint());
                  noiseAtPopulationPoint(r, t, r.reader.popPoint());
              }});
    computePointSet(run,
                    {h.numb_loc_pts, run.locationParameters, "loc_nois", PartNumbering::WithSuffix,
                     code::kGridInContourRun, &ProgressFile::writeLocationProgress,
                     [](RunState& r, engines::DbfTable& t) {
                         requireRead(r, r.reader.readLocPoint());
                         noiseAtLocationPoint(r, t, r.reader.locPoint());
                     }});
    computePointSet(run, {h.numb_scr_pts, run.screeningParameters, "scr_nois", PartNumbering::Never,
                          code::kScreeningInContourRun, &ProgressFile::writeScreeningProgress,
                          [](RunState& r, engines::DbfTable& t) {
                              requireRead(r, r.reader.readScrPoint());
                              noiseAtScreeningPoint(r, t, r.reader.scrPoint());
                          }});
}

void computeFixedGrid(RunState& run, const PthGrid& grid, const FixedPointValue& pointValue) {
    engines::ReplacedFile file = createResultFile(run, run.withSuffix("fixedgrid"));
    const int total = int{grid.numb_i} * grid.numb_j;
    run.progress.writeFixedProgress(0, total);

    // Steps along i and along j, turned by the grid's angle; an unturned grid gets exactly
    // the single-precision sums of its spacings. A split run starts each part's band where
    // these steps reach it.
    const engines::FixedGridSteps steps = engines::fixedGridSteps(grid);
    const float stepIx = steps.ix, stepIy = steps.iy;
    const float stepJx = steps.jx, stepJy = steps.jy;

    // Positions are running single-precision sums of the steps, not origin plus index times step;
    // changing that would change the written coordinates.
    float rowX = grid.origin_x, rowY = grid.origin_y;
    std::string record;
    int done = 0;
    for (int i = 0; i < grid.numb_i; ++i) {
        float x = rowX, y = rowY;
        for (int j = 0; j < grid.numb_j; ++j) {
            // Points outside the boundary are written with value 0 and are not computed.
            const double value = outsideBoundary(run, x, y) ? 0.0 : pointValue(run, x, y);
            record.clear();
            // Each record is 16 bytes: x, y, then the value.
            engines::FieldWriter out(record);
            out.f32(x);
            out.f32(y);
            out.f64(value);
            writeResultBytes(run, file, record);
            // Progress is written after every point.
            run.progress.writeFixedProgress(++done, total);
            x += stepJx;
            y += stepJy;
        }
        rowX += stepIx;
        rowY += stepIy;
    }
    // Committed once all numb_i × numb_j records have been written.
    commitResultFile(run, file);
}

}  // namespace apx::compute
