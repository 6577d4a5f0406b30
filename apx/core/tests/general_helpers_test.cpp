/*
 * Exercises the text, message, directory and date-time helpers. These cover splitting and
 * stripping paths, padding and trimming, message boxes routed to a scripted sink with strings from
 * a replaceable source, deleting and listing files in a temporary folder, and formatting and
 * parsing a date-time text. MessageHelpersTest installs the sink in SetUp and removes both the
 * sink and any string source in TearDown, so a source set by one test does not carry into the
 * next. DirectoryHelpersTest builds on that fixture and gives each test a fresh, empty folder. The
 * date-time tests depend on the local time zone through mktime.
 */
#include "apx/core/text/general_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "apx/core/tests/shown_text.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"
#include "platform/base/testing/temp_dir.h"

namespace apx::core {
namespace {

namespace fs = std::filesystem;

TEST(TextHelpersTest, FileNamesAndFoldersOutOfPaths) {
    // The flag keeps or drops the extension. Both backslash and slash separate folders, and a bare
    // name with no separator gives "" when the flag is true.
    EXPECT_EQ(GetFileNameFromPath("C:\\a\\b.dbf", false), "b");
    EXPECT_EQ(GetFileNameFromPath("C:\\a\\b.dbf", true), "b.dbf");
    EXPECT_EQ(GetFileNameFromPath("b.dbf", true), "");
    EXPECT_EQ(GetFileNameFromPath("/study/CASE1/ops_flt.dbf", false), "ops_flt");
    EXPECT_EQ(GetFileNameFromPath("/study/notes", false), "notes");

    // True gives only the last folder name; false gives the whole parent path. A name with no
    // separator comes back unchanged.
    EXPECT_EQ(GetPathFolder("C:\\a\\b\\c.dbf", true), "b");
    EXPECT_EQ(GetPathFolder("C:\\a\\b\\c.dbf", false), "C:\\a\\b");
    EXPECT_EQ(GetPathFolder("/study/CASE1/ops.dbf", true), "CASE1");
    EXPECT_EQ(GetPathFolder("c.dbf", true), "c.dbf");
    EXPECT_EQ(GetPathFolder("study/c.dbf", true), "study");

    EXPECT_EQ(GetFileExtension("runway.dbf"), "dbf");
    EXPECT_EQ(GetFileExtension("runway"), "");
    // An extension of 39 characters is returned, but one of 40 gives "".
    EXPECT_EQ(GetFileExtension(CString("a.") + CString('x', 39)), CString('x', 39));
    EXPECT_EQ(GetFileExtension(CString("a.") + CString('x', 40)), "");
}

// The prefix is matched ignoring case, and backslash and slash count as the same, so "c:/study/"
// strips "C:\Study\". A mismatch, or a path shorter than the prefix such as "/da", empties the
// path instead of leaving it.
TEST(TextHelpersTest, StripPathPrefixIgnoresCaseAndEmptiesOnMismatch) {
    CString path = "/Data/Study/CASE1/ops.dbf";
    StripPathPrefix("/data/study/", path);
    EXPECT_EQ(path, "CASE1/ops.dbf");
    path = "C:\\Study\\case.dbf";
    StripPathPrefix("c:/study/", path);
    EXPECT_EQ(path, "case.dbf");
    path = "/other/case.dbf";
    StripPathPrefix("/data/", path);
    EXPECT_EQ(path, "");
    path = "/da";
    StripPathPrefix("/data/", path);
    EXPECT_EQ(path, "");
}

TEST(TextHelpersTest, PaddingTrimmingAndBlanks) {
    CString s = "AB";
    PadRight(s, 5, ' ');
    EXPECT_EQ(s, "AB   ");
    PadLeft(s, 7, '0');
    EXPECT_EQ(s, "00AB   ");
    // PadRight never cuts: a 45-character name stays 45 long when padded to 40.
    CString longName(static_cast<char>('N'), 45);
    PadRight(longName, 40, ' ');
    EXPECT_EQ(longName.GetLength(), 45);

    // Only spaces are trimmed, so a tab at either end stays, as in "\ta " giving "\ta".
    s = "  a b\t  ";
    TrimBlanks(s);
    EXPECT_EQ(s, "a b\t");
    s = "\ta ";
    TrimBlanks(s);
    EXPECT_EQ(s, "\ta");

    // Trailing zeros after the point go, but at least keep decimals stay. "1.500" with keep 2
    // gives "1.50", and "1.000" with keep 0 gives "1." with its point. "100" has no point, so its
    // zeros are kept.
    struct {
        const char* in;
        int keep;
        const char* out;
    } zeros[] = {{"1.2300", 1, "1.23"}, {"1.000", 0, "1."},  {"100", 0, "100"},
                 {"1.500", 2, "1.50"},  {"10.0", 1, "10.0"}, {"-0.50", 0, "-0.5"}};
    for (const auto& z : zeros) {
        CString t = z.in;
        TrimTrailingZeros(t, static_cast<std::uint8_t>(z.keep));
        EXPECT_EQ(t, z.out) << z.in;
    }

    // Null and empty count as blank. Only spaces make a text blank, so "\t" is not blank.
    EXPECT_TRUE(IsBlank(nullptr));
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_FALSE(IsBlank(" a"));
    EXPECT_FALSE(IsBlank("\t"));
}

// Strings by number for the message tests.
class FakeStrings : public apx::platform::StringSource {
public:
    explicit FakeStrings(std::map<unsigned, std::string> texts) : m_texts(std::move(texts)) {}
    // An id absent from the map yields nullopt, which is how FatalFallbackWhenNoTextCanBeLoaded
    // makes the message text unloadable.
    std::optional<std::string> find(unsigned id) const override {
        auto it = m_texts.find(id);
        if (it == m_texts.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<unsigned, std::string> m_texts;
};

class MessageHelpersTest : public ::testing::Test {
protected:
    // Every helper call in these tests shows its box in m_sink instead of on screen, and an answer
    // queued with answer() is what the box returns.
    void SetUp() override { apx::platform::setMessageSink(&m_sink); }
    void TearDown() override {
        apx::platform::setMessageSink(nullptr);
        apx::platform::setStringSource(nullptr);
    }
    // Must be called only after a message has been shown, since back() of an empty list is not
    // allowed.
    const apx::platform::ScriptedMessageSink::Message& Last() const {
        return m_sink.messages().back();
    }

    apx::platform::ScriptedMessageSink m_sink;
};

// With the default strings, an argument is added in parentheses after the text. With no argument,
// a full stop ends the text, and the name argument goes into the caption after " - ". Ids with no
// text fall back to the generic error and the caption "APX 7.0".
TEST_F(MessageHelpersTest, ErrorMessageAddsTheArgumentOrAFullStop) {
    ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_ERROR, "/x/y", nullptr);
    EXPECT_EQ(Last().text, "Could not open file (/x/y)");
    EXPECT_EQ(Last().caption, "File error");
    EXPECT_EQ(Last().type, MB_ICONEXCLAMATION | MB_OK);

    ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_ERROR, nullptr, "runway");
    EXPECT_EQ(Last().text, "Could not open file.");
    EXPECT_EQ(Last().caption, "File error - runway");

