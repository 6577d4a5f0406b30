/*
 * Derives the program and data folders from environment variables, falling back to the running
 * executable's location or the home directory. Every folder it returns passes through
 * WithSeparator.
 */
#include "apx/app/program_folders.h"

#include <cstdlib>
#include <filesystem>

namespace apx::app {

namespace {
// Unset and empty variables both give an empty text, so callers treat them alike.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}
}  // namespace

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string ProgramFolder() {
    if (std::string home = env("APX_HOME"); !home.empty()) return WithSeparator(home);
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the result is an empty text rather than a folder.
    if (ec) return {};
    return WithSeparator(exe.parent_path().string());
}

std::string DataFolder() {
    std::string base = env("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = env("HOME");
        base = (home.empty() ? std::string(".") : home) + "/.local/share";
    }
    return WithSeparator(base) + "apx/";
}

}  // namespace apx::app
