/*
 * Reads a delimited text file one line at a time and splits each line into fields. init must run
 * first: it sets the delimiter, quote, trim mode and two capacities, and open refuses to start
 * while either capacity is 0. read_line gathers the raw characters, split walks them under the
 * quote rules, and addField caps the field count and trims. field and field_int then read only
 * from the fields of the current line.
 */
#include "text_table.h"

#include <climits>

#include "platform/base/input_file.h"

namespace apx::flight {

bool TextTable::init(char delimiter, char quote, int lineCapacity, int fieldCapacity,
                     int trimMode) {
    // The capacities are zeroed as well, so a later open fails instead of reading with settings
    // from an earlier init.
    if (delimiter == ' ' || quote == ' ') {
        lineCapacity_ = fieldCapacity_ = 0;
        return false;
    }
    delimiter_ = delimiter;
    quote_ = quote;
    // A zero or negative capacity becomes 0, which makes open refuse the file.
    lineCapacity_ = lineCapacity > 0 ? static_cast<size_t>(lineCapacity) : 0;
    fieldCapacity_ = fieldCapacity > 0 ? static_cast<size_t>(fieldCapacity) : 0;
    trimMode_ = trimMode;
    return true;
}

bool TextTable::open(const std::filesystem::path& path) {
    // Closing first drops any earlier handle and the previous line's fields.
    close();
    if (lineCapacity_ == 0 || fieldCapacity_ == 0) return false;
    // Only a regular file: a device would never end and a pipe would wait for a writer.
    apx::platform::InputStatus status{};
    file_ = apx::platform::openRegularFile(path, "rb", status);
    return file_ != nullptr;
}

void TextTable::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    fields_.clear();
}

bool TextTable::read_line() {
    fields_.clear();
    if (!file_) return false;
    std::string line;
    int c = std::fgetc(file_);
    // A blank line still returns true, with one field holding a single blank.
    if (c == EOF) return false;
    // A line longer than the capacity keeps its head; the rest of it is skipped.
    for (; c != EOF && c != '\n'; c = std::fgetc(file_))
        if (line.size() + 1 < lineCapacity_) line.push_back(static_cast<char>(c));
    // At most lineCapacity − 1 characters are kept, so a carriage return is dropped only when it
    // falls inside the kept head.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    split(line);
    return true;
}

void TextTable::split(const std::string& line) {
    fields_.clear();
    std::string text;
    bool quoted = false;  // inside a quoted stretch
    bool closed = false;  // the quoted stretch ended: the rest of the field is dropped
    for (char c : line) {
        // Tabs become blanks, so trimming, which cuts only blanks, cuts them too.
        if (c == '\t' && delimiter_ != '\t') c = ' ';
        if (quoted) {
            if (c == quote_) {
                quoted = false;
                closed = true;
            } else {
                text.push_back(c);
            }
        } else if (c == delimiter_) {
            addField(std::move(text));
            text.clear();
            closed = false;
        } else if (closed) {
            continue;
        } else if (c == quote_) {
            text.clear();
            quoted = true;
        } else {
            text.push_back(c);
        }
    }
    // The last field is always added, so a line ending in the delimiter gets a final one-blank
    // field.
    addField(std::move(text));
}

void TextTable::addField(std::string text) {
    // Fields past the capacity are dropped without notice.
    if (fields_.size() >= fieldCapacity_) return;
    if (trimMode_ == 1 || trimMode_ == 2) {
        size_t end = text.find_last_not_of(' ');
        text.erase(end == std::string::npos ? 0 : end + 1);
    }
    if (trimMode_ == 2) text.erase(0, text.find_first_not_of(' '));
    // An empty field becomes one blank, so field never hands back an empty string.
    if (text.empty()) text = " ";
    fields_.push_back(std::move(text));
}

bool TextTable::field(int n, std::string& out) const {
    if (n < 1 || n > field_count()) {
        out = "?";
        return false;
    }
    out = fields_[static_cast<size_t>(n - 1)];
    return true;
}

int TextTable::field_int(int n) const {
    std::string text;
    if (!field(n, text)) return -999999;
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The value is clamped while it accumulates: 99999999999 gives INT_MAX, its negative
        // −INT_MAX. Reading stops at the first non-digit, so 12.7 gives 12.
        if (value > INT_MAX) value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace apx::flight
