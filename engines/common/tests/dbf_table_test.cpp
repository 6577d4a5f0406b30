/*
 * Tests DbfTable's reading, writing and opening of dBASE-style tables against files built byte by
 * byte with rawTable, so the files do not depend on the class under test. Each test gets its own
 * directory from freshDir. It writes or builds a table and drives a DbfTable through open or
 * create, then next_record or blank_record, the set_ calls, append_record and close. It then
 * compares the bytes on disk or the messages the table sent to its sink. The two Forms, Flight and
 * Compute, are run side by side where their messages differ.
 */
#include "engines/common/dbf_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

#include "dbf_test_util.h"
#include "platform/base/testing/child_limits.h"

namespace fs = std::filesystem;
using apx::engines::DbfTable;
using namespace dbftest;

namespace {

// Record length is 1 + 8 + 6 + 9 = 24 bytes, the leading byte being the deletion mark. The header
// length is 32 + 3 x 32 + 1 = 129, and most byte offsets below are built from these two numbers.
const std::vector<RawField> kRunwayFields = {
    {"RWY_ID", 'C', 8}, {"LENGTH", 'N', 6}, {"HEADING", 'N', 9, 2}};

// A table of three runways, the second marked deleted.
std::string runwayTable(int32_t count = 3, bool endMark = true) {
    // Each row is exactly 24 characters: a mark (' ' live, '*' deleted), then the fields padded to
    // 8, 6 and 9 characters. Text is left-aligned and numbers are right-aligned.
    const std::vector<std::string> rows = {
        std::string(" ") + "09L     " + " 12000" + "    90.00",
        std::string("*") + "27R     " + "  8000" + "   270.00",
        std::string(" ") + "  RWY1  " + "  -450" + "     3.14",
    };
    // `count` goes into the header as given, while all three rows are written whatever it is.
    // runwayTable(0) is therefore a table whose header says empty but whose bytes still hold three
    // rows.
    return rawTable(kRunwayFields, rows, count, endMark);
}

// Collects each message the table sends as one string. The sink lambda captures `this`, so a
// Messages must outlive any DbfTable it is attached to; every test declares it before the table
// for that reason.
struct Messages {
    std::vector<std::string> lines;
    DbfTable::MessageSink sink() {
        return [this](const std::string& s) { lines.push_back(s); };
    }
};

// The local calendar date, split into fields by the POSIX localtime_r, against which the date
// bytes of a newly written header are checked. tm_year counts years since 1900 and tm_mon counts
// from 0.
std::tm today() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

}  // namespace

TEST(DbfTableRead, FieldLayoutFromHeader) {
    auto dir = freshDir("layout");
    writeFile(dir / "runway.dbf", runwayTable());
    DbfTable t;
    ASSERT_TRUE(t.open(DbfTable::kRead, (dir / "runway.dbf").string()));
    EXPECT_EQ(t.header().header_length, 129);  // 32 + 3 x 32 + 1
    ASSERT_EQ(t.field_count(), 3);
    EXPECT_EQ(t.field(1).name_text(), "RWY_ID");
    // Offsets count from the record start, with byte 0 as the deletion mark: RWY_ID at 1, LENGTH
    // at 1 + 8 = 9, HEADING at 9 + 6 = 15.
    EXPECT_EQ(t.field(1).offset, 1u);
    EXPECT_EQ(t.field(2).offset, 9u);
    EXPECT_EQ(t.field(3).offset, 15u);
    EXPECT_EQ(t.field(3).decimals, 2);
    // The header count includes the deleted record; skipping happens only when records are read.
    EXPECT_EQ(t.record_count(), 3);
}

