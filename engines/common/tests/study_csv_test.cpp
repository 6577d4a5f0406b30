// study.csv as the program and the flight engine both read it: its lines and fields, the
// forms honest writers leave (no last line end, a byte-order mark, CR LF), and the damage a
// reader must not take for settings (a NUL byte, lines ended by CR alone, a key given twice).
#include "engines/common/study_csv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::engines;
using Fields = std::vector<std::string>;
using namespace std::string_literals;

namespace {

// Writes the bytes in binary mode so that CR, LF and NUL bytes reach the file unchanged, and
// returns the file's path.
fs::path writeCsv(const std::string& bytes) {
    const fs::path dir = apx::testing::freshTestDir("study_csv", "");
    std::ofstream(dir / "study.csv", std::ios::binary) << bytes;
    return dir / "study.csv";
}

// Keeps only each line's fields, in file order, for comparison with a table.
std::vector<Fields> fieldsOf(const StudyCsvFile& file) {
    std::vector<Fields> out;
    for (const StudyCsvLine& line : file.lines) out.push_back(line.fields);
    return out;
}

}  // namespace

TEST(StudyCsv, LinesSplitIntoTrimmedFields) {
    struct Row {
        std::string line;
        Fields fields;
    } const rows[] = {
        {R"("GROUND_FILE","c:\a,b.txt")", {"GROUND_FILE", R"(c:\a,b.txt)"}},
        {"TERRAIN_DIR, /data/terrain", {"TERRAIN_DIR", "/data/terrain"}},
        {"a,,b,", {"a", " ", "b", " "}},
        {"", {" "}},
        {"  x  ,  y", {"x", "y"}},
        {"a\tb,c", {"a b", "c"}},
        // The field starts after an opening quote; text after the closing quote is dropped.
        {R"(ab"cd"ef,g)", {"cd", "g"}},
        {R"("a""b",c)", {"a", "c"}},
        {R"("open,to the end)", {"open,to the end"}},
        {R"("  padded  ")", {"padded"}},
        {R"("")", {" "}},
    };
    // The table pins these rules. Blanks around a field are trimmed, and a tab becomes a blank. An
    // empty field or an empty line comes back as one blank. A quote opens a field that runs to the
    // next quote, or to the line's end if none follows. Text before the opening quote or after the
    // closing one is dropped. A doubled quote is no escape: "a""b" gives a.
    for (const Row& r : rows) EXPECT_EQ(splitStudyCsvLine(r.line), r.fields) << r.line;
}

// What an honest writer leaves is read as written; damage that would join lines or hide a
// key is no line a reader takes.
TEST(StudyCsv, FilesAreReadWhateverTheirLineEndsAndMark) {
    // Each case gives the bytes, the fields expected on each line, which lines are readable, and
    // whether a byte-order mark was found and the last line ended.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Fields> fields;
        std::vector<bool> readable;
        bool mark;
        bool lastEnded;
    } const cases[] = {
        {"CR LF and LF", "A, 1\r\nB, 2\n", {{"A", "1"}, {"B", "2"}}, {true, true}, false, true},
        {"a last line without its end",
         "A, 1\r\nHELICOPTERS, 2, HELO01, HELO02",
         {{"A", "1"}, {"HELICOPTERS", "2", "HELO01", "HELO02"}},
         {true, true},
         false,
         false},
        {"a byte-order mark before the first key",
         "\xEF\xBB\xBF"
         "CIVIL_AIRCRAFT, 1, JETLG1\r\n",
         {{"CIVIL_AIRCRAFT", "1", "JETLG1"}},
         {true},
         true,
         true},
        {"a mark inside the file is no mark",
         "A, 1\r\n\xEF\xBB\xBF"
         "B, 2\r\n",
         {{"A", "1"},
          {"\xEF\xBB\xBF"
           "B",
           "2"}},
         {true, true},
         false,
         true},
        {"a NUL byte inside a line",
         "HELICOPTERS, 2, HEL\0O01, HELO02\r\nMILITARY_AIRCRAFT, 1, F16A\r\n"s,
         {{"HELICOPTERS", "2", "HEL\0O01"s, "HELO02"}, {"MILITARY_AIRCRAFT", "1", "F16A"}},
         {false, true},
         false,
         true},
        {"empty", "", {}, {}, false, true},
        {"a mark alone", "\xEF\xBB\xBF", {}, {}, true, true},
    };
    // A line with a NUL byte is still split into fields but marked unreadable. A byte-order mark
    // is taken only at the very start of the file; elsewhere it stays in the field it begins. An
    // empty file, or a mark alone, gives no lines and counts as ended.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StudyCsvFile file;
        ASSERT_EQ(readStudyCsv(writeCsv(c.bytes), file), StudyCsvStatus::Read);
        EXPECT_EQ(fieldsOf(file), c.fields);
        std::vector<bool> readable;
        for (const StudyCsvLine& line : file.lines) readable.push_back(line.readable);
        EXPECT_EQ(readable, c.readable);
        EXPECT_EQ(file.byteOrderMark, c.mark);
        EXPECT_EQ(file.lastLineEnded, c.lastEnded);
        // Lines are numbered from 1 in file order, unreadable ones included.
        for (std::size_t i = 0; i < file.lines.size(); ++i)
            EXPECT_EQ(file.lines[i].number, static_cast<int>(i) + 1);
    }
    StudyCsvFile file;
    ASSERT_EQ(readStudyCsv(writeCsv("A, 1\r\nB,\0 2\r\n"s), file), StudyCsvStatus::Read);
    // The line's text keeps its NUL byte.
    EXPECT_EQ(file.lines[1].text, "B,\0 2"s) << "kept as read";
}

