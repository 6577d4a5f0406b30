// The status file's exclusive create and its writes, and the result files copied into and
// deleted from a case folder.
#include "sonlink/result_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "sonlink/link_file.h"
#include "sonlink/status_log.h"
#include "sonlink/tests/test_support.h"

namespace fs = std::filesystem;
using namespace apx::sonlink;
using apx::testing::freshTestDir;
using apx::testing::readFile;
using namespace apx::sonlink::testing;

namespace {

class StatusFileTest : public ::testing::Test {
protected:
    // The status file is held across the whole process, so a second CStatusLog opens nothing while
    // it is open. Closing it after every test keeps one test's open file from silently disabling
    // the next test's status log.
    void TearDown() override { CloseStatusFile(); }
};

}  // namespace

TEST_F(StatusFileTest, IsCreatedEmptyAndHeldAgainstOtherWriters) {
    const fs::path folder = freshTestDir("sonlink", "status");
    const fs::path file = folder / "Status.dat";
    // The earlier content shows that creating the log truncates the file rather than appending to
    // it.
    writeText(file, "the last call's lines\n");
    CStatusLog log(file.string());
    ASSERT_TRUE(IsStatusFileOpen());
    EXPECT_EQ(readFile(file), "");

    // Another writer is refused and empties nothing.
    WriteStatusLine(0);
    const std::string written = readFile(file);
    EXPECT_THROW(
        {
            try {
                CreateExclusiveFile(file.string());
            } catch (const CFileException& e) {
                EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
                // Rethrowing lets EXPECT_THROW see the exception after its cause has been checked.
                throw;
            }
        },
        CFileException);
    EXPECT_EQ(readFile(file), written);

    // A second status log while the file is open opens nothing.
    CStatusLog again((folder / "other.dat").string());
    EXPECT_FALSE(fs::exists(folder / "other.dat"));
}

TEST_F(StatusFileTest, MessagesAreWrittenAsTheyAreBetweenTheStatusLines) {
    const fs::path file = freshTestDir("sonlink", "status") / "Status.dat";
    // A message sent before any status file is open is dropped, as is the one sent after
    // CloseStatusFile. Neither appears in the expected content.
    OnComputeMessage("before any file\n");
    CStatusLog log(file.string());
    std::tm utc{};
    // std::tm counts years from 1900 and months from 0, so 108 and 8 give the "9-16-2008" in the
    // expected lines.
    utc.tm_year = 108;
    utc.tm_mon = 8;
    utc.tm_mday = 16;
    utc.tm_hour = 14;
    utc.tm_min = 5;
    utc.tm_sec = 7;
    WriteStatusLine(0, utc);
    OnComputeMessage("part one, ");
    // A null message writes nothing. The "\r\n" of the next message is written unchanged, which
    // the expected bytes show.
    OnComputeMessage(nullptr);
    OnComputeMessage("part two\r\n");
    WriteStatusLine(64, utc);
    EXPECT_FALSE(TakeMessageFailure());
    CloseStatusFile();
    OnComputeMessage("after the file is closed\n");
    EXPECT_EQ(readFile(file),
              "0  9-16-2008 14:5:7  ver 7.0\npart one, part two\r\n64 9-16-2008 14:5:7  ver 7.0\n");
}

TEST_F(StatusFileTest, AWriteThatFailsIsAFileErrorAndAFailedMessageIsKeptForTheCall) {
    const fs::path file = freshTestDir("sonlink", "status") / "Status.dat";
    CStatusLog log(file.string());
    WriteStatusLine(0);
    // Writes beyond a file-size limit fail as on a full disk.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // The limit allows only 4 more bytes after the status line, so the first message cannot fit.
    limit.rlim_cur = fs::file_size(file) + 4;
    setrlimit(RLIMIT_FSIZE, &limit);

    OnComputeMessage("a message too long for what is left\n");
    // Once a message write has failed, this later message is not written either, as the search for
    // "the next" below checks.
    OnComputeMessage("the next is not written\n");
    std::optional<CFileException::Cause> statusCause;
    try {
        WriteStatusLine(64);
    } catch (const CFileException& e) {
        statusCause = e.m_cause;
    }
    // The limit and the handler are restored before any checks, so a failing assertion cannot
    // leave them in place for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    // The kept failure is handed out once: the second TakeMessageFailure finds nothing.
    const auto failure = TakeMessageFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->m_cause, CFileException::diskFull);
    EXPECT_FALSE(TakeMessageFailure());
    EXPECT_EQ(statusCause, CFileException::diskFull);
    EXPECT_EQ(readFile(file).find("the next"), std::string::npos);
}

