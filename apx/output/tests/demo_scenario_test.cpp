// The demo study's scenario after the engines ran its one case at 100 percent: the
// scenario's tables rebuilt from the case's copies equal the case's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "apx/output/annualize.h"
#include "apx/res/ids.h"
#include "engines/common/start_token.h"
#include "output_test_support.h"
#include "platform/base/process.h"
#include "platform/qt/frame.h"

namespace outputtest {
namespace {

namespace fs = std::filesystem;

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
    EXPECT_EQ(apx::platform::runProgram(BinDir() / "dbftool", {"dump", table.string()}, options), 0)
        << table;
    return ReadText(options.stdoutFile);
}

// Flight's paths and compute's noise for SCEN1 of a study, as the engines run by hand: the
// case's standard grid as `dbftool dump` prints it.
std::string RunDemoScenario(const fs::path& study) {
    EXPECT_EQ(RunFlight({"F", "SCEN1", "CASE1"}, study), 0) << study;
    const fs::path run = study / "SCEN1" / "CASE1";
    EXPECT_EQ(RunCompute(run / "flight.pth"), kNoiseCompleted) << study;
    return Dump(run / "grid_std.dbf");
}

// The DNL column (field 10) of a dump.
std::vector<std::string> DnlColumn(const std::string& dump) {
    std::vector<std::string> values;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string field;
        for (int n = 1; n <= 10 && std::getline(fields, field, '|'); ++n)
            if (n == 10) values.push_back(field);
    }
    return values;
}

using DemoScenario = DemoStudyTest;

TEST_F(DemoScenario, RunOptionsShownAndClosedKeepTheScenarioAndTheRunComputesDnl) {
    const fs::path study = Study();
    const std::string scenarios = ReadText(study / "scenario.dbf");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(fwtest::SendCommand(ID_RUN_OPTIONS));
    POSITION pos = Scenarios()->GetFirstViewPosition();
    ASSERT_NE(pos, nullptr);
    Scenarios()->GetNextView(pos)->GetParentFrame()->SendMessage(WM_CLOSE);
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_CLOSE_STUDY));
    EXPECT_EQ(ReadText(study / "scenario.dbf"), scenarios);

    // Its next run computes what the engines compute on a copy nobody opened.
    const std::string dnl = RunDemoScenario(study);
    const std::vector<std::string> values = DnlColumn(dnl);
    ASSERT_EQ(values.size(), 49u) << "the 7 x 7 standard grid";
    EXPECT_NE(std::count(values.begin(), values.end(), "0.0"), 49);
    EXPECT_EQ(dnl, RunDemoScenario(app_.CopyDemo("untouched")));
}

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

    for (unsigned id : {IDR_GRID_STD_TEMPLATE, IDR_POP_NOIS_TEMPLATE, IDR_LOC_NOIS_TEMPLATE})
        EXPECT_EQ(apx::output::AnnualizeScenarioOutput("SCEN1", id), 1) << id;
    for (const char* table : {"grid_std.dbf", "pop_nois.dbf", "loc_nois.dbf"}) {
        const std::string own = Dump(run / table);
        EXPECT_FALSE(own.empty()) << table;
        EXPECT_EQ(Dump(study / "SCEN1" / table), own) << table;
    }
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

// The demo run with a 2 x 2 detailed grid beside its standard grid; its scenario metric DNL
// has its own switch on, so the engine writes each DNL row of the grid twice.
TEST_F(DemoScenario, DetailedRowsOfOneCaseOrOfEqualHalvesAreTheCasesOwn) {
    const fs::path study = Study();
    ChangeRow(study / "scenario.dbf", 0, {"", "", "", "", "", "", "", "", "Y"});  // DO_DTL
    // GRID, TYPE, X, Y, ANGLE, DIST_I, DIST_J, NUM_I, NUM_J as the standard grid's row has them.
    AppendCopiesOfRow(study / "SCEN1" / "grid.dbf", 1,
                      {{"DTL1", "D", -1.0, -1.0, 0.0, 1.0, 1.0, 2.0, 2.0}});
    AddCases({"CASE2"});
    AddScenario("HALVES", "DNL", {{"CASE1", 50.0, 1.0}, {"CASE2", 50.0, 1.0}});
    ASSERT_EQ(RunFlight({"O", "CASE1"}, study), 0);
    ASSERT_EQ(RunFlight({"F", "SCEN1", "CASE1"}, study), 0);
    const fs::path run = study / "SCEN1" / "CASE1";
    ASSERT_EQ(RunCompute(run / "flight.pth"), kNoiseCompleted);

    const std::string own = Dump(run / "grid_dtl.dbf");
    const std::vector<std::vector<std::string>> rows = ReadTable(run / "grid_dtl.dbf");
    ASSERT_FALSE(rows.empty());
    std::map<std::vector<std::string>, int> dnl;
    for (const auto& row : rows)
        if (row[0] == "DNL") ++dnl[row];
    ASSERT_FALSE(dnl.empty());
    for (const auto& [row, count] : dnl) EXPECT_EQ(count, 2) << testing::PrintToString(row);

    const std::pair<const char*, std::vector<std::string>> copies[] = {
        {"SCEN1", {"CASE1"}}, {"HALVES", {"CASE1", "CASE2"}}};
    for (const auto& [scenario, cases] : copies)
        for (const std::string& name : cases)
            for (const char* table : {"grid_std.dbf", "grid_dtl.dbf"})
                fs::copy_file(run / table, study / scenario / ("BASE_" + name + "_" + table));
    ASSERT_TRUE(Start());

    for (const char* scenario : {"SCEN1", "HALVES"}) {
        SCOPED_TRACE(scenario);
        EXPECT_EQ(apx::output::AnnualizeScenarioOutput(scenario, IDR_GRID_DTL_TEMPLATE), 1);
        // Operations, level and percent of every row as the case has them, each copy once.
        EXPECT_EQ(Dump(study / scenario / "grid_dtl.dbf"), own);
        EXPECT_EQ(Dump(study / scenario / "grid_std.dbf"), Dump(run / "grid_std.dbf"));
    }
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

}  // namespace
}  // namespace outputtest
