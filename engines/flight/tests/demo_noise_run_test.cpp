// The demo study through both engines as apx runs them: calculated operations, flight
// paths, then noise; its helicopters alone are still heard at every location point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engines/common/flight_pth_reader.h"
#include "engines/common/start_token.h"
#include "engines/common/tests/pth_test_util.h"
#include "engines/flight/tests/input_fixture.h"

namespace {

using namespace apx::flight::test;

// The built noise engine on a flight-path file, started as apx starts it.
int runCompute(const fs::path& pth) {
    const std::string token = apx::engines::buildStartToken(pth.string());
    apx::platform::ProcessOptions options;
    options.workingDirectory = APX_BIN_DIR;
    options.stdoutFile = pth.parent_path() / "console.txt";
    return apx::platform::runProgram(fs::path(APX_BIN_DIR) / "compute",
                                     {token, std::to_string(token.size())}, options);
}

// Field `n` (from 0) of each row of a result table, as numbers.
std::vector<double> column(const fs::path& table, size_t n) {
    std::vector<double> values;
    for (const std::string& row : tableRows(table))
        values.push_back(std::atof(splitText(row, '|').at(n).c_str()));
    return values;
}

constexpr int kNoiseCompleted = 36;  // the exit byte of 75300
constexpr size_t kGridMetric = 8, kPointMetric = 1;

TEST(DemoNoiseRun, HelicoptersAreHeardBesideTheAirplanesAndAlone) {
    const fs::path study = demoCopy("demo-noise");
    ASSERT_EQ(runFlightProgram({"O", kProgramFolder, folderArg(study), "CASE1"}).status, 0);
    ASSERT_EQ(runFlightProgram({"F", kProgramFolder, folderArg(study), "SCEN1", "CASE1"}).status,
              0);
    const fs::path all = study / "SCEN1" / "CASE1" / "flight.pth";
    ASSERT_EQ(runCompute(all), kNoiseCompleted);
    const std::vector<double> allPoints = column(all.parent_path() / "loc_nois.dbf", kPointMetric);

    // The same case with its airplane operations taken out.
    apx::engines::FlightPthReader reader;
    pthtest::PthFile file;
    ASSERT_TRUE(reader.open(all.string()) && pthtest::readPthFile(reader, file)) << reader.error();
    ASSERT_EQ(file.helicopters.size(), 2u);
    ASSERT_FALSE(file.heloOperations.empty());
    file.operations.clear();
    const fs::path heli = study / "SCEN1" / "HELI";
    fs::create_directories(heli);
    file.header.case_id = heli.string();
    file.setCounts();
    ASSERT_TRUE(pthtest::writePthFile(file, (heli / "flight.pth").string()));
    ASSERT_EQ(runCompute(heli / "flight.pth"), kNoiseCompleted);

    const std::vector<double> heliPoints = column(heli / "loc_nois.dbf", kPointMetric);
    ASSERT_EQ(heliPoints.size(), allPoints.size());
    ASSERT_FALSE(heliPoints.empty());
    for (size_t k = 0; k < heliPoints.size(); ++k) {
        EXPECT_GT(heliPoints[k], 0.0) << k;
        EXPECT_LT(heliPoints[k], allPoints[k]) << k;  // a part of the whole
    }
    const std::vector<double> grid = column(heli / "grid_std.dbf", kGridMetric);
    ASSERT_FALSE(grid.empty());
    EXPECT_GT(*std::max_element(grid.begin(), grid.end()), 0.0);
}

}  // namespace
