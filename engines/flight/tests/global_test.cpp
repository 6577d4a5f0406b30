/*
 * Tests Global, which reads the command-line words, checks the study, system and case folders,
 * opens the error and thrust message files, reads settings from study.csv, records message lines,
 * and ends a run with its end line and result. RunSetup follows the order the run itself uses:
 * set_name_and_mode first, then construct with a Study that receives the case list. Tests call
 * finish before reading a message file, because finish writes its closing rule. Folder words are
 * checked through argumentText and folderWord, and the console title through a pseudo-terminal.
 */
#include "engines/flight/global.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "engines/flight/console.h"
#include "engines/flight/folders.h"
#include "engines/flight/study.h"
#include "engines/flight/tests/flight_test_support.h"

using namespace apx::flight;
using namespace apx::flight::test;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {

// Keeps the strings and their c_str pointers together, so argv() stays valid for as long as this
// object lives.
struct Argv {
    std::vector<std::string> args;
    std::vector<const char*> ptrs;
    explicit Argv(std::vector<std::string> a) : args(std::move(a)) {
        for (auto& s : args) ptrs.push_back(s.c_str());
    }
    int argc() const { return static_cast<int>(ptrs.size()); }
    const char* const* argv() const { return ptrs.data(); }
};

// Sets a Global up as the run does; returns whether construct succeeded and its console text.
struct RunSetup {
    // The Global and the Study construct fills in, kept together so later calls such as finish can
    // use both.
    Global global;
    Study study;
    bool ok = false;
    std::string console;
    explicit RunSetup(std::vector<std::string> args) {
        Argv a(std::move(args));
        global.set_name_and_mode(a.argc(), a.argv());
        // Only construct's printout is captured, so console holds exactly what setup printed.
        CaptureStdout();
        ok = global.construct(a.argc(), a.argv(), study);
        console = GetCapturedStdout();
    }
};

// finish(0) writes the closing lines and ends the run; its console text is thrown away and only
// the file is returned.
std::string finishAndRead(RunSetup& s, const fs::path& file) {
    CaptureStdout();
    s.global.finish(0, s.study);
    GetCapturedStdout();
    return readText(file);
}
}  // namespace

// Quotes and trailing blanks are dropped, '\' becomes '/', text after a closing quote is cut off,
// and the word always ends in exactly one '/'.
TEST(FlightWords, ArgumentsLoseQuotesAndBlanksAndEndInOneSeparator) {
    struct {
        const char* arg;
        std::string word;
    } rows[] = {
        {"\"c:\\apx\\ \"", "c:/apx/"},  // case kept, '\' read as '/', no second separator
        {"/data/My Study", "/data/My Study/"}, {"/data/study/", "/data/study/"},
        {"\"\"Case1\"rest", "Case1/"},         {"case 1  ", "case 1/"},
    };
    for (auto& r : rows) EXPECT_EQ(folderWord(argumentText(r.arg)), r.word) << r.arg;
    // A word of quotes alone, or no word at all, reads as empty.
    EXPECT_EQ(argumentText("\"\"\""), "");
    EXPECT_EQ(argumentText(nullptr), "");
}

// The name is the last path part without its last extension; the mode is the first letter after
// quotes, in upper case, or '?' when there is none.
TEST(GlobalSetup, NameAndModeFromTheArguments) {
    struct {
        std::vector<std::string> args;
        std::string name;
        char mode;
    } rows[] = {
        {{"/opt/apx/bin/flight", "f"}, "flight", 'F'},
        {{"C:\\APX\\FLIGHT.EXE", "\"o\""}, "FLIGHT", 'O'},
        {{"flight.v2.bin", "Pxyz"}, "flight.v2", 'P'},
        {{"flight", ""}, "flight", '?'},
        {{"flight"}, "flight", '?'},
    };
    for (auto& r : rows) {
        Argv a(r.args);
        Global g;
        g.set_name_and_mode(a.argc(), a.argv());
        EXPECT_EQ(g.name(), r.name);
        EXPECT_EQ(g.mode(), r.mode);
    }
}

