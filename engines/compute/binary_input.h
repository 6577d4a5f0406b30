#pragma once
// Reading the engine's small binary system files whole and field by field, with every
// count checked against the bytes that are left before it is trusted.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engines/common/pth_fields.h"

namespace apx::compute {

// The file's bytes; empty when it does not open, is not a regular file or holds more than
// `maxBytes` bytes (input_bounds.h).
std::optional<std::string> readBinaryFile(const std::filesystem::path& path,
                                          std::uint64_t maxBytes);

class BinaryInput {
public:
    explicit BinaryInput(const std::string& bytes)
        : bytes_(bytes), reader_(reinterpret_cast<const uint8_t*>(bytes.data())) {}

    std::size_t remaining() const { return bytes_.size() - reader_.position(); }
    bool has(std::size_t n) const { return remaining() >= n; }
    // Each returns false, leaving the value alone, when the bytes run out.
    bool ch(char& c) { return has(1) && (reader_.ch(c), true); }
    bool i16(int16_t& v) { return has(2) && (reader_.i16(v), true); }
    bool i32(int32_t& v) { return has(4) && (reader_.i32(v), true); }
    bool f32(float& v) { return has(4) && (reader_.f32(v), true); }
    bool f64(double& v) { return has(8) && (reader_.f64(v), true); }
    bool text(std::string& s, std::size_t width) { return has(width) && (reader_.text(s, width), true); }
    bool skip(std::size_t n);

private:
    const std::string& bytes_;
    engines::FieldReader reader_;
};

}  // namespace apx::compute
