/*
 * Keeps the program's table files in one gzip-compressed tar archive and gets them back out. A
 * fixed list of 55 string ids names the tables, and the string table supplies each file name. Each
 * entry carries a decimal check code in an extended attribute, which must equal a code computed
 * from its id. The shared CSystemDataArchive object holds the archive folder, which SetDirectory
 * stores only after checking it. Every read reopens the archive by path, first inflating the whole
 * gzip stream to check its trailer, then scanning entries in stored order. Extraction writes
 * through a temporary file renamed over the target, and WriteSystemArchive builds archives in the
 * form reading expects.
 */
#include "apx/app/system_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "apx/app/program_folders.h"
#include "apx/core/text/restricted_string.h"
#include "apx/core/text/string_ex.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/string_source.h"

namespace apx::app {

namespace fs = std::filesystem;

namespace {

// The order fixes each table's slot in g_names and FindSystemFileIndex; the list holds 55 ids, and
// the loops below read kSystemFileIds[i] for every i below kEntryCount, so the list and
// kEntryCount must agree.
const std::vector<unsigned> kSystemFileIds = {
    // the standard tables
    IDR_METRIC_TEMPLATE, IDR_AIRPLANE_TEMPLATE, IDR_CIVIL_AIRPLANE_SUBSTITUTIONS,
    IDR_FLAP_COEFFICIENTS, IDR_JET_THRUST_COEFFICIENTS, IDR_PROP_THRUST_COEFFICIENTS,
    IDR_CIVIL_PROFILE_IDENTIFIERS, IDR_CIVIL_PROCEDURAL_PROFILES, IDR_CIVIL_FIXED_POINT_PROFILES,
    IDR_NOISE_TEMPLATE, IDR_CIVIL_NPD_DATA, IDR_GENERAL_THRUST_COEFFICIENTS, IDR_HELO_TEMPLATE,
    IDR_HELICOPTER_NOISE_IDENTIFIERS, IDR_HELICOPTER_NPD_DATA, IDR_DIRECTIVITY_IDENTIFIERS,
    IDR_HELICOPTER_DIRECTIVITY, IDR_HELICOPTER_PROFILE_IDENTIFIERS,
    IDR_HELICOPTER_PROCEDURAL_PROFILES, IDR_MILITARY_AIRPLANE_DATA, IDR_MIL_NOISE_TEMPLATE,
    IDR_MILITARY_NPD_DATA, IDR_MIL_PROFILE_TEMPLATE, IDR_MIL_POINT_TEMPLATE,
    // the conversion tables
    IDR_ACFT_CHANGES, IDR_DELETED_ACFT_SUB, IDR_DELETED_MILACFT, IDR_DELETED_HELICOPTER,
    IDR_DELETED_FLAPS, IDR_DELETED_PROF_PTS, IDR_DELETED_MILPROF_PTS, IDR_DELETED_PROFILE,
    IDR_DELETED_MILPROFILE, IDR_DELETED_PROC_HELO, IDR_DELETED_PROF_HELO, IDR_DELETED_NPD_HELO,
    IDR_DELETED_THR_JET, IDR_DELETED_THR_PROP, IDR_DELETED_THR_GNRL, IDR_DELETED_PROCEDUR,
    IDR_DELETED_NPD_CURV, IDR_DELETED_MILNPD_CURV, IDR_DELETED_NOIS_GRP, IDR_DELETED_MILNOIS_GRP,
    IDR_DELETED_METRIC, IDR_ACFTDATACHANGE, IDR_ACFTCHANGE, IDR_DEFAULTGROUPID, IDR_DELSUBCHANGE,
    IDR_HELOCHANGE, IDR_NOISEIDCHANGE, IDR_NPDCHANGE, IDR_SUBCHANGE, IDR_STANDARD_IDS_TEMPLATE,
    IDR_DELETED_DIRECTIVITY};

constexpr int kEntryCount = 55;
// Slot i holds the file name for kSystemFileIds[i]; it stays empty when the id does not count or
// its name failed to load, and GetSystemFileName then falls back to the string table.
std::array<std::string, kEntryCount> g_names;  // filled by LoadSystemFileNames

// Only ids in the closed range IDR_MAINFRAME to IDR_SCEN_OPS_CALC get a name or a check code; any
// other id yields no name and code 0.
bool idCounts(unsigned id) { return id >= IDR_MAINFRAME && id <= IDR_SCEN_OPS_CALC; }

// An id whose string cannot be loaded gives an empty string, which callers treat as no name.
std::string loadTableName(unsigned id) {
    core::CTableFileName name;
    return name.LoadString(id) ? std::string(name.GetData()) : std::string();
}

void logLine(std::ostream* log, const std::string& text) {
    if (log != nullptr) *log << text << '\n';
}

std::string messageWithPath(unsigned id, const std::string& path) {
    core::CStringEx text;
    text.LoadString(id);
    text.InsertParam(path.c_str());
    return text.GetData();
}

// Accepts only a whole base-10 number that fits in int32_t: "123" gives 123, while "12a", "x" and
// "99999999999" all give 0, so 0 also marks an unreadable code. The value is not NUL-terminated,
// so it is copied first.
int32_t parseCode(const void* value, size_t size) {
    const std::string text(static_cast<const char*>(value), size);
    char* end = nullptr;
    // Cleared so that only an overflow in this strtoll call counts as one.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX)
        return 0;
    return static_cast<int32_t>(v);
}

// The reset is needed because the attribute iterator keeps its place between calls; the first
// attribute named kCheckCodeAttribute is parsed, and an entry without one gives 0, which never
// equals a code from GetExpectedFileCode.
int32_t storedCode(archive_entry* entry) {
    archive_entry_xattr_reset(entry);
    const char* name = nullptr;
    const void* value = nullptr;
    size_t size = 0;
    while (archive_entry_xattr_next(entry, &name, &value, &size) == ARCHIVE_OK)
        if (name != nullptr && std::string(name) == kCheckCodeAttribute)
            return parseCode(value, size);
    return 0;
}

// A stored name that may become a file in the target folder: one plain component.
bool isPlainName(const std::string& name) {
    // Both separators are refused, so neither "a/b" nor "..\x" can name a file in another folder.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// Lets a Reader free the libarchive handle on every return path.
struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

// The archive reader does not check the CRC-32 and length that a gzip stream keeps in its
// trailer, so a damaged byte can decode to other table data without an error: the whole
// stream is inflated once here to check them. A file that is not gzip has nothing to check.
bool compressedStreamIntact(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 65536> input;
    in.read(input.data(), input.size());
    size_t size = static_cast<size_t>(in.gcount());
    // Only the two gzip magic bytes decide whether a check runs; a shorter file also passes here
    // and is left to the archive reader.
    if (size < 2 || static_cast<unsigned char>(input[0]) != 0x1f ||
        static_cast<unsigned char>(input[1]) != 0x8b)
        return true;
    z_stream z{};
    // Adding 16 to the window bits makes zlib accept only a gzip wrapper and compare the trailer's
    // CRC-32 and length, reporting a mismatch as Z_DATA_ERROR.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(size);
    std::array<unsigned char, 65536> output;
    int r = Z_OK;
    bool needInput = false;
    // Output goes to a scratch buffer and is discarded; only inflate's status matters. A new 64
    // KiB input block is read only after a call left output space, meaning inflate used what it
    // could of the current block.
    for (;;) {
        if (z.avail_in == 0 && needInput) {
            in.read(input.data(), input.size());
            // At end of file r is Z_STREAM_END if a member had just ended, and the stream passes;
            // mid-member it is Z_OK, so a truncated stream fails.
            if (in.gcount() == 0) break;
            z.next_in = reinterpret_cast<Bytef*>(input.data());
            z.avail_in = static_cast<uInt>(in.gcount());
        }
        // Leftover input after a member starts a new one, as in concatenated gzip files; bytes
        // that are not a gzip header then fail as Z_DATA_ERROR.
        if (r == Z_STREAM_END && inflateReset(&z) != Z_OK) {  // a further member follows
            r = Z_DATA_ERROR;
            break;
        }
        z.next_out = output.data();
        z.avail_out = static_cast<uInt>(output.size());
        r = inflate(&z, Z_NO_FLUSH);
        if (r == Z_BUF_ERROR) r = Z_OK;  // nothing left to give out: more input is needed
        if (r != Z_OK && r != Z_STREAM_END) break;
        // Z_STREAM_END also asks for input, so the next turn either reaches end of file or resets
        // for another member.
        needInput = r == Z_STREAM_END || z.avail_out != 0;
    }
    inflateEnd(&z);
    // in.bad() catches a read error that gcount alone would show as end of file.
    return r == Z_STREAM_END && !in.bad();
}

Reader openReader(const std::string& path) {
    // The whole file is inflated before libarchive opens it, so a damaged archive is refused
    // before any entry is read, at the cost of reading it twice.
    if (!compressedStreamIntact(path)) return nullptr;
    Reader a(archive_read_new());
    // Any compression filter libarchive knows is accepted, but only tar-family formats, which
    // include the pax archives WriteSystemArchive makes.
    archive_read_support_filter_all(a.get());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_filename(a.get(), path.c_str(), IDR_SUBCHANGE) != ARCHIVE_OK)
        return nullptr;
    return a;
}

// Writes the current entry's data to `dest` through a temporary file in the same folder,
// so a failed extraction leaves the old copy. 0, IDS_BAD_STORAGE or IDS_EXTRACTION_FAILED.
int writeEntryData(archive* a, const fs::path& dest) {
    std::error_code ec;
    if (fs::exists(dest, ec))
        fs::permissions(dest, fs::perms::owner_write, fs::perm_options::add, ec);
    // mkstemp replaces the six X's with unique characters; the file sits in dest's folder so the
    // rename stays within one file system.
    std::string temp = dest.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return IDS_BAD_STORAGE;
    // umask can only be read by setting it, so it is set and restored at once; the temp file,
    // which mkstemp creates as 0600, then gets the usual mode, e.g. 0644 under a umask of 022.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    bool ok = true;
    std::array<char, 65536> buffer;
    for (;;) {
        // Reads the entry positioned by the last archive_read_next_header: 0 marks its end, a
        // negative value a read or decode error, and a short write also fails.
        const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0 || ::write(fd, buffer.data(), static_cast<size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    // close is checked because a write error may show up only there; rename then replaces dest in
    // one step, so readers see either the old copy or the new one.
    ok = ::close(fd) == 0 && ok;
    if (ok) fs::rename(temp, dest, ec);
    // Both a failed write and a failed rename give IDS_EXTRACTION_FAILED; IDS_BAD_STORAGE only
    // means the temporary file could not be created.
    if (!ok || ec) {
        fs::remove(temp, ec);
        return IDS_EXTRACTION_FAILED;
    }
    return 0;
}

// A non-null extension replaces the stored one: "TABLE.DBF" with "txt" becomes "TABLE.txt", and a
// name without a dot gains ".txt".
fs::path withExtension(const std::string& folder, const std::string& name, const char* extension) {
    fs::path dest = fs::path(folder) / name;
    if (extension != nullptr) dest.replace_extension(std::string(".") + extension);
    return dest;
}

}  // namespace

const std::vector<unsigned>& SystemFileIds() { return kSystemFileIds; }

int GetArchiveEntryCount() { return kEntryCount; }

// A table is counted only at the last position of its id, and only when the id counts and its name
// loads. The result needs all 55, so an id that does not count, a repeated id or a missing string
// makes it false, while the names found are still stored.
bool LoadSystemFileNames() {
    int count = 0;
    for (int i = 0; i < kEntryCount; ++i) {
        const unsigned id = kSystemFileIds[i];
        bool last = true;
        // Scans the later ids to see whether this one appears again: at most 55 × 54 / 2 = 1485
        // comparisons in all.
        for (int j = i + 1; j < kEntryCount; ++j) last = last && kSystemFileIds[j] != id;
        if (!idCounts(id) || !last) continue;
        std::string name = loadTableName(id);
        if (name.empty()) continue;
        g_names[i] = std::move(name);
        ++count;
    }
    return count == kEntryCount;
}

// Returns the first position of id, so a repeated id always maps to its first slot.
int FindSystemFileIndex(unsigned id) {
    for (int i = 0; i < kEntryCount; ++i)
        if (kSystemFileIds[i] == id) return i;
    return -1;
}

// Also works before LoadSystemFileNames: an empty slot falls back to the string table, and that
// result is not cached.
bool GetSystemFileName(std::string& out, unsigned id) {
    const int i = FindSystemFileIndex(id);
    if (i < 0 || !idCounts(id)) return false;
    out = !g_names[i].empty() ? g_names[i] : loadTableName(id);
    return !out.empty();
}

// Compares each table's name in list order, case ignored, and returns the first match; each call
// may load up to 55 strings.
unsigned FindSystemFileId(const std::string& name) {
    for (unsigned id : kSystemFileIds) {
        std::string candidate;
        if (GetSystemFileName(candidate, id) && platform::equalsIgnoreCase(candidate, name))
            return id;
    }
    return 0;
}

int32_t GetExpectedFileCode(unsigned id) {
    if (!idCounts(id)) return 0;
    // FNV-1a over both ids, then a final mix; the build tool writes the same codes.
    uint32_t h = 2166136261u;
    // The two ids are hashed as 8 bytes, the low byte of each first, starting from the 32-bit FNV
    // offset basis and multiplying by the FNV prime; the closing xor-shift folds the high bits
    // into the low ones.
    for (uint32_t v : {static_cast<uint32_t>(id), static_cast<uint32_t>(IDS_ARCHIVE_NAME)})
        for (int byte = 0; byte < 4; ++byte) {
            h ^= (v >> (8 * byte)) & 0xFFu;
            h *= 16777619u;
        }
    h ^= h >> 15;
    // A hash of 0 becomes 1 because 0 means no code to callers; on two's-complement targets the
    // cast keeps the bits, so hashes above 0x7FFFFFFF come out negative.
    return h == 0 ? 1 : static_cast<int32_t>(h);
}

// One object for the whole program, created on first call; its folder is the state that
// SetDirectory changes for every later caller.
CSystemDataArchive& SystemDataArchive() {
    static CSystemDataArchive archive;
    return archive;
}

// Rebuilt on each call from the stored folder and the IDS_ARCHIVE_NAME string, so it follows any
// later SetDirectory.
std::string CSystemDataArchive::GetArchivePath() const {
    const std::string name = platform::loadString(IDS_ARCHIVE_NAME);
    return platform::namedFilePath(m_folder, name).string();
}

// Checks the given folder, or the stored one when folder is null, without storing anything; when
// log is not null it gets both failure lines.
bool CSystemDataArchive::CheckDirectory(const std::string* folder, bool checkArchive,
                                        std::ostream* log) const {
    const std::string dir = WithSeparator(folder != nullptr ? *folder : m_folder);
    if (dir.empty()) {
        logLine(log, "No path available for archive file.");
        logLine(log, "Could not set path for archive file.");
        return false;
    }
    if (checkArchive) {
        const std::string name = platform::loadString(IDS_ARCHIVE_NAME);
        const auto file = platform::findNamedFile(dir, name);
        std::error_code ec;
        // The name must resolve through findNamedFile to a regular file; a folder with that name
        // fails as missing.
        if (!file || !fs::is_regular_file(*file, ec)) {
            logLine(log, messageWithPath(IDS_FILE_DOES_NOT_EXIST, dir + name));
            logLine(log, "Could not set path for archive file.");
            return false;
        }
    }
    return true;
}

bool CSystemDataArchive::SetDirectory(const std::string& folder, bool checkArchive,
                                      std::ostream* log) {
    // The folder is stored only after it passes CheckDirectory, so a failed call keeps the
    // previous folder.
    if (folder.empty() || !CheckDirectory(&folder, checkArchive, log)) return false;
    m_folder = WithSeparator(folder);
    return true;
}

std::string CSystemDataArchive::DefaultTargetDirectory() {
    return DataFolder() + kSysDataFolder + "/";
}

// Only an empty result fails. A target that is missing or not writable is only logged and the call
// still returns true, so that problem shows up later as an error from the write.
bool CSystemDataArchive::SetTargetDirectory(std::string& out, const std::string* target,
                                            std::ostream* log) const {
    std::error_code ec;
    if (target == nullptr) {
        out = DefaultTargetDirectory();
        // The default folder is created on demand; a creation error is ignored here and shows in
        // the checks below.
        fs::create_directories(out, ec);
    } else {
        out = WithSeparator(*target);
    }
    if (out.empty()) {
        logLine(log, "No path available for dBase files.");
        logLine(log, "Could not set target path for database files.");
        return false;
    }
    if (!fs::is_directory(out, ec))
        logLine(log, messageWithPath(IDS_CANNOT_ACCESS_DIRECTORY, out));
    else if (::access(out.c_str(), W_OK) != 0)
        logLine(log, messageWithPath(IDS_DIRECTORY_NOT_WRITABLE, out));
    return true;
}

// Lists every entry, going on past warnings and skipping each entry's data; it returns true only
// when reading stopped at the end of the archive, and out may hold a partial list when it returns
// false.
bool CSystemDataArchive::ReadDirectory(std::vector<ArchiveEntryInfo>& out) const {
    out.clear();
    Reader a = openReader(GetArchivePath());
    if (!a) return false;
    archive_entry* entry = nullptr;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        const char* name = archive_entry_pathname(entry);
        out.push_back({name != nullptr ? name : "", storedCode(entry)});
        archive_read_data_skip(a.get());
    }
    return r == ARCHIVE_EOF;
}

// The checks run in a fixed order, each with its own message id: archive present, target usable,
// id named, code known, archive readable, then the first entry whose name matches with case
// ignored.
int CSystemDataArchive::ExtractSystemFile(unsigned id, const std::string* target,
                                          const char* extension) const {
    if (!CheckDirectory(nullptr, true, nullptr)) return IDS_ARCHIVE_MISSING;
    std::string folder;
    if (!SetTargetDirectory(folder, target, nullptr)) return IDS_CANNOT_ACCESS_DIRECTORY;
    std::string name;
    if (!GetSystemFileName(name, id)) return IDS_INVALID_FILE_INDEX;
    const int32_t expected = GetExpectedFileCode(id);
    if (expected == 0) return IDS_NO_FILE_CODE;
    Reader a = openReader(GetArchivePath());
    if (!a) return IDS_ARCHIVE_MISSING;
    archive_entry* entry = nullptr;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        const char* stored = archive_entry_pathname(entry);
        if (stored == nullptr || !platform::equalsIgnoreCase(stored, name)) continue;
        // A wrong code on the first match fails at once; later entries with the same name are not
        // tried.
        if (storedCode(entry) != expected) return IDS_ARCHIVE_CORRUPT;
        // The stored name matched a table name, so it is one plain component.
        return writeEntryData(a.get(), withExtension(folder, stored, extension));
    }
    // Running out of entries gives IDS_NO_ARCHIVE_ENTRY; stopping on a read error gives
    // IDS_ARCHIVE_MISSING.
    return r == ARCHIVE_EOF ? IDS_NO_ARCHIVE_ENTRY : IDS_ARCHIVE_MISSING;
}

int CSystemDataArchive::ExtractSystemFileByName(const std::string& name, const std::string* target,
                                                const char* extension) const {
    // The name only selects the id; the file is then written under the name stored in the archive.
    const unsigned id = FindSystemFileId(name);
    if (id == 0) return IDS_NO_ARCHIVE_ENTRY;
    return ExtractSystemFile(id, target, extension);
}

// Extracts every entry under its stored name without comparing check codes; entries with an empty
// or non-plain name are logged and skipped, and the next header read passes over their data.
bool CSystemDataArchive::DearchiveSystemFiles(std::ostream& log, const std::string* target) const {
    log << "Dearchiving all system files " << '\n';
    std::string folder;
    if (!SetTargetDirectory(folder, target, &log)) return false;
    if (!CheckDirectory(nullptr, true, &log)) {
        log << "Failed to get archive path name." << '\n';
        return false;
    }
    log << "from " << GetArchivePath() << '\n';
    Reader a = openReader(GetArchivePath());
    if (!a) return false;
    int count = 0;
    archive_entry* entry = nullptr;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        const char* stored = archive_entry_pathname(entry);
        if (stored == nullptr || *stored == '\0') {
            log << "Error: stored object without a name." << '\n';
            continue;
        }
        const std::string dest = folder + stored;
        log << "Extracting to " << dest << "..." << '\n';
        if (!isPlainName(stored)) {  // never write outside the target folder
            log << "Error: could not extract to " << folder << " " << stored << "." << '\n';
            continue;
        }
        if (writeEntryData(a.get(), dest) == 0) {
            log << platform::loadString(IDS_SUCCESS) << '\n';
            ++count;
        } else {
            log << platform::loadString(IDS_ERROR) << '\n';
        }
    }
    if (count == 0)
        log << "WARNING: No ";
    else
        log << count;
    log << " files extracted." << '\n';
    // True only when exactly 55 entries were written, so both a failed write and an extra entry
    // make it false.
    return count == kEntryCount;
}

