// Runs of the built program whose profiles cannot be computed.
#include <gtest/gtest.h>

#include "engines/flight/tests/flight_input_fixture.h"

using namespace apx::flight::test;

namespace {

TEST(ProfileRun, TooLittleThrustToClimbStopsTheRun) {
    const fs::path study = demoCopy();
    // The study's weight wins over the system's: ten times the large jet's weight.
    writeTemplateTable(study, "profile.dbf", {{"JETLG1", "D", "STANDARD", "1", "3000000"}});
    const ProgramRun run =
        runFlightProgram({"F", kProgramFolder, folderArg(study), "SCEN1", "CASE1"});
    EXPECT_EQ(run.status, 249);  // -7
    EXPECT_TRUE(contains(run.console, "FATAL COMPUTE PROFILE ERRORS\n")) << run.console;
    const std::string text = readText(study / "SCEN1" / "Error&Warning.txt");
    // Once for each runway's conditions.
    EXPECT_TRUE(contains(text, "E> Profile JETLG1-DEP-STANDARD-1 step 2: Not enough thrust to "
                               "climb for climb step\n"))
        << text;
    EXPECT_FALSE(fs::exists(study / "SCEN1" / "CASE1" / "flight.pth"));
}

}  // namespace
