/*
 * Keeps a handle that references this library, deletes the fill-in tiles listed in the terrain
 * folder's "terrainfiles.txt", and holds the pause that scenario checks take before writing
 * results. A list line is acted on only when it ends with the mark, and a file is deleted only
 * when its name matches a 3CD or GridFloat tile name and it is found as a regular file in that
 * folder. The pause is an atomic, so it can be set and read from different threads; its default is
 * 3000 ms.
 */
#include "elevscan/library_interface.h"

#include <dlfcn.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "apx/core/text/general_helpers.h"
#include "elevscan/terrain_utils.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"

namespace apx::elevscan {

namespace {

void* g_self = nullptr;
std::atomic<int> g_pauseMs{3000};

constexpr const char* kMark = "FilledInFile";
constexpr std::size_t kMarkedSuffix = 13;    // " FilledInFile"
constexpr std::size_t kMarkedGridBase = 17;  // " FilledInFile" and ".FLT"

// False when the range runs past the end, so a short name fails here and is never indexed beyond
// its size.
bool IsDigits(const std::string& s, std::size_t from, std::size_t count) {
    if (from + count > s.size()) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// "GF_" and eight digits, with the extension given or none.
bool IsGridTileName(const std::string& name, bool withExtension) {
    // The base is "GF_" plus eight digits, which is 11 characters; with an extension the name is
    // 15 characters.
    const std::size_t base = 11;
    if (name.size() != (withExtension ? base + 4 : base)) return false;
    if (Upper(name[0]) != 'G' || Upper(name[1]) != 'F' || name[2] != '_' || !IsDigits(name, 3, 8))
        return false;
    if (!withExtension) return true;
    const std::string ext = name.substr(base);
    return platform::equalsIgnoreCase(ext, ".FLT") || platform::equalsIgnoreCase(ext, ".HDR") ||
           platform::equalsIgnoreCase(ext, ".PRJ");
}

// "N40W075.3CD": hemisphere letters, two and three digits.
bool Is3CDTileName(const std::string& name) {
    // Seven characters of hemispheres and digits, then ".3CD".
    if (name.size() != 11) return false;
    const char ns = Upper(name[0]), ew = Upper(name[3]);
    return (ns == 'N' || ns == 'S') && IsDigits(name, 1, 2) && (ew == 'E' || ew == 'W') &&
           IsDigits(name, 4, 3) && platform::equalsIgnoreCase(name.substr(7), ".3CD");
}

bool IsFillInTileName(const std::string& name) {
    return IsGridTileName(name, true) || Is3CDTileName(name);
}

// Deletes the tile of that name in the folder, found ignoring case; anything that is not a
// plain tile name deletes nothing.
void DeleteTile(const std::filesystem::path& folder, const std::string& name) {
    // Because only an exact tile pattern passes, a listed line that holds a path separator, "..",
    // or other text deletes nothing. A missing file, or one that is not a regular file, is
    // skipped, and removal errors are ignored through `ec`.
    if (!IsFillInTileName(name)) return;
    const auto found = platform::findNamedFile(folder, name);
    std::error_code ec;
    if (found && std::filesystem::is_regular_file(*found, ec)) std::filesystem::remove(*found, ec);
}

void DeleteListedTile(const std::filesystem::path& folder, const std::string& line) {
    // Example: "GF_12345678.FLT FilledInFile" has 28 characters. 28-17 leaves "GF_12345678", whose
    // ".hdr" and ".prj" are deleted, and 28-13 leaves "GF_12345678.FLT". "N40W075.3CD
    // FilledInFile" yields only "N40W075.3CD".
    if (Upper(line[0]) == 'G' && Upper(line[1]) == 'F' && line.size() >= kMarkedGridBase) {
        const std::string base = line.substr(0, line.size() - kMarkedGridBase);
        if (IsGridTileName(base, false)) {
            DeleteTile(folder, base + ".hdr");
            DeleteTile(folder, base + ".prj");
        }
    }
    DeleteTile(folder, line.substr(0, line.size() - kMarkedSuffix));
}

}  // namespace

int LoadDLL(int* loaded) {
    // A nonzero `*loaded` means the caller already holds a reference, so nothing is taken twice.
    if (loaded != nullptr && *loaded != 0) return 0;
    // By the library's own absolute path, never through a search.
    Dl_info self{};
    void* handle = nullptr;
    // dladdr on one of this library's own functions yields the library's path. dlopen with
    // RTLD_NOLOAD then succeeds only when that library is already loaded, adding a reference
    // rather than loading a new copy.
    if (dladdr(reinterpret_cast<void*>(&LoadDLL), &self) != 0 && self.dli_fname != nullptr)
        handle = dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        char text[80];
        std::snprintf(text, sizeof text, "elevscan DLL did not load, error code = %d", 0);
        core::ShowMessageBox(CString(text), nullptr, nullptr, MB_OK);
        return 1;
    }
    g_self = handle;
    if (loaded != nullptr) *loaded = 1;
    return 0;
}

int UnloadDLL() {
    if (g_self == nullptr) return 1;
    // When dlclose fails, the handle is kept so a later call can try again.
    if (dlclose(g_self) != 0) return 0;
    g_self = nullptr;
    return 1;
}

void DeleteTerrainFilesTxt(std::string terrainDir) {
    const std::filesystem::path list = TerrainFilePath(terrainDir, "terrainfiles.txt");
    const std::filesystem::path folder = list.parent_path();
    std::error_code ec;
    std::ifstream in(list);
    if (in) {
        std::string line;
        while (std::getline(in, line)) {
            // Lines are cut to 254 characters and trailing whitespace, including the '\r' of CRLF
            // files, is trimmed before the mark is compared. A line that is all whitespace becomes
            // empty, because npos+1 is 0.
            if (line.size() > 254) line.resize(254);
            line.erase(line.find_last_not_of(" \t\r\n\f\v") + 1);
            const std::size_t mark = std::char_traits<char>::length(kMark);
            if (line.size() >= kMarkedSuffix && line.compare(line.size() - mark, mark, kMark) == 0)
                DeleteListedTile(folder, line);
        }
        in.close();
    }
    // The list is removed even when it could not be opened, and a removal error is ignored.
    std::filesystem::remove(list, ec);
}

int CheckPauseMilliseconds() { return g_pauseMs.load(); }
void SetCheckPauseMilliseconds(int milliseconds) {
    // Negative values are clamped, so -5 stores 0, which makes PauseBeforeResults skip the sleep.
    g_pauseMs.store(milliseconds < 0 ? 0 : milliseconds);
}

void PauseBeforeResults() {
    if (const int ms = CheckPauseMilliseconds(); ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace apx::elevscan
