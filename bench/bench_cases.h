#pragma once
// What the noise-engine benchmarks share: the demo study's flight-path file, made by the
// build's flight engine in a copy of the study, and the process's peak resident memory.
// The including target defines APX_BIN_DIR and APX_DEMO_DIR.
#include <sys/resource.h>

#include <algorithm>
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

// A square standard grid of `side` points a side about the airport, `spacing` feet apart,
// with the thresholds of `grid`.
inline engines::PthGrid squareStandardGrid(engines::PthGrid grid, int side, float spacing) {
    grid.grid_id = "G1";
    grid.grid_type = 'S';
    grid.origin_x = grid.origin_y = -spacing * static_cast<float>(side - 1) / 2;
    grid.angle = 0;
    grid.delta_i = grid.delta_j = spacing;
    grid.numb_i = grid.numb_j = static_cast<std::int16_t>(side);
    grid.numb_points = side * side;
    return grid;
}

// The demo study's operations repeated `repeats` times, at a standard grid of `side` points
// a side over the demo's grid area (8 nmi a side) with the demo grid's thresholds, without
// contours. The demo's point sets stay when `keepPoints`.
inline pthtest::PthFile repeatedDemo(const pthtest::PthFile& demo, int repeats, int side,
                                     bool keepPoints = false) {
    pthtest::PthFile f = demo;
    f.operations.clear();
    f.heloOperations.clear();
    for (int r = 0; r < repeats; ++r) {
        f.operations.insert(f.operations.end(), demo.operations.begin(), demo.operations.end());
        f.heloOperations.insert(f.heloOperations.end(), demo.heloOperations.begin(),
                                demo.heloOperations.end());
    }
    const auto standard = std::find_if(demo.grids.begin(), demo.grids.end(),
                                       [](const engines::PthGrid& g) { return g.grid_type == 'S'; });
    if (standard == demo.grids.end()) throw std::runtime_error("the demo has no standard grid");
    constexpr float kNmi = 6076.12f;
    f.grids = {squareStandardGrid(*standard, side, 8 * kNmi / static_cast<float>(side - 1))};
    if (keepPoints)
        for (const engines::PthGrid& g : demo.grids)
            if (g.grid_type == 'P' || g.grid_type == 'L') f.grids.push_back(g);
    f.header.do_contours = 'N';
    return f;
}

}  // namespace apx::bench
