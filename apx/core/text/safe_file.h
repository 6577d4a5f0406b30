#pragma once
// Files that are replaced whole: everything is written to a temporary file in the target's
// folder, which is renamed over the target only once every byte is written and flushed to
// the disk. An interrupted or failed write leaves the target as it was. The file of the exact
// name is replaced; a writer of one of the program's own fixed names asks for NameCase::Any,
// and a file of that name in another letter case is then the one replaced (a study's files
// are one name whatever their case), so no two files differing only in case are left.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/file_lookup.h"
#include "platform/base/folder_handle.h"
#include "platform/base/input_file.h"

namespace apx::core {

class SafeFileWriter {
public:
    explicit SafeFileWriter(std::filesystem::path target,
                            platform::NameCase names = platform::NameCase::Exact);
    // The file `name` of an open folder: the temporary file is made, renamed and removed
    // relative to the folder, never by path, so that a folder swapped for a link after it
    // was opened leads nothing of it elsewhere.
    SafeFileWriter(platform::FolderHandle folder, std::string name,
                   platform::NameCase names = platform::NameCase::Exact);
    ~SafeFileWriter();  // discards what was not committed
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Creates the empty temporary file, open for reading and writing; with bCopyTarget it
    // starts as a copy of the target. False when it cannot be made.
    bool Open(bool bCopyTarget = false);
    std::FILE* File() const { return m_file; }
    const std::filesystem::path& GetTarget() const { return m_target; }

    // Flushes, syncs and closes the file, then renames it over the target. False, with the
    // target untouched, when any of it fails.
    bool Commit();
    void Discard();

private:
    bool OpenInFolder();

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    std::FILE* m_file = nullptr;
    // For a file of an open folder: the folder and the names in it.
    platform::FolderHandle m_folder;
    std::string m_name, m_tempName;
};

// Files replaced as one set, such as the files of one exported layer: each is written whole
// under a temporary name beside its target, and all are put in place together or none is. A
// failure while they are put in place puts every earlier file back, so the folder holds the
// earlier set or the new one, never a mix of both.
class SafeFileSet {
public:
    SafeFileSet() = default;
    ~SafeFileSet();  // discards what was not committed
    SafeFileSet(const SafeFileSet&) = delete;
    SafeFileSet& operator=(const SafeFileSet&) = delete;

    // A file of the set, written through the returned stream, which the set owns; null, with
    // Error(), when its temporary file cannot be made.
    std::FILE* Open(const std::filesystem::path& target);
    // A file of the set that another writer writes whole at the returned path: an empty file
    // until then, with the permissions the target's replacement gets. Empty, with Error(),
    // when it cannot be made.
    std::filesystem::path Reserve(const std::filesystem::path& target);

    // Puts every file on the disk and in place of its target, in the order they were added.
    // False, with every target as it was, when any of it fails; Error() names the file.
    bool Commit();
    // Removes the temporary files; the targets stay as they were.
    void Discard();
    // What failed, naming the file: "cannot replace 'x.shp': Is a directory".
    const std::string& Error() const { return m_error; }

private:
    struct Member {
        std::filesystem::path target;
        std::filesystem::path temp;
        // The earlier target while the set is put in place.
        std::filesystem::path earlier;
        std::FILE* stream = nullptr;
        bool placed = false;
    };
    bool Add(const std::filesystem::path& target, bool open);
    bool Fail(const char* what, const std::filesystem::path& path, int error);
    bool Sync(Member& member);
    bool Place(Member& member);
    // Every target already replaced gets its earlier file back.
    void PutBack();

    std::vector<Member> m_members;
    std::string m_error;
};

// Replaces `target` with `bytes` through a temporary file: a link at the target is replaced,
// never written through. False, with the target untouched, when it cannot be written whole.
bool WriteFileWhole(const std::filesystem::path& target, std::string_view bytes,
                    platform::NameCase names = platform::NameCase::Exact);

// Replaces `to`'s file `toName` with a byte copy of the regular file `fromName` of `from`,
// through a temporary file of `to`; no link is followed at either end. False, with the
// target untouched, when the source is missing, not a regular file, or the copy fails.
bool CopyFileWhole(const platform::FolderHandle& from, std::string_view fromName,
                   const platform::FolderHandle& to, const std::string& toName,
                   platform::NameCase names = platform::NameCase::Exact);

// Replaces `target` with a byte copy of `source` through a temporary file; false, with the
// target untouched, when the source is not a regular file, cannot be read or the copy
// cannot be written whole. A link at the target is replaced, never written through; a
// link at the source is followed only with Links::Follow.
bool CopyFileWhole(const std::filesystem::path& source, const std::filesystem::path& target,
                   apx::platform::Links sourceLinks = apx::platform::Links::Follow,
                   platform::NameCase names = platform::NameCase::Exact);

// The path to write a table file to: an existing file of that name in any case, otherwise
// the name in lower case in the same folder.
std::filesystem::path TableFileForWriting(const std::filesystem::path& path);
// The same for the table `name` of an open folder: the name of an existing file in any case,
// otherwise `name` in lower case.
std::string TableFileForWriting(const platform::FolderHandle& folder, const std::string& name);
// The path of an existing file: the path itself, or a file of that name in any case.
std::filesystem::path ExistingFile(const std::filesystem::path& path);

}  // namespace apx::core
