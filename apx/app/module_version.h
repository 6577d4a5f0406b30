#pragma once
// Version numbers of the deliverables: a constant compiled into each binary, read from a
// shared library through its exported function ApxModuleVersion.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "apx/app/apx_version.h"

namespace apx::app {

struct FileVersion {
    std::uint32_t ms = 0;
    std::uint32_t ls = 0;
    bool operator==(const FileVersion&) const = default;
};

inline constexpr FileVersion kBuildVersion{kBuildVersionMS, kBuildVersionLS};

// Reads the version of a deliverable named by its string-table file name ("apx.exe",
// "palmetto.dll", "graph.dll") in the program folder; nullopt when it cannot be read.
using VersionReader = std::function<std::optional<FileVersion>(const std::string& programFolder,
                                                                const std::string& fileName)>;
std::optional<FileVersion> ReadModuleVersion(const std::string& programFolder, const std::string& fileName);

}  // namespace apx::app

// Defines the exported version function of a shared library built with the project.
#define APX_DEFINE_MODULE_VERSION()                                                              \
    extern "C" __attribute__((visibility("default"))) std::uint64_t ApxModuleVersion() {        \
        return (std::uint64_t(apx::app::kBuildVersionMS) << 32) | apx::app::kBuildVersionLS;     \
    }
