/*
 * Tests of CsvTextFile reading and writing files in a temporary folder supplied by
 * TableFolderTest. The constructor takes the separator, the quote, an expected line length, the
 * greatest number of fields and a trim mode. Fields are numbered from 1. Reads split quoted and
 * blank fields, accept LF or CR LF line ends and trim blanks as asked. Getters for missing fields
 * fail and write placeholder values. Writes join fields with the separator and a blank, quote a
 * field that holds the separator, and end each line as set.
 */
#include "apx/core/tables/csv_text_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "dbf_test_support.h"

namespace apx::core {
namespace {

class CsvTextFileTest : public testing::TableFolderTest {
protected:
    // Written in binary so the line ends reach the file exactly as given.
    std::filesystem::path WriteText(const std::string& text) {
        std::ofstream(dir_ / "study.csv", std::ios::binary) << text;
        return dir_ / "study.csv";
    }
    static std::vector<std::string> Fields(const CsvTextFile& csv) {
        std::vector<std::string> out;
        CString text;
        for (int n = 1; n <= csv.GetFieldCount(); ++n) {
            csv.GetField(n, text);
            out.push_back(text.str());
        }
        return out;
    }
};

// With both line ends, the quoted field keeps its comma and the tab before y is trimmed. A field
// of only blanks still reads as a single blank. After the failed third read, the line number stays
// at 2.
TEST_F(CsvTextFileTest, ReadsQuotedAndEmptyFieldsWithEitherLineEnd) {
    const std::vector<std::string> expected{"a", "b,c", " ", "d"};
    for (const char* end : {"\n", "\r\n"}) {
        SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
        CsvTextFile csv(',', '"', 256, 10, CsvTextFile::kTrimBoth);
        ASSERT_TRUE(csv.Open(CsvTextFile::kRead,
                             WriteText(std::string("a, \"b,c\", ,d") + end + "x,\ty" + end).c_str(), 0));
        ASSERT_TRUE(csv.ReadLine());
        EXPECT_EQ(Fields(csv), expected);
        ASSERT_TRUE(csv.ReadLine());
        EXPECT_EQ(Fields(csv), (std::vector<std::string>{"x", "y"}));
        EXPECT_FALSE(csv.ReadLine());
        EXPECT_EQ(csv.GetLineNumber(), 2);
    }
}

// The text " a , b,c  " read under each trim mode, and with a cap of two fields that drops the
// third.
TEST_F(CsvTextFileTest, TrimModesAndFieldLimits) {
    struct Case {
        int trim;
        int maxFields;
        std::vector<std::string> fields;
    } cases[] = {
        {CsvTextFile::kTrimNone, 10, {" a ", " b", "c  "}},
        {CsvTextFile::kTrimTrailing, 10, {" a", " b", "c"}},
        {CsvTextFile::kTrimBoth, 10, {"a", "b", "c"}},
        {CsvTextFile::kTrimBoth, 2, {"a", "b"}},
    };
    const auto path = WriteText(" a , b,c  \n");
    for (const auto& c : cases) {
        CsvTextFile csv(',', '"', 256, c.maxFields, c.trim);
        ASSERT_TRUE(csv.Open(CsvTextFile::kRead, path.c_str(), 0));
        ASSERT_TRUE(csv.ReadLine());
        EXPECT_EQ(Fields(csv), c.fields) << "trim " << c.trim << ", max " << c.maxFields;
    }
}

// Fields 0 and 4 lie outside this three-field line. GetField writes "?", GetFieldInt -999999 and
// GetFieldDouble -9e99, and each returns false. WriteLine on a file opened for reading writes
// nothing and returns 0.
TEST_F(CsvTextFileTest, NumbersAndPlaceholdersOutsideTheLine) {
    CsvTextFile csv(',', '"', 256, 10, CsvTextFile::kTrimBoth);
    ASSERT_TRUE(csv.Open(CsvTextFile::kRead, WriteText("KEY, 12, -1.5e2\n").c_str(), 0));
    ASSERT_TRUE(csv.ReadLine());
    int i = 0;
    double x = 0;
    CString text;
    EXPECT_TRUE(csv.GetFieldInt(2, &i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(csv.GetFieldDouble(3, &x));
    EXPECT_EQ(x, -150.0);
    EXPECT_FALSE(csv.GetField(4, text));
    EXPECT_EQ(text, "?");
    EXPECT_FALSE(csv.GetFieldInt(0, &i));
    EXPECT_EQ(i, -999999);
    EXPECT_FALSE(csv.GetFieldDouble(4, &x));
    EXPECT_EQ(x, -9e99);
    EXPECT_EQ(csv.WriteLine(), 0);
}

// WriteLine returns how many lines have been written, and it empties the fields afterwards. That
// is why x does not reach the second line and an unset field is written as a blank. SetFieldCount
// is capped at the limit of 10 given to the constructor, and once the count is lowered to 2, field
// 3 is refused. The folder must hold only out.csv afterwards.
TEST_F(CsvTextFileTest, WritesLinesWithSeparatorAndBlank) {
    const auto path = dir_ / "out.csv";
    {
        CsvTextFile csv(',', '"', 256, 10, CsvTextFile::kTrimBoth);
        ASSERT_TRUE(csv.Open(CsvTextFile::kWrite, path.c_str(), 3));
        csv.SetField(1, "x");
        csv.SetField(2, "old");
        csv.SetField(2, "y");
        csv.SetField(3, "z");
        EXPECT_EQ(csv.WriteLine(), 1);
        csv.SetField(2, "a,b");
        csv.SetFieldDouble(3, 0.5, 2, 'f');
        EXPECT_EQ(csv.WriteLine(), 2);
        EXPECT_EQ(csv.SetFieldCount(12), 10);
        EXPECT_EQ(csv.SetFieldCount(2), 2);
        csv.SetFieldInt(1, -4);
        EXPECT_FALSE(csv.SetField(3, "beyond"));
        csv.WriteLine();
        EXPECT_TRUE(csv.Close());
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, "x, y, z\n , \"a,b\", 0.50\n-4, \n");
    EXPECT_EQ(testing::FileNames(dir_), (std::vector<std::string>{"out.csv"}));
}

// The 402 fields come to about 3000 characters, far past the expected length of 64 but within the
// cap of 500. The line must still be written and read back whole, with CR LF ends, and the line
// after it must be read as a separate line.
TEST_F(CsvTextFileTest, ALineLongerThanExpectedIsReadWholeAndLinesMayEndInCrLf) {
    std::string list = "LIST, 400";
    for (int i = 0; i < 400; ++i) list += ", ID" + std::to_string(i);  // about 3000 characters
    const auto path = dir_ / "long.csv";
    {
        CsvTextFile csv(',', '"', 64, 500, CsvTextFile::kTrimBoth);
        csv.SetLineEnd("\r\n");
        ASSERT_TRUE(csv.Open(CsvTextFile::kWrite, path.c_str(), 402));
        csv.SetField(1, "LIST");
        csv.SetFieldInt(2, 400);
        for (int i = 0; i < 400; ++i) csv.SetField(i + 3, ("ID" + std::to_string(i)).c_str());
        csv.WriteLine();
        csv.SetFieldCount(2);
        csv.SetField(1, "NEXT");
        csv.SetField(2, "x");
        csv.WriteLine();
        ASSERT_TRUE(csv.Close());
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, list + "\r\nNEXT, x\r\n");

    CsvTextFile csv(',', '"', 64, 500, CsvTextFile::kTrimBoth);
    ASSERT_TRUE(csv.Open(CsvTextFile::kRead, path.c_str(), 0));
    ASSERT_TRUE(csv.ReadLine());
    ASSERT_EQ(csv.GetFieldCount(), 402);
    EXPECT_EQ(Fields(csv).back(), "ID399");
    ASSERT_TRUE(csv.ReadLine());
    EXPECT_EQ(Fields(csv), (std::vector<std::string>{"NEXT", "x"})) << "the next line stays a line of its own";
    EXPECT_FALSE(csv.ReadLine());
}

// A blank separator or quote makes Open fail, and so does opening to write with 0 fields.
TEST_F(CsvTextFileTest, UnusableWithABlankSeparatorOrQuote) {
    const auto path = WriteText("a\n");
    CsvTextFile blankSeparator(' ', '"', 256, 10, 0), blankQuote(',', ' ', 256, 10, 0);
    EXPECT_FALSE(blankSeparator.Open(CsvTextFile::kRead, path.c_str(), 0));
    EXPECT_FALSE(blankQuote.Open(CsvTextFile::kRead, path.c_str(), 0));
    CsvTextFile csv(',', '"', 256, 10, 0);
    EXPECT_FALSE(csv.Open(CsvTextFile::kWrite, (dir_ / "x.csv").c_str(), 0));
}

}  // namespace
}  // namespace apx::core
