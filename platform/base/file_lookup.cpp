/*
 * Resolves file names while ignoring ASCII case, for folders copied from systems whose names
 * ignore case. The exact name is tried first, then each directory entry in turn. namedFilePath
 * falls back to the unmatched path so that callers can create the file.
 */
#include "file_lookup.h"

#include <cctype>
#include <system_error>

namespace apx::platform {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower needs values representable as unsigned char, hence the casts, since char
        // may be signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::optional<std::filesystem::path> findNamedFile(const std::filesystem::path& dir,
                                                   std::string_view name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exact = dir / fs::path(std::string(name));
    // The error_code overload does not throw; an error counts as absent.
    if (fs::exists(exact, ec)) return exact;
    // An error opening or advancing the listing ends the scan with nullopt. Entries come in
    // directory order, so among several case variants the first one met wins.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalsIgnoreCase(it->path().filename().string(), name)) return it->path();
    }
    return std::nullopt;
}

std::filesystem::path namedFilePath(const std::filesystem::path& dir, std::string_view name) {
    if (auto found = findNamedFile(dir, name)) return *found;
    return dir / std::filesystem::path(std::string(name));
}

std::string normalizeSeparators(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

}  // namespace apx::platform
