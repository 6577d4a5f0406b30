#include "sonlink/result_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/base/file_lookup.h"
#include "sonlink/compute_errors.h"
#include "sonlink/link_file.h"
#include "sonlink/link_strings.h"

namespace apx::sonlink {
namespace {

constexpr unsigned kProtectedTables[] = {IDS_GRID_TABLE, IDS_OPS_APRT,   IDS_GRP_PCT,  IDS_OPS_FLT,
                                         IDS_OPS_RNUP,   IDS_OPS_CALC,   IDS_PROF_RWY, IDS_OPS_HELO,
                                         IDS_MILOPS_FLT, IDS_MILOPS_RNUP};
// Case input tables of the same kind that the table above leaves out.
constexpr std::string_view kGroupPercentTables[] = {"helo_grp_pct.dbf", "mil_grp_pct.dbf"};

// The files a computation writes that the patterns reach, by name: its contour grid, its
// result tables (each also as a part, "_" and two characters before the extension) and the
// screening table. Nothing else in a case folder is its, whatever the patterns match.
constexpr std::string_view kComputationResults[] = {
    "grid",         "contour",         "contour_??",      "contour.mn",      "contour.ta",
    "contour.mx",   "grid_std.dbf",    "grid_std_??.dbf", "grid_dtl.dbf",    "grid_dtl_??.dbf",
    "pop_nois.dbf", "pop_nois_??.dbf", "loc_nois.dbf",    "loc_nois_??.dbf", "scr_nois.dbf"};

constexpr unsigned kCopyPatterns[] = {IDS_PATTERN_GRID, IDS_PATTERN_CONTOUR, IDS_PATTERN_DBF};
constexpr unsigned kDeletePatterns[] = {IDS_PATTERN_DTX, IDS_PATTERN_GRID, IDS_PATTERN_CONTOUR,
                                        IDS_PATTERN_DBF};

// The regular files of `folder` whose names match `pattern`, sorted; empty when the folder
// cannot be listed.
std::optional<std::vector<std::string>> listResultFiles(const std::string& folder,
                                                        const std::string& pattern) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (entry == nullptr) break;
        struct stat info {};
        if (MatchesResultPattern(pattern, entry->d_name) && IsComputationResult(entry->d_name) &&
            fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            names.emplace_back(entry->d_name);
    }
    const int error = errno;
    closedir(dir);
    if (error != 0) return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
}

// A descriptor closed when it goes out of scope.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle() {
        if (m_fd >= 0) close(m_fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports the error of the close.
    int release() {
        const int result = close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

void copyBytes(int from, int to, const std::string& source, const std::string& target) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) CFileException::ThrowOsError(errno, source);
        if (n == 0) return;
        WriteBytes(to, std::string_view(buffer, static_cast<size_t>(n)), target);
    }
}

// Copies `name` into the case folder through a temporary file there, so a failed copy
// leaves the file it would replace as it was; a result of the name in another letter case is
// the one replaced.
void copyResultFile(const std::string& workingFolder, const std::string& caseFolder,
                    const std::string& name) {
    const std::string source = workingFolder + "/" + name;
    const std::string target = apx::platform::namedFilePath(caseFolder, name).string();
    FileHandle in(open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (in.get() < 0 || fstat(in.get(), &info) != 0) CFileException::ThrowOsError(errno, source);

    std::string temporary = caseFolder + "/." + name + ".XXXXXX";
    FileHandle out(mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0) CFileException::ThrowOsError(errno, target);
    try {
        copyBytes(in.get(), out.get(), source, target);
        if (fchmod(out.get(), info.st_mode & 0777) != 0 || out.release() != 0 ||
            rename(temporary.c_str(), target.c_str()) != 0)
            CFileException::ThrowOsError(errno, target);
    } catch (...) {
        unlink(temporary.c_str());
        throw;
    }
}

}  // namespace

bool IsProtectedTable(std::string_view name) {
    for (unsigned id : kProtectedTables)
        if (apx::platform::equalsIgnoreCase(name, LinkString(id))) return true;
    for (std::string_view table : kGroupPercentTables)
        if (apx::platform::equalsIgnoreCase(name, table)) return true;
    return false;
}

bool IsComputationResult(std::string_view name) {
    return std::ranges::any_of(kComputationResults, [name](std::string_view result) {
        return MatchesResultPattern(result, name);
    });
}

bool MatchesResultPattern(std::string_view pattern, std::string_view name) {
    const std::string p(pattern);
    const std::string n(name);
    return fnmatch(p.c_str(), n.c_str(), FNM_CASEFOLD) == 0;
}

void CopyCaseResults(const std::string& workingFolder, const std::string& caseFolder) {
    bool first = true;
    for (unsigned pattern : kCopyPatterns) {
        try {
            const auto names = listResultFiles(workingFolder, LinkString(pattern));
            if (!names) RaiseComputeError(kErrorSystem);
            for (const std::string& name : *names) copyResultFile(workingFolder, caseFolder, name);
        } catch (...) {
            if (!first) DeleteCaseResults(caseFolder);
            throw;
        }
        first = false;
    }
}

void DeleteCaseResults(const std::string& caseFolder) {
    for (unsigned pattern : kDeletePatterns) {
        const auto names = listResultFiles(caseFolder, LinkString(pattern));
        if (!names) continue;
        for (const std::string& name : *names) {
            if (IsProtectedTable(name)) continue;
            if (unlink((caseFolder + "/" + name).c_str()) != 0) break;
        }
    }
}

}  // namespace apx::sonlink
