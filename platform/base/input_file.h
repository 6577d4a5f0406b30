#pragma once
// Opening input files named by data the program was given. Only a regular file is opened:
// a device never ends (/dev/zero) and opening a pipe waits for a writer, so either counts
// as a file that does not open. Whole-file reads take no more bytes than a stated bound.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace apx::platform {

enum class InputStatus {
    Opened,
    Missing,     // no such file
    NotRegular,  // a device, pipe, socket or folder
    CannotOpen,  // it exists but cannot be opened (permissions, for instance)
    TooLarge,    // more bytes than the bound
    ReadError,
};

// How a file that was not taken failed, as the end of a sentence naming it: "is not a
// regular file", "is larger than 512000 bytes", ...
std::string inputStatusText(InputStatus status, std::uint64_t bound = 0);

// Whether a symbolic link named by the path is followed. Files that others may write (a
// shared folder) are opened without following: a link planted there names the file the
// link is, never the one it points to.
enum class Links { Follow, Refuse };

// The file opened for reading ("rb") or for reading and writing in place ("r+b"), or null
// with `status` saying why. `size` is its size when opened. With Links::Refuse a link
// counts as NotRegular; so does, with Links::Follow, a link that leads nowhere: its name is
// there, so the file is no missing one.
std::FILE* openRegularFile(const std::filesystem::path& path, const char* mode, InputStatus& status,
                           std::uint64_t* size = nullptr, Links links = Links::Follow);
// The same for `name` in the folder open as descriptor `folder` (AT_FDCWD: the current one).
std::FILE* openRegularFileAt(int folder, const std::filesystem::path& name, const char* mode,
                             InputStatus& status, std::uint64_t* size = nullptr,
                             Links links = Links::Follow);

// A private copy of the regular file at `path`, read once and never through a link: an
// unnamed file in the system's temporary folder that no other process can reach, open for
// reading at its start. Null, with `status` saying why, when the file was not taken. What
// others do to the file afterwards no longer changes what the copy holds.
std::FILE* privateCopy(const std::filesystem::path& path, InputStatus& status);
// The same for `name` in the folder open as descriptor `folder`; a file of more than
// `maxBytes` is refused as TooLarge from its size, before a byte of it is copied.
std::FILE* privateCopyAt(int folder, const std::filesystem::path& name, InputStatus& status,
                         std::uint64_t maxBytes = UINT64_MAX);

// A binary stream on the file when it is a regular file; otherwise a failed stream that was
// never opened, so a pipe never blocks the reader waiting for a writer.
std::ifstream openRegularStream(const std::filesystem::path& path);

struct InputBytes {
    InputStatus status = InputStatus::Missing;
    std::string bytes;  // the whole file when Opened

    bool ok() const { return status == InputStatus::Opened; }
};

// The whole file, when it is a regular file of at most `maxBytes` bytes.
InputBytes readInputFile(const std::filesystem::path& path, std::uint64_t maxBytes);
// The same for `name` in the folder open as descriptor `folder`.
InputBytes readInputFileAt(int folder, const std::filesystem::path& name, std::uint64_t maxBytes,
                           Links links);

// The next line of a text file without its line end (LF or CR LF), at most `maxChars`
// characters of it: the rest of a longer line is skipped, and `cut` says so. False at the
// end of the file.
bool readTextLine(std::FILE* in, std::string& line, std::size_t maxChars, bool* cut = nullptr);

}  // namespace apx::platform
