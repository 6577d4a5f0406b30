/*
 * Replaces a target file whole through a temporary file named "<target>.<pid>.<n>.tmp" beside it.
 * open creates the temporary file, write and the caller's own stdio calls fill it, and commit
 * flushes, optionally syncs, closes and renames it over the target; any failure on the way
 * abandons it and leaves the target untouched. Each temporary file is entered in a process-wide
 * registry from creation until commit or abandon, and the registry's static destructor removes
 * what is left when the run ends through exit(). appendToFile extends logs in place instead, and
 * removeLeftTemporaryFiles reads owners back out of temporary names to clear files left by dead
 * processes.
 */
#include "replaced_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace apx::engines {

namespace {

// Removes the temporary file `name` of `folder`, or `path` when the folder is not open.
void removeTemporary(const platform::FolderHandle& folder, const std::string& name,
                     const std::string& path) {
    // With an open folder the file goes by its name relative to that folder; the path is used only
    // when no folder is open.
    if (folder.IsOpen())
        folder.Remove(name);
    else
        ::unlink(path.c_str());
}

// Temporary files not yet committed or abandoned. The engines end a failed run through
// exit(), which runs no destructor of a local object: what is left here is removed then.
class PendingFiles {
public:
    static void add(const std::string& path, const platform::FolderHandle& folder,
                    const std::string& name) {
        // The owner is the pid at registration, so a forked child inherits the entries but its
        // destructor skips them; after the registry is destroyed both calls do nothing.
        if (PendingFiles* p = instance()) p->change(path, Entry{::getpid(), folder, name});
    }
    static void remove(const std::string& path) {
        if (PendingFiles* p = instance()) p->change(path, std::nullopt);
    }

    ~PendingFiles() {
        std::lock_guard lock(mutex_);
        // A forked child that ends through exit() must not remove its parent's files.
        for (const auto& [path, entry] : paths_)
            if (entry.owner == ::getpid()) removeTemporary(entry.folder, entry.name, path);
        // Set after the removals, so add or remove calls from static objects destroyed later get
        // nullptr instead of touching the destroyed map.
        gone().store(true);
    }

private:
    static std::atomic<bool>& gone() {
        static std::atomic<bool> flag{false};
        return flag;
    }
    // None once destroyed at exit: files of static objects destroyed later are theirs.
    static PendingFiles* instance() {
        if (gone().load()) return nullptr;
        static PendingFiles files;
        return &files;
    }
    struct Entry {
        pid_t owner;
        platform::FolderHandle folder;  // not open: the file goes by its path
        std::string name;
    };
    void change(const std::string& path, std::optional<Entry> entry) {
        std::lock_guard lock(mutex_);
        if (entry)
            paths_.insert_or_assign(path, std::move(*entry));
        else
            paths_.erase(path);
    }

