// The noise engine on a generated case: 1000 departures fanned around the airport, each
// with a ground roll and two climb segments, at a standard grid of 100 x 100 receivers
// with DNL, SEL and LAMAX. Single-threaded, one whole run per iteration; reports
// receiver-operation evaluations per second and the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engines/common/exit_codes.h"
#include "engines/common/tests/pth_test_util.h"
#include "engines/compute/run_order.h"

namespace fs = std::filesystem;
using namespace apx::engines;

namespace {

constexpr int kOperations = 1000;
constexpr int kGridSide = 100;
constexpr float kGridSpacing = 1000;  // ft

PthSegment climbSegment(float x, float y, float z, float dx, float dy, float dz, float speed,
                        float dSpeed, int mode) {
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    PthSegment s;
    s.x = x;
    s.y = y;
    s.z = z;
    s.unit = {dx / length, dy / length, dz / length};
    s.length = length;
    s.speed = speed;
    s.d_spd = dSpeed;
    s.thrust = 22000;
    s.d_thr = -2000;
    s.op = 'D';
    s.emissionsMode = mode;
    return s;
}

pthtest::PthOperationRecords departure(int k) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(k) / kOperations;
    const float ux = std::cos(a), uy = std::sin(a);
    pthtest::PthOperationRecords dep;
    dep.op = {"ACFT1", 'J', 'C', 'D', {2, 0.5f, 0.25f}, 0, 3, 0, 0, 'I', {201, 101, 101},
              22000, 'L'};
    dep.path = {'D', "STANDARD", "1", "RW09", "D1", "0", 0};
    dep.segments = {climbSegment(0, 0, 0, 6000 * ux, 6000 * uy, 0, 10, 150, 1),
                    climbSegment(6000 * ux, 6000 * uy, 0, 24000 * ux, 24000 * uy, 3000, 160, 40, 2),
                    climbSegment(30000 * ux, 30000 * uy, 3000, 70000 * ux, 70000 * uy, 7000, 200,
                                 50, 4),
                    climbSegment(100000 * ux, 100000 * uy, 10000, ux, uy, 0, 250, 0, 4)};
    return dep;
}

fs::path writeCase() {
    const fs::path dir =
        fs::temp_directory_path() / ("apx_receiver_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    pthtest::PthFile f = pthtest::samplePthFile();
    f.header.case_id = dir.string();
    f.header.do_metrics = {};
    for (int s : {kSwitchDnl, kSwitchSel, kSwitchLamax}) f.header.do_metrics[s] = 1;
    f.curves = {{"NOISE1", 'A', 5000, 'A', pthtest::npdLevels(90), pthtest::npdLevels(82)},
                {"NOISE1", 'A', 12000, 'D', pthtest::npdLevels(95), pthtest::npdLevels(87)},
                {"NOISE1", 'A', 22000, 'D', pthtest::npdLevels(100), pthtest::npdLevels(92)}};
    f.operations.clear();
    for (int k = 0; k < kOperations; ++k) f.operations.push_back(departure(k));
    f.helicopters.clear();
    f.heloOperations.clear();
    const float origin = -kGridSpacing * (kGridSide - 1) / 2;
    f.grids = {{"G1", 'S', origin, origin, 0, kGridSpacing, kGridSpacing, kGridSide, kGridSide,
                65, 0, 0, 0, 24, kGridSide * kGridSide}};
    f.popPoints.clear();
    f.locPoints.clear();
    f.scrPoints.clear();
    f.setCounts();
    const fs::path file = dir / "flight.pth";
    if (!pthtest::writePthFile(f, file.string())) return {};
    return file;
}

void ComputeStandardGrid(benchmark::State& state) {
    const fs::path file = writeCase();
    if (file.empty()) {
        state.SkipWithError("cannot write the flight-path file");
        return;
    }
    for (auto _ : state) {
        apx::compute::RunState run;
        run.programFolder = APX_BIN_DIR;
        run.messages = [](const std::string&) {};
        if (apx::compute::runComputationReturningCode(run, file.string()) !=
            compute_exit::kSuccess) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    const double evaluations = double{kGridSide} * kGridSide * kOperations;
    state.counters["evaluations_per_s"] = benchmark::Counter(
        evaluations * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    fs::remove_all(file.parent_path());
}
// The rate is per CPU second of this single-threaded run, so that a busy machine does not
// change it; the wall time is reported beside it.
BENCHMARK(ComputeStandardGrid)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
