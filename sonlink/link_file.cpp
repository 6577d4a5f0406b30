#include "sonlink/link_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace apx::sonlink {

IMPLEMENT_DYNAMIC(CFileException, CObject)

CFileException::Cause CFileException::OsErrorToCause(int error) {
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

int CreateExclusiveFile(const std::string& path) {
    // Not O_TRUNC: a file another writer holds must keep its bytes.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) CFileException::ThrowOsError(errno, path);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) throw CFileException(CFileException::sharingViolation, path);
        CFileException::ThrowOsError(error, path);
    }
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
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) CFileException::ThrowOsError(errno, fileName);
        if (n == 0) CFileException::ThrowOsError(EIO, fileName);
        done += static_cast<size_t>(n);
    }
}

}  // namespace apx::sonlink