    std::mutex mutex_;
    std::map<std::string, Entry> paths_;
};

std::string folderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

std::string reason() { return std::strerror(errno); }

// The process whose temporary file `name` is ("<target>.<pid>.<n>.tmp"); none for any other name.
std::optional<pid_t> temporaryFileOwner(const std::string& name) {
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string stem = name.substr(0, name.size() - suffix.size());
    const size_t countDot = stem.rfind('.');
    const size_t pidDot = countDot == std::string::npos || countDot == 0
                              ? std::string::npos
                              : stem.rfind('.', countDot - 1);
    const auto digits = [](std::string_view s) {
        // Fewer than ten digits keeps std::stol within range.
        return !s.empty() && s.size() < 10 && std::all_of(s.begin(), s.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
    };
    // A pid dot at position 0 means an empty target name, as in ".12.3.tmp", which is not taken as
    // a temporary file.
    if (pidDot == std::string::npos || pidDot == 0) return std::nullopt;
    const std::string pid = stem.substr(pidDot + 1, countDot - pidDot - 1);
    if (!digits(pid) || !digits(std::string_view(stem).substr(countDot + 1))) return std::nullopt;
    return static_cast<pid_t>(std::stol(pid));
}

// Signal 0 sends nothing and only checks the process; EPERM means it exists under another user, so
// it counts as running.
bool isRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

ReplacedFile::~ReplacedFile() { abandon(); }

// The moved-from object keeps no stream and no temporary path, so its destructor's abandon()
// removes nothing.
ReplacedFile::ReplacedFile(ReplacedFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      path_(std::move(other.path_)),
      tempPath_(std::exchange(other.tempPath_, {})),
      error_(std::move(other.error_)),
      folder_(std::exchange(other.folder_, {})),
      name_(std::move(other.name_)),
      tempName_(std::exchange(other.tempName_, {})) {}

ReplacedFile& ReplacedFile::operator=(ReplacedFile&& other) noexcept {
    if (this != &other) {
        // This object's own uncommitted temporary file is removed before it takes over the
        // other's.
        abandon();
        file_ = std::exchange(other.file_, nullptr);
        path_ = std::move(other.path_);
        tempPath_ = std::exchange(other.tempPath_, {});
        error_ = std::move(other.error_);
        folder_ = std::exchange(other.folder_, {});
        name_ = std::move(other.name_);
        tempName_ = std::exchange(other.tempName_, {});
    }
    return *this;
}

bool ReplacedFile::fail(std::string text) {
    // Only the first error is kept, so error() names the failure that started it, not the ones
    // that followed.
    if (error_.empty()) error_ = std::move(text);
    return false;
}

bool ReplacedFile::open(const std::string& path) {
    abandon();
    // Clearing the folder sends createTemporary down the path route.
    folder_ = {};
    name_.clear();
    return createTemporary(path);
}

bool ReplacedFile::open(const platform::FolderHandle& folder, const std::string& name,
                        platform::NameCase names) {
    abandon();
    folder_ = folder;
    // Asked for, a file of that name in another letter case is replaced in the case it has,
    // never written beside.
    name_ = names == platform::NameCase::Any ? folder.FindName(name).value_or(name) : name;
    if (!folder.IsOpen()) {
        // Cleared here because fail() keeps only the first error and an earlier one would
        // otherwise stay.
        error_.clear();
        path_ = folder.PathOf(name_).string();
        return fail("cannot create " + path_ + ": its folder is not open");
    }
    return createTemporary(folder.PathOf(name_).string());
}

bool ReplacedFile::createTemporary(const std::string& path) {
    error_.clear();
    path_ = path;
    // Atomic so opens on several threads get distinct numbers; the third open in process 4321
    // gives ".4321.3.tmp".
    static std::atomic<unsigned> made{0};
    // One name per process and file: a stale one can only be left by a dead process.
    const std::string suffix =
        "." + std::to_string(::getpid()) + "." + std::to_string(++made) + ".tmp";
    const std::string temp = path + suffix;
    tempName_ = name_ + suffix;
    // A leftover of the same name is removed first, since the exclusive create below fails on an
    // existing file.
    removeTemporary(folder_, tempName_, temp);
    const int fd = folder_.IsOpen()
                       ? folder_.CreateNew(tempName_, 0666)
                       : ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return fail("cannot create " + path + ": " + reason());
    // The new file keeps the permissions of the one it replaces; a link there lends none.
    struct stat old {};
    // In a folder only a regular file's mode is copied; with no old file the new one keeps its
    // creation mode.
    if (folder_.IsOpen() ? folder_.Stat(name_, old) && S_ISREG(old.st_mode)
                         : ::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    // The stream takes over the descriptor; when fdopen fails it is closed by hand and the file
    // removed.
    file_ = ::fdopen(fd, "w+b");
    if (!file_) {
        ::close(fd);
        removeTemporary(folder_, tempName_, temp);
        return fail("cannot create " + path);
    }
    tempPath_ = temp;
    // Registered only once it exists and is open, so an exit() from here until commit or abandon
    // removes it.
    PendingFiles::add(tempPath_, folder_, tempName_);
    return true;
}

bool ReplacedFile::write(std::string_view bytes) {
    if (!file_) return fail("cannot write " + path_ + ": the file is not open");
    // After any failure every further write is refused, and commit, through handOver, refuses as
    // well.
    if (failed()) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        return fail("cannot write " + path_ + ": " + reason());
    return true;
}

bool ReplacedFile::handOver() {
    if (!file_) return fail("cannot write " + path_ + ": the file is not open");
    if (failed()) return false;
    // ferror also catches failed writes made directly through file() by callers.
    if (std::fflush(file_) != 0 || std::ferror(file_))
        return fail("cannot write " + path_ + ": " + reason());
    return true;
}

bool ReplacedFile::flush() {
    if (!handOver()) return false;
    // fsync comes after fflush so every buffered byte is already with the system.
    if (::fsync(::fileno(file_)) != 0) return fail("cannot write " + path_ + ": " + reason());
    return true;
}

bool ReplacedFile::commit(Sync sync) {
    bool ok = sync == Sync::Disk ? flush() : handOver();
    if (!file_) return false;
    // A close error is recorded only if nothing failed before; the stream is given up either way.
    if (std::fclose(file_) != 0 && ok) ok = fail("cannot write " + path_ + ": " + reason());
    file_ = nullptr;
    if (ok && !(folder_.IsOpen() ? folder_.Rename(tempName_, name_)
                                 : std::rename(tempPath_.c_str(), path_.c_str()) == 0))
        ok = fail("cannot rename the new file to " + path_ + ": " + reason());
    // file_ is already null here, so abandon() only removes the temporary file and its registry
    // entry.
    if (!ok) {
        abandon();
        return false;
    }
    // The entry goes before the name is cleared, so nothing at exit tries that name again.
    PendingFiles::remove(tempPath_);
    tempPath_.clear();
    // The folder is synced after the rename so that the rename itself is durable.
    if (sync == Sync::Disk) syncFolder();
    return true;
}

// The rename itself reaches the disk with the folder.
void ReplacedFile::syncFolder() const {
    if (folder_.IsOpen()) {
        folder_.Sync();
    } else if (const int dir = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
               dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::string ReplacedFile::message() const {
    std::string text = error_;
    // "cannot write x: …" becomes "Cannot write x: …".
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

void ReplacedFile::abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    // Empty after a commit, so the destructor of a committed file does nothing.
    if (tempPath_.empty()) return;
    removeTemporary(folder_, tempName_, tempPath_);
    PendingFiles::remove(tempPath_);
    tempPath_.clear();
}

bool replaceFile(const platform::FolderHandle& folder, const std::string& name,
                 std::string_view bytes, platform::NameCase names, ReplacedFile::Sync sync) {
    ReplacedFile file;
    // Stops at the first failure; commit abandons on its own failures and the destructor does so
    // after a failed write.
    return file.open(folder, name, names) && file.write(bytes) && file.commit(sync);
}

bool appendToFile(const platform::FolderHandle& folder, const std::string& named,
                  std::string_view bytes, platform::NameCase names) {
    // Unlike ReplacedFile there is no path route: without an open folder nothing is written.
    if (!folder.IsOpen()) return false;
    const std::string name =
        names == platform::NameCase::Any ? folder.FindName(named).value_or(named) : named;
    // Added in place: a log is never replaced, so nothing it held is read or lost. A link,
    // pipe or anything but a regular file in its place is removed and a new log begun.
    int fd = ::openat(folder.Descriptor(), name.c_str(),
                      O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    // O_NOFOLLOW makes the open fail on a link and O_NONBLOCK keeps it from waiting on a pipe; a
    // descriptor of anything but a regular file is dropped and treated as absent.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        folder.Remove(name);
        fd = folder.CreateNew(name, 0666);
    }
    if (fd < 0) return false;
    bool written = true;
    // write may take fewer bytes than asked, so the rest is written again; a result of 0 or -1
    // ends the loop as failed.
    while (written && !bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        written = n > 0;
        if (written) bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // The descriptor is closed whether or not the writes succeeded.
    return ::close(fd) == 0 && written;
}

int removeLeftTemporaryFiles(const std::filesystem::path& folder, std::optional<pid_t> pid) {
    return removeLeftTemporaryFiles(platform::FolderHandle::Open(folder), pid);
}

int removeLeftTemporaryFiles(const platform::FolderHandle& folder, std::optional<pid_t> pid) {
    int removed = 0;
    for (const std::string& name : folder.Names()) {
        const std::optional<pid_t> owner = temporaryFileOwner(name);
        struct stat st {};
        // Skipped: names not shaped as temporary files, files of another pid when one is given, or
        // with none given of a running process, and anything not a regular file. With no pid,
        // "a.pth.99.1.tmp" is removed once process 99 is gone.
        if (!owner || (pid ? *owner != *pid : isRunning(*owner)) || !folder.Stat(name, st) ||
            !S_ISREG(st.st_mode))
            continue;
        if (folder.Remove(name)) ++removed;
    }
    return removed;
}

}  // namespace apx::engines
