/*
 * Holds the helpers the processor dialogs call in sequence. They check the names that go into a
 * configuration, make the work folder, write the configuration whole, run the converter, and build
 * the failure text and the RECTANGLE line. The converter's error stream is captured in a file, and
 * only its last 16 KiB is read back. From that tail, the lines naming the converter become the
 * reason shown to the user.
 */
#include "apx/import/converter_run.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "apx/app/program_folders.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "platform/base/message_sink.h"
#include "platform/base/process.h"

namespace apx::import {

bool IsConfigSafeName(const std::string& name) {
    // Only a double quote, CR or LF is refused; any other character passes.
    return name.find_first_of("\"\r\n") == std::string::npos;
}

void ReportUnsafeName(const std::string& name) {
    apx::core::ShowMessageBox(
        "The name '%s' holds a double quote or a line break, which a converter cannot take.",
        "Error", name.c_str(), MB_OK | MB_ICONWARNING);
}

std::string ConverterWorkFolder(const char* sub) {
    const std::filesystem::path folder = std::filesystem::path(app::DataFolder()) / "process" / sub;
    std::error_code error;
    // The error from create_directories is ignored. Whether a directory exists afterwards decides
    // the result, and an empty string signals failure.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) return std::string();
    return app::WithSeparator(folder.string());
}

bool WriteConverterConfig(const std::string& folder, const char* name, const std::string& text) {
    // An empty folder from ConverterWorkFolder makes this return false without writing anything.
    return !folder.empty() && apx::core::WriteFileWhole(std::filesystem::path(folder) / name, text,
                                                        apx::platform::NameCase::Any);
}

namespace {

// The converter's own lines of `text`, or all of it when none names the converter.
std::string OwnLines(const std::string& text, const std::string& program) {
    // With program "popmill", a line such as "popmill: cannot read X" is kept and other lines are
    // dropped. If no line starts that way, all non-empty lines are joined.
    std::string own, all;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        all += (all.empty() ? "" : "\n") + line;
        if (line.rfind(program + ":", 0) == 0) own += (own.empty() ? "" : "\n") + line;
    }
    return own.empty() ? all : own;
}

// The end of what the converter wrote on its error stream: its reason comes last, after
// whatever its libraries said while it read.
std::string ErrorStreamTail(const std::filesystem::path& file) {
    constexpr std::uintmax_t kTailBytes = 16 * 1024;
    std::error_code error;
    // For a 20000-byte file, reading starts at 20000 - 16384 = 3616.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    // A converter that left no error file gives an empty message.
    if (error || !in) return std::string();
    const std::uintmax_t from = size > kTailBytes ? size - kTailBytes : 0;
    in.seekg(static_cast<std::streamoff>(from));
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    // The string is shrunk to the bytes actually read, in case the file ended early.
    tail.resize(static_cast<std::size_t>(in.gcount()));
    // A line cut by the start of the tail is no line of its own.
    if (from > 0)
        tail.erase(0, tail.find('\n') == std::string::npos ? tail.size() : tail.find('\n') + 1);
    return tail;
}

}  // namespace

ConverterRun RunConverter(const char* program, const std::string& folder, const char* configName,
                          int timeLimitSeconds) {
    apx::platform::ProcessOptions options;
    options.workingDirectory = folder;
    options.stderrFile = std::filesystem::path(folder) / (std::string(program) + ".err");
    std::error_code error;
    // A previous run's error file is removed first, so its text is never reported as this run's
    // reason.
    std::filesystem::remove(options.stderrFile, error);
    const std::filesystem::path path = std::filesystem::path(app::ProgramFolder()) / program;
    ConverterRun run;
    // With no time limit, the run waits for the converter to end.
    if (timeLimitSeconds <= 0) {
        run.ok = apx::platform::runProgram(path, {configName}, options) == 0;
        run.message = OwnLines(ErrorStreamTail(options.stderrFile), program);
        return run;
    }
    bool timedOut = false;
    run.ok = apx::platform::runProgramWithin(path, {configName}, options,
                                             std::chrono::seconds(timeLimitSeconds), timedOut) == 0;
    // A limit of 1 gives "popmill did not end within 1 second and was stopped."
    run.message = timedOut
                      ? std::string(program) + " did not end within " +
                            std::to_string(timeLimitSeconds) +
                            (timeLimitSeconds == 1 ? " second" : " seconds") + " and was stopped."
                      : OwnLines(ErrorStreamTail(options.stderrFile), program);
    return run;
}

std::string ConverterFailureText(const char* shown, const ConverterRun& run) {
    std::string text = std::string("Unable to run ") + shown;
    // The reason goes below a blank line, or is left out when empty.
    if (!run.message.empty()) text += "\n\n" + run.message;
    return text;
}

std::string RectangleLine(double lat, double lon, double left, double right, double top,
                          double bottom) {
    // The offsets to the lower-left corner are -left and -bottom, and the size is left+right by
    // bottom+top. The default 8 miles on each side give "-8.0000, -8.0000, 16.0000, 16.0000".
    char line[256];
    std::snprintf(line, sizeof line, "RECTANGLE, %.6f, %.6f, %.4f, %.4f, %.4f, %.4f, 0.\n", lat,
                  lon, -left, -bottom, left + right, bottom + top);
    return line;
}

}  // namespace apx::import
