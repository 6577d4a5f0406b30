// The takeoff-roll control: the model of the study's control file, the class letters of
// the 'N' model, and both set on the airplane operations of a whole run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "engines/common/exit_codes.h"
#include "engines/common/tests/pth_test_util.h"
#include "engines/compute/run_order.h"
#include "engines/compute/run_setup.h"
#include "engines/compute/takeoff_roll_control.h"
#include "engines/compute/tests/flyover_case.h"
#include "engines/compute/tests/test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute;
using apx::compute::testing::freshFolder;
using apx::compute::testing::writeFile;
namespace code = apx::engines::compute_exit;
namespace flyover = apx::compute::testing;

namespace {

// A case folder two levels below its study folder: study/SCEN1/CASE1.
struct StudyCase {
    fs::path study = freshFolder() / "study";
    fs::path scenario = study / "SCEN1";
    fs::path caseFolder = scenario / "CASE1";
    StudyCase() { fs::create_directories(caseFolder); }
};

}  // namespace

TEST(TakeoffRollControl, ModelOfTheControlFile) {
    const struct {
        const char* name;
        std::optional<std::string> text;  // none: no file
        char model;
        const char* fileName = "SOTR_Control.txt";
    } cases[] = {
        {"1 gives V", "1\n", 'V'},
        {"2 gives N", "2", 'N'},
        {"0 gives S", "0\n", 'S'},
        {"3 gives S", "3\n", 'S'},
        {"text gives S", "N\n", 'S'},
        {"first token of the first row only", "2 1\n1\n", 'N'},
        {"leading blanks and CR LF", "  1\r\n", 'V'},
        {"empty file gives S", "", 'S'},
        {"no file gives S", std::nullopt, 'S'},
        {"name in another case", "2\n", 'N', "sotr_control.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StudyCase s;
        if (c.text) writeFile(s.study / c.fileName, *c.text);
        EXPECT_EQ(readStartOfRollModel(s.caseFolder), c.model);
        // A case folder written with a trailing separator names the same study.
        EXPECT_EQ(readStartOfRollModel(s.caseFolder.string() + "/"), c.model);
    }
}

// Only the study folder, two levels above the case, is looked in.
TEST(TakeoffRollControl, FileInTheCaseOrScenarioFolderIsNotUsed) {
    const StudyCase s;
    writeFile(s.caseFolder / "SOTR_Control.txt", "2\n");
    writeFile(s.scenario / "SOTR_Control.txt", "1\n");
    EXPECT_EQ(takeoffRollControlFolder(s.caseFolder), fs::absolute(s.study).lexically_normal());
    EXPECT_EQ(readStartOfRollModel(s.caseFolder), 'S');
}

TEST(TakeoffRollControl, ClassOfTheAircraft) {
    const struct {
        const char* id;
        char letter;
    } cases[] = {
        {"737XA1", 'P'}, {"A319-XA", 'P'}, {"A320", 'P'}, {"A340-XB", 'P'}, {"DC9XC", 'P'},
        {"CL600", 'P'},  {"CL601", 'P'},    {"A330-XD", 'A'}, {"747XE1", 'A'},  {"767XF1", 'A'},
        {"777XG1", 'A'}, {"757XH", 'I'},    {"717XJ1", 'D'}, {"JETLG1", 'D'},    {"A31", 'P'},
        {"A3", 'D'},     {"", 'D'},         {"a319", 'D'},   {"7370", 'P'},    {"73", 'D'},
    };
    for (const auto& c : cases) EXPECT_EQ(startOfRollClass(c.id), c.letter) << c.id;
}

// The sample file's airplane operations are a departure of a 737-class airplane and its run-up.
TEST(TakeoffRollControl, SetOnTheOperationsOfAWholeRun) {
    const struct {
        const char* name;
        std::optional<std::string> text;
        char model;
        char sorClass;
    } cases[] = {
        {"model N classifies", "2\n", 'N', 'P'},
        {"model V keeps the default class", "1\n", 'V', 'D'},
        {"empty file", "", 'S', 'D'},
        {"no file", std::nullopt, 'S', 'D'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StudyCase s;
        if (c.text) writeFile(s.study / "SOTR_Control.txt", *c.text);
        pthtest::PthFile f = pthtest::samplePthFile();
        f.header.case_id = s.caseFolder.string();
        f.grids.clear();
        f.clearPoints();
        f.setCounts();
        const fs::path file = s.caseFolder / "flight.pth";
        ASSERT_TRUE(pthtest::writePthFile(f, file.string()));
        RunState run;
        run.programFolder = APX_BIN_DIR;
        run.messages = [](const std::string&) {};
        ASSERT_EQ(runComputationReturningCode(run, file.string()), code::kSuccess);
        const RunSetup& setup = run.setup;
        EXPECT_EQ(setup.startOfRollModel, c.model);
        const auto ops = setup.operations.operations();
        ASSERT_EQ(ops.size(), 3u);
        EXPECT_EQ(ops[0].sorClass, c.sorClass);
        EXPECT_EQ(ops[1].sorClass, c.sorClass);
        // The helicopter is no airplane operation and keeps its default.
        EXPECT_EQ(ops[2].sorClass, 'D');
    }
}

TEST(TakeoffRollControl, ModelChangesTheLevelBehindTheStartOfRoll) {
    // A departure rolls east from (0, 0) on the ground and the receiver stands 2000 ft
    // behind its start, 500 ft to the side: only the start-of-roll directivity differs.
    const auto lamaxBehindTheRoll = [](const std::optional<std::string>& control) {
        const StudyCase s;
        if (control) writeFile(s.study / "SOTR_Control.txt", *control);
        pthtest::PthFile f = flyover::flyoverCase();
        auto& roll = f.operations[0].segments;
        roll = {flyover::levelSegment(0, 5000), flyover::levelSegment(5000, 1)};
        for (auto& segment : roll) {
            segment.z = 0;
            segment.emissionsMode = 1;  // ground roll
        }
        f.grids = {{"G1", 'S', -2000, 500, 0, 1000, 1000, 1, 1, 65, 0, 0, 0, 24, 1}};
        f.header.do_detailed_grids = 0;
        EXPECT_EQ(flyover::runCompute(flyover::writeCase(f, s.caseFolder)), 36);
        return flyover::number(flyover::rowsOf(s.caseFolder / "grid_std.dbf").at(0),
                               flyover::kLamaxField);
    };
    const double standard = lamaxBehindTheRoll(std::nullopt);
    EXPECT_DOUBLE_EQ(lamaxBehindTheRoll(""), standard);  // an empty file: the default model
    EXPECT_GT(std::fabs(lamaxBehindTheRoll("1\n") - standard), 0.5);
    EXPECT_GT(std::fabs(lamaxBehindTheRoll("2\n") - standard), 0.5);
}
