// The QRV import of a heliport file repeated many times into a copy of the demo study, the
// program started offscreen as the form tests start it: the reading must grow with the file,
// not with its square. For each repeat count it prints the file's size, the wall time of the
// import (reading, writing the tables and saving the study) and the process's peak resident
// memory so far.
//
// Usage: qrv_import_bench [--repeats 250,500,1000,2000]
#include <sys/resource.h>

#include <QApplication>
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
#include "apx/res/resources.h"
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

std::vector<int> RepeatCounts(int argc, char** argv) {
    std::vector<int> counts = {250, 500, 1000, 2000};
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--repeats") {
            counts.clear();
            std::stringstream list(argv[i + 1]);
            for (std::string n; std::getline(list, n, ',');) counts.push_back(std::atoi(n.c_str()));
        }
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> counts = RepeatCounts(argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    apx::res::InstallResources();
    std::printf("%8s %10s %10s %12s\n", "repeats", "bytes", "seconds", "peak MB");
    for (const int repeats : counts) {
        fwtest::Script script;  // the question about stored operations: its default, replace
        apptest::AppDriver app("qrv_import_bench_" + std::to_string(repeats));
        if (!app.StartOnDemoCopy()) {
            std::fprintf(stderr, "qrv_import_bench: the demo study did not open\n");
            return 1;
        }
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
        if (read != 1) {
            std::fprintf(stderr, "qrv_import_bench: the import failed\n");
            return 1;
        }
        std::printf("%8d %10ju %10.2f %12.1f\n", repeats,
                    static_cast<std::uintmax_t>(fs::file_size(file)), seconds,
                    PeakResidentMegabytes());
        std::fflush(stdout);
    }
    return 0;
}
