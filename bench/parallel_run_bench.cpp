// A case computed on this machine in 1, 2, 4 and 8 parts, the whole local parallel path
// without the window: the flight-path file split, one compute process per part started
// through the run library's launcher, the parts' grid rows renumbered and their tables
// merged. The case is the demo study's operations eight times over at a standard grid of
// 200 x 200 receivers, with the demo's location and population points.
//
// For each part count it prints the wall time, the CPU of all parts and of the slowest, the
// serial time of the split, the renumbering and the merge (wall, and the CPU of all three),
// and the critical-path speed-up:
// one part's CPU / (slowest part's CPU + serial time). The merged tables must equal the
// one-part tables (dbftool compare, tolerance 0).
//
// Usage: parallel_run_bench [--parts 1,2,4,8] [--repeats R] [--keep FOLDER]
// With repeats the median of each figure is printed.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "apx/res/resources.h"
#include "apx/run/console_launch.h"
#include "apx/run/flight_path_parts.h"
#include "apx/run/result_merge.h"
#include "bench/bench_cases.h"
#include "engines/common/exit_codes.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBin = APX_BIN_DIR;
constexpr int kRepeats = 8;
constexpr int kGridSide = 200;
const std::vector<std::string> kCompared = {"grid_std.dbf", "loc_nois.dbf", "pop_nois.dbf"};

// CPU seconds of this process (all its threads, not its children).
double cpuNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Figures {
    double wall = 0;
    double totalCpu = 0;
    double slowestCpu = 0;
    double split = 0;
    double offsets = 0;
    double merge = 0;
    double serialCpu = 0;  // CPU of the split, offsets and merge
    double serial() const { return split + offsets + merge; }
};

// The case's folder for a part count: the flight-path file written there names it.
fs::path caseFolder(const fs::path& study, int parts) { return study / "SCEN1" / ("PARTS" + std::to_string(parts)); }

fs::path writeCase(const pthtest::PthFile& file, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    pthtest::PthFile f = file;
    f.header.case_id = folder.string();
    f.setCounts();
    const fs::path pth = folder / "flight.pth";
    if (!pthtest::writePthFile(f, pth.string())) throw std::runtime_error("cannot write " + pth.string());
    return pth;
}

template <class Step>
double timed(Step step) {
    const double start = wallNow();
    step();
    return wallNow() - start;
}

Figures runParts(const pthtest::PthFile& file, const fs::path& study, int parts) {
    using apx::run::ConsoleProcessList;
    const fs::path pth = writeCase(file, caseFolder(study, parts));
    Figures out;
    const double start = wallNow();
    const double cpuStart = cpuNow();
    std::vector<std::string> offsets;
    std::vector<std::shared_ptr<ConsoleProcessList::Entry>> started;
    std::vector<std::string> files;
    out.split = timed([&] { files = apx::run::SplitFlightPathParts(pth.string(), parts, offsets); });
    for (const std::string& partFile : files) {
        if (partFile.empty()) throw std::runtime_error("the split failed");
        const std::string token = apx::engines::buildStartToken(partFile);
        auto entry = apx::run::CreateConsoleProcess(apx::engines::Engine::Compute,
                                                    {(kBin / "compute").string(), token, std::to_string(token.size())});
        if (entry == nullptr) throw std::runtime_error("compute did not start");
        // The parts run at idle priority; on a machine busy with other work that would make
        // the wall time meaningless, so they get this program's priority.
        setpriority(PRIO_PROCESS, static_cast<id_t>(entry->process.pid()), getpriority(PRIO_PROCESS, 0));
        started.push_back(std::move(entry));
    }
    for (auto& entry : started) {
        int code = 0;
        {
            std::lock_guard one(entry->lock);
            code = apx::run::EngineExitCode(apx::engines::Engine::Compute, entry->process.wait());
            out.totalCpu += entry->process.cpuSeconds();
            out.slowestCpu = std::max(out.slowestCpu, entry->process.cpuSeconds());
        }
        ConsoleProcessList::Instance().Remove(entry);
        if (code != apx::engines::compute_exit::kSuccess)
            throw std::runtime_error("a part ended with " + std::to_string(code));
    }
    if (parts > 1) apx::run::RemovePartScratchFiles(pth.string(), parts);
    out.offsets = timed([&] {
        if (!offsets.empty() && apx::run::OffsetAllPartGridRows(parts, offsets, pth.string()) == 0)
            throw std::runtime_error("the parts' rows were not renumbered");
    });
    out.merge = timed([&] {
        if (parts == 1) return;
        apx::run::ResultKinds kinds;
        kinds.standard = kinds.location = kinds.population = true;
        apx::run::PartNaming naming;
        naming.detailed = naming.location = naming.population = naming.standard = parts;
        if (apx::run::MergeCaseResults(pth.parent_path().string(), "CASE1", study.string(),
                                       (kBin / "sys_dbf").string(), kinds, naming) == 0)
            throw std::runtime_error("the merge failed");
    });
    out.wall = wallNow() - start;
    out.serialCpu = cpuNow() - cpuStart;
    out.totalCpu += out.serialCpu;
    return out;
}