TEST(StudyCsv, LinesEndedByCarriageReturnsAloneOrNoFileAreRefused) {
    StudyCsvFile file;
    EXPECT_EQ(readStudyCsv(writeCsv("A, 1\rB, 2\r"), file), StudyCsvStatus::LoneCarriageReturns);
    // One lone CR at the end refuses the whole file, even when the earlier lines end in CR LF.
    EXPECT_EQ(readStudyCsv(writeCsv("A, 1\r\nB, 2\r"), file), StudyCsvStatus::LoneCarriageReturns);
    const fs::path dir = apx::testing::freshTestDir("study_csv_absent", "");
    EXPECT_EQ(readStudyCsv(dir / "study.csv", file), StudyCsvStatus::CannotOpen);
    // A folder in place of the file cannot be opened either.
    EXPECT_EQ(readStudyCsv(dir, file), StudyCsvStatus::CannotOpen);
    // A named pipe is made so that the reader's refusal to open it, rather than wait on it, can be
    // checked.
    ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
    EXPECT_EQ(readStudyCsv(dir / "pipe.csv", file), StudyCsvStatus::CannotOpen)
        << "a pipe would wait for a writer";
}

TEST(StudyCsv, NothingButBlanksHoldsNothing) {
    // Empty lines, blank-only lines, and a mark followed by one CR LF hold no settings.
    for (const char* bytes : {"", "\r\n", "  \r\n\t\r\n", "\xEF\xBB\xBF\r\n"}) {
        StudyCsvFile file;
        ASSERT_EQ(readStudyCsv(writeCsv(bytes), file), StudyCsvStatus::Read);
        EXPECT_TRUE(file.holdsNothing()) << testing::PrintToString(bytes);
    }
    StudyCsvFile file;
    // A key after a blank first line still counts, even with no line end.
    ASSERT_EQ(readStudyCsv(writeCsv("\r\nACFT_MENU_TYPE, CIVIL"), file), StudyCsvStatus::Read);
    EXPECT_FALSE(file.holdsNothing());
}

// A key's later readable line replaces an earlier one; a list line's identifiers are every
// one on it, whatever its count.
TEST(StudyCsv, TheLastReadableLineOfAKeyGivesItsValue) {
    // Keys are matched whatever their letter case: terrain_dir and Helicopters are found under the
    // upper-case names.
    StudyCsvFile file;
    ASSERT_EQ(readStudyCsv(writeCsv("HELICOPTERS, 2, HELO01, HELO02\r\n"
                                    "terrain_dir, /first\r\n"
                                    "Helicopters, 1, HELO03, , HELO04\r\n"
                                    "TERRAIN_DIR, /second/\r\n"
                                    "HELICOPTERS, 1, HEL\0, X\r\n"s),
                           file),
              StudyCsvStatus::Read);
    const StudyCsvLine* helicopters = file.lastLine("HELICOPTERS");
    ASSERT_NE(helicopters, nullptr);
    // The fifth line holds a NUL byte, so the third is the last readable HELICOPTERS line.
    EXPECT_EQ(helicopters->number, 3) << "the line with a NUL byte is not read";
    // The count field does not bound the list: both identifiers after it come back though it says
    // 1, and the blank field between them is skipped.
    EXPECT_EQ(listIdentifiers(*helicopters), (Fields{"HELO03", "HELO04"}));
    ASSERT_NE(file.lastLine("TERRAIN_DIR"), nullptr);
    // textValue keeps a trailing slash as written.
    EXPECT_EQ(textValue(*file.lastLine("TERRAIN_DIR")), "/second/");
    EXPECT_EQ(file.lastLine("BOUNDARY_FILE"), nullptr);
}

TEST(StudyCsv, TextAndFolderValues) {
    struct Row {
        const char* line;
        const char* text;
        const char* folder;
    } const rows[] = {
        {"TERRAIN_DIR, /data/terrain", "/data/terrain", "/data/terrain/"},
        {"TERRAIN_DIR, /data/terrain/", "/data/terrain/", "/data/terrain/"},
        {"TERRAIN_DIR, C:\\terrain\\", "C:\\terrain\\", "C:\\terrain\\"},
        {"TERRAIN_DIR, ", "", ""},   // an empty field comes back as one blank
        {"TERRAIN_DIR, x", "", ""},  // as any one character
        {"TERRAIN_DIR", "", ""},
    };
    // folderValue adds a slash only when the text does not already end in a slash or backslash. An
    // empty text stays empty, and a missing second field gives empty text.
    for (const Row& r : rows) {
        StudyCsvLine line;
        line.fields = splitStudyCsvLine(r.line);
        EXPECT_EQ(textValue(line), r.text) << r.line;
        EXPECT_EQ(folderValue(line), r.folder) << r.line;
    }
}