    ShowErrorMessage(99999, 99998, nullptr, nullptr);
    EXPECT_EQ(Last().text, "An unknown error has occurred.");
    EXPECT_EQ(Last().caption, "APX 7.0");
}

TEST_F(MessageHelpersTest, OwnPlaceholderMessageTakesNoSuffix) {
    // A text with its own %s takes the argument in place, so no parenthesised suffix is added.
    const FakeStrings strings({{13915, "Identifier %s is in use"}, {IDS_FILE_ERROR, "File error"}});
    apx::platform::setStringSource(&strings);
    ShowErrorMessage(13915, IDS_FILE_ERROR, "ABC", nullptr);
    EXPECT_EQ(Last().text, "Identifier ABC is in use");
}

// The caption id resolves but the message id does not. Both helpers then show the fixed fatal text
// under the caption "APX" and return 0.
TEST_F(MessageHelpersTest, FatalFallbackWhenNoTextCanBeLoaded) {
    const FakeStrings none({{IDS_FILE_ERROR, "File error"}});
    apx::platform::setStringSource(&none);
    EXPECT_EQ(ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_ERROR, nullptr, nullptr), 0);
    EXPECT_EQ(Last().text, "Fatal application error. Please exit program.");
    EXPECT_EQ(Last().caption, "APX");
    EXPECT_EQ(AskQuestion(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_ERROR, nullptr, MB_YESNO), 0);
}

// The queued IDNO is returned. The argument is not appended and no full stop is added for a
// question, and the box type passes through unchanged.
TEST_F(MessageHelpersTest, AskQuestionReturnsTheButtonWithoutSuffix) {
    m_sink.answer(IDNO);
    EXPECT_EQ(
        AskQuestion(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_ERROR, "/x", MB_YESNO | MB_ICONQUESTION),
        IDNO);
    EXPECT_EQ(Last().text, "Could not open file");
    EXPECT_EQ(Last().type, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(MessageHelpersTest, MessageTextIsNeverAFormat) {
    // Only %s takes the argument; %d is left in the text. A null caption becomes "APX 7.0".
    ShowMessageBox("Rate %d of %s", nullptr, "file", MB_OK);
    EXPECT_EQ(Last().text, "Rate %d of file");
    EXPECT_EQ(Last().caption, "APX 7.0");
    // A placeholder without its value is left out, with the blank before it, never shown.
    ShowMessageBox("The value %s is invalid for this type.", "Caption", nullptr, MB_OK);
    EXPECT_EQ(Last().text, "The value is invalid for this type.");
    ShowMessageBox("%s: no value (%s)", "Caption", nullptr, MB_OK);
    EXPECT_EQ(Last().text, ": no value ()");
    // The first %s receives the argument "%s" literally, without expanding it again. The second
    // %s, with no value left, is dropped along with its blank.
    ShowMessageBox("Latitude %s and longitude %s are too distant.", "Caption", "%s", MB_OK);
    EXPECT_EQ(Last().text, "Latitude %s and longitude are too distant.")
        << "the argument is taken as it is";
    // Text longer than 255 characters is cut to 255.
    ShowMessageBox("%s", "Caption", std::string(300, 'x').c_str(), MB_OK);
    EXPECT_EQ(Last().text.size(), 255u);
}

TEST(MessageIdTest, RangeOfMessageTexts) {
    // IDS_FILE_ERROR, used as a caption id, lies outside the message range. 28670 is the last id
    // inside it, and 0 is outside.
    EXPECT_FALSE(IsMessageId(IDS_FILE_ERROR));
    EXPECT_TRUE(IsMessageId(IDS_FILE_READ_ERROR));
    EXPECT_TRUE(IsMessageId(28670));
    EXPECT_FALSE(IsMessageId(28671));
    EXPECT_FALSE(IsMessageId(0));
}

// A folder of files to delete, answered by a scripted sink.
class DirectoryHelpersTest : public MessageHelpersTest {
protected:
    // Base SetUp runs first so the sink is active. The folder is removed and recreated so that
    // files left by an earlier run cannot change the counts.
    void SetUp() override {
        MessageHelpersTest::SetUp();
        m_dir = apx::testing::freshTestDir("core2", "study");
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // This removes the parent of the study folder, that is, everything freshTestDir made,
        // before the sink is uninstalled.
        fs::remove_all(m_dir.parent_path());
        MessageHelpersTest::TearDown();
    }
    void Write(const std::string& name, const std::string& content = "x") {
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before any helper reads the folder.
        std::ofstream(m_dir / name) << content;
    }
    // Collects file names into a set, since directory order is unspecified and the tests compare
    // contents only.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir)) names.insert(e.path().filename());
        return names;
    }

    fs::path m_dir;
};

TEST_F(DirectoryHelpersTest, ASubfolderStopsTheDeletionBeforeAnythingIsDeleted) {
    Write("a.dbf");
    Write("b.dbf");
    fs::create_directory(m_dir / "CASE1");
    // A subfolder makes the call fail before any file is deleted. When the last argument is false,
    // nothing is shown.
    EXPECT_EQ(DeleteDirectoryFiles(m_dir.c_str(), nullptr, false, false),
              IDS_CANNOT_DELETE_DIRECTORY);
    EXPECT_EQ(Names(), (std::set<std::string>{"a.dbf", "b.dbf", "CASE1"}));
    EXPECT_TRUE(m_sink.messages().empty());

    // When the last argument is true, the same case shows two messages: first the subfolder's
    // path, then the folder with a note that it still holds files.
    EXPECT_EQ(DeleteDirectoryFiles(m_dir.c_str(), nullptr, false, true), IDS_DIRECTORY_HAS_FILES);
    ASSERT_EQ(m_sink.messages().size(), 2u);
    EXPECT_EQ(m_sink.messages()[0].text,
              testing::Shown("Could not delete directory (" + (m_dir / "CASE1").string() + ")"));
    EXPECT_EQ(m_sink.messages()[1].text,
              testing::Shown("Please note: the directory contains one or more files. (" +
                             m_dir.string() + ")"));
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(DirectoryHelpersTest, CancelOnTheSecondFileKeepsTheFirstDeleted) {
    Write("a.dbf");
    Write("b.dbf");
    m_sink.answer(IDYES);
    m_sink.answer(IDCANCEL);
    // The first question is answered Yes and deletes one file; Cancel on the second stops there.
    // Which file goes first depends on directory order, so only the count is checked. The third
    // message is the closing "File error".
    EXPECT_EQ(DeleteDirectoryFiles(m_dir.c_str(), nullptr, false, true), IDS_DIRECTORY_HAS_FILES);
    EXPECT_EQ(Names().size(), 1u);
    ASSERT_EQ(m_sink.messages().size(), 3u);
    const auto& ask = m_sink.messages()[0];
    EXPECT_EQ(ask.caption, "Action Confirmation");
    // The file by its whole path.
    EXPECT_TRUE(ask.text.starts_with("Do you want to delete the file " + (m_dir / "").string()))
        << ask.text;
    EXPECT_EQ(m_sink.messages()[2].caption, "File error");
}

TEST_F(DirectoryHelpersTest, YesToAllAndNoAnswers) {
    Write("a.dbf");
    Write("b.dbf");
    Write("c.dbf");
    m_sink.answer(IDNO);
    m_sink.answer(IDC_YES_TO_ALL);
    // No keeps one file, and Yes to All then deletes the rest without asking again. That makes two
    // messages for three files, and the result is 0.
    EXPECT_EQ(DeleteDirectoryFiles(m_dir.c_str(), nullptr, false, true), 0);
    EXPECT_EQ(Names().size(), 1u);  // the one answered No
    EXPECT_EQ(m_sink.messages().size(), 2u);
}

TEST_F(DirectoryHelpersTest, PatternIgnoresCaseAndHiddenFilesAreKept) {
    Write("a.dbf");
    Write("B.DBF");
    Write("notes.txt");
    // The pattern matches "B.DBF" as well as "a.dbf", and files outside the pattern are kept.
    EXPECT_EQ(DeleteDirectoryFiles(m_dir.c_str(), "*.dbf", false, false), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"notes.txt"}));

    Write(".hidden");
    // With a hidden file present, the call reports IDS_COULD_NOT_DELETE_FILE, and both remaining
    // files stay.
    EXPECT_EQ(DeleteDirectoryFiles(m_dir.c_str(), nullptr, false, false),
              IDS_COULD_NOT_DELETE_FILE);
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_EQ(DeleteDirectoryFiles((m_dir / "missing").c_str(), nullptr, false, true),
              IDS_CANNOT_ACCESS_DIRECTORY);
}

TEST_F(DirectoryHelpersTest, ReadOnlyFilesAreKeptOnlyWhenAskedAndNotEmpty) {
    Write("full.dbf", "data");
    // Removing owner_write makes the file read-only. The third argument true keeps such a file
    // while it has content, and false deletes it.
    fs::permissions(m_dir / "full.dbf", fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(DeleteDirectoryFiles(m_dir.c_str(), nullptr, true, false), IDS_COULD_NOT_DELETE_FILE);
    EXPECT_EQ(Names().size(), 1u);
    EXPECT_EQ(DeleteDirectoryFiles(m_dir.c_str(), nullptr, false, false), 0);
    EXPECT_TRUE(Names().empty());

    Write("empty.dbf", "");
    fs::permissions(m_dir / "empty.dbf", fs::perms::owner_write, fs::perm_options::remove);
    // An empty read-only file is deleted even when the third argument is true.
    EXPECT_EQ(DeleteDirectoryFiles(m_dir.c_str(), nullptr, true, false), 0);
    EXPECT_TRUE(Names().empty());
}

TEST_F(DirectoryHelpersTest, ListingAndRemovingDirectories) {
    Write("a.dbf");
    fs::create_directory(m_dir / "CASE1");
    std::vector<DirectoryEntry> entries;
    // kAttrDirectory lists the subfolder only. Each call appends to entries and returns the number
    // it found in that call, so the second call's file lands at index 1.
    EXPECT_EQ(ListDirectoryEntries(entries, m_dir.c_str(), nullptr, kAttrDirectory), 1);
    EXPECT_EQ(entries[0].name, "CASE1");
    EXPECT_EQ(ListDirectoryEntries(entries, m_dir.c_str(), "*.DBF", 0xB0), 1);
    EXPECT_EQ(entries[1].name, "a.dbf");
    // The size is in bytes, so the single "x" written by Write gives 1. A missing folder returns
    // -1.
    EXPECT_EQ(entries[1].size, 1u);
    EXPECT_EQ(ListDirectoryEntries(entries, (m_dir / "missing").c_str(), nullptr, 0xB0), -1);

    EXPECT_TRUE(IsDirectoryEmpty((m_dir / "CASE1").c_str()));
    EXPECT_FALSE(IsDirectoryEmpty(m_dir.c_str()));
    // A folder that is not empty is refused. The empty CASE1 is removed, and removing it again
    // reports it as inaccessible.
    EXPECT_EQ(RemoveDirectoryChecked(m_dir.c_str()), IDS_DIRECTORY_HAS_FILES);
    EXPECT_EQ(RemoveDirectoryChecked((m_dir / "CASE1").c_str()), 0);
    EXPECT_EQ(RemoveDirectoryChecked((m_dir / "CASE1").c_str()), IDS_CANNOT_ACCESS_DIRECTORY);
}

}  // namespace
}  // namespace apx::core

