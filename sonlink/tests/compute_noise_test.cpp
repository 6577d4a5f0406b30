// ComputeNoise end to end: the test host runs the built library, which loads a stand-in
// computation library from its own folder; the stand-in does what the case's control file
// says.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
const std::vector<std::string> kOldResults = {"grid", "contour", "grid_std.dbf", "pop_nois.dbf",
                                              "loc_nois_01.dbf"};
// Files of the user's in a case folder that the result patterns match too.
const std::vector<std::string> kUsersFiles = {"old.dtx", "contour1", "mine.dbf",
                                              "BASE_CASE1_grid_std.dbf"};

class ComputeNoiseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The library with the stand-in beside it, under the computation library's name.
        program = freshTestDir("sonlink", "program");
        fs::copy_file(fs::path(APX_BIN_DIR) / "libsonlink.so", program / "libsonlink.so");
        fs::copy_file(SONLINK_STAND_IN, program / "libcompute_engine.so");
        // The host runs in this folder unless a test names another, so relative paths and the
        // COMPUTE working folder are resolved from here.
        here = freshTestDir("sonlink", "here");
        fs::create_directory(here / "COMPUTE");
        caseFolder = makeCase("CASE1");
    }

    // Case `name` of scenario SCEN1 of a study, with its inputs and results of an earlier run.
    fs::path makeCase(const std::string& name) {
        // Called again inside the loops to give each row a CASE1 with the same old results and
        // user files.
        const fs::path folder = caseWithInputs("study/SCEN1/" + name);
        placeInStudy(folder);
        for (const std::string& result : kOldResults) writeText(folder / result, "old " + result);
        // Each user file matches a delete pattern (*.dtx, contour*, *.dbf) but is not named as a
        // computation result, so every run, failed or not, must leave it as it was.
        for (const std::string& file : kUsersFiles) writeText(folder / file, "the user's " + file);
        return folder;
    }

    void control(const fs::path& folder, const std::string& lines) {
        writeText(folder / "stand_in.txt", lines);
    }

    HostRun run(std::vector<std::string> args, const fs::path& current = {}) {
        // Puts the option naming the copied library before the test's own arguments.
        args.insert(args.begin(), {"--library", (program / "libsonlink.so").string()});
        return runHost(current.empty() ? here : current, args);
    }

    std::string casePath() const { return (caseFolder / "flight.pth").string(); }

    fs::path program, here, caseFolder;
};

}  // namespace

// The status command reaches the host's callback, which shows the callback is passed through to
// the computation library.
TEST_F(ComputeNoiseTest, ASuccessWritesTheStatusFileAndCopiesTheResultsOverOlderOnes) {
    control(caseFolder,
            "status 7\n"
            "message first part, \n"
            "message second part\\n\n"
            "where\n"
            "write grid new grid\n"
            "write contour new contour\n"
            "write pop_nois.dbf new table\n"
            "write x.dbf not a result\n"
            "write notes.txt not a result\n");
    const HostRun r = run({casePath()});
    EXPECT_EQ(r.results, std::vector<int>{0});
    EXPECT_EQ(r.statuses, std::vector<std::string>{"status 7"});
    EXPECT_TRUE(r.boxes.empty()) << r.boxes.front();

    const std::vector<std::string> lines = statusLines(readFile(caseFolder / "Status.dat"));
    // The lines are the start line with code 0, the joined messages, the folder printed by
    // "where", and the end line with code 64.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(isStatusLine(lines[0], "0")) << lines[0];
    EXPECT_EQ(lines[1], "first part, second part");
    EXPECT_EQ(lines[2], fs::canonical(here / "COMPUTE").string());  // where it computed
    EXPECT_TRUE(isStatusLine(lines[3], "64")) << lines[3];

    EXPECT_EQ(readFile(caseFolder / "grid"), "new grid");
    EXPECT_EQ(readFile(caseFolder / "contour"), "new contour");
    EXPECT_EQ(readFile(caseFolder / "pop_nois.dbf"), "new table");
    // grid_std.dbf was not written this run, so its old copy stays: copying replaces only files
    // present in the working folder.
    EXPECT_EQ(readFile(caseFolder / "grid_std.dbf"), "old grid_std.dbf");
    EXPECT_FALSE(fs::exists(caseFolder / "notes.txt"));
    EXPECT_FALSE(fs::exists(caseFolder / "x.dbf"));
    EXPECT_EQ(namesIn(here / "COMPUTE"),
              (std::set<std::string>{"grid", "contour", "pop_nois.dbf", "x.dbf", "notes.txt"}));
}