// Needs a name and an expected code for each counted id, a matching entry with that code for each
// name, and exactly 55 entries in the archive.
bool CSystemDataArchive::VerifySystemArchive(std::ostream* log) const {
    logLine(log, "Verifiying archive against APX.EXE...");
    if (!CheckDirectory(nullptr, true, log)) return false;
    logLine(log, "Verifying codes for archive: " + GetArchivePath());
    std::vector<std::string> names;
    for (unsigned id : kSystemFileIds) {
        // Skipping ids that do not count leaves names shorter than 55, and a name that fails to
        // load clears the list; either way the size check below fails.
        if (!idCounts(id)) continue;
        std::string name;
        if (!GetSystemFileName(name, id)) {
            names.clear();
            break;
        }
        names.push_back(name);
    }
    if (static_cast<int>(names.size()) != kEntryCount) {
        logLine(log, "ERROR: failed to load SYS_DATA file tokens.");
        return false;
    }
    std::vector<int32_t> expected;
    for (const std::string& name : names) {
        // The id is found again from its name with case ignored, so the code is the one for the
        // first id that carries that name.
        const unsigned id = FindSystemFileId(name);
        const int32_t code = id != 0 ? GetExpectedFileCode(id) : 0;
        if (code == 0) {
            logLine(log, "ERROR: failed to load security code for " + name + ".");
            return false;
        }
        expected.push_back(code);
    }
    std::vector<ArchiveEntryInfo> entries;
    if (!ReadDirectory(entries)) return false;
    int matched = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (log != nullptr) *log << "Checking " << names[i] << " ";
        const ArchiveEntryInfo* found = nullptr;
        // The first entry with this name, case ignored, is the one compared, as in
        // ExtractSystemFile.
        for (const ArchiveEntryInfo& e : entries)
            if (platform::equalsIgnoreCase(e.name, names[i])) {
                found = &e;
                break;
            }
        if (found == nullptr) {
            logLine(log, "ERROR: no entry found for this file.");
        } else if (found->code == expected[i]) {
            logLine(log, "-OK  [" + std::to_string(found->code) + "]");
            ++matched;
        } else {
            logLine(log, "-Unequal");
            logLine(log, "   EXPECTED: " + std::to_string(expected[i]));
            logLine(log, "   FILE: " + std::to_string(found->code));
        }
    }
    // Exactly the 55 tables: an entry beyond them makes the archive not the one shipped.
    const bool complete = matched == kEntryCount && static_cast<int>(entries.size()) == kEntryCount;
    logLine(log, complete ? "All files are verified." : "One or more files are incorrect.");
    return complete;
}

