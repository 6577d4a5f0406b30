// Damaged tables: mutated and truncated copies of well-formed tables must end in a clean
// refusal (with the noise engine's message) or in a readable table, never in a crash, an
// out-of-bounds access or an allocation the file size does not justify.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "dbf_test_util.h"
#include "engines/common/dbf_table.h"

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

std::string mutate(std::string bytes, std::mt19937& rng) {
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    auto byte = [&] { return static_cast<char>(pick(256)); };
    switch (pick(5)) {
        case 0:  // truncated anywhere
            bytes.resize(pick(bytes.size() + 1));
            break;
        case 1:  // a few bytes changed anywhere
            for (size_t i = 0, n = 1 + pick(8); i < n; ++i) bytes[pick(bytes.size())] = byte();
            break;
        case 2:  // header counts and lengths changed
            for (size_t i = 0, n = 1 + pick(3); i < n; ++i) bytes[4 + pick(8)] = byte();
            break;
        case 3: {  // a field descriptor's length or decimals changed
            size_t fields =
                (static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8) / 32 - 1;
            bytes[32 + 32 * pick(fields) + 16 + pick(2)] = byte();
            break;
        }
        default:  // changed and truncated
            bytes[pick(std::min<size_t>(bytes.size(), 64))] = byte();
            bytes.resize(pick(bytes.size() + 1));
            break;
    }
    return bytes;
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
    std::mt19937 rng(20240517);
    int refused = 0, read = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string bytes = mutate(tables[i % tables.size()], rng);
        const fs::path file = dir / "damaged.dbf";
        writeFile(file, bytes);
        for (auto form : {DbfTable::Form::Flight, DbfTable::Form::Compute}) {
            std::vector<std::string> messages;
            if (readAll(form, file, bytes.size(), messages)) {
                ++read;
                EXPECT_TRUE(messages.empty()) << "case " << i;
            } else {
                ++refused;
                const std::vector<std::string> expected =
                    form == DbfTable::Form::Compute
                        ? std::vector<std::string>{"Cannot read header information.\n"}
                        : std::vector<std::string>{};
                EXPECT_EQ(messages, expected) << "case " << i;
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
