// Helicopter operations of a flight-path file run through the built program: levels at
// the standard grid and the location points, a hover, and the helicopter data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engines/common/exit_codes.h"
#include "engines/common/pth_fields.h"
#include "engines/compute/helicopter_data.h"
#include "engines/compute/research_options.h"
#include "flyover_case.h"
#include "heli_data_text.h"
#include "helicopter_case.h"
#include "test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute;
using namespace apx::compute::testing;

namespace {

// The helicopter operation alone, heard on a standard grid of 1 x 5 points 1500 ft apart
// northwards from (0, 0), on a detailed and a fixed grid of the point (0, 0) and at two
// location points.
pthtest::PthFile helicopterCase(pthtest::PthHeloOperationRecords operation) {
    pthtest::PthFile f = flyoverCase();
    f.curves.clear();
    f.operations.clear();
    f.helicopters = {flyoverHelicopter()};
    f.heloOperations = {std::move(operation)};
    f.grids = {{"G1", 'S', 0, 0, 0, 1000, 1500, 1, 5, 65, 0, 0, 0, 24, 5},
               {"D1", 'D', 0, 0, 0, 1000, 1000, 1, 1, 65, 0, 0, 0, 24, 1},
               {"F1", 'F', 0, 0, 0, 1000, 1000, 1, 1, 65, 0, 0, 0, 24, 1}};
    f.locPoints = {{"NEAR", 0, 0, 0}, {"FAR", 0, 9000, 0}};
    return f;
}

constexpr int kExitSuccess = 36;

}  // namespace

TEST(HelicopterRun, LevelFlightGivesTheFlyoverLevelsAndFallsWithDistance) {
    // Straight below, the helicopter's curves, speed and counts are the airplane
    // flyover's, so its levels are the flyover's hand-worked ones.
    const fs::path dir = freshFolder();
    ASSERT_EQ(runCompute(writeCase(helicopterCase(levelFlight()), dir)), kExitSuccess);
    EXPECT_EQ(apx::engines::exitByte(apx::engines::compute_exit::kSuccess), kExitSuccess);
    auto rows = rowsOf(dir / "grid_std.dbf");
    ASSERT_EQ(rows.size(), 6u);
    const Row detailed = rows.back();
    rows.pop_back();
    EXPECT_EQ(detailed[0], "D1");
    EXPECT_NEAR(number(detailed, kDnlField), kHandDnl, kStoredLevel);
    const auto contributions = rowsOf(dir / "grid_dtl.dbf");
    ASSERT_FALSE(contributions.empty());
    EXPECT_NE(std::find(contributions[0].begin(), contributions[0].end(), "HELO01"),
              contributions[0].end());
    const std::string fixed = readFile(dir / "fixedgrid");
    ASSERT_EQ(fixed.size(), 16u);
    double fixedValue = 0;
    std::memcpy(&fixedValue, fixed.data() + 8, sizeof fixedValue);
    EXPECT_NEAR(fixedValue, kHandDnl, 1e-4);

    EXPECT_NEAR(number(rows[0], kDnlField), kHandDnl, kStoredLevel);
    EXPECT_NEAR(number(rows[0], kSelField), kHandSel, kStoredLevel);
    EXPECT_NEAR(number(rows[0], kLamaxField), kHandLamax, kStoredLevel);
    for (std::size_t k = 1; k < rows.size(); ++k) {
        EXPECT_LT(number(rows[k], kDnlField), number(rows[k - 1], kDnlField) - 1) << k;
        EXPECT_LT(number(rows[k], kLamaxField), number(rows[k - 1], kLamaxField) - 1) << k;
    }
    EXPECT_GT(number(rows.back(), kDnlField), 20);  // 6000 ft to the side: still heard

    const auto points = rowsOf(dir / "loc_nois.dbf");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(number(points[0], 2), kHandDnl, kStoredLevel);
    EXPECT_LT(number(points[1], 2), number(points[0], 2) - 10);
    EXPECT_GT(number(points[1], 2), 10);
}

TEST(HelicopterRun, AHoverCountsItsTimeOnceAndItsMaximumNotAtAll) {
    // 30 s hovering in ground effect on the helipad at (0, 0), once by day, heard on the
    // ground 1000 ft away. By hand (python3):
    //   centre level at 1000 ft: 89 + 0.073498 (impedance);
    //   exposure: + 10 log10 30 = 14.771213, no speed correction for a source in place;
    //   lateral attenuation on the ground at 1000 ft: 6.698045;
    //   SEL = 97.146666, DNL = SEL - 49.37; LAMAX = 80.073498 - 6.698045 = 73.375453.
    const fs::path dir = freshFolder();
    pthtest::PthFile f =
        helicopterCase(heloOperation('A', {1, 0, 0}, {{0, 0, 0, {1, 0, 0}, 0, 0, 0, 30, 90, 5}}));
    f.header.do_detailed_grids = 0;
    f.grids = {{"G1", 'S', 1000, 0, 0, 1000, 1000, 1, 1, 65, 0, 0, 0, 24, 1}};
    ASSERT_EQ(runCompute(writeCase(f, dir)), kExitSuccess);
    const Row r = rowsOf(dir / "grid_std.dbf").at(0);
    EXPECT_NEAR(number(r, kSelField), 97.146666, kStoredLevel);
    EXPECT_NEAR(number(r, kDnlField), 97.146666 - 49.37, kStoredLevel);
    EXPECT_NEAR(number(r, kLamaxField), 73.375453, kStoredLevel);
}