TEST_F(ComputeNoiseTest, AFailedComputationLeavesTheCaseAllButItsResults) {
    struct Row {
        const char* control;
        int result;
        std::vector<std::string> boxes;
    };
    // An error code chooses the box text. Error 29 is an abort that returns 3 with no box. An
    // unknown code such as 100 gets the same System Error text as -1. A plain return value is
    // passed on as the result, with no box.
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
        caseFolder = makeCase("CASE1");
        // Each row first writes a new grid, so the clean-up has new and old results to remove.
        control(caseFolder,
                std::string("message computing\\n\nwrite grid new grid\n") + row.control + "\n");
        const HostRun r = run({casePath()});
        EXPECT_EQ(r.results, std::vector<int>{row.result});
        EXPECT_EQ(r.boxes, row.boxes);

        // After a failure only the inputs, the user's files and Status.dat remain. Every old
        // result (grid, contour, grid_std.dbf, pop_nois.dbf, loc_nois_01.dbf) is deleted along
        // with the new grid.
        std::set<std::string> left = kCaseInputs;
        left.insert(kUsersFiles.begin(), kUsersFiles.end());
        left.insert("Status.dat");
        EXPECT_EQ(namesIn(caseFolder), left);
        for (const std::string& file : kUsersFiles)
            EXPECT_EQ(readFile(caseFolder / file), "the user's " + file);
        const std::vector<std::string> lines = statusLines(readFile(caseFolder / "Status.dat"));
        // A failed run writes no end line, only the start line and the message sent before the
        // error.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(isStatusLine(lines[0], "0")) << lines[0];
        EXPECT_EQ(lines[1], "computing");
    }
}

// With no COMPUTE folder the call returns 4 before it creates a status file or touches any result.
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
    // The status file cannot be created over a folder, so the call fails and every old result
    // stays.
    HostRun r = run({casePath()});
    EXPECT_EQ(r.results, std::vector<int>{1});
    EXPECT_EQ(r.boxes, std::vector<std::string>{"Compute Noise|The file could not be accessed."});
    for (const std::string& result : kOldResults)
        EXPECT_EQ(readFile(caseFolder / result), "old " + result);

    // A copy that fails after the grid: the case keeps all but its results.
    caseFolder = makeCase("CASE1");
    fs::remove(caseFolder / "contour");
    // The grid copies first and succeeds. Renaming the temporary copy over the contour folder then
    // fails, which sends the failure through the clean-up.
    fs::create_directory(caseFolder / "contour");
    // pop_nois.dbf belongs to the third pattern, which is never reached once contour has failed.
    control(caseFolder, "write grid new grid\nwrite contour new contour\nwrite pop_nois.dbf new\n");
    r = run({casePath()});
    EXPECT_EQ(r.results, std::vector<int>{1});
    EXPECT_EQ(r.boxes, std::vector<std::string>{"Compute Noise|The file could not be accessed."});
    std::set<std::string> left = kCaseInputs;
    left.insert(kUsersFiles.begin(), kUsersFiles.end());
    // The clean-up deletes the new grid and the other old results but only regular files, so the
    // contour folder is the one result name left.
    left.insert({"Status.dat", "contour"});
    EXPECT_EQ(namesIn(caseFolder), left);
}

