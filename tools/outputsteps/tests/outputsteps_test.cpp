// Runs the built outputsteps on a copy of the demo study.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engines/common/terrain/tests/terrain_fixtures.h"
#include "engines/common/tests/dbf_test_util.h"
#include "platform/base/file_lookup.h"
#include "platform/base/process.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int code;
    std::string out;  // standard output and error
};

// A program folder of links to the build's, without the entries named `left`.
fs::path LinkedProgramFolder(const fs::path& folder, const std::string& left) {
    const fs::path built(APX_BIN_DIR);
    fs::create_directories(folder / "sys_data");
    for (const auto& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        if (name != left && name != "sys_data") fs::create_symlink(entry.path(), folder / name);
    }
    // A run extracts the system data again into the program folder: a link per file, which
    // the extraction replaces, leaves the build's files as they are.
    for (const auto& entry : fs::directory_iterator(built / "sys_data"))
        fs::create_symlink(entry.path(), folder / "sys_data" / entry.path().filename());
    return folder;
}

// outputsteps on a copy of the demo study, with a program folder that lacks one entry: an
// output OUT1 of the scenario's DNL contours, exported into shapes/.
class OutputSteps : public testing::Test {
protected:
    void SetUp() override {
        dir_ = apx::testing::freshTestDir("outputsteps", "");
        study_ = dir_ / "study";
        shapes_ = dir_ / "shapes";
        fs::copy(fs::path(APX_BIN_DIR).parent_path() / "demo", study_, fs::copy_options::recursive);
    }

    // The tool asked for OUT1 of the demo's scenario: its DNL contours from 55 to 85 by 5
    // unless `asked` (scenario, metric, low, high, step) says otherwise.
    ToolRun RunWithout(const std::string& left,
                       std::vector<std::string> asked = {"SCEN1", "DNL", "55", "85", "5"}) {
        const fs::path program = LinkedProgramFolder(dir_ / "program", left);
        const char* home = std::getenv("APX_HOME");
        const std::string kept = home != nullptr ? home : "";
        setenv("APX_HOME", program.c_str(), 1);
        apx::platform::ProcessOptions options;
        options.stdoutFile = dir_ / "outputsteps.txt";
        // Through sh only to join the tool's error lines to its output.
        const int code = apx::platform::runProgram(
            "/bin/sh",
            {"-c", "exec \"$0\" \"$@\" 2>&1", (fs::path(APX_BIN_DIR) / "outputsteps").string(),
             (study_ / "study.apx").string(), asked[0], "OUT1", asked[1], asked[2], asked[3],
             asked[4], shapes_.string()},
            options);
        if (home != nullptr)
            setenv("APX_HOME", kept.c_str(), 1);
        else
            unsetenv("APX_HOME");
        return {code, apx::testing::readFile(options.stdoutFile)};
    }

    // An output OUT1 of one scenario in the study, as the output form stores it.
    void AddOutput(const std::vector<std::string>& row) {
        const std::string dbftool = (fs::path(APX_BIN_DIR) / "dbftool").string();
        const std::string table = (study_ / "output.dbf").string();
        ASSERT_EQ(apx::platform::runProgram(
                      dbftool, {"create", table, "OUTPUT:C:40", "METRIC:C:6", "TYPE:C:1",
                                "SCEN1:C:40", "SCEN2:C:40", "SCEN3:C:40", "SCEN4:C:40",
                                "SCEN5:C:40", "LOW:N:6:1", "HIGH:N:6:1", "STEP:N:6:1"}),
                  0);
        std::vector<std::string> append = {"append", table};
        append.insert(append.end(), row.begin(), row.end());
        ASSERT_EQ(apx::platform::runProgram(dbftool, append), 0);
    }

    static bool Has(const ToolRun& run, const std::string& text) {
        return run.out.find(text) != std::string::npos;
    }

    fs::path dir_;
    fs::path study_;
    fs::path shapes_;
};

