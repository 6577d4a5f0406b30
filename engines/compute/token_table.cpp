/*
 * Reads a text file into rows of separator-delimited tokens and hands them out through a row and
 * token cursor, with TokenString buffers carrying single tokens. open resets all state and calls
 * read. read splits the bytes into lines, rejects an overlong line and turns each line into a row
 * holding its text and each token's offset and length. nextRow, nextToken, advance and tokenAt
 * move the cursor, and the typed getters go through tokenAt; createRows and setRow build rows in
 * memory instead.
 */
#include "token_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/base/file_lookup.h"

namespace apx::compute {

using namespace token_status;

// ---- TokenString ---------------------------------------------------------------------

TokenString::TokenString() : buffer_(kTokenCapacity, '\0') {}

// A text longer than kTokenCapacity gets a buffer of its own length. Otherwise the given capacity
// holds and cuts the text without a terminating zero, so capacity 4 and "abcdef" give "abcd" with
// length 4.
TokenString::TokenString(const char* text, std::size_t capacity) {
    if (!text) return;
    const std::size_t len = std::strlen(text);
    buffer_.assign(len > kTokenCapacity ? len : capacity, '\0');
    std::copy_n(text, std::min(len, buffer_.size()), buffer_.begin());
    recomputeLength();
}

void TokenString::clear() {
    std::fill(buffer_.begin(), buffer_.end(), '\0');
    length_ = 0;
}

void TokenString::recomputeLength() {
    length_ = static_cast<std::size_t>(std::find(buffer_.begin(), buffer_.end(), '\0') -
                                       buffer_.begin());
}

bool TokenString::copyFrom(const TokenString& source, std::size_t destinationOffset,
                           std::size_t sourcePosition, std::size_t count) {
    if (count > capacity() || count > source.capacity()) return false;
    // Both ends are checked too, so that no offset reads or writes past a buffer.
    if (destinationOffset + count > capacity() || sourcePosition + count > source.capacity())
        return false;
    std::copy_n(source.buffer_.begin() + static_cast<std::ptrdiff_t>(sourcePosition), count,
                buffer_.begin() + static_cast<std::ptrdiff_t>(destinationOffset));
    // Copied zeros count: the length is taken again from the first zero, so a copy into the middle
    // can shorten or lengthen the text.
    recomputeLength();
    return true;
}

bool TokenString::append(const TokenString& source, std::size_t sourcePosition,
                         std::size_t count) {
    if (sourcePosition > source.length()) return false;
    // A count of 0 takes the rest of the source; the copy lands at the current length, over the
    // terminating zero.
    if (count == 0) count = source.length() - sourcePosition;
    if (sourcePosition + count > source.capacity() || length_ + count > capacity()) return false;
    std::copy_n(source.buffer_.begin() + static_cast<std::ptrdiff_t>(sourcePosition), count,
                buffer_.begin() + static_cast<std::ptrdiff_t>(length_));
    recomputeLength();
    return true;
}

// A negative start counts as 0, a start beyond end as 0, an end beyond the length as the
// length, and (0, 0) as the whole text.
std::string TokenString::range(int start, int end) const {
    const int len = static_cast<int>(length_);
    if (start == 0 && end == 0) end = len;
    if (start < 0) start = 0;
    if (end > len) end = len;
    // An inverted pair keeps its end and starts at 0: on "hello", (3, 2) gives "he".
    if (start > end) start = 0;
    if (end <= start) return {};
    return std::string(buffer_.data() + start, static_cast<std::size_t>(end - start));
}

int TokenString::toInt(int start, int end) const { return std::atoi(range(start, end).c_str()); }

double TokenString::toDouble(int start, int end) const {
    return std::atof(range(start, end).c_str());
}

// Returns the index of the nth occurrence of ch at or after `from`, also kept in lastSearch_. It
// returns 0 when `from` is past the text and -99 for fewer than n matches or any n below 1. A
// match at index 0 is reported as -98, since 0 is already taken.
int TokenString::findNth(char ch, int n, int from) {
    const int len = static_cast<int>(length_);
    if (from < 0) from = 0;
    if (from >= len) return lastSearch_ = 0;
    int seen = 0;
    for (int i = from; i < len; ++i) {
        if (buffer_[static_cast<std::size_t>(i)] == ch && ++seen == n)
            return lastSearch_ = (i == 0 ? -98 : i);
    }
    return lastSearch_ = -99;
}

// ---- TokenTable: reading -------------------------------------------------------------

int TokenTable::open(const std::filesystem::path& path, std::string_view separators,
                     std::uint64_t maxBytes) {
    // Each call starts from an empty table with the cursor at 0, 0, so a failed open keeps no rows
    // of an earlier file and leaves loaded_ false.
    rows_.clear();
    tokenTotal_ = 0;
    longestLine_ = 0;
    currentRow_ = currentTok_ = 0;
    separators_ = separators;
    loaded_ = false;
    inputStatus_ = platform::InputStatus::Missing;
    if (path.empty()) return kCannotOpen;
    const int status = read(platform::normalizeSeparators(path.string()), maxBytes);
    loaded_ = status == kSuccess;
    return status;
}

int TokenTable::read(const std::filesystem::path& path, std::uint64_t maxBytes) {
    const platform::InputBytes in = platform::readInputFile(path, maxBytes);
    inputStatus_ = in.status;
    if (in.status == platform::InputStatus::TooLarge) return kTooLarge;
    if (!in.ok()) return kCannotOpen;
    // Lines end at LF; a CR before it belongs to the line end, and a last line without
    // one counts as if it had one.
    std::vector<std::string_view> lines;
    const std::string_view text = in.bytes;
    // The loop stops when `at` reaches the size, so a final LF adds no empty row, while blank
    // lines inside the file give rows with no tokens.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        longestLine_ = std::max(longestLine_, line.size());
        // This returns before any row is built, so one overlong line leaves the table empty.
        if (longestLine_ > kMaxLineLength) return kLineTooLong;
        lines.push_back(line);
        at = end + 1;
    }
    rows_.reserve(lines.size());
    for (const std::string_view line : lines) {
        rows_.push_back(tokenise(line));
        tokenTotal_ += static_cast<int>(rows_.back().tokens.size());
    }
    return kSuccess;
}

