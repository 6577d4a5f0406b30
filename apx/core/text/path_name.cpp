/*
 * Keeps paths as text with '/' separators ('\' becomes '/'), checks and splits them into tokens,
 * and resolves relative or dot-led paths against the process's current directory, whose text
 * GetCurrentDirectoryPath ends with '/'. File-system calls go through SystemPath, which yields an
 * empty path for wildcards, "//server" roots and drive letters, so those calls fail instead of
 * naming a local file. CDrive reduces a path to its root ("/", "//server" or "X:") and, for "/",
 * keeps the nearest existing ancestor so that statfs and statvfs can report kind, case rules and
 * space. IsEqual joins both: it makes the path absolute and asks its volume whether names compare
 * with case.
 */
#include "apx/core/text/path_name.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "apx/core/text/safe_file.h"

namespace apx::core {
namespace {

// A token holding any of these characters is not a file name; "." and ".." hold none of them and
// so pass the check.
constexpr const char* kFileNameInvalid = ";,=?*<>:/|\\\"";

// Null becomes the empty text, and each '\' becomes '/', so text taken in through here uses one
// separator.
std::string normalized(const char* text) {
    std::string s = text ? text : "";
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// A letter followed by ':'; longer tokens such as "C:x" pass too, since only the first two
// characters are looked at.
bool isDriveToken(const std::string& token) {
    return token.size() >= 2 && std::isalpha(static_cast<unsigned char>(token[0])) && token[1] == ':';
}

// Besides the characters above, a leading or trailing blank makes the token invalid ("data " is
// refused).
bool isFileNameToken(const std::string& token) {
    return !token.empty() && token.front() != ' ' && token.back() != ' ' &&
           token.find_first_of(kFileNameInvalid) == std::string::npos;
}

bool isDotToken(const std::string& token) { return token == "." || token == ".."; }

// Tokens [begin, end) each followed by '/', so a non-empty result always ends with a separator;
// begin == end gives "".
std::string joinTokens(const std::vector<std::string>& tokens, size_t begin, size_t end) {
    std::string out;
    for (size_t i = begin; i < end; ++i) out += tokens[i] + '/';
    return out;
}

// Leading "." and ".." of `relative` resolved against the absolute directory `base`
// (a path of this system, starting with '/'). Empty when it climbs above the root.
std::optional<std::string> resolveLeadingDots(const std::string& base, const std::vector<std::string>& tokens) {
    // Only ".." tokens climb; "." tokens are skipped. With base tokens {"home","a"} and tokens
    // {"..","x","y"}: dots 1, ups 1, out "/home/", rest "x/y", result "/home/x/y". Two ".." give
    // "/x/y"; three give nothing. Tokens made only of dots leave out's trailing '/' ("/home/").
    size_t dots = 0, ups = 0;
    while (dots < tokens.size() && isDotToken(tokens[dots])) ups += tokens[dots++] == "..";
    std::vector<std::string> baseTokens;
    CPathName baseTokensOf;
    baseTokensOf.GetTokens(baseTokens, base.c_str());
    // The root counts as a component, as a drive does.
    if (baseTokens.size() + 1 <= ups) return std::nullopt;
    std::string out = "/" + joinTokens(baseTokens, 0, baseTokens.size() - ups);
    std::string rest = joinTokens(tokens, dots, tokens.size());
    if (!rest.empty()) rest.pop_back();
    return out + rest;
}

// lstat describes a link itself; an empty path is refused without a system call.
bool lstatOf(const std::string& path, struct stat& st) {
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// stat follows links, so a dangling link counts as absent here.
bool statOf(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// Only the owner's write bit decides: set gives kAccessWritable, clear gives kAccessReadOnly.
uint16_t accessFlags(const struct stat& st) {
    return static_cast<uint16_t>((st.st_mode & S_IWUSR) ? kAccessWritable : kAccessReadOnly);
}

// The birth time when the file system reports it, else the modification time from st. statx is
// called with no flags, so a link is followed.
int64_t birthTime(const std::string& path, const struct stat& st) {
    struct statx sx;
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        return sx.stx_btime.tv_sec;
    return st.st_mtime;
}

// Making writable adds only the owner's write bit; making read-only clears all three write bits.
// chmod is skipped when nothing changes; false when the path cannot be stat'ed.
bool setWritable(const std::string& path, bool writable) {
    struct stat st;
    if (!statOf(path, st)) return false;
    mode_t mode = st.st_mode & 07777;
    mode_t wanted = writable ? (mode | S_IWUSR) : (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH));
    return wanted == mode || ::chmod(path.c_str(), wanted) == 0;
}

// File-system magic numbers that decide the kind and remoteness of a volume.
constexpr int64_t kMsdosMagic = 0x4d44;
constexpr int64_t kNtfsMagic = 0x5346544e;
// A volume whose type is any of these is reported by QueryVolume as remote (drive type 4).
constexpr int64_t kRemoteMagics[] = {0x6969, 0x517b, 0xff534d42, 0xfe534d42, 0x65735546};

// Climbs parent by parent until something exists, stopping where a path is its own parent. With
// only "/data" existing, "/data/new/file" gives "/data". An error from exists counts as not
// existing; an empty result becomes "/".
std::string longestExistingAncestor(std::string path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path);
    while (!p.empty() && !fs::exists(p, ec)) {
        if (p == p.parent_path()) break;
        p = p.parent_path();
    }
    return p.empty() ? std::string("/") : p.string();
}

}  // namespace

// ---- CPathName: text rules

unsigned CPathName::PrefixLength(const char* text) const {
    // 2 only for "//" followed by a non-'/' character (a server name); any other leading '/' gives
    // 1, so "///x" and "//" count as 1. text must be non-null.
    if (text[0] != '/') return 0;
    return (text[1] == '/' && text[2] && text[2] != '/') ? 2 : 1;
}

bool CPathName::IsValidToken(const std::string& token, unsigned index) const {
    // A drive token is accepted only as the first token.
    return isFileNameToken(token) || (index == 0 && isDriveToken(token));
}

bool CPathName::IsValid(const char* text) const {
    text = TextOrOwn(text);
    // The empty path is valid.
    if (!*text) return true;
    std::vector<std::string> tokens;
    unsigned prefix = PrefixLength(text);
    // A server prefix without any token, or a text SplitTokens refuses, is invalid.
    if (!SplitTokens(text, &tokens) || (prefix == 2 && tokens.empty())) return false;
    for (unsigned i = 0; i < tokens.size(); ++i) {
        // A drive letter passes only as the first token of a path without '/' prefix: "/C:" is
        // refused, since ':' is not allowed in a file name.
        bool drive = i == 0 && prefix == 0 && isDriveToken(tokens[i]);
        if (!drive && !isFileNameToken(tokens[i])) return false;
    }
    return true;
}

CStringEx& CPathName::Assign(const char* text) {
    // The length limit is checked on the normalized text, which has the input's length.
    std::string s = normalized(text);
    // A cut path would name another file: refuse it instead.
    if (!text || s.size() > GetMaxLength()) {
        Empty();
        return *this;
    }
    return CPathBase::Assign(s.c_str());
}

CPathBase& CPathName::AssignName(const CRestrictedString& name) {
    Assign(name.GetData());
    return *this;
}

// Copies only from another CPathBase with the same separator, directly and without the
// normalization and length check of Assign; any other string empties this path.
CStringEx& CPathName::AssignString(const CStringEx& other) {
    if (&other == this) return *this;
    auto* list = dynamic_cast<const CPathBase*>(&other);
    if (list && list->GetSeparator() == GetSeparator())
        CStringEx::Assign(other.GetData());
    else
        Empty();
    return *this;
}

CPathName& CPathName::AssignPath(const CPathName& other) {
    // Already a path, so its text is copied as it stands.
    if (&other != this) CStringEx::Assign(other.GetData());
    return *this;
}

CPathName& CPathName::AppendFileName(const CFileName& name) {
    // Goes through Append, so an anchored name is ignored when this path is not empty.
    Append(name.GetData());
    return *this;
}

CPathName& CPathName::AppendPathName(const CPathName& other) {
    Append(other.GetData());
    return *this;
}

bool CPathName::IsAnchored() const {
    // A '/' or "//" prefix, a drive token, or a leading "." or ".." anchors the path; Append and
    // MakeAbsolute treat the dotted forms apart, resolving them.
    if (PrefixLength(GetData()) > 0) return true;
    std::vector<std::string> tokens;
    GetTokens(tokens);
    return !tokens.empty() && (isDotToken(tokens[0]) || isDriveToken(tokens[0]));
}

CStringEx& CPathName::Append(const char* text) {
    // Null and empty text leave the path as it is.
    if (!text || !*text) return *this;
    std::string s = normalized(text);
    CPathName other;
    other.CStringEx::Assign(s.c_str());
    std::vector<std::string> tokens;
    other.GetTokens(tokens);
    bool dotted = !tokens.empty() && isDotToken(tokens[0]);
    // An anchored, non-dotted text replaces only an empty path; otherwise it is dropped, since it
    // cannot be put under this directory.
    if (other.IsAnchored() && !dotted) {
        if (IsEmpty()) Assign(s.c_str());
        return *this;
    }
    if (dotted) {
        // Resolved against this directory without changing the process's current one.
        if (!MakeAbsolute() || IsDirectory() != 1 || !other.IsValid()) return *this;
        if (auto resolved = resolveLeadingDots(SystemPath(), tokens)) Assign(resolved->c_str());
        return *this;
    }
    return CPathBase::Append(s.c_str());
}

// An empty path is not anchored and so becomes the current directory. Relative text is joined to
// it: "/home/u/" + "data/x" gives "/home/u/data/x". False when the current directory cannot be
// had, dots climb above the root, or the joined text is too long (Assign then empties it).
bool CPathName::MakeAbsolute() {
    std::vector<std::string> tokens;
    GetTokens(tokens);
    bool dotted = !tokens.empty() && isDotToken(tokens[0]);
    if (IsAnchored() && !dotted) return true;
    std::string cwd = GetCurrentDirectoryPath();
    if (cwd.empty()) return false;
    if (dotted) {
        auto resolved = resolveLeadingDots(cwd, tokens);
        if (!resolved) return false;
        Assign(resolved->c_str());
        return true;
    }
    std::string joined = cwd + GetData();
    Assign(joined.c_str());
    return !IsEmpty();
}

unsigned CPathName::SetToCurrentDirectory() {
    // Returns the length of the new text, which includes the trailing '/' GetCurrentDirectoryPath
    // adds.
    Assign(GetCurrentDirectoryPath().c_str());
    return GetLength();
}

void CPathName::MakeFullPath(CPathName& out, const CPathName& baseDirectory) const {
    // Any anchored path is copied unchanged, including dot-led ones, which then stay relative to
    // the current directory, not to baseDirectory.
    if (IsAnchored()) {
        out.AssignPath(*this);
        return;
    }
    out.AssignPath(baseDirectory);
    out.Append(GetData());
}

// Roots: "/" for one slash, "//server", the two characters of a drive token ("C:x" gives "C:"), or
// for dot-led paths each ".." joined by '/' ("../../x" gives "../..", "./../x" gives "..") and "."
// when only "." leads.
bool CPathName::GetRoot(CPathName& out) const {
    out.Empty();
    if (!IsAnchored()) return false;
    std::vector<std::string> tokens;
    GetTokens(tokens);
    unsigned prefix = PrefixLength(GetData());
    std::string root;
    if (prefix == 1) {
        root = "/";
    } else if (prefix == 2) {
        root = "//" + tokens[0];
    } else if (isDriveToken(tokens[0])) {
        root = tokens[0].substr(0, 2);
    } else {
        for (size_t i = 0; i < tokens.size() && isDotToken(tokens[i]); ++i)
            if (tokens[i] == "..") root += root.empty() ? ".." : "/..";
        if (root.empty()) root = ".";
    }
    out.CStringEx::Assign(root.c_str());
    return !out.IsEmpty();
}

namespace {
// The root and components of an absolute path; names compare exactly, as the file
// systems here tell case apart.
struct Components {
    std::string root;
    std::vector<std::string> tokens;
};
Components componentsOf(const CPathName& path) {
    // The server or drive token is the first token; dropping it leaves tokens that start after the
    // root. Callers pass absolute paths, so dot roots do not arrive here.
    Components c;
    CPathName root;
    path.GetRoot(root);
    c.root = root.GetData();
    path.GetTokens(c.tokens);
    if (c.root.size() > 1 && c.root[0] == '/') c.tokens.erase(c.tokens.begin());  // server
    if (c.root.size() == 2 && c.root[1] == ':') c.tokens.erase(c.tokens.begin());  // drive
    return c;
}
size_t sharedComponents(const Components& a, const Components& b) {
    // The count of leading equal names: "/a/b/c" and "/a/b/d" share 2; different roots share 0.
    if (a.root != b.root) return 0;
    size_t n = 0;
    while (n < a.tokens.size() && n < b.tokens.size() && a.tokens[n] == b.tokens[n]) ++n;
    return n;
}
}  // namespace

void CPathName::KeepCommonRoot(const CPathName& other) {
    // Both are made absolute in copies; this path changes only at the final Assign or Empty.
    CPathName a(*this), b(other);
    if (!a.MakeAbsolute() || !b.MakeAbsolute()) return Empty();
    Components ca = componentsOf(a), cb = componentsOf(b);
    if (ca.root != cb.root) return Empty();
    // "/" already ends with '/'; "//srv" and "C:" get one. "/a/b/c" with "/a/b/d" gives "/a/b/".
    std::string root = ca.root == "/" ? ca.root : ca.root + "/";
    Assign((root + joinTokens(ca.tokens, 0, sharedComponents(ca, cb))).c_str());
}

// Leaves the relative rest after the shared names: "/a/b/c/f.txt" against "/a/b" gives "c/f.txt",
// and "/a/x" against "/a/b/c" gives "x". A path lying wholly within the other becomes empty; with
// unmatched roots or a failed MakeAbsolute it is unchanged.
void CPathName::RemoveCommonRoot(const CPathName& other) {
    CPathName a(*this), b(other);
    if (!a.MakeAbsolute() || !b.MakeAbsolute()) return;
    Components ca = componentsOf(a), cb = componentsOf(b);
    if (ca.root != cb.root) return;
    std::string rest = joinTokens(ca.tokens, sharedComponents(ca, cb), ca.tokens.size());
    // joinTokens ends with '/', which is kept only when this path itself ended with a separator.
    if (!rest.empty() && !a.HasTrailingSeparator()) rest.pop_back();
    Assign(rest.c_str());
}

bool CPathName::GetFileName(CStringEx& out) {
    out.Empty();
    // This path itself loses a trailing separator (unless it is only its prefix, as "/" is):
    // "/data/run/" becomes "/data/run" and gives "run".
    if (HasTrailingSeparator() && GetLength() > PrefixLength(GetData())) Truncate(GetLength() - 1);
    std::vector<std::string> tokens;
    GetTokens(tokens);
    unsigned prefix = PrefixLength(GetData());
    // Nothing follows a lone server or drive token, so those and the empty path give false.
    if (tokens.empty() || (tokens.size() == 1 && (prefix == 2 || (prefix == 0 && isDriveToken(tokens[0])))))
        return false;
    out.Assign(tokens.back().c_str());
    return !out.IsEmpty();
}

bool CPathName::GetParent(CPathName& out) const {
    out.Empty();
    // The '/' root counts as a component: "/a" has 2 and gives "/", while "a" has 1 and gives
    // false.
    unsigned components = GetTokenCount() + (PrefixLength(GetData()) == 1 ? 1 : 0);
    if (components < 2) return false;
    const char* last = GetLastToken();
    // The parent is the text before the last token, so it keeps its trailing separator ("/a/b"
    // gives "/a/"). GetLastToken must point into GetData's text.
    out.CStringEx::AssignPart(GetData(), static_cast<unsigned>(last - GetData()));
    return true;
}

bool CPathName::GetParentName(CStringEx& out) const {
    out.Empty();
    std::vector<std::string> tokens;
    GetTokens(tokens);
    unsigned prefix = PrefixLength(GetData());
    bool rooted = prefix == 1 || (prefix == 0 && !tokens.empty() && isDriveToken(tokens[0]));
    size_t components = tokens.size() + (prefix == 1 ? 1 : 0);
    // False when the parent would be the root: "/a" and "C:/a" have no parent name, "/a/b" gives
    // "a".
    if (components < 2 || (components == 2 && rooted)) return false;
    out.Assign(tokens[tokens.size() - 2].c_str());
    return true;
}

bool CPathName::IsEqual(const char* text) const {
    if (!text) return false;
    // The empty text matches only an empty path.
    if (!*text) return IsEmpty();
    CPathName absolute(*this);
    if (!absolute.MakeAbsolute()) return false;
    CDrive drive(absolute.GetData());
    // ReadVolumeInfo also returns false when only the space query failed; kVolumeRead still set
    // then lets the comparison go on.
    if (!drive.ReadVolumeInfo() && !(drive.GetFlags() & CDrive::kVolumeRead)) return false;
    // text is normalized but not made absolute, so it matches only when written as this path's
    // absolute form.
    std::string other = normalized(text);
    // 1 compares exactly; 0 and -1 compare without case.
    if (drive.IsCaseSensitive(false) == 1) return other == absolute.GetData();
    return ::strcasecmp(other.c_str(), absolute.GetData()) == 0;
}

// ---- CPathName: file-system calls

std::string CPathName::SystemPath() const {
    std::string s = GetData();
    // Wildcard patterns, server paths and drive letters name no local file here, so they give "";
    // every call through SystemPath then fails.
    if (s.empty() || s.find_first_of("*?") != std::string::npos) return std::string();
    std::vector<std::string> tokens;
    GetTokens(tokens);
    if (PrefixLength(s.c_str()) == 2 || (!tokens.empty() && isDriveToken(tokens[0]))) return std::string();
    // "/data/run/" becomes "/data/run"; "/" is kept. Relative text stays relative to the current
    // directory.
    if (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool CPathName::Exists() const {
    struct stat st;
    // Follows links, so a dangling link does not exist here.
    return statOf(SystemPath(), st);
}

int CPathName::IsDirectory() const {
    struct stat st;
    // -1 when the path cannot be stat'ed, so callers tell absent from not-a-directory.
    if (!statOf(SystemPath(), st)) return -1;
    return S_ISDIR(st.st_mode) ? 1 : 0;
}

int CPathName::IsFile() const {
    int directory = IsDirectory();
    // 1 for anything that is not a directory, sockets and devices included; -1 passes through.
    return directory < 0 ? -1 : !directory;
}

bool CPathName::GetFileStat(CFileStat& out) const {
    // Reset first, so a failure leaves all fields zero.
    out = CFileStat{};
    std::string path = SystemPath();
    struct stat st;
    if (!statOf(path, st)) return false;
    out.flags = accessFlags(st) | (S_ISDIR(st.st_mode) ? kEntryDirectory : kEntryFile);
    out.created = birthTime(path, st);
    out.accessed = st.st_atime;
    out.modified = st.st_mtime;
    out.size = static_cast<uint64_t>(st.st_size);
    return true;
}

int CPathName::GetAccessMode() const {
    struct stat st;
    // 0 when the path cannot be stat'ed.
    return statOf(SystemPath(), st) ? accessFlags(st) : 0;
}

bool CPathName::SetAccessMode(int mode) const {
    // Only the writable bit of mode matters; everything else about the file stays.
    return setWritable(SystemPath(), (mode & kEntryWritable) != 0);
}

bool CPathName::MoveTo(const CPathName& destination) const {
    CPathName from(*this), to(destination);
    // Both are made absolute in copies; server and drive paths then give "" and fail.
    if (!from.MakeAbsolute() || !to.MakeAbsolute()) return false;
    struct stat st;
    std::string source = from.SystemPath(), target = to.SystemPath();
    // The source is checked with lstat, so a link moves itself; an existing target refuses the
    // move, so rename never replaces anything. rename works only within one file system.
    if (!lstatOf(source, st) || target.empty() || lstatOf(target, st)) return false;
    return ::rename(source.c_str(), target.c_str()) == 0;
}

bool CPathName::CopyTo(const CPathName& destination, bool overwrite, bool forceWritable) const {
    namespace fs = std::filesystem;
    std::string source = SystemPath(), target = destination.SystemPath();
    struct stat st;
    // The source is followed through links; directories are not copied.
    if (!statOf(source, st) || S_ISDIR(st.st_mode) || target.empty()) return false;
    int mode = accessFlags(st);
    struct stat existing;
    if (lstatOf(target, existing)) {
        // Writing through a link could change a file outside the destination folder.
        if (!overwrite || S_ISDIR(existing.st_mode) || S_ISLNK(existing.st_mode)) return false;
        // A target without the owner's write bit is refused unless forceWritable makes it writable
        // first.
        if (!(existing.st_mode & S_IWUSR) && !(forceWritable && setWritable(target, true)))
            return false;
    }
    // A copy over an earlier file replaces it whole: a link put there meanwhile is replaced.
    std::error_code ec;
    if (overwrite ? !CopyFileWhole(source, target)
                  : !fs::copy_file(source, target, fs::copy_options::none, ec) || ec)
        return false;
    // The copy takes the source's writability: a read-only source gives a copy with every write
    // bit cleared. This result is the function's result.
    return setWritable(target, mode == kAccessWritable);
}

bool CPathName::DeleteFile(bool force) const {
    std::string path = SystemPath();
    struct stat st;
    // A path that is already absent counts as deleted.
    if (!lstatOf(path, st)) return true;
    if (S_ISDIR(st.st_mode)) return false;
    // A link is removed itself; its target is never touched.
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        if (!force || !setWritable(path, true)) return false;
    }
    return ::unlink(path.c_str()) == 0;
}

bool CPathName::CreateDirectory() const {
    std::string path = SystemPath();
    struct stat st;
    // Anything at the path, even a dangling link, refuses creation; mkdir makes only the last
    // level, with 0777 filtered by the umask.
    if (path.empty() || lstatOf(path, st)) return false;
    return ::mkdir(path.c_str(), 0777) == 0;
}

bool CPathName::RemoveDirectory() const {
    std::string path = SystemPath();
    struct stat st;
    // Absent counts as removed; a link to a directory is not a directory under lstat and is
    // refused. rmdir removes only empty directories.
    if (!lstatOf(path, st)) return true;
    if (!S_ISDIR(st.st_mode)) return false;
    return ::rmdir(path.c_str()) == 0;
}

uint64_t CPathName::GetCompressedSize() const {
    struct stat st;
    if (!statOf(SystemPath(), st) || S_ISDIR(st.st_mode)) return 0;
    // st_blocks counts 512-byte units: 3 blocks give 1536. A sparse file can report less than its
    // length; directories and absent paths give 0.
    return static_cast<uint64_t>(st.st_blocks) * 512;
}

unsigned CPathName::ListDirectory(std::vector<std::unique_ptr<CDirEntry>>& entries, unsigned flags,
                                  const char* pattern) const {
    flags |= kEntryExists;
    // A request naming neither directories nor files lists nothing.
    if (!(flags & (kEntryDirectory | kEntryFile))) return 0;
    CPathName folder(*this);
    if (!folder.MakeAbsolute()) return 0;
    std::string dir = folder.SystemPath();
    // "*.*" means every entry, with or without an extension.
    std::string glob = (!pattern || !*pattern || std::strcmp(pattern, "*.*") == 0) ? "*" : pattern;
    DIR* d = dir.empty() ? nullptr : ::opendir(dir.c_str());
    if (!d) return 0;
    std::vector<std::unique_ptr<CDirEntry>> found;
    // With both access bits requested, both are added to every entry's flags before the comparison
    // below.
    bool anyAccess = (flags & (kEntryReadable | kEntryWritable)) == (kEntryReadable | kEntryWritable);
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || ::fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        std::string path = dir == "/" ? "/" + name : dir + "/" + name;
        struct stat link, target;
        if (!lstatOf(path, link)) continue;
        bool resolved = statOf(path, target);
        // Links are listed as files, so that nothing walks into the folder they point at.
        bool isDir = S_ISDIR(link.st_mode);
        // A dangling link cannot be stat'ed through and is counted writable.
        uint16_t entryFlags = resolved ? accessFlags(target) : uint16_t{kAccessWritable};
        if (anyAccess) entryFlags |= kEntryReadable | kEntryWritable;
        entryFlags |= isDir ? kEntryDirectory : kEntryFile;
        // An entry is kept only when its flags equal the request without the other kind's bit, so
        // the requested access bits must match exactly.
        bool wanted = isDir ? entryFlags == (flags & ~kEntryFile) : entryFlags == (flags & ~kEntryDirectory);
        if (!wanted) continue;
        auto entry = std::make_unique<CDirEntry>();
        entry->name = name;
        entry->flags = entryFlags;
        entry->created = birthTime(path, link);
        entry->accessed = link.st_atime;
        entry->modified = link.st_mtime;
        // Times come from the entry itself; the size from what a link points at, 0 for directories
        // and dangling links.
        entry->size = resolved && !isDir ? static_cast<uint64_t>(target.st_size) : 0;
        found.push_back(std::move(entry));
    }
    ::closedir(d);
    // Sorted by byte order of the names, case counted, then appended after what entries held; the
    // return counts only the appended ones, 0 on any failure.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
    for (auto& entry : found) entries.push_back(std::move(entry));
    return static_cast<unsigned>(found.size());
}

unsigned CPathName::ListDirectoryNames(std::vector<std::string>& names, unsigned flags, const char* pattern) const {
    std::vector<std::unique_ptr<CDirEntry>> entries;
    ListDirectory(entries, flags, pattern);
    for (const auto& entry : entries) names.push_back(entry->name);
    // The size of names, which counts names it held before the call too.
    return static_cast<unsigned>(names.size());
}

bool CPathName::OpenStream(std::ifstream& stream, std::ios::openmode mode) const {
    // Refuses a stream already open and any path that is not an existing non-directory.
    if (stream.is_open() || IsFile() != 1) return false;
    stream.open(SystemPath(), mode | std::ios::in);
    return stream.is_open();
}

bool CPathName::OpenStream(std::ofstream& stream, std::ios::openmode mode, unsigned rules) const {
    int kind = IsDirectory();
    if (stream.is_open() || kind == 1) return false;
    // kOpenNoReplace refuses an existing file, kOpenNoCreate a missing one; server and drive paths
    // also count as missing.
    if ((kind == 0 && (rules & kOpenNoReplace)) || (kind < 0 && (rules & kOpenNoCreate))) return false;
    std::string path = SystemPath();
    if (path.empty()) return false;
    stream.open(path, mode | std::ios::out);
    return stream.is_open();
}

// Plain std::ios::out truncates an existing file.
bool CPathName::OpenOutput(std::ofstream& stream) const { return OpenStream(stream, std::ios::out); }

// ---- free functions

std::string GetCurrentDirectoryPath() {
    // Empty on error; otherwise with a trailing '/', so MakeAbsolute can join relative text right
    // after it.
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    if (ec || cwd.empty()) return std::string();
    if (cwd.back() != '/') cwd += '/';
    return cwd;
}

// No drive letter names the current directory here.
char GetCurrentDrive() { return '\0'; }

bool QueryVolume(VolumeQuery& query) {
    if (query.rootPath.empty()) return false;
    struct statfs fs;
    if (::statfs(query.rootPath.c_str(), &fs) != 0) return false;
    // f_type differs in width and sign between systems; cut to 32 bits and widened, it compares
    // with the constants as a non-negative value.
    int64_t magic = static_cast<int64_t>(static_cast<uint32_t>(fs.f_type));
    bool remote = std::find(std::begin(kRemoteMagics), std::end(kRemoteMagics), magic) != std::end(kRemoteMagics);
    query.fileSystemMagic = magic;
    query.driveType = remote ? 4 : 3;  // the system's codes for remote and fixed drives
    query.volumeName.clear();
    // The volume name is left empty; only the two known magics give a name.
    query.fileSystemName = magic == kMsdosMagic ? "FAT" : magic == kNtfsMagic ? "NTFS" : "";
    // Bit 0: searches are case-sensitive; bit 1: names keep their case.
    query.fileSystemFlags = (magic == kMsdosMagic ? 0u : 1u) | 2u;
    query.maxComponentLength = static_cast<uint32_t>(fs.f_namelen);
    return true;
}

bool GetDiskSpaceMB(const char* path, uint64_t& totalMB, uint64_t& freeMB) {
    totalMB = freeMB = 0;
    struct statvfs vfs;
    if (!path || ::statvfs(path, &vfs) != 0) return false;
    // Bytes are blocks times fragment size, shifted right by 20 and rounded down: 1,000,000 blocks
    // of 4096 bytes are 4,096,000,000 bytes, 3906 MB. Free space counts f_bavail, what
    // unprivileged users may use.
    totalMB = (static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize) >> 20;
    freeMB = (static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize) >> 20;
    return true;
}

// ---- CDrive

CDrive::CDrive(const char* path) {
    CPathName p(path);
    CPathName root;
    // Relative and dot-rooted paths are made absolute first, so a local path ends as "/"; GetRoot
    // runs only for anchored paths.
    if (!p.IsAnchored() || (p.GetRoot(root) && root.GetAt(0) == '.')) p.MakeAbsolute();
    Assign(p.GetData());
}

void CDrive::Reset() {
    m_kind = 0;
    m_flags = 0;
    // 255 stands until a volume has been read.
    m_maxComponentLength = 255;
    m_label.Empty();
    m_totalMB = m_freeMB = 0;
}

bool CDrive::LoadString(unsigned) {
    // Always empties the drive and returns false.
    Empty();
    Reset();
    m_volumePath.clear();
    return false;
}

CStringEx& CDrive::AssignChar(char ch) {
    Empty();
    Reset();
    m_volumePath.clear();
    // 'c' gives "C:"; a non-letter leaves the drive empty. No volume path is kept, so such a drive
    // has no local volume to read.
    if (std::isalpha(static_cast<unsigned char>(ch))) {
        const char drive[3] = {static_cast<char>(std::toupper(static_cast<unsigned char>(ch))), ':', '\0'};
        CStringEx::Assign(drive);
    }
    return *this;
}

CStringEx& CDrive::Assign(const char* path) {
    std::string s = normalized(path);
    // Any text starting with a drive letter keeps only that letter: "c:/data" gives "C:".
    if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') return AssignChar(s[0]);
    Empty();
    Reset();
    m_volumePath.clear();
    if (s.size() > 2 && s[0] == '/' && s[1] == '/' && s[2] != '/') {
        size_t end = s.find('/', 2);
        // end - 2 is the length of the name from index 2: "//srv/share" has end 5 and gives "srv";
        // without another '/' npos takes the rest.
        std::string server = s.substr(2, end == std::string::npos ? end : end - 2);
        // A name of blanks only becomes empty here and is refused below.
        server.erase(0, server.find_first_not_of(' '));
        server.erase(server.find_last_not_of(' ') + 1);
        std::string root = "//" + server;
        if (!server.empty() && IsValid(root.c_str())) CStringEx::Assign(root.c_str());
    } else if (!s.empty() && s[0] == '/') {
        CStringEx::Assign("/");
        // The nearest existing ancestor gives statfs and statvfs a path they accept even when the
        // path itself does not exist yet.
        m_volumePath = longestExistingAncestor(s);
    }
    return *this;
}

bool CDrive::IsValid(const char* text) const {
    // Null checks this drive's own text.
    std::string s = text ? text : GetData();
    if (s == "/") return true;
    // "//" alone has two characters and fails the letter test.
    if (s.size() == 2) return std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
    if (s.size() > 2 && s[0] == '/' && s[1] == '/') {
        std::string server = s.substr(2);
        return server.find('/') == std::string::npos && server.find_first_of(GetInvalidChars()) == std::string::npos;
    }
    return false;
}

// Only letters can name a drive.
bool CDrive::IsValidChar(char ch) const { return std::isalpha(static_cast<unsigned char>(ch)) != 0; }

// m_kind is 0, 2 or 3, as ReadVolumeInfo sets it from the file-system name.
const char* CDrive::GetInvalidChars() const { return GetInvalidFileNameChars(m_kind); }

bool CDrive::ReadVolumeInfo() {
    // Reset first, so a failure leaves the defaults with kVolumeRead clear.
    Reset();
    // Only a path of this system has a volume to ask; stored drive letters name none.
    if (!IsLocalRoot()) return false;
    VolumeQuery query;
    query.rootPath = m_volumePath.empty() ? "/" : m_volumePath;
    if (!QueryVolume(query)) return false;
    m_flags = kVolumeRead | (query.driveType == 4 ? uint32_t{kRemote} : 0u);
    if (query.fileSystemFlags & 1) m_flags |= kCaseSensitive;
    if (query.fileSystemFlags & 2) m_flags |= kCasePreserved;
    m_maxComponentLength = query.maxComponentLength;
    m_label.Assign(query.volumeName.c_str());
    m_kind = query.fileSystemName == "FAT" ? 2 : query.fileSystemName == "NTFS" ? 3 : 0;
    // The result is that of the space query, so false can come with kVolumeRead already set.
    return GetDiskSpaceMB(query.rootPath.c_str(), m_totalMB, m_freeMB);
}

uint64_t CDrive::GetFreeMegabytes(bool refresh) {
    // Space is cached; a cached 0 is queried again on each call. Non-local drives keep returning
    // the cached value.
    if ((refresh || m_freeMB == 0) && IsLocalRoot())
        GetDiskSpaceMB(m_volumePath.empty() ? "/" : m_volumePath.c_str(), m_totalMB, m_freeMB);
    return m_freeMB;
}

int CDrive::IsCaseSensitive(bool refresh) {
    // A failed refresh resets the flags and so gives -1.
    if (refresh || !(m_flags & kVolumeRead)) ReadVolumeInfo();
    if (!(m_flags & kVolumeRead)) return -1;
    return (m_flags & kCaseSensitive) ? 1 : 0;
}

}  // namespace apx::core