// A run that fails (no noise engine) ends the tool at once with 1, naming the step: no output
// is prepared from it and nothing is exported.
TEST_F(OutputSteps, EndsWithAFailureWhenTheRunFails) {
    const ToolRun run = RunWithout("compute");
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_TRUE(Has(run, "outputsteps: Run Start: the run of SCEN1 failed\n")) << run.out;
    EXPECT_FALSE(Has(run, "== Output OUT1")) << run.out;
    EXPECT_FALSE(Has(run, "Finished exporting")) << run.out;
    EXPECT_FALSE(fs::exists(study_ / "OUT1" / "_apx.bin"));
    EXPECT_FALSE(fs::exists(shapes_ / "Noise-Contours.shp"));
}

// The run computes, but the output cannot be contoured (no contouring link): the preparation
// still names its output, and the tool ends with 1 naming Output Graphics, exporting nothing.
TEST_F(OutputSteps, EndsWithAFailureWhenTheOutputIsNotContoured) {
    const ToolRun run = RunWithout("libzontralk.so");
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_FALSE(Has(run, "outputsteps: Run Start")) << run.out;
    EXPECT_TRUE(fs::exists(study_ / "SCEN1" / "CASE1" / "grid_std.dbf"));
    EXPECT_TRUE(
        Has(run, "outputsteps: Output Graphics: the contour layer of OUT1 was not written\n"))
        << run.out;
    EXPECT_FALSE(Has(run, "Finished exporting")) << run.out;
    EXPECT_FALSE(fs::exists(shapes_ / "Noise-Contours.shp"));
}

// One record of a study's output.bin: the output of one scenario, DNL from 60 to 70 by 5
// (texts blank-padded as the output table holds them, little-endian numbers).
std::string OutputBinRecord(const std::string& output) {
    std::string bytes;
    const auto text = [&bytes](std::string value, std::int32_t width) {
        value.resize(static_cast<size_t>(width), ' ');
        bytes.append(reinterpret_cast<const char*>(&width), sizeof width);
        bytes += value;
    };
    text(output, 40);
    text("DNL", 6);
    bytes += 'S';
    text("SCEN1", 40);
    for (int slot = 2; slot <= 5; ++slot) text("-NONE-", 40);
    for (const float level : {60.0f, 70.0f, 5.0f})
        bytes.append(reinterpret_cast<const char*>(&level), sizeof level);
    return bytes;
}

// The study's output.bin cannot be replaced (a folder stands where its new copy is written):
// the preparation says so in its box, and the tool ends with 1 naming the step, exporting
// nothing. output.bin stays byte for byte as it was.
TEST_F(OutputSteps, EndsWithAFailureWhenTheOutputsSettingsCannotBeRecorded) {
    const std::string record = OutputBinRecord("OUT0");
    ASSERT_EQ(record.size(), 287u);
    std::ofstream(study_ / "output.bin", std::ios::binary) << record;
    fs::create_directories(study_ / "tempoutput.bin" / "kept");

    const ToolRun run = RunWithout("");
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_TRUE(Has(run, "  [ERROR] Unable to create output.bin file.\n")) << run.out;
    EXPECT_TRUE(
        Has(run, "outputsteps: Output Graphics: the settings of OUT1 were not recorded in " +
                     (study_ / "output.bin").string() + "\n"))
        << run.out;
    EXPECT_FALSE(Has(run, "== Export as ShapeFile")) << run.out;
    EXPECT_FALSE(fs::exists(shapes_ / "Noise-Contours.shp"));
    EXPECT_EQ(apx::testing::readFile(study_ / "output.bin"), record);
}

