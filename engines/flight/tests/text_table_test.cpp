/*
 * Tests TextTable, which is set up by init(delimiter, quote, line length, field count, trim mode)
 * and then splits a line given directly or read from an opened file. Fields are read by number
 * from 1 with field or field_int. fieldsOf collects fields until field returns false, and split
 * uses limits large enough never to cut the test lines.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engines/flight/tests/flight_test_support.h"
#include "engines/flight/text_table.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {
std::vector<std::string> fieldsOf(TextTable& table) {
    std::vector<std::string> out;
    std::string text;
    for (int n = 1; table.field(n, text); ++n) out.push_back(text);
    return out;
}

std::vector<std::string> split(const std::string& line, int trimMode = 2, char delimiter = ',') {
    TextTable table;
    EXPECT_TRUE(table.init(delimiter, '"', 5000, 300, trimMode));
    table.split(line);
    return fieldsOf(table);
}
using Fields = std::vector<std::string>;
}  // namespace

// Trim 2 strips both ends, 1 strips only trailing spaces and 0 keeps the field as it is. An empty
// field reads as one space, a tab inside a field becomes a space, and "a""b" keeps only the text
// up to the first closing quote.
TEST(TextTable, SplitsLinesIntoFields) {
    struct Row {
        std::string line;
        int trim;
        Fields fields;
    } rows[] = {
        {R"("GROUND_FILE","c:\a,b.txt")", 2, {"GROUND_FILE", R"(c:\a,b.txt)"}},
        {"TERRAIN_DIR,/data/terrain", 2, {"TERRAIN_DIR", "/data/terrain"}},
        {"a,,b,", 2, {"a", " ", "b", " "}},
        {"", 2, {" "}},
        {"  x  ,  y", 2, {"x", "y"}},
        {"  x  ,  y", 1, {"  x", "  y"}},
        {"  x  ,  y", 0, {"  x  ", "  y"}},
        {"a\tb,c", 2, {"a b", "c"}},
        // The field starts after an opening quote; text after the closing quote is dropped.
        {R"(ab"cd"ef,g)", 2, {"cd", "g"}},
        {R"("a""b",c)", 2, {"a", "c"}},
        {R"("open,to the end)", 2, {"open,to the end"}},
        {R"("  padded  ")", 2, {"padded"}},
        {R"("")", 2, {" "}},
    };
    for (const Row& r : rows) EXPECT_EQ(split(r.line, r.trim), r.fields) << r.line;
    // With a tab as delimiter, the comma and semicolon are ordinary characters.
    EXPECT_EQ(split("a\tb;c", 2, '\t'), (Fields{"a", "b;c"}));
}

// Field 0, a negative number or one past the last field returns false and sets the text to "?".
// field_int reads leading digits ("12abc" gives 12), gives 0 for blank or non-numeric fields,
// clamps overflow to INT_MAX and returns -999999 for a missing field.
TEST(TextTable, MissingFieldsAndNumbers) {
    TextTable table;
    ASSERT_TRUE(table.init(',', '"', 5000, 300, 2));
    table.split("KEY,12,-7,12abc, ,x,99999999999");
    std::string text = "unchanged";
    EXPECT_FALSE(table.field(0, text));
    EXPECT_EQ(text, "?");
    EXPECT_FALSE(table.field(8, text));
    EXPECT_EQ(text, "?");
    EXPECT_FALSE(table.field(-1, text));
    EXPECT_TRUE(table.field(1, text));
    EXPECT_EQ(text, "KEY");
    struct {
        int n, value;
    } numbers[] = {{2, 12}, {3, -7}, {4, 12}, {5, 0}, {6, 0}, {7, INT_MAX}, {0, -999999},
                   {8, -999999}};
    for (auto& r : numbers) EXPECT_EQ(table.field_int(r.n), r.value) << r.n;
}

// A space as delimiter or quote makes init fail, and a table whose init failed refuses to open an
// existing file.
TEST(TextTable, RefusesBlankDelimiterOrQuote) {
    TextTable table;
    EXPECT_FALSE(table.init(' ', '"', 5000, 300, 2));
    EXPECT_FALSE(table.init(',', ' ', 5000, 300, 2));
    // A refused table opens nothing.
    StudyFolder study;
    EXPECT_FALSE(table.open(study.dir / "study.csv"));
}

TEST(TextTable, ReadsFilesLineByLine) {
    fs::path dir = freshFolder("csv");
    // CR LF and LF lines, a last line without newline, an over-long line and a wide line.
    std::string wide;
    for (int i = 1; i <= 8; ++i) wide += std::to_string(i) + ",";
    writeText(dir / "t.csv", "A,1\r\nB,2\n" + std::string(30, 'x') + ",3\n" + wide + "\nC,4");
    TextTable table;
    // Limits of 20 and 5: the 30-character line is cut to 19 characters, and the eight-field line
    // keeps its first five fields.
    ASSERT_TRUE(table.init(',', '"', 20, 5, 2));
    EXPECT_FALSE(table.read_line());  // not open yet
    ASSERT_TRUE(table.open(dir / "t.csv"));
    ASSERT_TRUE(table.read_line());
    EXPECT_EQ(fieldsOf(table), (Fields{"A", "1"}));
    ASSERT_TRUE(table.read_line());
    EXPECT_EQ(fieldsOf(table), (Fields{"B", "2"}));
    ASSERT_TRUE(table.read_line());
    EXPECT_EQ(fieldsOf(table), (Fields{std::string(19, 'x')}));
    ASSERT_TRUE(table.read_line());
    EXPECT_EQ(fieldsOf(table), (Fields{"1", "2", "3", "4", "5"}));
    ASSERT_TRUE(table.read_line());
    EXPECT_EQ(fieldsOf(table), (Fields{"C", "4"}));
    EXPECT_FALSE(table.read_line());
    table.close();
    EXPECT_FALSE(table.open(dir / "missing.csv"));
}
