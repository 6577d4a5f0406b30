// Runs of the built program `compute` with start tokens, and of the built shared library
// through dllNoise, on flight-path files made by the flight-path writer.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "engines/common/exit_codes.h"
#include "engines/common/start_token.h"
#include "engines/common/tests/pth_test_util.h"
#include "engines/compute/run_order.h"
#include "engines/compute/tests/flyover_case.h"
#include "engines/compute/tests/test_files.h"
#include "platform/base/process.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using apx::compute::testing::freshFolder;
using apx::compute::testing::readFile;
using apx::engines::exitByte;
namespace code = apx::engines::compute_exit;

using apx::compute::testing::writeCase;

namespace {

const fs::path kBin = APX_BIN_DIR;

struct ProgramRun {
    int status = -1;
    std::string console;
};

// The program as run control starts it: in the program folder, without a shell.
ProgramRun runCompute(const std::vector<std::string>& args) {
    const fs::path out = apx::testing::freshTestDir("compute_console", "") / "compute.out";
    apx::platform::ProcessOptions options;
    options.workingDirectory = kBin;
    options.stdoutFile = out;
    ProgramRun run;
    run.status = apx::platform::runProgram(kBin / "compute", args, options);
    run.console = readFile(out);
    return run;
}

std::string tokenFor(const std::string& path, std::tm when = apx::engines::localNow()) {
    return apx::engines::buildStartToken(path, when, apx::engines::tokenKey());
}

ProgramRun runWithToken(const std::string& path) {
    const std::string tok = tokenFor(path);
    return runCompute({tok, std::to_string(tok.size())});
}

apx::engines::PthGrid grid(const char* id, char type, int ni, int nj) {
    return {id, type, 0, 0, 0,  1000,   1000, static_cast<int16_t>(ni), static_cast<int16_t>(nj),
            65, 0,    0, 0, 24, ni * nj};
}

// The sample case with only the given grids and point sets.
pthtest::PthFile caseWith(std::vector<apx::engines::PthGrid> grids, bool points) {
    pthtest::PthFile f = pthtest::samplePthFile();
    f.grids = std::move(grids);
    if (!points) {
        f.clearPoints();
    }
    return f;
}

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A case with a standard grid, a fixed grid and every point set: what it writes into its case
// folder besides its flight-path file.
std::vector<apx::engines::PthGrid> everyOutputGrids() {
    return {grid("A", 'A', 0, 0), grid("STD", 'S', 3, 2), grid("FIX", 'F', 3, 2)};
}
const std::vector<std::string> kEveryOutput = {"NODATA_warning.txt", "fixedgrid",    "grid_std.dbf",
                                               "loc_nois.dbf",       "pop_nois.dbf", "scr_nois.dbf",
                                               "update_status.txt"};

// A folder outside the study with files of the outputs' names, in it and in its CASE1, and
// the flight paths of a case of its own in CASE1.
fs::path outsideFolder(const fs::path& dir) {
    const fs::path outside = dir / "outside";
    fs::create_directories(outside / "CASE1");
    writeCase(caseWith(everyOutputGrids(), true), outside / "CASE1");
    for (const std::string& name : kEveryOutput)
        for (const fs::path& folder : {outside, outside / "CASE1"})
            apx::compute::testing::writeFile(folder / name, "outside's " + name);
    return outside;
}

}  // namespace

TEST(ComputeProgram, RefusesBadCommandLinesAndStaleTokens) {
    const std::string tok = tokenFor("/none/flight.pth");
    std::tm yesterday = apx::engines::localNow();
    yesterday.tm_mday -= 1;
    yesterday.tm_hour = 23;
    yesterday.tm_min = 59;
    yesterday.tm_isdst = -1;
    std::mktime(&yesterday);
    const std::string old = tokenFor("/none/flight.pth", yesterday);
    struct {
        std::vector<std::string> args;
        int code;
    } rows[] = {
        {{}, code::kArgumentCount},
        {{tok}, code::kArgumentCount},
        {{tok, std::to_string(tok.size()), "extra"}, code::kArgumentCount},
        {{tok, std::to_string(tok.size() - 1)}, code::kToken},
        {{old, std::to_string(old.size())}, code::kToken},
    };
    for (const auto& r : rows) {
        const ProgramRun run = runCompute(r.args);
        EXPECT_EQ(run.status, exitByte(r.code)) << r.args.size() << " arguments";
        EXPECT_EQ(run.console, "");
    }
    EXPECT_EQ(exitByte(code::kArgumentCount), 8);
    EXPECT_EQ(exitByte(code::kToken), 240);
}

