/*
 * Reads study.csv into numbered lines and their fields, then answers key lookups on them.
 * readStudyCsv loads the whole file and refuses it when a CR is not followed by LF. It skips a
 * leading UTF-8 byte-order mark and splits the rest at LF, dropping one CR before each LF. Each
 * line keeps its text, the fields splitStudyCsvLine gives, and whether it is free of NUL bytes.
 * lastLine finds a key from the end, and the value helpers read field 2 onward.
 */
#include "engines/common/study_csv.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "platform/base/input_file.h"

namespace apx::engines {

namespace {

constexpr char kSeparator = ',';
constexpr char kQuote = '"';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Trims blanks only; the splitter has already turned tabs into blanks. An empty or all-blank field
// comes back as one blank.
std::string trimmed(std::string text) {
    const auto end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    text.erase(0, text.find_first_not_of(' '));
    return text.empty() ? std::string(" ") : text;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string::npos; }

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool readAll(const std::filesystem::path& path, std::string& bytes) {
    platform::InputStatus status{};
    std::unique_ptr<std::FILE, FileCloser> file(platform::openRegularFile(path, "rb", status));
    if (!file) return false;
    char buffer[8192];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
        bytes.append(buffer, n);
    return !std::ferror(file.get());
}

bool hasLoneCarriageReturn(std::string_view bytes) {
    for (std::size_t at = bytes.find('\r'); at != std::string_view::npos;
         at = bytes.find('\r', at + 1))
        if (at + 1 == bytes.size() || bytes[at + 1] != '\n') return true;
    return false;
}

}  // namespace

const std::string& StudyCsvLine::field(int n) const {
    static const std::string missing = "?";
    return n >= 1 && n <= static_cast<int>(fields.size()) ? fields[static_cast<std::size_t>(n - 1)]
                                                          : missing;
}

std::string StudyCsvLine::key() const { return upper(field(1)); }

bool StudyCsvFile::holdsNothing() const {
    return std::all_of(lines.begin(), lines.end(),
                       [](const StudyCsvLine& line) { return isBlank(line.text); });
}

// Searches from the last line back, so a key repeated later wins; lines holding a NUL are passed
// over even when their key matches.
const StudyCsvLine* StudyCsvFile::lastLine(std::string_view key) const {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (line->readable && line->key() == key) return &*line;
    return nullptr;
}

StudyCsvStatus readStudyCsv(const std::filesystem::path& path, StudyCsvFile& out) {
    out = {};
    std::string bytes;
    if (!readAll(path, bytes)) return StudyCsvStatus::CannotOpen;
    if (hasLoneCarriageReturn(bytes)) return StudyCsvStatus::LoneCarriageReturns;
    std::string_view rest = bytes;
    if (rest.starts_with(kByteOrderMark)) {
        out.byteOrderMark = true;
        rest.remove_prefix(kByteOrderMark.size());
    }
    out.lastLineEnded = rest.empty() || rest.back() == '\n';
    for (int number = 1; !rest.empty(); ++number) {
        // On a last line without LF, find gives npos, which min turns into the rest's length so
        // that the whole rest becomes the line.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view text = rest.substr(0, end);
        if (text.ends_with('\r')) text.remove_suffix(1);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        StudyCsvLine line;
        line.number = number;
        line.text = std::string(text);
        line.fields = splitStudyCsvLine(text);
        // A line with a NUL is still split and numbered, so later line numbers stay true; only its
        // readable flag marks it.
        line.readable = text.find('\0') == std::string_view::npos;
        out.lines.push_back(std::move(line));
    }
    return StudyCsvStatus::Read;
}

std::vector<std::string> splitStudyCsvLine(std::string_view text) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;  // inside a quoted stretch
    bool closed = false;  // the quoted stretch ended: the rest of the field is dropped
    for (char c : text) {
        if (c == '\t') c = ' ';
        if (quoted) {
            if (c == kQuote) {
                quoted = false;
                closed = true;
            } else {
                field.push_back(c);
            }
        } else if (c == kSeparator) {
            fields.push_back(trimmed(std::move(field)));
            field.clear();
            closed = false;
        } else if (closed) {
            continue;
        } else if (c == kQuote) {
            // An opening quote discards what came before it in the field, and after the closing
            // quote everything up to the next comma is dropped. So x"a,b"y reads as a,b, and
            // "a""b" reads as a.
            field.clear();
            quoted = true;
        } else {
            field.push_back(c);
        }
    }
    // The last field is pushed even when empty, so a line ending in a comma gets a blank last
    // field and every line has at least one field.
    fields.push_back(trimmed(std::move(field)));
    return fields;
}

std::vector<std::string> listIdentifiers(const StudyCsvLine& line) {
    std::vector<std::string> ids;
    // Starts at the third field, after the key and the count; empty fields, already single blanks,
    // are skipped.
    for (std::size_t i = 2; i < line.fields.size(); ++i)
        if (!isBlank(line.fields[i])) ids.push_back(upper(line.fields[i]));
    return ids;
}

std::string textValue(const StudyCsvLine& line) {
    const std::string& value = line.field(2);
    // Any one-character value, blank or not, reads as empty.
    return value.size() == 1 ? std::string() : value;
}

std::string folderValue(const StudyCsvLine& line) {
    std::string folder = textValue(line);
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

}  // namespace apx::engines