TokenRow TokenTable::tokenise(std::string_view line) const {
    TokenRow row;
    row.text = line;
    std::size_t pos = 0;
    while (pos < line.size()) {
        // Runs of separators are skipped whole, so no empty tokens arise: with separators " ," the
        // line "a, b" gives tokens at 0 and 3, each of length 1.
        const std::size_t start = line.find_first_not_of(separators_, pos);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(separators_, start);
        if (end == std::string_view::npos) end = line.size();
        row.tokens.push_back(
            {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)});
        pos = end;
    }
    return row;
}

int TokenTable::tokenCount(int row) const {
    if (row < 0 || row >= rowCount()) return 0;
    return static_cast<int>(rows_[static_cast<std::size_t>(row)].tokens.size());
}

bool TokenTable::onToken() const {
    return currentTok_ >= 0 && currentTok_ < tokenCount(currentRow_);
}

int TokenTable::rewind() {
    currentRow_ = currentTok_ = 0;
    return kRewound;
}

int TokenTable::nextRow(int n) {
    // A move past the last row returns kEndOfTable and leaves the cursor where it was; nextToken
    // does the same at the row's end with kEndOfRow.
    if (currentRow_ + n >= rowCount()) return kEndOfTable;
    currentRow_ += n;
    currentTok_ = 0;
    return kRowMoved;
}

int TokenTable::nextToken(int n) {
    if (currentTok_ + n >= tokenCount(currentRow_)) return kEndOfRow;
    currentTok_ += n;
    return kTokenMoved;
}

int TokenTable::advance() {
    // At a row's end advance goes to token 0 of the next row even when that row has no tokens, so
    // the cursor can rest where onToken is false.
    if (currentTok_ + 1 < tokenCount(currentRow_)) {
        ++currentTok_;
        return kSuccess;
    }
    if (currentRow_ + 1 >= rowCount()) return kEndOfTable;
    ++currentRow_;
    currentTok_ = 0;
    return kSuccess;
}

