#pragma once
// One noise computation for an outside host: the working folder, the status file, the
// computation library loaded for the call, the transfer of its results and the mapping of
// every failure to a result code. The state is module-wide: one call at a time per process.
#include <memory>
#include <string>

#include "engines/compute/program/compute_engine.h"
#include "sonlink/status_log.h"

namespace apx::sonlink {

// Results of ComputeNoise besides the computation library's own.
inline constexpr int kResultSuccess = 0;
inline constexpr int kResultFailed = 1;
inline constexpr int kResultAborted = 3;
inline constexpr int kResultNoWorkingFolder = 4;

class CComputeLinkApp {
public:
    // Keeps the current folder and the folder of this library, as they are at load time.
    CComputeLinkApp();
    // Closes an open status file and makes the start-up folder current again.
    ~CComputeLinkApp();
    CComputeLinkApp(const CComputeLinkApp&) = delete;
    CComputeLinkApp& operator=(const CComputeLinkApp&) = delete;

    int ComputeNoise(const char* path, ComputeStatusCallback status);
    // Deletes the result files of the running call's case folder.
    void DeleteCaseResults() const;

private:
    void PrepareFolders(const char* path);
    void OpenStatusLog();
    void LoadComputeLibrary(ComputeStatusCallback status);
    void UnloadComputeLibrary();
    void UnloadAfterFailure();
    void TransferResults(int result) const;
    void EndCall();

    std::string m_startupFolder;
    std::string m_libraryFolder;
    std::string m_path;
    std::string m_caseFolder;
    std::string m_workingFolder;
    std::unique_ptr<CStatusLog> m_statusLog;
    void* m_library = nullptr;
    int (*m_dllNoise)(const char*) = nullptr;
};

CComputeLinkApp& TheComputeLink();

// Callback for the computation library: deletes the case results and raises the software
// error that `code` stands for. Never returns: the error unwinds through the computation
// library back into ComputeNoise, so that library must be C++ built with unwind tables (the
// noise engine's is); the error is no std::exception, which its own catch would take.
[[noreturn]] void OnComputeError(int code);

// The case folder of a case path: everything before its last '/' or '\', or the whole path.
std::string CaseFolderOf(const std::string& path);

}  // namespace apx::sonlink