TEST(ComputeProgram, FlightPathFileThatCannotBeUsed) {
    const fs::path dir = freshFolder();
    writeCase(caseWith({}, false), dir, "flight.txt");
    const struct {
        fs::path path;
        const char* console;
    } rows[] = {
        {dir / "flight.pth", "Cannot open flight path file"},
        {dir / "flight.txt", "names no flight path file (.pth)"},
        {dir, "names no flight path file (.pth)"},
    };
    for (const auto& r : rows) {
        const ProgramRun run = runWithToken(r.path.string());
        EXPECT_EQ(run.status, exitByte(code::kFlightPathFile)) << r.path;
        EXPECT_NE(run.console.find(r.console), std::string::npos) << run.console;
        EXPECT_NE(run.console.find(r.path.string()), std::string::npos) << run.console;
    }
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"flight.txt"});
}

// The values of the damaged files: each ends the run before any table is written,
// the console naming the value; a metric study's atmosphere, as its case table holds it, runs.
TEST(ComputeProgram, AHeaderValueNoStudyHoldsEndsTheRunBeforeAnyTable) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::function<void(apx::engines::PthHeader&)> change;
        const char* said;  // empty: the run completes
    } cases[] = {
        {"temperature", [](auto& h) { h.aprt_temp = 3e38f; }, "temperature 3e+38 is not within"},
        {"metric time", [&](auto& h) { h.metric_time = inf; },
         "metric time constant inf is not within"},
        {"longitude", [&](auto& h) { h.aprt_long = inf; }, "longitude inf is not within"},
        // The header carries the case table's degrees Fahrenheit and inches of mercury.
        {"atmosphere in metric units",
         [](auto& h) {
             h.aprt_temp = 15;
             h.aprt_press = 760;
         },
         "pressure 760 is not within 27.00 to 33.00"},
        // The scenario's values, which shape the contours, and the run metric's weights.
        {"low cut-off", [&](auto& h) { h.min_level = nan; },
         "low cut-off nan is not within 0.0 to 1440.0"},
        {"tolerance", [&](auto& h) { h.rs_toler = nan; },
         "tolerance nan is not within 0.01 to 10.00"},
        {"refinement", [](auto& h) { h.rs_refine = 99; }, "refinement 99 is not within 0 to 14"},
        {"night weight", [&](auto& h) { h.metric_weight[2] = -inf; },
         "metric night weight -inf is not within 0.00 to 999.99"},
        {"widest atmosphere",
         [](auto& h) {
             h.aprt_temp = 120;
             h.aprt_press = 27;
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = freshFolder();
        pthtest::PthFile f = caseWith({grid("STD", 'S', 2, 2)}, false);
        c.change(f.header);
        const fs::path file = writeCase(f, dir, "flight.pth");
        const ProgramRun run = runWithToken(file.string());
        if (*c.said == '\0') {
            EXPECT_EQ(run.status, exitByte(code::kSuccess)) << run.console;
            EXPECT_TRUE(fs::exists(dir / "grid_std.dbf"));
            continue;
        }
        EXPECT_EQ(run.status, exitByte(code::kFlightPathFile));
        EXPECT_EQ(
            run.console.rfind("Cannot use flight path file " + file.string() + ": " + c.said, 0),
            0u)
            << run.console;
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{"flight.pth"});
    }
}

TEST(ComputeProgram, NoGridsAndNoPointsWritesNothing) {
    const fs::path dir = freshFolder();
    pthtest::PthFile f = caseWith({}, false);
    f.header.do_standard_grids = 0;
    const fs::path file = writeCase(f, dir, "flight.pth");
    const ProgramRun run = runWithToken(file.string());
    EXPECT_EQ(run.status, exitByte(code::kSuccess));
    EXPECT_EQ(run.status, 36);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"flight.pth"});
}

TEST(ComputeProgram, GridTablesFollowTheHeaderSwitchesEvenWithoutGrids) {
    const struct {
        char standard, detailed;
        std::vector<std::string> files;
    } rows[] = {
        {1, 0, {"flight.pth", "grid_std.dbf"}},
        {0, 1, {"flight.pth", "grid_dtl.dbf", "grid_std.dbf"}},
    };
    for (const auto& r : rows) {
        const fs::path dir = freshFolder();
        pthtest::PthFile f = caseWith({}, false);
        f.header.do_standard_grids = r.standard;
        f.header.do_detailed_grids = r.detailed;
        EXPECT_EQ(runWithToken(writeCase(f, dir, "flight.pth").string()).status, 36);
        EXPECT_EQ(filesIn(dir), r.files);
    }
}

