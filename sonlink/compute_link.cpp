#include "sonlink/compute_link.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>

#include "engines/common/pth_records.h"
#include "platform/base/file_lookup.h"
#include "sonlink/compute_errors.h"
#include "sonlink/link_strings.h"
#include "sonlink/result_files.h"

namespace apx::sonlink {
namespace {

using SetFunctionsEntry = void (*)(ComputeStatusCallback, ComputeErrorCallback,
                                   ComputeMessageCallback);

std::string currentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// The folder of the file this code was loaded from, made absolute against the current
// folder of load time: the computation library is taken from there and nowhere else.
std::string loadedFromFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&TheComputeLink), &info) == 0 ||
        info.dli_fname == nullptr)
        return {};
    std::error_code ignored;
    return std::filesystem::absolute(info.dli_fname, ignored).parent_path().string();
}

// Shows the current software error, except the client's abort, and gives the call's result.
int softwareErrorResult() {
    const int code = LastComputeError();
    if (code == kErrorAborted) return kResultAborted;
    ShowComputeError();
    return code == kErrorNoWorkingFolder ? kResultNoWorkingFolder : kResultFailed;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The header file that marks a study's own folder, and the parameter table of a scenario's.
constexpr std::string_view kStudyHeaderFile = "study.apx";
constexpr std::string_view kScenarioParameterTable = "scen_par.dbf";

// The case folder of a scenario as the study lays it out, <study>/<scenario>/<case>: the
// scenario's folder holds its parameter table and the study's its header, and neither the case
// folder nor the scenario's is a study of its own. Links and dots on the way are resolved
// first, so the folders checked are the ones the call works in; empty for any other folder.
std::optional<std::filesystem::path> scenarioCaseFolder(const std::string& folder) {
    using apx::platform::findNamedFile;
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(folder, ec);
    if (ec || !isFolder(real.string())) return std::nullopt;
    const std::filesystem::path scenario = real.parent_path();
    const std::filesystem::path study = scenario.parent_path();
    if (scenario == real || study == scenario) return std::nullopt;
    if (!findNamedFile(scenario, kScenarioParameterTable) ||
        !findNamedFile(study, kStudyHeaderFile) || findNamedFile(scenario, kStudyHeaderFile) ||
        findNamedFile(real, kStudyHeaderFile))
        return std::nullopt;
    return real;
}

// Whether the descriptor and the path are one folder.
bool sameFolder(int fd, const std::filesystem::path& folder) {
    struct stat opened {
    }, named{};
    return fstat(fd, &opened) == 0 && stat(folder.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The flight-path file `name` opened as the computation opens it: its folder by the path as
// given (links followed, a relative one from the current folder), then the name in that folder
// without following a link. That folder must be `caseFolder`, where the clean-up works, and
// the file a regular one whose first bytes read as a flight-path file's header. A path the
// platform cannot open as given (one longer than a path may be, say) names no file the
// computation could read, however its resolved form reads. A device or a pipe is refused
// before a byte is read.
bool isFlightPathFile(const std::string& folderAsGiven, const std::string& name,
                      const std::filesystem::path& caseFolder) {
    using apx::engines::PthHeader;
    const int folder = open(folderAsGiven.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const int fd =
        sameFolder(folder, caseFolder)
            ? openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW)
            : -1;
    close(folder);
    if (fd < 0) return false;
    struct stat info {};
    std::array<uint8_t, PthHeader::kSize> header{};
    const bool read =
        fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        pread(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
    close(fd);
    return read &&
           apx::engines::isFlightPathHeader(apx::engines::readRecord<PthHeader>(header.data()),
                                            static_cast<uint64_t>(info.st_size));
}

// The case folder of a call that may compute and, failing, clean up there: the path names a
// flight-path file in a scenario's case folder, by the name the computation takes (a path
// without a separator names a folder, not a file), and the computation can open it by the
// path as given; empty for any other path.
std::optional<std::filesystem::path> caseFolderComputed(const std::string& path) {
    const std::string folder = CaseFolderOf(path);
    if (path.size() <= folder.size()) return std::nullopt;
    const std::string name = path.substr(folder.size() + 1);
    if (!apx::engines::partSuffixOf(name)) return std::nullopt;
    // The computation takes either separator, as the folder is taken here.
    const std::string given = apx::platform::normalizeSeparators(folder);
    auto caseFolder = scenarioCaseFolder(given);
    if (!caseFolder || !isFlightPathFile(given, name, *caseFolder)) return std::nullopt;
    return caseFolder;
}

}  // namespace

CComputeLinkApp::CComputeLinkApp()
    : m_startupFolder(currentFolder()), m_libraryFolder(loadedFromFolder()) {}

CComputeLinkApp::~CComputeLinkApp() {
    CloseStatusFile();
    m_statusLog.reset();
    if (!m_startupFolder.empty() && chdir(m_startupFolder.c_str()) != 0) {
        // Nothing is left to report to at unload.
    }
    ClearFileErrorTexts();
}

namespace {
// The application object: made when the library is loaded, gone when it is unloaded.
CComputeLinkApp theApp;
}  // namespace

CComputeLinkApp& TheComputeLink() { return theApp; }

std::string CaseFolderOf(const std::string& path) {
    const size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? path : path.substr(0, last);
}

int CComputeLinkApp::ComputeNoise(const char* path, ComputeStatusCallback status) {
    int result = kResultFailed;
    try {
        PrepareFolders(path);
        OpenStatusLog();
        LoadComputeLibrary(status);
        WriteStatusLine(0);
        result = m_dllNoise(m_path.c_str());
        if (auto failure = TakeMessageFailure()) throw *failure;
        if (result == 0) WriteStatusLine(64);
        UnloadComputeLibrary();
        TransferResults(result);
    } catch (const std::bad_alloc&) {
        UnloadAfterFailure();
        ShowFileError(kFileErrorMemory);
        result = kResultFailed;
    } catch (const CFileException& e) {
        UnloadAfterFailure();
        ShowFileError(FileErrorCode(e.m_cause));
        result = kResultFailed;
    } catch (const CSoftwareException&) {
        UnloadAfterFailure();
        result = softwareErrorResult();
    } catch (...) {
        // Nothing may unwind into the host; an unknown failure is a system error.
        UnloadAfterFailure();
        SetLastComputeError(kErrorSystem);
        result = softwareErrorResult();
    }
    EndCall();
    return result;
}

void CComputeLinkApp::PrepareFolders(const char* path) {
    if (path == nullptr || *path == '\0') RaiseComputeError(kErrorInput);
    m_path = path;
    m_caseFolder.clear();
    m_workingFolder.clear();
    if (chdir(LinkString(IDS_WORKING_FOLDER).c_str()) != 0)
        RaiseComputeError(kErrorNoWorkingFolder);
    m_workingFolder = currentFolder();
    if (m_workingFolder.empty()) RaiseComputeError(kErrorNoWorkingFolder);
    // A relative case path names a folder below the working folder, as the computation
    // library, running there, sees it too. A path that names no case's flight paths is
    // refused before anything could be deleted beside it.
    const auto caseFolder = caseFolderComputed(m_path);
    if (!caseFolder) RaiseComputeError(kErrorInput);
    m_caseFolder = caseFolder->string();
}

void CComputeLinkApp::OpenStatusLog() {
    CloseStatusFile();
    m_statusLog.reset();
    // An earlier status file is replaced in the letter case it has. The case folder lies two
    // below its study's (checked with the path): the folders below the study and the file are
    // opened without following a link.
    const std::filesystem::path caseFolder(m_caseFolder);
    m_statusLog = std::make_unique<CStatusLog>(
        apx::platform::namedFilePath(caseFolder, LinkString(IDS_STATUS_FILE)).string(),
        caseFolder.parent_path().parent_path().string());
}

void CComputeLinkApp::LoadComputeLibrary(ComputeStatusCallback status) {
    if (status == nullptr || m_libraryFolder.empty()) RaiseComputeError(kErrorInput);
    const std::string file = m_libraryFolder + "/" + LinkString(IDS_COMPUTE_LIBRARY);
    m_library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_library == nullptr) RaiseComputeError(kErrorInput);
    m_dllNoise = reinterpret_cast<int (*)(const char*)>(dlsym(m_library, "dllNoise"));
    const auto setFunctions = reinterpret_cast<SetFunctionsEntry>(dlsym(m_library, "SetFunctions"));
    if (m_dllNoise == nullptr || setFunctions == nullptr) RaiseComputeError(kErrorInput);
    setFunctions(status, OnComputeError, OnComputeMessage);
}

void CComputeLinkApp::UnloadComputeLibrary() {
    if (dlclose(m_library) != 0) RaiseComputeError(kErrorUnload);
    m_library = nullptr;
    m_dllNoise = nullptr;
}

void CComputeLinkApp::UnloadAfterFailure() {
    // A second failure to unload has nothing left to report to: the call reports the first.
    if (m_library != nullptr) dlclose(m_library);
    m_library = nullptr;
    m_dllNoise = nullptr;
}

void CComputeLinkApp::TransferResults(int result) const {
    if (result != 0)
        DeleteCaseResults();
    else
        CopyCaseResults(m_workingFolder, m_caseFolder);
}

void CComputeLinkApp::DeleteCaseResults() const {
    if (!m_caseFolder.empty()) apx::sonlink::DeleteCaseResults(m_caseFolder);
}

void CComputeLinkApp::EndCall() {
    CloseStatusFile();
    m_statusLog.reset();
    if (!m_startupFolder.empty() && chdir(m_startupFolder.c_str()) != 0) {
        // The start-up folder is gone; the host keeps the folder it is in.
    }
}

void OnComputeError(int code) {
    TheComputeLink().DeleteCaseResults();
    RaiseComputeError(MapComputeError(code));
}

}  // namespace apx::sonlink