namespace apx::core {
namespace {

TEST(DateTimeTest, FormatsTheLocalTimeWithTheCLocalesMonthNames) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 108 and 2 mean March 2008. tm_isdst -1
    // lets mktime decide daylight saving.
    t.tm_year = 108;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    CString out;
    EXPECT_TRUE(FormatDateTime(out, &when));
    EXPECT_EQ(out, "05-Mar-08 14:07");
    // A null time formats the current time, which still gives the 15-character "DD-Mon-YY HH:MM"
    // shape.
    EXPECT_TRUE(FormatDateTime(out, nullptr));
    EXPECT_EQ(out.GetLength(), 15);
}

// Two-digit years are checked at three points: 95 gives 1995, while 94 and 08 give 2094 and 2008.
// Month names ignore case, and a one-digit day or a trailing blank is accepted. A one-digit minute
// is rejected.
TEST(DateTimeTest, ParseAcceptsTheFormattedTextAndChecksEachPart) {
    struct Case {
        const char* text;
        int result;
        int year, month, day;
    } cases[] = {
        {"05-Mar-08 14:07", 0, 2008, 3, 5},
        {"05-mar-95 23:59", 0, 1995, 3, 5},
        {"31-Dec-94 00:00", 0, 2094, 12, 31},
        {"5-Mar-08 14:07 ", 0, 2008, 3, 5},
        {"29-Feb-08 14:07", 0, 2008, 2, 29},
        {"29-Feb-07 14:07", IDS_VALUE_BAD_FORMAT, 0, 0, 0},  // no such day
        {"31-Apr-08 14:07", IDS_VALUE_BAD_FORMAT, 0, 0, 0},
        {"00-Mar-08 14:07", IDS_VALUE_BAD_FORMAT, 0, 0, 0},
        {"05-Mar-08 24:07", IDS_VALUE_BAD_FORMAT, 0, 0, 0},
        {"05-Mar-08 14:60", IDS_VALUE_BAD_FORMAT, 0, 0, 0},
        {"05-Mxr-08 14:07", IDS_VALUE_BAD_FORMAT, 0, 0, 0},
        {"05-Mar-0x 14:07", IDS_VALUE_BAD_FORMAT, 0, 0, 0},
        {"05/Mar/08 14:07", IDS_VALUE_BAD_FORMAT, 0, 0, 0},
        {"x5-Mar-08 14:07", IDS_VALUE_BAD_FORMAT, 0, 0, 0},
        {"05-Mar-08 14:7", IDS_VALUE_BAD_FORMAT, 0, 0, 0},
        {"05-Mar-08 14:07x", IDS_VALUE_TOO_LONG, 0, 0, 0},
        {"", IDS_VALUE_REQUIRED, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CDate date(1999, 9, 9);
        EXPECT_EQ(ParseDateTime(c.text, &date), c.result);
        if (c.result == 0) {
            EXPECT_EQ(date.GetYear(), c.year);
            EXPECT_EQ(date.GetMonth(), c.month);
            EXPECT_EQ(date.GetDay(), c.day);
        } else {
            // On any failure the date keeps its earlier 1999 value rather than being partly set.
            EXPECT_EQ(date.GetYear(), 1999);
        }
    }
    // A null date pointer still validates the text.
    EXPECT_EQ(ParseDateTime("05-Mar-08 14:07", nullptr), 0);
}

}  // namespace
}  // namespace apx::core
