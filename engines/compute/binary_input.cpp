/*
 * Loads a whole file for BinaryInput and lets BinaryInput move past bytes it does not need.
 */
#include "binary_input.h"

#include "platform/base/input_file.h"

namespace apx::compute {

std::optional<std::string> readBinaryFile(const std::filesystem::path& path,
                                          std::uint64_t maxBytes) {
    platform::InputBytes in = platform::readInputFile(path, maxBytes);
    // Returns empty when the platform read fails; the read is bounded by maxBytes.
    if (!in.ok()) return std::nullopt;
    return std::move(in.bytes);
}

bool BinaryInput::skip(std::size_t n) {
    // Checked up front, so a too-short input consumes nothing.
    if (!has(n)) return false;
    std::string ignored;
    while (n > 0) {
        // Reading at most 4096 bytes per step keeps the scratch string small.
        const std::size_t step = n < 4096 ? n : 4096;
        reader_.text(ignored, step);
        n -= step;
    }
    return true;
}

}  // namespace apx::compute
