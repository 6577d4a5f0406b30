// Runs of the built flight program, and of its entry in-process for malformed input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "engines/common/start_token.h"
#include "engines/flight/flight_main.h"
#include "engines/flight/tests/flight_test_support.h"
#include "engines/flight/tests/input_fixture.h"
#include "platform/base/process.h"

using namespace apx::flight;
using namespace apx::flight::test;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {
// The built flight program, run as a separate process from the binary folder the build names.
const fs::path kFlight = fs::path(APX_BIN_DIR) / "flight";

// Token for the current day, the form every run below passes as its last argument to be accepted.
std::string todaysToken() { return apx::engines::buildStartToken(""); }

// Token built for the same local time one day earlier, which the program must refuse as stale.
std::string yesterdaysToken() {
    std::tm t = apx::engines::localNow();
    // A day of 0 is allowed here: mktime normalises it, so on the 1st this becomes the last day of
    // the previous month.
    t.tm_mday -= 1;
    // A negative tm_isdst lets mktime work out daylight saving for the shifted date rather than
    // keep today's flag.
    t.tm_isdst = -1;
    std::mktime(&t);
    return apx::engines::buildStartToken("", t, apx::engines::tokenKey());
}

// Exit status and everything the program printed to standard output in one run; status stays -1
// only if runProgram never sets it.
struct FlightResult {
    int status = -1;
    std::string console;
};

// Standard output goes to out.txt in a fresh folder and is read back after the process ends, so
// console holds the whole printout of this one run.
FlightResult runFlight(const std::vector<std::string>& args) {
    fs::path out = freshFolder("console") / "out.txt";
    apx::platform::ProcessOptions options;
    options.stdoutFile = out;
    FlightResult run;
    run.status = apx::platform::runProgram(kFlight, args, options);
    run.console = readText(out);
    return run;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

// Wrong argument counts and every token that is not today's (stale, empty, cut short, altered,
// oversized or repeated) are refused before any study folder is touched.
TEST(FlightRun, RefusesMissingParametersAndStaleTokens) {
    StudyFolder study;
    const std::string tok = todaysToken();
    struct {
        std::vector<std::string> args;
        std::string console;
    } rows[] = {
        {{}, "Incorrect number of parameters. \nERROR -1\n"},
        {{"F", kProgramFolder}, "Incorrect number of parameters. \nERROR -1\n"},
        {{"O", kProgramFolder, tok}, "Incorrect number of parameters. \nERROR -1\n"},
        {{"O", kProgramFolder, study.path(), "CASE1", yesterdaysToken()},
         "Invalid input parameters.ERROR -1\n"},
        {{"O", kProgramFolder, study.path(), "CASE1", ""}, "Invalid input parameters.ERROR -1\n"},
        {{"O", kProgramFolder, study.path(), "CASE1", tok.substr(1)},
         "Invalid input parameters.ERROR -1\n"},
        {{"O", kProgramFolder, study.path(), "CASE1", "zz" + tok.substr(2)},
         "Invalid input parameters.ERROR -1\n"},
        {{"O", kProgramFolder, study.path(), "CASE1", std::string(10000, 'a')},
         "Invalid input parameters.ERROR -1\n"},
        {{"O", kProgramFolder, study.path(), "CASE1", tok + tok + tok + tok + tok + tok},
         "Invalid input parameters.ERROR -1\n"},
    };
    // Each row is a separate process, so one refusal cannot leave state behind for the next.
    for (auto& r : rows) {
        FlightResult run = runFlight(r.args);
        // The printed code -1 reaches the test as exit status 255, since a process status keeps
        // only its low 8 bits.
        EXPECT_EQ(run.status, 255) << r.console;
        EXPECT_EQ(run.console, r.console);
    }
    // A refusal this early must not create a message file in the case folder.
    EXPECT_FALSE(fs::exists(study.dir / "CASE1" / "Error&Warning.txt"));
}

// Each mode has its own usage line, printed before the same ERROR -1 end line and exit status 255.
TEST(FlightRun, UsageLinesForWrongArgumentCounts) {
    StudyFolder study;
    const std::string tok = todaysToken();
    const std::string p =
        "Format: flight P <pathAPX> <pathStudy> <nameCase1> <acftId> <oPMode> <rwyId>\n";
    struct {
        std::vector<std::string> args;
        std::string usage;
    } rows[] = {
        // Eight and ten arguments, counting the program path.
        {{"P", kProgramFolder, study.path(), "CASE1", "A320", "D", tok}, p},
        {{"p", kProgramFolder, study.path(), "CASE1", "A320", "D", "09L", "X", tok}, p},
        {{"O", kProgramFolder, study.path(), tok},  // five arguments with the program path
         "Format: flight O <pathAPX> <pathStudy> <nameCase1> <nameCase2> <...>\n"},
        {{"F", kProgramFolder, study.path(), tok},
         "Format: flight F <pathAPX> <pathStudy> <nameScenario> <nameCase1> <...>\n"},
    };
    // The console must be exactly the usage line followed by the end line, with nothing else
    // printed.
    for (auto& r : rows) {
        FlightResult run = runFlight(r.args);
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(run.console, r.usage + "ERROR -1\n");
    }
}

// Mode letters are accepted in lower case, and setup failures end with code -2, which the process
// reports as exit status 254.
TEST(FlightRun, ModeLettersAndSetupFailures) {
    StudyFolder study({"CASE1", "SCEN1"});
    const std::string demo = folderArg(demoCopy());
    const std::string tok = todaysToken();
    const std::vector<std::string> lowerCase[] = {
        {"f", kProgramFolder, demo, "SCEN1", "CASE1", tok},
        {"o", kProgramFolder, demo, "CASE1", tok},
        {"p", kProgramFolder, demo, "CASE1", "JETLG1", "D", "09", tok},
    };
    // Each lower-case mode runs to completion on a copy of the demo study, so OK must appear on
    // its own line.
    for (const auto& args : lowerCase) {
        FlightResult lower = runFlight(args);
        EXPECT_EQ(lower.status, 0) << lower.console;
        EXPECT_TRUE(has(lower.console, "\nOK\n")) << lower.console;
    }

    // An unknown mode letter fails inside Global::construct and prints that reason before ERROR
    // -2.
    FlightResult x = runFlight({"X", kProgramFolder, study.path(), "CASE1", tok});
    EXPECT_EQ(x.status, 254);
    EXPECT_TRUE(has(x.console, "ERROR in Global::construct(): run_mode != 'F','P','O'\nERROR -2\n"))
        << x.console;

    // A first case with no folder fails at once, because the message files are opened in that
    // folder.
    FlightResult noFolder = runFlight({"O", kProgramFolder, study.path(), "NOCASE", tok});
    EXPECT_EQ(noFolder.status, 254);
    EXPECT_TRUE(has(noFolder.console, "Cannot open file:\n"));

    // CASE1 exists but CASE2 does not; the console points to the error file, and the error file in
    // CASE1 names the missing folder.
    FlightResult missing = runFlight({"O", kProgramFolder, study.path(), "CASE1", "CASE2", tok});
    EXPECT_EQ(missing.status, 254);
    EXPECT_TRUE(has(missing.console, "Cannot access one or more directories\nSee error file "));
    std::string text = readText(study.dir / "CASE1" / "Error&Warning.txt");
    EXPECT_TRUE(has(text, "E> Cannot access case directory " + study.path() + "CASE2/\n")) << text;
}

// Missing study files end with code -3, which the process reports as exit status 253.
TEST(FlightRun, StudyFilesMissing) {
    const std::string tok = todaysToken();
    StudyFolder noApx;
    // Without study.apx the console itself names the file, with its full path, before ERROR -3.
    fs::remove(noApx.dir / "study.apx");
    FlightResult run = runFlight({"O", kProgramFolder, noApx.path(), "CASE1", tok});
    EXPECT_EQ(run.status, 253);
    EXPECT_TRUE(has(run.console, "Cannot open file:\n  " + noApx.path() + "study.apx\n"));
    EXPECT_TRUE(has(run.console, "ERROR -3\n"));

    // Without study.csv the error file holds both the warning for study.csv and the error line
    // that ends the run.
    StudyFolder noCsv;
    fs::remove(noCsv.dir / "study.csv");
    run = runFlight({"O", kProgramFolder, noCsv.path(), "CASE1", tok});
    EXPECT_EQ(run.status, 253);
    std::string text = readText(noCsv.dir / "CASE1" / "Error&Warning.txt");
    EXPECT_TRUE(has(text, "w  Cannot open file study.csv\n"));
    EXPECT_TRUE(has(text, "E> Cannot open file " + noCsv.path() + "study.csv\n"));
}

TEST(FlightRun, CompleteRunsOfEachMode) {
    // The demo study with its scenario folder spelled in another case and a second case.
    const fs::path dir = demoCopy();
    // The argument still says SCEN1, so the run must find the scenario folder whatever its case;
    // messages then go to the folder as spelled on disk.
    fs::rename(dir / "SCEN1", dir / "Scen1");
    fs::create_directories(dir / "CASE2");
    fs::create_directories(dir / "Scen1" / "CASE2");  // mode F writes its flight-path file there
    writeTable(dir / "case.dbf", kCaseLayout,
               {"CASE1|Demo|01-Jan-24 00:00|53.7|29.92|N|70.0|8.0",
                "CASE2|Second|01-Jan-24 00:00|59.0|29.92|N|70.0|0.0"});
    struct {
        std::string path() const { return folderArg(dir); }
        fs::path dir;
    } study{dir};
    const std::string tok = todaysToken();
    // messageFolder is the folder that must receive both message files; steps are console lines
    // expected in this order.
    struct {
        std::vector<std::string> args;
        std::string messageFolder;
        std::vector<std::string> steps;
    } rows[] = {
        {{"F", kProgramFolder, study.path(), "SCEN1", "CASE1", "case2", tok},
         "Scen1",
         {"flight\n", "Reading data for study " + study.path() + "\n",
          "Reading data for flight paths\n", "Calculating profiles\n", "Calculating flight paths\n",
          "Writing output graphics track files:\n", "OK\n"}},
        {{"O", kProgramFolder, study.path(), "CASE1", tok},
         "CASE1",
         {"flight\n", "Reading data for study ", "OK\n"}},
        {{"P", kProgramFolder, study.path(), "CASE2", "JETLG1", "D", "09", tok},
         "CASE2",
         {"Reading data for flight paths\n", "Calculating profiles\n", "OK\n"}},
    };
    // Every mode must exit with status 0 and print its steps in order.
    for (auto& r : rows) {
        FlightResult run = runFlight(r.args);
        EXPECT_EQ(run.status, 0) << run.console;
        // at moves past each step that was found, so a step printed out of order is not found
        // after its predecessor.
        size_t at = 0;
        for (const auto& step : r.steps) {
            size_t found = run.console.find(step, at);
            EXPECT_NE(found, std::string::npos) << step << " in\n" << run.console;
            // When a step is missing, at stays put, so later steps are still searched from the
            // last match.
            if (found != std::string::npos) at = found + step.size();
        }
        // The console is a file here, so no terminal title escape may be written.
        EXPECT_FALSE(has(run.console, "\033]"));
        // Both message files must be closed with a rule of 63 '=' characters and written with
        // plain '\n' line ends.
        for (const char* name : {"Error&Warning.txt", "ThrustLevelInformation.txt"}) {
            std::string text = readText(study.dir / r.messageFolder / name);
            EXPECT_TRUE(has(text, std::string(63, '=') + "\n")) << name;
            EXPECT_FALSE(has(text, "\r"));
        }
    }
    // Mode O stops after the calculated operations.
    FlightResult o = runFlight({"O", kProgramFolder, study.path(), "CASE1", tok});
    EXPECT_FALSE(has(o.console, "Calculating profiles"));
}

// Each folder mode F writes in, a link to a folder outside the study that holds a file of
// every name flight writes: the scenario folder, the case's folder in it and the case's own
// folder. flight walks down from the study folder without following a link, so the run ends
// in an error status naming the folder it could not use, and nothing outside is written.
TEST(FlightRun, FoldersThatAreLinksAreNotWrittenThrough) {
    // The outside folder sits next to the study copy, so a write followed through a link would
    // land in it.
    const fs::path dir = demoCopy();
    const fs::path outside = dir.parent_path() / "outside";
    fs::create_directories(outside);
    const char* names[] = {"flight.pth",   "flight.txt",        "_rwy_trk.bin",
                           "ops_calc.dbf", "Error&Warning.txt", "ThrustLevelInformation.txt"};
    // Each file in outside gets known content, so any overwrite shows up as a changed text.
    for (const char* name : names) writeText(outside / name, std::string("outside's ") + name);
    const fs::path folders[] = {dir / "SCEN1", dir / "SCEN1" / "CASE1", dir / "CASE1"};
    for (const fs::path& folder : folders) {
        // The real folder is moved aside and replaced by a link of the same name, one folder at a
        // time.
        fs::rename(folder, folder.string() + ".moved");
        fs::create_directory_symlink(outside, folder);
        FlightResult run =
            runFlight({"F", kProgramFolder, folderArg(dir), "SCEN1", "CASE1", todaysToken()});
        // The status is read as a signed byte, so for example 254 becomes -2 and any error status
        // is negative.
        EXPECT_LT(static_cast<signed char>(run.status), 0) << folder << run.console;
        for (const char* name : names)
            EXPECT_EQ(readText(outside / name), std::string("outside's ") + name)
                << folder << " " << name;
        // No new files may appear in outside either: the count must stay at the six names written
        // above.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), {}),
                  static_cast<std::ptrdiff_t>(std::size(names)))
            << folder;
        // The link is removed and the real folder put back, so the next folder is tested on an
        // otherwise whole study.
        fs::remove(folder);
        fs::rename(folder.string() + ".moved", folder);
    }
}

// The demo study with a value no study holds: the run ends in an error status with its
// error line, and no flight-path file carries the value on to compute.
TEST(FlightRun, ValuesNoStudyHoldsEndTheRunWithAnErrorLine) {
    // Field layout for metric.dbf in the form writeTable takes, matching the fields the metric
    // rows below fill.
    static constexpr const char* kMetricLayout =
        "METRIC:C:6 T:C:1 F:C:1 W_DAY:N:6:2 W_EVE:N:6:2 W_NGT:N:6:2 TEN_LOG:N:5:2";
    // study.apx's centre latitude: after the version, units, time and the two texts.
    const auto setLatitude = [](const fs::path& dir, double latitude) {
        // Offsets follow the study.apx header: 2 bytes version, 2 units and 4 time put the
        // description length at byte 8. For a 10-character description and a 4-character airport,
        // the latitude starts at 10 + 10 + 4 = 24.
        std::string bytes = readText(dir / "study.apx");
        const std::size_t description = static_cast<unsigned char>(bytes[8]);
        const std::size_t airport = static_cast<unsigned char>(bytes[9 + description]);
        // The file holds the latitude in radians as an 8-byte double, so degrees are converted
        // before the bytes are copied in.
        const double radians = latitude * M_PI / 180.0;
        std::memcpy(bytes.data() + 10 + description + airport, &radians, 8);
        writeText(dir / "study.apx", bytes);
    };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> damage;
        int status;
        std::string error;
    } rows[] = {
        {"latitude -inf", [&](const fs::path& dir) { setLatitude(dir, -HUGE_VAL); }, 253,
         "E> Value no study can hold in @study.apx: latitude -inf is not within -73.000000 to "
         "73.000000\n"},
        {"version 0xFFFF",
         [](const fs::path& dir) {
             std::string bytes = readText(dir / "study.apx");
             // Both version bytes are set to 0xFF, a version the program reports as 65535.
             bytes[0] = bytes[1] = '\xFF';
             writeText(dir / "study.apx", bytes);
         },
         253, "E> Invalid study version in @study.apx: 65535 (this program reads 700)\n"},
        // A number no field of its form holds is refused as it is read, naming the record.
        {"temperature 3e38",
         [](const fs::path& dir) {
             writeTable(dir / "case.dbf", kCaseLayout,
                        {"CASE1|Demo|01-Jan-24 00:00|3e+38|29.92|N|70.0|8.0"});
         },
         252, "E> Bad number '3e+38' in record 1 field 4 (TEMP) in file @case.dbf\n"},
        {"temperature 999.9",
         [](const fs::path& dir) {
             writeTable(dir / "case.dbf", kCaseLayout,
                        {"CASE1|Demo|01-Jan-24 00:00|999.9|29.92|N|70.0|8.0"});
         },
         252,
         "E> Value no form accepts in record 1 field 4 (TEMP) in file @case.dbf: TEMP 999.9 is "
         "not within -30.0 to 120.0\n"},
        // A case table holds inches of mercury in a metric study too.
        {"pressure in millimetres",
         [](const fs::path& dir) {
             writeTable(dir / "case.dbf", kCaseLayout,
                        {"CASE1|Demo|01-Jan-24 00:00|53.7|759.97|N|70.0|8.0"});
         },
         252,
         "E> Value no form accepts in record 1 field 5 (PRESSURE) in file @case.dbf: PRESSURE "
         "759.97 is not within 27.00 to 33.00\n"},
        // The study's own record of the run metric is held to its form; the system's wins no
        // more than it did.
        {"metric time -1",
         [](const fs::path& dir) {
             writeTable(dir / "metric.dbf", kMetricLayout, {"DNL|E|A|1.00|1.00|10.00|-1.00"});
         },
         250,
         "E> Value no form accepts in record 1 field 7 (TEN_LOG) in file @metric.dbf: TEN_LOG -1 "
         "is not within 0.00 to 99.99\n"},
        {"metric time +inf",
         [](const fs::path& dir) {
             writeTable(dir / "metric.dbf", kMetricLayout, {"DNL|E|A|1.00|1.00|10.00|inf"});
         },
         250, "E> Bad number 'inf' in record 1 field 7 (TEN_LOG) in file @metric.dbf\n"},
    };
    // Each row damages a fresh demo copy and then runs mode F on it.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const fs::path dir = demoCopy();
        // The existing flight-path file is removed first, so the final check shows that the failed
        // run wrote none.
        fs::remove(dir / "SCEN1" / "CASE1" / "flight.pth");
        r.damage(dir);
        const FlightResult run =
            runFlight({"F", kProgramFolder, folderArg(dir), "SCEN1", "CASE1", todaysToken()});
        EXPECT_EQ(run.status, r.status) << run.console;
        EXPECT_FALSE(has(run.console, "\nOK\n")) << run.console;
        std::string error = r.error;
        // '@' in an expected line stands for the study folder as passed on the command line, and
        // is replaced with it here.
        if (const auto at = error.find('@'); at != std::string::npos)
            error.replace(at, 1, folderArg(dir));
        // Messages for mode F go to the scenario folder, so the error line is looked for there.
        EXPECT_TRUE(has(readText(dir / "SCEN1" / "Error&Warning.txt"), error))
            << readText(dir / "SCEN1" / "Error&Warning.txt");
        EXPECT_FALSE(fs::exists(dir / "SCEN1" / "CASE1" / "flight.pth"));
    }
}

