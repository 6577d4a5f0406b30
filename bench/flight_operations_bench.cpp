// The flight engine as a case's operations grow: the demo study with every track repeated
// (each copy's identifier ends in its number) and every flight operation and group
// percentage repeated on each copy, so that the case has the demo's 29 calculated operations
// per copy. One iteration is one run of `flight O` (the calculated operations) or `flight F`
// (the operations, then the flight paths) on the grown study, timed by the wall clock, since
// the work is the child process's; "per_row" is the time per calculated operation, which
// stays about the same from size to size when the time grows with the rows.
// APX_BENCH_FLIGHT=path runs another build's engine on the same studies, to compare with it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/common/dbf_table.h"
#include "engines/common/exit_codes.h"
#include "engines/common/start_token.h"
#include "platform/base/process.h"

namespace fs = std::filesystem;
using apx::engines::DbfTable;

namespace {

const fs::path kBin = APX_BIN_DIR;
const fs::path kDemo = APX_DEMO_DIR;
constexpr int kDemoRows = 29;  // calculated operations of the demo's case

// A scratch folder of this process, removed at exit.
const fs::path& scratch() {
    static const struct Folder {
        fs::path path =
            fs::temp_directory_path() / ("apx_flight_ops_bench_" + std::to_string(::getpid()));
        Folder() { fs::create_directories(path); }
        ~Folder() { fs::remove_all(path); }
    } folder;
    return folder.path;
}

using Row = std::vector<std::string>;

std::vector<Row> readRows(const fs::path& table) {
    DbfTable in;
    if (!in.open(DbfTable::kRead, table.string()))
        throw std::runtime_error("cannot read " + table.string());
    std::vector<Row> rows;
    while (in.next_record()) {
        Row row;
        for (int n = 1; n <= in.field_count(); ++n) row.push_back(in.get_text(n));
        rows.push_back(std::move(row));
    }
    in.close();
    return rows;
}

// The demo's table `name` written into `study` with its rows repeated `copies` times, the
// track identifier (field `trackField`) of copy c followed by c.
void repeatRows(const fs::path& study, const std::string& name, int trackField, int copies) {
    const fs::path source = kDemo / name;
    const std::vector<Row> rows = readRows(source);
    DbfTable out;
    if (!out.open(DbfTable::kCreate, source.string(), (study / name).string()))
        throw std::runtime_error("cannot write " + (study / name).string());
    for (int c = 0; c < copies; ++c) {
        for (const Row& row : rows) {
            out.blank_record();
            for (int n = 1; n <= out.field_count(); ++n) {
                const std::string& text = row[static_cast<size_t>(n - 1)];
                if (n == trackField)
                    out.set_text(n, text + std::to_string(c));
                else if (out.field(n).type == 'N')
                    out.set_real(n, std::strtod(text.c_str(), nullptr));
                else
                    out.set_text(n, text);
            }
            if (!out.append_record()) throw std::runtime_error("cannot append to " + name);
        }
    }
    if (!out.close()) throw std::runtime_error("cannot close " + name);
}

// The demo study grown to `copies` copies of its tracks and operations, made once a size.
const fs::path& grownStudy(int copies) {
    static std::map<int, fs::path> made;
    if (auto at = made.find(copies); at != made.end()) return at->second;
    const fs::path study = scratch() / std::to_string(copies);
    fs::copy(kDemo, study, fs::copy_options::recursive);
    repeatRows(study, "track.dbf", 3, copies);
    repeatRows(study, "trk_segs.dbf", 3, copies);
    repeatRows(study, "CASE1/ops_flt.dbf", 6, copies);
    repeatRows(study, "CASE1/ops_helo.dbf", 6, copies);
    repeatRows(study, "CASE1/grp_pct.dbf", 4, copies);
    return made[copies] = study;
}

fs::path flightEngine() {
    const char* other = std::getenv("APX_BENCH_FLIGHT");
    return other != nullptr && *other != '\0' ? fs::absolute(other) : kBin / "flight";
}

// One run of the engine in `mode` on the grown study: whether it ended without errors.
bool runFlight(const fs::path& study, const std::string& mode) {
    std::vector<std::string> args{mode, kBin.string() + "/", study.string() + "/"};
    if (mode == "F") args.push_back("SCEN1");
    args.push_back("CASE1");
    args.push_back(apx::engines::buildStartToken(""));
    apx::platform::ProcessOptions options;
    options.stdoutFile = study / ("flight_" + mode + ".out");
    const int code = apx::platform::runProgram(flightEngine(), args, options);
    // Repeated group percentages add to more than 100: renormalized with a warning.
    return code == apx::engines::flight_exit::kOk || code == apx::engines::flight_exit::kWarnings;
}

void runFlightMode(benchmark::State& state, const std::string& mode) {
    const int copies = static_cast<int>(state.range(0));
    const fs::path& study = grownStudy(copies);
    for (auto _ : state) {
        if (!runFlight(study, mode)) {
            state.SkipWithError(("flight " + mode + " failed; see " + study.string()).c_str());
            return;
        }
    }
    const double rows = static_cast<double>(copies) * kDemoRows;
    state.counters["rows"] = rows;
    state.counters["per_row"] = benchmark::Counter(
        rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FlightOperations(benchmark::State& state) { runFlightMode(state, "O"); }
void BM_FlightPaths(benchmark::State& state) { runFlightMode(state, "F"); }

// 29,696, 59,392 and 118,784 calculated operations.
BENCHMARK(BM_FlightOperations)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FlightPaths)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
