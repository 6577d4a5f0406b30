// ComputeNoise with the noise engine's own library on the demo study after flight has made
// its flight paths.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engines/common/start_token.h"
#include "engines/compute/program/compute_engine.h"
#include "sonlink/tests/test_support.h"

namespace fs = std::filesystem;
using apx::sonlink::testing::filesBelow;
using apx::sonlink::testing::HostRun;
using apx::sonlink::testing::isStatusLine;
using apx::sonlink::testing::runHost;
using apx::sonlink::testing::statusLines;
using apx::testing::freshTestDir;
using apx::testing::readFile;

namespace {

const fs::path kBin = APX_BIN_DIR;

// A copy of the demo study with the flight paths of SCEN1's CASE1.
fs::path demoAfterFlight() {
    const fs::path study = freshTestDir("sonlink", "demo");
    fs::copy(APX_DEMO_DIR, study, fs::copy_options::recursive);
    apx::platform::ProcessOptions options;
    options.workingDirectory = kBin;
    options.stdoutFile = study.parent_path() / "flight.out";
    const int status =
        apx::platform::runProgram(kBin / "flight",
                                  {"F", kBin.string() + "/", study.string() + "/", "SCEN1", "CASE1",
                                   apx::engines::buildStartToken("")},
                                  options);
    EXPECT_EQ(status, 0) << readFile(options.stdoutFile);
    return study;
}

uint32_t recordCount(const fs::path& table) {
    const std::string bytes = readFile(table);
    if (bytes.size() < 8) return 0;
    return static_cast<uint8_t>(bytes[4]) | static_cast<uint8_t>(bytes[5]) << 8 |
           static_cast<uint8_t>(bytes[6]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[7])) << 24;
}

std::string g_engineMessages;
void keepEngineMessage(const char* text) { g_engineMessages += text; }
void noErrorCallback(int) {}

