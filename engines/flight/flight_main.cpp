/*
 * Runs the flight engine from its command line. The argument count and the start token in the last
 * argument are checked first. The Global then takes the name and mode, the mode's usage is
 * checked, the setup is built and the study is read. runPhases then carries the study through
 * operations, profiles, flight paths and output files. Every exit passes through global.finish
 * with an exit code. After each phase, fatalAfter turns any fatal error recorded so far into a
 * printed message and that phase's own code, so the run stops at the first phase that went fatal.
 */
#include "flight_main.h"

#include <cstdio>

#include "engines/common/exit_codes.h"
#include "engines/common/start_token.h"
#include "engines/flight/console.h"
#include "engines/flight/global.h"
#include "engines/flight/phases.h"
#include "engines/flight/study.h"

namespace apx::flight {

namespace {
namespace code = apx::engines::flight_exit;

// The usage line of a mode given the wrong number of arguments, or null when it fits.
const char* usageLine(char mode, int argc) {
    // P needs exactly nine arguments: the program, the mode, the six words of its usage line and
    // the start token; O and F need at least one case word besides the token.
    if (mode == 'P' && argc != 9)
        return "Format: %s P <pathAPX> <pathStudy> <nameCase1> <acftId> <oPMode> <rwyId>\n";
    if (mode == 'O' && argc < 6)
        return "Format: %s O <pathAPX> <pathStudy> <nameCase1> <nameCase2> <...>\n";
    // Without a case word the scenario word would be read past the arguments.
    if (mode == 'F' && argc < 6)
        return "Format: %s F <pathAPX> <pathStudy> <nameScenario> <nameCase1> <...>\n";
    return nullptr;
}

// Fatal errors accumulate on the Global, so this also sees those left by earlier steps; the
// message is printed only when there is one.
bool fatalAfter(const Global& global, const char* message) {
    if (!global.fatal()) return false;
    std::printf("%s", message);
    return true;
}

// The steps after the study is read; returns the code the run ends with.
int runPhases(Global& global, Study& study) {
    // When readCasesAndScenario returns false, the operations steps and the flight-path input are
    // skipped, and control goes straight to the input check.
    if (readCasesAndScenario(global, study)) {
        readFlightOperations(global, study);
        if (fatalAfter(global, "FATAL ERRORS WHILE READING FLIGHT OPERATIONS\n"))
            return code::kReadOperations;
        // calculateOperations is called for every case before the single fatal check covering all
        // of them.
        if (!study.cases.empty()) {
            for (Case& c : study.cases) calculateOperations(global, study, c);
            if (fatalAfter(global, "FATAL ERRORS WHILE CALCULATING FLIGHT OPERATIONS\n"))
                return code::kCalculateOperations;
        }
        // A run set to stop after calculated operations ends here with success, before any
        // flight-path input is read.
        if (global.stopAfterCalculatedOperations()) return code::kOk;
        std::printf("Reading data for flight paths\n");
        readFlightPathInput(global, study);
    }
    if (fatalAfter(global, "FATAL INPUT ERRORS\n")) return code::kInput;

    std::printf("Calculating profiles\n");
    computeProfiles(global, study);
    if (fatalAfter(global, "FATAL COMPUTE PROFILE ERRORS\n")) return code::kComputeProfiles;

    // Profile points are written for the first case only.
    if (global.writeProfilePoints() && !study.cases.empty()) {
        writeProfilePoints(global, study, study.cases.front());
        if (fatalAfter(global, "FATAL WRITE FLIGHT PATH ERRORS\n")) return code::kWriteFlightPaths;
    }

    if (global.computeFlightPaths()) {
        std::printf("Calculating flight paths\n");
        buildTrackGeometry(global, study);
        if (fatalAfter(global, "FATAL COMPUTE TRACK ERRORS\n")) return code::kComputeTracks;
        computeFlightPaths(global, study);
        if (fatalAfter(global, "FATAL COMPUTE FLIGHT PATH ERRORS\n"))
            return code::kComputeFlightPaths;
        for (Case& c : study.cases) {
            writeFlightPathFile(global, study, c);
            writeFlightPathDump(global, study, c, false);
        }
        // This check runs only when some case was there to write.
        if (!study.cases.empty() && fatalAfter(global, "FATAL WRITE FLIGHT PATH ERRORS\n"))
            return code::kWriteFlightPaths;
    }
    // The graphics track file is written whether or not flight paths were computed, and it cannot
    // change the exit code.
    if (global.writeGraphicsTrackFile()) {
        std::printf("Writing output graphics track files:\n");
        writeGraphicsTrackFile(global, study);
    }
    return code::kOk;
}
}  // namespace

int flight_main(int argc, const char* const* argv, Global& global, Study& study) {
    // Checked before argv is indexed, because the token is read from argv[argc - 1].
    if (argc < 5) {
        std::printf("Incorrect number of parameters. \n");
        return global.finish(code::kBadParameters, study);
    }
    // A null last argument is treated as an empty token.
    const char* token = argv[argc - 1] ? argv[argc - 1] : "";
    if (!apx::engines::flightTokenAccepted(token, apx::engines::localNow(),
                                           apx::engines::tokenKey())) {
        std::printf("Invalid input parameters.");
        return global.finish(code::kBadParameters, study);
    }
    // Mode and name are taken only after the token is accepted; usageLine reads the mode set here.
    global.set_name_and_mode(argc, argv);
    if (const char* usage = usageLine(global.mode(), argc)) {
        std::printf(usage, global.name().c_str());
        return global.finish(code::kBadParameters, study);
    }
    std::printf("%s\n", global.name().c_str());
    setConsoleTitle(global.name());
    printRunTime();

    // The study word printed next comes from the Global once construct has succeeded.
    if (!global.construct(argc, argv, study)) return global.finish(code::kSetupFailed, study);

    std::printf("Reading data for study %s\n", global.word(Global::kStudyWord).c_str());
    if (!study.read_study(global)) return global.finish(code::kStudyFiles, study);

    return global.finish(runPhases(global, study), study);
}

int flight_main(int argc, const char* const* argv) {
    Global global;
    Study study;
    return flight_main(argc, argv, global, study);
}

}  // namespace apx::flight