// A status file kept as a link, in either letter case, is replaced by the call's own: the
// file the link names stays as it was, and a link to nothing makes no file where it leads.
TEST_F(ComputeNoiseTest, AStatusFileKeptAsALinkIsReplacedAndWhatItNamesKept) {
    const fs::path outside = freshTestDir("sonlink", "outside");
    struct Row {
        const char* what;
        const char* link;
        const char* target;
        bool exists;
    };
    // The upper-case row checks that the status file is found at the name the link already has,
    // whatever its letter case.
    const Row rows[] = {
        {"a link to a file outside", "Status.dat", "theirs.txt", true},
        {"a link to nothing outside", "Status.dat", "made.txt", false},
        {"a link in upper case", "STATUS.DAT", "theirs.txt", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        caseFolder = makeCase("CASE1");
        writeText(outside / "theirs.txt", "the outside file's lines\n");
        // The link is made after makeCase, so the call meets it in place of any earlier status
        // file.
        fs::create_symlink(outside / row.target, caseFolder / row.link);
        control(caseFolder, "message computing\\n\nwrite grid new grid\n");
        const HostRun r = run({casePath()});
        EXPECT_EQ(r.results, std::vector<int>{0});
        EXPECT_TRUE(r.boxes.empty()) << r.boxes.front();

        EXPECT_EQ(readFile(outside / "theirs.txt"), "the outside file's lines\n");
        // The outside folder still holds only theirs.txt, which shows that the dangling link's
        // target made.txt was never created.
        EXPECT_EQ(namesIn(outside), std::set<std::string>{"theirs.txt"});
        // The new status file takes the link's own name: Status.dat, or STATUS.DAT in the
        // upper-case row.
        const fs::path status = caseFolder / row.link;
        EXPECT_FALSE(fs::is_symlink(status));
        const std::vector<std::string> lines = statusLines(readFile(status));
        // The three lines are the start line, the one message, and the end line with code 64.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_TRUE(isStatusLine(lines[0], "0")) << lines[0];
        EXPECT_EQ(lines[1], "computing");
        EXPECT_TRUE(isStatusLine(lines[2], "64")) << lines[2];
        EXPECT_EQ(readFile(caseFolder / "grid"), "new grid");
    }
}

TEST_F(ComputeNoiseTest, InputErrorsChangeNoResult) {
    struct Row {
        const char* what;
        std::vector<std::string> args;
        std::function<void()> prepare;
        // This field says whether the call got far enough to create the status file before it
        // refused. The file it creates stays empty.
        bool statusFile;  // an empty one
    };
    // A file in the working folder that must still be the only one there after every refused call,
    // so no computation wrote into it.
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
        caseFolder = makeCase("CASE1");
        control(caseFolder, "write grid new grid\n");
        row.prepare();
        const HostRun r = run(row.args);
        EXPECT_EQ(r.results, std::vector<int>{1});
        EXPECT_EQ(r.boxes, std::vector<std::string>{"Compute Noise|Input error "});
        // The empty-path and missing-folder rows fail before any status file exists. The other
        // rows fail after creating it but before writing a line.
        EXPECT_EQ(fs::exists(caseFolder / "Status.dat"), row.statusFile);
        if (row.statusFile) {
            EXPECT_EQ(fs::file_size(caseFolder / "Status.dat"), 0u);
        }
        // No row runs the clean-up, so every old result keeps its old text.
        for (const std::string& result : kOldResults)
            EXPECT_EQ(readFile(caseFolder / result), "old " + result);
        EXPECT_EQ(namesIn(here / "COMPUTE"), std::set<std::string>{"x.dbf"});
    }
}

