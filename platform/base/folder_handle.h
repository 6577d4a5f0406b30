#pragma once
// A folder opened once and then used by its descriptor: its files are read, created, renamed
// and removed by name relative to it, never again by path. A folder that others may change
// (a shared study) is opened below a root without following a link on the way, so that a
// folder swapped for a link after it was opened redirects nothing done through the handle.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/input_file.h"

namespace apx::platform {

class FolderHandle {
public:
    FolderHandle() = default;
    // `folder` below `root`, each folder on the way opened relative to the one above it without
    // following a link. Not open (its path kept for messages) when a link, a non-folder or
    // nothing is met on the way.
    static FolderHandle OpenBelow(const std::filesystem::path& root,
                                  const std::filesystem::path& folder);
    // `folder` opened by its path, links followed: for a folder nobody else writes.
    static FolderHandle Open(const std::filesystem::path& folder);

    bool IsOpen() const { return m_fd != nullptr; }
    int Descriptor() const { return m_fd != nullptr ? m_fd->fd : -1; }
    // The path it was opened by, for messages.
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path PathOf(std::string_view name) const { return m_path / name; }

    // Whether its path still leads to this folder (below the root, no link on the way): false
    // once it was moved, replaced or swapped for a link.
    bool StillAt() const;
    // The folder `name` in it, opened without following a link.
    FolderHandle Child(std::string_view name) const;
    // The folder it lies in, reached from it rather than by a path: the folder it is in now,
    // wherever that was moved, and never one a link leads to.
    FolderHandle Parent() const;

    // The regular file `name` for reading (a link there is refused as NotRegular).
    std::FILE* OpenFile(std::string_view name, InputStatus& status,
                        std::uint64_t* size = nullptr) const;
    // The whole regular file `name` of at most `maxBytes` bytes (a link there is refused as
    // NotRegular).
    InputBytes ReadFile(std::string_view name, std::uint64_t maxBytes) const;
    // A private copy of the regular file `name` (see privateCopy); a file of more than
    // `maxBytes` is refused as TooLarge before a byte of it is read.
    std::FILE* PrivateCopy(std::string_view name, InputStatus& status,
                           std::uint64_t maxBytes = UINT64_MAX) const;
    // A file `name` made anew for reading and writing: -1 when anything is in its place.
    int CreateNew(std::string_view name, mode_t mode) const;
    // A file `name` made anew for writing, whatever was in its place (a link above all)
    // removed, never opened: null when it cannot be made.
    std::FILE* MakeFile(std::string_view name) const;
    // What `name` is, a link taken as itself; false when there is nothing of that name.
    bool Stat(std::string_view name, struct stat& st) const;
    bool Rename(std::string_view from, std::string_view to) const;
    // Removes the file or link `name`, never a folder; false when nothing was removed.
    bool Remove(std::string_view name) const;
    // The names of its entries, "." and ".." left out.
    std::vector<std::string> Names() const;
    // The entry named `name` in any letter case, the exact name first.
    std::optional<std::string> FindName(std::string_view name) const;
    // Its entries reach the disk (after a rename).
    void Sync() const;

private:
    struct OpenFd {
        explicit OpenFd(int d) : fd(d) {}
        ~OpenFd();
        OpenFd(const OpenFd&) = delete;
        OpenFd& operator=(const OpenFd&) = delete;
        int fd;
    };
    FolderHandle(int fd, std::filesystem::path root, std::filesystem::path path);

    // Shared by the copies of a handle; closed with the last.
    std::shared_ptr<const OpenFd> m_fd;
    std::filesystem::path m_root;  // empty: opened by its path
    std::filesystem::path m_path;
};

}  // namespace apx::platform
