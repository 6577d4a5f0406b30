// ComputeNoise end to end: the test host runs the built library, which loads a stand-in
// computation library from its own folder; the stand-in does what the case's control file
// says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sonlink/tests/test_support.h"

namespace fs = std::filesystem;
using namespace apx::sonlink::testing;
using apx::testing::freshTestDir;
using apx::testing::readFile;

namespace {

// Results of an earlier run.
const std::vector<std::string> kOldResults = {"grid", "contour1", "x.dbf", "grid_std.dbf",
                                              "old.dtx"};

class ComputeNoiseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The library with the stand-in beside it, under the computation library's name.
        program = freshTestDir("sonlink", "program");
        fs::copy_file(fs::path(APX_BIN_DIR) / "libsonlink.so", program / "libsonlink.so");
        fs::copy_file(SONLINK_STAND_IN, program / "libcompute_engine.so");
        here = freshTestDir("sonlink", "here");
        fs::create_directory(here / "COMPUTE");
        caseFolder = makeCase("study/CASE1");
    }

    fs::path makeCase(const std::string& name) {
        const fs::path folder = caseWithInputs(name);
        for (const std::string& result : kOldResults) writeText(folder / result, "old " + result);
        return folder;
    }

    void control(const fs::path& folder, const std::string& lines) {
        writeText(folder / "stand_in.txt", lines);
    }

    HostRun run(std::vector<std::string> args, const fs::path& current = {}) {
        args.insert(args.begin(), {"--library", (program / "libsonlink.so").string()});
        return runHost(current.empty() ? here : current, args);
    }

    std::string casePath() const { return (caseFolder / "flight.pth").string(); }

    fs::path program, here, caseFolder;
};

}  // namespace

