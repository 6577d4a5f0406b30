/*
 * Loads the contouring link library at run time with dlopen, resolves every call listed in
 * APX_CONTOUR_LINK_OPS into one process-wide table of function pointers, and exposes C forwarders
 * that pass each call through only after a load has succeeded. LoadContourLinkOnce builds the path
 * from the program folder and hands it to LoadContourLinkFrom, which tries the load and shows a
 * message when it fails. OneContourLinkAttempt objects mark a span in which a failure is tried and
 * reported once. The table and the loaded flag are set together only by a complete load and are
 * never cleared, so a later failed load leaves the earlier library in use.
 */
#include "apx/output/zrbgf/contour_link.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace apx::zrbgf {

namespace {

constexpr unsigned kAppTitleId = 0xE000;  // the framework's application title
constexpr int kLoadFailed = 1;
constexpr int kSymbolMissing = 2;

// One function pointer per listed call, each generated from the X-macro and starting as nullptr.
struct LinkCalls {
#define APX_LINK_POINTER(op, result, params) result(*op) params = nullptr;
    APX_CONTOUR_LINK_OPS(APX_LINK_POINTER)
#undef APX_LINK_POINTER
};

// Function-local statics hold the shared table and flag, so they exist before their first use from
// any caller.
LinkCalls& Calls() {
    static LinkCalls calls;
    return calls;
}

bool& Loaded() {
    static bool loaded = false;
    return loaded;
}

// The attempts open and the code of a load that failed within them (0: none failed).
struct Attempts {
    // Number of OneContourLinkAttempt objects alive now; a failure is remembered only while this
    // is above zero.
    int open = 0;
    // The code TryLoad returned (1 or 2) for the first failure inside the current span; the
    // destructor resets it to 0 when the last attempt ends.
    int failed = 0;
};

Attempts& OpenAttempts() {
    static Attempts attempts;
    return attempts;
}

// Absolute, so that the library is never searched for along the loader's paths.
std::filesystem::path ProgramFolder() {
    std::error_code ec;
    if (const char* home = std::getenv("APX_HOME"); home != nullptr && *home != '\0')
        return std::filesystem::absolute(home, ec);
    // If the link cannot be read, the result is an empty path, so the joined name has no folder
    // and TryLoad refuses it with code 1.
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

void Show(const std::string& text) {
    platform::showMessage(text, platform::loadString(kAppTitleId), MB_OK | MB_ICONEXCLAMATION);
}

int TryLoad(const std::string& path) {
    // A name without a folder would send dlopen searching the system's library paths.
    if (!std::filesystem::path(path).is_absolute()) return kLoadFailed;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return kLoadFailed;
    // Lookups fill a local table first, so a load that lacks a call never touches the table
    // already in use.
    LinkCalls calls;
    bool complete = true;
#define APX_LINK_RESOLVE(op, result, params)                                                 \
    if (complete) {                                                                          \
        calls.op =                                                                           \
            reinterpret_cast<result(*) params>(dlsym(library, APX_CONTOUR_LINK_SYMBOL(op))); \
        complete = calls.op != nullptr;                                                      \
    }
    // Resolves calls in list order and stops at the first missing symbol, whose library is then
    // closed and reported as code 2.
    APX_CONTOUR_LINK_OPS(APX_LINK_RESOLVE)
#undef APX_LINK_RESOLVE
    if (!complete) {
        dlclose(library);
        return kSymbolMissing;
    }
    // Initialize is called once, after every symbol has resolved, and its result is not checked.
    calls.Initialize("APX_Zontra_Link DLL", " ", 6.0f, "APX.EXE");
    Calls() = calls;
    Loaded() = true;
    return 0;
}

}  // namespace

int LoadContourLinkFrom(const std::string& path) {
    Attempts& attempts = OpenAttempts();
    // Inside a span after a failure, the remembered code is returned without a second try or a
    // second message.
    if (attempts.failed != 0) return attempts.failed;  // said once already
    const int code = TryLoad(path);
    if (code == 0) return 0;
    Show("Zontra DLL did not load, error code = " + std::to_string(code));
    // A failure is stored only when an attempt is alive; with none alive, every call tries again
    // and shows its own message.
    if (attempts.open > 0) attempts.failed = code;
    return code;
}

OneContourLinkAttempt::OneContourLinkAttempt() { ++OpenAttempts().open; }

OneContourLinkAttempt::~OneContourLinkAttempt() {
    if (--OpenAttempts().open == 0) OpenAttempts().failed = 0;
}

bool ContourLinkLoaded() { return Loaded(); }

ContourSmoothing GetContourSmoothing(float tension, float maxAngle, float minLength) {
    if (tension >= 0.1f && tension <= 20.0f && maxAngle >= 1.0f && maxAngle <= 45.0f &&
        minLength >= 1.0f && minLength <= 500.0f)
        return {tension, maxAngle, minLength};
    Show("Please set parameters for ZONTRA \nfrom Setup//Zontra-Parameters menu");
    return {};
}

}  // namespace apx::zrbgf

