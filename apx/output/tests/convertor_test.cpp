// An output's case grids converted and annualized into its contouring grid, and the record
// of what it was built with: on the demo study after its engines ran, and on fixed-grid
// fixtures whose cases weigh by metric family.
#include "apx/output/convertor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/error_report.h"
#include "apx/output/annualize.h"
#include "apx/output/contour_output.h"
#include "apx/output/output_preprocessor.h"
#include "apx/output/zrbgf/zrbgf_reader.h"
#include "apx/res/ids.h"
#include "engines/common/start_token.h"
#include "output_test_support.h"
#include "platform/base/process.h"

namespace outputtest::convertortest {
namespace {

namespace fs = std::filesystem;
using apx::cases::CScenario;
using apx::cases::CScenarioParam;
using apx::output::Convertor;
using apx::output::CTOutputSetup;
using apx::output::OutputGraphicsPreProcessor;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

apx::zrbgf::GridSet Grids(const fs::path& path) {
    std::string error;
    const auto doc = apx::zrbgf::ReadZrbgf(path.string(), error);
    EXPECT_TRUE(doc.has_value()) << error;
    return doc ? doc->grids : apx::zrbgf::GridSet{};
}

// What `zrbgfdump` prints of a grid file.
std::string Dump(const fs::path& grid) {
    apx::platform::ProcessOptions options;
    options.stdoutFile = grid.string() + ".dump";
    EXPECT_EQ(apx::platform::runProgram(BinDir() / "zrbgfdump", {grid.string()}, options), 0)
        << grid;
    return ReadBytes(options.stdoutFile);
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

void SetWriteTime(const fs::path& path, std::chrono::seconds fromNow) {
    fs::last_write_time(path, fs::file_time_type::clock::now() + fromNow);
}

class OutputGrids : public DemoStudyTest {
protected:
    // The output rows, as output.dbf holds them, before the program starts.
    struct Output {
        std::string name, metric, scenario;
        std::string type = "S";
        std::string second = "-NONE-";
    };
    void WriteOutputs(const std::vector<Output>& outputs) {
        std::vector<Row> rows;
        for (const Output& o : outputs) {
            rows.push_back({o.name, o.metric, o.type, o.scenario, o.second, std::string("-NONE-"),
                            std::string("-NONE-"), std::string("-NONE-"), 55.0, 85.0, 5.0});
            fs::create_directories(Study() / o.name);
        }
        WriteTable(Study() / "output.dbf", "output.dbf", rows);
    }
    CScenario* Scenario(const std::string& name) {
        return dynamic_cast<CScenario*>(
            Scenarios()->FindRecord(CString((name + std::string(40 - name.size(), ' ')).c_str())));
    }
    // The scenario as a run leaves it: its run date and duration.
    CScenario* MarkRun(const std::string& name) {
        CScenario* s = Scenario(name);
        EXPECT_NE(s, nullptr) << name;
        if (s != nullptr) {
            s->lastRun = "01-Jan-24 00:00";
            s->duration = "0000:01:05";
        }
        return s;
    }
    const CScenarioParam* Param(const std::string& scenario, const std::string& caseName) {
        CStaticDoc* params =
            apx::cases::FindOrOpenStudyTable(IDR_SCENARIO_PARAMS, scenario.c_str());
        if (params == nullptr) return nullptr;
        return dynamic_cast<const CScenarioParam*>(params->FindRecord(
            CString((caseName + std::string(40 - caseName.size(), ' ')).c_str())));
    }
};

// ---- The demo scenario run by the engines

TEST_F(OutputGrids, DemoRunConvertsItsCaseGridAndBuildsTheOutputsGrid) {
    const fs::path study = Study();
    const fs::path scen = study / "SCEN1";
    const fs::path run = scen / "CASE1";
    ASSERT_EQ(RunFlight({"F", "SCEN1", "CASE1"}, study), 0);
    ASSERT_EQ(RunCompute(run / "flight.pth"), kNoiseCompleted);
    ASSERT_TRUE(fs::exists(run / "zontra.grd")) << ReadBytes(run / "console.txt");
    // The copy of the population table run control keeps, which the preparation annualizes.
    fs::copy_file(run / "pop_nois.dbf", scen / "BASE_CASE1_pop_nois.dbf");
    WriteOutputs({{"OUT1", "DNL", "SCEN1"}});
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun("SCEN1");
    const auto out1 = OutputRow("OUT1");
    ASSERT_NE(out1, nullptr);

    Convertor converter(out1.get());
    ASSERT_TRUE(converter.Convert(0));
    const fs::path base = scen / "BASE_CASE1_zontra.grd";
    const std::string dump = Dump(base);
    EXPECT_NE(dump.find("SORC"), std::string::npos);
    EXPECT_NE(dump.find("\"Case " + (scen / "").string() + "\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\" Run Date: 01-Jan-24 00:00\""), std::string::npos) << dump;
    EXPECT_EQ(Count(dump, "DESS"), 2 + 10 + 5);
    EXPECT_NE(dump.find("\"Output " + (study / "OUT1" / "").string() + "\""), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("MTRC"), std::string::npos);
    EXPECT_NE(dump.find("\"DNL   \" \"dB\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("GRID"), std::string::npos);
    EXPECT_NE(dump.find("    \"0\" "), std::string::npos);
    EXPECT_GT(Count(dump, "SUBG"), 0) << "the demo's contours refine the grid";

    // The one case stands for the scenario; the output's folder gets its grid and the
    // scenario's grid table and runway file.
    OutputGraphicsPreProcessor prep;
    prep.SetCurrentOutput(out1.get(), &converter);
    int regenerated = -1;
    ASSERT_EQ(prep.AnnualizeScenarios(&regenerated), 1);
    EXPECT_EQ(regenerated, 0);
    const auto caseGrids = Grids(base);
    const auto outputGrids = Grids(study / "OUT1" / "zontra.grd");
    ASSERT_TRUE(caseGrids.grid.has_value());
    ASSERT_TRUE(outputGrids.grid.has_value());
    EXPECT_EQ(outputGrids.grid->values, caseGrids.grid->values);
    EXPECT_EQ(outputGrids.subgrids.size(), caseGrids.subgrids.size());
    for (const char* file : {"grid.dbf", "_rwy_trk.bin"})
        EXPECT_EQ(ReadBytes(study / "OUT1" / file), ReadBytes(scen / file)) << file;

    // The converter compute started wrote the same values into the case's folder.
    const auto converted = Grids(run / "zontra.grd");
    ASSERT_TRUE(converted.grid.has_value());
    EXPECT_EQ(converted.grid->values, caseGrids.grid->values);
    ASSERT_EQ(converted.subgrids.size(), caseGrids.subgrids.size());
    for (std::size_t k = 0; k < converted.subgrids.size(); ++k)
        EXPECT_EQ(converted.subgrids[k].values, caseGrids.subgrids[k].values) << k;

    // Recorded and contoured after the case grid: up to date until the grid is newer.
    ASSERT_EQ(prep.UpdateOutputBin(), 1);
    WriteBytes(study / "OUT1" / "contours.dat", "contours");
    SetWriteTime(study / "OUT1" / "contours.dat", std::chrono::seconds(10));
    EXPECT_TRUE(converter.IsUpToDate(0));
    EXPECT_FALSE(converter.IsUpToDate(1));
    SetWriteTime(run / "grid", std::chrono::seconds(20));
    EXPECT_FALSE(converter.IsUpToDate(0));
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());

    // The converter refuses a cut grid file and leaves no grid of it.
    fs::remove(run / "zontra.grd");
    const std::string grid = ReadBytes(run / "grid");
    WriteBytes(run / "grid", grid.substr(0, grid.size() / 2));
    EXPECT_NE(apx::platform::runProgram(BinDir() / "apxconvert",
                                        {"100", (run / "metric.cfg").string()}, {}),
              0);
    EXPECT_FALSE(fs::exists(run / "zontra.grd"));
    EXPECT_FALSE(fs::exists(run / "zontra.grd.part"));
}

// Deleting an output's file logs only a file that is there and stays.
TEST_F(OutputGrids, DeletingAMissingOutputFileIsNoError) {
    WriteOutputs({{"OUT1", "DNL", "SCEN1"}});
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    const auto out1 = OutputRow("OUT1");
    ASSERT_NE(out1, nullptr);
    Convertor converter(out1.get());
    converter.SetFolder(FALSE);
    const fs::path log = Study() / "apxerror.txt";
    const fs::path folder = Study() / "OUT1";
    WriteBytes(folder / "conr_pts.dbf", "points");
    EXPECT_TRUE(converter.DeleteOutputFile(IDS_CONR_PTS_DBF, FALSE));
    EXPECT_FALSE(fs::exists(folder / "conr_pts.dbf"));
    EXPECT_FALSE(converter.DeleteOutputFile(IDS_CONR_PTS_DBF, FALSE));
    EXPECT_FALSE(converter.DeleteOutputFile(IDS_PCT_AREA_DBF, FALSE));
    EXPECT_EQ(ReadBytes(log).find("Could not delete file"), std::string::npos) << ReadBytes(log);

    // A folder under the file's name cannot be deleted as the file.
    fs::create_directories(folder / "pop_conr.dbf" / "inner");
    EXPECT_FALSE(converter.DeleteOutputFile(IDS_POP_CONR_DBF, FALSE));
    EXPECT_TRUE(fs::exists(folder / "pop_conr.dbf"));
    EXPECT_EQ(Count(ReadBytes(log), " Could not delete file in Output subdirectory "), 1)
        << ReadBytes(log);
}

// ---- output.bin through the preparation

TEST_F(OutputGrids, OutputBinKeepsOneRecordPerOutputInPlace) {
    WriteOutputs({{"OUTA", "DNL", "SCEN1"}, {"OUTB", "DNL", "SCEN1"}});
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    const fs::path bin = Study() / "output.bin";
    auto a = OutputRow("OUTA");
    auto b = OutputRow("OUTB");
    OutputGraphicsPreProcessor prep;
    prep.SetCurrentOutput(a.get(), nullptr);
    ASSERT_EQ(prep.UpdateOutputBin(), 1);
    EXPECT_EQ(fs::file_size(bin), 287u);
    prep.SetCurrentOutput(b.get(), nullptr);
    ASSERT_EQ(prep.UpdateOutputBin(), 1);
    a->lowLevel = "60.0";
    prep.SetCurrentOutput(a.get(), nullptr);
    ASSERT_EQ(prep.UpdateOutputBin(), 1);
    const std::string bytes = ReadBytes(bin);
    ASSERT_EQ(bytes.size(), 574u);
    EXPECT_EQ(bytes.substr(4, 4), "OUTA");
    EXPECT_EQ(bytes.substr(287 + 4, 4), "OUTB");
    float low = 0.0f;
    std::memcpy(&low, bytes.data() + 287 - 12, 4);
    EXPECT_FLOAT_EQ(low, 60.0f);

    // The same output in another letter case takes over the record.
    a->SetKey(CString("outa"), true);
    a->NormalizeKey();
    a->lowLevel = "65.0";
    ASSERT_EQ(prep.UpdateOutputBin(), 1);
    const std::string again = ReadBytes(bin);
    ASSERT_EQ(again.size(), 574u);
    EXPECT_EQ(again.substr(4, 4), "OUTA");
    std::memcpy(&low, again.data() + 287 - 12, 4);
    EXPECT_FLOAT_EQ(low, 65.0f);

    Convertor converter(b.get());
    EXPECT_FALSE(converter.IsUpToDate(1));
}

// ---- Fixed-grid fixtures: two cases weighted by the scenario's percentages

class FixedGrids : public OutputGrids {
protected:
    void SetUp() override { AddCases({"CASEA", "CASEB"}); }

    // A fixed-grid scenario of both cases with these percentages, its output of the same
    // metric, and 3 x 3 case results of one value each.
    void Build(const std::string& scenario, const std::string& metric, std::vector<Weight> weights,
               std::vector<double> values) {
        AddScenario(scenario, metric, weights);
        fs::copy_file(Study() / "SCEN1" / "grid.dbf", Study() / scenario / "grid.dbf");
        WriteBytes(Study() / scenario / "_rwy_trk.bin", "runways and tracks");
        for (std::size_t k = 0; k < weights.size(); ++k) {
            const fs::path folder = Study() / scenario / weights[k].caseName;
            fs::create_directories(folder);
            std::string bytes;
            for (int p = 0; p < 9; ++p) {
                const float x = 100.0f * static_cast<float>(p), y = 0.0f;
                const double level = values[k];
                bytes.append(reinterpret_cast<const char*>(&x), 4);
                bytes.append(reinterpret_cast<const char*>(&y), 4);
                bytes.append(reinterpret_cast<const char*>(&level), 8);
            }
            WriteBytes(folder / "fixedgrid", bytes);
            WriteTable(Study() / scenario / ("BASE_" + weights[k].caseName + "_pop_nois.dbf"),
                       "pop_nois.dbf", {});
        }
        outputs_.push_back({"OUT" + scenario, metric, scenario});
    }
    void StartWithOutputs() {
        WriteOutputs(outputs_);
        ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    }
    // The program started with the scenario run on a fixed grid of 7.5 nmi spacing (3 x 3
    // points over the demo's 16 nmi contour grid).
    void StartWithFixedGrid(const std::string& scenario) {
        StartWithOutputs();
        SetFixedGrid(scenario);
    }
    void SetFixedGrid(const std::string& scenario) {
        CScenario* s = MarkRun(scenario);
        ASSERT_NE(s, nullptr);
        s->contour = 3;
        s->refinementChosen = 0;
        s->spacing = static_cast<float>(7.5 * 1852.0 / 0.3048);
    }
    std::vector<Output> outputs_;
    // Converts and annualizes; the values of the output's grid.
    std::vector<float> Annualize(const std::string& scenario, int expected = 1) {
        const auto output = OutputRow("OUT" + scenario);
        if (output == nullptr) return {};
        Convertor converter(output.get());
        EXPECT_TRUE(converter.Convert(0));
        OutputGraphicsPreProcessor prep;
        prep.SetCurrentOutput(output.get(), &converter);
        int regenerated = -1;
        EXPECT_EQ(prep.AnnualizeScenarios(&regenerated), expected);
        if (expected == 0) return {};
        EXPECT_EQ(regenerated, 1);
        const auto grids = Grids(Study() / ("OUT" + scenario) / "zontra.grd");
        if (!grids.grid) return {};
        EXPECT_EQ(grids.grid->nx, 3);
        EXPECT_EQ(grids.grid->ny, 3);
        return grids.grid->values;
    }
};

TEST_F(FixedGrids, CasesWeighByTheMetricFamily) {
    struct Case {
        const char* scenario;
        const char* metric;
        double percentA, percentB;
        double valueA, valueB;
        double expected;
    };
    // Exposure: each v - 3.0103, combined as energies; time above: v x s x w summed;
    // maximum level: the larger, unweighted.
    const std::vector<Case> cases = {
        {"SEXP", "DNL", 50.0, 50.0, 62.5, 62.5, 62.5},
        {"STA6", "TALA", 60.0, 40.0, 10.0, 20.0, 14.0},
        {"STA7", "TALA", 70.0, 30.0, 12.0, 5.0, 9.9},
        {"SMAX", "LAMAX", 70.0, 30.0, 80.0, 85.0, 85.0},
    };
    for (const Case& c : cases)
        Build(c.scenario, c.metric, {{"CASEA", c.percentA, 1.0}, {"CASEB", c.percentB, 1.0}},
              {c.valueA, c.valueB});
    StartWithOutputs();
    for (const Case& c : cases) SetFixedGrid(c.scenario);
    for (const Case& c : cases) {
        const std::vector<float> values = Annualize(c.scenario);
        ASSERT_EQ(values.size(), 9u) << c.scenario;
        for (float v : values) EXPECT_NEAR(v, c.expected, 0.001) << c.scenario;
        // Weighted grids are kept per case, and a case loses its flag once its grid is.
        EXPECT_EQ(Param(c.scenario, "CASEA")->useSwitch, 'N') << c.scenario;
        EXPECT_EQ(Param(c.scenario, "CASEB")->useSwitch, 'N') << c.scenario;
    }
    for (const char* name : {"zontra000000.grd", "zontra000001.grd"})
        EXPECT_TRUE(fs::exists(Study() / "STA6" / name)) << name;
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

TEST_F(FixedGrids, TimeAboveAgreesWithTheStandardGrid) {
    Build("STA7", "TALA", {{"CASEA", 70.0, 1.0}, {"CASEB", 30.0, 1.0}}, {12.0, 5.0});
    // The same point in both cases' standard grids: field 9 (the scenario's metric) and TALA.
    for (const auto& [caseName, value] :
         {std::pair<std::string, double>{"CASEA", 12.0}, {"CASEB", 5.0}}) {
        Row row(25, 0.0);
        row[0] = std::string("STD1");
        row[1] = 1.0;
        row[2] = 1.0;
        row[8] = value;
        row[16] = value;
        WriteTable(Study() / "STA7" / ("BASE_" + caseName + "_grid_std.dbf"), "grid_std.dbf",
                   {row});
    }
    StartWithFixedGrid("STA7");
    const std::vector<float> values = Annualize("STA7");
    ASSERT_EQ(values.size(), 9u);
    EXPECT_NEAR(values[4], 9.9, 0.001);
    ASSERT_EQ(apx::output::AnnualizeScenarioOutput("STA7", IDR_GRID_STD_TEMPLATE), 1);
    const auto table = ReadTable(Study() / "STA7" / "grid_std.dbf");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_NEAR(std::stod(table[0][16]), values[4], 0.05);
    EXPECT_NEAR(std::stod(table[0][8]), values[4], 0.05);
}

TEST_F(FixedGrids, PercentagesNotSummingToHundredWriteNothing) {
    Build("S999", "TALA",
          {{"CASEA", 33.3333, 1.0}, {"CASEB", 33.3333, 1.0}, {"CASE1", 33.3332, 1.0}},
          {10.0, 20.0, 30.0});
    StartWithFixedGrid("S999");
    Annualize("S999", 0);
    EXPECT_TRUE(
        Saw("Sum of Annualization Percentages is not equal to 100.\nCannot create zontra.grd"))
        << testing::PrintToString(script_.Texts());
    EXPECT_FALSE(fs::exists(Study() / "OUTS999" / "zontra.grd"));
    EXPECT_FALSE(fs::exists(Study() / "S999" / "zontra000000.grd"));
    EXPECT_EQ(Param("S999", "CASEA")->useSwitch, 'Y');
}

TEST_F(FixedGrids, ThirdsSumToHundred) {
    Build("S333", "TALA",
          {{"CASEA", 33.3333, 1.0}, {"CASEB", 33.3333, 1.0}, {"CASE1", 33.3334, 1.0}},
          {30.0, 30.0, 30.0});
    StartWithFixedGrid("S333");
    const std::vector<float> values = Annualize("S333");
    ASSERT_EQ(values.size(), 9u);
    EXPECT_NEAR(values[0], 30.0, 0.001);
}

TEST_F(FixedGrids, FlaggedCaseWithoutItsGridStopsAndKeepsItsFlag) {
    Build("SMIS", "TALA", {{"CASEA", 50.0, 1.0}, {"CASEB", 50.0, 1.0}}, {10.0, 20.0});
    StartWithFixedGrid("SMIS");
    const auto output = OutputRow("OUTSMIS");
    ASSERT_NE(output, nullptr);
    Convertor converter(output.get());
    ASSERT_TRUE(converter.Convert(0));
    fs::remove(Study() / "SMIS" / "BASE_CASEB_zontra.grd");
    OutputGraphicsPreProcessor prep;
    prep.SetCurrentOutput(output.get(), &converter);
    int regenerated = 0;
    EXPECT_EQ(prep.AnnualizeScenarios(&regenerated), 0);
    EXPECT_EQ(Param("SMIS", "CASEA")->useSwitch, 'N');
    EXPECT_EQ(Param("SMIS", "CASEB")->useSwitch, 'Y');
    EXPECT_FALSE(fs::exists(Study() / "OUTSMIS" / "zontra.grd"));
}

// ---- The preparation of chosen outputs

TEST_F(FixedGrids, NoNamesPrepareNothing) {
    Build("SFIX", "DNL", {{"CASEA", 50.0, 1.0}, {"CASEB", 50.0, 1.0}}, {60.0, 70.0});
    StartWithFixedGrid("SFIX");
    const OutputGraphicsPreProcessor prep({}, 0);
    EXPECT_EQ(prep.GetOutputName(0), nullptr);
    EXPECT_FALSE(fs::exists(Study() / "output.bin"));
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

// Fixed grids cannot be combined: the output fails before its old contour tables go, is not
// recorded and keeps its repeat letter.
TEST_F(FixedGrids, CombinedFixedGridOutputFailsBeforeItsTablesChange) {
    Build("SFA", "DNL", {{"CASEA", 50.0, 1.0}, {"CASEB", 50.0, 1.0}}, {60.0, 70.0});
    Build("SFB", "DNL", {{"CASEA", 50.0, 1.0}, {"CASEB", 50.0, 1.0}}, {65.0, 75.0});
    outputs_.push_back({"OUTD", "DNL", "SFA", "D", "SFB"});
    StartWithOutputs();
    SetFixedGrid("SFA");
    SetFixedGrid("SFB");
    WriteBytes(Study() / "OUTD" / "conr_pts.dbf", "old contour points");
    auto row = OutputRow("OUTD");
    ASSERT_NE(row, nullptr);
    row->repeat = 'Y';
    Outputs()->UpdateRecord(nullptr, row.get(), TRUE, TRUE);

    const OutputGraphicsPreProcessor prep({CString("OUTD")}, 0);
    EXPECT_NE(prep.GetOutputName(0), nullptr);
    EXPECT_FALSE(prep.WasPrepared(0));
    EXPECT_TRUE(Saw("Could not setup input for Zontra "))
        << testing::PrintToString(script_.Texts());
    EXPECT_EQ(ReadBytes(Study() / "OUTD" / "conr_pts.dbf"), "old contour points");
    EXPECT_FALSE(fs::exists(Study() / "output.bin"));
    EXPECT_EQ(OutputRow("OUTD")->repeat, 'Y');
}

// A fixed-grid output goes through the contouring program, is recorded, loses its repeat
// letter and turns the noise under the cursor off.
TEST_F(FixedGrids, FixedGridOutputIsContouredByTheProgram) {
    Build("SFIX", "DNL", {{"CASEA", 50.0, 1.0}, {"CASEB", 50.0, 1.0}}, {60.0, 70.0});
    StartWithFixedGrid("SFIX");
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    ASSERT_NE(app, nullptr);
    app->SetNoiseAtCursor(TRUE);
    auto row = OutputRow("OUTSFIX");
    ASSERT_NE(row, nullptr);
    row->repeat = 'Y';
    Outputs()->UpdateRecord(nullptr, row.get(), TRUE, TRUE);
    WriteBytes(Study() / "OUTSFIX" / "screening.bin", "old screening");

    const std::vector<CString> prepared = apx::output::PrepareOutputs({CString("OUTSFIX")}, 0);
    ASSERT_EQ(prepared.size(), 1u) << testing::PrintToString(script_.Texts());
    CString name = prepared[0];
    name.TrimRight();
    EXPECT_EQ(name.str(), "OUTSFIX");
    for (const char* file :
         {"_apx.bin", "conr_pts.dbf", "pop_conr.dbf", "grid.dbf", "_rwy_trk.bin"})
        EXPECT_TRUE(fs::exists(Study() / "OUTSFIX" / file)) << file;
    EXPECT_FALSE(fs::exists(Study() / "OUTSFIX" / "screening.bin"));
    EXPECT_TRUE(fs::exists(Study() / "output.bin"));
    EXPECT_EQ(OutputRow("OUTSFIX")->repeat, 'N');
    EXPECT_FALSE(app->IsNoiseAtCursorOn());
    // The fixture's population tables do not match: the count says so and the output stands.
    EXPECT_FALSE(Saw("Could not setup input for Zontra "))
        << testing::PrintToString(script_.Texts());
}

// A fixed-grid study 2 000 characters deep (each folder name short, the path far below what the
// program takes) is contoured by the program as any other: the contouring program writes its
// shapefile there, and no step fails.
class DeepFixedGrids : public FixedGrids {
protected:
    void SetUp() override {
        DeepStudy(2000);
        FixedGrids::SetUp();
    }
};

TEST_F(DeepFixedGrids, AStudyTwoThousandCharactersDeepIsContoured) {
    ASSERT_GE(Study().string().size(), 2000u);
    Build("SFIX", "DNL", {{"CASEA", 50.0, 1.0}, {"CASEB", 50.0, 1.0}}, {60.0, 70.0});
    StartWithFixedGrid("SFIX");
    const std::vector<CString> prepared = apx::output::PrepareOutputs({CString("OUTSFIX")}, 0);
    EXPECT_EQ(prepared.size(), 1u) << testing::PrintToString(script_.Texts());
    EXPECT_FALSE(Saw("Unable to create shapefiles.")) << testing::PrintToString(script_.Texts());
    EXPECT_FALSE(Saw("Could not setup input for Zontra "))
        << testing::PrintToString(script_.Texts());
    for (const char* file : {"zontra_ContourLine_Lines.shp", "_apx.bin", "conr_pts.dbf"})
        EXPECT_TRUE(fs::is_regular_file(Study() / "OUTSFIX" / file)) << file;
}

// A recursive and a fixed scenario cannot be combined: the road is refused (the kind of the
// fixed-grid combination message) before any contour file of the output changes, and the
// log says so.
TEST_F(FixedGrids, RecursiveAndFixedScenariosTogetherFailBeforeTheTablesChange) {
    Build("SFA", "DNL", {{"CASEA", 50.0, 1.0}, {"CASEB", 50.0, 1.0}}, {60.0, 70.0});
    outputs_.push_back({"OUTS1", "DNL", "SCEN1"});
    outputs_.push_back({"OUTM", "DNL", "SFA", "D", "SCEN1"});
    StartWithFixedGrid("SFA");
    MarkRun("SCEN1");
    for (const char* file : {"conr_pts.dbf", "pop_conr.dbf", "pct_area.dbf"})
        WriteBytes(Study() / "OUTM" / file, "old");
    const auto row = OutputRow("OUTM");
    ASSERT_NE(row, nullptr);
    Convertor converter(row.get());
    try {
        apx::output::ContourOutputBuilder(&converter).CheckRoads();
        ADD_FAILURE() << "the roads were accepted";
    } catch (const apx::core::CSoftwareException& error) {
        EXPECT_EQ(error.GetKind(), static_cast<int>(IDS_FIXED_GRID_COMBINATION));
    }

    EXPECT_FALSE(OutputGraphicsPreProcessor({CString("OUTM")}, 0).WasPrepared(0));
    for (const char* file : {"conr_pts.dbf", "pop_conr.dbf", "pct_area.dbf"})
        EXPECT_EQ(ReadBytes(Study() / "OUTM" / file), "old") << file;
    const std::string log = ReadBytes(Study() / "apxerror.txt");
    EXPECT_NE(log.find(" OUTM" + std::string(36, ' ') + " Could not setup input for Zontra "),
              std::string::npos)
        << log;
    EXPECT_FALSE(fs::exists(Study() / "output.bin"));
}

// A scenario that was not contoured leaves the output its runways and grid, but the output
// is not prepared; one box says why, the log has the rest.
TEST_F(FixedGrids, OutputWithoutContouredScenarioGetsItsFilesAndFails) {
    Build("SNC", "DNL", {{"CASEA", 50.0, 1.0}, {"CASEB", 50.0, 1.0}}, {60.0, 70.0});
    StartWithFixedGrid("SNC");
    Scenario("SNC")->contour = 0;
    const OutputGraphicsPreProcessor preparation({CString("OUTSNC")}, 0);
    EXPECT_FALSE(preparation.WasPrepared(0));
    EXPECT_TRUE(preparation.HasWindow(0)) << "its runways and grid are shown";
    ASSERT_EQ(script_.Messages().size(), 1u) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(script_.Messages()[0].text,
              "Could not open contour output file(s) in scenario subdirectory.");
    EXPECT_NE(ReadBytes(Study() / "apxerror.txt").find("Could not setup input for Zontra "),
              std::string::npos);
    for (const char* file : {"grid.dbf", "_rwy_trk.bin"})
        EXPECT_EQ(ReadBytes(Study() / "OUTSNC" / file), ReadBytes(Study() / "SNC" / file)) << file;
    EXPECT_FALSE(fs::exists(Study() / "output.bin"));
}

// ---- Scenario slots of an output

TEST(OutputScenarioSlots, EmptyOrNoneSlotsNameNoScenario) {
    CTOutputSetup row(apx::core::kRecordUserData, true);
    row.scenarios = {CString("SCEN1"), CString("-NONE-xyz"), CString("   "), CString("-NONE-"),
                     CString("SCEN5")};
    EXPECT_EQ(apx::output::GetOutputScenarioName(row, 0), std::optional<std::string>("SCEN1"));
    EXPECT_FALSE(apx::output::GetOutputScenarioName(row, 1).has_value());
    EXPECT_FALSE(apx::output::GetOutputScenarioName(row, 2).has_value());
    EXPECT_FALSE(apx::output::GetOutputScenarioName(row, 3).has_value());
    EXPECT_EQ(apx::output::GetOutputScenarioName(row, 4), std::optional<std::string>("SCEN5"));
    try {
        apx::output::GetOutputScenarioName(row, 5);
        ADD_FAILURE() << "slot 5";
    } catch (const apx::core::CSoftwareException& e) {
        EXPECT_EQ(e.GetKind(), 7);
    }
}

// ---- A recursive case grid the conversion refuses

// A "grid" of one cell of 5 x 5 points at that refinement, its values 0.
std::string OneCellGrid(int16_t refinement) {
    std::string grid(4 + 46, '\0');
    const int32_t cells = 1;
    const int16_t points = 5;
    std::memcpy(grid.data(), &cells, 4);
    std::memcpy(grid.data() + 4 + 20, &points, 2);
    std::memcpy(grid.data() + 4 + 22, &points, 2);
    std::memcpy(grid.data() + 4 + 40, &refinement, 2);
    return grid + std::string(4 * 9 * 4, '\0');
}

// The kind of the software error the conversion stops with; -1 when it converts.
int FailureKind(Convertor& converter) {
    try {
        converter.Convert(0);
    } catch (const apx::core::CSoftwareException& e) {
        return e.GetKind();
    }
    return -1;
}

TEST_F(OutputGrids, RefinementOutOfRangeIsReportedAsABadGrid) {
    AddScenario("SREC", "DNL", {{"CASE1", 100.0, 1.0}});
    const fs::path folder = Study() / "SREC" / "CASE1";
    fs::create_directories(folder);
    WriteBytes(folder / "grid", OneCellGrid(19));
    WriteBytes(folder / "contour", std::string(4, '\0'));
    WriteOutputs({{"OUTREC", "DNL", "SREC"}});
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun("SREC");
    const auto output = OutputRow("OUTREC");
    ASSERT_NE(output, nullptr);
    Convertor converter(output.get());
    EXPECT_EQ(FailureKind(converter), 8);
    EXPECT_TRUE(Saw("Could not open file GRID in Case subdirectory"))
        << testing::PrintToString(script_.Texts());
    EXPECT_FALSE(fs::exists(Study() / "SREC" / "BASE_CASE1_zontra.grd"));
}

TEST_F(OutputGrids, AContourFileCutInItsLastRecordIsReportedOnceAndConvertsNothing) {
    AddScenario("SCUT", "DNL", {{"CASE1", 100.0, 1.0}});
    const fs::path folder = Study() / "SCUT" / "CASE1";
    fs::create_directories(folder);
    WriteBytes(folder / "grid", OneCellGrid(8));
    // The count, one record splitting the block at (1, 1), and ten bytes of the next.
    std::string contour(4 + 28 + 10, '\0');
    const int16_t record[] = {0, 0, 1, 1};
    std::memcpy(contour.data() + 4, record, sizeof record);
    WriteBytes(folder / "contour", contour);
    const fs::path target = Study() / "SCUT" / "BASE_CASE1_zontra.grd";
    WriteBytes(target, "earlier grid");
    WriteOutputs({{"OUTCUT", "DNL", "SCUT"}});
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun("SCUT");
    const auto output = OutputRow("OUTCUT");
    ASSERT_NE(output, nullptr);
    const std::size_t before = script_.Texts().size();
    Convertor converter(output.get());
    EXPECT_EQ(FailureKind(converter), 8);
    const std::vector<std::string> texts = script_.Texts();
    const std::vector<std::string> shown(texts.begin() + static_cast<std::ptrdiff_t>(before),
                                         texts.end());
    EXPECT_EQ(shown.size(), 1u) << testing::PrintToString(shown);
    EXPECT_EQ(
        Count(testing::PrintToString(shown), "Could not open file CONTOUR in Case subdirectory"), 1)
        << testing::PrintToString(shown);
    EXPECT_EQ(ReadBytes(target), "earlier grid");
    EXPECT_FALSE(fs::exists(target.string() + ".part"));

    // Cut back to its whole record, the file converts.
    contour.resize(4 + 28);
    WriteBytes(folder / "contour", contour);
    EXPECT_TRUE(converter.Convert(1));
    EXPECT_EQ(Grids(target).subgrids.size(), 1u);
}

}  // namespace
}  // namespace outputtest::convertortest
