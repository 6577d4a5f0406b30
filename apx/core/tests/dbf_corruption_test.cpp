// Damaged tables must be refused or read, never crash: thousands of mutations of a valid
// table, read through both access paths (run under the sanitizers).
#include <gtest/gtest.h>

#include <functional>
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
            case 0:
                bytes[at] = static_cast<std::uint8_t>(random());
                break;
            case 1:
                bytes.resize(at);
                break;
            case 2:
                bytes[8 + random() % 4] = static_cast<std::uint8_t>(random());
                break;  // sizes
            case 3:
                bytes[32 + (random() % 3) * 32 + 16] = static_cast<std::uint8_t>(random());
                break;  // widths
            default:
                bytes.insert(bytes.begin() + static_cast<long>(at),
                             static_cast<std::uint8_t>(random()));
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

// Both readers refuse the table as damaged, the stream as its document reads it and the file
// in both modes, and read nothing of it.
void ExpectBothReadersRefuse(const std::filesystem::path& path) {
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
}

// A file whose length is not its header, the records it counts and at most the end mark is
// damage: both readers refuse the table with one message, whatever the count, and leave the
// file as it was. Three records of 15 bytes follow a header of 97 bytes.
TEST_F(DbfCorruptionTest, TablesWhoseLengthIsNotTheirCountAreRefusedOnce) {
    const std::vector<testing::FieldSpec> fields{{"NAME", 'C', 8}, {"RATE", 'N', 6, 2}};
    const std::vector<std::string> rows{" RUNWAY1   1.50", " RUNWAY2  12.00", " RUNWAY3   0.25"};
    using Bytes = std::vector<std::uint8_t>;
    const auto count = [](std::uint32_t n) {
        return [n](Bytes& b) {
            for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(n >> (8 * i));
        };
    };
    const auto insert = [](std::size_t at, std::size_t n) {
        return [at, n](Bytes& b) { b.insert(b.begin() + static_cast<long>(at), n, 'x'); };
    };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::uint32_t count;
        const char* held;
    };
    const Case cases[] = {
        {"one record more than the file holds", count(4), 4, "3"},
        {"2^31 records, which a signed count would take as negative", count(0x80000000u),
         0x80000000u, "3"},
        {"0xFFFFFFFF records", count(0xFFFFFFFFu), 0xFFFFFFFFu, "3"},
        {"the last record cut short, without an end mark",
         [](Bytes& b) { b.resize(97 + 2 * 15 + 9); }, 3, "2"},
        {"a count lowered by one", count(2), 2, "3"},
        {"a count of 0", count(0), 0, "3"},
        {"7 bytes inserted after the second record", insert(97 + 2 * 15, 7), 3,
         "3 and 7 more bytes"},
        {"32 bytes inserted after the second record", insert(97 + 2 * 15, 32), 3, "5"},
        {"a stray byte in place of the end mark", [](Bytes& b) { b.back() = 'x'; }, 3,
         "3 and 1 more byte"},
        {"the end mark and bytes to a whole record after it",
         [](Bytes& b) { b.insert(b.end(), 14, 'x'); }, 3, "4"},
    };
    const auto path = dir_ / "runway.dbf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = testing::MakeTable({fields, rows});
        c.damage(bytes);
        testing::WriteFile(path, bytes);
        const std::string expected = "DBF file '" + path.string() +
                                     "' is damaged: its header counts " + std::to_string(c.count) +
                                     " records, the file holds " + c.held;
        ExpectBothReadersRefuse(path);
        ASSERT_EQ(sink.messages().size(), 3u);
        for (const auto& m : sink.messages()) {
            EXPECT_EQ(m.text, expected);
            EXPECT_EQ(m.caption, "File read error");
        }
        sink = apx::platform::ScriptedMessageSink();
        EXPECT_EQ(testing::ReadFile(path), bytes) << "refusing changes nothing";
        EXPECT_EQ(testing::FileNames(dir_), std::vector<std::string>{"runway.dbf"});
    }

    // The end mark may be missing; a last record may end in any byte, 0x1A among them. Fewer
    // bytes than a record after the records, the end mark first, are padding some writers
    // leave.
    const std::vector<Bytes> paddings{{}, {0x00}, {' '}, {0x1A}, Bytes(13, 'x')};
    for (const bool endMark : {true, false})
        for (const Bytes& padding : endMark ? paddings : std::vector<Bytes>{{}}) {
            SCOPED_TRACE(endMark
                             ? "with its end mark and padding of " + std::to_string(padding.size())
                             : "without an end mark");
            testing::TableSpec spec{fields, {rows[0], rows[1], " RUNWAY3   0.2\x1A"}};
            spec.endMark = endMark;
            Bytes bytes = testing::MakeTable(spec);
            bytes.insert(bytes.end(), padding.begin(), padding.end());
            testing::WriteFile(path, bytes);
            std::FILE* file = std::fopen(path.c_str(), "rb");
            ASSERT_NE(file, nullptr);
            FileByteStream stream(file);
            DbfStream table(&stream);
            EXPECT_EQ(table.ReadHeader(), 2);
            std::fclose(file);
            DbfFile f;
            ASSERT_TRUE(f.Open(DbfFile::kRead, path.c_str()));
            f.Rewind();
            int read = 0;
            while (f.ReadNext()) ++read;
            EXPECT_EQ(read, 3);
            EXPECT_TRUE(sink.messages().empty());
        }
}

// A table of the previous version whose header is one byte longer than its fields need (a
// byte after the terminator, the records after it): the file, which finds records by the
// stored size and reads on from the descriptors, refuses it by name rather than read every
// record shifted; the stream, which finds them from the descriptors, finds a byte over.
TEST_F(DbfCorruptionTest, AHeaderLongerThanItsFieldsNeedIsRefused) {
    auto bytes = testing::MakeTable({{{"NAME", 'C', 8}, {"RATE", 'N', 6, 2}},
                                     {" RUNWAY1   1.50", " RUNWAY2  12.00", " RUNWAY3   0.25"}});
    bytes.insert(bytes.begin() + 97, 0x00);
    bytes[8] = 98;
    const auto path = dir_ / "runway.dbf";
    testing::WriteFile(path, bytes);
    ExpectBothReadersRefuse(path);

    const std::string damaged = "DBF file '" + path.string() + "' is damaged: its header ";
    std::vector<std::string> shown;
    for (const auto& m : sink.messages()) {
        EXPECT_EQ(m.caption, "File read error");
        shown.push_back(m.text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{
                         damaged + "counts 3 records, the file holds 3 and 1 more byte",
                         damaged + "size 98 is wrong", damaged + "size 98 is wrong"}));
    EXPECT_EQ(testing::ReadFile(path), bytes) << "refusing changes nothing";
}

TEST_F(DbfCorruptionTest, MutatedTablesNeverCrashTheReaders) {
    const auto valid =
        testing::MakeTable({{{"NAME", 'C', 8}, {"RATE", 'N', 6, 2}, {"CODE", 'C', 1}},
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