// Everything goes to path plus ".tmp", which is renamed over path only after the archive closes,
// so a thrown error leaves path as it was, though the temp file may remain.
void WriteSystemArchive(const std::string& path, const std::vector<ArchiveSource>& sources) {
    struct WriterDeleter {
        void operator()(archive* a) const { archive_write_free(a); }
    };
    std::unique_ptr<archive, WriterDeleter> a(archive_write_new());
    archive_write_set_format_pax_restricted(a.get());
    archive_write_add_filter_gzip(a.get());
    const std::string temp = path + ".tmp";
    if (archive_write_open_filename(a.get(), temp.c_str()) != ARCHIVE_OK)
        throw std::runtime_error("cannot create " + temp);
    for (const ArchiveSource& src : sources) {
        std::ifstream in(src.file, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + src.file);
        // Each source is read whole into memory, since the entry size must be set before its
        // header is written.
        const std::string data((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                       archive_entry_free);
        archive_entry_set_pathname(entry.get(), src.name.c_str());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(data.size()));
        const std::string code = std::to_string(src.code);
        // The code is stored as decimal text, e.g. -42 as "-42", which parseCode reads back; pax
        // keeps such attributes in the entry's extended header.
        archive_entry_xattr_add_entry(entry.get(), kCheckCodeAttribute, code.data(), code.size());
        if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK ||
            archive_write_data(a.get(), data.data(), data.size()) !=
                static_cast<la_ssize_t>(data.size()))
            throw std::runtime_error("cannot write " + src.name + " into " + temp);
    }
    // Closing flushes the gzip trailer, so a failure here means the file is incomplete.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        throw std::runtime_error("cannot finish " + temp);
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) throw std::runtime_error("cannot create " + path);
}

}  // namespace apx::app
