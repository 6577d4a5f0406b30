/*
 * Turns command-line arguments into folder words and finds folders and paths on disk. Folder words
 * end in '/'. A case or scenario name is checked with isSafeChildName before any search, and a
 * failing filesystem check reads as false rather than throwing.
 */
#include "folders.h"

#include <cctype>
#include <system_error>

#include "platform/base/file_lookup.h"
#include "platform/base/safe_path.h"

namespace apx::flight {
namespace fs = std::filesystem;

std::string argumentText(const char* arg) {
    if (!arg) return {};
    std::string_view text(arg);
    // An all-quote text gives npos, which the min clamps to the length, leaving it empty. Without
    // a closing quote the rest is kept, so `"abc` gives abc.
    text.remove_prefix(std::min(text.find_first_not_of('"'), text.size()));
    return std::string(text.substr(0, text.find('"')));
}

std::string upperCase(std::string_view text) {
    std::string out(text);
    // Goes through unsigned char, since std::toupper is undefined for negative values other than
    // EOF.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string folderWord(std::string_view text) {
    std::string word = apx::platform::normalizeSeparators(text);
    // For an all-blank word, npos + 1 wraps to 0, so everything is erased and the word becomes
    // "/".
    word.erase(word.find_last_not_of(' ') + 1);
    if (word.empty() || word.back() != '/') word.push_back('/');
    return word;
}

std::optional<fs::path> findChildFolder(const fs::path& parent, std::string_view name) {
    if (!apx::platform::isSafeChildName(name)) return std::nullopt;
    auto found = apx::platform::findNamedFile(parent, name);
    std::error_code ec;
    if (!found || !fs::is_directory(*found, ec)) return std::nullopt;
    if (!apx::platform::isInside(parent, *found)) return std::nullopt;
    return found;
}

platform::FolderHandle openChildFolder(const platform::FolderHandle& parent,
                                       std::string_view name) {
    const std::optional<std::string> found =
        apx::platform::isSafeChildName(name) ? parent.FindName(name) : std::nullopt;
    // When the name is unsafe or FindName finds nothing, Child gets the name exactly as passed.
    return parent.Child(found.value_or(std::string(name)));
}

bool isAccessiblePath(std::string_view text) {
    if (text.empty()) return false;
    std::error_code ec;
    return fs::exists(fs::path(apx::platform::normalizeSeparators(text)), ec);
}

bool isAccessibleFolder(std::string_view text) {
    if (text.empty()) return false;
    std::error_code ec;
    return fs::is_directory(fs::path(apx::platform::normalizeSeparators(text)), ec);
}

std::string asFolderWord(const fs::path& folder) {
    std::string word = folder.generic_string();
    // An empty path gives "/".
    if (word.empty() || word.back() != '/') word.push_back('/');
    return word;
}

}  // namespace apx::flight
