#pragma once
// File failures as the library reports them: the file exception with its cause, the cause of
// an operating-system error number, and the few file operations the library needs (the
// exclusive create of the status file and whole writes).
#include <string>
#include <string_view>

#include "platform/base/object.h"

namespace apx::sonlink {

class CFileException : public CObject {
    DECLARE_DYNAMIC(CFileException)
public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException(Cause cause, std::string fileName)
        : m_cause(cause), m_fileName(std::move(fileName)) {}

    // The cause of an operating-system error number.
    static Cause OsErrorToCause(int error);
    [[noreturn]] static void ThrowOsError(int error, const std::string& fileName);

    Cause m_cause;
    std::string m_fileName;
};

// The file-error code (0 to -22) shown for a cause; 0, which shows nothing, for none and
// for a cause the table does not know.
int FileErrorCode(int cause);

// Creates `path` empty, opened for reading and writing and locked so that no other status
// writer can open it while this one holds it; an existing file is emptied only once the
// lock is held. Every folder below `root` on the way (the path's own folder when `root` is
// empty) is opened without following a link, and so is the file: a link, or anything but a
// regular file, in its place is replaced by the new file, never written through. Returns the
// descriptor; throws CFileException.
int CreateExclusiveFile(const std::string& path, const std::string& root = {});

// Writes all of `bytes` at the descriptor's position; throws CFileException.
void WriteBytes(int fd, std::string_view bytes, const std::string& fileName);

}  // namespace apx::sonlink
