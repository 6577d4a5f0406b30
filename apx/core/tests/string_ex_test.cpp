/*
 * Tests for CStringEx: buffer sizes and the block cache they come from, the 65533-character length
 * cap, and editing. They also cover filling message placeholders, loading from the string table,
 * searching and trimming, wildcard matching and stream input and output. The block cache is shared
 * by all strings, so the tests that measure capacities or count cached blocks call SetBlockCache
 * first. The cache test leaves it switched on for the tests that follow.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "apx/core/text/string_ex.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

using namespace apx::core;

namespace {
// Builds a string through Assign and returns it by value, so each case starts from its own copy.
CStringEx text(const char* s) {
    CStringEx out;
    out.Assign(s);
    return out;
}
}  // namespace

// A default string has a data pointer, no length and no free space. "a" gets capacity 5; "bcd"
// still fits and leaves 1 free; "efghi" takes the length to 9 and the buffer to 15.
TEST(CStringEx, BuffersGrowByTheRules) {
    CStringEx::SetBlockCache(true);  // no cached blocks: sizes as freshly allocated
    CStringEx s;
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(s.GetFreeSpace(), 0u);
    ASSERT_NE(s.GetData(), nullptr);
    s.Empty();
    s.Assign("a");
    EXPECT_EQ(s.GetCapacity(), 5u);
    EXPECT_EQ(s.GetFreeSpace(), 4u);
    s.Append("bcd");
    EXPECT_EQ(s.GetFreeSpace(), 1u);
    EXPECT_EQ(s.GetCapacity(), 5u);
    s.Append("efghi");
    EXPECT_EQ(s.GetCapacity(), 15u);  // a 16-byte buffer: 4 + 5 + 6 + NUL
    EXPECT_STREQ(s.GetData(), "abcdefghi");
    s.Empty();
    EXPECT_EQ(s.GetCapacity(), 15u);  // emptying keeps the buffer
}

// Assign cuts 70000 characters down to 65533. At length 65530, Append("abc") leaves the text
// unchanged, while AppendPart adds all 3 bytes. Once the text is full, AppendPart returns 0 and
// Insert fails.
TEST(CStringEx, LengthLimits) {
    CStringEx big;
    big.Assign(std::string(70000, 'x').c_str());
    EXPECT_EQ(big.GetLength(), 65533u);

    // Builds a text of one repeated character; the count is cut at the cap, and repeating '\0'
    // gives an empty text.
    CStringEx s('y', 65530);
    EXPECT_EQ(s.GetLength(), 65530u);
    s.Append("abc");
    EXPECT_EQ(s.GetLength(), 65530u);
    EXPECT_EQ(s.AppendPart("abc", 3), 3u);
    EXPECT_EQ(s.GetLength(), 65533u);
    EXPECT_EQ(s.AppendPart("d", 1), 0u);
    EXPECT_FALSE(s.Insert("z", 1));

    EXPECT_EQ(CStringEx('z', 70000).GetLength(), 65533u);
    EXPECT_EQ(CStringEx('\0', 5).GetLength(), 0u);
}

// Delete returns the new length. A count past the end deletes to the end, and a position equal to
// the length deletes nothing. Insert fails at the end position, into an empty string, and with
// empty text. Inserting a slice of the string's own text works: "bc" taken from "axybc" gives
// "bcaxybc". Remove takes out the first occurrence only, and RemoveLast drops the last character.
TEST(CStringEx, InsertDeleteAndRemove) {
    struct Case { const char* text; unsigned position, count; const char* result; unsigned length; };
    for (Case c : {Case{"abcdef", 2, 100, "ab", 2}, Case{"abcdef", 1, 2, "adef", 4},
                   Case{"abcdef", 6, 1, "abcdef", 6}}) {
        CStringEx s = text(c.text);
        EXPECT_EQ(s.Delete(c.position, c.count), c.length);
        EXPECT_STREQ(s.GetData(), c.result);
    }
    CStringEx s = text("abc");
    EXPECT_FALSE(s.Insert("x", 3));
    EXPECT_FALSE(CStringEx().Insert("x", 0));
    EXPECT_FALSE(s.Insert("", 0));
    EXPECT_TRUE(s.Insert("xy", 1));
    EXPECT_STREQ(s.GetData(), "axybc");
    EXPECT_TRUE(s.Insert(s.GetData() + 3, 0));  // own text
    EXPECT_STREQ(s.GetData(), "bcaxybc");
    EXPECT_TRUE(s.Remove("xy"));
    EXPECT_FALSE(s.Remove("q"));
    EXPECT_STREQ(s.GetData(), "bcabc");
    s.RemoveLast();
    EXPECT_STREQ(s.GetData(), "bcab");
}

// InsertParam fills a "%s" with the text, or a "%S" with it in capitals. When both are present,
// "%s" is the one filled. Without a placeholder, " (param)" goes in before a final '.' or ';' or
// at the end, with no second blank after a trailing one. An empty message gives just "(x)". An
// empty parameter still inserts "()". FillPlaceholder with empty text fails and leaves the message
// unchanged.
TEST(CStringEx, PlaceholdersAndParameters) {
    struct Case { const char* message; const char* param; const char* result; };
    for (Case c : {Case{"Cannot open file.", "x", "Cannot open file (x)."},
                   Case{"Cannot read", "file", "Cannot read (file)"},
                   Case{"Cannot read %s.", "file", "Cannot read file."},
                   Case{"Open %S now", "x", "Open X now"},
                   Case{"Open %S now %s", "x", "Open %S now x"},
                   Case{"", "x", "(x)"},
                   Case{"Bad value;", "", "Bad value ();"},
                   Case{"Ends in blank ", "p", "Ends in blank (p)"}}) {
        CStringEx s = text(c.message);
        EXPECT_TRUE(s.InsertParam(c.param)) << c.message;
        EXPECT_STREQ(s.GetData(), c.result) << c.message;
    }
    CStringEx s = text("Open %s");
    EXPECT_FALSE(s.FillPlaceholder(""));
    EXPECT_STREQ(s.GetData(), "Open %s");
    CStringEx upper = text("Open %S");
    EXPECT_FALSE(upper.FillPlaceholder(""));
    EXPECT_STREQ(upper.GetData(), "Open %S");
}

// The id 65535 loads nothing: LoadString returns false and leaves the string empty.
// LoadStringParam loads the message and then fills its parameter. AppendResource adds the loaded
// text after what is already there.
TEST(CStringEx, LoadsFromTheStringTable) {
    CStringEx s(IDS_SUCCESS);
    EXPECT_STREQ(s.GetData(), "Success");
    EXPECT_FALSE(s.LoadString(65535));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(s.LoadStringParam(IDS_INCORRECT_FIELD_TYPE, "ALT"));
    EXPECT_STREQ(s.GetData(), "Incorrect data type for field ALT.");
    s.Assign("x: ");
    EXPECT_TRUE(s.AppendResource(IDS_SUCCESS));
    EXPECT_STREQ(s.GetData(), "x: Success");
}

// FindOneOf starting at index 3 skips the '*' at 2 and finds the '?' at 4. Starting at the length,
// or with an empty set, finds nothing. GetAt past the end gives '\0'. DistanceToChar from index 1
// to the 'd' at 5 is 4, and 0 when the character is absent. Trim's first two flags pick the left
// and right ends.
TEST(CStringEx, SearchesAndTrims) {
    CStringEx s = text("ab*c?d");
    const char* hit = s.FindOneOf("*?", 3);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit - s.GetData(), 4);
    EXPECT_EQ(s.FindOneOf("*?", 6), nullptr);
    EXPECT_EQ(s.FindOneOf("", 0), nullptr);
    EXPECT_EQ(s.GetAt(10), '\0');
    EXPECT_EQ(s.Find('c'), 3);
    EXPECT_EQ(s.ReverseFind('z'), -1);
    EXPECT_EQ(s.FindString(""), nullptr);
    EXPECT_EQ(s.DistanceToChar(1, 'd'), 4u);
    EXPECT_EQ(s.DistanceToChar(1, 'z'), 0u);

    CStringEx blanks = text("   ");
    blanks.Trim(false, true, ' ');
    EXPECT_TRUE(blanks.IsEmpty());
    CStringEx ab = text("  ab  ");
    ab.Trim(false, true, ' ');
    EXPECT_STREQ(ab.GetData(), "  ab");
    ab.Trim(true, false, ' ');
    EXPECT_STREQ(ab.GetData(), "ab");
    // PadRight and Truncate both return the resulting length. Truncating to more than the length
    // changes nothing.
    EXPECT_EQ(ab.PadRight(5, '.'), 5u);
    EXPECT_STREQ(ab.GetData(), "ab...");
    EXPECT_EQ(ab.Truncate(2), 2u);
    EXPECT_EQ(ab.Truncate(9), 2u);
}

// '*' matches across dots and needs backtracking for "abab" against "*ab". The pattern must cover
// the whole text, so "a?" fails on "abc". Case only matters when the flag asks for it. The empty
// text is expected to match "x".
TEST(CStringEx, MatchesWildcards) {
    struct Case { const char* text; const char* pattern; bool caseSensitive; bool match; };
    for (Case c : {Case{"runway.dbf", "*.dbf", true, true}, Case{"runway.DBF", "*.dbf", true, false},
                   Case{"runway.DBF", "*.dbf", false, true}, Case{"a.b.dbf", "*.dbf", true, true},
                   Case{"abc", "a?c", true, true}, Case{"abc", "a?", true, false},
                   Case{"abab", "*ab", true, true}, Case{"", "x", true, true}})
        EXPECT_EQ(text(c.text).MatchWildcard(text(c.pattern), c.caseSensitive), c.match)
            << c.text << " " << c.pattern;
}

// Twenty 11-byte blocks are freed at the end of the block, but the cache keeps only 16 of them.
// The next assignment of the same size reuses one, leaving 15. Switching the cache off empties it,
// and a block released while it is off is not kept.
TEST(CStringEx, BlockCacheKeepsSixteenBlocksPerClass) {
    CStringEx::SetBlockCache(true);
    {
        std::vector<CStringEx> strings(20);
        for (auto& s : strings) s.Assign("0123456789");  // 11-byte blocks: class 0
    }
    EXPECT_EQ(CStringEx::CachedBlockCount(0), 16u);
    CStringEx reused;
    reused.Assign("abcdefghij");
    EXPECT_EQ(CStringEx::CachedBlockCount(0), 15u);
    CStringEx::SetBlockCache(false);
    EXPECT_EQ(CStringEx::CachedBlockCount(0), 0u);
    reused.Release();
    EXPECT_EQ(CStringEx::CachedBlockCount(0), 0u);
    CStringEx::SetBlockCache(true);
}

// ReadTextLine returns the first line without its CR LF ending. in.get() consumes one character
// left in the stream before operator>> reads the next word. operator<< writes the text alone.
TEST(CStringEx, ReadsLines) {
    std::istringstream in("first line\r\nsecond\n");
    CStringEx s;
    ReadTextLine(in, s);
    EXPECT_STREQ(s.GetData(), "first line");
    in.get();
    in >> s;
    EXPECT_STREQ(s.GetData(), "second");
    std::ostringstream out;
    out << s;
    EXPECT_EQ(out.str(), "second");
}
