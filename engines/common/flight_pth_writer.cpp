/*
 * Manages the writer's temporary file from creation to replacement. open creates a per-process
 * temporary beside the target, and writeBytes appends the buffered record bytes. commit flushes,
 * syncs, closes and renames the temporary over the target, while abandon closes and deletes it.
 * The first failure message is kept in error_, later writes return false without writing, and
 * commit then removes the temporary. The destructor abandons, so an uncommitted temporary is
 * removed.
 */
#include "flight_pth_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace apx::engines {

FlightPthWriter::~FlightPthWriter() { abandon(); }

// Keeps only the first failure, so error() names the cause rather than a later consequence; the
// result is always false so callers can return it directly.
bool FlightPthWriter::fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
}

bool FlightPthWriter::open(const std::string& path) {
    // Drops any unfinished earlier file first, so reopening does not leave its stream open or its
    // temporary behind.
    abandon();
    error_.clear();
    path_ = path;
    // One temporary name per process: a stale one can only be left by a dead process.
    tempPath_ = path + "." + std::to_string(getpid()) + ".tmp";
    ::unlink(tempPath_.c_str());
    // O_EXCL refuses an existing name; the unlink just before clears a stale temporary left by an
    // earlier process with the same id.
    int fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Taken before any other call can change errno.
        std::string why = std::strerror(errno);
        // Cleared so abandon never unlinks a name this call did not create.
        tempPath_.clear();
        return fail("cannot create " + path + ": " + why);
    }
    file_ = ::fdopen(fd, "wb");
    // The descriptor is still owned here, so it is closed and the empty temporary removed.
    if (!file_) {
        ::close(fd);
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        return fail("cannot create " + path);
    }
    return true;
}

bool FlightPthWriter::writeBytes() {
    if (!file_) return fail("the flight-path file is not open");
    // After any failure no further bytes are written.
    if (!error_.empty()) return false;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        return fail("cannot write " + path_ + ": " + std::strerror(errno));
    }
    return true;
}

bool FlightPthWriter::commit() {
    if (!file_) return fail("the flight-path file is not open");
    bool ok = error_.empty();
    // fsync puts the data on storage before the rename makes it visible under the final name.
    if (ok && (std::fflush(file_) != 0 || ::fsync(fileno(file_)) != 0)) {
        ok = fail("cannot write " + path_ + ": " + std::strerror(errno));
    }
    // fclose runs even after an error so the stream is released; its failure counts only if
    // nothing failed earlier.
    if (std::fclose(file_) != 0 && ok)
        ok = fail("cannot write " + path_ + ": " + std::strerror(errno));
    file_ = nullptr;
    if (ok && std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        ok = fail("cannot rename the new file to " + path_ + ": " + std::strerror(errno));
    }
    // On failure the temporary goes and any existing file at path_ is left as it was.
    if (!ok) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return ok;
}

void FlightPthWriter::abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

}  // namespace apx::engines
