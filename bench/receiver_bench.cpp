// The noise engine end to end against the machine's floor, in segment-receiver pairs per
// CPU second of one thread:
// - Generated: 1000 departures fanned around the airport, each with a ground roll and
//   three climb segments, at a standard grid of 100 x 100 receivers, DNL, SEL and LAMAX;
// - Demo: the demo study's operations (airplanes and helicopters, about 20 segments each)
//   repeated, with the demo's metrics, at a standard grid of 100 x 100 receivers;
// - DemoDnl: the same with its run metric DNL alone, one metric's exposure as the floor
//   does: what the Demo case spends beyond it is the work of its other metrics;
// - Floor: the exposure math of one segment at one receiver alone (geometry, one NPD
//   interpolation, lateral attenuation, energy fraction) in a tight loop.
// After the runs the ratios of both cases to the floor are printed (medians when the runs
// are repeated). APX_BENCH_KEEP=folder keeps each case's flight-path file and result
// tables there, to compare the results of two builds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_cases.h"
#include "engines/common/exit_codes.h"
#include "engines/compute/run_order.h"

namespace fs = std::filesystem;
using namespace apx::engines;

namespace {

const fs::path kBin = APX_BIN_DIR;

constexpr int kGridSide = 100;

// A scratch folder of this process, removed at exit.
const fs::path& scratch() {
    static const struct Folder {
        fs::path path =
            fs::temp_directory_path() / ("apx_receiver_bench_" + std::to_string(::getpid()));
        Folder() { fs::create_directories(path); }
        ~Folder() { fs::remove_all(path); }
    } folder;
    return folder.path;
}

PthGrid standardGrid(const PthGrid& grid, float spacing) {
    return apx::bench::squareStandardGrid(grid, kGridSide, spacing);
}

int64_t segmentCount(const pthtest::PthFile& f) {
    int64_t n = 0;
    for (const auto& op : f.operations)
        n += op.op.op_type == 'R' ? 1 : static_cast<int64_t>(op.segments.size());
    for (const auto& op : f.heloOperations) n += static_cast<int64_t>(op.segments.size());
    return n;
}

struct EngineCase {
    fs::path file;
    double pairs = 0;  // receivers x segments of one run
};

EngineCase writeCase(pthtest::PthFile f, const std::string& name) {
    const fs::path dir = scratch() / name;
    fs::create_directories(dir);
    f.header.case_id = dir.string();
    f.popPoints.clear();
    f.locPoints.clear();
    f.scrPoints.clear();
    f.setCounts();
    const fs::path file = dir / "flight.pth";
    if (!pthtest::writePthFile(f, file.string())) throw std::runtime_error("cannot write " + name);
    return {file,
            static_cast<double>(kGridSide) * kGridSide * static_cast<double>(segmentCount(f))};
}

// ---- The generated case ----------------------------------------------------------------

constexpr int kOperations = 1000;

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
    dep.op = {"ACFT1",         'J',   'C', 'D', {2, 0.5f, 0.25f}, 0, 3, 0, 0, 'I',
              {201, 101, 101}, 22000, 'L'};
    dep.path = {'D', "STANDARD", "1", "RW09", "D1", "0", 0};
    dep.segments = {
        climbSegment(0, 0, 0, 6000 * ux, 6000 * uy, 0, 10, 150, 1),
        climbSegment(6000 * ux, 6000 * uy, 0, 24000 * ux, 24000 * uy, 3000, 160, 40, 2),
        climbSegment(30000 * ux, 30000 * uy, 3000, 70000 * ux, 70000 * uy, 7000, 200, 50, 4),
        climbSegment(100000 * ux, 100000 * uy, 10000, ux, uy, 0, 250, 0, 4)};
    return dep;
}

pthtest::PthFile generatedFile() {
    pthtest::PthFile f = pthtest::samplePthFile();
    f.header.do_metrics = {};
    for (int s : {kSwitchDnl, kSwitchSel, kSwitchLamax}) f.header.do_metrics[s] = 1;
    f.curves = {{"NOISE1", 'A', 5000, 'A', pthtest::npdLevels(90), pthtest::npdLevels(82)},
                {"NOISE1", 'A', 12000, 'D', pthtest::npdLevels(95), pthtest::npdLevels(87)},
                {"NOISE1", 'A', 22000, 'D', pthtest::npdLevels(100), pthtest::npdLevels(92)}};
    f.operations.clear();
    for (int k = 0; k < kOperations; ++k) f.operations.push_back(departure(k));
    f.helicopters.clear();
    f.heloOperations.clear();
    PthGrid grid;
    grid.ta_thresh = 65;
    grid.ref_time = 24;
    f.grids = {standardGrid(grid, 1000)};
    return f;
}