TEST(DbfTableRead, ReadsLiveRecordsAndSkipsDeletedOnes) {
    auto dir = freshDir("rows");
    writeFile(dir / "runway.dbf", runwayTable());
    DbfTable t;
    ASSERT_TRUE(t.open(DbfTable::kRead, (dir / "runway.dbf").string()));
    // Records come back in file order, and each get_ call reads the record the last successful
    // next_record moved to.
    ASSERT_TRUE(t.next_record());
    EXPECT_EQ(t.get_text(1), "09L");
    EXPECT_EQ(t.get_int(2), 12000);
    EXPECT_DOUBLE_EQ(t.get_real(3), 90.0);
    ASSERT_TRUE(t.next_record());  // the deleted 27R is passed over
    EXPECT_EQ(t.get_text(1), "RWY1");
    EXPECT_EQ(t.get_int(2), -450);
    EXPECT_DOUBLE_EQ(t.get_real(3), 3.14);
    // get_char gives the first stored byte untrimmed: "  RWY1  " yields ' ', while get_text on the
    // same field gives "RWY1".
    EXPECT_EQ(t.get_char(1), ' ');
    EXPECT_FALSE(t.next_record());
}

TEST(DbfTableRead, FieldTextTrimming) {
    struct Case {
        const char* stored;
        const char* text;
        int32_t whole;
        double real;
    };
    // An all-blank field reads as one space, not as an empty string. get_int stops at the first
    // non-digit ("12.75" gives 12, "+3e2" gives 3), while get_real reads the exponent ("+3e2"
    // gives 300).
    const Case cases[] = {
        {"  RWY1  ", "RWY1", 0, 0.0},     {"        ", " ", 0, 0.0},
        {"A       ", "A", 0, 0.0},        {"   A B  ", "A B", 0, 0.0},
        {"   12.75", "12.75", 12, 12.75}, {"-7      ", "-7", -7, -7.0},
        {"  +3e2  ", "+3e2", 3, 300.0},   {"99999999", "99999999", 99999999, 99999999.0},
    };
    auto dir = freshDir("trim");
    std::vector<std::string> records;
    // The ' ' prefix is the live deletion mark, making each record 1 + 8 = 9 bytes to match the
    // one C8 field.
    for (const Case& c : cases) records.push_back(std::string(" ") + c.stored);
    writeFile(dir / "t.dbf",
              rawTable({{"F", 'C', 8}}, records, static_cast<int32_t>(records.size())));
    DbfTable t;
    ASSERT_TRUE(t.open(DbfTable::kRead, (dir / "t.dbf").string()));
    for (const Case& c : cases) {
        ASSERT_TRUE(t.next_record());
        EXPECT_EQ(t.get_text(1), c.text) << c.stored;
        EXPECT_EQ(t.get_int(1), c.whole) << c.stored;
        EXPECT_DOUBLE_EQ(t.get_real(1), c.real) << c.stored;
    }
}

TEST(DbfTableRead, FindsTableNamesInAnyCaseAndNeverChangesTheFile) {
    auto dir = freshDir("lookup");
    // The comparison at the end checks the bytes of the file are unchanged, so any end mark or
    // header change made on a read-only open would fail it.
    const std::string bytes = runwayTable(3, false);  // no end mark: reading must not add one
    writeFile(dir / "RUNWAY.DBF", bytes);
    {
        DbfTable t;
        // The file on disk is upper-case RUNWAY.DBF, and the lower-case name given here must still
        // find it. path() reports the name as actually found.
        ASSERT_TRUE(t.open(DbfTable::kRead, (dir / "runway.dbf").string()));
        EXPECT_EQ(fs::path(t.path()).filename(), "RUNWAY.DBF");
        // Reads to the end before closing, so the final byte check also covers a table read right
        // through.
        while (t.next_record()) {
        }
        EXPECT_TRUE(t.close());
        EXPECT_TRUE(t.close());  // a second close does nothing
    }
    EXPECT_EQ(readFile(dir / "RUNWAY.DBF"), bytes);
}