// flight_main is called in-process with random argument lists; whatever the words are, it must
// return -1 or -2 and never crash or succeed.
TEST(FlightMain, MalformedArgumentsNeverCrash) {
    // Words drawn from characters that cannot name an existing folder from here.
    const std::string alphabet = "AbXfpo\" \\\t-9";
    // A fixed seed makes the 300 rounds the same on every run, so a failure can be reproduced.
    std::mt19937 rng(20260101);
    const std::string tok = todaysToken();
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> args = {"flight"};
        // Between 0 and 11 words follow the program name, each of 0 to 5 characters from the
        // alphabet above.
        int count = static_cast<int>(rng() % 12);
        for (int i = 0; i < count; ++i) {
            std::string word;
            int length = static_cast<int>(rng() % 6);
            for (int k = 0; k < length; ++k) word.push_back(alphabet[rng() % alphabet.size()]);
            args.push_back(word);
        }
        // Every third round ends in a valid token, so the checks after the token is accepted are
        // also reached.
        if (round % 3 == 0 && args.size() > 1) args.back() = tok;
        if (round % 3 == 1 && args.size() > 1) {
            // Any bytes, of any length up to well past the longest token.
            std::string junk(rng() % 600, ' ');
            // Bytes run from 1 to 255, so none is a NUL and c_str() carries the whole junk word.
            for (char& c : junk) c = static_cast<char>(1 + rng() % 255);
            args.back() = junk;
        }
        std::vector<const char*> argv;
        for (auto& a : args) argv.push_back(a.c_str());
        // Output is captured so the printout of each round can be shown with its failing code.
        CaptureStdout();
        int code = flight_main(static_cast<int>(argv.size()), argv.data());
        std::string console = GetCapturedStdout();
        EXPECT_TRUE(code == -1 || code == -2) << code << "\n" << console;
    }
}

