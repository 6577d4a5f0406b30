#pragma once
// Test support: case folders, and the test host run on case paths as an outside program runs
// the library, with what it printed and the boxes the library showed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engines/common/pth_records.h"
#include "platform/base/process.h"
#include "platform/base/testing/temp_dir.h"

namespace apx::sonlink::testing {

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

inline std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}

// Every regular file below `folder` with its bytes.
inline std::map<std::string, std::string> filesBelow(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] =
                apx::testing::readFile(entry.path());
    return files;
}

// What a case folder holds that no clean-up may delete: its input tables (some named in
// capitals), its flight-path file and the stand-in's control file.
inline const std::set<std::string> kCaseInputs = {
    "grid.dbf",         "OPS_APRT.DBF",    "grp_pct.dbf",  "OPS_FLT.DBF",    "ops_rnup.dbf",
    "Ops_Calc.dbf",     "prof_rwy.dbf",    "ops_helo.dbf", "milops_flt.dbf", "MILOPS_RNUP.dbf",
    "helo_grp_pct.dbf", "Mil_Grp_Pct.DBF", "flight.pth",   "stand_in.txt",
};

// The flight-path file of a case with nothing to compute: a header whose counts are all 0.
inline std::string emptyFlightPaths() {
    apx::engines::PthHeader header;
    header.do_contours = 'N';
    header.use_boundary_file = 'N';
    std::string bytes;
    apx::engines::writeRecord(header, bytes);
    return bytes;
}

// What a case input holds: "input " and its name, or, for the flight-path file, flight paths.
inline std::string inputBytes(const std::string& input) {
    return input == "flight.pth" ? emptyFlightPaths() : "input " + input;
}

// A fresh case folder `name` with its inputs.
inline std::filesystem::path caseWithInputs(const std::string& name) {
    const std::filesystem::path folder = apx::testing::freshTestDir("sonlink", name);
    for (const std::string& input : kCaseInputs) writeText(folder / input, inputBytes(input));
    return folder;
}

// Makes `caseFolder` a scenario's case folder as a study lays it out: its scenario's
// parameter table beside it, the study's header above that.
inline void placeInStudy(const std::filesystem::path& caseFolder) {
    writeText(caseFolder.parent_path() / "scen_par.dbf", "input scen_par.dbf");
    writeText(caseFolder.parent_path().parent_path() / "study.apx", "input study.apx");
}

struct HostRun {
    int status = -1;
    std::vector<int> results;           // one per case path
    std::vector<std::string> statuses;  // "status N" lines of the status callback
    std::vector<std::string> boxes;     // "caption|text"
    std::string output;
};

// Starts sonlink-host in `currentFolder` with `args`; every result must leave the current
// folder as it was when the library was loaded.
inline HostRun runHost(const std::filesystem::path& currentFolder,
                       const std::vector<std::string>& args) {
    const std::filesystem::path scratch = apx::testing::freshTestDir("sonlink", "host");
    const std::filesystem::path log = scratch / "boxes.txt";
    apx::platform::ProcessOptions options;
    options.workingDirectory = currentFolder;
    options.stdoutFile = scratch / "output.txt";
    setenv("APX_MESSAGE_LOG", log.c_str(), 1);
    HostRun run;
    run.status = apx::platform::runProgram(std::filesystem::path(APX_BIN_DIR) / "sonlink-host",
                                           args, options);
    unsetenv("APX_MESSAGE_LOG");
    run.output = apx::testing::readFile(options.stdoutFile);

    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("status ", 0) == 0) run.statuses.push_back(line);
        if (line.rfind("result ", 0) != 0) continue;
        run.results.push_back(std::stoi(line.substr(7)));
        std::getline(lines, line);
        EXPECT_EQ(line, "current folder: as loaded");
    }
    std::istringstream boxes(apx::testing::readFile(log));
    while (std::getline(boxes, line)) run.boxes.push_back(line);
    return run;
}

// A status line of `code` as the library writes it, its time in UTC.
inline bool isStatusLine(const std::string& line, const std::string& code) {
    static const std::regex stamp(
        R"( [0-9]{1,2}-[0-9]{1,2}-[0-9]{4} [0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}  ver 7\.0)");
    const std::string padded = code.size() == 1 ? code + "  " : code + " ";
    return line.rfind(padded, 0) == 0 && std::regex_match(line.substr(padded.size() - 1), stamp);
}

// The lines of a status file, split at line feeds only; the last one must end the file.
inline std::vector<std::string> statusLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "the status file ends within a line";
    return lines;
}

}  // namespace apx::sonlink::testing
