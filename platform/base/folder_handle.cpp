/*
 * Wraps an open folder descriptor so that files are opened, created, renamed, removed and listed
 * relative to it with the *at calls, which keeps them in this folder even if its path later leads
 * elsewhere. The descriptor is held through a shared_ptr to OpenFd, so copies of a handle share
 * one descriptor, closed when the last copy goes. Each handle also keeps the root and path it was
 * opened by. StillAt reopens by these and compares device and inode. A failed open gives a handle
 * without a descriptor, on which the methods fail or do nothing.
 */
#include "platform/base/folder_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/base/file_lookup.h"
#include "platform/base/safe_path.h"

namespace apx::platform {

namespace fs = std::filesystem;

namespace {

std::string Name(std::string_view name) { return std::string(name); }

// Whether two descriptors are one folder.
bool SameFolder(int a, int b) {
    // Device and inode together identify a folder, so two descriptors opened by different routes
    // still compare equal.
    struct stat sa {
    }, sb{};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

FolderHandle::OpenFd::~OpenFd() { ::close(fd); }

FolderHandle::FolderHandle(int fd, fs::path root, fs::path path)
    : m_fd(fd >= 0 ? std::make_shared<const OpenFd>(fd) : nullptr),
      m_root(std::move(root)),
      m_path(std::move(path)) {}

FolderHandle FolderHandle::OpenBelow(const fs::path& root, const fs::path& folder) {
    return FolderHandle(openFolderBelow(root, folder), root, folder);
}

FolderHandle FolderHandle::Open(const fs::path& folder) {
    return FolderHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), {}, folder);
}

bool FolderHandle::StillAt() const {
    if (!IsOpen()) return false;
    // The folder is reopened by the same route that opened it: directly when there is no root,
    // through openFolderBelow otherwise. The temporary descriptor is closed after the comparison.
    const int now = m_root.empty() ? ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                   : openFolderBelow(m_root, m_path);
    if (now < 0) return false;
    const bool same = SameFolder(now, Descriptor());
    ::close(now);
    return same;
}

FolderHandle FolderHandle::Child(std::string_view name) const {
    // A name refused by isSafeChildName, or a final symbolic link (O_NOFOLLOW), gives a handle
    // that is not open. The path is extended anyway, so it still names where the child would be.
    const int fd = IsOpen() && isSafeChildName(name)
                       ? ::openat(Descriptor(), Name(name).c_str(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                       : -1;
    return FolderHandle(fd, m_root, m_path / name);
}

FolderHandle FolderHandle::Parent() const {
    const int fd = IsOpen() ? ::openat(Descriptor(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    // "a/b/.." normalises to "a/", whose empty filename parent_path drops, giving "a"; an empty
    // result becomes ".".
    fs::path path = (m_path / "..").lexically_normal();
    if (!path.has_filename() && path != path.root_path()) path = path.parent_path();
    // A folder above the root is one that only its path names.
    const bool belowRoot = !m_root.empty() && m_path != m_root;
    return FolderHandle(fd, belowRoot ? m_root : fs::path(), path.empty() ? "." : path);
}

std::FILE* FolderHandle::OpenFile(std::string_view name, InputStatus& status,
                                  std::uint64_t* size) const {
    if (!IsOpen()) {
        status = InputStatus::Missing;
        return nullptr;
    }
    return openRegularFileAt(Descriptor(), Name(name), "rb", status, size, Links::Refuse);
}

InputBytes FolderHandle::ReadFile(std::string_view name, std::uint64_t maxBytes) const {
    if (!IsOpen()) return {};
    return readInputFileAt(Descriptor(), Name(name), maxBytes, Links::Refuse);
}

std::FILE* FolderHandle::PrivateCopy(std::string_view name, InputStatus& status,
                                     std::uint64_t maxBytes) const {
    if (!IsOpen()) {
        status = InputStatus::Missing;
        return nullptr;
    }
    return privateCopyAt(Descriptor(), Name(name), status, maxBytes);
}

int FolderHandle::CreateNew(std::string_view name, mode_t mode) const {
    if (!IsOpen()) return -1;
    return ::openat(Descriptor(), Name(name).c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

std::FILE* FolderHandle::MakeFile(std::string_view name) const {
    // Any existing entry is removed first so the O_EXCL create succeeds. A symbolic link there is
    // unlinked itself, not followed. If fdopen fails, the descriptor is closed here.
    Remove(name);
    const int fd = CreateNew(name, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) ::close(fd);
    return file;
}

bool FolderHandle::Stat(std::string_view name, struct stat& st) const {
    return IsOpen() && ::fstatat(Descriptor(), Name(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool FolderHandle::Rename(std::string_view from, std::string_view to) const {
    return IsOpen() &&
           ::renameat(Descriptor(), Name(from).c_str(), Descriptor(), Name(to).c_str()) == 0;
}

bool FolderHandle::Remove(std::string_view name) const {
    return IsOpen() && ::unlinkat(Descriptor(), Name(name).c_str(), 0) == 0;
}

std::vector<std::string> FolderHandle::Names() const {
    std::vector<std::string> names;
    // The listing reads through a descriptor of its own: the handle's stays where it is.
    const int fd = IsOpen() ? ::openat(Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd < 0) return names;
    // Once fdopendir succeeds the DIR owns fd, and closedir closes it. Only on failure is fd
    // closed by hand.
    DIR* entries = ::fdopendir(fd);
    if (entries == nullptr) {
        ::close(fd);
        return names;
    }
    // readdir returns null both at the end and on an error; either one ends the list with the
    // names read so far.
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(entries);
    return names;
}

std::optional<std::string> FolderHandle::FindName(std::string_view name) const {
    struct stat st {};
    // fstatat does not follow links, so an entry named exactly counts even when it is a link.
    // Otherwise the first case-insensitive match from the listing is returned, in the case it is
    // stored in.
    if (Stat(name, st)) return Name(name);
    for (const std::string& entry : Names())
        if (equalsIgnoreCase(entry, name)) return entry;
    return std::nullopt;
}

void FolderHandle::Sync() const {
    // fsync on the folder descriptor flushes the folder's own entries, such as those changed
    // through Rename, Remove or CreateNew.
    if (IsOpen()) ::fsync(Descriptor());
}

}  // namespace apx::platform
