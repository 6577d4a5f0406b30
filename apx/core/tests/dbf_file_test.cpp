/*
 * Tests DbfFile, which opens a dBASE table to read, update, rewrite or create it, keeps one record
 * buffer that field setters fill and record reads load, and writes that buffer back by index or at
 * the end. The scenario table has three fields, NAME C8, RATE N6.2 and COUNT N4, so each record is
 * 19 bytes with its leading flag byte and the header is 129 bytes: 32 fixed, 32 per descriptor and
 * one terminator. The tests check the file bytes directly, reading the count at offset 4, records
 * from offset 129, and a single 0x1A after the last record. Failed or discarded writes are checked
 * to leave the old table byte for byte, with no extra file in the folder.
 */
#include "apx/core/tables/dbf_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dbf_test_support.h"

namespace apx::core {
namespace {

using testing::FieldSpec;
using testing::TableSpec;

// Field offsets in a record follow from these widths, with byte 0 as the flag: NAME at 1, RATE at
// 9 and COUNT at 15.
const std::vector<FieldSpec> kScenarioFields{
    {"NAME", 'C', 8}, {"RATE", 'N', 6, 2}, {"COUNT", 'N', 4}};

class DbfFileTest : public testing::TableFolderTest {
protected:
    // Writes a table of the scenario layout holding the given record strings, each one flag byte
    // plus 18 field bytes, and returns its path. A second call with the same name replaces the
    // file.
    std::filesystem::path Write(const char* name, std::vector<std::string> records) {
        testing::WriteFile(dir_ / name, testing::MakeTable({kScenarioFields, std::move(records)}));
        return dir_ / name;
    }
    // Returns field n as it stands in the record buffer, cut from the bytes GetHeaderRecord points
    // at by the descriptor's offset and width. Nothing is trimmed, so padding and alignment can be
    // compared exactly.
    static std::string Field(const DbfFile& f, int n) {
        const DbfFieldDescriptor* d = f.GetFieldDescriptor(n);
        return CString(f.GetHeaderRecord() + d->offset, d->GetWidth()).str();
    }
};

TEST_F(DbfFileTest, RewriteKeepsTheOldTableAsBackup) {
    const auto path = Write("scenario.dbf", {" OLD       1.00   1", " OLDER     2.00   2"});
    const auto old = testing::ReadFile(path);
    DbfFile f;
    // Opening for a rewrite copies the table to a .dbk beside it at once, before any record is
    // written.
    ASSERT_TRUE(f.Open(DbfFile::kRewrite, path.c_str()));
    EXPECT_EQ(testing::ReadFile(dir_ / "scenario.dbk"), old);
    // The buffer is blanked before each append, so only the three set fields differ from spaces.
    for (int i = 0; i < 3; ++i) {
        f.BlankRecord();
        f.SetField(1, "S");
        f.SetFieldDouble(2, 2.5);
        f.SetFieldInt(3, i);
        ASSERT_TRUE(f.AppendRecord());
    }
    ASSERT_TRUE(f.Close());

    const auto bytes = testing::ReadFile(path);
    // 129 header bytes, three 19-byte records and one end mark make 187 bytes, with neither of the
    // two old records left.
    ASSERT_EQ(bytes.size(), 129u + 3 * 19 + 1);
    EXPECT_EQ(testing::Get32(bytes, 4), 3u);
    // Bytes 8 to 128 (header size, record size, reserved bytes, descriptors and terminator) stay
    // as in the old table; only the version, date and count before them may change.
    EXPECT_TRUE(std::equal(bytes.begin() + 8, bytes.begin() + 129, old.begin() + 8));
    // The flag is a space, 'S' is left-aligned in 8, 2.5 is stored as '  2.50' and 0 is
    // right-aligned in 4.
    EXPECT_EQ(std::string(bytes.begin() + 129, bytes.begin() + 148), " S         2.50   0");
    EXPECT_EQ(bytes.back(), 0x1A);
    // The end mark is written once, not added after one already there.
    EXPECT_NE(bytes[bytes.size() - 2], 0x1A);
}

// The backup is written as the table is: a link planted at its name is replaced by the backup,
// and the file it leads to stays byte for byte.
TEST_F(DbfFileTest, TheBackupNeverWritesThroughALinkAtItsName) {
    const auto path = Write("scenario.dbf", {" OLD       1.00   1"});
    const auto old = testing::ReadFile(path);
    const auto outside = Write("outside.dbf", {" OUTSIDE   3.00   3"});
    const auto kept = testing::ReadFile(outside);
    // A symlink named like the backup leads to another table, whose bytes were saved above for
    // comparison after the rewrite.
    std::filesystem::create_symlink(outside, dir_ / "scenario.dbk");
    DbfFile f;
    ASSERT_TRUE(f.Open(DbfFile::kRewrite, path.c_str()));
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(testing::ReadFile(outside), kept);
    EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "scenario.dbk"));
    EXPECT_EQ(testing::ReadFile(dir_ / "scenario.dbk"), old);
}

