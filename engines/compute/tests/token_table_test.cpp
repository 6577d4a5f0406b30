/*
 * Tests TokenString, a text buffer with a fixed capacity, and TokenTable, which reads a text file
 * into rows of tokens split at a given set of separator characters. TokenString is checked for
 * searching, number conversion over a character range, copying and appending. TokenTable is
 * checked for opening and its failure statuses, for cursor moves (nextToken, advance, nextRow,
 * rewind), for direct reads by row and token, and for rows written with createRows and setRow and
 * then printed. Each file-based test writes its input into a fresh folder first and compares the
 * codes from token_status.
 */
#include "engines/compute/token_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "test_files.h"

using namespace apx::compute;
using namespace apx::compute::token_status;
using apx::compute::testing::freshFolder;
using apx::compute::testing::writeFile;

namespace {
// Gives every test string the same capacity, kTokenCapacity.
TokenString str(const char* text) { return TokenString(text, kTokenCapacity); }

// Collects every token of every row into nested vectors, so a whole table can be compared with one
// literal. tokenAt is called on a copy because the table passed in is const.
std::vector<std::vector<std::string>> tokensOf(const TokenTable& t) {
    std::vector<std::vector<std::string>> rows;
    TokenTable copy = t;
    TokenString tok;
    for (int r = 0; r < t.rowCount(); ++r) {
        rows.emplace_back();
        for (int k = 0; k < t.tokenCount(r); ++k) {
            // Each call should succeed, since k stays below tokenCount(r).
            EXPECT_EQ(copy.tokenAt(r, k, tok), kSuccess);
            rows.back().emplace_back(tok.text());
        }
    }
    return rows;
}
}  // namespace

// findNth(c, n, from) returns the position of the n-th c at or after from. In "09/16/08" the
// slashes are at 2 and 5. No match gives -99, and a match at position 0 gives -98. An empty text,
// or a start at the end, returns 0. From 1, the '0' at position 0 is skipped, so the next '0' is
// found at 6.
TEST(TokenString, FindNth) {
    TokenString date = str("09/16/08");
    EXPECT_EQ(date.findNth('/', 2, 0), 5);
    EXPECT_EQ(date.lastSearchResult(), 5);
    EXPECT_EQ(date.findNth('/', 1, 0), 2);
    EXPECT_EQ(date.findNth('x', 1, 0), -99);
    EXPECT_EQ(date.findNth('0', 1, 0), -98);  // found at position 0
    EXPECT_EQ(date.findNth('0', 1, 1), 6);
    EXPECT_EQ(date.findNth('/', 3, 0), -99);
    EXPECT_EQ(date.findNth('/', 1, 8), 0);    // from at the end
    EXPECT_EQ(str("").findNth('/', 1, 0), 0);
}

// The end of the range is exclusive. On "38.123456789012", (0, 11) reads the 11 characters
// "38.12345678". On "2026/12", (5, 7) reads "12", and (0, 0) reads up to the '/' and gives 2026.
TEST(TokenString, NumberConversionRanges) {
    const TokenString t = str("38.123456789012");
    EXPECT_DOUBLE_EQ(t.toDouble(0, 11), 38.12345678);
    EXPECT_DOUBLE_EQ(t.toDouble(0, 0), 38.123456789012);  // (0, 0): the whole text
    EXPECT_DOUBLE_EQ(t.toDouble(-4, 2), 38.0);            // negative start counts as 0
    EXPECT_DOUBLE_EQ(t.toDouble(2, 400), 0.123456789012);  // end beyond the length
    EXPECT_DOUBLE_EQ(t.toDouble(9, 2), 38.0);              // start beyond end counts as 0
    const TokenString n = str("2026/12");
    EXPECT_EQ(n.toInt(0, 2), 20);
    EXPECT_EQ(n.toInt(5, 7), 12);
    EXPECT_EQ(n.toInt(0, 0), 2026);
}

// A text longer than the requested capacity widens the buffer to the text's length (600, not 512).
// copyFrom(source, destination offset, source start, count) fails when the count or the offset
// plus the count does not fit the destination.
TEST(TokenString, ConstructionCopyAndAppend) {
    EXPECT_FALSE(TokenString(nullptr, 512).hasBuffer());
    EXPECT_EQ(TokenString().capacity(), 512u);
    const std::string longText(600, 'a');
    EXPECT_EQ(TokenString(longText.c_str(), 512).capacity(), 600u);

    TokenString a = str("ABCDEF");
    TokenString b = str("xy");
    EXPECT_TRUE(b.copyFrom(a, 2, 1, 3));  // "xy" + "BCD" at offset 2
    EXPECT_EQ(b.text(), "xyBCD");
    EXPECT_FALSE(b.copyFrom(a, 0, 0, 513));
    EXPECT_FALSE(b.copyFrom(a, 510, 0, 5));  // would run past the destination

    // For append(source, start, count), start 4 of "ABCDEF" with count 0 adds "EF". In small,
    // "abc" plus two characters would need 5 of its 4 places, so the append fails and the text is
    // left unchanged.
    EXPECT_TRUE(b.append(a, 4, 0));  // count 0: the rest of the source
    EXPECT_EQ(b.text(), "xyBCDEF");
    TokenString small("abc", 4);
    EXPECT_FALSE(small.append(a, 0, 2));
    EXPECT_EQ(small.text(), "abc");
    small.clear();
    EXPECT_EQ(small.length(), 0u);
}

