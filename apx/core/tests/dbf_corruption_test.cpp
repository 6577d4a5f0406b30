// Damaged tables must be refused or read, never crash: thousands of mutations of a valid
// table, read through both access paths (run under the sanitizers).
#include <gtest/gtest.h>

#include <random>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/tables/dbf_stream.h"
#include "dbf_test_support.h"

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

class DbfCorruptionTest : public testing::TableFolderTest {};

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