// Every compared table of the split run equals the one-part run's.
bool sameAsOnePart(const fs::path& study, int parts) {
    bool same = true;
    for (const std::string& table : kCompared) {
        const fs::path one = caseFolder(study, 1) / table;
        const fs::path split = caseFolder(study, parts) / table;
        // dbftool names every differing field; its summary is the last line.
        apx::platform::ProcessOptions options;
        options.stdoutFile = study / "compare.txt";
        const int byte =
            apx::platform::runProgram(kBin / "dbftool", {"compare", one.string(), split.string(), "0"}, options);
        std::ifstream said(options.stdoutFile);
        std::string line, last;
        while (std::getline(said, line)) last = line;
        std::printf("  %d parts, %s: %s\n", parts, table.c_str(), last.c_str());
        if (byte != 0) same = false;
    }
    return same;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

Figures medianOf(const std::vector<Figures>& runs) {
    auto of = [&](double Figures::*field) {
        std::vector<double> v;
        for (const Figures& f : runs) v.push_back(f.*field);
        return median(v);
    };
    return {of(&Figures::wall),  of(&Figures::totalCpu), of(&Figures::slowestCpu),
            of(&Figures::split), of(&Figures::offsets),  of(&Figures::merge),      of(&Figures::serialCpu)};
}

std::vector<int> partCounts(const std::string& list) {
    std::vector<int> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) out.push_back(std::stoi(item));
    return out;
}

void keep(const fs::path& study, const std::vector<int>& counts, const char* to) {
    for (int parts : counts) {
        const fs::path into = fs::path(to) / ("parts" + std::to_string(parts));
        fs::create_directories(into);
        for (const std::string& table : kCompared)
            fs::copy_file(caseFolder(study, parts) / table, into / table, fs::copy_options::overwrite_existing);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts = {1, 2, 4, 8};
    int repeats = 1;
    const char* keepFolder = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--parts") counts = partCounts(argv[i + 1]);
        else if (option == "--repeats") repeats = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--keep") keepFolder = argv[i + 1];
    }
    if (counts.empty() || counts.front() != 1) counts.insert(counts.begin(), 1);
    apx::res::InstallResources();
    // The launcher starts the engines in the program folder.
    setenv("APX_HOME", kBin.c_str(), 1);
    const fs::path scratch = fs::temp_directory_path() / ("apx_parallel_bench_" + std::to_string(::getpid()));
    const fs::path study = scratch / "study";
    fs::create_directories(scratch);
    int status = 0;
    try {
        fs::path pth;
        const pthtest::PthFile demo = apx::bench::demoFlightPath(study, pth);
        const pthtest::PthFile file = apx::bench::repeatedDemo(demo, kRepeats, kGridSide, true);
        std::printf("demo operations x %d, %d x %d grid, %zu location and %zu population points\n", kRepeats,
                    kGridSide, kGridSide, file.locPoints.size(), file.popPoints.size());
        std::map<int, std::vector<Figures>> runs;
        for (int r = 0; r < repeats; ++r)
            for (int parts : counts) {
                runs[parts].push_back(runParts(file, study, parts));
                if (parts > 1 && !sameAsOnePart(study, parts)) status = 1;
            }
        std::map<int, Figures> figures;
        for (const auto& [parts, all] : runs) figures[parts] = medianOf(all);
        const double one = figures[1].slowestCpu;
        std::printf("| parts | wall s | total CPU s | slowest part's CPU s | split s | offsets s | merge s | "
                    "serial CPU s | critical-path speed-up |\n|---|---|---|---|---|---|---|---|---|\n");
        for (const auto& [parts, f] : figures)
            std::printf("| %d | %.2f | %.2f | %.2f | %.3f | %.3f | %.3f | %.3f | %.2f |\n", parts, f.wall, f.totalCpu,
                        f.slowestCpu, f.split, f.offsets, f.merge, f.serialCpu, one / (f.slowestCpu + f.serial()));
        std::printf("merged tables %s the one-part tables\n", status == 0 ? "equal" : "DIFFER from");
        if (keepFolder != nullptr) keep(study, counts, keepFolder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "parallel_run_bench: %s\n", e.what());
        status = 1;
    }
    fs::remove_all(scratch);
    return status;
}