// A count the table's form cannot hold (an EVENING count of nan in ops_flt.dbf) ends the run
// in the flight engine with an error line naming the table, the record and the field: the
// scenario gets no run date and no result table is written, let alone one holding nan.
TEST_F(OutputSteps, ACountThatIsNoNumberEndsTheRunNamingTheTableAndField) {
    const fs::path opsFlt = study_ / "CASE1" / "ops_flt.dbf";
    constexpr int kEvening = 8;
    ASSERT_EQ(dbftest::fieldText(opsFlt, 0, kEvening), "   0.500000");
    dbftest::setFieldText(opsFlt, 0, kEvening, "nan");
    const fs::path scenarios = study_ / "scenario.dbf";
    constexpr int kLastRun = 17;
    const std::string notRun = dbftest::fieldText(scenarios, 0, kLastRun);

    const ToolRun run = RunWithout("");
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_TRUE(Has(run, "outputsteps: Run Start: the run of SCEN1 failed\n")) << run.out;
    // The flight engine stops reading operations; the box points to its error file.
    EXPECT_TRUE(Has(run, "FATAL ERRORS WHILE READING FLIGHT OPERATIONS\n")) << run.out;
    EXPECT_TRUE(Has(run, "There were errors calculating flight paths.")) << run.out;
    EXPECT_TRUE(Has(run, (study_ / "SCEN1").string() + " Error&Warning file")) << run.out;
    const std::string errors = apx::testing::readFile(study_ / "SCEN1" / "Error&Warning.txt");
    EXPECT_NE(errors.find("E> Bad number 'nan' in record 1 field 8 (EVENING) in file "),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("ops_flt.dbf"), std::string::npos) << errors;
    EXPECT_EQ(dbftest::fieldText(scenarios, 0, kLastRun), notRun);
    for (const char* table : {"CASE1/ops_calc.dbf", "SCEN1/CASE1/grid_std.dbf",
                              "SCEN1/CASE1/pop_nois.dbf", "SCEN1/CASE1/loc_nois.dbf"})
        EXPECT_FALSE(fs::exists(study_ / table)) << table;
    for (const auto& entry : fs::recursive_directory_iterator(study_)) {
        if (entry.path().extension() != ".dbf" || entry.path() == opsFlt) continue;
        EXPECT_EQ(apx::testing::readFile(entry.path()).find("nan"), std::string::npos)
            << entry.path();
    }
}