// In mode O the first case folder holds the message files, and the later cases are listed in the
// error file's header.
TEST(GlobalSetup, ModeOWritesMessageFilesInTheFirstCase) {
    StudyFolder study({"CASE1", "CASE2", "CASE3"});
    RunSetup s({"flight", "O", kProgramFolder, study.path(), "CASE1", "CASE2", "CASE3", "token"});
    ASSERT_TRUE(s.ok) << s.console;
    EXPECT_EQ(s.global.wordCount(), 7);
    EXPECT_TRUE(s.global.stopAfterCalculatedOperations());
    EXPECT_FALSE(s.global.computeFlightPaths());
    EXPECT_EQ(s.global.word(Global::kStudyWord), study.path());
    EXPECT_EQ(s.global.word(Global::kSysDataWord), kProgramFolder + "sys_data/");
    EXPECT_EQ(s.global.word(Global::kSysDbfWord), kProgramFolder + "sys_dbf/");
    const fs::path errorFile = study.dir / "CASE1" / "Error&Warning.txt";
    EXPECT_EQ(s.global.errorFilePath(), errorFile.generic_string());
    ASSERT_EQ(s.study.cases.size(), 3u);
    EXPECT_EQ(s.study.cases[0].key, "CASE1/");
    EXPECT_EQ(s.study.cases[2].folder, study.path() + "CASE3/");

    std::string text = finishAndRead(s, errorFile);
    // The error file must start with a time stamp, its title, its own path, the other cases
    // numbered from 1, and a rule of 63 '='. Regex metacharacters in the path are escaped first so
    // they match literally.
    std::regex head(
        "\\d\\d-[A-Z][a-z][a-z]-\\d\\d \\d\\d:\\d\\d\n"
        "flight error & warning file\n" +
        std::regex_replace(errorFile.generic_string(), std::regex(R"([.^$|()\[\]{}*+?\\])"),
                           R"(\$&)") +
        "\nCase 1: CASE2/\nCase 2: CASE3/\n={63}\n");
    EXPECT_TRUE(std::regex_match(text, head)) << text;
    std::string thrust = readText(study.dir / "CASE1" / "ThrustLevelInformation.txt");
    EXPECT_NE(thrust.find("flight thrust information file\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

// Arguments are matched to folders ignoring case: keys are upper-cased words, while folders keep
// the spelling found on disk.
TEST(GlobalSetup, FoldersKeepTheirSpellingAndCaseNamesMatchIgnoringCase) {
    StudyFolder study({"Scen A", "Case1", "CASE2"});
    RunSetup s({"flight", "F", kProgramFolder, study.path(), "SCEN A", "case1", "Case2", "t"});
    ASSERT_TRUE(s.ok) << s.console;
    EXPECT_EQ(s.global.messageFolder(), study.path() + "Scen A/");
    ASSERT_EQ(s.study.cases.size(), 2u);
    EXPECT_EQ(s.study.cases[0].key, "CASE1/");
    EXPECT_EQ(s.study.cases[0].folder, study.path() + "Case1/");
    EXPECT_EQ(s.study.cases[1].key, "CASE2/");
    EXPECT_EQ(s.study.cases[1].folder, study.path() + "CASE2/");
    EXPECT_TRUE(fs::exists(study.dir / "Scen A" / "Error&Warning.txt"));
    // An existing message file is replaced, whatever the case of its name.
    writeText(study.dir / "Scen A" / "error&warning.txt", "stale text");
    fs::remove(study.dir / "Scen A" / "Error&Warning.txt");
    RunSetup again({"flight", "F", kProgramFolder, study.path(), "SCEN A", "CASE1", "t"});
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(readText(study.dir / "Scen A" / "error&warning.txt").find("stale text"),
              std::string::npos);
}

// Every missing case folder gets its own error line, not only the first one found.
TEST(GlobalSetup, ReportsEveryMissingCaseFolder) {
    StudyFolder study({"CASE1"});
    RunSetup s(
        {"flight", "O", kProgramFolder, study.path(), "CASE1", "NOPE", "../CASE1", "GONE", "t"});
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.console.find("Cannot access one or more directories\n"), std::string::npos);
    EXPECT_TRUE(s.global.fatal());
    std::string text = finishAndRead(s, study.dir / "CASE1" / "Error&Warning.txt");
    for (const char* name : {"NOPE/", "../CASE1/", "GONE/"})
        EXPECT_NE(text.find("E> Cannot access case directory " + study.path() + name + "\n"),
                  std::string::npos)
            << name;
}

// Each refusal prints one reason line and leaves the case list empty.
TEST(GlobalSetup, RefusalsPrintTheirReason) {
    StudyFolder study({"CASE1"});
    struct {
        std::vector<std::string> args;
        std::string console;
    } rows[] = {
        {{"flight", "X", kProgramFolder, study.path(), "CASE1", "t"},
         "ERROR in Global::construct(): run_mode != 'F','P','O'\n"},
        {{"flight", "O", kProgramFolder, "\"\"", "CASE1", "t"},
         "ERROR in Global::construct(): word == NULL\n"},
        {{"flight", "O", kProgramFolder, study.path(), "   ", "t"},
         "ERROR in Global::construct(): word == NULL\n"},
        {{"flight", "O", kProgramFolder, study.path() + "missing", "CASE1", "t"},
         "Cannot access directory " + study.path() + "missing/\n"},
        {{"flight", "O", study.path(), study.path(), "CASE1", "t"},
         "Cannot access directory " + study.path() + "sys_data/\n"},
        {{"flight", "O", kProgramFolder, study.path(), "NOCASE", "t"},
         "Cannot open file:\n  " + study.path() + "NOCASE/Error&Warning.txt\n"},
        {{"flight", "O", kProgramFolder, study.path(), "..", "t"},
         "Cannot open file:\n  " + study.path() + "../Error&Warning.txt\n"},
    };
    for (auto& r : rows) {
        RunSetup s(r.args);
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.console, r.console);
        EXPECT_TRUE(s.study.cases.empty());
    }
    // No refusal may write a message file into the study folder itself.
    EXPECT_FALSE(fs::exists(study.dir / "Error&Warning.txt"));
}

// In mode P the aircraft and runway words are upper-cased, the operation letter is kept as typed,
// and an old CALC_PROF_PTS.DBF is removed.
TEST(GlobalSetup, ModePTakesTheProfileRequestAndDropsOldProfilePoints) {
    StudyFolder study({"CASE1"});
    writeText(study.dir / "CALC_PROF_PTS.DBF", "old");
    RunSetup s({"flight", "P", kProgramFolder, study.path(), "case1", "a320-x", "d", "rw09l", "t"});
    ASSERT_TRUE(s.ok) << s.console;
    EXPECT_EQ(s.global.wordCount(), 5);
    EXPECT_TRUE(s.global.writeProfilePoints());
    EXPECT_EQ(s.global.aircraftId(), "A320-X");
    EXPECT_EQ(s.global.operationLetter(), 'd');
    EXPECT_EQ(s.global.runwayId(), "RW09L");
    EXPECT_FALSE(fs::exists(study.dir / "CALC_PROF_PTS.DBF"));
    ASSERT_EQ(s.study.cases.size(), 1u);
    EXPECT_EQ(s.global.messageFolder(), study.path() + "CASE1/");

    RunSetup o({"flight", "O", kProgramFolder, study.path(), "CASE1", "t"});
    EXPECT_EQ(o.global.aircraftId(), "???");
    EXPECT_EQ(o.global.operationLetter(), '?');
    EXPECT_EQ(o.global.runwayId(), "???");
}

// The terrain folder is a folder whether or not it was typed with its separator; a byte-order
// mark before the first key is passed over, a last line is read without its end, and the
// later of two lines of a key is read.
TEST(GlobalSettings, ReadFromStudyCsvIgnoringTheKeysCase) {
    // The ground file value is quoted, so its comma stays part of the value and its backslash is
    // kept as typed.
    StudyFolder study({"CASE1"},
                      "\xEF\xBB\xBFterrain_dir,/Data/Terrain\n"
                      "\"GROUND_FILE\",\"c:\\a,b.txt\"\n"
                      "Ambient_Dir,first\nAMBIENT_DIR,second\n"
                      "CIVIL_AIRCRAFT,1,A320\nBOUNDARY_FILE,/b.txt");
    RunSetup s({"flight", "O", kProgramFolder, study.path(), "CASE1", "t"});
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.global.terrainDir(), "/Data/Terrain/");
    EXPECT_EQ(s.global.groundFile(), "c:\\a,b.txt");
    EXPECT_EQ(s.global.ambientDir(), "second");
    EXPECT_EQ(s.global.boundaryFile(), "/b.txt") << "a last line without its end";
    EXPECT_EQ(s.global.userSpectraPath(), "");
    EXPECT_FALSE(s.global.warned());
}