// Identifiers typed in lower case in study.csv are matched in upper case, as the program
// matches them: the operations are calculated as from the study's own spelling.
TEST(FlightRun, IdentifiersInLowerCaseInTheSettingsAreMatchedAsTheProgramMatchesThem) {
    // Two demo copies: one unchanged, and one whose study.csv spells two aircraft identifiers in
    // lower and mixed case.
    const fs::path clean = demoCopy("clean");
    const fs::path lower = demoCopy("lower");
    std::string settings = readText(lower / "study.csv");
    const size_t at = settings.find("JETLG1, JETSM1");
    ASSERT_NE(at, std::string::npos);
    // 14 is the length of "JETLG1, JETSM1", so only those two identifiers are respelled.
    settings.replace(at, 14, "jetlg1, Jetsm1");
    writeText(lower / "study.csv", settings);
    for (const fs::path& study : {clean, lower}) {
        const FlightResult run =
            runFlight({"O", kProgramFolder, folderArg(study), "CASE1", todaysToken()});
        EXPECT_EQ(run.status, 0) << run.console << readText(study / "CASE1" / "Error&Warning.txt");
    }
    // Both runs must calculate the same operations, row for row, and there must be at least one.
    const std::vector<std::string> rows = tableRows(clean / "CASE1" / "ops_calc.dbf");
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(tableRows(lower / "CASE1" / "ops_calc.dbf"), rows);
}
