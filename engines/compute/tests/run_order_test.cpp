// The run order in-process: part suffixes, the start-token refusals, result tables from
// templates, the fixed grid, and the exits of contour-only runs and missing system files.
#include "engines/compute/run_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engines/common/exit_codes.h"
#include "engines/common/pth_records.h"
#include "engines/common/start_token.h"
#include "engines/common/tests/pth_test_util.h"
#include "engines/compute/compute_main.h"
#include "engines/compute/exit_code.h"
#include "engines/compute/grid_loop.h"
#include "engines/compute/result_tables.h"
#include "engines/compute/tests/setup_test_data.h"
#include "engines/compute/tests/test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute;
using apx::compute::testing::exitCodeOf;
using apx::compute::testing::freshFolder;
using apx::compute::testing::readFile;
namespace code = apx::engines::compute_exit;

namespace {

// Returns the last second of the day before today in local time. mktime normalizes day 0 into the
// last day of the previous month. tm_isdst -1 lets mktime work out daylight saving itself. A token
// built from this time has a different date from today's but was made only a short time before.
std::tm yesterdayLate() {
    std::tm t = apx::engines::localNow();
    t.tm_mday -= 1;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    t.tm_isdst = -1;
    std::mktime(&t);
    return t;
}

// A case folder holding one flight-path file whose header names that folder.
struct CaseFile {
    fs::path dir;
    fs::path file;
    // case_id is set to the folder so the run's results land beside the file. setCounts runs after
    // that edit and after anything the caller changed in f, before the bytes are written.
    CaseFile(pthtest::PthFile f, const std::string& name = "flight.pth") : dir(freshFolder()) {
        file = dir / name;
        f.header.case_id = dir.string();
        f.setCounts();
        EXPECT_TRUE(pthtest::writePthFile(f, file.string()));
    }
};

// The sample file with its own grids replaced by the given ones and its point sets cleared. Only
// these grids can produce results.
pthtest::PthFile withGrids(std::vector<apx::engines::PthGrid> grids) {
    pthtest::PthFile f = pthtest::samplePthFile();
    f.grids = std::move(grids);
    f.clearPoints();
    return f;
}

// The fixed-grid tests below show what this grid means: points start at (1000, -500) and step 100
// along i and 50 along j. The last field is the point count, ni times nj.
apx::engines::PthGrid grid(char type, int ni, int nj, float angle = 0) {
    return {"G",
            type,
            1000,
            -500,
            angle,
            100,
            50,
            static_cast<int16_t>(ni),
            static_cast<int16_t>(nj),
            65,
            0,
            0,
            0,
            24,
            ni * nj};
}

}  // namespace

// Only the file name decides the suffix. "_NN.pth" with two digits gives "NN", and a plain name
// gives an empty suffix. Upper-case names match too, and both separators work. A suffix in a
// folder name, or a single digit, gives no suffix. A name that is not .pth, or no file name at
// all, gives nullopt.
TEST(PartSuffix, ComesFromTheFileNameOnly) {
    struct {
        const char* path;
        std::optional<std::string> suffix;
    } rows[] = {
        {"/s/SCEN1/CASE1/flight_03.pth", "03"},
        {"/s/SCEN1/CASE1/newflight_12.pth", "12"},
        {"/s/SCEN1/CASE1/flight.pth", ""},
        {"C:\\s\\SCEN1\\CASE1\\flight_07.pth", "07"},
        {"/s/SCEN1/CASE1/FLIGHT.PTH", ""},
        {"/s/SCEN1/CASE1/FLIGHT_05.PTH", "05"},
        {"/s/old_03.pth/CASE1/flight.pth", ""},
        {"_12.pth", "12"},
        {"x_1.pth", ""},
        {"/s/SCEN1/CASE1/flight.dat", std::nullopt},
        {"/s/SCEN1/CASE1/", std::nullopt},
    };
    // partSuffixOf returns an optional string, so a row's empty suffix and its nullopt are two
    // different expected results.
    for (const auto& r : rows) EXPECT_EQ(apx::engines::partSuffixOf(r.path), r.suffix) << r.path;
}