TEST_F(DbfFileTest, NumbersIntoFields) {
    DbfFile f;
    // Read mode is enough here, since the setters only change the record buffer and nothing is
    // written.
    ASSERT_TRUE(f.Open(DbfFile::kRead, Write("t.dbf", {" A         1.00   1"}).c_str()));
    struct Case {
        int field;
        double value;
        bool integer;
        const char* stored;
    } cases[] = {
        {2, 2.5, false, "  2.50"}, {2, -0.126, false, " -0.13"}, {2, 12345.678, false, "12345."},
        {3, 123456, true, "1234"}, {3, -7, true, "  -7"},
    };
    // Each case starts from a blank buffer and numbers go in right-aligned. -0.126 rounds to '
    // -0.13'. 12345.678 needs eight characters with two decimals, and the six-wide field keeps
    // '12345.'. 123456 in a width of 4 keeps '1234'.
    for (const auto& c : cases) {
        f.BlankRecord();
        if (c.integer)
            f.SetFieldInt(c.field, static_cast<int>(c.value));
        else
            f.SetFieldDouble(c.field, c.value);
        EXPECT_EQ(Field(f, c.field), c.stored) << c.value;
    }
    // A single character is set left-aligned and padded with spaces to the width of 8.
    f.SetFieldChar(1, 'x');
    EXPECT_EQ(Field(f, 1), "x       ");
}