TEST_F(StatusFileTest, ACreateThatFailsNamesItsCause) {
    const fs::path folder = freshTestDir("sonlink", "status");
    const std::pair<fs::path, CFileException::Cause> rows[] = {
        {folder / "missing" / "Status.dat", CFileException::fileNotFound},
        {folder, CFileException::accessDenied},
    };
    for (const auto& [path, cause] : rows) {
        try {
            CStatusLog log(path.string());
            ADD_FAILURE() << path;
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, cause) << path;
        }
        // A create that throws leaves no status file open, so a later CStatusLog is not refused.
        EXPECT_FALSE(IsStatusFileOpen());
    }
}

TEST(ResultFiles, PatternsIgnoreLetterCaseAndGridNamesOneFile) {
    struct Row {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // In these rows, a pattern without "*" must match the whole name, and "*" stands at one end
    // only. The letter case of the name does not matter, so "Contour12" matches "contour*" but
    // "xcontour" and "a.dtxt" match nothing.
    const Row rows[] = {
        {"grid", "grid", true},          {"grid", "GRID", true},
        {"grid", "grid.dbf", false},     {"grid", "grid1", false},
        {"contour*", "contour", true},   {"contour*", "Contour12", true},
        {"contour*", "xcontour", false}, {"*.dbf", "x.dbf", true},
        {"*.dbf", "OPS_FLT.DBF", true},  {"*.dbf", "x.dbf.bak", false},
        {"*.dtx", "a.dtx", true},        {"*.dtx", "a.dtxt", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MatchesResultPattern(row.pattern, row.name), row.matches)
            << row.pattern << " " << row.name;
}

TEST(ResultFiles, TheProtectedTablesAreTheCaseInputsInAnyLetterCase) {
    for (const char* name :
         {"grid.dbf", "ops_aprt.dbf", "grp_pct.dbf", "OPS_FLT.DBF", "ops_rnup.dbf", "ops_calc.dbf",
          "prof_rwy.dbf", "Ops_Helo.dbf", "milops_flt.dbf", "milops_rnup.dbf", "helo_grp_pct.dbf",
          "MIL_GRP_PCT.DBF"})
        EXPECT_TRUE(IsProtectedTable(name)) << name;
    // A protected name must match whole, so "ops_flt.dbf.bak" and "ops_flt" are not protected, and
    // neither are result tables such as "grid_std.dbf".
    for (const char* name : {"grid_std.dbf", "grid", "x.dbf", "ops_flt.dbf.bak", "ops_flt"})
        EXPECT_FALSE(IsProtectedTable(name)) << name;
}

TEST(ResultFiles, CopyTakesTheResultsIntoTheCaseFolderAndReplacesOlderOnes) {
    const fs::path working = freshTestDir("sonlink", "COMPUTE");
    const fs::path caseFolder = caseWithInputs("case");
    writeText(caseFolder / "grid.txt", "input grid.txt");
    const std::set<std::string> results = {"grid", "contour", "Contour_03", "grid_std.dbf",
                                           "POP_NOIS.DBF"};
    for (const std::string& name : results) writeText(working / name, "new " + name);
    // Names the patterns match that are no result of a computation, a case input among them.
    for (const char* name : {"grid.txt", "a.dtx", "contour1", "x.dbf", "Ops_Calc.dbf"})
        writeText(working / name, std::string("new ") + name);
    // A folder and a link carry result-like names to show that only regular files are copied.
    fs::create_directory(working / "contour_04");
    fs::create_symlink(working / "grid_std.dbf", working / "loc_nois.dbf");
    writeText(caseFolder / "grid", "old grid");
    writeText(caseFolder / "grid_std.dbf", "old grid_std.dbf");
    // The mode set here, 0640, is the one the replaced grid_std.dbf in the case folder must have
    // afterwards.
    fs::permissions(working / "grid_std.dbf",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    CopyCaseResults(working.string(), caseFolder.string());

    // The case folder should end with its inputs, its own grid.txt and the five results. The other
    // names in the working folder, the contour_04 folder and the loc_nois.dbf link do not arrive.
    std::set<std::string> expected = kCaseInputs;
    expected.insert("grid.txt");
    expected.insert(results.begin(), results.end());
    EXPECT_EQ(namesIn(caseFolder), expected);
    for (const std::string& name : results)
        EXPECT_EQ(readFile(caseFolder / name), "new " + name) << name;
    EXPECT_EQ(readFile(caseFolder / "grid.txt"), "input grid.txt");
    EXPECT_EQ(readFile(caseFolder / "Ops_Calc.dbf"), "input Ops_Calc.dbf");
    EXPECT_EQ(fs::status(caseFolder / "grid_std.dbf").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The results stay in the working folder.
    EXPECT_EQ(readFile(working / "grid"), "new grid");
}

// A case folder copied from a system whose names ignore case holds its earlier results in
// upper case: each new result replaces its earlier one in the case it has, none stands twice.
TEST(ResultFiles, AResultNamedInAnotherCaseIsReplacedInTheCaseItHas) {
    const fs::path working = freshTestDir("sonlink", "COMPUTE");
    const fs::path caseFolder = caseWithInputs("case");
    for (const char* name : {"grid_std.dbf", "loc_nois.dbf"})
        writeText(working / name, std::string("new ") + name);
    // The earlier results keep their upper-case and mixed-case names, and the new content replaces
    // them under those names without adding lower-case copies.
    writeText(caseFolder / "GRID_STD.DBF", "old grid_std.dbf");
    writeText(caseFolder / "Loc_Nois.dbf", "old loc_nois.dbf");

    CopyCaseResults(working.string(), caseFolder.string());

    std::set<std::string> expected = kCaseInputs;
    expected.insert({"GRID_STD.DBF", "Loc_Nois.dbf"});
    EXPECT_EQ(namesIn(caseFolder), expected);
    EXPECT_EQ(readFile(caseFolder / "GRID_STD.DBF"), "new grid_std.dbf");
    EXPECT_EQ(readFile(caseFolder / "Loc_Nois.dbf"), "new loc_nois.dbf");
}

TEST(ResultFiles, ACopyThatFailsIsAFileErrorAndLeavesNoTemporaryFile) {
    struct Row {
        const char* what;
        const char* blocked;  // a folder in the case folder where a result would go
        bool deletes;         // the failure came with the second or third pattern
    };
    // In each row a folder takes the place of one result, so copying that result fails with
    // accessDenied. Any files of the blocked folder stay.
    const Row rows[] = {
        {"the grid", "grid", false},
        {"a contour", "contour", true},
        {"a table", "grid_std.dbf", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path working = freshTestDir("sonlink", "COMPUTE");
        const fs::path caseFolder = caseWithInputs("case");
        for (const char* name : {"grid", "contour", "grid_std.dbf"})
            writeText(working / name, "new");
        writeText(caseFolder / "pop_nois.dbf", "an older result");
        fs::create_directory(caseFolder / row.blocked);
        writeText(caseFolder / row.blocked / "inside", "kept");

        try {
            CopyCaseResults(working.string(), caseFolder.string());
            ADD_FAILURE() << "copied";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::accessDenied);
        }
        std::set<std::string> left = namesIn(caseFolder);
        EXPECT_EQ(readFile(caseFolder / row.blocked / "inside"), "kept");
        // A name starting with "." is taken as a sign of a temporary file left by a failed copy,
        // and none may remain.
        for (const std::string& name : left) EXPECT_NE(name[0], '.') << name;
        // When the grid copies before the failure, the failure also removes the older pop_nois.dbf
        // and the grid that was copied. When the grid itself is blocked, pop_nois.dbf and the
        // blocked folder stay.
        EXPECT_EQ(left.count("pop_nois.dbf"), row.deletes ? 0u : 1u);
        // A grid copied before the failure goes with the clean-up.
        if (row.deletes)
            EXPECT_EQ(left.count("grid"), 0u);
        else
            EXPECT_TRUE(fs::is_directory(caseFolder / "grid"));
    }
}

// Only what a computation writes goes, by its name: the files of its names in any letter
// case, never a case input, a file of a name of the user's that a pattern matches too, a
// link or a folder.
TEST(ResultFiles, DeleteTakesOnlyTheComputationsResultsByName) {
    const fs::path caseFolder = caseWithInputs("case");
    const fs::path elsewhere = freshTestDir("sonlink", "elsewhere");
    writeText(elsewhere / "keep.dbf", "not the case's");
    // Every one of these names is expected to be deleted, including upper-case ones such as "GRID"
    // and "GRID_DTL_02.DBF" and numbered ones such as "pop_nois_11.dbf" and "grid_std_03.dbf".
    for (const char* name :
         {"grid", "GRID", "contour", "Contour_01", "contour.mn", "contour.TA", "contour.mx",
          "grid_std.dbf", "GRID_DTL_02.DBF", "grid_dtl.dbf", "pop_nois.dbf", "pop_nois_11.dbf",
          "loc_nois_00.dbf", "loc_nois.dbf", "scr_nois.dbf", "grid_std_03.dbf"})
        writeText(caseFolder / name, "result");
    // These names are kept although they look like results. For example, "pop_nois_1.dbf" and
    // "scr_nois_01.dbf" survive while "pop_nois_11.dbf" and "scr_nois.dbf" go.
    const std::set<std::string> users = {
        "a.dtx",          "contour1",          "contours.dbf",   "x.DBF",
        "scen_par.dbf",   "scen_ops_calc.dbf", "scen_log.dbf",   "BASE_CASE1_grid_std.dbf",
        "pop_nois_1.dbf", "grid_std.dbf.dbf",  "scr_nois_01.dbf"};
    for (const std::string& name : users) writeText(caseFolder / name, "the user's " + name);
    // The links and the folder carry result names but must stay, and the file the links point at
    // must not be deleted through them.
    fs::create_symlink(elsewhere / "keep.dbf", caseFolder / "pop_nois_05.dbf");
    fs::create_symlink(elsewhere / "keep.dbf", caseFolder / "contour_09");
    fs::create_directory(caseFolder / "grid_dtl_01.dbf");

    DeleteCaseResults(caseFolder.string());

    std::set<std::string> expected = kCaseInputs;
    expected.insert(users.begin(), users.end());
    expected.insert({"pop_nois_05.dbf", "contour_09", "grid_dtl_01.dbf"});
    EXPECT_EQ(namesIn(caseFolder), expected);
    EXPECT_EQ(readFile(elsewhere / "keep.dbf"), "not the case's");
    for (const std::string& input : kCaseInputs)
        EXPECT_EQ(readFile(caseFolder / input), inputBytes(input));
    for (const std::string& name : users)
        EXPECT_EQ(readFile(caseFolder / name), "the user's " + name);
}

TEST(ResultFiles, DeleteInAFolderThatIsNotThereDeletesNothing) {
    const fs::path current = fs::current_path();
    const fs::path folder = freshTestDir("sonlink", "here");
    writeText(folder / "grid_std.dbf", "result");
    // The current folder is set to the one holding a result, so a missing or empty case folder
    // that fell back to the current folder would show up as a lost grid_std.dbf.
    fs::current_path(folder);
    DeleteCaseResults((folder / "missing").string());
    DeleteCaseResults("");
    // The earlier current folder is restored before the check, so later tests keep their relative
    // paths.
    fs::current_path(current);
    EXPECT_EQ(readFile(folder / "grid_std.dbf"), "result");
}
