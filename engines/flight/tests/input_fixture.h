#pragma once
// Fixtures for the input and calculated-operations tests: dBase tables written from a
// compact text form, copies of the built demo study and of the program folder, runs of
// the input steps in this process, and runs of the built program.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engines/common/dbf_table.h"
#include "engines/common/start_token.h"
#include "engines/flight/global.h"
#include "engines/flight/study.h"
#include "engines/flight/tests/flight_test_support.h"
#include "platform/base/process.h"

namespace apx::flight::test {

inline std::vector<std::string> splitText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// A table of `layout` ("NAME:TYPE:WIDTH[:DECIMALS]" separated by blanks) and `rows`
// (values separated by '|').
inline void writeTable(const fs::path& path, const std::string& layout,
                       const std::vector<std::string>& rows) {
    std::vector<apx::engines::DbfTable::FieldSpec> fields;
    std::stringstream in(layout);
    std::string spec;
    while (in >> spec) {
        auto parts = splitText(spec, ':');
        fields.push_back({parts[0], parts[1][0], std::stoi(parts[2]),
                          parts.size() > 3 ? std::stoi(parts[3]) : 0});
    }
    apx::engines::DbfTable table;
    ASSERT_TRUE(table.create(path.string(), fields)) << path;
    for (const std::string& row : rows) {
        auto values = splitText(row, '|');
        table.blank_record();
        for (size_t i = 0; i < values.size() && i < fields.size(); ++i)
            table.set_text(static_cast<int>(i) + 1, values[i]);
        ASSERT_TRUE(table.append_record());
    }
    ASSERT_TRUE(table.close());
}

// The rows of a table as `dbftool dump` prints them: trimmed fields joined by '|'.
inline std::vector<std::string> tableRows(const fs::path& path) {
    apx::engines::DbfTable table;
    std::vector<std::string> rows;
    if (!table.open(apx::engines::DbfTable::kRead, path.string())) return rows;
    while (table.next_record()) {
        std::string row;
        for (int n = 1; n <= table.field_count(); ++n) {
            std::string text = table.get_text(n);
            if (text == " ") text.clear();
            row += (n > 1 ? "|" : "") + text;
        }
        rows.push_back(row);
    }
    return rows;
}

// Table layouts as the readers take them.
inline const char* kCaseLayout =
    "CASE:C:40 DESCRIP:C:80 CREATED:C:15 TEMP:N:5:1 PRESSURE:N:6:2 MODIFY_NPD:C:1 "
    "HUMIDITY:N:5:1 HEADWIND:N:4:1";
inline const char* kGroupLayout = "ACFT:C:12 GROUP:C:12 KIND:C:1";
inline const char* kTrackLayout =
    "RWY:C:8 OP:C:1 TRACK:C:8 SUB:C:1 PERCENT:N:6:2 TYPE:C:1 DELTA:N:6:1";
inline const char* kOpsFltLayout =
    "ACFT:C:12 OP:C:1 PROFILE:C:8 STAGE:C:1 RWY:C:8 TRACK:C:8 DAY:N:11:6 EVENING:N:11:6 "
    "NIGHT:N:11:6";
inline const char* kOpsAprtLayout =
    "ACFT:C:12 OP:C:1 STAGE:C:1 DAY:N:11:6 EVENING:N:11:6 NIGHT:N:11:6";
inline const char* kGrpPctLayout =
    "GROUP:C:12 RWY:C:8 OP:C:1 TRACK:C:8 PROFILE:C:8 DAY:N:6:2 EVENING:N:6:2 NIGHT:N:6:2";
inline const char* kAcftSubLayout =
    "SUB:C:12 DESCRIP:C:40 ACFT1:C:12 PCT1:N:5:1 ACFT2:C:12 PCT2:N:5:1 ACFT3:C:12 PCT3:N:5:1 "
    "ACFT4:C:12 PCT4:N:5:1 ACFT5:C:12 PCT5:N:5:1";
inline const char* kProfileLayout = "ACFT:C:12 OP:C:1 PROFILE:C:8 STAGE:C:1 WEIGHT:N:7";
inline const char* kNpdLayout =
    "NOISE:C:12 T:C:1 M:C:1 THRUST:N:9:2 L200:N:5:1 L400:N:5:1 L630:N:5:1 L1000:N:5:1 "
    "L2000:N:5:1 L4000:N:5:1 L6300:N:5:1 L10000:N:5:1 L16000:N:5:1 L25000:N:5:1";

// A copy of the built demo study, to change as a test needs.
inline fs::path demoCopy(const std::string& leaf = "demo") {
    fs::path dir = freshFolder(leaf);
    fs::copy(APX_DEMO_DIR, dir, fs::copy_options::recursive);
    return dir;
}

// A program folder of its own: copies of the built system data and templates.
inline fs::path programCopy() {
    fs::path dir = freshFolder("program");
    for (const char* sub : {"sys_data", "sys_dbf"})
        fs::copy(fs::path(APX_BIN_DIR) / sub, dir / sub, fs::copy_options::recursive);
    return dir;
}

inline std::string folderArg(const fs::path& dir) { return dir.string() + "/"; }

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The error and warning lines of an error & warning file, in order, without their ends.
inline std::vector<std::string> messageLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : splitText(text, '\n'))
        if (line.rfind("E> ", 0) == 0 || line.rfind("w  ", 0) == 0) lines.push_back(line);
    return lines;
}

