#pragma once
// Table files made byte by byte for the table tests, independent of the code under test.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/message_sink.h"
#include "platform/base/testing/temp_dir.h"

namespace apx::core::testing {

struct FieldSpec {
    std::string name;
    char type;
    int width;
    int decimals = 0;
};

struct TableSpec {
    std::vector<FieldSpec> fields = {};
    std::vector<std::string> records = {};  // each the whole record, deletion mark included
    std::uint8_t version = 0x03;
    std::uint8_t year = 99, month = 12, day = 31;
    std::uint8_t reservedFill = 0;  // bytes 12-31 and descriptor bytes 18-31 get fill, fill+1, ...
    bool endMark = true;
    int headerSize = -1;  // -1: 32 x fields + 33
};

inline int RecordSize(const std::vector<FieldSpec>& fields) {
    int size = 1;
    for (const auto& f : fields) size += f.width;
    return size;
}

inline void Put(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline std::vector<std::uint8_t> MakeTable(const TableSpec& t) {
    std::vector<std::uint8_t> b{t.version, t.year, t.month, t.day};
    Put(b, static_cast<std::uint32_t>(t.records.size()), 4);
    const int headerSize =
        t.headerSize >= 0 ? t.headerSize : 32 * static_cast<int>(t.fields.size()) + 33;
    Put(b, static_cast<std::uint32_t>(headerSize), 2);
    Put(b, static_cast<std::uint32_t>(RecordSize(t.fields)), 2);
    for (int i = 0; i < 20; ++i) b.push_back(static_cast<std::uint8_t>(t.reservedFill + i));
    for (const auto& f : t.fields) {
        std::uint8_t d[32] = {};
        for (std::size_t i = 0; i < f.name.size() && i < 10; ++i)
            d[i] = static_cast<std::uint8_t>(f.name[i]);
        d[11] = static_cast<std::uint8_t>(f.type);
        d[16] = static_cast<std::uint8_t>(f.width);
        d[17] = static_cast<std::uint8_t>(f.decimals);
        for (int i = 18; i < 32; ++i) d[i] = static_cast<std::uint8_t>(t.reservedFill + i);
        b.insert(b.end(), d, d + 32);
    }
    b.push_back(0x0D);
    for (const auto& r : t.records) b.insert(b.end(), r.begin(), r.end());
    if (t.endMark) b.push_back(0x1A);
    return b;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Field `field` (from 1) of record `record` (from 0) of a table file written over in place
// with `text`, right-justified in the field as numbers are; nothing else of the file changes.
inline void SetFieldText(const std::filesystem::path& path, int record, int field,
                         const std::string& text) {
    std::vector<std::uint8_t> bytes = ReadFile(path);
    ASSERT_GE(bytes.size(), 32u) << path;
    const auto word = [&bytes](std::size_t at) {
        return static_cast<std::size_t>(bytes[at] | bytes[at + 1] << 8);
    };
    const auto width = [&bytes](int n) {
        return static_cast<std::size_t>(bytes.at(32 * static_cast<std::size_t>(n) + 16));
    };
    std::size_t offset = 1;
    for (int n = 1; n < field; ++n) offset += width(n);
    ASSERT_LE(text.size(), width(field)) << text;
    const std::size_t at = word(8) + static_cast<std::size_t>(record) * word(10) + offset;
    ASSERT_LE(at + width(field), bytes.size()) << path;
    const std::string padded = std::string(width(field) - text.size(), ' ') + text;
    std::copy(padded.begin(), padded.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    WriteFile(path, bytes);
}

// A fresh folder per test under the build's test folder.
class TableFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = apx::testing::freshTestDir("core_tables", "");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    std::filesystem::path dir_;
};

// A table folder with the boxes the code shows answered by `sink`'s script.
class ScriptedTableFolderTest : public TableFolderTest {
protected:
    void SetUp() override {
        TableFolderTest::SetUp();
        apx::platform::setMessageSink(&sink);
    }
    void TearDown() override { apx::platform::setMessageSink(nullptr); }
    apx::platform::ScriptedMessageSink sink;
};

// Writes beyond `bytes` in any file fail (EFBIG) while this lives: a real write failure.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int);
};

// The names of the files in a folder, to see that no temporary file is left behind.
inline std::vector<std::string> FileNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace apx::core::testing
