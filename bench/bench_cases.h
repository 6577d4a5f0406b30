#pragma once
// What the noise-engine benchmarks share: the demo study's flight-path file, made by the
// build's flight engine in a copy of the study, and the process's peak resident memory.
// The including target defines APX_BIN_DIR and APX_DEMO_DIR.
#include <sys/resource.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/common/flight_pth_reader.h"
#include "engines/common/start_token.h"
#include "engines/common/tests/pth_test_util.h"
#include "platform/base/process.h"

namespace apx::bench {

inline double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

// Copies the demo study to `study`, computes the operations of its case and the flight
// paths of its scenario, and reads the case's flight-path file, whose path is `pth`.
inline pthtest::PthFile demoFlightPath(const std::filesystem::path& study,
                                       std::filesystem::path& pth) {
    namespace fs = std::filesystem;
    const fs::path bin = APX_BIN_DIR;
    fs::remove_all(study);
    fs::copy(fs::path(APX_DEMO_DIR), study, fs::copy_options::recursive);
    const auto flight = [&](std::vector<std::string> args) {
        args.push_back(engines::buildStartToken(""));
        platform::ProcessOptions options;
        options.stdoutFile = study / "flight.out";
        if (platform::runProgram(bin / "flight", args, options) != 0)
            throw std::runtime_error("flight " + args.front() + " failed on the demo study");
    };
    flight({"O", bin.string() + "/", study.string() + "/", "CASE1"});
    flight({"F", bin.string() + "/", study.string() + "/", "SCEN1", "CASE1"});
    pth = study / "SCEN1" / "CASE1" / "flight.pth";
    engines::FlightPthReader reader;
    pthtest::PthFile f;
    if (!reader.open(pth.string()) || !pthtest::readPthFile(reader, f))
        throw std::runtime_error("cannot read " + pth.string());
    return f;
}

}  // namespace apx::bench
