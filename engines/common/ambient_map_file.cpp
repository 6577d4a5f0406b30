#include "engines/common/ambient_map_file.h"

#include <sys/types.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace apx::engines {

namespace {

constexpr int kHeaderLines = 6;
constexpr const char* kHeaderKeys[kHeaderLines] = {"ncols",     "nrows",    "xllcorner",
                                                   "yllcorner", "cellsize", "nodata_value"};
// A two-digit map is taken times ten: eight digits keep every value within 32 bits then.
constexpr std::size_t kLargestDigits = 8;
constexpr std::size_t kHeaderDigits = 10;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\x1a'; }

// The words of a line, split at blanks and tabs.
void splitWords(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isBlank(line[at])) ++at;
        const std::size_t start = at;
        while (at < line.size() && !isBlank(line[at])) ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
}

// The text of a whole number written with decimals that are all zero ("600.0", as a writer of
// real-valued grids leaves whole values) without them; any other text as it stands.
std::string_view withoutZeroDecimals(std::string_view text) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || point == 0 || text[point - 1] < '0' ||
        text[point - 1] > '9' || text.find_first_not_of('0', point + 1) != text.npos)
        return text;
    return text.substr(0, point);
}

// A sign and at most `digits` digits, within 32 bits.
std::optional<std::int32_t> wholeDigits(std::string_view text, std::size_t digits) {
    std::size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (text.size() == at || text.size() - at > digits) return std::nullopt;
    std::int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    if (text[0] == '-') value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> wholeNumber(std::string_view text, std::size_t digits) {
    return wholeDigits(withoutZeroDecimals(text), digits);
}

std::optional<double> finiteNumber(std::string_view text) {
    const std::string copy(text);
    char* end = nullptr;
    const double number = std::strtod(copy.c_str(), &end);
    if (copy.empty() || *end != '\0' || !std::isfinite(number)) return std::nullopt;
    return number;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Lines of the open file without their line ends; the file's size bounds them.
class LineReader {
public:
    explicit LineReader(std::FILE* in) : in_(in) {}
    ~LineReader() { std::free(buffer_); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool next(std::string_view& line) {
        const ssize_t n = ::getline(&buffer_, &capacity_, in_);
        if (n < 0) return false;
        std::size_t length = static_cast<std::size_t>(n);
        if (length > 0 && buffer_[length - 1] == '\n') --length;
        if (length > 0 && buffer_[length - 1] == '\r') --length;
        line = std::string_view(buffer_, length);
        if (first_ && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        first_ = false;
        ++number_;
        return true;
    }
    bool failed() const { return std::ferror(in_) != 0; }
    long number() const { return number_; }
    std::uint64_t offset() const { return static_cast<std::uint64_t>(std::ftell(in_)); }

private:
    std::FILE* in_;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    bool first_ = true;
    long number_ = 0;
};

AmbientMapResult damaged(std::string reason) {
    return {AmbientMapStatus::Damaged, std::move(reason)};
}

// A read that failed is the file's fault, not the map's: as a file that does not open.
AmbientMapResult refused(const LineReader& lines, const std::string& reason) {
    if (lines.failed()) return {AmbientMapStatus::NotOpened, "It cannot be read."};
    return damaged(reason);
}

// A word of the file as a message shows it: a byte that does not print (a NUL would end the
// message there) as '?'.
std::string quoted(std::string_view text) {
    std::string shown(text);
    for (char& c : shown)
        if (c < ' ' || c > '~') c = '?';
    return "'" + shown + "'";
}

// Lines 3 and 4 may give the centre of the south-west cell in place of its corner.
constexpr const char* kCentreKeys[kHeaderLines] = {"", "", "xllcenter", "yllcenter", "", ""};

bool namesCentre(std::string_view key, int k) {
    return *kCentreKeys[k] != '\0' && platform::equalsIgnoreCase(key, kCentreKeys[k]);
}

// Whether a header line's words give its value, its key first; why not when they do not.
std::optional<std::string> headerLineFault(const std::vector<std::string_view>& words, int k,
                                           AmbientHeaderForm form) {
    const std::string key = kHeaderKeys[k];
    const std::string where = "Its line " + std::to_string(k + 1);
    if (form == AmbientHeaderForm::ByPosition)
        return words.size() >= 2 ? std::nullopt
                                 : std::optional(where + " does not give " + key + ".");
    // Some writers spell the no-data key NODATA.
    const std::string_view first = words.empty() ? std::string_view() : words[0];
    const bool named = platform::equalsIgnoreCase(first, key) || namesCentre(first, k) ||
                       (k == 5 && platform::equalsIgnoreCase(first, "nodata"));
    if (words.size() != 2 || !named) return where + " does not give " + key + " and its value.";
    return std::nullopt;
}

// The six header lines into the map; empty when they are whole. By position, the no-data
// value is a word that cells are compared with, not a number: it goes to `nodataWord`. A
// corner given as the centre of its cell is moved half a cell to the south-west.
std::optional<std::string> readHeader(LineReader& lines, AmbientMapText& map,
                                      AmbientHeaderForm form, std::string& nodataWord) {
    std::string_view line;
    std::vector<std::string_view> words;
    bool centre[kHeaderLines] = {};
    for (int k = 0; k < kHeaderLines; ++k) {
        const std::string key = kHeaderKeys[k];
        if (!lines.next(line)) return "It ends before its header line " + key + ".";
        splitWords(line, words);
        if (auto why = headerLineFault(words, k, form)) return why;
        centre[k] = namesCentre(words[0], k);
        const std::string_view value = words[1];
        if (k == 5 && form == AmbientHeaderForm::ByPosition) {
            nodataWord = withoutZeroDecimals(value);
            map.nodata = kAmbientNodata;
            continue;
        }
        if (k == 0 || k == 1 || k == 5) {
            const auto number = wholeNumber(value, kHeaderDigits);
            if (!number || (k < 2 && *number <= 0))
                return "Its " + key + " " + quoted(value) + " is not a " +
                       (k < 2 ? "positive " : "") + "whole number.";
            (k == 0 ? map.columns : k == 1 ? map.rows : map.nodata) = *number;
            continue;
        }
        const auto number = finiteNumber(value);
        const double limit = k == 2 ? 180 : k == 3 ? 90 : 180;
        if (!number || std::fabs(*number) > limit || (k == 4 && *number <= 0))
            return "Its " + key + " " + quoted(value) + " is not " +
                   (k == 4 ? "a cell size in degrees." : "a position in degrees.");
        (k == 2 ? map.west : k == 3 ? map.south : map.cellSize) = *number;
    }
    if (centre[2]) map.west -= map.cellSize / 2;
    if (centre[3]) map.south -= map.cellSize / 2;
    return std::nullopt;
}

// nrows lines of ncols values; empty when they are whole. A value written as `nodataWord`
// (when there is one) is a cell without data.
std::optional<std::string> readValues(LineReader& lines, AmbientMapText& map,
                                      std::string_view nodataWord) {
    std::string_view line;
    std::vector<std::string_view> words;
    words.reserve(static_cast<std::size_t>(map.columns));
    for (int r = 0; r < map.rows; ++r) {
        const std::string row = "row " + std::to_string(r + 1);
        if (!lines.next(line))
            return "It ends after " + std::to_string(r) + " of the " + std::to_string(map.rows) +
                   " rows of values its header gives.";
        splitWords(line, words);
        if (words.size() != static_cast<std::size_t>(map.columns))
            return "Its " + row + " holds " + std::to_string(words.size()) +
                   " values where its header gives " + std::to_string(map.columns) + ".";
        for (const std::string_view word : words) {
            // "600.0" is the value 600 and is written, in whole digits, as "600".
            const std::string_view whole = withoutZeroDecimals(word);
            if (!nodataWord.empty() && whole == nodataWord) {
                map.values.push_back(kAmbientNodata);
                continue;
            }
            const auto value = wholeDigits(whole, kLargestDigits);
            if (!value)
                return "Its value " + quoted(word) + " in " + row +
                       " is not a whole number of at most 8 digits.";
            map.twoDigit = map.twoDigit || whole.size() == 2;
            map.values.push_back(*value);
        }
    }
    while (lines.next(line)) {
        splitWords(line, words);
        if (!words.empty())
            return "It holds more than the " + std::to_string(map.rows) +
                   " rows of values its header gives.";
    }
    return std::nullopt;
}

}  // namespace

AmbientMapResult readAmbientMapText(const std::filesystem::path& path, AmbientMapText& map,
                                    AmbientHeaderForm form) {
    map = AmbientMapText{};
    platform::InputStatus status{};
    std::uint64_t size = 0;
    std::unique_ptr<std::FILE, FileCloser> in(platform::openRegularFile(path, "rb", status, &size));
    if (!in) return {AmbientMapStatus::NotOpened, "It " + platform::inputStatusText(status) + "."};
    LineReader lines(in.get());
    std::string nodataWord;
    if (auto why = readHeader(lines, map, form, nodataWord)) return refused(lines, *why);
    // Every value takes a character and a blank or line end after it, the last one perhaps
    // none: a header that promises more than the file holds is refused before any is taken.
    const std::uint64_t count =
        static_cast<std::uint64_t>(map.columns) * static_cast<std::uint64_t>(map.rows);
    const std::uint64_t left = size - std::min(size, lines.offset());
    if (2 * count - 1 > left)
        return damaged("Its header gives " + std::to_string(map.columns) + " x " +
                       std::to_string(map.rows) + " values, more than its " + std::to_string(size) +
                       " bytes can hold.");
    map.values.reserve(count);
    if (auto why = readValues(lines, map, nodataWord)) return refused(lines, *why);
    if (lines.failed()) return refused(lines, {});
    return {AmbientMapStatus::Read, {}};
}

}  // namespace apx::engines