int LoadContourLinkOnce() {
    using namespace apx::zrbgf;
    // Once loaded, it returns 0 at once without building a path or reading APX_HOME.
    if (ContourLinkLoaded()) return 0;
    return LoadContourLinkFrom((ProgramFolder() / "libzontralk.so").string());
}

namespace {

constexpr char kNotLoaded[] = "Zontra DLL did not load";

template <class Call, class... Args>
void Forward(Call call, Args... args) {
    // The pointer argument is read even before a load, as nullptr, but it is called only once the
    // link is loaded; the arguments are passed on by value.
    if (apx::zrbgf::ContourLinkLoaded()) call(args...);
}

}  // namespace

extern "C" {

int APX_Zontra_Link_Initialize(const char* caller, const char* extra, float version,
                               const char* program) {
    // Answering 1 when nothing is loaded makes a failed load look like an error to callers that
    // check this result.
    return apx::zrbgf::ContourLinkLoaded()
               ? apx::zrbgf::Calls().Initialize(caller, extra, version, program)
               : 1;
}
void APX_Zontra_Link_LoadZRBGFGrid(const char* path) {
    Forward(apx::zrbgf::Calls().LoadZRBGFGrid, path);
}
void APX_Zontra_Link_StoreZRBGFGrid(const char* path) {
    Forward(apx::zrbgf::Calls().StoreZRBGFGrid, path);
}
void APX_Zontra_Link_DeleteZRBGFGrid() { Forward(apx::zrbgf::Calls().DeleteZRBGFGrid); }
void APX_Zontra_Link_ComputeGridValue(float x, float y, float* value) {
    Forward(apx::zrbgf::Calls().ComputeGridValue, x, y, value);
}
void APX_Zontra_Link_MergeWithSecondZRBGFGrid(const char* path) {
    Forward(apx::zrbgf::Calls().MergeWithSecondZRBGFGrid, path);
}
void APX_Zontra_Link_CombineWithSecondZRBGFGrid(const char* path, int second, int mode) {
    Forward(apx::zrbgf::Calls().CombineWithSecondZRBGFGrid, path, second, mode);
}
void APX_Zontra_Link_AddContourLevel(float level) {
    Forward(apx::zrbgf::Calls().AddContourLevel, level);
}
void APX_Zontra_Link_ClearContourLevels() { Forward(apx::zrbgf::Calls().ClearContourLevels); }
void APX_Zontra_Link_SetContourFileFormat(int format) {
    Forward(apx::zrbgf::Calls().SetContourFileFormat, format);
}
void APX_Zontra_Link_SetSmoothingParameters(float tension, float maxAngle, float minLength) {
    Forward(apx::zrbgf::Calls().SetSmoothingParameters, tension, maxAngle, minLength);
}
void APX_Zontra_Link_SetOutputFileName(const char* path) {
    Forward(apx::zrbgf::Calls().SetOutputFileName, path);
}
void APX_Zontra_Link_ComputeContours() { Forward(apx::zrbgf::Calls().ComputeContours); }
int APX_Zontra_Link_HasErrorOccured() {
    // Unloaded, the link reports an error, so callers that test it take their error path.
    return apx::zrbgf::ContourLinkLoaded() ? apx::zrbgf::Calls().HasErrorOccured() : 1;
}
void APX_Zontra_Link_ResetHasErrorOccured() { Forward(apx::zrbgf::Calls().ResetHasErrorOccured); }
void APX_Zontra_Link_GetErrorMessage(char* buffer, int size) {
    if (apx::zrbgf::ContourLinkLoaded()) {
        apx::zrbgf::Calls().GetErrorMessage(buffer, size);
    } else if (buffer != nullptr && size >= 0) {
        // Copies at most size characters and ends them with a NUL; with size 10 the text becomes
        // "Zontra DLL".
        const size_t n = std::min(std::strlen(kNotLoaded), static_cast<size_t>(size));
        std::memcpy(buffer, kNotLoaded, n);
        buffer[n] = '\0';
    }
}

}  // extern "C"
