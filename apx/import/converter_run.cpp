#include "apx/import/converter_run.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "apx/app/program_folders.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "platform/base/message_sink.h"
#include "platform/base/process.h"

namespace apx::import {

bool IsConfigSafeName(const std::string& name) { return name.find_first_of("\"\r\n") == std::string::npos; }

void ReportUnsafeName(const std::string& name) {
    apx::core::ShowMessageBox("The name '%s' holds a double quote or a line break, which a converter cannot take.",
                              "Error", name.c_str(), MB_OK | MB_ICONWARNING);
}

std::string ConverterWorkFolder(const char* sub) {
    const std::filesystem::path folder = std::filesystem::path(app::DataFolder()) / "process" / sub;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) return std::string();
    return app::WithSeparator(folder.string());
}

bool WriteConverterConfig(const std::string& folder, const char* name, const std::string& text) {
    if (folder.empty()) return false;
    apx::core::SafeFileWriter out(std::filesystem::path(folder) / name);
    if (!out.Open()) return false;
    if (std::fwrite(text.data(), 1, text.size(), out.File()) != text.size()) return false;
    return out.Commit();
}

bool RunConverter(const char* program, const std::string& folder, const char* configName) {
    apx::platform::ProcessOptions options;
    options.workingDirectory = folder;
    return apx::platform::runProgram(std::filesystem::path(app::ProgramFolder()) / program, {configName}, options) ==
           0;
}

std::string RectangleLine(double lat, double lon, double left, double right, double top, double bottom) {
    char line[256];
    std::snprintf(line, sizeof line, "RECTANGLE, %.6f, %.6f, %.4f, %.4f, %.4f, %.4f, 0.\n", lat, lon, -left, -bottom,
                  left + right, bottom + top);
    return line;
}

}  // namespace apx::import