// An output the study already holds is taken only when it is the one asked for: one that
// differs in metric, levels or scenario ends the tool with 1 before the run, naming each
// difference, and the study's output stays as it was.
TEST_F(OutputSteps, EndsNamingWhatTheStudysOutputOfThatNameDiffersIn) {
    AddOutput({"OUT1", "DNL", "S", "SCEN1", "-NONE-", "-NONE-", "-NONE-", "-NONE-", "55.0", "85.0",
               "5.0"});
    const std::string table = apx::testing::readFile(study_ / "output.dbf");
    struct Case {
        std::vector<std::string> asked;
        std::string named;
    };
    const Case cases[] = {
        {{"SCEN1", "CNEL", "60", "70", "5"},
         "outputsteps: the study's output OUT1 is of metric DNL, not CNEL; has levels 55 to 85 by "
         "5, not 60 to 70 by 5\n"},
        {{"SCEN1", "DNL", "55", "85", "10"},
         "outputsteps: the study's output OUT1 has levels 55 to 85 by 5, not 55 to 85 by 10\n"},
        {{"SCEN2", "dnl", "55.0", "85", "5"},
         "outputsteps: the study's output OUT1 is of scenario SCEN1, not SCEN2\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunWithout("", c.asked);
        EXPECT_EQ(run.code, 1) << run.out;
        EXPECT_TRUE(Has(run, c.named)) << run.out;
        EXPECT_FALSE(Has(run, "== Run Start")) << run.out;
        EXPECT_EQ(apx::testing::readFile(study_ / "output.dbf"), table);
        EXPECT_FALSE(fs::exists(study_ / "SCEN1" / "CASE1" / "flight.pth"));
        fs::remove_all(dir_ / "program");
    }
}

// Case, scenario and output folders each kept as a link to a folder outside the study (an
// analyst's folders elsewhere), or to one that is away (its disk not mounted): the study opens
// with every record and nothing is computed or contoured through a link. The run, or Output
// Graphics when only the output's folder is a link, names the link and ends. The tables, the
// scenario's table of cases and the folders linked to stay byte for byte, and nothing is made
// where a link leads to nothing.
TEST_F(OutputSteps, FoldersKeptAsLinksKeepTheirRecordsAndAreNamedWhereTheyAreRefused) {
    struct Case {
        std::vector<std::string> linked;
        std::string named;  // the link the refusal names
        std::string step;   // the step the tool ends on
    };
    const std::string runFailed = "outputsteps: Run Start: the run of SCEN1 failed\n";
    const Case cases[] = {
        {{"CASE1"}, "CASE1", runFailed},
        {{"SCEN1"}, "SCEN1", runFailed},
        {{"OUT1", "SCEN1", "CASE1"}, "SCEN1", runFailed},
        {{"OUT1"},
         "OUT1",
         "outputsteps: Output Graphics: the contour layer of OUT1 was not written\n"},
    };
    const fs::path demo = study_;
    // Each row with its links to the folders kept, then with links to nothing.
    std::vector<std::pair<bool, Case>> rows;
    for (const bool away : {false, true})
        for (const Case& c : cases) rows.emplace_back(away, c);
    for (const auto& [away, c] : rows) {
        std::string label = away ? "away" : "linked";
        for (const std::string& name : c.linked) label += "-" + name;
        const fs::path row = dir_ / label;
        SCOPED_TRACE(row.filename().string());
        fs::create_directories(row / "kept");
        study_ = row / "study";
        fs::copy(demo, study_, fs::copy_options::recursive);
        AddOutput({"OUT1", "DNL", "S", "SCEN1", "-NONE-", "-NONE-", "-NONE-", "-NONE-", "55.0",
                   "85.0", "5.0"});
        fs::create_directories(study_ / "OUT1");
        std::ofstream(study_ / "OUT1" / "notes.txt") << "the analyst's notes\n";
        // Away: the folders were moved to a share that is not mounted now.
        const fs::path share = row / (away ? "unmounted" : "kept");
        for (const std::string& name : c.linked) {
            fs::rename(study_ / name, row / "kept" / name);
            fs::create_directory_symlink(share / name, study_ / name);
        }
        const bool runs = c.step != runFailed;
        std::map<std::string, std::string> tables;
        std::vector<std::string> names = {"case.dbf", "output.dbf"};
        if (!runs) names.push_back("scenario.dbf");
        if (!fs::is_symlink(study_ / "SCEN1")) names.push_back("SCEN1/scen_par.dbf");
        for (const std::string& table : names)
            tables[table] = apx::testing::readFile(study_ / table);
        const auto kept = apx::testing::readFilesBelow(row / "kept");

        const ToolRun run = RunWithout("");
        fs::remove_all(dir_ / "program");
        EXPECT_EQ(run.code, 1) << run.out;
        EXPECT_FALSE(Has(run, "is not a valid directory name")) << run.out;
        EXPECT_TRUE(Has(run, "  [ERROR] '" + (study_ / c.named).string() +
                                 "' is a link, not a folder of the study: nothing of "))
            << run.out;
        EXPECT_TRUE(Has(run, c.step)) << run.out;
        for (const auto& [table, bytes] : tables)
            EXPECT_TRUE(apx::testing::readFile(study_ / table) == bytes) << table;
        if (runs) {
            EXPECT_EQ(dbftest::get32(apx::testing::readFile(study_ / "scenario.dbf"), 4), 1u);
        }
        EXPECT_TRUE(apx::testing::readFilesBelow(row / "kept") == kept);
        EXPECT_FALSE(fs::exists(row / "unmounted"));
        for (const std::string& name : c.linked) EXPECT_TRUE(fs::is_symlink(study_ / name)) << name;
    }
}

std::string InCase(std::string text, bool upper) {
    for (char& c : text) {
        const auto letter = static_cast<unsigned char>(c);
        c = static_cast<char>(upper ? std::toupper(letter) : std::tolower(letter));
    }
    return text;
}

// Every file below `folder` that `take` accepts renamed to its name in upper case, as a study
// copied from a system whose file names ignore case may name them.
template <class Take>
void RenameToUpperCase(const fs::path& folder, Take take) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && take(entry.path())) files.push_back(entry.path());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files)
        fs::rename(file, file.parent_path() / InCase(file.filename().string(), true));
}