TEST(DbfTableWrite, NumbersAndTextInFields) {
    struct Case {
        const char* what;
        int field;  // 1 C8, 2 N4, 3 N9.2
        std::function<bool(DbfTable&)> set;
        bool accepted;
        const char* stored;  // refused: the message instead
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The table is created with C8, N4 and N9.2 fields. Messages name the field by its created
    // name (N4, VAL) and use '@' for the table path, filled in at the check. For example,
    // 1234567.891 printed with 2 decimals is "1234567.89", 10 characters, one more than VAL's 9.
    const Case cases[] = {
        {"int fits", 2, [](DbfTable& t) { return t.set_int(2, 42); }, true, "  42"},
        {"int fills", 2, [](DbfTable& t) { return t.set_int(2, -999); }, true, "-999"},
        {"int too wide", 2, [](DbfTable& t) { return t.set_int(2, 123456); }, false,
         "Value 123456 too wide for field N4 of DBF file '@'\n"},
        {"real rounds", 3, [](DbfTable& t) { return t.set_real(3, 3.14159); }, true, "     3.14"},
        {"real negative", 3, [](DbfTable& t) { return t.set_real(3, -0.005); }, true, "    -0.01"},
        {"real too wide", 3, [](DbfTable& t) { return t.set_real(3, 1234567.891); }, false,
         "Value 1234567.89 too wide for field VAL of DBF file '@'\n"},
        {"real not a number", 3, [&](DbfTable& t) { return t.set_real(3, nan); }, false,
         "Value nan is no number for field VAL of DBF file '@'\n"},
        {"real infinite", 3, [&](DbfTable& t) { return t.set_real(3, -inf); }, false,
         "Value -inf is no number for field VAL of DBF file '@'\n"},
        {"real infinite, e format", 3, [&](DbfTable& t) { return t.set_real(3, inf, 'e'); }, false,
         "Value inf is no number for field VAL of DBF file '@'\n"},
        {"real fills", 3, [](DbfTable& t) { return t.set_real(3, 123456.789); }, true, "123456.79"},
        {"text cut", 1,
         [](DbfTable& t) {
             t.set_text(1, "ABCDEFGHIJ");
             return true;
         },
         true, "ABCDEFGH"},
        {"text padded", 1,
         [](DbfTable& t) {
             t.set_text(1, "RWY1");
             return true;
         },
         true, "RWY1    "},
        {"char", 1,
         [](DbfTable& t) {
             t.set_char(1, 'D');
             return true;
         },
         true, "D       "},
    };
    // Indexed by field number, slot 0 unused: NAME at 1, N4 at 1 + 8 = 9, VAL at 9 + 4 = 13. The
    // widths follow the same indexing.
    const size_t offsets[] = {0, 1, 9, 13};
    const size_t widths[] = {0, 8, 4, 9};
    auto dir = freshDir("set");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no file, so the exists check for a refused case cannot be
        // satisfied by the file an earlier accepted case left.
        fs::remove(dir / "t.dbf");
        Messages messages;
        DbfTable t;
        t.set_message_sink(messages.sink());
        ASSERT_TRUE(t.create((dir / "t.dbf").string(),
                             {{"NAME", 'C', 8}, {"N4", 'N', 4}, {"VAL", 'N', 9, 2}}));
        t.blank_record();
        // Fills field 1 before the case's own call. In number cases it stays "KEPT", and only the
        // field under test is compared.
        t.set_text(1, "KEPT");
        EXPECT_EQ(c.set(t), c.accepted);
        if (!c.accepted) {
            // Neither stars nor cut digits: the record is not appended, and a table holding
            // less than was written to it is not put in place.
            std::string message = c.stored;
            // Swaps the '@' placeholder for the real path, since messages carry the full path
            // given to create.
            message.replace(message.find('@'), 1, (dir / "t.dbf").string());
            EXPECT_EQ(messages.lines, std::vector<std::string>{message});
            EXPECT_FALSE(t.append_record());
            EXPECT_FALSE(t.close());
            EXPECT_FALSE(fs::exists(dir / "t.dbf"));
            continue;
        }
        ASSERT_TRUE(t.append_record());
        ASSERT_TRUE(t.close());
        std::string bytes = readFile(dir / "t.dbf");
        // 129 header bytes, one 22-byte record (1 + 8 + 4 + 9) and the end mark.
        ASSERT_EQ(bytes.size(), 129u + 22u + 1u);
        EXPECT_EQ(bytes.substr(129 + offsets[c.field], widths[c.field]), c.stored);
        EXPECT_TRUE(messages.lines.empty());
    }
}