namespace {

// The flyover's SEL curve, 10 dB louder, at every angle of every mode.
float louderFlyover(int, int row, int) {
    return flyoverCurves()[2].exposure[static_cast<std::size_t>(row)] + 10;
}

// A program folder of its own whose research options switch the helicopter data on (and
// nothing else), with the given helicopter data file.
fs::path programWithHeliData(const fs::path& dir, const std::string& heliData) {
    const fs::path program = dir / "program";
    fs::create_directories(program / "sys_data");
    fs::copy_file(kBin / "compute", program / "compute");
    fs::create_directory_symlink(kBin / "sys_dbf", program / "sys_dbf");
    for (const auto& e : fs::directory_iterator(kBin / "sys_data"))
        if (e.path().filename() != kHeliDataFile && e.path().filename() != kResearchOptionsFile)
            fs::create_symlink(e.path(), program / "sys_data" / e.path().filename());
    std::string key(8, 'k');
    apx::engines::FieldWriter w(key);
    w.i32(0);                                   // ground model 0: soft ground, as the header
    w.f32(0);                                   // Fresnel frequency
    w.i32(0);                                   // engine installation
    w.f32(0);                                   // soft-ground floor
    for (int32_t sw : {0, 0, 0, 1}) w.i32(sw);  // point engine, audibility, ground, helicopter data
    writeFile(program / "sys_data" / kResearchOptionsFile, key);
    writeFile(program / "sys_data" / kHeliDataFile, heliData);
    return program;
}

}  // namespace

TEST(HelicopterRun, HelicopterDataRebuildsTheLevelFlightCurvesOfItsHelicopter) {
    // With the record of HELO01 10 dB above its NPD curve at 160 kt, the tip-Mach
    // correction is c0 of direction 1 (0.09 dB, default rotor data; straight below the
    // bearing is 180 degrees). By hand (python3), exposure 99.09 + 0.073498 against the
    // unchanged maximum 80.073498: lambda = 13942.04 ft, F = 0.998876,
    //   SEL1 = 99.158614, SEL (3 events) = 103.929827, DNL = 60.580427.
    // A file without a record of HELO01 changes nothing.
    const struct {
        const char* identifier;
        double sel, dnl;
    } cases[] = {{"HELO01", 103.929827, 60.580427}, {"HELO02", kHandSel, kHandDnl}};
    for (const auto& c : cases) {
        const fs::path dir = freshFolder();
        const fs::path program = programWithHeliData(
            dir, heliDataText({{c.identifier, {160, 160, 160}, louderFlyover}}));
        const fs::path caseDir = dir / "case";
        fs::create_directories(caseDir);
        ASSERT_EQ(runCompute(writeCase(helicopterCase(levelFlight()), caseDir), program),
                  kExitSuccess);
        const Row r = rowsOf(caseDir / "grid_std.dbf").at(0);
        EXPECT_NEAR(number(r, kSelField), c.sel, kStoredLevel) << c.identifier;
        EXPECT_NEAR(number(r, kDnlField), c.dnl, kStoredLevel) << c.identifier;
        EXPECT_NEAR(number(r, kLamaxField), kHandLamax, kStoredLevel) << c.identifier;
    }
}

TEST(HelicopterRun, TheSystemDataHoldTheDemoHelicoptersRecord) {
    const auto table = readHeliData(kBin / "sys_data");
    ASSERT_TRUE(table.has_value());
    const HeliDataRecord* record = findHeliDataRecord(*table, "HELO01");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->referenceSpeeds, (std::array<float, 3>{80, 70, 120}));
    EXPECT_FLOAT_EQ(record->levels[1][3][2], 83.9f);  // approach, 1000 ft, straight below
    EXPECT_FLOAT_EQ(record->levels[2][7][4], 61.1f);  // level flight, 10000 ft, ahead
    EXPECT_FLOAT_EQ(record->rotorSpeed, 348);
}

TEST(HelicopterRun, SpectralCutoffDropsSegmentsBeyondTheHelicoptersCutoffDistance) {
    // Cutoff entries of 1500 ft for the helicopter's curves: straight below (1000 ft) the
    // level flight is heard as without the cutoff; on its right side 1800 and 3200 ft away
    // it is cut, leaving the level of no noise.
    const fs::path dir = freshFolder();
    pthtest::PthFile f = helicopterCase(levelFlight());
    f.header.do_detailed_grids = 0;
    f.grids = {{"G1", 'S', 0, -3000, 0, 1000, 1500, 1, 3, 65, 0, 0, 0, 24, 3}};
    std::string cutoff = "NUM ID L VALUE L NUM CUTOFF\n";
    for (int n = 1; n <= 4; ++n) cutoff += std::to_string(n) + " HELO01 A 0 A 1 1500\n";
    writeFile(dir / "flight_pth_taud_cutoff.txt", cutoff);
    ASSERT_EQ(runCompute(writeCase(f, dir)), kExitSuccess);
    const auto rows = rowsOf(dir / "grid_std.dbf");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(number(rows[0], kDnlField), -49.4);  // y = -3000
    EXPECT_DOUBLE_EQ(number(rows[1], kDnlField), -49.4);  // y = -1500
    EXPECT_NEAR(number(rows[2], kDnlField), kHandDnl, kStoredLevel);
}