// A device or a pipe in the place of study.csv or userspectra.txt is a file that does not
// open: a warning each, never a run that waits for a writer or reads without end.
TEST(GlobalSettings, DevicesAndPipesAreFilesThatDoNotOpen) {
    // A pipe with no writer would block an open for reading, and /dev/zero never ends, so both
    // must be refused as files that do not open.
    for (const bool pipes : {true, false}) {
        SCOPED_TRACE(pipes ? "pipes" : "devices");
        StudyFolder study;
        fs::remove(study.dir / "study.csv");
        for (const char* name : {"study.csv", "userspectra.txt"}) {
            if (pipes) {
                ASSERT_EQ(::mkfifo((study.dir / name).c_str(), 0600), 0);
            } else {
                fs::create_symlink("/dev/zero", study.dir / name);
            }
        }
        RunSetup s({"flight", "O", kProgramFolder, study.path(), "CASE1", "t"});
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.global.userSpectraPath(), "");
        EXPECT_TRUE(s.global.warned());
        const std::string text = finishAndRead(s, study.dir / "CASE1" / "Error&Warning.txt");
        EXPECT_NE(text.find("w  Cannot open file study.csv\n"), std::string::npos) << text;
        EXPECT_NE(text.find("w  Cannot open file " + study.path() + "userspectra.txt\n"),
                  std::string::npos)
            << text;
    }
}

