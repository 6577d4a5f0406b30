// The converter: text tables to dBase tables and back, its refusals, and the byte layout
// of study.apx.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engines/common/dbf_table.h"
#include "tools/mkdata/study_header.h"
#include "tools/mkdata/text_table.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using apx::engines::DbfTable;
using namespace apx::mkdata;

namespace {

// Each test gets its own directory from the platform helper; FailedWriteLeavesNoTable relies on
// that directory starting empty.
fs::path tempDir(const std::string& name) { return apx::testing::freshTestDir("mkdata", name); }

std::string trim(const std::string& s) {
    // Only spaces are stripped, matching the space padding of fixed-width dBase fields, so padded
    // and unpadded forms compare equal.
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Reads `path` back with the engines' table class and compares it with `table`: the same
// layout, and every row's values as the engines would read them.
void expectSameTable(const TextTable& table, const fs::path& path, bool empty = false) {
    DbfTable dbf;
    ASSERT_TRUE(dbf.open(DbfTable::kRead, path.string())) << path;
    ASSERT_EQ(dbf.field_count(), static_cast<int>(table.fields.size())) << path;
    for (int n = 1; n <= dbf.field_count(); ++n) {
        const auto& spec = table.fields[static_cast<size_t>(n - 1)];
        EXPECT_EQ(dbf.field(n).name_text(), spec.name) << path;
        EXPECT_EQ(dbf.field(n).type, spec.type) << path << " " << spec.name;
        EXPECT_EQ(dbf.field(n).length, spec.length) << path << " " << spec.name;
        EXPECT_EQ(dbf.field(n).decimals, spec.decimals) << path << " " << spec.name;
    }
    // With empty set, the file was written with the layout only, so no records are expected.
    const size_t expected = empty ? 0 : table.rows.size();
    EXPECT_EQ(dbf.record_count(), static_cast<int32_t>(expected)) << path;
    size_t row = 0;
    while (dbf.next_record()) {
        // Stops before rows[row] is indexed if the file holds more records than the table.
        ASSERT_LT(row, expected) << path;
        for (int n = 1; n <= dbf.field_count(); ++n) {
            const auto& spec = table.fields[static_cast<size_t>(n - 1)];
            const std::string& value = table.rows[row][static_cast<size_t>(n - 1)];
            const std::string where = path.string() + " row " + std::to_string(row + 1) + " " + spec.name;
            // Non-blank numeric fields are compared as doubles, so "12" and "12.0000" match; blank
            // numerics and all other types compare as trimmed text, where an all-space field reads
            // back as empty.
            if (spec.type == 'N' && !value.empty()) {
                EXPECT_DOUBLE_EQ(dbf.get_real(n), std::strtod(value.c_str(), nullptr)) << where;
            } else {
                EXPECT_EQ(trim(dbf.get_text(n)), trim(value)) << where;
            }
        }
        ++row;
    }
    // Checks the number of records actually iterated, not only the count the header reports.
    EXPECT_EQ(row, expected) << path;
}

std::vector<fs::path> textTables(const fs::path& root) {
    std::vector<fs::path> files;
    // Collects every .tsv file below root, descending into subdirectories.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().extension() == ".tsv") files.push_back(e.path());
    // Sorted so the tables are visited in the same order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(MkdataTable, EveryDataTableSurvivesTheRoundTrip) {
    fs::path dir = tempDir("roundtrip");
    auto files = textTables(fs::path(APX_SOURCE_DIR) / "data");
    // Guards against a pass that checked nothing when the data directory holds no tables.
    ASSERT_FALSE(files.empty());
    for (const fs::path& in : files) {
        SCOPED_TRACE(in.string());
        TextTable table = readTextTable(in.string());
        fs::path out = dir / (in.stem().string() + ".dbf");
        writeDbf(table, out.string());
        expectSameTable(table, out);
        // The second write replaces the first table at the same path, testing that the rename
        // overwrites and that a layout-only table reads back with no records.
        writeDbf(table, out.string(), true);
        expectSameTable(table, out, true);
    }
}

TEST(MkdataTable, RecordBytesAreTheEnginesFixedWidthText) {
    // Four fields, C4, N9.4, N3 and N5.1, with the last left blank in the first row; the comment
    // and blank lines are skipped.
    TextTable t = parseTextTable(
        "# comment\nID:C:4\tX:N:9:4\tW:N:3\tEMPTY:N:5:1\n"
        "\n27\t-0.7406\t150\t\n09\t12\t7\t1.5\n",
        "t.tsv");
    fs::path out = tempDir("bytes") / "t.dbf";
    writeDbf(t, out.string());
    std::ifstream in(out, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 32-byte file header, one 32-byte descriptor per field, then the 0x0D terminator: 161
    // bytes.
    const size_t header = 32 + 4 * 32 + 1;
    // Each record is a deletion flag plus 4 + 9 + 3 + 5 field bytes, 22 in all; two records and
    // the closing 0x1A byte follow the header.
    ASSERT_EQ(bytes.size(), header + 2 * 22 + 1);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x03);
    EXPECT_EQ(static_cast<uint8_t>(bytes[header - 1]), 0x0D);
    // A space flag, then "27" left-justified in 4, "-0.7406" right-justified in 9, "150" filling
    // all 3, and five blanks for the empty field.
    EXPECT_EQ(bytes.substr(header, 22), " 27    -0.7406150     ");
    // "09" keeps its leading zero as text, 12 gains four decimals, and 7 and 1.5 are
    // right-justified.
    EXPECT_EQ(bytes.substr(header + 22, 22), " 09    12.0000  7  1.5");
    EXPECT_EQ(static_cast<uint8_t>(bytes.back()), 0x1A);
}

TEST(MkdataTable, FieldTextFormatsAndRefuses) {
    struct Case {
        DbfTable::FieldSpec field;
        std::string value;
        std::string text;  // empty: refused
    };
    // Covers padding, blanks for an empty value, an exact fit and each refusal: 1000.0 prints as 6
    // characters for a width of 5, 1.234 has 3 decimals for 2, and "12a", " 12" and "nan" are not
    // plain numbers.
    const Case cases[] = {
        {{"A", 'C', 4, 0}, "AB", "AB  "},
        {{"A", 'C', 4, 0}, "", "    "},
        {{"A", 'C', 4, 0}, "ABCDE", ""},
        {{"N", 'N', 6, 1}, "150", " 150.0"},
        {{"N", 'N', 9, 4}, "-0.7406", "  -0.7406"},
        {{"N", 'N', 5, 0}, "", "     "},
        {{"N", 'N', 5, 1}, "999.9", "999.9"},
        {{"N", 'N', 5, 1}, "1000.0", ""},     // too wide once printed
        {{"N", 'N', 6, 2}, "1.234", ""},      // would lose a decimal
        {{"N", 'N', 6, 2}, "12a", ""},
        {{"N", 'N', 6, 2}, " 12", ""},
        {{"N", 'N', 6, 2}, "nan", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.text.empty()) {
            EXPECT_THROW(fieldText(c.field, c.value), DataError);
        } else {
            EXPECT_EQ(fieldText(c.field, c.value), c.text);
        }
    }
}

TEST(MkdataTable, BadTextNamesFileAndLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"A:C:2\nx\ty\n", "t.tsv:2: 2 values for 1 fields"},
        {"# c\nA:C:2\tB:N:3\n\nx\t12\nx\tq\n", "t.tsv:5: field B"},
        {"A:C:2\nabc\n", "t.tsv:2: field A"},
        {"LONGERNAME1:C:2\n", "t.tsv:1: field 'LONGERNAME1:C:2'"},
        {"a:C:2\n", "upper-case"},
        {"A:Q:2\n", "the type"},
        {"A:C:2:1\n", "decimals"},
        {"A:N:3:3\n", "decimals"},
        {"A:N:0\n", "width"},
        {"A:C\n", "NAME:TYPE:WIDTH"},
        {"# only a comment\n", "no field layout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseTextTable(c.text, "t.tsv");
            // Reached only if the parser accepted text it should refuse.
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(MkdataTable, FailedWriteLeavesNoTable) {
    TextTable t = parseTextTable("A:C:2\nab\n", "t.tsv");
    t.rows.push_back({"toolong"});  // bypasses the parser's check, as a later edit could
    fs::path dir = tempDir("failed");
    // fieldText refuses the 7-character value for the width-2 field, and the empty directory
    // afterwards shows that neither the table nor the temporary file was left.
    EXPECT_THROW(writeDbf(t, (dir / "t.dbf").string()), DataError);
    EXPECT_TRUE(fs::is_empty(dir));
}

namespace {

template <typename T>
T at(const std::vector<uint8_t>& b, size_t offset) {
    T v;
    std::memcpy(&v, b.data() + offset, sizeof v);  // the build machine is little-endian
    return v;
}

}  // namespace

TEST(StudyHeader, BytesFollowTheFileLayout) {
    struct Case {
        std::string description, airport;
    };
    // Empty strings and a 255-byte description probe both ends of the one-byte length.
    const Case cases[] = {{"Demo study", "XDMO"}, {"", ""}, {std::string(255, 'd'), "AB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.size());
        std::string text = "version = 700\nunits = 1\ncreated = 1704067200\n# c\ndescription = " +
                           c.description + "\nairport = " + c.airport +
                           "\nlatitude = 39.75\nlongitude = -98.5\nelevation = 457.2\n";
        StudyHeaderText h = parseStudyHeader(text, "s.txt");
        std::vector<uint8_t> b = studyHeaderBytes(h);
        const size_t D = c.description.size(), A = c.airport.size();
        // 2 + 2 + 4 bytes, two length bytes, two f64 and one f32 make 30 fixed bytes, plus the two
        // strings.
        ASSERT_EQ(b.size(), 30 + D + A);
        EXPECT_EQ(at<uint16_t>(b, 0), 700);
        EXPECT_EQ(at<uint16_t>(b, 2), 1);
        EXPECT_EQ(at<int32_t>(b, 4), 1704067200);
        EXPECT_EQ(b[8], D);
        EXPECT_EQ(std::string(b.begin() + 9, b.begin() + 9 + static_cast<long>(D)), c.description);
        EXPECT_EQ(b[9 + D], A);
        EXPECT_EQ(std::string(b.begin() + 10 + static_cast<long>(D), b.begin() + 10 + static_cast<long>(D + A)),
                  c.airport);
        // Latitude and longitude come back in radians.
        EXPECT_DOUBLE_EQ(at<double>(b, 10 + D + A), 39.75 * M_PI / 180.0);
        EXPECT_DOUBLE_EQ(at<double>(b, 18 + D + A), -98.5 * M_PI / 180.0);
        EXPECT_FLOAT_EQ(at<float>(b, 26 + D + A), 457.2f);
    }
}

TEST(StudyHeader, BadTextIsRefused) {
    const std::string good =
        "version = 700\nunits = 0\ncreated = 0\ndescription = d\nairport = A\n"
        "latitude = 1\nlongitude = 2\nelevation = 3\n";
    // The unaltered text must parse, so each refusal below comes from its one change.
    EXPECT_NO_THROW(parseStudyHeader(good, "s.txt"));
    // Each pair replaces one line: units outside 0..1, latitude 91, longitude -181, a word for
    // elevation, a fractional version, a repeated key, an unknown key, a missing description, a
    // 256-byte description, and a line without '='.
    const std::pair<std::string, std::string> cases[] = {
        {"units = 0", "units = 2"},
        {"latitude = 1", "latitude = 91"},
        {"longitude = 2", "longitude = -181"},
        {"elevation = 3", "elevation = high"},
        {"version = 700", "version = 70.5"},
        {"airport = A", "airport = A\nairport = B"},
        {"airport = A", "runway = 09"},
        {"description = d\n", ""},
        {"description = d", "description = " + std::string(256, 'x')},
        {"units = 0", "units 0"},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(to);
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        EXPECT_THROW(parseStudyHeader(text, "s.txt"), DataError);
    }
}

TEST(StudyHeader, PreviousVersionCarriesItsLists) {
    const std::string text =
        "version = 600\nunits = 0\ncreated = 0\ndescription = Test study\nairport = XAPT\n"
        "latitude = 0\nlongitude = 0\nelevation = 0\ncivil_aircraft = 727Q, DC9\nsubstitutions = S1\n";
    std::vector<uint8_t> b = studyHeaderBytes(parseStudyHeader(text, "s.txt"));
    // 30 + 10 + 4 bytes of header, then 2 + (1 + 4) + (1 + 3) and 2 + (1 + 2).
    ASSERT_EQ(b.size(), 44u + 11 + 5);
    EXPECT_EQ(at<uint16_t>(b, 0), 600);
    // The first list starts at 44 = 30 + 10 + 4: count 2, then "727Q" and "DC9", the blank after
    // the comma trimmed away.
    EXPECT_EQ(at<int16_t>(b, 44), 2);
    EXPECT_EQ(std::string(b.begin() + 46, b.begin() + 51), "\x04" "727Q");
    EXPECT_EQ(std::string(b.begin() + 51, b.begin() + 55), "\x03" "DC9");
    EXPECT_EQ(at<int16_t>(b, 55), 1);
    EXPECT_EQ(std::string(b.begin() + 57, b.end()), "\x02" "S1");

    // Without the keys both lists are empty: a count of 0 each.
    std::string bare = text.substr(0, text.find("civil_aircraft"));
    b = studyHeaderBytes(parseStudyHeader(bare, "s.txt"));
    // 44 fixed bytes plus two 2-byte zero counts.
    ASSERT_EQ(b.size(), 48u);
    EXPECT_EQ(at<int16_t>(b, 44), 0);
    EXPECT_EQ(at<int16_t>(b, 46), 0);
}

TEST(StudyHeader, ListsOnlyInAPreviousVersionHeader) {
    const std::string base =
        "units = 0\ncreated = 0\ndescription = d\nairport = A\nlatitude = 0\nlongitude = 0\nelevation = 0\n";
    // A list in a version-700 header, an empty identifier between commas, and a 256-byte
    // identifier.
    const std::string cases[] = {
        "version = 700\ncivil_aircraft = A1\n",
        "version = 600\ncivil_aircraft = A1,,B2\n",
        "version = 600\nsubstitutions = " + std::string(256, 's') + "\n",
    };
    for (const std::string& lines : cases) {
        SCOPED_TRACE(lines);
        EXPECT_THROW(parseStudyHeader(base + lines, "s.txt"), DataError);
    }
}
