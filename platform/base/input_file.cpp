#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace apx::platform {

namespace {

InputStatus failureOf(int error) {
    return error == ENOENT || error == ENOTDIR ? InputStatus::Missing : InputStatus::CannotOpen;
}

}  // namespace

std::string inputStatusText(InputStatus status, std::uint64_t bound) {
    switch (status) {
        case InputStatus::Opened:
            return "was read";
        case InputStatus::Missing:
            return "does not exist";
        case InputStatus::NotRegular:
            return "is not a regular file";
        case InputStatus::CannotOpen:
            return "cannot be opened";
        case InputStatus::TooLarge:
            return "is larger than " + std::to_string(bound) + " bytes";
        case InputStatus::ReadError:
            return "cannot be read";
    }
    return "cannot be read";
}

std::FILE* openRegularFile(const std::filesystem::path& path, const char* mode, InputStatus& status,
                           std::uint64_t* size, Links links) {
    return openRegularFileAt(AT_FDCWD, path, mode, status, size, links);
}

std::FILE* openRegularFileAt(int folder, const std::filesystem::path& name, const char* mode,
                             InputStatus& status, std::uint64_t* size, Links links) {
    // Looked at before it is opened, so that no device is opened at all; opened without
    // waiting, and looked at again, so that a pipe put in its place meanwhile is refused.
    const bool follow = links == Links::Follow;
    struct stat before {};
    if (::fstatat(folder, name.c_str(), &before, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
        status = failureOf(errno);
        // A link that leads nowhere is there, named as the file is: no missing file.
        if (status == InputStatus::Missing && follow &&
            ::fstatat(folder, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0)
            status = InputStatus::NotRegular;
        return nullptr;
    }
    if (!S_ISREG(before.st_mode)) {
        status = InputStatus::NotRegular;
        return nullptr;
    }
    const bool update = std::strchr(mode, '+') != nullptr;
    const int fd =
        ::openat(folder, name.c_str(),
                 (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        // A link put in the file's place after it was looked at.
        status = errno == ELOOP && !follow ? InputStatus::NotRegular : failureOf(errno);
        return nullptr;
    }
    struct stat after {};
    if (::fstat(fd, &after) != 0 || !S_ISREG(after.st_mode)) {
        ::close(fd);
        status = InputStatus::NotRegular;
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, mode);
    if (!file) {
        ::close(fd);
        status = InputStatus::CannotOpen;
        return nullptr;
    }
    if (size) *size = static_cast<std::uint64_t>(after.st_size);
    status = InputStatus::Opened;
    return file;
}

namespace {

// An unnamed file for reading and writing, nobody else's.
std::FILE* unnamedFile() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    const int fd = ec ? -1 : ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return std::tmpfile();
    std::FILE* file = ::fdopen(fd, "w+b");
    if (file == nullptr) ::close(fd);
    return file;
}

}  // namespace

std::FILE* privateCopy(const std::filesystem::path& path, InputStatus& status) {
    return privateCopyAt(AT_FDCWD, path, status);
}

std::FILE* privateCopyAt(int folder, const std::filesystem::path& name, InputStatus& status,
                         std::uint64_t maxBytes) {
    std::uint64_t size = 0;
    std::FILE* in = openRegularFileAt(folder, name, "rb", status, &size, Links::Refuse);
    if (in == nullptr) return nullptr;
    // Refused from its size, before a byte of it is copied.
    if (size > maxBytes) {
        std::fclose(in);
        status = InputStatus::TooLarge;
        return nullptr;
    }
    std::FILE* copy = unnamedFile();
    bool ok = copy != nullptr;
    // A file that grows while it is read is taken as it was when opened.
    char buffer[65536];
    for (std::uint64_t left = size; ok && left > 0;) {
        const std::size_t n = std::fread(
            buffer, 1, static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof buffer)), in);
        if (n == 0) break;
        ok = std::fwrite(buffer, 1, n, copy) == n;
        left -= n;
    }
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    if (ok && !readFailed && std::fflush(copy) == 0) {
        std::rewind(copy);
        return copy;
    }
    if (copy != nullptr) std::fclose(copy);
    status = readFailed ? InputStatus::ReadError : InputStatus::CannotOpen;
    return nullptr;
}

std::ifstream openRegularStream(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return std::ifstream(path, std::ios::binary);
    std::ifstream none;
    none.setstate(std::ios::failbit);  // tests false, as a stream that failed to open does
    return none;
}

InputBytes readInputFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
    return readInputFileAt(AT_FDCWD, path, maxBytes, Links::Follow);
}

InputBytes readInputFileAt(int folder, const std::filesystem::path& name, std::uint64_t maxBytes,
                           Links links) {
    InputBytes in;
    std::uint64_t size = 0;
    std::FILE* file = openRegularFileAt(folder, name, "rb", in.status, &size, links);
    if (!file) return in;
    if (size > maxBytes) {
        std::fclose(file);
        in.status = InputStatus::TooLarge;
        return in;
    }
    // A file that grows while it is read is cut at one byte past the bound and refused.
    const std::uint64_t want = maxBytes < UINT64_MAX ? maxBytes + 1 : maxBytes;
    in.bytes.resize(static_cast<std::size_t>(size < want ? size : want));
    std::size_t got = std::fread(in.bytes.data(), 1, in.bytes.size(), file);
    char more[4096];
    while (got == in.bytes.size() && got < want) {
        const std::size_t step =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof more, want - got));
        const std::size_t n = std::fread(more, 1, step, file);
        if (n == 0) break;
        in.bytes.append(more, n);
        got += n;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    in.bytes.resize(got);
    if (failed) {
        in.status = InputStatus::ReadError;
        in.bytes.clear();
    } else if (got > maxBytes) {
        in.status = InputStatus::TooLarge;
        in.bytes.clear();
    }
    return in;
}

bool readTextLine(std::FILE* in, std::string& line, std::size_t maxChars, bool* cut) {
    line.clear();
    bool any = false;
    bool longer = false;
    int ch = 0;
    while ((ch = std::getc(in)) != EOF) {
        any = true;
        if (ch == '\n') break;
        // One more than asked for: it may be the CR of a CR LF.
        if (line.size() <= maxChars)
            line.push_back(static_cast<char>(ch));
        else
            longer = true;
    }
    if (!longer && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > maxChars) {
        line.resize(maxChars);
        longer = true;
    }
    if (cut) *cut = longer;
    return any;
}

}  // namespace apx::platform
