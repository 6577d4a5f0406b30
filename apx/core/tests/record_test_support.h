#pragma once
// What the record tests of every folder share: the record flags, the result of a record's
// checks as one comparable value, a table of check cases run against one family, the key
// and combo texts as values, and a table file written for a test and read back through a
// stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/table_byte_stream.h"
#include "apx/core/tests/dbf_test_support.h"
#include "platform/base/testing/temp_dir.h"

namespace apx::core::testing::records {

// The flags of a user record, of one in metric units and of a new one.
inline constexpr std::uint8_t kUser = kRecordUserData;
inline constexpr std::uint8_t kMetric = kRecordMetric;
inline constexpr std::uint8_t kNewUser = kRecordUserData | kRecordNew;

// What Validate gave: the message id and the field it named (0 and 0 when the record passed).
struct Failure {
    int id = 0;
    int field = 0;
    bool operator==(const Failure&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Failure& f) {
    return out << "message " << f.id << " at field " << f.field;
}

template <class R>
Failure Check(R& record, bool fromFile) {
    Failure f;
    f.id = record.Validate(fromFile, &f.field);
    return f;
}

// A record of flags as the test fills it, normalised as a typed one is.
template <class R, class Fill>
R Made(std::uint8_t flags, Fill fill) {
    R record(flags, false);
    fill(record);
    record.Normalize(true);
    return record;
}

// One case of a family's checks: the record, whether it was read from a file, and the
// failure expected of it.
template <class R>
struct CheckCase {
    const char* name;
    R record;
    bool fromFile;
    int id;  // the failure expected
    int field;
};

template <class Cases>  // of CheckCase
void ExpectChecks(const Cases& cases) {
    for (const auto& c : cases) {
        auto record = c.record;
        EXPECT_EQ(Check(record, c.fromFile), (Failure{c.id, c.field})) << c.name;
    }
}

// A case made from a sound record by one change (not normalised again: the checks see the
// record as typed).
template <class R>
struct ChangeCase {
    const char* name;
    std::function<void(R&)> change;
    bool fromFile;
    int id;  // the failure expected
    int field;
};

template <class R, class Cases>  // of ChangeCase<R>
void ExpectChecks(const R& sound, const Cases& cases) {
    for (const auto& c : cases) {
        R record = sound;
        c.change(record);
        EXPECT_EQ(Check(record, c.fromFile), (Failure{c.id, c.field})) << c.name;
    }
}

inline CString KeyOf(const CTDbfObj& record) {
    CString key;
    record.GetKey(key);
    return key;
}

inline CString IndexKeyOf(const CTDbfObj& record) {
    CString key;
    record.GetIndexKey(key);
    return key;
}

inline CString ComboTextOf(const CTDbfObj& record, unsigned controlId) {
    CString text;
    record.GetComboText(text, controlId);
    return text;
}

// A table file of the given fields and rows, opened as a stream whose header is read; the
// file lies in a scratch folder of this process named after `area`.
class TableFile {
public:
    TableFile(const std::string& area, const std::string& name, const TableSpec& spec) {
        path_ = apx::testing::freshTestDir(area, name) / name;
        WriteFile(path_, MakeTable(spec));
        file_ = std::fopen(path_.c_str(), "rb");
        bytes_ = std::make_unique<FileByteStream>(file_);
        stream.Attach(nullptr, bytes_.get());
        read = stream.ReadHeader();
    }
    ~TableFile() {
        stream.Attach(nullptr, nullptr);
        bytes_.reset();
        if (file_ != nullptr) std::fclose(file_);
    }
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // The text of field n of the row the stream is at.
    CString Field(int n) const {
        CString text;
        stream.GetFieldString(n, text);
        return text;
    }

    DbfStream stream;
    int read = 0;

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<FileByteStream> bytes_;
};

}  // namespace apx::core::testing::records
