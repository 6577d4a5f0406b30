/*
 * Checks that a name given for a folder entry names exactly one child and that paths stay under a
 * root. It also finds the first non-directory along a path below a root and opens a folder below a
 * root. Every step of that open refuses to follow a symbolic link.
 */
#include "safe_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace apx::platform {
namespace fs = std::filesystem;

namespace {
// Only spaces are trimmed, so a name made only of spaces becomes empty and is refused.
std::string_view trimTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}
}  // namespace

bool isSafeChildName(std::string_view name) {
    name = trimTrailingBlanks(name);
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

// weakly_canonical resolves the part that exists, links included. Under root /a, the candidate
// /a/b/../../c becomes /c, giving rel "../c" and false. The root itself gives "." and counts as
// inside. Empty rel means the two paths cannot be related.
bool isInside(const fs::path& root, const fs::path& candidate) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(root, ec);
    if (ec) return false;
    fs::path c = fs::weakly_canonical(candidate, ec);
    if (ec) return false;
    auto rel = c.lexically_relative(r);
    if (rel.empty()) return false;
    auto first = *rel.begin();
    return first != ".." && !rel.is_absolute();
}

std::optional<fs::path> childPath(const fs::path& parent, std::string_view name) {
    if (!isSafeChildName(name)) return std::nullopt;
    // The child uses the trimmed name, so "x  " names x.
    fs::path child = parent / fs::path(std::string(trimTrailingBlanks(name)));
    if (!isInside(parent, child)) return std::nullopt;
    return child;
}

fs::path linkOnTheWay(const fs::path& root, const fs::path& folder) {
    fs::path at = root;
    for (const fs::path& part : folder.lexically_relative(root)) {
        if (part.empty() || part == ".") continue;
        at /= part;
        struct stat st {};
        // lstat does not follow links, so a link to a folder is returned as well. A missing part
        // ends the search with an empty path.
        if (::lstat(at.c_str(), &st) != 0) return {};
        if (!S_ISDIR(st.st_mode)) return at;
    }
    return {};
}

int openFolderBelow(const fs::path& root, const fs::path& folder) {
    const fs::path relative = folder.lexically_relative(root);
    if (relative.empty()) return -1;
    for (const fs::path& part : relative)
        if (part == "..") return -1;
    // The root itself is opened with links followed; only the parts below it use O_NOFOLLOW.
    int at = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const fs::path& part : relative) {
        // Once a step fails, the remaining parts are skipped and -1 comes back. When folder equals
        // root, relative is ".", so the root's own descriptor is returned. Any descriptor returned
        // is the caller's to close.
        if (at < 0 || part.empty() || part == ".") continue;
        const int next =
            ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(at);
        at = next;
    }
    return at;
}

}  // namespace apx::platform
