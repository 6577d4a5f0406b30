#pragma once
// What the layout record tests share: the record flags, and a table file written for a
// test and read back through a stream.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/table_byte_stream.h"
#include "apx/core/tests/dbf_test_support.h"
#include "platform/base/testing/temp_dir.h"

namespace airporttest {

// The flags of a user record, and of one in metric units.
inline constexpr std::uint8_t kUser = apx::core::kRecordUserData;
inline constexpr std::uint8_t kMetric = apx::core::kRecordMetric;

// A table file of the given fields and rows, opened as a stream whose header is read.
class TableFile {
public:
    TableFile(const std::string& name, const apx::core::testing::TableSpec& spec) {
        path_ = apx::testing::freshTestDir("airport_records", name) / name;
        apx::core::testing::WriteFile(path_, apx::core::testing::MakeTable(spec));
        file_ = std::fopen(path_.c_str(), "rb");
        bytes_ = std::make_unique<apx::core::FileByteStream>(file_);
        stream.Attach(nullptr, bytes_.get());
        read = stream.ReadHeader();
    }
    ~TableFile() {
        stream.Attach(nullptr, nullptr);
        bytes_.reset();
        if (file_ != nullptr) std::fclose(file_);
    }
    apx::core::DbfStream stream;
    int read = 0;

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<apx::core::FileByteStream> bytes_;
};

}  // namespace airporttest
