// The demo study's scenario after the engines ran its one case at 100 percent: the
// scenario's tables rebuilt from the case's copies equal the case's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "apx/output/annualize.h"
#include "engines/common/start_token.h"
#include "output_test_support.h"
#include "platform/base/process.h"

namespace outputtest {
namespace {

namespace fs = std::filesystem;

fs::path BinDir() {
    const char* home = std::getenv("APX_HOME");
    return fs::path(home != nullptr ? home : ".");
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The table as `dbftool dump` prints it.
std::string Dump(const fs::path& table) {
    apx::platform::ProcessOptions options;
    options.stdoutFile = table.string() + ".dump";
    EXPECT_EQ(apx::platform::runProgram(BinDir() / "dbftool", {"dump", table.string()}, options), 0) << table;
    return ReadText(options.stdoutFile);
}

int RunFlight(const std::vector<std::string>& words, const fs::path& study) {
    std::vector<std::string> args = {words.at(0), BinDir().string() + "/", study.string() + "/"};
    args.insert(args.end(), words.begin() + 1, words.end());
    args.push_back(apx::engines::buildStartToken(""));
    apx::platform::ProcessOptions options;
    options.stdoutFile = study / "flight_console.txt";
    return apx::platform::runProgram(BinDir() / "flight", args, options);
}

int RunCompute(const fs::path& pth) {
    const std::string token = apx::engines::buildStartToken(pth.string());
    apx::platform::ProcessOptions options;
    options.workingDirectory = BinDir();
    options.stdoutFile = pth.parent_path() / "console.txt";
    return apx::platform::runProgram(BinDir() / "compute", {token, std::to_string(token.size())}, options);
}

constexpr int kNoiseCompleted = 36;

using DemoScenario = DemoStudyTest;

TEST_F(DemoScenario, OneCaseAtFullWeightRebuildsTheCasesOwnTables) {
    const fs::path study = Study();
    ASSERT_EQ(RunFlight({"O", "CASE1"}, study), 0);
    ASSERT_EQ(RunFlight({"F", "SCEN1", "CASE1"}, study), 0);
    const fs::path run = study / "SCEN1" / "CASE1";
    ASSERT_EQ(RunCompute(run / "flight.pth"), kNoiseCompleted);
    // The copies run control keeps of the case's point and grid tables.
    for (const char* table : {"grid_std.dbf", "pop_nois.dbf", "loc_nois.dbf"})
        fs::copy_file(run / table, study / "SCEN1" / (std::string("BASE_CASE1_") + table));
    ASSERT_TRUE(Start());

    for (unsigned id : {apx::output::kGridStdTemplate, apx::output::kPopNoisTemplate, apx::output::kLocNoisTemplate})
        EXPECT_EQ(apx::output::AnnualizeScenarioOutput("SCEN1", id), 1) << id;
    for (const char* table : {"grid_std.dbf", "pop_nois.dbf", "loc_nois.dbf"}) {
        const std::string own = Dump(run / table);
        EXPECT_FALSE(own.empty()) << table;
        EXPECT_EQ(Dump(study / "SCEN1" / table), own) << table;
    }
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

}  // namespace
}  // namespace outputtest