// checkStartToken returns the flight-path file's path when it accepts the token, and an exit code
// when it refuses. A wrong argument count is refused before the token is looked at. The length
// argument must be exactly the token's length, all digits. A token from yesterday, or one whose
// first characters were changed, gets kToken.
TEST(StartToken, RefusesCountsLengthsAndOtherDays) {
    const std::tm today = apx::engines::localNow();
    const std::string tok =
        apx::engines::buildStartToken("/c/flight.pth", today, apx::engines::tokenKey());
    const std::string old =
        apx::engines::buildStartToken("/c/flight.pth", yesterdayLate(), apx::engines::tokenKey());
    const std::string len = std::to_string(tok.size());
    struct {
        std::vector<std::string> args;
        std::variant<std::string, int> expected;
    } rows[] = {
        {{"compute"}, code::kArgumentCount},
        {{"compute", tok}, code::kArgumentCount},
        {{"compute", tok, len, "x"}, code::kArgumentCount},
        {{"compute", tok, std::to_string(tok.size() + 1)}, code::kToken},
        {{"compute", tok, len + "x"}, code::kToken},
        {{"compute", tok, ""}, code::kToken},
        {{"compute", old, std::to_string(old.size())}, code::kToken},
        {{"compute", "zz" + tok.substr(2), len}, code::kToken},
        {{"compute", tok, len}, std::string("/c/flight.pth")},
    };
    for (const auto& r : rows) {
        std::vector<const char*> argv;
        // The argv pointers point into r.args, which lives through this iteration's call.
        for (const auto& a : r.args) argv.push_back(a.c_str());
        EXPECT_EQ(checkStartToken(static_cast<int>(argv.size()), argv.data(), today), r.expected)
            << r.args.size() << " arguments";
    }
}

// WithSuffix adds "_03" to the table name, and Never leaves it out. A missing template ends with
// kTemplate and writes no table.
TEST(ResultTables, NamedWithTheSuffixAndRefusedWithoutTemplate) {
    RunState run;
    run.programFolder = APX_BIN_DIR;
    run.caseFolder = apx::platform::FolderHandle::Open(freshFolder());
    run.partSuffix = "03";
    createResultTable(run, "grid_std", PartNumbering::WithSuffix)->close();
    createResultTable(run, "scr_nois", PartNumbering::Never)->close();
    EXPECT_TRUE(fs::exists(run.caseFolder.Path() / "grid_std_03.dbf"));
    EXPECT_TRUE(fs::exists(run.caseFolder.Path() / "scr_nois.dbf"));

    std::string log;
    // Only run has the logger. The "would replace its template" check at the end reads what run
    // logged.
    run.messages = [&](const std::string& m) { log += m; };
    RunState noTemplates;
    noTemplates.programFolder = run.caseFolder.Path();  // no sys_dbf there
    noTemplates.caseFolder = run.caseFolder;
    EXPECT_EQ(exitCodeOf([&] { createResultTable(noTemplates, "pop_nois", PartNumbering::Never); }),
              code::kTemplate);
    EXPECT_FALSE(fs::exists(run.caseFolder.Path() / "pop_nois.dbf"));

    // Results written beside the templates would replace them.
    const fs::path templ = fs::path(APX_BIN_DIR) / "sys_dbf" / "loc_nois.dbf";
    const std::string before = readFile(templ);
    run.caseFolder = apx::platform::FolderHandle::Open(templ.parent_path());
    // With the suffix cleared, the result name is exactly loc_nois.dbf, the template's own name.
    // That makes the clash real, and the template must keep its bytes.
    run.partSuffix.clear();
    EXPECT_EQ(exitCodeOf([&] { createResultTable(run, "loc_nois", PartNumbering::WithSuffix); }),
              code::kTemplate);
    EXPECT_EQ(readFile(templ), before);
    EXPECT_NE(log.find("would replace its template"), std::string::npos);
}