// A user spectra file found in the study folder is reported with the spelling it has on disk;
// settings the file does not name read as empty strings.
TEST(GlobalSettings, UnsetSettingsReadEmptyWithOrWithoutUserSpectra) {
    StudyFolder study({"CASE1"}, "BOUNDARY_FILE,b.txt\n");
    writeText(study.dir / "UserSpectra.txt", "x");
    RunSetup s({"flight", "O", kProgramFolder, study.path(), "CASE1", "t"});
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.global.userSpectraPath(), study.path() + "UserSpectra.txt");
    EXPECT_EQ(s.global.terrainDir(), "");
    EXPECT_EQ(s.global.groundFile(), "");
    EXPECT_EQ(s.global.ambientDir(), "");
    EXPECT_EQ(s.global.boundaryFile(), "b.txt");
}

// Without study.csv there are two warnings and no error, so the run goes on.
TEST(GlobalSettings, MissingStudyCsvGivesTwoWarnings) {
    StudyFolder study({"CASE1"});
    fs::remove(study.dir / "study.csv");
    RunSetup s({"flight", "O", kProgramFolder, study.path(), "CASE1", "t"});
    ASSERT_TRUE(s.ok);
    EXPECT_TRUE(s.global.warned());
    EXPECT_FALSE(s.global.fatal());
    EXPECT_EQ(s.global.terrainDir(), "");
    std::string text = finishAndRead(s, study.dir / "CASE1" / "Error&Warning.txt");
    EXPECT_NE(text.find("w  Cannot open file study.csv\n"
                        "w  Unknown: terrain directory, ground file, and ambient file\n"),
              std::string::npos);
}