// A field N.D holds what, printed with D decimals, fits N characters; what is not a finite
// number is held by no field.
TEST(DbfTableRead, WhatAFieldsFormHolds) {
    auto dir = freshDir("holds");
    // Field 2 is N6 with no decimals; field 3 is N9.2.
    writeFile(dir / "runway.dbf", runwayTable());  // 2 N6, 3 N9.2
    DbfTable t;
    ASSERT_TRUE(t.open(DbfTable::kRead, (dir / "runway.dbf").string()));
    const struct {
        int field;
        double value;
        bool held;
    } cases[] = {
        {2, 999999, true},
        {2, -99999, true},
        {2, 1000000, false},
        {2, -100000, false},
        {2, 999999.4, true},   // printed 999999
        {2, 999999.5, false},  // printed 1000000
        {3, 999999.99, true},
        {3, -99999.99, true},
        {3, 1000000.0, false},
        {3, 1e300, false},
        {3, std::numeric_limits<double>::quiet_NaN(), false},
        {3, std::numeric_limits<double>::infinity(), false},
        {3, -std::numeric_limits<double>::infinity(), false},
        {4, 1, false},  // no such field
    };
    // Field 4 does not exist in a three-field table, so holds answers false for it.
    for (const auto& c : cases)
        EXPECT_EQ(t.holds(c.field, c.value), c.held) << c.field << " " << c.value;
}

TEST(DbfTableWrite, TooWideNumberIsReported) {
    auto dir = freshDir("wide");
    Messages messages;
    DbfTable t;
    t.set_message_sink(messages.sink());
    ASSERT_TRUE(t.create((dir / "ops.dbf").string(), {{"COUNT", 'N', 4}}));
    // A refused value gives false and exactly one message naming the field (COUNT) and the table
    // path.
    EXPECT_FALSE(t.set_int(1, 123456));
    ASSERT_EQ(messages.lines.size(), 1u);
    EXPECT_EQ(messages.lines[0], "Value 123456 too wide for field COUNT of DBF file '" +
                                     (dir / "ops.dbf").string() + "'\n");
}

TEST(DbfTableWrite, NewTableFromTemplate) {
    auto dir = freshDir("template");
    // The template's header says zero records though three rows follow it. record_count below must
    // be 0, taken from the header, not from the bytes.
    const std::string tmpl = runwayTable(0);
    writeFile(dir / "TRK_SEGS.DBF", tmpl);
    DbfTable t;
    // The template is looked up by a lower-case name against the upper-case file. The target name
    // is given in upper case and, as checked next, is stored lower-case.
    ASSERT_TRUE(t.open(DbfTable::kCreate, (dir / "trk_segs.dbf").string(),
                       (dir / "OPS_CALC.DBF").string()));
    EXPECT_EQ(t.path(), (dir / "ops_calc.dbf").string());  // new tables get lower-case names
    EXPECT_EQ(t.record_count(), 0);
    for (const char* id : {"09L", "27R"}) {
        t.blank_record();
        t.set_text(1, id);
        t.set_int(2, 500);
        t.set_real(3, 1.5);
        ASSERT_TRUE(t.append_record());
    }
    ASSERT_TRUE(t.close());
    const std::string bytes = readFile(dir / "ops_calc.dbf");
    ASSERT_EQ(bytes.size(), 129u + 2 * 24 + 1);
    const std::tm now = today();
    // Header bytes 1 to 3 hold today's date as year since 1900, month from 1 and day. Bytes 4 to 7
    // hold the little-endian record count.
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), now.tm_year);
    EXPECT_EQ(static_cast<uint8_t>(bytes[2]), now.tm_mon + 1);
    EXPECT_EQ(static_cast<uint8_t>(bytes[3]), now.tm_mday);
    EXPECT_EQ(get32(bytes, 4), 2u);
    EXPECT_EQ(bytes[0], tmpl[0]);
    // From byte 8 on, the header length, record length, reserved bytes and field descriptors are
    // copied unchanged from the template. Byte 0, the version byte, is checked just above.
    EXPECT_EQ(bytes.substr(8, 129 - 8), tmpl.substr(8, 129 - 8));  // lengths, reserved, fields
    // The 24-byte record is the live mark, "09L" padded to 8, 500 right-aligned in 6, and 1.5
    // printed as "1.50" right-aligned in 9.
    EXPECT_EQ(bytes.substr(129, 24), " 09L        500     1.50");
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(readFile(dir / "TRK_SEGS.DBF"), tmpl);

    // A new table takes the old one's place only when closed: one left unclosed (a run that
    // ended early) leaves the old table as it was and nothing beside it.
    writeFile(dir / "x.dbf", "old table");
    {
        DbfTable open;
        ASSERT_TRUE(open.open(DbfTable::kCreate, (dir / "trk_segs.dbf").string(),
                              (dir / "x.dbf").string()));
        open.blank_record();
        ASSERT_TRUE(open.append_record());
        EXPECT_EQ(readFile(dir / "x.dbf"), "old table");
    }
    EXPECT_EQ(readFile(dir / "x.dbf"), "old table");
    // Three entries: TRK_SEGS.DBF, ops_calc.dbf and x.dbf. The unclosed table left no temporary
    // file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

