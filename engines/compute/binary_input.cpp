#include "binary_input.h"

#include <fstream>
#include <iterator>

namespace apx::compute {

std::optional<std::string> readBinaryFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool BinaryInput::skip(std::size_t n) {
    if (!has(n)) return false;
    std::string ignored;
    while (n > 0) {
        const std::size_t step = n < 4096 ? n : 4096;
        reader_.text(ignored, step);
        n -= step;
    }
    return true;
}

}  // namespace apx::compute
