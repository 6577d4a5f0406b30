/*
 * Checks the restricted text types. CFileName trims blanks and refuses any text holding a
 * separator, colon or wildcard. CTableFileName loads names from resource ids and makes numbered
 * backup names. The token lists, split by blanks, commas or pipes, refuse empty tokens and can
 * shorten themselves for display.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "apx/core/text/restricted_string.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::core;

namespace {
fs::path freshDir(const std::string& name) { return apx::testing::freshTestDir("core", name); }
}  // namespace

TEST(CFileName, RefusesInvalidNamesAndTrimsBlanks) {
    struct Case { const char* text; const char* stored; };
    // Outer blanks are trimmed and inner ones kept; a slash, backslash, colon or '?' refuses the
    // whole text, and text that is only blanks becomes empty.
    for (Case c : {Case{"  runway.dbf  ", "runway.dbf"}, Case{"a?b", ""}, Case{"my file.dbf", "my file.dbf"},
                   Case{"a/b", ""}, Case{"a\\b", ""}, Case{"x:y", ""}, Case{"   ", ""}}) {
        CFileName name;
        name.Assign(c.text);
        EXPECT_STREQ(name.GetData(), c.stored) << c.text;
    }
    CFileName name;
    name.Assign(std::string(256, 'n').c_str());
    // Unlike an overlong path, a name of 256 characters is cut to 255, not refused.
    EXPECT_EQ(name.GetLength(), 255u);
    name.Assign("abc");
    name.Append("?x");
    name.AddChar(' ');
    name.AddChar('*');
    // Appended text or characters that would make the name invalid are dropped, and a trailing
    // blank is not kept either.
    EXPECT_STREQ(name.GetData(), "abc");
    name.AssignChar('?');
    EXPECT_TRUE(name.IsEmpty());
}

TEST(CTableFileName, LoadsTheTableFileOfATemplateString) {
    CTableFileName fromTemplate(IDR_APXERROR);
    EXPECT_STREQ(fromTemplate.GetData(), "apxerror.txt");
    CTableFileName plain(IDS_CASE_ERROR_LOG);
    EXPECT_STREQ(plain.GetData(), "flt_err.txt");
    CTableFileName invalid;
    // A resource string holding '|' and '*' is refused and leaves the name empty.
    EXPECT_FALSE(invalid.LoadString(IDS_FILES));  // holds '|' and '*'
    EXPECT_TRUE(invalid.IsEmpty());
    CFileName title;
    fromTemplate.GetTitle(title);
    EXPECT_STREQ(title.GetData(), "apxerror");
    fromTemplate.RemoveExtension();
    EXPECT_STREQ(fromTemplate.GetData(), "apxerror");
}

TEST(CTableFileName, MakesBackupNames) {
    fs::path dir = freshDir("backup");
    std::ofstream(dir / "runway.db1") << "x";
    std::ofstream(dir / "A.1") << "x";  // case differs: still taken
    fs::create_directory(dir / "dir.bk1");
    struct Case { const char* name; const char* directory; bool allowExisting; const char* result; };
    std::string d = dir.string();
    // The last character of the extension becomes a digit from 1 up. Without a folder, 1 is taken
    // unchecked. With a folder, taken names are skipped regardless of case, so A.1 pushes a.x to
    // a.2. allowExisting reuses an existing file but not a folder, so dir.bk1 gives dir.bk2. A
    // name with no extension, or only a leading dot, gets .bk1.
    for (Case c : {Case{"runway.dbf", nullptr, false, "runway.db1"},
                   Case{"runway.dbf", d.c_str(), false, "runway.db2"},
                   Case{"runway.dbf", d.c_str(), true, "runway.db1"},
                   Case{"notes", nullptr, false, "notes.bk1"},
                   Case{"a.x", nullptr, false, "a.1"},
                   Case{"a.x", d.c_str(), false, "a.2"},
                   Case{"dir", d.c_str(), true, "dir.bk2"},
                   Case{".profile", nullptr, false, ".profile.bk1"}}) {
        CTableFileName name(c.name);
        EXPECT_TRUE(name.MakeBackupName(c.directory, c.allowExisting)) << c.name;
        EXPECT_STREQ(name.GetData(), c.result) << c.name;
    }
    CTableFileName name("runway.dbf");
    // A missing folder and an empty name both fail.
    EXPECT_FALSE(name.MakeBackupName((d + "/missing").c_str(), false));
    EXPECT_FALSE(CTableFileName().MakeBackupName(nullptr, false));
    for (char n = '1'; n <= '9'; ++n) std::ofstream(dir / (std::string("full.") + n)) << "x";
    CTableFileName full("full.x");
    // With full.1 to full.9 all taken, no backup name is left, and the name stays as it was.
    EXPECT_FALSE(full.MakeBackupName(d.c_str(), false));
    EXPECT_STREQ(full.GetData(), "full.x");
}

TEST(TokenLists, AssignmentRules) {
    CBlankTokens blanks(" a b c ");
    // Outer separators are trimmed, but a doubled inner one makes an empty token and the whole
    // text is refused.
    EXPECT_STREQ(blanks.GetData(), "a b c");
    EXPECT_EQ(blanks.GetTokenCount(), 3u);
    blanks.Assign("a  b");
    EXPECT_TRUE(blanks.IsEmpty());

    CCommaTokens commas(",x,y,");
    EXPECT_STREQ(commas.GetData(), "x,y");
    commas.Assign("x,,y");
    EXPECT_TRUE(commas.IsEmpty());

    CPipeTokens filter("All Files (*.*)|*.*");
    EXPECT_EQ(filter.GetTokenCount(), 2u);
    // TerminateFilter(true) adds "||" only when the tokens come in pairs, and false removes it
    // again.
    EXPECT_TRUE(filter.TerminateFilter(true));
    EXPECT_STREQ(filter.GetData(), "All Files (*.*)|*.*||");
    EXPECT_TRUE(filter.IsValid());
    EXPECT_TRUE(filter.TerminateFilter(false));
    EXPECT_STREQ(filter.GetData(), "All Files (*.*)|*.*");
    CPipeTokens odd("a|b|c");
    EXPECT_FALSE(odd.TerminateFilter(true));
    EXPECT_STREQ(odd.GetData(), "a|b|c");
}

TEST(TokenLists, AppendsRemovesAndFindsTokens) {
    CCommaTokens list("a");
    list.Append("b");
    EXPECT_STREQ(list.GetData(), "a,b");
    list.AddChar(',');
    // After AddChar(','), Append adds no second comma.
    list.Append("c");
    EXPECT_STREQ(list.GetData(), "a,b,c");
    list.AddChar('d');
    EXPECT_STREQ(list.GetData(), "a,b,c,d");
    list.RemoveLast();
    // RemoveLast takes off one character, and the trailing comma left behind does not count as a
    // token.
    EXPECT_STREQ(list.GetData(), "a,b,c,");
    EXPECT_EQ(list.GetTokenCount(), 3u);
    CStringEx token;
    // GetToken returns the length of the token, and 0 past the last one.
    EXPECT_EQ(list.GetToken(token, 1), 1u);
    EXPECT_STREQ(token.GetData(), "b");
    EXPECT_EQ(list.GetToken(token, 3), 0u);
    EXPECT_EQ(list.GetTokenCount(",a"), 0u);
    EXPECT_EQ(list.GetTokenCount("a,,b"), 0u);
    CCommaTokens one("x");
    one.RemoveLast();
    EXPECT_TRUE(one.IsEmpty());
}

TEST(TokenLists, ShortensForDisplay) {
    CCommaTokens path("C:,a,bbbbbb,c,d,file.txt");
    ASSERT_EQ(path.GetLength(), 24u);
    struct Case { unsigned max; const char* result; };
    // The first two tokens and the file name are kept, "..." replaces the middle, and tokens are
    // restored from the end while they fit. At max 20, "C:,a,...,d,file.txt" (19) fits, but adding
    // "c," would make 21. Below 17, only "file.txt" fits, and below 8 nothing does. The return
    // value is the length of the result.
    for (Case c : {Case{20, "C:,a,...,d,file.txt"}, Case{24, "C:,a,bbbbbb,c,d,file.txt"},
                   Case{7, ""}, Case{10, "file.txt"}, Case{13, "file.txt"}, Case{21, "C:,a,...,c,d,file.txt"}}) {
        CStringEx out;
        EXPECT_EQ(path.GetShortened(out, c.max), std::strlen(c.result)) << c.max;
        EXPECT_STREQ(out.GetData(), c.result) << c.max;
    }
}