TEST(DbfTableWrite, FailedWriteKeepsTheOldTableWhole) {
    auto dir = freshDir("full");
    const std::string old = runwayTable();
    writeFile(dir / "trk_segs.dbf", runwayTable(0));
    const std::string target = (dir / "grid_std.dbf").string();
    // Modes 2 and 3 in both forms; the rows outgrow a file-size limit of 1000 bytes.
    const struct {
        int mode;
        DbfTable::Form form;
        const char* message;
    } cases[] = {
        {DbfTable::kCreate, DbfTable::Form::Compute, "Cannot write DBF file '"},
        {DbfTable::kCreate, DbfTable::Form::Flight, ""},
        {DbfTable::kRewrite, DbfTable::Form::Compute, "Cannot write DBF file '"},
    };
    for (const auto& c : cases) {
        writeFile(target, old);
        // An empty expected message means this form must report nothing on the failed write;
        // otherwise the full line with the target path is expected.
        const std::string message = c.message[0] ? c.message + target + "'\n" : "";
        // Runs the body under a file-size limit of 1000 bytes and yields its return: 1 if the open
        // failed, 2 if close wrongly succeeded, 3 if the messages differ, 0 as expected.
        const int status = apx::testing::withFileSizeLimit(1000, [&] {
            std::string said;
            DbfTable t(c.form);
            t.set_message_sink([&](const std::string& s) { said += s; });
            const bool opened = c.mode == DbfTable::kCreate
                                    ? t.open(c.mode, (dir / "trk_segs.dbf").string(), target)
                                    : t.open(c.mode, target);
            if (!opened) return 1;
            // 200 records of 24 bytes are 4800 bytes, far past the limit. append_record's result
            // is not checked because writes are meant to fail partway.
            for (int i = 0; i < 200; ++i) {
                t.blank_record();
                t.set_int(2, i);
                t.append_record();
            }
            if (t.close()) return 2;
            return said == message ? 0 : 3;
        });
        EXPECT_EQ(status, 0) << c.mode;
        // After each failed close the target must still hold exactly the old table, in both modes.
        EXPECT_EQ(readFile(target), old) << c.mode;
    }
    // Nothing is left beside the tables but the backup of mode 2.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"grid_std.dbf", "grid_std.dbk", "trk_segs.dbf"}));
}

