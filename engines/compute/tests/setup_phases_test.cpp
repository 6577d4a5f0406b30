// The set-up phases inside a whole run: settings, operations of both kinds and the exits
// of an oversized noise group.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engines/common/exit_codes.h"
#include "engines/common/terrain/tests/terrain_fixtures.h"
#include "engines/common/tests/pth_test_util.h"
#include "engines/compute/geometry.h"
#include "engines/compute/run_order.h"
#include "engines/compute/run_setup.h"
#include "engines/compute/tests/test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute;
namespace code = apx::engines::compute_exit;

namespace {

// Runs the engine on `f` written into a fresh case folder, after `prepare` (when given) has
// added to the folder and the file; returns the exit code.
int run(pthtest::PthFile f, RunState& state,
        const std::function<void(const fs::path&, pthtest::PthFile&)>& prepare = {}) {
    const fs::path dir = apx::compute::testing::freshFolder();
    if (prepare) prepare(dir, f);
    f.header.case_id = dir.string();
    f.grids.clear();
    f.clearPoints();
    f.setCounts();
    const fs::path file = dir / "flight.pth";
    EXPECT_TRUE(pthtest::writePthFile(f, file.string()));
    state.programFolder = APX_BIN_DIR;
    state.messages = [](const std::string&) {};
    return runComputationReturningCode(state, file.string());
}

}  // namespace

TEST(SetupPhases, OperationsOfTheWholeFile) {
    pthtest::PthFile f = pthtest::samplePthFile();
    f.header.do_detailed_grids = 1;
    RunState state;
    ASSERT_EQ(run(f, state), code::kSuccess);
    const RunSetup& setup = state.setup;
    EXPECT_EQ(setup.settings.operationCount, 3);
    EXPECT_FALSE(setup.settings.contourOnly);
    EXPECT_EQ(state.variant, RunVariant::Standard);
    EXPECT_FALSE(state.researchGround);

    const auto ops = setup.operations.operations();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].typeCode, kTypeDeparture);
    EXPECT_EQ(ops[0].segments().size(), 3u);
    EXPECT_EQ(ops[1].typeCode, kTypeRunup);
    EXPECT_EQ(ops[0].npdBlock, ops[1].npdBlock);
    EXPECT_EQ(setup.operations.npdBlocks().size(), 1u);
    // The helicopter comes last, with its noise block and no airplane block.
    const ComputeOperation& helo = ops[2];
    EXPECT_EQ(helo.typeCode, kTypeApproach);
    ASSERT_TRUE(helo.heloNoise);
    EXPECT_EQ(helo.heloNoise->block->heloId, "H1");
    EXPECT_EQ(helo.heloNoise->helipadHeight, 12.5f);
    EXPECT_EQ(helo.npdBlock, nullptr);
    EXPECT_EQ(helo.fullPath->counts, (std::array<float, 3>{3, 1, 0}));
    EXPECT_EQ(helo.fullPath->detailed->identifiers,
              (std::array<std::string, 5>{"HAPP", "1", "H1PAD", "HA1", "0"}));
    EXPECT_TRUE(helo.segments()[1].heloStatic);
    EXPECT_EQ(setup.operations.segmentTotal(), 3 + 1 + 2);
}

// With terrain every segment height holds the airport's terrain elevation (a flat tile at
// 100 m): the helipad is measured the same way, so a segment on it is on the ground in
// either run, and the approach segment 500 ft above the airport is not.
TEST(SetupPhases, ASegmentOnTheHelipadIsOnTheGroundWithOrWithoutTerrain) {
    for (const bool terrain : {false, true}) {
        SCOPED_TRACE(terrain ? "terrain" : "no terrain");
        pthtest::PthFile f = pthtest::samplePthFile();
        f.heloOperations[0].segments[1].z = f.heloOperations[0].op.rwy_elev;
        const auto flatTerrain = [terrain](const fs::path& dir, pthtest::PthFile& file) {
            if (!terrain) return;
            fs::create_directories(dir / "terrain");
            apx::terrain::testing::write3cd(dir / "terrain" / "N38W078.3CD",
                                            [](int, int) { return int16_t{100}; });
            file.header.do_terrain = 'Y';
            file.header.terrain_dir = (dir / "terrain").string() + "/";
        };
        RunState state;
        ASSERT_EQ(run(f, state, flatTerrain), code::kSuccess);
        const ComputeOperation& helo = state.setup.operations.operations()[2];
        ASSERT_TRUE(helo.heloNoise);
        EXPECT_FALSE(isGroundSegment(helo.segments()[0], helo));
        EXPECT_TRUE(isGroundSegment(helo.segments()[1], helo));
    }
}

