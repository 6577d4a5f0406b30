// The QRV import of a heliport file repeated many times into a copy of the demo study, the
// program started offscreen as the form tests start it: the reading must grow with the file,
// not with its square. For each repeat count it prints the file's size, the wall time of the
// import (reading, writing the tables and saving the study) and the process's peak resident
// memory so far. It runs under the form tests' main (one offscreen application); it checks
// nothing and is no test of the suite.
//
// Usage: QRV_BENCH_REPEATS=250,500,1000,2000 qrv_import_bench (one count a process gives its
// own peak)
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "apx/app/testing/app_driver.h"
#include "apx/import/qrv_reader.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

// The sample heliport of the import's tests: a helipad with a takeoff and a landing track,
// two helicopters flying one departure and one approach profile.
const fs::path kHeliport = fs::path(APX_SOURCE_DIR) / "apx/import/tests/heliport.inp";

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

std::vector<int> RepeatCounts() {
    const char* given = std::getenv("QRV_BENCH_REPEATS");
    std::stringstream list(given != nullptr ? given : "250,500,1000,2000");
    std::vector<int> counts;
    for (std::string n; std::getline(list, n, ',');) counts.push_back(std::atoi(n.c_str()));
    return counts;
}

}  // namespace

TEST(QrvImportBench, RepeatedHeliportFile) {
    const std::vector<int> counts = RepeatCounts();
    std::printf("%8s %10s %10s %12s\n", "repeats", "bytes", "seconds", "peak MB");
    for (const int repeats : counts) {
        fwtest::Script script;  // the question about stored operations: its default, replace
        apptest::AppDriver app("qrv_import_bench_" + std::to_string(repeats));
        ASSERT_TRUE(app.StartOnDemoCopy()) << ::testing::PrintToString(script.Texts());
        const fs::path file = app.Home().root / "heliport.inp";
        {
            std::ifstream in(kHeliport, std::ios::binary);
            const std::string sample{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
            std::ofstream out(file, std::ios::binary);
            for (int i = 0; i < repeats; ++i) out << sample;
        }
        apx::import::QrvImportOptions options;
        options.inputFile = file.string();
        options.offsetMode = apx::import::QrvImportOptions::kXYMode;
        options.selectedCases = {"CASE1"};
        apx::import::QrvReader reader(options);
        const auto start = std::chrono::steady_clock::now();
        const int read = reader.ReadQrvFile();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(read, 1);
        std::printf("%8d %10ju %10.2f %12.1f\n", repeats,
                    static_cast<std::uintmax_t>(fs::file_size(file)), seconds,
                    PeakResidentMegabytes());
        std::fflush(stdout);
    }
}