TEST(DbfTableWrite, UpdateAppendsAfterTheLastRecord) {
    auto dir = freshDir("update");
    writeFile(dir / "runway.dbf", runwayTable());
    {
        DbfTable t;
        // An update opened here is read to the end before appending. The test checks the new
        // record lands after the last one.
        ASSERT_TRUE(t.open(DbfTable::kUpdate, (dir / "runway.dbf").string()));
        while (t.next_record()) {
        }
        t.blank_record();
        t.set_text(1, "36");
        ASSERT_TRUE(t.append_record());
        ASSERT_TRUE(t.close());
    }
    const std::string bytes = readFile(dir / "runway.dbf");
    EXPECT_EQ(get32(bytes, 4), 4u);
    // The count goes from 3 to 4, the deleted record still counted. The new record starts at 129 +
    // 3 x 24, where the end mark stood, and a new end mark follows it.
    ASSERT_EQ(bytes.size(), 129u + 4 * 24 + 1);  // the new record replaced the end mark
    // The live mark, then "36" followed by the first padding blank of the C8 field.
    EXPECT_EQ(bytes.substr(129 + 3 * 24, 4), " 36 ");
    EXPECT_EQ(bytes.back(), '\x1A');
}

// Rows written and read one after another pass through the stream's buffer: thousands of
// them, far more than one buffer holds, come back whole and in order, and an update that
// reads them all appends after the last.
TEST(DbfTableWrite, ManyRowsStreamInOrder) {
    auto dir = freshDir("many");
    writeFile(dir / "template.dbf", runwayTable(0));
    const std::string path = (dir / "grid_std.dbf").string();
    constexpr int kRows = 5000;  // 24 bytes each: 120,000 bytes
    {
        DbfTable t(DbfTable::Form::Compute);
        ASSERT_TRUE(t.open(DbfTable::kCreate, (dir / "template.dbf").string(), path));
        for (int i = 0; i < kRows; ++i) {
            t.blank_record();
            t.set_text(1, "R" + std::to_string(i));
            t.set_int(2, i);
            ASSERT_TRUE(t.append_record());
        }
        ASSERT_TRUE(t.close());
    }
    std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 129u + kRows * 24u + 1);
    EXPECT_EQ(get32(bytes, 4), static_cast<uint32_t>(kRows));
    // Record 4321 lies at 129 + 4321 x 24. Its first 15 bytes are the mark, "R4321" padded to 8,
    // and 4321 right-aligned in 6.
    EXPECT_EQ(bytes.substr(129 + 4321 * 24, 15), " R4321     4321");

    // Both forms read every row in update mode. Only the Flight pass appends, so the Compute
    // pass's close must leave the record count at kRows for the final check to hold.
    for (const auto form : {DbfTable::Form::Compute, DbfTable::Form::Flight}) {
        DbfTable t(form);
        ASSERT_TRUE(t.open(DbfTable::kUpdate, path));
        int read = 0;
        while (t.next_record()) {
            ASSERT_EQ(t.get_int(2), read);
            ASSERT_EQ(t.get_text(1), "R" + std::to_string(read));
            ++read;
        }
        EXPECT_EQ(read, kRows);
        if (form == DbfTable::Form::Flight) {
            t.blank_record();
            t.set_text(1, "LAST");
            ASSERT_TRUE(t.append_record());
        }
        ASSERT_TRUE(t.close());
    }
    bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 129u + (kRows + 1) * 24u + 1);
    EXPECT_EQ(get32(bytes, 4), static_cast<uint32_t>(kRows + 1));
    EXPECT_EQ(bytes.substr(129 + kRows * 24, 5), " LAST");
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST(DbfTableWrite, RewriteKeepsABackup) {
    auto dir = freshDir("rewrite");
    const std::string old = runwayTable();
    writeFile(dir / "trk_segs.dbf", old);
    // A backup already present must be replaced, not kept, when the table is rewritten.
    writeFile(dir / "trk_segs.dbk", "stale backup");
    DbfTable t;
    // Rewrite keeps the layout but starts the table empty: after one append the count is 1 and the
    // file is 129 + 24 + 1 bytes.
    ASSERT_TRUE(t.open(DbfTable::kRewrite, (dir / "trk_segs.dbf").string()));
    t.blank_record();
    t.set_text(1, "NEW");
    ASSERT_TRUE(t.append_record());
    ASSERT_TRUE(t.close());
    EXPECT_EQ(readFile(dir / "trk_segs.dbk"), old);
    const std::string bytes = readFile(dir / "trk_segs.dbf");
    EXPECT_EQ(get32(bytes, 4), 1u);
    EXPECT_EQ(bytes.size(), 129u + 24 + 1);
}

