// Damaged input, end to end: each program is started on a whole study with one input
// damaged. Every run ends with its message, holds no more memory than a clean run of the
// same program (within a few megabytes), and leaves every file of the study as it was; a
// run that goes on past the damage adds only its results. Programs are started as run
// control starts them, under a CPU limit, so that a run that never ends fails its row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engines/common/exit_codes.h"
#include "engines/common/start_token.h"
#include "engines/common/tests/pth_test_util.h"
#include "platform/base/testing/child_limits.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using apx::engines::exitByte;
namespace flight_exit = apx::engines::flight_exit;
namespace compute_exit = apx::engines::compute_exit;

namespace {

const fs::path kBin = APX_BIN_DIR;
constexpr rlim_t kCpuSeconds = 120;
constexpr long kFewMegabytes = 8 * 1024;  // in kilobytes

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What one run of a program left: its exit byte, its messages (console and message files),
// whether a sanitizer spoke, and the most memory it held.
struct RunResult {
    int status = -1;
    std::string messages;
    std::string errors;
    long peakKilobytes = 0;
};

RunResult runLimited(const fs::path& program, const std::vector<std::string>& args,
                     const fs::path& workingDirectory) {
    const fs::path console = apx::testing::freshTestDir("damaged", "console") / "console.txt";
    apx::platform::ProcessOptions options;
    options.workingDirectory = workingDirectory;
    options.stdoutFile = console;
    const auto run =
        apx::testing::runProgramWithLimits(program, args, options, {RLIM_INFINITY, kCpuSeconds});
    return {run.status, apx::testing::readFile(console), run.errors, run.peakKilobytes};
}

// A program as run control starts it on a study: how a fresh, whole study is made, how the
// program is started on it, the files the program writes anew on every run (its message
// files), and the exit byte of a clean run.
struct Program {
    const char* name;
    std::function<void(const fs::path& study)> makeStudy;
    std::function<RunResult(const fs::path& study)> run;
    std::vector<std::string> ownFiles;
    int cleanStatus;
};

// The built demo study; flight computes the operations of its case (mode O).
const Program kFlightOperations = {
    "flight O",
    [](const fs::path& study) { fs::copy(APX_DEMO_DIR, study, fs::copy_options::recursive); },
    [](const fs::path& study) {
        RunResult r = runLimited(kBin / "flight",
                                 {"O", kBin.string() + "/", study.string() + "/", "CASE1",
                                  apx::engines::buildStartToken("")},
                                 kBin);
        r.messages += apx::testing::readFile(study / "CASE1" / "Error&Warning.txt");
        return r;
    },
    {"Error&Warning.txt", "ThrustLevelInformation.txt"},
    exitByte(flight_exit::kOk)};

// A small case whose flight-path file names the user spectra file `spectra`.
void writeNoiseCase(const fs::path& study, const std::string& spectra) {
    pthtest::PthFile f = pthtest::samplePthFile();
    f.header.case_id = (study / "CASE1").string();
    f.header.spectra_file = spectra;
    fs::create_directories(study / "CASE1");
    ASSERT_TRUE(pthtest::writePthFile(f, (study / "CASE1" / "flight.pth").string()));
}

std::string userSpectraLine(int number) {
    std::string line = "u/" + std::to_string(number) + " W";
    for (int band = 0; band < 24; ++band) line += " " + std::to_string(70 + band) + ".5";
    return line + "\n";
}

// The noise engine on that case, with a user spectra file of the helicopter's three classes.
const Program kCompute = {
    "compute",
    [](const fs::path& study) {
        writeBytes(study / "userspectra.txt",
                   userSpectraLine(301) + userSpectraLine(302) + userSpectraLine(303));
        writeNoiseCase(study, (study / "userspectra.txt").string());
    },
    [](const fs::path& study) {
        const std::string path = (study / "CASE1" / "flight.pth").string();
        const std::string token =
            apx::engines::buildStartToken(path, apx::engines::localNow(), apx::engines::tokenKey());
        return runLimited(kBin / "compute", {token, std::to_string(token.size())}, kBin);
    },
    {},
    exitByte(compute_exit::kSuccess)};

// Every file of a study, by path within it: its bytes' digest, or where a link points.
std::map<std::string, std::string> studyFiles(const fs::path& study) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(study)) {
        const std::string name = fs::relative(e.path(), study).string();
        if (e.is_symlink()) {
            files[name] = "link to " + fs::read_symlink(e.path()).string();
        } else if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            uint64_t digest = 14695981039346656037ull;  // FNV-1a
            char buffer[1 << 16];
            while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
                for (std::streamsize i = 0; i < in.gcount(); ++i)
                    digest = (digest ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
            }
            files[name] =
                std::to_string(fs::file_size(e.path())) + " bytes, " + std::to_string(digest);
        }
    }
    return files;
}

