#pragma once
// Field-by-field reading and writing of packed little-endian records. A record describes its
// layout once, as a table of its fields in file order (`RecordLayout`); its writer, its reader
// and its size all follow from that table, so they cannot drift apart.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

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
    // Bytes a record leaves unused.
    void gap(size_t width) { out_.append(width, '\0'); }
    template <size_t N>
    void f32s(const std::array<float, N>& a) {
        for (float v : a) f32(v);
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
    void gap(size_t width) { pos_ += width; }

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

// A zero-terminated text field of `width` bytes.
template <class R>
struct TextField {
    std::string R::*member;
    size_t width;
};

// Bytes a record leaves unused: zeros when written, skipped when read.
struct GapField {
    size_t width;
};
// Room the file keeps for a 4-byte pointer that no reader uses.
inline constexpr GapField kPointerSlot{4};

template <class... F>
class RecordLayout;

namespace layout_detail {

template <class T>
struct Number {
    static_assert(std::is_same_v<T, char> || std::is_same_v<T, int16_t> ||
                      std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                      std::is_same_v<T, double>,
                  "a record field is a number or a fixed array of numbers");
    static constexpr size_t width = sizeof(T);
};
template <class T, size_t N>
struct Number<std::array<T, N>> {
    static constexpr size_t width = N * Number<T>::width;
};

template <class R, class T>
constexpr size_t widthOf(T R::*) {
    return Number<T>::width;
}
template <class R>
constexpr size_t widthOf(const TextField<R>& f) {
    return f.width;
}
constexpr size_t widthOf(GapField f) { return f.width; }
template <class... F>
constexpr size_t widthOf(const RecordLayout<F...>& part) {
    return part.size();
}

// `T` is const when written.
template <class Io, class T>
void transferNumber(Io& io, T& v) {
    using U = std::remove_const_t<T>;
    if constexpr (std::is_same_v<U, char>) {
        io.ch(v);
    } else if constexpr (std::is_same_v<U, int16_t>) {
        io.i16(v);
    } else if constexpr (std::is_same_v<U, int32_t>) {
        io.i32(v);
    } else if constexpr (std::is_same_v<U, float>) {
        io.f32(v);
    } else if constexpr (std::is_same_v<U, double>) {
        io.f64(v);
    } else {
        for (auto& element : v) transferNumber(io, element);
    }
}

template <class Io, class Record, class R, class T>
void transfer(Io& io, Record& r, T R::*member) {
    transferNumber(io, r.*member);
}
template <class Io, class Record, class R>
void transfer(Io& io, Record& r, const TextField<R>& f) {
    io.text(r.*f.member, f.width);
}
template <class Io, class Record>
void transfer(Io& io, Record&, GapField f) {
    io.gap(f.width);
}
template <class Io, class Record, class... F>
void transfer(Io& io, Record& r, const RecordLayout<F...>& part) {
    part.transfer(io, r);
}

}  // namespace layout_detail

// A record's fields in file order: a member pointer (a number or a fixed array of numbers,
// its width from its type), a `TextField`, a `GapField`, or the layout of a part the record
// shares with others (its base).
template <class... F>
class RecordLayout {
public:
    constexpr explicit RecordLayout(F... fields) : fields_(fields...) {}

    constexpr size_t size() const {
        return std::apply(
            [](const F&... f) { return (layout_detail::widthOf(f) + ... + size_t{0}); }, fields_);
    }
    // Writes a record through a FieldWriter, or reads one through a FieldReader.
    template <class Io, class Record>
    void transfer(Io& io, Record& r) const {
        std::apply([&](const F&... f) { (layout_detail::transfer(io, r, f), ...); }, fields_);
    }

private:
    std::tuple<F...> fields_;
};

template <class... F>
constexpr RecordLayout<F...> recordLayout(F... fields) {
    return RecordLayout<F...>(fields...);
}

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
        R::kLayout.transfer(in, r);
        pos_ += R::kSize;
        return true;
    }
    uint64_t remaining() const { return bytes_.size() - pos_; }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

}  // namespace apx::engines