int TokenTable::currentToken(int& row, int& token, TokenString& destination) const {
    row = currentRow_;
    token = currentTok_;
    destination.clear();
    if (!onToken()) return kTokenMoved;
    const std::string source(
        rows_[static_cast<std::size_t>(currentRow_)].token(static_cast<std::size_t>(currentTok_)));
    // A token longer than 512 characters has its own length as capacity.
    const TokenString copy(source.c_str(), kTokenCapacity);
    // The copy is cut to the destination's capacity: a token longer than kTokenCapacity read into
    // a default TokenString keeps only its first kTokenCapacity characters. Off a token, the
    // destination is left empty and the status is kTokenMoved.
    destination.copyFrom(copy, 0, 0, std::min(copy.length(), destination.capacity()));
    return kSuccess;
}

int TokenTable::tokenAt(int row, int token, TokenString& destination) {
    if (row < 0 || row >= rowCount() || token < 0 || token >= tokenCount(row)) {
        destination.clear();
        return kTokenMoved;
    }
    currentRow_ = row;
    currentTok_ = token;
    int r = 0, t = 0;
    return currentToken(r, t, destination);
}

int TokenTable::intAt(int row, int token) {
    TokenString s;
    tokenAt(row, token, s);
    // A missing token reads as empty text, so these getters give 0, 0.0, '\0' or an empty string,
    // the same as a token holding those values; each moves the cursor as tokenAt does.
    return s.toInt(0, 0);
}

double TokenTable::realAt(int row, int token) {
    TokenString s;
    tokenAt(row, token, s);
    return s.toDouble(0, 0);
}

char TokenTable::letterAt(int row, int token) {
    TokenString s;
    tokenAt(row, token, s);
    return s.text().empty() ? '\0' : s.text().front();
}

std::string TokenTable::textAt(int row, int token) {
    TokenString s;
    tokenAt(row, token, s);
    return std::string(s.text());
}

// ---- TokenTable: writing -------------------------------------------------------------

void TokenTable::createRows(int n) {
    // A negative count gives no rows; the cursor is not reset.
    rows_.assign(static_cast<std::size_t>(std::max(n, 0)), TokenRow{});
    tokenTotal_ = 0;
}

int TokenTable::setRow(int i, std::span<const std::string> strings) {
    // Every string is checked before the row is touched, so a rejected call leaves the row as it
    // was.
    if (i < 0 || i >= rowCount()) return kRowMoved;
    if (strings.empty()) return kNoTokens;
    for (const std::string& s : strings)
        if (s.size() > kTokenCapacity) return kTokenTooLong;
    TokenRow& row = rows_[static_cast<std::size_t>(i)];
    row.text.clear();
    row.tokens.clear();
    for (const std::string& s : strings) {
        // Up to its first zero, as a token copied from a C text.
        const std::string_view token(s.c_str());
        row.tokens.push_back({static_cast<std::uint32_t>(row.text.size()),
                              static_cast<std::uint32_t>(token.size())});
        row.text += token;
    }
    tokenTotal_ += static_cast<int>(strings.size());
    return kSuccess;
}

void TokenTable::print(std::ostream* out, char separator, int firstRow, int endRow,
                       int firstToken, int endToken) const {
    std::ostream& os = out ? *out : std::cout;
    // Equal row bounds mean every row, and equal token bounds mean every token of each row. Bounds
    // are clamped to the table, a null stream writes to std::cout, and the separator follows every
    // token, the last one too.
    if (firstRow == endRow) firstRow = 0, endRow = rowCount();
    for (int r = std::max(firstRow, 0); r < std::min(endRow, rowCount()); ++r) {
        int first = firstToken, end = endToken;
        if (first == end) first = 0, end = tokenCount(r);
        const TokenRow& row = rows_[static_cast<std::size_t>(r)];
        for (int t = std::max(first, 0); t < std::min(end, tokenCount(r)); ++t)
            os << row.token(static_cast<std::size_t>(t)) << separator;
        os << '\n';
    }
}

}  // namespace apx::compute
