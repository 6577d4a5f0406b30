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

class Demo600RunTest : public testing::ConversionTest {};

// Every box answered by its default button, as an unattended start answers them; no edit of
// the converted study before it runs.
TEST_F(Demo600RunTest, TheConvertedDemoStudyRunsToTheDemosNoise) {
    const fs::path old = root_ / "demo600";
    fs::copy(APX_DEMO600_DIR, old, fs::copy_options::recursive);
    testing::TestHost host;
    host.program = kProgram;
    host.data = root_ / "data";
    host.sink = &log_;
    testing::ScriptedIdentifiers identifiers;
    host.identifiers = &identifiers;
    std::string converted;
    ASSERT_EQ(ConvertStudy((old / "study.apx").string(), converted, host), kConverted)
        << ::testing::PrintToString(BoxTexts());
    EXPECT_TRUE(identifiers.asked.empty());

    const fs::path demo = root_ / "demo";
    fs::copy(APX_DEMO_DIR, demo, fs::copy_options::recursive);
    UseDayPercentAtNight(demo / "CASE1");
    const Rows expected = TableRows(RunStudy(demo, "SCEN1", "CASE1"));
    const Rows levels = TableRows(RunStudy(converted, "SCENARIO_CASE1", "CASE1"));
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

}  // namespace
}  // namespace apx::conversion::testing
