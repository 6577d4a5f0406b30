/*
 * Tests DbfStream, which reads a table's header and records through a byte stream, together with
 * the helpers that save a table file from it and check its fields. OpenTable gives each test a
 * stdio file, a FileByteStream over that file and a DbfStream over the byte stream, and closes the
 * file when it goes out of scope. Header parsing is checked on damaged headers, and record reads
 * on wrong stored header sizes and on 0x1A bytes inside data. SaveTableFile is checked on
 * interrupted and refused saves, which must leave the old file and nothing else in the folder.
 */
#include "apx/core/tables/dbf_stream.h"
#include "apx/res/ids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/base/message_sink.h"
#include "dbf_test_support.h"

namespace apx::core {
namespace {

using testing::FieldSpec;
using testing::TableSpec;

// Fourteen fields, odd ones C and even ones N with two decimals, with widths 5 to 18: 161 bytes,
// for a 162-byte record.
std::vector<FieldSpec> FourteenFields() {
    std::vector<FieldSpec> fields;
    for (int i = 1; i <= 14; ++i)
        fields.push_back({"FIELD" + std::to_string(i), i % 2 ? 'C' : 'N', 4 + i, i % 2 ? 0 : 2});
    return fields;
}

// A stdio file open for the test, with a byte stream over it and a table stream.
struct OpenTable {
    // file is null if fopen fails. The destructor closes it only when set, so a test may close it
    // early and null it.
    explicit OpenTable(const std::filesystem::path& path, const char* mode = "rb")
        : file(std::fopen(path.c_str(), mode)), bytes(file), stream(&bytes, "test table") {}
    ~OpenTable() {
        if (file) std::fclose(file);
    }
    std::FILE* file;
    FileByteStream bytes;
    DbfStream stream;
};

class DbfStreamTest : public testing::TableFolderTest {
protected:
    std::filesystem::path Write(const TableSpec& spec, const char* name = "t.dbf") {
        testing::WriteFile(dir_ / name, testing::MakeTable(spec));
        return dir_ / name;
    }
};

TEST_F(DbfStreamTest, NewTableFromTemplateKeepsItsHeaderWithTodayAndNoRecords) {
    TableSpec spec{FourteenFields()};
    // The version and reserved bytes are set to non-default values so that their copying into the
    // new table shows.
    spec.version = 0x83;
    spec.reservedFill = 0x40;
    const int recordSize = testing::RecordSize(spec.fields);
    spec.records = {std::string(recordSize, 'x'), std::string(recordSize, 'y')};
    const auto templateBytes = testing::MakeTable(spec);
    testing::WriteFile(dir_ / "tmpl.dbf", templateBytes);

    OpenTable t(dir_ / "tmpl.dbf");
    ASSERT_EQ(t.stream.ReadHeader(), 14);
    // With no records and no writer, the save returns 0 and writes only the header and the end
    // mark.
    ASSERT_EQ(SaveTableFile(dir_ / "NEW.DBF", t.stream, nullptr, 0, nullptr), 0u);

    const auto bytes = testing::ReadFile(dir_ / "new.dbf");  // new tables in lower case
    // 32 + 14*32 + 1 = 481 header bytes, plus the end mark.
    ASSERT_EQ(bytes.size(), 482u);
    EXPECT_EQ(bytes[0], 0x83);
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    // Bytes 1 to 3 hold today's year since 1900, the month counted from 1, and the day.
    EXPECT_EQ(bytes[1], today.tm_year);
    EXPECT_EQ(bytes[2], today.tm_mon + 1);
    EXPECT_EQ(bytes[3], today.tm_mday);
    EXPECT_EQ(testing::Get32(bytes, 4), 0u);
    // Everything from the header size on, including the reserved fill and the descriptors, is the
    // template's.
    EXPECT_TRUE(std::equal(bytes.begin() + 8, bytes.begin() + 480, templateBytes.begin() + 8));
    EXPECT_EQ(bytes[480], 0x0D);
    EXPECT_EQ(bytes[481], 0x1A);
    EXPECT_EQ(testing::FileNames(dir_), (std::vector<std::string>{"new.dbf", "tmpl.dbf"}));
}

TEST_F(DbfStreamTest, HeaderChecks) {
    // Two fields give a 12-byte record and a 97-byte header, 32*3 + 1.
    const std::vector<FieldSpec> two{{"NAME", 'C', 6}, {"VALUE", 'N', 5, 1}};
    const auto valid = testing::MakeTable({two, {" abc    1.5"}});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int expected;
    };
    // Sets the stored header size in bytes 8 and 9, low byte first.
    auto withHeaderSize = [&](int size) {
        auto b = valid;
        b[8] = static_cast<std::uint8_t>(size);
        b[9] = static_cast<std::uint8_t>(size >> 8);
        return b;
    };
    // Sets the low byte of the record size at offset 10.
    auto withRecordSize = [&](int size) {
        auto b = valid;
        b[10] = static_cast<std::uint8_t>(size);
        return b;
    };
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(valid.begin(), valid.begin() + n); };
    // 104 lies in the same 32-byte block as 97 and still yields two fields, while 40 and 63 lie in
    // the block with no descriptors and yield none. A file too short for the fixed header yields
    // 0, and the other damage yields -1.
    const Case cases[] = {
        {"valid", valid, 2},
        {"stored size not 32n+33, same block", withHeaderSize(32 * 2 + 40), 2},
        {"size field 40: no field", withHeaderSize(40), 0},
        {"size field 63: no field", withHeaderSize(63), 0},
        {"size field under 32", withHeaderSize(16), -1},
        {"size naming more descriptors than the file holds", withHeaderSize(32 * 40 + 33), -1},
        {"shorter than the fixed header", cut(20), 0},
        {"cut inside the descriptors", cut(32 + 40), -1},
        {"cut before the terminator", cut(32 + 64), -1},
        {"fields wider than the record", withRecordSize(5), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::WriteFile(dir_ / "h.dbf", c.bytes);
        OpenTable t(dir_ / "h.dbf");
        EXPECT_EQ(t.stream.ReadHeader(), c.expected);
        // After a refused or empty header, the stream holds no fields and no record size.
        if (c.expected <= 0) {
            EXPECT_EQ(t.stream.GetFieldCount(), 0);
            EXPECT_EQ(t.stream.GetRecordSize(), 0);
        }
    }
}

TEST_F(DbfStreamTest, RecordsAreFoundFromTheDescriptorsNotTheStoredHeaderSize) {
    TableSpec spec{{{"NAME", 'C', 7}}, {"   12   ", "        ", " abc def"}};
    // The true size is 32 + 32 + 1 = 65, and 85 lies in the same block.
    spec.headerSize = 32 + 33 + 20;  // wrong, but within the same 32-byte block
    OpenTable t(Write(spec));
    ASSERT_EQ(t.stream.ReadHeader(), 1);
    CString text;
    // GetFieldText trims, and a blank field reads as one space; GetFieldString below keeps all
    // seven bytes.
    const char* expected[] = {"12", " ", "abc def"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(t.stream.ReadRecord(-1), kDbfRecordOk);
        t.stream.GetFieldText(1, text);
        EXPECT_EQ(text, expected[i]);
    }
    // ReadRecord(0) goes back to the first record by index.
    ASSERT_EQ(t.stream.ReadRecord(0), kDbfRecordOk);
    t.stream.GetFieldString(1, text);
    EXPECT_EQ(text, "  12   ");
}

TEST_F(DbfStreamTest, RecordsEndWithTheirCountNotAtAnEndMarkByte) {
    const std::vector<FieldSpec> one{{"NAME", 'C', 3}};
    for (const bool endMark : {true, false}) {
        SCOPED_TRACE(endMark ? "with the end mark" : "without it");
        // 0x1A inside a record is data; after the last counted record the table ends.
        TableSpec spec{one, {" abc", " \x1A\x1A" "d"}};
        spec.endMark = endMark;
        OpenTable t(Write(spec));
        ASSERT_EQ(t.stream.ReadHeader(), 1);
        EXPECT_EQ(t.stream.ReadRecord(-1), kDbfRecordOk);
        ASSERT_EQ(t.stream.ReadRecord(-1), kDbfRecordOk);
        CString text;
        t.stream.GetFieldString(1, text);
        EXPECT_EQ(text, "\x1A\x1A" "d");
        // The byte position is saved to show that asking past the count reads nothing.
        const auto at = t.bytes.Tell();
        EXPECT_EQ(t.stream.ReadRecord(-1), kDbfRecordEnd);
        EXPECT_EQ(t.bytes.Tell(), at) << "the end mark is not read as a record";
        // Index 2, the count, is past the end, while index 1 still reads.
        EXPECT_EQ(t.stream.ReadRecord(2), kDbfRecordEnd);
        EXPECT_EQ(t.stream.ReadRecord(1), kDbfRecordOk);
    }
}

TEST_F(DbfStreamTest, DescriptorQueriesOutsideTheFields) {
    OpenTable t(Write({{{"NAME", 'C', 3}, {"N", 'N', 4, 1}}}));
    ASSERT_EQ(t.stream.ReadHeader(), 2);
    CString name = "x";
    // 0 and 3 lie outside fields 1 and 2, so each gives an empty name, width 0 and type space.
    for (int n : {0, 3}) {
        t.stream.GetFieldName(name, n);
        EXPECT_TRUE(name.IsEmpty());
        EXPECT_EQ(t.stream.GetFieldWidth(n), 0);
        EXPECT_EQ(t.stream.GetFieldType(n), ' ');
    }
    t.stream.GetFieldName(name, 2);
    EXPECT_EQ(name, "N");
    // A negative count is refused.
    EXPECT_FALSE(t.stream.SetRecordCount(-1));
}

TEST_F(DbfStreamTest, NumericFieldReplacedForExportAndRestored) {
    OpenTable t(Write({{{"ID", 'C', 4}, {"X", 'C', 12}, {"Y", 'C', 12}, {"Z", 'N', 5}}}));
    ASSERT_EQ(t.stream.ReadHeader(), 4);
    // Width 10 with 6 decimals, replacing a text field 12 wide.
    const RealFieldFormat latitude(10, 6, kNoUnitPair, -90.0, 90.0, 0.0);
    DbfFieldDescriptor savedX, savedY;
    // Each replacement hands back the old descriptor, so it can be put back later.
    ASSERT_TRUE(t.stream.SetNumericField(2, latitude, "LATITUDE", savedX));
    ASSERT_TRUE(t.stream.SetNumericField(3, latitude, "LONGITUDE", savedY));
    const DbfHeader& h = t.stream.GetHeader();
    // The two 12-byte fields became 10 wide, giving 34 - 4 = 30, and Z moves from 29 to 1+4+10+10
    // = 25. fields[3] is Z because the array counts from 0, and h, a reference, shows the header
    // as it changes.
    EXPECT_EQ(h.recordSize, 1 + 4 + 10 + 10 + 5);
    EXPECT_EQ(h.fields[3].offset, 25u);
    EXPECT_TRUE(t.stream.FieldMatches(2, 'N', 10, 6));
    EXPECT_EQ(h.fields[1].GetName(), "LATITUDE");

    DbfFieldDescriptor ignored;
    // Restored in the reverse order of replacement; the offsets are laid out again, with Z back at
    // 29.
    ASSERT_TRUE(t.stream.ReplaceField(3, savedY, ignored));
    ASSERT_TRUE(t.stream.ReplaceField(2, savedX, ignored));
    EXPECT_EQ(h.recordSize, 1 + 4 + 12 + 12 + 5);
    EXPECT_EQ(h.fields[3].offset, 29u);
    EXPECT_TRUE(t.stream.FieldMatches(2, 'C', 12, 0));
    // A table of four fields has no field 5.
    EXPECT_FALSE(t.stream.ReplaceField(5, savedX, ignored));
}

TEST_F(DbfStreamTest, TableClassFieldCheck) {
    OpenTable t(Write({{{"ACFT_ID", 'C', 12}, {"WEIGHT", 'N', 8, 1}, {"COUNT", 'N', 4}}}));
    // The header's field count, 3, tells CheckTableFields how many fields the table has.
    const int read = t.stream.ReadHeader();
    const RealFieldFormat weight(8, 1, kPoundsKg, 0.0, 1e6, 0.0);
    const IntFieldFormat count(4, kNoUnitPair, 0, 9999, 0);
    const RealFieldFormat wrongDecimals(8, 2, kPoundsKg, 0.0, 1e6, 0.0);
    CString bad;
    // One check per field, in order: Plain checks type and width, while Real and Int check a field
    // against a numeric format. All match, so the result is 0.
    EXPECT_EQ(CheckTableFields(t.stream, read,
                               {DbfFieldCheck::Plain('C', 12), DbfFieldCheck::Real(weight),
                                DbfFieldCheck::Int(count)},
                               &bad),
              0u);
    // A format of width 8 with two decimals against the stored one decimal gives the field type
    // error and names the field.
    EXPECT_EQ(CheckTableFields(t.stream, read,
                               {DbfFieldCheck::Plain('C', 12), DbfFieldCheck::Real(wrongDecimals),
                                DbfFieldCheck::Int(count)},
                               &bad),
              IDS_INCORRECT_FIELD_TYPE);
    EXPECT_EQ(bad, "WEIGHT");
    // Fewer checks than fields, or no fields at all, gives the file format error.
    EXPECT_EQ(CheckTableFields(t.stream, read, {DbfFieldCheck::Plain('C', 12)}, &bad),
              IDS_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(CheckTableFields(t.stream, 0, {}, &bad), IDS_INCORRECT_FILE_FORMAT);
}

// Saves `count` records, each "<index in 5 digits>" padded, through the record writes.
unsigned SaveNumbered(DbfStream& stream, const std::filesystem::path& path, int count) {
    // The writer is called once per index from 0 and returns whether the record was written; on a
    // failed write it shows a message itself.
    return SaveTableFile(path, stream, nullptr, count, [](DbfStream& s, int i) {
        s.BlankRecord();
        char text[16];
        std::snprintf(text, sizeof text, "%05d", i);
        s.SetFieldText(1, text);
        const int r = s.WriteRecord();
        if (r != kDbfRecordOk)
            apx::platform::showMessage("An unrecoverable file write error has occurred.", "File write error", MB_OK);
        return r == kDbfRecordOk;
    });
}

TEST_F(DbfStreamTest, SavedTableHasItsRecordsAndOneEndMark) {
    // A 100-wide field gives a 101-byte record and a header of 32 + 32 + 1 = 65 bytes.
    const auto path = Write({{{"ID", 'C', 100}}, {std::string(101, 'o')}});
    OpenTable t(path);
    ASSERT_EQ(t.stream.ReadHeader(), 1);
    // The input file is closed before saving over its path, while the stream keeps the header it
    // read.
    std::fclose(t.file);
    t.file = nullptr;
    ASSERT_EQ(SaveNumbered(t.stream, path, 3), 0u);
    const auto bytes = testing::ReadFile(path);
    ASSERT_EQ(bytes.size(), 65u + 3 * 101 + 1);
    EXPECT_EQ(testing::Get32(bytes, 4), 3u);
    // Record 1 is a flag space followed by '00001'.
    EXPECT_EQ(std::string(bytes.begin() + 65 + 101, bytes.begin() + 65 + 107), " 00001");
    EXPECT_EQ(bytes.back(), 0x1A);
}

TEST_F(DbfStreamTest, SaveInterruptedHalfwayLeavesThePreviousFile) {
    // 1000 records of 101 bytes; the disk refuses bytes beyond half of them.
    std::vector<std::string> old(1000, " " + std::string(100, 'o'));
    const auto path = Write({{{"ID", 'C', 100}}, old});
    const auto before = testing::ReadFile(path);
    OpenTable t(path);
    ASSERT_EQ(t.stream.ReadHeader(), 1);

    apx::platform::ScriptedMessageSink sink;
    apx::platform::setMessageSink(&sink);
    unsigned result;
    {
        // The size limit lets the header and 500 records through, so the write of the 501st fails.
        testing::FileSizeLimit limit(65 + 500 * 101);
        result = SaveNumbered(t.stream, path, 1000);
    }
    apx::platform::setMessageSink(nullptr);

    // The save reports that not all records were processed, the old file is unchanged, and no
    // other file stays; one message reaches the sink.
    EXPECT_EQ(result, IDS_NOT_ALL_PROCESSED);
    EXPECT_EQ(testing::ReadFile(path), before);
    EXPECT_EQ(testing::FileNames(dir_), (std::vector<std::string>{"t.dbf"}));
    ASSERT_EQ(sink.messages().size(), 1u);
}

TEST_F(DbfStreamTest, RecordRefusedByTheCallerLeavesThePreviousFile) {
    const auto path = Write({{{"ID", 'C', 5}}, {" aaaaa", " bbbbb"}});
    const auto before = testing::ReadFile(path);
    OpenTable t(path);
    ASSERT_EQ(t.stream.ReadHeader(), 1);
    // The writer refuses from index 2 on, so of four records only two are written and the save is
    // reported incomplete.
    EXPECT_EQ(SaveTableFile(path, t.stream, nullptr, 4,
                            [](DbfStream& s, int i) { return i < 2 && s.WriteRecord() == 0; }),
              IDS_NOT_ALL_PROCESSED);
    EXPECT_EQ(testing::ReadFile(path), before);
    EXPECT_EQ(testing::FileNames(dir_), (std::vector<std::string>{"t.dbf"}));
}

}  // namespace
}  // namespace apx::core