TEST(DbfTableOpen, FailuresGiveTheEnginesMessages) {
    auto dir = freshDir("fail");
    // Seventy bytes end inside the 129-byte header.
    writeFile(dir / "short.dbf", runwayTable().substr(0, 70));
    writeFile(dir / "good.dbf", runwayTable());
    writeFile(dir / "busy.dbf", runwayTable());
    // A non-empty directory named like the backup blocks the rename a rewrite needs, so the
    // rewrite fails and busy.dbf must stay as it was.
    fs::create_directories(dir / "busy.dbk" / "inside");  // a backup name that cannot be taken
    const std::string missing = (dir / "missing.dbf").string();
    const std::string nofolder = (dir / "nofolder" / "new.dbf").string();
    const std::string busy = (dir / "busy.dbf").string();
    const std::string shortTable = (dir / "short.dbf").string();
    struct Case {
        int mode;
        std::string path, target, message;
        std::string flightMessage;  // none: the caller decides what the failure means
    };
    // Only the short header gives a Flight-form message. Missing files, a failed rename, a missing
    // folder and the unknown mode 7 are reported only by the Compute form.
    const Case cases[] = {
        {DbfTable::kRead, missing, "", "Cannot open DBF file '" + missing + "'\n", ""},
        {DbfTable::kRead, shortTable, "", "Cannot read header information.\n",
         "DBF file '" + shortTable + "' is damaged: it ends within its header\n"},
        {DbfTable::kRewrite, busy, "", "Cannot rename DBF file '" + busy + "'\n", ""},
        {DbfTable::kCreate, (dir / "good.dbf").string(), nofolder,
         "Cannot open DBF file '" + nofolder + "'\n", ""},
        {7, (dir / "good.dbf").string(), "",
         "Cannot open DBF file '" + (dir / "good.dbf").string() + "'\n", ""},
    };
    for (const Case& c : cases) {
        Messages flight, compute;
        DbfTable f(DbfTable::Form::Flight), n(DbfTable::Form::Compute);
        f.set_message_sink(flight.sink());
        n.set_message_sink(compute.sink());
        EXPECT_FALSE(f.open(c.mode, c.path, c.target)) << c.message;
        EXPECT_FALSE(n.open(c.mode, c.path, c.target)) << c.message;
        EXPECT_EQ(flight.lines, c.flightMessage.empty()
                                    ? std::vector<std::string>{}
                                    : std::vector<std::string>{c.flightMessage});
        EXPECT_EQ(compute.lines, std::vector<std::string>{c.message});
        // After a failed open, reading and appending both return false instead of acting on a
        // half-opened table.
        EXPECT_FALSE(n.next_record());
        EXPECT_FALSE(n.append_record());
    }
    EXPECT_EQ(readFile(dir / "busy.dbf"), runwayTable());
}

