/*
 * A FILE*-backed byte stream that records failures as state flags instead of returning error
 * codes. A short read marks end of file or a bad stream, and then fail. A failed write marks the
 * stream bad. Seeks clear the end-of-file state first so a stream that read to the end can be
 * repositioned. Reads, writes and seeks on a stream that is not good only add fail. Positions and
 * sizes are 64-bit.
 */
#include "apx/core/tables/table_byte_stream.h"

#include <sys/stat.h>
#include <sys/types.h>

namespace apx::core {

void FileByteStream::NoteReadEnd() {
    if (std::ferror(m_file)) {
        AddState(kBad);
        // Clearing stdio's error flag leaves the stream's own state as the only record of the
        // failure.
        std::clearerr(m_file);
    } else {
        AddState(kEof);
    }
}

std::size_t FileByteStream::Read(void* buffer, std::size_t n) {
    if (!IsGood()) {
        AddState(kFail);
        return 0;
    }
    const std::size_t got = std::fread(buffer, 1, n, m_file);
    if (got < n) {
        NoteReadEnd();
        AddState(kFail);
    }
    return got;
}

bool FileByteStream::Write(const void* buffer, std::size_t n) {
    if (!IsGood()) {
        AddState(kFail);
        return false;
    }
    if (std::fwrite(buffer, 1, n, m_file) == n) return true;
    // A device that refuses bytes is not worth asking the user to retry.
    AddState(kBad);
    std::clearerr(m_file);
    return false;
}

bool FileByteStream::Seek(std::int64_t position) {
    // This runs before the good test, so reaching the end of the file alone does not block a seek.
    ClearEof();
    if (!IsGood() || position < 0 || ::fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0) {
        AddState(kFail);
        return false;
    }
    return true;
}

bool FileByteStream::SeekToEnd() {
    ClearEof();
    if (!IsGood() || ::fseeko(m_file, 0, SEEK_END) != 0) {
        AddState(kFail);
        return false;
    }
    return true;
}

// ftello gives -1 when the position cannot be read.
std::int64_t FileByteStream::Tell() { return static_cast<std::int64_t>(::ftello(m_file)); }

std::int64_t FileByteStream::Size() {
    struct stat info {};
    // Asks the system for the size by descriptor, so the position is not moved. The result is -1
    // when fstat fails.
    if (::fstat(fileno(m_file), &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

}  // namespace apx::core
