#include "apx/app/module_version.h"

#include <dlfcn.h>

namespace apx::app {

namespace {

// Where each deliverable's version comes from on this system.
std::optional<FileVersion> readSharedLibrary(const std::string& path) {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return std::nullopt;
    std::optional<FileVersion> version;
    if (auto* fn = reinterpret_cast<std::uint64_t (*)()>(::dlsym(handle, "ApxModuleVersion"))) {
        const std::uint64_t v = fn();
        version = FileVersion{static_cast<std::uint32_t>(v >> 32), static_cast<std::uint32_t>(v)};
    }
    ::dlclose(handle);
    return version;
}

}  // namespace

std::optional<FileVersion> ReadModuleVersion(const std::string& programFolder, const std::string& fileName) {
    // apx itself and the utility layer built with it are this build.
    if (fileName == "apx.exe" || fileName == "palmetto.dll") return kBuildVersion;
    if (fileName == "graph.dll") return readSharedLibrary(programFolder + "libgraph.so");
    return readSharedLibrary(programFolder + fileName);
}

}  // namespace apx::app
