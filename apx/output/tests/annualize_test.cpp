// A scenario's point and grid tables combined from the copies of its cases' tables: levels
// of exposure metrics as weighted energies, maximum levels as the largest, time-above
// values weighted and added as the contouring grid adds them.
#include <gtest/gtest.h>

#include "apx/app/frame/frame_operations.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/output/annualize.h"
#include "apx/res/ids.h"
#include "output_test_support.h"

namespace outputtest {
namespace {

namespace fs = std::filesystem;
using apx::output::AnnualizeScenarioOutput;

class Annualize : public DemoStudyTest {
protected:
    void SetUp() override { AddCases({"WEST", "EAST"}); }
    // Both cases weighted as the examples weigh them: WEST 70 %, EAST 30 %, scale 1.
    void AddWeighted(const std::string& scenario, const std::string& metric) {
        AddScenario(scenario, metric, {{"EAST", 30.0, 1.0}, {"WEST", 70.0, 1.0}});
    }
    void Base(const std::string& scenario, const std::string& caseName, const std::string& table,
              const std::vector<Row>& rows) {
        WriteTable(Study() / scenario / ("BASE_" + caseName + "_" + table), table, rows);
    }
    Rows Result(const std::string& scenario, const std::string& table) {
        return ReadTable(Study() / scenario / table);
    }
};

// A standard-grid row of grid G at (i, 2): field 9, DNL, CNEL, LAMAX and TALA given.
Row GridRow(double i, double level, double dnl, double cnel, double lamax, double tala) {
    Row row(25, 0.0);
    row[0] = std::string("G");
    row[1] = i;
    row[2] = 2.0;
    row[3] = 1000.0;
    row[4] = 2000.0;
    row[5] = 100.0;
    row[6] = 39.5;
    row[7] = -98.5;
    row[8] = level;
    row[9] = dnl;
    row[10] = cnel;
    row[15] = lamax;
    row[16] = tala;
    return row;
}

// A detailed-grid row of one departure at grid G (1, 2).
Row DetailRow(double operations, double single, double level, double percent) {
    return {std::string("DNL"), std::string("G"), 1.0, 2.0, std::string("JETLG1"), std::string("D"),
            std::string("STANDARD"), std::string("1"), std::string("09"), std::string("D1"), std::string("0"),
            1500.0, 1000.0, 30.0, 160.0, 20000.0, operations, single, level, percent};
}

// The main frame's Output commands and the scenario-parameter window annualize through the
// frame's operations, which the output family connects when the program starts.
TEST_F(Annualize, TheFramesOperationReachesTheOutputFamily) {
    AddWeighted("SDNL", "DNL");
    Base("SDNL", "WEST", "loc_nois.dbf", {{std::string("P1"), 60.0}});
    Base("SDNL", "EAST", "loc_nois.dbf", {{std::string("P1"), 70.0}});
    ASSERT_TRUE(Start());
    apx::app::FrameOperations::Set(std::make_unique<apx::app::FrameOperations>());
    apx::app::FrameOperations::Current().AnnualizeScenarioOutput("SDNL", IDR_LOC_NOIS_TEMPLATE);
    EXPECT_EQ(Result("SDNL", "loc_nois.dbf"), (Rows{{"P1", "65.7"}}));  // 10 log (0.7 x 10^6 + 0.3 x 10^7)
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

TEST_F(Annualize, PointLevelsCombineByTheTypeOfTheScenariosMetric) {
    struct Case {
        const char* scenario;
        const char* metric;
        double west;
        double east;
        const char* combined;
    };
    const Case cases[] = {
        {"SDNL", "DNL", 60.0, 70.0, "65.7"},    // 10 log (0.7 x 10^6 + 0.3 x 10^7)
        {"SMAX", "LAMAX", 80.0, 85.0, "85.0"},   // the larger, whatever the weights
        {"STA", "TALA", 12.0, 5.0, "9.9"},       // 0.7 x 12 + 0.3 x 5 minutes
    };
    for (const Case& c : cases) {
        AddWeighted(c.scenario, c.metric);
        Base(c.scenario, "WEST", "loc_nois.dbf", {{std::string("P1"), c.west}});
        Base(c.scenario, "EAST", "loc_nois.dbf", {{std::string("P1"), c.east}});
    }
    // Points of one case only, cases in key order (EAST first), rows in file order.
    Base("SDNL", "WEST", "loc_nois.dbf", {{std::string("P1"), 60.0}, {std::string("P2"), 50.0}});
    Base("SDNL", "EAST", "loc_nois.dbf", {{std::string("P1"), 70.0}, {std::string("P3"), 70.0}});
    Base("SDNL", "WEST", "pop_nois.dbf", {{std::string("BLOCK 17"), 60.0}});
    Base("SDNL", "EAST", "pop_nois.dbf", {{std::string("BLOCK 17"), 70.0}});
    ASSERT_TRUE(Start());

    for (const Case& c : cases) {
        EXPECT_EQ(AnnualizeScenarioOutput(c.scenario, IDR_LOC_NOIS_TEMPLATE), 1) << c.metric;
        if (std::string(c.scenario) != "SDNL") {
            EXPECT_EQ(Result(c.scenario, "loc_nois.dbf"), (Rows{{"P1", c.combined}})) << c.metric;
        }
    }
    // 70 + 10 log 0.3 and 50 + 10 log 0.7.
    EXPECT_EQ(Result("SDNL", "loc_nois.dbf"), (Rows{{"P1", "65.7"}, {"P3", "64.8"}, {"P2", "48.5"}}));
    EXPECT_FALSE(fs::exists(Study() / "SDNL" / "pop_nois.dbf")) << "only the table asked for";
    EXPECT_EQ(AnnualizeScenarioOutput("SDNL", IDR_POP_NOIS_TEMPLATE), 1);
    EXPECT_EQ(Result("SDNL", "pop_nois.dbf"), (Rows{{"BLOCK 17", "65.7"}}));
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

TEST_F(Annualize, ACaseWithoutWeightAddsNothingAndAPointWithNoneIsBlank) {
    AddScenario("SZERO", "DNL", {{"EAST", 100.0, 1.0}, {"WEST", 0.0, 1.0}});
    Base("SZERO", "EAST", "loc_nois.dbf", {{std::string("P1"), 70.0}});
    Base("SZERO", "WEST", "loc_nois.dbf", {{std::string("P1"), 60.0}, {std::string("P2"), 50.0}});
    ASSERT_TRUE(Start());
    EXPECT_EQ(AnnualizeScenarioOutput("SZERO", IDR_LOC_NOIS_TEMPLATE), 1);
    EXPECT_EQ(Result("SZERO", "loc_nois.dbf"), (Rows{{"P1", "70.0"}, {"P2", ""}}));
}

TEST_F(Annualize, GridsCombineEachColumnByItsMetricAndDetailedRowsShareThePoint) {
    AddWeighted("SGRID", "DNL");
    // The scenario computes DNL but not CNEL: CNEL keeps the last case's value (WEST).
    Base("SGRID", "EAST", "grid_std.dbf", {GridRow(1.0, 70.0, 70.0, 71.0, 85.0, 5.0)});
    Base("SGRID", "WEST", "grid_std.dbf", {GridRow(1.0, 60.0, 60.0, 61.0, 80.0, 12.0)});
    Base("SGRID", "EAST", "grid_dtl.dbf", {DetailRow(4.0, 82.0, 58.0, 10.0)});
    Base("SGRID", "WEST", "grid_dtl.dbf", {DetailRow(2.0, 80.0, 55.0, 50.0)});
    ASSERT_TRUE(Start());

    EXPECT_EQ(AnnualizeScenarioOutput("SGRID", IDR_GRID_DTL_TEMPLATE), 1);
    const Rows grid = Result("SGRID", "grid_std.dbf");
    ASSERT_EQ(grid.size(), 1u);
    const std::vector<std::string> expected = {"G",     "1",     "2",     "1000.0000", "2000.0000", "100.0", "39.500000",
                                               "-98.500000", "65.7",  "65.7",  "61.0",  "0.0",   "0.0",   "0.0",   "0.0",
                                               "85.0",  "9.9",   "0.0",   "0.0",   "0.0",   "0.0",   "0.0",   "0.0",   "0.0",
                                               "0.0"};
    EXPECT_EQ(grid[0], expected);
    const Rows detail = Result("SGRID", "grid_dtl.dbf");
    ASSERT_EQ(detail.size(), 1u);
    // Fields 1 to 18 as first read (EAST comes first). Field 17: 0.7 x 2 + 0.3 x 4; field 19: 10 log (0.7 x 10^5.5 + 0.3 x 10^5.8); field 20:
    // 100 (0.7 x 0.5 x 10^6 + 0.3 x 0.1 x 10^7) / (0.7 x 10^6 + 0.3 x 10^7).
    const std::vector<std::string> row = {"DNL", "G", "1", "2", "JETLG1", "D", "STANDARD", "1", "09", "D1", "0",
                                          "1500.0", "1000", "30.0", "160.0", "20000.00", "2.600000", "82.0",
                                          "56.1", "17.568"};
    EXPECT_EQ(detail[0], row);
}

TEST_F(Annualize, AMissingCaseCopyIsNamedAndLeavesTheTableEmpty) {
    AddWeighted("SMISS", "DNL");
    Base("SMISS", "WEST", "loc_nois.dbf", {{std::string("P1"), 60.0}});
    WriteTable(Study() / "SMISS" / "loc_nois.dbf", "loc_nois.dbf", {{std::string("OLD"), 1.0}});
    ASSERT_TRUE(Start());
    EXPECT_EQ(AnnualizeScenarioOutput("SMISS", IDR_LOC_NOIS_TEMPLATE), 0);
    EXPECT_TRUE(Saw("Could not open file"));
    EXPECT_TRUE(Saw("BASE_EAST_loc_nois.dbf"));
    apx::core::DbfFile table;
    ASSERT_TRUE(table.Open(apx::core::DbfFile::kRead, (Study() / "SMISS" / "loc_nois.dbf").c_str()));
    EXPECT_EQ(table.GetFieldCount(), 2);
    EXPECT_EQ(table.GetRecordCount(), 0);
}

TEST_F(Annualize, AnUnknownScenarioOrATableNotRunIsNoFailure) {
    AddScenario("SONE", "DNL", {{"WEST", 100.0, 1.0}});
    ASSERT_TRUE(Start());
    EXPECT_EQ(AnnualizeScenarioOutput("NOSUCH", IDR_LOC_NOIS_TEMPLATE), 1);
    EXPECT_EQ(AnnualizeScenarioOutput("SONE", IDR_CASE_INPUT_REPORT), 1);
    EXPECT_FALSE(fs::exists(Study() / "SONE" / "loc_nois.dbf"));
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

}  // namespace
}  // namespace outputtest