// Every reader takes a field's text up to its first NUL. A NUL with text after it cuts the
// text; NULs after a text set to the left, or after its terminating NUL in a blank field, only
// pad it. A number set to the right ends at the field's end, so NULs ending it stand where its
// last digits were: they cut it in a numeric field, and in a text field read as a number.
TEST_F(DbfFileTest, ANulCutsAFieldUnlessItOnlyPadsItsEnd) {
    using namespace std::string_literals;
    // The expected texts drop leading spaces and show each NUL as '?'; nullopt is expected where
    // the NULs only pad the field.
    const struct {
        int field;
        std::string bytes;
        std::optional<std::string> asTyped, asNumber;
    } cases[] = {
        {2, "  1.5\0"s, "1.5?", "1.5?"},
        {2, " 1\0.5 "s, "1?.5", "1?.5"},
        {3, "   \0"s, "?", "?"},
        {2, "1.5\0\0\0"s, std::nullopt, std::nullopt},
        {2, " 1.5\0 "s, std::nullopt, std::nullopt},
        {3, "  12"s, std::nullopt, std::nullopt},
        {1, "    65\0\0"s, std::nullopt, "65??"},
        {1, "ab\0cd   "s, "ab?cd", "ab?cd"},
        {1, "\0\0\0\0\0\0\0\0"s, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        std::string record = " A         1.00   1";
        // These are the field offsets NAME 1, RATE 9 and COUNT 15. Every case's bytes are as long
        // as their field, so they replace all of it.
        const std::size_t at = c.field == 1 ? 1 : c.field == 2 ? 9 : 15;
        record.replace(at, c.bytes.size(), c.bytes);
        DbfFile f;
        // A fresh DbfFile and a rewritten file for each case, so no buffer carries over from the
        // previous one.
        ASSERT_TRUE(f.Open(DbfFile::kRead, Write("t.dbf", {record}).c_str()));
        ASSERT_TRUE(f.ReadNext());
        EXPECT_EQ(f.GetFieldCutByNul(c.field), c.asTyped);
        EXPECT_EQ(f.GetNumberCutByNul(c.field), c.asNumber);
    }
}

TEST_F(DbfFileTest, ReadsByIndexAndInOrder) {
    DbfFile f;
    ASSERT_TRUE(f.Open(DbfFile::kRead,
                       Write("t.dbf", {" ONE       1.50  12", " TWO      -2.25  -3"}).c_str()));
    EXPECT_EQ(f.GetRecordCount(), 2);
    EXPECT_EQ(f.GetFieldLength(2), 6);
    // Fields are numbered 1 to 3: a number past the last gives length 0, and 0 gives no
    // descriptor.
    EXPECT_EQ(f.GetFieldLength(4), 0);
    EXPECT_EQ(f.GetFieldDescriptor(0), nullptr);
    // Rewind puts the next ReadNext at the first record.
    f.Rewind();
    CString text;
    std::int32_t n = 0;
    double x = 0;
    ASSERT_TRUE(f.ReadNext());
    // GetField gives the text without its padding, 'ONE' rather than the stored 'ONE     '.
    f.GetField(1, text);
    f.GetFieldLong(3, &n);
    EXPECT_EQ(text, "ONE");
    EXPECT_EQ(n, 12);
    ASSERT_TRUE(f.ReadNext());
    f.GetFieldDouble(2, &x);
    EXPECT_EQ(x, -2.25);
    // After the second of two records, ReadNext reports false.
    EXPECT_FALSE(f.ReadNext());
    // ReadRecord takes a zero-based index, so 2 (the count) and -1 are refused.
    ASSERT_TRUE(f.ReadRecord(0));
    f.GetField(1, text);
    EXPECT_EQ(text, "ONE");
    EXPECT_FALSE(f.ReadRecord(2));
    EXPECT_FALSE(f.ReadRecord(-1));
}

TEST_F(DbfFileTest, UpdateAppendsAndEndsWithOneEndMark) {
    const auto path = Write("t.dbf", {" ONE       1.50  12"});
    {
        DbfFile f;
        ASSERT_TRUE(f.Open(DbfFile::kUpdate, path.c_str()));
        ASSERT_TRUE(f.Close());
        EXPECT_EQ(testing::ReadFile(path).size(), 129u + 19 + 1);  // nothing appended
    }
    DbfFile f;
    ASSERT_TRUE(f.Open(DbfFile::kUpdate, path.c_str()));
    // SeekEnd puts the next AppendRecord after the last record.
    f.SeekEnd();
    f.BlankRecord();
    f.SetField(1, "TWO");
    ASSERT_TRUE(f.AppendRecord());
    f.SetField(1, "UNO");
    // WriteRecord overwrites record 0 in place with the buffer, now 'UNO'. Index 5 is past the two
    // records and is refused.
    ASSERT_TRUE(f.WriteRecord(0));
    EXPECT_FALSE(f.WriteRecord(5));
    ASSERT_TRUE(f.Close());

    const auto bytes = testing::ReadFile(path);
    ASSERT_EQ(bytes.size(), 129u + 2 * 19 + 1);
    EXPECT_EQ(testing::Get32(bytes, 4), 2u);
    // Offset 129 + 19*i + 1 is the first NAME byte of record i.
    EXPECT_EQ(bytes[129 + 1], 'U');
    EXPECT_EQ(bytes[129 + 19 + 1], 'T');
    EXPECT_EQ(bytes.back(), 0x1A);

    // A record read first, or none at all: the appended one still goes after the last.
    for (const bool readFirst : {true, false}) {
        DbfFile again;
        ASSERT_TRUE(again.Open(DbfFile::kUpdate, path.c_str()));
        if (readFirst) {
            // The read leaves the file after record 0, yet the append below, made without SeekEnd,
            // still lands at the end.
            ASSERT_TRUE(again.ReadRecord(0));
        }
        again.BlankRecord();
        again.SetField(1, readFirst ? "THREE" : "FOUR");
        ASSERT_TRUE(again.AppendRecord());
        ASSERT_TRUE(again.Close());
    }
    const auto grown = testing::ReadFile(path);
    ASSERT_EQ(grown.size(), 129u + 4 * 19 + 1);
    EXPECT_EQ(testing::Get32(grown, 4), 4u);
    EXPECT_EQ(grown[129 + 1], 'U') << "the first record stays";
    // Record 2 is 'THREE' and record 3 is 'FOUR', while record 1 'TWO' is untouched.
    EXPECT_EQ(grown[129 + 2 * 19 + 1], 'T');
    EXPECT_EQ(grown[129 + 3 * 19 + 1], 'F');

    // A count lowered drops the records past it: the table ends where its count says.
    DbfFile shrunk;
    ASSERT_TRUE(shrunk.Open(DbfFile::kUpdate, path.c_str()));
    // SetRecordCount(1) cuts the file after the first record and puts the end mark after it: 129 +
    // 19 + 1 = 149 bytes.
    ASSERT_TRUE(shrunk.SetRecordCount(1));
    ASSERT_TRUE(shrunk.Close());
    const auto one = testing::ReadFile(path);
    ASSERT_EQ(one.size(), 129u + 19 + 1);
    EXPECT_EQ(testing::Get32(one, 4), 1u);
    EXPECT_EQ(one[129 + 1], 'U');
    EXPECT_EQ(one.back(), 0x1A);
    // The shortened file still opens as a table, here through the same object after Close.
    ASSERT_TRUE(shrunk.Open(DbfFile::kRead, path.c_str()));
}

// Reads and writes in turn each take up where the file stands: a record rewritten after it
// was read leaves the next read at the record after it.
TEST_F(DbfFileTest, ReadsAndWritesInTurnKeepTheirPlaces) {
    const auto path =
        Write("t.dbf", {" ONE       1.50  12", " TWO       2.50  13", " THREE     3.50  14"});
    DbfFile f;
    ASSERT_TRUE(f.Open(DbfFile::kUpdate, path.c_str()));
    CString text;
    ASSERT_TRUE(f.ReadNext());
    f.SetField(1, "UNO");
    ASSERT_TRUE(f.WriteRecord(0));
    // The write did not move the read position back, so the next read is record 1.
    ASSERT_TRUE(f.ReadNext());
    f.GetField(1, text);
    EXPECT_EQ(text, "TWO");
    ASSERT_TRUE(f.ReadNext());
    f.GetField(1, text);
    EXPECT_EQ(text, "THREE");
    f.SetField(1, "TRES");
    ASSERT_TRUE(f.WriteRecord(2));
    ASSERT_TRUE(f.Close());

    const auto bytes = testing::ReadFile(path);
    ASSERT_EQ(bytes.size(), 129u + 3 * 19 + 1);
    // Only NAME changed in records 0 and 2; their RATE and COUNT bytes came from the buffer as it
    // was read.
    EXPECT_EQ(std::string(bytes.begin() + 129, bytes.begin() + 129 + 3 * 19),
              " UNO       1.50  12 TWO       2.50  13 TRES      3.50  14");
    EXPECT_EQ(bytes.back(), 0x1A);
}

// A table streamed into its own replacement record by record: the copy takes the place of
// the table when closed, and none when dropped.
TEST_F(DbfFileTest, StreamsRecordsIntoATableOfTheSameLayout) {
    std::vector<std::string> rows;
    // COUNT is right-aligned in 4, so for i = 7 the record ends in three spaces and '7'.
    for (int i = 0; i < 600; ++i)
        rows.push_back(" ROW       1.50" + std::string(4 - std::to_string(i).size(), ' ') +
                       std::to_string(i));
    const auto path = Write("t.dbf", rows);
    const auto before = testing::ReadFile(path);
    for (const bool keep : {false, true}) {
        DbfFile in, out;
        ASSERT_TRUE(in.Open(DbfFile::kRead, path.c_str()));
        // The template and the destination are the same path, which in still reads from.
        ASSERT_TRUE(out.Open(DbfFile::kCreate, path.c_str(), path.c_str()));
        while (in.ReadNext()) {
            std::int32_t n = 0;
            in.GetFieldLong(3, &n);
            // The count is changed in in's own buffer, and AppendRecordOf writes that buffer as it
            // stands, so 5 becomes 1005.
            in.SetFieldInt(3, n + 1000);
            ASSERT_TRUE(out.AppendRecordOf(in));
        }
        in.Close();
        if (!keep) {
            // Discard leaves the original bytes, and only t.dbf remains in the folder.
            out.Discard();
            EXPECT_EQ(testing::ReadFile(path), before);
            EXPECT_EQ(testing::FileNames(dir_), (std::vector<std::string>{"t.dbf"}));
            continue;
        }
        ASSERT_TRUE(out.Close());
    }
    const auto bytes = testing::ReadFile(path);
    // The same 600 records in the same layout give the same size.
    ASSERT_EQ(bytes.size(), before.size());
    EXPECT_EQ(testing::Get32(bytes, 4), 600u);
    EXPECT_EQ(std::string(bytes.begin() + 129, bytes.begin() + 129 + 19), " ROW       1.501000");
    // These are the last 19 bytes before the end mark: 599 + 1000.
    EXPECT_EQ(std::string(bytes.end() - 20, bytes.end() - 1), " ROW       1.501599");
    EXPECT_EQ(bytes.back(), 0x1A);

    // A record of another layout is not appended.
    const auto other = dir_ / "other.dbf";
    testing::WriteFile(other, testing::MakeTable({{{"NAME", 'C', 4}}, {" ABCD"}}));
    DbfFile small, out;
    ASSERT_TRUE(small.Open(DbfFile::kRead, other.c_str()));
    ASSERT_TRUE(small.ReadNext());
    ASSERT_TRUE(out.Open(DbfFile::kCreate, path.c_str(), (dir_ / "new.dbf").c_str()));
    // The other table's record is 5 bytes (flag plus NAME C4), not 19, so it is refused and
    // nothing is counted.
    EXPECT_FALSE(out.AppendRecordOf(small));
    EXPECT_EQ(out.GetRecordCount(), 0);
}

TEST_F(DbfFileTest, FailedWriteLeavesTheTableAsItWas) {
    const auto path = Write("t.dbf", std::vector<std::string>(100, " ONE       1.50  12"));
    const auto before = testing::ReadFile(path);
    DbfFile f;
    ASSERT_TRUE(f.Open(DbfFile::kUpdate, path.c_str()));
    f.SeekEnd();
    bool appended = true;
    {
        // The limit leaves room for five more 19-byte records. The loop stops at the first refused
        // append, after at most 400 tries.
        testing::FileSizeLimit limit(before.size() + 5 * 19);
        for (int i = 0; i < 400 && appended; ++i) appended = f.AppendRecord();
        // Close reports the failure.
        EXPECT_FALSE(f.Close());
    }
    EXPECT_EQ(testing::ReadFile(path), before);
    EXPECT_EQ(testing::FileNames(dir_), (std::vector<std::string>{"t.dbf"}));
}

TEST_F(DbfFileTest, CreateFromAnotherTableUsesLowerCaseAndFindsNamesInAnyCase) {
    // The template is written in upper case and then opened through a lower-case path.
    Write("TEMPLATE.DBF", {" ONE       1.50  12"});
    DbfFile f;
    ASSERT_TRUE(
        f.Open(DbfFile::kCreate, (dir_ / "template.dbf").c_str(), (dir_ / "Result.DBF").c_str()));
    EXPECT_EQ(f.GetRecordCount(), 0);
    ASSERT_TRUE(f.Close());
    // The destination given as 'Result.DBF' is found under its lower-case name.
    const auto bytes = testing::ReadFile(dir_ / "result.dbf");
    // With no records the file is the 129 header bytes, with the 0x0D terminator at 128, followed
    // by the end mark at 129.
    ASSERT_EQ(bytes.size(), 129u + 1);
    EXPECT_EQ(bytes[128], 0x0D);
    EXPECT_EQ(bytes[129], 0x1A);
    // A missing file fails to open.
    EXPECT_FALSE(f.Open(DbfFile::kRead, (dir_ / "missing.dbf").c_str()));
}

TEST_F(DbfFileTest, CopiesRecordsByFieldName) {
    DbfFile from, to;
    ASSERT_TRUE(from.Open(DbfFile::kRead, Write("a.dbf", {" ONE       1.50  12"}).c_str()));
    // The target has the same names in another order, with COUNT as N5, 'name' in lower case as
    // C2, and RATE as N7.3.
    testing::WriteFile(
        dir_ / "b.dbf",
        testing::MakeTable({{{"COUNT", 'N', 5}, {"name", 'C', 2}, {"RATE", 'N', 7, 3}}}));
    ASSERT_TRUE(to.Open(DbfFile::kRead, (dir_ / "b.dbf").c_str()));
    ASSERT_TRUE(from.ReadRecord(0));
    EXPECT_FALSE(from.CopyRecordTo(to));  // "NAME" and "name" differ
    // Matching fields are written in the target's own formats: 12 right-aligned in 5, and 1.5 with
    // three decimals in 7. The unmatched field stays blank.
    EXPECT_EQ(Field(to, 1), "   12");
    EXPECT_EQ(Field(to, 2), "  ");
    EXPECT_EQ(Field(to, 3), "  1.500");

    // The first call reports false yet leaves the target's field 1 named as the source's field 1;
    // a second call reports true.
    EXPECT_FALSE(from.CopyFieldNamesTo(to));
    EXPECT_EQ(to.GetFieldDescriptor(1)->GetName(), "NAME");
    EXPECT_TRUE(from.CopyFieldNamesTo(to));
}

TEST_F(DbfFileTest, RefusesDescriptorsReachingPastTheRecord) {
    auto bytes = testing::MakeTable({kScenarioFields, {" ONE       1.50  12"}});
    // Byte 10 is the low byte of the record size, and 10 is less than the 19 that the three fields
    // need with the flag byte.
    bytes[10] = 10;  // record size below the fields' widths
    testing::WriteFile(dir_ / "bad.dbf", bytes);
    DbfFile f;
    EXPECT_FALSE(f.Open(DbfFile::kRead, (dir_ / "bad.dbf").c_str()));
}

// A table others may have written is read only from the file its path names: a link there is
// refused as not regular; an empty file is refused and said to be empty.
TEST_F(DbfFileTest, ATableThatRefusesLinksReadsOnlyTheFileItself) {
    const auto table = Write("part.dbf", {" ONE       1.50  12"});
    std::filesystem::create_symlink(table, dir_ / "link.dbf");
    testing::WriteFile(dir_ / "empty.dbf", {});
    DbfFile f;
    // RefuseLinks makes later Opens reject a symlink. IsNotRegular and IsEmptyFile tell which
    // check refused the last Open, and the next Open resets them.
    f.RefuseLinks();
    EXPECT_FALSE(f.Open(DbfFile::kRead, (dir_ / "link.dbf").c_str()));
    EXPECT_TRUE(f.IsNotRegular());
    EXPECT_FALSE(f.IsEmptyFile());
    EXPECT_FALSE(f.Open(DbfFile::kRead, (dir_ / "empty.dbf").c_str()));
    EXPECT_FALSE(f.IsNotRegular());
    EXPECT_TRUE(f.IsEmptyFile());
    ASSERT_TRUE(f.Open(DbfFile::kRead, table.c_str()));
    EXPECT_FALSE(f.IsNotRegular() || f.IsEmptyFile());
    EXPECT_EQ(f.GetRecordCount(), 1);

    // Without RefuseLinks the same link opens.
    DbfFile follows;
    EXPECT_TRUE(follows.Open(DbfFile::kRead, (dir_ / "link.dbf").c_str()));
}

}  // namespace
}  // namespace apx::core
