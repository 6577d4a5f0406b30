/*
 * Drives one contour grid from the header's settings to the converter. It lays the grid out as n
 * by n top cells, builds the refinement grid with its rotation terms and cell computation, creates
 * the result files and writes their header, then visits every top cell through the run variant's
 * refine function. Writes are checked after each cell, and all files are flushed before any
 * replaces its predecessor. The separate converter starts only once the files are committed. A
 * contour-only run uses airplane operations and three files per group; a standard run uses all
 * operations, one file per group and the picked contour metric.
 */
#include "contour_grid.h"

#include <array>
#include <cmath>

#include "constants.h"
#include "engines/common/exit_codes.h"
#include "engines/common/pth_fields.h"
#include "engines/common/replaced_file.h"
#include "exit_code.h"
#include "grid_refinement.h"
#include "ground_effect.h"
#include "platform/base/process.h"
#include "receiver_noise.h"
#include "result_tables.h"
#include "run_phases.h"
#include "run_setup.h"

namespace apx::compute {

namespace fs = std::filesystem;
namespace code = engines::compute_exit;

namespace {

struct ContourMetric {
    const char* name;
    int flag;
};
// A name's flag is its position in the table, and contourMetricFlag matches names exactly.
constexpr std::array<ContourMetric, 17> kContourMetrics = {{
    {"DNL", 0},
    {"CNEL", 1},
    {"LAEQ", 2},
    {"LAEQD", 3},
    {"LAEQN", 4},
    {"SEL", 5},
    {"LAMAX", 6},
    {"TALA", 7},
    {"NEF", 8},
    {"WECPNL", 9},
    {"EPNL", 10},
    {"PNLTM", 11},
    {"TAPNL", 12},
    {"CEXP", 13},
    {"LCMAX", 14},
    {"TALC", 15},
    {"DETECT", 16},
}};

// The metrics whose time-above or tone-corrected levels reach farther: the radius within
// which a segment matters grows by these factors.
float radiusFactor(int flag) {
    switch (flag) {
        case 7:
            return 3;
        case 11:
            return 2;
        case 12:
            return 4;
        case 15:
            return 4;
        default:
            return 1;
    }
}

// A ground file laid out at another angle than the grid cannot serve it.
void checkGroundFileAngle(RunState& run, const engines::PthGrid& grid) {
    // Only a ground file of type 'F' with research ground is checked.
    if (run.setup.settings.groundType != 'F' || !run.researchGround) return;
    const HydroGrid* hydro = runHydroGrid(run);
    if (hydro && !groundFileAngleAgrees(hydro->angle, grid.angle))
        exitWithCode(code::kGroundFileAngle);
}

// Picks the contour metric: the run metric (or the dose metric's code), unless the run
// metric's name is in the table.
void pickContourMetric(RunState& run, float& refinementRadius) {
    ReceiverEngine& engine = run.receiverEngine();
    // Without a dose the metric code is reset to kRunMetric first; with a dose, a name not in the
    // table keeps the code already set.
    if (!engine.ambient.dose) run.metricCode = kRunMetric;
    const auto flag = contourMetricFlag(run.setup.settings.metricId);
    if (!flag) return;
    run.metricCode = engine.selection.select(*flag);
    // The radius grows only for listed metrics, for example threefold for flag 7.
    refinementRadius *= radiusFactor(*flag);
}

void openAll(const RunState& run, std::vector<engines::ReplacedFile>& files,
             const std::vector<std::string>& names) {
    for (const std::string& name : names) files.push_back(createResultFile(run, name));
}

void createFiles(const RunState& run, ContourFiles& files, bool contourOnly) {
    if (contourOnly) {
        openAll(run, files.grid, {"grid.mn", "grid.ta", "grid.mx"});
        openAll(run, files.refinement, {"contour.mn", "contour.ta", "contour.mx"});
        return;
    }
    openAll(run, files.grid, {run.withSuffix("grid")});
    openAll(run, files.refinement, {run.withSuffix("contour")});
}

template <class Visit>
void forEachFile(ContourFiles& files, Visit visit) {
    for (auto* group : {&files.grid, &files.refinement})
        for (engines::ReplacedFile& file : *group) visit(file);
}

// A write that failed ends the run at once; the files of an earlier run stay.
void checkWrites(const RunState& run, ContourFiles& files) {
    forEachFile(files, [&](engines::ReplacedFile& file) {
        // This check runs after every top cell, so a failed write stops the run within one cell.
        if (file.failed()) commitResultFile(run, file);
    });
}

// The grid's files replace the earlier ones together: all are on the disk before the
// first is renamed, so a failure leaves none of them changed.
void commitFiles(const RunState& run, ContourFiles& files) {
    forEachFile(files, [&](engines::ReplacedFile& file) {
        if (!file.flush()) commitResultFile(run, file);
    });
    forEachFile(files, [&](engines::ReplacedFile& file) { commitResultFile(run, file); });
}

std::string int32One() {
    std::string bytes;
    // Four bytes in the FieldWriter encoding, written at the start of the standard run's
    // refinement file.
    engines::FieldWriter(bytes).i32(1);
    return bytes;
}

// The grid's geometry, its cell computation and the refinement settings.
RefinementGrid makeRefinementGrid(RunState& run, const engines::PthGrid& grid,
                                  const ContourLayout& layout, bool contourOnly) {
    const ContourSettings& settings = run.setup.settings.contour;
    RefinementGrid g;
    g.indexCount = settings.indexPointsPerEdge;
    g.levelLimit = settings.refinementLevels;
    g.tolerance = settings.tolerance;
    // These are pointers into the run's settings, which must outlive the refinement grid.
    g.lower = &settings.lowerThresholds;
    g.upper = &settings.upperThresholds;
    g.cellsPerSide = layout.cellsPerSide;
    g.dx = layout.dx;
    g.dy = layout.dy;
    // grid.angle is in degrees; columns run along it and rows along the angle plus 90.
    const double r = grid.angle / double{kDegreesPerRadian};
    const double r90 = (grid.angle + 90) / double{kDegreesPerRadian};
    g.c = std::cos(r);
    g.s = std::sin(r);
    g.c90 = std::cos(r90);
    g.s90 = std::sin(r90);
    ContourComputation& cells = g.computation;
    cells.run = &run;
    auto& operations = run.setup.operations;
    // A contour-only run sees only the airplane operations, but the flags are still sized by the
    // whole case's segment total.
    cells.operations = contourOnly ? operations.airplanes() : operations.operations();
    cells.numberSegments(operations.segmentTotal());
    // The radius is half the top cell's diagonal: cells of 6000 by 8000 ft give 5000 ft.
    cells.refinementRadius =
        std::sqrt((layout.dy / 2) * (layout.dy / 2) + (layout.dx / 2) * (layout.dx / 2));
    return g;
}

// Top cells row by row from the top, columns from the left.
template <class Cache, class Refine>
void computeTopCells(RunState& run, RefinementGrid& g, const engines::PthGrid& grid, bool progress,
                     Refine refine) {
    const int n = g.cellsPerSide;
    Cache leftEdge(1, g.indexCount), topEdge(n, g.indexCount);
    g.cellNumber = 0;
    run.progress.setContourCellsPerSide(n);
    // progress only decides whether 0 of n * n is reported before the first cell; every cell's
    // count is reported in both variants.
    if (progress) run.progress.writeContourProgress(0, n * n);
    // Rows run from n down to 1, so the first cell's corner lies on the row n edge.
    for (int row = n; row >= 1; --row) {
        for (int column = 0; column < n; ++column) {
            const auto [xc, yc] = topCellCorner(g, grid.origin_x, grid.origin_y, column, row);
            ++g.cellNumber;
            refine(g, leftEdge, topEdge, xc, yc, static_cast<int16_t>(column),
                   static_cast<int16_t>(row));
            checkWrites(run, g.files);
            run.progress.writeContourProgress(g.cellNumber, n * n);
        }
    }
}

void appendConverterNote(const RunState& run, const std::string& line) {
    engines::appendToFile(run.caseFolder, "convert_err.txt", line + '\n', platform::NameCase::Any);
}

}  // namespace

ContourLayout contourLayout(float lengthI, float lengthJ) {
    const auto cells = [](float length) {
        // A length of 30000 ft is 2.47 top cells and gets 3, 10000 ft gets 1, and an exact
        // multiple still gets one more.
        return static_cast<int>(std::trunc(length / kContourTopCellSize)) + 1;
    };
    ContourLayout layout;
    // Both sides share the larger count, so cells are stretched: 3 cells per side give dx 10000
    // and dy about 3333 for the lengths above.
    layout.cellsPerSide = std::max(cells(lengthI), cells(lengthJ));
    layout.dx = lengthI / static_cast<float>(layout.cellsPerSide);
    layout.dy = lengthJ / static_cast<float>(layout.cellsPerSide);
    return layout;
}

std::array<float, 2> topCellCorner(const RefinementGrid& g, float x0, float y0, int column,
                                   int row) {
    // The float products are summed in double; at angle 0 the corner is about (x0 + column * dx,
    // y0 + row * dy), with row counted from the origin.
    const auto cdx = static_cast<float>(g.c * g.dx), sdx = static_cast<float>(g.s * g.dx);
    const auto c90dy = static_cast<float>(g.c90 * g.dy), s90dy = static_cast<float>(g.s90 * g.dy);
    const float rowX = static_cast<float>(row) * c90dy, rowY = static_cast<float>(row) * s90dy;
    return {static_cast<float>(double{cdx} * column + x0 + rowX),
            static_cast<float>(double{sdx} * column + y0 + rowY)};
}

bool groundFileAngleAgrees(float groundFileAngle, float gridAngle) {
    // In single precision, as the angles are stored, so that 0.1 degree apart agrees.
    return std::fabs(groundFileAngle - gridAngle) <= 0.1f;
}

std::optional<int> contourMetricFlag(std::string_view metricId) {
    // Trailing blanks and NULs are dropped and the match is case-sensitive, so "DNL  " gives 0 and
    // "dnl" gives nothing.
    while (!metricId.empty() && (metricId.back() == ' ' || metricId.back() == '\0'))
        metricId.remove_suffix(1);
    for (const ContourMetric& m : kContourMetrics)
        if (metricId == m.name) return m.flag;
    return std::nullopt;
}

std::string contourGridHeader(const engines::PthGrid& grid, const engines::PthHeader& header,
                              const ContourLayout& layout, int refinementLevels, bool contourOnly) {
    std::string bytes;
    engines::FieldWriter out(bytes);
    // Only a standard run's header starts with the int32 1, and contourGridDriver relies on it
    // taking the first 4 bytes.
    if (!contourOnly) out.i32(1);
    out.f32(grid.origin_x);
    out.f32(grid.origin_y);
    out.f32(layout.dx);
    out.f32(layout.dy);
    const auto points = static_cast<int16_t>(2 * layout.cellsPerSide + 1);
    for (const int16_t v : {int16_t{1}, int16_t{1}, points, points, int16_t{0}, int16_t{0}})
        out.i16(v);
    out.f32(static_cast<float>(header.aprt_lat));
    out.i16(0);
    out.i16(0);
    out.f32(static_cast<float>(header.aprt_long));
    out.i16(static_cast<int16_t>(refinementLevels));
    out.f32(grid.angle);
    return bytes;
}

void startConverter(const RunState& run) {
    // The converter, a program of its own, finds the case folder by its path: not once that
    // path leads elsewhere.
    if (!run.caseFolder.StillAt()) {
        appendConverterNote(run, "Converter not run: " + run.caseFolder.Path().string() +
                                     " is no longer the case folder the run writes in");
        return;
    }
    // The converter is looked for in the program folder and runs there, with "100" and the case's
    // metric.cfg as arguments.
    const fs::path program = fs::absolute(run.programFolder) / "apxconvert";
    const std::string config = (fs::absolute(run.caseFolder.Path()) / "metric.cfg").string();
    platform::ProcessOptions options;
    options.workingDirectory = run.programFolder;
    platform::ChildProcess converter;
    // A converter that does not start, or ends with a nonzero status, leaves a note and never ends
    // the run.
    if (!converter.start(program, {"100", config}, options)) {
        appendConverterNote(run, "Converter not run: " + converter.errorText());
        return;
    }
    const int status = platform::ChildProcess::exitByte(converter.wait());
    if (status != 0)
        appendConverterNote(
            run, "Converter " + program.string() + " ended with status " + std::to_string(status));
}

void contourGridDriver(RunState& run, const engines::PthGrid& grid) {
    run.receiverEngine().detailed = false;
    // Without contours asked for in the header there are no refinement settings.
    if (!run.setup.settings.contour.active) {
        run.message("Contour grid " + grid.grid_id + " skipped: the case asks for no contours\n");
        return;
    }
    const ContourLayout layout = contourLayout(grid.delta_i, grid.delta_j);
    // This is checked before this grid's files are created, so a mismatched ground file ends the
    // run before they exist.
    checkGroundFileAngle(run, grid);
    const bool contourOnly = run.variant == RunVariant::ContourOnly;
    RefinementGrid g = makeRefinementGrid(run, grid, layout, contourOnly);
    createFiles(run, g.files, contourOnly);
    const std::string header =
        contourGridHeader(grid, run.header(), layout, g.levelLimit, contourOnly);
    if (contourOnly) {
        // In a contour-only run the header without its leading int32 goes into all three grid
        // files, and the refinement files get none.
        for (auto& file : g.files.grid) file.write(header);
        computeTopCells<ContourOnlyCache>(run, g, grid, false, refineContourOnlyCell);
    } else {
        // In a standard run the int32 1 goes to the grid file, another to the refinement file,
        // then the rest of the header to the grid file.
        g.files.grid[0].write(header.substr(0, 4));
        g.files.refinement[0].write(int32One());
        g.files.grid[0].write(header.substr(4));
        // The metric is picked here, before the cells compute, because they read metricCode and
        // the grown radius.
        pickContourMetric(run, g.computation.refinementRadius);
        g.computation.metricCode =
            contourMetricCode(run.metricCode, run.receiverEngine().selection.familyCode);
        computeTopCells<PointCache>(run, g, grid, true, refineContourCell);
    }
    commitFiles(run, g.files);
    run.contourFigures = {g.computation.computedPoints + g.computation.outsidePoints,
                          g.deepestLevel};
    // The converter starts only after every file is committed, so it reads this run's files.
    startConverter(run);
}

}  // namespace apx::compute
