// Damaged tables: mutated and truncated copies of well-formed tables must end in a clean
// refusal (with the noise engine's message, or in both forms the message that names a
// table cut short) or in a readable table, never in a crash, an out-of-bounds access or an
// allocation the file size does not justify.
#include <gtest/gtest.h>

#include <filesystem>

#include "dbf_test_util.h"
#include "engines/common/dbf_table.h"
#include "engines/common/tests/mutation_util.h"

namespace fs = std::filesystem;
using apx::engines::DbfTable;
using namespace dbftest;

namespace {

// The profile-point result layout and a small runway table, filled with plausible rows.
std::vector<std::string> sampleTables(const fs::path& dir) {
    std::vector<std::string> tables;
    {
        DbfTable t;
        EXPECT_TRUE(t.create((dir / "calc_prof_pts.dbf").string(), {{"PROF_ID", 'C', 40},
                                                                    {"ACFT_ID", 'C', 12},
                                                                    {"OP_TYPE", 'C', 1},
                                                                    {"PROF_ID1", 'C', 8},
                                                                    {"STAGE", 'C', 8},
                                                                    {"FLAG", 'C', 1},
                                                                    {"PT_NUM", 'N', 3},
                                                                    {"DIST", 'N', 10, 1},
                                                                    {"ALT", 'N', 7, 1},
                                                                    {"SPEED", 'N', 5, 1},
                                                                    {"THRUST", 'N', 9, 2},
                                                                    {"OP_MODE", 'C', 1},
                                                                    {"FLAPS", 'C', 6}}));
        for (int i = 0; i < 12; ++i) {
            t.blank_record();
            t.set_text(1, "JETLG1-D-STANDARD-1");
            t.set_text(2, "JETLG1");
            t.set_char(3, 'D');
            t.set_int(7, i + 1);
            t.set_real(8, 1234.5 * i);
            t.set_real(9, 35.0 * i);
            t.set_real(10, 160.0 + i);
            t.set_real(11, 21000.25 - 100 * i);
            t.set_text(13, "T-15");
            t.append_record();
        }
        t.close();
        tables.push_back(readFile(dir / "calc_prof_pts.dbf"));
    }
    tables.push_back(rawTable({{"RWY_ID", 'C', 8}, {"LENGTH", 'N', 6}},
                              {" 09L      12000", "*27R       8000", " 18         900"}, 3));
    tables.push_back(rawTable({{"GRID_ID", 'C', 8}}, {}, 0));  // an empty template
    return tables;
}

// The header's counts and lengths and every descriptor's length and decimals.
std::vector<size_t> countOffsets(const std::string& table) {
    std::vector<size_t> offsets;
    for (size_t o = 4; o < 12; ++o) offsets.push_back(o);
    const size_t fields =
        (static_cast<uint8_t>(table[8]) | static_cast<uint8_t>(table[9]) << 8) / 32 - 1;
    for (size_t k = 0; k < fields; ++k) {
        offsets.push_back(32 + 32 * k + 16);
        offsets.push_back(32 + 32 * k + 17);
    }
    return offsets;
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

// Reads every field of every record; returns false when the table was refused.
bool readAll(DbfTable::Form form, const fs::path& file, uint64_t size,
             std::vector<std::string>& messages) {
    DbfTable t(form);
    t.set_message_sink([&](const std::string& s) { messages.push_back(s); });
    if (!t.open(DbfTable::kRead, file.string())) return false;
    // What the table allocates stays within what the file can describe.
    EXPECT_LE(32u * (t.field_count() + 1u), size);
    EXPECT_LE(t.header().record_length, 1u + 255u * t.field_count());
    while (t.next_record()) {
        for (int n = 1; n <= t.field_count(); ++n) {
            t.get_text(n);
            t.get_char(n);
            t.get_int(n);
            t.get_real(n);
        }
    }
    return true;
}

}  // namespace

TEST(DbfTableCorruption, DamagedTablesAreReadOrRefusedCleanly) {
    const fs::path dir = freshDir("corrupt");
    const std::vector<std::string> tables = sampleTables(dir);
    ASSERT_EQ(tables.size(), 3u);
    std::vector<std::vector<size_t>> hot;
    for (const std::string& table : tables) hot.push_back(countOffsets(table));
    mutation::Mutator damage(20240517);
    int refused = 0, read = 0;
    for (int i = 0; i < 3000; ++i) {
        const size_t which = static_cast<size_t>(i) % tables.size();
        const std::string bytes = damage.mutate(tables[which], hot[which]);
        const fs::path file = dir / "damaged.dbf";
        writeFile(file, bytes);
        for (auto form : {DbfTable::Form::Flight, DbfTable::Form::Compute}) {
            std::vector<std::string> messages;
            if (readAll(form, file, bytes.size(), messages)) {
                ++read;
                EXPECT_TRUE(messages.empty()) << "case " << i;
            } else {
                ++refused;
                // Every refusal is said: the flight engine's form names the damaged table,
                // the noise engine's names a cut one and gives its own line for a bad header.
                const bool damaged =
                    messages.size() == 1 &&
                    startsWith(messages[0], "DBF file '" + file.string() + "' is damaged: ");
                const bool badHeader =
                    form == DbfTable::Form::Compute &&
                    messages == std::vector<std::string>{"Cannot read header information.\n"};
                EXPECT_TRUE(damaged || badHeader)
                    << "case " << i << ": " << ::testing::PrintToString(messages);
            }
        }
        if (i % 10 == 0) {  // a damaged template still gives a well-formed table or none
            DbfTable t;
            t.set_message_sink([](const std::string&) {});
            if (t.open(DbfTable::kCreate, file.string(), (dir / "new.dbf").string())) {
                t.blank_record();
                for (int n = 1; n <= t.field_count(); ++n) t.set_int(n, 7);
                EXPECT_TRUE(t.append_record());
                EXPECT_TRUE(t.close());
                DbfTable back;
                ASSERT_TRUE(back.open(DbfTable::kRead, (dir / "new.dbf").string())) << "case " << i;
                EXPECT_EQ(back.record_count(), 1);
                EXPECT_TRUE(back.next_record());
            }
        }
        EXPECT_EQ(readFile(file), bytes) << "reading changed the file, case " << i;
    }
    // The mutations reach both outcomes.
    EXPECT_GT(refused, 100);
    EXPECT_GT(read, 100);
}

// A table whose length is not its header, the rows it counts and at most the end mark is
// refused: cut short, its count lowered or raised, bytes inserted or added.
TEST(DbfTableCorruption, TablesWhoseLengthIsNotTheirCountAreRefusedAsDamaged) {
    const fs::path dir = freshDir("cut");
    // An operations table whose header counts 13 rows: 29 bytes a row after 97 header bytes.
    std::vector<std::string> rows;
    for (int i = 0; i < 13; ++i)
        rows.push_back(" JETLG1  D" + std::string(18, static_cast<char>('0' + i)) + "Y");
    const std::string whole =
        rawTable({{"ACFT_ID", 'C', 8}, {"OP_TYPE", 'C', 1}, {"COUNTS", 'C', 18}, {"FLAG", 'C', 1}},
                 rows, 13, false);
    ASSERT_EQ(whole.size(), 161u + 13 * 29);
    std::string counting3 = whole;
    counting3[4] = 3;
    std::string inserted = whole;
    inserted.insert(161 + 3 * 29, 32, 'x');
    const struct {
        const char* what;
        std::string bytes;
        int32_t count;
        int held;
    } cases[] = {
        {"5 whole rows and a part", whole.substr(0, 161 + 5 * 29 + 11), 13, 5},
        {"cut after a whole row", whole.substr(0, 161 + 12 * 29), 13, 12},
        {"header only", whole.substr(0, 161), 13, 0},
        {"count beyond the rows", rawTable({{"A", 'C', 4}}, {" abcd", " efgh"}, 3), 3, 2},
        {"count negative", rawTable({{"A", 'C', 4}}, {" abcd"}, -1), -1, 1},
        {"count lowered to 3 of 13", counting3, 3, 13},
        // 13 rows and 32 bytes make 14 rows and 3 bytes
        {"32 bytes inserted after the third row", inserted, 13, 14},
        {"an unfinished table: rows, count 0, no end mark",
         rawTable({{"A", 'C', 4}}, {" abcd", " efgh"}, 0, false), 0, 2},
    };
    const fs::path file = dir / "ops_flt.dbf";
    for (const auto& c : cases) {
        writeFile(file, c.bytes);
        const std::string message = "DBF file '" + file.string() +
                                    "' is damaged: its header counts " + std::to_string(c.count) +
                                    " records, the file holds " + std::to_string(c.held) + "\n";
        for (auto form : {DbfTable::Form::Flight, DbfTable::Form::Compute})
            for (int mode : {DbfTable::kRead, DbfTable::kUpdate}) {
                std::vector<std::string> messages;
                DbfTable t(form);
                t.set_message_sink([&](const std::string& s) { messages.push_back(s); });
                EXPECT_FALSE(t.open(mode, file.string())) << c.what;
                EXPECT_FALSE(t.is_open()) << c.what;
                EXPECT_EQ(messages, std::vector<std::string>{message}) << c.what;
            }
        EXPECT_EQ(readFile(file), c.bytes) << c.what;
    }
    // Bytes after the rows without an end mark before them are named: an insertion within
    // the rows leaves them. A whole row's length or more after the rows is refused as well.
    const struct {
        const char* what;
        std::string bytes;
        const char* held;
    } over[] = {
        {"a stray byte in place of the end mark", whole + "x", "13 and 1 more byte"},
        {"an end mark and bytes to a whole row", whole + "\x1A" + std::string(28, 'x'), "14"},
    };
    for (const auto& c : over) {
        writeFile(file, c.bytes);
        for (auto form : {DbfTable::Form::Flight, DbfTable::Form::Compute}) {
            std::vector<std::string> messages;
            DbfTable t(form);
            t.set_message_sink([&](const std::string& s) { messages.push_back(s); });
            EXPECT_FALSE(t.open(DbfTable::kRead, file.string())) << c.what;
            EXPECT_EQ(messages, std::vector<std::string>{"DBF file '" + file.string() +
                                                         "' is damaged: its header counts 13 "
                                                         "records, the file holds " +
                                                         c.held + "\n"})
                << c.what;
        }
    }
    // The whole table reads all 13 rows, with its end mark or without, and padded after its
    // end mark with fewer bytes than a row, as some writers leave it.
    const std::string padded[] = {
        whole,           whole + "\x1A",     whole + "\x1A" + std::string(1, '\0'),
        whole + "\x1A ", whole + "\x1A\x1A", whole + "\x1A" + std::string(27, 'x')};
    for (const std::string& bytes : padded) {
        SCOPED_TRACE(bytes.size() - whole.size());
        writeFile(file, bytes);
        for (auto form : {DbfTable::Form::Flight, DbfTable::Form::Compute}) {
            DbfTable t(form);
            std::vector<std::string> messages;
            t.set_message_sink([&](const std::string& s) { messages.push_back(s); });
            ASSERT_TRUE(t.open(DbfTable::kRead, file.string()))
                << ::testing::PrintToString(messages);
            int n = 0;
            while (t.next_record()) ++n;
            EXPECT_EQ(n, 13);
        }
    }
}