TEST_F(ComputeNoiseTest, APathInAStudyFolderIsRefusedAndTheStudyKeepsEveryTable) {
    const fs::path studies = freshTestDir("sonlink", "studies");
    struct Row {
        const char* what;
        fs::path study;
        std::string path;
        fs::path controlled;  // where the stand-in's control file lies
        bool named;           // a flight-path file of the name is there
    };
    const fs::path named = studies / "named";
    const fs::path scenario = studies / "scenario";
    const fs::path caseOwn = studies / "case";
    // A bare name with no separator, taken against the working folder, which is where the study
    // copy for this row is placed.
    const fs::path whole = here / "COMPUTE" / "STUDY";  // a path without a separator
    const Row rows[] = {
        {"the study folder, holding the file the path names", named,
         (named / "flight.pth").string(), named, true},
        {"the study folder, without the file the path names", studies / "unnamed",
         (studies / "unnamed" / "flight.pth").string(), studies / "unnamed", false},
        {"a scenario folder of the study, without the file the path names", scenario,
         (scenario / "SCEN1" / "flight.pth").string(), scenario / "SCEN1", false},
        {"the case's own folder, no scenario's", caseOwn,
         (caseOwn / "CASE1" / "flight.pth").string(), caseOwn / "CASE1", true},
        {"the study folder named whole", whole, "STUDY", whole, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::copy(APX_DEMO_DIR, row.study, fs::copy_options::recursive);
        // The control file ends in a failure, so a call that got through would run the clean-up.
        // Comparing every file below the study shows none did.
        control(row.controlled, "write grid new grid\nerror -30\n");
        if (row.named) writeText(row.controlled / "flight.pth", emptyFlightPaths());
        const std::map<std::string, std::string> before = filesBelow(row.study);
        // The copied demo study holds case.dbf and trk_segs.dbf, the tables a clean-up must never
        // reach.
        ASSERT_TRUE(before.count("case.dbf") && before.count("trk_segs.dbf"));

        const HostRun r = run({row.path});
        EXPECT_EQ(r.results, std::vector<int>{1});
        EXPECT_EQ(r.boxes, std::vector<std::string>{"Compute Noise|Input error "});
        EXPECT_EQ(filesBelow(row.study), before);  // no table gone, no status file
    }
    EXPECT_TRUE(namesIn(here / "COMPUTE") == std::set<std::string>{"STUDY"});
}

TEST_F(ComputeNoiseTest, TheCaseFolderIsThePathBeforeItsLastSeparator) {
    // A study below the working folder.
    const fs::path relativeCase = here / "COMPUTE" / "SCEN2" / "CASE2";
    // The case lies below the working folder, so its path in the second row is relative to COMPUTE
    // rather than to here.
    fs::create_directories(relativeCase);
    placeInStudy(relativeCase);
    writeText(relativeCase / "flight.pth", emptyFlightPaths());
    control(relativeCase, "write grid from CASE2\n");
    control(caseFolder, "write grid from CASE1\n");
    struct Row {
        std::string path;
        fs::path caseFolder;
    };
    // The first row uses a backslash as its separator. The third climbs out of COMPUTE with "..",
    // and its "." is dropped before the case folder is used.
    const Row rows[] = {
        {caseFolder.string() + "\\flight.pth", caseFolder},
        {"SCEN2/CASE2/flight.pth", relativeCase},  // below the working folder
        // Taken against the working folder, its dots resolved.
        {"../../study/SCEN1/./CASE1/flight.pth", caseFolder},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Removing Status.dat first means its presence afterwards shows that this row's call wrote
        // it.
        fs::remove(row.caseFolder / "Status.dat");
        EXPECT_EQ(run({row.path}).results, std::vector<int>{0});
        EXPECT_TRUE(fs::exists(row.caseFolder / "Status.dat"));
        EXPECT_EQ(readFile(row.caseFolder / "grid"), "from " + row.caseFolder.filename().string());
    }
}

// A call is taken only on a flight-path file: anything else of that name, or a path that
// names a folder, is refused before a status file is made or a result deleted.
TEST_F(ComputeNoiseTest, APathThatNamesNoFlightPathFileIsRefused) {
    // Builds a flight-path header record with its contour and boundary switches set to 'N', then
    // lets the row change one field before serialising it.
    const auto header = [](auto change) {
        apx::engines::PthHeader h;
        h.do_contours = 'N';
        h.use_boundary_file = 'N';
        change(h);
        std::string bytes;
        apx::engines::writeRecord(h, bytes);
        return bytes;
    };
    struct Row {
        const char* what;
        std::function<void(const fs::path&)> make;  // makes flight.pth in the case folder
    };
    // Every row leaves some file, folder or nothing at flight.pth that is not a plain, well-formed
    // flight-path file.
    const Row rows[] = {
        {"a text file", [](const fs::path& f) { writeText(f, "Case Input Report\nCASE1\n"); }},
        {"a table",
         [](const fs::path& f) {
             fs::copy_file(fs::path(APX_BIN_DIR) / "sys_dbf" / "grid_std.dbf", f);
         }},
        {"a header cut short",
         [](const fs::path& f) { writeText(f, emptyFlightPaths().substr(1)); }},
        {"a header with a negative count",
         [&](const fs::path& f) { writeText(f, header([](auto& h) { h.numb_grid = -1; })); }},
        {"a header counting records the file does not hold",
         [&](const fs::path& f) { writeText(f, header([](auto& h) { h.numb_pop_pts = 1; })); }},
        {"a header whose switches flight never writes",
         [&](const fs::path& f) { writeText(f, header([](auto& h) { h.do_metrics[3] = 'Y'; })); }},
        {"a link to flight paths, which the computation does not follow",
         [](const fs::path& f) {
             writeText(f.string() + ".kept", emptyFlightPaths());
             // The link targets a valid flight-path file, so the refusal comes from the link
             // itself and not from its contents.
             fs::create_symlink(f.string() + ".kept", f);
         }},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
        {"nothing", [](const fs::path&) {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        caseFolder = makeCase("CASE1");
        // The control file fails with -30, so a call that got past the checks would delete results
        // and change the snapshot taken below.
        control(caseFolder, "write grid new grid\nerror -30\n");
        fs::remove(caseFolder / "flight.pth");
        row.make(caseFolder / "flight.pth");
        // A snapshot of every file's contents below the case, so an unchanged map after the call
        // shows nothing was deleted and no status file was made.
        const std::map<std::string, std::string> before = filesBelow(caseFolder);
        const HostRun r = run({casePath()});
        EXPECT_EQ(r.results, std::vector<int>{1});
        EXPECT_EQ(r.boxes, std::vector<std::string>{"Compute Noise|Input error "});
        EXPECT_EQ(filesBelow(caseFolder), before);  // no result gone, no status file
    }

    // A path without a separator names a folder, whatever flight paths it holds.
    const fs::path whole = here / "COMPUTE" / "CASE2";
    fs::create_directory(whole);
    writeText(whole / "flight.pth", emptyFlightPaths());
    control(whole, "write grid new grid\n");
    // "CASE2" has no separator, so the whole path names the folder and the flight.pth inside it is
    // never considered.
    const HostRun r = run({"CASE2"});
    EXPECT_EQ(r.results, std::vector<int>{1});
    // Only the two files written above remain, with no status file and no grid.
    EXPECT_EQ(namesIn(whole), (std::set<std::string>{"flight.pth", "stand_in.txt"}));
}

TEST_F(ComputeNoiseTest, EachCallEndsInTheFolderOfLoadTimeNotInTheOneItBeganIn) {
    // Loaded in a folder without a working folder, then called from one with it: the second
    // call begins where the first ended, in the folder of load time.
    const fs::path loadFolder = freshTestDir("sonlink", "load");
    const fs::path secondCase = makeCase("CASE2");
    control(caseFolder, "write grid new grid\n");
    control(secondCase, "write grid new grid\n");
    const HostRun r =
        run({"--cd", here.string(), casePath(), (secondCase / "flight.pth").string()}, loadFolder);
    // The first call runs in here and succeeds. It returns to the load folder, so the second call
    // finds no working folder and returns 4.
    EXPECT_EQ(r.results, (std::vector<int>{0, 4}));
    EXPECT_EQ(r.boxes, std::vector<std::string>{"Compute Noise|No working directory "});
    EXPECT_EQ(readFile(caseFolder / "grid"), "new grid");
    EXPECT_FALSE(fs::exists(secondCase / "Status.dat"));
    // The load folder stays empty, so neither call wrote anything there.
    EXPECT_TRUE(namesIn(loadFolder).empty());
}

TEST_F(ComputeNoiseTest, ACallAfterAnAbortStartsAfresh) {
    const fs::path secondCase = makeCase("CASE2");
    control(caseFolder, "message aborting\\n\nerror 29\n");
    control(secondCase, "message second\\n\nwrite grid new grid\n");
    // This older status file is longer than a new one. Finding exactly two lines afterwards shows
    // it was replaced whole, not written over in place.
    writeText(caseFolder / "Status.dat", "an older status file that runs on for a while\n");
    const HostRun r = run({casePath(), (secondCase / "flight.pth").string(), casePath()});
    // The third call repeats the first case's abort after a success, so each abort is handled
    // alike whatever ran before it.
    EXPECT_EQ(r.results, (std::vector<int>{3, 0, 3}));
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(statusLines(readFile(caseFolder / "Status.dat")).size(), 2u);
    const std::vector<std::string> lines = statusLines(readFile(secondCase / "Status.dat"));
    // The second case's file holds only its own start line, message and end line, with nothing
    // left from the aborted call before it.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "second");
    EXPECT_EQ(readFile(secondCase / "grid"), "new grid");
}