// The callback reads the progress file before each point. So before point k the file shows k/6 of
// 100, for example 50.000000 before the fourth point, and 100 after the last. Each record is 16
// bytes: float x, float y, then the double value. Six points make 96 bytes, with i as the outer
// loop and j as the inner one.
TEST(FixedGrid, RowsAlongIPointsAlongJWithProgressBeforeEachPoint) {
    RunState run;
    run.caseFolder = apx::platform::FolderHandle::Open(freshFolder());
    run.partSuffix = "05";
    run.progress = ProgressFile(run.caseFolder, run.partSuffix);
    const fs::path progressFile = run.caseFolder.Path() / "update_status_05.txt";
    std::vector<std::string> seen;
    computeFixedGrid(run, grid('F', 3, 2), [&](RunState&, float x, float y) {
        seen.push_back(readFile(progressFile));
        return double{x} + y / 1000.0;
    });
    seen.push_back(readFile(progressFile));

    std::vector<std::string> expected;
    for (int n = 0; n <= 6; ++n) {
        char line[64];
        std::snprintf(line, sizeof line, "FIXED POINT GRID\n%f", n * 100.0 / 6);
        expected.push_back(line);
    }
    EXPECT_EQ(seen, expected);

    const std::string bytes = readFile(run.caseFolder.Path() / "fixedgrid_05");
    ASSERT_EQ(bytes.size(), 96u);
    const float xs[] = {1000, 1000, 1100, 1100, 1200, 1200};
    const float ys[] = {-500, -450, -500, -450, -500, -450};
    for (int k = 0; k < 6; ++k) {
        float x, y;
        double v;
        std::memcpy(&x, bytes.data() + 16 * k, 4);
        std::memcpy(&y, bytes.data() + 16 * k + 4, 4);
        std::memcpy(&v, bytes.data() + 16 * k + 8, 8);
        EXPECT_EQ(x, xs[k]) << k;
        EXPECT_EQ(y, ys[k]) << k;
        // The value is the callback's own: for the fourth point, 1100 + (-450)/1000 = 1099.55.
        EXPECT_DOUBLE_EQ(v, double{xs[k]} + ys[k] / 1000.0) << k;
    }
}

// No part suffix is set, so the file is plain fixedgrid. Four points of 16 bytes make 64. NEAR
// allows float rounding from turning the grid.
TEST(FixedGrid, TurnedByTheGridAngle) {
    RunState run;
    run.caseFolder = apx::platform::FolderHandle::Open(freshFolder());
    computeFixedGrid(run, grid('F', 2, 2, 90), [](RunState&, float, float) { return 0.0; });
    const std::string bytes = readFile(run.caseFolder.Path() / "fixedgrid");
    ASSERT_EQ(bytes.size(), 64u);
    // i runs north and j west once the grid is turned a quarter to the left.
    const float expected[4][2] = {{1000, -500}, {950, -500}, {1000, -400}, {950, -400}};
    for (int k = 0; k < 4; ++k) {
        float x, y;
        std::memcpy(&x, bytes.data() + 16 * k, 4);
        std::memcpy(&y, bytes.data() + 16 * k + 4, 4);
        EXPECT_NEAR(x, expected[k][0], 1e-3) << k;
        EXPECT_NEAR(y, expected[k][1], 1e-3) << k;
    }
}

// run_type 'A' with contours and no standard grids makes a contour-only run. A standard, 'D' or
// fixed grid, or a screening point, is refused with its own code. A contour grid alone succeeds.
// No row, not even the successful one, leaves fixedgrid or scr_nois.dbf behind.
TEST(RunOrder, ContourOnlyRunsRefuseOtherGridsAndPoints) {
    struct {
        std::vector<apx::engines::PthGrid> grids;
        bool screening;
        int code;
    } rows[] = {
        {{grid('S', 2, 2)}, false, code::kGridInContourRun},
        {{grid('D', 2, 2)}, false, code::kGridInContourRun},
        {{grid('F', 2, 2)}, false, code::kGridInContourRun},
        {{grid('A', 0, 0)}, true, code::kScreeningInContourRun},
        {{grid('C', 2, 2)}, false, code::kSuccess},
    };
    for (const auto& r : rows) {
        pthtest::PthFile f = withGrids(r.grids);
        f.header.run_type = 'A';
        f.header.do_contours = 'Y';
        f.header.do_standard_grids = 0;
        if (r.screening) f.scrPoints = {{"SCR1", 0, 0}};
        CaseFile c(f);
        RunState run;
        run.programFolder = APX_BIN_DIR;
        EXPECT_EQ(runComputationReturningCode(run, c.file.string()), r.code)
            << r.grids[0].grid_type;
        EXPECT_FALSE(fs::exists(c.dir / "fixedgrid"));
        EXPECT_FALSE(fs::exists(c.dir / "scr_nois.dbf"));
    }
}

