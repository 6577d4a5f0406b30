/*
 * Turns operating-system error numbers into CFileException causes, and causes into the negative
 * file-error codes whose texts compute_errors shows. CreateExclusiveFile opens the target's folder
 * one step at a time below a root without following links. It then replaces anything but a regular
 * file at the name, opens the file without truncating it, takes a non-blocking exclusive flock,
 * and only then empties the file. WriteBytes loops until every byte is written. Each failure is
 * thrown as a CFileException that carries the path.
 */
#include "sonlink/link_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace apx::sonlink {

IMPLEMENT_DYNAMIC(CFileException, CObject)

CFileException::Cause CFileException::OsErrorToCause(int error) {
    // Several errno values share one cause; 0 gives none, and any unlisted number gives
    // genericException.
    switch (error) {
        case 0:
            return none;
        case ENOENT:
            return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EXDEV:
        case ENODEV:
        case ENXIO:
            return badPath;
        case EMFILE:
        case ENFILE:
            return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EEXIST:
        case EISDIR:
        case EBUSY:
            return accessDenied;
        case EBADF:
        case ENOEXEC:
            return invalidFile;
        case ENOTEMPTY:
            return removeCurrentDir;
        case EMLINK:
            return directoryFull;
        case ESPIPE:
        case EOVERFLOW:
            return badSeek;
        case EIO:
            return hardIO;
        case ETXTBSY:
            return sharingViolation;
        case EWOULDBLOCK:
        case ENOLCK:
        case EDEADLK:
            return lockViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return diskFull;
        default:
            return genericException;
    }
}

void CFileException::ThrowOsError(int error, const std::string& fileName) {
    throw CFileException(OsErrorToCause(error), fileName);
}

// For example, fileNotFound gives -13, which FileErrorText shows as "The file could not be
// located."; endOfFile gives -7, which shows "An unexpected end-of-file was encountered." Three
// causes share -12. The none cause and unknown causes give 0, which ShowFileError ignores.
int FileErrorCode(int cause) {
    switch (cause) {
        case CFileException::genericException:
        case CFileException::sharingViolation:
        case CFileException::lockViolation:
            return -12;
        case CFileException::fileNotFound:
            return -13;
        case CFileException::badPath:
            return -14;
        case CFileException::tooManyOpenFiles:
            return -15;
        case CFileException::accessDenied:
            return -16;
        case CFileException::invalidFile:
            return -17;
        case CFileException::removeCurrentDir:
            return -18;
        case CFileException::directoryFull:
            return -19;
        case CFileException::badSeek:
            return -20;
        case CFileException::hardIO:
            return -21;
        case CFileException::diskFull:
            return -22;
        case CFileException::endOfFile:
            return -7;
        default:
            return 0;
    }
}

namespace {

// `folder` opened, each folder below `root` on the way without following a link; -1 with errno
// set when that cannot be (ELOOP for a link, EXDEV for a folder not below `root`).
int OpenFolderBelow(const std::filesystem::path& root, const std::filesystem::path& folder) {
    // For a root of /a/b, the folder /a/b/c/d gives c/d, while /a/x gives ../x and is refused. A
    // result that cannot be related is empty and is refused the same way.
    const std::filesystem::path below = folder.lexically_relative(root);
    if (below.empty() || *below.begin() == "..") {
        errno = EXDEV;
        return -1;
    }
    // The root itself is opened with links followed; only the parts below it use O_NOFOLLOW.
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (auto part = below.begin(); fd >= 0 && part != below.end(); ++part) {
        // A folder equal to the root yields ".", which is skipped, so the root's own descriptor is
        // returned.
        if (*part == "." || part->empty()) continue;
        const int next = openat(fd, part->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // openat's errno is saved across close, so on failure the caller sees the open error.
        const int error = errno;
        close(fd);
        errno = error;
        fd = next;
    }
    return fd;
}

// The file `name` of the folder for reading and writing, made when missing; a link or
// anything but a regular file in its place is removed first, never opened or followed.
int OpenRegularFileIn(int folder, const std::string& name) {
    struct stat st {};
    // A link is removed rather than followed. A directory is left in place, and the later open of
    // it fails as accessDenied.
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode) &&
        !S_ISDIR(st.st_mode) && unlinkat(folder, name.c_str(), 0) != 0)
        return -1;
    // Not O_TRUNC: a file another writer holds must keep its bytes. A pipe swapped in
    // meanwhile does not block the open, and is refused below.
    const int fd =
        openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    // Refuses whatever was swapped in after the fstatat check; EACCES maps to accessDenied.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

}  // namespace

int CreateExclusiveFile(const std::string& path, const std::string& root) {
    const std::filesystem::path file(path);
    // A bare file name is taken to lie in the current folder.
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // With an empty root, the folder is its own root, so only that folder is opened, with links
    // followed on the way to it.
    const int dir = OpenFolderBelow(root.empty() ? folder : std::filesystem::path(root), folder);
    if (dir < 0) CFileException::ThrowOsError(errno, path);
    const int fd = OpenRegularFileIn(dir, file.filename().string());
    // Captured before close(dir), which could overwrite errno.
    const int opened = errno;
    close(dir);
    if (fd < 0) CFileException::ThrowOsError(opened, path);
    // When another holder has the lock, the result is sharingViolation, shown as code -12; the
    // file has not been truncated at that point.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) throw CFileException(CFileException::sharingViolation, path);
        CFileException::ThrowOsError(error, path);
    }
    // Emptied only now, after the lock is held.
    if (ftruncate(fd, 0) != 0) {
        const int error = errno;
        close(fd);
        CFileException::ThrowOsError(error, path);
    }
    return fd;
}

void WriteBytes(int fd, std::string_view bytes, const std::string& fileName) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried; any other failure throws.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) CFileException::ThrowOsError(errno, fileName);
        // A write that returns 0 would otherwise repeat forever, so it is reported as a hardware
        // error.
        if (n == 0) CFileException::ThrowOsError(EIO, fileName);
        done += static_cast<size_t>(n);
    }
}

}  // namespace apx::sonlink