// A run of the flight engine's input steps in this process: set up as the program would
// be for `words` (mode letter, then the words after the study folder), stepped by the test,
// then finished to read the error & warning file.
class InputRun {
public:
    InputRun(const fs::path& study, std::vector<std::string> words,
             const std::string& program = kProgramFolder)
        : args_{"flight", words.at(0), program, folderArg(study)} {
        for (size_t i = 1; i < words.size(); ++i) args_.push_back(words[i]);
        args_.push_back("token");
        for (auto& a : args_) argv_.push_back(a.c_str());
        const int argc = static_cast<int>(argv_.size());
        global.set_name_and_mode(argc, argv_.data());
        ::testing::internal::CaptureStdout();
        ready_ = global.construct(argc, argv_.data(), study_) && study_.read_study(global);
        console_ = ::testing::internal::GetCapturedStdout();
        errorFile_ = global.errorFilePath();
    }

    bool ready() const { return ready_; }
    const std::string& console() const { return console_; }
    Study& study() { return study_; }
    Case& firstCase() { return study_.cases.front(); }

    // Closes the message files and gives the error & warning file's text.
    std::string finish() {
        ::testing::internal::CaptureStdout();
        global.finish(0, study_);
        ::testing::internal::GetCapturedStdout();
        return readText(errorFile_);
    }

    Global global;

private:
    std::vector<std::string> args_;
    std::vector<const char*> argv_;
    Study study_;
    bool ready_ = false;
    std::string console_;
    std::string errorFile_;
};

// A run set up in mode O on a one-case study without reading it, so that error lines reach
// the case's error file.
class OneCaseRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<const char*> argv = {"flight",           "O",     kProgramFolder.c_str(),
                                         studyPath_.c_str(), "CASE1", "token"};
        global.set_name_and_mode(static_cast<int>(argv.size()), argv.data());
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(global.construct(static_cast<int>(argv.size()), argv.data(), study));
        ::testing::internal::GetCapturedStdout();
    }
    std::string errorText() const { return readText(folder_.dir / "CASE1" / "Error&Warning.txt"); }
    int finish() {
        ::testing::internal::CaptureStdout();
        int code = global.finish(0, study);
        ::testing::internal::GetCapturedStdout();
        return code;
    }

    StudyFolder folder_;
    std::string studyPath_ = folder_.path();
    Global global;
    Study study;
};

struct ProgramRun {
    int status = -1;
    std::string console;
};

// The built flight program on `args` followed by today's token.
inline ProgramRun runFlightProgram(std::vector<std::string> args) {
    args.push_back(apx::engines::buildStartToken(""));
    fs::path out = freshFolder("console") / "out.txt";
    apx::platform::ProcessOptions options;
    options.stdoutFile = out;
    ProgramRun run;
    run.status = apx::platform::runProgram(fs::path(APX_BIN_DIR) / "flight", args, options);
    run.console = readText(out);
    return run;
}

}  // namespace apx::flight::test