// The program folder is the case folder, which has no sys_data. The missing-spectra exit must come
// before the progress file or any table is created.
TEST(RunOrder, MissingSpectraEndsWith30BeforeAnyOutput) {
    CaseFile c(withGrids({grid('S', 2, 2)}));
    RunState run;
    run.programFolder = c.dir;  // no sys_data there
    EXPECT_EQ(runComputationReturningCode(run, c.file.string()), code::kSpectra);
    EXPECT_FALSE(fs::exists(c.dir / "update_status.txt"));
    EXPECT_FALSE(fs::exists(c.dir / "grid_std.dbf"));
}

// bytes is read once, so each row cuts the intact file, not an earlier row's cut. Every cut,
// including an empty file, must end with kFlightPathFile and log the file's path.
TEST(RunOrder, DamagedFlightPathFileEndsWith21001) {
    CaseFile c(withGrids({grid('S', 2, 2)}));
    const std::string bytes = readFile(c.file);
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"cut in the grids", bytes.substr(0, bytes.size() - 10)},
        {"cut in the header", bytes.substr(0, 100)},
        {"empty", ""},
    };
    for (const auto& r : rows) {
        pthtest::writeBytes(c.file, r.bytes);
        std::string log;
        RunState run;
        run.programFolder = APX_BIN_DIR;
        run.messages = [&](const std::string& m) { log += m; };
        EXPECT_EQ(runComputationReturningCode(run, c.file.string()), code::kFlightPathFile)
            << r.what;
        EXPECT_NE(log.find(c.file.string()), std::string::npos) << r.what;
    }
}

TEST(RunOrder, TerrainLetterChoosesTheSourceBeforeAnyGrid) {
    const struct {
        char letter;
        int code;
    } rows[] = {
        {'N', code::kSuccess},
        {'C', code::kGridFloat},    // no layer covers the airport
        {'Y', code::kTileMissing},  // no tile either
    };
    for (const auto& r : rows) {
        pthtest::PthFile f = withGrids({grid('S', 2, 2)});
        // Each letter gets its own empty terrain folder beside a fresh folder. The header needs
        // its path with a trailing slash.
        const fs::path terrain = freshFolder() / ".." / (std::string("terrain_") + r.letter);
        fs::create_directories(terrain);
        f.header.do_terrain = r.letter;
        f.header.terrain_dir = terrain.string() + "/";
        CaseFile c(f);
        RunState run;
        run.programFolder = APX_BIN_DIR;
        EXPECT_EQ(runComputationReturningCode(run, c.file.string()), r.code) << r.letter;
        // The progress file exists only after a success. So a terrain source that is missing ends
        // the run before that file is created.
        EXPECT_EQ(fs::exists(c.dir / "update_status.txt"), r.code == code::kSuccess) << r.letter;
    }
}

// 100 by 100 gives 10,000 receivers. The case keeps one airplane operation and no helicopters.
TEST(RunOrder, TenThousandReceiversRewriteTheProgressFileOncePerWholePercent) {
    pthtest::PthFile f = withGrids({grid('S', 100, 100)});
    f.operations.resize(1);
    f.helicopters.clear();
    f.heloOperations.clear();
    CaseFile c(f);
    RunState run;
    run.programFolder = APX_BIN_DIR;
    run.messages = [](const std::string&) {};
    ASSERT_EQ(runComputationReturningCode(run, c.file.string()), code::kSuccess);
    // At most once for each whole percent from 0 to 100 (the grid's points are computed in
    // tiles, each written before it starts), and more than at its start and end.
    EXPECT_LE(run.progress.writeCount(), 101);
    EXPECT_GT(run.progress.writeCount(), 2);
    // The last write holds the grid's name and 100 percent in six-decimal form.
    EXPECT_EQ(readFile(c.dir / "update_status.txt"), "STANDARD POINT GRID\n100.000000");
}