TEST(ComputeProgram, PartSuffixNamesEveryOutputButTheScreeningTable) {
    const struct {
        const char* name;
        std::vector<std::string> files;
        const char* progress;
        const char* fixedGrid;
    } rows[] = {
        {"flight_03.pth",
         {"NODATA_warning.txt", "fixedgrid_03", "flight_03.pth", "grid_std_03.dbf",
          "loc_nois_03.dbf", "pop_nois_03.dbf", "scr_nois.dbf", "update_status_03.txt"},
         "update_status_03.txt",
         "fixedgrid_03"},
        {"flight.pth",
         {"NODATA_warning.txt", "fixedgrid", "flight.pth", "grid_std.dbf", "loc_nois.dbf",
          "pop_nois.dbf", "scr_nois.dbf", "update_status.txt"},
         "update_status.txt",
         "fixedgrid"},
    };
    for (const auto& r : rows) {
        const fs::path dir = freshFolder();
        const auto grids = {grid("A", 'A', 0, 0), grid("STD", 'S', 3, 2), grid("FIX", 'F', 3, 2)};
        const fs::path file = writeCase(caseWith(grids, true), dir, r.name);
        EXPECT_EQ(runWithToken(file.string()).status, 36) << r.name;
        EXPECT_EQ(filesIn(dir), r.files);
        // The screening points come last.
        EXPECT_EQ(readFile(dir / r.progress), "SCREENING POINT GRID\n100.000000");
        EXPECT_EQ(fs::file_size(dir / r.fixedGrid), 96u);
    }
}

TEST(ComputeProgram, CaseFolderOfTheHeaderIsOnlyReported) {
    const fs::path dir = freshFolder();
    const fs::path elsewhere = dir / "elsewhere";
    const fs::path caseDir = dir / "case";
    fs::create_directories(elsewhere);
    fs::create_directories(caseDir);
    pthtest::PthFile f = caseWith({grid("STD", 'S', 2, 2)}, false);
    f.header.case_id = elsewhere.string();
    f.setCounts();
    const fs::path file = caseDir / "flight.pth";
    ASSERT_TRUE(pthtest::writePthFile(f, file.string()));

    const ProgramRun run = runWithToken(file.string());
    EXPECT_EQ(run.status, 36);
    EXPECT_NE(run.console.find("names the case folder " + elsewhere.string()), std::string::npos)
        << run.console;
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_TRUE(fs::exists(caseDir / "grid_std.dbf"));
    EXPECT_TRUE(fs::exists(caseDir / "update_status.txt"));
}

// The engine run control starts walks down from the study folder to the case folder without
// following a link: a scenario or case folder a run server swapped for a link to a folder
// outside the study, even one holding a case, is refused before anything is written.
TEST(ComputeProgram, AScenarioOrCaseFolderThatIsALinkIsRefusedUnwritten) {
    const fs::path dir = freshFolder();
    const fs::path outside = outsideFolder(dir);
    const auto before = apx::testing::readFilesBelow(outside);
    const fs::path study = dir / "study";
    const fs::path file = study / "SCEN1" / "CASE1" / "flight.pth";
    const struct {
        fs::path link, target;
    } rows[] = {{study / "SCEN1", outside}, {study / "SCEN1" / "CASE1", outside / "CASE1"}};
    for (const auto& r : rows) {
        fs::create_directories(r.link.parent_path());
        fs::create_directory_symlink(r.target, r.link);
        const ProgramRun run = runWithToken(file.string());
        EXPECT_EQ(run.status, exitByte(code::kFlightPathFile)) << r.link;
        EXPECT_NE(run.console.find(file.string() + ": its folder is a link"), std::string::npos)
            << run.console;
        EXPECT_EQ(apx::testing::readFilesBelow(outside), before) << r.link;
        fs::remove(r.link);
    }
    // The same case in the study's own folders is computed.
    fs::rename(outside / "CASE1", file.parent_path());
    EXPECT_EQ(runWithToken(file.string()).status, 36);
    EXPECT_EQ(readFile(file.parent_path() / "update_status.txt"),
              "SCREENING POINT GRID\n100.000000");
}