// A study whose tables are named in upper case, as a study made on a system that ignores
// case may name them, runs through Output Graphics and its export: every step finds the
// study's files whatever their letter case.
TEST_F(OutputSteps, AStudyWithUpperCaseTableNamesRunsThroughOutputGraphics) {
    RenameToUpperCase(study_, [](const fs::path& file) { return file.extension() == ".dbf"; });
    ASSERT_TRUE(fs::is_regular_file(study_ / "SCEN1" / "GRID.DBF"));

    const ToolRun run = RunWithout("");
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_FALSE(Has(run, "Could not copy file")) << run.out;
    EXPECT_TRUE(fs::is_regular_file(study_ / "OUT1" / "_apx.bin"));
    EXPECT_TRUE(fs::is_regular_file(shapes_ / "Noise-Contours.shp"));
}

// The paths below `folder` that name the same file as another but in another letter case.
std::vector<std::string> CaseTwins(const fs::path& folder) {
    std::map<std::string, std::vector<std::string>> spellings;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        spellings[InCase(name, false)].push_back(name);
    }
    std::vector<std::string> twins;
    for (const auto& [name, spelt] : spellings)
        if (spelt.size() > 1) twins.insert(twins.end(), spelt.begin(), spelt.end());
    return twins;
}

// Every flight of a case's flight operations flown twice as often, day, evening and night.
void DoubleFlights(const fs::path& table) {
    constexpr int kDay = 7, kNight = 9;
    const auto records = static_cast<int>(dbftest::get32(dbftest::readFile(table), 4));
    ASSERT_GT(records, 0);
    for (int record = 0; record < records; ++record)
        for (int field = kDay; field <= kNight; ++field) {
            char text[32];
            std::snprintf(text, sizeof text, "%.6f",
                          2 * std::stod(dbftest::fieldText(table, record, field)));
            dbftest::setFieldText(table, record, field, text);
        }
}

// The demo scenario switched to a fixed contour grid of 4000 ft spacing.
void UseFixedGrid(const fs::path& study) {
    constexpr int kContour = 7, kSpacingSwitch = 40, kSpacing = 41;
    const fs::path table = study / "scenario.dbf";
    dbftest::setFieldText(table, 0, kContour, "B");
    dbftest::setFieldText(table, 0, kSpacingSwitch, "N");
    dbftest::setFieldText(table, 0, kSpacing, "4000.0");
}

// A result's bytes as two runs of the same study write them: a table without the date of its
// last change in its header.
std::string Comparable(const fs::path& file) {
    std::string bytes = apx::testing::readFile(file);
    if (apx::platform::equalsIgnoreCase(file.extension().string(), ".dbf") && bytes.size() >= 4)
        bytes.replace(1, 3, 3, '\0');
    return bytes;
}

// The line the tool prints of what the output window shows.
std::string WindowLine(const ToolRun& run) {
    const size_t at = run.out.find("== Output window:");
    return at == std::string::npos ? std::string()
                                   : run.out.substr(at, run.out.find('\n', at) - at);
}

