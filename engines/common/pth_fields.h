#pragma once
// Field-by-field reading and writing of packed little-endian records. Every record of the
// flight-path file describes its layout once, as a sequence of calls on one of these two,
// so the writer and the reader cannot drift apart.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace apx::engines {

class FieldWriter {
public:
    explicit FieldWriter(std::string& out) : out_(out) {}

    void ch(char c) { out_.push_back(c); }
    void i16(int16_t v) { putLe(static_cast<uint16_t>(v)); }
    void i32(int32_t v) { putLe(static_cast<uint32_t>(v)); }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        putLe(bits);
    }
    void f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        putLe(bits);
    }
    // A zero-terminated text in `width` bytes, zero-filled. A text that leaves no room for
    // the terminator is not cut: it is remembered as a failure and the field left empty.
    void text(const std::string& s, size_t width) {
        size_t n = s.size() < width ? s.size() : 0;
        if (s.size() >= width && overflow_.empty()) overflow_ = s;
        out_.append(s, 0, n);
        out_.append(width - n, '\0');
    }
    void pointerSlot() { i32(0); }
    template <size_t N>
    void f32s(const std::array<float, N>& a) {
        for (float v : a) f32(v);
    }
    template <size_t N>
    void i32s(const std::array<int32_t, N>& a) {
        for (int32_t v : a) i32(v);
    }
    template <size_t N>
    void chs(const std::array<char, N>& a) {
        for (char c : a) ch(c);
    }

    // The first text that did not fit its field, or empty.
    const std::string& overflow() const { return overflow_; }

private:
    template <class U>
    void putLe(U v) {
        for (size_t i = 0; i < sizeof(U); ++i) out_.push_back(static_cast<char>(v >> (8 * i)));
    }

    std::string& out_;
    std::string overflow_;
};

// Reads from a buffer the caller has checked to hold the whole record.
class FieldReader {
public:
    explicit FieldReader(const uint8_t* p) : p_(p) {}

    void ch(char& c) { c = static_cast<char>(p_[pos_++]); }
    void i16(int16_t& v) { v = static_cast<int16_t>(getLe<uint16_t>()); }
    void i32(int32_t& v) { v = static_cast<int32_t>(getLe<uint32_t>()); }
    void f32(float& v) {
        uint32_t bits = getLe<uint32_t>();
        std::memcpy(&v, &bits, sizeof v);
    }
    void f64(double& v) {
        uint64_t bits = getLe<uint64_t>();
        std::memcpy(&v, &bits, sizeof v);
    }
    // Up to the first zero byte; a field without one is taken whole.
    void text(std::string& s, size_t width) {
        const char* begin = reinterpret_cast<const char*>(p_ + pos_);
        s.assign(begin, strnlen(begin, width));
        pos_ += width;
    }
    void pointerSlot() { pos_ += 4; }
    template <size_t N>
    void f32s(std::array<float, N>& a) {
        for (float& v : a) f32(v);
    }
    template <size_t N>
    void i32s(std::array<int32_t, N>& a) {
        for (int32_t& v : a) i32(v);
    }
    template <size_t N>
    void chs(std::array<char, N>& a) {
        for (char& c : a) ch(c);
    }

    size_t position() const { return pos_; }

private:
    template <class U>
    U getLe() {
        U v = 0;
        for (size_t i = 0; i < sizeof(U); ++i)
            v |= static_cast<U>(static_cast<U>(p_[pos_ + i]) << (8 * i));
        pos_ += sizeof(U);
        return v;
    }

    const uint8_t* p_;
    size_t pos_ = 0;
};

// Whole records read from bytes in memory: a record that would run past the end is refused
// and leaves the position where it was.
class RecordCursor {
public:
    explicit RecordCursor(std::string_view bytes) : bytes_(bytes) {}

    bool seek(int64_t offset) {
        if (offset < 0 || static_cast<uint64_t>(offset) > bytes_.size()) return false;
        pos_ = static_cast<size_t>(offset);
        return true;
    }
    bool skip(uint64_t count) {
        if (remaining() < count) return false;
        pos_ += static_cast<size_t>(count);
        return true;
    }
    template <class R>
    bool get(R& r) {
        if (remaining() < R::kSize) return false;
        FieldReader in(reinterpret_cast<const uint8_t*>(bytes_.data() + pos_));
        R::layout(in, r);
        pos_ += R::kSize;
        return true;
    }
    uint64_t remaining() const { return bytes_.size() - pos_; }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

}  // namespace apx::engines
