#pragma once
// The engine's small text tables: a tokenising line reader for its text inputs and a row
// writer for its logs, over a fixed-capacity string. The status codes are part of the
// contract: callers compare against them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/input_file.h"

namespace apx::compute {

namespace token_status {
inline constexpr int kRowMoved = -10;
inline constexpr int kTokenMoved = -11;  // also: token not available
inline constexpr int kSuccess = -12;
inline constexpr int kRewound = -13;
inline constexpr int kEndOfTable = -20;
inline constexpr int kEndOfRow = -21;
inline constexpr int kCannotOpen = -22;
inline constexpr int kLineTooLong = -23;
inline constexpr int kTooLarge = -24;  // more bytes than the table's bound
inline constexpr int kTokenCopied = -50;
inline constexpr int kNoSuchToken = -60;
inline constexpr int kNoTokens = -61;
inline constexpr int kTokenTooLong = -62;
}  // namespace token_status

inline constexpr std::size_t kTokenCapacity = 512;
inline constexpr std::size_t kMaxLineLength = 65000;
// What a table reads when its caller names no smaller bound (see input_bounds.h).
inline constexpr std::uint64_t kLargestTextTable = 64u << 20;

class TokenString {
public:
    // Capacity 512, empty.
    TokenString();
    // A null text gives an empty string without buffer; a text longer than 512 characters
    // gets its own length as capacity.
    TokenString(const char* text, std::size_t capacity);

    void clear();
    // False when count exceeds either capacity or the copy would leave either buffer.
    bool copyFrom(const TokenString& source, std::size_t destinationOffset,
                  std::size_t sourcePosition, std::size_t count);
    // count 0 takes the source from sourcePosition to its end. False when it does not fit.
    bool append(const TokenString& source, std::size_t sourcePosition, std::size_t count);
    // atoi / atof of the characters [start, end); see the range rules in the .cpp.
    int toInt(int start, int end) const;
    double toDouble(int start, int end) const;
    // Position of the n-th occurrence of ch at or after from; -98 when that is position 0,
    // -99 when there are fewer than n, 0 when from is at or past the end.
    int findNth(char ch, int n, int from);

    std::string_view text() const { return {buffer_.data(), length_}; }
    std::size_t length() const { return length_; }
    std::size_t capacity() const { return buffer_.size(); }
    bool hasBuffer() const { return !buffer_.empty(); }
    int lastSearchResult() const { return lastSearch_; }

private:
    void recomputeLength();
    std::string range(int start, int end) const;

    std::vector<char> buffer_;  // zero-filled beyond the text
    std::size_t length_ = 0;
    int lastSearch_ = 0;
};

// The tokens of one line, kept as the line's text and where each token lies in it.
struct TokenRow {
    struct Span {
        std::uint32_t begin = 0;
        std::uint32_t length = 0;
    };
    std::string text;
    std::vector<Span> tokens;

    std::string_view token(std::size_t i) const {
        return std::string_view(text).substr(tokens[i].begin, tokens[i].length);
    }
};

class TokenTable {
public:
    // Reads the file; the table is loaded when that returns kSuccess. The separators are
    // a set of characters. An empty path gives an empty table that is not loaded. Only a
    // regular file opens (a device or a pipe gives kCannotOpen), and one of more than
    // `maxBytes` bytes is not read (kTooLarge); inputStatus() tells which.
    int open(const std::filesystem::path& path, std::string_view separators = " ",
             std::uint64_t maxBytes = kLargestTextTable);
    platform::InputStatus inputStatus() const { return inputStatus_; }

    int rewind();
    int nextRow(int n);
    int nextToken(int n);
    int advance();
    int currentToken(int& row, int& token, TokenString& destination) const;
    int tokenAt(int row, int token, TokenString& destination);
    // A token's value as the engine's text inputs read it: atoi / atof of the whole token,
    // its first character ('\0' when empty) or its text. A token the row lacks reads as
    // empty, so as 0.
    int intAt(int row, int token);
    double realAt(int row, int token);
    char letterAt(int row, int token);
    std::string textAt(int row, int token);

    void createRows(int n);
    int setRow(int i, std::span<const std::string> strings);
    // Rows [firstRow, endRow) and tokens [firstToken, endToken), each token followed by the
    // separator and each row by a line feed; first == end means all. Null: the console.
    void print(std::ostream* out, char separator, int firstRow, int endRow, int firstToken,
               int endToken) const;

    int rowCount() const { return static_cast<int>(rows_.size()); }
    int tokenCount(int row) const;
    int tokenTotal() const { return tokenTotal_; }
    std::size_t longestLine() const { return longestLine_; }
    bool loaded() const { return loaded_; }

private:
    int read(const std::filesystem::path& path, std::uint64_t maxBytes);
    TokenRow tokenise(std::string_view line) const;
    bool onToken() const;

    std::vector<TokenRow> rows_;
    std::string separators_ = " ";
    int currentRow_ = 0;
    int currentTok_ = 0;
    int tokenTotal_ = 0;
    std::size_t longestLine_ = 0;
    bool loaded_ = false;
    platform::InputStatus inputStatus_ = platform::InputStatus::Missing;
};

}  // namespace apx::compute
