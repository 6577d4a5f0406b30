// Damaged tables must be refused or read, never crash: thousands of mutations of a valid
// table, read through both access paths (run under the sanitizers).
#include <gtest/gtest.h>

#include <random>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/tables/dbf_stream.h"
#include "dbf_test_support.h"
#include "platform/base/message_sink.h"

namespace apx::core {
namespace {

std::vector<std::uint8_t> Mutate(std::vector<std::uint8_t> bytes, std::mt19937& random) {
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const std::size_t at = random() % bytes.size();
        switch (random() % 5) {
            case 0: bytes[at] = static_cast<std::uint8_t>(random()); break;
            case 1: bytes.resize(at); break;
            case 2: bytes[8 + random() % 4] = static_cast<std::uint8_t>(random()); break;  // sizes
            case 3: bytes[32 + (random() % 3) * 32 + 16] = static_cast<std::uint8_t>(random()); break;  // widths
            default: bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<std::uint8_t>(random()));
        }
    }
    return bytes;
}

void ReadThroughTheStream(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    FileByteStream bytes(file);
    DbfStream stream(&bytes);
    if (stream.ReadHeader() > 0) {
        CString text;
        for (int i = 0; i < 20 && i < stream.GetRecordCount(); ++i) {
            if (stream.ReadRecord(-1) != kDbfRecordOk) break;
            for (int n = 0; n <= stream.GetFieldCount() + 1; ++n) stream.GetFieldText(n, text);
        }
    }
    std::fclose(file);
}

void ReadThroughTheFile(const std::filesystem::path& path) {
    DbfFile file;
    if (!file.Open(DbfFile::kRead, path.c_str())) return;
    file.Rewind();
    CString text;
    double x;
    for (int i = 0; i < 20 && file.ReadNext(); ++i)
        for (int n = 0; n <= file.GetFieldCount() + 1; ++n) {
            file.GetField(n, text);
            file.GetFieldDouble(n, &x);
        }
}

using DbfCorruptionTest = testing::ScriptedTableFolderTest;

// The stream's table as its document names it.
struct TableOwner : DbfStreamOwner {
    explicit TableOwner(std::string path) : path(std::move(path)) {}
    CString GetTitle() const override { return "Runways"; }
    CString GetTablePath() const override { return path.c_str(); }
    std::string path;
};

// A header that counts records the file does not hold is damage: both readers refuse the
// table with one message, whatever the count, and leave the file as it was.
TEST_F(DbfCorruptionTest, TablesCountingRecordsTheyDoNotHoldAreRefusedOnce) {
    const std::vector<testing::FieldSpec> fields{{"NAME", 'C', 8}, {"RATE", 'N', 6, 2}};
    const std::vector<std::string> rows{" RUNWAY1   1.50", " RUNWAY2  12.00", " RUNWAY3   0.25"};
    struct Case {
        const char* what;
        std::uint32_t count;
        size_t cutTo;  // bytes of records kept, all when npos
        std::int64_t held;
    };
    const Case cases[] = {
        {"one record more than the file holds", 4, std::string::npos, 3},
        {"2^31 records, which a signed count would take as negative", 0x80000000u, std::string::npos, 3},
        {"0xFFFFFFFF records", 0xFFFFFFFFu, std::string::npos, 3},
        {"the last record cut short, without an end mark", 3, 2 * 15 + 9, 2},
    };
    const auto path = dir_ / "runway.dbf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TableSpec spec{fields, rows};
        spec.endMark = c.cutTo == std::string::npos;
        auto bytes = testing::MakeTable(spec);
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(c.count >> (8 * i));
        if (c.cutTo != std::string::npos) bytes.resize(bytes.size() - (3 * 15 - c.cutTo));
        testing::WriteFile(path, bytes);
        const std::string expected = "DBF file '" + path.string() + "' is damaged: its header counts " +
                                     std::to_string(c.count) + " records, the file holds " + std::to_string(c.held);

        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        FileByteStream stream(file);
        TableOwner owner(path.string());
        DbfStream table;
        table.Attach(&owner, &stream);
        EXPECT_EQ(table.ReadHeader(), -1);
        EXPECT_TRUE(table.IsDamaged());
        EXPECT_EQ(table.ReadRecord(-1), kDbfRecordFatal) << "nothing to read";
        std::fclose(file);

        for (const int mode : {DbfFile::kRead, DbfFile::kUpdate}) {
            DbfFile f;
            EXPECT_FALSE(f.Open(mode, path.c_str())) << "mode " << mode;
            EXPECT_TRUE(f.IsDamaged());
            EXPECT_FALSE(f.ReadNext());
        }
        ASSERT_EQ(sink.messages().size(), 3u);
        for (const auto& m : sink.messages()) {
            EXPECT_EQ(m.text, expected);
            EXPECT_EQ(m.caption, "File read error");
        }
        sink = apx::platform::ScriptedMessageSink();
        EXPECT_EQ(testing::ReadFile(path), bytes) << "refusing changes nothing";
        EXPECT_EQ(testing::FileNames(dir_), std::vector<std::string>{"runway.dbf"});
    }
}

TEST_F(DbfCorruptionTest, MutatedTablesNeverCrashTheReaders) {
    const auto valid = testing::MakeTable(
        {{{"NAME", 'C', 8}, {"RATE", 'N', 6, 2}, {"CODE", 'C', 1}},
         {" RUNWAY1   1.50A", " RUNWAY2  12.00B", " RUNWAY3   0.25C"}});
    std::mt19937 random(20240607);
    const auto path = dir_ / "m.dbf";
    for (int i = 0; i < 3000; ++i) {
        testing::WriteFile(path, Mutate(valid, random));
        ReadThroughTheStream(path);
        ReadThroughTheFile(path);
    }
}

}  // namespace
}  // namespace apx::core
