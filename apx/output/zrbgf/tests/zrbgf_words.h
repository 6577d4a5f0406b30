#pragma once
// Test support: a contouring grid file as the words a test expects, and reading them back.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/testing/temp_dir.h"

namespace apx::zrbgf::testing {

// One 4-byte word: a tag or unit of 4 characters, an int32 or a float32.
struct Word {
    uint32_t bits;
    Word(const char (&tag)[5]) { std::memcpy(&bits, tag, 4); }  // NOLINT: words read as a table
    Word(int value) : bits(static_cast<uint32_t>(value)) {}     // NOLINT
    Word(float value) { std::memcpy(&bits, &value, 4); }       // NOLINT
    bool operator==(const Word&) const = default;
};

inline std::vector<Word> Words(const std::string& bytes) {
    std::vector<Word> words;
    for (size_t k = 0; k + 4 <= bytes.size(); k += 4) {
        Word w(0);
        std::memcpy(&w.bits, bytes.data() + k, 4);
        words.push_back(w);
    }
    return words;
}

inline std::vector<Word> FileWords(const std::filesystem::path& path) { return Words(apx::testing::readFile(path)); }

inline std::string Bytes(const std::vector<Word>& words) {
    std::string bytes(words.size() * 4, '\0');
    for (size_t k = 0; k < words.size(); ++k) std::memcpy(bytes.data() + 4 * k, &words[k].bits, 4);
    return bytes;
}

inline void PrintTo(const Word& w, std::ostream* os) {
    char tag[5] = {};
    std::memcpy(tag, &w.bits, 4);
    *os << w.bits << "/'" << tag << "'";
}

}  // namespace apx::zrbgf::testing
