/*
 * Replaces files whole by writing a temporary file beside the target and renaming it over the
 * target only after its bytes are flushed and synced. SafeFileWriter works by path, using a
 * mkstemp file and std::rename, or, when built from a FolderHandle, only through the folder's
 * calls on names. Open comes first, then writes go through File(), then Commit; Discard, which the
 * destructor also runs, drops whatever was not committed. SafeFileSet syncs every temporary file
 * before moving any, and sets each earlier target aside so that a failed placement can be undone.
 * The free functions build on SafeFileWriter.
 */
#include "apx/core/text/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "platform/base/file_lookup.h"

namespace apx::core {
namespace {

// A bare file name yields ".", so the temporary file and the folder sync use the current folder:
// "a.txt" gives ".", and "/d/a.txt" gives "/d".
std::filesystem::path FolderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The target's permissions, or those a new file gets under the process's umask. A link in
// the target's place lends nothing: the file that replaces it is a new file.
mode_t PermissionsFor(const std::filesystem::path& target) {
    struct stat st {};
    // lstat does not follow a link, so only a regular file lends its bits (07777 keeps setuid,
    // setgid and sticky as well).
    if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    // The umask can only be read by setting it, so it is set to 0 and restored at once; with a
    // mask of 022 the result is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Copies the rest of `in` to `to` and closes `in`.
bool CopyAndClose(std::FILE* in, std::FILE* to) {
    // A failed open arrives as null and reports failure without writing anything to `to`.
    if (in == nullptr) return false;
    char buffer[65536];
    bool ok = true;
    std::size_t n;
    // The loop ends at end of input, on a read error, or on the first short write.
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        ok = std::fwrite(buffer, 1, n, to) == n;
    // fread returns 0 both at end of file and on error; ferror tells the two apart.
    ok = ok && !std::ferror(in);
    std::fclose(in);
    // Flushing here reports a buffered write error now rather than leaving it for a later call.
    return ok && std::fflush(to) == 0;
}

bool CopyInto(std::FILE* to, const std::filesystem::path& from,
              apx::platform::Links links = apx::platform::Links::Follow) {
    apx::platform::InputStatus status;
    // A null stream from openRegularFile makes CopyAndClose return false.
    return CopyAndClose(apx::platform::openRegularFile(from, "rb", status, nullptr, links), to);
}

// A name for a temporary file beside `name`, new each time.
std::string TemporaryName(const std::string& name) {
    // The counter keeps names distinct within the process even when the random part repeats;
    // fetch_add gives each call its own value.
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    char suffix[32];
    // Example: "a.dbf" with random 0x1a2b3c and counter 5 gives ".a.dbf.1a2b3c0005"; the leading
    // dot hides it in listings.
    std::snprintf(suffix, sizeof suffix, ".%06x%04x", random() & 0xffffff,
                  counter.fetch_add(1) & 0xffff);
    return "." + name + suffix;
}

}  // namespace

// Asked for, a file of the name in another letter case is the one replaced, never written
// beside.
SafeFileWriter::SafeFileWriter(std::filesystem::path target, platform::NameCase names)
    : m_target(names == platform::NameCase::Any ? ExistingFile(target) : std::move(target)) {}

// With NameCase::Any, FindName supplies the existing name in whatever case it has; the given name
// is kept when there is none.
SafeFileWriter::SafeFileWriter(platform::FolderHandle folder, std::string name,
                               platform::NameCase names)
    : m_folder(std::move(folder)),
      m_name(names == platform::NameCase::Any ? m_folder.FindName(name).value_or(name)
                                              : std::move(name)) {
    // m_target is declared before m_folder and m_name, so it is set here, once m_name is final,
    // and not in the initializer list.
    m_target = m_folder.PathOf(m_name);
}

SafeFileWriter::~SafeFileWriter() { Discard(); }

bool SafeFileWriter::OpenInFolder() {
    // The target's permissions, or those a new file gets; a link there lends nothing.
    struct stat st {};
    mode_t mode = 0666;
    // When Stat fails or finds no regular file, st stays zeroed, and the umask step below relies
    // on that.
    if (m_folder.Stat(m_name, st) && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
    int fd = -1;
    // Up to 100 names are tried; only a collision (EEXIST) earns another try, and any other error
    // ends the loop at once.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        m_tempName = TemporaryName(m_name);
        // Created 0600 so the partly written file stays private until fchmod gives it its final
        // mode.
        fd = m_folder.CreateNew(m_tempName, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        // The last name tried belongs to another file or was never created, so it is cleared to
        // keep Discard from removing it.
        m_tempName.clear();
        return false;
    }
    // A new file gets 0666 less the umask, e.g. 0644 with a mask of 022.
    if (!S_ISREG(st.st_mode)) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::fchmod(fd, mode);
    // "w+b" also opens for reading, so a copied target can be read back before Commit.
    m_file = ::fdopen(fd, "w+b");
    // The temporary file stays named in m_tempName, so the Discard in Open removes it.
    if (m_file == nullptr) ::close(fd);
    return m_file != nullptr;
}

bool SafeFileWriter::Open(bool bCopyTarget) {
    // Reopening first drops any earlier uncommitted temporary file.
    Discard();
    // A non-empty m_name means the writer came from a FolderHandle, and every file operation goes
    // through it.
    if (!m_name.empty()) {
        apx::platform::InputStatus status;
        if (OpenInFolder() &&
            (!bCopyTarget || CopyAndClose(m_folder.OpenFile(m_name, status), m_file)))
            return true;
        Discard();
        return false;
    }
    // For "/d/a.txt" the pattern is "/d/.a.txt.XXXXXX"; mkstemp replaces the X's and creates the
    // file exclusively.
    std::string pattern = FolderOf(m_target) /
                          std::string(".").append(m_target.filename().string()).append(".XXXXXX");
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    // Recorded before anything else can fail, so the Discard after each later failure removes it.
    m_temp = pattern;
    ::fchmod(fd, PermissionsFor(m_target));
    m_file = ::fdopen(fd, "w+b");
    if (m_file == nullptr) {
        ::close(fd);
        Discard();
        return false;
    }
    if (bCopyTarget && !CopyInto(m_file, m_target)) {
        Discard();
        return false;
    }
    return true;
}

bool SafeFileWriter::Commit() {
    if (m_file == nullptr) return false;
    bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file);
    // The data reaches the disk before the rename, so the renamed file's contents are already
    // written.
    ok = ok && ::fsync(::fileno(m_file)) == 0;
    // fclose comes first in the expression so it runs even after an earlier failure; its own
    // failure also fails the commit.
    ok = std::fclose(m_file) == 0 && ok;
    // Cleared so that Discard does not close the stream a second time.
    m_file = nullptr;
    if (!m_name.empty()) {
        ok = ok && m_folder.Rename(m_tempName, m_name);
        if (!ok) {
            Discard();
            return false;
        }
        // Nothing is left under the temporary name, so it is cleared and Discard leaves the folder
        // alone.
        m_tempName.clear();
        // The result of the folder sync is not checked; a commit that gets this far reports
        // success.
        m_folder.Sync();
        return true;
    }
    // On POSIX, rename replaces the target in one step, so readers see either the old file or the
    // new one.
    ok = ok && std::rename(m_temp.c_str(), m_target.c_str()) == 0;
    if (!ok) {
        Discard();
        return false;
    }
    m_temp.clear();
    // The rename itself reaches the disk with the folder.
    if (const int dir = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    // Failing to open or sync the folder does not change the result.
    return true;
}

// Each resource is cleared as it is released, so Discard may run any number of times, including
// from the destructor after Commit.
void SafeFileWriter::Discard() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        std::error_code ec;
        // In the error_code form a failed removal is ignored and nothing is thrown.
        std::filesystem::remove(m_temp, ec);
        m_temp.clear();
    }
    if (!m_tempName.empty()) {
        m_folder.Remove(m_tempName);
        m_tempName.clear();
    }
}

namespace {

// A new empty file beside `path`, named after it, with the permissions of `mode`: its path, or
// empty with errno set.
std::filesystem::path CreateBeside(const std::filesystem::path& path, mode_t mode, int* fd) {
    // Named as in SafeFileWriter::Open; the empty path returned on failure leaves errno as mkstemp
    // set it.
    std::string pattern =
        FolderOf(path) / std::string(".").append(path.filename().string()).append(".XXXXXX");
    *fd = ::mkstemp(pattern.data());
    if (*fd < 0) return {};
    ::fchmod(*fd, mode);
    return pattern;
}

}  // namespace

SafeFileSet::~SafeFileSet() { Discard(); }

// The message joins `what`, the quoted path and strerror(error); returning false lets callers end
// with `return Fail(...)`.
bool SafeFileSet::Fail(const char* what, const std::filesystem::path& path, int error) {
    m_error = std::string(what) + " '" + path.string() + "': " + std::strerror(error);
    return false;
}

bool SafeFileSet::Add(const std::filesystem::path& target, bool open) {
    Member member;
    member.target = target;
    int fd = -1;
    member.temp = CreateBeside(target, PermissionsFor(target), &fd);
    if (member.temp.empty()) return Fail("cannot write", target, errno);
    // A reserved member closes its descriptor at once, and the empty file waits at member.temp for
    // another writer.
    if (!open) {
        ::close(fd);
    } else if ((member.stream = ::fdopen(fd, "w+b")) == nullptr) {
        // errno is saved first, since close and remove may overwrite it.
        const int error = errno;
        ::close(fd);
        std::error_code ec;
        std::filesystem::remove(member.temp, ec);
        return Fail("cannot write", target, error);
    }
    // Only a member whose temporary file exists joins the set, so Commit and Discard never see a
    // half-made entry.
    m_members.push_back(std::move(member));
    return true;
}

std::FILE* SafeFileSet::Open(const std::filesystem::path& target) {
    // The stream stays owned by the member; Commit or Discard closes it.
    return Add(target, true) ? m_members.back().stream : nullptr;
}

std::filesystem::path SafeFileSet::Reserve(const std::filesystem::path& target) {
    return Add(target, false) ? m_members.back().temp : std::filesystem::path();
}

bool SafeFileSet::Sync(Member& member) {
    // Zeroed so that a failure which sets no errno is reported as EIO and not with a stale code.
    errno = 0;
    if (member.stream != nullptr) {
        bool written = std::fflush(member.stream) == 0 && !std::ferror(member.stream) &&
                       ::fsync(::fileno(member.stream)) == 0;
        int error = errno;
        // fclose always runs; its error replaces the saved one only when nothing failed before, so
        // the first failure is the one reported.
        if (std::fclose(member.stream) != 0 && written) {
            written = false;
            error = errno;
        }
        member.stream = nullptr;
        return written || Fail("cannot write", member.target, error != 0 ? error : EIO);
    }
    // A reserved file was written elsewhere, so it is opened by path only to fsync it.
    const int fd = ::open(member.temp.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    return synced || Fail("cannot write", member.target, error);
}

bool SafeFileSet::Place(Member& member) {
    struct stat st {};
    // The earlier file waits under a name of its own until the whole set is in place; a
    // folder in the target's place is never moved, and the rename over it fails.
    if (::lstat(member.target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        int fd = -1;
        // CreateBeside reserves an unused name; the rename below then moves the earlier target
        // over that empty placeholder.
        std::filesystem::path earlier = CreateBeside(member.target, 0600, &fd);
        if (earlier.empty()) return Fail("cannot replace", member.target, errno);
        ::close(fd);
        // On failure the placeholder is removed, and the target has not moved.
        if (std::rename(member.target.c_str(), earlier.c_str()) != 0) {
            const int error = errno;
            std::error_code ec;
            std::filesystem::remove(earlier, ec);
            return Fail("cannot replace", member.target, error);
        }
        member.earlier = std::move(earlier);
    }
    if (std::rename(member.temp.c_str(), member.target.c_str()) != 0) {
        const int error = errno;
        // The earlier file goes back under the target's name; if that rename fails too,
        // member.earlier stays set and the file stays where it was.
        if (!member.earlier.empty() &&
            std::rename(member.earlier.c_str(), member.target.c_str()) == 0)
            member.earlier.clear();
        return Fail("cannot replace", member.target, error);
    }
    member.temp.clear();
    // placed marks the members that PutBack has to undo.
    member.placed = true;
    return true;
}

void SafeFileSet::PutBack() {
    // Going in reverse undoes the placements last-first.
    for (auto member = m_members.rbegin(); member != m_members.rend(); ++member) {
        if (!member->placed) continue;
        std::error_code ec;
        // An earlier file that cannot go back stays under its own name, never removed.
        if (member->earlier.empty())
            std::filesystem::remove(member->target, ec);
        else if (std::rename(member->earlier.c_str(), member->target.c_str()) == 0)
            member->earlier.clear();
        member->placed = false;
    }
}

bool SafeFileSet::Commit() {
    m_error.clear();
    bool ok = true;
    // `ok &&` stops at the first failure; every file is synced before any is moved, so a write
    // error leaves all targets untouched.
    for (Member& member : m_members) ok = ok && Sync(member);
    for (Member& member : m_members) ok = ok && Place(member);
    if (!ok) {
        // PutBack restores the earlier files, then Discard closes the remaining streams and
        // removes temporary files not yet placed.
        PutBack();
        Discard();
        return false;
    }
    // Earlier files are removed only once every member is in place; each folder is listed once, so
    // "a/x.shp" and "a/x.dbf" sync "a" a single time.
    std::vector<std::filesystem::path> folders;
    for (Member& member : m_members) {
        std::error_code ec;
        if (!member.earlier.empty()) std::filesystem::remove(member.earlier, ec);
        const std::filesystem::path folder = FolderOf(member.target);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    // Cleared so that the destructor's Discard finds nothing; an empty set reaches this point and
    // returns true.
    m_members.clear();
    // The renames reach the disk with their folders.
    for (const std::filesystem::path& folder : folders)
        if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    return true;
}

void SafeFileSet::Discard() {
    // Earlier files set aside by Place are not touched; only streams and temporary files go.
    for (Member& member : m_members) {
        if (member.stream != nullptr) std::fclose(member.stream);
        std::error_code ec;
        if (!member.temp.empty()) std::filesystem::remove(member.temp, ec);
    }
    m_members.clear();
}

bool WriteFileWhole(const std::filesystem::path& target, std::string_view bytes,
                    platform::NameCase names) {
    // When any step fails, the writer's destructor discards the temporary file; empty `bytes`
    // commit an empty file, since a zero-byte fwrite returns 0.
    SafeFileWriter writer(target, names);
    return writer.Open() &&
           std::fwrite(bytes.data(), 1, bytes.size(), writer.File()) == bytes.size() &&
           writer.Commit();
}

bool CopyFileWhole(const std::filesystem::path& source, const std::filesystem::path& target,
                   apx::platform::Links sourceLinks, platform::NameCase names) {
    std::error_code ec;
    // Follow checks the file a link leads to, otherwise the link itself; a missing source gives
    // not_found, so false comes back before any temporary file is made.
    const auto kind = sourceLinks == apx::platform::Links::Follow
                          ? std::filesystem::status(source, ec)
                          : std::filesystem::symlink_status(source, ec);
    if (!std::filesystem::is_regular_file(kind)) return false;
    SafeFileWriter writer(target, names);
    return writer.Open(false) && CopyInto(writer.File(), source, sourceLinks) && writer.Commit();
}

bool CopyFileWhole(const platform::FolderHandle& from, std::string_view fromName,
                   const platform::FolderHandle& to, const std::string& toName,
                   platform::NameCase names) {
    apx::platform::InputStatus status;
    // The source is opened before the writer, so a missing source leaves no temporary file.
    std::FILE* in = from.OpenFile(fromName, status);
    if (in == nullptr) return false;
    SafeFileWriter writer(to, toName, names);
    if (!writer.Open(false)) {
        // CopyAndClose, which would close `in`, is not reached on this path.
        std::fclose(in);
        return false;
    }
    return CopyAndClose(in, writer.File()) && writer.Commit();
}

namespace {
std::string LowerCase(std::string name) {
    // The unsigned char cast keeps tolower defined for bytes above 127.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}
}  // namespace

std::filesystem::path TableFileForWriting(const std::filesystem::path& path) {
    const std::filesystem::path folder = FolderOf(path);
    // has_parent_path keeps the input's shape, so a bare name comes back bare.
    if (auto found = apx::platform::findNamedFile(folder, path.filename().string()))
        return path.has_parent_path() ? *found : found->filename();
    // With no match in any case, "Data/Roads.DBF" becomes "Data/roads.dbf".
    const std::string name = LowerCase(path.filename().string());
    return path.has_parent_path() ? path.parent_path() / name : std::filesystem::path(name);
}

std::string TableFileForWriting(const platform::FolderHandle& folder, const std::string& name) {
    return folder.FindName(name).value_or(LowerCase(name));
}

std::filesystem::path ExistingFile(const std::filesystem::path& path) {
    if (auto found = apx::platform::findNamedFile(FolderOf(path), path.filename().string()))
        return path.has_parent_path() ? *found : found->filename();
    // With no match, the path comes back as given, whether or not it exists.
    return path;
}

}  // namespace apx::core