// With " \t" as separators, runs of separators collapse and leading ones are skipped. CR is
// dropped before LF. A separator-only line and an empty line each give a row with no tokens, and
// the last line counts even without a line end. That gives 5 rows holding 5 tokens.
TEST(TokenTable, TokenisingLines) {
    const auto dir = freshFolder();
    // CR LF and LF lines, repeated separators, a line of separators only, no final line end.
    writeFile(dir / "t.txt", "  12.5 \t -77.25\r\none\n \t \n\nA/B C//D");
    TokenTable t;
    ASSERT_EQ(t.open(dir / "t.txt", " \t"), kSuccess);
    EXPECT_TRUE(t.loaded());
    EXPECT_EQ(t.rowCount(), 5);
    const std::vector<std::vector<std::string>> expected{
        {"12.5", "-77.25"}, {"one"}, {}, {}, {"A/B", "C//D"}};
    EXPECT_EQ(tokensOf(t), expected);
    EXPECT_EQ(t.tokenTotal(), 5);

    TokenTable slash;
    ASSERT_EQ(slash.open(dir / "t.txt", " /"), kSuccess);
    // With " /" as separators, "C//D" splits into C and D, because the doubled slash collapses
    // like a run of blanks.
    EXPECT_EQ(tokensOf(slash)[4], (std::vector<std::string>{"A", "B", "C", "D"}));
}

// A missing file and an empty path both give kCannotOpen, with nothing loaded and 0 rows.
TEST(TokenTable, OpenFailures) {
    const auto dir = freshFolder();
    TokenTable t;
    EXPECT_EQ(t.open(dir / "missing.txt"), kCannotOpen);
    EXPECT_FALSE(t.loaded());
    EXPECT_EQ(t.open(""), kCannotOpen);
    EXPECT_EQ(t.rowCount(), 0);

    // One line one character past kMaxLineLength rejects the whole file, even though an earlier
    // line is fine.
    writeFile(dir / "long.txt", "ok\n" + std::string(kMaxLineLength + 1, 'x') + "\n");
    EXPECT_EQ(t.open(dir / "long.txt"), kLineTooLong);
    EXPECT_FALSE(t.loaded());
    // A line of exactly kMaxLineLength characters is accepted. Its CR LF is not counted in
    // longestLine.
    writeFile(dir / "edge.txt", std::string(kMaxLineLength, 'x') + "\r\n");
    EXPECT_EQ(t.open(dir / "edge.txt"), kSuccess);
    EXPECT_EQ(t.longestLine(), kMaxLineLength);
}

// A device or a pipe is not read, nor waited on; a file past the caller's bound is not read.
TEST(TokenTable, FilesThatAreNotReadWhole) {
    using apx::platform::InputStatus;
    const auto dir = freshFolder();
    // A named pipe. Opening it for reading would block if open tried to read it, so the case also
    // shows that it is refused first.
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    // Three lines, so a successful open gives rowCount 3.
    writeFile(dir / "ten.txt", "1 2\n3 4\n5\n");  // 10 bytes
    const struct {
        std::filesystem::path path;
        std::uint64_t bound;
        int status;
        InputStatus input;
    } cases[] = {
        {"/dev/zero", kLargestTextTable, kCannotOpen, InputStatus::NotRegular},
        {dir / "pipe.txt", kLargestTextTable, kCannotOpen, InputStatus::NotRegular},
        {dir, kLargestTextTable, kCannotOpen, InputStatus::NotRegular},
        {dir / "ten.txt", 9, kTooLarge, InputStatus::TooLarge},
        {dir / "ten.txt", 10, kSuccess, InputStatus::Opened},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string() + " within " + std::to_string(c.bound));
        TokenTable t;
        EXPECT_EQ(t.open(c.path, " ", c.bound), c.status);
        EXPECT_EQ(t.inputStatus(), c.input);
        EXPECT_EQ(t.loaded(), c.status == kSuccess);
        EXPECT_EQ(t.rowCount(), c.status == kSuccess ? 3 : 0);
    }
}