TEST(DbfTableOpen, MessagesGoToTheConsoleByDefault) {
    DbfTable t(DbfTable::Form::Compute);
    testing::internal::CaptureStdout();
    // With no sink set, the Compute form's message goes to standard output.
    EXPECT_FALSE(t.open(DbfTable::kRead, "/nonexistent/grid_std.dbf"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Cannot open DBF file '/nonexistent/grid_std.dbf'\n");
}

// A table that is there but cannot be read is refused in both forms, and the flight
// engine's form says why, since its callers take a table that does not open for a missing
// one. A device or a pipe is refused without being read (or waited on).
TEST(DbfTableOpen, TablesThatCannotBeReadAreRefusedAndNamed) {
    auto dir = freshDir("layoutbad");
    // Copies the runway table with the given bytes written from offset `at`. The header length
    // sits at bytes 8 and 9 and the record length at 10 and 11, both little-endian.
    auto changed = [](size_t at, std::initializer_list<uint8_t> bytes) {
        std::string table = runwayTable();
        for (uint8_t b : bytes) table[at++] = static_cast<char>(b);
        return table;
    };
    const fs::path fifo = dir / "fifo.dbf";
    // A FIFO with no writer: open must refuse it as not a regular file without reading from it and
    // waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir / "folder.dbf");
    struct Case {
        std::string name;
        std::optional<std::string> bytes;  // none: not a regular file
        std::string why;
    };
    // A header of 33 is 32 + 1, leaving room for no fields. 130 is not 32 + 32k + 1 for any k.
    // 0x7FE1 is 32737 = 32 + 32 x 1022 + 1, well formed but beyond the file's end. Record lengths
    // 20 and 32767 differ from the 24 the fields add up to.
    const Case cases[] = {
        {"empty.dbf", std::string(), "is damaged: it is empty"},
        {"no_fields.dbf", changed(8, {33, 0}), "is damaged: its header size 33 is wrong"},
        {"odd_header.dbf", changed(8, {130, 0}), "is damaged: its header size 130 is wrong"},
        {"far_header.dbf", changed(8, {0xE1, 0x7F}), "is damaged: it ends within its header"},
        {"cut_header.dbf", runwayTable().substr(0, 80), "is damaged: it ends within its header"},
        {"short_record.dbf", changed(10, {20, 0}),
         "is damaged: its record length 20 does not fit its fields"},
        {"long_record.dbf", changed(10, {0xFF, 0x7F}),
         "is damaged: its record length 32767 does not fit its fields"},
        {"fifo.dbf", std::nullopt, "is not a regular file"},
        {"folder.dbf", std::nullopt, "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        if (c.bytes) writeFile(path, *c.bytes);
        // In kCreate the damaged file is the template, so the same checks apply to a table used
        // only as a layout.
        for (int mode : {DbfTable::kRead, DbfTable::kUpdate, DbfTable::kCreate}) {
            Messages flight, compute;
            DbfTable f(DbfTable::Form::Flight), n(DbfTable::Form::Compute);
            f.set_message_sink(flight.sink());
            n.set_message_sink(compute.sink());
            const std::string target = (dir / "new.dbf").string();
            EXPECT_FALSE(f.open(mode, path, target));
            EXPECT_FALSE(n.open(mode, path, target));
            EXPECT_EQ(flight.lines,
                      std::vector<std::string>{"DBF file '" + path + "' " + c.why + "\n"});
            // The Compute form keeps a short message: the header line for files that exist as
            // regular files, "Cannot open" for the FIFO and the folder.
            EXPECT_EQ(compute.lines,
                      std::vector<std::string>{c.bytes ? "Cannot read header information.\n"
                                                       : "Cannot open DBF file '" + path + "'\n"});
        }
        if (c.bytes) {
            EXPECT_EQ(readFile(path), *c.bytes);
        }
    }
    // No mode wrote the target while its template was refused.
    EXPECT_FALSE(fs::exists(dir / "new.dbf"));
    // The same table whole opens.
    writeFile(dir / "whole.dbf", runwayTable());
    DbfTable t;
    EXPECT_TRUE(t.open(DbfTable::kRead, (dir / "whole.dbf").string()));
}

TEST(DbfTableCreate, RefusesBadLayouts) {
    auto dir = freshDir("create");
    // Refused in turn: no fields, an empty name, an 11-character name, an unknown type, widths 0
    // and 256, decimals on a C field, and 4 decimals in an N field of width 4.
    const std::vector<std::vector<DbfTable::FieldSpec>> bad = {
        {},
        {{"", 'C', 4}},
        {{"ELEVENCHARS", 'C', 4}},
        {{"A", 'X', 4}},
        {{"A", 'C', 0}},
        {{"A", 'C', 256}},
        {{"A", 'C', 4, 1}},
        {{"A", 'N', 4, 4}},
    };
    for (const auto& fields : bad) {
        Messages m;
        DbfTable t;
        t.set_message_sink(m.sink());
        EXPECT_FALSE(t.create((dir / "t.dbf").string(), fields));
        // Each refused layout gives exactly one message, and no file is left behind.
        EXPECT_EQ(m.lines.size(), 1u);
    }
    EXPECT_FALSE(fs::exists(dir / "t.dbf"));
}
