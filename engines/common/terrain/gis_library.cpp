/*
 * Loads the GIS shared library under one mutex and keeps either its layer factory or the loader's
 * error. Only a successful load is final. setGisLibraryFolder() changes where the next attempt
 * looks and lets a failed load be tried again. newGridFloatBackend() triggers the load and then
 * calls the factory once for each new layer.
 */
#include "gis_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

#include "platform/base/process.h"

namespace apx::terrain {

namespace {

struct GisLibrary {
    std::mutex mutex;
    std::filesystem::path folder;
    bool tried = false;
    NewGridFloatLayerFunction newLayer = nullptr;
    std::string error;
};

GisLibrary& library() {
    static GisLibrary lib;
    return lib;
}

std::filesystem::path defaultFolder() {
    // An APX_HOME that is set but empty counts as unset.
    if (const char* home = std::getenv("APX_HOME"); home && *home) return home;
    return platform::executableFolder();
}

// Loads once; a failure is kept, so that every layer of a run reports the same reason.
void load(GisLibrary& lib) {
    if (lib.tried) return;
    lib.tried = true;
    const std::filesystem::path path =
        std::filesystem::absolute(lib.folder.empty() ? defaultFolder() : lib.folder) / kGisLibraryName;
    // RTLD_NOW resolves every symbol at load time, so a library whose GDAL dependency is missing
    // fails here rather than on its first call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        lib.error = why ? why : path.string() + ": cannot be loaded";
        return;
    }
    lib.newLayer = reinterpret_cast<NewGridFloatLayerFunction>(dlsym(handle, kNewGridFloatLayerSymbol));
    if (!lib.newLayer) lib.error = path.string() + ": no " + kNewGridFloatLayerSymbol;
}

}  // namespace

void setGisLibraryFolder(const std::filesystem::path& folder) {
    GisLibrary& lib = library();
    std::lock_guard lock(lib.mutex);
    // Setting the same folder again changes nothing, so it does not make a failed load be tried
    // again.
    if (lib.folder == folder) return;
    lib.folder = folder;
    if (!lib.newLayer) lib.tried = false;  // a loaded library stays; a failed load is tried again
}

std::unique_ptr<GridFloatBackend> newGridFloatBackend(std::string& reason) {
    GisLibrary& lib = library();
    std::lock_guard lock(lib.mutex);
    load(lib);
    if (!lib.newLayer) {
        reason = lib.error;
        return nullptr;
    }
    return std::unique_ptr<GridFloatBackend>(lib.newLayer());
}

}  // namespace apx::terrain