// The messages the engine sends for a run of its own on `path`, taken straight from it.
std::string engineMessages(const fs::path& path) {
    void* engine = dlopen((kBin / "libcompute_engine.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(engine, nullptr) << dlerror();
    if (engine == nullptr) return {};
    const auto setFunctions =
        reinterpret_cast<decltype(&SetFunctions)>(dlsym(engine, "SetFunctions"));
    const auto noise = reinterpret_cast<decltype(&dllNoise)>(dlsym(engine, "dllNoise"));
    g_engineMessages.clear();
    setFunctions(nullptr, noErrorCallback, keepEngineMessage);
    EXPECT_EQ(noise(path.c_str()), 0);
    dlclose(engine);
    return g_engineMessages;
}

class DemoComputeTest : public ::testing::Test {
protected:
    void SetUp() override {
        here = freshTestDir("sonlink", "here");
        fs::create_directory(here / "COMPUTE");
    }
    fs::path here;
};

}  // namespace

TEST_F(DemoComputeTest, TheEnginesRunOnTheDemoCaseWritesItsStatusFileAndResults) {
    const fs::path caseFolder = demoAfterFlight() / "SCEN1" / "CASE1";
    const HostRun r = runHost(here, {(caseFolder / "flight.pth").string()});
    EXPECT_EQ(r.results, std::vector<int>{0}) << r.output;
    EXPECT_TRUE(r.boxes.empty());

    const std::vector<std::string> lines = statusLines(readFile(caseFolder / "Status.dat"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(isStatusLine(lines.front(), "0")) << lines.front();
    EXPECT_TRUE(isStatusLine(lines.back(), "64")) << lines.back();
    EXPECT_GT(recordCount(caseFolder / "grid_std.dbf"), 0u);
}

TEST_F(DemoComputeTest, TheEnginesMessagesStandInTheStatusFileByteForByte) {
    // The study moved after flight: the engine says where its results now go.
    const fs::path moved = freshTestDir("sonlink", "moved");
    fs::copy(demoAfterFlight(), moved, fs::copy_options::recursive);
    const fs::path caseFolder = moved / "SCEN1" / "CASE1";
    const fs::path path = caseFolder / "flight.pth";
    const std::string messages = engineMessages(path);
    ASSERT_NE(messages, "");

    const HostRun r = runHost(here, {path.string()});
    EXPECT_EQ(r.results, std::vector<int>{0}) << r.output;
    const std::string status = readFile(caseFolder / "Status.dat");
    const size_t first = status.find('\n') + 1;
    const size_t last = status.rfind('\n', status.size() - 2) + 1;
    EXPECT_TRUE(isStatusLine(status.substr(0, first - 1), "0")) << status;
    EXPECT_EQ(status.substr(first, last - first), messages);
    EXPECT_TRUE(isStatusLine(status.substr(last, status.size() - last - 1), "64")) << status;
    EXPECT_GT(recordCount(caseFolder / "grid_std.dbf"), 0u);
}

// Calls that name a scenario's own table, its report or a result table of the case, flight
// paths under a name the computation does not take, flight paths in a folder that is no
// scenario's case folder, or the case's own flight paths by a path too long to be opened as
// given are refused, and no file of the study changes; the case's flight paths still compute,
// also named with the other separator or in capitals.
TEST_F(DemoComputeTest, CallsNamingAnythingButACasesFlightPathsLeaveEveryFileOfTheStudy) {
    const fs::path study = demoAfterFlight();
    const fs::path scenario = study / "SCEN1";
    const fs::path caseFolder = scenario / "CASE1";
    const fs::path flightPaths = caseFolder / "flight.pth";
    ASSERT_EQ(runHost(here, {flightPaths.string()}).results, std::vector<int>{0});
    const std::string pathBytes = readFile(flightPaths);
    // What a run leaves in the scenario's folder besides its parameters, and an output's
    // folder with its contouring grid.
    std::ofstream(scenario / "report.txt") << "Case Input Report\n";
    for (const char* table : {"grid_std.dbf", "pop_nois.dbf"})
        fs::copy_file(caseFolder / table, scenario / (std::string("BASE_CASE1_") + table));
    fs::copy_file(caseFolder / "pop_nois.dbf", scenario / "pop_nois.dbf");
    fs::create_directory(study / "OUT1");
    fs::copy_file(caseFolder / "grid", study / "OUT1" / "zontra.grd");

    // The case's own flight paths through a path longer than any the platform opens: the
    // folder part repeated until the path has about 5,000 bytes.
    const auto padded = [&](const std::string& step) {
        std::string path = caseFolder.string() + "/";
        while (path.size() < 5000) path += step;
        return fs::path(path + "flight.pth");
    };
    struct Row {
        const char* what;
        fs::path named;
        fs::path placed;  // the case's flight paths put there for the call; none: nothing
    };
    const Row rows[] = {
        {"the scenario's parameter table", scenario / "scen_par.dbf", {}},
        {"the scenario's report", scenario / "report.txt", {}},
        {"a result table of the case", caseFolder / "grid_std.dbf", {}},
        {"flight paths in capitals in the scenario's folder", scenario / "FLIGHT.PTH",
         scenario / "FLIGHT.PTH"},
        {"flight paths under another name in the scenario's folder", scenario / "paths.dat",
         scenario / "paths.dat"},
        {"flight paths in the scenario's folder", scenario / "flight.pth", scenario / "flight.pth"},
        {"flight paths in an output's folder", study / "OUT1" / "flight.pth",
         study / "OUT1" / "flight.pth"},
        {"the case's flight paths renamed in capitals, called by the old name", flightPaths,
         caseFolder / "FLIGHT.PTH"},
        {"the case's flight paths through 5,000 bytes of ./", padded("./"), {}},
        {"the case's flight paths through 5,000 bytes of ../CASE1/", padded("../CASE1/"), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.placed.empty()) {
            fs::rename(flightPaths, row.placed);
            if (row.placed.parent_path() != caseFolder)
                fs::copy_file(row.placed, flightPaths);  // the case keeps its own
        }
        const auto before = filesBelow(study);
        ASSERT_TRUE(before.count("SCEN1/scen_par.dbf") && before.count("SCEN1/pop_nois.dbf") &&
                    before.count("SCEN1/CASE1/grid_std.dbf") && before.count("OUT1/zontra.grd"));
        const HostRun r = runHost(here, {row.named.string()});
        EXPECT_EQ(r.results, std::vector<int>{1});
        EXPECT_EQ(r.boxes, std::vector<std::string>{"Compute Noise|Input error "});
        EXPECT_EQ(filesBelow(study), before);
        if (!row.placed.empty()) {
            fs::remove(flightPaths);
            fs::rename(row.placed, flightPaths);
        }
    }

    fs::remove(caseFolder / "grid_std.dbf");
    const HostRun r = runHost(here, {caseFolder.string() + "\\flight.pth"});
    EXPECT_EQ(r.results, std::vector<int>{0}) << r.output;
    EXPECT_GT(recordCount(caseFolder / "grid_std.dbf"), 0u);
    EXPECT_EQ(readFile(flightPaths), pathBytes);

    // The case's flight paths named in capitals (a study from a system whose file names ignore
    // case) are the case's flight paths, named as they are.
    fs::remove(caseFolder / "grid_std.dbf");
    fs::rename(flightPaths, caseFolder / "FLIGHT.PTH");
    const HostRun capitals = runHost(here, {(caseFolder / "FLIGHT.PTH").string()});
    EXPECT_EQ(capitals.results, std::vector<int>{0}) << capitals.output;
    EXPECT_GT(recordCount(caseFolder / "grid_std.dbf"), 0u);
}