// ---- The demo-derived case -------------------------------------------------------------

constexpr int kDemoRepeats = 4;

// The demo study's operations repeated, at a standard grid over the demo's grid area
// (8 nmi a side) with the demo grid's thresholds.
pthtest::PthFile demoFile() {
    fs::path pth;
    const pthtest::PthFile demo = apx::bench::demoFlightPath(scratch() / "demo-study", pth);
    return apx::bench::repeatedDemo(demo, kDemoRepeats, kGridSide);
}

// ---- The engine runs --------------------------------------------------------------------

void keepResults(const EngineCase& c, const std::string& name) {
    const char* keep = std::getenv("APX_BENCH_KEEP");
    if (!keep || !*keep) return;
    const fs::path to = fs::path(keep) / name;
    fs::create_directories(to);
    for (const char* f : {"flight.pth", "grid_std.dbf"})
        fs::copy_file(c.file.parent_path() / f, to / f, fs::copy_options::overwrite_existing);
}

void runEngine(benchmark::State& state, const EngineCase& c, const std::string& name) {
    for (auto _ : state) {
        apx::compute::RunState run;
        run.programFolder = kBin;
        run.messages = [](const std::string&) {};
        if (apx::compute::runComputationReturningCode(run, c.file.string()) !=
            compute_exit::kSuccess) {
            state.SkipWithError("the run failed");
            return;
        }
    }
    keepResults(c, name);
    state.counters["pairs_per_s"] = benchmark::Counter(
        c.pairs * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pairs"] = c.pairs;
    state.counters["peak_rss_MB"] = apx::bench::peakResidentMegabytes();
}

void Generated(benchmark::State& state) {
    static const EngineCase c = writeCase(generatedFile(), "generated");
    runEngine(state, c, "generated");
}
BENCHMARK(Generated)->Unit(benchmark::kSecond)->Iterations(1);

void Demo(benchmark::State& state) {
    static const EngineCase c = writeCase(demoFile(), "demo");
    runEngine(state, c, "demo");
}
BENCHMARK(Demo)->Unit(benchmark::kSecond)->Iterations(1);

void DemoDnl(benchmark::State& state) {
    static const EngineCase c = [] {
        pthtest::PthFile f = demoFile();
        f.header.do_metrics = {};
        f.header.do_metrics[kSwitchDnl] = 1;
        return writeCase(f, "demo-dnl");
    }();
    runEngine(state, c, "demo-dnl");
}
BENCHMARK(DemoDnl)->Unit(benchmark::kSecond)->Iterations(1);

// ---- The floor ---------------------------------------------------------------------------

struct FloorSegment {
    double x0, y0, z0, ux, uy, uz, length;
    double thrust0, thrustChange;
    double lambda;  // scaled distance of the energy fraction
    double weight;
};

struct FloorCurves {
    std::array<double, 10> logDistance{2.30103, 2.60206, 2.79934, 3.0,     3.30103,
                                       3.60206, 3.79934, 4.0,     4.20412, 4.39794};
    std::array<double, 3> thrust{5000, 12000, 22000};
    std::array<std::array<double, 3>, 10> level{};  // by distance row and thrust
};

FloorCurves floorCurves() {
    FloorCurves c;
    for (std::size_t r = 0; r < 10; ++r)
        for (std::size_t t = 0; t < 3; ++t) c.level[r][t] = 90 + 5.0 * t - 3.5 * r;
    return c;
}

std::vector<FloorSegment> floorSegments() {
    std::vector<FloorSegment> out;
    for (const auto& dep : generatedFile().operations)
        for (const auto& s : dep.segments)
            out.push_back({s.x, s.y, s.z, s.unit[0], s.unit[1], s.unit[2], s.length, s.thrust,
                           s.d_thr, 171.92 * std::pow(10.0, 0.8), 1.25});
    return out;
}

// Level at a thrust and a logarithmic distance: bracket searches in both, then the
// interpolation in thrust of two rows and in the logarithm of distance between them.
double floorLevel(const FloorCurves& c, double thrust, double logDistance) {
    std::size_t g = 1;
    while (g < 2 && c.thrust[g] < thrust) ++g;
    --g;
    const double u = (thrust - c.thrust[g]) / (c.thrust[g + 1] - c.thrust[g]);
    std::size_t h = 1;
    while (h < 9 && c.logDistance[h] < logDistance) ++h;
    --h;
    const double l0 = c.level[h][g] + u * (c.level[h][g + 1] - c.level[h][g]);
    const double l1 = c.level[h + 1][g] + u * (c.level[h + 1][g + 1] - c.level[h + 1][g]);
    return l0 +
           (logDistance - c.logDistance[h]) / (c.logDistance[h + 1] - c.logDistance[h]) * (l1 - l0);
}

double fractionTerm(double a) { return std::atan(a) + a / (1 + a * a); }

// The exposure energy of one segment at one receiver.
double floorPair(const FloorCurves& c, const FloorSegment& s, double rx, double ry) {
    const double ax = rx - s.x0, ay = ry - s.y0, az = -s.z0;
    const double d1 = std::max(std::sqrt(ax * ax + ay * ay + az * az), 1.0);
    const double bx = ax - s.ux * s.length, by = ay - s.uy * s.length, bz = az - s.uz * s.length;
    const double d2 = std::max(std::sqrt(bx * bx + by * by + bz * bz), 1.0);
    const double q = ax * s.ux + ay * s.uy + az * s.uz;
    const double p = std::sqrt(std::max(d1 * d1 - q * q, 1.0));
    const double along = std::clamp(q, 0.0, s.length);
    const double slant = q < 0 ? d1 : q > s.length ? d2 : p;
    const double height = s.z0 + s.uz * along;
    const double lateral = std::sqrt(std::fabs(slant * slant - height * height));
    const double beta = height > 0 ? std::atan2(height, lateral) * 57.29578 : 0.0;
    const double thrust = s.thrust0 + along / s.length * s.thrustChange;
    const double level = floorLevel(c, thrust, std::log10(p));
    const double g = lateral > 3000 ? 10.86 : 11.83 * (1 - std::exp(-0.00274 * 0.3048 * lateral));
    const double elevation = beta <= 0    ? 10.86
                             : beta <= 50 ? 1.137 - 0.0229 * beta + 9.72 * std::exp(-0.142 * beta)
                                          : 0.0;
    const double attenuation = -elevation * g / 10.86;
    const double a1 = -q / s.lambda, a2 = (s.length - q) / s.lambda;
    const double fraction =
        std::max((fractionTerm(a2) - fractionTerm(a1)) / 3.14159265358979, 1e-15);
    return std::pow(10.0, (level + attenuation) / 10) * fraction * s.weight;
}

void Floor(benchmark::State& state) {
    static const FloorCurves curves = floorCurves();
    static const std::vector<FloorSegment> all = floorSegments();
    // Every tenth segment keeps one pass short while it still spans the whole fan.
    static const std::vector<FloorSegment> segments = [] {
        std::vector<FloorSegment> some;
        for (std::size_t k = 0; k < all.size(); k += 10) some.push_back(all[k]);
        return some;
    }();
    std::vector<double> sums(static_cast<std::size_t>(kGridSide) * kGridSide);
    for (auto _ : state) {
        for (int i = 0; i < kGridSide; ++i)
            for (int j = 0; j < kGridSide; ++j) {
                const double x = 1000.0 * (i - (kGridSide - 1) / 2.0);
                const double y = 1000.0 * (j - (kGridSide - 1) / 2.0);
                double sum = 0;
                for (const FloorSegment& s : segments) sum += floorPair(curves, s, x, y);
                sums[static_cast<std::size_t>(i * kGridSide + j)] += sum;
            }
        benchmark::DoNotOptimize(sums.data());
        benchmark::ClobberMemory();
    }
    const double pairs = static_cast<double>(sums.size()) * static_cast<double>(segments.size());
    state.counters["pairs_per_s"] = benchmark::Counter(
        pairs * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Floor)->Unit(benchmark::kSecond)->MinTime(2.0);

// ---- The ratios --------------------------------------------------------------------------

// Keeps each benchmark's pairs per second: the median when the runs are repeated, else the
// last run's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const auto c = r.counters.find("pairs_per_s");
            if (c == r.counters.end() || r.error_occurred) continue;
            const std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                median_[name] = c->second.value;
            else if (r.run_type == Run::RT_Iteration)
                last_[name] = c->second.value;
        }
    }
    double rate(const std::string& name) const {
        if (const auto m = median_.find(name); m != median_.end()) return m->second;
        const auto l = last_.find(name);
        return l == last_.end() ? 0.0 : l->second;
    }

private:
    std::map<std::string, double> median_, last_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double floor = reporter.rate("Floor");
    std::printf("\npairs per CPU second (millions):");
    for (const char* name : {"Generated", "Demo", "DemoDnl", "Floor"})
        std::printf("  %s %.2f", name, reporter.rate(name) / 1e6);
    std::printf("\n");
    if (floor > 0)
        for (const char* name : {"Generated", "Demo", "DemoDnl"})
            if (reporter.rate(name) > 0)
                std::printf("ratio to the floor: %-9s %.2f\n", name, reporter.rate(name) / floor);
    return 0;
}
