// The demo study of the previous version converted as a new user would, then run through the
// engines as the demo script runs the current demo study: both give the same noise.
#include "apx/conversion/tests/conversion_test_support.h"
#include "platform/base/process.h"
#include "platform/base/testing/temp_dir.h"

namespace apx::conversion::testing {
namespace {

constexpr int kNoiseCompleted = 36;  // the exit byte of the noise engine's success
const fs::path kProgram = APX_BIN_DIR;

// What a program printed, without its line end.
std::string Printed(const fs::path& file) {
    std::string text = apx::testing::readFile(file);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::string StartToken(const fs::path& scratch, const std::string& text = "") {
    platform::ProcessOptions options;
    options.stdoutFile = scratch / "token.txt";
    std::vector<std::string> args;
    if (!text.empty()) args.push_back(text);
    EXPECT_EQ(platform::runProgram(kProgram / "starttoken", args, options), 0);
    return Printed(options.stdoutFile);
}

int RunEngine(const fs::path& scratch, const std::string& engine,
              const std::vector<std::string>& args) {
    platform::ProcessOptions options;
    options.workingDirectory = kProgram;
    options.stdoutFile = scratch / (engine + ".txt");
    return platform::runProgram(kProgram / engine, args, options);
}

// Calculated operations, flight paths and noise of one scenario's case; its location point
// noise table.
fs::path RunStudy(const fs::path& study, const std::string& scenario, const std::string& caseName) {
    const std::string program = kProgram.string() + "/", folder = study.string() + "/";
    EXPECT_EQ(RunEngine(study, "flight", {"O", program, folder, caseName, StartToken(study)}), 0);
    EXPECT_EQ(
        RunEngine(study, "flight", {"F", program, folder, scenario, caseName, StartToken(study)}),
        0);
    const fs::path pth = study / scenario / caseName / "flight.pth";
    const std::string token = StartToken(study, pth.string());
    EXPECT_EQ(RunEngine(study, "compute", {token, std::to_string(token.size())}), kNoiseCompleted);
    return pth.parent_path() / "loc_nois.dbf";
}

class Demo600RunTest : public testing::ConversionTest {
protected:
    // The older demo study, its case named `caseName` (its folder and the output setup naming it
    // alike), converted with every box answered by its default button, as an unattended start
    // answers them: the conversion finds no error and asks for no identifier.
    fs::path Convert(const std::string& caseName = "CASE1") {
        const fs::path old = root_ / "demo600";
        fs::copy(APX_DEMO600_DIR, old, fs::copy_options::recursive);
        if (caseName != "CASE1") {
            testing::SetFields(old / "case.dbf", 0, {{1, caseName}});
            testing::SetFields(old / "output.dbf", 0, {{4, caseName}});
            fs::rename(old / "CASE1", old / caseName);
        }
        testing::TestHost host;
        host.program = kProgram;
        host.data = root_ / "data";
        host.sink = &log_;
        testing::ScriptedIdentifiers identifiers;
        host.identifiers = &identifiers;
        std::string converted;
        EXPECT_EQ(ConvertStudy((old / "study.apx").string(), converted, host), kConverted)
            << ::testing::PrintToString(BoxTexts());
        EXPECT_TRUE(identifiers.asked.empty());
        return converted;
    }

    // No edit of the converted study before it runs: its scenario's noise is the current demo
    // study's.
    void ExpectTheDemosNoise(const fs::path& converted, const std::string& scenario,
                             const std::string& caseName) {
        const fs::path demo = root_ / "demo";
        fs::copy(APX_DEMO_DIR, demo, fs::copy_options::recursive);
        UseDayPercentAtNight(demo / "CASE1");
        const Rows expected = TableRows(RunStudy(demo, "SCEN1", "CASE1"));
        const Rows levels = TableRows(RunStudy(converted, scenario, caseName));
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(levels.size(), expected.size());
        int differing = 0;
        for (size_t r = 0; r < levels.size(); ++r) {
            ASSERT_EQ(levels[r].size(), expected[r].size());
            for (size_t f = 0; f < levels[r].size(); ++f) {
                if (levels[r][f] == expected[r][f]) continue;
                ++differing;
                ADD_FAILURE() << "point " << expected[r].at(0) << ", field " << f + 1 << ": "
                              << levels[r][f] << " against " << expected[r][f];
            }
        }
        EXPECT_EQ(differing, 0);
    }
};

TEST_F(Demo600RunTest, TheConvertedDemoStudyRunsToTheDemosNoise) {
    const fs::path converted = Convert();
    ExpectTheDemosNoise(converted, "SCENARIO_CASE1", "CASE1");
}

// The scenario's name, cut to the 40 characters of a key, ends in a blank that the key drops:
// its folder drops it too, so the grids copied into it and the records naming it find one
// folder, and the scenario runs.
TEST_F(Demo600RunTest, ACaseWhoseCutScenarioNameEndsInABlankRunsToTheDemosNoise) {
    const std::string caseName = "ALTERNATIVE 3A NORTH FLOW 2030 WITH";
    const std::string scenario = "SCENARIO_ALTERNATIVE 3A NORTH FLOW 2030";
    const fs::path converted = Convert(caseName);
    ASSERT_FALSE(converted.empty());
    EXPECT_EQ(log_.blocks.back(), "Your study was successfully converted to APX 7.0.");
    EXPECT_EQ(testing::FolderNames(converted),
              (std::set<std::string>{caseName, scenario, "DNL65"}));
    EXPECT_EQ(testing::Column(TableRows(converted / "scenario.dbf")),
              std::vector<std::string>{scenario});
    EXPECT_EQ(TableRows(converted / "output.dbf").at(0).at(3), scenario);
    ExpectTheDemosNoise(converted, scenario, caseName);
}

}  // namespace
}  // namespace apx::conversion::testing
