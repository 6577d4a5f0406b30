// The built program on saves that fail part way and on flight-path files that ask for more
// refinement than a contour grid can have: the run ends with its write error or its
// flight-path file error, in bounded time and without a sanitizer report, and every result
// of an earlier run stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engines/common/exit_codes.h"
#include "engines/common/start_token.h"
#include "engines/common/tests/pth_test_util.h"
#include "engines/compute/tests/flyover_case.h"
#include "engines/compute/tests/test_files.h"
#include "platform/base/testing/child_limits.h"

namespace fs = std::filesystem;
using apx::compute::testing::freshFolder;
using apx::compute::testing::readFile;
using apx::compute::testing::writeCase;
using apx::engines::exitByte;
namespace code = apx::engines::compute_exit;

namespace {

const fs::path kBin = APX_BIN_DIR;
// Far more than any of these runs needs: a run that never ends is killed and fails.
constexpr rlim_t kCpuSeconds = 300;

struct ComputeRun {
    apx::testing::LimitedRun run;
    std::string console;
};

ComputeRun computeWithFileSizeLimit(const fs::path& flightPath, rlim_t fileSize) {
    const std::string token = apx::engines::buildStartToken(
        flightPath.string(), apx::engines::localNow(), apx::engines::tokenKey());
    apx::platform::ProcessOptions options;
    options.workingDirectory = kBin;
    options.stdoutFile = flightPath.parent_path().parent_path() / "console.txt";
    ComputeRun r;
    r.run = apx::testing::runProgramWithLimits(
        kBin / "compute", {token, std::to_string(token.size())}, options, {fileSize, kCpuSeconds});
    r.console = readFile(options.stdoutFile);
    return r;
}

ComputeRun compute(const fs::path& flightPath) {
    return computeWithFileSizeLimit(flightPath, RLIM_INFINITY);
}

// The sample case with a contour grid besides its standard and fixed grids and its point
// sets; `scale` multiplies every operation count, so that results differ between scales.
pthtest::PthFile everyResultCase(float scale) {
    pthtest::PthFile f = pthtest::samplePthFile();
    f.header.do_contours = 'Y';
    f.header.rs_toler = 3;
    // Three nautical miles by one: 2 x 2 top cells.
    const apx::engines::PthGrid contour = {"CONTOUR", 'C', -6000, -3000, 0, 18228.36f, 6076.12f, 0,
                                           0,         65,  0,     0,     0, 24,        0};
    f.grids.insert(f.grids.begin(), contour);
    for (auto& o : f.operations)
        for (float& n : o.op.numb_ops) n *= scale;
    for (auto& o : f.heloOperations)
        for (float& n : o.op.numb_ops) n *= scale;
    return f;
}

// Every file of a folder but the flight-path file, by name.
std::map<std::string, std::string> resultsIn(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "flight.pth") files[e.path().filename()] = readFile(e.path());
    return files;
}

const std::vector<std::string> kResults = {
    "contour", "fixedgrid", "grid", "grid_std.dbf", "loc_nois.dbf", "pop_nois.dbf", "scr_nois.dbf"};

}  // namespace

// A run whose saves fail past a file-size limit (as on a full disk) ends with 405, never
// the success code; each result file is the earlier run's, byte for byte, or the new one
// whole, never a cut one. With a limit below the first file's size every earlier result
// stays. The progress file alone is written in place.
TEST(ResultSave, SaveFailingPartWayKeepsEveryEarlierResult) {
    const fs::path root = freshFolder();
    const fs::path whole = root / "whole";
    fs::create_directories(whole);
    ASSERT_EQ(compute(writeCase(everyResultCase(2), whole)).run.status, exitByte(code::kSuccess));
    const auto fresh = resultsIn(whole);
    for (const std::string& name : kResults) ASSERT_TRUE(fresh.count(name)) << name;

    for (const rlim_t limit : {100, 300, 1000}) {
        SCOPED_TRACE("file size limit " + std::to_string(limit));
        const fs::path dir = root / std::to_string(limit);
        fs::create_directories(dir);
        ASSERT_EQ(compute(writeCase(everyResultCase(1), dir)).run.status, exitByte(code::kSuccess));
        const auto earlier = resultsIn(dir);
        // Twice the operations change every value (the screening table holds only Y or N).
        for (const std::string& name : kResults) {
            if (name != "scr_nois.dbf") {
                ASSERT_NE(earlier.at(name), fresh.at(name)) << name;
            }
        }

        const ComputeRun r = computeWithFileSizeLimit(writeCase(everyResultCase(2), dir), limit);
        EXPECT_EQ(r.run.status, exitByte(code::kTemplate)) << r.console;
        EXPECT_FALSE(r.run.sanitizerReported()) << r.run.errors;
        EXPECT_NE(r.console.find("Cannot write "), std::string::npos) << r.console;
        const auto after = resultsIn(dir);
        for (const auto& [name, bytes] : after) {
            // The converter the run starts fails under the same limit; the run logs that.
            if (name == "update_status.txt" || name == "NODATA_warning.txt" || name == "convert_err.txt") continue;
            ASSERT_TRUE(earlier.count(name)) << "left behind: " << name;
            const bool kept = bytes == earlier.at(name);
            EXPECT_TRUE(kept || bytes == fresh.at(name)) << name << " is cut";
            if (fresh.at(name).size() > limit || limit == 100) {
                EXPECT_TRUE(kept) << name;
            }
        }
        EXPECT_EQ(after.size() - after.count("convert_err.txt"), earlier.size());
    }
}

// rs_refine beyond 14 is refused before anything is sized by it; 14 itself, the deepest
// level a scenario may ask for, is computed.
TEST(ResultSave, RefinementLevelsEndCleanly) {
    const struct {
        int16_t level;
        int code;
    } cases[] = {{14, code::kSuccess},
                 {20, code::kFlightPathFile},
                 {30, code::kFlightPathFile},
                 {64, code::kFlightPathFile}};
    for (const auto& c : cases) {
        SCOPED_TRACE("rs_refine " + std::to_string(c.level));
        const fs::path dir = freshFolder(std::to_string(c.level));
        pthtest::PthFile f = everyResultCase(1);
        f.header.rs_refine = c.level;
        f.grids.resize(1);  // the contour grid alone
        const ComputeRun r = compute(writeCase(f, dir));
        EXPECT_EQ(r.run.status, exitByte(c.code)) << r.console;
        EXPECT_FALSE(r.run.sanitizerReported()) << r.run.errors;
        if (c.code == code::kSuccess) {
            EXPECT_TRUE(fs::exists(dir / "contour"));
        } else {
            EXPECT_NE(r.console.find("rs_refine " + std::to_string(c.level) +
                                     " is more than the 14 refinement levels"),
                      std::string::npos)
                << r.console;
            EXPECT_FALSE(fs::exists(dir / "grid"));
        }
    }
}
