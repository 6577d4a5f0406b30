#pragma once
// Tables written byte by byte for the table tests, independent of the class under test.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/testing/temp_dir.h"

namespace dbftest {

struct RawField {
    std::string name;
    char type;
    uint8_t length;
    uint8_t decimals = 0;
};

inline void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
inline void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline uint32_t get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s.at(at + i));
    return v;
}

// Records hold their deletion mark as the first character.
inline std::string rawTable(const std::vector<RawField>& fields,
                            const std::vector<std::string>& records, int32_t count,
                            bool endMark = true) {
    uint16_t recordLength = 1;
    for (const auto& f : fields) recordLength += f.length;
    std::string s;
    s += '\x03';
    s += static_cast<char>(99);
    s += '\x07';
    s += '\x04';
    put32(s, static_cast<uint32_t>(count));
    put16(s, static_cast<uint16_t>(32 + 32 * fields.size() + 1));
    put16(s, recordLength);
    for (int i = 0; i < 20; ++i) s += static_cast<char>(i + 1);  // reserved, kept as read
    for (const auto& f : fields) {
        std::string name = f.name;
        name.resize(11, '\0');
        s += name;
        s += f.type;
        put32(s, 0x01020304);
        s += static_cast<char>(f.length);
        s += static_cast<char>(f.decimals);
        s += std::string(14, '\x05');
    }
    s += '\x0D';
    for (const auto& r : records) s += r;
    if (endMark) s += '\x1A';
    return s;
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where field `field` (from 1) of record `record` (from 0) lies in a table's bytes, and its
// length, by the sizes the header gives.
inline std::pair<size_t, size_t> fieldPlace(const std::string& bytes, int record, int field) {
    auto get16 = [&](size_t at) {
        return static_cast<size_t>(static_cast<uint8_t>(bytes.at(at)) |
                                   (static_cast<uint8_t>(bytes.at(at + 1)) << 8));
    };
    size_t at = get16(8) + static_cast<size_t>(record) * get16(10) + 1;
    for (int f = 1; f < field; ++f) at += static_cast<uint8_t>(bytes.at(32 + 32 * (f - 1) + 16));
    return {at, static_cast<uint8_t>(bytes.at(32 + 32 * (field - 1) + 16))};
}

// The field's text as it stands in the file.
inline std::string fieldText(const std::filesystem::path& p, int record, int field) {
    const std::string bytes = readFile(p);
    const auto [at, length] = fieldPlace(bytes, record, field);
    return bytes.substr(at, length);
}

// Puts `text`, right-aligned and blank-padded, into the field.
inline void setFieldText(const std::filesystem::path& p, int record, int field,
                         const std::string& text) {
    std::string bytes = readFile(p);
    const auto [at, length] = fieldPlace(bytes, record, field);
    const std::string padded = std::string(length - std::min(length, text.size()), ' ') + text;
    bytes.replace(at, length, padded.substr(0, length));
    writeFile(p, bytes);
}

inline std::filesystem::path freshDir(const std::string& name) {
    return apx::testing::freshTestDir("dbf", name);
}

}  // namespace dbftest