// Each run keeps its own settings and operations: a later run in the same process, such
// as another part of a case, leaves an earlier run's tables as they were.
TEST(SetupPhases, RunsInOneProcessKeepTheirOwnOperations) {
    pthtest::PthFile withHelicopter = pthtest::samplePthFile();
    pthtest::PthFile airplanesOnly = pthtest::samplePthFile();
    airplanesOnly.helicopters.clear();
    airplanesOnly.heloOperations.clear();
    airplanesOnly.header.do_contours = 'Y';
    airplanesOnly.header.run_type = 'A';
    airplanesOnly.header.do_standard_grids = 0;
    RunState first, second;
    ASSERT_EQ(run(withHelicopter, first), code::kSuccess);
    ASSERT_EQ(run(airplanesOnly, second), code::kSuccess);
    EXPECT_EQ(first.setup.settings.operationCount, 3);
    EXPECT_FALSE(first.setup.settings.contourOnly);
    ASSERT_EQ(first.setup.operations.operations().size(), 3u);
    EXPECT_TRUE(first.setup.operations.operations()[0].fullPath);
    EXPECT_TRUE(first.setup.operations.operations()[2].heloNoise);
    EXPECT_EQ(second.setup.settings.operationCount, 2);
    EXPECT_TRUE(second.setup.settings.contourOnly);
    EXPECT_EQ(second.setup.operations.operations().size(), 2u);
}

TEST(SetupPhases, ContourOnlyRunKeepsCompactPaths) {
    pthtest::PthFile f = pthtest::samplePthFile();
    f.header.do_contours = 'Y';
    f.header.run_type = 'A';
    f.header.do_standard_grids = 0;
    RunState state;
    ASSERT_EQ(run(f, state), code::kSuccess);
    EXPECT_EQ(state.variant, RunVariant::ContourOnly);
    for (const ComputeOperation& op : state.setup.operations.operations())
        EXPECT_TRUE(op.compactPath && !op.fullPath);
    EXPECT_EQ(state.setup.operations.operations()[2].typeCode, 0);  // helicopter approach
}

TEST(SetupPhases, NoiseGroupOfMoreThan25CurvesEndsTheRun) {
    struct Case {
        char family;
        int code;
    };
    for (const Case c : {Case{'A', code::kTooManyACurves}, Case{'P', code::kTooManyPnlCurves}}) {
        pthtest::PthFile f = pthtest::samplePthFile();
        f.curves.clear();
        for (int i = 0; i < 26; ++i)
            f.curves.push_back({"CFM563", c.family, 1000.0f * static_cast<float>(i), 'D',
                                pthtest::npdLevels(90), pthtest::npdLevels(80)});
        for (auto& o : f.operations) {
            o.op.frst_a_nois = o.op.frst_p_nois = 0;
            o.op.numb_a_nois = c.family == 'A' ? 26 : 0;
            o.op.numb_p_nois = c.family == 'P' ? 26 : 0;
        }
        RunState state;
        EXPECT_EQ(run(f, state), c.code) << c.family;
    }
}

// Curve and mode indexes are checked where the file is read, so no block or lookup reads
// outside its tables.
TEST(SetupPhases, IndexesOutsideTheCurveTablesEndTheRunWith21001) {
    const struct {
        const char* what;
        void (*change)(pthtest::PthFile&);
    } rows[] = {
        {"curve range beyond the curves",
         [](pthtest::PthFile& f) { f.operations[0].op.frst_a_nois = 1; }},
        {"negative curve count", [](pthtest::PthFile& f) { f.operations[1].op.numb_p_nois = -1; }},
        {"helicopter curve mode 16",
         [](pthtest::PthFile& f) { f.helicopters[0].curves_a[0].npd_index = 16; }},
        {"helicopter segment mode -1",
         [](pthtest::PthFile& f) { f.heloOperations[0].segments[0].npd_index = -1; }},
        {"helicopter index beyond the helicopters",
         [](pthtest::PthFile& f) { f.heloOperations[0].op.helo_index = 1; }},
    };
    for (const auto& r : rows) {
        pthtest::PthFile f = pthtest::samplePthFile();
        r.change(f);
        RunState state;
        EXPECT_EQ(run(f, state), code::kFlightPathFile) << r.what;
    }
}