// A scenario or case folder swapped for a link once the run has opened the case folder (from
// the run's first message, which the header's other case folder brings): every output goes
// into the folder the run opened, wherever it now is, and none through the link.
TEST(ComputeProgram, AFolderSwappedForALinkAfterItWasOpenedLeadsNoOutputElsewhere) {
    for (const char* swapped : {"SCEN1", "SCEN1/CASE1"}) {
        SCOPED_TRACE(swapped);
        const fs::path dir = freshFolder();
        const fs::path outside = outsideFolder(dir);
        const auto before = apx::testing::readFilesBelow(outside);
        const fs::path caseFolder = dir / "study" / "SCEN1" / "CASE1";
        fs::create_directories(caseFolder);
        pthtest::PthFile f = caseWith(everyOutputGrids(), true);
        f.header.case_id = (dir / "elsewhere").string();
        f.setCounts();
        ASSERT_TRUE(pthtest::writePthFile(f, (caseFolder / "flight.pth").string()));

        const fs::path folder = dir / "study" / swapped;
        const fs::path target = folder == caseFolder ? outside / "CASE1" : outside;
        apx::compute::RunState run;
        run.programFolder = kBin;
        run.messages = apx::compute::testing::swapForALinkAtFirstMessage(folder, target);
        EXPECT_EQ(
            apx::compute::runComputationReturningCode(run, (caseFolder / "flight.pth").string()),
            code::kSuccess);
        ASSERT_TRUE(fs::is_symlink(folder));
        EXPECT_EQ(apx::testing::readFilesBelow(outside), before);
        const fs::path moved = folder == caseFolder ? fs::path(caseFolder.string() + ".moved")
                                                    : dir / "study" / "SCEN1.moved" / "CASE1";
        std::vector<std::string> expected = kEveryOutput;
        expected.push_back("flight.pth");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filesIn(moved), expected);
    }
}

// A link in the place of an output is replaced by the output, never written through.
TEST(ComputeProgram, ALinkInThePlaceOfAnOutputIsReplaced) {
    const fs::path dir = freshFolder();
    const fs::path outside = outsideFolder(dir);
    const auto before = apx::testing::readFilesBelow(outside);
    const fs::path caseFolder = dir / "case";
    fs::create_directories(caseFolder);
    for (const std::string& name : kEveryOutput)
        fs::create_symlink(outside / name, caseFolder / name);
    const fs::path file = writeCase(caseWith(everyOutputGrids(), true), caseFolder);
    EXPECT_EQ(runWithToken(file.string()).status, 36);
    EXPECT_EQ(apx::testing::readFilesBelow(outside), before);
    for (const std::string& name : kEveryOutput)
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(caseFolder / name))) << name;
}

// The library as an outside host loads it: by path, both entries looked up by name.
class ComputeLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        handle_ = dlopen((kBin / "libcompute_engine.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        dllNoise_ = reinterpret_cast<int (*)(const char*)>(dlsym(handle_, "dllNoise"));
        setFunctions_ =
            reinterpret_cast<void (*)(int (*)(int), void (*)(int), void (*)(const char*))>(
                dlsym(handle_, "SetFunctions"));
        ASSERT_NE(dllNoise_, nullptr);
        ASSERT_NE(setFunctions_, nullptr);
        messages().clear();
        setFunctions_(nullptr, nullptr, [](const char* text) { messages() += text; });
    }
    void TearDown() override {
        if (handle_) dlclose(handle_);
    }
    static std::string& messages() {
        static std::string text;
        return text;
    }

    void* handle_ = nullptr;
    int (*dllNoise_)(const char*) = nullptr;
    void (*setFunctions_)(int (*)(int), void (*)(int), void (*)(const char*)) = nullptr;
};

TEST_F(ComputeLibrary, RunsACaseAndReturnsFailuresAsCodes) {
    const fs::path dir = freshFolder();
    const fs::path file = writeCase(caseWith({grid("STD", 'S', 2, 2)}, true), dir, "flight.pth");
    EXPECT_EQ(dllNoise_(file.c_str()), 0);
    EXPECT_TRUE(fs::exists(dir / "grid_std.dbf"));
    EXPECT_TRUE(fs::exists(dir / "scr_nois.dbf"));

    EXPECT_EQ(dllNoise_((dir / "missing.pth").c_str()), code::kFlightPathFile);
    EXPECT_NE(messages().find("Cannot open flight path file"), std::string::npos);
    EXPECT_EQ(dllNoise_(nullptr), code::kFlightPathFile);

    pthtest::PthFile contourOnly = caseWith({grid("STD", 'S', 2, 2)}, false);
    contourOnly.header.run_type = 'A';
    contourOnly.header.do_contours = 'Y';
    EXPECT_EQ(dllNoise_(writeCase(contourOnly, dir, "flight_01.pth").c_str()),
              code::kGridInContourRun);
    // The host goes on after every failure, and the next call succeeds again.
    EXPECT_EQ(dllNoise_(file.c_str()), 0);
}

// The host names a case folder of its own, which may be reached through a link.
TEST_F(ComputeLibrary, TheHostsCaseFolderMayBeReachedThroughALink) {
    const fs::path dir = freshFolder();
    const fs::path real = dir / "cases" / "CASE1";
    fs::create_directories(real);
    fs::create_directory_symlink(dir / "cases", dir / "linked");
    writeCase(caseWith({grid("STD", 'S', 2, 2)}, false), real);
    EXPECT_EQ(dllNoise_((dir / "linked" / "CASE1" / "flight.pth").c_str()), 0) << messages();
    EXPECT_TRUE(fs::exists(real / "grid_std.dbf"));
}
