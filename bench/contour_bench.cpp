// The noise engine on the demo study's contour grid at the study's own refinement: the
// flight engine makes the case's flight-path file once, which is then cut down to its
// contour grid; every iteration is one whole run of the noise engine. Reports the points
// computed, the refinement depth reached and the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "bench/bench_cases.h"
#include "engines/common/exit_codes.h"
#include "engines/compute/contour_grid.h"
#include "engines/compute/run_order.h"

namespace fs = std::filesystem;
using namespace apx::engines;

namespace {

// A copy of the demo study, removed when the benchmark ends.
struct StudyCopy {
    fs::path folder =
        fs::temp_directory_path() / ("apx_contour_bench_" + std::to_string(::getpid()));
    ~StudyCopy() { fs::remove_all(folder); }
};

// The demo case's flight-path file with only its contour grid.
fs::path makeContourCase() {
    static const StudyCopy copy;
    fs::path pth;
    pthtest::PthFile f = apx::bench::demoFlightPath(copy.folder, pth);
    std::erase_if(f.grids, [](const PthGrid& g) { return g.grid_type != 'C'; });
    f.popPoints.clear();
    f.locPoints.clear();
    f.scrPoints.clear();
    f.header.do_standard_grids = 0;
    f.setCounts();
    if (!pthtest::writePthFile(f, pth.string()))
        throw std::runtime_error("cannot write " + pth.string());
    return pth;
}

void BM_DemoContourRun(benchmark::State& state) {
    static const fs::path pth = makeContourCase();
    apx::compute::ContourRunFigures figures;
    for (auto _ : state) {
        apx::compute::RunState run;
        run.programFolder = APX_BIN_DIR;
        run.messages = [](const std::string&) {};
        const int code = apx::compute::runComputationReturningCode(run, pth.string());
        if (code != compute_exit::kSuccess) {
            state.SkipWithError("the noise engine failed");
            return;
        }
        figures = run.contourFigures;
    }
    state.counters["points"] = static_cast<double>(figures.computedPoints);
    state.counters["depth"] = figures.deepestLevel;
    state.counters["points_per_s"] = benchmark::Counter(
        static_cast<double>(figures.computedPoints) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = apx::bench::peakResidentMegabytes();
}
BENCHMARK(BM_DemoContourRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
