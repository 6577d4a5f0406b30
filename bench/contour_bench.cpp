// The noise engine on the demo study's contour grid at the study's own refinement: the
// flight engine makes the case's flight-path file once, which is then cut down to its
// contour grid; every iteration is one whole run of the noise engine. Reports the points
// computed, the refinement depth reached and the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "engines/common/exit_codes.h"
#include "engines/common/start_token.h"
#include "engines/common/tests/pth_test_util.h"
#include "engines/compute/contour_grid.h"
#include "engines/compute/run_order.h"
#include "platform/base/process.h"

namespace fs = std::filesystem;
using namespace apx::engines;

namespace {

const fs::path kBin = APX_BIN_DIR;
const fs::path kDemo = APX_DEMO_DIR;

void runFlight(const fs::path& study, const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.push_back(buildStartToken(""));
    apx::platform::ProcessOptions options;
    options.stdoutFile = study / "flight.out";
    if (apx::platform::runProgram(kBin / "flight", all, options) != 0)
        throw std::runtime_error("flight " + args.front() + " failed on the demo study");
}

// A copy of the demo study, removed when the benchmark ends.
struct StudyCopy {
    fs::path folder =
        fs::temp_directory_path() / ("apx_contour_bench_" + std::to_string(::getpid()));
    ~StudyCopy() { fs::remove_all(folder); }
};

// The demo case's flight-path file with only its contour grid.
fs::path makeContourCase() {
    static const StudyCopy copy;
    const fs::path& study = copy.folder;
    fs::remove_all(study);
    fs::copy(kDemo, study, fs::copy_options::recursive);
    runFlight(study, {"O", kBin.string() + "/", study.string() + "/", "CASE1"});
    runFlight(study, {"F", kBin.string() + "/", study.string() + "/", "SCEN1", "CASE1"});
    const fs::path pth = study / "SCEN1" / "CASE1" / "flight.pth";
    FlightPthReader reader;
    pthtest::PthFile f;
    if (!reader.open(pth.string()) || !pthtest::readPthFile(reader, f))
        throw std::runtime_error("cannot read " + pth.string());
    reader.close();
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

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

void BM_DemoContourRun(benchmark::State& state) {
    static const fs::path pth = makeContourCase();
    for (auto _ : state) {
        apx::compute::RunState run;
        run.programFolder = kBin;
        run.messages = [](const std::string&) {};
        const int code = apx::compute::runComputationReturningCode(run, pth.string());
        if (code != compute_exit::kSuccess) {
            state.SkipWithError("the noise engine failed");
            return;
        }
    }
    const auto& figures = apx::compute::ContourRunFigures::last();
    state.counters["points"] = static_cast<double>(figures.computedPoints);
    state.counters["depth"] = figures.deepestLevel;
    state.counters["points_per_s"] = benchmark::Counter(
        static_cast<double>(figures.computedPoints) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_DemoContourRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
