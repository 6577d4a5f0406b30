#pragma once
// Reads the fields of a record's bytes (little-endian, unaligned) for the layout tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace recordbytes {

template <class T>
T at(const std::string& b, size_t offset) {
    EXPECT_LE(offset + sizeof(T), b.size());
    if (offset + sizeof(T) > b.size()) return T{};
    uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits |= uint64_t{static_cast<uint8_t>(b[offset + i])} << (8 * i);
    T v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
// Each value at its offset, read as the value's type.
template <class T>
void expectAt(const std::string& b, std::initializer_list<std::pair<size_t, T>> fields) {
    for (const auto& [offset, value] : fields)
        EXPECT_EQ(at<T>(b, offset), value) << "at " << offset;
}
inline int16_t i16(const std::string& b, size_t o) { return at<int16_t>(b, o); }
inline int32_t i32(const std::string& b, size_t o) { return at<int32_t>(b, o); }
inline float f32(const std::string& b, size_t o) { return at<float>(b, o); }
inline double f64(const std::string& b, size_t o) { return at<double>(b, o); }
inline char ch(const std::string& b, size_t o) { return b.at(o); }
// The text at `offset`, which must end with a zero inside its `width` bytes.
inline std::string text(const std::string& b, size_t offset, size_t width) {
    std::string field = b.substr(offset, width);
    size_t end = field.find('\0');
    EXPECT_NE(end, std::string::npos) << "no terminator at " << offset;
    return field.substr(0, end);
}

}  // namespace recordbytes