bool isOwnFile(const Program& program, const std::string& name) {
    const std::string leaf = fs::path(name).filename().string();
    for (const std::string& own : program.ownFiles)
        if (leaf == own) return true;
    return false;
}

// Sets byte pairs of a table in place from `at` on.
void patchTable(const fs::path& table, size_t at, std::initializer_list<uint8_t> bytes) {
    std::string content = apx::testing::readFile(table);
    ASSERT_GE(content.size(), at + bytes.size()) << table;
    for (uint8_t b : bytes) content[at++] = static_cast<char>(b);
    writeBytes(table, content);
}

void cutTable(const fs::path& table, size_t size) {
    ASSERT_GT(fs::file_size(table), size) << table;
    fs::resize_file(table, size);
}

struct DamagedInput {
    const char* what;
    const Program& program;
    std::function<void(const fs::path& study)> damage;
    int status;           // exit byte
    std::string message;  // part of a line of the run's messages
    bool goesOn;          // the run goes on past the damage and writes its results
};

}  // namespace

TEST(DamagedInput, EachRunEndsWithItsMessageInAFewMegabytesAndChangesNoFile) {
    const std::string spectraRefused = ": the run goes on with the system spectral classes";
    const DamagedInput rows[] = {
        {"the user spectra file is /dev/zero", kCompute,
         [](const fs::path& study) { writeNoiseCase(study, "/dev/zero"); },
         exitByte(compute_exit::kSuccess),
         "User spectra file '/dev/zero' is not a regular file" + spectraRefused, true},
        {"a user spectra file of 100 MB", kCompute,
         [](const fs::path& study) {
             std::ofstream out(study / "big spectra.txt", std::ios::binary);
             const std::string line = userSpectraLine(301);
             for (size_t n = 0; n < (100u << 20); n += line.size()) out << line;
             out.close();
             writeNoiseCase(study, (study / "big spectra.txt").string());
         },
         exitByte(compute_exit::kSuccess),
         "big spectra.txt' is larger than 256000 bytes" + spectraRefused, true},
        {"ops_flt.dbf with a header size of 33", kFlightOperations,
         [](const fs::path& study) {
             patchTable(study / "CASE1" / "ops_flt.dbf", 8, {33, 0});
         },
         exitByte(flight_exit::kReadOperations),
         "ops_flt.dbf' is damaged: its header size 33 is wrong", false},
        {"ops_flt.dbf cut below its header", kFlightOperations,
         [](const fs::path& study) { cutTable(study / "CASE1" / "ops_flt.dbf", 100); },
         exitByte(flight_exit::kReadOperations),
         "ops_flt.dbf' is damaged: it ends within its header", false},
        {"ops_flt.dbf empty", kFlightOperations,
         [](const fs::path& study) { cutTable(study / "CASE1" / "ops_flt.dbf", 0); },
         exitByte(flight_exit::kReadOperations), "ops_flt.dbf' is damaged: it is empty", false},
        {"grp_pct.dbf with a header size of 130", kFlightOperations,
         [](const fs::path& study) {
             patchTable(study / "CASE1" / "grp_pct.dbf", 8, {130, 0});
         },
         exitByte(flight_exit::kReadOperations),
         "grp_pct.dbf' is damaged: its header size 130 is wrong", false},
        // The demo's flights: 13 records of 72 bytes after a header of 321 and the end mark.
        {"ops_flt.dbf counting 3 of its 13 records", kFlightOperations,
         [](const fs::path& study) {
             patchTable(study / "CASE1" / "ops_flt.dbf", 4, {3, 0});
         },
         exitByte(flight_exit::kReadOperations),
         "ops_flt.dbf' is damaged: its header counts 3 records, the file holds 13", false},
        {"ops_flt.dbf with 32 bytes inserted after its third record", kFlightOperations,
         [](const fs::path& study) {
             const fs::path table = study / "CASE1" / "ops_flt.dbf";
             std::string bytes = apx::testing::readFile(table);
             ASSERT_EQ(bytes.size(), 321u + 13 * 72 + 1);
             bytes.insert(321 + 3 * 72, 32, ' ');
             writeBytes(table, bytes);
         },
         exitByte(flight_exit::kReadOperations),
         "ops_flt.dbf' is damaged: its header counts 13 records, the file holds 13 and 32 more "
         "bytes",
         false},
        {"study.apx whose airport-name length is 0, the name and the fields after it still there",
         kFlightOperations,
         [](const fs::path& study) {
             std::string header = apx::testing::readFile(study / "study.apx");
             header[9 + static_cast<uint8_t>(header[8])] = '\0';
             writeBytes(study / "study.apx", header);
         },
         exitByte(flight_exit::kStudyFiles), "E> Cannot open file", false},
        {"an empty milops_flt.dbf beside the civil tables", kFlightOperations,
         [](const fs::path& study) { writeBytes(study / "CASE1" / "milops_flt.dbf", ""); },
         exitByte(flight_exit::kReadOperations), "milops_flt.dbf' is damaged: it is empty", false},
    };

    std::map<const Program*, long> cleanPeak;
    for (const DamagedInput& row : rows) {
        SCOPED_TRACE(std::string(row.program.name) + ": " + row.what);
        const Program& program = row.program;
        if (!cleanPeak.count(&program)) {
            const fs::path clean = apx::testing::freshTestDir("damaged", "clean") / "study";
            program.makeStudy(clean);
            const RunResult r = program.run(clean);
            ASSERT_EQ(r.status, program.cleanStatus) << r.messages;
            ASSERT_GT(r.peakKilobytes, 0);
            cleanPeak[&program] = r.peakKilobytes;
        }

        const fs::path study = apx::testing::freshTestDir("damaged", "row") / "study";
        program.makeStudy(study);
        row.damage(study);
        const auto before = studyFiles(study);
        const RunResult r = program.run(study);

        EXPECT_EQ(r.status, row.status) << r.messages;
        EXPECT_NE(r.messages.find(row.message), std::string::npos) << r.messages;
        EXPECT_EQ(r.errors.find("Sanitizer"), std::string::npos) << r.errors;
        EXPECT_LE(r.peakKilobytes, cleanPeak[&program] + kFewMegabytes)
            << "a clean run held " << cleanPeak[&program] << " kB";
        const auto after = studyFiles(study);
        for (const auto& [name, digest] : before) {
            if (isOwnFile(program, name)) continue;
            ASSERT_TRUE(after.count(name)) << name << " is gone";
            EXPECT_EQ(after.at(name), digest) << name << " changed";
        }
        for (const auto& [name, digest] : after) {
            if (!before.count(name) && !isOwnFile(program, name)) {
                EXPECT_TRUE(row.goesOn) << name << " was written by a run that failed";
            }
        }
    }
}