TEST(TokenTable, StoredPathWithBackslashes) {
    const auto dir = freshFolder();
    std::filesystem::create_directories(dir / "case1");
    writeFile(dir / "case1" / "b.txt", "1 2\n");
    TokenTable t;
    // Backslash separators in the path passed to open still reach case1/b.txt.
    EXPECT_EQ(t.open(dir.string() + "\\case1\\b.txt"), kSuccess);
    EXPECT_EQ(t.tokenCount(0), 2);
}

// nextToken(2) from token 0 lands on "c". At the last token of a row, nextToken(1) reports
// kEndOfRow and stays, while advance wraps to token 0 of the next row. At the table's last token,
// advance and nextRow report kEndOfTable without moving. After rewind, nextRow(1) reaches row 1.
TEST(TokenTable, CursorMoves) {
    const auto dir = freshFolder();
    writeFile(dir / "c.txt", "a b c\nd\n");
    TokenTable t;
    ASSERT_EQ(t.open(dir / "c.txt"), kSuccess);
    TokenString tok;
    int row = -1, token = -1;
    EXPECT_EQ(t.nextToken(2), kTokenMoved);
    EXPECT_EQ(t.currentToken(row, token, tok), kSuccess);
    EXPECT_EQ(tok.text(), "c");
    EXPECT_EQ(t.nextToken(1), kEndOfRow);  // no move
    EXPECT_EQ(t.advance(), kSuccess);      // row end: first token of the next row
    EXPECT_EQ(t.currentToken(row, token, tok), kSuccess);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(token, 0);
    EXPECT_EQ(tok.text(), "d");
    EXPECT_EQ(t.advance(), kEndOfTable);  // last token of the last row: stays
    EXPECT_EQ(t.currentToken(row, token, tok), kSuccess);
    EXPECT_EQ(tok.text(), "d");
    EXPECT_EQ(t.nextRow(1), kEndOfTable);
    EXPECT_EQ(t.rewind(), kRewound);
    EXPECT_EQ(t.nextRow(1), kRowMoved);
    // A token or row that does not exist returns kTokenMoved and leaves tok empty.
    EXPECT_EQ(t.tokenAt(0, 3, tok), kTokenMoved);  // no such token: cleared
    EXPECT_EQ(tok.length(), 0u);
    EXPECT_EQ(t.tokenAt(5, 0, tok), kTokenMoved);
    EXPECT_EQ(t.tokenAt(0, 1, tok), kSuccess);
    EXPECT_EQ(tok.text(), "b");
}

// The values of tokens as the text inputs read them; a token a row lacks reads as empty.
TEST(TokenTable, TokenValues) {
    const auto dir = freshFolder();
    writeFile(dir / "v.txt", "12x 2.5e1 Wide\n-7\n");
    TokenTable t;
    ASSERT_EQ(t.open(dir / "v.txt"), kSuccess);
    EXPECT_EQ(t.intAt(0, 0), 12);
    EXPECT_EQ(t.realAt(0, 1), 25.0);
    EXPECT_EQ(t.letterAt(0, 2), 'W');
    EXPECT_EQ(t.textAt(0, 2), "Wide");
    EXPECT_EQ(t.intAt(1, 0), -7);
    EXPECT_EQ(t.intAt(1, 1), 0);
    EXPECT_EQ(t.realAt(1, 1), 0.0);
    EXPECT_EQ(t.letterAt(1, 1), '\0');
    EXPECT_EQ(t.textAt(2, 0), "");
}

// Row 2 is past the two rows created, so it returns kRowMoved. An empty row gives kNoTokens and a
// 513-character token gives kTokenTooLong. The rejected calls leave the total at 2 + 3 = 5 tokens.
TEST(TokenTable, WritingRows) {
    TokenTable t;
    t.createRows(2);
    const std::vector<std::string> ab{"A", "B"};
    EXPECT_EQ(t.setRow(0, ab), kSuccess);
    EXPECT_EQ(t.setRow(1, std::vector<std::string>{"C", "D", "E"}), kSuccess);
    EXPECT_EQ(t.setRow(2, ab), kRowMoved);
    EXPECT_EQ(t.setRow(1, std::vector<std::string>{}), kNoTokens);
    EXPECT_EQ(t.setRow(1, std::vector<std::string>{std::string(513, 'x')}), kTokenTooLong);
    EXPECT_EQ(t.tokenTotal(), 5);

    std::ostringstream all, part;
    // All four limits at 0 print every row and token. Each token is followed by the separator, and
    // each row ends with a newline.
    t.print(&all, ' ', 0, 0, 0, 0);
    EXPECT_EQ(all.str(), "A B \nC D E \n");
    // Limits (1, 2) for rows and (1, 3) for tokens select row 1 and its tokens 1 and 2, which are
    // D and E.
    t.print(&part, ',', 1, 2, 1, 3);
    EXPECT_EQ(part.str(), "D,E,\n");
}
