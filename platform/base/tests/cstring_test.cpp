/*
 * Checks CString: how out-of-range positions and counts are clamped or ignored, searching, case
 * changes and trimming, in-place edits with their returned counts and lengths, formatting and
 * concatenation, comparisons, direct buffer edits, and LoadString reading through the installed
 * string source.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/cstring.h"
#include "platform/base/resources.h"
#include "platform/base/string_source.h"

TEST(CString, ExtractsAndClampsRanges) {
    CString s("runway.dbf");
    EXPECT_EQ(s.GetLength(), 10);
    EXPECT_EQ(s.Mid(7), "dbf");
    EXPECT_EQ(s.Mid(2, 3), "nwa");
    EXPECT_EQ(s.Mid(8, 100), "bf");
    EXPECT_EQ(s.Mid(20), "");
    // A negative start clamps to 0, so (-3, 2) takes the first two characters; a count past the
    // end (8, 100) takes only the 2 left.
    EXPECT_EQ(s.Mid(-3, 2), "ru");
    EXPECT_EQ(s.Left(3), "run");
    EXPECT_EQ(s.Left(50), "runway.dbf");
    EXPECT_EQ(s.Right(3), "dbf");
    EXPECT_EQ(s.Right(-1), "");
    EXPECT_EQ(s.GetAt(0), 'r');
    // Index 10 equals the length and reads the terminating NUL; GetAt(-1) gives NUL as well, and
    // SetAt(99) leaves the string unchanged.
    EXPECT_EQ(s[10], '\0');
    EXPECT_EQ(s.GetAt(-1), '\0');
    s.SetAt(0, 'R');
    s.SetAt(99, 'x');
    EXPECT_EQ(s, "Runway.dbf");
}

TEST(CString, Finds) {
    CString s("a.b.c");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    EXPECT_EQ(s.Find('.', 5), -1);
    EXPECT_EQ(s.Find("b.c"), 2);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.FindOneOf(""), -1);
    EXPECT_EQ(CString("abc12").SpanIncluding("abc"), "abc");
    EXPECT_EQ(CString("abc;d").SpanExcluding(";"), "abc");
}

TEST(CString, ChangesCaseAndTrims) {
    CString s(" \tMixed Case1 \r\n");
    s.TrimLeft();
    s.TrimRight();
    EXPECT_EQ(s, "Mixed Case1");
    s.MakeUpper();
    EXPECT_EQ(s, "MIXED CASE1");
    s.MakeLower();
    EXPECT_EQ(s, "mixed case1");
    CString x("xxaxx");
    x.TrimLeft('x');
    EXPECT_EQ(x, "axx");
    x.TrimRight("x");
    EXPECT_EQ(x, "a");
    CString blanks("   ");
    blanks.TrimRight(' ');
    EXPECT_TRUE(blanks.IsEmpty());
}

TEST(CString, EditsInPlace) {
    CString s("a-b-c");
    EXPECT_EQ(s.Replace('-', '+'), 2);
    EXPECT_EQ(s, "a+b+c");
    EXPECT_EQ(s.Replace("+", "--"), 2);
    EXPECT_EQ(s, "a--b--c");
    // An empty search text replaces nothing and reports 0.
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Remove('-'), 4);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(s.Insert(1, "XY"), 5);
    EXPECT_EQ(s, "aXYbc");
    // Insert returns the new length; a position past the end appends, giving 5 + 1 = 6.
    EXPECT_EQ(s.Insert(99, '!'), 6);
    EXPECT_EQ(s, "aXYbc!");
    EXPECT_EQ(s.Delete(1, 2), 4);
    EXPECT_EQ(s, "abc!");
    // Delete clamps the count to what is left, so "abc!" keeps "ab" (2), and a start past the end
    // deletes nothing.
    EXPECT_EQ(s.Delete(2, 100), 2);
    EXPECT_EQ(s.Delete(5), 2);
    CString r("aaa");
    // Inserted text is not searched again: each of the 3 original "a" becomes "aa", giving 6
    // characters rather than an endless loop.
    EXPECT_EQ(r.Replace("a", "aa"), 3);
    EXPECT_EQ(r, "aaaaaa");
}

TEST(CString, FormatsAndConcatenates) {
    CString s;
    s.Format("%s=%d (%.2f)", "n", 42, 1.5);
    EXPECT_EQ(s, "n=42 (1.50)");
    std::string longText(5000, 'z');
    // 5000 characters plus "!" give 5001, so Format has no fixed size limit at this length.
    s.Format("%s!", longText.c_str());
    EXPECT_EQ(s.GetLength(), 5001);
    CString a("ab");
    EXPECT_EQ(a + "cd", "abcd");
    EXPECT_EQ("x" + a, "xab");
    EXPECT_EQ(a + 'c', "abc");
    EXPECT_EQ('c' + a, "cab");
    a += CString("c");
    a += 'd';
    a += "e";
    EXPECT_EQ(a, "abcde");
    EXPECT_STREQ(static_cast<const char*>(a), "abcde");
}

TEST(CString, Compares) {
    CString a("Apple");
    // Compare is case-sensitive and 'A' sorts before 'a'; CompareNoCase puts the longer "Apple"
    // after its prefix "APP".
    EXPECT_LT(a.Compare("apple"), 0);
    EXPECT_EQ(a.CompareNoCase("APPLE"), 0);
    EXPECT_GT(a.CompareNoCase("APP"), 0);
    EXPECT_TRUE(a == "Apple");
    EXPECT_TRUE("Apple" == a);
    EXPECT_TRUE(a != CString("apple"));
    EXPECT_TRUE(a < CString("B"));
    EXPECT_TRUE(CString("b") > "B");
}

TEST(CString, BufferEditsTakeTheLengthUpToTheFirstNul) {
    CString s("abc");
    char* p = s.GetBuffer(10);
    std::strcpy(p, "hello");
    // ReleaseBuffer() with no length takes it up to the first NUL; ReleaseBuffer(2) cuts "hallo"
    // to "ha".
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hello");
    p = s.GetBuffer(0);
    p[1] = 'a';
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, "ha");
    // GetBufferSetLength fixes the length at 3, so the copied bytes need no NUL.
    std::memcpy(s.GetBufferSetLength(3), "xyz", 3);
    s.ReleaseBuffer();
    EXPECT_EQ(s, "xyz");
}

namespace {
// A source that knows only id 7, to tell the installed source from the registered resources.
class SevenOnly : public apx::platform::StringSource {
public:
    std::optional<std::string> find(unsigned id) const override {
        if (id != 7) return std::nullopt;
        return std::string("seven");
    }
};
constexpr StringResource kStrings[] = {{1, "COMPUTE"}};
const ResourceModule kModule{kStrings, {}, {}, {}, {}};
}  // namespace

TEST(CString, LoadStringUsesTheInstalledSourceAndEmptiesOnMissingIds) {
    CString s("old");
    const SevenOnly seven;
    apx::platform::setStringSource(&seven);
    EXPECT_TRUE(s.LoadString(7));
    EXPECT_EQ(s, "seven");
    // A missing id returns false and also empties the string, rather than keeping "old" or
    // "seven".
    EXPECT_FALSE(s.LoadString(8));
    EXPECT_TRUE(s.IsEmpty());
    // Restored before seven goes out of scope, since an installed source must outlive its
    // installation; from here the registered kModule answers id 1.
    apx::platform::setStringSource(nullptr);
    AfxRegisterResources(kModule);
    EXPECT_TRUE(s.LoadString(1));  // the registered resources
    EXPECT_EQ(s, "COMPUTE");
    EXPECT_FALSE(s.LoadString(65535));
}
