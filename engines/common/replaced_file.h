#pragma once
// A file that replaces its target whole: every byte goes into a temporary file beside the
// target, which is renamed over it only once everything is written and on the disk. A
// failed or abandoned write leaves the target as it was, and a run that ends early through
// exit() leaves no temporary file behind.
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/file_lookup.h"
#include "platform/base/folder_handle.h"

namespace apx::engines {

class ReplacedFile {
public:
    ReplacedFile() = default;
    ~ReplacedFile();  // abandons what was not committed
    ReplacedFile(ReplacedFile&& other) noexcept;
    ReplacedFile& operator=(ReplacedFile&& other) noexcept;
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // Creates the empty temporary file, open for reading and writing. False (with
    // `error()`) when it cannot be created.
    bool open(const std::string& path);
    // The same for the file `name` of an open folder: the temporary file is made, renamed and
    // removed by name relative to the folder, never by path, so that a folder swapped for a
    // link after it was opened leads nothing elsewhere. A link in the file's place is replaced,
    // never written through. The file of the exact name is replaced; asked for by one of the
    // program's own fixed names (NameCase::Any), a file of the name in another letter case is
    // the one replaced (path() then names it).
    bool open(const platform::FolderHandle& folder, const std::string& name,
              platform::NameCase names = platform::NameCase::Exact);
    // Appends bytes at the file's current position.
    bool write(std::string_view bytes);
    // The open temporary file, for callers that seek and read back; they report a failed
    // write through fail().
    std::FILE* file() const { return file_; }
    bool fail(std::string text);

    // Whether a commit waits for the file to reach the disk: a file rewritten many times a
    // run only to show how far it has got need not.
    enum class Sync { Disk, None };

    // Puts everything written so far on the disk; false when a write failed. Files that
    // belong together are all flushed before the first is committed.
    bool flush();
    // Flushes and syncs the file and renames it over the target. False, with the target
    // untouched and the temporary file removed, when anything failed on the way.
    bool commit(Sync sync = Sync::Disk);
    // Removes the temporary file; the target stays as it was.
    void abandon();

    bool isOpen() const { return file_ != nullptr; }
    bool failed() const { return !error_.empty(); }
    // What failed, naming the file ("cannot write x: No space left on device").
    const std::string& error() const { return error_; }
    // The same as a message line of its own, with an upper-case first letter.
    std::string message() const;
    const std::string& path() const { return path_; }
    const std::string& temporaryPath() const { return tempPath_; }

private:
    bool createTemporary(const std::string& path);
    // Hands what is buffered to the system; false when a write failed.
    bool handOver();
    void syncFolder() const;

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string tempPath_;
    std::string error_;
    // For a file of an open folder: the folder, the file's name and its temporary file's.
    platform::FolderHandle folder_;
    std::string name_, tempName_;
};

// The file `name` of an open folder replaced whole by `bytes` (found as `names` says, as
// ReplacedFile::open); false when it could not be written, and then the old file stays.
bool replaceFile(const platform::FolderHandle& folder, const std::string& name,
                 std::string_view bytes, platform::NameCase names = platform::NameCase::Exact,
                 ReplacedFile::Sync sync = ReplacedFile::Sync::Disk);
// `bytes` added at the end of the log `name` of an open folder (with NameCase::Any, a log of
// the name in any letter case). A link or no regular file in its place is replaced by a log of
// `bytes` alone, never written through.
bool appendToFile(const platform::FolderHandle& folder, const std::string& name,
                  std::string_view bytes, platform::NameCase names = platform::NameCase::Exact);

// Removes the temporary files of `folder` that a process killed before it could commit or
// abandon them left behind: those of process `pid`, or with none given those of every
// process that no longer runs. The number removed.
int removeLeftTemporaryFiles(const std::filesystem::path& folder,
                             std::optional<pid_t> pid = std::nullopt);
// The same in a folder opened once: each file goes by its name there.
int removeLeftTemporaryFiles(const platform::FolderHandle& folder,
                             std::optional<pid_t> pid = std::nullopt);

}  // namespace apx::engines