// Thrust lines set neither flag, a warning line sets warned, and an error line sets fatal; a
// 10000-character text must be written whole.
TEST(GlobalMessages, LineFormatsMarksAndLongTexts) {
    StudyFolder study({"CASE1"});
    RunSetup s({"flight", "O", kProgramFolder, study.path(), "CASE1", "t"});
    ASSERT_TRUE(s.ok);
    const std::string longText(10000, 'x');
    s.global.thrustLine("Thrust outside the curves", "A320-D");
    EXPECT_FALSE(s.global.warned());
    EXPECT_FALSE(s.global.fatal());
    s.global.warningLine("Cannot find scenario", "");
    EXPECT_TRUE(s.global.warned());
    EXPECT_FALSE(s.global.fatal());
    s.global.errorLine("Cannot open file", longText);
    s.global.errorLine("Alone", "");
    EXPECT_TRUE(s.global.fatal());
    // Error lines reach the disk at once.
    std::string early = readText(study.dir / "CASE1" / "Error&Warning.txt");
    EXPECT_NE(early.find("E> Alone\n"), std::string::npos);

    CaptureStdout();
    // finish returns the code it is given even after errors, but prints ERROR with that code and
    // empties the case list.
    EXPECT_EQ(s.global.finish(0, s.study), 0);
    std::string console = GetCapturedStdout();
    EXPECT_NE(console.find("See error file "), std::string::npos);
    EXPECT_NE(console.find("ERROR 0\n"), std::string::npos);
    EXPECT_TRUE(s.study.cases.empty());

    std::string text = readText(study.dir / "CASE1" / "Error&Warning.txt");
    EXPECT_NE(text.find("w  Cannot find scenario\nE> Cannot open file " + longText +
                        "\nE> Alone\n" + std::string(63, '=') + "\n"),
              std::string::npos);
    std::string thrust = readText(study.dir / "CASE1" / "ThrustLevelInformation.txt");
    EXPECT_NE(thrust.find("w  Thrust outside the curves A320-D\n" + std::string(63, '=')),
              std::string::npos);
}

// With no construct the result is -1; a warning with code 0 gives 1; any other code is kept; an
// error changes only the end line.
TEST(GlobalFinish, EndLinesAndResults) {
    struct {
        bool construct, warn, error;
        int code, result;
        std::vector<std::string> console;
    } rows[] = {
        {false, false, false, -1, -1, {"ERROR -1\n"}},
        {true, false, false, 0, 0, {"OK\n"}},
        {true, true, false, 0, 1, {"See warning file ", "WARNING\n"}},
        {true, true, false, -6, -6, {"See error file ", "ERROR -6\n"}},
        {true, false, true, 0, 0, {"See error file ", "ERROR 0\n"}},
    };
    for (auto& r : rows) {
        StudyFolder study({"CASE1"});
        Global g;
        Study st;
        Argv a({"flight", "O", kProgramFolder, study.path(), "CASE1", "t"});
        g.set_name_and_mode(a.argc(), a.argv());
        CaptureStdout();
        if (r.construct) {
            ASSERT_TRUE(g.construct(a.argc(), a.argv(), st));
        }
        if (r.warn) g.warningLine("w", "");
        if (r.error) g.errorLine("e", "");
        EXPECT_EQ(g.finish(r.code, st), r.result);
        std::string console = GetCapturedStdout();
        for (const auto& part : r.console)
            EXPECT_NE(console.find(part), std::string::npos) << console;
        EXPECT_EQ(console.find("\033]"), std::string::npos);  // no title outside a terminal
    }
}

// Standard output is pointed at a pseudo-terminal while the title is written, then restored, and
// the bytes are read back from the master side.
TEST(ConsoleTitle, WrittenAsTerminalEscapeOnlyToATerminal) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no pty";
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(slave, STDOUT_FILENO);
    // Control characters from the program path must not reach the terminal.
    setConsoleTitle("flight\033]0;x\a WARNING");
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(slave);
    char buffer[256] = {};
    ssize_t n = read(master, buffer, sizeof buffer - 1);
    close(master);
    ASSERT_GT(n, 0);
    // The escape and bell bytes inside the given title are dropped, so only the title's own
    // opening and closing sequences reach the terminal.
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), "\033]0;flight]0;x WARNING\a");
}