// A study that ran and was contoured, then copied to a system whose file names keep their case
// with every file renamed to upper case (its tables, its header, and what the run and Output
// Graphics left in the scenario, case and output folders), runs again after its flights
// doubled: Run Start, Output Graphics, the output window and the shapefile export give what
// the same study in lower case gives, and no file stands beside one of the same name in
// another letter case. Either contour grid: a recursive grid is contoured through the link
// and probed under the cursor, a fixed grid through the contouring program.
TEST_F(OutputSteps, AStudyRenamedToUpperCaseAfterARunRunsAgainAsItsLowerCaseTwin) {
    const fs::path demo = study_;
    const std::vector<std::string> results = {"SCEN1/CASE1/grid_std.dbf",
                                              "SCEN1/CASE1/pop_nois.dbf",
                                              "SCEN1/CASE1/loc_nois.dbf",
                                              "SCEN1/BASE_CASE1_grid_std.dbf",
                                              "SCEN1/BASE_CASE1_pop_nois.dbf",
                                              "SCEN1/BASE_CASE1_loc_nois.dbf",
                                              "SCEN1/pop_nois.dbf",
                                              "SCEN1/scen_ops_calc.dbf",
                                              "CASE1/ops_calc.dbf",
                                              "OUT1/conr_pts.dbf"};
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed contour grid" : "recursive contour grid");
        const fs::path row = dir_ / (fixed ? "fixed" : "recursive");
        const auto run = [&](const fs::path& study, const char* shapes) {
            study_ = study;
            shapes_ = row / shapes;
            const ToolRun done = RunWithout("");
            fs::remove_all(dir_ / "program");
            EXPECT_EQ(done.code, 0) << done.out;
            EXPECT_EQ(done.out.find("apxconvert:"), std::string::npos) << done.out;
            EXPECT_EQ(done.out.find("Unable"), std::string::npos) << done.out;
            return done;
        };
        // The twin: the study in lower case with its flights doubled, run once.
        const fs::path twin = row / "twin";
        fs::create_directories(row);
        fs::copy(demo, twin, fs::copy_options::recursive);
        if (fixed) UseFixedGrid(twin);
        DoubleFlights(twin / "CASE1" / "ops_flt.dbf");
        const ToolRun expected = run(twin, "twin-shapes");

        const fs::path study = row / "study";
        fs::copy(demo, study, fs::copy_options::recursive);
        if (fixed) UseFixedGrid(study);
        const ToolRun first = run(study, "first-shapes");
        RenameToUpperCase(study, [](const fs::path&) { return true; });
        ASSERT_TRUE(fs::is_regular_file(study / "STUDY.APX"));
        ASSERT_TRUE(fs::is_regular_file(study / "OUT1" / "_APX.BIN"));
        DoubleFlights(study / "CASE1" / "OPS_FLT.DBF");
        const ToolRun again = run(study, "shapes");

        ASSERT_NE(Comparable(row / "twin-shapes" / "Noise-Contours.shp"),
                  Comparable(row / "first-shapes" / "Noise-Contours.shp"))
            << "doubled flights give other contours";
        EXPECT_FALSE(WindowLine(again).empty()) << again.out;
        EXPECT_EQ(WindowLine(again), WindowLine(expected));
        if (!fixed) {
            EXPECT_NE(WindowLine(again), WindowLine(first)) << "the noise at the origin rose";
        }
        for (const std::string& result : results) {
            const fs::path relative(result);
            const fs::path found = apx::platform::namedFilePath(study / relative.parent_path(),
                                                                relative.filename().string());
            EXPECT_TRUE(Comparable(found) == Comparable(twin / relative)) << result;
        }
        for (const auto& [name, bytes] : apx::testing::readFilesBelow(row / "twin-shapes", ""))
            EXPECT_TRUE(Comparable(row / "shapes" / name) == Comparable(row / "twin-shapes" / name))
                << name;
        EXPECT_EQ(CaseTwins(study), std::vector<std::string>{});
    }
}