TEST_F(ComputeNoiseTest, ASuccessWritesTheStatusFileAndCopiesTheResultsOverOlderOnes) {
    control(caseFolder,
            "status 7\n"
            "message first part, \n"
            "message second part\\n\n"
            "where\n"
            "write grid new grid\n"
            "write contour1 new contour\n"
            "write x.dbf new table\n"
            "write notes.txt not a result\n");
    const HostRun r = run({casePath()});
    EXPECT_EQ(r.results, std::vector<int>{0});
    EXPECT_EQ(r.statuses, std::vector<std::string>{"status 7"});
    EXPECT_TRUE(r.boxes.empty()) << r.boxes.front();

    const std::vector<std::string> lines = statusLines(readFile(caseFolder / "Status.dat"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(isStatusLine(lines[0], "0")) << lines[0];
    EXPECT_EQ(lines[1], "first part, second part");
    EXPECT_EQ(lines[2], fs::canonical(here / "COMPUTE").string());  // where it computed
    EXPECT_TRUE(isStatusLine(lines[3], "64")) << lines[3];

    EXPECT_EQ(readFile(caseFolder / "grid"), "new grid");
    EXPECT_EQ(readFile(caseFolder / "contour1"), "new contour");
    EXPECT_EQ(readFile(caseFolder / "x.dbf"), "new table");
    EXPECT_EQ(readFile(caseFolder / "grid_std.dbf"), "old grid_std.dbf");
    EXPECT_FALSE(fs::exists(caseFolder / "notes.txt"));
    EXPECT_EQ(namesIn(here / "COMPUTE"),
              (std::set<std::string>{"grid", "contour1", "x.dbf", "notes.txt"}));
}

TEST_F(ComputeNoiseTest, AFailedComputationLeavesOnlyTheCaseInputs) {
    struct Row {
        const char* control;
        int result;
        std::vector<std::string> boxes;
    };
    const Row rows[] = {
        {"error -30", 1, {"Compute Noise|Spectrum file not found "}},
        {"error 29", 3, {}},
        {"error -1", 1, {"Compute Noise|System Error "}},
        {"error 100", 1, {"Compute Noise|System Error "}},
        {"error -402", 1, {"Compute Noise|Invalid key "}},
        {"return 5", 5, {}},
        {"return -1", -1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        caseFolder = makeCase("study/CASE1");
        control(caseFolder,
                std::string("message computing\\n\nwrite grid new grid\n") + row.control + "\n");
        const HostRun r = run({casePath()});
        EXPECT_EQ(r.results, std::vector<int>{row.result});
        EXPECT_EQ(r.boxes, row.boxes);

        std::set<std::string> left = kCaseInputs;
        left.insert("Status.dat");
        EXPECT_EQ(namesIn(caseFolder), left);
        const std::vector<std::string> lines = statusLines(readFile(caseFolder / "Status.dat"));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(isStatusLine(lines[0], "0")) << lines[0];
        EXPECT_EQ(lines[1], "computing");
    }
}

TEST_F(ComputeNoiseTest, WithoutAWorkingFolderNothingIsWritten) {
    fs::remove(here / "COMPUTE");
    control(caseFolder, "write grid new grid\n");
    const HostRun r = run({casePath()});
    EXPECT_EQ(r.results, std::vector<int>{4});
    EXPECT_EQ(r.boxes, std::vector<std::string>{"Compute Noise|No working directory "});
    EXPECT_FALSE(fs::exists(caseFolder / "Status.dat"));
    EXPECT_EQ(readFile(caseFolder / "grid"), "old grid");
}

TEST_F(ComputeNoiseTest, AFileErrorShowsTheTextOfItsCause) {
    // A folder where the status file or a result would go cannot be written over.
    fs::create_directory(caseFolder / "Status.dat");
    control(caseFolder, "write grid new grid\n");
    HostRun r = run({casePath()});
    EXPECT_EQ(r.results, std::vector<int>{1});
    EXPECT_EQ(r.boxes, std::vector<std::string>{"Compute Noise|The file could not be accessed."});
    for (const std::string& result : kOldResults)
        EXPECT_EQ(readFile(caseFolder / result), "old " + result);

    // A copy that fails after the grid: the case keeps only its inputs.
    caseFolder = makeCase("study/CASE1");
    fs::remove(caseFolder / "contour1");
    fs::create_directory(caseFolder / "contour1");
    control(caseFolder, "write grid new grid\nwrite contour1 new contour\nwrite x.dbf new\n");
    r = run({casePath()});
    EXPECT_EQ(r.results, std::vector<int>{1});
    EXPECT_EQ(r.boxes, std::vector<std::string>{"Compute Noise|The file could not be accessed."});
    std::set<std::string> left = kCaseInputs;
    left.insert({"Status.dat", "contour1"});
    EXPECT_EQ(namesIn(caseFolder), left);
}

TEST_F(ComputeNoiseTest, InputErrorsChangeNoResult) {
    struct Row {
        const char* what;
        std::vector<std::string> args;
        std::function<void()> prepare;
        bool statusFile;  // an empty one
    };
    writeText(here / "COMPUTE" / "x.dbf", "a result in the working folder");
    const std::string missingCase = (caseFolder / "missing" / "flight.pth").string();
    const Row rows[] = {
        {"an empty path", {""}, [] {}, false},
        {"no status callback", {"--no-status", casePath()}, [] {}, true},
        {"a case folder that is not there", {missingCase}, [] {}, false},
        {"a computation library that does not load",
         {casePath()},
         [&] { writeText(program / "libcompute_engine.so", "not a library"); },
         true},
        {"a computation library without dllNoise",
         {casePath()},
         [&] {
             fs::copy_file(SONLINK_STAND_IN_PARTIAL, program / "libcompute_engine.so",
                           fs::copy_options::overwrite_existing);
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        caseFolder = makeCase("study/CASE1");
        control(caseFolder, "write grid new grid\n");
        row.prepare();
        const HostRun r = run(row.args);
        EXPECT_EQ(r.results, std::vector<int>{1});
        EXPECT_EQ(r.boxes, std::vector<std::string>{"Compute Noise|Input error "});
        EXPECT_EQ(fs::exists(caseFolder / "Status.dat"), row.statusFile);
        if (row.statusFile) {
            EXPECT_EQ(fs::file_size(caseFolder / "Status.dat"), 0u);
        }
        for (const std::string& result : kOldResults)
            EXPECT_EQ(readFile(caseFolder / result), "old " + result);
        EXPECT_EQ(namesIn(here / "COMPUTE"), std::set<std::string>{"x.dbf"});
    }
}

namespace {

// Every file below `folder` with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = readFile(entry.path());
    return files;
}

}  // namespace

TEST_F(ComputeNoiseTest, APathInAStudyFolderIsRefusedAndTheStudyKeepsEveryTable) {
    const fs::path studies = freshTestDir("sonlink", "studies");
    struct Row {
        const char* what;
        fs::path study;
        std::string path;
        fs::path controlled;  // where the stand-in's control file lies
    };
    const fs::path named = studies / "named";
    const fs::path scenario = studies / "scenario";
    const fs::path whole = here / "COMPUTE" / "STUDY";  // a path without a separator
    const Row rows[] = {
        {"the study folder, holding the file the path names", named,
         (named / "flight.pth").string(), named},
        {"the study folder, without the file the path names", studies / "unnamed",
         (studies / "unnamed" / "flight.pth").string(), studies / "unnamed"},
        {"a scenario folder of the study, without the file the path names", scenario,
         (scenario / "SCEN1" / "flight.pth").string(), scenario / "SCEN1"},
        {"the study folder named whole", whole, "STUDY", whole},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::copy(APX_DEMO_DIR, row.study, fs::copy_options::recursive);
        control(row.controlled, "write grid new grid\nerror -30\n");
        if (row.study == named) writeText(named / "flight.pth", "flight paths");
        const std::map<std::string, std::string> before = filesBelow(row.study);
        ASSERT_TRUE(before.count("case.dbf") && before.count("trk_segs.dbf"));

        const HostRun r = run({row.path});
        EXPECT_EQ(r.results, std::vector<int>{1});
        EXPECT_EQ(r.boxes, std::vector<std::string>{"Compute Noise|Input error "});
        EXPECT_EQ(filesBelow(row.study), before);  // no table gone, no status file
    }
    EXPECT_TRUE(namesIn(here / "COMPUTE") == std::set<std::string>{"STUDY"});
}

TEST_F(ComputeNoiseTest, TheCaseFolderIsThePathBeforeItsLastSeparator) {
    fs::create_directory(here / "COMPUTE" / "CASE2");
    const fs::path relativeCase = here / "COMPUTE" / "CASE2";
    writeText(relativeCase / "flight.pth", "input flight.pth");
    control(relativeCase, "write grid from CASE2\n");
    control(caseFolder, "write grid from CASE1\n");
    struct Row {
        std::string path;
        fs::path caseFolder;
    };
    const Row rows[] = {
        {caseFolder.string() + "\\flight.pth", caseFolder},
        {"CASE2", relativeCase},  // no separator: the whole path, below the working folder
        {"CASE2/flight.pth", relativeCase},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        fs::remove(row.caseFolder / "Status.dat");
        EXPECT_EQ(run({row.path}).results, std::vector<int>{0});
        EXPECT_TRUE(fs::exists(row.caseFolder / "Status.dat"));
        EXPECT_EQ(readFile(row.caseFolder / "grid"), "from " + row.caseFolder.filename().string());
    }
}

TEST_F(ComputeNoiseTest, EachCallEndsInTheFolderOfLoadTimeNotInTheOneItBeganIn) {
    // Loaded in a folder without a working folder, then called from one with it: the second
    // call begins where the first ended, in the folder of load time.
    const fs::path loadFolder = freshTestDir("sonlink", "load");
    const fs::path secondCase = makeCase("study/CASE2");
    control(caseFolder, "write grid new grid\n");
    control(secondCase, "write grid new grid\n");
    const HostRun r =
        run({"--cd", here.string(), casePath(), (secondCase / "flight.pth").string()}, loadFolder);
    EXPECT_EQ(r.results, (std::vector<int>{0, 4}));
    EXPECT_EQ(r.boxes, std::vector<std::string>{"Compute Noise|No working directory "});
    EXPECT_EQ(readFile(caseFolder / "grid"), "new grid");
    EXPECT_FALSE(fs::exists(secondCase / "Status.dat"));
    EXPECT_TRUE(namesIn(loadFolder).empty());
}

TEST_F(ComputeNoiseTest, ACallAfterAnAbortStartsAfresh) {
    const fs::path secondCase = makeCase("study/CASE2");
    control(caseFolder, "message aborting\\n\nerror 29\n");
    control(secondCase, "message second\\n\nwrite grid new grid\n");
    writeText(caseFolder / "Status.dat", "an older status file that runs on for a while\n");
    const HostRun r = run({casePath(), (secondCase / "flight.pth").string(), casePath()});
    EXPECT_EQ(r.results, (std::vector<int>{3, 0, 3}));
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(statusLines(readFile(caseFolder / "Status.dat")).size(), 2u);
    const std::vector<std::string> lines = statusLines(readFile(secondCase / "Status.dat"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "second");
    EXPECT_EQ(readFile(secondCase / "grid"), "new grid");
}
