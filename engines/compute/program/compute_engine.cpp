#include "compute_engine.h"

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "engines/common/exit_codes.h"
#include "engines/compute/run_order.h"
#include "platform/base/file_lookup.h"

namespace {

namespace code = apx::engines::compute_exit;

ComputeStatusCallback statusCallback = nullptr;
ComputeErrorCallback errorCallback = nullptr;
ComputeMessageCallback messageCallback = nullptr;

// The folder this library was loaded from: it holds sys_data/ and sys_dbf/ as the
// program's folder does.
std::filesystem::path libraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&dllNoise), &info) == 0 || !info.dli_fname) return ".";
    std::error_code ec;
    const auto file = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::filesystem::path(".") : file.parent_path();
}

void toHost(const std::string& text) {
    if (messageCallback)
        messageCallback(text.c_str());
    else
        std::fputs(text.c_str(), stderr);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SetFunctions(
    ComputeStatusCallback status, ComputeErrorCallback error, ComputeMessageCallback message) {
    statusCallback = status;
    errorCallback = error;
    messageCallback = message;
}

extern "C" __attribute__((visibility("default"))) int dllNoise(const char* path) {
    try {
        apx::compute::RunState run;
        run.programFolder = libraryFolder();
        run.messages = toHost;
        // The host names a case folder of its own, which may lie anywhere.
        run.caseFolderOpening = apx::compute::RunState::CaseFolderOpening::ByPath;
        // A host's path may end its folders with either separator, as the case folder its
        // clean-up works in is taken.
        const std::string named = apx::platform::normalizeSeparators(path ? path : "");
        const int result = apx::compute::runComputationReturningCode(run, named);
        return result == code::kSuccess ? 0 : result;
    } catch (const std::exception& e) {
        // Nothing may unwind into a host that knows no exceptions.
        toHost(std::string("Noise computation failed: ") + e.what() + "\n");
        return -1;
    }
}