// The demo's scenario on flat GridFloat ground of `metres` with the line of sight (letter D):
// one layer of 0.01-degree cells over its tracks and grids, 39.25 to 40.25 N, 99 to 98 W.
// Line-of-sight runs are long: the contour grid is refined 4 times, not 8.
void UseFlatTerrain(const fs::path& study, const fs::path& terrain, float metres) {
    fs::create_directories(terrain);
    apx::terrain::testing::GridFloatSpec layer;
    layer.columns = layer.rows = 100;
    layer.cellSize = 0.01;
    layer.west = -99.0;
    layer.south = 39.25;
    apx::terrain::testing::writeGridFloat(terrain / "flat", layer,
                                          [metres](int, int) { return metres; });
    std::string settings = apx::testing::readFile(study / "study.csv");
    const std::string key = "TERRAIN_DIR, ";
    settings.insert(settings.find(key) + key.size(), terrain.string() + "/");
    std::ofstream(study / "study.csv", std::ios::binary) << settings;
    constexpr int kRefinement = 13, kTerrain = 19;
    dbftest::setFieldText(study / "scenario.dbf", 0, kRefinement, "4");
    dbftest::setFieldText(study / "scenario.dbf", 0, kTerrain, "D");
}

// The DNL the output window shows at the origin.
double NoiseAtTheOrigin(const ToolRun& run) {
    const std::string line = WindowLine(run);
    const size_t at = line.find("'DNL ");
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + 5);
}

// Each contour level's area in square kilometres, from the output's contour table.
std::map<std::string, double> ContourAreas(const fs::path& study) {
    const fs::path table = study / "OUT1" / "pop_conr.dbf";
    constexpr int kLevel = 1, kSquareKm = 4;
    std::map<std::string, double> areas;
    const auto records = static_cast<int>(dbftest::get32(dbftest::readFile(table), 4));
    for (int record = 0; record < records; ++record)
        areas[dbftest::fieldText(table, record, kLevel)] =
            std::stod(dbftest::fieldText(table, record, kSquareKm));
    return areas;
}

// A contour level as the output's contour table writes it.
std::string LevelText(double level) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", level);
    return text;
}

// Flat ground is the ground at sea level lifted, whatever its height: the demo over a flat
// layer at its airport's own 1500 ft (457.2 m, 1500.00004 ft in single precision), at 1500 m
// and at 3000 m with the line of sight hears at the origin, where the runway's rolls graze
// the ground and pass a float step beside its vertical, as over the layer at sea level, and
// its contours enclose alike. Only the air differs: each receiver's level is adjusted to the
// air at its ground by the impedance of the noise data, 10 log10(delta / sqrt(theta)) with
// delta = ((518.67 - 0.003566 z) 0.0019280083)^5.2558799 and theta = (53.7 + 459.67 -
// 0.003566 (z - 1500)) 0.0019280083 for the demo's case (29.92 in Hg, 53.7 F): against the
// ground at sea level -0.2141 dB at 1500 ft, -0.7110 dB at 4921.26 ft, -1.4473 dB at
// 9842.52 ft. Over flat ground that shift is the same at every receiver, so a level's contour
// encloses what the sea-level run's does at that level raised by the shift: no more than at
// the level itself, no less than 5 dB above it (up to the contouring's own 2 %).
TEST_F(OutputSteps, TheDemoOverFlatGroundHearsAlikeAtEveryElevation) {
    struct Ground {
        float metres;
        double airShift;  // dB against the ground at sea level
    };
    constexpr Ground kGrounds[] = {
        {0.0f, 0.0}, {457.2f, -0.2141}, {1500.0f, -0.7110}, {3000.0f, -1.4473}};
    const fs::path demo = study_;
    std::map<float, double> origin;
    std::map<float, std::map<std::string, double>> areas;
    for (const Ground& ground : kGrounds) {
        SCOPED_TRACE(ground.metres);
        const fs::path row = dir_ / ("ground" + std::to_string(static_cast<int>(ground.metres)));
        study_ = row / "study";
        shapes_ = row / "shapes";
        fs::create_directories(row);
        fs::copy(demo, study_, fs::copy_options::recursive);
        UseFlatTerrain(study_, row / "terrain", ground.metres);
        const ToolRun run = RunWithout("");
        fs::remove_all(dir_ / "program");
        ASSERT_EQ(run.code, 0) << run.out;
        origin[ground.metres] = NoiseAtTheOrigin(run);
        ASSERT_GT(origin[ground.metres], 0) << run.out;
        areas[ground.metres] = ContourAreas(study_);
        ASSERT_GE(areas[ground.metres].size(), 5u);
    }
    const auto& seaLevel = areas[0.0f];
    for (const Ground& ground : kGrounds) {
        SCOPED_TRACE(ground.metres);
        EXPECT_NEAR(origin[ground.metres], origin[0.0f] + ground.airShift, 0.5);
        EXPECT_EQ(areas[ground.metres].size(), seaLevel.size());
        for (const auto& [level, area] : areas[ground.metres]) {
            const auto at = seaLevel.find(level),
                       above = seaLevel.find(LevelText(std::stod(level) + 5));
            EXPECT_TRUE(at != seaLevel.end() && area <= 1.02 * at->second)
                << level << " dB: " << area << " sq km";
            if (above != seaLevel.end()) {
                EXPECT_GE(area, 0.98 * above->second) << level << " dB";
            }
        }
    }
}

// The study's error log is a link to a file outside the study: opening the study and running
// it leave that file byte for byte, and the log becomes a file of the study's own.
TEST_F(OutputSteps, ALinkInPlaceOfTheStudysLogLeadsNothingOutOfTheStudy) {
    const fs::path outside = dir_ / "outside.txt";
    const std::string kept = "an analyst's notes\n";
    std::ofstream(outside, std::ios::binary) << kept;
    fs::create_symlink(outside, study_ / "apxerror.txt");

    const ToolRun run = RunWithout("");
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(apx::testing::readFile(outside), kept);
    EXPECT_FALSE(fs::is_symlink(study_ / "apxerror.txt"));
}

// A study 2 000 characters deep (each folder name short, the path far below what the
// program takes) runs, is contoured and exports into a folder of its own: the noise engine's
// start token carries the whole path of its flight-path file, and the export dialog takes the
// destination's.
TEST_F(OutputSteps, AStudyTwoThousandCharactersDeepRuns) {
    fs::path deep = dir_;
    while (deep.string().size() < 2000 - std::string("/study").size()) deep /= "d23456789";
    deep /= "study";
    ASSERT_GE(deep.string().size(), 2000u);
    fs::create_directories(deep.parent_path());
    fs::rename(study_, deep);
    study_ = deep;
    shapes_ = study_ / "shapes";

    const ToolRun run = RunWithout("");
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_FALSE(Has(run, "Not an authentic")) << run.out;
    EXPECT_TRUE(fs::is_regular_file(study_ / "SCEN1" / "CASE1" / "grid_std.dbf"));
    EXPECT_TRUE(fs::is_regular_file(shapes_ / "Noise-Contours.shp"));
}

// A destination longer than any path the program takes is refused by the export dialog, which
// would wait for its user: the tool cancels it and ends with 1 naming the step, exporting
// nothing, instead of waiting for ever.
TEST_F(OutputSteps, EndsWithAFailureWhenTheExportDialogRefusesTheDestination) {
    fs::path far = shapes_;
    while (far.string().size() <= 4200) far /= "d23456789";
    shapes_ = far;

    const ToolRun run = RunWithout("");
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_TRUE(Has(run, "  [APX 7.0] Please enter no more than 4095 characters.\n")) << run.out;
    EXPECT_TRUE(Has(run,
                    "outputsteps: Export as ShapeFile: the dialog refused what it was given "
                    "(export into " +
                        shapes_.string() + "/)\n"))
        << run.out;
    EXPECT_FALSE(Has(run, "Finished exporting")) << run.out;
}

}  // namespace
